/*
 * Runs the dialog that reviews a document's character and paragraph formats in one list, where
 * they can be edited, added, removed, merged and applied. Rows carry no text: a row's position is
 * its only link to a format, and RowFormat turns it into the code that measuring, drawing,
 * describing and the buttons start from. A handler that changes the size of a table must therefore
 * change the rows in step. Edits go straight into the tables, and Changed reports tasks to the
 * owner through OnEvent. The last functions open the dialog for an editor and connect the editor's
 * dialog events.
 */
#include "editor/dialogs/formats_dialog.h"

#include "editor/dialogs/font_dialog.h"
#include "editor/dialogs/format_dialog_parts.h"
#include "editor/dialogs/para_dialog.h"
#include "editor/format_editor.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/public_resources.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

// The paragraph dialog on a copy of para; applied gets its format and alignment when the
// user confirms.
void RunParagraphDialog(const TParaFormat& para, std::uint8_t align,
                        const std::function<void(const TParaFormat&, std::uint8_t)>& applied)
{
    // The dialog starts from its own copy, because applied may rewrite the format that para refers
    // to while the dialog is still open.
    TParaFormat copy = para;
    // applied is held by reference, so this handler must not be called after RunParagraphDialog
    // has returned.
    ui::TNotifyEvent onApply = [&applied](ui::TObject* sender) {
        if (auto* dialog = dynamic_cast<TParaDialog*>(sender); dialog && applied)
            applied(dialog->ParaFormat(), dialog->Alignment());
    };
    ShowParaDialog(copy, align, onApply);
}

// Leaves room for the row number, which DrawRow puts 2 below the row's top in a box 20 high.
constexpr int kMinCharRow = 24;
constexpr int kParaRow = 52;
// The list makes a measured row this much higher than the measure.
constexpr int kListRowPadding = 4;

// Document units per list device pixel: the samples draw through the document's own scale.
double DocumentScale(const TEditorInfo* info)
{
    // DrawRow divides by this value, so a zero, negative, infinite or NaN scale counts as 1.
    const double s = info ? double(info->eiScale) : 1.0;
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

} // namespace

void SetFormatsDialogShownHook(std::function<void(TFEFormatDlg*)> hook) { DialogShownHook<TFEFormatDlg>() = std::move(hook); }

// Only builds the controls. Setup must follow before the dialog is shown, since it brings the
// tables, the rows and the editing rights.
TFEFormatDlg::TFEFormatDlg(ui::TComponent* owner) : ui::TForm(owner)
{
    SetUpDialogForm(this, kWidth, kHeight, QStringLiteral("Review Formats"));
    buildComponents();
}

TFEFormatDlg::~TFEFormatDlg() = default;

void TFEFormatDlg::buildComponents()
{
    ui::TControl* body = AddDialogFrame(this, QStringLiteral("~BREVIEW FORMATS~b"), &lbTitle);

    AddDialogLabel(body, QStringLiteral("Formats:"), 12, 6, 200);
    FormatList = AddDialogList(body, 12, 30, kWidth - 24, 300);
    // Samples are drawn in their own colours: the list is paper white.
    FormatList->SetFill(Qt::white);
    FormatList->Model().SetShowLines(false);
    FormatList->Model().AutoLineHeight = false;
    FormatList->SetOnMeasureItem([this](ui::TObject*, int index, controls::TQRTListItem&, int& h) {
        MeasureRow(index, h);
        // Takes off what the list will add: a paragraph row asks for 52 - 4 = 48 and ends up 52
        // high.
        h -= kListRowPadding;
    });
    FormatList->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& p,
                                     bool selected) {
        DrawRow(canvas, index, QRectF(p.x, p.y, FormatList->Model().ItemWidth(), p.Height), selected);
    });
    FormatList->SetOnChanged([this](ui::TObject*) { ListChanged(); });
    // A double click does not pass through the Modify button, so cmdModifyClick checks the editing
    // right itself.
    FormatList->OnDblClick = [this](ui::TObject*) { cmdModifyClick(); };

    AddDialogLabel(body, QStringLiteral("Descriptions"), 12, 340, 200);
    lbDescription = new controls::TFxLabel(this);
    lbDescription->SetParent(body);
    lbDescription->SetBounds(12, 364, kWidth - 24, 110);
    lbDescription->SetFontColor(0xF5F5F5);
    lbDescription->SetWordWrap(true);

    // Buttons step by 106 + 8 = 114, so Modify starts at 12 + 228 = 240. APPLY and CLOSE are
    // measured back from the right edge instead.
    constexpr float kRow1 = 482, kRow2 = 524, kW = 106, kGap = 8;
    cmdNewFont = AddDialogButton(body, QStringLiteral("New font"), 12, kRow1, kW);
    cmdNewPara = AddDialogButton(body, QStringLiteral("New para"), 12 + (kW + kGap), kRow1, kW);
    cmdModify = AddDialogButton(body, QStringLiteral("Modify"), 12 + 2 * (kW + kGap), kRow1, kW);
    cmdRemove = AddDialogButton(body, QStringLiteral("Remove"), 12 + 3 * (kW + kGap), kRow1, kW);
    cmdCompact = AddDialogButton(body, QStringLiteral("Compact"), 12, kRow2, kW);
    cmdApply = AddDialogButton(body, QStringLiteral("APPLY"), kWidth - 12 - 2 * kW - kGap, kRow2, kW);
    cmdClose = AddDialogButton(body, QStringLiteral("CLOSE"), kWidth - 12 - kW, kRow2, kW);
    cmdNewFont->OnClick = [this](ui::TObject*) { cmdNewFontClick(); };
    cmdNewPara->OnClick = [this](ui::TObject*) { cmdNewParaClick(); };
    cmdModify->OnClick = [this](ui::TObject*) { cmdModifyClick(); };
    cmdRemove->OnClick = [this](ui::TObject*) { cmdRemoveClick(); };
    cmdCompact->OnClick = [this](ui::TObject*) { cmdCompactClick(); };
    cmdApply->OnClick = [this](ui::TObject*) { cmdApplyClick(); };
    cmdClose->OnClick = [this](ui::TObject*) { cmdCloseClick(); };
}

// The tables remain the caller's and must outlive the dialog's use of them. The order matters:
// FillList counts the tables, SelectRow needs the rows, and UpdateButtons reads FCanModify.
void TFEFormatDlg::Setup(TEditorFonts* fonts, TEditorParagraphs* paras, TEditorDocumentType type,
                         TEditorOptions options, bool useDibFont)
{
    FFonts = fonts;
    FParas = paras;
    FUseDibFont = useDibFont;
    FillList();
    FDocumentType = type;
    FDocOptions = options;
    const bool noModify = options.Has(TEditorOption::eoNoModify);
    // A document that uses a template keeps its formats fixed but may still apply them: Modify and
    // both New buttons go off while APPLY stays on. eoNoModify turns APPLY off as well.
    FCanModify = type != TEditorDocumentType::dtUseTemplate && !noModify;
    if (!FCanModify)
        lbTitle->SetText(QStringLiteral("Review Formats"));
    cmdModify->SetEnabled(FCanModify);
    cmdApply->SetEnabled(!noModify);
    cmdRemove->SetVisible(type == TEditorDocumentType::dtNormal || type == TEditorDocumentType::dtTemplate);
    cmdCompact->SetVisible(type == TEditorDocumentType::dtNormal);
    SelectRow(0);
    Describe();
    UpdateButtons();
}

// Fonts come first, then paragraphs. With 3 fonts and 2 paragraphs, rows 0 to 2 give 0 to 2, rows
// 3 and 4 give kParaFormatCode and kParaFormatCode + 1, and row 5 or -1 gives -1. The two ranges
// stay apart only while there are no more than kParaFormatCode fonts. A null table counts as
// empty.
int TFEFormatDlg::RowFormat(int row) const
{
    const int fonts = FFonts ? FFonts->Count() : 0;
    const int paras = FParas ? FParas->Count() : 0;
    if (row < 0 || row >= fonts + paras)
        return -1;
    return row < fonts ? row : kParaFormatCode + (row - fonts);
}

int TFEFormatDlg::SelFormat() const { return RowFormat(FormatList->ItemIndex()); }

// Adds one blank row per format, as DrawRow paints the content. Callers select a row afterwards.
void TFEFormatDlg::FillList()
{
    FormatList->SetEnableUpdate(false);
    FormatList->Clear();
    const int rows = (FFonts ? FFonts->Count() : 0) + (FParas ? FParas->Count() : 0);
    for (int i = 0; i < rows; ++i)
        FormatList->AddItem(QString(), false);
    FormatList->SetEnableUpdate(true);
}

void TFEFormatDlg::MeasureRow(int row, int& height) const
{
    const int code = RowFormat(row);
    if (code < 0)
        return;
    if (code >= kParaFormatCode) {
        height = kParaRow;
        return;
    }
    // No null check on FFonts is needed: a null table has no rows, so a font code proves that the
    // table is there.
    const TFontItem* item = FFonts->GetFormatItem(code);
    // A font 60 high gets a row of 60, one 10 high gets 24, and a missing item also gets 24.
    height = std::max(kMinCharRow, item ? base::RoundToInt(item->FontHeight()) : 0);
}

void TFEFormatDlg::DrawRow(base::TDibCanvas& canvas, int row, const QRectF& r, bool selected)
{
    const int code = RowFormat(row);
    if (code < 0)
        return;
    const float s = canvas.ScaleFactor();
    // The icon and the samples are drawn on the underlying canvas, so the origin is added by hand;
    // Rectangle and DrawText take the row's coordinates as they are.
    const float ox = float(canvas.OriginX()), oy = float(canvas.OriginY());
    if (selected)
        canvas.Rectangle(r, 0x000000, 1, 0.3f);
    const bool para = code >= kParaFormatCode;
    const int number = para ? code - kParaFormatCode : code;
    base::TDEXImage& ids = PublicResources().dexIDs;
    ids.Draw(canvas.Canvas(), float(r.left() + 2) + ox, float(r.top() + 2) + oy, para ? 1 : 0, 1, s);
    canvas.SetTextColor(0x000000);
    canvas.SetFont(base::TCanvasFont{QStringLiteral("DejaVu Sans"), 10, 0});
    // The number counts within the format's own table, so paragraphs start again at 0.
    const QString text = QString::number(number) + u'.';
    // The scale comes from the table the row belongs to. With a canvas scale of 2 and a document
    // scale of 0.5, k below is 4: an offset of 54 becomes 216 document units, which the document
    // scale brings back to 108 device pixels, or 54 x 2.
    const TEditorInfo* info = para ? (FParas ? FParas->EditorInfo : nullptr) : (FFonts ? FFonts->EditorInfo : nullptr);
    // Device pixels of the row bitmap, in the document units the samples take.
    const double k = double(s) / DocumentScale(info);
    if (!para) {
        canvas.DrawText(QRectF(r.left(), r.top() + 2, 50, 20), text, {base::dtoRight});
        if (TFontItem* item = FFonts->GetFormatItem(code))
            item->PreviewFont(canvas.Canvas(), (r.left() + 54 + ox) * k, (r.top() + oy) * k, item->Format().FaceName());
        return;
    }
    canvas.DrawText(QRectF(r.left(), r.top() + 26, 40, 20), text, {base::dtoCenter});
    if (TParagraphItem* item = FParas->GetFormatItem(code - kParaFormatCode)) {
        // Keeps 40 on the left for the icon and number and a margin of 2 on the other sides, so a
        // row 52 high holds a sample 48 high.
        const QRectF sample(r.left() + 40 + ox, r.top() + 2 + oy, r.width() - 42, r.height() - 4);
        item->PreviewPara(canvas.Canvas(),
                          QRectF(sample.left() * k, sample.top() * k, sample.width() * k, sample.height() * k), FWidth);
    }
}

void TFEFormatDlg::SelectRow(int row)
{
    FormatList->SetItemIndex(row);
}

void TFEFormatDlg::ListChanged()
{
    Describe();
    UpdateButtons();
}

void TFEFormatDlg::Describe()
{
    const int code = SelFormat();
    QString text;
    if (code >= kParaFormatCode) {
        if (TParagraphItem* item = FParas->GetFormatItem(code - kParaFormatCode))
            text = item->EnglishDescription();
    } else if (code >= 0) {
        if (TFontItem* item = FFonts->GetFormatItem(code))
            text = item->EnglishDescription();
    }
    // Set even when empty, so that the description of a removed format does not stay on screen.
    lbDescription->SetText(text);
}

void TFEFormatDlg::UpdateButtons()
{
    const int code = SelFormat();
    const int count = code < 0 ? 0 : code >= kParaFormatCode ? FParas->Count() : FFonts->Count();
    // The last format of a kind must stay. With 1 font and 5 paragraphs, Remove is off on the font
    // row and on for the paragraph rows; without a selection the count is 0 and it is off too.
    cmdRemove->SetEnabled(count > 1);
    // A format byte names 128 formats: a table that holds them all takes no new one.
    cmdNewFont->SetEnabled(FCanModify && FFonts && FFonts->Count() < kMaxFormats);
    cmdNewPara->SetEnabled(FCanModify && FParas && FParas->Count() < kMaxFormats);
}

// The handler gets the dialog as sender and may read SelFormat from it, so the list and its
// selection must be up to date before this call.
void TFEFormatDlg::Changed(int task)
{
    if (OnEvent)
        OnEvent(this, task);
}

void TFEFormatDlg::Refresh()
{
    // Heights follow the fonts: lay the rows out again.
    FormatList->Model().UpdateControl();
    FormatList->Repaint();
}

void TFEFormatDlg::cmdModifyClick()
{
    const int code = SelFormat();
    if (!FCanModify || code < 0)
        return;
    const int row = FormatList->ItemIndex();
    if (code < kParaFormatCode) {
        TFontItem* item = FFonts->GetFormatItem(code);
        if (!item)
            return;
        // A copy, because the handler below rewrites the item's own format while the dialog is
        // open.
        const TCharFormat copy = item->Format();
        ShowFontDialog(copy, QString(), [this, item, row](ui::TObject* sender) {
            auto* dialog = dynamic_cast<TFontDialog*>(sender);
            if (!dialog)
                return;
            // The item changes first: Refresh measures the row from the new font height, and
            // Describe reads the new format.
            item->ResetFont(dialog->Format());
            Refresh();
            SelectRow(row);
            Describe();
            FormatList->SetFocus();
            Changed(kFormatTaskChanged);
        }, FUseDibFont);
        return;
    }
    TParagraphItem* item = FParas->GetFormatItem(code - kParaFormatCode);
    if (!item)
        return;
    // The alignment goes in as 0 and the one that comes back is ignored; only the paragraph format
    // is stored in the item.
    RunParagraphDialog(item->Format(), 0, [this, item](const TParaFormat& f, std::uint8_t) {
        item->SetFormat(f);
        Refresh();
        Describe();
        Changed(kFormatTaskChanged);
    });
}

void TFEFormatDlg::cmdNewFontClick()
{
    if (!FCanModify || !FFonts || FFonts->Count() >= kMaxFormats)
        return;
    ShowFontDialog(PlainCharFormat(QStringLiteral("Arial")), QString(), [this](ui::TObject* sender) {
        auto* dialog = dynamic_cast<TFontDialog*>(sender);
        // Each call adds another format, so the limit is checked here again and not only before
        // the dialog opens.
        if (!dialog || FFonts->Count() >= kMaxFormats)
            return;
        auto item = std::make_unique<TFontItem>(dialog->Format());
        // The new item takes over the table's info and font creation handler before ReCreateFont
        // builds its font.
        item->EditorInfo = FFonts->EditorInfo;
        item->FOnCreateFont = FFonts->FOnCreateFont;
        item->ReCreateFont();
        const int index = FFonts->Add(std::move(item));
        // The row must equal the font's index, ahead of the paragraphs. With 3 fonts, a new one at
        // index 3 takes row 3 and the first paragraph moves on to row 4.
        FormatList->InsertItem(QString(), index);
        Refresh();
        SelectRow(index);
        Describe();
        UpdateButtons();
    }, FUseDibFont);
}

void TFEFormatDlg::cmdNewParaClick()
{
    if (!FCanModify || !FParas || FParas->Count() >= kMaxFormats)
        return;
    RunParagraphDialog(TParagraphItem::DefaultFormat(), 0, [this](const TParaFormat& f, std::uint8_t) {
        if (FParas->Count() >= kMaxFormats)
            return;
        auto item = std::make_unique<TParagraphItem>(f);
        item->EditorInfo = FParas->EditorInfo;
        FParas->Add(std::move(item));
        // Paragraph rows close the list, so a new paragraph's row goes at the very end and is
        // selected as Count() - 1.
        FormatList->AddItem(QString(), true);
        Refresh();
        SelectRow(FormatList->Count() - 1);
        Describe();
        UpdateButtons();
    });
}

void TFEFormatDlg::cmdRemoveClick()
{
    const int code = SelFormat();
    if (code < 0)
        return;
    const bool para = code >= kParaFormatCode;
    if ((para ? FParas->Count() : FFonts->Count()) <= 1)
        return;
    const int row = FormatList->ItemIndex();
    if (para)
        FParas->DeleteFormat(code - kParaFormatCode);
    else
        FFonts->DeleteFormat(code);
    // Table and list lose the same entry. With 3 fonts, removing font 1 drops row 1, and the first
    // paragraph slides from row 3 to row 2, where RowFormat now looks for it.
    FormatList->DeleteItem(row);
    UpdateButtons();
    Refresh();
    Describe();
    Changed(kFormatTaskChanged);
}

void TFEFormatDlg::cmdCompactClick()
{
    if (FFonts)
        FFonts->RemoveSames();
    if (FParas)
        FParas->RemoveSames();
    // RemoveSames can drop formats anywhere in either table, so the rows are rebuilt from the new
    // counts and the selection returns to the top.
    FillList();
    SelectRow(0);
    Describe();
    UpdateButtons();
    Changed(kFormatTaskChanged);
}

void TFEFormatDlg::cmdApplyClick()
{
    // Without a selected row there is no format to apply (a removal leaves none selected).
    if (SelFormat() >= 0)
        Changed(kFormatTaskApply);
    // Set after the event, so the handler still finds the dialog open with its selection. The
    // dialog closes as confirmed even when there was nothing to apply.
    SetModalResult(ui::mrOk);
}

void TFEFormatDlg::cmdCloseClick()
{
    // CLOSE takes nothing back: edits made in the dialog are already in the tables.
    Changed(kFormatTaskClose);
    SetModalResult(ui::mrCancel);
}

void ShowFormatsDialog(TFormatEditor* editor, const TEditorFormatChangedEvent& onEvent)
{
    if (!editor)
        return;
    TEditorProcessor* info = editor->EditorInfo();
    TFEFormatDlg dialog;
    dialog.Setup(info->Fonts(), info->Paragraphs(), editor->DocumentType(), editor->Options(), info->eiUseDibFont);
    dialog.OnEvent = onEvent;
    // The hook comes last, when the rows and the event handler are in place. Its pointer is to a
    // local dialog and is good only until this function returns.
    if (DialogShownHook<TFEFormatDlg>())
        DialogShownHook<TFEFormatDlg>()(&dialog);
    dialog.ShowModal();
}

void UseFormatDialogs(TFormatEditor* editor)
{
    if (!editor)
        return;
    editor->OnShowFontDialog = [](TFormatEditor*, const TCharFormat& format, const QString& sample, bool useDibFont,
                                  TFormatEditor::TFontApply apply) {
        // apply is captured by value, so the handler keeps its own copy and does not depend on
        // this lambda's parameter.
        ShowFontDialog(format, sample, [apply](ui::TObject* sender) {
            if (auto* dialog = dynamic_cast<TFontDialog*>(sender); dialog && apply)
                apply(dialog->Format());
        }, useDibFont);
    };
    editor->OnShowParaDialog = [](TFormatEditor*, const TParaFormat& format, std::uint8_t alignment,
                                  TFormatEditor::TParaApply apply) { RunParagraphDialog(format, alignment, apply); };
    editor->OnShowFormatsDialog = [](TFormatEditor* sender, TFormatEditor::TFormatsEvent event) {
        ShowFormatsDialog(sender, [event](ui::TObject* dialog, int task) {
            // The sender is the TFEFormatDlg that Changed passes as this, so a static cast is
            // enough. The editor's event receives the task and the selected format's code, which
            // is -1 when no row is selected.
            if (event)
                event(task, static_cast<TFEFormatDlg*>(dialog)->SelFormat());
        });
    };
}

} // namespace lumora::editor
