#pragma once
// Panels. TAdvPanel is the general container: a rectangle shape (fill, stroke, rounded
// corners, drawn sides) holding child controls. A bitmap fill is tiled at the bitmap's own
// size from the panel's origin (textured backgrounds). An OnPaint handler replaces the
// default painting; it may call DoDefaultPaint first and draw on top. TDibPanel adds a
// drawing canvas of its own, shown stretched over its whole area.
//
// The shape is rendered into a bitmap of the panel's size at the screen scale, which
// painting stretches onto the form. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "platform/ui/control.h"

#include <QImage>

namespace lumora::base {

enum class TPanelBrushKind { None, Solid, Bitmap };

struct TPanelFill {
    TPanelBrushKind Kind = TPanelBrushKind::Solid;
    TAlphaColor Color = 0xFFFFFFFFu;
    QImage Bitmap; // the tile of a bitmap fill
};

struct TPanelStroke {
    TPanelBrushKind Kind = TPanelBrushKind::Solid; // Bitmap strokes draw as solid ones
    TAlphaColor Color = 0xFF000000u;
    float Thickness = 1;
};

class TAdvPanel : public ui::TControl {
public:
    explicit TAdvPanel(ui::TComponent* owner = nullptr);

    const TPanelFill& Fill() const { return FFill; }
    void SetFill(const TPanelFill& fill);
    const TPanelStroke& Stroke() const { return FStroke; }
    void SetStroke(const TPanelStroke& stroke);
    float XRadius() const { return FXRadius; }
    float YRadius() const { return FYRadius; }
    void SetRadius(float x, float y);
    TCorners Corners() const { return FCorners; }
    void SetCorners(TCorners corners);
    TSides Sides() const { return FSides; }
    void SetSides(TSides sides);

    // The shape onto a canvas in the panel's local units (under the canvas's matrix). The
    // stroke's thickness is never changed by painting: a stroke thicker than the panel is
    // drawn with a thickness of its own.
    void DoDefaultPaint(TCanvas& canvas);

    void Paint(QPainter& canvas) override;

protected:
    // The shape (or nothing with an OnPaint handler, which the tree runs instead) onto the
    // painter.
    void PaintShape(QPainter& canvas);

private:
    void FillShape(TCanvas& canvas, const QRectF& r);

    TPanelFill FFill;
    TPanelStroke FStroke;
    float FXRadius = 0;
    float FYRadius = 0;
    TCorners FCorners = ckAllCorners;
    TSides FSides = skAllSides;
};

class TDibPanel : public TAdvPanel {
public:
    explicit TDibPanel(ui::TComponent* owner = nullptr);

    TDibCanvas& DibCanvas() { return FDibCanvas; }
    bool UseDefaultPaint() const { return FUseDefaultPaint; }
    void SetUseDefaultPaint(bool on);

    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    TDibCanvas FDibCanvas{TCanvasQuality::HighQuality};
    bool FUseDefaultPaint = true;
};

} // namespace lumora::base
