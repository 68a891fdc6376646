/*
 * Drives numeric properties of scene objects over time, counted in ticks. A list walks its
 * animators; each passes one tick per step to its model, which moves its time, eases it into a
 * value and hands that back through OnProcess to be written to the target. The model's events are
 * lambdas set in the animator's constructor, and OnFinish is what makes the animator inactive.
 * Writing a value may run a macro that restarts a model or removes animators, so state is settled
 * before events are raised, and run serials and registered walk positions detect or absorb such
 * changes.
 */
#include "scene/core/value_animator.h"

#include "base/core/general_types.h"
#include "scene/core/property_names.h"
#include "scene/core/single_float.h"
#include "scene/core/value_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

// The duration field: 64 bits wide, so that a huge duration is clamped to the longest run
// rather than read as no number.
std::int64_t DecimalOr(const QString& text, std::int64_t def)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok ? v : def;
}

bool SameKey(QStringView a, QStringView b) { return base::SameTextAZ(a.toString(), b.toString()); }

} // namespace

// ---- TAnimationModel ----

void TAnimationModel::SetDuration(std::int64_t ticks)
{
    // Clamping comes before the narrowing: -1 becomes 5 here, where a direct cast to 32 unsigned
    // bits would give 4294967295.
    const auto clamped = static_cast<std::uint32_t>(std::clamp(ticks, kMinDuration, kMaxDuration));
    if (clamped != FDuration)
        FDuration = clamped;
}

void TAnimationModel::SetAnimationType(std::int64_t type)
{
    if (type >= 0 && type < kAnimationTypeCount)
        FAnimationType = static_cast<int>(type);
}

void TAnimationModel::SetInterpolation(std::int64_t curve)
{
    if (curve >= 0 && curve < kInterpolationCount)
        FInterpolation = static_cast<int>(curve);
}

void TAnimationModel::SetStartValue(float v)
{
    // Ignoring NaN also gives SetValueString a way to say "leave the value alone".
    if (std::isfinite(v))
        FStartFloat = v;
}

void TAnimationModel::SetStopValue(float v)
{
    if (std::isfinite(v))
        FStopFloat = v;
}

float TAnimationModel::EasedProgress() const
{
    if (FDuration == 0)
        return 0;
    return static_cast<float>(Interpolate(static_cast<TInterpolationType>(FInterpolation),
                                          static_cast<TAnimationType>(FAnimationType), FTime, 0, 1, FDuration));
}

void TAnimationModel::DoGetFirstFrame()
{
    if (!FStartFromCurrent || !OnGetFirstFrame)
        return;
    // The event gets the stored start value, so a handler that leaves it untouched changes
    // nothing. A replacement is stored for good and shows up in later data texts.
    float v = FStartFloat;
    OnGetFirstFrame(*this, v);
    SetStartValue(v);
}

void TAnimationModel::DoProcess()
{
    if (!OnProcess)
        return;
    // In double: the distance between two far-apart floats does not fit a float.
    const float p = EasedProgress();
    // With start 10, stop 200 and progress 0.5 this reports 105. Running backwards needs no swap
    // of the two values, since the time itself counts down.
    OnProcess(*this, SaturateToSingle(double(FStartFloat) + (double(FStopFloat) - FStartFloat) * p), p);
}

void TAnimationModel::Start()
{
    if (FDuration < 2)
        return;
    if (!FLoop)
        FTickCount = 0;
    if (FAutoReverse) {
        if (FRunning)
            FInverse = FSavedInverse;
        else
            FSavedInverse = FInverse;
    }
    FRunning = true;
    // The serial grows before any event is raised, so an outer EndRun or ProcessTick still on the
    // stack can tell that a new run began.
    ++FRunSerial;
    FTime = FInverse ? static_cast<float>(FDuration) : 0.0f;
    // The start value must be read before the first report, which is computed from it.
    DoGetFirstFrame();
    DoProcess();
}

void TAnimationModel::EndRun(bool report)
{
    // The direction is restored before the end is chosen: a forward auto-reverse run stopped on
    // its way back therefore ends at the stop value.
    if (FAutoReverse)
        FInverse = FSavedInverse;
    // The time moves to the end even when nothing is reported; the target keeps its last value
    // because only DoProcess passes one on.
    FTime = FInverse ? 0.0f : static_cast<float>(FDuration);
    FRunning = false;
    const std::uint64_t run = FRunSerial;
    if (report)
        DoProcess();
    // The reported value may have started a new run, whose animator the old finish event would
    // turn inactive. The serial also catches a run that was both started and ended inside the
    // event, when FRunning alone would look unchanged.
    if (run == FRunSerial && !FRunning && OnFinish)
        OnFinish(*this);
}

void TAnimationModel::Stop()
{
    if (FRunning)
        EndRun(true);
}

void TAnimationModel::StopAtCurrent()
{
    if (FRunning)
        EndRun(false);
}

void TAnimationModel::ProcessTick(float ticks)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!FRunning || FPause || !(ticks > 0) || !std::isfinite(ticks))
        return;
    const auto end = static_cast<float>(FDuration);
    bool stopped = false;
    if (!FInverse) {
        FTime += ticks;
        if (FTime >= end) {
            // Any overshoot is dropped: with duration 5 and steps of 3, the time goes 3, then 5
            // rather than 6. A plain loop then goes on to 0, so ticks of 1 report times 1, 2, 3,
            // 4, 0 and the end value itself is skipped.
            FTime = end;
            if (FLoop) {
                if (FAutoReverse)
                    FInverse = true;
                else
                    FTime = 0;
            } else if (FAutoReverse && FTickCount == 0) {
                // Counting the turn makes the next end the final one. A duration of 30 thus takes
                // 60 single ticks, 30 out and 30 back.
                ++FTickCount;
                FInverse = true;
            } else {
                stopped = true;
            }
        }
    } else {
        FTime -= ticks;
        if (FTime <= 0) {
            FTime = 0;
            if (FLoop) {
                if (FAutoReverse)
                    FInverse = false;
                else
                    FTime = end;
            } else if (FAutoReverse && FTickCount == 0) {
                ++FTickCount;
                FInverse = false;
            } else {
                stopped = true;
            }
        }
    }
    if (!stopped) {
        DoProcess();
        return;
    }
    // The run is over before its last value is reported: a macro run by that value sees a
    // stopped model, and its own Start or Stop is not undone afterwards.
    FRunning = false;
    // The turn flipped the direction; putting it back lets the next Start run the same way as this
    // one did.
    if (FAutoReverse)
        FInverse = FSavedInverse;
    const std::uint64_t run = FRunSerial;
    DoProcess();
    if (run == FRunSerial && !FRunning && OnFinish)
        OnFinish(*this);
}

void TAnimationModel::Assign(const TAnimationModel& source)
{
    if (&source == this)
        return;
    SetDuration(source.FDuration);
    FInverse = source.FInverse;
    FAutoReverse = source.FAutoReverse;
    FLoop = source.FLoop;
    SetInterpolation(source.FInterpolation);
    SetAnimationType(source.FAnimationType);
    // Copied without the setters' check, since the source's own setters already kept these finite.
    FStartFloat = source.FStartFloat;
    FStopFloat = source.FStopFloat;
    FStartFromCurrent = source.FStartFromCurrent;
}

// ---- TDGAnimator ----

TDGAnimator::TDGAnimator(TAnimationTarget* target)
    : FObj(target)
{
    FModel.OnGetFirstFrame = [this](TAnimationModel&, float& start) {
        if (!FObj || FPropIdx <= 0)
            return;
        // The offset is taken off here and added back on writing. An object at x 150 with an
        // offset of 100 starts from 50; if the offset becomes 120 during the run, that same 50 is
        // written as 170. A property that is not a number counts as 0.
        const double v = FObj->NumberValue(FPropIdx).value_or(0.0) - OffsetOf(FPropIdx);
        if (std::isfinite(v))
            start = SaturateToSingle(v);
    };
    FModel.OnProcess = [this](TAnimationModel&, float value, float) {
        if (FObj && FPropIdx > 0)
            FObj->SetNumberValue(FPropIdx, value + OffsetOf(FPropIdx));
    };
    FModel.OnFinish = [this](TAnimationModel&) { FActive = false; };
}

std::unique_ptr<TDGAnimator> TDGAnimator::CreateFromDataText(TAnimationTarget* target, QStringView text)
{
    auto animator = std::make_unique<TDGAnimator>(target);
    animator->FAniName.clear();
    animator->SetDataString(text);
    return animator;
}

double TDGAnimator::OffsetOf(int code) const
{
    if (!FObj)
        return 0;
    if (code == pcXPos)
        return FObj->ViewOffset().x();
    if (code == pcYPos)
        return FObj->ViewOffset().y();
    return 0;
}

// The name is looked up only here, so a property name changed during a run takes effect at the
// next start.
void TDGAnimator::Bind() { FPropIdx = FPropname.isEmpty() ? -1 : FindPropertyCode(FPropname); }

void TDGAnimator::BeforePlay()
{
    if (!FActive)
        return;
    Bind();
    // Only an empty name is refused; code 0 still runs, and the model's events then skip the
    // target.
    if (!FObj || FPropIdx < 0)
        FActive = false;
    else
        FModel.Start();
}

void TDGAnimator::Action()
{
    if (FActive && FModel.Running())
        FModel.ProcessTick(1);
}

void TDGAnimator::Turn(bool on)
{
    if (on == FActive)
        return;
    // Set before Start, whose first value may run a macro that turns this animator off; with the
    // flag still false that call would be ignored.
    FActive = on;
    if (on && FObj && FObj->InPlayingScene()) {
        Bind();
        if (FPropIdx < 0)
            FActive = false;
        else
            FModel.Start();
        return;
    }
    // Also reached when turned on outside a playing scene: a model that is not running ignores
    // this, and the flag waits for BeforePlay.
    FModel.StopAtCurrent();
}

QString TDGAnimator::GetDataString() const
{
    QString s;
    const auto field = [&s](const QString& v) {
        s += v;
        s += QLatin1Char(';');
    };
    // The order of these fields is the format, and SetDataString reads them back by the same
    // positions.
    field(FAniName);
    field(FPropname);
    field(DGBoolToStr(FActive));
    field(DGFloatToStr(FModel.StartValue()));
    field(DGFloatToStr(FModel.StopValue()));
    field(DGBoolToStr(FModel.StartFromCurrent()));
    field(QString::number(FModel.Duration()));
    field(DGBoolToStr(FModel.AutoReverse()));
    field(DGBoolToStr(FModel.Loop()));
    field(QString::number(FModel.AnimationType()));
    field(QString::number(FModel.Interpolation()));
    return s;
}

void TDGAnimator::SetDataString(QStringView text)
{
    // Split as lines: ";" ends a field, and a line break inside the text ends one as well.
    QString lines = text.toString();
    lines.replace(QLatin1Char(';'), QLatin1Char('\n'));
    // The pair must go first; replacing the lone carriage return first would make two breaks of it
    // and shift the later fields by one.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList f;
    if (!lines.isEmpty()) {
        f = lines.split(QLatin1Char('\n'));
        // The last separator leaves an empty piece behind. Without this, "Move1;" would count as
        // two fields and wipe the property name instead of leaving it.
        if (lines.endsWith(QLatin1Char('\n')))
            f.removeLast();
    }
    const auto n = f.size();
    if (n > 0)
        FAniName = f[0];
    if (n > 1)
        FPropname = f[1];
    // Only the flag is set; reading a text starts no run.
    if (n > 2)
        FActive = DGStrToBool(f[2]);
    if (n > 3)
        FModel.SetStartValue(SaturateToSingle(DGStrToFloatDef(f[3], 0)));
    if (n > 4)
        FModel.SetStopValue(SaturateToSingle(DGStrToFloatDef(f[4], 0)));
    if (n > 5)
        FModel.SetStartFromCurrent(DGStrToBool(f[5]));
    // An unreadable duration becomes 10, while a missing one keeps the old value; "2" is read and
    // then raised to 5.
    if (n > 6)
        FModel.SetDuration(DecimalOr(f[6], 10));
    if (n > 7)
        FModel.SetAutoReverse(DGStrToBool(f[7]));
    if (n > 8)
        FModel.SetLoop(DGStrToBool(f[8]));
    if (n > 9)
        FModel.SetAnimationType(DGStrToIntDef(f[9], 0));
    if (n > 10)
        FModel.SetInterpolation(DGStrToIntDef(f[10], 0));
}

// Finiteness is tested before saturating, because SaturateToSingle would turn an infinity into the
// largest float and NaN into 0, both of which the setters accept.
bool TDGAnimator::SetValueString(QStringView key, double number)
{
    // Counts from scripts are rounded into range (NaN is 0); values that are not finite
    // leave the start and stop as they were.
    if (SameKey(key, u"Start"))
        FModel.SetStartValue(std::isfinite(number) ? SaturateToSingle(number) : NAN);
    else if (SameKey(key, u"Stop"))
        FModel.SetStopValue(std::isfinite(number) ? SaturateToSingle(number) : NAN);
    else if (SameKey(key, u"StartFromCurrent"))
        FModel.SetStartFromCurrent(number != 0);
    else if (SameKey(key, u"AutoReverse"))
        FModel.SetAutoReverse(number != 0);
    else if (SameKey(key, u"Loop"))
        FModel.SetLoop(number != 0);
    else if (SameKey(key, u"Duration"))
        FModel.SetDuration(base::RoundToInt(number));
    else if (SameKey(key, u"Type"))
        FModel.SetAnimationType(base::RoundToInt(number));
    else if (SameKey(key, u"Interpolation"))
        FModel.SetInterpolation(base::RoundToInt(number));
    else
        return false;
    // True means the key was known, even if the setter ignored or clamped the number.
    return true;
}

double TDGAnimator::GetValueString(QStringView key) const
{
    if (SameKey(key, u"Start"))
        return FModel.StartValue();
    if (SameKey(key, u"Stop"))
        return FModel.StopValue();
    if (SameKey(key, u"StartFromCurrent"))
        return FModel.StartFromCurrent() ? 1 : 0;
    if (SameKey(key, u"AutoReverse"))
        return FModel.AutoReverse() ? 1 : 0;
    if (SameKey(key, u"Loop"))
        return FModel.Loop() ? 1 : 0;
    // Reads what was stored, not what was asked for: a Duration set to 2 comes back as 5.
    if (SameKey(key, u"Duration"))
        return FModel.Duration();
    if (SameKey(key, u"Type"))
        return FModel.AnimationType();
    if (SameKey(key, u"Interpolation"))
        return FModel.Interpolation();
    return 0;
}

// ---- TAnimatorList ----

TDGAnimator& TAnimatorList::Add(std::unique_ptr<TDGAnimator> animator)
{
    // The animator must not be null, as it is dereferenced at once. The returned reference
    // outlives growth of the list, which moves only the pointers. One added during a walk is still
    // reached by that walk.
    FItems.push_back(std::move(animator));
    return *FItems.back();
}

TDGAnimator* TAnimatorList::Find(QStringView name) const
{
    for (const auto& a : FItems)
        if (SameKey(a->Name(), name))
            return a.get();
    return nullptr;
}

TDGAnimator* TAnimatorList::At(std::size_t index) const
{
    return index < FItems.size() ? FItems[index].get() : nullptr;
}

// The index must be valid. While item 2 is being stepped, its walk stands at 3: removing item 0 or
// item 2 moves it to 2, where the old item 3 now lies, while removing item 3 leaves it at 3, now
// the old item 4.
void TAnimatorList::RemoveAt(std::size_t index)
{
    // Every walk in progress keeps its place: the items after the removed one move down.
    for (std::size_t* walk : FWalks)
        if (index < *walk)
            --*walk;
    FRemoved.push_back(std::move(FItems[index]));
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
    FreeRemovedWhenIdle();
}

bool TAnimatorList::Remove(QStringView name)
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (SameKey(FItems[i]->Name(), name)) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

void TAnimatorList::Clear()
{
    // Position 0 ends a walk over the emptied list, yet lets it reach animators that the same
    // macro adds afterwards.
    for (std::size_t* walk : FWalks)
        *walk = 0;
    for (auto& a : FItems)
        FRemoved.push_back(std::move(a));
    FItems.clear();
    FreeRemovedWhenIdle();
}

void TAnimatorList::FreeRemovedWhenIdle()
{
    if (FWalks.empty())
        FRemoved.clear();
}

template <typename Step>
void TAnimatorList::Walk(Step step)
{
    // A walk by index that survives removals made by the macros its steps run: RemoveAt moves
    // the position back with the items, and a removed animator stays alive until the end.
    std::size_t next = 0;
    FWalks.push_back(&next);
    while (next < FItems.size()) {
        TDGAnimator* a = FItems[next].get();
        // Advancing before the step counts the current item as passed, which is what RemoveAt's
        // comparison relies on when an animator removes itself.
        ++next;
        step(*a);
    }
    // Nested walks end in reverse order, so the last entry is this one. It must go before the
    // check below, which frees nothing while a walk is registered.
    FWalks.pop_back();
    FreeRemovedWhenIdle();
}

void TAnimatorList::BeforePlay()
{
    Walk([](TDGAnimator& a) { a.BeforePlay(); });
}

void TAnimatorList::Action()
{
    Walk([](TDGAnimator& a) { a.Action(); });
}

} // namespace lumora::scene
