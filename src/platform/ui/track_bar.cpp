/*
 * Maps pointer positions to a value and the value back to a thumb position. Presses and drags go
 * through ValueAt into SetValue, which stores the value, repaints and fires OnChange; SetMin and
 * SetMax pass the old value through it again once a bound has moved. ValueAt and Paint must keep
 * the same geometry: the thumb's centre starts half a thumb in and travels the width less one
 * thumb.
 */
#include "platform/ui/track_bar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::ui {

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner)
{
    SetSize(100, 20);
    SetCursor(TCursor::HandPoint);
}

void TTrackBar::SetValue(float value)
{
    // NaN would pass through the clamp and differ from every value, so it is stopped here.
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, min_, max_);
    // Dragging on past an end clamps to the same value and fires nothing more.
    if (value == value_)
        return;
    value_ = value;
    Repaint();
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetMin(float value)
{
    if (!std::isfinite(value))
        return;
    min_ = value;
    // The clamp in SetValue needs min_ <= max_, so the maximum is raised first: SetMin(150) on
    // 0..100 gives 150..150.
    max_ = std::max(max_, min_);
    SetValue(value_);
    // The thumb's place depends on the bounds too, so this repaints even when the value stayed the
    // same.
    Repaint();
}

void TTrackBar::SetMax(float value)
{
    if (!std::isfinite(value))
        return;
    max_ = std::max(value, min_);
    SetValue(value_);
    Repaint();
}

float TTrackBar::thumbSize() const
{
    return std::min(Height(), Width());
}

float TTrackBar::ValueAt(float x) const
{
    const float d = thumbSize();
    const float span = Width() - d;
    if (!(span > 0))
        return min_;
    // At 100 by 20 with 0..100, x = 50 gives (50 - 10) / 80 = 0.5, so 50.
    const float t = std::clamp((x - d / 2) / span, 0.0f, 1.0f);
    return min_ + t * (max_ - min_);
}

void TTrackBar::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    const qreal d = thumbSize();
    if (d < 2)
        return;
    const qreal span = r.width() - d;
    const qreal t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    const qreal cx = d / 2 + t * span;
    const qreal cy = r.height() / 2;
    const qreal h = std::max<qreal>(2, d / 5);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0xD0, 0xD0, 0xD0));
    canvas.drawRoundedRect(QRectF(d / 2, cy - h / 2, span, h), h / 2, h / 2);
    canvas.setBrush(color_);
    canvas.drawRoundedRect(QRectF(d / 2, cy - h / 2, cx - d / 2, h), h / 2, h / 2);
    canvas.setPen(QPen(color_, 1));
    canvas.setBrush(Qt::white);
    canvas.drawEllipse(QRectF(cx - d / 2, cy - d / 2, d, d).adjusted(1, 1, -1, -1));
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left || !AbsoluteEnabled())
        return;
    // Set before SetValue, so that OnChange already sees Tracking() true for the press.
    tracking_ = true;
    Capture();
    SetValue(ValueAt(x));
}

void TTrackBar::MouseMove(TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (tracking_)
        SetValue(ValueAt(x));
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    if (!tracking_)
        return;
    tracking_ = false;
    ReleaseCapture();
}

} // namespace lumora::ui
