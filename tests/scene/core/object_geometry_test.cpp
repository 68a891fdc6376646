/*
 * Checks the maps between an object's own coordinates and the scene, the bounds of a transformed
 * object, and the functions that tell which sides of a region were passed. Tables of frames and
 * transforms go through the general scaled and skewed functions first, then through the simpler
 * ones wherever a row has no skew, scale 1 or both, so that they are held to the same numbers. The
 * forward map scales and mirrors about the pivot, then turns, then skews, and the inverse undoes
 * this. Later tables feed in zero scales, right-angle skews, NaN and infinity.
 */
#include "scene/core/object_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace lumora::scene {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = std::numeric_limits<float>::max();
const double kTan30 = std::tan(std::numbers::pi / 6);
const double kTan899 = std::tan(89.9 * std::numbers::pi / 180);

// A 100 x 50 object at (10, 20), the shape every row below uses unless it says otherwise.
ObjectFrame Frame(float flipX = 1, float flipY = 1)
{
    return ObjectFrame{10, 20, 100, 50, flipX, flipY};
}

// The centre is a fraction of the object's size: {0.5, 0.5} on the default frame puts the pivot at
// (10 + 50, 20 + 25) = (60, 45).
ObjectTransform Make(QPointF centre, float angle, float sx = 1, float sy = 1, ObjectSkew skew = {})
{
    return ObjectTransform{centre, angle, sx, sy, skew};
}

bool Finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool Finite(const QRectF& r)
{
    return Finite(r.topLeft()) && Finite(r.bottomRight());
}

void ExpectNear(QPointF actual, QPointF expected, double tolerance = 1e-4)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

void ExpectNear(const QRectF& actual, const QRectF& expected)
{
    ExpectNear(actual.topLeft(), expected.topLeft());
    ExpectNear(actual.bottomRight(), expected.bottomRight());
}

// Each row: an object point, where the transform takes it in the scene, and back. Every named
// map is checked on the rows it covers: the scaled-skewed ones on all, the scaled-rotated ones
// on rows without skew, the skewed ones on rows of scale 1, the rotated ones on rows of both.
TEST(ObjectGeometry, MapsTakePointsWhereTheTransformSaysAndBack)
{
    const ObjectSkew h30{true, false, 30};
    const ObjectSkew v30{true, true, 30};
    const ObjectSkew h45{true, false, 45};
    // About the middle, (0, 0) lies (-50, -25) from the pivot (60, 45); a turn of 90 makes that
    // (25, -50), so it lands on (85, -5). Mirroring negates the offset from the pivot: with the
    // pivot at the corner, scale 2 and a mirror take (10, 0) to (-20, 0), and the turn gives (0,
    // -20), scene (10, 0). Skew comes last: the turn takes (10, 0) to (0, 10), and a 45 degree
    // skew adds 10 to x, giving (20, 30). Skewing first would change nothing, as y is still 0.
    const struct {
        const char* name;
        ObjectFrame frame;
        ObjectTransform t;
        QPointF local;
        QPointF scene;
    } rows[] = {
        {"identity, middle", Frame(), Make({0.5, 0.5}, 0), {0, 0}, {10, 20}},
        {"identity, corner", Frame(), Make({0, 0}, 0), {100, 50}, {110, 70}},
        {"identity, skew off", Frame(), Make({0.3, 0.7}, 0, 1, 1, {false, false, 30}), {7, 9}, {17, 29}},
        {"skew of 0", Frame(), Make({0.5, 0.5}, 0, 1, 1, {true, true, 0}), {7, 9}, {17, 29}},
        {"mirror x: left edge to right edge", Frame(-1), Make({0.5, 0.5}, 0), {0, 10}, {110, 30}},
        {"mirror y: top edge to bottom edge", Frame(1, -1), Make({0.5, 0.5}, 0), {30, 0}, {40, 70}},
        {"turn 90 about the corner", Frame(), Make({0, 0}, 90), {10, 0}, {10, 30}},
        {"turn 90 about the middle", Frame(), Make({0.5, 0.5}, 90), {0, 0}, {85, -5}},
        {"turn -270 is turn 90", Frame(), Make({0, 0}, -270), {10, 0}, {10, 30}},
        {"turn 30", Frame(), Make({0, 0}, 30), {10, 0}, {10 + 10 * std::cos(std::numbers::pi / 6), 25}},
        {"scale (2, 0.5) about the corner", Frame(), Make({0, 0}, 0, 2, 0.5), {10, 10}, {30, 25}},
        {"scale (2, 0.5) about the middle", Frame(), Make({0.5, 0.5}, 0, 2, 0.5), {10, 10}, {-20, 37.5}},
        {"scale, mirror, then turn", Frame(-1), Make({0, 0}, 90, 2), {10, 0}, {10, 0}},
        {"skew 30 horizontal", Frame(), Make({0.5, 0.5}, 0, 1, 1, h30), {50, 50}, {60 + 25 * kTan30, 70}},
        {"skew 30 vertical", Frame(), Make({0.5, 0.5}, 0, 1, 1, v30), {100, 25}, {110, 45 + 50 * kTan30}},
        {"skew acts after the turn", Frame(), Make({0, 0}, 90, 1, 1, h45), {10, 0}, {20, 30}},
        {"skew 135 is skew -45", Frame(), Make({0.5, 0.5}, 0, 1, 1, {true, false, 135}), {50, 50}, {35, 70}},
        {"scale, turn and skew", Frame(), Make({0, 0}, 90, 2, 1, h45), {5, 0}, {20, 30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectTransform& t = row.t;
        const QPointF c = t.Centre;
        ExpectNear(LocalToSceneScaledSkewed(row.frame, t.ScaleX, t.ScaleY, t.Skew, c, row.local, t.Angle), row.scene);
        const auto back = SceneToLocalScaledSkewed(row.frame, t.ScaleX, t.ScaleY, t.Skew, c, row.scene, t.Angle);
        ASSERT_TRUE(back.has_value());
        ExpectNear(*back, row.local);
        if (!t.Skew.On || t.Skew.Angle == 0) {
            // This map answers relative to the object's position, so X and Y are taken off the
            // expected scene point.
            ExpectNear(TransformLocalPoint(row.frame, c, row.local, t.Angle, t.ScaleX, t.ScaleY),
                       row.scene - QPointF(row.frame.X, row.frame.Y));
            ExpectNear(LocalToSceneScaledRotated(row.frame, c, row.local, t.Angle, t.ScaleX, t.ScaleY), row.scene);
            const auto scaledBack = SceneToLocalScaledRotated(row.frame, c, row.scene, t.Angle, t.ScaleX, t.ScaleY);
            ASSERT_TRUE(scaledBack.has_value());
            ExpectNear(*scaledBack, row.local);
        }
        if (t.ScaleX == 1 && t.ScaleY == 1) {
            ExpectNear(LocalToSceneSkewed(row.frame, t.Skew, c, row.local, t.Angle), row.scene);
            // Turning and skewing can be undone at any angle the maps use, so this inverse returns
            // a plain point rather than an optional one.
            ExpectNear(SceneToLocalSkewed(row.frame, t.Skew, c, row.scene, t.Angle), row.local);
            // The centred variant takes no pivot and assumes the middle, so only rows with that
            // pivot fit it.
            if (c == QPointF(0.5, 0.5))
                ExpectNear(SceneToLocalSkewedCentered(row.frame, t.Skew, row.scene, t.Angle), row.local);
        }
        if (t.ScaleX == 1 && t.ScaleY == 1 && (!t.Skew.On || t.Skew.Angle == 0)) {
            ExpectNear(LocalToSceneRotated(row.frame, c, row.local, t.Angle), row.scene);
            ExpectNear(SceneToLocalRotated(row.frame, c, row.scene, t.Angle), row.local);
        }
    }
}

TEST(ObjectGeometry, BoundsHoldTheMappedCorners)
{
    // Worked from half sizes about (60, 45): a turn of 90 swaps 50 and 25, giving x from 35 to 85
    // and y from -5 to 95. A horizontal skew of 45 adds 25 to the half width, since the top and
    // bottom edges are 25 from the pivot: 75 each way, from -15 to 135.
    const struct {
        const char* name;
        ObjectFrame frame;
        ObjectTransform t;
        QRectF bounds;
    } rows[] = {
        {"identity is the object rectangle", Frame(), Make({0.3, 0.8}, 0), Frame().ObjRect()},
        {"mirrored is the object rectangle", Frame(-1, -1), Make({0.5, 0.5}, 0), Frame().ObjRect()},
        {"turn 90 about the middle: 50 wide, 100 high, same centre", Frame(), Make({0.5, 0.5}, 90),
         QRectF(35, -5, 50, 100)},
        {"turn 180 about the middle", Frame(), Make({0.5, 0.5}, 180), Frame().ObjRect()},
        {"turn 90 about the corner", Frame(), Make({0, 0}, 90), QRectF(-40, 20, 50, 100)},
        {"scale (2, 0.5) about the middle", Frame(), Make({0.5, 0.5}, 0, 2, 0.5), QRectF(-40, 32.5, 200, 25)},
        {"skew 45 horizontal about the middle", Frame(), Make({0.5, 0.5}, 0, 1, 1, {true, false, 45}),
         QRectF(-15, 20, 150, 50)},
        {"skew 45 vertical about the middle", Frame(), Make({0.5, 0.5}, 0, 1, 1, {true, true, 45}),
         QRectF(10, -30, 100, 150)},
        {"scale 0 is the pivot", Frame(), Make({0.5, 0.5}, 30, 0, 0), QRectF(60, 45, 0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectTransform& t = row.t;
        const QPointF c = t.Centre;
        ExpectNear(ScaledSkewedBounds(row.frame, t.ScaleX, t.ScaleY, t.Skew, c, t.Angle), row.bounds);
        if (!t.Skew.On)
            ExpectNear(ScaledRotatedBounds(row.frame, c, t.Angle, t.ScaleX, t.ScaleY), row.bounds);
        if (t.ScaleX == 1 && t.ScaleY == 1) {
            ExpectNear(SkewedBounds(row.frame, t.Skew, c, t.Angle), row.bounds);
            if (c == QPointF(0.5, 0.5))
                ExpectNear(SkewedBoundsCentered(row.frame, t.Skew, t.Angle), row.bounds);
        }
        if (t.ScaleX == 1 && t.ScaleY == 1 && !t.Skew.On)
            ExpectNear(RotatedBounds(row.frame, c, t.Angle), row.bounds);
    }
}

// A scale of 0 flattens the object onto its pivot: nothing of it can be hit, and the forward
// maps and bounds still answer numbers.
TEST(ObjectGeometry, ScaleZeroHasNoInverse)
{
    // NaN and -0.0 count as 0, and 1e-7 on both axes is refused as well, though it is not zero.
    // One flat axis is enough, because points that differ only along it land on the same spot.
    const struct {
        float sx, sy;
        ObjectSkew skew;
    } rows[] = {
        {0, 1, {}}, {1, 0, {}}, {0, 0, {}}, {0, 2, {true, false, 30}}, {kNaN, 1, {}}, {-0.0f, 1, {}}, {1e-7f, 1e-7f, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sx << " x " << row.sy);
        EXPECT_FALSE(SceneToLocalScaledRotated(Frame(), {0.5, 0.5}, {60, 45}, 30, row.sx, row.sy).has_value());
        EXPECT_FALSE(SceneToLocalScaledSkewed(Frame(), row.sx, row.sy, row.skew, {0.5, 0.5}, {60, 45}, 30)
                         .has_value());
        EXPECT_TRUE(Finite(LocalToSceneScaledSkewed(Frame(), row.sx, row.sy, row.skew, {0.5, 0.5}, {7, 9}, 30)));
        EXPECT_TRUE(Finite(ScaledSkewedBounds(Frame(), row.sx, row.sy, row.skew, {0.5, 0.5}, 30)));
    }
    ExpectNear(LocalToSceneScaledRotated(Frame(), {0.5, 0.5}, {7, 9}, 30, 0, 0), {60, 45});
}

// tan(90 degrees) has no value: the skew is taken as 89.9 degrees of the same sign, so every
// answer is a number and the map still has its inverse.
TEST(ObjectGeometry, RightAngleSkewStaysFinite)
{
    // Skew repeats every 180 degrees, so 270 is treated like 90 and gets the positive limit, while
    // 89.95 is already past the limit of 89.9. NaN and infinity mean no skew, tangent 0. The 0
    // given for 1e30 is not compared.
    const struct {
        float angle;
        double tangent;
    } rows[] = {
        {90, kTan899}, {-90, -kTan899}, {270, kTan899}, {89.95f, kTan899}, {1e30f, 0}, {kNaN, 0}, {kInf, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.angle);
        const ObjectSkew skew{true, false, row.angle};
        // The f suffix matters: the float nearest to 1e30 differs from the double, so without it
        // the row would not be recognised. At 90 degrees x moves by about 25 * 573, more than
        // 14000, hence the wider tolerance of 0.01.
        if (row.angle != 1e30f)
            ExpectNear(LocalToSceneSkewed(Frame(), skew, {0.5, 0.5}, {50, 50}, 0), {60 + 25 * row.tangent, 70},
                       1e-2);
        const QPointF scene = LocalToSceneSkewed(Frame(), skew, {0.5, 0.5}, {50, 50}, 0);
        EXPECT_TRUE(Finite(scene));
        EXPECT_TRUE(Finite(SkewedBoundsCentered(Frame(), skew, 0)));
        ExpectNear(SceneToLocalSkewedCentered(Frame(), skew, scene, 0), {50, 50}, 1e-3);
    }
}

// Stored scenes and scripts can hand any float to the maps; no answer is NaN or infinite. NaN
// is taken as 0, an infinite angle as no turn, an infinite size or point as the float range.
TEST(ObjectGeometry, NonFiniteInputsGiveNumbers)
{
    // A NaN size counts as 0, which makes the pivot 0.5 * 0 from the corner: that object turns
    // about (10, 20), and (10, 0) lands on (10, 30).
    const struct {
        const char* name;
        ObjectFrame frame;
        ObjectTransform t;
        QPointF point;
        QPointF scene; // where point lands; NaN when only finiteness is checked
    } rows[] = {
        {"NaN point is the corner", Frame(), Make({0.5, 0.5}, 0), {kNaN, kNaN}, {10, 20}},
        {"NaN angle is no turn", Frame(), Make({0.5, 0.5}, kNaN), {5, 5}, {15, 25}},
        {"infinite angle is no turn", Frame(), Make({0.5, 0.5}, -kInf), {5, 5}, {15, 25}},
        {"NaN centre is the corner", Frame(), Make({kNaN, kNaN}, 90), {10, 0}, {10, 30}},
        {"NaN position is the origin", ObjectFrame{kNaN, kNaN, 100, 50, 1, 1}, Make({0, 0}, 0), {5, 5}, {5, 5}},
        {"NaN size puts the pivot at the corner", ObjectFrame{10, 20, kNaN, kNaN, 1, 1}, Make({0.5, 0.5}, 90),
         {10, 0}, {10, 30}},
        {"infinite point", Frame(), Make({0.5, 0.5}, 30, 2, 2), {kInf, -kInf}, {kNaN, kNaN}},
        {"infinite size and scale", ObjectFrame{kHuge, -kHuge, kInf, kInf, -1, 1}, Make({0.5, 0.5}, 45, kInf, kHuge),
         {1, 1}, {kNaN, kNaN}},
        {"huge angle", Frame(), Make({0, 0}, 1e30f), {10, 0}, {kNaN, kNaN}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectTransform& t = row.t;
        const QPointF scene = LocalToSceneScaledSkewed(row.frame, t.ScaleX, t.ScaleY, t.Skew, t.Centre, row.point,
                                                       t.Angle);
        EXPECT_TRUE(Finite(scene));
        if (!std::isnan(row.scene.x()))
            ExpectNear(scene, row.scene);
        EXPECT_TRUE(Finite(ScaledSkewedBounds(row.frame, t.ScaleX, t.ScaleY, t.Skew, t.Centre, t.Angle)));
        EXPECT_TRUE(Finite(SceneToLocalRotated(row.frame, t.Centre, row.point, t.Angle)));
        // Here the same point is read as a scene point. With such scales the inverse may be
        // absent, and either outcome passes as long as a returned point is finite.
        const auto back = SceneToLocalScaledSkewed(row.frame, t.ScaleX, t.ScaleY, t.Skew, t.Centre, row.point,
                                                   t.Angle);
        if (back) {
            EXPECT_TRUE(Finite(*back));
        }
    }
}

TEST(ObjectGeometry, RegionEdgesNameTheSidesPassed)
{
    const QRectF region(QPointF(0, 0), QPointF(100, 50));
    // QRectF does not put swapped corners in order: left is 100 and right 0, so x = 50 lies beyond
    // both sides at once. Results add 1 for left, 2 for top, 4 for right and 8 for bottom. When
    // both sides of an axis are passed, left and top win, giving 1 + 2 = 3, unless the last
    // argument is true, which gives 4 + 8 = 12. A point on an edge has not passed it.
    const QRectF inverted(QPointF(100, 50), QPointF(0, 0));
    struct Case {
        QRectF region;
        double x, y;
        int nearWins, farWins;
    } const cases[] = {
        {region, 50, 25, 0, 0},       {region, 0, 0, 0, 0},         {region, 100, 50, 0, 0},
        {region, -1, 25, 1, 1},       {region, 101, 25, 4, 4},      {region, 50, -1, 2, 2},
        {region, 50, 51, 8, 8},       {region, -1, 51, 9, 9},       {region, 101, -1, 6, 6},
        {inverted, 50, 25, 3, 12},    {inverted, 150, 25, 6, 12},   {inverted, 50, 75, 9, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionEdges(c.region, c.x, c.y), c.nearWins) << c.x << "," << c.y;
        EXPECT_EQ(RegionEdges(c.region, c.x, c.y, true), c.farWins) << c.x << "," << c.y;
    }
}

TEST(ObjectGeometry, MovingRegionEdgesCountOnlyTheSideMovedTowards)
{
    const QRectF region(QPointF(0, 0), QPointF(100, 50));
    // The object is 10 by 10, and here reaching an edge is enough: at x = 90 its right side is at
    // 90 + 10 = 100, so moving right gives 4 and moving left 0. At (-5, 45), moving left and down
    // gives 1 + 8 = 9.
    struct Case {
        float x, y, dx, dy;
        int edges;
    } const cases[] = {
        {50, 20, 1, 1, 0},   {0, 20, -1, 0, 1},  {0, 20, 1, 0, 0},   {90, 20, 1, 0, 4},
        {90, 20, -1, 0, 0},  {50, 0, 0, -1, 2},  {50, 40, 0, 1, 8},  {-5, 45, -1, 1, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovingRegionEdges(region, c.x, c.y, 10, 10, c.dx, c.dy), c.edges) << c.x << "," << c.y;
}

} // namespace
} // namespace lumora::scene
