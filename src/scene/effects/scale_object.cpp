/*
 * Animates an image by a single factor about a pivot and keeps its bounds, drawing and hit tests
 * in step with that factor. Action tests FScale against the range, steps or restarts it, and then
 * refreshes FLocalRect; Draw and the hit tests read the same factor and pivot directly. Script
 * writes to the factor or its limits go through SetScale, while property text and copies fill the
 * fields as they are. Any new code that changes FScale or FCenterPos has to call UpdateLocalRect
 * afterwards, since FLocalRect is a stored result.
 */
#include "scene/effects/scale_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumora::scene {

TDGObjScale::TDGObjScale() { FStyle = kScaleKindCode; }

// One factor serves both axes and the angle is 0, the same values that Draw and SolidBounds use.
void TDGObjScale::UpdateLocalRect() { FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, 0, FScale, FScale); }

QString TDGObjScale::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    AppendPropLine(text, "Scale", DGFloatToStr(FScale));
    AppendPropLine(text, "Min", DGFloatToStr(FMin));
    AppendPropLine(text, "Max", DGFloatToStr(FMax));
    AppendPropLine(text, "Return", DGBoolToStr(FReturn));
    AppendPropLine(text, "DS", DGFloatToStr(FDs));
    AppendPropLine(text, "Region", DGRectFToStr(FRegion));
    AppendPropLine(text, "Rebirth", DGBoolToStr(FRebirth));
    AppendPropLine(text, "Random", DGBoolToStr(FRandom));
    AppendPropLine(text, "CenterX", DGFloatToStr(FCenterPos.x()));
    AppendPropLine(text, "CenterY", DGFloatToStr(FCenterPos.y()));
    return text;
}

void TDGObjScale::SetPropText(const QString& key, const QString& value)
{
    // Each key of this kind writes its own field without checking it against the others, so
    // "Scale", "Min" and "Max" may arrive in any order.
    if (key == QLatin1StringView("Scale"))
        FScale = PropFloat(value, 0);
    else if (key == QLatin1StringView("Min"))
        FMin = PropFloat(value, 0);
    else if (key == QLatin1StringView("Max"))
        FMax = PropFloat(value, 0);
    else if (key == QLatin1StringView("Return"))
        FReturn = DGStrToBool(value);
    else if (key == QLatin1StringView("DS"))
        FDs = PropFloat(value, 0);
    else if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("Rebirth"))
        FRebirth = DGStrToBool(value);
    else if (key == QLatin1StringView("Random"))
        FRandom = DGStrToBool(value);
    else if (key == QLatin1StringView("CenterX"))
        FCenterPos.setX(PropFloat(value, 0.5f));
    else if (key == QLatin1StringView("CenterY"))
        FCenterPos.setY(PropFloat(value, 0.5f));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjScale::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // The base copy runs first, and the kind code is then set again, so a source of another kind
    // cannot leave its own code here.
    FStyle = kScaleKindCode;
    if (const auto* scale = dynamic_cast<const TDGObjScale*>(&source)) {
        FCenterPos = scale->FCenterPos;
        FScale = scale->FScale;
        FMin = scale->FMin;
        FMax = scale->FMax;
        FReturn = scale->FReturn;
        FDs = scale->FDs;
        FRebirth = scale->FRebirth;
        FRandom = scale->FRandom;
        FRegion = scale->FRegion;
    }
    // Has to follow the field copies, because the rectangle is computed from the new factor and
    // pivot.
    UpdateLocalRect();
}

void TDGObjScale::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Region sides are tried first and end the call when the code is one of them. Their fallback
    // is 0, whereas the float properties below hand in their current value as the fallback.
    if (SetRegionSide(FRegion, code, NumberToFloat(number, 0)))
        return;
    switch (code) {
    case pcReturn: FReturn = NumberIsTrue(number); break;
    case pcRandom: FRandom = NumberIsTrue(number); break;
    case pcIncreasement: FDs = NumberToFloat(number, FDs); break;
    // The limits go through setters because a new limit can also move the current factor; the step
    // is stored without such a check.
    case pcScaleFrom: SetMinScale(NumberToFloat(number, FMin)); break;
    case pcScaleTo: SetMaxScale(NumberToFloat(number, FMax)); break;
    case pcScale: SetScale(NumberToFloat(number, FScale)); break;
    case pcRebirth: FRebirth = NumberIsTrue(number); break;
    case pcCenterX:
        FCenterPos.setX(NumberToFloat(number, float(FCenterPos.x())));
        UpdateLocalRect();
        break;
    case pcCenterY:
        FCenterPos.setY(NumberToFloat(number, float(FCenterPos.y())));
        UpdateLocalRect();
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjScale::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // The region helper writes the number itself when it knows the code; the switch handles the
    // rest, and both ways meet at the shared exit that clears text and object.
    if (!GetRegionSide(FRegion, code, number)) {
        switch (code) {
        case pcReturn: number = FReturn ? 1 : 0; break;
        case pcRandom: number = FRandom ? 1 : 0; break;
        case pcIncreasement: number = FDs; break;
        case pcScaleFrom: number = FMin; break;
        case pcScaleTo: number = FMax; break;
        case pcScale: number = FScale; break;
        case pcRebirth: number = FRebirth ? 1 : 0; break;
        case pcCenterX: number = FCenterPos.x(); break;
        case pcCenterY: number = FCenterPos.y(); break;
        default: return TDGObjBase::GetValue(code, number, text, object);
        }
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjScale::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcScaleFrom, pcScaleTo, pcScale, pcIncreasement, pcReturn, pcRandom, pcRebirth, pcRegionLeft,
                     pcRegionTop, pcRegionRight, pcRegionBottom, pcCenterX, pcCenterY})
        AddPropertyName(list, code);
}

void TDGObjScale::SetScale(float value)
{
    value = std::clamp(value, 0.01f, 5.0f);
    // Only FMax limits a running factor, and which way depends on the direction of the range. From
    // 0.1 to 1 a request for 3 ends at 1; from 1 down to 0.1 a request for 0.05 ends at 0.1. With
    // a step of 0 just the fixed limits apply.
    if (FDs != 0) {
        if (FMax > FMin)
            value = std::min(value, FMax);
        else
            value = std::max(value, FMax);
    }
    if (value == FScale)
        return;
    FScale = value;
    UpdateLocalRect();
}

void TDGObjScale::SetMinScale(float value)
{
    if (value == FMin)
        return;
    FMin = value;
    // Moving FMin can turn the range round, so the factor is checked again. With FMax at 1, a
    // running factor of 0.5 and FMin changed from 0.1 to 2, FMax becomes the lower end and the
    // factor is raised to 1.
    SetScale(FScale);
}

void TDGObjScale::SetMaxScale(float value)
{
    if (value == FMax)
        return;
    FMax = value;
    // Lowering FMax from 1 to 0.6 on a growing range pulls a running factor of 0.8 down to 0.6 at
    // once.
    SetScale(FScale);
}

// ---- per tick ----

void TDGObjScale::Action()
{
    if (!FEnabled)
        return;
    // Fetched before the FActive test, so this call is made for an inactive object as well.
    // Without an image neither the path nor the factor advances.
    const base::TDibObject* image = FetchImage(*this);
    if (!FActive)
        return;
    const float oldX = Fx, oldY = Fy;
    if (image) {
        if (FPathMoving)
            PathMovingStep();
        if (FDs != 0) {
            // The test comes before the step, so the overshoot is visible for one tick. With a
            // range of 0.25 to 1 and a step of 0.5, 0.75 grows to 1.25 and only the next tick
            // reacts. The second form is for a range that shrinks from FMin to FMax, or whose ends
            // are equal.
            const bool outside = FMax > FMin ? (FScale > FMax || FScale < FMin) : (FScale < FMax || FScale > FMin);
            if (!outside) {
                FScale += FDs;
            } else {
                // The reversed step is applied in the same tick: 1.25 with a step of 0.5 goes back
                // to 0.75.
                if (FReturn) {
                    FDs = -FDs;
                    FScale += FDs;
                }
                // Runs after Return and overrides it when both are set: the factor restarts at
                // FMin and the sign of the step is chosen anew to lead towards FMax.
                if (FRebirth) {
                    FScale = FMin;
                    FDs = FMin > FMax ? -std::fabs(FDs) : std::fabs(FDs);
                    if (FRandom) {
                        // A draw of 0.5 in a region with left 100 and width 200 puts Fx at 200.
                        // The move is reported by the position check at the end.
                        Fx = static_cast<float>(FRegion.left() + ScriptRandom() * FRegion.width());
                        Fy = static_cast<float>(FRegion.top() + ScriptRandom() * FRegion.height());
                    }
                }
                if (!FReturn && !FRebirth) {
                    // Cleared before the event, so an end handler that sets FActive again is not
                    // overruled here.
                    FActive = false;
                    DoEndEvent();
                }
            }
            UpdateLocalRect();
        }
    }
    // One comparison covers both the path step and a random restart, and an object that stayed in
    // place reports nothing.
    if (Fx != oldX || Fy != oldY)
        PositionChanged(oldX, oldY, Fx, Fy);
    FParentSetPos = false;
}

void TDGObjScale::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // The restart region travels with an unlocked object, which keeps its place relative to it.
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- drawing and hit tests ----

void TDGObjScale::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const base::TDibObject* image = FetchImage(*this);
    // The same conditions empty SolidBounds, so an object that is not drawn for its size or factor
    // has no solid area either.
    if (!image || DegenerateFrame(*this) || DegenerateScale(FScale))
        return;
    context.DrawScaleRotate(image, Fx, Fy, FScale, FScale, 0, QPointF(FFlipX, FFlipY), FCenterPos,
                            static_cast<std::uint16_t>(FTrans));
}

std::optional<QPointF> TDGObjScale::AbsolutePoint(float x, float y) const
{
    // Mapping back to local coordinates has to undo the factor, which is impossible near 0;
    // PtInObject passes the empty result on to SolidAtLocal.
    if (DegenerateScale(FScale))
        return std::nullopt;
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), 0, FScale, FScale);
}

bool TDGObjScale::PtInObject(float x, float y) const
{
    if (!HeldImage(*this))
        return false;
    return SolidAtLocal(*this, AbsolutePoint(x, y));
}

// Takes coordinates relative to the object and adds its position, since PtInObject expects a scene
// point.
bool TDGObjScale::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

QRect TDGObjScale::SolidBounds() const
{
    if (!HeldImage(*this) || DegenerateFrame(*this) || DegenerateScale(FScale))
        return {};
    // The bounds are computed in the scene and moved back by the object's position. Rounding goes
    // outward, so that partly covered pixels count: 10.2 to 19.5 becomes 10 to 20.
    return ScaledRotatedBounds(Frame(), FCenterPos, 0, FScale, FScale)
        .translated(-double(Fx), -double(Fy))
        .toAlignedRect();
}

KindInfo ScaleKindInfo() { return RecordKindInfo<TDGObjScale>(kScaleKindCode); }

} // namespace lumora::scene
