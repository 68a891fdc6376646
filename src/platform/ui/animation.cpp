/*
 * Computes easing curves and steps running animations from one shared timer. Start registers an
 * animation with TAnimationDriver, whose Tick measures the elapsed time and calls Advance; Advance
 * moves time_, turns or wraps it at the ends, and has Process turn it into a value through
 * NormalizedValue. Finish takes the animation off the driver and then reports the end. Callbacks
 * may delete the animation, so weak references are checked before members are used again.
 */
#include "platform/ui/animation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumora::ui {

// ---------------------------------------------------------------- easing

namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas that meet at full height. 7.5625 is 2.75 squared, so the first arc reaches b + c
// at t = 1 / 2.75. The later arcs dip to 0.75, 0.9375 and 0.984375 of c and return to full height,
// the last one exactly at t = 1.
double bounceOut(double t, double b, double c, double d)
{
    t /= d;
    if (t < 1 / 2.75)
        return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

// In the three curve functions t is the elapsed time, b the start value, c the change and d the
// duration. They count on InterpolateValue for d > 0 and t within 0..d.
double easeIn(TInterpolationType kind, double t, double b, double c, double d)
{
    switch (kind) {
    case TInterpolationType::Linear: return c * t / d + b;
    case TInterpolationType::Quadratic: t /= d; return c * t * t + b;
    case TInterpolationType::Cubic: t /= d; return c * t * t * t + b;
    case TInterpolationType::Quartic: t /= d; return c * t * t * t * t + b;
    case TInterpolationType::Quintic: t /= d; return c * t * t * t * t * t + b;
    case TInterpolationType::Sinusoidal: return -c * std::cos(t / d * (kPi / 2)) + c + b;
    // At t = 0 the formula would give c / 1024 instead of nothing, so the start is returned
    // exactly.
    case TInterpolationType::Exponential: return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
    case TInterpolationType::Circular: t /= d; return -c * (std::sqrt(std::max(0.0, 1 - t * t)) - 1) + b;
    case TInterpolationType::Elastic: {
        if (t == 0)
            return b;
        t /= d;
        if (t == 1)
            return b + c;
        const double p = d * 0.3;
        const double a = c;
        // A quarter period of phase puts the sine at -1 when the shifted t is 0, so the curve
        // lands on b + c.
        const double s = p / 4;
        t -= 1;
        return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    }
    case TInterpolationType::Back: {
        const double s = 1.70158;
        t /= d;
        // The curve first pulls back below b: halfway through it stands at about b - 0.088 * c.
        return c * t * t * ((s + 1) * t - s) + b;
    }
    // Bounce-in is bounce-out played backwards and turned upside down. The inner call starts from
    // 0 so that b is added only once.
    case TInterpolationType::Bounce: return c - bounceOut(d - t, 0, c, d) + b;
    }
    return b;
}

double easeOut(TInterpolationType kind, double t, double b, double c, double d)
{
    switch (kind) {
    case TInterpolationType::Linear: return c * t / d + b;
    case TInterpolationType::Quadratic: t /= d; return -c * t * (t - 2) + b;
    // The shifted t runs from -1 to 0, so the cube plus 1 rises from 0 to 1; halfway it gives
    // -0.125 + 1 = 0.875.
    case TInterpolationType::Cubic: t = t / d - 1; return c * (t * t * t + 1) + b;
    case TInterpolationType::Quartic: t = t / d - 1; return -c * (t * t * t * t - 1) + b;
    case TInterpolationType::Quintic: t = t / d - 1; return c * (t * t * t * t * t + 1) + b;
    case TInterpolationType::Sinusoidal: return c * std::sin(t / d * (kPi / 2)) + b;
    // The formula stops at 1 - 1/1024 of the change, so the end is returned exactly.
    case TInterpolationType::Exponential: return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
    case TInterpolationType::Circular: t = t / d - 1; return c * std::sqrt(std::max(0.0, 1 - t * t)) + b;
    case TInterpolationType::Elastic: {
        if (t == 0)
            return b;
        t /= d;
        if (t == 1)
            return b + c;
        const double p = d * 0.3;
        const double a = c;
        const double s = p / 4;
        return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
    }
    case TInterpolationType::Back: {
        const double s = 1.70158;
        t = t / d - 1;
        // Overshoots before it settles: halfway the value is already about b + 1.088 * c.
        return c * (t * t * ((s + 1) * t + s) + 1) + b;
    }
    case TInterpolationType::Bounce: return bounceOut(t, b, c, d);
    }
    return b;
}

double easeInOut(TInterpolationType kind, double t, double b, double c, double d)
{
    switch (kind) {
    case TInterpolationType::Linear: return c * t / d + b;
    case TInterpolationType::Quadratic:
        // t now runs from 0 to 2: below 1 the ease-in covers the first half of the change, from
        // there a mirrored curve covers the rest. At three quarters of the time t is 1.5, which
        // gives 0.875 of c.
        t /= d / 2;
        if (t < 1)
            return c / 2 * t * t + b;
        t -= 1;
        return -c / 2 * (t * (t - 2) - 1) + b;
    case TInterpolationType::Cubic:
        t /= d / 2;
        if (t < 1)
            return c / 2 * t * t * t + b;
        t -= 2;
        return c / 2 * (t * t * t + 2) + b;
    case TInterpolationType::Quartic:
        t /= d / 2;
        if (t < 1)
            return c / 2 * t * t * t * t + b;
        t -= 2;
        return -c / 2 * (t * t * t * t - 2) + b;
    case TInterpolationType::Quintic:
        t /= d / 2;
        if (t < 1)
            return c / 2 * t * t * t * t * t + b;
        t -= 2;
        return c / 2 * (t * t * t * t * t + 2) + b;
    case TInterpolationType::Sinusoidal: return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
    case TInterpolationType::Exponential:
        if (t == 0)
            return b;
        if (t == d)
            return b + c;
        t /= d / 2;
        if (t < 1)
            return c / 2 * std::pow(2, 10 * (t - 1)) + b;
        t -= 1;
        return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
    case TInterpolationType::Circular:
        t /= d / 2;
        if (t < 1)
            return -c / 2 * (std::sqrt(std::max(0.0, 1 - t * t)) - 1) + b;
        t -= 2;
        return c / 2 * (std::sqrt(std::max(0.0, 1 - t * t)) + 1) + b;
    case TInterpolationType::Elastic: {
        if (t == 0)
            return b;
        t /= d / 2;
        if (t == 2)
            return b + c;
        // A longer period than in the one-sided curves, since the swing is spread over both
        // halves. At the middle both branches come to half the change, so they join without a
        // jump.
        const double p = d * (0.3 * 1.5);
        const double a = c;
        const double s = p / 4;
        t -= 1;
        if (t < 0)
            return -0.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
        return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5 + c + b;
    }
    case TInterpolationType::Back: {
        // Each half covers only half of c, so the larger factor keeps the overshoot at about 10%
        // of c, as in the one-sided curves.
        const double s = 1.70158 * 1.525;
        t /= d / 2;
        if (t < 1)
            return c / 2 * (t * t * ((s + 1) * t - s)) + b;
        t -= 2;
        return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
    }
    case TInterpolationType::Bounce:
        // t is not scaled here, so the middle is d / 2. Each half plays a whole bounce at double
        // speed and half height.
        if (t < d / 2)
            return (c - bounceOut(d - t * 2, 0, c, d)) * 0.5 + b;
        return bounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
    }
    return b;
}

} // namespace

// c is the change, not the end value: quadratic In with t = 0.5, b = 10, c = 20, d = 2 gives 20 *
// 0.0625 + 10 = 11.25.
double InterpolateValue(TInterpolationType kind, TAnimationType type, double t, double b, double c, double d)
{
    if (d <= 0)
        return b + c;
    // A late step then gives the end value, and the exact comparisons with 0 and d in the curves
    // can hit.
    t = std::clamp(t, 0.0, d);
    switch (type) {
    case TAnimationType::In: return easeIn(kind, t, b, c, d);
    case TAnimationType::Out: return easeOut(kind, t, b, c, d);
    case TAnimationType::InOut: return easeInOut(kind, t, b, c, d);
    }
    return b + c;
}

// The fraction is clamped to 0..1, but the result can leave that range with Back and Elastic.
double Ease(TInterpolationType kind, TAnimationType type, double fraction)
{
    return InterpolateValue(kind, type, fraction, 0, 1, 1);
}

// ---------------------------------------------------------------- shared driver

class TAnimationDriver {
public:
    static TAnimationDriver& Instance()
    {
        static TAnimationDriver driver;
        return driver;
    }

    void Add(TAnimation* a)
    {
        if (std::find(running_.begin(), running_.end(), a) == running_.end())
            running_.push_back(a);
        if (!clock_.isValid())
            clock_.start();
        // Counting starts now; otherwise the first tick would add all the time the clock ran
        // before this animation joined.
        a->lastNs_ = clock_.nsecsElapsed();
        // The QPointer turns null when the application object deletes the timer, so a later Add
        // makes a new one.
        if (!timer_) {
            // Owned by the application object, so it goes before the event dispatcher.
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer_.data(), &QTimer::timeout, [this] { Tick(); });
        }
        // A running timer is left alone, because restarting it would put off the next step of the
        // other animations.
        if (!timer_->isActive())
            timer_->start(16);
    }

    void Remove(TAnimation* a)
    {
        running_.erase(std::remove(running_.begin(), running_.end(), a), running_.end());
        if (running_.empty() && timer_)
            timer_->stop();
    }

private:
    void Tick()
    {
        TDispatchGuard guard;
        // Callbacks may start, stop or delete animations and so change running_; the pass walks a
        // copy of weak references instead.
        std::vector<TWeakRef<TAnimation>> now;
        for (TAnimation* a : running_)
            now.emplace_back(a);
        const qint64 ns = clock_.nsecsElapsed();
        for (auto& ref : now) {
            TAnimation* a = ref.Get();
            if (!a || !a->running_)
                continue;
            const double seconds = double(ns - a->lastNs_) / 1e9;
            // Updated even when Advance returns early for a pause, so the paused time is not made
            // up in one jump afterwards.
            a->lastNs_ = ns;
            // An animation restarted by a callback earlier in this pass has a start time later
            // than ns; the negative difference is skipped.
            if (seconds > 0)
                a->Advance(seconds);
        }
    }

    std::vector<TAnimation*> running_;
    QPointer<QTimer> timer_;
    QElapsedTimer clock_;
};

// ---------------------------------------------------------------- animation

TAnimation::TAnimation(TComponent* owner) : TComponent(owner) {}

TAnimation::~TAnimation()
{
    BeforeDestruction();
    // The driver holds plain pointers, so the animation must leave its list before the memory
    // goes.
    TAnimationDriver::Instance().Remove(this);
}

// Negative, infinite and NaN values become 0, here and for the delay.
void TAnimation::SetDuration(float seconds) { duration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }
void TAnimation::SetDelay(float seconds) { delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }

double TAnimation::NormalizedValue() const
{
    if (duration_ <= 0)
        return 1;
    return InterpolateValue(interpolation_, animationType_, time_, 0, 1, duration_);
}

void TAnimation::ProcessAndNotify()
{
    // The setter called by Process may delete this animation, so OnProcess is read only while the
    // reference still holds.
    TWeakRef<TAnimation> self(this);
    Process();
    if (self && OnProcess)
        OnProcess(this);
}

void TAnimation::Start()
{
    TDispatchGuard guard;
    TWeakRef<TAnimation> self(this);
    if (running_) {
        // A restart begins in the direction the interrupted run started with.
        TAnimationDriver::Instance().Remove(this);
        running_ = false;
        if (autoReverse_)
            inverse_ = savedInverse_;
    }
    // Auto-reverse flips inverse_ during a run; this copy lets Finish, Stop and a restart bring
    // the first direction back.
    savedInverse_ = inverse_;
    turns_ = 0;
    if (duration_ < 0.001f) {
        // Too short to run: the value jumps to the end.
        running_ = false;
        FirstFrame();
        time_ = inverse_ ? 0 : duration_;
        if (!self)
            return;
        ProcessAndNotify();
        if (self && OnFinish)
            OnFinish(this);
        return;
    }
    running_ = true;
    pause_ = false;
    // A backward run counts time_ down from the duration to 0, so the same curve is walked from
    // its end.
    time_ = inverse_ ? duration_ : 0;
    delayLeft_ = delay_;
    TAnimationDriver::Instance().Add(this);
    // With a delay, the first frame waits until Advance has used the delay up.
    if (delayLeft_ <= 0) {
        FirstFrame();
        if (self && running_)
            ProcessAndNotify();
    }
}

void TAnimation::Advance(double seconds)
{
    if (!running_ || pause_ || !(seconds > 0))
        return;
    TDispatchGuard guard;
    TWeakRef<TAnimation> self(this);
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0)
            return;
        // The part of the step left after the delay counts for the run: with 0.010 s of delay
        // left, a step of 0.016 s moves time_ by 0.006 s.
        seconds = -delayLeft_;
        delayLeft_ = 0;
        FirstFrame();
        if (!self)
            return;
    }
    // A long pause (a step late by several durations) must not spin: at most one wrap
    // or turn per step.
    time_ += float(inverse_ ? -seconds : seconds);
    if (time_ >= duration_) {
        if (loop_) {
            if (autoReverse_) {
                inverse_ = true;
                // The overshoot is reflected: with a duration of 1, 1.02 becomes 0.98 on the way
                // back. A step beyond twice the duration is held at 0.
                time_ = std::max(0.0f, 2 * duration_ - time_);
            } else {
                // A loop keeps the overshoot to stay in rhythm: 1.25 with a duration of 1
                // continues at 0.25.
                time_ = std::fmod(time_, duration_);
            }
        } else if (autoReverse_ && turns_ == 0) {
            // Without a loop one turn is allowed; the next end reached stops the run.
            turns_ = 1;
            inverse_ = !inverse_;
            time_ = std::max(0.0f, 2 * duration_ - time_);
        } else {
            time_ = duration_;
            running_ = false;
        }
    } else if (inverse_ && time_ <= 0) {
        // Only a backward run reaches the start end: a forward one stands at 0 when its delay
        // ran out exactly on this step.
        if (loop_) {
            if (autoReverse_) {
                inverse_ = false;
                time_ = std::min(duration_, -time_);
            } else {
                // The backward wrap mirrors the forward one: -0.25 with a duration of 1 continues
                // at 0.75.
                time_ = duration_ - std::fmod(-time_, duration_);
            }
        } else if (autoReverse_ && turns_ == 0) {
            turns_ = 1;
            inverse_ = !inverse_;
            time_ = std::min(duration_, -time_);
        } else {
            time_ = 0;
            running_ = false;
        }
    }
    // The value of this step is delivered first, so the resting value is set before the end is
    // reported.
    ProcessAndNotify();
    if (self && !running_)
        Finish();
}

void TAnimation::Finish()
{
    running_ = false;
    // Leaving the driver and restoring the direction come before OnFinish, so the handler can call
    // Start again; nothing is touched after it.
    TAnimationDriver::Instance().Remove(this);
    if (autoReverse_)
        inverse_ = savedInverse_;
    if (OnFinish)
        OnFinish(this);
}

void TAnimation::Stop()
{
    if (!running_)
        return;
    TDispatchGuard guard;
    TWeakRef<TAnimation> self(this);
    // Where the run would rest: back at its start with AutoReverse, else at the far end.
    const bool atStart = autoReverse_;
    const bool startedInverse = savedInverse_;
    if (atStart)
        time_ = startedInverse ? duration_ : 0;
    else
        time_ = startedInverse ? 0 : duration_;
    // Cleared before the callbacks below, so a handler that calls Stop again returns at once.
    running_ = false;
    TAnimationDriver::Instance().Remove(this);
    ProcessAndNotify();
    if (self)
        Finish();
}

// Sets no further value: the last one delivered stays, but OnFinish still runs.
void TAnimation::StopAtCurrent()
{
    if (!running_)
        return;
    TDispatchGuard guard;
    Finish();
}

// ---------------------------------------------------------------- float animation

void TFloatAnimation::FirstFrame()
{
    // Read when the first frame is due, not when Start is called, so a change made during the
    // delay is taken into account.
    if (startFromCurrent_ && Getter)
        startValue_ = Getter();
}

void TFloatAnimation::Process()
{
    // With start 10, stop 20 and a normalized value of 0.25 this gives 12.5; a backward run goes
    // from the stop value to the start value.
    current_ = float(startValue_ + (stopValue_ - startValue_) * NormalizedValue());
    if (Setter)
        Setter(current_);
}

} // namespace lumora::ui
