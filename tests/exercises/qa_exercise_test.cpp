/*
 * Follows question data from text to score: parsing, layout, taps, hints, scrolling and rendering.
 * Correct answers are numbered from 1, with 0 for none, while CurrentSelect counts from 0 with -1
 * for nothing chosen, so a right choice is one less than the stored number. Tests on the bare
 * model aim their taps at an answer's Region, which is valid only after layout. Answer, and Done
 * when there are questions, end the doing state; ReDo brings it back and clears the choices.
 */
#include "exercises/qa_exercise.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora;
using namespace lumora::exercises;

namespace {

using Q = TQAParsedQuestion;

// A control filling a form of the given size; the form owns it.
TQAExerciseControl* PlaceControl(ui::TForm& form, int width, int height)
{
    form.SetClientSize(width, height);
    auto* control = new TQAExerciseControl(&form);
    control->SetParent(&form);
    control->SetSize(float(width), float(height));
    return control;
}

TEST(QAExercise, ParsesDataTexts)
{
    // A question is three fields, text, number and answers, and a field counts only once its
    // closing backslash is reached. So "tail" is dropped, and four bare backslashes close four
    // empty fields: one full question and the text of a second. A question that stops after its
    // text, like "Second", has no answers and 0 as correct. A number that does not parse or does
    // not fit 16 bits, such as 70000, also gives 0.
    struct Case {
        const char* name;
        QString text;
        std::vector<Q> expected;
    } cases[] = {
        {"example", QStringLiteral("Which one?\\2\\cat\r\ndog\r\nbird\\"), {{"Which one?", {"cat", "dog", "bird"}, 2}}},
        {"four fields",
         QStringLiteral("First\\1\\only\\Second\\"),
         {{"First", {"only"}, 1}, {"Second", {}, 0}}},
        {"breaks of every kind, empty lines dropped",
         QStringLiteral("\r\nQ\n\\1\\\na\r\rb\n\nc\r\n\\"),
         {{"Q", {"a", "b", "c"}, 1}}},
        {"correct not a number", QStringLiteral("Q\\abc\\a\\"), {{"Q", {"a"}, 0}}},
        {"correct past 16 bits", QStringLiteral("Q\\70000\\a\\"), {{"Q", {"a"}, 0}}},
        {"text after the last backslash", QStringLiteral("Q\\1\\a\\tail"), {{"Q", {"a"}, 1}}},
        {"empty text", QString(), {}},
        {"no backslash", QStringLiteral("just text"), {}},
        {"only backslashes", QStringLiteral("\\\\\\\\"), {{"", {}, 0}, {"", {}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseQADataText(c.text), c.expected);
    }
}

TEST(QAExercise, Scoring)
{
    // The mark is right choices less hints, divided by the questions, and it is not cut off at 0.
    // In the first case choices 0, 1, 0, 2 against 1, 2, 3, 1 give two right, less one hint: 1/4.
    // In the fourth, one right less two hints over three questions gives -1/3.
    struct Case {
        const char* name;
        std::vector<int> correct;  // per question (each has three answers)
        std::vector<int> choices;  // -1 none
        int hintsBefore;           // hints taken on question 0 before choosing
        float mark;
    } cases[] = {
        {"two right of four, one hint", {1, 2, 3, 1}, {0, 1, 0, 2}, 1, 0.25f},
        {"correct 0 left unchosen is not right", {0, 1}, {-1, 0}, 0, 0.5f},
        {"nothing chosen", {1, 2}, {-1, -1}, 0, 0.0f},
        {"more hints than right answers", {1, 2, 3}, {0, 0, 0}, 2, -1.0f / 3},
        {"no question", {}, {}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQAExerciseModel m(QRectF(0, 0, 400, 300));
        for (int k : c.correct)
            m.AddItem(QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, k);
        for (int h = 0; h < c.hintsBefore; ++h) {
            // Hints count only on a valid current question: tap its first answer first.
            const QRectF r = m.GetItem(0)->Answers[0].Region;
            ASSERT_TRUE(m.MouseDown(float(r.center().x()), float(r.center().y())));
            // In the cases that take hints the tap has already chosen the right answer, and each
            // Hint still counts.
            m.Hint();
        }
        EXPECT_EQ(m.HintCount(), c.hintsBefore);
        // These choices overwrite whatever the tap and the hints left selected, so only the hint
        // count carries into the score.
        for (std::size_t i = 0; i < c.choices.size(); ++i)
            m.GetItem(int(i))->CurrentSelect = c.choices[i];
        EXPECT_NEAR(m.Done(), c.mark, 1e-5);
        EXPECT_EQ(m.Status(), c.correct.empty() ? controls::TExerciseState::esDoing : controls::TExerciseState::esDone);
    }
}

TEST(QAExercise, HintAndAnswerNeverChooseAMissingAnswer)
{
    TQAExerciseModel m(QRectF(0, 0, 400, 300));
    // A has correct 0 and B has 5 with three answers, so neither has an answer to show. C's 2 is
    // its last answer, index 1.
    m.SetDataText(QStringLiteral("A\\0\\x\ny\nz\\B\\5\\x\ny\nz\\C\\2\\x\ny\\"));
    ASSERT_EQ(m.Count(), 3);
    const QRectF r = m.GetItem(0)->Answers[1].Region;
    ASSERT_TRUE(m.MouseDown(float(r.center().x()), float(r.center().y())));
    m.Hint();
    EXPECT_EQ(m.HintCount(), 0) << "no correct answer to show: no hint spent";
    EXPECT_EQ(m.GetItem(0)->CurrentSelect, 1);
    m.Answer();
    EXPECT_EQ(m.GetItem(0)->CurrentSelect, -1);
    EXPECT_EQ(m.GetItem(1)->CurrentSelect, -1);
    EXPECT_EQ(m.GetItem(2)->CurrentSelect, 1);
    EXPECT_EQ(m.Status(), controls::TExerciseState::esAnswered);
    // Drawing has to cope with answered questions whose selection is -1. PrepareContext comes
    // before BeginScene, and drawing stays between BeginScene and EndScene.
    m.PrepareContext();
    ASSERT_TRUE(m.DibCanvas().BeginScene());
    m.DrawControl(m.DibCanvas());
    m.DibCanvas().EndScene();
    m.ReDo();
    EXPECT_EQ(m.GetItem(2)->CurrentSelect, -1);
    EXPECT_TRUE(m.Doing());
}

TEST(QAExercise, LayoutColumnsAndHeights)
{
    const QString shortAnswers = QStringLiteral("Pick\\1\\on\nin\nat\nby\\");
    const QString longAnswers =
        QStringLiteral("Pick\\1\\She has been living here since she was a child\nThey went to the market yesterday\\");
    // Short answers fit two columns at 400 and 800 but not at 120; the long ones need a single
    // column even at 400. At 800 a picture wider than the control leaves the two columns as they
    // are.
    struct Case {
        float width;
        const QString* text;
        bool picture;
        bool twoColumns;
    } cases[] = {
        {120, &shortAnswers, false, false}, {400, &shortAnswers, false, true}, {800, &shortAnswers, false, true},
        {400, &longAnswers, false, false},  {800, &shortAnswers, true, true},  {120, &longAnswers, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.picture);
        TQAExerciseModel m(QRectF(0, 0, c.width, 300));
        m.SetDataText(*c.text);
        if (c.picture) {
            // Assigning the field does not lay anything out by itself, so UpdateControl has to run
            // before the regions are read.
            m.GetItem(0)->Picture = QImage(int(c.width) + 100, 40, QImage::Format_ARGB32);
            m.UpdateControl();
        }
        const TQAQuestionItem& q = *m.GetItem(0);
        const bool two = q.Answers[0].Region.top() == q.Answers[1].Region.top();
        EXPECT_EQ(two, c.twoColumns);
        if (two) {
            EXPECT_GT(q.Answers[1].Region.left(), q.Answers[0].Region.right());
        }
        for (const TQAAnswerItem& a : q.Answers) {
            EXPECT_GE(a.Region.width(), 1);
            EXPECT_NEAR(a.CheckRegion.right() + 8, a.Region.left(), 1e-3);
        }
        // There is one question, so the sum over questions is just its own height, rounded before
        // the other parts are added.
        EXPECT_EQ(m.GetExerciseHeight(), int(std::lround(q.Height)) + m.RequestHeight() + 64);
    }
}

TEST(QAExercise, TapsChooseOnlyWhileDoing)
{
    TQAExerciseModel m(QRectF(0, 0, 400, 120));
    m.SetDataText(QStringLiteral("One\\1\\a\nb\\Two\\2\\c\nd\\Three\\1\\e\nf\\Four\\1\\g\nh\\"));
    EXPECT_FALSE(m.CanDone());
    // Regions are in content coordinates and do not move with the origin, so the tap subtracts
    // originY: at 100 the same answer is tapped 100 higher in the view. The last pass leaves
    // answer 1 chosen in each question, which the checks below rely on.
    for (float originY : {0.0f, 100.0f}) {
        SCOPED_TRACE(originY);
        m.SetOrigin(QPointF(0, originY));
        for (int qi = 0; qi < m.Count(); ++qi) {
            for (int a = 0; a < 2; ++a) {
                const QRectF r = m.GetItem(qi)->Answers[std::size_t(a)].Region;
                ASSERT_TRUE(m.MouseDown(float(r.center().x()), float(r.center().y()) - originY));
                EXPECT_EQ(m.GetItem(qi)->CurrentSelect, a);
                EXPECT_EQ(m.CurrentQuestion(), qi);
            }
        }
    }
    // Between the question text and the first answer nothing is chosen.
    m.SetOrigin(QPointF(0, 0));
    const TQAQuestionItem& q0 = *m.GetItem(0);
    EXPECT_FALSE(m.MouseDown(5, float(q0.Region.top()) + 2));
    EXPECT_TRUE(m.Choosen());
    EXPECT_TRUE(m.CanDone());
    m.Done();
    const QRectF r = m.GetItem(0)->Answers[0].Region;
    // Done has ended the doing state, so this tap on the other answer must be refused and the
    // choice must stay at 1.
    EXPECT_FALSE(m.MouseDown(float(r.center().x()), float(r.center().y())));
    EXPECT_EQ(m.GetItem(0)->CurrentSelect, 1);
}

TEST(QAExercise, ViewRangeScrollingAndKeys)
{
    ui::TForm form;
    TQAExerciseControl* control = PlaceControl(form, 300, 150);
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("Question %1\\1\\yes\nno\\").arg(i + 1);
    control->SetDataText(text);
    TQAExerciseModel& m = control->QAModel();
    ASSERT_EQ(m.Count(), 8);
    int first = 0, last = 0;
    m.GetItemsInView(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_GE(last, 0);
    m.ScrollToQuestion(3);
    EXPECT_EQ(m.Origin().y(), m.GetItem(3)->Region.top());
    m.GetItemsInView(first, last);
    EXPECT_EQ(first, 3);
    m.ScrollToQuestion(99);
    EXPECT_EQ(m.Origin().y(), m.GetItem(3)->Region.top()) << "out of range is ignored";
    // Each key starts from where the one before left the view, so the order of the entries
    // matters. Down adds 8 and Up takes 8 off; Next adds the view height, 8 + 150 = 158, and Prior
    // takes it off again. The end of the range is the content height less those 150.
    struct Key {
        std::uint16_t key;
        double expected; // < 0: the end of the scroll range
    } keys[] = {{ui::vkHome, 0}, {ui::vkDown, 8}, {ui::vkDown, 16}, {ui::vkUp, 8}, {ui::vkNext, 158},
                {ui::vkPrior, 8}, {ui::vkEnd, -1}};
    const double end = m.GetExerciseHeight() - 150;
    for (const Key& k : keys) {
        std::uint16_t key = k.key;
        QChar ch;
        control->KeyDown(key, ch, 0);
        EXPECT_EQ(m.Origin().y(), k.expected < 0 ? end : k.expected) << k.key;
    }
    // Both ends of the range are included and count from 0.
    m.SetSelectRange(1, 2);
    EXPECT_FALSE(m.GetItem(0)->Selected);
    EXPECT_TRUE(m.GetItem(1)->Selected);
    EXPECT_TRUE(m.GetItem(2)->Selected);
    EXPECT_FALSE(m.GetItem(3)->Selected);
}

TEST(QAExercise, RenderedDoingAnsweredDone)
{
    ui::TForm form;
    TQAExerciseControl* control = PlaceControl(form, 420, 300);
    control->SetDataText(QStringLiteral("Chọn từ đúng: She ___ to school every day.\\2\\go\ngoes\ngoing\ngone\\"
                                        "Từ nào trái nghĩa với \"hot\"?\\3\\warm\nboiling\ncold\\"));
    TQAExerciseModel& m = control->QAModel();
    const QRectF r = m.GetItem(0)->Answers[0].Region;
    // The origin is still 0, so content and control coordinates agree and no shift is needed. The
    // tap picks "go", index 0, while the stored 2 means "goes", index 1, so the question is wrong.
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(r.center().x()), float(r.center().y()));
    control->MouseUp(ui::TMouseButton::Left, 0, float(r.center().x()), float(r.center().y()));
    EXPECT_EQ(m.GetItem(0)->CurrentSelect, 0);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_exercise_doing"));
    EXPECT_NEAR(m.Done(), 0.0f, 1e-6);
    EXPECT_TRUE(m.GetItem(0)->IsWrong);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_exercise_done"));
    m.Answer();
    EXPECT_EQ(m.GetItem(1)->CurrentSelect, 2);
    test::SaveTestOutput(form.PaintToImage(), QStringLiteral("qa_exercise_answered"));
}

} // namespace

TEST(QAExercise, SettingsChangedTogetherAreLaidOutOnce)
{
    ui::TForm form;
    form.SetClientSize(400, 300);
    auto* control = new TQAExerciseControl(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 400, 300);
    control->SetDataText(QStringLiteral("Where is Huế?\\2\\In the south\r\nIn the centre\\"));
    TQAExerciseModel& m = control->QAModel();
    const float before = float(m.GetItem(0)->Answers[0].Region.left());
    // The setters leave the old layout standing and start a timer, so several changes cost one
    // layout. Code that reads regions right after a setter still gets the old positions.
    control->SetIndent(100);
    control->SetNumberWidth(70);
    control->SetIndent(100); // no change: nothing more to do
    EXPECT_FLOAT_EQ(float(m.GetItem(0)->Answers[0].Region.left()), before) << "not laid out yet";
    ASSERT_TRUE(control->WaitUpdateTimer()->Enabled());
    EXPECT_EQ(control->WaitUpdateTimer()->Interval(), 25);
    // Called by hand because the test does not run an event loop to fire it. The handler switches
    // the timer off itself; left on, it would repeat the layout every 25 ms.
    control->WaitUpdateTimer()->OnTimer(control->WaitUpdateTimer()); // the timer fires once
    EXPECT_FALSE(control->WaitUpdateTimer()->Enabled());
    EXPECT_FLOAT_EQ(float(m.GetItem(0)->Answers[0].Region.left()), before + 50) << "the indent moved by 50";
}
