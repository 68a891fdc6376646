// The multi-line edit's model, layout, scrolling, caret geometry and rendering. Keys,
// characters, clipboard, pointer and input method are in multi_line_edit_input.cpp.

#include "controls/multi_line_edit.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "controls/edit_parts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora::controls {

namespace {
int Round(double v) { return base::RoundToInt(v); }
} // namespace

TMultilineDibEdit::TMultilineDibEdit(ui::TComponent* owner) : TRectangle(owner)
{
    Caret = SetUpTextBox(*this, FDibCanvas);
    // The bar must exist before the first layout, since every layout ends in UpdateScrollBar.
    FScrollbar = new TEditScrollBar(this);
    FScrollbar->SetParent(this);
    FScrollbar->SetVisible(false);
    // SetTopLine writes its line back to the bar, which may call this again; the second call finds
    // the line unchanged and stops there.
    FScrollbar->OnChange = [this](ui::TObject*) { SetTopLine(Round(FScrollbar->Value())); };
    CreateSelectionHandles(
        this, false, FSelected, FSelecting, [this](TEditHandle* h) { TrackHandle(h); },
        [this] {
            PlaceHandles();
            MirrorSelection();
        },
        FStartSelector, FEndSelector);
    FGlass = CreateEditLoupe(this, FDibCanvas);
    SetSize(200, 75);
    // Runs the first layout, after which FLines holds at least one line; the caret code indexes it
    // without a check.
    FontChanged();
}

TMultilineDibEdit::~TMultilineDibEdit()
{
    BeforeDestruction();
    // The members are destroyed before the base class part, so the loupe is cut off from its
    // source first.
    if (FGlass)
        FGlass->Source = nullptr;
}

// ---------------------------------------------------------------- properties

void TMultilineDibEdit::SetText(const QString& text)
{
    FText = text;
    // The caret goes behind the last character, and any selection or composition over the old text
    // is dropped.
    FCharPos = Len();
    FSelecting = false;
    Caret->SetTemporarilyHidden(false);
    FTextService.DropMarkedText();
    // Relayout and CaretIntoView can both ask for a render on the way; holding them back gives one
    // render at the end. The former value is restored, so a caller that already holds rendering
    // keeps its hold.
    const bool held = std::exchange(FHoldRender, true);
    Relayout();
    MirrorText();
    CaretIntoView();
    FHoldRender = held;
    RefreshContent();
    PlaceCaret();
    DoChange();
}

void TMultilineDibEdit::SetFont(const base::TCanvasFont& font) { if (ChangeValue(FFont, font)) FontChanged(); }
void TMultilineDibEdit::SetTextColor(base::TColor color) { if (ChangeValue(FTextColor, color)) RefreshContent(); }

void TMultilineDibEdit::SetUseDibFont(bool on)
{
    FUseDibFont = on;
    FDibCanvas.SetUseDibFont(on);
    // The other font path may measure text differently, so the lines are wrapped again before
    // drawing.
    Relayout();
    RefreshContent();
}

void TMultilineDibEdit::SetCharCase(TEditCharCase charCase)
{
    if (charCase == FCharCase)
        return;
    FCharCase = charCase;
    // Converts the text already held. Capitals and small letters differ in width, hence the new
    // layout; OnChange is not raised.
    FText = ApplyAsciiCase(FText, charCase);
    Relayout();
    RefreshContent();
}

void TMultilineDibEdit::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    Caret->SetReadOnly(readOnly);
    UpdateInputMethod();
}

void TMultilineDibEdit::SetAlignment(TTextAlign align)
{
    if (align == FAlignment)
        return;
    // Alignment only shifts finished lines, so no new layout is needed, but the caret's x includes
    // the shift and must follow.
    FAlignment = align;
    RefreshContent();
    PlaceCaret();
}

void TMultilineDibEdit::SetMargin(int margin)
{
    if (margin == FMargin)
        return;
    FMargin = margin;
    RefreshContent();
    PlaceCaret();
}

void TMultilineDibEdit::SetDrawDots(bool on) { if (ChangeValue(FDrawDots, on)) RefreshContent(); }
void TMultilineDibEdit::SetDotsColor(base::TColor color) { if (ChangeValue(FDotColor, color)) RefreshContent(); }

void TMultilineDibEdit::SetEnableEnterKey(bool on) { FEnableEnterKey = on; }

void TMultilineDibEdit::SetLineHeightPts(int value)
{
    if (value == FLineHeight)
        return;
    FLineHeight = value;
    Relayout();
    RefreshContent();
}

void TMultilineDibEdit::SetLineHeightByPixel(bool on)
{
    if (on == FByPixel)
        return;
    FByPixel = on;
    Relayout();
    RefreshContent();
}

void TMultilineDibEdit::SetPromptText(const QString& text) { if (ChangeValue(FPromptText, text)) RefreshContent(); }
void TMultilineDibEdit::SetPromptColor(base::TColor color) { if (ChangeValue(FPromptColor, color)) RefreshContent(); }

void TMultilineDibEdit::SetAutoSize(bool on)
{
    if (on == FAutoResize)
        return;
    FAutoResize = on;
    Relayout();
    RefreshContent();
}

// FSelected.x is the end where the selection began and FSelected.y the one that moves, so x may be
// the larger. For a selection made backwards from 8 to 3 this returns 8 and TargetSelStart returns
// 3.
int TMultilineDibEdit::SelStart() const { return FSelecting ? FSelected.x() : FCharPos; }

int TMultilineDibEdit::TargetSelStart() const
{
    return FSelecting ? std::min(FSelected.x(), FSelected.y()) : FCharPos;
}

// Moves only the caret; a running selection keeps its ends.
void TMultilineDibEdit::SetSelStart(int value)
{
    FCharPos = Clamp(value);
    CaretIntoView();
    PlaceCaret();
}

int TMultilineDibEdit::SelLength() const { return FSelecting ? std::abs(FSelected.y() - FSelected.x()) : 0; }

// Selects from the caret, which stays where it is. A negative length selects backwards: caret 5
// and -2 give the ends 5 and 3. Zero ends the selection.
void TMultilineDibEdit::SetSelLength(int n)
{
    if (n == 0) {
        FSelecting = false;
        Caret->SetTemporarilyHidden(false);
        RefreshContent();
        return;
    }
    FSelected = QPoint(FCharPos, Clamp(FCharPos + n));
    FSelecting = true;
    Caret->SetTemporarilyHidden(true);
    RefreshContent();
}

QString TMultilineDibEdit::SelText() const
{
    if (!FSelecting)
        return {};
    // The ends are put in order and held inside the text, so a selection reaching past a shortened
    // text yields only what is left.
    const int a = std::clamp(std::min(FSelected.x(), FSelected.y()), 0, Len());
    const int b = std::clamp(std::max(FSelected.x(), FSelected.y()), 0, Len());
    return FText.mid(a, b - a);
}

// The first argument counts only when a selection starts. Called with 3 and 5, then with 9 and 7,
// it selects 3 to 5 and then 3 to 7.
void TMultilineDibEdit::SetSelection(int a, int b)
{
    if (!FSelecting) {
        FSelecting = true;
        FSelected.setX(Clamp(a));
    }
    FSelected.setY(Clamp(b));
    Caret->SetTemporarilyHidden(true);
    RefreshContent();
}

void TMultilineDibEdit::SetTopLine(int line)
{
    const int r = std::max(1, Round(LineHeight()));
    // The last allowed top line leaves the view filled with whole rows: 20 lines in a height of 75
    // with rows of 16 show 4 at a time, so the limit is 16. When all lines fit, the top stays at
    // 0.
    const int maxTop = LineCount() - Round(Height()) / r;
    if (line < 0 || maxTop < 0)
        line = 0;
    line = std::min(line, std::max(0, maxTop));
    // This also ends the round trip with the scroll bar, whose change event calls back here;
    // FTopLine is therefore set before the bar is.
    if (line == FTopLine)
        return;
    FTopLine = line;
    RefreshContent();
    FScrollbar->SetValue(float(FTopLine));
    PlaceCaret();
}

// ---------------------------------------------------------------- layout

float TMultilineDibEdit::LineHeight()
{
    float lh;
    // A set height is in pixels or in points at 96 to the inch, so 12 points make 16. Zero means
    // the font's own line height.
    if (FLineHeight != 0)
        lh = FByPixel ? float(FLineHeight) : float(FLineHeight) * 96.0f / 72.0f;
    else
        lh = FDibCanvas.LineHeight();
    if (lh == 0)
        lh = 16;
    // Scrolling and hit testing divide by the rounded height: never below one pixel.
    return std::max(1.0f, lh);
}

void TMultilineDibEdit::Relayout()
{
    // The text itself is never cut by a layout: lines below a clipping box are not drawn.
    QString copy = FText;
    TLineWrapper wrapper(FDibCanvas, float(Round(Width()) - 2 * FMargin), true, float(Round(Height())), LineHeight());
    FLines = wrapper.Wrap(copy);
    FLayoutValid = true;
    AfterLayout();
}

// Wraps again after an edit, handing the old lines over for reuse. FText must already hold the
// edited text, while FLines must still describe the text before it; start, removed and inserted
// tell the two apart. Without a valid layout everything is wrapped anew.
void TMultilineDibEdit::RelayoutEdit(int start, int removed, int inserted)
{
    if (!FLayoutValid) {
        Relayout();
        return;
    }
    TLineWrapper wrapper(FDibCanvas, float(Round(Width()) - 2 * FMargin), true, float(Round(Height())), LineHeight());
    FLines = wrapper.Rewrap(FText, std::move(FLines), start, removed, inserted);
    AfterLayout();
}

void TMultilineDibEdit::AfterLayout()
{
    // Even an empty text has one line, because CaretPoint and PlaceCaret read a line without
    // checking.
    if (FLines.empty())
        FLines.push_back(TWrapLine{});
    if (FAutoResize) {
        const int wanted = Round(double(LineCount()) * LineHeight()) + 4;
        if (Round(Height()) != wanted) {
            // Setting the height can lead to Resize, which would lay out and come back here. The
            // flag makes Resize only update the scroll bar, which is enough because the width, and
            // so the wrapping, is unchanged.
            FResizeByAutoSize = true;
            SetHeight(float(wanted));
            FResizeByAutoSize = false;
            if (OnContentResize)
                OnContentResize(this);
        }
    }
    UpdateScrollBar();
}

void TMultilineDibEdit::UpdateScrollBar()
{
    const float lh = LineHeight();
    // Counts whole visible rows only: a height of 75 with rows of 16 shows 4, so 10 lines give the
    // bar a maximum of 6.
    const int hidden = LineCount() - int(std::trunc(Height() / lh));
    if (hidden < 0) {
        FScrollbar->SetVisible(false);
        return;
    }
    FScrollbar->SetMax(float(hidden));
    FScrollbar->SetViewportSize(std::trunc(Height() / lh));
    FScrollbar->SetValue(float(FTopLine));
    FScrollbar->SetVisible(true);
}

// Returns a new list owned by the caller, each line paired with the offset in the text where it
// starts.
std::unique_ptr<base::TDataStringList> TMultilineDibEdit::DisplayLines() const
{
    auto list = std::make_unique<base::TDataStringList>();
    for (const TWrapLine& l : FLines)
        list->AddData(l.Text, l.Start);
    return list;
}

int TMultilineDibEdit::CalculateContentHeight(const QRectF& rect)
{
    QString copy = FText;
    TLineWrapper wrapper(FDibCanvas, float(Round(rect.width()) - 2 * FMargin), true, float(Round(rect.height())),
                         LineHeight());
    FLines = wrapper.Wrap(copy);
    // Measuring overwrites the edit's own lines. If the given width differs from the control's,
    // they are marked invalid so that the next RelayoutEdit wraps the whole text.
    FLayoutValid = Round(rect.width()) == Round(Width());
    if (FLines.empty())
        FLines.push_back(TWrapLine{});
    return Round(double(LineCount()) * LineHeight());
}

int TMultilineDibEdit::LineOf(int offset) const
{
    const auto it = std::upper_bound(FLines.begin(), FLines.end(), offset,
                                     [](int v, const TWrapLine& l) { return v < l.Start; });
    return std::max(0, int(it - FLines.begin()) - 1);
}

// The shift is counted from the left margin, not from the control's edge. Width 200, margin 5 and
// text 50 wide give 70 centred and 140 trailing.
float TMultilineDibEdit::AlignOffset(float width) const
{
    switch (FAlignment) {
    case TTextAlign::Center: return (Width() - 2 * FMargin - width) / 2;
    case TTextAlign::Trailing: return Width() - 2 * FMargin - width;
    case TTextAlign::Leading: break;
    }
    return 0;
}

float TMultilineDibEdit::LineWidth(int line)
{
    const QString& s = FLines[std::size_t(line)].Text;
    return TextWidth(s.left(LineLengthWithoutBreak(s)));
}

QPoint TMultilineDibEdit::CaretPoint(int offset)
{
    offset = Clamp(offset);
    const int line = LineOf(offset);
    const TWrapLine& l = FLines[std::size_t(line)];
    const int k = LineLengthWithoutBreak(l.Text);
    const int n = std::clamp(offset - l.Start, 0, k);
    // The alignment offset uses the width without the line break, as drawing does, so a
    // centred or trailing caret stands where the drawn text is.
    const float x = AlignOffset(LineWidth(line)) + (n > 0 ? TextWidth(l.Text.left(n)) : 0);
    return QPoint(Round(x), (line - FTopLine) * Round(LineHeight()));
}

int TMultilineDibEdit::OffsetAt(float x, float y)
{
    if (FText.isEmpty())
        return 0;
    const int r = std::max(1, Round(LineHeight()));
    const int v = Round(FTopLine * LineHeight() + y) + 2;
    const int line = v < 0 ? 0 : v / r;
    if (line >= LineCount())
        return Len();
    const TWrapLine& l = FLines[std::size_t(line)];
    const int k = LineLengthWithoutBreak(l.Text);
    const float xp = x - AlignOffset(LineWidth(line));
    // Prefix widths grow with the prefix: the first character whose right edge reaches
    // x is the one under it.
    if (k == 0 || TextWidth(l.Text.left(k)) < xp)
        return Clamp(l.Start + k);
    // The answer stays between lo and hi, so only a few prefixes are measured. With four
    // characters 10 wide and xp 25, the prefix of two (20) is too short and that of three (30)
    // reaches it, so the result is index 2.
    int lo = 0, hi = k - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (TextWidth(l.Text.left(mid + 1)) >= xp)
            hi = mid;
        else
            lo = mid + 1;
    }
    int off = Clamp(l.Start + lo);
    // A character outside the basic plane takes two code units; the caret steps back in front of
    // the pair instead of splitting it.
    if (off > 0 && off < Len() && FText[off].isLowSurrogate() && FText[off - 1].isHighSurrogate())
        --off;
    return off;
}

void TMultilineDibEdit::PlaceCaretAt(float x, float y)
{
    if (Round(LineHeight()) <= 0)
        return;
    const int before = FCharPos;
    FCharPos = OffsetAt(x, y);
    CaretIntoView();
    PlaceCaret();
    if (FCharPos != before && FTextService.Composing())
        RefreshContent(); // the text being composed is drawn at the caret
}

void TMultilineDibEdit::CaretIntoView()
{
    FCharPos = Clamp(FCharPos);
    QPoint p = CaretPoint(FCharPos);
    const int r = Round(LineHeight());
    const int visible = r < 1 ? 1 : Round(Height()) / r - 1;
    const int line = LineOf(FCharPos);
    if (p.y() < 0) {
        SetTopLine(line);
        // Scrolling changes the caret's y, so the point is computed again.
        p = CaretPoint(FCharPos);
    } else if (p.y() + r > Height()) {
        SetTopLine(line - visible);
        p = CaretPoint(FCharPos);
    }
    FCaretPos = p;
    PlaceCaret();
    // The caret may now be on another line, so the surrounding text held by the service is renewed
    // before the input method is updated.
    MirrorText();
    UpdateInputMethod();
}

// Positions the caret without scrolling; CaretIntoView does that.
void TMultilineDibEdit::PlaceCaret()
{
    FCaretPos = CaretPoint(FCharPos);
    int x = FCaretPos.x();
    if (FTextService.Composing()) {
        const TWrapLine& l = FLines[std::size_t(LineOf(FCharPos))];
        const int n = std::clamp(FCharPos - l.Start, 0, LineLengthWithoutBreak(l.Text));
        // The composed text is not in FText, so its part before the composing cursor is added as
        // the difference of two prefix widths, matching a line drawn in one piece.
        x += Round(TextWidth(l.Text.left(n) + FTextService.MarkedText().left(FTextService.MarkedCursor()))
                   - (n > 0 ? TextWidth(l.Text.left(n)) : 0));
    }
    Caret->SetPos(QPointF(FMargin + x, FCaretPos.y() + 1));
    const double bottom = FCaretPos.y() + 1 + Caret->Size().height();
    // The caret is hidden during a selection and when its lower end lies outside the control, as
    // after scrolling with the bar.
    Caret->SetTemporarilyHidden(FSelecting || bottom < 0 || bottom > Height());
}

// ---------------------------------------------------------------- rendering

void TMultilineDibEdit::RefreshContent()
{
    // While rendering is held nothing is drawn and the handles stay put; whoever holds it must
    // refresh afterwards.
    if (FHoldRender)
        return;
    Render();
    Repaint();
    PlaceHandles();
}

void TMultilineDibEdit::Refresh()
{
    Relayout();
    RefreshContent();
    SetTopLine(0);
    CaretIntoView();
    PlaceCaret();
    Repaint();
}

void TMultilineDibEdit::SetDibFont(base::TDibFont* font, float scale)
{
    FDibCanvas.SetScaleFactor(scale);
    FDibCanvas.SetDibFont(font);
    // The canvas is sized in device pixels, so a width of 200 at scale 2 needs 400.
    FDibCanvas.SetCanvasSize(Round(Width() * scale), Round(Height() * scale));
    Relayout();
    RefreshContent();
}

TMultilineDibEdit::TFaceKey TMultilineDibEdit::FaceKey()
{
    // Holds what shapes the picture besides the text itself. RenderChangedRows keeps the old
    // pixels only while this key is equal, so a new property that alters the look belongs here, or
    // old and new looks would mix in one picture.
    return TFaceKey{.TopLine = FTopLine,
                    .Width = Round(Width()),
                    .Height = Round(Height()),
                    .Scale = FDibCanvas.ScaleFactor(),
                    .LineHeight = LineHeight(),
                    .TextColor = FTextColor,
                    .Alignment = FAlignment,
                    .Margin = FMargin,
                    .Dots = FDrawDots,
                    .DotsColor = FDotColor,
                    .DibFont = FUseDibFont,
                    .Font = FFont,
                    .Style = TShapeStyle::Of(*this)};
}

void TMultilineDibEdit::DrawDots(float lh, float s)
{
    if (!FDrawDots)
        return;
    base::TCanvas* pc = FDibCanvas.Canvas();
    base::TStrokeBrush dots;
    dots.Color = base::ColorToAlpha(FDotColor);
    dots.Thickness = s;
    dots.Dash = base::TStrokeDash::Dot;
    pc->Stroke = dots;
    const float w = Width();
    const float h = Height();
    // The lines are drawn on the underlying canvas in device pixels, hence the scale in each step.
    // They begin just below the first row's baseline whatever the top line is, because scrolling
    // moves by whole rows.
    float y = FDibCanvas.Baseline() + s;
    do {
        pc->DrawLine(QPointF(0, y), QPointF(w * s, y), 0.5f);
        y += lh * s;
    } while (y <= h * s);
}

// Compares the visible rows with those drawn last and redraws only a band around the differences.
// Render has opened the scene and checked that the rest of the picture still holds.
void TMultilineDibEdit::RenderChangedRows(float lh, float s)
{
    const float h = Height();
    std::vector<QString> rows;
    for (int i = FTopLine; i < LineCount() && float(i - FTopLine) * lh < h; ++i) {
        const QString& t = FLines[std::size_t(i)].Text;
        rows.push_back(t.left(LineLengthWithoutBreak(t)));
    }
    // The longer of the two lists counts, so a row that has disappeared is found as a change to
    // empty text and gets cleared.
    const int n = int(std::max(rows.size(), FFaceRows.size()));
    const auto rowAt = [](const std::vector<QString>& v, int k) { return k < int(v.size()) ? v[std::size_t(k)] : QString(); };
    int first = n;
    int last = -1;
    for (int k = 0; k < n; ++k)
        if (rowAt(rows, k) != rowAt(FFaceRows, k)) {
            first = std::min(first, k);
            last = k;
        }
    FFaceRows = rows;
    // No visible row differs, for example after an edit below the view, so the picture stands.
    if (last < 0)
        return;
    // Glyphs may reach into the rows beside their own (accents above, descenders below),
    // so the rows next to the changed ones are cleared too, and every row that can reach
    // into the cleared band is drawn again inside it, in the order a full render draws.
    const int a = std::max(0, first - 1);
    const int b = last + 1;
    base::TCanvas* pc = FDibCanvas.Canvas();
    // The band is widened to whole pixels, so no half-covered pixel row keeps traces of the old
    // text.
    const QRectF band(0, std::floor(float(a) * lh * s), std::ceil(Width() * s),
                      std::ceil(float(b + 1) * lh * s) - std::floor(float(a) * lh * s));
    pc->SaveState();
    // The background, dots and neighbouring rows below are drawn in full; the clip keeps them from
    // being painted a second time over pixels outside the band.
    pc->IntersectClipRect(band);
    pc->ClearRect(band, 0);
    DrawShapeBackground(FDibCanvas, LocalRect(), FRenderedStyle);
    DrawDots(lh, s);
    FDibCanvas.SetTextColor(FTextColor);
    FDibCanvas.SetOpacity(100);
    for (int k = std::max(0, a - 1); k <= b + 1 && k < int(rows.size()); ++k) {
        const QString& shown = rows[std::size_t(k)];
        if (!shown.isEmpty())
            FDibCanvas.TextOut(float(FMargin) + AlignOffset(TextWidth(shown)), float(k) * lh, shown);
    }
    pc->RestoreState();
}

void TMultilineDibEdit::RefreshEditedRows()
{
    if (FHoldRender)
        return;
    // Asks for the changed rows only; Render itself falls back to the whole face when that is not
    // possible.
    Render(true);
    Repaint();
    PlaceHandles();
}

// Draws the face into the canvas that Paint later copies. It is a full render unless the caller
// allows changed rows only and both the last picture and this one are plain: text without
// composition or selection.
void TMultilineDibEdit::Render(bool changedRowsOnly)
{
    const float w = Width();
    const float h = Height();
    if (w < 1 || h < 1)
        return;
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(Round(w * s), Round(h * s));
    if (!FDibCanvas.BeginScene())
        return;
    ++FRenderCount;
    // Paint compares this with the control's present style to notice changes that did not pass
    // through a setter here.
    FRenderedStyle = TShapeStyle::Of(*this);
    base::TCanvas* pc = FDibCanvas.Canvas();
    const float lh = LineHeight();
    const bool composing = FTextService.Composing();
    const TFaceKey key = FaceKey();
    // Rows only when a row is at least as tall as the font, so a glyph reaches no further
    // than the rows beside its own.
    const bool plain = !FText.isEmpty() && !composing && !FSelecting && lh >= FDibCanvas.TextHeight();
    if (changedRowsOnly && plain && FFacePlain && key == FFaceKey) {
        RenderChangedRows(lh, s);
        FDibCanvas.EndScene();
        return;
    }
    FFaceKey = key;
    FFacePlain = plain;
    // The rows are recorded again below only for a plain picture, so a later comparison never
    // starts from a face with a highlight or composed text.
    FFaceRows.clear();
    pc->SaveState();
    FDibCanvas.Clear();
    DrawShapeBackground(FDibCanvas, LocalRect(), FRenderedStyle);
    DrawDots(lh, s);
    if (!FText.isEmpty() || composing) {
        FDibCanvas.SetTextColor(FTextColor);
        FDibCanvas.SetOpacity(100);
        const int caretLine = LineOf(FCharPos);
        for (int i = FTopLine; i < LineCount() && float(i - FTopLine) * lh < h; ++i) {
            const float y = float(i - FTopLine) * lh;
            const TWrapLine& l = FLines[std::size_t(i)];
            QString shown = l.Text.left(LineLengthWithoutBreak(l.Text));
            if (composing && i == caretLine) {
                const int n = std::clamp(FCharPos - l.Start, 0, int(shown.size()));
                const float x0 = float(FMargin) + AlignOffset(TextWidth(shown));
                // The composed text goes into the drawn copy of the caret's line only. The
                // underline runs from the width before it to the width including it.
                shown.insert(n, FTextService.MarkedText());
                const float x1 = x0 + (n > 0 ? TextWidth(shown.left(n)) : 0);
                const float x2 = x0 + TextWidth(shown.left(n + int(FTextService.MarkedText().size())));
                FDibCanvas.Line(x1, y + lh - 2, x2, y + lh - 2, FTextColor, 1, 1);
            }
            if (!shown.isEmpty())
                FDibCanvas.TextOut(float(FMargin) + AlignOffset(TextWidth(shown)), y, shown);
            if (plain)
                FFaceRows.push_back(shown);
        }
        if (FSelecting) {
            const int a = std::min(FSelected.x(), FSelected.y());
            const int b = std::max(FSelected.x(), FSelected.y());
            // The ends are checked against the present text, so a selection that no longer fits is
            // not drawn.
            if (a != b && a >= 0 && b <= Len()) {
                const QPoint p = CaretPoint(a);
                const QPoint q = CaretPoint(b);
                const float x1 = float(FMargin + p.x());
                const float x2 = float(FMargin + q.x());
                // Equal y means one line and one rectangle. Otherwise the highlight has three
                // parts: from the start to the right margin, the whole rows between, and the last
                // row up to the end. It lies over the text at 0.4 opacity, so the text shows
                // through.
                if (p.y() == q.y()) {
                    FDibCanvas.FillRect(QRectF(QPointF(x1, p.y()), QPointF(x2, p.y() + lh)), FHighlight, 0.4f);
                } else {
                    const float right = w - float(FMargin);
                    // Only the part on screen: a selection of the whole of a long text
                    // fills a few rectangles, not one per line.
                    FDibCanvas.FillRect(QRectF(QPointF(x1, p.y()), QPointF(right, p.y() + lh)), FHighlight, 0.4f);
                    const float top = std::max<float>(float(p.y()) + lh, -lh);
                    const float bottom = std::min<float>(float(q.y()), h + lh);
                    // With ends on neighbouring lines, top equals bottom and there is no middle
                    // part.
                    if (bottom > top)
                        FDibCanvas.FillRect(QRectF(QPointF(float(FMargin), top), QPointF(right, bottom)), FHighlight, 0.4f);
                    FDibCanvas.FillRect(QRectF(QPointF(float(FMargin), q.y()), QPointF(x2, q.y() + lh)), FHighlight, 0.4f);
                }
            }
        }
    } else if (!FPromptText.isEmpty()) {
        // The prompt shows only while the text is empty and nothing is being composed.
        FDibCanvas.SetTextColor(FPromptColor);
        FDibCanvas.TextOut(float(FMargin), 0, FPromptText);
    }
    pc->RestoreState();
    FDibCanvas.EndScene();
}

void TMultilineDibEdit::Paint(QPainter& canvas)
{
    if (FRenderCount == 0 || !(TShapeStyle::Of(*this) == FRenderedStyle))
        Render();
    PaintEditFace(canvas, *this, FDibCanvas, FRenderCount > 0, *Caret);
}

void TMultilineDibEdit::FontChanged()
{
    // The canvas needs the new font first, since the width below and the layout are measured with
    // it.
    FDibCanvas.SetFont(FFont);
    FMaxCharWidth = Round(TextWidth(QStringLiteral("W"))) + 4;
    Relayout();
    CaretIntoView();
    RefreshContent();
}

void TMultilineDibEdit::Resize()
{
    TRectangle::Resize();
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(Round(Width() * s), Round(Height() * s));
    FScrollbar->SetBounds(Width() - 10, 0, 10, Height());
    // The view goes back to the top because the lines may wrap differently; CaretIntoView below
    // scrolls to the caret again if needed.
    FTopLine = 0;
    if (!FResizeByAutoSize)
        Relayout();
    else
        UpdateScrollBar();
    RefreshContent();
    CaretIntoView();
    PlaceCaret();
    const float hw = FStartSelector ? FStartSelector->Width() : TEditHandle::kWidth;
    const float hh = FStartSelector ? FStartSelector->Height() : TEditHandle::kHeight;
    // Handles may hang over the edges. A handle 20 x 30 on a control of 200 x 75 may range from
    // -10 to 210 across and from -25 to 95 down.
    const QRectF bounds(QPointF(-hw / 2, 5 - hh), QPointF(Width() + hw / 2, Height() + 2 * hh / 3));
    for (TEditHandle* h : {FStartSelector, FEndSelector})
        if (h)
            h->SetCustomBounds(bounds);
}

// ---------------------------------------------------------------- handles and loupe

void TMultilineDibEdit::PlaceHandles()
{
    if (!HandlesWanted(FStartSelector, FEndSelector, FSelecting, IsFocused()))
        return;
    // Ordering the ends keeps the start handle at the front of the text even for a selection made
    // backwards.
    const QPoint p = CaretPoint(std::min(FSelected.x(), FSelected.y()));
    const QPoint q = CaretPoint(std::max(FSelected.x(), FSelected.y()));
    const float lh = LineHeight();
    // A handle being dragged is left where the pointer has it; only the other one is placed.
    if (!FStartSelector->Moving())
        FStartSelector->SetPosition(FMargin + p.x() - FStartSelector->Width() / 2,
                                    p.y() - 2 * FStartSelector->Height() / 3);
    if (!FEndSelector->Moving())
        FEndSelector->SetPosition(FMargin + q.x() - FEndSelector->Width() / 2, q.y() + lh - FEndSelector->Height() / 3);
    ShowHandlesInside(*this, FStartSelector, FEndSelector);
}

void TMultilineDibEdit::TrackHandle(TEditHandle* handle)
{
    const float w = handle->Width();
    const float h = handle->Height();
    const QPointF pos = handle->Position();
    if (handle == FStartSelector) {
        // The probe is a point near the handle's lower end for the start and near its upper end
        // for the other, rather than the handle's corner.
        const QPointF probe(pos.x() + w / 2, pos.y() + h - 2);
        // The start stops one character before the end, so the handles cannot cross and something
        // stays selected: with an end of 8 in plain letters, dragging to 12 gives 7.
        const int i =
            std::max(0, std::min(OffsetAt(float(probe.x()), float(probe.y())), PreviousCharOffset(FText, FSelected.y())));
        if (i != FSelected.x()) {
            FSelected.setX(i);
            RefreshContent();
            // Takes the caret along, which also scrolls the text when the handle is dragged past
            // the view.
            PlaceCaretAt(float(probe.x()), float(probe.y()));
        }
    } else {
        const QPointF probe(pos.x() + w / 2, pos.y() + 5);
        const int i =
            std::min(Len(), std::max(OffsetAt(float(probe.x()), float(probe.y())), NextCharOffset(FText, FSelected.x())));
        if (i != FSelected.y()) {
            FSelected.setY(i);
            RefreshContent();
            PlaceCaretAt(float(probe.x()), float(probe.y()));
        }
    }
}

void TMultilineDibEdit::ShowLoupe()
{
    if (!FGlass)
        return;
    const QPoint c = CaretPoint(FCharPos);
    // The loupe stands above the caret's line and overlaps it by 8 units.
    const float y = c.y() - FGlass->Height() + 8;
    FGlass->SetPosition(c.x() - FGlass->Width() / 2, y);
    FGlass->SetZoomRegionCenter(QPointF(0, (c.y() - y) / 2 + 8));
    FGlass->SetVisible(true);
}

base::TGestureRecognizer& TMultilineDibEdit::Gesture()
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TMultilineDibEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TMultilineDibEdit::MirrorText()
{
    // The service holds the caret's line (what the input method reads as surrounding
    // text), not the whole text: a share of a long text would make the next edit copy all
    // of it, at every keystroke.
    QString window;
    int cursor = 0;
    int anchor = 0;
    SurroundingText(FText, FCharPos, FCharPos, window, cursor, anchor);
    // The text offset at which the service's excerpt begins: caret 120 with cursor 15 in the
    // excerpt gives 105. Subtracting it turns text offsets into service positions.
    FServiceOffset = FCharPos - cursor;
    if (FTextService.Text() != window)
        FTextService.SetText(window);
    FTextService.SetCaretPosition(cursor);
}

void TMultilineDibEdit::MirrorSelection()
{
    MirrorText();
    if (!FSelecting)
        return;
    // The service takes a selection as caret moves between a begin and an end call, so the order
    // matters; the last call puts its caret back to the edit's own.
    FTextService.SetCaretPosition(FSelected.x() - FServiceOffset);
    FTextService.BeginSelection();
    FTextService.SetCaretPosition(FSelected.y() - FServiceOffset);
    FTextService.EndSelection();
    FTextService.SetCaretPosition(FCharPos - FServiceOffset);
}

// ---------------------------------------------------------------- focus

void TMultilineDibEdit::DoEnter()
{
    TRectangle::DoEnter();
    // The line height may have changed since the last focus, so the caret is sized each time.
    Caret->SetSize(QSizeF(1, LineHeight()));
    Caret->SetVisible(true);
    CaretIntoView();
    PlaceCaret();
    MirrorSelection();
    PlaceHandles();
    UpdateInputMethod();
}

void TMultilineDibEdit::DoExit()
{
    Caret->SetVisible(false);
    FTextService.DropMarkedText();
    // Losing focus ends the selection, and the face is drawn again to remove the highlight.
    if (FSelecting) {
        FSelecting = false;
        RefreshContent();
    }
    TRectangle::DoExit();
    PlaceHandles();
}

} // namespace lumora::controls
