#pragma once
// The geometry maps of a scene object: between the object's own coordinates (origin at its
// top-left corner, x to the right, y downwards, before any scale, mirroring, turn or skew) and
// scene coordinates, and the bounding rectangles of the transformed object. The transforming
// kinds use them for hit tests (a scene point mapped back and tested against `BoundsRect`) and
// for the rectangle the scene culls and redraws with (`FLocalRect`).
//
// Every map is one matrix in the row-vector convention of QTransform, applied to a point given
// relative to the object's corner:
//
//     translate(-pivot) * scale(sx * flipX, sy * flipY) * rotate(angle) * skew * translate(pivot)
//
// then, for the scene maps, translate(X, Y). The pivot is (Width * cx, Height * cy) for the
// centre fractions (cx, cy); angles are in degrees, positive turning x towards y (clockwise on
// screen). A horizontal skew by s moves a point horizontally by tan(s) times its vertical
// offset from the pivot, a vertical skew moves it vertically by tan(s) times its horizontal
// offset; the skew acts after the turn. The inverse maps use the inverse of the same matrix,
// so a map and its inverse agree to the last bits of a double. Bounds are the smallest
// rectangle holding the four mapped corners of `BoundsRect`.
//
// Numbers reaching these maps come from stored scenes, scripts and animators, so any of them
// can be NaN, infinite or huge; no answer is ever NaN or infinite:
// - a coordinate, size, centre fraction or scale that is NaN is taken as 0, one beyond the
//   float range as the nearest end of it (the value the object would store);
// - an angle that is not finite is taken as 0; angles are reduced modulo 360 first;
// - a skew angle is reduced into -90..90 (tan repeats every 180 degrees) and kept within
//   -89.9..89.9, where the tangent is still finite: a 90-degree skew is drawn degenerate
//   either way;
// - a scale component of 0 flattens the object onto its pivot: the forward maps and bounds
//   answer that, and the inverse maps answer "no point" (nothing of the object is hit), since
//   no object point maps to the scene point; so do scales too small for the matrix to have
//   an inverse (a product of the two below about 1e-12), which draw nothing visible either.
// A flip factor below 0 mirrors its axis about the pivot, any other value leaves it.
//
// Pure functions of their arguments: safe from any thread. Nothing throws.

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace lumora::scene {

// The part of a scene object the maps need: its rectangle and its flip factors.
struct ObjectFrame {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    float FlipX = 1; // -1 mirrors
    float FlipY = 1;

    // (X, Y, X + Width, Y + Height), untransformed.
    QRectF ObjRect() const { return QRectF(X, Y, Width, Height); }
    // (0, 0, Width, Height) in the object's own coordinates.
    QRectF BoundsRect() const { return QRectF(0, 0, Width, Height); }
};

// A skew: with On false, or an angle of 0, there is none.
struct ObjectSkew {
    bool On = false;
    bool Vertical = false; // false: horizontal (orientation 0), true: vertical
    float Angle = 0;       // degrees
};

// The whole transform of the maps below: the centre as fractions of the size, the angle in
// degrees, the scale factors and the skew.
struct ObjectTransform {
    QPointF Centre{0.5, 0.5};
    float Angle = 0;
    float ScaleX = 1;
    float ScaleY = 1;
    ObjectSkew Skew;
};

// The matrix from object coordinates (relative to the corner) to coordinates relative to the
// corner after the transform; ToScene adds the object's position.
QTransform LocalMatrix(const ObjectFrame& object, const ObjectTransform& t);
QTransform ToSceneMatrix(const ObjectFrame& object, const ObjectTransform& t);
// The scene point mapped back into object coordinates; none when the transform flattens the
// object (a scale of 0).
std::optional<QPointF> FromScene(const ObjectFrame& object, const ObjectTransform& t, QPointF scene);
// Bounds of the transformed object in scene coordinates.
QRectF SceneBounds(const ObjectFrame& object, const ObjectTransform& t);

// The named maps of the object base, each the general map with the parts it leaves out at
// their neutral value.

// A point relative to the object through scale, flips and turn about the centre, still
// relative to the object's corner (how a child's stored distance follows its parent).
QPointF TransformLocalPoint(const ObjectFrame& object, QPointF centre, QPointF point, float angle,
                            float scaleX, float scaleY);

QPointF LocalToSceneScaledRotated(const ObjectFrame& object, QPointF centre, QPointF local, float angle,
                                  float scaleX, float scaleY);
std::optional<QPointF> SceneToLocalScaledRotated(const ObjectFrame& object, QPointF centre, QPointF scene,
                                                 float angle, float scaleX, float scaleY);
QRectF ScaledRotatedBounds(const ObjectFrame& object, QPointF centre, float angle, float scaleX, float scaleY);

// Turn and flips only: always invertible.
QPointF LocalToSceneRotated(const ObjectFrame& object, QPointF centre, QPointF local, float angle);
QPointF SceneToLocalRotated(const ObjectFrame& object, QPointF centre, QPointF scene, float angle);
QRectF RotatedBounds(const ObjectFrame& object, QPointF centre, float angle);

// Turn, flips and skew: always invertible (a skew keeps areas).
QPointF LocalToSceneSkewed(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, QPointF local,
                           float angle);
QPointF SceneToLocalSkewed(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, QPointF scene,
                           float angle);
QRectF SkewedBounds(const ObjectFrame& object, const ObjectSkew& skew, QPointF centre, float angle);

// The skewed maps about the object's middle (0.5, 0.5).
QPointF SceneToLocalSkewedCentered(const ObjectFrame& object, const ObjectSkew& skew, QPointF scene, float angle);
QRectF SkewedBoundsCentered(const ObjectFrame& object, const ObjectSkew& skew, float angle);

QPointF LocalToSceneScaledSkewed(const ObjectFrame& object, float scaleX, float scaleY, const ObjectSkew& skew,
                                 QPointF centre, QPointF local, float angle);
std::optional<QPointF> SceneToLocalScaledSkewed(const ObjectFrame& object, float scaleX, float scaleY,
                                                const ObjectSkew& skew, QPointF centre, QPointF scene,
                                                float angle);
QRectF ScaledSkewedBounds(const ObjectFrame& object, float scaleX, float scaleY, const ObjectSkew& skew,
                          QPointF centre, float angle);

// The edges of `region` a position has passed, as bits: 1 left (left > x) or 4 right
// (x > right), plus 2 top (top > y) or 8 bottom (y > bottom). Only an inverted region can be
// passed on both sides of one axis at once; then the near edge (left, top) wins, or the far
// edge (right, bottom) with `farEdgeWins`.
int RegionEdges(const QRectF& region, double x, double y, bool farEdgeWins = false);
// The same for an object of size (width, height) at (x, y) moving by (dx, dy): an edge counts
// only when the object touches or passes it while moving towards it.
int MovingRegionEdges(const QRectF& region, float x, float y, float width, float height, float dx, float dy);

} // namespace lumora::scene
