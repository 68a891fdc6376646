/*
 * Builds a closed clockwise outline starting at the top-left corner, with a quarter-ellipse at
 * each rounded corner and a plain vertex at the others. Each lineTo and arcTo continues from the
 * previous point, so the corners must stay in this order.
 */
#include "base/imagelist/shape_path.h"

#include <algorithm>

namespace lumora::base {

QPainterPath RoundedRectPath(const QRectF& r, double rx, double ry, TCorners corners)
{
    QPainterPath path;
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    if (rx <= 0 || ry <= 0 || corners == 0) {
        path.addRect(r);
        return path;
    }
    const double w = 2 * rx, h = 2 * ry;
    if (corners & ckTopLeft) {
        path.moveTo(r.left(), r.top() + ry);
        // Qt counts angles counter-clockwise from three o'clock, so 180 is the left side and the
        // -90 sweep runs clockwise to (left + rx, top).
        path.arcTo(QRectF(r.left(), r.top(), w, h), 180, -90);
    } else {
        path.moveTo(r.topLeft());
    }
    if (corners & ckTopRight) {
        path.lineTo(r.right() - rx, r.top());
        path.arcTo(QRectF(r.right() - w, r.top(), w, h), 90, -90);
    } else {
        path.lineTo(r.topRight());
    }
    if (corners & ckBottomRight) {
        path.lineTo(r.right(), r.bottom() - ry);
        path.arcTo(QRectF(r.right() - w, r.bottom() - h, w, h), 0, -90);
    } else {
        path.lineTo(r.bottomRight());
    }
    if (corners & ckBottomLeft) {
        path.lineTo(r.left() + rx, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - h, w, h), 270, -90);
    } else {
        path.lineTo(r.bottomLeft());
    }
    path.closeSubpath();
    return path;
}

} // namespace lumora::base
