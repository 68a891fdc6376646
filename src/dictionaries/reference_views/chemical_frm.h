#pragma once
// TLMChemicalFrm: the chemical elements, one a row (name, symbol, atomic number), from the
// 8-bit text memo "Contents" of record 1 of "Tables.oda" (one element a line, "Name, Symbol,
// Number"). A tap on a row looks the element's English name up. A missing table shows an
// empty list.

#include "controls/list_control.h"
#include "dictionaries/reference_views/reference_frame.h"
#include "platform/core/folders.h"
#include "platform/ui/layout.h"

namespace lumora::dictionaries {

class TLMChemicalFrm : public TReferenceFrm {
public:
    explicit TLMChemicalFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder());

    controls::TQRTListControl* List() const { return FList; }
    controls::TFxLabel* lbElement() const { return FHeads[0]; }
    controls::TFxLabel* lbSymbol() const { return FHeads[1]; }
    controls::TFxLabel* lbNumber() const { return FHeads[2]; }
    // The fill of the rows that are not selected.
    base::TColor AlternateFill = 0xF7F1EB;
    // What a tap on row i looks up (empty outside the rows).
    QString LookupTextOf(int row) const;

    void Resize() override;

private:
    void DrawElement(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected);

    ui::TLayout* FHeadBand = nullptr;
    controls::TFxLabel* FHeads[3] = {};
    controls::TQRTListControl* FList = nullptr;
};

} // namespace lumora::dictionaries
