#pragma once
// TEditHandle: one of the two drag handles at the ends of an edit's selection. A small
// child control of the edit that the user drags along the text: it moves horizontally (or
// freely) inside a rectangle of the edit's coordinates, reports each step (OnTrack) and the
// release (OnChange), and asks before a drag starts (OnStartMoving).
//
// Frame 0 is the start handle (its knob above the stem), frame 1 the end handle (its knob
// below). The face is drawn, not loaded. Main thread only.

#include "platform/ui/control.h"

#include <QColor>

#include <functional>

namespace lumora::controls {

class TEditHandle : public ui::TControl {
public:
    static constexpr float kWidth = 22;
    static constexpr float kHeight = 37;

    explicit TEditHandle(ui::TComponent* owner = nullptr, int frameIndex = 0);

    int FrameIndex() const { return frame_; }
    // The rectangle (parent coordinates) the handle stays inside.
    QRectF CustomBounds() const { return bounds_; }
    void SetCustomBounds(const QRectF& bounds) { bounds_ = bounds; }
    bool HorizontalOnly() const { return horizontal_; }
    void SetHorizontalOnly(bool on) { horizontal_ = on; }
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Moving() const { return moving_; }

    ui::TNotifyEvent OnTrack;
    ui::TNotifyEvent OnChange;
    // Returns whether the drag may start (empty: it may).
    std::function<bool(TEditHandle*)> OnStartMoving;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    int frame_;
    QRectF bounds_;
    bool horizontal_ = true;
    bool moving_ = false;
    QPointF press_;
    QColor color_ = QColor(0x34, 0x86, 0xBE);
};

} // namespace lumora::controls
