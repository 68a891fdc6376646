/*
 * Paints panels by drawing their shape into a bitmap at screen resolution and putting that onto
 * the form. Painting first fits the rectangle to the stroke, then fills it, then strokes either a
 * closed outline or single sides. Setters store their value and ask for a repaint, so the shape is
 * worked out afresh each time. The derived panel lays a canvas of its own over the shape and
 * resizes that canvas together with the control.
 */
#include "base/imagelist/controls/adv_panel.h"

#include "base/imagelist/shape_path.h"
#include "platform/os/os.h"

#include <QPainter>

#include <cmath>

namespace lumora::base {

TAdvPanel::TAdvPanel(ui::TComponent* owner) : ui::TControl(owner) { SetSize(120, 100); }

void TAdvPanel::SetFill(const TPanelFill& fill)
{
    FFill = fill;
    Repaint();
}

void TAdvPanel::SetStroke(const TPanelStroke& stroke)
{
    FStroke = stroke;
    Repaint();
}

void TAdvPanel::SetRadius(float x, float y)
{
    FXRadius = x;
    FYRadius = y;
    Repaint();
}

void TAdvPanel::SetCorners(TCorners corners)
{
    FCorners = corners;
    Repaint();
}

void TAdvPanel::SetSides(TSides sides)
{
    FSides = sides;
    Repaint();
}

void TAdvPanel::FillShape(TCanvas& canvas, const QRectF& r)
{
    // A bitmap fill without a bitmap falls through to the plain colour below.
    if (FFill.Kind == TPanelBrushKind::Bitmap && !FFill.Bitmap.isNull()) {
        const double bw = FFill.Bitmap.width();
        const double bh = FFill.Bitmap.height();
        canvas.SaveState();
        // The last row and column usually reach past the shape, and the clip cuts them off. Saving
        // and restoring the state keeps the clip from affecting the stroke drawn later.
        canvas.IntersectClipRect(r);
        // Tiles start at the panel's origin, not at the shape's corner; the rounded counts
        // (halves to even) plus the inclusive ends always cover the rectangle.
        const int rows = RoundToInt(r.height() / bh);
        const int cols = RoundToInt(r.width() / bw);
        const QRectF src(0, 0, bw, bh);
        for (int row = 0; row <= rows; ++row)
            for (int col = 0; col <= cols; ++col)
                canvas.DrawBitmap(FFill.Bitmap, src, QRectF(col * bw, row * bh, bw, bh), 1, false);
        canvas.RestoreState();
        return;
    }
    canvas.Fill = TFillBrush{FFill.Color};
    canvas.FillPath(RoundedRectPath(r, FXRadius, FYRadius, FCorners), AbsoluteOpacity());
}

void TAdvPanel::DoDefaultPaint(TCanvas& canvas)
{
    bool fillVisible = FFill.Kind != TPanelBrushKind::None;
    const bool strokeVisible = FStroke.Kind != TPanelBrushKind::None;
    const QRectF local = LocalRect();
    QRectF R = local;
    double t = FStroke.Thickness;
    if (strokeVisible) {
        // A stroke thicker than the panel collapses the shape to its centre line and is
        // drawn as thick as the panel allows.
        if (t > R.width()) {
            fillVisible = false;
            t = std::min(local.width(), local.height());
            R.setLeft((R.left() + R.right()) / 2);
            R.setRight(R.left() + 0.01);
        } else {
            // The stroke is centred on its path, so moving the edges in by half its thickness
            // keeps it inside the panel. At width 120 and thickness 4 the path runs from 2 to 118
            // and the left side covers 0 to 4.
            R.adjust(t / 2, 0, -t / 2, 0);
        }
        // This uses the thickness as the width test left it. If that test reduced it, it is no
        // larger than the height and takes the other branch.
        if (t > R.height()) {
            fillVisible = false;
            t = std::min(local.width(), local.height());
            R.setTop((R.top() + R.bottom()) / 2);
            R.setBottom(R.top() + 0.01);
        } else {
            R.adjust(0, t / 2, 0, -t / 2);
        }
    }
    canvas.Stroke = TStrokeBrush{FStroke.Color, float(t)};
    if (FSides == skAllSides) {
        // The fill comes first because the inner half of the stroke lies over its edge.
        if (fillVisible)
            FillShape(canvas, R);
        if (strokeVisible) {
            canvas.Stroke = TStrokeBrush{FStroke.Color, float(t)};
            canvas.DrawPath(RoundedRectPath(R, FXRadius, FYRadius, FCorners), AbsoluteOpacity());
        }
        return;
    }
    // Undrawn sides are pushed outwards, so the fill runs under them and the ends of the
    // drawn sides do not show.
    const double off = R.left() + 2;
    if (!(FSides & skTop)) R.setTop(R.top() - off);
    if (!(FSides & skLeft)) R.setLeft(R.left() - off);
    if (!(FSides & skBottom)) R.setBottom(R.bottom() + off);
    if (!(FSides & skRight)) R.setRight(R.right() + off);
    if (fillVisible)
        FillShape(canvas, R);
    if (strokeVisible) {
        canvas.Stroke = TStrokeBrush{FStroke.Color, float(t)};
        const float o = AbsoluteOpacity();
        // Single sides are straight lines between the shifted corners, so the radii do not bend
        // them.
        if (FSides & skTop) canvas.DrawLine(R.topLeft(), R.topRight(), o);
        if (FSides & skLeft) canvas.DrawLine(R.topLeft(), R.bottomLeft(), o);
        if (FSides & skBottom) canvas.DrawLine(R.bottomLeft(), R.bottomRight(), o);
        if (FSides & skRight) canvas.DrawLine(R.topRight(), R.bottomRight(), o);
    }
}

void TAdvPanel::PaintShape(QPainter& canvas)
{
    if (OnPaint)
        return; // the tree runs the handler, once, in place of the default painting
    const float s = os::ScreenScale();
    // The bitmap is sized in device pixels: a width of 120 at scale 1.5 gives 180. The canvas
    // matrix below applies the same scale, so the shape is still described in local units.
    const int w = RoundToInt(Width() * s);
    const int h = RoundToInt(Height() * s);
    if (w <= 0 || h <= 0)
        return;
    QImage face = MakeBitmap(w, h);
    {
        // The inner block destroys this canvas, and with it the painting on the bitmap, before the
        // bitmap is drawn.
        TPainterCanvas c(&face, TCanvasQuality::HighQuality);
        c.SetMatrix(QTransform::fromScale(s, s));
        DoDefaultPaint(c);
    }
    // The opacity was applied while drawing the shape.
    const double old = canvas.opacity();
    canvas.setOpacity(1);
    canvas.drawImage(LocalRect(), face);
    canvas.setOpacity(old);
}

void TAdvPanel::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    PaintShape(canvas);
}

TDibPanel::TDibPanel(ui::TComponent* owner) : TAdvPanel(owner)
{
    // Resize reads the scale factor back, so it has to be set first. The explicit call is needed
    // because virtual calls made while the base class is being constructed do not reach this
    // class's override.
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    Resize();
}

void TDibPanel::SetUseDefaultPaint(bool on)
{
    if (on != FUseDefaultPaint) {
        FUseDefaultPaint = on;
        Repaint();
    }
}

void TDibPanel::Paint(QPainter& canvas)
{
    // Goes past TAdvPanel::Paint to the control's own painting, since the direct base would draw
    // the shape whatever the flag says.
    ui::TControl::Paint(canvas);
    if (FUseDefaultPaint)
        PaintShape(canvas);
    // Drawn after the shape and so on top of it, also when default painting is off.
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

void TDibPanel::Resize()
{
    TAdvPanel::Resize();
    // The pixel size follows the canvas's stored scale, not the current screen scale, so size and
    // scale of the canvas stay in step.
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
}

} // namespace lumora::base
