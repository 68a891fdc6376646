#pragma once
// The outline of a rectangle whose chosen corners are rounded, shared by the button's and
// the panels' backgrounds.

#include "base/canvas/dib_canvas.h"

#include <QPainterPath>
#include <QRectF>

namespace lumora::base {

// Radii are clamped to half the sides; no radius or no corner gives the plain rectangle.
QPainterPath RoundedRectPath(const QRectF& r, double rx, double ry, TCorners corners);

} // namespace lumora::base
