#pragma once
// IKeyboardInputTarget: what a text control shows to the program's on-screen keyboard.
// The keyboard reads the text, caret, selection and input rules to choose and label its
// layout, and types by SendKey, which takes the same path as a key of the physical
// keyboard (KeyDown with a virtual key code and/or a character), so filters, case, maximum
// length, read-only state and change events apply to both alike.
//
// Offsets count characters (UTF-16 units) from 0, between characters. Main thread only.

#include "platform/core/types.h"

#include <QString>

#include <cstdint>

namespace lumora::controls {

enum class TVirtualKeyboardType {
    Default,
    NumbersAndPunctuation,
    NumberPad,
    PhonePad,
    Alphabet,
    URL,
    NamePhonePad,
    EmailAddress,
    DecimalNumberPad,
};

enum class TReturnKeyType { Default, Done, Go, Next, Search, Send };

class IKeyboardInputTarget {
public:
    virtual ~IKeyboardInputTarget() = default;

    virtual QString TargetText() const = 0;
    virtual int TargetCaret() const = 0;
    // The selected range, as (start, length) with length 0 when nothing is selected.
    virtual int TargetSelStart() const = 0;
    virtual int TargetSelLength() const = 0;
    // The characters typing may enter (empty: any).
    virtual QString TargetFilterChars() const = 0;
    // 0: no limit.
    virtual int TargetMaxLength() const = 0;
    virtual TVirtualKeyboardType TargetKeyboardType() const = 0;
    virtual TReturnKeyType TargetReturnKeyType() const = 0;
    virtual bool TargetReadOnly() const = 0;
    virtual bool TargetIsPassword() const { return false; }
    // A key of the on-screen keyboard: key is a virtual key code (ui/keys.h; 0 for a plain
    // character), keyChar the character it types (0 for none).
    virtual void SendKey(std::uint16_t key, QChar keyChar, ui::TShiftState shift) = 0;
};

} // namespace lumora::controls
