// Routing of Qt's mouse, wheel, key, input-method and touch events to controls.
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace lumora::ui {
namespace {

// Logs every operation the form calls on it.
class LogControl : public TRectangle {
public:
    LogControl(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TRectangle(owner), log_(log), name_(std::move(name))
    {
    }
    // Each override logs before it calls the base version, so the log keeps the order of the
    // form's calls even when the base version or a handler causes further ones.
    void MouseDown(TMouseButton b, TShiftState s, float x, float y) override
    {
        // The second press of a double click is told apart in the log as "down2".
        add(std::string("down") + ((s & ssDouble) ? "2" : ""));
        TRectangle::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, float x, float y) override
    {
        add("move");
        // Kept apart from the log because the tests compare whole logs, and coordinates in the
        // entries would tie them to exact positions.
        lastMove = QPointF(x, y);
        TRectangle::MouseMove(s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, float x, float y) override
    {
        add("up");
        TRectangle::MouseUp(b, s, x, y);
    }
    void Click() override { add("click"); TRectangle::Click(); }
    void DblClick() override { add("dblclick"); TRectangle::DblClick(); }
    void DoMouseEnter() override { add("enter"); TRectangle::DoMouseEnter(); }
    void DoMouseLeave() override { add("leave"); TRectangle::DoMouseLeave(); }
    void DoEnter() override { add("focus"); TRectangle::DoEnter(); }
    void DoExit() override { add("unfocus"); TRectangle::DoExit(); }
    // Key and character come by reference and can be changed further on. Logging first records
    // them as the form sent them: "key 65 a" with a character, "key 13" without one.
    void KeyDown(std::uint16_t& key, QChar& ch, TShiftState s) override
    {
        std::string what = "key ";
        what += std::to_string(key);
        if (!ch.isNull())
            what.append(" ").append(QString(ch).toStdString());
        add(what);
        TRectangle::KeyDown(key, ch, s);
    }
    void InputMethod(const TInputMethodEvent& e) override
    {
        // The base version turns committed text into KeyDown calls, so this entry stands before
        // the key entries it leads to.
        add("preedit " + e.Preedit.toStdString() + " commit " + e.Commit.toStdString());
        TRectangle::InputMethod(e);
    }
    // Lets the form enable input methods on its host while this control has the focus, which the
    // composed text test relies on.
    bool InputMethodEnabled() const override { return true; }
    QPointF lastMove;

private:
    void add(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::vector<std::string>* log_;
    std::string name_;
};

// Two 50 x 50 controls stand at x = 0 and x = 100 on a 200 x 100 form. The gap between them and
// the strip below y = 50 are bare form, where tests click or add controls of their own. Each test
// gets a new form and an empty log.
struct Fixture : ::testing::Test {
    TForm form;
    std::vector<std::string> log;
    LogControl* a;
    LogControl* b;

    void SetUp() override
    {
        form.SetClientSize(200, 100);
        a = new LogControl(&form, &log, "a");
        a->SetParent(&form);
        a->SetBounds(0, 0, 50, 50);
        b = new LogControl(&form, &log, "b");
        b->SetParent(&form);
        b->SetBounds(100, 0, 50, 50);
    }
    void key(QEvent::Type type, int qtKey, const QString& text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(type, qtKey, m, text);
        // The event goes straight to the host and is handled before sendEvent returns, so the form
        // needs no shown or active window and the log can be read at once.
        QCoreApplication::sendEvent(form.Host(), &e);
    }
};

using Input = Fixture;

TEST_F(Input, ClickDoubleClickAndReleaseElsewhere)
{
    using test::SendMouse;
    test::ClickAt(form, QPointF(10, 10));
    // No move came before the press, so the press itself makes a the hovered control and "a enter"
    // is logged ahead of "a down".
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a down", "a up", "a click"}));
    log.clear();
    // The second press of a double click: ssDouble and DblClick, no second click.
    SendMouse(form, QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(form, QEvent::MouseButtonRelease, QPointF(10, 10));
    // The click of the pair was already given by the first release, so this release logs just "a
    // up".
    EXPECT_EQ(log, (std::vector<std::string>{"a down2", "a dblclick", "a up"}));
    log.clear();
    // Pressed on a, released on b: no click on either; without capture b gets the up.
    SendMouse(form, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(form, QEvent::MouseButtonRelease, QPointF(110, 10));
    // The release is delivered first and the hover catches up after it, which is why "b up" stands
    // before "a leave" and "b enter".
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "b up", "a leave", "b enter"}));
    log.clear();
    // Right button: events, no click.
    SendMouse(form, QEvent::MouseButtonPress, QPointF(110, 10), Qt::RightButton, Qt::RightButton);
    SendMouse(form, QEvent::MouseButtonRelease, QPointF(110, 10), Qt::RightButton);
    // The pointer was left over b by the release before, so no enter is logged here.
    EXPECT_EQ(log, (std::vector<std::string>{"b down", "b up"}));
}

TEST_F(Input, CaptureSendsMovesAndTheReleaseToThePressedControl)
{
    using test::SendMouse;
    a->SetAutoCapture(true);
    SendMouse(form, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(form.Captured(), a);
    EXPECT_TRUE(a->Pressed());
    // The capture redirects the move but not the hover: a is left and b entered although a still
    // receives the move.
    SendMouse(form, QEvent::MouseMove, QPointF(120, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(a->lastMove, QPointF(120, 20)); // outside a, still a's coordinates
    SendMouse(form, QEvent::MouseButtonRelease, QPointF(120, 20));
    // The release reaches a from outside its bounds, so there is an up but no click. The hover had
    // already moved to b, so nothing follows the up.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a down", "a leave", "b enter", "a move", "a up"}));
    EXPECT_EQ(form.Captured(), nullptr);
    EXPECT_FALSE(a->Pressed());
    log.clear();
    // Explicit capture from a handler, released by the mouse-up.
    b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, float, float) { b->Capture(); };
    SendMouse(form, QEvent::MouseButtonPress, QPointF(110, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(b->HasCapture());
    // The release is over a but goes to b, which holds the capture. Once that capture has ended
    // the hover is brought up to date.
    SendMouse(form, QEvent::MouseButtonRelease, QPointF(10, 10));
    EXPECT_FALSE(b->HasCapture());
    // The last entry shows the order: b gets its up first, then a is entered.
    EXPECT_EQ(log.back(), "a enter");
}

TEST_F(Input, DisabledControlsSwallowTheMouseAndLoseFocus)
{
    a->SetCanFocus(true);
    a->SetFocus();
    EXPECT_TRUE(a->IsFocused());
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsFocused());
    // Drops the focus entries made above, so the empty log below speaks for the mouse alone.
    log.clear();
    int formClicks = 0;
    form.OnClick = [&](TObject*) { ++formClicks; };
    test::ClickAt(form, QPointF(10, 10));
    EXPECT_TRUE(log.empty());
    // The disabled control still stops the click. Passing it on would set off whatever lies
    // behind, here the form.
    EXPECT_EQ(formClicks, 0);
    EXPECT_FALSE(a->SetFocus());
    // The same handler does count a click on bare form, which shows that the 0 above came from the
    // disabled control.
    test::ClickAt(form, QPointF(80, 80));
    EXPECT_EQ(formClicks, 1);
}

TEST_F(Input, WheelBubblesUpUntilHandled)
{
    auto* holder = new TLayout(&form);
    holder->SetParent(&form);
    holder->SetBounds(0, 50, 200, 50);
    // A layout takes no hits by default, so it is turned on here to make the holder an ordinary
    // target of the mouse.
    holder->SetHitTest(true);
    auto* inner = new TRectangle(&form);
    inner->SetParent(holder);
    inner->SetBounds(0, 0, 40, 40);
    std::vector<std::string> seen;
    // The handled flag is left as it came, which lets the wheel go on to the parent.
    inner->OnMouseWheel = [&](TObject*, TShiftState, int d, bool&) { seen.push_back("inner " + std::to_string(d)); };
    holder->OnMouseWheel = [&](TObject*, TShiftState, int d, bool& handled) {
        seen.push_back("holder " + std::to_string(d));
        handled = true;
    };
    form.OnMouseWheel = [&](TObject*, TShiftState, int, bool&) { seen.push_back("form"); };
    // The holder begins at y = 50, so (10, 60) is the point (10, 10) of inner. The angle of -120
    // is passed on to the handlers as it is.
    QWheelEvent e(QPointF(10, 60), QPointF(10, 60), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.Host(), &e);
    // The form's handler would have added "form", so its absence shows that the handled flag
    // stopped the climb at the holder.
    EXPECT_EQ(seen, (std::vector<std::string>{"inner -120", "holder -120"}));
}

TEST_F(Input, KeysGoToTheFocusedControlThenTheForm)
{
    a->SetCanFocus(true);
    b->SetCanFocus(true);
    std::vector<std::string> formKeys;
    // This handler just notes the key and leaves it unchanged, so it shows what is left after the
    // focused control had its turn.
    form.OnKeyDown = [&](TObject*, std::uint16_t& k, QChar& c, TShiftState) {
        std::string what = std::to_string(k);
        if (!c.isNull())
            what.append(" ").append(QString(c).toStdString());
        formKeys.push_back(what);
    };
    // A click focuses a focusable control.
    test::ClickAt(form, QPointF(10, 10));
    EXPECT_TRUE(a->IsFocused());
    log.clear();
    key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    // Return comes with the text "\r" but arrives as key 13 without a character, while a letter
    // has both its code and its character.
    EXPECT_EQ(log, (std::vector<std::string>{"a key 65 a", "a key 13"}));
    EXPECT_EQ(formKeys, (std::vector<std::string>{"65 a", "13"}));
    // A control that consumes the key keeps it from the form.
    a->OnKeyDown = [](TObject*, std::uint16_t& k, QChar& c, TShiftState) { k = 0; c = QChar(0); };
    key(QEvent::KeyPress, Qt::Key_Escape);
    // Still the two keys from before: Escape was set to 0 by the control and did not reach the
    // form.
    EXPECT_EQ(formKeys.size(), 2u);
    // KeyPreview: the form first, and it may consume.
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject*, std::uint16_t& k, QChar&, TShiftState) {
        formKeys.push_back("preview " + std::to_string(k));
        // Escape carries no character here, so clearing the key is enough to consume it, and a,
        // though focused, logs nothing.
        k = 0;
    };
    log.clear();
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(formKeys.back(), "preview 27");
    EXPECT_TRUE(log.empty());
}

TEST_F(Input, TheNumericPadsDigitsHaveCodesOfTheirOwn)
{
    a->SetCanFocus(true);
    test::ClickAt(form, QPointF(10, 10));
    ASSERT_TRUE(a->IsFocused());
    log.clear();
    // The first two rows share the Qt key and the text and differ in the keypad modifier alone.
    // The pad's digits run from 96 for 0 to 105 for 9, so its 5 is 96 + 5 = 101, against 53 in the
    // main row.
    const struct {
        int qtKey;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    } cases[] = {
        {Qt::Key_5, "5", Qt::NoModifier, "a key 53 5"},
        {Qt::Key_5, "5", Qt::KeypadModifier, "a key 101 5"},
        {Qt::Key_0, "0", Qt::KeypadModifier, "a key 96 0"},
        {Qt::Key_9, "9", Qt::KeypadModifier, "a key 105 9"},
        // With Num Lock off the pad's keys are the arrows they show.
        {Qt::Key_Left, "", Qt::KeypadModifier, "a key 37"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        key(QEvent::KeyPress, c.qtKey, QString::fromLatin1(c.text), c.modifiers);
        expected.emplace_back(c.expected);
    }
    // Comparing the whole log at the end also catches a key press that logs twice or not at all.
    EXPECT_EQ(log, expected);
}

TEST_F(Input, TabMovesTheFocusInTabOrder)
{
    auto* c = new LogControl(&form, &log, "c");
    c->SetParent(&form);
    c->SetBounds(0, 60, 10, 10);
    for (TControl* x : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c)})
        x->SetCanFocus(true);
    // Without this, c would come last, since it was added after a and b.
    c->SetTabOrder(-1); // before a and b
    b->SetTabStop(false);
    // The missing tab stop leaves b out of the list although it can still take the focus by other
    // means.
    EXPECT_EQ(form.TabList(), (std::vector<TControl*>{c, a}));
    // Nothing has the focus yet, so the first Tab goes to the start of the list. The next goes to
    // a, and the third wraps round to c.
    key(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_TRUE(c->IsFocused());
    key(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_TRUE(a->IsFocused());
    key(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_TRUE(c->IsFocused());
    // Going back from c, the first in the list, wraps to the last, which is a.
    key(QEvent::KeyPress, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(a->IsFocused());
    // Moving the focus with Tab must also tell the control that loses it.
    EXPECT_NE(std::find(log.begin(), log.end(), "c unfocus"), log.end());
    // Hiding the focused control takes its focus away.
    a->SetVisible(false);
    // The focus is cleared and does not pass to c, the other control in the tab order.
    EXPECT_EQ(form.Focused(), nullptr);
}

TEST_F(Input, ComposedVietnameseTextReachesTheFocusedControl)
{
    a->SetCanFocus(true);
    a->SetFocus();
    // The attribute belongs to the host widget, so it has to follow the focused control and its
    // InputMethodEnabled.
    EXPECT_TRUE(form.Host()->testAttribute(Qt::WA_InputMethodEnabled));
    log.clear();
    {
        // Text still being composed travels as preedit without a commit, so it must not produce
        // any key entries.
        QInputMethodEvent e(QStringLiteral("Vie"), {});
        QCoreApplication::sendEvent(form.Host(), &e);
    }
    {
        QInputMethodEvent e;
        // The commit comes without preedit text, which leaves the two spaces in "a preedit
        // commit". Its four characters then arrive as four KeyDown calls, with ệ as a single
        // QChar.
        e.setCommitString(QStringLiteral("Việt"));
        QCoreApplication::sendEvent(form.Host(), &e);
    }
    // The default InputMethod hands committed characters to KeyDown with key 0.
    EXPECT_EQ(log, (std::vector<std::string>{"a preedit Vie commit ", "a preedit  commit Việt", "a key 0 V",
                                             "a key 0 i", "a key 0 ệ", "a key 0 t"}));
    // The control gives no text cursor of its own, and the rectangle reported for it starts at its
    // top left corner, which is also the form's origin.
    const QRect cursor = form.Host()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(cursor.topLeft(), QPoint(0, 0));
}

TEST_F(Input, TouchBecomesMouseUnlessHandled)
{
    QPointingDevice device(QStringLiteral("test touch"), 1, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
    // Sends a single touch point with the same id each time, so that begin, update and end belong
    // to one touch.
    const auto touch = [&](QEvent::Type type, QEventPoint::State state, QPointF at) {
        QEventPoint p(1, state, at, at);
        QTouchEvent e(type, &device, Qt::NoModifier, {p});
        QCoreApplication::sendEvent(form.Host(), &e);
    };
    std::vector<std::string> touches;
    b->OnTouch = [&](TObject*, const std::vector<TTouch>& t, TTouchAction action, bool& handled) {
        touches.push_back(std::to_string(int(action)) + " " + std::to_string(int(t[0].Location.x())));
        // Setting this at each step keeps the form from turning the touch into mouse events.
        handled = true;
    };
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, QPointF(10, 10));
    touch(QEvent::TouchEnd, QEventPoint::State::Released, QPointF(12, 10));
    // The finger lifts two pixels from where it landed but still on a, so the made-up mouse input
    // ends in a click.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a down", "a up", "a click"}));
    log.clear();
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, QPointF(110, 10));
    touch(QEvent::TouchUpdate, QEventPoint::State::Updated, QPointF(130, 10));
    touch(QEvent::TouchEnd, QEventPoint::State::Released, QPointF(130, 10));
    // Not even an enter is logged: a handled touch leaves the hover alone as well.
    EXPECT_TRUE(log.empty());
    // The first number is the action, 0 for begin, 1 for update and 2 for end. The second is x
    // within b, which starts at 100, so 110 becomes 10 and 130 becomes 30.
    EXPECT_EQ(touches, (std::vector<std::string>{"0 10", "1 30", "2 30"}));
}

TEST_F(Input, CursorOfTheHoveredControlOrItsParent)
{
    auto* inner = new TRectangle(&form);
    inner->SetParent(b);
    inner->SetBounds(10, 10, 10, 10);
    b->SetCursor(TCursor::HandPoint);
    // b starts at x = 100 and inner at (10, 10) within it, so inner covers 110 to 120 across and
    // 10 to 20 down in the form.
    test::SendMouse(form, QEvent::MouseMove, QPointF(115, 15));
    EXPECT_EQ(form.Hovered(), inner);
    // No cursor was set on inner, so the one of its parent b shows.
    EXPECT_EQ(form.Host()->cursor().shape(), Qt::PointingHandCursor);
    test::SendMouse(form, QEvent::MouseMove, QPointF(10, 10));
    // Neither a nor the form has a cursor set, so the hand must give way to the arrow and not
    // linger from b.
    EXPECT_EQ(form.Host()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace lumora::ui
