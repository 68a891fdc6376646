/*
 * Collects rectangles as integer polygons, runs them through Clipper on demand and turns the
 * result into a painter path. Stroking and filling both call GetPath afresh, lend the canvas a
 * brush when one is given and put the canvas's own back afterwards. The rectangles only
 * accumulate, so one object can be drawn repeatedly with different clip types.
 */
#include "base/path/clipper_path.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace lumora::base {

struct TClipperPath::Impl {
    ClipperLib::Paths subjects;
};

TClipperPath::TClipperPath() : d(std::make_unique<Impl>()) {}
TClipperPath::~TClipperPath() = default;

void TClipperPath::AddRectangle(const QRectF& rect)
{
    // Flips negative widths and heights so that the corners run the same way round for every
    // rectangle. Under the non-zero rule two overlapping rectangles of opposite direction would
    // sum to 0 and leave a hole.
    const QRectF r = rect.normalized();
    const auto round = [](double v) { return ClipperLib::cInt(std::llround(v)); };
    d->subjects.push_back({{round(r.left()), round(r.top())},
                           {round(r.right()), round(r.top())},
                           {round(r.right()), round(r.bottom())},
                           {round(r.left()), round(r.bottom())}});
}

std::optional<QPainterPath> TClipperPath::GetPath(TPathClipType clipType, float shift) const
{
    // Indexed by the TPathClipType value, so the order here must match the enum.
    static constexpr ClipperLib::ClipType kTypes[] = {ClipperLib::ctIntersection, ClipperLib::ctUnion,
                                                      ClipperLib::ctDifference, ClipperLib::ctXor};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(d->subjects, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    if (!clipper.Execute(kTypes[int(clipType)], solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
        return std::nullopt;
    QPainterPath path;
    for (const ClipperLib::Path& polygon : solution) {
        if (polygon.empty())
            continue;
        path.moveTo(double(polygon[0].X) - shift, double(polygon[0].Y) - shift);
        for (std::size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(double(polygon[i].X) - shift, double(polygon[i].Y) - shift);
        path.closeSubpath();
    }
    return path;
}

void TClipperPath::DrawPath(TCanvas& canvas, TPathClipType clipType, const TStrokeBrush* brush, float opacity) const
{
    const TStrokeBrush saved = canvas.Stroke;
    if (brush)
        canvas.Stroke = *brush;
    // Half the width of the stroke now in force, hence after the override: thickness 3 moves an
    // edge at 10 to 8.5.
    if (const std::optional<QPainterPath> path = GetPath(clipType, canvas.Stroke.Thickness / 2))
        canvas.DrawPath(*path, opacity);
    canvas.Stroke = saved;
}

void TClipperPath::FillPath(TCanvas& canvas, TPathClipType clipType, const TFillBrush* brush, float opacity) const
{
    const TFillBrush saved = canvas.Fill;
    if (brush)
        canvas.Fill = *brush;
    if (const std::optional<QPainterPath> path = GetPath(clipType, 0))
        canvas.FillPath(*path, opacity);
    canvas.Fill = saved;
}

} // namespace lumora::base
