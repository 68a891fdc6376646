#pragma once
// TSwitch: an on/off switch drawn as a rounded track with a round thumb (on: the thumb at
// the right and the track in the switch's colour). A click anywhere on it, or Space while it
// has the focus, turns it over. OnSwitch fires after every change of IsChecked, whether the
// learner or the program made it.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

class TSwitch : public TControl {
public:
    explicit TSwitch(TComponent* owner = nullptr);

    bool IsChecked() const { return checked_; }
    void SetIsChecked(bool checked);
    void Toggle() { SetIsChecked(!checked_); }

    // The track's colour when on (off: a light grey).
    QColor OnColor() const { return onColor_; }
    void SetOnColor(const QColor& color) { onColor_ = color; Repaint(); }

    TNotifyEvent OnSwitch;

    void Paint(QPainter& canvas) override;
    void Click() override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

private:
    bool checked_ = false;
    QColor onColor_ = QColor(0x4C, 0xAF, 0x50);
};

} // namespace lumora::ui
