#pragma once
// Two variants of the single-line edit.
//
// TNumberDibEdit takes digits only from typing: the minus sign and the locale's decimal
// separator pass its filter but insert nothing (they only remove a selection); every other
// character is ignored and leaves the selection alone. Pasting is not limited to digits.
//
// TTimerDibEdit is the search field that reports once typing pauses: it never raises
// OnChange; a change of a non-empty text sets a count of 2 and starts a 300 ms timer when
// it is idle; each tick counts down, and the tick that finds the count at 0 raises
// OnChanged, so the report comes 600 to 900 ms after the last change. EnableRaiseEvent
// false starts nothing. Main thread only.

#include "controls/single_line_edit.h"
#include "platform/core/timer.h"

namespace lumora::controls {

class TNumberDibEdit : public TDibEdit {
public:
    explicit TNumberDibEdit(ui::TComponent* owner = nullptr);

    QChar DecimalChar() const { return FDecimalChar; }
    void KeyPressed(QChar& ch, ui::TShiftState shift) override;

private:
    QChar FDecimalChar;
};

class TTimerDibEdit : public TDibEdit {
public:
    static constexpr int kPauseInterval = 300;

    explicit TTimerDibEdit(ui::TComponent* owner = nullptr);

    ui::TControl* ReceiveControl() const { return FRelateControl; }
    void SetReceiveControl(ui::TControl* control) { FRelateControl = control; }
    ui::TTimer* PauseTimer() const { return FTimer; }
    int Count() const { return FCount; }
    bool HasChar() const { return FHasChar; }

    void DoChange() override;
    // The pause timer's tick (the timer calls it; tests drive it directly).
    void TimerTick();
    // Drops a pending pause: the text was acted on already (a look-up), so no OnChanged
    // follows for the typing before it.
    void CancelPause()
    {
        FTimer->SetEnabled(false);
        FHasChar = false;
    }

    // Raised after a pause in typing.
    ui::TNotifyEvent OnChanged;
    bool EnableRaiseEvent = true;

private:
    ui::TTimer* FTimer = nullptr; // owned as a component
    int FCount = 0;
    bool FHasChar = false;
    ui::TWeakRef<ui::TControl> FRelateControl;
};

} // namespace lumora::controls
