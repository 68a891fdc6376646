/*
 * Tests the sentence-marking exercise, first through its model and then through the control that
 * paints it. A data line gives a sentence and its expected mark, a press on a row's box steps that
 * row's mark, and Done compares the marks with the expected ones. Hints are subtracted from the
 * score and survive ReDo, which clears the marks. After Done a press no longer changes a mark, so
 * another attempt starts with ReDo.
 */
#include "exercises/checker.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace lumora::exercises {
namespace {

TEST(Checker, DataLinesGiveSentenceAndExpectedMark)
{
    // The line splits at the first backslash only, so later ones stay in the sentence. A number
    // that no box can show, or text that is no number, becomes 0.
    const struct {
        const char* line;
        const char* sentence;
        int answer;
    } cases[] = {
        {"2\\It is red.", "It is red.", 2},
        {"It is red.", "It is red.", 0}, // unmarked is right
        {"x\\S", "S", 0},
        {"\\S", "S", 0},
        {"7\\S", "S", 0},   // no box shows 7: read as "no number"
        {"300\\S", "S", 0}, // would wrap to 44 in a byte
        {"-1\\S", "S", 0},
        {"1\\a\\b", "a\\b", 1},
    };
    for (const auto& c : cases) {
        const TExerCheckerItem item = TExerciseCheckerModel::ParseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(item.Sentence, QString::fromUtf8(c.sentence)) << c.line;
        EXPECT_EQ(item.Answer, c.answer) << c.line;
        EXPECT_EQ(item.Status, 0) << c.line;
    }
    // All three line endings are accepted and blank lines give no item, so b is the second item
    // each time.
    for (const char* text : {"1\\a\r\n\r\n2\\b\r\n", "1\\a\n\n2\\b\n", "1\\a\r\r2\\b"}) {
        TExerciseCheckerModel m(QRectF(0, 0, 300, 200));
        m.SetDataText(QString::fromUtf8(text));
        ASSERT_EQ(m.ItemCount(), 2) << text;
        EXPECT_EQ(m.Item(1).Sentence, "b");
    }
}

TEST(Checker, MarkCycleFollowsStatusNumber)
{
    // Number 1 switches between empty and 2, and 3 goes round as 0, 1, 2, 0. The other numbers
    // tried act alike: 0, 1, 2, then back to 1, so a marked box cannot be emptied.
    const struct {
        int statusNumber;
        int after0, after1, after2;
    } cases[] = {{0, 1, 2, 1}, {1, 2, 2, 0}, {2, 1, 2, 1}, {3, 1, 2, 0}, {4, 1, 2, 1}, {255, 1, 2, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TExerciseCheckerModel::NextMark(0, c.statusNumber), c.after0) << c.statusNumber;
        EXPECT_EQ(TExerciseCheckerModel::NextMark(1, c.statusNumber), c.after1) << c.statusNumber;
        EXPECT_EQ(TExerciseCheckerModel::NextMark(2, c.statusNumber), c.after2) << c.statusNumber;
    }
}

TEST(Checker, ScoreHintsAndCanDone)
{
    TExerciseCheckerModel m(QRectF(0, 0, 400, 300));
    m.SetStatusNumber(3);
    m.SetDataText("1\\I go to school every day.\n2\\She go to school.\n1\\They are students.");
    EXPECT_TRUE(m.CanDone()) << "with three marks an empty box is an answer too";
    m.SetStatusNumber(1);
    EXPECT_FALSE(m.CanDone());
    m.SetStatusNumber(3);
    ASSERT_TRUE(m.MouseDown(float(m.Item(0).ButtonRng.center().x()), float(m.Item(0).ButtonRng.center().y())));
    EXPECT_EQ(m.Item(0).Status, 1);
    m.MouseDown(float(m.Item(1).ButtonRng.center().x()), float(m.Item(1).ButtonRng.center().y()));
    m.MouseDown(float(m.Item(1).ButtonRng.center().x()), float(m.Item(1).ButtonRng.center().y()));
    EXPECT_EQ(m.Item(1).Status, 2);
    // Two of three marks match; the third box is empty and expects 1. No hint has been used yet.
    EXPECT_NEAR(m.Done(), 2.0f / 3.0f, 1e-4);
    EXPECT_EQ(m.Status(), controls::TExerciseState::esDone);
    EXPECT_FALSE(m.CanDone());
    EXPECT_FALSE(m.MouseDown(float(m.Item(2).ButtonRng.center().x()), float(m.Item(2).ButtonRng.center().y())))
        << "marks change only while doing";

    m.ReDo();
    EXPECT_EQ(m.Item(0).Status, 0);
    // x = 30 falls in the sentence, which starts at 25, and not in the box. Such a press makes the
    // row current, which Hint relies on, and leaves its mark alone.
    m.MouseDown(30, float(m.Item(2).Region.center().y()));
    EXPECT_EQ(m.Current(), 2);
    m.Hint();
    EXPECT_EQ(m.Item(2).Status, 1);
    EXPECT_EQ(m.HintCount(), 1);
    m.Answer();
    EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    m.ReDo();
    m.Answer();
    m.ReDo();
    for (int i = 0; i < 3; ++i)
        m.MouseDown(float(m.Item(i).ButtonRng.center().x()), float(m.Item(i).ButtonRng.center().y()));
    // The loop leaves all three at 1. The second expects 2, so it gets another press and all
    // match.
    m.MouseDown(float(m.Item(1).ButtonRng.center().x()), float(m.Item(1).ButtonRng.center().y()));
    EXPECT_NEAR(m.Done(), (3.0f - 1.0f) / 3.0f, 1e-4) << "the hint count is kept over Redo";

    TExerciseCheckerModel empty(QRectF(0, 0, 300, 200));
    empty.SetDataText("\r\n\r\n");
    EXPECT_EQ(empty.ItemCount(), 0);
    EXPECT_EQ(empty.Done(), 0);
}

TEST(Checker, LayoutRowsAndNarrowControl)
{
    TExerciseCheckerModel m(QRectF(0, 0, 400, 300));
    m.SetDataText("1\\Short.\n2\\A much longer sentence that has to wrap onto a few lines in the column of text "
                  "beside its box, as learners write.");
    ASSERT_EQ(m.ItemCount(), 2);
    const TExerCheckerItem& a = m.Item(0);
    const TExerCheckerItem& b = m.Item(1);
    EXPECT_EQ(a.Region.left(), 25);
    EXPECT_EQ(a.Region.top(), 1);
    // The box takes 30 and the margins 24, so the text ends at 346 and the box spans 354 to 384.
    EXPECT_NEAR(a.Region.right(), 400 - 30 - 24, 1e-3);
    EXPECT_GE(a.Region.height(), 30) << "at least the box size";
    EXPECT_NEAR(b.Region.top(), a.Region.bottom() + 2, 1e-3);
    EXPECT_GT(b.Region.height(), a.Region.height());
    EXPECT_NEAR(a.ButtonRng.left(), a.Region.right() + 8, 1e-3);
    EXPECT_EQ(a.ButtonRng.width(), 30);
    EXPECT_EQ(m.ExerciseHeight(), int(b.Region.bottom() + 0.5));

    // By the same sum the right edge would be 20 - 30 - 24 = -34, left of the start at 25, so the
    // width needs a lower bound.
    TExerciseCheckerModel narrow(QRectF(0, 0, 20, 100));
    narrow.SetDataText("1\\A sentence in a control too narrow for its column.");
    EXPECT_GE(narrow.Item(0).Region.width(), 1);
    // Expected marks out of range never reach drawing.
    narrow.SetDataText("7\\x\n300\\y");
    narrow.Answer();
    EXPECT_EQ(narrow.Item(0).Status, 0);
    EXPECT_EQ(narrow.Item(1).Status, 0);
}

TEST(Checker, PointerAnsweringOnTheRenderedControl)
{
    ui::TForm form;
    form.SetClientSize(420, 320);
    auto* checker = new TExerciseChecker(&form);
    checker->SetParent(&form);
    checker->SetBounds(0, 0, 420, 320);
    checker->SetFill({controls::TBrushKind::Solid, 0xFFFFFFFFu});
    checker->SetDataText(QString::fromUtf8("1\\I have lived here since 2010.\n"
                                           "2\\She don't like coffee.\n"
                                           "1\\We were at home yesterday.\n"
                                           "2\\He go to work by bus."));
    int changes = 0;
    checker->OnChanged = [&](ui::TObject*) { ++changes; };
    TExerciseCheckerModel& m = checker->Checker();
    // Taps on boxes: 1 for the first, 1 then 2 for the second.
    const auto tap = [&](int row) {
        // Item rectangles are in model coordinates; the control expects its own, so the scroll
        // offset comes off.
        const QPointF c = m.Item(row).ButtonRng.center();
        checker->DoMouseClicked(0, float(c.x()), float(c.y() - m.Origin().y()));
    };
    tap(0);
    tap(1);
    tap(1);
    checker->DoMouseClicked(0, 40, float(m.Item(2).Region.center().y()));
    // Three box taps and one press on a sentence: choosing a row reports a change as well, even
    // with no mark altered.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(m.Item(0).Status, 1);
    EXPECT_EQ(m.Item(1).Status, 2);
    EXPECT_EQ(m.Current(), 2);
    // Taken before Done changes what is drawn; copy makes the picture independent of the control's
    // bitmap.
    QImage doing = checker->Model()->DibCanvas().Bitmap()->copy();
    EXPECT_NEAR(checker->Done(), 0.5, 1e-4);
    QImage done(420, 320, QImage::Format_ARGB32_Premultiplied);
    done.fill(Qt::white);
    {
        QPainter p(&done);
        checker->Paint(p);
    }
    lumora::test::SaveTestOutput(done, "exercise_checker_done");
    EXPECT_NE(doing, done) << "the done form shows the wrong signs";
}

} // namespace
} // namespace lumora::exercises
