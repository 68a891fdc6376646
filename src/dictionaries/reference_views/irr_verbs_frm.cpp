/*
 * Shows the irregular verbs beside a letter index that scrolls to them. Load reads every record
 * once into FRows and the verb list and closes the table; the letters are then derived from FRows.
 * Row i of the list is row i of FRows, and both the letter jump and the double-click look-up
 * depend on that. Resize places the heads, and DrawVerb lines its cells up with them.
 */
#include "dictionaries/reference_views/irr_verbs_frm.h"

#include "dictionaries/core/reference_texts.h"
#include "services/shell_routines.h"

namespace lumora::dictionaries {

TIrrVerbsFrm::TIrrVerbsFrm(ui::TComponent* owner, const QString& folder)
    : TReferenceFrm(owner, QStringLiteral("~bIRREGULAR VERBS~B"), QStringLiteral("IrrVerbs.oda"), folder)
{
    FListABC = AddList(ui::TAlignLayout::Right);
    FListABC->SetWidth(kLetterWidth);
    FListABC->Model().SetTextAlignment(controls::TTextAlign::Center);
    FListABC->Model().SetIndent(0);
    // A new letter, and a tap on the letter already chosen (the list may have been scrolled away).
    const auto letterChosen = [this] {
        const QString letter = FListABC->Text();
        if (!letter.isEmpty())
            LetterChosen(letter[0]);
    };
    // Both handlers hold a copy, since the local function object ends with the constructor. If one
    // tap fires both, the second run normally finds the row in sight and leaves the list alone.
    FListABC->SetOnChanged([letterChosen](ui::TObject*) { letterChosen(); });
    FListABC->OnMouseClicked = [letterChosen](ui::TObject*, float, float, ui::TShiftState) { letterChosen(); };

    FHeadBand = AddHeadBand();
    const QString heads[3] = {QStringLiteral("~bVERBS~B"), QStringLiteral("~bPAST~B"), QStringLiteral("~bPAST PARTICIPLE~B")};
    for (int i = 0; i < 3; ++i)
        FHeads[i] = AddHead(FHeadBand, heads[i]);

    FVerbList = AddList(ui::TAlignLayout::Client);
    FVerbList->Model().UseFormatText = true;
    FVerbList->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int, controls::TQRTListItem& item,
                                    bool selected) { DrawVerb(canvas, item, selected); });
    FVerbList->OnDblClick = [this](ui::TObject*) { LookUp(CurrentLookupText()); };
    Load();
    Resize();
}

void TIrrVerbsFrm::Load()
{
    if (!OpenTable()) {
        services::AppMessageDialog(services::kCannotOpenDatabase, services::TMsgDlgType::mtError,
                                services::mbOK);
        return;
    }
    database::TODFFile& t = *Table().ODF();
    controls::TQRTListModel& list = FVerbList->Model();
    list.SetEnableUpdate(false);
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        // FRows and the list grow together; skipping or sorting in only one would break the shared
        // index.
        FRows << IrregularVerbRow(t.fu(QStringLiteral("Word")), t.fu(QStringLiteral("Past")), t.fu(QStringLiteral("PP")));
        list.AddItem(FRows.last(), false);
    }
    list.SetEnableUpdate(true);
    CloseTable();
    controls::TQRTListModel& letters = FListABC->Model();
    letters.SetEnableUpdate(false);
    for (const QString& letter : VerbLetterIndex(FRows))
        letters.AddItem(letter, false);
    letters.SetEnableUpdate(true);
}

int TIrrVerbsFrm::LetterChosen(QChar letter)
{
    const int i = SeekVerbLetter(FRows, letter);
    // Without rows the index is -1, and the missing item ends the call before any scrolling.
    controls::TQRTListItem* item = FVerbList->GetListItem(i);
    if (!item)
        return i;
    // As the list's own nearest seek: scroll only when the row is out of sight.
    controls::TQRTListModel& list = FVerbList->Model();
    // With the origin at 600 and a height of 300, a row of height 30 at 560 ends at 590, above the
    // view, and is brought to the top; one at 890 is partly in sight and stays put.
    if (item->y + item->Height - list.Origin().y() < 0 || item->y - list.Origin().y() > list.Height())
        list.SetOrgY(float(item->y));
    return i;
}

QString TIrrVerbsFrm::CurrentLookupText() const
{
    const int i = FVerbList->ItemIndex();
    return i >= 0 && i < FRows.size() ? VerbLookupText(FRows[i]) : QString();
}

void TIrrVerbsFrm::Resize()
{
    TReferenceFrm::Resize();
    // The heads share the verb list's width in three; the rows draw under them.
    const float w = (Width() - kLetterWidth) / 3;
    // A width of 644 leaves 600 beside the letters, so the heads start at 0, 200 and 400.
    for (int i = 0; i < 3; ++i)
        if (FHeads[i])
            FHeads[i]->SetBounds(w * float(i), 0, w, kHeadHeight);
}

void TIrrVerbsFrm::DrawVerb(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected)
{
    controls::TQRTListModel& list = FVerbList->Model();
    const QRectF row(item.x, item.y, list.ItemWidth(), item.Height);
    if (selected)
        canvas.FillRect(row, list.HighlightBarColor, 1);
    canvas.SetTextColor(selected ? list.HighTextColor() : list.TextColor);
    const QStringList columns = item.Content.split(u'\t');
    for (int i = 0; i < 3 && i < columns.size(); ++i) {
        // The inset is taken off the width too, so a cell ends where its head ends.
        const float left = FHeads[i]->Position().x() + 4;
        QRectF cell(row.left() + left, row.top(), FHeads[i]->Width() - 4, row.height());
        canvas.DrawFormatText(cell, columns[i], {base::dtoLeft, base::dtoVCenter});
    }
    canvas.FillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), list.LineColor(), 1);
}

} // namespace lumora::dictionaries
