/*
 * Scrolls an owner's content by an origin counted in lines and columns, fractions included, and
 * not in pixels. SetDataInfo turns the data size into the two scroll ranges, and a range above 0
 * shows its bar. Dragging, swiping and the wheel move the origin through MoveOrigin, while
 * commands go through ScrollTo; both clamp it to the range and set the bar to origin + 1.
 * Resizing, or a bar appearing or vanishing, recomputes the ranges and returns to the start. Paint
 * shifts the canvas by the origin before the owner draws.
 */
#include "controls/scroller.h"

#include "base/input/gesture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

QColor ToQColor(base::TAlphaColor c)
{
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would ignore it.
    return QColor::fromRgba(c);
}

} // namespace

// ---- TScrollerBar ----

TScrollerBar::TScrollerBar(ui::TComponent* owner, bool vertical) : ui::TControl(owner), vertical_(vertical)
{
    SetHitTest(false);
}

void TScrollerBar::SetMax(float max)
{
    max_ = std::max(0.0f, max);
    Repaint();
}

void TScrollerBar::SetValue(float value)
{
    value_ = value;
    Repaint();
}

void TScrollerBar::Paint(QPainter& canvas)
{
    // A range of 0 leaves nothing to scroll, and the division by max_ below needs it above 0.
    if (max_ <= 0)
        return;
    const QRectF track = LocalRect();
    const double length = vertical_ ? track.height() : track.width();
    // A track of 200 with a maximum of 9 gets a thumb of 200 / 10 = 20. The floor of 8 keeps it
    // visible for long data.
    const double thumb = std::max(8.0, length / (max_ + 1));
    // Values count from 1, so value 1 puts the thumb at the start. With maximum 9, value 10 puts
    // it at 180 of 200, flush with the end.
    const double t = std::clamp(double(value_ - 1) / double(max_), 0.0, 1.0) * (length - thumb);
    const QRectF r = vertical_ ? QRectF(track.left() + 2, t, track.width() - 4, thumb)
                               : QRectF(t, track.top() + 2, thumb, track.height() - 4);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(ToQColor(Color));
    canvas.drawRoundedRect(r, 3, 3);
}

// ---- TScroller ----

TScroller::TScroller(ui::TComponent* owner) : ui::TControl(owner)
{
    // The bars do not exist yet. Resize and LayoutScrollBars test the bar pointers so that a call
    // this early does no harm.
    SetSize(250, 200);
    SetClipChildren(true);
    FDefCursor = Cursor();
    FTimer = new ui::TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kSwipeInterval);
    FTimer->OnTimer = [this](ui::TObject*) { SwipeTick(); };
    FHScroll = new TScrollerBar(this, false);
    FHScroll->SetParent(this);
    FHScroll->SetVisible(false);
    FVScroll = new TScrollerBar(this, true);
    FVScroll->SetParent(this);
    FVScroll->SetVisible(false);
    LayoutScrollBars();
}

TScroller::~TScroller() = default;

void TScroller::SetClock(Clock clock) { FClock = std::move(clock); }

// The recognizer is not deleted here, so it must outlive the scroller or be replaced by null,
// which selects the shared one.
void TScroller::SetGestureRecognizer(base::TGestureRecognizer* recognizer) { FRecognizer = recognizer; }

base::TGestureRecognizer& TScroller::Recognizer() const
{
    return FRecognizer ? *FRecognizer : base::SharedGestureRecognizer();
}

std::int64_t TScroller::Now() const { return FClock ? FClock() : base::TGestureRecognizer::MilisecondOfNow(); }

void TScroller::SetBorderSize(int value)
{
    value = std::max(0, value);
    if (value == FBorderSize)
        return;
    FBorderSize = value;
    // The border takes space from the client area, so the ranges must be computed again; this also
    // returns the origin to the start.
    ResizeHandling();
}

void TScroller::SetBorderColor(base::TAlphaColor value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    Repaint();
}

void TScroller::SetScrollSize(int value)
{
    value = std::max(10, value);
    if (value == FScrollSize)
        return;
    FScrollSize = value;
    ResizeHandling();
}

// The line height and column width are divisors in the page and range calculations, hence the
// minimum of 1. A new value does not recompute the ranges; that happens at the next SetDataInfo or
// resize.
void TScroller::SetLineHeight(int value) { FLineHeight = std::max(1, value); }

void TScroller::SetColumnWidth(int value) { FColumnWidth = std::max(1, value); }

void TScroller::SetLeftSide(int value)
{
    if (value == FLeftSide)
        return;
    FLeftSide = value;
    // ResetScroll lays the bars out only when one of them appears or vanishes. The horizontal bar
    // starts after the left strip, so the layout is also called directly.
    ResetScroll();
    LayoutScrollBars();
}

void TScroller::SetDataInfo(int width, int height)
{
    // The size is stored before the ranges are set, because showing or hiding a bar runs
    // ResetScroll, which calls this method again with the stored values.
    FDataWidth = width;
    FDataHeight = height;
    // The range is the number of lines that do not fit: 25 lines of 20 pixels in a client height
    // of 200 give 25 - 10 = 15. A partly visible line does not count as fitting.
    SetVScrollRange(height - ClientHeight() / FLineHeight);
    SetHScrollRange(width - (ClientWidth() - FLeftSide) / FColumnWidth);
    // Data that shrank leaves no origin past its new end.
    if (FOriginY > float(VScrollRange()))
        MoveOrigin(true, float(VScrollRange()));
    // With a range of 0 the bar is hidden and MoveOrigin returns at once. The origin is then
    // zeroed by the ResetScroll that hiding the bar sets off.
    if (FOriginX > float(HScrollRange()))
        MoveOrigin(false, float(HScrollRange()));
}

int TScroller::VScrollRange() const { return FVScroll->Visible() ? Round(FVScroll->Max()) : 0; }
int TScroller::HScrollRange() const { return FHScroll->Visible() ? Round(FHScroll->Max()) : 0; }
void TScroller::SetVScrollRange(int value) { SetRange(FVScroll, value); }
void TScroller::SetHScrollRange(int value) { SetRange(FHScroll, value); }

void TScroller::SetRange(TScrollerBar* bar, int value)
{
    const bool wasVisible = bar->Visible();
    bar->SetMax(float(std::max(0, value)));
    bar->SetVisible(value > 0);
    // The new visibility is already set at this point, so the nested call through ResetScroll
    // finds no change and the recursion ends.
    if (bar->Visible() != wasVisible)
        ResizeHandling();
}

int TScroller::VScrollPos() const { return Round(FVScroll->Value()); }
int TScroller::HScrollPos() const { return Round(FHScroll->Value()); }
// Moves only the bar's thumb. The origin, and with it the content, stays where it is.
void TScroller::SetVScrollPos(int value) { FVScroll->SetValue(float(value)); }
void TScroller::SetHScrollPos(int value) { FHScroll->SetValue(float(value)); }

QRectF TScroller::ClientRect() const
{
    return LocalRect().adjusted(FBorderSize, FBorderSize, -FBorderSize, -FBorderSize);
}

// Only the border is taken off. The bars lie over the client area and do not make it smaller.
int TScroller::ClientWidth() const { return Round(Width()) - 2 * FBorderSize; }
int TScroller::ClientHeight() const { return Round(Height()) - 2 * FBorderSize; }

QPoint TScroller::OriginPoint() const
{
    return QPoint(FBorderSize - Round(FOriginX), FBorderSize - Round(FOriginY));
}

void TScroller::ScrollTo(bool vertical, int action, int pos)
{
    StopSwiping();
    TScrollerBar* bar = vertical ? FVScroll : FHScroll;
    const int max = Round(bar->Max());
    if (!bar->Visible() || max < 1)
        return;
    const int page = vertical ? ClientHeight() / FLineHeight : (ClientWidth() - FLeftSide) / FColumnWidth;
    float& origin = vertical ? FOriginY : FOriginX;
    float next = origin;
    // Positions count from 1 and the origin from 0, so position 5 gives origin 4. An action not
    // listed here leaves the origin alone but still reaches the scroll event.
    if (action == saPageBack)
        next = origin - float(page);
    else if (action == saPageForward)
        next = origin + float(page);
    else if (action == saPosition)
        next = float(pos - 1);
    // The range is the largest origin, so the last page ends on the last line.
    next = std::clamp(next, 0.0f, float(max));
    // Raised before the origin moves, and even when it will not move, as with a page forward on
    // the last page. The handler gets the requested position, not the clamped one.
    if (vertical ? bool(OnVScroll) : bool(OnHScroll))
        (vertical ? OnVScroll : OnHScroll)(this, action, pos);
    if (next == origin)
        return;
    origin = next;
    if (OnOriginChanged)
        OnOriginChanged(this);
    Repaint();
    bar->SetValue(float(Round(origin + 1)));
}

void TScroller::HScrollTo(int action, int pos) { ScrollTo(false, action, pos); }
void TScroller::VScrollTo(int action, int pos) { ScrollTo(true, action, pos); }

// The shared path for drag, swipe and wheel. Unlike ScrollTo it raises no scroll event and leaves
// a running swipe alone, so SwipeStep can use it.
void TScroller::MoveOrigin(bool vertical, float value)
{
    TScrollerBar* bar = vertical ? FVScroll : FHScroll;
    const int max = Round(bar->Max());
    if (!bar->Visible() || max < 1)
        return;
    value = std::clamp(value, 0.0f, float(max));
    float& origin = vertical ? FOriginY : FOriginX;
    if (value == origin)
        return;
    origin = value;
    if (OnOriginChanged)
        OnOriginChanged(this);
    Repaint();
    bar->SetValue(float(Round(origin + 1)));
}

void TScroller::SetOriginX(float value) { MoveOrigin(false, value); }
void TScroller::SetOriginY(float value) { MoveOrigin(true, value); }

void TScroller::ResetScroll()
{
    // Comes before the assignments below because it may still move the origin while fitting it to
    // the range. The assignments themselves do not raise OnOriginChanged.
    SetDataInfo(FDataWidth, FDataHeight);
    FOriginX = 0;
    FOriginY = 0;
    FVScroll->SetValue(1);
    FHScroll->SetValue(1);
    Repaint();
}

void TScroller::LayoutScrollBars()
{
    if (!FVScroll || !FHScroll)
        return;
    const int w = Round(Width());
    const int h = Round(Height());
    // Each bar gives up FScrollSize of its length while the other is visible, so they do not
    // overlap in the corner.
    FVScroll->SetBounds(float(w - FScrollSize - FBorderSize), float(FBorderSize), float(FScrollSize),
                        float(h - 2 * FBorderSize - (FHScroll->Visible() ? FScrollSize : 0)));
    FHScroll->SetBounds(float(FLeftSide + FBorderSize), float(h - FScrollSize),
                        float(w - FLeftSide - 2 * FBorderSize - (FVScroll->Visible() ? FScrollSize : 0)),
                        float(FScrollSize));
}

void TScroller::ResizeHandling()
{
    // Showing or hiding a bar comes back here through ResetScroll; once is enough.
    if (FInResize)
        return;
    FInResize = true;
    ResetScroll();
    // Follows the reset because the bars' lengths depend on which of them the new ranges leave
    // visible.
    LayoutScrollBars();
    FInResize = false;
}

void TScroller::Resize()
{
    ui::TControl::Resize();
    if (FVScroll)
        ResizeHandling();
}

bool TScroller::CanPan() const
{
    return FVScroll && FHScroll && EnablePanning && (FVScroll->Visible() || FHScroll->Visible());
}

void TScroller::SetBarsOpacity(float opacity)
{
    FVScroll->SetOpacity(opacity);
    FHScroll->SetOpacity(opacity);
}

void TScroller::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    StopSwiping();
    const bool pan = CanPan();
    if (pan) {
        // The cursor is saved before the hand replaces it, and MouseUp puts it back.
        FDefCursor = Cursor();
        SetCursor(ui::TCursor::HandPoint);
    }
    FLeftDown = true;
    const bool inLeftStrip = Round(x) < FLeftSide && Round(y) >= 0 && Round(y) < ClientHeight();
    // A press in the left strip does not pan but goes to the base class as an ordinary press.
    // While panning, the base class gets no press.
    FPanning = pan && !inLeftStrip;
    if (FPanning) {
        Capture();
        // The origin at the press is kept so that MouseUp can tell whether the drag moved
        // anything.
        Fx0 = FOriginX;
        Fy0 = FOriginY;
        Fx = x;
        Fy = y;
    } else
        ui::TControl::MouseDown(button, shift, x, y);
    Recognizer().MouseDown(float(Round(x)), float(Round(y)));
}

void TScroller::MouseMove(ui::TShiftState shift, float x, float y)
{
    if (FSwiping)
        return;
    Recognizer().MouseMove(x, y);
    if (FLeftDown && FPanning && CanPan()) {
        SetBarsOpacity(1);
        // Fx changes only after a move of more than one column width, so small moves add up
        // instead of being lost. With columns of 50, dragging 60 to the left adds 60 / 50 = 1.2 to
        // the origin.
        if (std::fabs(Fx - x) > float(FColumnWidth)) {
            SetOriginX((Fx - x) / float(FColumnWidth) + FOriginX);
            Fx = x;
        }
        if (std::fabs(Fy - y) > float(FLineHeight)) {
            SetOriginY((Fy - y) / float(FLineHeight) + FOriginY);
            Fy = y;
        }
        return;
    }
    ui::TControl::MouseMove(shift, x, y);
}

void TScroller::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    base::TGestureRecognizer& g = Recognizer();
    // The recognizer must see the release before it is asked for a swipe and its velocity below.
    g.MouseUp(x, y);
    ReleaseCapture();
    // Fades the bars before a swipe can start, because StartSwipeX makes them opaque again.
    SetBarsOpacity(0.1f);
    SetCursor(FDefCursor);
    if (FPanning && FLeftDown) {
        if (OnPan && (FOriginX != Fx0 || FOriginY != Fy0))
            OnPan(this);
        // A gesture that counts as a swipe in both directions scrolls vertically.
        if (g.SwipedY())
            StartSwipeY(g.VelocityY());
        else if (g.SwipedX())
            StartSwipeX(g.VelocityX());
    } else
        ui::TControl::MouseUp(button, shift, x, y);
    FLeftDown = false;
    FPanning = false;
}

void TScroller::StartSwipeX(double velocity)
{
    // A negative velocity raises the origin, in line with dragging left or up.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    // The distance is the first step in lines or columns. A velocity of -500 starts with 5, and
    // since SwipeStep takes off 0.2 each time, the swipe lasts about 25 steps, or one second.
    FSwipeDistance = std::fabs(velocity) / 100;
    FSwipeOrientation = 1;
    FSwiping = true;
    FSwipeClock = Now();
    FTimer->SetEnabled(true);
    SetBarsOpacity(1);
}

void TScroller::StartSwipeY(double velocity)
{
    StartSwipeX(velocity);
    // Set after StartSwipeX, which has just marked the swipe as horizontal.
    FSwipeOrientation = 2;
}

void TScroller::StopSwiping()
{
    FTimer->SetEnabled(false);
    FSwiping = false;
}

void TScroller::SwipeStep()
{
    const float move = float(FSwipeDistance * FSwipeDirection);
    // Rounding makes a swipe land on a whole line or column. Steps below half a unit therefore no
    // longer move it, and the swipe comes to rest shortly before its timer stops.
    if (FSwipeOrientation == 1)
        SetOriginX(float(Round(move + FOriginX)));
    else
        SetOriginY(float(Round(move + FOriginY)));
    FSwipeDistance -= 0.2;
    if (FSwipeDistance <= 0) {
        StopSwiping();
        SetBarsOpacity(0.1f);
    }
}

void TScroller::SwipeTick()
{
    // As many steps as 40 ms periods have passed since the last one: a late tick catches up.
    const std::int64_t now = Now();
    while (FSwiping && now - FSwipeClock >= kSwipeInterval) {
        // Advances by whole periods and not to now, so the remainder counts for the next tick:
        // after 130 ms three steps run and 10 ms carry over. FSwiping is tested each time because
        // SwipeStep may end the swipe.
        FSwipeClock += kSwipeInterval;
        SwipeStep();
    }
}

void TScroller::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    StopSwiping();
    // With a handler assigned, the scroller does not move and leaves handled as it was.
    if (OnMouseWheel)
        return;
    bool vertical;
    // When both directions can scroll, the plain wheel moves horizontally and Ctrl makes it
    // vertical. If only one can, the wheel moves that one either way.
    if (shift & ui::ssCtrl)
        vertical = VScrollRange() > 0;
    else
        vertical = !(HScrollRange() > 0);
    // Only the sign of the delta counts; each call moves by WheelSize lines or columns.
    const float step = wheelDelta > 0 ? -float(WheelSize) : float(WheelSize);
    if (vertical)
        SetOriginY(FOriginY + step);
    else
        SetOriginX(FOriginX + step);
    handled = true;
}

void TScroller::Paint(QPainter& canvas)
{
    if (OnPaintContent) {
        // Restoring afterwards keeps the shift away from the border, which is drawn last and so
        // lies over the content.
        canvas.save();
        // The origin counts lines and columns; the owner draws in data units.
        canvas.translate(-double(FOriginX) * FColumnWidth, -double(FOriginY) * FLineHeight);
        OnPaintContent(this, canvas);
        canvas.restore();
    }
    if (FBorderSize > 0) {
        // The pen is centred on the rectangle's edge, so moving in by half its width keeps the
        // whole border inside the control: a border of 2 is moved in by 1.
        const double half = FBorderSize / 2.0;
        QPen pen(ToQColor(FBorderColor));
        pen.setWidthF(FBorderSize);
        pen.setJoinStyle(Qt::MiterJoin);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(LocalRect().adjusted(half, half, -half, -half));
    }
}

} // namespace lumora::controls
