#pragma once
// The on-screen keyboard service: the one keyboard (made on first use), the routines that
// show and hide it and say where it stands, the rule whether it is wanted on this machine,
// the focus handler that picks the layout from the focused control's keyboard type, and
// the Vietnamese tone-mark rows.
//
// Tone marks: while they are on (EnableVietKeys), typing a vowel or "d" on the keyboard
// opens a row of its marked forms in the keyboard's top row; choosing one replaces the
// letter just typed; choosing a lower-case letter with a circumflex, breve or horn opens
// its row of five tone marks. A choice replaces the character before the caret only when
// that character belongs to the open row (its base letter or one of its letters);
// otherwise the chosen letter is typed in, so a moved caret never loses an unrelated
// character.
//
// None of the switches is stored here; the settings write them. Main thread only.

#include "platform/core/types.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora::ui {
class TControl;
}

namespace lumora::controls {

class TQRTKeyboardControl;

// The keyboard, or null before the first call that needs it.
TQRTKeyboardControl* VirtualKeyboardControl();
// Makes the keyboard (callers test for null first); it is freed with the application, or
// with the form it stands on when that form is freed first (the next use makes a new one).
void CreateVirtualKeyboard();
// The keyboard's destructor reports here, so the service never keeps a freed keyboard.
void VirtualKeyboardFreed(const TQRTKeyboardControl* keyboard);
// Kind 0 hides, 2 the number pad, 3 the phone pad, any other the letters; makes the
// keyboard when there is none. option is accepted and not used.
void ShowVirtualKeyboard(std::uint8_t kind, std::uint8_t option = 0);
void HideVirtualKeyboard();
bool VirtualKeyboardVisible();
QRect VirtualKeyboardBounds();
// Tells the active form again whether the keyboard is shown.
void NotifyVirtualKeyboardState();

// Program-wide switches (not stored by this unit).
bool VietKeysEnabled();
void EnableVietKeys(bool value);
bool AlwaysShowVirtualKeyboard();
void SetAlwaysShowVirtualKeyboard(bool value);
bool DisableVirtualKeyboard();
void SetDisableVirtualKeyboard(bool value);
inline constexpr std::uint32_t DefaultKeyboardColor = 0xFF000A14u;

// Whether the system offers its own keyboard here: with touch tracking unless disabled,
// else only when "Always show keyboard" is on (a desktop with a physical keyboard does not
// want it sliding in on every text focus).
bool VirtualKeyboardWanted();

// The focus handler's keyboard states.
enum TVirtualKeyboardStateFlag : unsigned { vksAutoShow = 1u << 0, vksVisible = 1u << 1, vksError = 1u << 2, vksTransient = 1u << 3 };
using TVirtualKeyboardStates = unsigned;
// displayed: a text control gains the focus (false: it loses it); control: that control
// (null for none). A control offering IKeyboardInputTarget chooses the layout by its
// keyboard type; a read-only one hides the keyboard.
void VirtualKeyboardStateHandler(bool displayed, ui::TControl* control, TVirtualKeyboardStates& state);
// Makes the handler run on every focus change of every form.
void InstallVirtualKeyboardHandler();

// The marked forms a typed letter opens (empty when it opens none), and the tone marks of
// a chosen modified lower-case letter (empty for any other letter).
QStringList FirstToneRow(const QString& typed);
QStringList SecondToneRow(QChar chosen);

} // namespace lumora::controls
