/*
 * Shears a scene object's image by one angle, FCurrent, which the owned animation FAni moves while
 * the scene plays. Action advances drift and animation, FAni's callback writes FCurrent, and
 * Action then refreshes the local bounds if the angle changed. Drawing, bounds and hit tests all
 * take the angle from UsedSkew, so they agree on the shape even when the stored value is out of
 * range. StartAnimation hands the limits and duration to FAni; in a turbulent swing,
 * TurbulenceStep picks new ones after each finished run.
 */
#include "scene/effects/skew_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Beyond these a shear's factor (the tangent) runs away to infinity.
constexpr float kSkewLimit = 89;

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Clamped before the cast because a plain cast wraps: 65536 would become 0 and turn a vertical
// shear into a horizontal one, whereas here it gives 65535.
std::uint16_t Orientation(std::int64_t value) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 65535)); }

std::int64_t WholeNumber(double number)
{
    return RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

} // namespace

TDGObjSkew::TDGObjSkew()
{
    FStyle = kSkewKindCode;
    SetUpAnimation();
}

// The callbacks capture this object, so each object installs its own from its constructor. The
// current angle is offered as the first frame, which lets a run begin where the image stands
// instead of jumping to Min.
void TDGObjSkew::SetUpAnimation()
{
    FAni.SetLoop(true);
    FAni.SetAutoReverse(true);
    FAni.SetDuration(30);
    // This writes the field directly, without SetCurrent, so the bounds are not refreshed here;
    // Action compares the angle before and after the tick and does it.
    FAni.OnProcess = [this](TAnimationModel&, float value, float) { FCurrent = value; };
    FAni.OnFinish = [this](TAnimationModel&) { TurbulenceStep(); };
    FAni.OnGetFirstFrame = [this](TAnimationModel&, float& start) { start = FCurrent; };
}

// Also guards against an object without a parent, so the setters that call it can run before the
// object joins a scene.
bool TDGObjSkew::InPlayedScene() const { return FParent && !FParent->Designing(); }

// The finite test comes first because clamping a NaN gives back the NaN. A stored 90 is used as 89
// and -120 as -89, while FCurrent itself keeps what was stored.
ObjectSkew TDGObjSkew::UsedSkew() const
{
    ObjectSkew skew;
    skew.On = std::isfinite(FCurrent);
    skew.Vertical = FOrient != 0;
    skew.Angle = skew.On ? std::clamp(FCurrent, -kSkewLimit, kSkewLimit) : 0;
    return skew;
}

void TDGObjSkew::UpdateLocalRect() { FLocalRect = SkewedBounds(Frame(), UsedSkew(), FCenterPos, 0); }

// ---- property text and codes ----

QString TDGObjSkew::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    AppendPropLine(text, "DX", DGFloatToStr(FDx));
    AppendPropLine(text, "DY", DGFloatToStr(FDy));
    AppendPropLine(text, "Region", DGRectFToStr(FRegion));
    AppendPropLine(text, "Return", DGBoolToStr(FReturn));
    AppendPropLine(text, "Orient", QString::number(FOrient));
    AppendPropLine(text, "Center", DGFloatToStr(FCenter));
    AppendPropLine(text, "Duration", QString::number(FDuration));
    // These three settings live only in FAni, so they are read from it. The duration is written
    // from FDuration instead, since a turbulent run gives FAni a random one.
    AppendPropLine(text, "AutoReverse", DGBoolToStr(FAni.AutoReverse()));
    AppendPropLine(text, "AniType", QString::number(FAni.AnimationType()));
    AppendPropLine(text, "Interpolation", QString::number(FAni.Interpolation()));
    AppendPropLine(text, "Min", DGFloatToStr(FMin));
    AppendPropLine(text, "Max", DGFloatToStr(FMax));
    AppendPropLine(text, "Current", DGFloatToStr(FCurrent));
    AppendPropLine(text, "Turbulent", DGBoolToStr(FTurbulence));
    return text;
}

// Min, Max and Current go straight into their fields. Through the setters, a line read early could
// push Current: reading Min as 5 while Current is still 0 would move it to 5. Center does use its
// setter, which picks the axis by the orientation read so far.
void TDGObjSkew::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("DX"))
        FDx = PropFloat(value, 0);
    else if (key == QLatin1StringView("DY"))
        FDy = PropFloat(value, 0);
    else if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("Return"))
        FReturn = DGStrToBool(value);
    else if (key == QLatin1StringView("Orient"))
        FOrient = Orientation(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Center"))
        SetSkewCenter(PropFloat(value, 0));
    else if (key == QLatin1StringView("Duration"))
        SetDuration(DGStrToIntDef(value, 10));
    else if (key == QLatin1StringView("AutoReverse"))
        FAni.SetAutoReverse(DGStrToBool(value));
    else if (key == QLatin1StringView("AniType"))
        FAni.SetAnimationType(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Interpolation"))
        FAni.SetInterpolation(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Min"))
        FMin = PropFloat(value, 0);
    else if (key == QLatin1StringView("Max"))
        FMax = PropFloat(value, 0);
    else if (key == QLatin1StringView("Current"))
        FCurrent = PropFloat(value, 0);
    else if (key == QLatin1StringView("Turbulent"))
        FTurbulence = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSkew::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so the object ends as kind 41 whatever kind the source is. A
    // source of another kind supplies only the base part, and the skew settings here stay as they
    // were.
    FStyle = kSkewKindCode;
    if (const auto* from = dynamic_cast<const TDGObjSkew*>(&source)) {
        FAni.Assign(from->FAni);
        FDx = from->FDx;
        FDy = from->FDy;
        FReturn = from->FReturn;
        FRegion = from->FRegion;
        FCurrent = from->FCurrent;
        FOrient = from->FOrient;
        FMin = from->FMin;
        FMax = from->FMax;
        FCenter = from->FCenter;
        FCenterPos = from->FCenterPos;
        FTurbulence = from->FTurbulence;
        FDuration = from->FDuration;
    }
    // The bounds depend on the angle, orientation and centre, so they are rebuilt once all of
    // these are copied. StartAnimation then does nothing unless the copy already has a playing
    // parent.
    UpdateLocalRect();
    if (FActive)
        StartAnimation();
}

void TDGObjSkew::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // The four region sides are tried first, then this kind's own codes; whatever is left goes to
    // the base.
    if (SetRegionSide(FRegion, code, NumberToFloat(number, 0)))
        return;
    switch (code) {
    case pcDX: FDx = NumberToFloat(number, float(FDx)); break;
    case pcDY: FDy = NumberToFloat(number, float(FDy)); break;
    case pcReturn: FReturn = NumberIsTrue(number); break;
    case pcMax: SetMaxSkew(NumberToFloat(number, FMax)); break;
    case pcCenterPos: SetSkewCenter(NumberToFloat(number, FCenter)); break;
    case pcTurbulence: FTurbulence = NumberIsTrue(number); break;
    case pcMin: SetMinSkew(NumberToFloat(number, FMin)); break;
    case pcOrientation: SetOrientation(int(std::clamp<std::int64_t>(WholeNumber(number), 0, 65535))); break;
    case pcSkew: SetCurrent(NumberToFloat(number, FCurrent)); break;
    case pcDuration: SetDuration(WholeNumber(number)); break;
    case pcAutoReverse: FAni.SetAutoReverse(NumberIsTrue(number)); break;
    case pcAnimationType: FAni.SetAnimationType(WholeNumber(number)); break;
    case pcInterpolation: FAni.SetInterpolation(WholeNumber(number)); break;
    // Only the coordinate across the fixed line counts. With a vertical shear, 0.2 here becomes
    // FCenter; with a horizontal one, X returns to 0.5 and FCenter is untouched. The next case
    // mirrors this for Y.
    case pcCenterX: {
        FCenterPos.setX(Unit(NumberToFloat(number, float(FCenterPos.x()))));
        if (FOrient != 0)
            FCenter = float(FCenterPos.x());
        else
            FCenterPos.setX(0.5);
        UpdateLocalRect();
        break;
    }
    case pcCenterY: {
        FCenterPos.setY(Unit(NumberToFloat(number, float(FCenterPos.y()))));
        if (FOrient != 0)
            FCenterPos.setY(0.5);
        else
            FCenter = float(FCenterPos.y());
        UpdateLocalRect();
        break;
    }
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSkew::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    if (!GetRegionSide(FRegion, code, number)) {
        switch (code) {
        case pcDX: number = FDx; break;
        case pcDY: number = FDy; break;
        case pcReturn: number = FReturn ? 1 : 0; break;
        case pcMax: number = FMax; break;
        case pcCenterPos: number = FCenter; break;
        case pcTurbulence: number = FTurbulence ? 1 : 0; break;
        case pcMin: number = FMin; break;
        case pcOrientation: number = FOrient; break;
        // Gives the raw angle, not the one drawn: a stored 90 reads back as 90 although the shear
        // uses 89.
        case pcSkew: number = FCurrent; break;
        case pcDuration: number = FDuration; break;
        case pcAutoReverse: number = FAni.AutoReverse() ? 1 : 0; break;
        case pcAnimationType: number = FAni.AnimationType(); break;
        case pcInterpolation: number = FAni.Interpolation(); break;
        case pcCenterX: number = FCenterPos.x(); break;
        case pcCenterY: number = FCenterPos.y(); break;
        default: return TDGObjBase::GetValue(code, number, text, object);
        }
    }
    // Reached by region sides and own codes alike, all of which are numbers, so the text and
    // object outputs are emptied. The base's answers return earlier with their own outputs.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjSkew::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcDX, pcDY, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcFlip, pcReturn,
                     pcLineIncreasement, pcMax, pcMin, pcCenterPos, pcTurbulence, pcAngle})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjSkew::SetCurrent(float value)
{
    value = std::clamp(value, -kSkewLimit, kSkewLimit);
    // An unchanged angle leaves the shape as it is, so the bounds need no new computation.
    if (value == FCurrent)
        return;
    FCurrent = value;
    UpdateLocalRect();
}

void TDGObjSkew::SetMinSkew(float value)
{
    // Raising the minimum above the current angle takes the angle along: with Current 0, a Min of
    // 5 makes it 5. SetMaxSkew does the same downwards.
    FMin = std::clamp(value, -kSkewLimit, kSkewLimit);
    if (FMin > FCurrent)
        SetCurrent(FMin);
}

void TDGObjSkew::SetMaxSkew(float value)
{
    FMax = std::clamp(value, -kSkewLimit, kSkewLimit);
    if (FCurrent > FMax)
        SetCurrent(FMax);
}

void TDGObjSkew::SetSkewCenter(float value)
{
    value = Unit(value);
    if (value == FCenter)
        return;
    FCenter = value;
    // The coordinate along the fixed line has no effect on the shear and is held at the middle,
    // 0.5.
    FCenterPos = FOrient != 0 ? QPointF(value, 0.5) : QPointF(0.5, value);
    UpdateLocalRect();
}

void TDGObjSkew::SetOrientation(int value)
{
    const std::uint16_t orient = Orientation(value);
    if (orient == FOrient)
        return;
    FOrient = orient;
    UpdateLocalRect();
}

void TDGObjSkew::SetDuration(std::int64_t value)
{
    // Stored before anything is stopped, so that TurbulenceStep sees the 0 and starts no further
    // run. Going from 0 to a positive duration starts the swing again, provided the object is
    // enabled and active; a run in progress goes on undisturbed.
    FDuration = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
    if (!InPlayedScene())
        return;
    if (FDuration == 0)
        FAni.StopAtCurrent();
    else if (!FAni.Running() && FEnabled && FActive)
        StartAnimation();
}

void TDGObjSkew::SetActive(bool value)
{
    // Without this test, activating an active object would start its swing afresh.
    if (value == FActive)
        return;
    TDGObjBase::SetActive(value);
    if (!InPlayedScene())
        return;
    if (value)
        StartAnimation();
    else
        FAni.StopAtCurrent();
}

// ---- the swing ----

void TDGObjSkew::StartAnimation()
{
    if (FDuration == 0 || !FParent || !FParent->Playing())
        return;
    // A steady swing receives its limits and duration only here, so a later change of FMin or FMax
    // reaches it at the next start. Turbulent swings read them again on each run.
    FAni.SetDuration(FDuration);
    FAni.SetStartValue(FMin);
    FAni.SetStopValue(FMax);
    // A turbulent run must not loop: it has to finish for OnFinish to call TurbulenceStep and pick
    // the next target.
    FAni.SetLoop(!FTurbulence);
    if (FTurbulence)
        FAni.SetAutoReverse(false);
    FAni.Start();
}

void TDGObjSkew::TurbulenceStep()
{
    // A steady swing that was stopped keeps its settings: they are stored with the scene.
    if (!FTurbulence || FDuration == 0)
        return;
    FAni.SetStartValue(FCurrent);
    // The target lies between the limits: with Min -10, Max 10 and a draw of 0.75 it is -10 + 20 *
    // 0.75 = 5.
    FAni.SetStopValue(FMin + (FMax - FMin) * static_cast<float>(ScriptRandom()));
    const int draw = static_cast<int>(ScriptRandom() * 100);
    // A multiple of 7 makes the run go one way only: a draw of 14 does so, a draw of 15 reverses.
    FAni.SetAutoReverse(draw % 7 != 0);
    // Half the duration plus a random share of it, capped at the whole. For 30 frames, a draw of
    // 0.2 gives 15 + 6 = 21, and 0.8 gives 39, cut to 30.
    const double duration = std::nearbyint(FDuration / 2.0 + ScriptRandom() * FDuration);
    FAni.SetDuration(std::min<std::int64_t>(static_cast<std::int64_t>(duration), FDuration));
    FAni.Start();
}

// ---- per tick ----

void TDGObjSkew::Action()
{
    if (!FEnabled)
        return;
    // Fetched before the FActive test, so an enabled but inactive object still gets its image;
    // Draw and the hit tests only ask for the held one.
    const base::TDibObject* image = FetchImage(*this);
    if (!FActive)
        return;
    if (image) {
        const float oldX = Fx, oldY = Fy;
        if (FPathMoving) {
            PathMovingStep();
        } else {
            Fx = static_cast<float>(Fx + FDx);
            Fy = static_cast<float>(Fy + FDy);
            // With Return the position is not pulled back, only the step is reversed: in a region
            // 0..100, x 99 with step 3 goes to 102, then back to 99. Without Return, leaving by
            // either side puts x at the left edge.
            if (FRegion.left() > Fx || Fx > FRegion.right()) {
                if (FReturn)
                    FDx = -FDx;
                else
                    Fx = static_cast<float>(FRegion.left());
            }
            if (FRegion.top() > Fy || Fy > FRegion.bottom()) {
                if (FReturn)
                    FDy = -FDy;
                else
                    Fy = static_cast<float>(FRegion.top());
            }
        }
        if (FAni.Running()) {
            const float before = FCurrent;
            FAni.ProcessTick(1);
            // The scene skips objects outside the view by these bounds.
            if (FCurrent != before)
                UpdateLocalRect();
        }
        // Called after the move and the bounds refresh, with the position saved before them, so it
        // is told of the whole tick's change at once.
        PositionChanged(oldX, oldY, Fx, Fy);
    }
    FParentSetPos = false;
}

void TDGObjSkew::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FActive)
        StartAnimation();
}

void TDGObjSkew::ChangePosition(float dx, float dy)
{
    // The drift region travels with an unlocked object, which keeps its room to either side: moved
    // by 20, a region 0..100 becomes 20..120.
    TDGObjBase::ChangePosition(dx, dy);
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- drawing and hit tests ----

void TDGObjSkew::Draw(base::TDGDibContext& context)
{
    const base::TDibObject* image = HeldImage(*this);
    if (!FEnabled || !image || DegenerateFrame(*this))
        return;
    const ObjectSkew skew = UsedSkew();
    if (!skew.On)
        return;
    const bool vertical = FOrient != 0;
    const QSizeF angles = vertical ? QSizeF(0, skew.Angle) : QSizeF(skew.Angle, 0);
    // The point lies on the line that stays put: for a vertical shear of an image 200 wide with
    // centre 0.25, that is x 50. The other coordinate does not matter and is 0.
    const QPointF fixed = vertical ? QPointF(FWidth * FCenterPos.x(), 0) : QPointF(0, FHeight * FCenterPos.y());
    context.DrawSkew(image, QPointF(Fx, Fy), fixed, angles, static_cast<std::uint16_t>(FTrans));
}

QPointF TDGObjSkew::AbsolutePoint(float x, float y) const
{
    return SceneToLocalSkewed(Frame(), UsedSkew(), FCenterPos, QPointF(x, y), 0);
}

bool TDGObjSkew::PtInObject(float x, float y) const
{
    if (!HeldImage(*this) || !UsedSkew().On)
        return false;
    // The scene point is first taken back through the shear, so the image is tested in its own
    // upright pixels.
    return SolidAtLocal(*this, AbsolutePoint(x, y));
}

// Takes a point relative to the object's position, unlike PtInObject, hence the added Fx and Fy.
bool TDGObjSkew::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

QRect TDGObjSkew::SolidBounds() const
{
    if (!HeldImage(*this) || DegenerateFrame(*this) || !UsedSkew().On)
        return {};
    // Moved into the same relative coordinates that IsSolidAt takes, then widened outwards to
    // whole pixels, so no partly covered edge is lost: 10.3 to 20.2 becomes 10 to 21.
    return SkewedBounds(Frame(), UsedSkew(), FCenterPos, 0).translated(-double(Fx), -double(Fy)).toAlignedRect();
}

KindInfo SkewKindInfo() { return RecordKindInfo<TDGObjSkew>(kSkewKindCode); }

} // namespace lumora::scene
