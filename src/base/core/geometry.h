#pragma once
// Plane geometry on the y-down screen: bearings and lengths of segments, the point where a
// ray from inside a rectangle meets its border, turning points about a centre.
//
// Angles are degrees; a bearing of 0 points up (towards smaller y) and grows clockwise.
// Nothing here throws; every routine gives a defined result for every input.

#include <QPointF>

#include <cstdint>

namespace lumora::base {

// A point of two single-precision floats, as stored by the path and curve objects.
struct TPointF {
    float X = 0;
    float Y = 0;

    constexpr TPointF() = default;
    constexpr TPointF(float x, float y) : X(x), Y(y) {}
    explicit TPointF(QPointF p) : X(float(p.x())), Y(float(p.y())) {}

    QPointF toQPointF() const { return QPointF(X, Y); }
    friend constexpr bool operator==(TPointF a, TPointF b) = default;
    friend constexpr TPointF operator+(TPointF a, TPointF b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr TPointF operator-(TPointF a, TPointF b) { return {a.X - b.X, a.Y - b.Y}; }
};

// An integer point.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(TPoint a, TPoint b) = default;
};

// An integer rectangle by its edges (Right and Bottom exclusive): a point (x, y) lies
// inside when Left <= x < Right and Top <= y < Bottom. Also the cap insets of a nine-patch
// picture (then each edge is a border width) and the regions of picture tiles, whose
// stored form is the four edges as 32-bit integers.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    // Wrapping arithmetic: edges read from a file may be anything.
    constexpr std::int32_t Width() const { return std::int32_t(std::int64_t(Right) - Left); }
    constexpr std::int32_t Height() const { return std::int32_t(std::int64_t(Bottom) - Top); }
    constexpr bool contains(int x, int y) const
    {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    friend constexpr bool operator==(const TRect& a, const TRect& b) = default;
};

// Bearing of the segment (x1, y1) -> (x2, y2): 0 up, 90 right, 180 down, 270 left. Off the
// axes one is added to both |dx| and |dy| before the arc tangent, which makes short segments
// lean towards the diagonal: (0, 0) -> (3, -1) gives 63.43, not 71.57. Equal points give 0.
double LineAngle(float x1, float y1, float x2, float y2);

// Length of the segment; 0 for equal points and whenever the result is not finite.
float LineLength(float x1, float y1, float x2, float y2);

// x - n * ((integer part of x) div n). Keeps the sign of x. n = 0 gives x unchanged.
double FloatModulo(int n, double x);

// Any angle brought into [0, 360).
double NormalizeAngle(double angle);

// The sector of the normalised angle: 0 for 0; 1..8 for the open eighths between the
// multiples of 45 (1 for 0 < a < 45, ..., 8 for 315 < a < 360); an exact multiple of 45
// returns itself (45, 90, ..., 315). A non-finite angle gives 0.
int AngleSector(double angle);

// Where the ray from (x, y) at the given bearing meets the border of R (an edge the point
// lies on is first pushed 10 pixels outwards). A point outside R comes back unchanged.
// The result is not clipped to R; coordinates beyond the int range saturate.
TPoint RectPointAtAngle(int x, int y, const TRect& R, double angle);

// p turned about c by angle degrees (clockwise on the y-down screen for a positive angle).
TPointF RotatePointAround(TPointF c, TPointF p, double angle);

// The point at distance |ac| from a, on the side of a away from b (by LineAngle's bearing).
TPointF PointOppositeTo(TPointF a, TPointF b, TPointF c);

// Truncates towards zero, saturating at the int range (NaN gives 0).
int TruncToInt(double v);

} // namespace lumora::base
