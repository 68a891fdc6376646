// The editing control: construction, properties, drawing into the off-screen bitmap, the
// caret, the state report and scrolling.
#include "editor/format_editor.h"

#include "editor/dialogs/formats_dialog.h"

#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"
#include "editor/document_clipboard.h"
#include "editor/model/data_block.h"
#include "editor/picture_insert.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/line_measure.h"
#include "editor/model/line_painting.h"
#include "editor/model/objects.h"
#include "editor/model/undo_snapshots.h"
#include "editor/model/well_formed.h"
#include "platform/ui/caret.h"
#include "platform/ui/scroll_bar.h"
#include "platform/os/os.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

// Falls back to 1.0 when the engine's scale is NaN, infinite, zero or negative, so that bitmap
// sizes and selection rectangles computed from it stay usable.
double scaleOf(const TEditorInfo& info)
{
    const double s = info.eiScale;
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

// Measuring and hit testing fill the engine's current-line record; callers between two
// steps of a layout or painting must find it as they left it.
class TLineRecordKeeper {
public:
    // Copies the whole record, and the destructor writes it back on every way out of the scope,
    // early returns included.
    explicit TLineRecordKeeper(TEditorInfo& info) : FInfo(info), FSaved(info.eiCurrentLine) {}
    ~TLineRecordKeeper() { FInfo.eiCurrentLine = FSaved; }
    // A copy would write the saved record back a second time, possibly over newer contents, so
    // copying is ruled out.
    TLineRecordKeeper(const TLineRecordKeeper&) = delete;
    TLineRecordKeeper& operator=(const TLineRecordKeeper&) = delete;

private:
    TEditorInfo& FInfo;
    TLineInfo FSaved;
};

// The paragraph's space above its first line (points made pixels).
int firstLineOffset(const TParagraphItem* para, const TEditorInfo& info)
{
    if (!para)
        return 0;
    const TParaFormat& f = para->Format();
    // Integer arithmetic at 96 pixels to 72 points, rounded down: 10 points give 960 / 72 = 13
    // pixels.
    int offset = (int(f.ptBefore) * 96) / 72;
    // The border's own distance counts only when the low four bits of its style are set and the
    // current-line record has no top border flagged. The answer thus depends on that record, so
    // callers run GetLineInfoEx for the line first and still hold their TLineRecordKeeper.
    if ((f.ptBorder.btTop.beStyle & 0x0F) != 0 && !info.eiCurrentLine.tmTopBorder)
        offset += base::RoundToInt(f.ptBorder.btTop.beSpace * 96) / 72;
    return offset;
}

} // namespace

// Builds the engine first, because the setters and the layout below write through FInfo. The caret
// and the scroll bar come before the size is set, since Resize uses both.
TFormatEditor::TFormatEditor(ui::TComponent* owner, IFontEngine* engine) : TAbstractFormatEditor(owner)
{
    SetCanFocus(true);
    SetAutoCapture(true);
    FInfo = std::make_unique<TEditorProcessor>(this, LocalRect(), engine, os::ScreenScale());
    FInfo->eiEditorType = FDocumentType;
    FOptions = FInfo->Options();
    FKeyboard = std::make_unique<TEditorKeyboard>(this);
    Caret = new ui::TCaret(this);
    Caret->SetColor(QColor(0, 0, 0));
    Caret->SetVisible(true);

    FVScrollbar = new ui::TSmallScrollBar(this);
    FVScrollbar->SetParent(this);
    FVScrollbar->SetOrientation(ui::TOrientation::Vertical);
    FVScrollbar->SetAlign(ui::TAlignLayout::Right);
    FVScrollbar->SetWidth(10);
    FVScrollbar->SetMin(0);
    FVScrollbar->SetMax(0);
    // ScrollTo sets the bar's value in turn. The loop ends there because ScrollTo stores the new
    // origin before touching the bar and returns at once when asked for the origin it already has.
    FVScrollbar->OnChange = [this](ui::TObject*) { ScrollTo(base::RoundToInt(FVScrollbar->Value())); };

    SetSize(400, 400);
    UpdateBoundRect();
    FInfo->CalculateLines();
    FUndoObj = std::make_unique<TUndoOperator>(FInfo.get());
    FDefFontID = 0;
    if (TFontItem* f = FInfo->eiFonts->GetFormatItem(0))
        FDefFont = f->GetAttr();
    // These four calls look like self-assignments, but each setter also copies the member's
    // default into the engine, which keeps its own values.
    SetMarkType(FMarkType);
    SetMarkColor(FMarkColor);
    SetHighlightColor(FHighlightColor);
    SetHighlightStyle(FHighlightStyle);
    InitInputParts();
    // The character, paragraph and review dialogs; a host or a test may set its own hooks.
    UseFormatDialogs(this);
}

TFormatEditor::~TFormatEditor()
{
    ReleaseInputParts();
    // The engine calls back into the control while it is freed: it goes first.
    FInfo.reset();
}

// ---- properties ----

void TFormatEditor::SetDocumentType(TEditorDocumentType type)
{
    FDocumentType = type;
    FInfo->eiEditorType = type;
}

void TFormatEditor::SetOptions(TEditorOptions options)
{
    FOptions = options;
    FInfo->SetOptions(options);
}

void TFormatEditor::SetMarkType(TEditorMarkType type)
{
    FMarkType = type;
    // Only these two types reach the engine. Any other type is remembered in FMarkType while the
    // engine keeps its previous state value.
    if (type == mtZigzag || type == mtColor)
        FInfo->eiState = std::uint8_t(type);
}

void TFormatEditor::SetMarkColor(std::uint32_t colour)
{
    FMarkColor = colour;
    FInfo->eiStateColor = colour;
}

void TFormatEditor::SetHighlightColor(std::uint32_t colour)
{
    FHighlightColor = colour;
    FInfo->eiHighColor = colour;
}

void TFormatEditor::SetHighlightStyle(TEditorHighlightType style)
{
    FHighlightStyle = style;
    // As with the mark type, a style other than these two is stored in the control but leaves the
    // engine's style as it was.
    if (style == htText || style == htBar)
        FInfo->eiHighlightStyle = std::uint8_t(style);
}

// Fonts already created were made under the old setting, so a real change recreates them, while
// setting the same value again costs nothing. No layout is asked for here; Refresh does that.
void TFormatEditor::SetUseDibFont(bool on)
{
    if (on == FUseDibFont)
        return;
    FUseDibFont = on;
    FInfo->eiUseDibFont = on;
    FInfo->eiFonts->RecreateFonts();
}

QColor TFormatEditor::CaretColor() const { return Caret->Color(); }
void TFormatEditor::SetCaretColor(const QColor& colour) { Caret->SetColor(colour); }

// Takes the larger of the text's height and the objects' height, since a floating object can reach
// below the last line. The comparison is done in 64 bits and then capped, so a huge document
// cannot turn negative.
std::int32_t TFormatEditor::DocumentHeight() const
{
    const std::int64_t h = std::max<std::int64_t>(FInfo->eiLines->DocumentHeight(), FInfo->eiObjects->GetObjsHeight());
    return std::int32_t(std::min<std::int64_t>(h, INT32_MAX));
}

// The index -1 marks the format as not yet tied to a table entry. It also keeps DoUpdateState from
// replacing the format with that of the character at the caret.
void TFormatEditor::SetTypingFormat(const TCharFormat& format)
{
    FDefFont = format;
    FDefFontID = -1;
}

TCharFormat TFormatEditor::SelFormat() const
{
    // The first selected character decides. Its low seven bits are the font index and bit 7 is a
    // mark, so a byte of 0x85 means entry 5. Without a selection, or without such an entry, the
    // typing format is returned.
    if (FInfo->eiSelecting)
        if (TFontItem* f = FInfo->eiFonts->GetFormatItem(FInfo->FormatAt(FInfo->eiSelStart) & 0x7F))
            return f->GetAttr();
    return FDefFont;
}

QString TFormatEditor::PlainText() const
{
    return QString::fromUtf16(FInfo->TextBuffer(), qsizetype(FInfo->TextLength()));
}

void TFormatEditor::SetVKOverlapHeight(std::int32_t height)
{
    // The height is limited to 0 up to the control's own height. The scroll range is renewed
    // before the caret is placed, because UpdateCaret may call ScrollTo, which clamps to that
    // range.
    FVKOverlapHeight = std::clamp(height, 0, std::max(0, base::RoundToInt(Height())));
    UpdateScrollRange();
    if (FVKOverlapHeight > 0)
        UpdateCaret();
}

std::uint8_t* TFormatEditor::GetFormatBuffer() { return FInfo->FormatBuffer(); }
char16_t* TFormatEditor::GetTextBuffer() { return FInfo->TextBuffer(); }
std::uint32_t TFormatEditor::GetTextLength() { return FInfo->TextLength(); }

void TFormatEditor::DoChanged()
{
    // Set before the event, so a handler that asks IsModified already gets true.
    FIsModified = true;
    if (OnChanged)
        OnChanged(this);
}

void TFormatEditor::DoFormatChanged()
{
    if (OnFormatChanged)
        OnFormatChanged(this);
}

void TFormatEditor::CheckLineCount()
{
    const int n = FInfo->eiLines->Count();
    if (n == FCurrentLineCount)
        return;
    // Stored before the event is raised, so a handler that leads back here with the same number of
    // lines returns at once. The trigger is the line count, not the height itself.
    FCurrentLineCount = n;
    if (OnContentHeightChanged)
        OnContentHeightChanged(this, DocumentHeight());
}

void TFormatEditor::UpdateBoundRect()
{
    // The layout width leaves out 16 pixels on the right: the 10 of the scroll bar and 6 more, so
    // a control 400 wide lays text out in 384. The floor of 1 keeps the rectangle from becoming
    // empty in a tiny control.
    FInfo->eiBoundRect = EdgesRect(0, 0, std::max(1, base::RoundToInt(Width()) - 16), std::max(1, base::RoundToInt(Height())));
}

// ---- documents ----

void TFormatEditor::SetData(const QByteArray& block)
{
    SetBusy(true);
    FInfo->CancelCalculating();
    LoadData(*FInfo, QByteArrayView(block));
    // Caret, selection, origin and top line are reset before Refresh, because the full layout
    // keeps whatever caret and top line it finds and would carry the old document's places into
    // the new one.
    FInfo->eiIndex = 0;
    FInfo->eiSelecting = false;
    FOrigin = QPoint();
    FInfo->eiLines->SetTopLine(0);
    FIsModified = false;
    Refresh();
    // A load empties the undo list, unless it is itself restoring a snapshot.
    if (!FInfo->eiUndoing)
        FUndoObj->Clear();
    SetBusy(false);
    DoFormatChanged();
}

void TFormatEditor::ResetTables()
{
    FInfo->eiFonts->Clear();
    FInfo->eiParas->Clear();
    if (TFontItem* f = FInfo->eiFonts->GetFormatItem(0))
        f->ResetFont(DefaultFontFormat());
    // Entry 0 and the typing format are brought back in step, and an index of 0 or more lets the
    // typing format follow the caret again.
    FDefFontID = 0;
    if (TFontItem* f = FInfo->eiFonts->GetFormatItem(0))
        FDefFont = f->GetAttr();
}

void TFormatEditor::Clear()
{
    FInfo->CancelCalculating();
    // A document of the template type keeps its font and paragraph tables; every other type goes
    // back to the default format.
    if (FDocumentType != TEditorDocumentType::dtUseTemplate)
        ResetTables();
    FInfo->eiObjects->Clear();
    FInfo->eiLines->Clear();
    FInfo->eiLinks->Clear();
    FInfo->eiPages->Clear();
    FInfo->eiBuffers->Clear();
    FInfo->eiIndex = 0;
    FInfo->eiSelecting = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    FOrigin = QPoint();
    FIsModified = false;
    Refresh();
    DoFormatChanged();
}

// Clear leaves the undo list alone, so emptying a document can be undone. Starting a new one also
// drops the list, so nothing of the old document can come back.
void TFormatEditor::NewDocument()
{
    Clear();
    FUndoObj->Clear();
}

void TFormatEditor::FullLayoutKeepingView()
{
    const int top = FInfo->eiLines->TopLine();
    // The text may have become shorter than the old caret index. SetCaretIndex ignores an index
    // beyond the end, so without this limit the caret would not be put back.
    const std::uint32_t caret = std::min(FInfo->eiIndex, FInfo->TextLength());
    const bool selecting = FInfo->eiSelecting;
    UpdateBoundRect();
    ++FFullLayouts;
    // The engine's layout puts the caret at the start and drops the selection: both come back.
    const bool saved = FEnableUpdate;
    // With updates off, an engine callback to RefreshContent during the layout does not draw from
    // half-built lines. The caller's own setting is restored afterwards, not simply turned on.
    FEnableUpdate = false;
    FInfo->CalculateLines();
    FEnableUpdate = saved;
    FInfo->eiSelecting = selecting;
    // The new layout can have fewer lines, so the old top line is limited to the last one, or to 0
    // when there are none.
    FInfo->eiLines->SetTopLine(std::clamp(top, 0, std::max(0, FInfo->eiLines->Count() - 1)));
    UpdateScrollRange();
    // Comes last: it looks up the caret's line in the new layout, and the caret's visibility
    // depends on the selection flag restored above.
    SetCaretIndex(caret);
}

void TFormatEditor::Refresh()
{
    // While updates are off a caller can append many pieces without a layout for each, then turn
    // updates on and call Refresh once.
    if (!FEnableUpdate)
        return;
    FullLayoutKeepingView();
    RefreshContent();
    CheckLineCount();
}

void TFormatEditor::AppendFormatText(const QString& text, std::uint8_t format)
{
    if (text.isEmpty())
        return;
    const QString clean = NormalizeIncomingText(text);
    FInfo->eiBuffers->InsertChar(reinterpret_cast<const char16_t*>(clean.utf16()), format, clean.size(),
                                 FInfo->TextLength());
    // Advances by the cleaned length, because normalising can change the number of characters. The
    // text goes to the document's end, wherever the caret is, and nothing is laid out here.
    FInfo->eiIndex += std::uint32_t(clean.size());
}

void TFormatEditor::AppendParaBreakFormat(std::uint8_t alignment, std::uint8_t format)
{
    const std::uint32_t at = FInfo->TextLength();
    if (!FInfo->eiBuffers->InsertBuffer(at, 2))
        return;
    FInfo->TextBuffer()[at] = u'\r';
    FInfo->TextBuffer()[at + 1] = u'\n';
    // A paragraph break is two characters whose format bytes are not font indexes: the CR's byte
    // takes the format argument and the LF's byte the alignment.
    FInfo->FormatBuffer()[at] = format;
    FInfo->FormatBuffer()[at + 1] = alignment;
    FInfo->eiBuffers->UpdateLength();
    FInfo->eiIndex += 2;
}

void TFormatEditor::InsertPureText(const QString& text)
{
    if (text.isEmpty())
        return;
    const QString clean = NormalizeIncomingText(text);
    // Unlike AppendFormatText this inserts at the caret, limited to the text, and gives the
    // characters format 0. The caret ends up behind the inserted text.
    const std::uint32_t at = std::min(FInfo->eiIndex, FInfo->TextLength());
    FInfo->eiBuffers->InsertChar(reinterpret_cast<const char16_t*>(clean.utf16()), 0, clean.size(), at);
    FInfo->eiIndex = at + std::uint32_t(clean.size());
}

std::int32_t TFormatEditor::AddFontFormat(const TCharFormat* format)
{
    // A null format adds nothing and answers -1, which is no table index.
    return format ? FInfo->eiFonts->AddFontFormat(*format) : -1;
}

std::int32_t TFormatEditor::AddParaFormat(const TParaFormat* format)
{
    return format ? FInfo->eiParas->AddParaFormat(*format) : -1;
}

void TFormatEditor::AppendImageFromBitmap(const QImage& bitmap)
{
    FInfo->CancelCalculating();
    if (!InsertPictureAtCaret(*FInfo, bitmap, FEnableFitObjs))
        return;
    FInfo->SetCurrentLine(std::max(FInfo->eiLines->GetLinePos(FInfo->eiIndex), 0));
    FIsModified = true;
}

void TFormatEditor::CompactFormats()
{
    FInfo->CancelCalculating();
    FInfo->eiFonts->RemoveSames();
    FInfo->eiParas->RemoveSames();
}

// ---- drawing ----

void TFormatEditor::Resize()
{
    TAbstractFormatEditor::Resize();
    // The null test covers a size change that arrives before the constructor has made the engine.
    if (Width() <= 0 || Height() <= 0 || !FInfo)
        return;
    const double s = scaleOf(*FInfo);
    FDragObject.reset();
    FDragObjectId = 0;
    // The bitmap is kept in device pixels: a control 400 wide at scale 2 gets 800. Paint later
    // fits it back into the control's rectangle.
    FBkBitmap = base::MakeBitmap(std::max(1, base::RoundToInt(Width() * s)), std::max(1, base::RoundToInt(Height() * s)));
    const QRect old = FInfo->eiBoundRect;
    const int top = FInfo->eiLines->TopLine();
    const std::uint32_t index = FInfo->eiIndex;
    UpdateBoundRect();
    // The width decides where lines break, so only a new width needs a whole layout. A new height
    // changes just how much of the document is seen.
    if (old.width() != FInfo->eiBoundRect.width() && FEnableUpdate)
        FullLayoutKeepingView();
    RefreshContent();
    UpdateScrollRange();
    FInfo->eiLines->SetTopLine(FMaxVScroll == 0 ? 0 : std::clamp(top, 0, std::max(0, FInfo->eiLines->Count() - 1)));
    if (FMaxVScroll == 0)
        FOrigin.setY(0);
    SetCaretIndex(index);
    FInfo->eiLines->UpdateBottomLine();
    PositionSelectionHandles();
    CheckLineCount();
}

void TFormatEditor::RefreshContent()
{
    // With updates off the bitmap keeps its last contents, and the repaint shows those.
    if (FEnableUpdate && !FBkBitmap.isNull())
        DrawDocument();
    Repaint();
    PositionSelectionHandles();
}

void TFormatEditor::DrawDocument()
{
    TLineRecordKeeper keep(*FInfo);
    FBkBitmap.fill(Qt::transparent);
    TEditorLines& lines = *FInfo->eiLines;
    if (FOrigin.y() < 0)
        FOrigin.setY(0);
    {
        base::TPainterCanvas canvas(&FBkBitmap, base::TCanvasQuality::HighQuality);
        canvas.BeginScene();
        const int top = std::clamp(lines.TopLine(), 0, std::max(0, lines.Count() - 1));
        // The top line may begin above the window. With the line at 100 and the origin at 110, y
        // is -10 and its first 10 pixels are cut off.
        std::int64_t y = std::int64_t(lines.GetAbsPos(top)) - FOrigin.y();
        const int bottom = EdgeBottom(FInfo->eiBoundRect);
        // A flag left set by an earlier pass would end the loop before the first line. The keeper
        // above puts the old value back when drawing is done.
        FInfo->eiCurrentLine.tmEndOfDoc = false;
        for (int i = top; i < lines.Count() && !FInfo->eiCurrentLine.tmEndOfDoc && y < bottom; ++i) {
            TParagraphItem* para = lines.GetLineInfoEx(i, std::int32_t(y));
            lines.Items(i)->Visible = true;
            PaintLine(&canvas, std::int32_t(y), para, FInfo.get());
            y += lines.Items(i)->Height();
        }
        // Drawn after the lines, so floating objects cover the text where the two meet.
        FInfo->eiObjects->PrintFloatedObjectAt(&canvas, FOrigin.y(), false, 0, FOrigin.y());
        canvas.EndScene();
    }
    if (FInfo->eiSelecting && FInfo->eiSelStart != FInfo->eiSelEnd) {
        // Qt allows one active painter on an image, so this one is opened only after the canvas's
        // block has closed.
        QPainter painter(&FBkBitmap);
        DrawSelection(painter, FInfo->eiSelStart, FInfo->eiSelEnd);
    }
}

void TFormatEditor::DrawSelection(QPainter& painter, std::uint32_t start, std::uint32_t end)
{
    // The two ends may arrive in either order, as when a selection was made backwards.
    if (start > end)
        std::swap(start, end);
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    const double s = scaleOf(*FInfo);
    const int top = std::clamp(lines.TopLine(), 0, lines.Count() - 1);
    // Lines scrolled off above the view are skipped. On the first line drawn, from is the
    // selection's start or that line's start, whichever is later.
    int line = std::max(top, lines.GetLinePos(start));
    std::uint32_t from = std::max(start, lines.Items(line)->At);
    const int right = EdgeRight(FInfo->eiBoundRect);
    QColor fill = QColor::fromRgba(FSelectColor);
    // The selection colour itself is opaque. This opacity lets the text drawn earlier show
    // through.
    painter.setOpacity(0.3);
    for (; line < lines.Count(); ++line) {
        const TLineItem* l = lines.Items(line);
        if (l->At > end)
            break;
        const std::int64_t windowY = std::int64_t(lines.GetAbsPos(line)) - FOrigin.y();
        if (windowY >= EdgeBottom(FInfo->eiBoundRect))
            break;
        const QPoint left = GetIndexPoint(line, from);
        const std::uint32_t lineEnd = l->At + std::uint32_t(l->TextLength());
        int rx = end <= lineEnd ? GetIndexPoint(line, end).x() : GetIndexPoint(line, lineEnd).x();
        if (rx > right - 1)
            rx = right - 3;
        const double ty = double(windowY + l->FRegion.MoreHeight + left.y());
        // Layout values are multiplied by the scale because the painter works in bitmap pixels:
        // from 10 to 60 at scale 2 fills 100 pixels starting at 20. A line with no selected width
        // gets no rectangle.
        if (rx > left.x())
            painter.fillRect(QRectF(left.x() * s, ty * s, (rx - left.x()) * s, l->TextHeight() * s), fill);
        const TLineItem* next = lines.Items(line + 1);
        if (!next)
            break;
        from = next->At;
    }
}

void TFormatEditor::Paint(QPainter& canvas)
{
    canvas.save();
    if (!FBkBitmap.isNull())
        canvas.drawImage(LocalRect(), FBkBitmap, QRectF(FBkBitmap.rect()));
    if (!FPreedit.isEmpty()) {
        // The composition in the typing format's face and size, underlined, over what follows
        // the caret (the document itself does not hold it yet).
        QFont font(FDefFont.FaceName());
        // Points to pixels with the sign dropped and at least 8: a height of 12 gives 16, and one
        // of 5 gives 6, raised to 8.
        font.setPixelSize(std::max(8, int(std::abs(FDefFont.ftHeight)) * 96 / 72));
        canvas.setFont(font);
        const QFontMetrics fm(font);
        const QRectF r(Caret->Pos(), QSizeF(fm.horizontalAdvance(FPreedit) + 2, Caret->Size().height()));
        // An opaque white ground hides the document's text under the composition.
        canvas.fillRect(r, QColor(255, 255, 255));
        // The colour value holds red in its lowest byte, then green, then blue, so it is taken
        // apart by hand; passing it whole to QColor would swap red and blue.
        canvas.setPen(QColor::fromRgb(FDefFont.ftColor & 0xFF, (FDefFont.ftColor >> 8) & 0xFF,
                                      (FDefFont.ftColor >> 16) & 0xFF));
        canvas.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, FPreedit);
        canvas.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (FDragObject)
        FDragObject->Paint(canvas);
    // The caret is painted last so that neither the composition nor the drag frame covers it.
    Caret->Paint(canvas);
    canvas.restore();
}

// ---- caret ----

QPoint TFormatEditor::GetIndexPoint(int line, std::uint32_t index)
{
    TEditorLines& lines = *FInfo->eiLines;
    const TLineItem* l = lines.Items(line);
    if (!l)
        return QPoint(0, 0);
    TLineRecordKeeper keep(*FInfo);
    FInfo->eiCurrentLine.tmEndOfDoc = false;
    TParagraphItem* para = lines.GetLineInfoEx(line, 0);
    // An index outside the line is pulled to its nearer end: for a line starting at 100 with 20
    // characters, index 130 measures all 20 and index 90 measures none.
    const std::int64_t count = std::clamp<std::int64_t>(std::int64_t(index) - l->At, 0, l->TextLength());
    const int x = base::RoundToInt(MeasureTextWidth(FInfo->TextBuffer() + l->At, FInfo->FormatBuffer() + l->At, int(count),
                                              para, FInfo.get()));
    // The point is relative to the line. y is only the paragraph's space above a first line, so
    // callers add the line's own position.
    return QPoint(x, l->IsFirstLine(FInfo->TextBuffer()) ? firstLineOffset(para, *FInfo) : 0);
}

int TFormatEditor::CharCountAtX(int line, int x)
{
    TEditorLines& lines = *FInfo->eiLines;
    const TLineItem* l = lines.Items(line);
    if (!l || l->TextLength() == 0)
        return 0;
    TLineRecordKeeper keep(*FInfo);
    FInfo->eiCurrentLine.tmEndOfDoc = false;
    TParagraphItem* para = lines.GetLineInfoEx(line, 0);
    const int n = CharIndexAtX(FInfo->TextBuffer() + l->At, FInfo->FormatBuffer() + l->At, x, para, FInfo.get());
    // The inverse of GetIndexPoint's x. A point left of the text gives 0, and one far to the right
    // gives at most the line's length.
    return std::clamp(n, 0, l->TextLength());
}

void TFormatEditor::UpdateCaret()
{
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    FInfo->eiIndex = std::min(FInfo->eiIndex, FInfo->TextLength());
    // The part covered by the on-screen keyboard does not count as visible, so the caret's line
    // has to end above it.
    const int freeHeight = EdgeBottom(FInfo->eiBoundRect) - FVKOverlapHeight;
    int cur = std::clamp(FInfo->CurrentLine(), 0, lines.Count() - 1);
    FInfo->SetCurrentLine(cur);
    const TLineItem* l = lines.Items(cur);
    if (cur < lines.TopLine()) {
        ScrollToLine(cur);
    } else {
        const std::int32_t y = lines.GetAbsPos(cur) - FOrigin.y();
        if (y < 0)
            ScrollToLine(lines.TopLine() - 1);
        else if (y + l->Height() > freeHeight)
            ScrollTo(base::RoundToInt(y + l->Height() + FOrigin.y() - freeHeight / 2.0));
    }
    const int x = GetIndexPoint(cur, FInfo->eiIndex).x();
    // The height is set before the position, because SetCaretPos uses it to decide whether the
    // caret is still in view. The y below is computed afresh, since the scrolling above may have
    // changed the origin.
    SetCaretHeight(l->TextHeight());
    PlaceCaret(cur, x, lines.GetAbsPos(cur) + l->FRegion.MoreHeight - FOrigin.y());
    UpdateScrollRange();
}

void TFormatEditor::PlaceCaret(int line, int x, int y)
{
    TEditorLines& lines = *FInfo->eiLines;
    const TLineItem* l = lines.Items(line);
    TParagraphItem* para = nullptr;
    {
        TLineRecordKeeper keep(*FInfo);
        para = lines.GetLineInfoEx(line, 0);
        if (l && l->IsFirstLine(FInfo->TextBuffer()))
            y += firstLineOffset(para, *FInfo);
    }
    // The state is reported only when the caret has really moved, so placing it again at the same
    // point raises no event.
    if (Caret->Pos() != QPointF(x, y)) {
        x = std::min(x, base::RoundToInt(Width()) - 3);
        DoUpdateState(para);
    }
    SetCaretPos(QPoint(x, y));
}

void TFormatEditor::SetCaretPos(QPoint p)
{
    Caret->SetPos(QPointF(p));
    const double bottom = p.y() + Caret->Size().height();
    // Hidden while a selection exists and when scrolled wholly above or below the control. A
    // partly visible caret stays shown.
    Caret->SetTemporarilyHidden(FInfo->eiSelecting || bottom <= 0 || p.y() >= Height());
    UpdateInputMethod(); // the composition window follows the caret
}

void TFormatEditor::SetCaretHeight(int h)
{
    if (!EnableCaret)
        return;
    Caret->SetSize(QSizeF(1, h));
    if (FInfo->eiSelecting)
        Caret->SetTemporarilyHidden(true);
}

void TFormatEditor::BeginSelecting(std::uint32_t, std::uint32_t) { Caret->SetTemporarilyHidden(true); }

// If the selection is still there when selecting ends, the caret stays hidden.
void TFormatEditor::EndSelecting() { Caret->SetTemporarilyHidden(FInfo->eiSelecting); }

QRectF TFormatEditor::InputMethodCursorRect() const { return Caret->Rect(); }

void TFormatEditor::DoUpdateState(void* paragraph)
{
    const std::uint32_t n = FInfo->TextLength();
    std::int64_t p = std::min(FInfo->eiSelecting ? FInfo->eiSelEnd : FInfo->eiIndex, n);
    while (p > 0 && IsBreakChar(FInfo->CharAt(p)))
        --p;
    if (p > 0)
        --p;
    // The byte of a break character is not a font index, so entry 0 stands in for it. For other
    // characters the mark in bit 7 is masked off.
    const int font = IsBreakChar(FInfo->CharAt(p)) ? 0 : (FInfo->FormatAt(p) & 0x7F);
    TFontItem* item = FInfo->eiFonts->GetFormatItem(font);
    // An index without a table entry ends the report here: no event is raised and the typing
    // format stays as it was.
    if (font >= FInfo->eiFonts->Count() || !item)
        return;
    TEditorState state;
    state.stateCharFormat = item->GetAttr();
    // The untyped pointer must be a TParagraphItem or null. Null leaves the paragraph part of the
    // state at its defaults.
    if (auto* para = static_cast<TParagraphItem*>(paragraph))
        state.stateParaFormat = para->Format();
    state.stateAlignment = FInfo->eiCurrentLine.tmAlignment;
    state.stateSelecting = FInfo->eiSelecting;
    state.statePastable = CanPaste();
    state.statePageWidth = FInfo->eiBoundRect.width() - 10;
    // The typing format follows the caret, unless a formatting command just set a new one
    // that no character carries yet.
    if (FDefFontID >= 0) {
        FDefFontID = font;
        FDefFont = state.stateCharFormat;
    }
    if (OnUpdateState)
        OnUpdateState(this, &state);
}

// ---- scrolling ----

std::int32_t TFormatEditor::GetMaxVScroll() const
{
    // The part the on-screen keyboard leaves free is the view: the end of the document can
    // still come up to its middle.
    const int h = base::RoundToInt(Height()) - FVKOverlapHeight;
    // With 600 pixels free m is 300, so a document 1000 high scrolls as far as 700. With 190 free,
    // 180 + 16 is too much, so m becomes 174.
    int m = std::max(180, h / 2);
    if (m + 16 > h)
        m = h - 16;
    // A document shorter than the view has nothing to scroll.
    return std::max(0, DocumentHeight() - m);
}

void TFormatEditor::UpdateScrollRange()
{
    if (FDisableScrolling) {
        FVScrollbar->SetVisible(false);
        return;
    }
    // ScrollTo and ScrollToLine rely on this stored value, so it has to be renewed after a layout
    // or a change of the free height and before scrolling.
    FMaxVScroll = GetMaxVScroll();
    FVScrollbar->SetMax(float(FMaxVScroll));
    FVScrollbar->SetValue(float(FOrigin.y()));
}

void TFormatEditor::ScrollTo(std::int32_t y)
{
    if (FDisableScrolling) {
        FOrigin.setY(0);
        return;
    }
    y = std::clamp(y, 0, std::max(0, FMaxVScroll));
    if (y == FOrigin.y())
        return;
    // Old minus new origin: scrolling from 100 to 150 gives -50, and the caret moves up with the
    // text. Its index stays the same, so nothing is measured again.
    const int dy = FOrigin.y() - y;
    FOrigin.setY(y);
    TEditorLines& lines = *FInfo->eiLines;
    // The line holding y + 1: a line's top belongs to it, not to the line above.
    lines.SetTopLine(std::clamp(lines.GetLineAtAbsPos(y + 1), 0, std::max(0, lines.Count() - 1)));
    FVScrollbar->SetValue(float(y));
    RefreshContent();
    SetCaretPos((Caret->Pos() + QPointF(0, dy)).toPoint());
}

void TFormatEditor::ScrollToLine(int line)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (FMaxVScroll == 0)
        line = 0;
    line = std::clamp(line, 0, std::max(0, lines.Count() - 1));
    if (line == lines.TopLine())
        return;
    lines.SetTopLine(line);
    ScrollTo(lines.GetAbsPos(line));
    // ScrollTo clamps the origin; the top line follows the origin it settled on.
    lines.SetTopLine(std::clamp(lines.GetLineAtAbsPos(FOrigin.y() + 1), 0, std::max(0, lines.Count() - 1)));
}

void TFormatEditor::ScrollInView(std::uint32_t index, std::uint32_t)
{
    TEditorLines& lines = *FInfo->eiLines;
    const std::int32_t y = lines.GetAbsPos(lines.GetLinePos(index)) - FOrigin.y();
    // Scrolls only when the top of the line lies outside the control. The sum is the line's
    // absolute position, so the line lands at the top of the view.
    if (y < 0 || y > Height())
        ScrollTo(y + FOrigin.y());
}

void TFormatEditor::SetTopIndex(std::uint32_t index)
{
    // The end position itself is refused here, whereas SetCaretIndex accepts it. The caret moves
    // to the index as well.
    if (index >= FInfo->TextLength())
        return;
    FInfo->SetCurrentLine(FInfo->eiLines->GetLinePos(index));
    ScrollToLine(FInfo->CurrentLine());
    FInfo->eiIndex = index;
    UpdateCaret();
}

void TFormatEditor::SetCaretIndex(std::uint32_t index)
{
    if (index > FInfo->TextLength())
        return;
    // UpdateCaret works from the engine's current line and does not derive it from the index, so
    // both must be set together before it runs.
    FInfo->SetCurrentLine(std::max(0, FInfo->eiLines->GetLinePos(index)));
    FInfo->eiIndex = index;
    if (EnableCaret)
        UpdateCaret();
}

int TFormatEditor::GetLineAtPos(int, int y)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return -1;
    const std::int64_t at = std::int64_t(y) + FOrigin.y();
    for (int i = std::max(0, lines.TopLine()); i < lines.Count(); ++i) {
        const std::int64_t top = lines.GetAbsPos(i);
        // A line owns its top pixel but not the one after its last: at 100 with height 20 it takes
        // 119, and 120 belongs to the next line.
        if (top <= at && at < top + lines.Items(i)->Height())
            return i;
        // Positions grow from line to line, so once a line starts below the point no later one can
        // hold it. A point above the top line ends here too and gives -1.
        if (top > at)
            break;
    }
    return -1;
}

void TFormatEditor::MouseWheel(ui::TShiftState, int wheelDelta, bool& handled)
{
    // An editor with nothing to scroll leaves the wheel to the box it stands in.
    if (FDisableScrolling || FMaxVScroll < 1)
        return;
    handled = true;
    // Each wheel event moves 16 pixels whatever the size of its delta; a delta of 0 counts as
    // down.
    ScrollTo(FOrigin.y() + (wheelDelta <= 0 ? 16 : -16));
}

void TFormatEditor::DoEnter()
{
    TAbstractFormatEditor::DoEnter();
    Caret->SetVisible(true);
    UpdateCaret();
    PositionSelectionHandles();
}

void TFormatEditor::DoExit()
{
    TAbstractFormatEditor::DoExit();
    Caret->SetVisible(false);
    FVKOverlapHeight = 0;
    // An unfinished composition is dropped on leaving, not inserted into the document.
    FPreedit.clear();
    PositionSelectionHandles();
}

} // namespace lumora::editor
