/*
 * Lists a document's formats by number. The base class does the work common to both pickers, while
 * the derived classes supply the count, the description and the drawn sample through virtual
 * methods. UpdateFromDoc remembers the editor and writes one table index into each row's Data.
 * Selecting, drawing and measuring then start from that index, ask Document for the live document
 * and check the index against the present table before touching a format item. A double click is
 * passed to FOnApply, whose receiver can read the choice from ItemIndex.
 */
#include "editor/quick_pickers.h"

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/format_editor.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"

#include <QColor>

#include <cmath>

namespace lumora::editor {

namespace {

constexpr base::TAlphaColor kBackgroundFill = 0xFF878787u;
constexpr base::TAlphaColor kFontListFill = 0xFFEBECEDu;
constexpr base::TAlphaColor kParaListFill = 0xFFD8DADDu;
constexpr base::TAlphaColor kListStroke = 0xFFF4F3F3u;

} // namespace

TFastFormatFrm::TFastFormatFrm(ui::TComponent* owner, base::TAlphaColor listFill) : TFrame(owner)
{
    SetHitTest(true);
    panBackground = new base::TAdvPanel(this);
    panBackground->SetParent(this);
    panBackground->SetAlign(ui::TAlignLayout::Client);
    SetColor(kBackgroundFill);
    base::TPanelStroke noStroke;
    noStroke.Kind = base::TPanelBrushKind::None;
    panBackground->SetStroke(noStroke);

    Layout1 = new ui::TLayout(panBackground);
    Layout1->SetParent(panBackground);
    // The strip takes its 96 units at the bottom and the list fills what is left above; inside it
    // the heading's 22 leaves 74 for the description.
    Layout1->SetAlign(ui::TAlignLayout::Bottom);
    Layout1->SetHeight(96);

    Label3 = new ui::TLabel(Layout1);
    Label3->SetParent(Layout1);
    Label3->SetAlign(ui::TAlignLayout::Top);
    Label3->SetHeight(22);
    Label3->SetText(QStringLiteral("Descriptions"));
    Label3->SetFontColor(QColor::fromRgba(0xFFDDDDDDu));

    lbDesc = new controls::TFxLabel(Layout1);
    lbDesc->SetParent(Layout1);
    lbDesc->SetAlign(ui::TAlignLayout::Client);
    lbDesc->SetFontColor(0xFFFFFF);
    lbDesc->SetWordWrap(true);
    lbDesc->SetVertTextAlign(controls::TTextAlign::Leading);

    ListFormats = new controls::TQRTListControl(panBackground);
    ListFormats->SetParent(panBackground);
    ListFormats->SetAlign(ui::TAlignLayout::Client);
    ListFormats->SetFill(QColor::fromRgba(listFill));
    controls::TExerciseStroke stroke;
    stroke.Kind = controls::TBrushKind::Solid;
    stroke.Brush.Color = kListStroke;
    ListFormats->SetStroke(stroke);
    // ListFormatsDrawItem writes the numbers itself, from each row's table index.
    ListFormats->Model().AutoNumbering = false;
    // These handlers reach pure virtual methods, so the constructor only stores them; filling the
    // list here would call those methods before the derived class exists.
    ListFormats->SetOnChanged([this](ui::TObject*) { ListFormatsChanged(); });
    ListFormats->OnDblClick = [this](ui::TObject*) { ListFormatsDblClick(); };
    ListFormats->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& p,
                                      bool selected) { ListFormatsDrawItem(canvas, index, p, selected); });
}

void TFastFormatFrm::SetColor(base::TAlphaColor colour)
{
    base::TPanelFill fill;
    fill.Color = colour;
    panBackground->SetFill(fill);
}

// Null both before the first UpdateFromDoc and after the editor has gone, so callers ask again on
// each use and do not keep the pointer.
TEditorInfo* TFastFormatFrm::Document() const
{
    TFormatEditor* editor = FEditor.Get();
    return editor ? editor->EditorInfo() : nullptr;
}

void TFastFormatFrm::UpdateFromDoc(TFormatEditor* editor)
{
    // Set first, because Document, and through it the row count, depends on it.
    FEditor = editor;
    controls::TQRTListModel& list = ListFormats->Model();
    list.SetEnableUpdate(false);
    ListFormats->Clear();
    if (const TEditorInfo* doc = Document())
        for (int i = 0, n = FormatCount(*doc); i < n; ++i)
            ListFormats->AddItemData(QString::number(i), i);
    list.SetEnableUpdate(true);
    ListFormats->SetItemIndex(-1);
    // Cleared by hand: ListFormatsChanged leaves the old text alone when no row is selected.
    lbDesc->SetText(QString());
}

int TFastFormatFrm::ItemIndex() const { return ListFormats->ItemIndex(); }

void TFastFormatFrm::ListFormatsChanged()
{
    const int row = ListFormats->ItemIndex();
    const controls::TQRTListItem* p = ListFormats->GetListItem(row);
    if (!p)
        return;
    // The table's own look-up answers entry 0 for an index past its end: a row left from a
    // longer table describes nothing instead.
    TEditorInfo* doc = Document();
    // With a row holding 7 and a table shrunk to 5 entries, known is false and the description
    // goes blank.
    const bool known = doc && p->Data >= 0 && p->Data < FormatCount(*doc);
    lbDesc->SetText(known ? Description(*doc, p->Data) : QString());
}

void TFastFormatFrm::ListFormatsDblClick()
{
    if (FOnApply)
        FOnApply(this);
}

void TFastFormatFrm::ListFormatsDrawItem(base::TDibCanvas& canvas, int index, controls::TQRTListItem& p,
                                         bool selected)
{
    TEditorInfo* doc = Document();
    if (index < 0 || !doc || p.Data < 0 || p.Data >= FormatCount(*doc))
        return;
    const QRectF row(0, p.y, ListFormats->Model().ItemWidth(), p.Height);
    // Drawn before the number and the sample so that the highlight lies beneath them.
    if (selected)
        canvas.Rectangle(row, 0x000000, 1, 0.3f);
    canvas.SetTextColor(0x000000);
    const QString number = QString::number(p.Data) + u'.';
    // Right-aligned to end at 30, four units before the sample's 34: a number 14 wide starts at
    // 16, so the full stops line up.
    canvas.TextOut(float(row.left() + 30 - canvas.TextWidth(number)), float(row.top() + 2), number);
    DrawPreview(canvas, *doc, p.Data, row);
}

// ---- character formats ----

TFastFontFrm::TFastFontFrm(ui::TComponent* owner) : TFastFormatFrm(owner, kFontListFill)
{
    ListFormats->Model().AutoLineHeight = false;
    ListFormats->SetOnMeasureItem(
        [this](ui::TObject*, int index, controls::TQRTListItem& p, int& h) { ListFormatsMeasureItem(index, p, h); });
}

int TFastFontFrm::FormatCount(const TEditorInfo& doc) const { return doc.eiFonts->Count(); }

QString TFastFontFrm::Description(const TEditorInfo& doc, int index) const
{
    const TFontItem* item = doc.eiFonts->GetFormatItem(index);
    return item ? item->EnglishDescription() : QString();
}

// Without a document, or with an index outside the table, the height passed in stays as it was;
// otherwise a font height of 15.5 becomes 16.
void TFastFontFrm::ListFormatsMeasureItem(int, controls::TQRTListItem& p, int& height)
{
    const TEditorInfo* doc = Document();
    const TFontItem* item = doc && p.Data >= 0 && p.Data < doc->eiFonts->Count() ? doc->eiFonts->GetFormatItem(p.Data)
                                                                                 : nullptr;
    if (item)
        height = int(std::lround(item->FontHeight()));
}

void TFastFontFrm::DrawPreview(base::TDibCanvas& canvas, TEditorInfo& doc, int index, const QRectF& row)
{
    TFontItem* item = doc.eiFonts->GetFormatItem(index);
    if (!item)
        return;
    // The format items draw on the surface itself, which knows nothing of the row's origin.
    const QRectF at = row.translated(canvas.OriginX(), canvas.OriginY());
    // Rounded to whole units after the origin is added: a row top of 20 with an origin of 5.5
    // gives 26.5, drawn at 27. The format's own face name is the sample text.
    item->PreviewFont(canvas.Canvas(), std::round(at.left() + 34), std::round(at.top() + 1), item->Format().FaceName());
}

// ---- paragraph formats ----

TFastParaFrm::TFastParaFrm(ui::TComponent* owner) : TFastFormatFrm(owner, kParaListFill) {}

int TFastParaFrm::FormatCount(const TEditorInfo& doc) const { return doc.eiParas->Count(); }

QString TFastParaFrm::Description(const TEditorInfo& doc, int index) const
{
    const TParagraphItem* item = doc.eiParas->GetFormatItem(index);
    return item ? item->EnglishDescription() : QString();
}

// The page width passed on is at least 96, so a document whose bounds are still empty gives the
// sample a scale above zero.
void TFastParaFrm::DrawPreview(base::TDibCanvas& canvas, TEditorInfo& doc, int index, const QRectF& row)
{
    TParagraphItem* item = doc.eiParas->GetFormatItem(index);
    if (!item)
        return;
    // The sample scales inches as the document's own width does.
    const double pageWidth = std::max(96, doc.eiBoundRect.width());
    const QRectF at = row.translated(canvas.OriginX(), canvas.OriginY());
    // Only the left edge moves, to clear the number: a row 300 wide leaves 266 for the sample.
    item->PreviewPara(canvas.Canvas(), at.adjusted(34, 0, 0, 0), pageWidth);
}

} // namespace lumora::editor
