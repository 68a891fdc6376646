#pragma once
// TEQScrollBar: the thin horizontal scroll bar under the equation designer. Max is the
// largest value (0..Max, in control units); dragging the thumb or pressing the track sets
// Value and raises OnChange. Main thread only.

#include "equation/designer/range_control.h"

namespace lumora::equation {

class TEQScrollBar : public TEQRangeControl {
public:
    explicit TEQScrollBar(ui::TComponent* owner = nullptr);
    void SetMax(float max) { SetRange(0, max); }
    QRectF ThumbRect() const;
    void Paint(QPainter& canvas) override;

protected:
    void PressAt(float x, float y) override;
    float ValueAtX(float x) const override;

private:
    float grab_ = 0;
};

} // namespace lumora::equation
