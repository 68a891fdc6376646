// The scene engine's on-screen keyboard on a form: the four layouts and their key geometry
// (also on narrow forms), a held key with its repeat timer driven by hand, the momentary
// shift, the keys that go away under a held key, a host that frees the keyboard from OnKey,
// and the return, hide and space keys' variants.

#include "scene/viewer/keyboard.h"

#include "platform/core/messages.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <map>

using namespace lumora;
using namespace lumora::scene;

namespace {

struct KeyboardOnForm {
    ui::TForm form;
    TKeyboardControl* kb = nullptr;
    QStringList sent;
    std::vector<int> sentAt; // the driven clock's time of every key sent
    int now = 0;             // milliseconds since the press

    explicit KeyboardOnForm(float width = 1024, float height = 400)
    {
        form.SetBounds(0, 0, width, height);
        form.SetFill(QColor(0x30, 0x40, 0x50));
        ui::TForm::SetMainForm(&form);
        kb = new TKeyboardControl(&form);
        kb->OnKey = [this](ui::TObject*, const QString& key) {
            sent << key;
            sentAt.push_back(now);
        };
    }
    ~KeyboardOnForm() { ui::TForm::SetMainForm(nullptr); }

    void Show(bool numbers = false)
    {
        numbers ? kb->ShowNumbersKeyboard() : kb->ShowNormalKeyboard();
        kb->SlideAnimation()->Advance(1);
    }
    static QPointF Centre(const TKeyButton* key)
    {
        return key->LocalToAbsolute(QPointF(key->Width() / 2, key->Height() / 2));
    }
    void Press(TKeyButton* key)
    {
        ASSERT_EQ(form.ObjectAtPoint(Centre(key)), key) << key->Text().toStdString();
        form.HandleMouseDown(ui::TMouseButton::Left, 0, Centre(key));
    }
    void Release(const QPointF& at) { form.HandleMouseUp(ui::TMouseButton::Left, 0, at); }
    void Tap(TKeyButton* key)
    {
        Press(key);
        Release(Centre(key));
    }
    // Runs the held key's repeat timer up to `ms` after the press, tick by tick at its interval.
    void RunTimerTo(TKeyButton* key, int ms)
    {
        ui::TTimer* timer = key->RepeatTimer();
        for (int due = now + (timer ? timer->Interval() : 0); timer && timer->Enabled() && due <= ms;
             due = now + timer->Interval()) {
            now = due;
            timer->OnTimer(timer);
        }
        now = ms;
    }
};

TKeyButton* KeyCaptioned(const ui::TControl* container, const QString& caption)
{
    for (TKeyButton* key : TKeyboardControl::KeysOf(container))
        if (key->Text() == caption)
            return key;
    return nullptr;
}

std::vector<TKeyButton*> EveryKey(const TKeyboardControl* kb)
{
    std::vector<TKeyButton*> keys{kb->ABCButton(), kb->NumButton(), kb->SymButton()};
    for (const ui::TControl* c : {kb->Alphabet(), kb->Numberics(), kb->Symbols(), kb->SmallNum()})
        for (TKeyButton* key : TKeyboardControl::KeysOf(c))
            keys.push_back(key);
    return keys;
}

} // namespace

// At 1024 wide the unit is (1024 - 20) div 13 - 1 = 76: keys stand 78 apart, row 2 is moved
// by 38, Back is 2 x 76 + 2 wide (76 on the small numbers), the action keys 1.5 x 76 + 2.
TEST(SceneKeyboard, LayoutsAtFullWidth)
{
    KeyboardOnForm f;
    f.Show();
    const QString back(QChar(8));
    struct Row {
        const ui::TControl* layout;
        int row;
        bool shiftFirst;
        QString chars;
        QString last; // caption of the row's last key (the hide key has none)
        int lastWidth;
    };
    const Row rows[] = {
        {f.kb->Alphabet(), 1, false, "qwertyuiop", back, 154},
        {f.kb->Alphabet(), 2, false, "asdfghjkl'", "Enter", 116},
        {f.kb->Alphabet(), 3, true, "zxcvbnm,.?", "SPACE", 76},
        {f.kb->Numberics(), 1, false, "1234567890", back, 154},
        {f.kb->Numberics(), 2, false, "-/:;()$&@*", "Enter", 116},
        {f.kb->Numberics(), 3, false, ".,?!'\"+=<>`", "", 76},
        {f.kb->Symbols(), 1, false, "[]()#%^*+=", back, 154},
        {f.kb->Symbols(), 2, false, "-_\\|~<>€£¥", "Enter", 116},
        {f.kb->Symbols(), 3, false, ".,?!'\"°¹²³«", "", 76},
        {f.kb->SmallNum(), 1, false, "1234567890=#", back, 76},
        {f.kb->SmallNum(), 2, false, ".,:+-*/?%()", "Enter", 116},
    };
    std::map<const ui::TControl*, size_t> counted;
    for (const Row& r : rows) {
        std::vector<TKeyButton*> keys;
        for (TKeyButton* key : TKeyboardControl::KeysOf(r.layout))
            if (key->RowID == r.row)
                keys.push_back(key);
        QStringList expected;
        if (r.shiftFirst)
            expected << QString();
        for (QChar c : r.chars)
            expected << QString(c);
        expected << r.last;
        QStringList captions;
        for (const TKeyButton* key : keys)
            captions << key->Text();
        EXPECT_EQ(captions, expected) << r.chars.toStdString();
        counted[r.layout] += keys.size();
        for (size_t col = 0; col < keys.size(); ++col) {
            const TKeyButton* key = keys[col];
            SCOPED_TRACE(r.chars.toStdString() + " column " + std::to_string(col));
            EXPECT_EQ(key->ColID, col);
            EXPECT_EQ(key->Position().x(), 78 * int(col) + (r.row == 2 ? 38 : 0));
            EXPECT_EQ(key->Position().y(), 46 * (r.row - 1) + 8);
            EXPECT_EQ(key->Width(), col + 1 == keys.size() ? r.lastWidth : 76);
            EXPECT_EQ(key->Height(), 44);
        }
    }
    for (const auto& [layout, count] : counted)
        EXPECT_EQ(TKeyboardControl::KeysOf(layout).size(), count);
    EXPECT_EQ(f.kb->Alphabet()->Position().x(), 84);
    EXPECT_EQ(f.kb->SmallNum()->Position().x(), 8);
    const TKeyButton* layoutKeys[] = {f.kb->ABCButton(), f.kb->NumButton(), f.kb->SymButton()};
    const char* layoutCaptions[] = {"#+-", "123", "ABC"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layoutKeys[i]->Text(), layoutCaptions[i]);
        EXPECT_EQ(layoutKeys[i]->BoundsRect(), QRectF(4, 8 + 46 * i, 76, 44));
    }
    EXPECT_EQ(f.kb->BoundsRect(), QRectF(0, 400 - 148, 1024, 148));
    EXPECT_EQ(KeyCaptioned(f.kb->Alphabet(), "Enter")->KeyCode(), kKeyCodeEnter);
    EXPECT_EQ(f.kb->SpaceKey()->KeyCode(), kKeyCodeSpace);
    EXPECT_TRUE(f.kb->ShiftKey()->StayPressed());

    const QImage letters = f.form.PaintToImage();
    EXPECT_EQ(letters.pixel(1020, 399), 0xFF000A14u); // the keyboard's background
    test::SaveTestOutput(letters, "scene_keyboard_letters");
    f.Tap(f.kb->NumButton());
    EXPECT_TRUE(f.kb->Numberics()->Visible());
    test::SaveTestOutput(f.form.PaintToImage(), "scene_keyboard_numbers");
}

// A keyboard narrower than 33 would have a unit of 0 or less: keys of negative width at
// negative places. The unit stays at least 1; a key of no size has no picture.
TEST(SceneKeyboard, NarrowKeyboardsKeepKeysInPlace)
{
    struct Case {
        float width;
        int buttonSize;
        int unit;
    };
    const Case cases[] = {{320, 44, 22}, {32, 44, 1}, {0, 44, 1}, {320, 0, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(int(c.width)) + ", button size " + std::to_string(c.buttonSize));
        KeyboardOnForm f(c.width, 300);
        f.kb->SetButtonSize(c.buttonSize);
        f.Show();
        ASSERT_EQ(f.kb->Width(), c.width);
        EXPECT_EQ(KeyCaptioned(f.kb->Alphabet(), "q")->Width(), c.unit);
        for (const TKeyButton* key : EveryKey(f.kb)) {
            EXPECT_GE(key->Position().x(), 0);
            EXPECT_GE(key->Position().y(), 0);
            EXPECT_GE(key->Width(), 1);
            EXPECT_EQ(key->Height(), c.buttonSize);
            EXPECT_EQ(key->Picture().isNull(), c.buttonSize == 0);
        }
        f.form.PaintToImage();
    }
}

// A held letter sends at once, then at 600, 700 and 800 ms (the tick at 500 ms only switches
// to 100 ms), and nothing once the pointer has left the key.
TEST(SceneKeyboard, HeldKeyRepeatsUntilThePointerLeaves)
{
    KeyboardOnForm f;
    f.Show();
    TKeyButton* q = KeyCaptioned(f.kb->Alphabet(), "q");
    f.Press(q);
    ASSERT_TRUE(q->RepeatTimer());
    EXPECT_EQ(q->RepeatTimer()->Interval(), 500);
    f.RunTimerTo(q, 850);
    EXPECT_EQ(f.sentAt, (std::vector<int>{0, 600, 700, 800}));
    EXPECT_EQ(f.sent, QStringList({"q", "q", "q", "q"}));
    EXPECT_EQ(q->RepeatTimer()->Interval(), 100);

    f.form.HandleMouseMove(0, f.Centre(KeyCaptioned(f.kb->Alphabet(), "w")));
    EXPECT_FALSE(q->Held());
    EXPECT_FALSE(q->RepeatTimer()->Enabled());
    f.RunTimerTo(q, 2000);
    EXPECT_EQ(f.sent.size(), 4);
}

TEST(SceneKeyboard, ShiftTapLeavesLowerCase)
{
    KeyboardOnForm f;
    f.Show();
    int shiftChanges = 0;
    f.kb->OnShiftChanged = [&](ui::TObject*) { ++shiftChanges; };
    TKeyButton* shift = f.kb->ShiftKey();
    f.Press(shift);
    EXPECT_TRUE(f.kb->IsShift());
    EXPECT_TRUE(shift->PressedState());
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "Q"));
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "\""));
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "Enter")); // the action and space keys keep theirs
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "SPACE"));
    test::SaveTestOutput(f.form.PaintToImage(), "scene_keyboard_shift_held");
    f.Release(f.Centre(shift));
    EXPECT_FALSE(f.kb->IsShift());
    EXPECT_FALSE(shift->PressedState());
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "q"));
    EXPECT_TRUE(KeyCaptioned(f.kb->Alphabet(), "'"));
    EXPECT_EQ(shiftChanges, 2);
    EXPECT_TRUE(f.sent.isEmpty());
}

// A key held while the keyboard goes away would never see its release: from the moment the
// keyboard starts hiding, or leaves its form, nothing more is sent and the repeat stops.
TEST(SceneKeyboard, NothingIsSentAfterTheKeyboardGoesAway)
{
    enum How { HostHides, KeyHides, HostTakesItOffTheForm };
    for (How how : {HostHides, KeyHides, HostTakesItOffTheForm}) {
        SCOPED_TRACE(int(how));
        KeyboardOnForm f;
        f.Show();
        TKeyButton* a = KeyCaptioned(f.kb->Alphabet(), "a");
        if (how == KeyHides)
            f.kb->OnKey = [&](ui::TObject*, const QString& key) {
                f.sent << key;
                f.kb->HideKeyboard();
            };
        f.Press(a);
        if (how != KeyHides)
            f.RunTimerTo(a, 650);
        const qsizetype before = f.sent.size();
        if (how == HostHides)
            f.kb->HideKeyboard();
        else if (how == HostTakesItOffTheForm)
            f.kb->SetParent(nullptr);
        f.RunTimerTo(a, 1200); // while the keyboard slides out
        f.kb->SlideAnimation()->Advance(1);
        f.RunTimerTo(a, 3000);
        EXPECT_EQ(f.sent.size(), before);
        EXPECT_FALSE(a->Held());
        EXPECT_FALSE(a->RepeatTimer() && a->RepeatTimer()->Enabled());
        f.Release(f.Centre(a));
        EXPECT_EQ(f.sent.size(), before);
    }
    // The slide-out ends hidden and out of the form.
    KeyboardOnForm f;
    f.Show();
    f.kb->HideKeyboard();
    EXPECT_TRUE(f.kb->HidingAnimation());
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_FALSE(f.kb->Visible());
    EXPECT_EQ(f.kb->Parent(), nullptr);
}

// The host frees the keyboard from OnKey: on Enter pressed through the form, on Enter pressed
// by a host that routes the pointer itself (no dispatch around the press), on a repeat.
TEST(SceneKeyboard, HostFreesTheKeyboardFromOnKey)
{
    enum How { ThroughTheForm, DirectPress, OnRepeat };
    for (How how : {ThroughTheForm, DirectPress, OnRepeat}) {
        SCOPED_TRACE(int(how));
        KeyboardOnForm f;
        f.Show();
        TKeyButton* key = how == OnRepeat ? KeyCaptioned(f.kb->Alphabet(), "x") : f.kb->ReturnKeys()[0];
        const QPointF at = f.Centre(key);
        f.kb->OnKey = [&](ui::TObject*, const QString& text) {
            f.sent << text;
            if (text == "\r" || f.sent.size() == 2)
                f.kb->Free();
        };
        const ui::TWeakRef<TKeyboardControl> kb(f.kb);
        if (how == DirectPress)
            key->MouseDown(ui::TMouseButton::Left, 0, 1, 1);
        else
            f.Press(key);
        if (how == OnRepeat) {
            const ui::TWeakRef<ui::TTimer> timer(key->RepeatTimer());
            timer->OnTimer(timer); // 500 ms: the interval switches
            timer->OnTimer(timer); // 600 ms: the second key, and the keyboard goes
            EXPECT_FALSE(timer);
        }
        EXPECT_FALSE(kb);
        f.Release(at);
        EXPECT_EQ(f.sent, how == OnRepeat ? QStringList({"x", "x"}) : QStringList({"\r"}));
    }
}

TEST(SceneKeyboard, ReturnKeyCaptionsAllSendCarriageReturn)
{
    const char* captions[] = {"Enter", "Done", "Go", "Next", "Search", "Send", "Enter"};
    KeyboardOnForm f;
    f.Show();
    for (int kind = 0; kind <= 6; ++kind) {
        f.kb->SetReturnKeyType(kind);
        for (const TKeyButton* key : f.kb->ReturnKeys()) {
            EXPECT_EQ(key->Text(), captions[kind]) << kind;
            EXPECT_EQ(key->KeyCode(), kKeyCodeEnter);
        }
        f.sent.clear();
        f.Tap(f.kb->ReturnKeys()[0]);
        EXPECT_EQ(f.sent, QStringList{"\r"}) << kind;
    }
}

// The hide keys hide the keyboard, or, without ShowHideButton, type "~" and "»"; a press is
// broadcast before the key's click.
TEST(SceneKeyboard, HideKeysAndTheirTypingVariant)
{
    KeyboardOnForm f;
    f.Show();
    EXPECT_TRUE(f.kb->HideNumberKey()->Image());
    f.kb->SetShowHideButton(false);
    struct Case {
        TKeyButton* layoutKey;
        TKeyButton* hideKey;
        QString typed;
    };
    for (const Case& c : {Case{f.kb->NumButton(), f.kb->HideNumberKey(), "~"},
                          Case{f.kb->ABCButton(), f.kb->HideSymbolKey(), "»"}}) {
        f.Tap(c.layoutKey);
        EXPECT_EQ(c.hideKey->Image(), nullptr);
        EXPECT_EQ(c.hideKey->Font().Size, 14);
        f.sent.clear();
        f.Tap(c.hideKey);
        EXPECT_EQ(f.sent, QStringList{c.typed});
        EXPECT_FALSE(f.kb->HidingAnimation());
    }
    test::SaveTestOutput(f.form.PaintToImage(), "scene_keyboard_symbols_typing_hide_keys");

    f.kb->SetShowHideButton(true);
    std::vector<QString> order;
    const ui::TSubscriptionId id = ui::TMessageManager::DefaultManager().SubscribeToMessage<TQRTKeyButtonMessage>(
        [&](ui::TObject* sender, const TQRTKeyButtonMessage&) {
            order.push_back(sender == f.kb->HideSymbolKey() ? "message" : "other");
        });
    f.kb->OnKey = [&](ui::TObject*, const QString& key) { order.push_back(key); };
    f.Tap(f.kb->HideSymbolKey());
    EXPECT_EQ(order, std::vector<QString>{"message"});
    EXPECT_TRUE(f.kb->HidingAnimation());
    f.Tap(f.kb->SymButton()); // the keyboard still stands while it slides out
    f.Tap(KeyCaptioned(f.kb->Alphabet(), "z"));
    EXPECT_EQ(order, (std::vector<QString>{"message", "other", "other", "z"}));
    ui::TMessageManager::DefaultManager().Unsubscribe(id);
}

TEST(SceneKeyboard, BigKeyboardSpaceKey)
{
    struct Case {
        bool big;
        QString caption;
        QString typed;
    };
    KeyboardOnForm f;
    f.Show();
    for (const Case& c : {Case{true, "!", "!"}, Case{false, "SPACE", " "}}) {
        f.kb->SetBigKeyboard(c.big);
        EXPECT_EQ(f.kb->SpaceKey()->Text(), c.caption);
        f.sent.clear();
        f.Tap(f.kb->SpaceKey());
        EXPECT_EQ(f.sent, QStringList{c.typed});
    }
}

TEST(SceneKeyboard, ShowingSlidesInAndComesBackWhileSlidingOut)
{
    KeyboardOnForm f(600, 400);
    f.kb->ShowNumbersKeyboard();
    EXPECT_EQ(f.kb->CurrentHeight(), 2 * 44 + 14);
    EXPECT_EQ(f.kb->Position().y(), 400);
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_EQ(f.kb->BoundsRect(), QRectF(0, 400 - 102, 600, 102));
    EXPECT_TRUE(f.kb->SmallNum()->Visible());
    EXPECT_FALSE(f.kb->Alphabet()->Visible());
    EXPECT_FALSE(f.kb->ABCButton()->Visible());

    f.kb->HideKeyboard();
    f.kb->SlideAnimation()->Advance(0.1);
    f.kb->ShowNormalKeyboard();
    f.kb->SlideAnimation()->Advance(1);
    EXPECT_TRUE(f.kb->Visible());
    EXPECT_EQ(f.kb->Parent(), &f.form);
    EXPECT_EQ(f.kb->BoundsRect(), QRectF(0, 400 - 148, 600, 148));
    EXPECT_TRUE(f.kb->Alphabet()->Visible());
    EXPECT_TRUE(f.kb->ABCButton()->Visible());

    // A new key height restacks the layout keys and the rows; the keyboard keeps its height.
    f.kb->SetButtonSize(50);
    EXPECT_EQ(f.kb->SymButton()->BoundsRect(), QRectF(4, 2 * 50 + 12, 43, 50));
    EXPECT_EQ(KeyCaptioned(f.kb->Alphabet(), "a")->BoundsRect(), QRectF(21, 50 + 10, 43, 50));
    EXPECT_EQ(f.kb->BoundsRect(), QRectF(0, 400 - 148, 600, 148));
}
