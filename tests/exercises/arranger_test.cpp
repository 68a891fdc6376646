/*
 * Drives the line-ordering exercise, first as a bare model and then as a control on a form. Text
 * is split into lines and an optional answer part, the lines may be shuffled on loading, and one
 * tap selects a line, a second lifts it and a third places it. The score is the number of lines in
 * their right place less the hints used, divided by the line count. The seed and the shuffle
 * setting have to be in place before the data is set.
 */
#include "exercises/arranger.h"

#include "support/test_output.h"

#include "base/input/gesture.h"
#include "controls/selection_control.h"
#include "platform/ui/form.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;

namespace {

QStringList Order(const TExerciseArrangerModel& m)
{
    QStringList out;
    for (int i = 0; i < m.Count(); ++i)
        out << m.GetListItem(i)->Content;
    return out;
}

QImage Paint(TExerciseArrangerModel& m)
{
    QImage image(int(m.Region().width()), int(m.Region().height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    m.PaintContent(p, QPointF(0, 0), 1, 1);
    return image;
}

// The rectangle is read afresh for each tap, so the tap hits whatever line stands at that index
// now.
void Tap(TExerciseArrangerModel& m, int index)
{
    const QRectF r = m.GetItemRect(index);
    m.DoTapped(0, float(r.center().x()), float(r.center().y()));
}

TEST(Arranger, ParsesTextForms)
{
    // An entry that is missing, unreadable, repeated or out of range falls back to the line's own
    // place, so 2,1,9 gives 2,1,3. If that place is taken, as in 5,1,2 where the first two lines
    // would both claim 1, the answer part is dropped and the given order is right.
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
        std::vector<int> right;
    } cases[] = {
        {"given order", QStringLiteral("a\nb\nc"), {"a", "b", "c"}, {1, 2, 3}},
        {"two swapped", QStringLiteral("a\r\nb\\\r\n2,1"), {"a", "b"}, {2, 1}},
        {"three", QStringLiteral("a\nb\nc\\3,1,2"), {"a", "b", "c"}, {3, 1, 2}},
        {"out of range, its place taken", QStringLiteral("a\nb\nc\\5,1,2"), {"a", "b", "c"}, {1, 2, 3}},
        {"duplicate, its place taken", QStringLiteral("a\nb\nc\\2,2,1"), {"a", "b", "c"}, {1, 2, 3}},
        {"no number, its place taken", QStringLiteral("a\nb\nc\\x,1,2"), {"a", "b", "c"}, {1, 2, 3}},
        {"missing number, its place free", QStringLiteral("a\nb\nc\\2,1"), {"a", "b", "c"}, {2, 1, 3}},
        {"out of range, its place free", QStringLiteral("a\nb\nc\\2,1,9"), {"a", "b", "c"}, {2, 1, 3}},
        {"too few numbers", QStringLiteral("a\nb\nc\\1"), {"a", "b", "c"}, {1, 2, 3}},
        {"clash leaves no permutation", QStringLiteral("a\nb\nc\\2,x,x"), {"a", "b", "c"}, {1, 2, 3}},
        {"empty lines and trailing blanks", QStringLiteral("a  \n\n b\r\n\r\n  \n"), {"a", " b"}, {1, 2}},
        {"empty", QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TArrangerText t = ParseArrangerText(c.text);
        EXPECT_EQ(t.Lines, c.lines);
        EXPECT_EQ(t.RightPositions, c.right);
    }
}

TEST(Arranger, ShuffleNeverHandsOutTheRightOrder)
{
    for (int n : {0, 1, 2, 3, 5}) {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("line %1").arg(i + 1);
        // A plain random shuffle of two lines would be right about half the time and one of five
        // lines about once in 120, so 1000 seeds would expose it. Zero or one line has no wrong
        // order to hand out.
        for (std::uint32_t seed = 0; seed < 1000; ++seed) {
            TExerciseArrangerModel m(QRectF(0, 0, 300, 200));
            m.SetSeed(seed);
            m.SetDataBuffer(lines.join(u'\n'));
            ASSERT_EQ(m.Count(), n);
            if (n >= 2) {
                ASSERT_FALSE(m.InRightOrder()) << n << " lines, seed " << seed;
            } else {
                ASSERT_EQ(Order(m), lines);
            }
        }
    }
}

TEST(Arranger, Scoring)
{
    {
        // Two lines whose answer part swaps them: right only after the learner swaps them.
        TExerciseArrangerModel m(QRectF(0, 0, 300, 200));
        // Set before the data, because loading is when the shuffle happens; b then stands first
        // and belongs in place 2.
        m.AutoShuffle = false;
        m.SetDataBuffer(QStringLiteral("b\na\\2,1"));
        EXPECT_FALSE(m.InRightOrder());
        m.MoveItem(0, 1);
        EXPECT_NEAR(m.Done(), 1.0f, 1e-6);
    }
    {
        TExerciseArrangerModel m(QRectF(0, 0, 300, 200));
        m.SetSeed(7);
        m.SetDataBuffer(QStringLiteral("one\ntwo\nthree\nfour"));
        m.SetItemIndex(0);
        m.Hint();
        EXPECT_EQ(m.HintCount(), 1);
        m.Answer();
        EXPECT_EQ(Order(m), (QStringList{"one", "two", "three", "four"}));
        EXPECT_EQ(m.Done(), 0.0f) << "after Answer the score is 0";
        m.ReDo();
        EXPECT_EQ(m.HintCount(), 1);
        // Put it right by hand, with the one hint already used: (4 - 1) / 4.
        while (!m.InRightOrder())
            for (int i = 0; i < m.Count(); ++i)
                if (m.GetItemData(i) != i + 1)
                    m.MoveItem(i, m.GetItemData(i) - 1);
        // Each move shifts the lines in between and can push a placed one away, so the loop above
        // repeats its passes until all four are right.
        EXPECT_NEAR(m.Done(), 0.75f, 1e-6);
    }
    // With no lines there is nothing to divide by; the mark must be 0, not the NaN of 0 / 0.
    TExerciseArrangerModel empty(QRectF(0, 0, 300, 200));
    empty.SetDataBuffer(QString());
    EXPECT_EQ(empty.Done(), 0.0f);
}

TEST(Arranger, AnswerEndsOnAnyAnswerPart)
{
    // None of these answer parts is a permutation of 1 to 3, and taken literally no order could
    // satisfy them. Each falls back to the given order, which Answer can reach.
    for (const char* text : {"a\nb\nc\\2,2,1", "a\nb\nc\\5,1,2", "a\nb\nc\\1", "a\nb\nc\\x,1"}) {
        SCOPED_TRACE(text);
        TExerciseArrangerModel m(QRectF(0, 0, 300, 200));
        m.SetSeed(3);
        m.SetDataBuffer(QString::fromLatin1(text));
        m.Answer();
        EXPECT_TRUE(m.InRightOrder());
        EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    }
}

TEST(Arranger, TapToPickAndTapToPlace)
{
    TExerciseArrangerModel m(QRectF(0, 0, 320, 240));
    m.AutoShuffle = false;
    m.SetDataBuffer(QStringLiteral("I get up at six.\nThen I have breakfast.\nAfter that I go to school.\nI come home at "
                                   "four.\\2,1,4,3"));
    int created = 0, hidden = 0;
    QImage dragger;
    m.OnCreateDragger = [&](TExerciseArrangerModel*, const QImage& b, float offset) {
        ++created;
        dragger = b;
        EXPECT_GT(offset, 0);
    };
    m.OnHideDragger = [&](TExerciseArrangerModel*) { ++hidden; };
    test::SaveTestOutput(Paint(m), QStringLiteral("arranger_doing"));

    Tap(m, 0); // selects
    EXPECT_EQ(m.ItemIndex(), 0);
    EXPECT_FALSE(m.Arranging());
    Tap(m, 0); // starts the move
    EXPECT_TRUE(m.Arranging());
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(dragger.isNull());
    Tap(m, 2); // places it at index 2, the lines between shift up
    EXPECT_FALSE(m.Arranging());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(m.ItemIndex(), 2);
    EXPECT_EQ(Order(m), (QStringList{"Then I have breakfast.", "After that I go to school.", "I get up at six.",
                                     "I come home at four."}));
    EXPECT_EQ(m.GetListItem(0)->Number, 1);
    // Hint moves the selected line to its right place.
    m.Hint();
    // After the tap the lines' right places read 1, 4, 2, 3 from the top, and the line with 2 is
    // selected. The hint moves it up one, giving 1, 2, 4, 3: two are right, and less one hint that
    // is 1 / 4.
    EXPECT_EQ(m.GetItemData(m.ItemIndex()), m.ItemIndex() + 1);
    const float mark = m.Done();
    EXPECT_NEAR(mark, (2.0f - 1.0f) / 4.0f, 1e-6);
    test::SaveTestOutput(Paint(m), QStringLiteral("arranger_done"));
    Tap(m, 0);
    EXPECT_FALSE(m.Arranging()) << "no moves once done";
    m.Answer();
    test::SaveTestOutput(Paint(m), QStringLiteral("arranger_answered"));
}

} // namespace

TEST(ArrangerControl, ReorderedByTapsOnAForm)
{
    // The recognizer and the control share this clock, which moves only when the test moves it.
    // Both it and the recognizer are declared before the form and so outlive it.
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [&now] { return now; }};
    ui::TForm form;
    form.SetClientSize(360, 240);
    auto* control = new TExerciseArranger(&form);
    control->SetParent(&form);
    control->SetGestureRecognizer(&gesture);
    control->SetClock([&now] { return std::int64_t(now); });
    control->SetBounds(0, 0, 360, 240);
    control->SetAutoShuffle(false);
    control->SetDataText(QStringLiteral("the cat\r\nsat on\r\nthe mat\\2,1,3"));
    TExerciseArrangerModel& m = control->Arranger();
    ASSERT_EQ(m.Count(), 3);
    // Model coordinates serve as control coordinates here, since the control sits at 0, 0 and the
    // test does not scroll it. The 40 passes between press and release; the 1000 sets the next tap
    // apart.
    auto tap = [&](int index) {
        const QPointF p = m.GetItemRect(index).center();
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(p.x()), float(p.y()));
        now += 40;
        control->MouseUp(ui::TMouseButton::Left, 0, float(p.x()), float(p.y()));
        now += 1000;
    };
    tap(0); // selects
    tap(0); // starts the move: the dragger shows the line
    ASSERT_TRUE(m.Arranging());
    ASSERT_TRUE(control->Dragger());
    EXPECT_TRUE(control->Dragger()->Visible());
    test::SaveTestOutput(form.PaintToImage(), "arranger_control_moving");
    tap(1); // places it
    EXPECT_FALSE(m.Arranging());
    EXPECT_FALSE(control->Dragger()->Visible());
    EXPECT_EQ(Order(m), QStringList({"sat on", "the cat", "the mat"}));
    // The order is already right, yet the state stays at doing until Done is called: Done both
    // scores and closes the exercise.
    EXPECT_EQ(control->Status(), controls::TExerciseState::esDoing);
    EXPECT_FLOAT_EQ(control->Done(), 1.0f);
    EXPECT_EQ(control->Status(), controls::TExerciseState::esDone) << "the control sees the model's state";
    EXPECT_FALSE(control->CanDone());
    test::SaveTestOutput(form.PaintToImage(), "arranger_control_done");
    control->ReDo();
    control->Answer();
    EXPECT_EQ(control->Status(), controls::TExerciseState::esAnswered);
    test::SaveTestOutput(form.PaintToImage(), "arranger_control_answered");
}
