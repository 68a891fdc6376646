/*
 * Drifts an image by a fixed step per tick and sets its scale from how far it has come, wrapping
 * around at the ends of the run. Action adds the step and then calls UpdateRunScale, the one place
 * where the position is wrapped and FScale is derived from it. Draw calls it again without
 * touching the cross coordinate, so a position or limit changed between ticks shows at once.
 * Orient picks the axis whose progress counts: 1 is vertical, any other value horizontal.
 */
#include "scene/effects/run_scale_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_support.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumora::scene {

using effects::Clamp16;
using effects::Round16;
using effects::RoundInt;

namespace {

// Only "1 or not" is read: a value beyond the byte is cut to the byte, never becoming 1.
std::uint8_t OrientByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

TDGObjRunScale::TDGObjRunScale() { FStyle = kRunScaleKindCode; }

void TDGObjRunScale::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kRunScaleKindCode;
    if (const auto* run = dynamic_cast<const TDGObjRunScale*>(&source)) {
        Orient = run->Orient;
        FDx = run->FDx;
        FDy = run->FDy;
        FFromX = run->FFromX;
        FFromY = run->FFromY;
        MinScale = run->MinScale;
        MaxScale = run->MaxScale;
        FScale = run->FScale;
        IsRandom = run->IsRandom;
        ToX = run->ToX;
        ToY = run->ToY;
        Reverse = run->Reverse;
    }
}

// ---- property text and codes ----

QString TDGObjRunScale::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    // Appends key, value and CR; the colon belongs to the keys here, while SetPropText compares
    // them without it.
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Orient:"), QString::number(Orient));
    line(QLatin1StringView("FromX:"), QString::number(FFromX));
    line(QLatin1StringView("FromY:"), QString::number(FFromY));
    line(QLatin1StringView("DX:"), QString::number(FDx));
    line(QLatin1StringView("DY:"), QString::number(FDy));
    line(QLatin1StringView("MinScale:"), QString::number(MinScale));
    line(QLatin1StringView("MaxScale:"), QString::number(MaxScale));
    line(QLatin1StringView("Scale:"), QString::number(FScale));
    line(QLatin1StringView("ToX:"), QString::number(ToX));
    line(QLatin1StringView("ToY:"), QString::number(ToY));
    line(QLatin1StringView("Random:"), DGBoolToStr(IsRandom));
    line(QLatin1StringView("Reverse:"), DGBoolToStr(Reverse));
    return text;
}

void TDGObjRunScale::SetPropText(const QString& key, const QString& value)
{
    // Text that is no number reads as 0. The steps and scales are held to 16 bits, the run's ends
    // take any 32-bit value.
    auto number = [&] { return DGStrToIntDef(value, 0); };
    if (key == QLatin1StringView("Orient"))
        Orient = OrientByte(number());
    else if (key == QLatin1StringView("FromX"))
        FFromX = number();
    else if (key == QLatin1StringView("FromY"))
        FFromY = number();
    else if (key == QLatin1StringView("DX"))
        FDx = Clamp16(number());
    else if (key == QLatin1StringView("DY"))
        FDy = Clamp16(number());
    else if (key == QLatin1StringView("MinScale"))
        MinScale = Clamp16(number());
    else if (key == QLatin1StringView("MaxScale"))
        MaxScale = Clamp16(number());
    else if (key == QLatin1StringView("Scale"))
        FScale = Clamp16(number());
    else if (key == QLatin1StringView("ToX"))
        ToX = number();
    else if (key == QLatin1StringView("ToY"))
        ToY = number();
    else if (key == QLatin1StringView("Random"))
        IsRandom = DGStrToBool(value);
    else if (key == QLatin1StringView("Reverse"))
        Reverse = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjRunScale::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const bool flag = number != 0 && !std::isnan(number);
    switch (code) {
    case pcFromX: FFromX = RoundInt(number); break;
    case pcFromY: FFromY = RoundInt(number); break;
    case pcDX: FDx = Round16(number); break;
    case pcDY: FDy = Round16(number); break;
    case pcRandom: IsRandom = flag; break;
    case pcToX: ToX = RoundInt(number); break;
    case pcToY: ToY = RoundInt(number); break;
    case pcMinScale: MinScale = Round16(number); break;
    case pcMaxScale: MaxScale = Round16(number); break;
    // Lasts only until the next UpdateRunScale, which derives the scale from the position again.
    case pcCurrentScale: FScale = Round16(number); break;
    case pcReverse: Reverse = flag; break;
    // The value is clamped, not cut: 257 ends as 255, where a plain cut to 8 bits would give 1 and
    // turn the run vertical.
    case pcOrientation: Orient = OrientByte(RoundInt(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjRunScale::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcFromX: number = FFromX; break;
    case pcFromY: number = FFromY; break;
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcRandom: number = IsRandom ? 1 : 0; break;
    case pcToX: number = ToX; break;
    case pcToY: number = ToY; break;
    case pcMinScale: number = MinScale; break;
    case pcMaxScale: number = MaxScale; break;
    case pcCurrentScale: number = FScale; break;
    case pcReverse: number = Reverse ? 1 : 0; break;
    case pcOrientation: number = Orient; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjRunScale::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcFromX, pcToX, pcDX, pcFromY, pcToY, pcDY, pcMinScale, pcMaxScale, pcCurrentScale, pcReverse,
                     pcRandom})
        AddPropertyName(list, code);
}

// ---- per tick ----

void TDGObjRunScale::Action()
{
    if (!FEnabled)
        return;
    // The image is fetched even while the object is inactive, because it stands first in the test.
    if (!effects::FetchImage(*this) || !FActive)
        return;
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    // Without a step the scale is not updated here either; Draw still does it.
    if (FDx == 0 && FDy == 0)
        return;
    const float oldX = Fx;
    const float oldY = Fy;
    Fx += FDx;
    Fy += FDy;
    UpdateRunScale(true);
    // Reported after the wrap, so a jump from one end to the other arrives as one move.
    PositionChanged(oldX, oldY, Fx, Fy);
}

void TDGObjRunScale::UpdateRunScale(bool reposition)
{
    // Spans in 64 bits: the ends are any 32-bit values.
    const double spanX = std::max<std::int64_t>(std::llabs(std::int64_t(ToX) - FFromX), 1);
    // The minimum of 1 keeps equal ends from dividing by zero below.
    const double spanY = std::max<std::int64_t>(std::llabs(std::int64_t(ToY) - FFromY), 1);
    const bool alongY = Orient == 1;
    float& v = alongY ? Fy : Fx;
    float& cross = alongY ? Fx : Fy;
    const double from = alongY ? FFromY : FFromX;
    const double to = alongY ? ToY : ToX;
    const double span = alongY ? spanY : spanX;
    const double crossSpan = alongY ? spanX : spanY;
    const double crossStart = alongY ? FFromX : FFromY;
    bool outside = false;
    if (from < to) {
        // Leaving at one end enters at the other. With 0 to 320 and a step of 8, 316 becomes 324
        // and is set to 0; with a step of -8, 4 becomes -4 and is set to 320. Both ends themselves
        // are still inside.
        outside = v < from || v > to;
        if (v < from)
            v = static_cast<float>(to);
        else if (v > to)
            v = static_cast<float>(from);
    } else {
        // The same with the ends swapped, for a run towards smaller values. Equal ends come here
        // too, and any other position falls back to that one point.
        outside = v > from || v < to;
        if (v > from)
            v = static_cast<float>(to);
        else if (v < to)
            v = static_cast<float>(from);
    }
    // A position that is no number at all starts the run again.
    if (!std::isfinite(v)) {
        // Comparisons with NaN are false, so it passes the wrap above unchanged; an infinity has
        // already been wrapped there.
        v = static_cast<float>(from);
        outside = true;
    }
    // The cross coordinate changes only when a new pass begins, and not from Draw, so drawing does
    // not pick a new random place.
    if (outside && reposition)
        cross = static_cast<float>(IsRandom ? double(RoundInt(ScriptRandom() * crossSpan)) : crossStart);
    // In double precision: a distance of any 32-bit size times a 16-bit scale range.
    const double distance = std::fabs(double(RoundInt(v)) - from);
    // Example: a run from 0 to 320, position 64, scales 50 and 100. The step is 50 * 64 / 320 =
    // 10, so the scale is 60, or 90 with Reverse.
    const double step = std::fabs(double(MaxScale) - MinScale) * distance / span;
    FScale = Round16(Reverse ? MaxScale - step : MinScale + step);
}

// ---- drawing ----

void TDGObjRunScale::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const base::TDibObject* dib = effects::FetchImage(*this);
    if (!dib || dib->IsEmpty())
        return;
    UpdateRunScale(false);
    // FScale is in percent: 60 draws at 0.6.
    const float scale = float(FScale) / 100.0f;
    if (std::fabs(scale) < 1e-6f)
        return;
    // The position is rounded for drawing only; Fx and Fy keep their fractions.
    context.DrawScale(dib, float(RoundInt(Fx)), float(RoundInt(Fy)), scale, scale,
                      static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100)), QPointF(0.5, 0.5));
}

KindInfo RunScaleKindInfo() { return RecordKindInfo<TDGObjRunScale>(kRunScaleKindCode); }

} // namespace lumora::scene
