/*
 * Picks, draws and hit-tests one frame of a sprite image, and moves a sprite along a path. An
 * image either has frames of its own or is treated as a horizontal strip of equal cells, and
 * SpriteFrameIndex yields the zero-based index that the drawing and hit functions expect. Paths
 * are built without the scene's scroll offset, which each step adds back.
 */
#include "scene/effects/sprite_frames.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

bool DegenerateSprite(const TSpritePlacement& p)
{
    // A factor this close to 0 leaves nothing to see and cannot be undone for a hit test. The
    // negated size tests below also catch NaN.
    auto bad = [](float s) { return !std::isfinite(s) || std::fabs(s) < 1e-6f; };
    return bad(p.ScaleX) || bad(p.ScaleY) || !std::isfinite(p.Angle) || !std::isfinite(p.Frame.X) ||
           !std::isfinite(p.Frame.Y) || !(p.Frame.Width > 0) || !(p.Frame.Height > 0);
}

std::optional<int> SpriteFrameIndex(const base::TDibObject* image, int frame, int cells, int cellWidth)
{
    if (!image || image->IsEmpty())
        return std::nullopt;
    if (image->FrameCount() > 0)
        return std::clamp(frame - 1, 0, image->FrameCount() - 1);
    if (cellWidth <= 0)
        return std::nullopt;
    // Only whole cells that fit count: a width of 100 with cells of 30 holds 3 even if 5 are asked
    // for, so frame 7 gives index 2.
    const int fit = std::min(std::max(cells, 1), image->Width() / cellWidth);
    if (fit <= 0)
        return std::nullopt;
    return std::clamp(frame - 1, 0, fit - 1);
}

void DrawSpriteFrame(base::TDGDibContext& context, const base::TDibObject& image, int index,
                     const TSpritePlacement& p, std::uint16_t opacity, bool alwaysTransformed)
{
    const QPointF flip(p.Frame.FlipX, p.Frame.FlipY);
    const QPointF at(p.Frame.X, p.Frame.Y);
    if (image.FrameCount() > 0) {
        if (!alwaysTransformed && p.Angle == 0 && p.ScaleX == 1 && p.ScaleY == 1)
            context.DrawFrame(&image, at, index, flip, opacity);
        else
            context.DrawFrameScaleRotate(&image, index, p.Frame.X, p.Frame.Y, p.ScaleX, p.ScaleY, p.Angle, p.Centre,
                                         opacity, flip);
        return;
    }
    // The cell is found by its offset in the strip: index 2 with width 30 starts at x 60.
    context.DrawDib(&image, at, QPointF(double(index) * p.Frame.Width, 0), QSizeF(p.Frame.Width, p.Frame.Height),
                    flip, opacity);
}

bool SpriteFrameHit(const base::TDibObject& image, int index, int cells, const TSpritePlacement& p, QPointF scene,
                    bool alpha)
{
    const std::optional<QPointF> local =
        SceneToLocalScaledRotated(p.Frame, p.Centre, scene, p.Angle, p.ScaleX, p.ScaleY);
    if (!local)
        return false;
    // Rounded before the range test, so 29.6 becomes 30 and misses a frame 30 wide, while -0.4
    // counts as 0 and hits.
    const QPointF pt(std::round(local->x()), std::round(local->y()));
    if (!(pt.x() >= 0 && pt.x() < p.Frame.Width && pt.y() >= 0 && pt.y() < p.Frame.Height))
        return false;
    if (!alpha)
        return true;
    QPointF source;
    if (!image.PosInFrame(pt, index, std::max(cells, 1), false, 1, 1, source))
        return false;
    return image.AlphaAt(int(source.x()), int(source.y())) != 0;
}

QPointF SpriteScrollOffset(const TDGObjBase& object)
{
    if (object.FLocked || !object.FParent)
        return QPointF(0, 0);
    return object.FParent->ScrollPos();
}

void BuildSpritePath(TDGObjBase& object, float x, float y, int step, bool wavy, float amplitude, float frequency)
{
    constexpr int kMaxStep = 50;
    step = std::clamp(step, 1, kMaxStep);
    // The scroll is removed from the start: x 150 under a scroll of 100 is stored as 50, and shows
    // at 170 once the scroll is 120.
    const QPointF from = QPointF(object.Fx, object.Fy) - SpriteScrollOffset(object);
    if (wavy)
        object.FPathObj.CreateSineLine(step, float(from.x()), float(from.y()), x, y, amplitude, frequency);
    else
        object.FPathObj.CreateLinear(std::round(float(from.x())), std::round(float(from.y())), std::round(x),
                                     std::round(y), step);
    object.FPathObj.SetIndex(0);
}

bool StepSpritePath(TDGObjBase& object, bool rotate)
{
    TDGPathObject& path = object.FPathObj;
    const QPointF offset = SpriteScrollOffset(object);
    const int count = path.Count();
    // Index 0 is where the sprite already stands, so stepping begins at 1. With 3 points, two
    // calls return false and the third returns true.
    if (path.Index() < count - 1) {
        path.SetIndex(path.Index() + 1);
        const QPointF p = path.CurrentPoint() + offset;
        object.Fx = float(p.x());
        object.Fy = float(p.y());
        // Passed through SetValue so that the object's own kind handles the angle, before the
        // bounds are rebuilt.
        if (rotate)
            object.SetValue(pcAngle, path.CurrentAngle(), QString(), nullptr);
        object.UpdateLocalRect();
        return false;
    }
    // Later calls keep placing the sprite on the last point with the current scroll. An empty path
    // moves nothing and counts as finished.
    if (count > 0) {
        const QPointF p = path.GetPoint(count - 1) + offset;
        object.Fx = float(p.x());
        object.Fy = float(p.y());
    }
    object.UpdateLocalRect();
    return true;
}

} // namespace lumora::scene
