// The single-line edit's view: geometry and scrolling, the caret's place, the rendered
// face, the selection handles, the loupe and the pointer.

#include "controls/single_line_edit.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "controls/edit_parts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {
// Rounds to whole units: FXOrg, FXPos and the handle places are kept as integers, while text
// widths are fractional.
int Round(double v) { return base::RoundToInt(v); }
} // namespace

// ---------------------------------------------------------------- geometry

float TCustomDibEdit::AlignOffset(const QString& shown, bool forDrawing)
{
    // The offset is counted from the margin: Render and PlaceCaret add FMargin to it. Centred text
    // 92 wide in an edit 200 wide with a margin of 4 gets (200 - 8 - 92) / 2 = 50 and is drawn at
    // 54. For trailing text the caret's offset is 2 less than the drawn one, which keeps a caret
    // at the end of the text inside the right edge.
    const float w = TextWidth(shown);
    switch (FAlignment) {
    case TTextAlign::Center: return (Width() - 2 * FMargin - w) / 2;
    case TTextAlign::Trailing: return Width() - FMargin - w - (forDrawing ? 0 : 2);
    case TTextAlign::Leading: break;
    }
    return 0;
}

// The range is how far the text may scroll to the left, with room for one widest character after
// its end. Without a stroke, text 300 wide in an edit 200 wide with FMaxCharWidth 12 gives 112.
// FXOrg is clamped at once, so text that got shorter is not left scrolled out of view.
void TCustomDibEdit::UpdateScrollRange()
{
    const float w = TextWidth(FBuffer);
    const float avail = Stroke().alpha() != 0 ? Width() - 2 * StrokeThickness() : Width();
    const int r = Round(FMaxCharWidth + w - avail);
    FScrollRange = r < 1 ? 0 : r;
    FXOrg = std::clamp(FXOrg, 0, FScrollRange);
}

// Derives the caret's x from FCharPos and the scroll, scrolls leading text when the caret would
// fall outside the view, then hands the new place to the caret, the text service and the input
// method.
void TCustomDibEdit::UpdateCaret()
{
    FCharPos = Clamp(FCharPos);
    const QString shown = DisplayText();
    // During composition the caret stands inside the marked text, so the widths come from the
    // displayed text and not from FBuffer.
    const int caretShown = FCharPos + (FTextService.Composing() ? FTextService.MarkedCursor() : 0);
    const float a = AlignOffset(shown, false);
    const float cw = caretShown > 0 ? TextWidth(shown.left(caretShown)) : 0;
    FXPos = Round(a + cw - FXOrg);
    if (FAlignment == TTextAlign::Leading) {
        const float t = StrokeT();
        // Past the right limit the caret is put one widest character before the margin and the
        // scroll follows from that. With width 200, margin 4, FMaxCharWidth 12 and cw 250, FXPos
        // becomes 184 and FXOrg 66. FXPos is then taken again from FXOrg, because FXOrg may have
        // been held at 0.
        if (FXPos > (Width() - 4 * t) - 2 * FMargin) {
            FXPos = Round(Width() - FMargin - FMaxCharWidth);
            FXOrg = std::max(0, Round(cw - FXPos));
            FXPos = Round(cw - FXOrg);
            RequestRender();
        } else if (FXPos < 0) {
            FXOrg = Round(cw);
            FXPos = 0;
            RequestRender();
        }
    }
    PlaceCaret();
    // Without a selection the stored start keeps pace with the caret; during one it is the fixed
    // end and must not move.
    if (!FSelecting)
        FSelected.setX(FCharPos);
    FTextService.SetCaretPosition(FCharPos);
    UpdateInputMethod();
}

// The vertical choice has to match the one in Render, or the caret would stand beside the line of
// text. A read-only edit leaves the caret where it was.
void TCustomDibEdit::PlaceCaret()
{
    if (FReadOnly)
        return;
    const float th = TextHeight();
    float y;
    if (FOneChar || FVertAlign == TTextAlign::Center)
        y = (Height() - th) / 2;
    else if (FVertAlign == TTextAlign::Leading)
        y = 1;
    else
        y = Height() - th;
    Caret->SetPos(QPointF(FMargin + FXPos, y));
}

int TCustomDibEdit::CharUnderX(float x)
{
    if (FBuffer.isEmpty())
        return 0;
    const float xp = FXOrg + x - AlignOffset(FBuffer, true);
    // Widths of growing prefixes (so kerning counts as drawn): the first character whose
    // right edge reaches x' is the one the pointer is on; the caret goes before it.
    if (TextWidth(FBuffer) < xp)
        return Len();
    // The last character is known to qualify here, so lo..hi always holds the answer. With five
    // characters each 10 wide and x' = 25, mid 2 gives 30 and lowers hi to 2, mid 1 gives 20 and
    // raises lo to 2, and the result is 2.
    int lo = 0, hi = Len() - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (TextWidth(FBuffer.left(mid + 1)) >= xp)
            hi = mid;
        else
            lo = mid + 1;
    }
    // A caret must not stand between the two halves of a surrogate pair, so it steps back to the
    // first half.
    if (lo > 0 && lo < Len() && FBuffer[lo].isLowSurrogate() && FBuffer[lo - 1].isHighSurrogate())
        --lo;
    return lo;
}

// The x of the boundary before character i, counted from the margin and with the scroll taken off.
// An index out of range is clamped first.
int TCustomDibEdit::CharX(int i)
{
    i = Clamp(i);
    return Round(AlignOffset(FBuffer, false) + (i > 0 ? TextWidth(FBuffer.left(i)) : 0) - FXOrg);
}

void TCustomDibEdit::AdjustWidth()
{
    if (!FAutoSize)
        return;
    const float w = TextWidth(FBuffer);
    // Empty text counts as 20 wide so that the edit stays wide enough to click. Text 80 wide with
    // a margin of 4 gives 80 + 8 + 4 = 92.
    SetWidth((w > 0 ? w : 20) + 2 * FMargin + 4);
}

// ---------------------------------------------------------------- rendering

void TCustomDibEdit::BeginUpdate()
{
    ++FUpdating;
    TControl::BeginUpdate();
}

// Updates nest: requests made inside them collapse into one render when the outermost one ends.
// The check on FUpdating keeps an unmatched call from driving the count below zero.
void TCustomDibEdit::EndUpdate()
{
    TControl::EndUpdate();
    if (FUpdating > 0 && --FUpdating == 0 && FNeedUpdate) {
        FNeedUpdate = false;
        Render();
        Repaint();
        PlaceHandles();
    }
}

// Outside an update the picture is redrawn at once. The handles are placed last because the change
// behind the request may have moved the selection's ends or the scroll.
void TCustomDibEdit::RequestRender()
{
    if (FUpdating > 0) {
        FNeedUpdate = true;
        return;
    }
    Render();
    Repaint();
    PlaceHandles();
}

void TCustomDibEdit::Render()
{
    const float w = Width();
    const float h = Height();
    // Below 16 in either direction the canvas is left untouched, so an earlier picture stays as it
    // was.
    if (w < 16 || h < 16)
        return;
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(Round(w * s), Round(h * s));
    if (!FDibCanvas.BeginScene())
        return;
    // The count and the style are recorded once a scene has begun. Paint compares them with the
    // present state to tell whether the picture can be used again.
    ++FRenderCount;
    FRenderedStyle = TShapeStyle::Of(*this);
    base::TCanvas* pc = FDibCanvas.Canvas();
    pc->SaveState();
    FDibCanvas.Clear();
    DrawShapeBackground(FDibCanvas, LocalRect(), FRenderedStyle);
    const float t = StrokeT();
    const float th = TextHeight();
    if (!FOneChar) {
        const bool prompt = FBuffer.isEmpty() && !FTextService.Composing();
        const QString shown = prompt ? FPromptText : DisplayText();
        // Calls made on pc take canvas pixels, hence the factor s; those made on FDibCanvas get
        // unscaled units. A stroke of 1 at scale 2 clips 2 pixels from each side.
        if (t > 0)
            pc->IntersectClipRect(FDibCanvas.CanvasRect().adjusted(t * s, t * s, -t * s, -t * s));
        FDibCanvas.SetTextColor(prompt ? FPromptColor : FTextColor);
        FDibCanvas.SetOpacity(100);
        const float x = AlignOffset(shown, true) + FMargin - FXOrg;
        float y;
        if (FVertAlign == TTextAlign::Center)
            y = (h - th) / 2;
        else if (FVertAlign == TTextAlign::Leading)
            y = 1;
        else
            y = h - th;
        if (!shown.isEmpty())
            FDibCanvas.TextOut(x, y, shown);
        if (!prompt && FTextService.Composing()) {
            // The text being composed is underlined where it stands.
            const int at = Clamp(FCharPos);
            // The line runs from the width of the text before the caret to the width that includes
            // the marked text.
            const float x1 = x + (at > 0 ? TextWidth(shown.left(at)) : 0);
            const float x2 = x + TextWidth(shown.left(at + int(FTextService.MarkedText().size())));
            FDibCanvas.Line(x1, y + th - 1, x2, y + th - 1, FTextColor, 1, 1);
        }
        if (FSelecting && !prompt) {
            // The two ends can be stored in either order, since a drag to the left moves y below
            // x. The band is laid over the text at 0.3 opacity, so the characters stay readable.
            const int a = Clamp(std::min(FSelected.x(), FSelected.y()));
            const int b = Clamp(std::max(FSelected.x(), FSelected.y()));
            const float x1 = a > 0 ? x + TextWidth(FBuffer.left(a)) : x;
            const float x2 = x + TextWidth(FBuffer.left(b));
            FDibCanvas.FillRect(QRectF(x1, 0, x2 - x1, h), FHighlight, 0.3f);
        }
    } else if (!FBuffer.isEmpty()) {
        QRectF r = LocalRect();
        if (t > 0)
            r = r.adjusted(t, t, -t, -t);
        FDibCanvas.SetTextColor(FTextColor);
        // One character may take two code units; cutting a surrogate pair in half would draw a
        // broken glyph.
        FDibCanvas.DrawText(r, FBuffer.left(FBuffer[0].isHighSurrogate() ? 2 : 1),
                            base::TDibFontDrawTextOptions{base::dtoCenter, base::dtoVCenter});
    }
    if (FDrawDots) {
        base::TStrokeBrush dots;
        dots.Color = base::ColorToAlpha(FDotColor);
        dots.Thickness = s;
        dots.Dash = base::TStrokeDash::Dot;
        pc->Stroke = dots;
        const float y = 3 * s + FDibCanvas.Baseline();
        pc->DrawLine(QPointF(0, y), QPointF(w * s, y), 0.5f);
    }
    pc->RestoreState();
    FDibCanvas.EndScene();
}

void TCustomDibEdit::Paint(QPainter& canvas)
{
    // A shape setter of the rectangle changed the look since the last render.
    if (FRenderCount == 0 || !(TShapeStyle::Of(*this) == FRenderedStyle))
        Render();
    // Render can decline, for instance on a very small edit, so the painter is told whether a
    // picture exists.
    PaintEditFace(canvas, *this, FDibCanvas, FRenderCount > 0, *Caret);
}

// ---------------------------------------------------------------- handles and loupe

void TCustomDibEdit::PlaceHandles()
{
    if (!HandlesWanted(FStartSelector, FEndSelector, FSelecting, IsFocused()))
        return;
    const int s = Clamp(std::min(FSelected.x(), FSelected.y()));
    const int e = Clamp(std::max(FSelected.x(), FSelected.y()));
    const float hw = FStartSelector->Width();
    const float hh = FStartSelector->Height();
    // A handle that is being dragged keeps its own place; setting it here would pull it away from
    // the pointer. The other one is centred on its boundary.
    if (!FStartSelector->Moving())
        FStartSelector->SetPosition(FMargin + CharX(s) - hw / 2, -2.0f / 3.0f * hh);
    if (!FEndSelector->Moving())
        FEndSelector->SetPosition(FMargin + CharX(e) - FEndSelector->Width() / 2, 8);
    ShowHandlesInside(*this, FStartSelector, FEndSelector);
}

// The middle of the handle picks the character. The start is held at least one character before
// the end and the end at least one after the start, so the handles cannot cross or empty the
// selection: with the end at 5 in plain letters, a start dragged to 7 becomes 4. A new render is
// requested only when the index changes.
void TCustomDibEdit::TrackHandle(TEditHandle* handle)
{
    const int m = Round(handle->Position().x() + handle->Width() / 2);
    int i = CharUnderX(float(m));
    if (handle == FStartSelector) {
        i = std::max(0, std::min(i, PreviousCharOffset(FBuffer, FSelected.y())));
        if (i != FSelected.x()) {
            FSelected.setX(i);
            RequestRender();
            MoveCaretToX(float(m));
        }
    } else {
        i = std::min(Len(), std::max(i, NextCharOffset(FBuffer, FSelected.x())));
        if (i != FSelected.y()) {
            FSelected.setY(i);
            RequestRender();
            MoveCaretToX(float(m));
        }
    }
}

void TCustomDibEdit::ShowLoupe()
{
    if (!FGlass)
        return;
    // The loupe's lower edge lands 8 units below the edit's top whatever its height: at 60 high, y
    // is -52.
    const float y = 8 - FGlass->Height();
    FGlass->SetPosition(FXPos - FGlass->Width() / 2, y);
    FGlass->SetZoomRegionCenter(QPointF(0, 8 - y / 2));
    FGlass->SetVisible(true);
}

// ---------------------------------------------------------------- pointer

base::TGestureRecognizer& TCustomDibEdit::Gesture()
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TCustomDibEdit::MoveCaretToX(float x)
{
    FCharPos = CharUnderX(x);
    UpdateCaret();
    if (!FSelecting)
        PlaceCaret();
}

void TCustomDibEdit::ScrollBy(int d)
{
    const int next = std::clamp(FXOrg + d, 0, FScrollRange);
    if (next == FXOrg)
        return;
    FXOrg = next;
    RequestRender();
    const float a = AlignOffset(FBuffer, false);
    // The caret keeps its character while the view moves. FXPos is worked out here instead of
    // through UpdateCaret, which would scroll straight back to bring the caret into view.
    FXPos = Round(a + (FCharPos > 0 ? TextWidth(FBuffer.left(FCharPos)) : 0) - FXOrg);
    PlaceCaret();
}

// Begins a selection at the caret's previous place once the pointer has reached another character;
// smaller movements change nothing.
void TCustomDibEdit::DragSelection(float x)
{
    if (FReadOnly)
        return;
    const int old = FCharPos;
    MoveCaretToX(x);
    if (FCharPos == old)
        return;
    SetSelection(old, FCharPos);
    Caret->SetTemporarilyHidden(true);
    FTextService.BeginSelection();
}

void TCustomDibEdit::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // The form focuses the edit just before the press reaches it; a press that brought the
    // focus keeps the selection focus entry made.
    const bool hadFocus = IsFocused() && !FJustEntered;
    TRectangle::MouseDown(button, shift, x, y);
    FJustEntered = false;
    // The second press of a double click stops here, so it neither resets the selection nor starts
    // a gesture.
    if (shift & ui::ssDouble)
        return;
    // With FAutoSelect on, the press that brings the focus skips this block. FIsLeftDown is then
    // not set, and the moves that follow do not drag.
    if (hadFocus || !FAutoSelect) {
        ResetSelection();
        MoveCaretToX(x);
        FIsLeftDown = true;
        // The callback may run after the edit has been destroyed, so it holds a weak reference and
        // checks it.
        ui::TWeakRef<ui::TControl> self(this);
        Gesture().MouseDown(x, y, [self](ui::TObject*) {
            if (auto* edit = static_cast<TCustomDibEdit*>(self.Get()))
                edit->ShowLoupe();
        });
    }
    FOldMouseX = x;
}

void TCustomDibEdit::MouseMove(ui::TShiftState shift, float x, float y)
{
    TRectangle::MouseMove(shift, x, y);
    if (!FIsLeftDown) {
        // A move without the button ends the grace given to the focusing press; the next press
        // then acts as one on a focused edit.
        FJustEntered = false;
        return;
    }
    Gesture().MouseMove(x, y);
    if (FSelecting) {
        // The anchor in x stays and y follows the pointer. UpdateCaret comes before the render
        // because it may change the scroll.
        FCharPos = CharUnderX(x);
        FSelected.setY(FCharPos);
        UpdateCaret();
        RequestRender();
    } else if (FAlignment == TTextAlign::Leading && FScrollRange > 0 && !FGlass->Visible()) {
        const float d = x - FOldMouseX;
        if (FPanning) {
            // Once a drag pans, it goes on panning until the release, even at the end of the
            // range, and never turns into a selection halfway.
            ScrollBy(-Round(d));
        } else if ((d > 0 && FXOrg > 0) || (d <= 0 && FXOrg < FScrollRange)) {
            ScrollBy(-Round(d));
            FPanning = true;
        } else {
            DragSelection(x);
        }
    } else if (FGlass->Visible()) {
        MoveCaretToX(x);
        FGlass->SetPosition(FXPos - FGlass->Width() / 2, 8 - FGlass->Height());
    } else {
        DragSelection(x);
    }
    FOldMouseX = x;
}

void TCustomDibEdit::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TRectangle::MouseUp(button, shift, x, y);
    // The recogniser hears of the release only if it was given the press.
    if (FIsLeftDown)
        Gesture().MouseUp(x, y);
    FIsLeftDown = false;
    FPanning = false;
    if (FGlass)
        FGlass->SetVisible(false);
    if (FSelecting)
        FTextService.EndSelection();
    PlaceHandles();
}

void TCustomDibEdit::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    TRectangle::MouseWheel(shift, wheelDelta, handled);
    if (FAlignment != TTextAlign::Leading)
        return;
    // Each wheel event scrolls 8 units whatever the size of its delta. It counts as handled even
    // at the end of the range.
    ScrollBy(wheelDelta < 0 ? 8 : -8);
    handled = true;
}

void TCustomDibEdit::DblClick()
{
    TRectangle::DblClick();
    if (FBuffer.isEmpty())
        return;
    // Only the space delimits a word here; the end of the text counts as a non-space.
    int a = Clamp(FCharPos);
    while (a >= 1 && !(a < Len() && FBuffer[a] == u' '))
        --a;
    const int start = (a < Len() && FBuffer[a] == u' ') ? a + 1 : 0;
    int end = int(FBuffer.indexOf(u' ', start));
    if (end < 0)
        end = Len();
    // A space followed by another space, or by the end of the text, leaves nothing to select.
    if (end <= start)
        return;
    ResetSelection();
    SetSelection(start, end);
}

// ---------------------------------------------------------------- focus and size

void TCustomDibEdit::DoEnter()
{
    TRectangle::DoEnter();
    // Tells MouseDown that the press which arrives next may be the one that brought the focus.
    FJustEntered = true;
    Caret->SetVisible(true);
    Caret->SetSize(QSizeF(1, TextHeight()));
    if (!FBuffer.isEmpty() && FAutoSelect) {
        FSelecting = false;
        SetSelection(0, Len());
    } else {
        FSelecting = false;
        FSelected = QPoint(0, 0);
        // A read-only edit starts at the beginning of its text, an editable one after the last
        // character.
        FCharPos = FReadOnly ? 0 : Len();
        UpdateCaret();
        PlaceCaret();
    }
    Caret->SetTemporarilyHidden(FSelecting);
    MirrorSelection();
    PlaceHandles();
    UpdateInputMethod();
}

void TCustomDibEdit::DoExit()
{
    Caret->SetVisible(false);
    FTextService.DropMarkedText();
    ResetSelection();
    TRectangle::DoExit();
    PlaceHandles();
}

void TCustomDibEdit::Resize()
{
    TRectangle::Resize();
    const float hw = TEditHandle::kWidth;
    const float hh = TEditHandle::kHeight;
    // The bounds reach half a handle beyond both sides, so a handle's middle can stand on the
    // first and on the last boundary.
    const QRectF bounds(QPointF(-hw / 2, 5 - hh), QPointF(Width() + hw / 2, Height() + 2.0f / 3.0f * hh));
    if (FStartSelector)
        FStartSelector->SetCustomBounds(bounds);
    if (FEndSelector)
        FEndSelector->SetCustomBounds(bounds);
    // The range comes first because it clamps the scroll that the render and the caret both use.
    UpdateScrollRange();
    RequestRender();
    UpdateCaret();
}

} // namespace lumora::controls
