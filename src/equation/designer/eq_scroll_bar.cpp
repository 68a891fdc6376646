#include "equation/designer/eq_scroll_bar.h"

#include <QPainter>

#include <algorithm>

namespace lumora::equation {

TEQScrollBar::TEQScrollBar(ui::TComponent* owner) : TEQRangeControl(owner) { SetHeight(10); }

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

void TEQScrollBar::PressAt(float x, float y)
{
    // On the thumb the grip stays where it was taken; on the track the thumb centres there.
    const QRectF t = ThumbRect();
    grab_ = t.contains(x, y) ? x - float(t.left()) : float(t.width()) / 2;
    SetValue(ValueAtX(x));
}

float TEQScrollBar::ValueAtX(float x) const
{
    const float track = Width() - float(ThumbRect().width());
    return track > 0 ? (x - grab_) / track * max_ : 0;
}

} // namespace lumora::equation
