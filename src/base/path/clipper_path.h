#pragma once
// TClipperPath: rectangles united (or intersected, differenced, xor-ed) by the Clipper polygon
// library into one outline, then stroked or filled on a canvas. Used for highlights that must
// read as one shape where several regions touch or overlap.
//
// Coordinates are rounded to whole canvas pixels when added. Main thread only; nothing throws.

#include "base/draw/canvas_painter.h"

#include <QPainterPath>
#include <QRectF>

#include <memory>
#include <optional>

namespace lumora::base {

class TClipperPath {
public:
    enum class TPathClipType { pctIntersection, pctUnion, pctDifference, pctXor };

    TClipperPath();
    ~TClipperPath();
    TClipperPath(const TClipperPath&) = delete;
    TClipperPath& operator=(const TClipperPath&) = delete;

    // One closed subject polygon, always in the same orientation.
    void AddRectangle(const QRectF& rect);
    // The clipped outline, every coordinate minus shift; nullopt when clipping fails.
    std::optional<QPainterPath> GetPath(TPathClipType clipType, float shift) const;
    // With brush null the canvas's own stroke / fill is used.
    void DrawPath(TCanvas& canvas, TPathClipType clipType, const TStrokeBrush* brush, float opacity) const;
    void FillPath(TCanvas& canvas, TPathClipType clipType, const TFillBrush* brush, float opacity) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lumora::base
