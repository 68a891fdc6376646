/*
 * Drives a question-and-answer exercise object through parsing, pointer taps, keys, wheel, a
 * linked scroll bar, saving, copying and drawing. The fixture puts a quiz into a scene, plays it
 * so that input reaches the object, and turns an answer's region into a scene point for a tap.
 * Commands and settings go in through SetValue by property code and are read back the same way, so
 * the checks follow the route of the object's property interface. Macros that write to the stage's
 * log show whether a tap raised an event. Record tests write an object to bytes, or lay the bytes
 * out by hand, and compare what is read back by its properties and by the flattened question text.
 */
#include "scene/interactive/qa_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "platform/core/keys.h"
#include "platform/core/types.h"
#include "scene/core/property_names.h"
#include "scene/interactive/support/exercise_checks.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/objects/support/kind_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::Number;
using test::ReadRecord;
using test::Text;

// Three grammar questions for learners of English; the right answers are 2, 1 and 3.
const QString kQuiz = QStringLiteral("She ___ to school every day.\\2\\go\r\ngoes\r\ngoing\\"
                                     "They ___ football on Sundays.\\1\\play\r\nplays\r\nplaying\\"
                                     "My brother ___ English very well.\\3\\speak\r\nspeaking\r\nspeaks\\");

// The questions as "question=answer|answer|...#right", one after another.
std::string Questions(const TDGObjExerQA& qa)
{
    std::string out;
    for (int i = 0; i < qa.Count(); ++i) {
        const exercises::TQAQuestionItem* q = qa.GetItem(i);
        if (i)
            out += ' ';
        out += q->Question.toStdString() + '=';
        for (std::size_t a = 0; a < q->Answers.size(); ++a) {
            if (a)
                out += '|';
            out += q->Answers[a].Content.toStdString();
        }
        // Correct is printed as stored and counts from 1, while CurrentSelect counts from 0. For
        // the first quiz question the text ends in "#2", and the matching selection is 1.
        out += '#' + std::to_string(q->Correct);
    }
    return out;
}

class ExerQATest : public test::InteractiveStage {
protected:
    // The unique pointer is handed over to Add and the returned raw pointer is only borrowed, so a
    // test must not delete it. Position and size are set before the text, which means the
    // questions arrive in an object that already has its final width.
    TDGObjExerQA* AddQuiz(const QString& data, float x = 20, float y = 10, int width = 420, int height = 400)
    {
        auto qa = std::make_unique<TDGObjExerQA>();
        qa->FName = QStringLiteral("Quiz");
        qa->SetPosition(x, y);
        qa->SetSize(width, height);
        TDGObjExerQA* raw = Add(std::move(qa));
        raw->SetDataText(data);
        return raw;
    }
    // A tap on an answer (0-based) of a question, through the scene's pointer input.
    void Choose(TDGObjExerQA& qa, int question, int answer)
    {
        const exercises::TQAQuestionItem* q = qa.GetItem(question);
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on,
        // so a wrong index shows up as a failure here followed by later mismatches.
        ASSERT_NE(q, nullptr);
        ASSERT_LT(std::size_t(answer), q->Answers.size());
        // Answer regions are in the coordinates of the whole exercise. Subtracting the scroll
        // origin and adding the object's position gives the scene point: a centre at y 150 with
        // origin 30 and Fy 10 is tapped at y 130.
        const QPointF p = q->Answers[std::size_t(answer)].Region.center() - qa.Origin() + QPointF(qa.Fx, qa.Fy);
        // The press and the release are at the same point, and it is the gesture passed with the
        // release that marks the pair as a tap.
        TMouseGestureInfo tap;
        tap.JustTapped = true;
        scene().MouseMove(float(p.x()), float(p.y()));
        scene().MouseDown(float(p.x()), float(p.y()));
        scene().MouseUp(tap, float(p.x()), float(p.y()));
    }
    // Plays the scene; an object added after the scene first played is readied on its own
    // and takes input from the next frame on.
    void Start(TDGObjExercise& object)
    {
        Play();
        // An object that took part in the scene's own start must not be prepared a second time,
        // hence the check before calling BeforePlay directly.
        if (!object.Initialized())
            object.BeforePlay();
        Frames(1);
    }
    void Status(TDGObjExerQA& qa, const char* command)
    {
        // The command travels in the text argument; the number beside it is just a filler.
        qa.SetValue(pcStatus, 0, QString::fromUtf8(command), nullptr);
    }
};

TEST_F(ExerQATest, DataTextGivesTheQuestions)
{
    struct Case {
        const char* data;
        const char* questions;
    };
    const Case cases[] = {
        {"Do you like English?\\2\\yes\r\nno\\", "Do you like English?=yes|no#2"},
        // The field after the last "\" is lost.
        {"Is it hot today?\\1\\yes\r\nno\\Is it cold?", "Is it hot today?=yes|no#1"},
        // Bare breaks split the answers as CR LF does; breaks around the fields are cut.
        {"\r\nShe ___ a doctor.\r\n\\1\\is\nare\rbe\n\\", "She ___ a doctor.=is|are|be#1"},
        {"", ""},
    };
    // The object stands alone, without a scene, so parsing and the property getters must work
    // before anything is played or laid out.
    for (const Case& c : cases) {
        TDGObjExerQA qa;
        qa.SetDataText(QString::fromUtf8(c.data));
        EXPECT_EQ(Questions(qa), c.questions) << c.data;
        EXPECT_FALSE(qa.Choosen());
        EXPECT_EQ(Number(qa, pcCount), qa.Count());
        // The stored text comes back exactly as it was given, including bare breaks and the
        // trailing field that produced no question. Only the parsed questions are trimmed.
        EXPECT_EQ(Text(qa, pcDataText), QString::fromUtf8(c.data));
    }
}

TEST_F(ExerQATest, TappedAnswersAreScoredByDone)
{
    struct Case {
        std::vector<int> choices; // per question, -1 for none
        double mark;
    };
    // Choices count from 0, so {1, 0, 2} matches the right answers 2, 1 and 3. In {1, 1, 2} the
    // second is wrong and the mark is 2/3. An unanswered question earns nothing but still counts
    // in the divisor.
    const Case cases[] = {
        {{1, 0, 2}, 1.0},
        {{1, 1, 2}, 2.0 / 3},
        {{0, -1, -1}, 0.0},
        {{-1, -1, -1}, 0.0},
    };
    TDGObjBase* shown = nullptr;
    for (const Case& c : cases) {
        // Each case on a new object laid over the last one, which is hidden.
        if (shown)
            shown->SetEnabled(false);
        TDGObjExerQA* qa = AddQuiz(kQuiz);
        shown = qa;
        auto macro = Compiled(QStringLiteral("Log \"changed\""));
        // The macro is stored in custom slot 1 and bound afterwards; the log then receives one
        // line for each change of answer.
        ASSERT_TRUE(qa->SetCustomMacro(1, macro));
        qa->BindMacros();
        Start(*qa);
        Frames(1);
        int taps = 0;
        for (std::size_t q = 0; q < c.choices.size(); ++q) {
            if (c.choices[q] < 0)
                continue;
            Choose(*qa, int(q), c.choices[q]);
            ++taps;
            EXPECT_EQ(qa->GetItem(int(q))->CurrentSelect, c.choices[q]);
        }
        EXPECT_EQ(Number(*qa, pcChoosen), taps > 0 ? 1 : 0);
        // The expected size is the taps of this case alone, so the log has to be empty again once
        // Start has returned.
        EXPECT_EQ(stage.log.size(), taps);
        // Stray spaces and lower case are deliberate: the command must still be recognised, and
        // the status reads back in its standard spelling.
        Status(*qa, "  done ");
        EXPECT_NEAR(Number(*qa, pcResultMark), c.mark, 1e-6);
        EXPECT_EQ(Text(*qa, pcStatus), QStringLiteral("Done"));
    }
}

TEST_F(ExerQATest, TapAfterAnswerChangesNothing)
{
    TDGObjExerQA* qa = AddQuiz(kQuiz);
    auto macro = Compiled(QStringLiteral("Log \"changed\""));
    ASSERT_TRUE(qa->SetCustomMacro(1, macro));
    qa->BindMacros();
    Play();
    Status(*qa, "Answer");
    EXPECT_EQ(Text(*qa, pcStatus), QStringLiteral("Answered"));
    // The first question's right answer is number 2, which is index 1 here. The value is kept so
    // that the later check compares with what the command itself selected.
    const int shown = qa->GetItem(0)->CurrentSelect;
    EXPECT_EQ(shown, 1); // the key is shown
    // Index 2 differs from the selection already shown, so a tap that still worked would be
    // visible in CurrentSelect as well as in the log.
    Choose(*qa, 0, 2);
    EXPECT_EQ(qa->GetItem(0)->CurrentSelect, shown);
    EXPECT_TRUE(stage.log.isEmpty());
}

TEST_F(ExerQATest, KeysScrollOnlyWithoutShiftCtrlOrCommand)
{
    // Four copies of the quiz give twelve questions, far more than fit into a view 80 high.
    QString many;
    for (int i = 0; i < 4; ++i)
        many += kQuiz;
    TDGObjExerQA* qa = AddQuiz(many, 0, 0, 300, 80);
    Play();
    const int max = qa->MaxScrolling();
    // The table moves down by two pages of 80, that is to 160, and then back by one. A range above
    // 200 keeps those steps clear of the lower limit, so only the End rows meet it.
    ASSERT_GT(max, 200);
    ASSERT_EQ(max, qa->QA().GetExerciseHeight() - 80);
    struct Case {
        std::vector<int> keys;
        int shift;
        int origin;
    };
    // An arrow moves by 8 and a page by the view height of 80. Down, Down, Up therefore ends at 8
    // + 8 - 8 = 8. Movement past either end is held at 0 or at max, and the last two rows must not
    // move at all.
    const Case cases[] = {
        {{ui::vkDown}, 0, 8},
        {{ui::vkDown, ui::vkDown, ui::vkUp}, 0, 8},
        {{ui::vkNext}, 0, 80},
        {{ui::vkNext, ui::vkNext, ui::vkPrior}, 0, 80},
        {{ui::vkEnd}, 0, max},
        {{ui::vkEnd, ui::vkUp}, 0, max - 8},
        {{ui::vkEnd, ui::vkDown}, 0, max},
        {{ui::vkEnd, ui::vkHome}, 0, 0},
        {{ui::vkUp}, 0, 0},
        {{ui::vkDown, ui::vkNext, ui::vkEnd}, int(ui::ssShift), 0},
        {{ui::vkDown, ui::vkNext, ui::vkEnd}, int(ui::ssCtrl | ui::ssCommand), 0},
    };
    for (const Case& c : cases) {
        // The same object serves all rows, so the origin is put back before each one.
        qa->SetOrigin(QPointF(0, 0));
        for (int key : c.keys)
            qa->KeyDown(key, c.shift);
        EXPECT_EQ(qa->Origin().y(), c.origin) << c.keys.size() << " keys, shift " << c.shift;
    }
    // The wheel scrolls by 12 over the object only.
    qa->SetOrigin(QPointF(0, 30));
    // Just the sign of the wheel value counts: -1 moves down from 30 to 42, and 120 moves back up
    // by the same 12. The point at x 500 lies outside the width of 300, so the event is not taken.
    EXPECT_TRUE(qa->MouseWheel(-1, 50, 40));
    EXPECT_EQ(qa->Origin().y(), 42);
    EXPECT_TRUE(qa->MouseWheel(120, 50, 40));
    EXPECT_EQ(qa->Origin().y(), 30);
    EXPECT_FALSE(qa->MouseWheel(-1, 500, 40));
    EXPECT_EQ(qa->Origin().y(), 30);
}

TEST_F(ExerQATest, LinkedScrollBarFollowsTheQuestions)
{
    auto barObject = std::make_unique<TDGObjScrollbar>();
    barObject->FName = QStringLiteral("Bar");
    barObject->SetSize(16, 40);
    TDGObjScrollbar* bar = Add(std::move(barObject));
    QString many;
    for (int i = 0; i < 3; ++i)
        many += kQuiz;
    TDGObjExerQA* qa = AddQuiz(many, 0, 0, 300, 120);
    // The link is made by object name, and the test looks for the resolved pointer only after
    // Play. The name must match the bar's FName.
    qa->SetPropText(QStringLiteral("Scrollbar"), QStringLiteral("Bar"));
    Play();
    ASSERT_EQ(qa->Scrollbar(), bar);
    // The range reaches the last question and shows the bar.
    EXPECT_EQ(bar->FMax, qa->QA().GetExerciseHeight() - 120);
    EXPECT_TRUE(bar->FEnabled);
    // A page is the object's height, here 120, and the bar's position has to follow the key at
    // once, without a frame in between.
    qa->KeyDown(ui::vkNext, 0);
    EXPECT_FLOAT_EQ(bar->FPosition, 120);
    qa->KeyDown(ui::vkEnd, 0);
    EXPECT_FLOAT_EQ(bar->FPosition, float(bar->FMax));
    // The bar moved by the learner scrolls the questions back.
    qa->VScroll(-50);
    EXPECT_EQ(qa->Origin().y(), bar->FMax - 50);
    // Panning reaches no further than the last question.
    qa->SetValue(pcPosition, 1e9, {}, nullptr);
    EXPECT_EQ(qa->Origin().y(), bar->FMax);
}

TEST_F(ExerQATest, SavedRecordReadsBackWithItsLineBreaks)
{
    // A script's data text may hold bare breaks; the stored line must keep every one.
    const QString texts[] = {
        kQuiz,
        QStringLiteral("Choose the past form of \"eat\".\\3\\eated\neat\nate\\"),
        QStringLiteral("Which word is a noun?\\1\\teacher\rquickly\rblue\\"),
        QStringLiteral("Where do you live?\\2\\in Hà Nội\r\nat Hà Nội\non Hà Nội\r\\"),
        // A NUL would end the stored text: it is left out, and the settings after it are kept.
        QStringLiteral("Pick the verb.\\1\\run\r\nrunner\\").insert(5, QChar(0)),
    };
    for (const QString& data : texts) {
        TDGObjExerQA* qa = AddQuiz(data);
        // The settings get distinct values of their own, so one that is lost or swapped with
        // another in the record shows in the comparisons below.
        qa->SetValue(pcIndent, 30, {}, nullptr);
        qa->SetValue(pcStartNumber, 5, {}, nullptr);
        qa->SetValue(pcShowNumber, 1, {}, nullptr);
        qa->SetValue(pcNumberColor, 0x123456, {}, nullptr);
        QByteArray written;
        ASSERT_TRUE(qa->Write(written));
        // The object read back is owned by the test and is separate from the one in the scene, so
        // the two can be compared side by side.
        std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), written);
        auto* again = dynamic_cast<TDGObjExerQA*>(object.get());
        ASSERT_NE(again, nullptr) << qPrintable(data);
        EXPECT_EQ(again->GetPropsText(), qa->GetPropsText());
        EXPECT_EQ(Number(*again, pcIndent), 30);
        EXPECT_EQ(Number(*again, pcStartNumber), 5);
        EXPECT_EQ(Number(*again, pcShowNumber), 1);
        EXPECT_EQ(Number(*again, pcNumberColor), 0x123456);
        QString normalised = data;
        normalised.remove(QChar(0));
        // CR LF has to be folded into LF first. If single CRs were replaced first, "\r\n" would
        // become two breaks and add an empty line. After both steps each break is one LF, which
        // the next line widens to CR LF.
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        normalised.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(Text(*again, pcDataText), normalised);
        TDGObjExerQA expected;
        expected.SetDataText(normalised);
        EXPECT_EQ(Questions(*again), Questions(expected)) << qPrintable(data);
        EXPECT_EQ(again->Count(), qa->Count());
    }
}

// Inside a record the answers are parted by the byte 0x1B, because CR already ends a property
// line. The literals are split after that escape since the "a" of "are" and "am" is a hex digit
// and would otherwise be read as part of it.
TEST_F(ExerQATest, HandLaidRecordLoadsItsQuestionsAfterAllLines)
{
    // "Text" comes before the settings: the questions are built once the record is read.
    const QByteArray record = KindRecord(kExerQAKindCode,
                                         QByteArray("Name:Q\rX:5\rY:6\rWidth:300\rHeight:200\r"
                                                    "Text:What ___ your name?\\1\\is\x1b"
                                                    "are\x1b"
                                                    "am\\\r"
                                                    "Indent:40\rUseFmtText:0\rNumWidth:30\rNumberColor:$00FF0000\r"
                                                    "LineColor:$0000FF00\rStartNumber:3\rShowNumber:1\r"));
    std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), record);
    auto* qa = dynamic_cast<TDGObjExerQA*>(object.get());
    ASSERT_NE(qa, nullptr);
    EXPECT_EQ(qa->FStyle, kExerQAKindCode);
    EXPECT_EQ(qa->FID, -1);
    EXPECT_EQ(Questions(*qa), "What ___ your name?=is|are|am#1");
    // Numbering starts from StartNumber, although that line stands after the text in the record.
    // An index of 1 here would mean the questions were numbered before the settings were known.
    EXPECT_EQ(qa->GetItem(0)->ItemIndex, 3);
    const exercises::TQAExerciseModel& m = qa->QA();
    EXPECT_EQ(m.Indent, 40);
    EXPECT_FALSE(m.UseFormatText);
    EXPECT_EQ(m.NumberWidth, 30);
    EXPECT_EQ(m.NumberColor, 0xFF0000u);
    EXPECT_EQ(m.LineColor, 0x00FF00u);
    EXPECT_TRUE(m.AlwaysShowNumber);
    EXPECT_FALSE(m.AutoColumns);

    test::ExpectTruncationsRefused(scene(), record);
}

TEST_F(ExerQATest, CorruptedRecordsFailOrGiveAnObject)
{
    TDGObjExerQA* qa = AddQuiz(kQuiz);
    QByteArray record;
    ASSERT_TRUE(qa->Write(record));
    // A damaged record may still yield an object. Walking through its questions and answers then
    // touches the parsed contents, not just the outer object.
    test::ReadDamagedRecords<TDGObjExerQA>(scene(), record, 50,
                                  [](const TDGObjExerQA& again) { (void)Questions(again); });
}

TEST_F(ExerQATest, CopyHasTheSettingsAndQuestionsWithNoAnswerChosen)
{
    TDGObjExerQA* qa = AddQuiz(kQuiz);
    qa->SetValue(pcStartNumber, 4, {}, nullptr);
    qa->SetValue(pcLineColor, 0x00AA00, {}, nullptr);
    Play();
    // An answer is chosen before copying, so the test can tell a copy of the questions from a copy
    // of the learner's progress.
    Choose(*qa, 0, 1);
    ASSERT_TRUE(qa->Choosen());
    const KindInfo* info = Kinds().find(kExerQAKindCode);
    ASSERT_NE(info, nullptr);
    // The copy is made through the registered kind's factory, which takes the source by reference
    // and hands the new object to the caller.
    std::unique_ptr<TDGObjBase> copy = info->copyFactory(*qa);
    auto* copied = dynamic_cast<TDGObjExerQA*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Questions(*copied), Questions(*qa));
    EXPECT_FALSE(copied->Choosen());
    EXPECT_EQ(copied->GetItem(0)->CurrentSelect, -1);
    EXPECT_EQ(copied->QA().StartNumber, 4);
    EXPECT_EQ(copied->QA().LineColor, 0x00AA00u);
    EXPECT_EQ(copied->FStyle, kExerQAKindCode);
}

TEST_F(ExerQATest, PropertyListAddsTheKindsCodesInOrder)
{
    TDGObjExerQA qa;
    base::TDataStringList mine;
    base::TDataStringList base;
    qa.GetPropsToList(mine);
    // The qualified name calls the base class's version on the same object, bypassing the
    // override, so the difference between the two lists is what this kind adds.
    qa.TDGObjExercise::GetPropsToList(base);
    const int codes[] = {pcDataText, pcIndent, pcUseFormatText, pcNumberWidth,
                         pcNumberColor, pcLineColor, pcStartNumber, pcShowNumber};
    ASSERT_EQ(mine.Count(), base.Count() + 8);
    // The added names must follow the inherited ones directly and in this order, because entry i
    // is looked up at base.Count() + i.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mine.GetItems(base.Count() + i), PropertyName(codes[i])) << i;
}

TEST_F(ExerQATest, DrawsTheQuestionsInTheScene)
{
    TDGObjExerQA* qa = AddQuiz(kQuiz, 10, 10, 420, 300);
    Play();
    // The first choice is right and the second wrong, and the third question stays open, so the
    // checked drawing covers the three states.
    Choose(*qa, 0, 1);
    Choose(*qa, 1, 2);
    Status(*qa, "Done");
    Frames(1);
    base::TDGDibContext canvas(440, 320);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    qa->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("qa_object_checked"));
    // Counts dark pixels within the object's rectangle, x 10 to 429 and y 10 to 309. A modest
    // threshold proves that text was drawn without tying the test to a font.
    int inked = 0;
    for (int y = 10; y < 310; ++y)
        for (int x = 10; x < 430; ++x)
            inked += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(inked, 200);
    for (int y = 0; y < 320; ++y)
        EXPECT_EQ(shot.pixel(2, y), qRgb(255, 255, 255)) << y; // nothing left of the object
}

} // namespace
} // namespace lumora::scene
