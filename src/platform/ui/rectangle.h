#pragma once
// TRectangle: a filled and outlined rectangle, optionally with rounded corners.
// The outline lies inside the control: the stroke's rectangle is LocalRect shrunk by half
// the thickness.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

enum TCornerFlag : unsigned { crTopLeft = 1u << 0, crTopRight = 1u << 1, crBottomLeft = 1u << 2, crBottomRight = 1u << 3 };
using TCorners = unsigned;
inline constexpr TCorners kAllCorners = crTopLeft | crTopRight | crBottomLeft | crBottomRight;

enum TSideFlag : unsigned { sdTop = 1u << 0, sdLeft = 1u << 1, sdBottom = 1u << 2, sdRight = 1u << 3 };
using TSides = unsigned;
inline constexpr TSides kAllSides = sdTop | sdLeft | sdBottom | sdRight;

class TRectangle : public TControl {
public:
    explicit TRectangle(TComponent* owner = nullptr) : TControl(owner) {}

    // A transparent colour (alpha 0) draws no fill / no stroke.
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& color);
    QColor Stroke() const { return stroke_; }
    void SetStroke(const QColor& color);
    float StrokeThickness() const { return strokeThickness_; }
    void SetStrokeThickness(float thickness);
    float XRadius() const { return xRadius_; }
    float YRadius() const { return yRadius_; }
    void SetRadius(float xRadius, float yRadius);
    TCorners Corners() const { return corners_; }
    void SetCorners(TCorners corners);
    // Sides that get the outline (all by default; a rectangle with rounded corners and
    // fewer sides draws its sides as lines).
    TSides Sides() const { return sides_; }
    void SetSides(TSides sides);

    void Paint(QPainter& canvas) override;

private:
    QColor fill_ = Qt::white;
    QColor stroke_ = Qt::black;
    float strokeThickness_ = 1;
    float xRadius_ = 0;
    float yRadius_ = 0;
    TCorners corners_ = kAllCorners;
    TSides sides_ = kAllSides;
};

} // namespace lumora::ui
