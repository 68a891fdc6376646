#pragma once
// TLMMeasuresFrm: the measurement tables. "Tables.oda" holds one table a record from record 2
// on ("Title", and in "Contents" a tracker block: the table's picture with one item per
// cell); record 1 is the chemical elements and is not listed. The list shows the titles; the
// chosen table shows in the tracker below it, its cells lit as bars under the pointer.
// A missing table shows an empty list; a damaged block an empty tracker.

#include "controls/list_control.h"
#include "dictionaries/reference_views/reference_frame.h"
#include "exercises/tracker.h"
#include "platform/core/folders.h"

namespace lumora::dictionaries {

class TLMMeasuresFrm : public TReferenceFrm {
public:
    static constexpr float kListHeight = 120;

    explicit TLMMeasuresFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder());

    controls::TQRTListControl* List() const { return FList; }
    exercises::TTrackerControl* Content() const { return FContent; }
    // Shows table i of the list (record i + 2); false, with an empty tracker, when there is
    // no such record or its block does not read.
    bool SelectTable(int i);

private:
    controls::TQRTListControl* FList = nullptr;
    exercises::TTrackerControl* FContent = nullptr;
};

} // namespace lumora::dictionaries
