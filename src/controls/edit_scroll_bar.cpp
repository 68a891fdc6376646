/*
 * Maps a value in 0..Max to a thumb position and back. ThumbRect is the one place that computes
 * the thumb, and painting, pressing and dragging all use it, so they agree. The setters limit what
 * they store, and OnChange is raised only from SetFromY, for pointer input.
 */
#include "controls/edit_scroll_bar.h"

#include <QPainter>

#include <algorithm>

namespace lumora::controls {

TEditScrollBar::TEditScrollBar(ui::TComponent* owner) : TControl(owner)
{
    SetSize(10, 50);
    SetAutoCapture(true);
}

void TEditScrollBar::SetMax(float max)
{
    max = std::max(0.0f, max);
    if (max == max_)
        return;
    max_ = max;
    value_ = std::clamp(value_, 0.0f, max_);
    Repaint();
}

void TEditScrollBar::SetValue(float value)
{
    value = std::clamp(value, 0.0f, max_);
    if (value == value_)
        return;
    value_ = value;
    Repaint();
}

void TEditScrollBar::SetViewportSize(float lines)
{
    // At least one line keeps max_ + viewport_ above zero, which ThumbRect divides by.
    viewport_ = std::max(1.0f, lines);
    Repaint();
}

QRectF TEditScrollBar::ThumbRect() const
{
    // With height 100, Max 30 and 10 lines shown, the thumb is 100 * 10 / 40 = 25 high and travels
    // 75, so value 15 puts it at 37.5.
    const float total = max_ + viewport_;
    const float h = std::max(12.0f, Height() * viewport_ / total);
    const float travel = Height() - h;
    const float y = max_ > 0 ? travel * value_ / max_ : 0;
    return QRectF(2, y, Width() - 4, h);
}

void TEditScrollBar::Paint(QPainter& canvas)
{
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, 110));
    const QRectF r = ThumbRect();
    canvas.drawRoundedRect(r, r.width() / 2, r.width() / 2);
}

void TEditScrollBar::SetFromY(float y)
{
    const QRectF thumb = ThumbRect();
    const float travel = Height() - float(thumb.height());
    const float v = travel > 0 ? (y - grab_) / travel * max_ : 0;
    // Compared after SetValue has limited the value, so dragging on past an end raises no more
    // events.
    const float before = value_;
    SetValue(v);
    if (value_ != before && OnChange)
        OnChange(this);
}

void TEditScrollBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    const QRectF thumb = ThumbRect();
    dragging_ = true;
    // A press on the thumb keeps its distance from the thumb's top, so the thumb does not jump; a
    // press on the track centres the thumb on the pointer.
    grab_ = thumb.contains(QPointF(x, y)) ? float(y - thumb.top()) : float(thumb.height() / 2);
    SetFromY(y);
}

void TEditScrollBar::MouseMove(ui::TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (dragging_)
        SetFromY(y);
}

void TEditScrollBar::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

} // namespace lumora::controls
