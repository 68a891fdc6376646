/*
 * Computes bearings, lengths, normalised angles and border points in screen coordinates, where y
 * grows downwards. The free functions share no state, so they can be called in any order. Input
 * points are floats, but differences and trigonometry are carried in double and narrowed only at
 * the return. RectPointAtAngle builds on AngleSector and NormalizeAngle, PointOppositeTo on
 * LineAngle and LineLength, and conversions to int go through TruncToInt so that they saturate.
 */
#include "base/core/geometry.h"

#include "base/core/general_types.h"

#include <cmath>
#include <numbers>

namespace lumora::base {

namespace {

double degToRad(double deg) { return deg * std::numbers::pi / 180.0; }
double atanDeg(double v) { return std::atan(v) * 180.0 / std::numbers::pi; }
double tanDeg(double deg) { return std::tan(degToRad(deg)); }

// The sum is formed in double, so it cannot overflow int before TruncToInt clamps it.
int saturatingAdd(int a, double b)
{
    return TruncToInt(double(a) + b);
}

} // namespace

int TruncToInt(double v) { return SaturateToInt(v); }

double LineAngle(float x1, float y1, float x2, float y2)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    const double dx = double(x2) - double(x1);
    const double dy = double(y2) - double(y1);
    if (dx == 0)
        return dy < 0 ? 0 : 180;
    if (dy == 0)
        return dx > 0 ? 90 : 270;
    // Both legs are non-zero here. Each quadrant below takes the arc tangent of the ratio that
    // grows clockwise from its starting axis, then adds that axis' bearing: (0, 0) -> (3, 1) has r
    // = 4, t = 2 and gives 90 + 26.57 = 116.57.
    const double r = std::fabs(dx) + 1;
    const double t = std::fabs(dy) + 1;
    if (dx > 0 && dy < 0)
        return atanDeg(r / t);
    if (dx > 0)
        return 90 + atanDeg(t / r);
    if (dy > 0)
        return 180 + atanDeg(r / t);
    return 270 + atanDeg(t / r);
}

float LineLength(float x1, float y1, float x2, float y2)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    const double dx = double(x2) - double(x1);
    const double dy = double(y2) - double(y1);
    double len;
    if (dx == 0)
        len = std::fabs(dy);
    else if (dy == 0)
        len = std::fabs(dx);
    else
        len = std::sqrt(dx * dx + dy * dy);
    // A length that fits a double can still overflow to infinity as a float, hence the test after
    // narrowing.
    const float f = float(len);
    return std::isfinite(f) ? f : 0.0f;
}

double FloatModulo(int n, double x)
{
    if (n == 0 || !std::isfinite(x))
        return x;
    const double ip = std::trunc(x);
    // Beyond the 64-bit range the integer division cannot be done as written; the exact
    // remainder is what it would give.
    if (std::fabs(ip) >= 9.0e18)
        return std::fmod(x, double(n));
    // Division truncates towards zero, so the fraction and the sign survive: n = 360 turns 370.5
    // into 10.5 and -370.5 into -10.5.
    const long long q = static_cast<long long>(ip) / n;
    return x - double(n) * double(q);
}

// Traced for -725: adding 360 gives -365, fmod leaves -5, and adding 360 again gives 355.
double NormalizeAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0;
    double a = angle;
    if (a < 0) {
        a += 360;
        // Angles below -360 are brought all the way into range as well.
        if (a < 0)
            a = std::fmod(a, 360.0) + 360;
    }
    // Also folds a value of exactly 360 to 0. For example, -720 becomes -360, then fmod leaves a
    // zero and the added 360 lands on the excluded upper bound.
    a = FloatModulo(360, a);
    if (a >= 360)
        a -= 360;
    return a;
}

int AngleSector(double angle)
{
    const double a = NormalizeAngle(angle);
    if (a == 0)
        return 0;
    for (int k = 1; k < 8; ++k) {
        // The edges are tested in ascending order, so the first one above the angle names the
        // sector: 100 passes 45 and 90, is below 135, and gives 3. Exact multiples return 45 or
        // more and cannot collide with the sector numbers.
        const double edge = 45.0 * k;
        if (a < edge)
            return k;
        if (a == edge)
            return 45 * k;
    }
    return 8;
}

TPoint RectPointAtAngle(int x, int y, const TRect& rect, double angle)
{
    if (!rect.contains(x, y))
        return {x, y};
    // Sector and angle come from the same normalisation, so the case chosen below and the tangent
    // it uses agree. A non-finite angle makes both 0, which means straight up.
    const int s = AngleSector(angle);
    const double a = NormalizeAngle(angle);

    // 64-bit edges: the widening may step past the int range for extreme rectangles.
    long long left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
    // contains() has ensured Left <= x, so this holds only for a point on the edge, and the
    // formula then yields x - 10.
    if (left >= x)
        left = 2LL * left - x - 10;
    if (top >= y)
        top = 2LL * top - y - 10;
    if (right < x)
        right = x + 10LL;
    if (bottom < y)
        bottom = y + 10LL;
    const auto clampInt = [](long long v) { return TruncToInt(double(v)); };
    const double up = double(y) - double(top);
    const double down = double(bottom) - double(y);
    const double toRight = double(right) - double(x);
    const double toLeft = double(x) - double(left);

    // Each case fixes the coordinate of one border line and finds the other as tangent times the
    // distance to that line. The angle is measured from the nearest perpendicular to the border,
    // except in sector 2, which still aims at the top line: with up = 10 and a = 60, 10 / tan(30)
    // = 17.32, so the point is x + 17 on the top.
    switch (s) {
    case 0: return {x, clampInt(top)};
    case 1:
    case 45: return {saturatingAdd(x, double(TruncToInt(tanDeg(a) * up))), clampInt(top)};
    case 2: return {saturatingAdd(x, double(TruncToInt(up / tanDeg(90 - a)))), clampInt(top)};
    case 90: return {clampInt(right), y};
    case 3:
    case 135: return {clampInt(right), saturatingAdd(y, double(TruncToInt(tanDeg(a - 90) * toRight)))};
    case 4: return {saturatingAdd(x, double(TruncToInt(tanDeg(180 - a) * down))), clampInt(bottom)};
    case 180: return {x, clampInt(bottom)};
    case 5:
    case 225: return {saturatingAdd(x, -double(TruncToInt(tanDeg(a - 180) * down))), clampInt(bottom)};
    case 6: return {clampInt(left), saturatingAdd(y, double(TruncToInt(tanDeg(270 - a) * toLeft)))};
    case 270: return {clampInt(left), y};
    case 7:
    case 315: return {clampInt(left), saturatingAdd(y, -double(TruncToInt(tanDeg(a - 270) * toLeft)))};
    default: return {saturatingAdd(x, -double(TruncToInt(tanDeg(360 - a) * up))), clampInt(top)};
    }
}

// With y growing downwards, the usual rotation formula turns clockwise: (1, 0) about the origin by
// 90 gives (0, 1), from right to below.
TPointF RotatePointAround(TPointF c, TPointF p, double angle)
{
    const double dx = double(p.X) - double(c.X);
    const double dy = double(p.Y) - double(c.Y);
    const double th = degToRad(angle);
    const double cs = std::cos(th);
    const double sn = std::sin(th);
    return {float(c.X + dx * cs - dy * sn), float(c.Y + dy * cs + dx * sn)};
}

TPointF PointOppositeTo(TPointF a, TPointF b, TPointF c)
{
    const double d = LineLength(a.X, a.Y, c.X, c.Y);
    // Adding 180 reverses the bearing from a to b, and the modulo folds sums of 360 or more.
    // Bearings start at up, so sine drives x and negated cosine drives y: with b straight above a,
    // f is 180 degrees and the result lies d below a.
    const double f = degToRad(FloatModulo(360, LineAngle(a.X, a.Y, b.X, b.Y) + 180));
    return {float(a.X + d * std::sin(f)), float(a.Y - d * std::cos(f))};
}

} // namespace lumora::base
