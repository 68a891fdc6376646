#pragma once
// The frames of the three read-only reference tables (irregular verbs, measurements,
// chemical elements). Each is a frame with a coloured title band over its content, reads its
// table from the program-data folder (active only while it is read, inactive again after)
// and hands a double click or tap on an English word to the references panel
// (LumMainFrm()->SearchEDic). TReferenceFrm holds what the three share.
//
// Main thread only. Nothing throws: a table that does not open leaves the view empty (only
// the verbs view says so, see irr_verbs_frm.h).

#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/table_component.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QString>

#include <memory>

namespace lumora::dictionaries {

class TReferenceFrm : public ui::TFrame {
public:
    static constexpr float kTitleHeight = 40;
    static constexpr float kHeadHeight = 28;

    TReferenceFrm(ui::TComponent* owner, const QString& title, const QString& tableName, const QString& folder);

    controls::TFxLabel* TitleLabel() const { return FTitle; }
    // The table component, inactive between reads.
    database::TODFObj& Table() const { return *FTable; }

protected:
    // The band of column heads under the title.
    ui::TLayout* AddHeadBand();
    // A column head in the head band.
    controls::TFxLabel* AddHead(ui::TControl* band, const QString& text);
    // A list of 30-unit rows without numbers.
    controls::TQRTListControl* AddList(ui::TAlignLayout align);
    // Opens the table for reading; false (and inactive) when it cannot.
    bool OpenTable();
    void CloseTable() { FTable->SetActive(false); }
    // Hands an English word to the references panel, when there is one.
    static void LookUp(const QString& word);

private:
    ui::TRectangle* FTitleBand = nullptr;
    controls::TFxLabel* FTitle = nullptr;
    std::unique_ptr<database::TODFObj> FTable;
};

} // namespace lumora::dictionaries
