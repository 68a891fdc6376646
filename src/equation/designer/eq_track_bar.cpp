/*
 * Maps values to x and back along a line inset by half the height at each end, and paints the
 * round thumb at the current value.
 */
#include "equation/designer/eq_track_bar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::equation {

TEQTrackBar::TEQTrackBar(ui::TComponent* owner) : TEQRangeControl(owner) { SetSize(120, 24); }

float TEQTrackBar::XOfValue(float value) const
{
    const float thumb = Height() / 2;
    // An empty range puts the thumb at the left end.
    const float span = max_ > min_ ? (value - min_) / (max_ - min_) : 0;
    return thumb + span * (Width() - 2 * thumb);
}

float TEQTrackBar::ValueAtX(float x) const
{
    const float thumb = Height() / 2;
    const float track = Width() - 2 * thumb;
    // A bar no wider than its height has no track, so min_ stands in for a division by zero.
    return track > 0 ? min_ + (x - thumb) / track * (max_ - min_) : min_;
}

void TEQTrackBar::Paint(QPainter& p)
{
    const float y = Height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.drawLine(QPointF(Height() / 2, y), QPointF(Width() - Height() / 2, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawEllipse(QPointF(XOfValue(value_), y), Height() / 3, Height() / 3);
}

} // namespace lumora::equation
