// The holder's owner measuring and drawing of the list kinds (2, 3, 5) and the multiple-choice
// exercise's own drawing and top-question events, driven on rendered forms.
#include "base/canvas/dib_canvas.h"
#include "controls/selection_control.h"
#include "exercises/arranger.h"
#include "exercises/checker.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/matcher.h"
#include "exercises/qa_exercise.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include "complex_fixture.h"
#include "holder_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <map>

using namespace lumora;
using namespace lumora::exercises;

namespace {

// The owner's mark: kOwnerInk on the surface, kOwnerColor as the canvas's colour (red low).
constexpr std::uint32_t kOwnerInk = 0xFFE01010u;
// The low byte 0xE0 is red, followed by 0x10 for green and 0x10 for blue. Drawn opaque that is
// 0xFFE01010, the same pixel as kOwnerInk, so OwnerInk counts marks made with either constant.
constexpr base::TColor kOwnerColor = 0x1010E0;

// Most of the holder's drawing events are taken up when an exercise is created, so a test that
// wants owner drawing assigns them before it calls Add or AddBlock.
struct HolderOwnerDraw : ::testing::Test, fixture::HolderForm {
    controls::TExerciseControl* Add(int kind, const QString& text)
    {
        return AddBlock(kind, ExerciseTextBlock(text));
    }
    // Gives null when the record is refused, so callers assert the result before using it.
    controls::TExerciseControl* AddBlock(int kind, const QByteArray& data)
    {
        return AddRecord(kind, data) ? holder->Exercise() : nullptr;
    }
    // Counts exact matches only. Pixels blended at the edge of a mark are left out, which is why
    // the tests ask for more than zero and not for an area.
    static int OwnerInk(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == kOwnerInk ? 1 : 0;
        return n;
    }
};

// Other tests pick rows by position (0 is kind 2, 1 is kind 3, 2 is kind 5), so the order matters.
// The texts are UTF-8 and have to be read with QString::fromUtf8.
const struct {
    int kind;
    const char* text;
    const char* drawn; // one text the owner is handed to draw
} kListKinds[] = {
    {2, "Where is the book?\\2\\under the table\non the table\nin the bag\\", "on the table"},
    {3, "1\\I am a student.\n2\\She have two cats.", "She have two cats."},
    {5, "apple\nbook\\2,1\nquyển sách\nquả táo", "quả táo"},
};

TEST_F(HolderOwnerDraw, ListKindsAreMeasuredAndDrawnByTheHoldersEvents)
{
    for (const auto& k : kListKinds) {
        SCOPED_TRACE(k.kind);
        std::vector<ui::TObject*> measureSenders;
        std::vector<ui::TObject*> drawSenders;
        QStringList drawn;
        // Both handlers are assigned anew in each round before the exercise is added, and they
        // refer to that round's own vectors.
        holder->OnMeasureItem = [&](ui::TObject* sender, int, const QString&, float width) {
            measureSenders.push_back(sender);
            EXPECT_GT(width, 0);
            return 40.0f;
        };
        holder->OnDrawItem = [&](ui::TObject* sender, base::TDibCanvas& canvas, int, const QRectF& rect,
                                 const QString& text) {
            drawSenders.push_back(sender);
            drawn << text;
            // The inner canvas is drawn on directly, so the item's rectangle is scaled by hand.
            // With a factor of 2, a left edge of 10 becomes 20 and the 20 x 10 mark becomes 40 x
            // 20.
            const float s = canvas.ScaleFactor();
            canvas.Canvas()->Fill.Color = kOwnerInk;
            canvas.Canvas()->FillRect(QRectF(rect.left() * s, rect.top() * s, 20 * s, 10 * s), 1);
        };
        controls::TExerciseControl* control = Add(k.kind, QString::fromUtf8(k.text));
        ASSERT_TRUE(control);
        const QImage image = RenderShown(QStringLiteral("holder_owner_draw_kind_%1").arg(k.kind));
        ASSERT_FALSE(measureSenders.empty());
        ASSERT_FALSE(drawSenders.empty());
        for (ui::TObject* s : measureSenders)
            EXPECT_EQ(s, control);
        for (ui::TObject* s : drawSenders)
            EXPECT_EQ(s, control);
        // Asks for one known text and not for the whole list, since questions, answers and
        // repeated drawings are handed over as well.
        EXPECT_TRUE(drawn.contains(QString::fromUtf8(k.drawn))) << drawn.join('|').toStdString();
        EXPECT_GT(OwnerInk(image), 0) << "the owner's drawing shows";
    }
}

TEST_F(HolderOwnerDraw, ControlsCreatedWithoutTheEventsDrawTheirOwnTexts)
{
    auto* qa = dynamic_cast<TQAExerciseControl*>(Add(2, QString::fromUtf8(kListKinds[0].text)));
    ASSERT_TRUE(qa);
    EXPECT_FALSE(qa->QAModel().OnMeasureItem);
    EXPECT_FALSE(qa->QAModel().OnDrawItem);
    // Assigned later: the shown control keeps its own drawing.
    int calls = 0;
    // The exercise already exists, so this handler must stay uncalled when it is drawn.
    holder->OnDrawItem = [&](ui::TObject*, base::TDibCanvas&, int, const QRectF&, const QString&) { ++calls; };
    RenderShown(QStringLiteral("holder_owner_draw_none"));
    EXPECT_EQ(calls, 0);
    // The holder's draw event is set by now but its measure event is not, so for the checker and
    // the matcher only the missing measure handler is checked.
    auto* checker = dynamic_cast<TExerciseChecker*>(Add(3, QString::fromUtf8(kListKinds[1].text)));
    ASSERT_TRUE(checker);
    EXPECT_FALSE(checker->Checker().OnMeasureItem);
    auto* matcher = dynamic_cast<TExerciseMatcher*>(Add(5, QString::fromUtf8(kListKinds[2].text)));
    ASSERT_TRUE(matcher);
    EXPECT_FALSE(matcher->Matcher().OnMeasureItem);
}

TEST_F(HolderOwnerDraw, MultipleChoiceReportsTheQuestionIndexOfEachText)
{
    auto* qa = dynamic_cast<TQAExerciseControl*>(
        Add(2, QStringLiteral("First?\\1\\yes\nno\\Second?\\2\\red\nblue\\")));
    ASSERT_TRUE(qa);
    std::vector<std::pair<int, QString>> texts;
    // Set on the model itself, past the holder, so the sender is the model and not the control.
    qa->QAModel().OnDrawItem = [&](TQAExerciseModel* model, base::TDibCanvas&, int index, const QRectF&,
                                   const QString& text) {
        EXPECT_EQ(model, &qa->QAModel());
        texts.emplace_back(index, text);
    };
    qa->QAModel().ClearCaches(); // the questions drawn before the handler came are drawn again
    RenderShown(QStringLiteral("holder_owner_draw_qa_index"));
    // The index is that of the question, repeated for its answers: "yes" and "no" both come with
    // 0, "red" and "blue" with 1.
    const std::vector<std::pair<int, QString>> expected = {
        {0, "First?"}, {0, "yes"}, {0, "no"}, {1, "Second?"}, {1, "red"}, {1, "blue"}};
    // Every drawing of the exercise hands the texts over in this order.
    ASSERT_GE(texts.size(), expected.size());
    // The form may be drawn more than once, so only the first six texts are compared.
    texts.resize(expected.size());
    EXPECT_EQ(texts, expected);
}

TEST_F(HolderOwnerDraw, MultipleChoiceReportsEachNewTopQuestion)
{
    QString text;
    // Twelve questions make the exercise more than two views high, which the ASSERT below
    // confirms. A shorter one could not scroll question 3 to the top.
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("Question %1: which word is a noun?\\1\\book\nrun\nquickly\\").arg(i);
    auto* qa = dynamic_cast<TQAExerciseControl*>(Add(2, text));
    ASSERT_TRUE(qa);
    TQAExerciseModel& m = qa->QAModel();
    ASSERT_GT(m.GetExerciseHeight(), int(m.Height()) * 2);
    std::vector<int> tops;
    // Notes the first question in view at each report, so tops becomes the history of top
    // questions.
    m.OnTopChange = [&](TQAExerciseModel* sender) {
        int first = -1;
        int last = -1;
        sender->GetItemsInView(first, last);
        tops.push_back(first);
    };
    m.ChangeOrigin(2); // still inside the first question
    EXPECT_TRUE(tops.empty());
    m.ScrollToQuestion(3);
    m.ScrollToQuestion(3); // no move, no report
    std::uint16_t key = ui::vkHome;
    QChar ch;
    qa->KeyDown(key, ch, 0);
    // Scrolling to question 3 adds 3, repeating it adds nothing, and the Home key returns to
    // question 0. A report too many would break the comparison just as a missing one would.
    EXPECT_EQ(tops, (std::vector<int>{3, 0}));
    RenderShown(QStringLiteral("holder_owner_draw_qa_top"));
}

TEST_F(HolderOwnerDraw, ArrangerLinesAreDrawnAndMeasuredByTheHoldersEvents)
{
    std::vector<ui::TObject*> senders;
    QStringList drawn;
    // The height is returned through h. Measuring and drawing share the senders list, so one loop
    // below checks both.
    holder->OnArrangeMeasureItem = [&](ui::TObject* sender, int, controls::TQRTListItem&, int& h) {
        senders.push_back(sender);
        h = 60;
    };
    holder->OnArrangeDrawItem = [&](ui::TObject* sender, base::TDibCanvas& canvas, int, controls::TQRTListItem& item,
                                    bool) {
        senders.push_back(sender);
        drawn << item.Content;
        // Here the mark goes through the holder's canvas class and takes the item's own
        // coordinates, with no scaling by hand.
        canvas.FillRect(QRectF(item.x + 30, item.y + 4, 40, 20), kOwnerColor, 1);
    };
    auto* arranger = dynamic_cast<TExerciseArranger*>(Add(4, QStringLiteral("I get up\nI have breakfast\nI go to school")));
    ASSERT_TRUE(arranger);
    TExerciseArrangerModel& m = arranger->Arranger();
    EXPECT_FALSE(m.AutoLineHeight) << "an owner-drawn arranger leaves its line heights to the owner";
    const QImage image = RenderShown(QStringLiteral("holder_owner_draw_arranger"));
    ASSERT_EQ(m.Count(), 3);
    // The handler asked for 60 and each line ends up 64 high, so the model adds 4 to the owner's
    // height.
    for (int i = 0; i < m.Count(); ++i)
        EXPECT_EQ(m.GetListItem(i)->Height, 64) << i;
    ASSERT_FALSE(senders.empty());
    for (ui::TObject* s : senders)
        EXPECT_EQ(s, arranger);
    EXPECT_TRUE(drawn.contains(QStringLiteral("I go to school"))) << drawn.join('|').toStdString();
    EXPECT_GT(OwnerInk(image), 0);

    // The line picked up to move is the owner's drawing too.
    m.SetItemIndex(0);
    const QRectF r = m.GetItemRect(0);
    // The line is already selected, and this tap at its centre is what picks it up; the dragger is
    // there to inspect only after that.
    m.DoTapped(0, float(r.center().x()), float(r.center().y()));
    ASSERT_TRUE(m.Arranging());
    ASSERT_TRUE(arranger->Dragger());
    // Converted to plain ARGB so that the pixels can be compared with kOwnerInk.
    const QImage dragger = arranger->Dragger()->Bitmap().convertToFormat(QImage::Format_ARGB32);
    lumora::test::SaveTestOutput(dragger, QStringLiteral("holder_owner_draw_arranger_dragger"));
    EXPECT_GT(OwnerInk(dragger), 0);
}

TEST_F(HolderOwnerDraw, ArrangerWithoutTheEventMeasuresItsOwnLines)
{
    int calls = 0;
    // Only the measure event is assigned, without the draw event. The arranger must then keep its
    // automatic line height and never ask this handler, so calls stays at 0.
    holder->OnArrangeMeasureItem = [&](ui::TObject*, int, controls::TQRTListItem&, int& h) {
        ++calls;
        h = 36;
    };
    auto* arranger = dynamic_cast<TExerciseArranger*>(Add(4, QStringLiteral("one\ntwo")));
    ASSERT_TRUE(arranger);
    EXPECT_TRUE(arranger->Arranger().AutoLineHeight);
    RenderShown(QStringLiteral("holder_owner_draw_arranger_own"));
    EXPECT_EQ(calls, 0);
}

TEST_F(HolderOwnerDraw, CompositeExerciseFontIsMappedByTheHoldersEvent)
{
    using namespace lumora::exercises::fixture;
    const QByteArray items = Record(TExerComplexItemType::diEdit, 20, 20, 140, 44, 0, QStringLiteral("went"));
    // The closing 14 is the stored font size that the handler below receives.
    const QByteArray block = ComplexBlock("QRTDF", DexRecordOf(Scene(600, 300)), items, 1, 1, 14);
    std::vector<ui::TObject*> senders;
    QStringList asked;
    // Name, size and raise are all changed through references, and the model takes the changed
    // values.
    holder->OnMapFont = [&](ui::TObject* sender, QString& name, float& size, int& raise) {
        senders.push_back(sender);
        asked << name;
        name = QStringLiteral("DejaVu Sans");
        size = size * 1.5f;
        raise = 3;
    };
    auto* complex = dynamic_cast<TExerciseComplex*>(AddBlock(7, block));
    ASSERT_TRUE(complex);
    const TExerComplexModel& m = complex->Complex();
    // Nothing has been drawn yet, so the single call came while the exercise was being created.
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], complex);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(m.FontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(m.Font().Family, QStringLiteral("DejaVu Sans"));
    // The stored size of 14 times 1.5 gives 21.
    EXPECT_FLOAT_EQ(m.Font().Size, 21.0f);
    EXPECT_EQ(m.RaiseEdit(), 3);
    RenderShown(QStringLiteral("holder_owner_draw_mapped_font"));

    // Without a handler the stored family stands.
    holder->OnMapFont = nullptr;
    auto* plain = dynamic_cast<TExerciseComplex*>(AddBlock(7, block));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Complex().FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(plain->Complex().RaiseEdit(), 0);
}

TEST_F(HolderOwnerDraw, MultipleChoiceDrawsAQuestionAgainOnlyWhenItChanged)
{
    std::map<int, int> drawn; // question -> texts drawn
    // Assigned before the exercise is added, so the questions are drawn through it from the start.
    // A question missing from the map was not drawn again.
    holder->OnDrawItem = [&](ui::TObject*, base::TDibCanvas&, int index, const QRectF&, const QString&) {
        ++drawn[index];
    };
    auto* qa = dynamic_cast<TQAExerciseControl*>(
        Add(2, QStringLiteral("First?\\1\\yes\nno\\Second?\\2\\red\nblue\\Third?\\1\\cat\ndog\\")));
    ASSERT_TRUE(qa);
    TQAExerciseModel& m = qa->QAModel();
    ASSERT_EQ(m.Count(), 3);
    // Draws, compares and then empties the counts, so each step sees only what was drawn since the
    // one before. RenderShown sets the fill and refreshes the content every time, and neither may
    // cause unchanged questions to be drawn again.
    auto step = [&](const char* what, const std::map<int, int>& expected) {
        RenderShown(QStringLiteral("holder_owner_draw_qa_cache"));
        EXPECT_EQ(drawn, expected) << what;
        drawn.clear();
    };
    // Each question hands over three texts, its own and two answers, so a full drawing counts 3
    // for each.
    step("first drawing", {{0, 3}, {1, 3}, {2, 3}});
    step("nothing changed", {});
    const QRectF answer = m.GetItem(1)->Answers[1].Region;
    // The region is given in content coordinates, while the mouse works in the view, so the scroll
    // offset is taken off: a centre at 100 with an origin of 10 is clicked at 90.
    ASSERT_TRUE(m.MouseDown(float(answer.center().x()), float(answer.center().y() - m.Origin().y())));
    step("an answer of the second question chosen", {{1, 3}});
    m.SetSelectRange(2, 2);
    step("the third question highlighted", {{2, 3}});
    // Scrolling moves questions that are already drawn, so no text is asked for.
    m.ChangeOrigin(10);
    step("scrolled", {});
    m.Done();
    // The second question was answered with its second answer, the one its text marks with 2, so
    // it looks the same after checking and is not drawn again.
    step("checked: the unanswered ones show as wrong", {{0, 3}, {2, 3}});
    // Narrower: every question is drawn again (the resize may draw before its new layout too).
    qa->SetBounds(0, 0, 500, 400);
    RenderShown(QStringLiteral("holder_owner_draw_qa_cache_narrow"));
    // Only the number of questions is compared, because a question may have been drawn more than
    // once.
    EXPECT_EQ(drawn.size(), 3u);
    // This drawing did not go through step, so the counts have to be emptied by hand before the
    // next one.
    drawn.clear();
    step("nothing changed since", {});
    qa->SetNumberColor(0x0000FF);
    // The new colour is applied by the control's delayed update, so the timer handler is called
    // directly instead of waiting for it to fire.
    qa->WaitUpdateTimer()->OnTimer(nullptr);
    step("another number colour", {{0, 3}, {1, 3}, {2, 3}});
}

} // namespace
