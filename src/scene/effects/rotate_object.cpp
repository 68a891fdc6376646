/*
 * Turns an image about a pivot and, if set so, drifts it inside a region. Action does a tick in a
 * fixed order: fetch the image, turn through SetAngle, then move along a path or by the drift, and
 * pass a touched edge or object to CollideAction. Angle, pivot and position feed the cached
 * FLocalRect, so the angle and pivot setters, CopyFrom and CollideAction refresh it through
 * UpdateLocalRect. Drawing, hit tests and bounds share DrawnAngle, which keeps them in step with
 * each other.
 */
#include "scene/effects/rotate_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"

#include <cmath>
#include <cstdint>

namespace lumora::scene {

namespace {

// One bit for each side, so a corner can be reported in one value: left and top give 1 | 2 = 3.
constexpr int kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8;

// An angle change below this is no change. Fixed rather than relative to the angle, which
// is never wrapped: a relative tolerance would outgrow the step of a long-turning object.
constexpr float kAngleTolerance = 0.0001f;

// The angle the picture is drawn and hit at: the same turn, without the rounding a large
// single-precision angle brings to its cosine.
float DrawnAngle(float angle) { return static_cast<float>(std::fmod(double(angle), 360.0)); }

} // namespace

TDGObjRotate::TDGObjRotate() { FStyle = kRotateKindCode; }

// Uses the reduced angle like Draw: 725 gives 5, and -370 gives -10, because fmod keeps the sign.
void TDGObjRotate::UpdateLocalRect() { FLocalRect = RotatedBounds(Frame(), FCenterPos, DrawnAngle(FAngle)); }

QString TDGObjRotate::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    AppendPropLine(text, "DX", DGFloatToStr(FDx));
    AppendPropLine(text, "DY", DGFloatToStr(FDy));
    AppendPropLine(text, "Region", DGRectFToStr(FRegion));
    AppendPropLine(text, "CenterX", DGFloatToStr(FCenterPos.x()));
    AppendPropLine(text, "CenterY", DGFloatToStr(FCenterPos.y()));
    AppendPropLine(text, "Angle", DGFloatToStr(FAngle));
    AppendPropLine(text, "DAngle", DGFloatToStr(FDelta));
    AppendPropLine(text, "Rocking", DGBoolToStr(FRocking));
    AppendPropLine(text, "MinAngle", DGFloatToStr(FMinAngle));
    AppendPropLine(text, "MaxAngle", DGFloatToStr(FMaxAngle));
    AppendPropLine(text, "TransChilds", DGBoolToStr(FTransformChildren));
    AppendPropLine(text, "Bouncing", DGBoolToStr(FEnableBouncing));
    return text;
}

void TDGObjRotate::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("DX"))
        FDx = PropFloat(value, 0);
    else if (key == QLatin1StringView("DY"))
        FDy = PropFloat(value, 0);
    else if (key == QLatin1StringView("Region"))
        FRegion = DGStrToRectF(value);
    else if (key == QLatin1StringView("CenterX"))
        FCenterPos.setX(PropFloat(value, 0.5f));
    else if (key == QLatin1StringView("CenterY"))
        FCenterPos.setY(PropFloat(value, 0.5f));
    else if (key == QLatin1StringView("Angle"))
        FAngle = PropFloat(value, 1);
    else if (key == QLatin1StringView("DAngle"))
        FDelta = PropFloat(value, 1);
    else if (key == QLatin1StringView("Rocking"))
        FRocking = DGStrToBool(value);
    else if (key == QLatin1StringView("MinAngle"))
        FMinAngle = PropFloat(value, 0);
    else if (key == QLatin1StringView("MaxAngle"))
        FMaxAngle = PropFloat(value, 0);
    else if (key == QLatin1StringView("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else if (key == QLatin1StringView("Bouncing"))
        FEnableBouncing = DGStrToBool(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjRotate::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kRotateKindCode;
    if (const auto* rotate = dynamic_cast<const TDGObjRotate*>(&source)) {
        FDx = rotate->FDx;
        FDy = rotate->FDy;
        FRegion = rotate->FRegion;
        FCenterPos = rotate->FCenterPos;
        FAngle = rotate->FAngle;
        FDelta = rotate->FDelta;
        FRocking = rotate->FRocking;
        FMinAngle = rotate->FMinAngle;
        FMaxAngle = rotate->FMaxAngle;
        FTransformChildren = rotate->FTransformChildren;
        FEnableBouncing = rotate->FEnableBouncing;
    }
    UpdateLocalRect();
}

void TDGObjRotate::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    if (SetRegionSide(FRegion, code, NumberToFloat(number, 0)))
        return;
    switch (code) {
    case pcDX: FDx = NumberToFloat(number, FDx); break;
    case pcDY: FDy = NumberToFloat(number, FDy); break;
    case pcAngleIncrease: FDelta = NumberToFloat(number, FDelta); break;
    // Angle and pivot go through their setters, which also update children and bounds; the plain
    // fields take effect when they are next read.
    case pcAngle: SetAngle(NumberToFloat(number, FAngle)); break;
    case pcMinAngle: FMinAngle = NumberToFloat(number, FMinAngle); break;
    case pcMaxAngle: FMaxAngle = NumberToFloat(number, FMaxAngle); break;
    case pcRocking: FRocking = NumberIsTrue(number); break;
    case pcCenterX: SetCenterX(NumberToFloat(number, float(FCenterPos.x()))); break;
    case pcCenterY: SetCenterY(NumberToFloat(number, float(FCenterPos.y()))); break;
    case pcTransChilds: FTransformChildren = NumberIsTrue(number); break;
    case pcBouncing: FEnableBouncing = NumberIsTrue(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjRotate::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    if (!GetRegionSide(FRegion, code, number)) {
        switch (code) {
        case pcDX: number = FDx; break;
        case pcDY: number = FDy; break;
        case pcAngleIncrease: number = FDelta; break;
        case pcAngle: number = FAngle; break;
        case pcMinAngle: number = FMinAngle; break;
        case pcMaxAngle: number = FMaxAngle; break;
        case pcRocking: number = FRocking ? 1 : 0; break;
        case pcCenterX: number = FCenterPos.x(); break;
        case pcCenterY: number = FCenterPos.y(); break;
        case pcTransChilds: number = FTransformChildren ? 1 : 0; break;
        case pcBouncing: number = FEnableBouncing ? 1 : 0; break;
        default: return TDGObjBase::GetValue(code, number, text, object);
        }
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjRotate::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcFromX, pcFromY, pcDX, pcDY, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom,
                     pcAngleIncrease, pcAngle, pcRocking, pcMinAngle, pcMaxAngle, pcTransChilds, pcBouncing})
        AddPropertyName(list, code);
}

// The finite test is needed on its own: a difference with NaN is never below the tolerance, so NaN
// would get through. Each step is compared alone and small ones are not summed up, so a DAngle of
// 0.00005 does not turn the object.
void TDGObjRotate::SetAngle(float value)
{
    // A turn that overflowed the float range stays where it was.
    if (!std::isfinite(value) || std::fabs(value - FAngle) < kAngleTolerance)
        return;
    FAngle = value;
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
}

void TDGObjRotate::SetCenterX(float value)
{
    FCenterPos.setX(value);
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

void TDGObjRotate::SetCenterY(float value)
{
    FCenterPos.setY(value);
    if (FTransformChildren)
        UpdateChildCenters();
    UpdateLocalRect();
}

// ---- per tick ----

void TDGObjRotate::Action()
{
    if (!FEnabled)
        return;
    FetchImage(*this);
    if (!FActive)
        return;
    if (FDelta != 0) {
        // Written as a negated less-than so that a NaN limit also counts as an empty range. The
        // flag itself is cleared, so the object turns without end until rocking is set again.
        if (FRocking && !(FMinAngle < FMaxAngle))
            FRocking = false;
        const float angle = FAngle + FDelta;
        // The direction is part of the test so that an object past a limit can come back. With
        // limits -5 and 5 and a step of 3 the angle goes 0, 3, 6; at 6 the step becomes -3, and 3,
        // 0, -3, -6 follow. Without the direction, an angle still beyond the limit after one step
        // back would reverse again and get stuck there.
        if (FRocking && ((FDelta > 0 && angle >= FMaxAngle) || (FDelta < 0 && angle <= FMinAngle)))
            FDelta = -FDelta;
        SetAngle(angle);
    }
    // The flag covers one tick: it is used up here, and the object skips its own movement but has
    // already turned.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    if (FPathMoving) {
        PathMovingStep();
        return;
    }
    if (FDx != 0 || FDy != 0) {
        const float oldX = Fx, oldY = Fy;
        Fx += FDx;
        Fy += FDy;
        int edges = 0;
        // The object's position is tested, not its turned outline, and standing exactly on a side
        // is still inside.
        if (FRegion.left() > Fx)
            edges = kEdgeLeft;
        if (Fx > FRegion.right())
            edges = kEdgeRight;
        if (FRegion.top() > Fy)
            edges |= kEdgeTop;
        if (Fy > FRegion.bottom())
            edges |= kEdgeBottom;
        if (edges != 0)
            CollideAction(nullptr, edges);
        // Called after CollideAction, so a bounce is included. From x 318 with DX 5 and a right
        // side of 320, x goes to 323, the bounce sets DX to -5 and x back to 318, and 318 is
        // passed as both old and new x.
        PositionChanged(oldX, oldY, Fx, Fy);
    } else if (FCollide) {
        ObjRef found;
        int edges = 0;
        Collide(found, edges, 0, 0);
        if (edges != 0)
            CollideAction(found.Get(), edges);
    }
}

void TDGObjRotate::CollideAction(TDGObjBase* other, int edges)
{
    if (edges != 0) {
        // Takes back the turn of this tick: with a step of 5 the angle went from 10 to 15, the
        // step becomes -5 and the angle returns to 10.
        FDelta = -FDelta;
        FAngle += FDelta;
    }
    if (FEnableBouncing) {
        if (edges & (kEdgeLeft | kEdgeRight)) {
            FDx = -FDx;
            Fx += FDx;
        } else if (edges & (kEdgeTop | kEdgeBottom)) {
            FDy = -FDy;
            Fy += FDy;
        }
    }
    // Angle and position were written directly above, so the bounds must be refreshed before an
    // event handler can look at them.
    UpdateLocalRect();
    FHasCollided = true;
    DoCollideEvent(other, edges);
}

void TDGObjRotate::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FTransformChildren) {
        // Done here because an angle and pivot read from property text are stored without touching
        // the children.
        UpdateChildCenters();
        TransformChildren();
    }
}

void TDGObjRotate::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // The region moves with the object, so its drift range stays the same around it: moved by 50,
    // a region of 0 to 320 becomes 50 to 370.
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- drawing and hit tests ----

void TDGObjRotate::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const base::TDibObject* image = FetchImage(*this);
    if (!image || DegenerateFrame(*this))
        return;
    context.DrawRotate(image, Fx, Fy, QPointF(FFlipX, FFlipY), FCenterPos, DrawnAngle(FAngle),
                       static_cast<std::uint16_t>(FTrans));
}

QPointF TDGObjRotate::AbsolutePoint(float x, float y) const
{
    return SceneToLocalRotated(Frame(), FCenterPos, QPointF(x, y), DrawnAngle(FAngle));
}

bool TDGObjRotate::PtInObject(float x, float y) const
{
    if (!HeldImage(*this))
        return false;
    return SolidAtLocal(*this, AbsolutePoint(x, y));
}

// Takes a point relative to the object's position, the same system as SolidBounds.
bool TDGObjRotate::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

QRect TDGObjRotate::SolidBounds() const
{
    if (!HeldImage(*this) || DegenerateFrame(*this))
        return {};
    // RotatedBounds is in scene coordinates, so the position is taken off again. toAlignedRect
    // rounds outwards, so no partly covered pixel falls outside.
    return RotatedBounds(Frame(), FCenterPos, DrawnAngle(FAngle)).translated(-double(Fx), -double(Fy)).toAlignedRect();
}

KindInfo RotateKindInfo() { return RecordKindInfo<TDGObjRotate>(kRotateKindCode); }

} // namespace lumora::scene
