#pragma once
// The background of the self-drawn edits and the combo box: their rectangle's fill and
// outline (corners, radii, sides) drawn into their own canvas, in the canvas's logical
// units. A stroke thicker than the control is wide (or high) collapses the shape to a line
// of that thickness through its centre, and the fill is then not drawn.

#include "base/canvas/dib_canvas.h"
#include "platform/ui/rectangle.h"

#include <QRectF>

namespace lumora::controls {

struct TShapeStyle {
    QColor Fill = Qt::white;       // alpha 0: no fill
    QColor Stroke = Qt::black;     // alpha 0: no stroke
    float Thickness = 1;
    float XRadius = 0;
    float YRadius = 0;
    ui::TCorners Corners = ui::kAllCorners;
    ui::TSides Sides = ui::kAllSides;

    // The style a platform rectangle shows.
    static TShapeStyle Of(const ui::TRectangle& rectangle);
    bool StrokeVisible() const { return Stroke.alpha() != 0; }
    bool FillVisible() const { return Fill.alpha() != 0; }
    bool operator==(const TShapeStyle&) const = default;
};

// The rectangle the shape is drawn in, after the collapse for a thick stroke; `fillShown`
// tells whether the fill is drawn and `thickness` receives the stroke thickness used.
QRectF ShapeDrawingRect(const QRectF& local, const TShapeStyle& style, bool& fillShown, float& thickness);

void DrawShapeBackground(base::TDibCanvas& canvas, const QRectF& local, const TShapeStyle& style);

} // namespace lumora::controls
