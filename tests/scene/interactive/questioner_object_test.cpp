/*
 * Exercises a questioner object, a picture with numbered buttons whose click names a question. A
 * helper builds the question block with a separate exercise model, and the fixture loads it
 * through a data handle, the same path a script's Data setting takes. A click then sets the
 * current question, runs the custom macro and calls the host's callback, and an answer set
 * afterwards belongs to that question. The tests follow this chain through scoring, copying,
 * saving, a macro that replaces the questions in the middle of a click, and damaged records.
 */
#include "scene/interactive/questioner_object.h"

#include "base/draw/dib_context.h"
#include "exercises/questioner.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/byte_mutator.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

struct QuestionFixture {
    const char* question;
    const char* answer;
};

// Grammar questions for learners: a picture of a town with a numbered button on each place.
const QuestionFixture kTown[] = {
    {"She ___ (go) to school every day.", "goes"},
    {"They ___ (be) at the park now.", "are"},
    {"He ___ (not like) coffee.", "doesn't like"},
};
const QuestionFixture kHome[] = {
    {"My mother ___ (cook) dinner every evening.", "cooks"},
    {"We ___ (watch) TV at the moment.", "are watching"},
};

// The block builder and Click share these positions, so a click meets the button that was placed.
// There are three x values, which limits a question set to three entries.
constexpr int kButtonX[] = {20, 100, 180};
constexpr int kButtonY = 20;
constexpr int kButtonSide = 40;

// N is deduced from the array, so the number of questions always matches the table passed in, 3
// for the town and 2 for the home set.
template <std::size_t N>
QByteArray QuestionerBlock(const QuestionFixture (&questions)[N])
{
    exercises::TExerQuestionerModel model(QRectF(0, 0, 300, 200));
    QImage town(300, 200, QImage::Format_RGB32);
    town.fill(QColor(0xE8, 0xF0, 0xD8));
    model.SetPicture(town);
    QImage button(kButtonSide, kButtonSide, QImage::Format_ARGB32);
    button.fill(QColor(0x30, 0x60, 0xC0));
    model.SetQuestionDib(button);
    for (std::size_t i = 0; i < N; ++i) {
        auto q = std::make_unique<exercises::TExerQuestionItem>();
        // Item numbers start at 1, which leaves 0 free to mean that no question is current.
        q->ItemIndex = int(i) + 1;
        q->Question = QString::fromUtf8(questions[i].question);
        q->Answers = QStringList{QString::fromUtf8(questions[i].answer)};
        // Each question gets its own sound number, 40, 41 and 42 in the town set, so a logged
        // number tells which question it came from.
        q->QuesSound = 40 + std::uint32_t(i);
        model.Questions().Add(std::move(q));
        model.AddButton(kButtonX[i], kButtonY, QString::number(i + 1));
    }
    return model.GetQuestionerBuffer();
}

class QuestionerTest : public test::InteractiveStage {
protected:
    TDGObjQuestioner* AddQuestioner(const QString& name = QStringLiteral("Q"))
    {
        auto q = std::make_unique<TDGObjQuestioner>();
        q->FName = name;
        q->SetPosition(0, 0);
        q->SetSize(300, 200);
        return Add(std::move(q));
    }
    // Stores the block with the scene's object manager and returns the number under which a
    // property can refer to it.
    int Handle(const QByteArray& block) { return scene().ObjectManager().AddDataFromBuffer(block); }
    void Load(TDGObjQuestioner& q, const QByteArray& block) { q.SetValue(pcData, Handle(block), QString(), nullptr); }
    static void Click(TDGObjQuestioner& q, int button)
    {
        // Aims at the middle of the button: for button 0 that is x 20 + 20 = 40 and y 40. The
        // events go straight to the object, so neither the scene's hit testing nor objects lying
        // on top play a part.
        const float x = float(kButtonX[button] + kButtonSide / 2), y = float(kButtonY + kButtonSide / 2);
        q.ModelMouseDown(x, y);
        q.ModelMouseUp(x, y);
    }
    void OnQuestion(TDGObjQuestioner& q, const QString& text)
    {
        auto macro = Compiled(text);
        // Slot 2 holds the question event. Binding comes after the macro is in place, and a later
        // call replaces the macro for the following clicks.
        q.SetCustomMacro(2, macro);
        q.BindMacros();
    }
    static QString Text(const TDGObjQuestioner& q, int code)
    {
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        // GetValue reports which of its three outputs it filled. Checking that result keeps a
        // property of the wrong type from passing as an empty text.
        EXPECT_EQ(q.GetValue(code, number, text, object), kValueText);
        return text;
    }
    static double Number(const TDGObjQuestioner& q, int code)
    {
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        // As with Text, the returned type is checked, so an untouched 0 is not mistaken for a real
        // value.
        EXPECT_EQ(q.GetValue(code, number, text, object), kValueNumber);
        return number;
    }
};

TEST_F(QuestionerTest, AClickNamesTheQuestionAndRaisesTheEvent)
{
    // An empty block would leave the object without questions, so the builder is checked before
    // the object is blamed.
    ASSERT_FALSE(QuestionerBlock(kTown).isEmpty());
    TDGObjQuestioner* q = AddQuestioner();
    Load(*q, QuestionerBlock(kTown));
    ASSERT_EQ(q->Questioner()->QuestionCount(), 3);
    OnQuestion(*q, test::Lines({"Log $Index", "Log $Question", "Log $QuesSoundID", "Log $Picture", "Log $CurAnswer"}));
    // The callback holds this list by reference, so the list must live for as long as a click can
    // reach the callback.
    std::vector<int> hostCalls;
    q->SetOnQuestionClick([&](TDGObjQuestioner&, exercises::TExerQuestionItem& item) { hostCalls.push_back(item.ItemIndex); });
    Play();

    // Before any click nothing is named; any index outside the questions names nothing either.
    EXPECT_EQ(Number(*q, pcItemIndex), 0);
    EXPECT_TRUE(Text(*q, pcQuestion).isEmpty());
    EXPECT_TRUE(Text(*q, pcAnswer).isEmpty());
    // With three questions, 4 is the first index past the end, and the last two values are the
    // limits of a 32-bit integer. An answer set while nothing is named must be dropped, not kept
    // for a later question.
    for (double index : {-1.0, 4.0, 2147483647.0, -2147483648.0}) {
        q->SetValue(pcItemIndex, index, QString(), nullptr);
        EXPECT_TRUE(Text(*q, pcQuestion).isEmpty()) << index;
        q->SetValue(pcAnswer, 0, QStringLiteral("goes"), nullptr);
        EXPECT_TRUE(Text(*q, pcAnswer).isEmpty()) << index;
    }

    Click(*q, 2);
    EXPECT_EQ(Number(*q, pcItemIndex), 3);
    EXPECT_EQ(Text(*q, pcQuestion), QString::fromUtf8(kTown[2].question));
    // Button 2 gives item 3, sound 40 + 2 = 42 and no picture. The answer is still empty, so the
    // line is compared by its beginning.
    EXPECT_TRUE(Log().startsWith(QStringLiteral("3.00 He ___ (not like) coffee. 42.00 0.00 "))) << qPrintable(Log());
    EXPECT_EQ(hostCalls, std::vector<int>{3});

    // The typed answer is the one the next click reports.
    q->SetValue(pcAnswer, 0, QStringLiteral("doesn't like"), nullptr);
    stage.log.clear();
    Click(*q, 2);
    // The full line is compared now, because the answer stored since the first click has to appear
    // at its end.
    EXPECT_EQ(Log(), QStringLiteral("3.00 He ___ (not like) coffee. 42.00 0.00 doesn't like"));

    // Without a macro the host still hears of the click; without a host the macro still runs.
    q->ClearMacros();
    stage.log.clear();
    Click(*q, 0);
    EXPECT_TRUE(Log().isEmpty());
    // The list was never cleared: two clicks on the third button and one on the first give 3, 3,
    // 1.
    EXPECT_EQ(hostCalls, (std::vector<int>{3, 3, 1}));
    q->SetOnQuestionClick(nullptr);
    OnQuestion(*q, QStringLiteral("Log $Index"));
    Click(*q, 1);
    EXPECT_EQ(Log(), QStringLiteral("2.00"));
    EXPECT_EQ(Number(*q, pcItemIndex), 2);
}

TEST_F(QuestionerTest, AMacroThatLoadsNewQuestionsLeavesTheHostTheNewOneOrNothing)
{
    struct Case {
        int button;
        int hostIndex; // -1: no host call
        const char* hostQuestion;
    };
    const Case cases[] = {
        {1, 2, "We ___ (watch) TV at the moment."},
        {2, -1, ""}, // the new questions have no third one
    };
    struct Run {
        TDGObjQuestioner* q;
        int hostIndex = -1;
        QString hostQuestion;
    };
    std::vector<Run> runs;
    int round = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each object needs its own name, because the macro below addresses its target by name and
        // must replace the questions of the very object that was clicked.
        const QString name = QStringLiteral("Town%1").arg(++round);
        TDGObjQuestioner* q = AddQuestioner(name);
        Load(*q, QuestionerBlock(kTown));
        // The macro loads the two home questions while the click on a town question is still being
        // handled. The item that was clicked may be gone by the time the host is called.
        OnQuestion(*q, QStringLiteral("Set %1.Data %2").arg(name).arg(Handle(QuestionerBlock(kHome))));
        runs.push_back(Run{q, -1, QString()});
    }
    // The callbacks are set once the list is complete, and they reach their entry through an
    // index. A pointer taken while entries were still being added could have been left behind when
    // the vector grew.
    for (std::size_t i = 0; i < runs.size(); ++i)
        runs[i].q->SetOnQuestionClick([&runs, i](TDGObjQuestioner&, exercises::TExerQuestionItem& item) {
            runs[i].hostIndex = item.ItemIndex;
            runs[i].hostQuestion = item.Question;
        });
    Play();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The macro runs before the host. Button 1 was item 2 of the town, and the host gets item
        // 2 of the home set; button 2 was item 3, which the new set lacks, so the host is not
        // called.
        Click(*runs[i].q, cases[i].button);
        EXPECT_EQ(runs[i].q->Questioner()->QuestionCount(), 2);
        EXPECT_EQ(runs[i].hostIndex, cases[i].hostIndex < 0 ? -1 : cases[i].hostIndex);
        EXPECT_EQ(runs[i].hostQuestion, QString::fromUtf8(cases[i].hostQuestion));
    }
}

TEST_F(QuestionerTest, AnswersAreScored)
{
    struct Case {
        const char* answers[3];
        float mark;
    };
    const Case cases[] = {
        {{"goes", "are", "doesn't like"}, 1},
        {{"goes", "is", "likes"}, 1.0f / 3},
        {{"", "", ""}, 0},
    };
    TDGObjQuestioner* q = AddQuestioner();
    Load(*q, QuestionerBlock(kTown));
    Play();
    for (const Case& c : cases) {
        // The same object is scored in each round, so the answers of the previous round have to be
        // cleared first.
        q->ReDo();
        for (int i = 0; i < 3; ++i) {
            // The click makes question i current, and the answer set next is stored for that
            // question. Without the click all three answers would go to the same place.
            Click(*q, i);
            q->SetValue(pcAnswer, 0, QString::fromUtf8(c.answers[i]), nullptr);
        }
        Frames(1);
        // The mark is the share of right answers: with "goes" right and "is" and "likes" wrong it
        // is 1/3.
        EXPECT_NEAR(q->Done(), c.mark, 0.01f) << c.answers[1];
    }
}

TEST_F(QuestionerTest, ACopyIsAQuestionerThatRaisesItsOwnEvents)
{
    TDGObjQuestioner* source = AddQuestioner();
    Load(*source, QuestionerBlock(kTown));
    // Values are set on the source before copying so that the copy can be compared with something
    // other than defaults.
    source->SetCheckMode(1);
    source->SetAutoShuffle(true);
    OnQuestion(*source, QStringLiteral("Log \"source\""));
    const KindInfo* info = Kinds().find(kQuestionerKindCode);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<TDGObjBase> made = info->copyFactory(*source);
    ASSERT_NE(dynamic_cast<TDGObjQuestioner*>(made.get()), nullptr);
    EXPECT_EQ(made->FStyle, kQuestionerKindCode);
    EXPECT_EQ(static_cast<TDGObjQuestioner*>(made.get())->CheckMode(), 1);

    // Saved and read again, the copy is still a questioner and takes the questions' block.
    QByteArray written;
    ASSERT_TRUE(made->Write(written));
    std::unique_ptr<TDGObjBase> read = test::ReadRecord(scene(), written);
    auto* copy = dynamic_cast<TDGObjQuestioner*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FStyle, kQuestionerKindCode);
    EXPECT_EQ(copy->GetPropsText(), made->GetPropsText());
    copy->FName = QStringLiteral("C");
    // Ownership moves from the base pointer to one of the derived type, which is what Add is
    // given. Between the two statements nothing owns the object, so nothing that can return early
    // may stand there.
    read.release();
    Add(std::unique_ptr<TDGObjQuestioner>(copy));
    // Reading the property stores the source's questions and gives a handle, which is then used to
    // load the copy.
    const int handle = int(Number(*source, pcData));
    copy->SetValue(pcData, handle, QString(), nullptr);
    EXPECT_EQ(copy->GetDataBuffer(), source->GetDataBuffer());
    OnQuestion(*copy, QStringLiteral("Log \"copy\""));
    Play();
    Click(*copy, 0);
    // The exact match shows that the copy's macro ran once and that the source's macro, bound to
    // the other object, did not run with it.
    EXPECT_EQ(Log(), QStringLiteral("copy"));
    EXPECT_EQ(Text(*copy, pcQuestion), QString::fromUtf8(kTown[0].question));
}

TEST_F(QuestionerTest, RecordsAndDataReadBackUnchanged)
{
    const QByteArray text = "Name:Q\rCheckMode:2\rHighColor:$000080FF\rConnectColor:$00FF0000\rAutoShuffle:1\r";
    std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kQuestionerKindCode, text));
    auto* q = dynamic_cast<TDGObjQuestioner*>(object.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->CheckMode(), 2);
    // The inherited properties come first in the text, so just the ending, with this kind's own
    // lines in their fixed order, is compared.
    EXPECT_TRUE(q->GetPropsText().endsWith(
        QStringLiteral("CheckMode:2\rHighColor:$000080FF\rConnectColor:$00FF0000\rAutoShuffle:1\r")));
    QByteArray written;
    ASSERT_TRUE(q->Write(written));
    std::unique_ptr<TDGObjBase> again = test::ReadRecord(scene(), written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), q->GetPropsText());
    EXPECT_EQ(q->GetCustomMacroCount(), 2);
    // The names in the prototype are those the logging macro in the click test reads.
    EXPECT_EQ(q->GetCustomMacroPrototype(2), QStringLiteral("OnQuestion($Index, $Question, $CurAnswer, $QuesSoundID, $Picture)"));

    // The data leaves through a new handle each time and loads into another questioner as it was.
    TDGObjQuestioner* first = AddQuestioner();
    Load(*first, QuestionerBlock(kTown));
    const int a = int(Number(*first, pcData));
    const int b = int(Number(*first, pcData));
    // The handles differ although the questions did not change between the two reads, so handles
    // can't be compared to find out whether two objects hold the same data.
    EXPECT_NE(a, b);
    TDGObjQuestioner* second = AddQuestioner(QStringLiteral("R"));
    second->SetValue(pcData, a, QString(), nullptr);
    ASSERT_EQ(second->Questioner()->QuestionCount(), 3);
    EXPECT_EQ(second->GetDataBuffer(), first->GetDataBuffer());
    // Handles without data change nothing.
    second->SetValue(pcData, 987654, QString(), nullptr);
    // One handle is unknown and the other refers to an empty block. In both cases the questions
    // already loaded must stay.
    second->SetValue(pcData, Handle(QByteArray()), QString(), nullptr);
    EXPECT_EQ(second->Questioner()->QuestionCount(), 3);
}

TEST_F(QuestionerTest, PointerOverAQuestionIsTakenElsewhereNot)
{
    TDGObjQuestioner* q = AddQuestioner();
    Load(*q, QuestionerBlock(kTown));
    Play();
    // The point (25, 25) is inside the first button, which covers 20 to 60 both ways. The point
    // (250, 180) is past the last button's right edge at 220 and below all of them.
    EXPECT_TRUE(q->ModelMouseMove(float(kButtonX[0] + 5), float(kButtonY + 5)));
    EXPECT_FALSE(q->ModelMouseMove(250, 180));
}

TEST_F(QuestionerTest, DrawsItsQuestionsInAScene)
{
    TDGObjQuestioner* q = AddQuestioner();
    Load(*q, QuestionerBlock(kTown));
    Play();
    Frames(2);
    q->RefreshContent();
    base::TDGDibContext canvas(300, 200);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    q->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("questioner_object"));
    // Canvas and picture are both 300 by 200, so positions map one to one. The first point is the
    // middle of the second button, (120, 40), and the second lies on bare background.
    EXPECT_EQ(QColor(shot.pixel(kButtonX[1] + 20, kButtonY + 20)), QColor(0x30, 0x60, 0xC0));
    EXPECT_EQ(QColor(shot.pixel(150, 150)), QColor(0xE8, 0xF0, 0xD8));
}

TEST_F(QuestionerTest, DamagedRecordsAreRefusedOrReadSafely)
{
    const QByteArray record = test::KindRecord(kQuestionerKindCode, "Name:Q\rCheckMode:1\rAutoShuffle:0\r");
    test::ExpectTruncationsRefused(scene(), record);
    // The result is dropped because either outcome is allowed for changed bytes; the test asks
    // that reading ends normally.
    lumora::test::runCorruption(record, 2000, [this](const QByteArray& bytes) { (void)test::ReadRecord(scene(), bytes); });
}

} // namespace
} // namespace lumora::scene
