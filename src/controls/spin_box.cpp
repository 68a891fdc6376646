/*
 * Keeps a number in step with an edit field and two buttons. Clicks, keys, the wheel and typed
 * text all end in SetValue, which normalises the number, stores it, rewrites the field and then
 * notifies. The limits and the format go through it too, so a change to them can alter the value
 * and fire OnChange. FValue is the source of truth; the field's text counts only once
 * takeTypedText has parsed it.
 */
#include "controls/spin_box.h"

#include "platform/core/keys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// One of the two buttons: a minus or a plus sign, darker while pressed.
class TSpinButton : public ui::TControl {
public:
    TSpinButton(ui::TComponent* owner, bool plus) : ui::TControl(owner), FPlus(plus)
    {
        SetWidth(22);
        SetAutoCapture(true);
    }
    void Paint(QPainter& canvas) override
    {
        const QRectF r = LocalRect();
        if (Pressed()) canvas.fillRect(r.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 40));
        canvas.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
        const QPointF c = r.center();
        const double h = std::min(r.width(), r.height()) / 5;
        canvas.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        if (FPlus) canvas.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    }

private:
    bool FPlus;
};

} // namespace

TAdvSpinBox::TAdvSpinBox(ui::TComponent* AOwner) : ui::TRectangle(AOwner)
{
    SetSize(100, 26);
    SetFill(Qt::white);
    SetStroke(Qt::black);
    FMinus = new TSpinButton(this, false);
    FMinus->SetParent(this);
    FMinus->SetAlign(ui::TAlignLayout::Left);
    FMinus->OnClick = [this](ui::TObject*) { SetValue(FValue - Increment); };
    FPlus = new TSpinButton(this, true);
    FPlus->SetParent(this);
    FPlus->SetAlign(ui::TAlignLayout::Right);
    FPlus->OnClick = [this](ui::TObject*) { SetValue(FValue + Increment); };
    FEdit = new TDibEdit(this);
    FEdit->SetParent(this);
    FEdit->SetAlign(ui::TAlignLayout::Client);
    // The box paints the background; the field shows only the number.
    FEdit->SetFill(Qt::transparent);
    FEdit->SetStroke(Qt::transparent);
    FEdit->SetAlignment(TTextAlign::Center);
    FEdit->SetFilterChar(QStringLiteral("0123456789-.,"));
    FEdit->OnExit = [this](ui::TObject*) { takeTypedText(); };
    // Keys pressed in the field are passed to the box. The key goes by reference, so clearing it
    // in KeyDown reaches the field as well.
    FEdit->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) {
        KeyDown(key, keyChar, shift);
    };
    showValue();
}

double TAdvSpinBox::normalised(double v) const
{
    // Infinity and NaN fall back to the present value, since neither can be rounded or clamped
    // usefully.
    if (!std::isfinite(v)) v = FValue;
    if (FValueType == TSpinValueType::Integer) v = std::nearbyint(v);
    else {
        const double p = std::pow(10.0, FDecimalDigits);
        // With 2 digits, 1.256 becomes 125.6, then 126, then 1.26.
        v = std::nearbyint(v * p) / p;
    }
    return std::clamp(v, FMin, FMax);
}

void TAdvSpinBox::showValue()
{
    const QString text = FValueType == TSpinValueType::Integer ? QString::number(qint64(FValue))
                                                               : QString::number(FValue, 'f', FDecimalDigits);
    if (FEdit->Text() != text) FEdit->SetText(text);
}

void TAdvSpinBox::SetValue(double v)
{
    v = normalised(v);
    if (v == FValue) {
        // The text is restored even when the number stays the same: typing 150 at a value and
        // maximum of 100 clamps to 100, and the field must stop showing 150.
        showValue();
        return;
    }
    FValue = v;
    showValue();
    if (OnChange) OnChange(this);
}

void TAdvSpinBox::SetMin(double v)
{
    FMin = v;
    // A minimum above the maximum drags the maximum along, since std::clamp needs ordered limits.
    // SetMin(150) with a maximum of 100 makes both 150.
    FMax = std::max(FMax, FMin);
    SetValue(FValue);
}

void TAdvSpinBox::SetMax(double v)
{
    FMax = v;
    FMin = std::min(FMin, FMax);
    SetValue(FValue);
}

void TAdvSpinBox::SetValueType(TSpinValueType t)
{
    FValueType = t;
    SetValue(FValue);
    showValue();
}

void TAdvSpinBox::SetDecimalDigits(int d)
{
    FDecimalDigits = std::clamp(d, 0, 10);
    SetValue(FValue);
    showValue();
}

void TAdvSpinBox::takeTypedText()
{
    QString text = FEdit->Text().trimmed();
    // A comma is read as the decimal point, so "1,5" gives 1.5, while "1,234.5" turns into
    // "1.234.5", fails to parse and brings the last value back.
    text.replace(QChar(u','), QChar(u'.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok) SetValue(v);
    else showValue();
}

void TAdvSpinBox::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    ui::TRectangle::KeyDown(key, keyChar, shift);
    switch (key) {
    case ui::vkUp:
        // The step starts from FValue, so typed text that was not yet taken is replaced. A key of
        // 0 marks the press as used.
        SetValue(FValue + Increment);
        key = 0;
        break;
    case ui::vkDown:
        SetValue(FValue - Increment);
        key = 0;
        break;
    case ui::vkReturn:
        takeTypedText();
        break;
    default:
        break;
    }
}

void TAdvSpinBox::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TRectangle::MouseWheel(shift, wheelDelta, handled);
    // An event without vertical movement would otherwise count as a step down.
    if (wheelDelta == 0) return;
    SetValue(FValue + (wheelDelta > 0 ? Increment : -Increment));
    handled = true;
}

} // namespace lumora::controls
