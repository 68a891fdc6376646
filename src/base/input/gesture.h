#pragma once
// Turns the raw pointer events of a self-drawn control into the gestures the screens react
// to: a tap, a long press, a fast horizontal or vertical swipe with its velocity, and a
// double touch. A control feeds the recognizer its own mouse-down, move and up coordinates
// and then reads the result; every control uses the one SharedGestureRecognizer().
//
// Thresholds: a tap is a release within 999 ms and under 8 pixels on both axes; a swipe a
// release within 300 ms (exclusive) after more than 88 pixels on that axis; a long press
// fires on the sixth tick of a 100 ms timer unless a move of more than 10 pixels cancels
// it; a double touch is the release after a second touch-down within 499 ms of the first.
//
// Time comes from a clock function (monotonic milliseconds), so tests can drive it. The
// timer ticks on the main thread; all calls come from it. Nothing throws.

#include "platform/core/component.h"
#include "platform/core/timer.h"

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <functional>

namespace lumora::base {

class TGestureRecognizer : public ui::TComponent {
public:
    // Milliseconds on a monotonic clock; differences are taken in unsigned 32-bit
    // arithmetic.
    using Clock = std::function<std::uint32_t()>;

    static constexpr int kLongPressInterval = 100;
    static constexpr int kLongPressTicks = 6;
    static constexpr std::uint32_t kLongPressedAfter = 600;
    static constexpr float kLongPressSlop = 10;
    static constexpr std::uint32_t kTapTime = 999;
    static constexpr float kTapSlop = 8;
    static constexpr std::uint32_t kSwipeTime = 300;
    static constexpr float kSwipeDistance = 88;
    static constexpr std::uint32_t kDoubleTouchTime = 499;

    // A null clock means MilisecondOfNow.
    explicit TGestureRecognizer(ui::TComponent* owner = nullptr, Clock clock = {});
    ~TGestureRecognizer() override;

    // The default clock: milliseconds since the program started, never going back.
    static std::int64_t MilisecondOfNow();

    void MouseDown(float x, float y, ui::TNotifyEvent longPressed = {});
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // Restarts the press clock from (x, y); nothing else changes.
    void ResetMouseDown(float x, float y);
    // Pressing, and more than 600 ms since the press (or its reset).
    bool LongPressed() const;
    // The pending long press will not fire.
    void DiscardLongPress();

    void TouchDown(float x, float y);
    void TouchMove(float x, float y);
    void TouchUp(float x, float y);

    bool JustTapped() const { return FTapped == 1 && !FDoubleTouch; }
    bool SwipedX() const { return FFastX; }
    bool SwipedY() const { return FFastY; }
    double VelocityX() const { return FVelocityX; }
    double VelocityY() const { return FVelocityY; }
    QSizeF Distance() const { return QSizeF(upPoint.x() - downPoint.x(), upPoint.y() - downPoint.y()); }
    bool DoubleTouch() const { return FDoubleTouch; }
    QPointF DownedPos() const { return downPoint; }
    bool Pressing() const { return FPressing; }
    // -1 no release since the press, 0 not a tap, 1 a tap.
    int Tapped() const { return FTapped; }

    ui::TNotifyEvent OnLongPressed;

    // The long-press timer's tick (the timer calls it; tests may call it directly).
    void LongPressTick();
    bool LongPressPending() const { return Timer->Enabled(); }
    ui::TTimer* LongPressTimer() const { return Timer; }

private:
    std::uint32_t now() const;

    Clock clock_;
    bool FPressing = false;
    ui::TTimer* Timer = nullptr; // owned (as a component)
    int ticks_ = 0;
    std::uint32_t tickStart_ = 0;
    std::uint32_t downTime = 0;
    std::uint32_t upTime = 0;
    // Kept in single precision, as the events deliver them.
    QPointF downPoint;
    QPointF upPoint;
    int FTapped = -1;
    bool FFastX = false;
    bool FFastY = false;
    double FVelocityX = 0;
    double FVelocityY = 0;
    std::uint32_t FTouchTime = 0;
    int FTouchCount = 0;
    bool FDoubleTouch = false;
};

// The process-wide recognizer every control feeds (made on first use on the main thread,
// freed when the application object goes).
TGestureRecognizer& SharedGestureRecognizer();

} // namespace lumora::base
