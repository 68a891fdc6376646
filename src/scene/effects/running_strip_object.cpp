/*
 * Moves a source offset through a picture on each tick and paints the picture in up to two parts,
 * so that it reads as one unbroken strip. Action adds FDelta to FOrg, wraps it and writes the
 * rounded result to the base's origin on the running axis. Draw places the parts by the fractional
 * FOrg but decides by the rounded origin whether the second part is needed. The running axis is
 * fixed at construction by FVertical, and the property, size, wrap and drawing code all branch on
 * it.
 */
#include "scene/effects/running_strip_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_support.h"
#include "scene/objects/record_kind.h"

#include <cmath>

namespace lumora::scene {

using effects::RoundInt;

namespace {

// NaN or infinity would spoil FOrg as soon as it is added, so such a step becomes 1.
float StepOrDefault(double value) { return std::isfinite(value) ? static_cast<float>(value) : 1.0f; }

} // namespace

TDGObjRunStrip::TDGObjRunStrip(bool vertical)
    : FVertical(vertical)
{
    FStyle = static_cast<std::uint8_t>(vertical ? kRunVertKindCode : kRunHorzKindCode);
}

void TDGObjRunStrip::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set after the base copy, so that the kind code agrees with FVertical, which stays this
    // object's own even when the source runs along the other axis.
    FStyle = static_cast<std::uint8_t>(FVertical ? kRunVertKindCode : kRunHorzKindCode);
    if (const auto* strip = dynamic_cast<const TDGObjRunStrip*>(&source))
        FDelta = strip->FDelta;
    // The origin on the running axis is not reset with it; the next tick that passes the checks in
    // Action writes it from FOrg.
    FOrg = 0;
}

int TDGObjRunStrip::StepCode() const { return FVertical ? pcDY : pcDX; }

QLatin1StringView TDGObjRunStrip::StepKey() const
{
    return FVertical ? QLatin1StringView("DY") : QLatin1StringView("DX");
}

// ---- property text and codes ----

QString TDGObjRunStrip::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + StepKey() + QLatin1Char(':') + DGFloatToStr(FDelta) + QLatin1Char('\r');
}

void TDGObjRunStrip::SetPropText(const QString& key, const QString& value)
{
    // Only the key of the object's own axis is taken, so a strip along Y passes "DX" on to the
    // base. A stored fraction is kept even along Y, where SetValue rounds.
    if (key == StepKey())
        FDelta = StepOrDefault(DGStrToFloatDef(value, 1));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjRunStrip::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    if (code != StepCode()) {
        TDGObjBase::SetValue(code, number, text, object);
        return;
    }
    FDelta = StepOrDefault(number);
    // Along Y a script's 0.4 becomes 0, which halts the strip and also drops the second part in
    // Draw.
    if (FVertical)
        FDelta = static_cast<float>(RoundInt(FDelta));
}

int TDGObjRunStrip::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    if (code != StepCode())
        return TDGObjBase::GetValue(code, number, text, object);
    number = FDelta;
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjRunStrip::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    AddPropertyName(list, StepCode());
}

// ---- size ----

void TDGObjRunStrip::SetWidth(int value)
{
    if (!FVertical)
        TDGObjBase::SetWidth(value);
}

void TDGObjRunStrip::SetHeight(int value)
{
    if (FVertical)
        TDGObjBase::SetHeight(value);
}

void TDGObjRunStrip::SetSize(int width, int height)
{
    // The fixed side is handed on with its current value, so one base call covers both sides.
    if (FVertical)
        TDGObjBase::SetSize(FWidth, height);
    else
        TDGObjBase::SetSize(width, FHeight);
}

// ---- per tick ----

void TDGObjRunStrip::Action()
{
    if (!FEnabled)
        return;
    const base::TDibObject* dib = effects::FetchImage(*this);
    if (!FActive || !dib)
        return;
    if (FPathMoving)
        PathMovingStep();
    const int size = FVertical ? dib->Height() : dib->Width();
    FOrg += FDelta;
    // An offset that ran far beyond the picture (a huge step) comes back into it, so the
    // rounding below stays in range and the strip keeps wrapping.
    if (!std::isfinite(FOrg))
        FOrg = 0;
    else if (size > 0 && std::fabs(FOrg) > 2.0f * float(size))
        FOrg = std::fmod(FOrg, float(size));
    int& origin = RunningOrigin();
    origin = RoundInt(FOrg);
    const bool upward = FVertical ? FDelta > 0 : FDelta >= 0;
    if (upward) {
        // With a size of 100 and a step of 3, an offset of 99 moves to 102 and restarts at 1. An
        // offset of exactly 100 passes; Draw then has a first part of no extent and the second one
        // fills the window.
        if (origin > size) {
            origin = 1;
            FOrg = 1;
        }
    } else if (FDelta < 0 && origin < 0) {
        // Running back at a step of -3, an offset of 1 becomes -2 and restarts at 99 for a size of
        // 100. FOrg is set too, or the next tick would go on from -2.
        origin = size - 1;
        FOrg = float(origin);
    }
    FParentSetPos = false;
}

// ---- drawing ----

void TDGObjRunStrip::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || FWidth <= 0 || FHeight <= 0)
        return;
    const base::TDibObject* dib = effects::FetchImage(*this);
    if (!dib || dib->IsEmpty())
        return;
    const double w = dib->Width();
    const double h = dib->Height();
    const QPointF plain(1, 1);
    if (!FVertical) {
        effects::DrawPartInside(context, dib, QPointF(Fx, Fy), QPointF(FOrg, FOriginY), QSizeF(w - FOrg, h - FOriginY),
                                QPointF(FFlipX, FFlipY), FTrans);
        // With a picture and window 100 wide and an offset of 30, the first part shows source
        // columns 30 to 99 and the second starts at Fx + 69 with the first 30 columns.
        if (FOriginX + FWidth > w)
            effects::DrawPartInside(context, dib, QPointF(Fx + w - FOrg - 1, Fy), QPointF(0, FOriginY),
                                    QSizeF(FOrg + FWidth - w, h - FOriginY), plain, FTrans);
        return;
    }
    effects::DrawPartInside(context, dib, QPointF(Fx, Fy), QPointF(FOriginX, FOrg), QSizeF(w - FOriginX, h - FOrg),
                            QPointF(FFlipX, FFlipY), FTrans);
    if (FOriginY + FHeight > h && FDelta != 0)
        effects::DrawPartInside(context, dib, QPointF(Fx, Fy + h - FOrg), QPointF(FOriginX, 0),
                                QSizeF(FWidth - FOriginX, FOrg + FHeight - h), plain, FTrans);
}

// ---- hit tests ----

bool TDGObjRunStrip::PtInObject(float x, float y) const { return IsSolidAt(x - Fx, y - Fy); }

// Coordinates are relative to the object. The whole window counts as solid, whatever the picture
// shows there, and the far edges are outside: at a width of 100, x = 0 hits and x = 100 does not.
bool TDGObjRunStrip::IsSolidAt(float x, float y) const { return x >= 0 && x < FWidth && y >= 0 && y < FHeight; }

KindInfo RunHorzKindInfo() { return RecordKindInfo<TDGObjRunHorz>(kRunHorzKindCode); }

KindInfo RunVertKindInfo() { return RecordKindInfo<TDGObjRunVert>(kRunVertKindCode); }

} // namespace lumora::scene
