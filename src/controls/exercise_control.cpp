/*
 * Connects a scrollable exercise model to a control: it paints the model's surface, feeds pointer
 * input to a gesture recognizer and keeps a scroll bar in step. Dragging moves the model's origin,
 * and what the model does not follow shows as a bounce offset of the picture. After the release a
 * single timer runs either the swipe's inertia or the return of the bounce, and a new press stops
 * it. The focused child control is moved up while an on-screen keyboard covers it and later put
 * back. SetupModel has to run before pointer input or SetStroke, which use the model unchecked.
 */
#include "controls/exercise_control.h"

#include "base/input/gesture.h"
#include "platform/ui/form.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

// A fifth of the overscroll, within the bounce limit.
int BounceOffset(double overscroll)
{
    return std::clamp(Round(overscroll / 5), -TExerciseControl::kMaxBounce, TExerciseControl::kMaxBounce);
}

// Restores the surface's canvas and scene even when a kind's drawing throws.
class SceneScope {
public:
    explicit SceneScope(base::TDibCanvas& surface) : surface_(surface)
    {
        // The scene must have been begun already: the scope saves the canvas state inside it and
        // ends it on leaving, after the state is restored.
        if (base::TCanvas* c = surface_.Canvas())
            c->SaveState();
    }
    ~SceneScope()
    {
        if (base::TCanvas* c = surface_.Canvas())
            c->RestoreState();
        surface_.EndScene();
    }
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

private:
    base::TDibCanvas& surface_;
};

} // namespace

TExerciseControl::TExerciseControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
    SetCanFocus(true);
    SetClipChildren(true);
    FScrollbar = new ui::TSmallScrollBar(this);
    FScrollbar->SetParent(this);
    FScrollbar->SetVisible(false);
    // VScrollChanged and HScrollChanged are meant for moves by the user; ScrollbarUpdate mutes
    // this handler while it sets the bar from the model.
    FScrollbar->OnChange = [this](ui::TObject*) {
        if (FDisableScrollbarEvent)
            return;
        if (FVerticalScroll)
            VScrollChanged(0, Round(FScrollbar->Value()));
        else
            HScrollChanged(0, Round(FScrollbar->Value()));
    };
    PlaceScrollbar();
    SetScrollbarColor(FScrollColor);
    FSwipeTimer = new ui::TTimer(this);
    FSwipeTimer->SetEnabled(false);
    FSwipeTimer->SetInterval(kTickInterval);
    FSwipeTimer->OnTimer = [this](ui::TObject*) { SwipeTimerTick(); };
}

TExerciseControl::~TExerciseControl()
{
    // Both controls may outlive this one, so their registrations are taken back before the memory
    // goes.
    if (FVKControl)
        FVKControl->RemoveFreeNotification(this);
    if (FFocusedControl)
        FFocusedControl->RemoveFreeNotification(this);
    // The derived control that answers OnDeleteControl is gone by now, and the edit controls
    // it opened are children freed with this control: the fields go unreported.
    if (FModel)
        FModel->Children().OnDeleteControl = nullptr;
    FModel.reset();
}

void TExerciseControl::SetupModel()
{
    FModel = CreateModel();
    // The events are connected before the first Refresh, so whatever that layout raises already
    // reaches the control.
    FModel->OnRefreshEvent = [this](TExerciseModel*) { RefreshContent(); };
    FModel->OnScrollbarUpdate = [this](TExerciseModel*, int max, int pos, bool visible) {
        ScrollbarUpdate(max, pos, visible);
    };
    FModel->OnStopSwiping = [this](TExerciseModel*) { StopSwiping(); };
    FModel->OnOriginChanged = [this](TExerciseModel*) { OriginChanged(); };
    FModel->SetFont(FFont);
    FModel->TextColor = FTextColor;
    // The model was made at the control's size, so Resize would see no change: lay it out
    // for that size now.
    FModel->SetVisible(AbsoluteVisible());
    FModel->PrepareContext();
    FModel->Refresh();
}

base::TGestureRecognizer& TExerciseControl::Recognizer() const
{
    return FRecognizer ? *FRecognizer : base::SharedGestureRecognizer();
}

std::int64_t TExerciseControl::Now() const
{
    // A clock set in FClock replaces the system time for inertia and bounce, which measure with
    // nothing else.
    return FClock ? FClock() : base::TGestureRecognizer::MilisecondOfNow();
}

void TExerciseControl::Notification(ui::TComponent* component, ui::TOperation operation)
{
    ui::TControl::Notification(component, operation);
    if (operation != ui::TOperation::Remove)
        return;
    // The moved and the focused control can be the same one, so both fields are tested. The
    // keyboard move is dropped without restoring a position, as the control is going away.
    if (component == FVKControl) {
        FVKControl = nullptr;
        FVKScrollHeight = 0;
    }
    if (component == FFocusedControl)
        FFocusedControl = nullptr;
}

// ---- properties ----

void TExerciseControl::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    if (FModel)
        FModel->SetFont(font);
}

void TExerciseControl::SetTextColor(base::TColor value)
{
    if (value == FTextColor)
        return;
    FTextColor = value;
    if (FModel) {
        FModel->TextColor = value;
        RefreshContent();
    }
}

void TExerciseControl::SetStroke(const TExerciseStroke& stroke)
{
    FModel->SetStroke(stroke);
    // The margins are read back from the model's stroke, so this has to follow SetStroke.
    UpdateScrollbarMargins();
}

void TExerciseControl::SetScrollbarSize(int value)
{
    // A size outside 8..32 is limited before the comparison, so asking for 40 when the size is 32
    // already changes nothing.
    value = std::clamp(value, 8, 32);
    if (value == FScrollSize)
        return;
    FScrollSize = value;
    PlaceScrollbar();
}

void TExerciseControl::SetScrollbarColor(base::TColor value)
{
    FScrollColor = value;
    FScrollbar->SetColor(QColor(base::GetRValue(value), base::GetGValue(value), base::GetBValue(value), 160));
}

void TExerciseControl::SetScrollAxis(bool vertical)
{
    if (vertical == FVerticalScroll)
        return;
    // FVerticalScroll decides which part of FBouncingPos a bounce moves, so running motion ends
    // under the old axis before the flag changes.
    StopSwiping();
    EndBounce();
    FVerticalScroll = vertical;
    PlaceScrollbar();
}

void TExerciseControl::PlaceScrollbar()
{
    if (FVerticalScroll) {
        FScrollbar->SetOrientation(ui::TOrientation::Vertical);
        FScrollbar->SetAlign(ui::TAlignLayout::Right);
        FScrollbar->SetWidth(float(FScrollSize));
    } else {
        FScrollbar->SetOrientation(ui::TOrientation::Horizontal);
        FScrollbar->SetAlign(ui::TAlignLayout::Bottom);
        FScrollbar->SetHeight(float(FScrollSize));
    }
}

void TExerciseControl::SetCaptured(bool value)
{
    if (value)
        Capture();
    else
        ReleaseCapture();
}

void TExerciseControl::SetFocusedControl(ui::TControl* control)
{
    if (control == FFocusedControl)
        return;
    // A control moved for the keyboard goes back before another takes the focus.
    RestoreKeyboardMove();
    // RestoreKeyboardMove keeps the registration of a control that is still FFocusedControl, so it
    // is taken back here, once the move is undone.
    if (FFocusedControl)
        FFocusedControl->RemoveFreeNotification(this);
    FFocusedControl = control;
    if (control)
        control->FreeNotification(this);
}

void TExerciseControl::UpdateScrollbarMargins()
{
    const TExerciseStroke& s = FModel->Stroke();
    // A stroke of kind None can still carry a thickness, which must not push the bar inwards.
    const float t = s.Kind == TBrushKind::None ? 0.0f : s.Brush.Thickness;
    FScrollbar->SetMargins(ui::TBounds(0, t, t, t));
}

// ---- model in step with the control ----

void TExerciseControl::UpdateModelRegion()
{
    if (!FModel)
        return;
    FModel->SetVisible(AbsoluteVisible());
    FModel->Resize(LocalRect());
}

void TExerciseControl::Resize()
{
    ui::TControl::Resize();
    if (!FModel)
        return;
    // Inertia and bounce were measured against the old size, so they end before the model is laid
    // out anew.
    StopSwiping();
    EndBounce();
    UpdateModelRegion();
}

// A parent shown or hidden: the model draws (and keeps its surface at the control's size) only
// while the control can be seen, so it follows; otherwise a control laid out inside a hidden
// parent would be painted from a surface cleared to its idle size.
void TExerciseControl::AbsoluteVisibleChanged()
{
    if (FModel)
        FModel->SetVisible(AbsoluteVisible());
}

void TExerciseControl::VisibleChanged()
{
    ui::TControl::VisibleChanged();
    if (FModel)
        FModel->SetVisible(AbsoluteVisible());
}

void TExerciseControl::ScrollbarUpdate(int max, int pos, bool visible)
{
    // The range is recorded even when there is no bar to show it.
    FScrollRange = max;
    if (!FScrollbar)
        return;
    // Following the model is no move of the user's.
    const bool muted = FDisableScrollbarEvent;
    FDisableScrollbarEvent = true;
    if (visible) {
        // The range is set before the value, so that pos is applied against the new maximum and
        // not the old one.
        FScrollbar->SetMax(float(max));
        if (FModel)
            FScrollbar->SetViewportSize(FVerticalScroll ? FModel->Height() : FModel->Width());
        FScrollbar->SetValue(float(pos));
        FScrollbar->SetVisible(true);
    } else {
        FScrollbar->SetMax(0);
        FScrollbar->SetVisible(false);
    }
    FDisableScrollbarEvent = muted;
}

void TExerciseControl::RefreshContent()
{
    // While the control is inside an update nothing is drawn.
    if (!FModel || IsUpdating())
        return;
    base::TDibCanvas& surface = FModel->DibCanvas();
    if (!surface.Canvas() || !surface.BeginScene())
        return;
    {
        // The enclosing block ends the scene before Repaint below asks for the finished bitmap.
        SceneScope scope(surface);
        surface.SetViewPort(0, 0);
        base::TCanvas* c = surface.Canvas();
        if (FModel->Validating) {
            const float s = surface.ScaleFactor();
            const QRectF r = FModel->ValidateRect();
            // The model's rectangle is in control units and the clip in surface pixels: at scale
            // 1.5, (10, 20, 30, 40) becomes (15, 30, 45, 60). A partial redraw leaves the rest of
            // the picture as it was; a full one clears it first.
            c->IntersectClipRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s));
        } else
            c->Clear(0);
        try {
            FModel->DrawControl(surface);
        } catch (...) {
            // A kind that fails to draw loses this redraw only; the scope restores the canvas.
        }
    }
    // Validating holds for one redraw; the next one is full unless it is set again.
    FModel->Validating = false;
    Repaint();
}

void TExerciseControl::Paint(QPainter& canvas)
{
    if (!FModel)
        return;
    const QImage* image = FModel->DibCanvas().Bitmap();
    if (!image || image->isNull())
        return;
    // A bounce shifts the finished picture only, so its steps need a repaint but no new drawing by
    // the model.
    canvas.drawImage(QRectF(FBouncingPos.x(), FBouncingPos.y(), Round(Width()), Round(Height())), *image);
}

// ---- pointer ----

void TExerciseControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // The second press of a double click stops the inertia but begins no new drag. With the right
    // button it is dropped altogether, before the base class sees it.
    const bool isDouble = (shift & ui::ssDouble) != 0;
    if (isDouble && button == ui::TMouseButton::Right)
        return;
    ui::TControl::MouseDown(button, shift, x, y);
    StopSwiping();
    if (isDouble)
        return;
    Fx = x;
    Fy = y;
    // FBouncingOrg follows the pointer without limits during a drag, starting from the model's
    // real origin.
    FBouncingOrg = FModel->Origin();
    Recognizer().MouseDown(x, y, [this](ui::TObject*) { LongPressed(); });
    FLeftDown = true;
}

void TExerciseControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (FSwipeTimer->Enabled())
        return;
    Recognizer().MouseMove(x, y);
    if (!FLeftDown)
        return;
    if (CanPan()) {
        const QPointF origin = FModel->Origin();
        // Both origins take the same pointer step. If the model holds its origin at 0 while the
        // pointer goes down by 50, the free one reaches -50, and UpdateBouncing turns the gap of
        // 50 into an offset of 10, or the bounce limit if that is smaller.
        FModel->SetOrigin(QPointF(Fx - x + origin.x(), Fy - y + origin.y()));
        UpdateBouncing(QPointF(Fx - x + FBouncingOrg.x(), Fy - y + FBouncingOrg.y()));
    }
    Fx = x;
    Fy = y;
}

void TExerciseControl::UpdateBouncing(QPointF p)
{
    const QPointF origin = FModel->Origin();
    FBouncingOrg = p;
    // The axis that does not scroll takes the model's own rounded origin, so a drag across the
    // scroll direction does not add to the overscroll there.
    if (FVerticalScroll)
        FBouncingOrg.setX(Round(origin.x()));
    else
        FBouncingOrg.setY(Round(origin.y()));
    if (FBouncingOrg.y() != origin.y()) {
        FBouncingPos.setY(BounceOffset(origin.y() - FBouncingOrg.y()));
        Repaint();
        FModel->DoOriginChanged();
    }
    if (FBouncingOrg.x() != origin.x()) {
        FBouncingPos.setX(BounceOffset(origin.x() - FBouncingOrg.x()));
        Repaint();
        FModel->DoOriginChanged();
    }
}

void TExerciseControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    // A long press has cleared FLeftDown, so the release after it ends here and counts as neither
    // a click nor a swipe.
    if (!FLeftDown)
        return;
    FLeftDown = false;
    base::TGestureRecognizer& g = Recognizer();
    g.MouseUp(x, y);
    if (shift & ui::ssDouble)
        return;
    // The bounce starts first; a swipe found below cancels it in StartSwipeX, so the two do not
    // run together.
    if (!FBouncingPos.isNull())
        StartBounce();
    if (g.JustTapped() && button != ui::TMouseButton::Right) {
        DoMouseClicked(shift, x, y);
        return;
    }
    if ((g.SwipedX() || g.SwipedY()) && OnSwiping)
        OnSwiping(this, x, y, g.SwipedX(), float(g.VelocityX()), g.SwipedY(), float(g.VelocityY()));
    // A gesture that swiped along both axes continues vertically only.
    if (g.SwipedY())
        StartSwipeY(g.VelocityY());
    else if (g.SwipedX())
        StartSwipeX(g.VelocityX());
}

void TExerciseControl::LongPressed()
{
    // Without a handler the press goes on as an ordinary drag or click.
    if (!OnLongPressed)
        return;
    FLeftDown = false;
    DoLongPress(Fx, Fy);
    OnLongPressed(this);
}

void TExerciseControl::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    if ((shift & ui::ssDouble) == 0 && OnMouseClicked)
        OnMouseClicked(this, x, y, shift);
}

// ---- inertia and bounce ----

void TExerciseControl::StartSwipeX(double velocity)
{
    // The origin moves against the pointer: a velocity of -1500 gives direction 1 and a first step
    // of 15 units. TickStep takes 0.2 off each step, so the swipe lasts about 75 steps and covers
    // some 570 units.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    FSwipeDistance = std::fabs(velocity) / 100;
    FSwipeOrientation = 1;
    CancelBounce();
    FTickClock = Now();
    FSwipeTimer->SetEnabled(true);
    FSwiping = true;
}

void TExerciseControl::StartSwipeY(double velocity)
{
    StartSwipeX(velocity);
    // Set after the call, since StartSwipeX marks the swipe as horizontal.
    FSwipeOrientation = 2;
}

void TExerciseControl::StopSwiping()
{
    FSwipeTimer->SetEnabled(false);
    FSwiping = false;
}

void TExerciseControl::CancelBounce()
{
    // Unlike EndBounce this leaves the timer alone, because the swipe being started needs it.
    FBouncingPos = QPoint();
    FBouncing = false;
    Repaint();
    FModel->DoOriginChanged();
}

void TExerciseControl::StartBounce()
{
    // The step stays the same for the whole bounce: from 12 it is -2.4, and rounding each position
    // gives 10, 8, 6, 4, 2, 0. From 3 the step is raised to -1, giving 2, 1, 0.
    const int offset = FVerticalScroll ? FBouncingPos.y() : FBouncingPos.x();
    // At least one unit a step: a fifth of a small offset would round back to the offset
    // itself and the picture would never come to rest.
    double step = -double(offset) / 5;
    if (std::fabs(step) < 1)
        step = offset > 0 ? -1 : 1;
    FBouncingDirection = step;
    FBouncing = true;
    FTickClock = Now();
    FSwipeTimer->SetEnabled(true);
}

void TExerciseControl::EndBounce()
{
    FBouncingPos = QPoint();
    FBouncing = false;
    // Inertia uses the same timer; a swipe that starts cancels the bounce first, so this does not
    // cut it short.
    FSwipeTimer->SetEnabled(false);
    if (FModel)
        FModel->DoOriginChanged();
}

void TExerciseControl::TickStep()
{
    if (FSwiping) {
        const QPointF origin = FModel->Origin();
        const double move = FSwipeDistance * FSwipeDirection;
        FModel->SetOrigin(FSwipeOrientation == 1 ? QPointF(origin.x() + move, origin.y())
                                                 : QPointF(origin.x(), origin.y() + move));
        FSwipeDistance -= 0.2;
        if (FSwipeDistance <= 0)
            StopSwiping();
    }
    if (FBouncing) {
        int pos = FVerticalScroll ? FBouncingPos.y() : FBouncingPos.x();
        // The position is stored in whole units, so each step begins from the rounded result of
        // the last.
        pos = Round(FBouncingDirection + pos);
        if (FVerticalScroll)
            FBouncingPos.setY(pos);
        else
            FBouncingPos.setX(pos);
        // Reaching zero or passing it both end the bounce, and EndBounce sets the offset to
        // exactly zero.
        if ((FBouncingDirection > 0 && pos >= 0) || (FBouncingDirection <= 0 && pos <= 0))
            EndBounce();
        Repaint();
    }
    if (FBouncingPos.isNull())
        FBouncing = false;
}

void TExerciseControl::SwipeTimerTick()
{
    // As many 2 ms steps as have passed since the last one: a late tick catches up.
    const std::int64_t now = Now();
    // The clock advances by whole intervals and not to now, so the remainder counts for the next
    // tick: 7 ms late means three steps and 1 ms kept. The flags are tested each time because a
    // step may end the motion.
    while ((FSwiping || FBouncing) && now - FTickClock >= kTickInterval) {
        FTickClock += kTickInterval;
        TickStep();
    }
    if (!FSwiping && !FBouncing)
        FSwipeTimer->SetEnabled(false);
}

// ---- keyboard ----

QRectF TExerciseControl::GetFocusedControlAbsoluteRect() const
{
    if (!FFocusedControl)
        return QRectF();
    const QPointF a = FFocusedControl->LocalToAbsolute(QPointF(0, 0));
    const QPointF b = FFocusedControl->LocalToAbsolute(QPointF(FFocusedControl->Width(), FFocusedControl->Height()));
    return QRectF(a, b);
}

void TExerciseControl::KeyboardShown(const QRect& vkBounds)
{
    ui::TForm* form = ParentForm();
    // The keyboard belongs to whichever control has the form's focus. If that is not the one
    // recorded here, an earlier move is undone and nothing else is shifted.
    ui::TControl* focused = form ? form->Focused() : nullptr;
    if (!focused)
        return;
    if (focused != FFocusedControl) {
        ApplyKeyboardOffset(0);
        return;
    }
    const QPointF a = focused->LocalToAbsolute(QPointF(0, 0));
    const QPointF b = focused->LocalToAbsolute(QPointF(focused->Width(), focused->Height()));
    const int left = Round(a.x()), top = Round(a.y()), right = Round(b.x()), bottom = Round(b.y());
    // Edges as drawn: a keyboard that starts where the control ends does not cover it.
    const bool covers = left < vkBounds.x() + vkBounds.width() && vkBounds.x() < right
        && top < vkBounds.y() + vkBounds.height() && vkBounds.y() < bottom;
    if (!covers)
        return;
    // With the control from 500 to 540 and the keyboard starting at 520, d is 20. Converting the
    // point 20 below the control's top into its own coordinates gives the offset in its units, 20
    // when it is not scaled.
    const int d = bottom - vkBounds.y();
    const QPointF local = focused->AbsoluteToLocal(QPointF(0, top + d));
    ApplyKeyboardOffset(Round(local.y()));
}

void TExerciseControl::KeyboardHidden() { ApplyKeyboardOffset(0); }

void TExerciseControl::ApplyKeyboardOffset(int offset)
{
    if (offset == 0) {
        RestoreKeyboardMove();
        return;
    }
    if (!FFocusedControl)
        return;
    // The original position is recorded at the first move only; a later notice for the same
    // control must not replace it with the shifted one.
    if (FVKControl != FFocusedControl) {
        RestoreKeyboardMove();
        FVKControl = FFocusedControl;
        FVKOriginalY = float(FVKControl->Position().y());
        FVKControl->FreeNotification(this);
    }
    // A further notice moves only by what is still covered; the total is what comes back.
    FVKScrollHeight += float(offset);
    FVKControl->SetPosition(float(FVKControl->Position().x()), float(FVKControl->Position().y()) - float(offset));
    Repaint();
}

void TExerciseControl::RestoreKeyboardMove()
{
    if (!FVKControl)
        return;
    ui::TControl* moved = FVKControl;
    // The fields are cleared before the control is moved, so a call back into this control during
    // SetPosition finds nothing left to restore.
    FVKControl = nullptr;
    FVKScrollHeight = 0;
    // A control that still has the focus keeps its registration, as FFocusedControl goes on
    // pointing to it.
    if (moved != FFocusedControl)
        moved->RemoveFreeNotification(this);
    // Only the height is put back, from the recorded value and not by adding the offsets up; a
    // horizontal change made meanwhile is kept.
    moved->SetPosition(float(moved->Position().x()), FVKOriginalY);
    Repaint();
}

} // namespace lumora::controls
