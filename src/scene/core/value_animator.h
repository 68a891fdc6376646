#pragma once
// Value animators: a tick-based timing model with an easing curve (`TAnimationModel`), a named
// animator that binds a model to one numeric property of a scene object (`TDGAnimator`), and
// the owning list an object keeps them in (`TAnimatorList`).
//
// Time is counted in frame ticks, never in clock time: the scene ticks every running animator
// once per frame, so a run of duration d takes d frames whatever the frame rate.
//
// Data text of an animator (stored as the object's "Animation" property line): eleven fields,
// each followed by ";": name; property name; active ("1"/"0"); start and stop (floats with two
// decimals, "." whatever the locale); start-from-current; duration (decimal ticks);
// auto-reverse; loop; type (0-2: in, out, in-out); interpolation (0-10, see easing.h), e.g.
//     Move1;XPos;1;10.00;200.00;0;30;1;0;0;3;
// It is read by position: a missing field leaves its value as it was, so a name holding ";"
// does not survive a round trip.
//
// Error model: nothing throws. Out-of-range writes are ignored or clamped as each setter says;
// a non-finite number never reaches a stored value. Main thread only: the models run inside
// the scene's frame step, and their events may run script macros.

#include "scene/core/easing.h"

#include <QPointF>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::scene {

// ---- the timing model ----

class TAnimationModel {
public:
    // The start value may be replaced by the target's current value (start-from-current).
    using TFirstFrameEvent = std::function<void(TAnimationModel& sender, float& startValue)>;
    // The value at the current time, with the eased progress (0 at the start, 1 at the stop).
    using TProcessEvent = std::function<void(TAnimationModel& sender, float value, float progress)>;
    // A run ended by itself or was stopped. Called once per run, after the model has finished
    // every change of its own state, so a handler may start a fresh run from inside it.
    using TFinishEvent = std::function<void(TAnimationModel& sender)>;

    // Every run ends: past this, a 32-bit float time could no longer count ticks one by one.
    static constexpr std::int64_t kMaxDuration = 16777216;
    // Shorter durations are taken as this one.
    static constexpr std::int64_t kMinDuration = 5;

    TAnimationModel() = default;
    virtual ~TAnimationModel() = default;
    TAnimationModel(const TAnimationModel&) = delete;
    TAnimationModel& operator=(const TAnimationModel&) = delete;

    // Starts a run from the start (or, running backwards, from the stop); restarting a running
    // auto-reverse model first takes back the direction its run began with.
    void Start();
    // Ends a running run at its end (the start when running backwards), reporting that value.
    void Stop();
    // Ends a running run where it is, reporting nothing more.
    void StopAtCurrent();
    // Moves the time by ticks (a positive, finite count) while running and not paused, turns
    // at the ends as loop and auto-reverse say, and reports the value at the new time.
    void ProcessTick(float ticks);
    // Copies the settings (not the run, not the events) of source.
    void Assign(const TAnimationModel& source);

    // The eased progress at the current time.
    float EasedProgress() const;

    std::uint32_t Duration() const { return FDuration; }
    // Kept within kMinDuration..kMaxDuration, so a model never divides by a zero length.
    void SetDuration(std::int64_t ticks);
    int AnimationType() const { return FAnimationType; }
    void SetAnimationType(std::int64_t type); // 0-2, anything else ignored
    int Interpolation() const { return FInterpolation; }
    void SetInterpolation(std::int64_t curve); // 0-10, anything else ignored
    float StartValue() const { return FStartFloat; }
    void SetStartValue(float v); // a non-finite value is ignored
    float StopValue() const { return FStopFloat; }
    void SetStopValue(float v); // a non-finite value is ignored
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool on) { FStartFromCurrent = on; }
    bool AutoReverse() const { return FAutoReverse; }
    void SetAutoReverse(bool on) { FAutoReverse = on; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool on) { FLoop = on; }
    bool Inverse() const { return FInverse; }
    void SetInverse(bool on) { FInverse = on; }
    bool Pause() const { return FPause; }
    void SetPause(bool on) { FPause = on; }
    bool Running() const { return FRunning; }
    float Time() const { return FTime; }
    // Reversals done in a non-looping auto-reverse run (0 or 1).
    int TickCount() const { return FTickCount; }

    TFirstFrameEvent OnGetFirstFrame;
    TProcessEvent OnProcess;
    TFinishEvent OnFinish;

protected:
    // With start-from-current, lets OnGetFirstFrame replace the start value.
    virtual void DoGetFirstFrame();
    // Reports the value at the current time through OnProcess.
    virtual void DoProcess();

private:
    // Ends the run: the state first, then the finish event unless an event of this run
    // already started another one.
    void EndRun(bool report);

    int FTickCount = 0;
    std::uint32_t FDuration = 10;
    float FTime = 0;
    bool FInverse = false;
    bool FSavedInverse = false;
    bool FLoop = false;
    bool FPause = false;
    bool FRunning = false;
    int FInterpolation = 0;
    int FAnimationType = 0;
    bool FAutoReverse = false;
    float FStartFloat = 0;
    float FStopFloat = 0;
    bool FStartFromCurrent = false;
    // Grows with every Start: an event that started a new run must not see the old run's end.
    std::uint64_t FRunSerial = 0;
};

// ---- the animator ----

// What an animator needs of the scene object it drives; the scene object base implements it.
class TAnimationTarget {
public:
    virtual ~TAnimationTarget() = default;
    // The property's current value when the property is a number, nothing otherwise.
    virtual std::optional<double> NumberValue(int code) const = 0;
    // Sets the property (it may run the object's move or transform macro).
    virtual void SetNumberValue(int code, double value) = 0;
    // The scene's scroll position, or (0, 0) for a locked object: positions are animated in
    // view coordinates, so a scrolled scene moves the object by the same path on screen.
    virtual QPointF ViewOffset() const = 0;
    // True when the object is in a scene that is playing (not being designed).
    virtual bool InPlayingScene() const = 0;
};

class TDGAnimator {
public:
    explicit TDGAnimator(TAnimationTarget* target);
    // An animator whose fields come from a data text (its name empty until the text sets it).
    static std::unique_ptr<TDGAnimator> CreateFromDataText(TAnimationTarget* target, QStringView text);
    TDGAnimator(const TDGAnimator&) = delete;
    TDGAnimator& operator=(const TDGAnimator&) = delete;

    // From the object's BeforePlay: an active animator binds its property and starts, or
    // becomes inactive when it has no target or no property name.
    void BeforePlay();
    // Once per frame: one tick while active and running.
    void Action();
    // Turns the animator on (binding and starting it when its scene plays) or off (stopping
    // it where it is); nothing when the state is unchanged.
    void Turn(bool on);

    QString GetDataString() const;
    void SetDataString(QStringView text);
    // The script keys (ASCII letters without case): "Start", "Stop", "StartFromCurrent",
    // "AutoReverse", "Loop", "Duration", "Type", "Interpolation". False for any other key.
    bool SetValueString(QStringView key, double number);
    // The same keys as numbers (Booleans 1 or 0); 0 for any other key.
    double GetValueString(QStringView key) const;

    const QString& Name() const { return FAniName; }
    void SetName(const QString& name) { FAniName = name; }
    const QString& PropertyName() const { return FPropname; }
    void SetPropertyName(const QString& name) { FPropname = name; }
    // The bound code: 0 for a name not in the table (the animator runs and changes nothing),
    // -1 for an empty name.
    int PropertyCode() const { return FPropIdx; }
    bool Active() const { return FActive; }
    void SetActive(bool on) { FActive = on; }
    TAnimationTarget* Target() const { return FObj; }
    TAnimationModel& Model() { return FModel; }
    const TAnimationModel& Model() const { return FModel; }

private:
    void Bind();
    // The offset of a position code, 0 for any other.
    double OffsetOf(int code) const;

    QString FAniName = QStringLiteral("Nonamed");
    bool FActive = false;
    TAnimationTarget* FObj = nullptr;
    QString FPropname;
    int FPropIdx = -1;
    TAnimationModel FModel;
};

// ---- the object's animators ----

// The animators of one object, owned, in order. A tick's value can run a macro that removes
// animators of the same object or clears them all: a removed animator leaves the list at once
// (it is not ticked again) but is freed only when the outermost walk over the list has ended,
// so the animator whose tick ran the macro is never freed under it.
class TAnimatorList {
public:
    TAnimatorList() = default;
    TAnimatorList(const TAnimatorList&) = delete;
    TAnimatorList& operator=(const TAnimatorList&) = delete;

    TDGAnimator& Add(std::unique_ptr<TDGAnimator> animator);
    // The first animator of that name (ASCII letters without case); none when absent.
    TDGAnimator* Find(QStringView name) const;
    // Removes the first animator of that name; false when there is none.
    bool Remove(QStringView name);
    void Clear();
    std::size_t Count() const { return FItems.size(); }
    TDGAnimator* At(std::size_t index) const;

    // The object's BeforePlay: every animator's BeforePlay.
    void BeforePlay();
    // The object's frame step: every animator's Action, in order.
    void Action();

private:
    void RemoveAt(std::size_t index);
    void FreeRemovedWhenIdle();
    template <typename Step>
    void Walk(Step step);

    std::vector<std::unique_ptr<TDGAnimator>> FItems;
    // Removed during a walk, freed when the last walk ends.
    std::vector<std::unique_ptr<TDGAnimator>> FRemoved;
    // The position of every walk in progress (walks nest when a macro walks again).
    std::vector<std::size_t*> FWalks;
};

} // namespace lumora::scene
