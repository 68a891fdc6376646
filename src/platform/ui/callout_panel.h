#pragma once
// TCalloutPanel: a panel whose outline points at something with a triangular callout on
// one edge. The body is the rectangle left after the callout's length on that edge; the
// callout's base (its width) is centred on the edge, moved along it by CalloutOffset.
// The panel does not move its children out of the callout: its owner sets the padding.
//
// The shape's look (fill and stroke) is the panel's style. OnApplyStyleLookup runs once,
// before the first paint, so that an owner can restyle the shape in one place.

#include "platform/ui/control.h"

#include <QColor>
#include <QPainterPath>

namespace lumora::ui {

enum class TCalloutPosition { Top, Left, Bottom, Right };

class TCalloutPanel : public TControl {
public:
    explicit TCalloutPanel(TComponent* owner = nullptr) : TControl(owner) { SetSize(120, 100); }

    TCalloutPosition CalloutPosition() const { return position_; }
    void SetCalloutPosition(TCalloutPosition position);
    float CalloutWidth() const { return calloutWidth_; }
    void SetCalloutWidth(float width);
    float CalloutLength() const { return calloutLength_; }
    void SetCalloutLength(float length);
    float CalloutOffset() const { return calloutOffset_; }
    void SetCalloutOffset(float offset);

    // A transparent colour (alpha 0) draws no fill / no stroke.
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& color);
    QColor Stroke() const { return stroke_; }
    void SetStroke(const QColor& color);

    // The outline in local units: body and callout as one shape.
    QPainterPath CalloutPath() const;

    TNotifyEvent OnApplyStyleLookup;
    // Runs OnApplyStyleLookup now if it has not run yet.
    void ApplyStyleLookup();

    void Paint(QPainter& canvas) override;

private:
    TCalloutPosition position_ = TCalloutPosition::Top;
    float calloutWidth_ = 23;
    float calloutLength_ = 11;
    float calloutOffset_ = 0;
    QColor fill_ = QColor(0xF4, 0xF4, 0xF4);
    QColor stroke_ = QColor(0xB4, 0xB4, 0xB4);
    bool styled_ = false;
};

} // namespace lumora::ui
