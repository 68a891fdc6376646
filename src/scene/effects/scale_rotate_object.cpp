/*
 * Turns an image, scales it separately along X and Y and lets it drift through a region, with an
 * independent step for each of these. Action advances the angle, then the factors, then the
 * position, and reverses or wraps each value at its limits. Changes of angle or factor made
 * through the setters end in Transformed, which updates the children, the stored bounds and the
 * event in that order; the factor steps of a tick write the fields directly. Drawing and hit tests
 * read the current angle, factors and pivot, so these must always match what UpdateLocalRect last
 * used.
 */
#include "scene/effects/scale_rotate_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumora::scene {

namespace {

// Older scene files keep the scale ranges and steps as percents.
void FromPercent(float& value)
{
    // The setters allow no factor above 5, so a larger number is taken as a percent: 80 becomes
    // 0.8, while 1.5 stays as it is.
    if (value > 5)
        value /= 100;
}

float Limited(double number, float low, float fallback)
{
    // The fallback is limited as well, so a stored value outside the range is brought in when it
    // serves as one. With a low end of 0.05, a script's 0 becomes 0.05 and 9 becomes 5.
    return std::clamp(NumberToFloat(number, fallback), low, 5.0f);
}

} // namespace

TDGObjScaleRotate::TDGObjScaleRotate() { FStyle = kScaleRotateKindCode; }

// Must be called after every change of pivot, angle or factor, because FLocalRect is not derived
// on demand.
void TDGObjScaleRotate::UpdateLocalRect()
{
    FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
}

QString TDGObjScaleRotate::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    // The steps and limits are written, but the current FAngle, FScaleX and FScaleY get no line
    // here.
    AppendPropLine(text, "DAngle", DGFloatToStr(FDAngle));
    AppendPropLine(text, "OScaleX", DGFloatToStr(FOScaleX));
    AppendPropLine(text, "OScaleY", DGFloatToStr(FOScaleY));
    AppendPropLine(text, "DScaleX", DGFloatToStr(FDScaleX));
    AppendPropLine(text, "DScaleY", DGFloatToStr(FDScaleY));
    AppendPropLine(text, "MScaleX", DGFloatToStr(FMScaleX));
    AppendPropLine(text, "MScaleY", DGFloatToStr(FMScaleY));
    AppendPropLine(text, "DX", DGFloatToStr(FDx));
    AppendPropLine(text, "DY", DGFloatToStr(FDy));
    AppendPropLine(text, "Region", DGRectFToStr(FRegion));
    AppendPropLine(text, "Return", DGBoolToStr(FReturn));
    AppendPropLine(text, "Rocking", DGBoolToStr(FRocking));
    AppendPropLine(text, "MinAngle", DGFloatToStr(FMinAngle));
    AppendPropLine(text, "MaxAngle", DGFloatToStr(FMaxAngle));
    AppendPropLine(text, "CenterX", DGFloatToStr(FCenterPos.x()));
    AppendPropLine(text, "CenterY", DGFloatToStr(FCenterPos.y()));
    AppendPropLine(text, "TransChilds", DGBoolToStr(FTransformChildren));
    return text;
}

void TDGObjScaleRotate::SetPropText(const QString& key, const QString& value)
{
    struct FloatKey {
        const char* key;
        float TDGObjScaleRotate::*field;
        float def;
    };
    // Maps each float key to its field and to the value used when the text holds no number. The
    // defaults differ on purpose of use: 0.1 for the starting factors, 1 for the largest ones and
    // 0 for steps and angles. A further float property needs a row here and a line in GetPropsText
    // with the same key.
    static constexpr FloatKey kFloats[] = {
        {"DAngle", &TDGObjScaleRotate::FDAngle, 0},    {"OScaleX", &TDGObjScaleRotate::FOScaleX, 0.1f},
        {"OScaleY", &TDGObjScaleRotate::FOScaleY, 0.1f}, {"DScaleX", &TDGObjScaleRotate::FDScaleX, 0},
        {"DScaleY", &TDGObjScaleRotate::FDScaleY, 0},  {"MScaleX", &TDGObjScaleRotate::FMScaleX, 1},
        {"MScaleY", &TDGObjScaleRotate::FMScaleY, 1},  {"DX", &TDGObjScaleRotate::FDx, 0},
        {"DY", &TDGObjScaleRotate::FDy, 0},            {"MinAngle", &TDGObjScaleRotate::FMinAngle, 0},
        {"MaxAngle", &TDGObjScaleRotate::FMaxAngle, 0},
    };
    // A match returns at once, so the keys in the table, "DX" and "DY" among them, do not reach
    // the base.
    for (const FloatKey& k : kFloats)
        if (key == QLatin1StringView(k.key)) {
            this->*k.field = PropFloat(value, k.def);
            return;
        }
    if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("Return"))
        FReturn = DGStrToBool(value);
    else if (key == QLatin1StringView("Rocking"))
        FRocking = DGStrToBool(value);
    else if (key == QLatin1StringView("CenterX"))
        FCenterPos.setX(PropFloat(value, 0.5f));
    else if (key == QLatin1StringView("CenterY"))
        FCenterPos.setY(PropFloat(value, 0.5f));
    else if (key == QLatin1StringView("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

bool TDGObjScaleRotate::ReadFromStream(base::ByteReader& reader, int version)
{
    // The base has to read the record first, as the conversion works on the finished fields. A
    // failed read returns with the factors unconverted.
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // Decided by the size of each value alone; the version is not consulted. Angles and drift
    // steps are left out, since large numbers are normal for them.
    for (float* value : {&FOScaleX, &FOScaleY, &FDScaleX, &FDScaleY, &FMScaleX, &FMScaleY})
        FromPercent(*value);
    return true;
}

void TDGObjScaleRotate::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Restores this kind's code after the base copy, whatever kind the source is.
    FStyle = kScaleRotateKindCode;
    // The copy starts unturned at factor 1.
    if (const auto* from = dynamic_cast<const TDGObjScaleRotate*>(&source)) {
        FCenterPos = from->FCenterPos;
        FDAngle = from->FDAngle;
        FOScaleX = from->FOScaleX;
        FOScaleY = from->FOScaleY;
        FMScaleX = from->FMScaleX;
        FMScaleY = from->FMScaleY;
        FDScaleX = from->FDScaleX;
        FDScaleY = from->FDScaleY;
        FDx = from->FDx;
        FDy = from->FDy;
        FRegion = from->FRegion;
        FReturn = from->FReturn;
        FRocking = from->FRocking;
        FMinAngle = from->FMinAngle;
        FMaxAngle = from->FMaxAngle;
        FTransformChildren = from->FTransformChildren;
    }
    // Needed even when the source is of another kind, because the base part of the copy may have
    // changed the frame.
    UpdateLocalRect();
}

void TDGObjScaleRotate::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // A code that names a region side is finished here; the switch sees the remaining ones.
    if (SetRegionSide(FRegion, code, NumberToFloat(number, 0)))
        return;
    switch (code) {
    case pcDX: FDx = NumberToFloat(number, FDx); break;
    case pcDY: FDy = NumberToFloat(number, FDy); break;
    case pcReturn: FReturn = NumberIsTrue(number); break;
    case pcDAngle: FDAngle = NumberToFloat(number, FDAngle); break;
    // The limits of the factor range are clamped on entry, with 0.01 as the lowest start and 0.05
    // as the lowest maximum. The steps below are not clamped and may be negative.
    case pcOriginScaleX: FOScaleX = Limited(number, 0.01f, FOScaleX); break;
    case pcOriginScaleY: FOScaleY = Limited(number, 0.01f, FOScaleY); break;
    case pcMaxScaleX: FMScaleX = Limited(number, 0.05f, FMScaleX); break;
    case pcMaxScaleY: FMScaleY = Limited(number, 0.05f, FMScaleY); break;
    case pcDScaleX: FDScaleX = NumberToFloat(number, FDScaleX); break;
    case pcDScaleY: FDScaleY = NumberToFloat(number, FDScaleY); break;
    // Current angle, factors and pivot go through their setters so that bounds and children
    // follow; the plain assignments only affect later ticks.
    case pcScale: SetScale(NumberToFloat(number, FScaleX)); break;
    case pcAngle: SetAngle(NumberToFloat(number, FAngle)); break;
    case pcMinAngle: FMinAngle = NumberToFloat(number, FMinAngle); break;
    case pcMaxAngle: FMaxAngle = NumberToFloat(number, FMaxAngle); break;
    case pcScaleX: SetScaleX(NumberToFloat(number, FScaleX)); break;
    case pcScaleY: SetScaleY(NumberToFloat(number, FScaleY)); break;
    case pcRocking: FRocking = NumberIsTrue(number); break;
    case pcCenterX: SetCenterX(NumberToFloat(number, float(FCenterPos.x()))); break;
    case pcCenterY: SetCenterY(NumberToFloat(number, float(FCenterPos.y()))); break;
    case pcTransChilds: FTransformChildren = NumberIsTrue(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjScaleRotate::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // pcScale sets both factors at once but has no case here, so reading it falls through to the
    // base; pcScaleX and pcScaleY give the separate values.
    if (!GetRegionSide(FRegion, code, number)) {
        switch (code) {
        case pcDX: number = FDx; break;
        case pcDY: number = FDy; break;
        case pcReturn: number = FReturn ? 1 : 0; break;
        case pcDAngle: number = FDAngle; break;
        case pcOriginScaleX: number = FOScaleX; break;
        case pcOriginScaleY: number = FOScaleY; break;
        case pcMaxScaleX: number = FMScaleX; break;
        case pcMaxScaleY: number = FMScaleY; break;
        case pcDScaleX: number = FDScaleX; break;
        case pcDScaleY: number = FDScaleY; break;
        case pcAngle: number = FAngle; break;
        case pcMinAngle: number = FMinAngle; break;
        case pcMaxAngle: number = FMaxAngle; break;
        case pcScaleX: number = FScaleX; break;
        case pcScaleY: number = FScaleY; break;
        case pcRocking: number = FRocking ? 1 : 0; break;
        case pcCenterX: number = FCenterPos.x(); break;
        case pcCenterY: number = FCenterPos.y(); break;
        case pcTransChilds: number = FTransformChildren ? 1 : 0; break;
        default: return TDGObjBase::GetValue(code, number, text, object);
        }
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjScaleRotate::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcAngle, pcDAngle, pcOriginScaleX, pcOriginScaleY, pcMaxScaleX, pcMaxScaleY, pcDScaleX,
                     pcDScaleY, pcScaleX, pcScaleY, pcScale, pcDX, pcDY, pcReturn, pcRocking, pcMinAngle,
                     pcMaxAngle, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcCenterX, pcCenterY,
                     pcTransChilds})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjScaleRotate::Transformed()
{
    // Children and bounds are brought up to date before the event, so a handler already sees the
    // new state.
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    DoTransformEvent();
}

void TDGObjScaleRotate::SetAngle(float value)
{
    // A turn that overflowed the float range stays where it was.
    if (value == FAngle || !std::isfinite(value))
        return;
    FAngle = value;
    Transformed();
}

void TDGObjScaleRotate::SetScaleX(float value)
{
    // There is no test for an equal value, so setting the same factor again still updates the
    // children and raises the event.
    FScaleX = std::clamp(value, 0.01f, 5.0f);
    Transformed();
}

void TDGObjScaleRotate::SetScaleY(float value)
{
    FScaleY = std::clamp(value, 0.01f, 5.0f);
    Transformed();
}

void TDGObjScaleRotate::SetScale(float value)
{
    // Both factors are set before the single Transformed call, so children and handlers do not see
    // a state with only one axis changed.
    FScaleX = FScaleY = std::clamp(value, 0.01f, 5.0f);
    Transformed();
}

void TDGObjScaleRotate::SetCenterX(float value)
{
    FCenterPos.setX(value);
    // A new pivot alters the centres of the children and the bounds, but unlike a turn or a
    // scaling it raises no transform event.
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

void TDGObjScaleRotate::SetCenterY(float value)
{
    FCenterPos.setY(value);
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

// ---- per tick ----

bool TDGObjScaleRotate::StepEnds(float& factor, float& step, float origin, float maximum) const
{
    // An axis that does not step cannot end, even if its factor lies outside the range. The limits
    // are expected in order, with origin not above maximum.
    if (step == 0)
        return false;
    bool end = false;
    // With limits of 0.5 and 1 and a step of 0.25, a factor of 1.25 is past the end. With Return
    // only the step turns to -0.25 and the next tick brings 1; without it the factor restarts at
    // 0.5. The overshoot itself is not trimmed with Return.
    if (factor > maximum) {
        end = true;
        if (FReturn)
            step = -step;
        else
            factor = origin;
    }
    // The mirrored case for a shrinking factor, which without Return restarts at the maximum. A
    // factor just reset to origin above does not trigger it, as the comparison is strict.
    if (origin > factor) {
        end = true;
        if (FReturn)
            step = -step;
        else
            factor = maximum;
    }
    return end;
}

void TDGObjScaleRotate::DriftAxis(float& position, float& step, float low, float high) const
{
    // The object's position is compared, not its far edge, so the picture can extend past the
    // region. With limits of 0 and 300 and a step of 4, 302 wraps to 0, or with Return stays for
    // this tick and goes to 298 on the next.
    if (position > high) {
        if (FReturn)
            step = -step;
        else
            position = low;
    }
    if (low > position) {
        if (FReturn)
            step = -step;
        else
            position = high;
    }
}

void TDGObjScaleRotate::Action()
{
    if (!FEnabled || !FActive)
        return;
    // The result is not used: turning, scaling and drifting go on even without an image.
    FetchImage(*this);
    if (FDAngle != 0) {
        // Rocking needs a real interval. Equal or swapped limits switch it off for good, and the
        // object then turns on in one direction.
        if (FRocking && !(FMinAngle < FMaxAngle))
            FRocking = false;
        const float angle = FAngle + FDAngle;
        // By the sign of the step, so that limits on one side of 0 are kept too.
        if (FRocking && ((FDAngle > 0 && angle >= FMaxAngle) || (FDAngle < 0 && angle <= FMinAngle)))
            FDAngle = -FDAngle;
        // The angle from before the reversal is still applied. With limits of -30 and 30, 28 plus
        // 5 gives 33 and the step becomes -5, so the next tick is back at 28.
        SetAngle(angle);
    }
    if (FDScaleX != 0 || FDScaleY != 0) {
        // Stepped without the setters, so the clamp to 0.01..5 does not apply, and this step
        // itself calls neither TransformChildren nor the transform event.
        FScaleX += FDScaleX;
        FScaleY += FDScaleY;
        // Both axes are evaluated into variables first; calling StepEnds inside the condition
        // below would let a result on X skip the wrap or reversal on Y.
        const bool endX = StepEnds(FScaleX, FDScaleX, FOScaleX, FMScaleX);
        const bool endY = StepEnds(FScaleY, FDScaleY, FOScaleY, FMScaleY);
        UpdateLocalRect();
        // Raised once per tick even if both axes end together. The object stays active and goes on
        // from the restarted factor, so the event comes again on each round.
        if (!FReturn && (endX || endY))
            DoEndEvent();
    }
    // When the flag is set, the object's own movement is skipped for this one tick, while its turn
    // and scaling above have already taken place.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    const float oldX = Fx, oldY = Fy;
    // A path takes precedence: while it runs, the drift steps are neither applied nor reversed.
    if (FPathMoving) {
        PathMovingStep();
    } else if (FDx != 0 || FDy != 0) {
        Fx += FDx;
        Fy += FDy;
        DriftAxis(Fx, FDx, float(FRegion.left()), float(FRegion.right()));
        DriftAxis(Fy, FDy, float(FRegion.top()), float(FRegion.bottom()));
    }
    // Called on every tick that gets this far, also when old and new position are equal.
    PositionChanged(oldX, oldY, Fx, Fy);
}

void TDGObjScaleRotate::BeforePlay()
{
    TDGObjBase::BeforePlay();
    // Done after the base's preparation, so the children have their centres before the first turn
    // is passed on to them.
    if (FTransformChildren)
        UpdateChildCenters();
}

void TDGObjScaleRotate::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // Keeps the drift limits in the same place relative to an unlocked object; a locked one leaves
    // its region alone.
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- drawing and hit tests ----

void TDGObjScaleRotate::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const base::TDibObject* image = FetchImage(*this);
    // One vanishing axis is enough to leave nothing to draw, so both factors are tested.
    if (!image || DegenerateFrame(*this) || DegenerateScale(FScaleX) || DegenerateScale(FScaleY))
        return;
    context.DrawScaleRotate(image, Fx, Fy, FScaleX, FScaleY, FAngle, QPointF(FFlipX, FFlipY), FCenterPos,
                            static_cast<std::uint16_t>(FTrans));
}

std::optional<QPointF> TDGObjScaleRotate::AbsolutePoint(float x, float y) const
{
    // The way back to local coordinates undoes both factors, so neither may be close to 0.
    if (DegenerateScale(FScaleX) || DegenerateScale(FScaleY))
        return std::nullopt;
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

bool TDGObjScaleRotate::PtInObject(float x, float y) const
{
    if (!HeldImage(*this))
        return false;
    return SolidAtLocal(*this, AbsolutePoint(x, y));
}

// Shifts the relative point into the scene, where PtInObject undoes turn, scale and position
// together.
bool TDGObjScaleRotate::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

QRect TDGObjScaleRotate::SolidBounds() const
{
    if (!HeldImage(*this) || DegenerateFrame(*this) || DegenerateScale(FScaleX) || DegenerateScale(FScaleY))
        return {};
    // An upright rectangle around the turned picture, so its corners can lie outside the solid
    // part; PtInObject gives the exact answer for a point.
    return ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY)
        .translated(-double(Fx), -double(Fy))
        .toAlignedRect();
}

KindInfo ScaleRotateKindInfo() { return RecordKindInfo<TDGObjScaleRotate>(kScaleRotateKindCode); }

} // namespace lumora::scene
