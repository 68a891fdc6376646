/*
 * Narrows typing in one edit to digits, and in another turns a run of text changes into a single
 * late report through a countdown that DoChange refills and TimerTick drains.
 */
#include "controls/number_timer_edit.h"

#include <QLocale>

namespace lumora::controls {

TNumberDibEdit::TNumberDibEdit(ui::TComponent* owner) : TDibEdit(owner)
{
    const QString point = QLocale().decimalPoint();
    FDecimalChar = point.isEmpty() ? QChar(u'.') : point[0];
}

void TNumberDibEdit::KeyPressed(QChar& ch, ui::TShiftState shift)
{
    if ((shift & (ui::ssCtrl | ui::ssCommand)) || FReadOnly)
        return;
    if (OnKeyPressed)
        OnKeyPressed(this, ch);
    // The handler gets the character by reference and can swallow the key by setting it to 0.
    if (ch == QChar(0))
        return;
    const char16_t u = ch.unicode();
    const bool digit = u >= '0' && u <= '9';
    const bool passes = digit || u == '-' || ch == FDecimalChar;
    if (!(u == 8 || u == 13 || passes))
        return;
    const bool hadSelection = FSelecting;
    DeleteSelection();
    if (u == 8) {
        if (!hadSelection)
            Backspace();
        else
            DoChange();
    } else if (digit) {
        if (!InsertChar(ch) && hadSelection)
            DoChange();
        if (FOneChar)
            UpdateCaret();
    } else if (hadSelection) {
        DoChange();
    }
    MirrorText();
    UpdateCaret();
}

TTimerDibEdit::TTimerDibEdit(ui::TComponent* owner) : TDibEdit(owner)
{
    FTimer = new ui::TTimer(this);
    FTimer->SetInterval(kPauseInterval);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](ui::TObject*) { TimerTick(); };
}

void TTimerDibEdit::DoChange()
{
    if (FBuffer.isEmpty() || !EnableRaiseEvent)
        return;
    // Only the count is refilled while the timer runs, so its ticks keep their rhythm.
    FCount = 2;
    FHasChar = true;
    if (!FTimer->Enabled())
        FTimer->SetEnabled(true);
}

void TTimerDibEdit::TimerTick()
{
    if (FCount >= 1) {
        --FCount;
        return;
    }
    FTimer->SetEnabled(false);
    if (FCount == 0 && FHasChar) {
        // Timer and flag are reset before the handler runs, so a change it makes to the text can
        // start a new countdown.
        FHasChar = false;
        if (OnChanged)
            OnChanged(this);
    }
}

} // namespace lumora::controls
