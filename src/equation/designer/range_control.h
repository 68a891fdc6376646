#pragma once
// TEQRangeControl: the base of the editor's small value controls (the size spin, the zoom
// track bar, the designer's scroll bar): a value limited to Min..Max, set by code or by
// pressing and dragging along x, with one change event. Main thread only.

#include "platform/ui/control.h"

namespace lumora::equation {

class TEQRangeControl : public ui::TControl {
public:
    explicit TEQRangeControl(ui::TComponent* owner = nullptr);
    float Min() const { return min_; }
    float Max() const { return max_; }
    // The value is limited to the new range without an event.
    void SetRange(float min, float max);
    float Value() const { return value_; }
    // Limited to Min..Max; raises OnChange when the value changed.
    void SetValue(float value);
    ui::TNotifyEvent OnChange;

    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

protected:
    // A left press at (x, y) starts a drag; the value follows ValueAtX while it lasts.
    virtual void PressAt(float x, float) { SetValue(ValueAtX(x)); }
    virtual float ValueAtX(float) const { return value_; }

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool dragging_ = false;
};

} // namespace lumora::equation
