#pragma once
// The scene engine's own on-screen keyboard: TKeyboardControl, a strip of TKeyButton keys that
// slides in from the bottom of the active form and reports every key as text through OnKey.
// (The scene viewer shows the program's keyboard instead; this one is for hosts that place the
// engine's keyboard themselves.)
//
// Layouts, one key per character of each row, then the special keys:
//   letters        "qwertyuiop" Back | "asdfghjkl'" Enter | Shift "zxcvbnm,.?" SPACE
//   numbers        "1234567890" Back | "-/:;()$&@*" Enter | ".,?!'\"+=<>`" Hide
//   symbols        "[]()#%^*+=" Back | "-_\|~<>€£¥" Enter | ".,?!'\"°¹²³«" Hide
//   small numbers  "1234567890=#" Back | ".,:+-*/?%()" Enter
// A left column of three layout keys ("#+-", "123", "ABC") switches between the first three.
// What a key sends: its caption, a space for the space key (code 32), a carriage return for
// every action key whatever its caption (code 13), character 8 for Back. Shift is momentary:
// the letters are upper case (the apostrophe a double quote) only while it is held.
//
// Geometry: with unit = (width - 20) div 13 - 1, never below 1, key (row r, column c) stands
// at x = (unit + 2) c (+ unit div 2 in rows 2 and 4), y = (ButtonSize + 2)(r - 1) + 8, and is
// TKeyButton::WidthOf(unit) wide and ButtonSize high, inside a layout container right of the
// layout keys (from x = unit + 8; small numbers from x = 8).
//
// Holding a key: a character key sends at once, then every 100 ms from 600 ms on (its repeat
// timer's first tick, at 500 ms, only switches the interval), while the pointer stays over it.
// The hold ends on release, when the pointer leaves (hiding the key or its keyboard counts),
// and also whenever the key can no longer be released by the user: when the keyboard starts
// sliding out, and at the next tick of a key whose keyboard has left its form. Ending a hold
// stops the timer, so a keyboard that is going or gone never sends.
//
// Freeing: a host may free the keyboard from its own OnKey (Free(), component.h): the key's
// press, tick and release run as dispatches and touch nothing once the key is gone.
//
// Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "platform/core/component.h"
#include "platform/core/messages.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::scene {

// Sent through the default message manager at every press of a key, with the key as sender,
// before the key's click. Nothing in the program listens; a host may.
class TQRTKeyButtonMessage : public ui::TMessageBase {};

using TDGKeyboardKeyEvent = std::function<void(ui::TObject* sender, const QString& key)>;

// The key codes a key keeps in TagFloat, and the layout numbers the layout keys keep in Tag.
inline constexpr int kKeyCodeEnter = 13;
inline constexpr int kKeyCodeSpace = 32;
inline constexpr int kLayoutSymbols = 1;  // the "#+-" key
inline constexpr int kLayoutNumbers = 2;  // the "123" key
inline constexpr int kLayoutLetters = 3;  // the "ABC" key

// One key: a cached picture (face, then its image or caption) drawn at opacity 1 while
// PressedState, 0.8 while held down, else 0.6. A key of no size has no picture.
class TKeyButton : public ui::TControl {
public:
    explicit TKeyButton(ui::TComponent* owner = nullptr);
    ~TKeyButton() override;

    // A stay-pressed key is PressedState while held and sends its key click on press and on
    // release (the shift key).
    bool StayPressed() const { return FStayPressed; }
    void SetStayPressed(bool stayPressed) { FStayPressed = stayPressed; }
    bool PressedState() const { return FPressedState; }
    void SetPressedState(bool pressed);
    // Not owned; a freed list is forgotten. Drawn centred at its own size instead of the caption.
    base::TDEXImage* Image() const { return FImage.Get(); }
    void SetImage(base::TDEXImage* image);
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    // The face's opacity less 0.4.
    float Alpha() const { return FAlpha; }
    void SetAlpha(float alpha);
    base::TAlphaColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TAlphaColor color);
    const ui::TFontSpec& Font() const { return FFont; }
    void SetFont(const ui::TFontSpec& font);
    base::TAlphaColor Color() const { return FColor; }
    // Kept for hosts; the picture does not draw them.
    base::TAlphaColor HighlightColor() const { return FHighlightColor; }
    base::TAlphaColor BorderColor() const { return FBorderColor; }

    std::uint16_t RowID = 0;
    std::uint16_t ColID = 0;
    float WidthScale = 1.0f;
    // The key's width for a layout unit: WidthScale x unit rounded half to even, plus 2, when
    // WidthScale is above 1; else the unit.
    int WidthOf(int unit) const;

    // The key code kept in TagFloat (13 Enter, 32 space, 0 otherwise).
    int KeyCode() const { return static_cast<int>(TagFloat); }
    void SetKeyCode(int code) { TagFloat = code; }

    // The key's click, at press (and, for a stay-pressed key, at release) and at each repeat;
    // used only while OnClick is not set.
    ui::TNotifyEvent OnKeyClick;

    // Whether the key is held down by the pointer now.
    bool Held() const { return FHeld; }
    // Ends a hold as a release would (stops the repeat; a stay-pressed key is released and
    // sends its key click); nothing when the key is not held.
    void CancelHold();
    // The repeat timer of the held key (null until a key first repeats); tests drive it.
    ui::TTimer* RepeatTimer() const { return FRepeatTimer; }
    // The cached picture (null for a key of no size).
    const QImage& Picture() const { return FCached; }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoMouseLeave() override;
    void Resize() override;

private:
    void MakePicture();
    void SendKeyClick();
    bool Repeats() const;
    void RepeatTick();
    // The end of a hold (release, leave, cancel).
    void Release(bool stayPressedClick);

    bool FStayPressed = false;
    bool FPressedState = false;
    bool FHeld = false;
    ui::TTimer* FRepeatTimer = nullptr;
    bool FRepeatStarted = false; // the first tick has switched the interval
    QImage FCached;
    ui::TWeakRef<base::TDEXImage> FImage;
    QString FText;
    ui::TFontSpec FFont;
    base::TAlphaColor FTextColor = 0xFF000000u;
    base::TAlphaColor FHighlightColor = 0xFFFFFFFFu;
    base::TAlphaColor FColor = 0xFFFFFFFFu;
    float FAlpha = 0.5f;
    base::TAlphaColor FBorderColor = 0xFF000000u;
    bool FFill = true;
};

class TKeyboardControl : public ui::TControl {
public:
    // Parented to the active form (the active window, else the program's main form) and
    // hidden; placed along the bottom of the screen until first shown.
    explicit TKeyboardControl(ui::TComponent* owner = nullptr);
    ~TKeyboardControl() override;

    // Key height (44). A change re-places the keys (RealignKeyboard); below 0 counts as 0.
    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int size);
    bool IsShift() const { return FIsShift; }
    // True: the hide keys hide the keyboard; false: they type "~" (numbers) and "»" (symbols).
    bool ShowHideButton() const { return FShowHideButton; }
    void SetShowHideButton(bool show);
    // True: the space key types "!".
    bool BigKeyboard() const { return FBigKeyboard; }
    void SetBigKeyboard(bool big);
    ui::TRectangle* TopLine() const { return FLine; }
    int CurrentHeight() const { return FCurrentHeight; }
    int KeyboardHeight() const { return 3 * FButtonSize + 16; }
    int NumberKeyboardHeight() const { return 2 * FButtonSize + 14; }
    bool HidingAnimation() const { return FHidingAnimation; }

    // Slide in (0.2 s) at the bottom of the active form: the letters with the layout keys, or
    // the small numbers alone. Nothing while shown (unless sliding out) or without a form.
    void ShowNormalKeyboard();
    void ShowNumbersKeyboard();
    // The same layouts shown at once where the keyboard stands, without sliding.
    void ShowNormalKeyboardInForm();
    void ShowNumbersKeyboardInForm();
    // Slides out; at the end the keyboard is hidden and leaves its form. Every held key is
    // let go at once.
    void HideKeyboard();
    // Stacks the layout keys again and, while shown, fits the keyboard to the bottom of the
    // active form at its height.
    void RealignKeyboard();
    // 1 "Done", 2 "Go", 3 "Next", 4 "Search", 5 "Send", anything else "Enter".
    void SetReturnKeyType(int kind);

    // ---- Parts, for hosts and tests ----
    ui::TControl* Alphabet() const { return FAlphabet; }
    ui::TControl* Numberics() const { return FNumberics; }
    ui::TControl* Symbols() const { return FSymbols; }
    ui::TControl* SmallNum() const { return FSmallNum; }
    TKeyButton* ABCButton() const { return FABCButton; }
    TKeyButton* NumButton() const { return FNumButton; }
    TKeyButton* SymButton() const { return FSymButton; }
    TKeyButton* ShiftKey() const { return FShiftKey; }
    TKeyButton* SpaceKey() const { return FAlphaSpace; }
    // The action keys of letters, numbers, symbols and small numbers.
    std::vector<TKeyButton*> ReturnKeys() const;
    TKeyButton* HideNumberKey() const { return FHideNumberKey; }
    TKeyButton* HideSymbolKey() const { return FHideSymbolKey; }
    // Every key of a layout container, in row order.
    static std::vector<TKeyButton*> KeysOf(const ui::TControl* container);
    ui::TFloatAnimation* SlideAnimation() const { return FloatAnimation1; }

    ui::TNotifyEvent OnShiftChanged;
    TDGKeyboardKeyEvent OnKey;

    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    TKeyButton* AddKey(ui::TControl* container, int row, int col, const QString& caption);
    TKeyButton* AddLayoutKey(const QString& caption, int layout, int y);
    TKeyButton* BuildBackKey(ui::TControl* container, int col, float scale);
    TKeyButton* BuildReturnKey(ui::TControl* container, int col);
    // Rows 1 and 2 with their Back and action keys, and a third row ending in a hide key
    // (none for the small numbers). Answers the action key.
    TKeyButton* BuildLayout(ui::TControl* container, const QString& row1, const QString& row2,
                            const QString& row3, TKeyButton** hideKey);
    void ApplyHideKeys();
    std::vector<TKeyButton*> AllKeys() const;
    void PlaceKeys(ui::TControl* container, int unit);
    // The layout keys' size, the containers and their keys; `unit` for the layout keys, the
    // numbers and the symbols, `lettersUnit` for the letters and the small numbers.
    void PlaceLayouts(int unit, int lettersUnit);
    void KeyHandler(ui::TObject* sender);
    void ShiftHandler(ui::TObject* sender);
    void LayoutClick(ui::TObject* sender);
    void ShowLayouts(bool numbersOnly);
    void SlideIn(bool numbersOnly);
    void StopSlide();
    void SlideFinished();
    // Lets go of every held key.
    void CancelHolds();

    int FButtonSize = 44;
    TKeyButton* FRetAlphaKey = nullptr;
    TKeyButton* FRetNumberKey = nullptr;
    TKeyButton* FRetSymbolKey = nullptr;
    TKeyButton* FRetSmallNumKey = nullptr;
    TKeyButton* FHideNumberKey = nullptr;
    TKeyButton* FHideSymbolKey = nullptr;
    TKeyButton* FAlphaSpace = nullptr;
    TKeyButton* FShiftKey = nullptr;
    ui::TRectangle* FLine = nullptr;
    base::TAlphaColor FColor = 0xFF000A14u;
    ui::TControl* FAlphabet = nullptr;
    ui::TControl* FNumberics = nullptr;
    ui::TControl* FSymbols = nullptr;
    ui::TControl* FSmallNum = nullptr;
    TKeyButton* FABCButton = nullptr;
    TKeyButton* FNumButton = nullptr;
    TKeyButton* FSymButton = nullptr;
    ui::TFloatAnimation* FloatAnimation1 = nullptr;
    bool FHidingAnimation = false;
    bool FIsShift = false;
    bool FShowHideButton = true;
    bool FBigKeyboard = false;
    int FCurrentHeight = 3 * 44 + 16;
    bool FDestroying = false;
};

} // namespace lumora::scene
