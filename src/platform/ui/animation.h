#pragma once
// Animations over a value: easing curves and the float animation.
//
// A running animation advances by the real time that passed (QElapsedTimer), on one shared
// main-thread timer of about 60 steps a second, so a late step changes nothing but how
// often the value is set. Advance(seconds) moves one by hand (tests, frame-counted motion).
//
// Time runs from 0 to Duration (backwards with Inverse). At an end:
// - Loop without AutoReverse: the time wraps to the other end and goes on;
// - Loop with AutoReverse: the direction turns, endlessly;
// - AutoReverse without Loop: the direction turns once, the next end stops;
// - otherwise the animation stops.
// Every step reports through Process (the float animation sets its value) and OnProcess;
// stopping restores the direction it started with and fires OnFinish.

#include "platform/core/component.h"

#include <QtGlobal>

#include <functional>

namespace lumora::ui {

// Easing curves; the numbering is the one stored by callers (0 Linear ... 10 Bounce).
enum class TInterpolationType {
    Linear, Quadratic, Cubic, Quartic, Quintic, Sinusoidal, Exponential, Circular, Elastic, Back, Bounce
};
enum class TAnimationType { In, Out, InOut };

// The easing equations with begin b, change c and duration d at time t (0..d). Elastic
// uses the default amplitude (c) and period (0.3 d; 0.45 d for InOut), Back the overshoot
// 1.70158. d <= 0 gives b + c.
double InterpolateValue(TInterpolationType kind, TAnimationType type, double t, double b, double c, double d);
// The same on 0..1: the eased fraction at `fraction`.
double Ease(TInterpolationType kind, TAnimationType type, double fraction);

class TAnimation : public TComponent {
public:
    explicit TAnimation(TComponent* owner = nullptr);
    ~TAnimation() override;

    // Seconds (default 0.2). An animation shorter than a millisecond jumps to its end.
    float Duration() const { return duration_; }
    void SetDuration(float seconds);
    // Seconds waited after Start before the first change.
    float Delay() const { return delay_; }
    void SetDelay(float seconds);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool AutoReverse() const { return autoReverse_; }
    void SetAutoReverse(bool autoReverse) { autoReverse_ = autoReverse; }
    bool Inverse() const { return inverse_; }
    void SetInverse(bool inverse) { inverse_ = inverse; }
    TAnimationType AnimationType() const { return animationType_; }
    void SetAnimationType(TAnimationType type) { animationType_ = type; }
    TInterpolationType Interpolation() const { return interpolation_; }
    void SetInterpolation(TInterpolationType kind) { interpolation_ = kind; }
    bool Pause() const { return pause_; }
    void SetPause(bool pause) { pause_ = pause; }

    bool Running() const { return running_; }
    // Seconds since the start of the run, 0..Duration.
    float CurrentTime() const { return time_; }
    // The eased fraction 0..1 at the current time (may leave 0..1 for Elastic and Back).
    double NormalizedValue() const;

    // (Re)starts from the start end (the stop end with Inverse) after Delay.
    void Start();
    // Jumps to the end the run would rest at, reports it and stops (fires OnFinish).
    void Stop();
    // Stops where it is, without reporting a further value (fires OnFinish).
    void StopAtCurrent();
    // Moves the animation by `seconds` (what the shared timer does with the real time).
    void Advance(double seconds);

    TNotifyEvent OnProcess;
    TNotifyEvent OnFinish;

protected:
    // The start of a run (before the first value): the float animation reads the current
    // value here when asked to start from it.
    virtual void FirstFrame() {}
    // Report the value at the current time.
    virtual void Process() {}

private:
    friend class TAnimationDriver;
    void ProcessAndNotify();
    void Finish();

    float duration_ = 0.2f;
    float delay_ = 0;
    bool loop_ = false;
    bool autoReverse_ = false;
    bool inverse_ = false;
    bool pause_ = false;
    TAnimationType animationType_ = TAnimationType::In;
    TInterpolationType interpolation_ = TInterpolationType::Linear;
    bool running_ = false;
    bool savedInverse_ = false;
    int turns_ = 0;
    float time_ = 0;
    double delayLeft_ = 0;
    qint64 lastNs_ = 0;
};

// Animates a float through a setter: value = StartValue + (StopValue - StartValue) * ease.
class TFloatAnimation : public TAnimation {
public:
    explicit TFloatAnimation(TComponent* owner = nullptr) : TAnimation(owner) {}

    float StartValue() const { return startValue_; }
    void SetStartValue(float value) { startValue_ = value; }
    float StopValue() const { return stopValue_; }
    void SetStopValue(float value) { stopValue_ = value; }
    // With a Getter, Start takes the current value as StartValue.
    bool StartFromCurrent() const { return startFromCurrent_; }
    void SetStartFromCurrent(bool fromCurrent) { startFromCurrent_ = fromCurrent; }
    // The last value reported.
    float CurrentValue() const { return current_; }

    // The property the animation drives: for a control, say
    //     anim->Setter = [c](float v) { c->SetOpacity(v); };
    //     anim->Getter = [c] { return c->Opacity(); };
    // The setter must not free the animation. Make the animated control (or one of its
    // ancestors) the animation's owner, so the animation cannot outlive what it sets.
    std::function<void(float)> Setter;
    std::function<float()> Getter;

protected:
    void FirstFrame() override;
    void Process() override;

private:
    float startValue_ = 0;
    float stopValue_ = 0;
    bool startFromCurrent_ = false;
    float current_ = 0;
};

} // namespace lumora::ui
