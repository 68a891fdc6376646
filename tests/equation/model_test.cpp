// The editing model: templates and keys from an empty equation compared by their text form
// with trees built by hand, caret movement through nested rows, deletion, pointer input and
// the edit-box requests a host receives.

#include "equation_fixtures.h"

#include "equation/equation_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lumora::equation::test {
namespace {

// Records what the model asks of its host.
struct Host {
    // The callbacks capture this, so the recorder has to stay at one address for as long as the
    // model may call it. Copying or moving a Host would leave the model writing to the old object.
    explicit Host(TEquationModel& m)
    {
        m.OnChanged = [this](TEquationModel*) { ++changed; };
        m.OnRepaint = [this](TEquationModel*) { ++repaints; };
        m.OnHideEditBox = [this](TEquationModel*) { shown = nullptr; };
        m.OnSetEditPos = [this](TEquationModel*, const QRectF& r, TEquationItem* p) {
            shown = p;
            rect = r;
        };
        m.OnSetEditText = [this](TEquationModel*, const QString& t) { text = t; };
    }
    int changed = 0;
    int repaints = 0;
    TEquationItem* shown = nullptr;
    QRectF rect;
    // Starts as a marker rather than an empty string, so a test can tell that the model sent an
    // empty text from its having sent none. Hiding the box resets shown but leaves this value as
    // it was.
    QString text = QStringLiteral("<none>");
};

// A model with a canvas to measure on and a recording host. Members are built in declaration
// order, so m must stay above host, whose initializer writes into it.
struct Laid {
    Paper paper{600, 200, 1.0f};
    TEquationModel m;
    Host host{m};
    Laid()
    {
        paper.c.SetFont(base::TCanvasFont{QStringLiteral("DejaVu Sans"), 16, 0});
        m.SetBasePoint(QPointF(16, 100));
    }
    // Has to be called after the edits and before a test reads Rect() or sends a click, because
    // pointer tests take their coordinates from the measured elements. The caret is updated last,
    // as its place depends on the new layout.
    void layout()
    {
        m.Invalidate(&paper.c);
        m.UpdateCaret();
    }
};

// One editing step: a template, a key, or text typed into the edit box.
struct Step {
    enum Kind { Template, Key, Type } kind;
    // For a template, a is the kind and p1 to p3 its parameters; for a key, a is the key code and
    // the rest stay 0. Typed text uses only t.
    int a = 0, p1 = 0, p2 = 0, p3 = 0;
    QString t;
};
Step tpl(int k, int p1 = 0, int p2 = 0, int p3 = 0) { return {Step::Template, k, p1, p2, p3, {}}; }
Step key(int k) { return {Step::Key, k, 0, 0, 0, {}}; }
Step type(const QString& s) { return {Step::Type, 0, 0, 0, 0, s}; }

// Drives the model through the same calls a host would make. The narrowing casts wrap silently, so
// template values in a table have to stay within 0 to 255.
void RunSteps(TEquationModel& m, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Template: m.AddItem(std::uint8_t(s.a), std::uint8_t(s.p1), std::uint8_t(s.p2), std::uint8_t(s.p3)); break;
        case Step::Key: m.KeyDownProcess(std::uint16_t(s.a), 0); break;
        // Replaces the whole text of the current element instead of appending: typing "ab" and
        // then an empty string leaves no trace of "ab".
        case Step::Type: m.EditTextChanged(s.t); break;
        }
    }
}

// Hand-built counterpart of tpl(10, code): the expected trees use it wherever the steps insert a
// symbol.
std::unique_ptr<TEQSymbolChar> sym(int code)
{
    auto s = std::make_unique<TEQSymbolChar>();
    s->SetCharCode(std::uint8_t(code));
    return s;
}

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    // Fills an empty equation with the tree the steps should produce. It builds the elements
    // directly, without the model, so the two sides of the comparison are made independently.
    std::function<void(TEquation&)> expected;
};

TEST(EquationModelSequences, BuildTheTreeTheirStepsDescribe)
{
    const std::vector<SequenceCase> cases = {
        {"text typed", {tpl(1), type(QStringLiteral("x"))}, [](TEquation& r) { r.Add(text(QStringLiteral("x"))); }},
        {"emptied text keeps two spaces", {tpl(1), type(QStringLiteral("ab")), type(QString())},
         [](TEquation& r) { r.Add(text(QStringLiteral("  "))); }},
        {"x + 1",
         {tpl(1), type(QStringLiteral("x")), tpl(10, 43), tpl(1), type(QStringLiteral("1"))},
         [](TEquation& r) {
             // Each insertion lands after the previous one because the caret moves past a new
             // element at the end of a row. 43 is the character code of the plus sign.
             r.Add(text(QStringLiteral("x")));
             r.Add(sym(43));
             r.Add(text(QStringLiteral("1")));
         }},
        {"fraction, numerator typed, Right twice leaves it, then a symbol",
         {tpl(2), type(QStringLiteral("a")), key(vkRight), key(vkRight), tpl(10, 61)},
         [](TEquation& r) {
             // Nothing is typed into the denominator here, so it keeps the "2" the fraction
             // template puts there.
             auto f = std::make_unique<TEQFraction>();
             f->AddNumerator(text(QStringLiteral("a")));
             f->AddDenomerator(text(QStringLiteral("2")));
             r.Add(std::move(f));
             r.Add(sym(61));
         }},
        {"Down to the denominator, typed there",
         {tpl(2), type(QStringLiteral("1")), key(vkDown), type(QStringLiteral("n"))},
         [](TEquation& r) {
             // Typing after Down overwrites the preset "2", so the denominator is "n" and not
             // "2n".
             auto f = std::make_unique<TEQFraction>();
             f->AddNumerator(text(QStringLiteral("1")));
             f->AddDenomerator(text(QStringLiteral("n")));
             r.Add(std::move(f));
         }},
        {"root inside a fraction's numerator",
         {tpl(2), key(vkEnd), tpl(3), type(QStringLiteral("x"))},
         [](TEquation& r) {
             // End puts the caret behind the empty text that the template created, so the root
             // becomes the second element of the numerator. That text was not edited and stays
             // empty, unlike a text typed into and then cleared, which becomes two spaces.
             auto f = std::make_unique<TEQFraction>();
             f->AddNumerator(text(QString()));
             auto root = std::make_unique<TEQSquareRoot>();
             root->Add(text(QStringLiteral("x")));
             f->AddNumerator(std::move(root));
             f->AddDenomerator(text(QStringLiteral("2")));
             r.Add(std::move(f));
         }},
        {"Home then a sign goes first",
         {tpl(1), type(QStringLiteral("y")), key(vkHome), tpl(37, 2)},
         [](TEquation& r) {
             // Home sets the caret to 0, so the sign is inserted in front of "y". The first
             // template parameter, 2, becomes its style.
             auto s = std::make_unique<TEQSign>();
             s->SetStyle(2);
             r.Add(std::move(s));
             r.Add(text(QStringLiteral("y")));
         }},
        {"integral with limits",
         {tpl(4, 1)},
         [](TEquation& r) {
             // The limits come preset, "b" above and "a" below, while the main expression starts
             // empty and is the part left for the user to fill.
             auto i = std::make_unique<TEQIntegral>();
             i->SetStyle(1);
             i->AddMainExpr(text(QString()));
             i->AddSuperExpr(text(QStringLiteral("b")));
             i->AddSubExpr(text(QStringLiteral("a")));
             r.Add(std::move(i));
         }},
        {"vector style clamped to 3, value marks with exponent",
         {tpl(39, 7, 0), key(vkRight), key(vkRight), tpl(38, 0, 1)},
         [](TEquation& r) {
             // A requested style of 7 ends up as 3. The two Right keys then take the caret out of
             // the vector, so the second template lands beside it in the top row and not inside
             // it. There p1 = 0 yields style 1, and p2 = 1 adds a superscript row preset to "2".
             auto v = std::make_unique<TEQSimpleVectorEx>();
             v->SetStyle(3);
             v->Add(text(QString()));
             r.Add(std::move(v));
             auto m = std::make_unique<TEQSimpleValueEx>();
             m->SetStyle(1);
             m->SetSuperscript(1);
             m->Add(text(QString()));
             m->Add1(text(QStringLiteral("2")));
             r.Add(std::move(m));
         }},
        {"kinds without a template add nothing", {tpl(0), tpl(13), tpl(22), tpl(48), tpl(255)}, [](TEquation&) {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so that caret, current row and current element do not carry
        // over from the steps before.
        TEquationModel m;
        RunSteps(m, c.steps);
        TEquation want;
        c.expected(want);
        // Comparing exported text checks nesting and contents in one go, and a failure prints both
        // forms. Differences that ExportText does not write out would go unnoticed here.
        EXPECT_EQ(m.Equation()->ExportText(), want.ExportText());
    }
}

// Checks where the caret ends up after a single template is added to an empty equation. Kinds that
// need input make a text current and open the edit box; the others leave the outer row current
// with no current element.
TEST(EquationModelTemplates, CurrentTextRowAndEditBox)
{
    struct Case {
        int kind, p1, p2, p3;
        int row;          // sub-row of the new element that becomes current; -1 the outer row
        QString current;  // text of the current element; "<none>" when the caret stays put
        bool editBox;
    };
    const QString none = QStringLiteral("<none>");
    const std::vector<Case> cases = {
        {1, 0, 0, 0, -1, QString(), true},      {2, 0, 0, 0, 0, QString(), true},
        {3, 1, 0, 0, 0, QString(), true},       {5, 1, 1, 0, 0, QString(), true},
        {8, 0, 0, 0, 0, QString(), true},       {10, 65, 0, 0, -1, none, false},
        {11, 1, 1, 1, 0, QString(), true},      {12, 1, 1, 2, 0, QString(), true},
        {17, 0, 0, 0, 0, QString(), true},      {24, 0, 1, 0, -1, none, false},
        {24, 2, 1, 0, 1, QString(), true},      {24, 3, 2, 0, 0, QString(), true},
        {36, 2, 0, 0, 1, QString(), true},      {25, 3, 0, 0, -1, none, false},
        {32, 3, 1, 1, 0, QString(), true},      {35, 1, 1, 2, 0, QString(), true},
        {44, 1, 0, 0, 0, QStringLiteral(" "), true}, {47, 1, 0, 0, 0, QString(), true},
    };
    for (const Case& c : cases) {
        // Keeps apart rows that share a kind: the three rows of kind 24 show up as 24000, 24002
        // and 24003.
        SCOPED_TRACE(c.kind * 1000 + c.p1);
        Laid l;
        TEquationItem* e = l.m.AddItem(std::uint8_t(c.kind), std::uint8_t(c.p1), std::uint8_t(c.p2), std::uint8_t(c.p3));
        ASSERT_NE(e, nullptr);
        // Large operators share one item style, so kind 5 must report 18, whereas kind 2 reports
        // 2. A new row of one of these kinds needs no change here.
        const bool largeOperator = c.kind == 5 || c.kind == 6 || c.kind == 7 || c.kind == 23;
        EXPECT_EQ(e->ItemStyle(), largeOperator ? 18 : c.kind);
        // Counts the outer row only; the texts a template creates in its sub-rows are not part of
        // it.
        EXPECT_EQ(l.m.Equation()->Count(), 1);
        // Holds even when a sub-row has become current: the insertion moves the index from 0 to 1,
        // and the sub-row takes that index over instead of starting at 0.
        EXPECT_EQ(l.m.CaretPos(), 1);
        EXPECT_EQ(l.host.changed, 1);
        EXPECT_EQ(l.m.CurrentRow(), c.row < 0 ? l.m.Equation() : e->Items(c.row));
        if (c.current == none) {
            EXPECT_EQ(l.m.CurrentItem(), nullptr);
        } else {
            // Stops the case before the next line would dereference a null element.
            ASSERT_NE(l.m.CurrentItem(), nullptr);
            EXPECT_EQ(l.m.CurrentItem()->Expression(), c.current);
        }
        EXPECT_EQ(l.host.shown != nullptr, c.editBox);
    }
}

// An empty text has next to no width of its own, so the model has to widen the rectangle it hands
// the host, or the user would get a box too narrow to type in.
TEST(EquationModelTemplates, FractionInEmptyRowShowsABoxAtLeast20Wide)
{
    Laid l;
    l.layout();
    TEquationItem* f = l.m.AddItem(2);
    EXPECT_EQ(l.m.CurrentRow(), f->Items(0));
    EXPECT_EQ(l.host.shown, f->Items(0)->Items(0));
    EXPECT_EQ(l.host.text, QString());
    EXPECT_GE(l.host.rect.width(), 20.0);
}

// At the end of a row an insertion advances the caret, but at index 0 the caret stays in front of
// the new element. Elements added one after another at the start therefore come out in reverse
// order.
TEST(EquationModelTemplates, InsertAtCaretZeroKeepsTheIndex)
{
    TEquationModel m;
    for (int i = 0; i < 3; ++i)
        m.AddItem(10, std::uint8_t(97 + i));
    m.KeyDownProcess(vkHome, 0);
    TEquationItem* e = m.AddItem(10, 43);
    EXPECT_EQ(m.Equation()->Items(0), e);
    EXPECT_EQ(m.CaretPos(), 0);
}

TEST(EquationModelTemplates, NewElementsTakeTheCurrentColours)
{
    TEquationModel m;
    // The equation is still empty, so these calls can only affect what is added later.
    m.SetSymbolColor(0x0000FF);
    m.SetTextColor(0x00FF00);
    TEquationItem* f = m.AddItem(2);
    EXPECT_EQ(f->Color(), 0x0000FFu);
    EXPECT_EQ(f->TextColor(), 0x00FF00u);
    // The text colour has to reach the texts the template creates in its sub-rows, not just the
    // fraction itself.
    EXPECT_EQ(f->Items(1)->Items(0)->TextColor(), 0x00FF00u);
}

TEST(EquationModelKeys, LeftAndRightLeaveANumerator)
{
    Laid l;
    l.m.AddItem(10, 97);
    TEquationItem* f = l.m.AddItem(2);
    // Goes into the numerator, since adding the fraction made that the current row. The top row
    // keeps two elements, the symbol at 0 and the fraction at 1.
    l.m.AddItem(10, 98);
    // Back into the numerator: the fraction is at index 1.
    l.m.KeyDownProcess(vkHome, 0);
    ASSERT_EQ(l.m.CurrentRow(), f->Items(0));
    l.m.KeyDownProcess(vkLeft, 0);
    EXPECT_EQ(l.m.CurrentRow(), l.m.Equation());
    // Leaving to the left puts the caret at the index of the fraction, in front of it, and makes
    // the fraction current.
    EXPECT_EQ(l.m.CaretPos(), 1);
    EXPECT_EQ(l.m.CurrentItem(), f);

    TEquationModel m2;
    TEquationItem* f2 = m2.AddItem(2);
    m2.KeyDownProcess(vkEnd, 0);
    m2.KeyDownProcess(vkRight, 0);
    EXPECT_EQ(m2.CurrentRow(), m2.Equation());
    // Leaving to the right puts the caret one past the fraction, from index 0 to 1, with nothing
    // current.
    EXPECT_EQ(m2.CaretPos(), 1);
    EXPECT_EQ(m2.CurrentItem(), nullptr);
    (void)f2;
}

TEST(EquationModelKeys, UpAndDownWrapAndDescendToTheFirstText)
{
    TEquationModel m;
    TEquationItem* f = m.AddItem(2);
    m.KeyDownProcess(vkDown, 0);
    EXPECT_EQ(m.CurrentRow(), f->Items(1));
    EXPECT_EQ(m.CurrentItem(), f->Items(1)->Items(0));
    EXPECT_EQ(m.CaretPos(), 0);
    // A fraction has two rows, so Down from row 1 wraps to row 0, and the Up after it wraps from
    // row 0 back to row 1.
    m.KeyDownProcess(vkDown, 0);
    EXPECT_EQ(m.CurrentRow(), f->Items(0));
    m.KeyDownProcess(vkUp, 0);
    EXPECT_EQ(m.CurrentRow(), f->Items(1));

    // A denominator whose first element is a root: the descent goes into the radicand.
    TEquationModel n;
    TEquationItem* g = n.AddItem(2);
    n.KeyDownProcess(vkDown, 0);
    // The caret must be at 0 so that the root goes in front of the preset "2". Only as the first
    // element of the denominator can it catch the descent tested below.
    n.KeyDownProcess(vkHome, 0);
    TEquationItem* root = n.AddItem(3);
    n.KeyDownProcess(vkDown, 0); // radicand -> the root's empty index row
    n.KeyDownProcess(vkLeft, 0); // leaves the root into the denominator
    EXPECT_EQ(n.CurrentRow(), g->Items(1));
    n.KeyDownProcess(vkUp, 0);   // numerator
    n.KeyDownProcess(vkUp, 0);   // denominator again: first element the root, into its radicand
    EXPECT_EQ(n.CurrentRow(), root->Items(0));
    EXPECT_EQ(n.CurrentItem(), root->Items(0)->Items(0));
}

TEST(EquationModelKeys, OtherKeysAndEmptyTopDoNothing)
{
    TEquationModel m;
    // In an empty top row there is no owner to leave to and no lower index, so the caret stays at
    // 0.
    m.KeyDownProcess(vkLeft, 0);
    EXPECT_EQ(m.CaretPos(), 0);
    m.AddItem(10, 97);
    m.KeyDownProcess(65, 0);
    // The key handler only moves the caret; removing an element goes through DeleteEquationItem.
    m.KeyDownProcess(ui::vkDelete, 0);
    EXPECT_EQ(m.CaretPos(), 1);
    EXPECT_EQ(m.Equation()->Count(), 1);
}

TEST(EquationModelKeys, NavigationWorksInsideACopiedInEquation)
{
    TEquation src;
    auto f = std::make_unique<TEQFraction>();
    f->AddNumerator(text(QStringLiteral("1")));
    f->AddDenomerator(text(QStringLiteral("x")));
    src.Add(std::move(f));
    TEquationModel m;
    Host h(m);
    m.SetEquation(&src);
    EXPECT_EQ(h.changed, 1);
    // Held as a pointer because the symbol inserted below may shift the index of the fraction.
    TEquationItem* copy = m.Equation()->Items(0);
    m.KeyDownProcess(vkLeft, 0);
    m.AddItem(10, 97);
    m.KeyDownProcess(vkRight, 0);
    m.KeyDownProcess(vkDown, 0); // the caret stands in the top row: no owner, no change
    EXPECT_EQ(m.CurrentRow(), m.Equation());
    m.KeyDownProcess(vkHome, 0);
    // Into the fraction through a click would need layout; the links are what matters here.
    EXPECT_EQ(copy->Items(0)->ParentObj(), copy);
    // Parent links have to lead to the model's own equation and not to src. Leaving a nested row
    // depends on them.
    EXPECT_EQ(copy->ParentObj(), m.Equation());
}

// With prev set, the element before the caret goes: caret 3 removes index 2 and leaves "ab".
// Without it the element at the caret goes: caret 1 removes index 1 and leaves "ac". At caret 0
// both forms remove the first element, and at the end the forward form finds nothing and leaves
// "abc".
TEST(EquationModelDeletion, BackspaceAndDeleteAroundTheCaret)
{
    struct Case {
        int caret;
        bool prev;
        QString left; // the codes of the symbols left, in order
    };
    const std::vector<Case> cases = {
        {3, true, QStringLiteral("ab")}, {1, true, QStringLiteral("bc")}, {1, false, QStringLiteral("ac")},
        {0, true, QStringLiteral("bc")}, {0, false, QStringLiteral("bc")}, {3, false, QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret * 10 + c.prev);
        TEquationModel m;
        Host h(m);
        for (int i = 0; i < 3; ++i)
            m.AddItem(10, std::uint8_t(97 + i));
        // Starting from index 0 makes the number of Right keys equal to the caret position under
        // test.
        m.KeyDownProcess(vkHome, 0);
        for (int i = 0; i < c.caret; ++i)
            m.KeyDownProcess(vkRight, 0);
        const int before = h.changed;
        m.DeleteEquationItem(c.prev);
        // One notification per call, including the case at the end of the row where nothing is
        // removed.
        EXPECT_EQ(h.changed, before + 1);
        QString left;
        // The unchecked cast is valid because the row was filled with kind 10 only.
        for (int i = 0; i < m.Equation()->Count(); ++i)
            left += QChar(static_cast<TEQSymbolChar*>(m.Equation()->Items(i))->CharCode());
        EXPECT_EQ(left, c.left);
    }
}

TEST(EquationModelDeletion, AStructureGoesWithItsContentsAndEmptyRowsStillNotify)
{
    TEquationModel m;
    Host h(m);
    m.DeleteEquationItem(true);
    EXPECT_EQ(h.changed, 1);
    m.AddItem(2);
    m.EditTextChanged(QStringLiteral("k"));
    // The numerator inherited index 1 from the outer row: one step to 0, one out.
    m.KeyDownProcess(vkLeft, 0);
    m.KeyDownProcess(vkLeft, 0);
    ASSERT_EQ(m.CurrentRow(), m.Equation());
    // Leaving to the left put the caret at index 0, in front of the fraction, so a forward delete
    // takes the whole structure with the text in it.
    m.DeleteEquationItem(false);
    EXPECT_EQ(m.Equation()->Count(), 0);
    EXPECT_EQ(m.CurrentItem(), nullptr);
}

TEST(EquationModelDeletion, MixedNumberDeletedWhileItsWholeNumberIsCurrent)
{
    TEquationModel m;
    TEquationItem* mixed = m.AddItem(17);
    // For this kind the current text comes from sub-row 2, although the template table expects
    // sub-row 0 as the current row. The current element therefore need not lie in the current row,
    // and code that clears it cannot rely on that.
    EXPECT_EQ(m.CurrentItem(), mixed->Items(2)->Items(0));
    m.KeyDownProcess(vkLeft, 0);
    m.KeyDownProcess(vkLeft, 0);
    m.DeleteEquationItem(false);
    EXPECT_EQ(m.CurrentItem(), nullptr);
    m.EditTextChanged(QStringLiteral("gone")); // must not touch the freed text
    EXPECT_EQ(m.Equation()->Count(), 0);
}

TEST(EquationModelReplacement, LoadingReturnsToTheTop)
{
    TEquationModel m;
    m.AddItem(2);
    m.AddItem(3);
    // The caret is now in the root within the numerator, rows that the load is about to replace.
    // Current row and current element must both be reset, or they would point into the old tree.
    ASSERT_NE(m.CurrentRow(), m.Equation());
    TEquation other;
    other.Add(text(QStringLiteral("z")));
    m.SetEquation(&other);
    EXPECT_EQ(m.CurrentRow(), m.Equation());
    EXPECT_EQ(m.CurrentItem(), nullptr);
    m.KeyDownProcess(vkEnd, 0);
    EXPECT_EQ(m.CaretPos(), 1);

    // Enters a nested row again, so that the text import is tested for the same reset as
    // SetEquation.
    m.AddItem(2);
    int index = 0;
    const QString form = other.ExportText();
    EXPECT_TRUE(m.ImportFrom(form, index));
    EXPECT_EQ(m.CurrentRow(), m.Equation());
    // No element is current after loading, so typed text has nowhere to go and "z" must survive.
    m.EditTextChanged(QStringLiteral("q"));
    EXPECT_EQ(m.Equation()->Items(0)->Expression(), QStringLiteral("z"));
}

TEST(EquationModelReplacement, DamagedInputLeavesAnEmptyTopRowToEditOn)
{
    TEquationModel m;
    m.AddItem(2);
    m.AddItem(3);
    int index = 0;
    EXPECT_FALSE(m.ImportFrom(QStringLiteral("001100220"), index));
    // A failed import leaves an empty row, with neither the old fraction nor a partly read tree in
    // it.
    EXPECT_EQ(m.Equation()->Count(), 0);
    const std::uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(m.LoadFromBuffer(junk, nullptr));
    // Every navigation key has to cope with an empty top row, where there is no element, no
    // sub-row and no owner to move to.
    for (std::uint16_t k : {vkLeft, vkRight, vkUp, vkDown, vkEnd, vkHome})
        m.KeyDownProcess(k, 0);
    m.DeleteEquationItem(true);
    m.EditTextChanged(QStringLiteral("x"));
    EXPECT_EQ(m.CurrentRow(), m.Equation());
    EXPECT_NE(m.AddItem(1), nullptr);
    EXPECT_EQ(m.Equation()->Count(), 1);
}

TEST(EquationModelPointer, AClickInsideANumeratorMakesItTheCurrentRow)
{
    Laid l;
    TEquationItem* f = l.m.AddItem(2);
    l.m.EditTextChanged(QStringLiteral("abc"));
    l.m.KeyDownProcess(vkDown, 0);
    l.m.NextItem(); // back to the top row
    l.layout();
    // If the numerator were still current, the check after the click would prove nothing.
    ASSERT_EQ(l.m.CurrentRow(), l.m.Equation());
    TEquationItem* num = f->Items(0)->Items(0);
    const QRectF r = num->Rect();
    // One unit inside the right edge lies past the centre of the text, so the caret goes behind
    // it, to index 1.
    l.m.MouseClick(TMouseButton::Left, 0, float(r.right() - 1), float(r.center().y()));
    EXPECT_EQ(l.m.CurrentRow(), f->Items(0));
    EXPECT_EQ(l.m.CurrentItem(), num);
    EXPECT_EQ(l.m.CaretPos(), 1);
    EXPECT_EQ(l.host.text, QStringLiteral("abc"));
    EXPECT_EQ(l.host.shown, nullptr); // a single click does not open the box
}

TEST(EquationModelPointer, ClicksPlaceTheCaretByElementCentres)
{
    Laid l;
    for (int i = 0; i < 3; ++i)
        l.m.AddItem(10, std::uint8_t(97 + i));
    l.layout();
    const QRectF first = l.m.Equation()->Items(0)->Rect();
    const QRectF last = l.m.Equation()->Items(2)->Rect();
    const float y = float(first.center().y());
    // Left of the first centre gives caret 0; right of the last centre gives 3, the number of
    // elements. The caret is drawn on the matching outer edge in each case.
    l.m.MouseClick(TMouseButton::Left, 0, float(first.left() + 1), y);
    EXPECT_EQ(l.m.CaretPos(), 0);
    EXPECT_FLOAT_EQ(float(l.m.CaretLocation().x()), float(first.left()));
    l.m.MouseClick(TMouseButton::Left, 0, float(last.right() - 1), y);
    EXPECT_EQ(l.m.CaretPos(), 3);
    EXPECT_FLOAT_EQ(float(l.m.CaretLocation().x()), float(last.right()));
    // A double-click's own press is left to DoubleClick.
    l.m.MouseClick(TMouseButton::Left, ui::ssDouble, float(first.left() + 1), y);
    // Had the press been handled, the caret would have jumped to 0, since the point is the one
    // from the first click.
    EXPECT_EQ(l.m.CaretPos(), 3);
}

TEST(EquationModelPointer, ShiftClickSelectsACompositeAndColoursApplyToItAlone)
{
    Laid l;
    l.m.AddItem(1);
    l.m.EditTextChanged(QStringLiteral("x"));
    TEquationItem* f = l.m.AddItem(2);
    l.m.KeyDownProcess(vkRight, 0);
    l.m.KeyDownProcess(vkRight, 0);
    l.layout();
    const QRectF r = f->Rect();
    // The fraction's bar lies between its rows: no sub-row holds that point.
    const QPointF bar(r.center().x(), f->Items(0)->BoundsRect().bottom() + 0.01);
    // The offset of 0.01 survives the conversion to float, whose steps at coordinates in the low
    // hundreds are far smaller.
    l.m.MouseClick(TMouseButton::Left, ui::ssShift, float(bar.x()), float(bar.y()));
    ASSERT_EQ(l.m.CurrentItem(), f);
    EXPECT_TRUE(l.m.Selecting());
    l.m.SetSymbolColor(0x0000FF);
    EXPECT_EQ(f->Color(), 0x0000FFu);
    // With a selection the colour goes to the selected element alone, so the text beside it keeps
    // its initial 0.
    EXPECT_EQ(l.m.Equation()->Items(0)->Color(), 0u);

    // A plain click on the same point drops the selection, after which a colour applies to the
    // equation's elements in general, as the text in front shows.
    l.m.MouseClick(TMouseButton::Left, 0, float(bar.x()), float(bar.y()));
    EXPECT_FALSE(l.m.Selecting());
    l.m.SetSymbolColor(0x00FF00);
    EXPECT_EQ(l.m.Equation()->Items(0)->Color(), 0x00FF00u);
}

TEST(EquationModelPointer, DoubleClickOpensTheEditBoxOverAText)
{
    Laid l;
    l.m.AddItem(1);
    l.m.EditTextChanged(QStringLiteral("word"));
    l.m.AddItem(10, 43);
    l.layout();
    TEquationItem* t = l.m.Equation()->Items(0);
    // Unlike a single click, this opens the box, so the host must get both the element's position
    // and its text.
    l.m.DoubleClick(float(t->Rect().center().x()), float(t->Rect().center().y()));
    EXPECT_EQ(l.host.shown, t);
    EXPECT_EQ(l.host.text, QStringLiteral("word"));
    EXPECT_EQ(l.m.CurrentItem(), t);
}

TEST(EquationModelNext, EnterMovesNumeratorToDenominatorThenToTheTop)
{
    Laid l;
    TEquationItem* f = l.m.AddItem(2);
    l.layout();
    l.m.NextItem();
    EXPECT_EQ(l.m.CurrentRow(), f->Items(1));
    EXPECT_EQ(l.host.shown, f->Items(1)->Items(0));
    // The box is refilled with the preset text of the denominator as the caret moves there.
    EXPECT_EQ(l.host.text, QStringLiteral("2"));
    l.m.NextItem();
    EXPECT_EQ(l.m.CurrentRow(), l.m.Equation());
    // With no row left to fill, the model hides the box as it returns to the top.
    EXPECT_EQ(l.host.shown, nullptr);
    l.m.NextItem(); // in the top row: nothing
    EXPECT_EQ(l.m.CurrentRow(), l.m.Equation());
}

} // namespace
} // namespace lumora::equation::test
