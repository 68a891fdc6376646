/*
 * Plays a range of pictures from one image as a button face and changes to another range when the
 * mouse is pressed and released. Animate sets range, direction and style and starts the timer;
 * Tick turns elapsed time into a number of Step calls, and Step moves the frame and handles the
 * end of the range. Paint draws whatever FCurrentFrame then holds. A range with equal ends is a
 * still picture with the timer off.
 */
#include "controls/animate_button.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

std::int64_t steadyMilliseconds()
{
    // Counts from the first call, so only differences between readings mean anything.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

} // namespace

TAnimateButton::TAnimateButton(ui::TComponent* AOwner, Clock clock) : ui::TControl(AOwner), FClock(std::move(clock))
{
    FTimer = new ui::TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](ui::TObject*) { Tick(); };
    SetAutoCapture(true);
    SetCanFocus(false);
}

std::int64_t TAnimateButton::now() const { return FClock ? FClock() : steadyMilliseconds(); }

int TAnimateButton::pictureCount() const
{
    const base::TDEXImage* image = FImage.Get();
    return image ? image->Count() : 0;
}

void TAnimateButton::SetImage(base::TDEXImage* image)
{
    FImage = image;
    if (image && image->Count() > 0 && image->Width() > 0 && image->Height() > 0)
        SetSize(float(image->Width()), float(image->Height()));
    Repaint();
}

void TAnimateButton::SetFrameIndex(int v)
{
    const int n = pictureCount();
    if (n <= 0) return;
    v = std::clamp(v, 0, n - 1);
    if (v == FCurrentFrame) return;
    FCurrentFrame = v;
    Repaint();
}

void TAnimateButton::Animate(int AFrom, int ATo, int AInterval, TAnimateButtonSpriteStyle AStyle)
{
    AFrom = std::max(AFrom, 0);
    ATo = std::max(ATo, 0);
    // Without an image only negatives are cut off; with 10 pictures a range of 0 to 20 becomes 0
    // to 9.
    if (FImage.Get()) {
        const int last = std::max(0, pictureCount() - 1);
        AFrom = std::min(AFrom, last);
        ATo = std::min(ATo, last);
    }
    // Asking for the range already set does not throw a running animation back to its first frame.
    // A different interval or style alone is not taken up either.
    if (AFrom == FFrameFrom && ATo == FFrameTo) return;
    FTimer->SetEnabled(false);
    FSpriteStyle = AStyle;
    FFrameFrom = AFrom;
    FFrameTo = ATo;
    FCurrentFrame = AFrom;
    Repaint();
    if (AFrom == ATo) return;
    FIncreasement = AFrom < ATo ? 1 : -1;
    FTimer->SetInterval(std::max(1, AInterval));
    // Set before the timer starts, so the first Tick measures from here and not from an earlier
    // animation.
    FLastStep = now();
    FTimer->SetEnabled(true);
}

void TAnimateButton::animateWith(const TAnimateButtonAnimateInfo& info)
{
    Animate(info.startFrame, info.endFrame, info.interval, info.loopStyle);
}

void TAnimateButton::StartAnimation() { animateWith(StateNormal); }

void TAnimateButton::StopAnimation()
{
    FTimer->SetEnabled(false);
    // Clearing the range also lets the next Animate with the old range get past its same-range
    // test.
    FFrameFrom = FFrameTo = 0;
    FCurrentFrame = 0;
    Repaint();
}

void TAnimateButton::Step()
{
    // Only a running animation steps (a finished Once range stays on its last frame).
    if (FFrameFrom == FFrameTo || !FTimer->Enabled()) return;
    const int before = FCurrentFrame;
    FCurrentFrame += FIncreasement;
    const int lo = std::min(FFrameFrom, FFrameTo), hi = std::max(FFrameFrom, FFrameTo);
    // "Passed To" means beyond To in the direction of travel from From.
    const bool forward = FFrameFrom < FFrameTo;
    const bool pastTo = forward ? FCurrentFrame > FFrameTo : FCurrentFrame < FFrameTo;
    switch (FSpriteStyle) {
    case TAnimateButtonSpriteStyle::abssReturn:
        // Range 0 to 3 shows 0 1 2 3 2 1 0 1: at 4 the frame is set back to 3, the direction flips
        // and 2 follows.
        if (FCurrentFrame > hi || FCurrentFrame < lo) {
            // Back from the end it passed; that end is not shown twice.
            FCurrentFrame = FCurrentFrame > hi ? hi : lo;
            FIncreasement = -FIncreasement;
            FCurrentFrame += FIncreasement;
        }
        break;
    case TAnimateButtonSpriteStyle::abssCycle:
        if (pastTo) FCurrentFrame = FFrameFrom;
        break;
    case TAnimateButtonSpriteStyle::abssOnce:
        // Noticed one step after To was reached, so the last picture gets its own interval before
        // the event. The timer is already off then, so a handler can start another animation.
        if (pastTo) {
            FCurrentFrame = FFrameTo;
            FTimer->SetEnabled(false);
            if (FCurrentFrame != before) Repaint();
            if (OnAnimationEnd) OnAnimationEnd(this);
            return;
        }
        break;
    }
    if (FCurrentFrame != before) Repaint();
}

void TAnimateButton::Tick()
{
    const int interval = std::max(1, FTimer->Interval());
    const std::int64_t t = now();
    // The frames the elapsed time is worth, at least one; a long stall is not replayed
    // frame by frame beyond one round of the range.
    std::int64_t steps = std::max<std::int64_t>(1, (t - FLastStep) / interval);
    steps = std::min<std::int64_t>(steps, 2 * (std::abs(FFrameTo - FFrameFrom) + 1));
    // Keeps the remainder: with interval 100, last step 0 and t 350, three steps run and 300 is
    // stored. After a long stall the second term wins and leaves at most one interval of backlog.
    FLastStep = std::max(FLastStep + steps * interval, t - interval);
    // A Once range switches the timer off inside Step, which ends the loop early.
    for (std::int64_t i = 0; i < steps && FTimer->Enabled(); ++i) Step();
}

void TAnimateButton::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    const base::TDEXImage* image = FImage.Get();
    // SetImage leaves the frame as it was, so it may lie beyond the pictures of a shorter image.
    if (!image || image->Count() <= 0 || FCurrentFrame >= image->Count()) return;
    const float s = FCanvas.ScaleFactor();
    // The buffer is in scaled pixels, 60 wide for a width of 40 at scale 1.5, and is drawn back
    // into the unscaled LocalRect below.
    FCanvas.SetCanvasSize(int(std::nearbyint(Width() * s)), int(std::nearbyint(Height() * s)));
    if (!FCanvas.BeginScene()) return;
    FCanvas.Clear();
    image->DrawInRect(FCanvas.Canvas(), QRectF(0, 0, Width() * s, Height() * s), 100, FCurrentFrame, 1, 1);
    FCanvas.EndScene();
    // The tree has applied the control's opacity to the painter already.
    if (const QImage* bmp = FCanvas.Bitmap()) canvas.drawImage(LocalRect(), *bmp);
}

void TAnimateButton::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    FLeftDown = true;
    animateWith(StatePressed);
}

void TAnimateButton::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // A release without a press seen here leaves the current animation alone.
    if (FLeftDown) {
        FLeftDown = false;
        animateWith(StateNormal);
    }
    ui::TControl::MouseUp(button, shift, x, y);
}

} // namespace lumora::controls
