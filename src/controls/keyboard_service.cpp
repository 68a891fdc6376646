/*
 * Keeps a single keyboard behind a global pointer and steers it from focus changes. The installed
 * focus handler turns a change into a call of VirtualKeyboardStateHandler, which hides the
 * keyboard, or creates it if needed and picks a layout, after asking VirtualKeyboardWanted. The
 * pointer is cleared by VirtualKeyboardFreed, so the routines here test it before use. The tone
 * rows at the end are plain lookup tables, independent of that state.
 */
#include "controls/keyboard_service.h"

#include "base/core/general_types.h"
#include "controls/keyboard_target.h"
#include "controls/onscreen_keyboard.h"
#include "platform/ui/form.h"
#include "platform/os/os.h"

#include <QCoreApplication>

namespace lumora::controls {

namespace {

TQRTKeyboardControl* gKeyboard = nullptr;
bool gVietKeys = true;
bool gAlwaysShow = false;
bool gDisable = false;

void FreeKeyboard()
{
    // Deleting null does nothing, so this may run when the keyboard is already gone.
    delete gKeyboard; // clears gKeyboard through VirtualKeyboardFreed
}

QStringList Row(const char* utf8)
{
    QStringList row;
    // Splits by UTF-16 unit, so the letters in the tables must be precomposed; a separate
    // combining mark would become an entry of its own.
    for (QChar c : QString::fromUtf8(utf8))
        row << QString(c);
    return row;
}

} // namespace

TQRTKeyboardControl* VirtualKeyboardControl() { return gKeyboard; }

void VirtualKeyboardFreed(const TQRTKeyboardControl* keyboard)
{
    // The comparison keeps the current keyboard registered when some other one is destroyed.
    if (keyboard == gKeyboard)
        gKeyboard = nullptr;
}

void CreateVirtualKeyboard()
{
    // Freed when the application object goes, while Qt is still there for its timers.
    static const bool registered = [] {
        // The static initialiser registers the routine once, though this function runs again for a
        // later keyboard.
        qAddPostRoutine(FreeKeyboard);
        return true;
    }();
    (void)registered;
    delete gKeyboard;
    gKeyboard = new TQRTKeyboardControl(nullptr);
    gKeyboard->SetColor(QColor::fromRgba(DefaultKeyboardColor));
}

void ShowVirtualKeyboard(std::uint8_t kind, std::uint8_t option)
{
    (void)option;
    if (!gKeyboard)
        CreateVirtualKeyboard();
    switch (kind) {
    case 0: gKeyboard->HideKeyboard(); break;
    case 2: gKeyboard->ShowNumbersKeyboard(); break;
    case 3: gKeyboard->ShowPhoneKeyboard(); break;
    default: gKeyboard->ShowNormalKeyboard(); break;
    }
}

void HideVirtualKeyboard()
{
    if (gKeyboard)
        gKeyboard->HideKeyboard();
}

bool VirtualKeyboardVisible() { return gKeyboard && gKeyboard->IsVisible(); }

QRect VirtualKeyboardBounds() { return gKeyboard ? gKeyboard->GetScreenBounds() : QRect(); }

void NotifyVirtualKeyboardState()
{
    if (gKeyboard)
        gKeyboard->NotifyActiveForm(gKeyboard->IsVisible());
}

bool VietKeysEnabled() { return gVietKeys; }
void EnableVietKeys(bool value) { gVietKeys = value; }
bool AlwaysShowVirtualKeyboard() { return gAlwaysShow; }
void SetAlwaysShowVirtualKeyboard(bool value) { gAlwaysShow = value; }
bool DisableVirtualKeyboard() { return gDisable; }
void SetDisableVirtualKeyboard(bool value) { gDisable = value; }

bool VirtualKeyboardWanted()
{
    // The disable switch blocks just the touch route: with touch tracking on and both switches
    // set, the answer is still true through gAlwaysShow.
    if (os::ScrollTouchTracking() && !gDisable)
        return true;
    return gAlwaysShow;
}

void VirtualKeyboardStateHandler(bool displayed, ui::TControl* control, TVirtualKeyboardStates& state)
{
    // Casting a null control gives a null target, so this may stand before the null test.
    auto* target = dynamic_cast<IKeyboardInputTarget*>(control);
    if (!displayed || !control || (target && target->TargetReadOnly())) {
        if (gKeyboard) {
            if (gKeyboard->IsVisible())
                state |= vksVisible;
            else
                state &= ~vksVisible;
            // A transient loss of focus leaves the keyboard up and only reports its visibility in
            // state; any other loss hides it.
            if (!(state & vksTransient)) {
                gKeyboard->HideKeyboard();
                state &= ~vksVisible;
            }
        } else {
            state &= ~vksVisible;
        }
        return;
    }
    // Tested after the hiding branch, so a keyboard already shown can still be hidden once it is
    // no longer wanted. When unwanted, both state and keyboard stay as they are.
    if (!VirtualKeyboardWanted())
        return;
    if (!gKeyboard)
        CreateVirtualKeyboard();
    if (target) {
        switch (target->TargetKeyboardType()) {
        case TVirtualKeyboardType::NumbersAndPunctuation:
        case TVirtualKeyboardType::NumberPad: gKeyboard->ShowNumbersKeyboard(); break;
        case TVirtualKeyboardType::PhonePad: gKeyboard->ShowPhoneKeyboard(); break;
        case TVirtualKeyboardType::EmailAddress:
            gKeyboard->ShowNormalKeyboard();
            // The same keyboard serves all fields, so the letter layouts set this flag either way;
            // otherwise an e-mail field's setting could carry over to the next field.
            gKeyboard->SetABCType(true);
            break;
        default:
            gKeyboard->ShowNormalKeyboard();
            gKeyboard->SetABCType(false);
            break;
        }
        gKeyboard->SetReturnKeyType(target->TargetReturnKeyType());
    } else {
        gKeyboard->ShowNormalKeyboard();
        gKeyboard->SetABCType(false);
        // A control that is no input target gets the default key, replacing whatever the previous
        // field asked for.
        gKeyboard->SetReturnKeyType(TReturnKeyType::Default);
    }
    state |= vksVisible;
}

void InstallVirtualKeyboardHandler()
{
    ui::TForm::SetFocusChangedHandler([](ui::TForm*, ui::TControl* focused) {
        // The keyboard's own keys never take the focus; a focus change is a text control
        // gained (an edit) or lost (anything else or none).
        const bool text = dynamic_cast<IKeyboardInputTarget*>(focused) != nullptr;
        // Starts without vksTransient, so losing a text focus really hides the keyboard. The
        // resulting state is dropped.
        TVirtualKeyboardStates state = 0;
        VirtualKeyboardStateHandler(text, text ? focused : nullptr, state);
    });
}

QStringList FirstToneRow(const QString& typed)
{
    // Built on the first call and kept. Upper and lower case have separate rows, so the forms
    // offered match the case typed.
    static const std::pair<const char*, QStringList> rows[] = {
        {"a", Row("ăâáàảãạ")}, {"e", Row("êéèẻẽẹ")}, {"i", Row("íìỉĩị")}, {"o", Row("ôơóòỏõọ")},
        {"u", Row("ưúùủũụ")}, {"y", Row("ýỳỷỹỵ")}, {"d", Row("đ")},
        {"A", Row("ĂÂÁÀẢÃẠ")}, {"E", Row("ÊÉÈẺẼẸ")}, {"I", Row("ÍÌỈĨỊ")}, {"O", Row("ÔƠÓÒỎÕỌ")},
        {"U", Row("ƯÚÙỦŨỤ")}, {"Y", Row("ÝỲỶỸỴ")}, {"D", Row("Đ")},
    };
    for (const auto& [letter, row] : rows)
        if (typed == QLatin1String(letter))
            return row;
    return {};
}

QStringList SecondToneRow(QChar chosen)
{
    // The second stage: "a" offers "â" through FirstToneRow, and passing that here gives its five
    // toned forms. Keys are single UTF-16 units, and an upper-case "Â" matches none of them.
    static const std::pair<char16_t, QStringList> rows[] = {
        {u'â', Row("ấầẩẫậ")}, {u'ă', Row("ắằẳẵặ")}, {u'ê', Row("ếềểễệ")},
        {u'ô', Row("ốồổỗộ")}, {u'ơ', Row("ớờởỡợ")}, {u'ư', Row("ứừửữự")},
    };
    for (const auto& [letter, row] : rows)
        if (chosen.unicode() == letter)
            return row;
    return {};
}

} // namespace lumora::controls
