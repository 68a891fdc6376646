#pragma once
// TSmallScrollBar: the thin scroll bar that lists and document views show at one edge.
//
// It stands for a value in Min..Max (the scroll range) with a thumb whose length is the
// visible part: thumb = track * ViewportSize / (Max - Min + ViewportSize), at least
// MinThumbSize, placed along the track in proportion to Value. A range of nothing to scroll
// (Max <= Min) draws no thumb and ignores the pointer; the owner decides whether the bar is
// shown at all.
//
// The pointer: a press on the thumb drags it; a press beside it moves the thumb's middle
// there and drags from there. Every change of Value, by the pointer or by SetValue, fires
// OnChange once; owners that move the bar to follow their own scrolling mute their handler
// meanwhile.
//
// Main thread only, like every control. Nothing throws.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

enum class TOrientation { Horizontal, Vertical };

class TSmallScrollBar : public TControl {
public:
    explicit TSmallScrollBar(TComponent* owner = nullptr);

    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation orientation);
    float Min() const { return min_; }
    void SetMin(float value);
    float Max() const { return max_; }
    void SetMax(float value);
    // Kept within Min..Max (Min when the range is empty).
    float Value() const { return value_; }
    void SetValue(float value);
    // The visible extent in the units of the range; 0 gives the thumb its least length.
    float ViewportSize() const { return viewportSize_; }
    void SetViewportSize(float size);
    float MinThumbSize() const { return minThumbSize_; }
    void SetMinThumbSize(float size);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // The thumb in local coordinates, empty when there is nothing to scroll or no track.
    QRectF ThumbRect() const;

    TNotifyEvent OnChange;

    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

private:
    float trackLength() const { return orientation_ == TOrientation::Vertical ? Height() : Width(); }
    float along(float x, float y) const { return orientation_ == TOrientation::Vertical ? y : x; }
    float thumbLength() const;
    // Moves the thumb so that its leading edge stands at `position` along the track.
    void dragTo(float position);

    TOrientation orientation_ = TOrientation::Vertical;
    float min_ = 0;
    float max_ = 100;
    float value_ = 0;
    float viewportSize_ = 0;
    float minThumbSize_ = 16;
    QColor color_{128, 128, 128, 160};
    bool dragging_ = false;
    float grab_ = 0; // where along the thumb the pointer holds it
};

} // namespace lumora::ui
