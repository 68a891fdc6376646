/*
 * Counts frames down and runs the object's ecUser macro when the count runs out. SetActive loads
 * CountTime from FInterval, Action lowers it by one per call and reloads it after firing, so a
 * changed interval takes effect at the next load and not in the middle of a count. Property text,
 * script codes and copying only set up these fields.
 */
#include "scene/interactive/timer_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

std::int16_t Clamp16(std::int64_t value)
{
    return static_cast<std::int16_t>(
        RoundToRange(static_cast<double>(value), std::numeric_limits<std::int16_t>::min(),
                     std::numeric_limits<std::int16_t>::max()));
}

} // namespace

TDGObjTimer::TDGObjTimer()
{
    FActive = false;
    FID = -1;
    FStyle = kTimerKindCode;
    macroUserName = QStringLiteral("OnTimer");
}

void TDGObjTimer::SetActive(bool value)
{
    // Activating a running timer again does not restart its count.
    if (value == FActive)
        return;
    FActive = value;
    CountTime = FInterval;
}

QString TDGObjTimer::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    text += QStringLiteral("Interval:") + QString::number(FInterval) + QLatin1Char('\r');
    text += QStringLiteral("AutoDie:") + DGBoolToStr(FAutoDie) + QLatin1Char('\r');
    return text;
}

void TDGObjTimer::SetPropText(const QString& key, const QString& value)
{
    // Text that is no integer reads as 10. Zero and negative values pass here, unlike in SetValue,
    // and make an active timer fire on each Action, as an interval of 1 does.
    if (key == QLatin1StringView("Interval"))
        FInterval = Clamp16(DGStrToIntDef(value, 10));
    else if (key == QLatin1StringView("AutoDie"))
        FAutoDie = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjTimer::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kTimerKindCode;
    if (const auto* timer = dynamic_cast<const TDGObjTimer*>(&source)) {
        FInterval = timer->FInterval;
        FAutoDie = timer->FAutoDie;
    }
    // An active copy fires on its first frame.
    CountTime = 0;
}

bool TDGObjTimer::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    FStyle = kTimerKindCode;
    FID = -1;
    // CountTime needs no value here, as the next SetActive(true) loads it.
    FActive = false;
    return ok;
}

void TDGObjTimer::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // NaN compares unequal to 0, so without the second test it would switch the flag on.
    case pcAutoDie: FAutoDie = number != 0 && !std::isnan(number); break;
    case pcInterval: {
        const std::int64_t n = RoundToRange(number, std::numeric_limits<std::int16_t>::min(),
                                            std::numeric_limits<std::int16_t>::max());
        FInterval = static_cast<std::int16_t>(n <= 0 ? 1 : n);
        break;
    }
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjTimer::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcAutoDie: number = FAutoDie ? 1 : 0; break;
    case pcInterval: number = FInterval; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjTimer::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    AddPropertyName(list, pcInterval);
    AddPropertyName(list, pcAutoDie);
}

void TDGObjTimer::Action()
{
    // A disabled timer keeps its count and goes on from there once enabled.
    if (!FActive || !FEnabled)
        return;
    // With an interval of 3 the count goes 2, 1, 0 and the third call fires. A count of 0, as
    // CopyFrom leaves it, drops to -1 and fires at once.
    if (--CountTime > 0)
        return;
    // Cleared before the macro runs, so a macro that activates the timer again keeps it going.
    if (FAutoDie)
        FActive = false;
    // The macro may free this timer; the count is only reset while it still lives.
    const ObjRef self(this);
    if (FParent && Macro(ecUser))
        FParent->RunMacro(this, ecUser, Macro(ecUser));
    if (self)
        CountTime = FInterval;
}

KindInfo TimerKindInfo() { return RecordKindInfo<TDGObjTimer>(kTimerKindCode); }

} // namespace lumora::scene
