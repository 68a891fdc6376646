#pragma once
// TEQScrollBar: the thin horizontal scroll bar under the equation designer. Max is the
// largest value (0..Max, in control units); dragging the thumb or pressing the track sets
// Value and raises OnChange. Main thread only.

#include "platform/ui/control.h"

namespace lumora::equation {

class TEQScrollBar : public ui::TControl {
public:
    explicit TEQScrollBar(ui::TComponent* owner = nullptr);

    float Max() const { return max_; }
    void SetMax(float max);
    float Value() const { return value_; }
    // Limited to 0..Max; raises no event.
    void SetValue(float value);

    ui::TNotifyEvent OnChange;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

    QRectF ThumbRect() const;

private:
    void SetFromX(float x);

    float max_ = 0;
    float value_ = 0;
    bool dragging_ = false;
    float grab_ = 0;
};

} // namespace lumora::equation
