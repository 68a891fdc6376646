/*
 * Maps a value range to a thumb position and back. ThumbRect derives the thumb from the stored
 * numbers whenever it is needed, for painting and for hit testing alike, and dragTo does the
 * reverse for the pointer. Both the pointer and the range setters go through SetValue, which
 * clamps, repaints and notifies; the mouse handlers share dragging_ and grab_ from press to
 * release.
 */
#include "platform/ui/scroll_bar.h"

#include <QPainter>

#include <algorithm>

namespace lumora::ui {

TSmallScrollBar::TSmallScrollBar(TComponent* owner) : TControl(owner)
{
    SetSize(10, 100);
    SetAutoCapture(true);
}

void TSmallScrollBar::SetOrientation(TOrientation orientation)
{
    if (orientation_ == orientation) return;
    orientation_ = orientation;
    Repaint();
}

void TSmallScrollBar::SetMin(float value)
{
    min_ = value;
    // A minimum above max_ lifts max_ with it, because std::clamp needs ordered bounds. Clamping
    // the value again may fire OnChange.
    max_ = std::max(max_, min_);
    SetValue(value_);
    Repaint();
}

void TSmallScrollBar::SetMax(float value)
{
    max_ = std::max(value, min_);
    SetValue(value_);
    Repaint();
}

void TSmallScrollBar::SetValue(float value)
{
    const float v = std::clamp(value, min_, max_);
    if (v == value_) return;
    value_ = v;
    Repaint();
    if (OnChange) OnChange(this);
}

void TSmallScrollBar::SetViewportSize(float size)
{
    viewportSize_ = std::max(0.0f, size);
    Repaint();
}

void TSmallScrollBar::SetMinThumbSize(float size)
{
    minThumbSize_ = std::max(1.0f, size);
    Repaint();
}

void TSmallScrollBar::SetColor(const QColor& color)
{
    color_ = color;
    Repaint();
}

float TSmallScrollBar::thumbLength() const
{
    const float track = trackLength();
    const float range = max_ - min_;
    // The range plus the viewport is the whole content; a viewport of 0 leaves the least
    // length, and the thumb never outgrows the track.
    const float whole = range + viewportSize_;
    const float length = whole > 0 ? track * viewportSize_ / whole : 0;
    return std::min(track, std::max(minThumbSize_, length));
}

QRectF TSmallScrollBar::ThumbRect() const
{
    const float track = trackLength();
    if (max_ <= min_ || track <= 0) return {};
    const float length = thumbLength();
    // Only the track left free by the thumb counts. Track 100, range 0..300 and viewport 100 give
    // a thumb of 25, and value 150 starts it at 37.5.
    const float start = (track - length) * (value_ - min_) / (max_ - min_);
    if (orientation_ == TOrientation::Vertical) return QRectF(0, start, Width(), length);
    return QRectF(start, 0, length, Height());
}

void TSmallScrollBar::Paint(QPainter& canvas)
{
    const QRectF thumb = ThumbRect();
    if (thumb.isEmpty()) return;
    canvas.fillRect(thumb, color_);
}

void TSmallScrollBar::dragTo(float position)
{
    const float free = trackLength() - thumbLength();
    // A thumb as long as the track has nowhere to go, and the division below needs a positive
    // length.
    if (free <= 0) return;
    const float f = std::clamp(position / free, 0.0f, 1.0f);
    SetValue(min_ + f * (max_ - min_));
}

void TSmallScrollBar::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    const QRectF thumb = ThumbRect();
    if (button != TMouseButton::Left || thumb.isEmpty()) return;
    const float at = along(x, y);
    const float start = orientation_ == TOrientation::Vertical ? float(thumb.top()) : float(thumb.left());
    const float length = thumbLength();
    // With that thumb at 37.5..62.5, a press at 80 misses it: grab_ becomes 12.5, the leading edge
    // goes to 67.5 of 75 free, and the value becomes 270.
    grab_ = at >= start && at < start + length ? at - start : length / 2;
    dragging_ = true;
    dragTo(at - grab_);
}

void TSmallScrollBar::MouseMove(TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (dragging_) dragTo(along(x, y) - grab_);
}

void TSmallScrollBar::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

} // namespace lumora::ui
