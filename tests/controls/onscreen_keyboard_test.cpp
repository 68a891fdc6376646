// The on-screen keyboard on a rendered form: layouts and key geometry, sliding in and out
// with the form's keyboard messages, typing into an edit through taps (Shift, the pages,
// the Vietnamese tone-mark rows), and the service's choice of layout.

#include "controls/keyboard_service.h"
#include "controls/onscreen_keyboard.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

struct KeyboardOnForm {
    ui::TForm form;
    TDibEdit* edit = nullptr;
    TQRTKeyboardControl* kb = nullptr;
    std::vector<std::pair<bool, QRect>> messages;

    explicit KeyboardOnForm(float width = 600, float height = 480)
    {
        form.SetBounds(0, 0, width, height);
        form.SetFill(QColor(0x20, 0x30, 0x40));
        edit = new TDibEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(20, 40, width - 40, 36);
        form.SetFocused(edit);
        ui::TForm::SetMainForm(&form);
        form.OnVirtualKeyboardShown = [this](ui::TObject*, bool shown, const QRect& r) { messages.push_back({shown, r}); };
        form.OnVirtualKeyboardHidden = [this](ui::TObject*, bool shown, const QRect& r) { messages.push_back({shown, r}); };
        if (!VirtualKeyboardControl())
            CreateVirtualKeyboard();
        kb = VirtualKeyboardControl();
        EnableVietKeys(true);
    }
    ~KeyboardOnForm()
    {
        kb->HideKeyboard();
        kb->SlideAnimation()->Stop();
        ui::TForm::SetMainForm(nullptr);
    }
    void Show()
    {
        kb->ShowNormalKeyboard();
        kb->SlideAnimation()->Advance(1);
    }
    void Tap(const QString& name)
    {
        TKeyboardKey* key = kb->Key(name);
        ASSERT_TRUE(key) << name.toStdString();
        ASSERT_TRUE(key->AbsoluteVisible()) << name.toStdString();
        const QPointF p = key->LocalToAbsolute(QPointF(key->Width() / 2, key->Height() / 2));
        ASSERT_EQ(form.ObjectAtPoint(p), key) << name.toStdString();
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
    }
    // Taps the pop-up key showing `letter`.
    void Choose(const QString& letter)
    {
        for (int i = 0; i < 7; ++i)
            if (kb->ExtensionKeys()[i]->Visible() && kb->ExtensionKeys()[i]->Caption() == letter)
                return Tap(QStringLiteral("keyExtend%1").arg(i + 1));
        ADD_FAILURE() << "no pop-up key " << letter.toStdString();
    }
    QStringList Row() const
    {
        QStringList row;
        if (kb->ExtensionOpen())
            for (TKeyboardKey* k : kb->ExtensionKeys())
                if (k->Visible())
                    row << k->Caption();
        return row;
    }
};

QStringList Letters(const char* utf8)
{
    QStringList l;
    for (QChar c : QString::fromUtf8(utf8))
        l << QString(c);
    return l;
}

TEST(OnScreenKeyboard, TypesTiengVietByTaps)
{
    KeyboardOnForm f;
    f.Show();
    f.Tap("keyShift");
    f.Tap("keyT");
    EXPECT_EQ(f.kb->Key("keyQ")->Caption(), "q"); // Shift holds for one key only
    f.Tap("keyI");
    f.Tap("keyE");
    EXPECT_EQ(f.Row(), Letters("êéèẻẽẹ"));
    f.Choose(QString::fromUtf8("ê"));
    EXPECT_EQ(f.Row(), Letters("ếềểễệ"));
    test::SaveTestOutput(f.form.PaintToImage(), "onscreen_keyboard_tone_row");
    f.Choose(QString::fromUtf8("ế"));
    EXPECT_TRUE(f.kb->ExtensionOpen()); // another mark may still be chosen
    f.Tap("keyN");
    EXPECT_FALSE(f.kb->ExtensionOpen());
    f.Tap("keyG");
    f.Tap("keyABCSpace");
    f.Tap("keyShift");
    f.Tap("keyV");
    f.Tap("keyI");
    f.Tap("keyE");
    f.Choose(QString::fromUtf8("ê"));
    f.Choose(QString::fromUtf8("ề"));
    f.Choose(QString::fromUtf8("ệ")); // a second choice replaces the first
    f.Tap("keyT");
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("Tiếng Việt"));
    EXPECT_EQ(f.form.Focused(), f.edit);
    test::SaveTestOutput(f.form.PaintToImage(), "onscreen_keyboard_letters");
}

TEST(OnScreenKeyboard, ToneRowsOfEveryLetter)
{
    struct Case { const char* typed; const char* row; };
    const Case cases[] = {
        {"a", "ăâáàảãạ"}, {"e", "êéèẻẽẹ"}, {"i", "íìỉĩị"}, {"o", "ôơóòỏõọ"}, {"u", "ưúùủũụ"},
        {"y", "ýỳỷỹỵ"}, {"d", "đ"}, {"A", "ĂÂÁÀẢÃẠ"}, {"E", "ÊÉÈẺẼẸ"}, {"I", "ÍÌỈĨỊ"},
        {"O", "ÔƠÓÒỎÕỌ"}, {"U", "ƯÚÙỦŨỤ"}, {"Y", "ÝỲỶỸỴ"}, {"D", "Đ"}, {"b", ""}, {"ă", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstToneRow(QString::fromUtf8(c.typed)), Letters(c.row)) << c.typed;
    struct Second { char16_t chosen; const char* row; };
    const Second seconds[] = {{u'â', "ấầẩẫậ"}, {u'ă', "ắằẳẵặ"}, {u'ê', "ếềểễệ"}, {u'ô', "ốồổỗộ"},
                              {u'ơ', "ớờởỡợ"}, {u'ư', "ứừửữự"}, {u'Â', ""}, {u'á', ""}};
    for (const Second& s : seconds)
        EXPECT_EQ(SecondToneRow(QChar(s.chosen)), Letters(s.row)) << int(s.chosen);
}

TEST(OnScreenKeyboard, ToneRowBehaviour)
{
    KeyboardOnForm f;
    f.Show();
    // Upper case: the third key of the "E" row is È; choosing Â keeps the first row.
    f.Tap("keyShift");
    f.Tap("keyA");
    f.Choose(QString::fromUtf8("Â"));
    EXPECT_EQ(f.Row(), Letters("ĂÂÁÀẢÃẠ"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("Â"));
    f.Tap("keyShift");
    f.Tap("keyE");
    EXPECT_EQ(f.Row().value(2), QString::fromUtf8("È"));
    // "d" opens one key.
    f.Tap("keyD");
    EXPECT_EQ(f.Row(), Letters("đ"));
    EXPECT_FALSE(f.kb->Key("keyExtend2")->Visible());
    // A caret moved by the physical keyboard while the row is open: the choice is typed in
    // and the unrelated letter stays.
    f.form.HandleKeyDown(ui::vkLeft, QChar(0), 0);
    EXPECT_TRUE(f.kb->ExtensionOpen());
    f.Choose(QString::fromUtf8("đ"));
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("ÂEđd"));
    // The close key, and pop-ups off.
    f.Tap("keyHideExtend");
    EXPECT_FALSE(f.kb->ExtensionOpen());
    // Turning the pop-ups off leaves an open row until the next key.
    f.Tap("keyO");
    EnableVietKeys(false);
    EXPECT_TRUE(f.kb->ExtensionOpen());
    f.Tap("keyS");
    EXPECT_FALSE(f.kb->ExtensionOpen());
    f.Tap("keyBack");
    f.Tap("keyBack");
    f.Tap("keyA");
    EXPECT_FALSE(f.kb->ExtensionOpen());
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("ÂEđad"));
}

TEST(OnScreenKeyboard, PagesShiftAndSpecialKeys)
{
    KeyboardOnForm f;
    f.Show();
    f.Tap("keyShift");
    f.Tap("keyShowNumbers");
    EXPECT_EQ(f.kb->VisiblePage(), "ltNumerics");
    f.Tap("keyNum_23"); // "&&" on the original's caption: one ampersand
    f.Tap("keyNumSlash");
    f.Tap("keyNumSpace");
    f.Tap("keyNumShowSymbols");
    EXPECT_EQ(f.kb->VisiblePage(), "ltSymbols");
    f.Tap("keySym_22");
    f.Tap("keySymShowABC");
    EXPECT_TRUE(f.kb->ShiftDown()); // Shift survives the page switches
    f.Tap("keyQ");
    f.Tap("keyQ");
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("&\\ €Qq"));
    // E-mail variant, then Backspace and the moving keys.
    f.kb->SetABCType(true);
    f.Tap("keyABCQuote");
    f.kb->SetABCType(false);
    f.Tap("keyABCQuote");
    EXPECT_TRUE(f.edit->Text().endsWith("@'"));
    f.Tap("keyHome");
    f.Tap("keyBack"); // at the start: nothing to remove
    f.Tap("keyEnd");
    f.Tap("keyBack");
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("&\\ €Qq@"));
    // Enter arrives as a key-down of 13 and edits nothing.
    std::uint16_t seenKey = 0;
    f.edit->OnKeyDown = [&](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) { seenKey = key; };
    f.Tap("keyABCEnter");
    EXPECT_EQ(seenKey, 13);
    EXPECT_EQ(f.edit->Text(), QString::fromUtf8("&\\ €Qq@"));
    // Return-key pictures: Go shows Next's.
    f.kb->SetReturnKeyType(TReturnKeyType::Go);
    EXPECT_EQ(f.kb->Key("keyABCEnter")->ImageIndex(), 3);
    f.kb->SetReturnKeyType(TReturnKeyType::Search);
    EXPECT_EQ(f.kb->Key("keySNEnter")->ImageIndex(), 2);
}

// The keys reach a multi-line edit at its caret on any line, and a filter or a selection
// is handled as for the physical keyboard.
TEST(OnScreenKeyboard, TypesIntoMultiLineEditsAndHonoursFilters)
{
    KeyboardOnForm f;
    auto* memo = new TMultilineDibEdit(&f.form);
    memo->SetParent(&f.form);
    memo->SetBounds(20, 90, 300, 80);
    memo->SetText(QStringLiteral("ab\r\ncd"));
    f.form.SetFocused(memo);
    memo->SetSelStart(5); // between "c" and "d" on the second line
    f.Show();
    f.Tap("keyX");
    f.Tap("keyO");
    f.Choose(QString::fromUtf8("ơ"));
    EXPECT_EQ(memo->Text(), QString::fromUtf8("ab\r\ncxơd"));

    // A filter that refuses the marked letter keeps the vowel it would have replaced.
    f.form.SetFocused(f.edit);
    f.edit->SetFilterChar(QStringLiteral("aeiou"));
    f.Tap("keyA");
    f.Choose(QString::fromUtf8("á"));
    f.Tap("keyZ");
    EXPECT_EQ(f.edit->Text(), "a");
    // Backspace over a selection removes the selection only.
    f.edit->SetFilterChar(QString());
    f.edit->SetText(QStringLiteral("hello"));
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(3);
    f.Tap("keyBack");
    EXPECT_EQ(f.edit->Text(), "ho");
}

TEST(OnScreenKeyboard, HeldKeysRepeatOthersDoNot)
{
    KeyboardOnForm f;
    f.edit->SetText(QStringLiteral("abcdef"));
    f.Show();
    TKeyboardKey* back = f.kb->Key("keyBack");
    const QPointF p = back->LocalToAbsolute(QPointF(5, 5));
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    ASSERT_TRUE(back->RepeatTimer()->Enabled());
    back->RepeatTimer()->OnTimer(nullptr);
    back->RepeatTimer()->OnTimer(nullptr);
    EXPECT_EQ(back->RepeatTimer()->Interval(), 80);
    f.form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
    EXPECT_FALSE(back->RepeatTimer()->Enabled());
    EXPECT_EQ(f.edit->Text(), "abc"); // two repeats and the click
    // Enter, the switches, Shift and the pop-up keys do not repeat; the phone's Enter does.
    for (const char* name : {"keyABCEnter", "keyShowNumbers", "keyShift", "keyExtend1", "keyHideExtend"})
        EXPECT_FALSE(f.kb->Key(name)->Repeat()) << name;
    for (const char* name : {"keyQ", "keyABCSpace", "keyLeft", "keySN_28", "keyPhoneEnter"})
        EXPECT_TRUE(f.kb->Key(name)->Repeat()) << name;
    // The service reports the shown keyboard again on request.
    f.messages.clear();
    NotifyVirtualKeyboardState();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages[0].first);
    EXPECT_EQ(f.messages[0].second, VirtualKeyboardBounds());
}

// A form freed while the keyboard stands on it frees the keyboard with it; the service
// then makes a new one instead of using the freed one.
TEST(KeyboardService, SurvivesTheFormItStandsOn)
{
    auto* form = new ui::TForm;
    form->SetBounds(0, 0, 500, 420);
    ui::TForm::SetMainForm(form);
    ShowVirtualKeyboard(1);
    ASSERT_TRUE(VirtualKeyboardControl());
    EXPECT_EQ(VirtualKeyboardControl()->Parent(), form);
    delete form;
    EXPECT_EQ(VirtualKeyboardControl(), nullptr);
    EXPECT_FALSE(VirtualKeyboardVisible());
    EXPECT_EQ(VirtualKeyboardBounds(), QRect());
    HideVirtualKeyboard();
    NotifyVirtualKeyboardState();
    ui::TForm second;
    second.SetBounds(0, 0, 500, 420);
    ui::TForm::SetMainForm(&second);
    ShowVirtualKeyboard(3);
    ASSERT_TRUE(VirtualKeyboardControl());
    EXPECT_EQ(VirtualKeyboardControl()->CurrentType(), TQRTKeyboardControl::kPhonePad);
    VirtualKeyboardControl()->HideKeyboard();
    VirtualKeyboardControl()->SlideAnimation()->Stop();
    ui::TForm::SetMainForm(nullptr);
}

TEST(OnScreenKeyboard, SizesFromFormHeightAndWidth)
{
    struct Case { float width, height; int keyHeight, vspace; float kbHeight; float keyWidth, gap; };
    const Case cases[] = {
        {488, 399, 40, 2, 220, 44, 4},
        {488, 400, 44, 4, 252, 44, 4},
        {487, 480, 44, 4, 252, 45.9f, 2},
    };
    for (const Case& c : cases) {
        KeyboardOnForm f(c.width, c.height);
        f.Show();
        EXPECT_EQ(f.kb->ButtonHeight(), c.keyHeight);
        EXPECT_EQ(f.kb->VSpace(), c.vspace);
        EXPECT_EQ(f.kb->Height(), c.kbHeight);
        EXPECT_NEAR(f.kb->Key("keyQ")->Width(), c.keyWidth, 0.01);
        EXPECT_NEAR(f.kb->Key("keyW")->Position().x() - f.kb->Key("keyQ")->Position().x(), c.keyWidth + c.gap, 0.01);
        EXPECT_EQ(f.kb->Position().y(), c.height - c.kbHeight);
        EXPECT_EQ(f.kb->Width(), c.width);
        // Enter is one and a half keys at the right edge; space fills up to the quote key.
        const TKeyboardKey* enter = f.kb->Key("keyABCEnter");
        EXPECT_NEAR(enter->Position().x() + enter->Width() + c.gap + 4, c.width, 0.01);
        const TKeyboardKey* space = f.kb->Key("keyABCSpace");
        EXPECT_NEAR(space->Position().x() + space->Width() + c.gap, f.kb->Key("keyABCQuote")->Position().x(), 0.01);
    }
}

TEST(OnScreenKeyboard, SlidesAndTellsTheForm)
{
    KeyboardOnForm f(600, 480);
    f.kb->HideKeyboard();
    f.kb->SlideAnimation()->Stop();
    f.messages.clear();

    f.kb->ShowNormalKeyboard();
    EXPECT_EQ(f.kb->Position().y(), 480); // starts below the client area
    f.kb->SlideAnimation()->Advance(0.1);
    EXPECT_GT(f.kb->Position().y(), 480 - 252);
    EXPECT_LT(f.kb->Position().y(), 480);
    f.kb->SlideAnimation()->Advance(0.2);
    EXPECT_EQ(f.kb->Position().y(), 480 - 252);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages[0].first);
    const QPoint origin = f.form.ClientToScreen(QPointF(0, 480 - 252)).toPoint();
    EXPECT_EQ(f.messages[0].second, QRect(origin, QSize(600, 252)));
    EXPECT_TRUE(VirtualKeyboardVisible());

    // The same kind again only tells the form again; the number pad slides in anew.
    f.kb->ShowNormalKeyboard();
    EXPECT_EQ(f.kb->Position().y(), 480 - 252);
    EXPECT_EQ(f.messages.size(), 2u);
    f.kb->ShowNumbersKeyboard();
    EXPECT_EQ(f.kb->Position().y(), 480);
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_EQ(f.kb->Height(), 152);
    EXPECT_EQ(f.kb->VisiblePage(), "ltSmallNums");

    // Hiding: the message at once, with the shown bounds; gone when the slide ends.
    f.kb->HideKeyboard();
    EXPECT_FALSE(f.kb->IsVisible());
    ASSERT_EQ(f.messages.size(), 4u);
    EXPECT_FALSE(f.messages[3].first);
    EXPECT_EQ(f.messages[3].second.height(), 152);
    EXPECT_TRUE(f.kb->Visible());
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_FALSE(f.kb->Visible());
    EXPECT_EQ(f.kb->Parent(), nullptr);
    EXPECT_FALSE(f.kb->FollowTimer()->Enabled());
    // Hiding a hidden keyboard slides nothing but still tells the form.
    f.kb->HideKeyboard();
    EXPECT_FALSE(f.kb->SlideAnimation()->Running());
    EXPECT_EQ(f.messages.size(), 5u);

    // Hiding during the slide-in slides out from where it stands; showing during the
    // slide-out starts again from the bottom edge.
    f.kb->ShowNormalKeyboard();
    f.kb->SlideAnimation()->Advance(0.1);
    const double halfway = f.kb->Position().y();
    f.kb->HideKeyboard();
    EXPECT_TRUE(f.kb->Visible());
    EXPECT_EQ(f.kb->Position().y(), halfway);
    f.kb->SlideAnimation()->Advance(0.05);
    EXPECT_GT(f.kb->Position().y(), halfway);
    f.kb->ShowNormalKeyboard();
    EXPECT_EQ(f.kb->Position().y(), 480);
    EXPECT_TRUE(f.kb->IsVisible());
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_EQ(f.kb->Position().y(), 480 - 252);
    EXPECT_TRUE(f.kb->FollowTimer()->Enabled());
    // The timer follows a resized form.
    f.form.SetBounds(0, 0, 700, 380);
    f.kb->FollowTimer()->OnTimer(nullptr);
    EXPECT_EQ(f.kb->Width(), 700);
    EXPECT_EQ(f.kb->Height(), 220);
    EXPECT_EQ(f.kb->Position().y(), 380 - 220);
    f.form.SetBounds(0, 0, 600, 480);

    // The phone pad: fixed keys.
    f.kb->ShowPhoneKeyboard();
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_EQ(f.kb->Height(), 196);
    EXPECT_EQ(f.kb->Key("keyPhoneSpace")->BoundsRect(), QRectF(81, 148, 156, 44));
    f.Tap("keyPhone5");
    EXPECT_EQ(f.edit->Text(), "5");
}

TEST(KeyboardService, FocusPicksTheLayout)
{
    KeyboardOnForm f;
    auto* other = new TDibEdit(&f.form);
    other->SetParent(&f.form);
    other->SetBounds(20, 100, 200, 30);
    SetAlwaysShowVirtualKeyboard(false);
    SetDisableVirtualKeyboard(true);
    EXPECT_FALSE(VirtualKeyboardWanted());
    SetAlwaysShowVirtualKeyboard(true);
    EXPECT_TRUE(VirtualKeyboardWanted()); // "Always show" wins over "Disable"

    InstallVirtualKeyboardHandler();
    struct Case { TVirtualKeyboardType type; int kind; QString page; QString quote; };
    const Case cases[] = {
        {TVirtualKeyboardType::NumberPad, TQRTKeyboardControl::kNumberPad, "ltSmallNums", "'"},
        {TVirtualKeyboardType::NumbersAndPunctuation, TQRTKeyboardControl::kNumberPad, "ltSmallNums", "'"},
        {TVirtualKeyboardType::PhonePad, TQRTKeyboardControl::kPhonePad, "ltPhone", "'"},
        {TVirtualKeyboardType::EmailAddress, TQRTKeyboardControl::kLetters, "ltAlphabet", "@"},
        {TVirtualKeyboardType::DecimalNumberPad, TQRTKeyboardControl::kLetters, "ltAlphabet", "'"},
    };
    for (const Case& c : cases) {
        f.form.SetFocused(nullptr);
        other->SetKeyboardType(c.type);
        f.form.SetFocused(other);
        EXPECT_EQ(f.kb->CurrentType(), c.kind);
        EXPECT_EQ(f.kb->VisiblePage(), c.page);
        EXPECT_EQ(f.kb->Key("keyABCQuote")->Caption(), c.quote);
        EXPECT_TRUE(VirtualKeyboardVisible());
    }
    // A read-only edit gaining the focus hides the keyboard.
    f.edit->SetReadOnly(true);
    f.form.SetFocused(f.edit);
    EXPECT_FALSE(VirtualKeyboardVisible());
    ui::TForm::SetFocusChangedHandler({});
    SetAlwaysShowVirtualKeyboard(false);
    SetDisableVirtualKeyboard(false);

    // Kind 0 hides; 1 shows the letters.
    ShowVirtualKeyboard(1);
    EXPECT_EQ(f.kb->CurrentType(), TQRTKeyboardControl::kLetters);
    ShowVirtualKeyboard(0);
    EXPECT_FALSE(VirtualKeyboardVisible());
}

} // namespace
