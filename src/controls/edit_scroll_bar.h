#pragma once
// TEditScrollBar: the thin vertical scroll bar of the multi-line edit. Max is the largest
// value (0..Max, one step a display line); dragging the thumb or pressing the track sets
// Value and raises OnChange. Main thread only.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::controls {

class TEditScrollBar : public ui::TControl {
public:
    explicit TEditScrollBar(ui::TComponent* owner = nullptr);

    float Max() const { return max_; }
    void SetMax(float max);
    float Value() const { return value_; }
    // Limited to 0..Max; raises no event.
    void SetValue(float value);
    // The lines one page shows (the thumb's share of the track).
    float ViewportSize() const { return viewport_; }
    void SetViewportSize(float lines);

    ui::TNotifyEvent OnChange;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    QRectF ThumbRect() const;
    void SetFromY(float y);

    float max_ = 0;
    float value_ = 0;
    float viewport_ = 1;
    bool dragging_ = false;
    float grab_ = 0;
};

} // namespace lumora::controls
