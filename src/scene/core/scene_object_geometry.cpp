// The object side of the geometry: the object's frame and transform for the maps of
// object_geometry.h, children that follow a transformed parent, and the base's drawing.

#include "scene/core/scene_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"

#include <cmath>
#include <vector>

namespace lumora::scene {

namespace {

// Calls fn for each child of a snapshot of parent's children list, skipping a child freed,
// queued for deletion or moved to another parent since: fn sets properties whose setters
// may run macros, and those may delete or re-parent children.
template <typename Fn>
void ForEachChild(TDGObjBase& parent, Fn fn)
{
    std::vector<ObjRef> children;
    for (TDGObjBase* child : parent.Children())
        children.push_back(child->Ref());
    for (const ObjRef& ref : children) {
        TDGObjBase* child = ref.Get();
        if (child && !child->FWillDeleted && child->ParentObject() == &parent)
            fn(*child);
    }
}

double FiniteFraction(double value) { return std::isfinite(value) ? value : 0.5; }

// The object's pivot relative to its corner.
QPointF PivotOffset(const TDGObjBase& object)
{
    const QPointF centre = object.GetCenterPos();
    return QPointF(object.FWidth * FiniteFraction(centre.x()), object.FHeight * FiniteFraction(centre.y()));
}

bool FitsFloat(QPointF p)
{
    return std::isfinite(static_cast<float>(p.x())) && std::isfinite(static_cast<float>(p.y()));
}

} // namespace

ObjectFrame TDGObjBase::Frame() const
{
    ObjectFrame frame;
    frame.X = Fx;
    frame.Y = Fy;
    frame.Width = static_cast<float>(FWidth);
    frame.Height = static_cast<float>(FHeight);
    frame.FlipX = FFlipX;
    frame.FlipY = FFlipY;
    return frame;
}

ObjectTransform TDGObjBase::Transform() const
{
    ObjectTransform t;
    t.Centre = GetCenterPos();
    t.Angle = GetAngle();
    const QPointF scale = GetScale();
    t.ScaleX = static_cast<float>(scale.x());
    t.ScaleY = static_cast<float>(scale.y());
    return t;
}

void TDGObjBase::UpdateParentDistanceForOwnTransform(TDGObjBase& child)
{
    // The child's pivot taken back through this object's transform (the inverse of the map
    // TransformChildren uses, so the two give the child back where it stood).
    const QPointF pivot = PivotOffset(child);
    const std::optional<QPointF> local =
        FromScene(Frame(), Transform(), QPointF(child.Fx, child.Fy) + pivot);
    if (!local)
        return; // flattened by a scale of 0: no distance can be recovered
    child.FParentDistance = *local - pivot;
}

void TDGObjBase::UpdateParentDistance()
{
    ForEachChild(*this, [this](TDGObjBase& child) {
        if (child.FOwnTransform)
            UpdateParentDistanceForOwnTransform(child);
        else
            child.FParentDistance = QPointF(double(child.Fx) - Fx, double(child.Fy) - Fy);
    });
}

void TDGObjBase::UpdateChildCenters()
{
    const QPointF pivot = QPointF(Fx, Fy) + PivotOffset(*this);
    ForEachChild(*this, [this, pivot](TDGObjBase& child) {
        if (child.FOwnTransform) {
            UpdateParentDistanceForOwnTransform(child);
            return;
        }
        // A child of width or height 0 has no fraction on that axis: its middle stays.
        const double cx = child.FWidth > 0 ? (pivot.x() - child.Fx) / child.FWidth : 0.5;
        const double cy = child.FHeight > 0 ? (pivot.y() - child.Fy) / child.FHeight : 0.5;
        child.SetValue(pcCenterX, cx, QString(), nullptr);
        child.SetValue(pcCenterY, cy, QString(), nullptr);
    });
}

void TDGObjBase::TransformChildren()
{
    const QTransform toScene = ToSceneMatrix(Frame(), Transform());
    const float angle = GetAngle();
    const QPointF scale = GetScale();
    ForEachChild(*this, [&](TDGObjBase& child) {
        if (child.FOwnTransform) {
            // The child's pivot follows this object's scale, flips and turn.
            const QPointF pivot = PivotOffset(child);
            const QPointF corner = toScene.map(child.FParentDistance + pivot) - pivot;
            if (FitsFloat(corner))
                child.SetPosition(static_cast<float>(corner.x()), static_cast<float>(corner.y()));
            return;
        }
        child.SetValue(pcAngle, angle, QString(), nullptr);
        child.SetValue(pcScaleX, scale.x(), QString(), nullptr);
        child.SetValue(pcScaleY, scale.y(), QString(), nullptr);
    });
}

void TDGObjBase::Draw(base::TDGDibContext& context)
{
    if (FDib && FWidth > 0 && FHeight > 0)
        DrawImage(context);
}

void TDGObjBase::DrawImage(base::TDGDibContext& context)
{
    if (!FDib || FDib->IsEmpty())
        return;
    context.DrawDib(FDib, QPointF(Fx, Fy), QPointF(FOriginX, FOriginY), QSizeF(FWidth, FHeight),
                    QPointF(FFlipX, FFlipY), static_cast<std::uint16_t>(FTrans));
}

} // namespace lumora::scene
