#pragma once
// Editable vector paths of absolute points (move, line, cubic curve, close) with their text
// form in the standard path-data syntax. The equation editor builds the outlines of its
// stretchable symbols from a painter path, moves single points to stretch them and takes
// the text back.
//
// Error model: nothing throws. Reading a damaged path text or an incomplete painter path
// returns false and leaves the path as it was; an index outside the list is ignored by the
// editing operations and gives std::nullopt from Points().

#include "base/core/geometry.h"

#include <QPainterPath>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace lumora::base {

enum class TPathPointKind : std::uint8_t { MoveTo, LineTo, CurveTo, Close };

// One point of the platform-level path list: a curve is three consecutive CurveTo points
// (first control, second control, end); a close carries the start of its figure.
struct TPathPoint {
    TPathPointKind Kind = TPathPointKind::MoveTo;
    TPointF Point;
    friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

// Reads path-data text (M m L l H h V v C c S s Q q T t A a Z z, implicit repetition,
// numbers with signs, fractions and exponents, commas or white space between them) into
// absolute move, line, cubic and close points: relative commands are resolved, quadratic
// and smooth curves become cubics and arcs become cubics of at most 90 degrees each.
// Empty or all-blank text is an empty path. Returns std::nullopt for text that does not
// follow the syntax, that does not start with a move, or whose numbers leave the float range.
std::optional<std::vector<TPathPoint>> ParsePathText(QStringView text);

// The general number format of the path text: up to 15 significant digits, a point as
// decimal separator whatever the locale, an exponent as "E" and its digits ("1E-7", "1E20").
QString FormatPathNumber(double v);

// One editable point: Point is the point reached; a curve point also holds its two control
// points (its segment runs from the previous point through CtrPoint1 and CtrPoint2 to Point).
struct TPathPointEx {
    TPathPointKind Kind = TPathPointKind::MoveTo;
    TPointF Point;
    TPointF CtrPoint1;
    TPointF CtrPoint2;

    static TPathPointEx Make(TPathPointKind kind, TPointF pt) { return {kind, pt, {}, {}}; }
    static TPathPointEx MakeCurve(TPointF c1, TPointF c2, TPointF pt)
    {
        return {TPathPointKind::CurveTo, pt, c1, c2};
    }
    friend bool operator==(const TPathPointEx&, const TPathPointEx&) = default;
};

class TPathDataEx {
public:
    int Count() const { return int(FPathData.size()); }

    // The point at index, std::nullopt outside the list.
    std::optional<TPathPointEx> Points(int index) const;
    std::optional<TPathPointEx> GetPoints(int index) const { return Points(index); }

    // The path text: "M x,y ", "L x,y ", "C c1x,c1y c2x,c2y x,y ", "Z " per point.
    QString Data() const;
    // Replaces every point with those of the path text. False (path unchanged) when the
    // text is damaged.
    bool SetData(QStringView text);

    // Replaces every point with the converted platform points. False (path unchanged) when
    // a curve lacks its two following points.
    bool PathFrom(std::span<const TPathPoint> points);
    // The same from a painter path (which has no close element: a closed figure arrives as
    // its closing line).
    bool PathFrom(const QPainterPath& path);
    // The path as a painter path, for filling and stroking.
    QPainterPath ToPainterPath() const;

    void MovePointTo(int index, TPointF pt);
    // Shifts the point; a curve point's control points move with it so its segment keeps
    // its shape.
    void MoveRelPointTo(int index, float dx, float dy);
    void Delete(int index);
    void AddLinePoint(TPointF pt);
    // Turns the point at index into a line-to (same coordinates) and inserts a line-to pt
    // after it.
    void InsertLinePoint(int index, TPointF pt);

    const std::vector<TPathPointEx>& points() const { return FPathData; }

private:
    bool valid(int index) const { return index >= 0 && index < Count(); }
    std::vector<TPathPointEx> FPathData;
};

} // namespace lumora::base
