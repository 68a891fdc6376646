#pragma once
// TAdvSpinBox: the numeric spin box of the dialogs: a number field between a decrement
// button at the left and an increment button at the right, with Min, Max, Increment and a
// value that is a whole number or has DecimalDigits digits after the point. Its background
// is painted by the control itself as the rectangle's shape (fill, stroke, corner radii,
// corners: ui::TRectangle's painting, the fill inset by half the stroke when there is one,
// the outline inset the same), not taken from a style picture.
//
// The value changes by the buttons, the Up and Down keys, the wheel (one Increment a step)
// and typing: typed text is taken on Return and when the field loses the focus; text that
// is no number brings the last value back. Every value is kept within Min..Max. OnChange
// fires once for each change of Value.
//
// Main thread only. Nothing throws.

#include "controls/single_line_edit.h"
#include "platform/ui/rectangle.h"

namespace lumora::controls {

enum class TSpinValueType { Integer, Float };

class TAdvSpinBox : public ui::TRectangle {
public:
    explicit TAdvSpinBox(ui::TComponent* AOwner = nullptr);

    double Value() const { return FValue; }
    void SetValue(double v);
    double Min() const { return FMin; }
    void SetMin(double v);
    double Max() const { return FMax; }
    void SetMax(double v);
    double Increment = 1;
    TSpinValueType ValueType() const { return FValueType; }
    void SetValueType(TSpinValueType t);
    int DecimalDigits() const { return FDecimalDigits; }
    void SetDecimalDigits(int d);

    // The parts, for screens that style them and for tests.
    TDibEdit* Edit() const { return FEdit; }
    ui::TControl* MinusButton() const { return FMinus; }
    ui::TControl* PlusButton() const { return FPlus; }

    ui::TNotifyEvent OnChange;

    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;

private:
    // Rounds to the value type, keeps within Min..Max, shows the text.
    double normalised(double v) const;
    void showValue();
    void takeTypedText();

    double FValue = 0;
    double FMin = 0;
    double FMax = 100;
    TSpinValueType FValueType = TSpinValueType::Integer;
    int FDecimalDigits = 2;
    TDibEdit* FEdit = nullptr;
    ui::TControl* FMinus = nullptr;
    ui::TControl* FPlus = nullptr;
};

} // namespace lumora::controls
