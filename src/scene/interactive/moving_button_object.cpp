/*
 * Moves a scene button once per frame and turns collisions into bounces or new targets. The frame
 * step follows a script-started path first, then a path made by the button itself, and otherwise
 * drifts by the velocity. A drift that meets an object or a region edge goes through the collision
 * handler, which fires the event and then reverses the velocity or makes a path to a fresh random
 * point. Events may delete the button, so code that runs after them tests a reference before
 * touching members. Stored text and script codes fill the same fields, but stored text starts no
 * motion; that waits for play or activation.
 */
#include "scene/interactive/moving_button_object.h"

#include "base/core/geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/sprite_frames.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Frames a button takes to turn to face a new path.
constexpr int kTurnTicks = 5;
constexpr int kMaxScriptStep = 50;

// NaN compares unequal to 0, so without the second test it would count as true.
bool Truth(double number) { return number != 0 && !std::isnan(number); }

// Pixels per frame a drift may take: far beyond any view, and far enough from the float
// range that positions stay numbers.
constexpr double kMaxVelocity = 1e6;

// The test follows the narrowing, so a double too large for a float, such as 1e300, also gives the
// fallback.
float Finite(double number, float fallback)
{
    const auto value = static_cast<float>(number);
    return std::isfinite(value) ? value : fallback;
}

// Infinity is clamped to the limit. NaN must be caught first, because std::clamp would hand it
// back unchanged.
float Velocity(double number, float fallback)
{
    return std::isnan(number) ? fallback : static_cast<float>(std::clamp(number, -kMaxVelocity, kMaxVelocity));
}

} // namespace

TDGObjButtonEx::TDGObjButtonEx()
{
    FStyle = kMovingButtonKindCode;
    FIgnoreClick = false;
    FUpDownButton = false;
}

// ---- moving state ----

bool TDGObjButtonEx::IsMoving() const
{
    // A disabled or inactive button reports no motion even though its velocity and path flags are
    // kept. With AutoMove on, the velocity plays no part in the answer.
    if (!FEnabled || !FActive)
        return false;
    if (FAutoMove)
        return FAutoMoving;
    return FDx != 0 || FDy != 0;
}

void TDGObjButtonEx::SetMoving(bool value)
{
    if (value == IsMoving())
        return;
    // Only a wander can be started here, since a drift has no remembered velocity to return to. A
    // path with points left goes on where it stopped: index 4 of 10 resumes, while index 10 of 10
    // draws a new target.
    if (value) {
        if (!FAutoMove)
            return;
        if (FPathObj.Count() > 0 && FPathObj.Index() < FPathObj.Count())
            FAutoMoving = true;
        else
            AutoMoveNext();
    } else if (FAutoMove) {
        FAutoMoving = false;
    } else {
        // The velocity is lost, so a stopped drift needs DX or DY set again to move.
        FDx = FDy = 0;
    }
}

// Turning it on only sets the flag; the first target comes from SetMoving, SetActive or
// BeforePlay. Turning it off also abandons the path being walked.
void TDGObjButtonEx::SetAutoMove(bool value)
{
    if (value == FAutoMove)
        return;
    FAutoMove = value;
    if (!value)
        FAutoMoving = false;
}

void TDGObjButtonEx::SetActive(bool value)
{
    // The base runs first, and FActive is then read instead of the argument, so the wander follows
    // the state the base left. Activating an already active wanderer draws a new target.
    TDGObjButton::SetActive(value);
    if (FActive && FAutoMove)
        AutoMoveNext();
}

// Reading a stored record sets just the AutoMove flag, so a wander gets its first target here.
void TDGObjButtonEx::BeforePlay()
{
    TDGObjButton::BeforePlay();
    if (FActive && FAutoMove)
        AutoMoveNext();
}

void TDGObjButtonEx::ChangePosition(float dx, float dy)
{
    // The region travels with the button, so the room left on each side stays the same. A locked
    // button leaves its region in place.
    TDGObjBase::ChangePosition(dx, dy);
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- paths ----

bool TDGObjButtonEx::MoveTo(float x, float y)
{
    // A target that is not finite leaves the current path and motion as they are, yet the result
    // is still true.
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    BuildSpritePath(*this, x, y, FStep, FTurbulent, FAmplifier, FFreq);
    // Drops what is left of a turn towards an earlier target.
    FAutoRotateCount = 0;
    if (FAutoRotate) {
        // The target is given without the scroll offset, so the position is brought to the same
        // terms before the angle is taken.
        const QPointF from = QPointF(Fx, Fy) - SpriteScrollOffset(*this);
        const auto angle = static_cast<float>(base::LineAngle(float(from.x()), float(from.y()), x, y));
        // The plain difference: from 350 to 10 degrees the button turns back through 340.
        if (angle != FAngle) {
            // Action spends these frames turning and does not walk the made path meanwhile. From 0
            // to 90 degrees the button turns 18 degrees in each of five frames.
            FAutoRotateCount = kTurnTicks;
            FAutoRotateDelta = (angle - FAngle) / kTurnTicks;
        }
    }
    FPathObj.SetIndex(0);
    FAutoMoving = true;
    return true;
}

// Makes the path and records the direction of the straight line to its target, but unlike MoveTo
// it sets neither FAutoMoving nor a turn.
void TDGObjButtonEx::PathTo(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    BuildSpritePath(*this, x, y, FStep, FTurbulent, FAmplifier, FFreq);
    const QPointF from = QPointF(Fx, Fy) - SpriteScrollOffset(*this);
    FPathObj.SetAngle(static_cast<float>(base::LineAngle(float(from.x()), float(from.y()), x, y)));
}

void TDGObjButtonEx::AutoMoveNext()
{
    const QPointF offset = SpriteScrollOffset(*this);
    // Two statements fix the order of the draws, x before y; as call arguments their order would
    // be unspecified. With region left 100, width 400, a draw of 0.25 and an offset of 50, the
    // target x is 100 + 100 - 50 = 150.
    const double rx = ScriptRandom();
    const double ry = ScriptRandom();
    MoveTo(float(FRegion.left() + rx * FRegion.width() - offset.x()),
           float(FRegion.top() + ry * FRegion.height() - offset.y()));
}

void TDGObjButtonEx::AutoMoveStep()
{
    // A path without points (a target on the spot) ends at once; a wander then takes its
    // next target, which is stepped on the next frame.
    if (!StepSpritePath(*this, false))
        return;
    // Both flags are cleared before the next call, because AutoMoveNext sets FAutoMoving again
    // through MoveTo and clearing it afterwards would end the wander. The move event fires only
    // when no wander follows.
    FPathMoving = false;
    FAutoMoving = false;
    if (FAutoMove)
        AutoMoveNext();
    else
        DoMoveEvent(true, 0, 0);
}

// ---- per frame ----

void TDGObjButtonEx::Action()
{
    if (!FEnabled)
        return;
    // The image is fetched before the active test, so an inactive button gets one too.
    if (!FDib && FParent)
        FDib = FParent->ImageOfID(FID);
    if (!FActive)
        return;
    // Skips exactly one active frame and clears itself.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    const ObjRef self = Ref();
    // The button's frame animation and the base's path step of a script-started path.
    TDGObjButton::Action();
    // The reference is tested first: when the button is gone, FWillDeleted must not be read.
    if (!self.Get() || FWillDeleted)
        return;
    // This step precedes the turn, press and image tests, so none of them holds it back.
    if (FPathMoving) {
        PathMovingStep();
        if (!self.Get() || FWillDeleted)
            return;
    }
    if (FAutoRotateCount > 0) {
        FAngle += FAutoRotateDelta;
        --FAutoRotateCount;
        return;
    }
    if (FMousePressed || !FDib)
        return;
    // Taken after the steps above, so the report below covers only the movement made from here on.
    const float oldX = Fx, oldY = Fy;
    if (FPathMoving)
        PathMovingStep();
    else if (FAutoMoving)
        AutoMoveStep();
    else
        FreeMoveStep();
    if (!self.Get() || FWillDeleted)
        return;
    if (Fx != oldX || Fy != oldY)
        PositionChanged(oldX, oldY, Fx, Fy);
}

void TDGObjButtonEx::FreeMoveStep()
{
    if (FDx == 0 && FDy == 0)
        return;
    int edges = 0;
    ObjRef other;
    // Asked before the move, with the step about to be taken. The edge bits are 1 left, 2 top, 4
    // right and 8 bottom.
    if (FCollide)
        Collide(other, edges, FDx, FDy);
    Fx += FDx;
    Fy += FDy;
    // Region edges count only when no object was hit. The direction tests let a button already
    // past an edge travel back in; without them it would reverse every frame and stay stuck. With
    // right edge 300, width 50, x 248 and DX 5, the step reaches 253, and 303 >= 300 gives bit 4.
    if (edges == 0) {
        if (FRegion.left() >= Fx && FDx < 0)
            edges = 1;
        if (Fx + float(FWidth) >= FRegion.right() && FDx > 0)
            edges = 4;
        if (FRegion.top() >= Fy && FDy < 0)
            edges |= 2;
        if (Fy + float(FHeight) >= FRegion.bottom() && FDy > 0)
            edges |= 8;
    }
    if (edges != 0) {
        const ObjRef self = Ref();
        CollideAction(other.Get(), edges);
        if (!self.Get() || FWillDeleted)
            return;
    }
    // Comes last, so the rectangle matches the position after any bounce.
    UpdateLocalRect();
}

void TDGObjButtonEx::CollideAction(TDGObjBase* other, int edges)
{
    const ObjRef self = Ref();
    // The event may delete the other object as well, so it is held by reference and looked up
    // again for the bounce.
    const ObjRef otherRef = other ? other->Ref() : ObjRef();
    FHasCollided = true;
    DoCollideEvent(other, edges);
    if (!self.Get() || FWillDeleted)
        return;
    // An event that stopped or disabled the button cancels the bounce, and the button stays where
    // the step took it.
    if (!IsMoving()) {
        FHasCollided = false;
        UpdateLocalRect();
        return;
    }
    if (FAutoMove)
        BounceToNewTarget(otherRef.Get(), edges);
    else
        BounceFree(edges);
}

// Expects the step to be already added: adding the reversed velocity takes it back, so 253 with DX
// 5 returns to 248 with DX -5. Each axis reverses once even if both of its bits are set.
void TDGObjButtonEx::BounceFree(int edges)
{
    if (edges & (1 | 4)) {
        FDx = -FDx;
        Fx += FDx;
        if (FFlip && FEnableFlipX)
            FFlipX = static_cast<std::int16_t>(-FFlipX);
    }
    if (edges & (2 | 8)) {
        FDy = -FDy;
        Fy += FDy;
        if (FFlip && FEnableFlipY)
            FFlipY = static_cast<std::int16_t>(-FFlipY);
    }
}

// Starts from a random point of the region, then redraws each hit axis on the side away from the
// hit. An object also pushes the button flush against itself: hit on the left, with x 100 and
// width 40, it puts the button at 140, and a draw of 0.5 with right edge 500 gives target 320.
void TDGObjButtonEx::BounceToNewTarget(TDGObjBase* other, int edges)
{
    const double rx = ScriptRandom();
    const double ry = ScriptRandom();
    double tx = FRegion.left() + rx * FRegion.width();
    double ty = FRegion.top() + ry * FRegion.height();
    if (edges & 1) {
        if (other)
            Fx = other->Fx + float(other->FWidth);
        tx = Fx + ScriptRandom() * (FRegion.right() - Fx);
    }
    if (edges & 4) {
        if (other)
            Fx = other->Fx - float(FWidth);
        tx = FRegion.left() + ScriptRandom() * (Fx - FRegion.left());
    }
    if (edges & 2) {
        if (other)
            Fy = other->Fy + float(other->FHeight);
        ty = Fy + ScriptRandom() * (FRegion.bottom() - Fy);
    }
    if (edges & 8) {
        if (other)
            Fy = other->Fy - float(FHeight);
        ty = FRegion.top() + ScriptRandom() * (Fy - FRegion.top());
    }
    // With AutoRotate on there is no mirroring, since MoveTo turns the button to face the target.
    if (!FAutoRotate && FFlip) {
        if ((edges & (1 | 4)) && FEnableFlipX)
            FFlipX = static_cast<std::int16_t>(-FFlipX);
        if ((edges & (2 | 8)) && FEnableFlipY)
            FFlipY = static_cast<std::int16_t>(-FFlipY);
    }
    // The targets are scene points; paths are made without the scroll offset.
    const QPointF offset = SpriteScrollOffset(*this);
    MoveTo(float(tx - offset.x()), float(ty - offset.y()));
}

// ---- property text and codes ----

QString TDGObjButtonEx::GetPropsText() const
{
    QString text = TDGObjButton::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("DX:"), DGFloatToStr(FDx));
    line(QLatin1StringView("DY:"), DGFloatToStr(FDy));
    line(QLatin1StringView("Region:"), DGRectFToStr(FRegion));
    line(QLatin1StringView("Flip:"), DGBoolToStr(FFlip));
    line(QLatin1StringView("EnableFlipX:"), DGBoolToStr(FEnableFlipX));
    line(QLatin1StringView("EnableFlipY:"), DGBoolToStr(FEnableFlipY));
    line(QLatin1StringView("UpDown:"), DGBoolToStr(FUpDownButton));
    line(QLatin1StringView("AutoMove:"), DGBoolToStr(FAutoMove));
    line(QLatin1StringView("AutoRotate:"), DGBoolToStr(FAutoRotate));
    line(QLatin1StringView("Step:"), QString::number(FStep));
    line(QLatin1StringView("Turbulent:"), DGBoolToStr(FTurbulent));
    line(QLatin1StringView("Freq:"), DGFloatToStr(FFreq));
    line(QLatin1StringView("Amplify:"), DGFloatToStr(FAmplifier));
    return text;
}

// The step is stored unclamped, so it is written back as it was read. Frequency and amplitude pass
// through Finite before std::max, which would return a NaN first argument unchanged. "UpDown" has
// no branch here and goes to the button like any other key.
void TDGObjButtonEx::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("DX"))
        FDx = Velocity(DGStrToFloatDef(value, 0), 0);
    else if (key == QLatin1StringView("DY"))
        FDy = Velocity(DGStrToFloatDef(value, 0), 0);
    else if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("Flip"))
        FFlip = DGStrToBool(value);
    else if (key == QLatin1StringView("EnableFlipX"))
        FEnableFlipX = DGStrToBool(value);
    else if (key == QLatin1StringView("EnableFlipY"))
        FEnableFlipY = DGStrToBool(value);
    else if (key == QLatin1StringView("AutoMove"))
        FAutoMove = DGStrToBool(value);
    else if (key == QLatin1StringView("AutoRotate"))
        FAutoRotate = DGStrToBool(value);
    else if (key == QLatin1StringView("Step"))
        FStep = DGStrToIntDef(value, 1);
    else if (key == QLatin1StringView("Turbulent"))
        FTurbulent = DGStrToBool(value);
    else if (key == QLatin1StringView("Freq"))
        FFreq = std::max(Finite(DGStrToFloatDef(value, 2), 2), 2.0f);
    else if (key == QLatin1StringView("Amplify"))
        FAmplifier = std::max(Finite(DGStrToFloatDef(value, 2), 2), 0.5f);
    else
        TDGObjButton::SetPropText(key, value);
}

void TDGObjButtonEx::CopyFrom(const TDGObjBase& source)
{
    TDGObjButton::CopyFrom(source);
    // Set again after the base copy, so the result is of this kind whatever the source was.
    FStyle = kMovingButtonKindCode;
    // A path in progress is not taken over; a wandering copy draws its own target at the end.
    FAutoMoving = false;
    if (const auto* button = dynamic_cast<const TDGObjButtonEx*>(&source)) {
        FDx = button->FDx;
        FDy = button->FDy;
        FRegion = button->FRegion;
        FFlip = button->FFlip;
        FEnableFlipX = button->FEnableFlipX;
        FEnableFlipY = button->FEnableFlipY;
        FUpDownButton = button->FUpDownButton;
        FAutoMove = button->FAutoMove;
        FAutoRotate = button->FAutoRotate;
        FStep = button->FStep;
        FTurbulent = button->FTurbulent;
        FAmplifier = button->FAmplifier;
        FFreq = button->FFreq;
    }
    if (FActive && FAutoMove)
        AutoMoveNext();
}

void TDGObjButtonEx::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // QRectF's edge setters leave the opposite edge alone, so the size changes: left 150 on a
    // region from 100 to 300 leaves width 150. Values that are not finite are ignored.
    auto regionEdge = [&](auto setter) {
        if (std::isfinite(number))
            (FRegion.*setter)(number);
    };
    switch (code) {
    case pcDX: FDx = Velocity(number, FDx); break;
    case pcDY: FDy = Velocity(number, FDy); break;
    case pcRegionLeft: regionEdge(&QRectF::setLeft); break;
    case pcRegionTop: regionEdge(&QRectF::setTop); break;
    case pcRegionRight: regionEdge(&QRectF::setRight); break;
    case pcRegionBottom: regionEdge(&QRectF::setBottom); break;
    case pcFlip: FFlip = Truth(number); break;
    case pcEnableFlipX: FEnableFlipX = Truth(number); break;
    case pcEnableFlipY: FEnableFlipY = Truth(number); break;
    case pcTurbulence: FTurbulent = Truth(number); break;
    case pcStep:
        // Rounding comes before the limits: 2.6 gives 3, 0 gives 1 and 80 gives 50. Clamping
        // before the cast keeps infinity out of the integer conversion.
        FStep = std::isnan(number) ? 1 : static_cast<std::int32_t>(std::clamp(std::round(number), 1.0, double(kMaxScriptStep)));
        break;
    case pcAutoMove: SetAutoMove(Truth(number)); break;
    case pcAutoRotate: FAutoRotate = Truth(number); break;
    case pcFrequency: FFreq = std::max(Finite(number, FFreq), 2.0f); break;
    case pcAmplify: FAmplifier = std::max(Finite(number, FAmplifier), 0.5f); break;
    case pcMoving: SetMoving(Truth(number)); break;
    default: TDGObjButton::SetValue(code, number, text, object); break;
    }
}

int TDGObjButtonEx::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcRegionLeft: number = FRegion.left(); break;
    case pcRegionTop: number = FRegion.top(); break;
    case pcRegionRight: number = FRegion.right(); break;
    case pcRegionBottom: number = FRegion.bottom(); break;
    case pcFlip: number = FFlip ? 1 : 0; break;
    case pcEnableFlipX: number = FEnableFlipX ? 1 : 0; break;
    case pcEnableFlipY: number = FEnableFlipY ? 1 : 0; break;
    case pcTurbulence: number = FTurbulent ? 1 : 0; break;
    case pcStep: number = FStep; break;
    case pcAutoMove: number = FAutoMove ? 1 : 0; break;
    case pcAutoRotate: number = FAutoRotate ? 1 : 0; break;
    case pcFrequency: number = FFreq; break;
    case pcAmplify: number = FAmplifier; break;
    case pcMoving: number = IsMoving() ? 1 : 0; break;
    default: return TDGObjButton::GetValue(code, number, text, object);
    }
    // Reached only by the numeric codes above; codes passed to the button return with its own
    // outputs and result.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjButtonEx::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjButton::GetPropsToList(list);
    // Walks the codes by number, so any code placed between these two is listed as well.
    for (int code = pcDX; code <= pcRandom; ++code)
        AddPropertyName(list, code);
    for (int code : {pcFrame, pcAutoMove, pcAutoRotate, pcStep, pcTurbulence, pcFrequency, pcAmplify, pcMoving})
        AddPropertyName(list, code);
}

KindInfo MovingButtonKindInfo() { return RecordKindInfo<TDGObjButtonEx>(kMovingButtonKindCode); }

} // namespace lumora::scene
