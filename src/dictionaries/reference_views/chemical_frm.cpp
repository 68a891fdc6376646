/*
 * Lists the chemical elements in three columns and looks an element up when its row is tapped. The
 * constructor reads the whole text into the list and closes the table again, so drawing and taps
 * work from the list items alone. Resize places the column heads, and DrawElement takes its cells
 * from them, so the heads must exist before a row is drawn.
 */
#include "dictionaries/reference_views/chemical_frm.h"

#include "database/memo_text.h"
#include "dictionaries/core/reference_texts.h"

namespace lumora::dictionaries {

TLMChemicalFrm::TLMChemicalFrm(ui::TComponent* owner, const QString& folder)
    : TReferenceFrm(owner, QStringLiteral("~bCHEMICAL ELEMENTS~B"), QStringLiteral("Tables.oda"), folder)
{
    FHeadBand = AddHeadBand();
    FHeads[0] = AddHead(FHeadBand, QStringLiteral("Element"));
    FHeads[1] = AddHead(FHeadBand, QStringLiteral("Symbol"));
    FHeads[2] = AddHead(FHeadBand, QStringLiteral("Atomic number"));

    FList = AddList(ui::TAlignLayout::Client);
    FList->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int, controls::TQRTListItem& item,
                                bool selected) { DrawElement(canvas, item, selected); });
    FList->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) {
        LookUp(LookupTextOf(FList->ItemIndex()));
    };
    if (OpenTable()) {
        if (Table().ODF()->Reccount() >= 1)
            FList->SetText(database::ReadMemoAnsiString(&Table(), 1, QStringLiteral("Contents")));
        CloseTable();
    }
    // The base constructor sets the size, but a virtual call made there cannot reach this
    // override, so the heads get their first places here.
    Resize();
}

QString TLMChemicalFrm::LookupTextOf(int row) const
{
    // With no current row the text is empty, and LookUp ignores it.
    return row >= 0 && row < FList->Count() ? ElementLookupText(FList->GetItem(row)) : QString();
}

void TLMChemicalFrm::Resize()
{
    TReferenceFrm::Resize();
    // Name, symbol and number columns: the name takes half, the others a quarter each.
    const float w = Width();
    // At width 400 the edges are 0, 200, 288 and 400; the heads start at 8, 208 and 296 and are
    // 192, 80 and 104 wide.
    const float lefts[4] = {0, w * 0.5f, w * 0.72f, w};
    for (int i = 0; i < 3; ++i)
        if (FHeads[i])
            FHeads[i]->SetBounds(lefts[i] + 8, 0, lefts[i + 1] - lefts[i] - 8, kHeadHeight);
}

void TLMChemicalFrm::DrawElement(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected)
{
    controls::TQRTListModel& list = FList->Model();
    const QRectF row(item.x, item.y, list.ItemWidth(), item.Height);
    canvas.FillRect(row, selected ? list.HighlightBarColor : AlternateFill, 1);
    canvas.SetTextColor(selected ? list.HighTextColor() : list.TextColor);
    const TElementRow parts = SplitElementRow(item.Content);
    const QString texts[3] = {parts.Name, parts.Symbol, parts.Number};
    for (int i = 0; i < 3; ++i) {
        QRectF cell(row.left() + FHeads[i]->Position().x(), row.top(), FHeads[i]->Width(), row.height());
        canvas.DrawText(cell, texts[i], {base::dtoLeft, base::dtoVCenter});
    }
    canvas.FillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), list.LineColor(), 1);
}

} // namespace lumora::dictionaries
