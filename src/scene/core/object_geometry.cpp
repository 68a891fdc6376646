/*
 * Maps points and rectangles between an object's own coordinates and the scene's. The public
 * functions pack their arguments into an ObjectTransform, and LocalMatrix turns that into one
 * matrix that scales, turns and skews about a centre. ToSceneMatrix adds the object's position,
 * FromScene inverts the result and SceneBounds maps the whole box, so the directions agree with
 * each other. The two region functions at the end stand apart and report edges as bits: 1 left, 2
 * top, 4 right, 8 bottom. Nothing here keeps state between calls.
 */
#include "scene/core/object_geometry.h"

#include "scene/core/single_float.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora::scene {

namespace {

// Beyond this the tangent of a skew grows without bound; the drawing is degenerate long before.
constexpr double kMaxSkewDegrees = 89.9;

// Sizes, positions, scales, centres and points pass through here before they meet a matrix, so
// forward and inverse mappings start from the same values. Angles go through Degrees and
// SkewTangent instead.
double Num(double v)
{
    return SaturateToSingle(v);
}

// Reduced modulo 360 so that huge angles keep the precision of sin and cos.
double Degrees(double a)
{
    // The sign is kept, so -450 becomes -90. An angle that is not finite counts as no turn.
    return std::isfinite(a) ? std::fmod(a, 360.0) : 0.0;
}

double SkewTangent(const ObjectSkew& skew)
{
    if (!skew.On || !std::isfinite(skew.Angle))
        return 0;
    // The tangent repeats every 180 degrees, so the angle is folded into -90 to 90 before it is
    // clamped. 120 becomes -60, with tangent about -1.73; clamping first would make it 89.9. An
    // angle of 90 does end at 89.9, with tangent about 573.
    double s = std::fmod(static_cast<double>(skew.Angle), 180.0);
    if (s > 90)
        s -= 180;
    else if (s < -90)
        s += 180;
    s = std::clamp(s, -kMaxSkewDegrees, kMaxSkewDegrees);
    return std::tan(s * std::numbers::pi / 180.0);
}

QPointF Point(QPointF p)
{
    return QPointF(Num(p.x()), Num(p.y()));
}

// Scale and skew keep the defaults of ObjectTransform.
ObjectTransform Turn(QPointF centre, float angle)
{
    ObjectTransform t;
    t.Centre = centre;
    t.Angle = angle;
    return t;
}

ObjectTransform ScaledTurn(QPointF centre, float angle, float scaleX, float scaleY)
{
    ObjectTransform t = Turn(centre, angle);
    t.ScaleX = scaleX;
    t.ScaleY = scaleY;
    return t;
}

ObjectTransform SkewedTurn(const ObjectSkew& skew, QPointF centre, float angle)
{
    ObjectTransform t = Turn(centre, angle);
    t.Skew = skew;
    return t;
}

ObjectTransform ScaledSkewedTurn(float scaleX, float scaleY, const ObjectSkew& skew, QPointF centre, float angle)
{
    ObjectTransform t = ScaledTurn(centre, angle, scaleX, scaleY);
    t.Skew = skew;
    return t;
}

// Centres are fractions of the object's size: for a 200 by 100 object this is the local point
// (100, 50).
const QPointF kMiddle(0.5, 0.5);

} // namespace

// Qt applies the leftmost matrix first: the centre moves to the origin, then come scale and flip,
// turn, skew, and the move back. The skew follows the turn, so it runs along the scene's axes
// rather than the object's turned ones; another order draws another shape.
QTransform LocalMatrix(const ObjectFrame& object, const ObjectTransform& t)
{
    const double px = Num(object.Width) * Num(t.Centre.x());
    const double py = Num(object.Height) * Num(t.Centre.y());
    // A flip is a negative scale and so mirrors about the centre: with width 200 and centre 0.5, x
    // = 0 goes to -100, then 100, then 200. A FlipX of 0 counts as not flipped.
    const double sx = Num(t.ScaleX) * (object.FlipX < 0 ? -1 : 1);
    const double sy = Num(t.ScaleY) * (object.FlipY < 0 ? -1 : 1);
    const double tangent = SkewTangent(t.Skew);
    // m21 carries y into x (horizontal skew), m12 carries x into y (vertical skew).
    const QTransform skew = t.Skew.Vertical ? QTransform(1, tangent, 0, 1, 0, 0) : QTransform(1, 0, tangent, 1, 0, 0);
    QTransform rotate;
    rotate.rotate(Degrees(t.Angle));
    return QTransform::fromTranslate(-px, -py) * QTransform::fromScale(sx, sy) * rotate * skew
           * QTransform::fromTranslate(px, py);
}

// The position is added last, so scale, turn and skew do not affect it, and the centre stays at X
// + px, Y + py.
QTransform ToSceneMatrix(const ObjectFrame& object, const ObjectTransform& t)
{
    return LocalMatrix(object, t) * QTransform::fromTranslate(Num(object.X), Num(object.Y));
}

std::optional<QPointF> FromScene(const ObjectFrame& object, const ObjectTransform& t, QPointF scene)
{
    // A scale of 0 leaves no determinant; inverting regardless would divide by it.
    bool invertible = false;
    // For a matrix that cannot be inverted Qt returns the identity, which would pass for a real
    // answer; hence the flag.
    const QTransform inverse = ToSceneMatrix(object, t).inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return inverse.map(Point(scene));
}

// The upright box around the four mapped corners, usually larger than a turned shape. A 200 by 100
// object at (0, 0) turned 90 degrees about its middle gives x 50 to 150 and y -50 to 150.
QRectF SceneBounds(const ObjectFrame& object, const ObjectTransform& t)
{
    return ToSceneMatrix(object, t).mapRect(QRectF(0, 0, Num(object.Width), Num(object.Height)));
}

// The result stays in the object's own coordinates; X and Y are not added.
QPointF TransformLocalPoint(const ObjectFrame& object, QPointF centre, QPointF point, float angle, float scaleX,
                            float scaleY)
{
    return LocalMatrix(object, ScaledTurn(centre, angle, scaleX, scaleY)).map(Point(point));
}

QPointF LocalToSceneScaledRotated(const ObjectFrame& object, QPointF centre, QPointF local, float angle,
                                  float scaleX, float scaleY)
{
    return ToSceneMatrix(object, ScaledTurn(centre, angle, scaleX, scaleY)).map(Point(local));
}

// Empty when a scale is 0, since the object is then flattened and many local points share one
// scene point.
std::optional<QPointF> SceneToLocalScaledRotated(const ObjectFrame& object, QPointF centre, QPointF scene,
                                                 float angle, float scaleX, float scaleY)
{
    return FromScene(object, ScaledTurn(centre, angle, scaleX, scaleY), scene);
}

QRectF ScaledRotatedBounds(const ObjectFrame& object, QPointF centre, float angle, float scaleX, float scaleY)
{
    return SceneBounds(object, ScaledTurn(centre, angle, scaleX, scaleY));
}

QPointF LocalToSceneRotated(const ObjectFrame& object, QPointF centre, QPointF local, float angle)
{
    return ToSceneMatrix(object, Turn(centre, angle)).map(Point(local));
}

// A turn keeps areas, so the inverse always exists; the fallback is never taken.
QPointF SceneToLocalRotated(const ObjectFrame& object, QPointF centre, QPointF scene, float angle)
{
    return FromScene(object, Turn(centre, angle), scene).value_or(QPointF());
}

QRectF RotatedBounds(const ObjectFrame& object, QPointF centre, float angle)
{
    return SceneBounds(object, Turn(centre, angle));
}

QPointF LocalToSceneSkewed(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, QPointF local,
                           float angle)
{
    return ToSceneMatrix(object, SkewedTurn(skew, centre, angle)).map(Point(local));
}

// A skew keeps areas, as a turn does: the inverse always exists.
QPointF SceneToLocalSkewed(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, QPointF scene,
                           float angle)
{
    return FromScene(object, SkewedTurn(skew, centre, angle), scene).value_or(QPointF());
}

QRectF SkewedBounds(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, float angle)
{
    return SceneBounds(object, SkewedTurn(skew, centre, angle));
}

QPointF SceneToLocalSkewedCentered(const ObjectFrame& object, const ObjectSkew& skew, QPointF scene, float angle)
{
    return SceneToLocalSkewed(object, skew, kMiddle, scene, angle);
}

QRectF SkewedBoundsCentered(const ObjectFrame& object, const ObjectSkew& skew, float angle)
{
    return SkewedBounds(object, skew, kMiddle, angle);
}

// The order stays scale, turn, skew, whatever the order of the arguments.
QPointF LocalToSceneScaledSkewed(const ObjectFrame& object, float scaleX, float scaleY, const ObjectSkew& skew,
                                 QPointF centre, QPointF local, float angle)
{
    return ToSceneMatrix(object, ScaledSkewedTurn(scaleX, scaleY, skew, centre, angle)).map(Point(local));
}

// The skew cannot prevent inversion, but a scale of 0 can, so callers must handle an empty result.
std::optional<QPointF> SceneToLocalScaledSkewed(const ObjectFrame& object, float scaleX, float scaleY,
                                                const ObjectSkew& skew, QPointF centre, QPointF scene, float angle)
{
    return FromScene(object, ScaledSkewedTurn(scaleX, scaleY, skew, centre, angle), scene);
}

QRectF ScaledSkewedBounds(const ObjectFrame& object, float scaleX, float scaleY, const ObjectSkew& skew,
                          QPointF centre, float angle)
{
    return SceneBounds(object, ScaledSkewedTurn(scaleX, scaleY, skew, centre, angle));
}

// The comparisons are strict, so a point on an edge is not outside. For a region 0 to 100 by 0 to
// 50, the point (120, -5) gives 4 + 2 = 6.
int RegionEdges(const QRectF& region, double x, double y, bool farEdgeWins)
{
    const bool left = region.left() > x;
    const bool right = x > region.right();
    const bool top = region.top() > y;
    const bool bottom = y > region.bottom();
    int edges = 0;
    // Left and right can both hold only when the region's right lies below its left. With left
    // 100, right 50 and x = 70, farEdgeWins gives 4, otherwise 1. Top and bottom work the same
    // way.
    if (right && (farEdgeWins || !left))
        edges = 4;
    else if (left)
        edges = 1;
    if (bottom && (farEdgeWins || !top))
        edges |= 8;
    else if (top)
        edges |= 2;
    return edges;
}

// An edge counts when the box touches or passes it while moving towards it, so no movement gives
// 0. With a right edge at 100, x = 80 and width 20, a dx of 5 gives 4. The sign of dx also settles
// the case of a box wider than the region, which can pass both sides.
int MovingRegionEdges(const QRectF& region, float x, float y, float width, float height, float dx, float dy)
{
    int edges = 0;
    if (region.left() >= x && dx < 0)
        edges = 1;
    if (x + width >= region.right() && dx > 0)
        edges = 4;
    if (region.top() >= y && dy < 0)
        edges |= 2;
    if (y + height >= region.bottom() && dy > 0)
        edges |= 8;
    return edges;
}

} // namespace lumora::scene
