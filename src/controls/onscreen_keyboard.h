#pragma once
// TQRTKeyboardControl: the program's one on-screen keyboard. A frame that slides in at the
// bottom of the active form (0.2 s) with five layouts (letters, the numbers and symbols
// pages of the letter keyboard, a number pad and a phone pad) and types into the focused
// control of that form. A top row carries the editing keys (Home, End, Left, Right,
// Backspace) or, while a Vietnamese tone-mark row is open, the marked letters of that row.
//
// Typing takes the path of a physical key: a control that offers IKeyboardInputTarget (the
// edits) gets SendKey with the key code or character, so its filter, maximum length,
// read-only state, selection rules and change events hold for both keyboards alike; any
// other control gets the key through its form's key routing. Enter always arrives as key 13.
//
// The keys never take the focus, so the edit keeps it while keys are tapped. The frame
// tells the active form when it is shown or hidden (TForm::OnVirtualKeyboardShown/Hidden),
// with the rectangle of the fully shown keyboard in screen coordinates.
//
// The instance is made and driven by the keyboard service (keyboard_service.h). "The active
// form" is the form whose window is active, else the program's main form (a tap on the
// keyboard may leave no window of ours active on a desktop). Main thread only.

#include "controls/keyboard_target.h"
#include "platform/ui/animation.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace lumora::ui {
class TForm;
}

namespace lumora::controls {

// What a key shows instead of a caption (its "icon").
enum class TKeyIcon { None, Shift, Backspace, Enter, Home, End, Left, Right, HideExtension };

// One key: a self-drawn button that never takes the focus. Tag tells what it types (32
// space, 13 Enter, 8 Backspace, else the first character of its caption). A repeating key
// clicks again while held (first after 400 ms, then every 80 ms).
class TKeyboardKey : public ui::TControl {
public:
    explicit TKeyboardKey(ui::TComponent* owner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    TKeyIcon Icon() const { return FIcon; }
    void SetIcon(TKeyIcon icon);
    // For an Enter key: 0 enter, 1 done, 2 search, 3 next, 4 send.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    bool Repeat() const { return FRepeat; }
    void SetRepeat(bool repeat) { FRepeat = repeat; }
    // A key that stays pressed toggles IsDown on each click (Shift).
    bool StaysPressed() const { return FStaysPressed; }
    void SetStaysPressed(bool stays) { FStaysPressed = stays; }
    bool IsDown() const { return FDown; }
    void SetDown(bool down);
    float FontSize() const { return FFontSize; }
    void SetFontSize(float points) { FFontSize = points; }
    QColor TextColor() const { return FTextColor; }
    void SetTextColor(const QColor& color) { FTextColor = color; }
    // The keys of the layouts draw as key faces; the editing keys of the top row are flat.
    void SetFlat(bool flat) { FFlat = flat; }
    // The timer that clicks a held repeating key again.
    ui::TTimer* RepeatTimer() const { return FRepeatTimer; }

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void Click() override;

private:
    void RepeatTick();

    QString FCaption;
    TKeyIcon FIcon = TKeyIcon::None;
    int FImageIndex = 0;
    bool FRepeat = false;
    bool FStaysPressed = false;
    bool FDown = false;
    bool FFlat = false;
    float FFontSize = 16;
    QColor FTextColor = Qt::white;
    ui::TTimer* FRepeatTimer = nullptr;
};

class TQRTKeyboardControl : public ui::TFrame {
public:
    enum TKind { kNone = -1, kLetters = 0, kNumberPad = 1, kPhonePad = 2 };

    explicit TQRTKeyboardControl(ui::TComponent* owner = nullptr);
    ~TQRTKeyboardControl() override;

    void ShowNormalKeyboard() { ShowKind(kLetters); }
    void ShowNumbersKeyboard() { ShowKind(kNumberPad); }
    void ShowPhoneKeyboard() { ShowKind(kPhonePad); }
    void HideKeyboard();
    // true: the e-mail variant (the quote key types "@"); false: it types "'".
    void SetABCType(bool email);
    void SetReturnKeyType(TReturnKeyType type);
    void SetColor(QColor color);
    QColor Color() const;
    // Visible and not sliding out.
    bool IsVisible() const;
    void NotifyActiveForm(bool shown);
    // Where the keyboard stands when fully shown, in screen coordinates; empty without an
    // active form.
    QRect GetScreenBounds() const;
    // Opens the pop-up row with its first `count` keys (the captions are the caller's).
    void ShowExtension(int count);
    void HideExtension();
    // Types KeyChar (or sends Key) to the focused control; with replace, the character
    // before the caret is replaced.
    void SendKey(std::uint16_t key, QChar keyChar, bool replace);

    // ---- State, for the service and for tests ----
    int CurrentType() const { return FCurrentType; }
    bool HidingAnimation() const { return FHidingAnimation; }
    int ButtonHeight() const { return FButtonHeight; }
    int VSpace() const { return FVSpace; }
    float KeyboardHeight() const;
    bool ExtensionOpen() const { return FExtended->Visible(); }
    bool ShiftDown() const { return FShift->IsDown(); }
    // The key of that component name ("keyQ", "keyNum_24", "keyExtend1", ...), or null.
    TKeyboardKey* Key(const QString& name) const;
    const std::vector<TKeyboardKey*>& ExtensionKeys() const { return FExtButtons; }
    // The page now shown: "ltAlphabet", "ltNumerics", "ltSymbols", "ltSmallNums", "ltPhone".
    QString VisiblePage() const;
    ui::TFloatAnimation* SlideAnimation() const { return FAnimation; }
    ui::TTimer* FollowTimer() const { return FTimer; }
    // The form the keyboard works on (active window, else the main form).
    static ui::TForm* ActiveForm();

    void VisibleChanged() override;

private:
    void BuildKeys();
    TKeyboardKey* AddKey(ui::TControl* parent, const QString& name, const QString& caption, int tag = 0);
    void ShowKind(int kind);
    void SizeButtons(int formHeight);
    void FitToActiveForm();
    void ShowPage(ui::TLayout* page);
    void LayoutRows(ui::TLayout* page, const std::vector<std::vector<TKeyboardKey*>>& rows,
                    const std::vector<TKeyboardKey*>& bottom);
    void LayoutTopRow(float gap, float keyWidth);
    void LayoutPhone();
    void ApplyShift();
    // Fills the first pop-up keys with the row's letters and opens them.
    void ShowToneRow(const QStringList& row);
    void ProcessKey(const QString& text);
    void TypingKeyClicked(ui::TObject* sender);
    void MovingKeyClicked(ui::TObject* sender);
    void ExtentKeyClicked(ui::TObject* sender);
    std::vector<TKeyboardKey*> Named(const QString& prefix, int row, int first, int last) const;

    ui::TRectangle* FLayoutScale = nullptr;
    ui::TLayout* FLayoutTop = nullptr;
    ui::TLayout* FControls = nullptr;
    ui::TLayout* FExtended = nullptr;
    TKeyboardKey* FHideExtend = nullptr;
    ui::TLayout* FAlphabet = nullptr;
    ui::TLayout* FNumerics = nullptr;
    ui::TLayout* FSymbols = nullptr;
    ui::TLayout* FSmallNums = nullptr;
    ui::TLayout* FPhone = nullptr;
    ui::TTimer* FTimer = nullptr;
    ui::TFloatAnimation* FAnimation = nullptr;
    TKeyboardKey* FShift = nullptr;
    std::map<QString, TKeyboardKey*> FKeys;
    std::vector<TKeyboardKey*> FABCRow1, FABCRow2, FABCRow3, FABCRow4, FExtButtons;
    std::vector<TKeyboardKey*> FEnterKeys;
    // The typed base letter and every letter of the rows opened for it: the characters a
    // pop-up choice may replace.
    QString FToneFamily;

    int FButtonHeight = 44;
    int FVSpace = 4;
    int FCurrentType = kNone;
    float FScale = 1;
    bool FHidingAnimation = false;
    bool FDestroying = false;
};

} // namespace lumora::controls
