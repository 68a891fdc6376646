/*
 * Paints a rectangle's fill and outline into a bitmap canvas from a copied set of style values.
 * DrawShapeBackground first gets the rectangle, stroke thickness and fill flag from
 * ShapeDrawingRect, which deals with strokes too thick for the shape, and then puts the stroke
 * over the fill. With all four sides shown a single outline call is enough; otherwise the shown
 * sides are drawn by a separate call. Nothing is kept between calls.
 */
#include "controls/shape_background.h"

#include <algorithm>
#include <cmath>

namespace lumora::controls {

TShapeStyle TShapeStyle::Of(const ui::TRectangle& r)
{
    TShapeStyle s;
    s.Fill = r.Fill();
    s.Stroke = r.Stroke();
    s.Thickness = r.StrokeThickness();
    s.XRadius = r.XRadius();
    s.YRadius = r.YRadius();
    s.Corners = r.Corners();
    s.Sides = r.Sides();
    return s;
}

QRectF ShapeDrawingRect(const QRectF& local, const TShapeStyle& style, bool& fillShown, float& thickness)
{
    QRectF r = local;
    fillShown = style.FillVisible();
    thickness = style.StrokeVisible() ? style.Thickness : 0;
    if (!style.StrokeVisible())
        return r;
    if (r.width() < thickness) {
        fillShown = false;
        // The thickness is taken before the edges move, because the width is only 0.01 afterwards.
        // A 10 by 30 rectangle with a stroke of 12 gets thickness 10 and runs from x 5 to 5.01 at
        // full height.
        thickness = float(std::min(r.width(), r.height()));
        const double x = (r.left() + r.right()) / 2;
        r.setLeft(x);
        r.setRight(x + 0.01);
    }
    if (r.height() < thickness) {
        fillShown = false;
        thickness = float(std::min(r.width(), r.height()));
        const double y = (r.top() + r.bottom()) / 2;
        r.setTop(y);
        r.setBottom(y + 0.01);
    }
    return r;
}

void DrawShapeBackground(base::TDibCanvas& canvas, const QRectF& local, const TShapeStyle& style)
{
    bool fillShown = false;
    float t = 0;
    QRectF r = ShapeDrawingRect(local, style, fillShown, t);
    const QSizeF radii(style.XRadius, style.YRadius);
    const auto corners = static_cast<base::TCorners>(style.Corners & 15u);
    const base::TAlphaColor fill = style.Fill.rgba();
    const base::TAlphaColor stroke = style.Stroke.rgba();
    // The canvas takes a whole line width, and a thin visible stroke must not vanish: 0.4 rounds
    // to 0 and is raised to 1.
    const int lineWidth = std::max(1, int(std::nearbyint(t)));
    if ((style.Sides & ui::kAllSides) == ui::kAllSides) {
        if (fillShown)
            canvas.FillRect(r, radii, corners, 1, fill);
        if (style.StrokeVisible())
            canvas.Rectangle(r, radii, corners, stroke, lineWidth, 1);
        return;
    }
    // Hidden sides: the fill is pushed out past them by the rectangle's left offset.
    const double off = r.left();
    QRectF f = r;
    if (!(style.Sides & ui::sdTop)) f.setTop(f.top() - off);
    if (!(style.Sides & ui::sdLeft)) f.setLeft(f.left() - off);
    if (!(style.Sides & ui::sdBottom)) f.setBottom(f.bottom() + off);
    if (!(style.Sides & ui::sdRight)) f.setRight(f.right() + off);
    if (fillShown)
        canvas.FillRect(f, radii, corners, 1, fill);
    if (style.StrokeVisible()) {
        // The side lines lie half a thickness inside `local`: 0 to 100 with a stroke of 2 gives 1
        // to 99.
        const QRectF inset = local.adjusted(t / 2, t / 2, -t / 2, -t / 2);
        canvas.DrawRectSides(inset, radii, corners, static_cast<base::TSides>(style.Sides & 15u), stroke, lineWidth, 1);
    }
}

} // namespace lumora::controls
