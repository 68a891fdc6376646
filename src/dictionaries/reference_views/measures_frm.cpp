#include "dictionaries/reference_views/measures_frm.h"

namespace lumora::dictionaries {

TLMMeasuresFrm::TLMMeasuresFrm(ui::TComponent* owner, const QString& folder)
    : TReferenceFrm(owner, QStringLiteral("~bMEASUREMENTS~B"), QStringLiteral("Tables.oda"), folder)
{
    FList = AddList(ui::TAlignLayout::Top);
    FList->SetHeight(kListHeight);
    FList->SetOnChanged([this](ui::TObject*) { SelectTable(FList->ItemIndex()); });

    FContent = new exercises::TTrackerControl(this);
    FContent->SetParent(this);
    FContent->SetAlign(ui::TAlignLayout::Client);
    exercises::TTrackerModel& tracker = FContent->Tracker();
    tracker.HotType = exercises::TTrackerRegionType::hrBar;
    tracker.ShowHotRegion = true;
    tracker.HotColor = 0x40C8FF; // amber, under the see-through rows of the table pictures
    // A table wider than the view is shrunk to its width (never stretched).
    FContent->AutoScale = true;

    if (OpenTable()) {
        database::TODFFile& t = *Table().ODF();
        FList->Model().SetEnableUpdate(false);
        for (std::uint32_t r = 2; r <= t.Reccount(); ++r) {
            t.Go(r);
            FList->AddItem(t.fu(QStringLiteral("Title")), false);
        }
        FList->Model().SetEnableUpdate(true);
        CloseTable();
    }
    if (FList->Count() > 0)
        FList->SetItemIndex(0);
}

bool TLMMeasuresFrm::SelectTable(int i)
{
    bool ok = false;
    // Record i + 2 only when it exists: a short table never moves to a record it lacks.
    if (i >= 0 && OpenTable()) {
        ok = FContent->LoadFromODFMemo(Table().ODF(), QStringLiteral("Contents"), std::uint32_t(i) + 2);
        CloseTable();
    }
    if (!ok)
        FContent->SetDataBuffer({});
    return ok;
}

} // namespace lumora::dictionaries
