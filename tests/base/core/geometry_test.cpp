#include "base/core/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace lumora::base;

TEST(GeometryTest, LineAngleBearings)
{
    struct Case { float x1, y1, x2, y2; double angle; };
    const Case cases[] = {
        {0, 0, 0, -5, 0},     {0, 0, 5, 0, 90},     {0, 0, 0, 5, 180},  {0, 0, -5, 0, 270},
        {0, 0, 10, 10, 135},  {0, 0, 10, -10, 45},  {1, 1, 1, 1, 0},
        {0, 0, -10, 10, 225}, {0, 0, -10, -10, 315},
        // One added to |dx| and |dy| leans short segments towards the diagonal.
        {0, 0, 3, -1, 63.43494882292201},
        {0, 0, 3, 1, 90 + 26.56505117707799},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LineAngle(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-9)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
}

TEST(GeometryTest, LineLength)
{
    EXPECT_FLOAT_EQ(LineLength(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(LineLength(2, 2, 2, 9), 7);
    EXPECT_FLOAT_EQ(LineLength(9, 2, 2, 2), 7);
    EXPECT_FLOAT_EQ(LineLength(1, 1, 1, 1), 0);
    // A length beyond the float range is reported as 0, never as infinity.
    EXPECT_FLOAT_EQ(LineLength(-3e38f, -3e38f, 3e38f, 3e38f), 0);
}

TEST(GeometryTest, FloatModuloKeepsTheSignOfX)
{
    EXPECT_DOUBLE_EQ(FloatModulo(360, 405), 45);
    EXPECT_DOUBLE_EQ(FloatModulo(360, 359.5), 359.5);
    EXPECT_DOUBLE_EQ(FloatModulo(360, 720.25), 0.25);
    EXPECT_DOUBLE_EQ(FloatModulo(360, -400), -40);
    EXPECT_DOUBLE_EQ(FloatModulo(0, 12.5), 12.5);
}

TEST(GeometryTest, AngleSector)
{
    struct Case { double angle; int sector; };
    const Case cases[] = {
        {0, 0},    {0.001, 1}, {44.9, 1}, {45, 45}, {45.1, 2},  {90, 90},   {100, 3},
        {135, 135}, {170, 4},  {180, 180}, {200, 5}, {225, 225}, {260, 6},   {270, 270},
        {300, 7},  {315, 315}, {359.5, 8}, {360, 0}, {-45, 315}, {405, 45},  {-0.5, 8},
        {-360, 0},
        // Angles below -360 are normalised as well (they fell in no sector).
        {-400, 8}, {-765, 315}, {3600.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleSector(c.angle), c.sector) << c.angle;
    EXPECT_EQ(AngleSector(std::nan("")), 0);
}

TEST(GeometryTest, RectPointAtAngle)
{
    const TRect r{0, 0, 100, 100};
    struct Case { int x, y; double angle; TPoint result; };
    const Case cases[] = {
        {50, 50, 0, {50, 0}},     {50, 50, 90, {100, 50}},  {50, 50, 180, {50, 100}},
        {50, 50, 270, {0, 50}},   {50, 50, 30, {78, 0}},
        {50, 50, 60, {136, 0}},   {50, 50, 120, {100, 78}}, {50, 50, 150, {78, 100}},
        {50, 50, 210, {22, 100}}, {50, 50, 240, {0, 78}},   {50, 50, 300, {0, 22}},
        {50, 50, 330, {22, 0}},   {50, 50, -90, {0, 50}},
        // Outside: unchanged.
        {150, 50, 0, {150, 50}},  {50, 100, 0, {50, 100}},
        // On the top edge the edge is first pushed 10 pixels out.
        {50, 0, 0, {50, -10}},    {0, 50, 270, {-10, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectPointAtAngle(c.x, c.y, r, c.angle), c.result)
            << c.x << "," << c.y << " at " << c.angle;
}

TEST(GeometryTest, RectPointAtAngleSaturatesNearTheAxes)
{
    // Nearly horizontal rays reach the top edge far away: the result saturates instead of
    // overflowing the integer conversion.
    const TRect r{-2000000000, -2000000000, 2000000000, 2000000000};
    EXPECT_EQ(RectPointAtAngle(0, 0, r, 89.9999999999).X, INT_MAX);
    EXPECT_EQ(RectPointAtAngle(0, 0, r, 270.0000000001).X, -2000000000);
    EXPECT_EQ(RectPointAtAngle(0, 0, r, -270.0000000001).X, INT_MAX);
}

TEST(GeometryTest, RotateAndOpposite)
{
    struct Case { TPointF c, p; double angle; TPointF result; };
    const Case cases[] = {
        {{0, 0}, {10, 0}, 90, {0, 10}},     // clockwise on the y-down screen
        {{0, 0}, {10, 0}, -90, {0, -10}},
        {{5, 5}, {10, 5}, 180, {0, 5}},
        {{1, 2}, {1, 2}, 37, {1, 2}},
    };
    for (const Case& c : cases) {
        const TPointF r = RotatePointAround(c.c, c.p, c.angle);
        EXPECT_NEAR(r.X, c.result.X, 1e-4);
        EXPECT_NEAR(r.Y, c.result.Y, 1e-4);
    }
    // b straight right of a: the opposite point is straight left at |ac|.
    TPointF o = PointOppositeTo({10, 10}, {20, 10}, {10, 15});
    EXPECT_NEAR(o.X, 5, 1e-4);
    EXPECT_NEAR(o.Y, 10, 1e-4);
    o = PointOppositeTo({0, 0}, {0, -4}, {3, 4});
    EXPECT_NEAR(o.X, 0, 1e-4);
    EXPECT_NEAR(o.Y, 5, 1e-4);
}
