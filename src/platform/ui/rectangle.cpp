/*
 * The setters store the look and ask for a repaint; Paint works out the geometry anew on each
 * call. It insets the rectangle by half the stroke, fills it, then outlines it in one of two ways:
 * as one closed shape when all sides are chosen, otherwise as a separate straight line per chosen
 * side. With rounded corners, roundedPath supplies the shape for both the fill and the closed
 * outline.
 */
#include "platform/ui/rectangle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::ui {

void TRectangle::SetFill(const QColor& color) { fill_ = color; Repaint(); }
void TRectangle::SetStroke(const QColor& color) { stroke_ = color; Repaint(); }
void TRectangle::SetStrokeThickness(float thickness) { strokeThickness_ = std::max(0.0f, thickness); Repaint(); }
void TRectangle::SetRadius(float xRadius, float yRadius)
{
    xRadius_ = std::max(0.0f, xRadius);
    yRadius_ = std::max(0.0f, yRadius);
    Repaint();
}
void TRectangle::SetCorners(TCorners corners) { corners_ = corners; Repaint(); }
void TRectangle::SetSides(TSides sides) { sides_ = sides; Repaint(); }

namespace {

QPainterPath roundedPath(const QRectF& r, double rx, double ry, TCorners corners)
{
    // Radii stop at half the size so that neighbouring arcs cannot overlap: rx 30 on a width of 40
    // becomes 20.
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    QPainterPath path;
    const auto corner = [&](TCorners c) { return (corners & c) && rx > 0 && ry > 0; };
    path.moveTo(r.left() + (corner(crTopLeft) ? rx : 0), r.top());
    if (corner(crTopRight)) {
        path.lineTo(r.right() - rx, r.top());
        // Qt counts angles counter-clockwise from three o'clock, so 90 with a sweep of -90 runs
        // clockwise from the top of the ellipse to its right, matching the direction of the path.
        path.arcTo(QRectF(r.right() - 2 * rx, r.top(), 2 * rx, 2 * ry), 90, -90);
    } else {
        path.lineTo(r.right(), r.top());
    }
    if (corner(crBottomRight)) {
        path.lineTo(r.right(), r.bottom() - ry);
        path.arcTo(QRectF(r.right() - 2 * rx, r.bottom() - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    } else {
        path.lineTo(r.right(), r.bottom());
    }
    if (corner(crBottomLeft)) {
        path.lineTo(r.left() + rx, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    } else {
        path.lineTo(r.left(), r.bottom());
    }
    if (corner(crTopLeft)) {
        path.lineTo(r.left(), r.top() + ry);
        path.arcTo(QRectF(r.left(), r.top(), 2 * rx, 2 * ry), 180, -90);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void TRectangle::Paint(QPainter& canvas)
{
    const bool rounded = xRadius_ > 0 && yRadius_ > 0 && corners_ != 0;
    const bool stroke = stroke_.alpha() > 0 && strokeThickness_ > 0 && sides_ != 0;
    // A 4-wide stroke on a 100x50 control gives a 96x46 rectangle at (2, 2), so the pen's outer
    // edge meets the control's edge; without a stroke the fill takes the full area.
    const double half = stroke ? strokeThickness_ / 2.0 : 0.0;
    const QRectF inner = LocalRect().adjusted(half, half, -half, -half);
    const QPainterPath path = rounded ? roundedPath(inner, xRadius_, yRadius_, corners_) : QPainterPath();
    if (fill_.alpha() > 0) {
        if (rounded)
            canvas.fillPath(path, fill_);
        else
            canvas.fillRect(inner, fill_);
    }
    if (!stroke)
        return;
    QPen pen(stroke_, strokeThickness_);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    if (sides_ == kAllSides) {
        if (rounded)
            canvas.drawPath(path);
        else
            canvas.drawRect(inner);
        return;
    }
    // Square caps lengthen each line by half the thickness, which closes the corner where two
    // chosen sides meet.
    pen.setCapStyle(Qt::SquareCap);
    canvas.setPen(pen);
    if (sides_ & sdTop)
        canvas.drawLine(inner.topLeft(), inner.topRight());
    if (sides_ & sdLeft)
        canvas.drawLine(inner.topLeft(), inner.bottomLeft());
    if (sides_ & sdBottom)
        canvas.drawLine(inner.bottomLeft(), inner.bottomRight());
    if (sides_ & sdRight)
        canvas.drawLine(inner.topRight(), inner.bottomRight());
}

} // namespace lumora::ui
