#include "equation/designer/eq_scroll_bar.h"

#include <QPainter>

#include <algorithm>

namespace lumora::equation {

TEQScrollBar::TEQScrollBar(ui::TComponent* owner) : TControl(owner)
{
    SetHeight(10);
    SetAutoCapture(true);
}

void TEQScrollBar::SetMax(float max)
{
    max_ = std::max(0.0f, max);
    value_ = std::clamp(value_, 0.0f, max_);
    Repaint();
}

void TEQScrollBar::SetValue(float value)
{
    value = std::clamp(value, 0.0f, max_);
    if (value == value_)
        return;
    value_ = value;
    Repaint();
}

// The thumb's share of the track is the view's share of the whole (view + Max).
QRectF TEQScrollBar::ThumbRect() const
{
    const float w = Width();
    const float thumb = std::max(16.0f, w * w / std::max(w, w + max_));
    const float x = max_ > 0 ? (w - thumb) * value_ / max_ : 0;
    return QRectF(x, 1, thumb, Height() - 2);
}

void TEQScrollBar::Paint(QPainter& canvas)
{
    canvas.fillRect(LocalRect(), QColor(0, 0, 0, 24));
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, 110));
    const QRectF t = ThumbRect();
    canvas.drawRoundedRect(t, t.height() / 2, t.height() / 2);
}

void TEQScrollBar::SetFromX(float x)
{
    const QRectF t = ThumbRect();
    const float track = Width() - float(t.width());
    const float v = track > 0 ? (x - grab_) / track * max_ : 0;
    const float before = value_;
    SetValue(v);
    if (value_ != before && OnChange)
        OnChange(this);
}

void TEQScrollBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    const QRectF t = ThumbRect();
    dragging_ = true;
    grab_ = t.contains(x, y) ? x - float(t.left()) : float(t.width()) / 2;
    SetFromX(x);
}

void TEQScrollBar::MouseMove(ui::TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (dragging_)
        SetFromX(x);
}

void TEQScrollBar::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

} // namespace lumora::equation
