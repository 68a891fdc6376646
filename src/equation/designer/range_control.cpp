/*
 * Keeps a value inside a range and lets a held left button drag it; mouse presses and moves reach
 * the value through SetValue, which raises OnChange.
 */
#include "equation/designer/range_control.h"

#include <algorithm>

namespace lumora::equation {

TEQRangeControl::TEQRangeControl(ui::TComponent* owner) : TControl(owner) { SetAutoCapture(true); }

void TEQRangeControl::SetRange(float min, float max)
{
    min_ = min;
    // A maximum below the minimum collapses the range, since std::clamp needs ordered bounds:
    // SetRange(5, 2) gives 5..5.
    max_ = std::max(min, max);
    value_ = std::clamp(value_, min_, max_);
    Repaint();
}

void TEQRangeControl::SetValue(float value)
{
    value = std::clamp(value, min_, max_);
    // Drag moves that give the same value end here, without a repaint or event.
    if (value == value_)
        return;
    value_ = value;
    Repaint();
    if (OnChange)
        OnChange(this);
}

void TEQRangeControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    dragging_ = true;
    PressAt(x, y);
}

void TEQRangeControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (dragging_)
        SetValue(ValueAtX(x));
}

void TEQRangeControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    dragging_ = false;
}

} // namespace lumora::equation
