#include "base/input/gesture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace lumora::base {

namespace {

float f(double v) { return float(v); }

} // namespace

TGestureRecognizer::TGestureRecognizer(ui::TComponent* owner, Clock clock)
    : ui::TComponent(owner), clock_(std::move(clock))
{
    Timer = new ui::TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(kLongPressInterval);
    Timer->OnTimer = [this](ui::TObject*) { LongPressTick(); };
}

TGestureRecognizer::~TGestureRecognizer()
{
    BeforeDestruction();
}

std::int64_t TGestureRecognizer::MilisecondOfNow()
{
    // A monotonic clock in place of the time of day: a press across midnight or a clock
    // change is timed like any other.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

std::uint32_t TGestureRecognizer::now() const
{
    return clock_ ? clock_() : std::uint32_t(MilisecondOfNow());
}

void TGestureRecognizer::MouseDown(float x, float y, ui::TNotifyEvent longPressed)
{
    FPressing = true;
    downTime = now();
    downPoint = QPointF(x, y);
    FTapped = -1;
    FFastX = FFastY = false;
    FVelocityX = FVelocityY = 0;
    OnLongPressed = std::move(longPressed);
    ticks_ = 0;
    tickStart_ = downTime;
    // A press without a handler leaves the timer as it is.
    if (OnLongPressed)
        Timer->SetEnabled(true);
}

void TGestureRecognizer::LongPressTick()
{
    // Counts the ticks that should have come by now as well, so a late tick does not
    // delay the long press.
    const std::uint32_t elapsed = now() - tickStart_;
    ticks_ = std::max(ticks_ + 1, int(std::min<std::uint32_t>(elapsed / kLongPressInterval, 1000)));
    if (ticks_ < kLongPressTicks)
        return;
    Timer->SetEnabled(false);
    if (OnLongPressed)
        OnLongPressed(this);
}

void TGestureRecognizer::MouseMove(float x, float y)
{
    if (std::fabs(f(downPoint.x()) - x) > kLongPressSlop || std::fabs(f(downPoint.y()) - y) > kLongPressSlop)
        Timer->SetEnabled(false);
}

void TGestureRecognizer::MouseUp(float x, float y)
{
    Timer->SetEnabled(false);
    if (!FPressing) {
        FTapped = 0;
        return;
    }
    FPressing = false;
    upTime = now();
    upPoint = QPointF(x, y);
    const std::uint32_t e = upTime - downTime;
    const float dx = x - f(downPoint.x());
    const float dy = y - f(downPoint.y());
    FTapped = (e <= kTapTime && std::fabs(dx) < kTapSlop && std::fabs(dy) < kTapSlop) ? 1 : 0;
    FFastX = e < kSwipeTime && std::fabs(dx) > kSwipeDistance;
    FFastY = e < kSwipeTime && std::fabs(dy) > kSwipeDistance;
    const double t = double(e) / 1000.0;
    if (t > 0) {
        FVelocityX = double(dx) / t;
        FVelocityY = double(dy) / t;
    } else {
        FVelocityX = FVelocityY = 0;
    }
}

void TGestureRecognizer::ResetMouseDown(float x, float y)
{
    downTime = now();
    downPoint = QPointF(x, y);
}

bool TGestureRecognizer::LongPressed() const
{
    return FPressing && now() - downTime > kLongPressedAfter;
}

void TGestureRecognizer::DiscardLongPress()
{
    Timer->SetEnabled(false);
}

void TGestureRecognizer::TouchDown(float, float)
{
    FDoubleTouch = false;
    if (FTouchCount == 0)
        FTouchTime = now();
    ++FTouchCount;
}

void TGestureRecognizer::TouchMove(float, float) {}

void TGestureRecognizer::TouchUp(float, float)
{
    // More than two touch-downs before a release make no pair; counting on would leave
    // the count past two for good and no double touch would ever be seen again.
    if (FTouchCount > 2) {
        FTouchCount = 0;
        return;
    }
    if (FTouchCount != 2)
        return;
    if (now() - FTouchTime <= kDoubleTouchTime)
        FDoubleTouch = true;
    FTouchCount = 0;
}

namespace {

TGestureRecognizer* sharedRecognizer = nullptr;

void freeSharedRecognizer()
{
    delete sharedRecognizer;
    sharedRecognizer = nullptr;
}

} // namespace

TGestureRecognizer& SharedGestureRecognizer()
{
    if (!sharedRecognizer) {
        sharedRecognizer = new TGestureRecognizer(nullptr);
        // Freed while the application object still stands, so its timer goes cleanly.
        qAddPostRoutine(freeSharedRecognizer);
    }
    return *sharedRecognizer;
}

} // namespace lumora::base
