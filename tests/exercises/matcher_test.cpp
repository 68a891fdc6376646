/*
 * Checks the matching exercise, where left items are joined to right items, first on the bare
 * model and then on a control inside a form. A text is parsed into two columns and a partner index
 * for each left item, and shuffling, hints, answering and scoring all work from those indexes. The
 * last test sends mouse events to the control, reads the joins back from its model, and looks for
 * the wrong line in the painted pixels.
 */
#include "exercises/matcher.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace lumora::exercises {
namespace {

// Lists, for each left item in order, the zero-based index of its right partner, or -1 for none.
std::vector<int> Partners(const TExerciseMatcherModel& m)
{
    std::vector<int> out;
    for (int i = 0; i < m.LeftCount(); ++i)
        out.push_back(m.Left(i).Correct);
    return out;
}

TEST(Matcher, TextFormGivesItemsAndPartners)
{
    // Left lines come before the backslash, then one-based keys, then right lines: keys 2,1 give
    // partners 1 and 0. A key that is no number, below 1 or past the last right item gives -1,
    // surplus keys are ignored, blank lines are skipped, and a text without a key line gives no
    // items.
    const struct {
        const char* text;
        int left, right;
        std::vector<int> partners;
    } cases[] = {
        {"dog\ncat\n\\2,1\ncon mèo\ncon chó", 2, 2, {1, 0}},
        {"dog\ncat\\2,x\nmèo\nchó", 2, 2, {1, -1}},
        {"a\nb\\3,1\nx\ny", 2, 2, {-1, 0}}, // no third right item
        {"a\nb\\-1,0\nx\ny", 2, 2, {-1, -1}},
        {"a\\1,2,1\nx\ny", 1, 2, {0}},
        {"a\r\n\r\nb\r\n\\2,1\r\n\r\nx\r\n\r\ny\r\n", 2, 2, {1, 0}},
        {"a\nb\nno key line", 0, 0, {}},
    };
    for (const auto& c : cases) {
        TExerciseMatcherModel m(QRectF(0, 0, 400, 300));
        m.SetDataText(QString::fromUtf8(c.text));
        EXPECT_EQ(m.LeftCount(), c.left) << c.text;
        EXPECT_EQ(m.RightCount(), c.right) << c.text;
        EXPECT_EQ(Partners(m), c.partners) << c.text;
    }
    TExerciseMatcherModel m(QRectF(0, 0, 400, 300));
    m.SetDataText("a\\1\nx");
    m.SetDataText("");
    EXPECT_EQ(m.LeftCount(), 1) << "an empty text changes nothing";
    EXPECT_EQ(m.Right(0).Sentence, "x");
}

TEST(Matcher, ShuffleKeepsPartnersAndEnds)
{
    // A fixed seed makes the shuffles repeat from run to run.
    std::mt19937 rng(29);
    const auto random = [&](int bound) { return int(rng() % unsigned(bound)); };
    TExerciseMatcherModel one(QRectF(0, 0, 400, 300));
    one.SetDataText("dog\\1\ncon chó");
    one.Shuffle(random); // must return: there is no other position
    EXPECT_EQ(one.Right(0).Sentence, QString::fromUtf8("con chó"));
    for (int n : {2, 5}) {
        QString left, key, right;
        for (int i = 0; i < n; ++i) {
            left += QString("L%1\n").arg(i);
            key += QString(i ? ",%1" : "%1").arg(i + 1);
            right += QString("\nR%1").arg(i);
        }
        // For n = 2 the text is L0, L1, then keys 1,2, then R0, R1, so before the shuffle item i
        // is paired with item i. Afterwards the partner index must still lead from Li to Ri,
        // wherever Ri has moved.
        TExerciseMatcherModel m(QRectF(0, 0, 400, 300));
        m.SetDataText(left + "\\" + key + right);
        m.Shuffle(random);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(m.Right(m.Left(i).Correct).Sentence, QString("R%1").arg(i)) << n;
    }
}

TEST(Matcher, ColumnWidths)
{
    TExerciseMatcherModel m(QRectF(0, 0, 400, 300));
    m.SetDataText("a\\1\nx");
    // A negative width becomes 0, which means automatic, and a width from 1 to 79 is raised to 80.
    const struct {
        int in, out;
    } cases[] = {{50, 80}, {-5, 0}, {1, 80}, {79, 80}, {80, 80}, {150, 150}};
    for (const auto& c : cases) {
        m.SetFixedLeftWidth(c.in);
        EXPECT_EQ(m.FixLeftWidth(), c.out) << c.in;
    }
    m.SetFixedLeftWidth(0);
    EXPECT_NEAR(m.LeftWidth(), (400 - 80) / 2.0, 1e-3);
    EXPECT_NEAR(m.RightWidth(), m.LeftWidth(), 1e-3);
    // The option packs two 16-bit widths: the low half holds 70000 - 65536 = 4464, the high half
    // 60000. Both are far wider than the 400 available.
    m.SetOption((70000u & 0xFFFFu) | (60000u << 16));
    EXPECT_LE(m.LeftWidth() + m.RightWidth() + 80 + 8, 400 + 16) << "fixed columns shrink to fit";
    EXPECT_GE(m.LeftWidth(), 1);

    // At 60 wide, the even split would be (60 - 80) / 2 = -10, so the columns need a floor of 1.
    TExerciseMatcherModel narrow(QRectF(0, 0, 60, 300));
    narrow.SetDataText("a long sentence\\1\nanother long sentence");
    EXPECT_GE(narrow.LeftWidth(), 1);
    narrow.SetFixedLeftWidth(200);
    narrow.SetFixedRightWidth(200);
    EXPECT_EQ(narrow.LeftWidth(), 1);
    EXPECT_EQ(narrow.RightWidth(), 1);
}

TEST(Matcher, ScoringHintsAndCanDone)
{
    TExerciseMatcherModel m(QRectF(0, 0, 400, 300));
    m.SetDataText("one\ntwo\nthree\nfour\\2,1,4,3\nhai\nmột\nbốn\nba");
    EXPECT_FALSE(m.CanDone());
    // Hint works on the current item, so the press has to select one first.
    m.MouseDown(ui::TMouseButton::Left, 10, float(m.Left(0).Region.center().y()));
    EXPECT_EQ(m.CurrentIndex(), 0);
    m.Hint();
    EXPECT_EQ(m.Left(0).CurrentConnect, 1);
    EXPECT_TRUE(m.CanDone());
    m.Answer();
    EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    EXPECT_FALSE(m.CanDone());
    // Answer put the state to answered; scoring happens from doing in practice, Done counts anyway.
    EXPECT_NEAR(m.Done(), 0.75f, 1e-4) << "one hint, all four joined right";
    m.ReDo();
    EXPECT_EQ(m.HintCount(), 0) << "this kind clears its hints on Redo";
    EXPECT_EQ(m.Left(0).CurrentConnect, -1);

    TExerciseMatcherModel distractor(QRectF(0, 0, 400, 300));
    // The single key belongs to a, which leaves b without a partner. Answer leaves b unjoined, and
    // both items count as right.
    distractor.SetDataText("a\nb\\1\nx");
    distractor.Answer();
    EXPECT_EQ(distractor.Done(), 1.0f) << "a left item without partner is right when unjoined";

    TExerciseMatcherModel empty(QRectF(0, 0, 400, 300));
    EXPECT_EQ(empty.Done(), 0);
    EXPECT_EQ(empty.Status(), controls::TExerciseState::esDoing);
}

TEST(Matcher, DraggedLinesJoinItemsOnTheRenderedControl)
{
    ui::TForm form;
    form.SetClientSize(420, 260);
    auto* control = new TExerciseMatcher(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 420, 260);
    control->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
    control->SetDataText(QString::fromUtf8("apple\nbook\nhouse\\3,1,2\nquyển sách\nngôi nhà\nquả táo"));
    int changes = 0;
    control->OnChanged = [&](ui::TObject*) { ++changes; };
    TExerciseMatcherModel& m = control->Matcher();
    // Drags from the centre of a left button to the centre of a right one. Positions are read from
    // the model on each call, and the drag must be active only between press and release.
    const auto drag = [&](int left, int right) {
        const QRectF from = m.Left(left).ButtonRgn;
        const QRectF to = m.Right(right).ButtonRgn;
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(from.center().x()), float(from.center().y()));
        EXPECT_TRUE(m.Dragging());
        control->MouseMove(ui::ssLeft, float(to.center().x()), float(to.center().y()));
        control->MouseUp(ui::TMouseButton::Left, 0, float(to.center().x()), float(to.center().y()));
        EXPECT_FALSE(m.Dragging());
    };
    drag(0, 2);
    drag(1, 0);
    drag(2, 0); // wrong: two left items may join one right item
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(m.Left(0).CurrentConnect, 2);
    EXPECT_EQ(m.Left(2).CurrentConnect, 0);
    EXPECT_EQ(m.Origin().y(), 0) << "dragging a line does not pan";
    // The key 3,1,2 means partners 2, 0 and 1. The first two drags match and the third joins 0
    // instead of 1, so two of three are right.
    EXPECT_NEAR(control->Done(), 2.0f / 3.0f, 1e-4);
    QImage image(420, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter p(&image);
        control->Paint(p);
    }
    lumora::test::SaveTestOutput(image, "exercise_matcher_done");
    // The wrong line is red somewhere between the columns.
    bool red = false;
    // Searches only between the columns, 24 pixels in from each, and stops at the first red pixel.
    // The low green and blue limits keep the white background from counting.
    for (int x = int(m.LeftWidth()) + 24; x < int(420 - m.RightWidth()) - 24 && !red; ++x)
        for (int y = 0; y < 260 && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

} // namespace
} // namespace lumora::exercises
