/*
 * Builds and paints a rectangle with a triangular pointer on one edge as a single closed outline.
 * The setters store values and ask for a repaint; CalloutPath fits those values to the current
 * size each time it is called, so resizing needs no further update. Paint runs the style hook
 * first, then fills and strokes the path.
 */
#include "platform/ui/callout_panel.h"

#include <QPainter>

#include <algorithm>

namespace lumora::ui {

void TCalloutPanel::SetCalloutPosition(TCalloutPosition position) { position_ = position; Repaint(); }
void TCalloutPanel::SetCalloutWidth(float width) { calloutWidth_ = std::max(0.0f, width); Repaint(); }
void TCalloutPanel::SetCalloutLength(float length) { calloutLength_ = std::max(0.0f, length); Repaint(); }
// Not limited here, because the range depends on the panel's size; CalloutPath clamps the
// resulting position.
void TCalloutPanel::SetCalloutOffset(float offset) { calloutOffset_ = offset; Repaint(); }
void TCalloutPanel::SetFill(const QColor& color) { fill_ = color; Repaint(); }
void TCalloutPanel::SetStroke(const QColor& color) { stroke_ = color; Repaint(); }

QPainterPath TCalloutPanel::CalloutPath() const
{
    const float w = Width(), h = Height();
    const bool vertical = position_ == TCalloutPosition::Top || position_ == TCalloutPosition::Bottom;
    // The callout never takes more than the panel has along or across its edge.
    const float along = vertical ? w : h;
    const float across = vertical ? h : w;
    const float len = std::min(calloutLength_, across);
    const float half = std::min(calloutWidth_, along) / 2;
    // half is at most along / 2, so the lower bound never exceeds the upper one, as std::clamp
    // requires. On a 120 wide panel with a callout width of 23, an offset of 100 gives 160,
    // clamped to 108.5, and the base ends at the corner.
    const float mid = std::clamp(along / 2 + calloutOffset_, half, along - half);
    QRectF body(0, 0, w, h);
    QPointF tip, a, b; // a and b are the base corners on the body's edge, in drawing order
    switch (position_) {
    case TCalloutPosition::Top:
        // With the default 120 x 100 size the body starts at y = 11, and the callout runs (48.5,
        // 11), (60, 0), (71.5, 11).
        body.setTop(len);
        tip = {mid, 0}, a = {mid - half, len}, b = {mid + half, len};
        break;
    case TCalloutPosition::Bottom:
        body.setBottom(h - len);
        tip = {mid, h}, a = {mid + half, h - len}, b = {mid - half, h - len};
        break;
    case TCalloutPosition::Left:
        body.setLeft(len);
        tip = {0, mid}, a = {len, mid + half}, b = {len, mid - half};
        break;
    case TCalloutPosition::Right:
        body.setRight(w - len);
        tip = {w, mid}, a = {w - len, mid - half}, b = {w - len, mid + half};
        break;
    }
    // Clockwise from the top-left corner, the callout inserted into its edge.
    QPainterPath path;
    path.moveTo(body.topLeft());
    if (position_ == TCalloutPosition::Top)
        path.lineTo(a), path.lineTo(tip), path.lineTo(b);
    path.lineTo(body.topRight());
    if (position_ == TCalloutPosition::Right)
        path.lineTo(a), path.lineTo(tip), path.lineTo(b);
    path.lineTo(body.bottomRight());
    if (position_ == TCalloutPosition::Bottom)
        path.lineTo(a), path.lineTo(tip), path.lineTo(b);
    path.lineTo(body.bottomLeft());
    if (position_ == TCalloutPosition::Left)
        path.lineTo(a), path.lineTo(tip), path.lineTo(b);
    path.closeSubpath();
    return path;
}

void TCalloutPanel::ApplyStyleLookup()
{
    if (styled_)
        return;
    // Set before the call, so a handler that calls back into ApplyStyleLookup does not run again.
    // It is set without a handler too, so one assigned after the first paint is not called.
    styled_ = true;
    if (OnApplyStyleLookup)
        OnApplyStyleLookup(this);
}

void TCalloutPanel::Paint(QPainter& canvas)
{
    // Must come before the path is built, since the handler may change the callout's shape as well
    // as its colours.
    ApplyStyleLookup();
    const QPainterPath path = CalloutPath();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (fill_.alpha() > 0)
        canvas.fillPath(path, fill_);
    if (stroke_.alpha() > 0) {
        canvas.setPen(QPen(stroke_, 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(path);
    }
}

} // namespace lumora::ui
