// The designer control on a form: typing, the edit box and its Enter chain, taps, drags,
// long presses, the scroll bar and the rendered control.

#include "equation/designer/equation_designer.h"
#include "equation/equation_kinds.h"
#include "equation/symbols.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

namespace lumora::equation {
namespace {

// Loads what the equation classes need before the first test runs: the symbol table, whose path
// comes from a build-time macro, and the registration of the row class.
class DesignerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetSymbolTableFileName(QStringLiteral(LUMORA_SYMBOL_TABLE));
        RegisterEquationRow();
    }
};
// Registered during static initialization, ahead of the test run. GoogleTest takes ownership of
// the environment, so it must not be deleted here; the variable exists to make the call happen.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new DesignerEnvironment);

// A form with one focused designer, set in by 10 pixels on every side. Keys are sent to the form,
// not the designer, so they reach whichever control has the focus, which may be the edit box.
struct OnForm {
    ui::TForm form;
    TEquationDesigner* d;
    explicit OnForm(float width = 300, float height = 100)
    {
        form.SetClientSize(width + 20, height + 20);
        d = new TEquationDesigner(&form);
        d->SetParent(&form);
        d->SetBounds(10, 10, width, height);
        d->SetFont(base::TCanvasFont{QStringLiteral("DejaVu Sans"), 16, 0});
        // Rebuilds the designer after the font change, before a test reads sizes or positions.
        d->Refresh();
        d->SetFocus();
    }
    // A letter is sent with its upper-case code as the key, as in 'x' with key 'X'; other
    // characters go with key 0 and the character alone.
    void type(QChar ch) { form.HandleKeyDown(ch.isLetter() ? std::uint16_t(ch.toUpper().unicode()) : 0, ch, 0); }
    void press(std::uint16_t key) { form.HandleKeyDown(key, QChar(0), 0); }
    // A point of the designer in form coordinates.
    QPointF at(QPointF p) const { return p + QPointF(10, 10); }
};

TEST(EquationDesigner, TypingSymbolsAndTexts)
{
    OnForm f;
    // An operator becomes a symbol element at once, with its character code (43 for '+'), and
    // opens no edit box.
    f.type(QLatin1Char('+'));
    ASSERT_EQ(f.d->Equation()->Count(), 1);
    auto* plus = dynamic_cast<TEQSymbolChar*>(f.d->Equation()->Items(0));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->CharCode(), 43);
    EXPECT_FALSE(f.d->EditBox()->Visible());

    // A letter starts a text element of style 1 and moves the focus to the edit box, with the
    // caret behind the letter so that typing carries on there.
    f.type(QLatin1Char('x'));
    ASSERT_EQ(f.d->Equation()->Count(), 2);
    TEquationItem* t = f.d->Equation()->Items(1);
    EXPECT_EQ(t->ItemStyle(), 1);
    EXPECT_TRUE(f.d->EditBox()->Visible());
    EXPECT_TRUE(f.d->EditBox()->IsFocused());
    EXPECT_EQ(f.d->EditBox()->Text(), QStringLiteral("x"));
    EXPECT_EQ(f.d->EditBox()->SelStart(), 1);
    EXPECT_EQ(t->Expression(), QStringLiteral("x"));
    // Typing goes on in the edit box.
    f.type(QLatin1Char('y'));
    EXPECT_EQ(t->Expression(), QStringLiteral("xy"));
    EXPECT_EQ(f.d->Equation()->Count(), 2);
}

TEST(EquationDesigner, InputMethodTextStartsATextElement)
{
    OnForm f;
    ui::TInputMethodEvent e;
    // Two letters arrive in one commit and must end up in one element, not one each.
    e.Commit = QStringLiteral("\u01B0\u1EDB");
    f.form.HandleInputMethod(e);
    ASSERT_EQ(f.d->Equation()->Count(), 1);
    EXPECT_EQ(f.d->Equation()->Items(0)->Expression(), QStringLiteral("\u01B0\u1EDB"));
    EXPECT_TRUE(f.d->EditBox()->Visible());
}

TEST(EquationDesigner, CaretPastTheRightEdgeScrollsWithALead)
{
    OnForm f(300);
    for (int i = 0; i < 40; ++i)
        f.type(QLatin1Char('='));
    ASSERT_TRUE(f.d->ScrollBar()->Visible());
    // The caret stands after the last element: inside the view, a third of it to spare.
    const float x = float(f.d->Model()->CaretLocation().x() + f.d->Origin().x());
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 300);
    EXPECT_GT(f.d->ScrollOffset(), 0);
    // Home: the view scrolls back just far enough to show the caret at its left edge.
    f.press(ui::vkHome);
    EXPECT_FLOAT_EQ(float(f.d->Model()->CaretLocation().x() + f.d->Origin().x()), 0);
}

TEST(EquationDesigner, EnterWalksAFractionThenReturnsToTheDesigner)
{
    OnForm f;
    // Kind 2 is a fraction: row 0 is the numerator and row 1 the denominator, each with a text as
    // its first item. The edit box opens on the numerator.
    TEquationItem* frac = f.d->AddItem(2);
    ASSERT_TRUE(f.d->EditBox()->Visible());
    f.type(QLatin1Char('a'));
    EXPECT_EQ(frac->Items(0)->Items(0)->Expression(), QStringLiteral("a"));
    f.press(ui::vkReturn);
    EXPECT_TRUE(f.d->EditBox()->Visible());
    // The denominator already holds "2", and it comes up selected, so typing would replace it
    // while Enter leaves it as it is.
    EXPECT_EQ(f.d->EditBox()->Text(), QStringLiteral("2"));
    EXPECT_EQ(f.d->EditBox()->SelLength(), 1);
    EXPECT_EQ(f.d->Model()->CurrentRow(), frac->Items(1));
    f.press(ui::vkReturn);
    // Enter over the selected text keeps it.
    EXPECT_EQ(frac->Items(1)->Items(0)->Expression(), QStringLiteral("2"));
    // Enter on the last text leaves the fraction: the edit box closes, the focus goes back to the
    // designer and the caret to the top row.
    EXPECT_FALSE(f.d->EditBox()->Visible());
    EXPECT_TRUE(f.d->IsFocused());
    EXPECT_EQ(f.d->Model()->CurrentRow(), f.d->Equation());
    EXPECT_TRUE(f.d->Caret()->Displayed());
    EXPECT_FALSE(f.d->CaretLine()->Visible());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("equation_designer_fraction"));
}

TEST(EquationDesigner, BackspaceDeletesAndArrowsMove)
{
    OnForm f;
    for (QChar c : QStringLiteral("+=-"))
        f.type(c);
    // From position 3 the caret goes to 2, between '=' and '-'. Backspace takes the '=' before it,
    // leaving '+' and '-' (45) with the caret at 1, and Delete then takes the '-' after it.
    f.press(ui::vkLeft);
    EXPECT_EQ(f.d->Model()->CaretPos(), 2);
    f.press(ui::vkBack);
    ASSERT_EQ(f.d->Equation()->Count(), 2);
    EXPECT_EQ(static_cast<TEQSymbolChar*>(f.d->Equation()->Items(1))->CharCode(), 45);
    f.press(ui::vkDelete);
    EXPECT_EQ(f.d->Equation()->Count(), 1);
}

TEST(EquationDesigner, ScrollBarFollowsTheEquationWidth)
{
    OnForm f(300);
    TEquationItem* t = f.d->AddItem(1);
    // Widen the text until the equation plus a third of the view passes the view.
    QString s;
    // The 100 is a third of the 300-pixel view. The cap of 200 letters ends the loop if the width
    // never grows, and the assertion below then fails instead of the test hanging.
    while (f.d->Model()->Width() + 100 <= 300 && s.size() < 200) {
        s += QLatin1Char('m');
        f.d->EditBox()->SetText(s);
    }
    ASSERT_GT(f.d->Model()->Width() + 100, 300);
    EXPECT_TRUE(f.d->ScrollBar()->Visible());
    // The range is the equation's width plus the spare third, less the view, rounded: a width of
    // 250 would give 250 + 100 - 300 = 50.
    EXPECT_FLOAT_EQ(f.d->ScrollBar()->Max(), std::nearbyint(f.d->Model()->Width() + 100 - 300));

    // The wheel and a drag clamp to 0..Max.
    bool handled = false;
    f.d->MouseWheel(0, -100000, handled);
    EXPECT_TRUE(handled);
    EXPECT_FLOAT_EQ(f.d->ScrollOffset(), f.d->ScrollBar()->Max());
    f.d->MouseWheel(0, 100000, handled);
    EXPECT_FLOAT_EQ(f.d->ScrollOffset(), 0);

    // Once the text is short again the bar goes away, and the offset has to return to 0 with it,
    // or the equation would stay shifted with no means to scroll back.
    f.d->EditBox()->SetText(QStringLiteral("m"));
    EXPECT_LE(f.d->Model()->Width() + 100, 300);
    EXPECT_FALSE(f.d->ScrollBar()->Visible());
    EXPECT_FLOAT_EQ(f.d->ScrollOffset(), 0);
    (void)t;
}

TEST(EquationDesigner, TapPlacesTheCaretAndADragScrolls)
{
    std::uint32_t now = 1000;
    OnForm f(300);
    // The clock lambda holds a reference to now, which is declared before the form and so outlives
    // the designer that calls it.
    f.d->SetGestureClock([&now] { return now; });
    for (QChar c : QStringLiteral("+=-"))
        f.type(c);
    const QRectF first = f.d->Equation()->Items(0)->Rect();
    // One pixel inside the left edge of the first element, so the tap falls in its left half and
    // the caret goes before it.
    const QPointF p = f.at(QPointF(first.left() + 1, first.center().y()));
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    now += 50;
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
    EXPECT_EQ(f.d->Model()->CaretPos(), 0);
    EXPECT_FLOAT_EQ(float(f.d->Caret()->Pos().x()), float(first.left()));

    // A wide equation: a drag to the left scrolls right, and is no tap.
    TEquationItem* t = f.d->AddItem(1);
    f.d->EditBox()->SetText(QString(60, QLatin1Char('m')));
    f.press(ui::vkReturn);
    ASSERT_TRUE(f.d->ScrollBar()->Visible());
    const float before = f.d->ScrollOffset();
    const QPointF start = f.at(QPointF(200, 50));
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, start);
    f.form.HandleMouseMove(ui::ssLeft, start - QPointF(40, 0));
    f.form.HandleMouseMove(ui::ssLeft, start - QPointF(80, 0));
    now += 50;
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, start - QPointF(80, 0));
    // The drag covers 80 pixels, but the offset may have started less than 80 from its end, so the
    // clamped value is expected.
    EXPECT_FLOAT_EQ(f.d->ScrollOffset(), std::min(before + 80, f.d->ScrollBar()->Max()));
    (void)t;
}

TEST(EquationDesigner, LongPressActsAsADoubleClick)
{
    std::uint32_t now = 1000;
    OnForm f;
    f.d->SetGestureClock([&now] { return now; });
    TEquationItem* frac = f.d->AddItem(2);
    // Two Enters walk through both texts and out of the fraction, so the edit box is closed and
    // its reopening can be put down to the long press.
    f.press(ui::vkReturn);
    f.press(ui::vkReturn);
    ASSERT_FALSE(f.d->EditBox()->Visible());
    const QRectF r = frac->Items(1)->Items(0)->Rect();
    const QPointF p = f.at(r.center());
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    // The button stays down while time is moved on by hand and the recognizer is ticked directly,
    // so no timer is needed. The loop gives up after 800 units, and the box must open before the
    // release.
    for (int i = 0; i < 8 && !f.d->EditBox()->Visible(); ++i) {
        now += 100;
        f.d->Gestures()->LongPressTick();
    }
    EXPECT_TRUE(f.d->EditBox()->Visible());
    EXPECT_EQ(f.d->Model()->CurrentItem(), frac->Items(1)->Items(0));
    now += 10;
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
}

TEST(EquationDesigner, EmptyTextsShowAFaintFrame)
{
    OnForm f;
    TEquationItem* frac = f.d->AddItem(2);
    f.press(ui::vkReturn);
    f.press(ui::vkReturn);
    const QImage img = f.d->DrawingCanvas()->Bitmap()->copy();
    lumora::test::SaveTestOutput(img, QStringLiteral("equation_designer_empty_numerator"));
    // The rectangles are in logical units and the bitmap in device pixels, so coordinates are
    // multiplied by this factor.
    const float s = f.d->DrawingCanvas()->ScaleFactor();
    const QRectF r = frac->Items(0)->Items(0)->Rect();
    // Somewhere along the frame's top edge the blue dotted stroke shows.
    bool blue = false;
    // The stroke is dotted and may fall a pixel off after rounding, so the search runs along the
    // edge and two rows to either side, and stops at the first clearly blue pixel.
    for (int x = int(r.left() * s); x < int(r.right() * s) && !blue; ++x)
        for (int dy = -2; dy <= 2 && !blue; ++dy) {
            const QColor c = img.pixelColor(x, int(r.top() * s) + dy);
            blue = c.blue() > c.red() + 20 && c.blue() > c.green() + 20;
        }
    EXPECT_TRUE(blue);
}

} // namespace
} // namespace lumora::equation
