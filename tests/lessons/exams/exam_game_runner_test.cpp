// The game-style exam runner: the draw of single questions from a library (counted from the
// contents, never more than there are), the questions of a design without its passage
// groups, a game without questions, questions of many answers, and the animation chain of a
// question on driven animations and a driven clock: answers flying in with their pops, the
// lid and the block, the battery and the mark, the closing text, the sound switch, and the
// runner freed in the middle of it.

#include "lessons/exams/exam_game_runner.h"

#include "lessons/common/random_source.h"
#include "lessons/exams/qa_fixtures.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "database/table_component.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// The correct answer is counted from 1, while the answer boxes are indexed from 0; 0 marks no
// answer as correct.
TQAQuestion question(const QString& text, int correct, const QStringList& answers)
{
    return {text, correct, answers};
}

// A question with answers "a1" ... "aN".
TQAQuestion numbered(const QString& text, int correct, int answers)
{
    QStringList list;
    for (int i = 1; i <= answers; ++i)
        list << QStringLiteral("a%1").arg(i);
    return question(text, correct, list);
}

using lessons::test::units;

// Runs an animation to its end (its own handlers run as the timer's would).
void finish(ui::TFloatAnimation* animation)
{
    // A failed ASSERT returns from this helper alone, so the calling test goes on to its next
    // line.
    ASSERT_TRUE(animation->Running());
    // The extra 0.01 carries the step past the end, so rounding cannot leave the animation just
    // short of it.
    animation->Advance(animation->Duration() + 0.01);
}

// One runner on a form, with its clock, random numbers and sound output replaced by members the
// test controls. The runner holds the address of rng and lambdas that capture this, so the fixture
// must stay where it was built and must outlive the runner.
struct GameRunner {
    lumora::test::FreshHome home;
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    QTemporaryDir dir;
    ui::TForm form;
    // A fixed seed makes the draws of a test repeat from run to run.
    TLessonRandom rng{11};
    // Stands still unless a test moves it, so elapsed minutes are exact.
    QDateTime clock = QDateTime(QDate(2026, 5, 4), QTime(9, 0));
    // The players handed to PlaySound, in order. Tests compare the pointers with the runner's own
    // players; nothing is heard.
    std::vector<services::TBassSoundPlayer*> played;
    // A weak reference, because the new exam button frees the runner while the fixture lives on.
    ui::TWeakRef<TLMQAFunnyFrm> runner;

    GameRunner()
    {
        // The shell is registered before the data object is made and withdrawn after it is
        // destroyed, so it is in place for the whole life of dm.
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        form.SetClientSize(1000, 640);
        auto* r = new TLMQAFunnyFrm(&form);
        r->SetParent(&form);
        r->SetAlign(ui::TAlignLayout::Client);
        r->SetRandom(&rng);
        r->Now = [this] { return clock; };
        r->PlaySound = [this](services::TBassSoundPlayer* player) { played.push_back(player); };
        runner = r;
    }
    ~GameRunner()
    {
        // The runner goes first, while the form, generator, clock and sound list it refers to
        // still exist. If the game has already freed it, the reference is empty and the delete
        // does nothing.
        delete runner.Get();
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A library of one entry per content text.
    QString library(const std::vector<QString>& contents)
    {
        std::vector<TQALibraryEntry> entries;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            TQALibraryEntry e;
            e.Name = QStringLiteral("E%1").arg(i + 1);
            e.Content = contents[i];
            entries.push_back(e);
        }
        // The name is fixed, since the level label is expected to show it; a second call in one
        // fixture writes to the same path.
        const QString p = path("lib.odf");
        lessons::test::writeLibrary(p, entries);
        return p;
    }
    // A design laid out by hand, one item per content text.
    QString design(const std::vector<QString>& contents)
    {
        // Unlike the library entries above, an item carries its question count, worked out from
        // the content by CountQAContent, so a passage group of three is stored with 3.
        std::vector<lessons::test::HandItem> items;
        for (const QString& c : contents)
            items.push_back({"item", units(c), {}, unsigned(CountQAContent(c))});
        const QString p = path("exam.qaf");
        lessons::test::writeFile(p, lessons::test::handDesign(items));
        return p;
    }
    void playLibrary(const QString& file, int requested)
    {
        runner->CreateFromOptions(lessons::test::libraryOptions(file, requested));
    }
    void playDesign(const QString& file) { runner->CreateFromOptions(lessons::test::designOptions(file)); }
    // The question in front of the learner: faded in and every answer landed.
    void landAnswers()
    {
        // The order matters: finish needs a running animation, so the question has to end first
        // and the answers then land from the top box down.
        finish(runner->aniQuestion);
        for (int k = 0; k < runner->AnswerCount(); ++k)
            finish(runner->AnswerAnis[std::size_t(k)]);
    }
    // Taps answer k (from 0) and runs the lid, the block and the lid again.
    void answer(int k)
    {
        // The answers must have landed, or the tap is ignored and the first finish fails. The same
        // lid animation runs twice, first to open and then to close, and the closing run brings up
        // the next question or the closing text.
        runner->AnswerLabels[std::size_t(k)]->Click();
        finish(runner->aniLid);
        finish(runner->aniBlock);
        finish(runner->aniLid);
    }
    int visibleBoxes() const
    {
        // Counts the visibility flag, not what can be seen on the sheet: boxes still waiting below
        // the edge are included.
        int n = 0;
        for (const controls::TDFCheckbox* box : runner->AnswerLabels)
            n += box->Visible() ? 1 : 0;
        return n;
    }
    // The height the green and red bars share. With two questions, each one answered fills half of
    // it.
    float room() const { return runner->panBattery->Height() - 16; }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
};

// Content of one question stands alone and can be played; content of several is a passage group,
// which the game leaves out.
QString contentOf(const std::vector<TQAQuestion>& questions)
{
    return MakeQAContent(questions);
}

} // namespace

TEST(ExamGameRunner, TheDrawTakesSingleQuestionsOnlyAndNeverMoreThanThereAre)
{
    struct Case {
        int singles;
        int pairs; // entries of two questions (a passage group), never played
        int requested;
        int played;
    };
    const Case cases[] = {
        {30, 5, 25, 25}, // 40 questions, 30 alone: 25 asked, 25 played
        {30, 5, 40, 30}, // more asked than stand alone: all 30, and the draw ends
        {0, 4, 10, 0},   // nothing stands alone: a game without questions
    };
    for (const Case& c : cases) {
        // Folds the case into one number for the failure message: 25 asked with 30 singles reads
        // 2530.
        SCOPED_TRACE(c.requested * 100 + c.singles);
        // A new fixture for each case, so messages, files and the runner's state do not carry
        // over.
        GameRunner f;
        std::vector<QString> contents;
        for (int i = 0; i < c.singles; ++i)
            contents.push_back(contentOf({numbered(QStringLiteral("S%1").arg(i), 1, 3)}));
        for (int i = 0; i < c.pairs; ++i)
            contents.push_back(contentOf({numbered(QStringLiteral("P%1a").arg(i), 1, 2),
                                          numbered(QStringLiteral("P%1b").arg(i), 2, 2)}));
        f.playLibrary(f.library(contents), c.requested);
        EXPECT_TRUE(f.shell.shown.empty());
        EXPECT_EQ(f.runner->Total(), c.played);
        ASSERT_EQ(int(f.runner->Questions().size()), c.played);
        // The single entries have distinct texts, S0, S1 and so on, so a repeated entry would make
        // this set smaller than the number played.
        QSet<QString> seen;
        for (const TQAQuestion& q : f.runner->Questions()) {
            EXPECT_TRUE(q.Question.startsWith(u'S')) << q.Question.toStdString();
            seen.insert(q.Question);
        }
        EXPECT_EQ(int(seen.size()), c.played); // no entry twice
        EXPECT_EQ(f.runner->lbTotal->Text(), QStringLiteral("Total of sentences: ~C1A66A4~B%1").arg(c.played));
        EXPECT_EQ(f.runner->lbLevel->Text(), QStringLiteral("~BUser Q&A Library – lib.odf"));
        // With nothing drawn the game is over as soon as it is created; otherwise it waits on its
        // first question.
        EXPECT_EQ(f.runner->Finished(), c.played == 0);
        EXPECT_EQ(f.runner->lbMark->Text(), QStringLiteral("~B0/%1").arg(c.played));
    }
}

TEST(ExamGameRunner, EntriesCountByTheirContentNotByTheirStoredCount)
{
    // The hand-laid library: record 1 stores QACount 1 for its one question, record 2 stores
    // QACount 5 for content of one question. Both stand alone.
    GameRunner f;
    QFile table(f.path("hand.odf"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(lessons::test::handLibrary());
    // Closing writes out the buffered bytes before the runner opens the file by its path.
    table.close();
    // The memo lies beside the table under the same base name; the runner is given the path of the
    // table alone.
    QFile memo(f.path("hand.odm"));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    memo.write(lessons::test::handLibraryMemo());
    memo.close();
    f.playLibrary(f.path("hand.odf"), 25);
    // The message after << is evaluated only when the check fails, and then the list has a first
    // element, so front() is not called on an empty list.
    ASSERT_TRUE(f.shell.shown.empty()) << f.shell.shown.front().toStdString();
    // Trusting the stored 5 would take record 2 for a passage group and leave a total of 1.
    ASSERT_EQ(f.runner->Total(), 2);
    QSet<QString> questions;
    for (const TQAQuestion& q : f.runner->Questions())
        questions.insert(q.Question);
    // Compared as a set because the order of a draw comes from the generator. The outer
    // parentheses keep the comma between the braces from splitting the macro's arguments.
    EXPECT_EQ(questions, (QSet<QString>{QStringLiteral("Q"), QStringLiteral("A")}));
}

TEST(ExamGameRunner, ALibraryThatDoesNotOpenIsReportedAndEndsTheGame)
{
    GameRunner f;
    // Nothing has written this file, so opening it must fail. The learner gets one message and a
    // finished game with a total of 0.
    f.playLibrary(f.path("missing.odf"), 25);
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], QStringLiteral("Không mở được file cơ sở dữ liệu!"));
    EXPECT_TRUE(f.runner->Finished());
    EXPECT_EQ(f.runner->Total(), 0);
}

TEST(ExamGameRunner, ADesignPlaysItsSingleItemsAndLeavesPassageGroupsOut)
{
    GameRunner f;
    std::vector<QString> contents;
    for (int i = 0; i < 12; ++i) {
        if (i % 4 == 1) // items 2, 6 and 10: passage groups of three questions
            contents.push_back(contentOf({numbered(QStringLiteral("G%1a").arg(i), 1, 2), numbered(QStringLiteral("G%1b").arg(i), 1, 2),
                                          numbered(QStringLiteral("G%1c").arg(i), 1, 2)}));
        else
            contents.push_back(contentOf({numbered(QStringLiteral("D%1").arg(i), 1, 2)}));
    }
    f.playDesign(f.design(contents));
    // Twelve items less the groups at i = 1, 5 and 9 leave nine.
    ASSERT_EQ(f.runner->Total(), 9);
    EXPECT_EQ(f.runner->lbTotal->Text(), QStringLiteral("Total of sentences: ~C1A66A4~B9"));
    EXPECT_EQ(f.runner->lbLevel->Text(), QStringLiteral("~BĐề 1"));
    // In the design's order.
    EXPECT_EQ(f.runner->Questions()[0].Question, QStringLiteral("D0"));
    // Item 1 is a group, so D2 moves up to second place; with the groups at 5 and 9 skipped too,
    // D11 ends at index 8.
    EXPECT_EQ(f.runner->Questions()[1].Question, QStringLiteral("D2"));
    EXPECT_EQ(f.runner->Questions()[8].Question, QStringLiteral("D11"));
    EXPECT_EQ(f.runner->lbNumber->Text(), QStringLiteral("~B1"));
    EXPECT_TRUE(f.runner->lbQuestion->Visible());
    EXPECT_FALSE(f.runner->ltCreating->Visible());
    f.landAnswers();
    f.save("exam_game_runner_design");
}

TEST(ExamGameRunner, AGameWithoutQuestionsShowsItsClosingTextAtOnce)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool reported; // a file that is no design is named to the learner
    };
    // The cut design would hold a playable question if it were whole. With its last three bytes
    // gone it is reported and nothing of it is played, so it closes with 0/0 like the other two.
    const Case cases[] = {
        {"empty design", lessons::test::handDesign({}), false},
        {"only passage groups", lessons::test::handDesign({{"g", units(contentOf({numbered(QStringLiteral("x"), 1, 2), numbered(QStringLiteral("y"), 1, 2)})), {}, 2}}), false},
        {"cut design", lessons::test::handDesign({{"i", lessons::test::kOneQuestion, {}, 1}}).chopped(3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRunner f;
        QFile file(f.path("exam.qaf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        f.playDesign(f.path("exam.qaf"));
        EXPECT_EQ(f.shell.shown.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            // The message gives the file name without its directory.
            EXPECT_EQ(f.shell.shown[0], QStringLiteral("File exam.qaf không phải là file đề thi trắc nghiệm!"));
        }
        EXPECT_TRUE(f.runner->Finished());
        EXPECT_TRUE(f.runner->ltFinish->Visible());
        EXPECT_FALSE(f.runner->lbQuestion->Visible());
        EXPECT_EQ(f.visibleBoxes(), 0);
        // Zero minutes, because the clock has not moved since the game was created.
        EXPECT_EQ(f.runner->lbFinishInfo->Text(),
                  QStringLiteral("You have finished your exam tests with ~B0~b sentences in ~B0~b minutes."));
        EXPECT_EQ(f.runner->lbFinishResult->Text(), QStringLiteral("~BResult: ~b ~M0/0"));
        EXPECT_FALSE(f.runner->panGreen->Visible());
        EXPECT_FALSE(f.runner->panRed->Visible());
        EXPECT_TRUE(f.runner->cmdRedo->Visible());
    }
}

TEST(ExamGameRunner, QuestionsOfManyAnswersShowSixAndThoseTheSheetCannotAnswerAreLeftOut)
{
    GameRunner f;
    f.playDesign(f.design({
        contentOf({numbered(QStringLiteral("eight, third right"), 3, 8)}),
        contentOf({numbered(QStringLiteral("eight, seventh right"), 7, 8)}), // its answer is not on the sheet
        QStringLiteral("no answers\\1\\\\"),                               // nothing to tap
        contentOf({numbered(QStringLiteral("none marked"), 0, 2)}),         // kept: it cannot be answered right
    }));
    // The second and third items are dropped: answer 7 has no box among six, and an item without
    // answers gives nothing to tap.
    ASSERT_EQ(f.runner->Total(), 2);
    EXPECT_EQ(f.runner->Questions()[0].Question, QStringLiteral("eight, third right"));
    EXPECT_EQ(f.runner->Questions()[1].Question, QStringLiteral("none marked"));
    // Eight answers are cut to the first six, so the last box reads a6.
    EXPECT_EQ(f.runner->AnswerCount(), 6);
    EXPECT_EQ(f.visibleBoxes(), 6);
    EXPECT_EQ(f.runner->AnswerLabels[5]->Text(), QStringLiteral("a6"));
    f.landAnswers();
    f.save("exam_game_runner_six_answers");
    // Index 2 is the third box, which matches the correct answer 3.
    f.answer(2);
    EXPECT_EQ(f.runner->Mark(), 1);
    f.landAnswers();
    // The correct answer is 0 and the boxes stand for answers 1 and up, so a tap on either box
    // counts as wrong.
    f.answer(0);
    EXPECT_EQ(f.runner->WrongCount(), 1);
    EXPECT_TRUE(f.runner->Finished());
}

TEST(ExamGameRunner, AQuestionIsAnsweredThroughTheLidTheBlockAndTheBattery)
{
    GameRunner f;
    // Two answers and then three, so that the number of boxes has to change between the questions.
    f.playDesign(f.design({contentOf({question(QStringLiteral("She ~Bis~b a teacher, ___ she?"), 2,
                                               {QStringLiteral("is"), QStringLiteral("isn't")})}),
                           contentOf({question(QStringLiteral("I look forward ___ you."), 3,
                                               {QStringLiteral("to see"), QStringLiteral("see"),
                                                QStringLiteral("to seeing")})})}));
    ASSERT_EQ(f.runner->Total(), 2);
    // A plain pointer will do here, since nothing in this test frees the runner.
    TLMQAFunnyFrm* r = f.runner;
    // Two answers: two boxes below the question, out of sight until they fly in.
    EXPECT_EQ(f.visibleBoxes(), 2);
    EXPECT_EQ(r->AnswerLabels[0]->Text(), QStringLiteral("is"));
    // Positions grow downwards, so a top edge beyond the height of ltMain lies below the visible
    // area.
    EXPECT_GT(r->AnswerLabels[0]->Position().y(), r->ltMain->Height());
    EXPECT_TRUE(r->aniQuestion->Running());
    EXPECT_FALSE(r->WaitingForAnswer());
    EXPECT_TRUE(f.played.empty());
    EXPECT_EQ(r->lbMark->Text(), QStringLiteral("~B0/2"));

    finish(r->aniQuestion);
    EXPECT_FLOAT_EQ(r->lbQuestion->Opacity(), 1);
    // The first pop comes when the question has faded in, and the second when the first answer has
    // landed.
    ASSERT_EQ(f.played.size(), 1u);
    EXPECT_EQ(f.played[0], r->PopSounds[0]);
    // An answer still flying takes no tap.
    r->AnswerLabels[1]->Click();
    EXPECT_FALSE(r->aniLid->Running());
    EXPECT_FALSE(r->AnswerLabels[1]->IsChecked());
    finish(r->AnswerAnis[0]);
    ASSERT_EQ(f.played.size(), 2u);
    EXPECT_EQ(f.played[1], r->PopSounds[1]);
    EXPECT_FALSE(r->WaitingForAnswer());
    finish(r->AnswerAnis[1]);
    // Taps are taken once the last answer has landed, not as soon as the tapped box itself is in
    // place.
    EXPECT_TRUE(r->WaitingForAnswer());
    EXPECT_TRUE(r->AnswerLabels[1]->HitTest());
    const float landed = float(r->AnswerLabels[0]->Position().y());
    EXPECT_LT(landed, r->ltMain->Height());
    // The second box starts below the bottom edge of the first, so the two do not overlap.
    EXPECT_GT(r->AnswerLabels[1]->Position().y(), landed + r->AnswerLabels[0]->Height());
    f.save("exam_game_runner_question");

    // Right: the chime, a green block, the lid opens.
    r->AnswerLabels[1]->Click();
    // The tap ends the waiting at once, before any animation has moved, which is what keeps a
    // quick second tap from counting.
    EXPECT_FALSE(r->WaitingForAnswer());
    EXPECT_FALSE(r->AnswerLabels[0]->HitTest());
    EXPECT_TRUE(r->AnswerLabels[1]->IsChecked());
    ASSERT_EQ(f.played.size(), 3u);
    EXPECT_EQ(f.played[2], r->soundCorrect);
    // The face of the block is chosen at the tap, before it falls: frame 0 for a right answer,
    // frame 1 for a wrong one.
    EXPECT_EQ(r->picBlock->FrameIndex(), 0);
    // Further taps while the lid moves count nothing and change no face.
    r->AnswerLabels[0]->Click();
    r->AnswerLabels[1]->Click();
    EXPECT_EQ(f.played.size(), 3u);
    EXPECT_FALSE(r->AnswerLabels[0]->IsChecked());
    EXPECT_TRUE(r->AnswerLabels[1]->IsChecked());
    finish(r->aniLid);
    EXPECT_FLOAT_EQ(r->picLid->RotationAngle(), 90);
    EXPECT_TRUE(r->picBlock->Visible());
    EXPECT_TRUE(r->aniBlock->Running());
    // The mark does not change at the tap or when the lid opens; it is added when the block has
    // finished falling.
    EXPECT_EQ(r->Mark(), 0);
    // Stops the block part of the way down for the picture. The finish below adds a whole duration
    // to that and still gets past the end.
    r->aniBlock->Advance(0.25);
    f.save("exam_game_runner_block_falling");
    finish(r->aniBlock);
    EXPECT_FALSE(r->picBlock->Visible());
    EXPECT_EQ(r->Mark(), 1);
    EXPECT_EQ(r->lbMark->Text(), QStringLiteral("~B1/2"));
    EXPECT_TRUE(r->panGreen->Visible());
    // One right answer out of two fills half the room.
    EXPECT_FLOAT_EQ(r->panGreen->Height(), f.room() / 2);
    EXPECT_FALSE(r->panRed->Visible());
    // The question stays the same until the lid has closed again; the second lid run below moves
    // the index to 1.
    EXPECT_EQ(r->CurrentIndex(), 0);
    finish(r->aniLid);
    EXPECT_FLOAT_EQ(r->picLid->RotationAngle(), 0);

    // The next question, three boxes; a wrong answer: the low notes and a red block.
    EXPECT_EQ(r->CurrentIndex(), 1);
    EXPECT_EQ(r->lbNumber->Text(), QStringLiteral("~B2"));
    EXPECT_EQ(f.visibleBoxes(), 3);
    // The boxes are used again for the next question, so the choice made on this one has to be
    // cleared.
    EXPECT_FALSE(r->AnswerLabels[1]->IsChecked());
    f.landAnswers();
    // One second short of four minutes: the closing text must say 3, where rounding to the nearest
    // minute would say 4.
    f.clock = f.clock.addSecs(3 * 60 + 59);
    r->AnswerLabels[0]->Click();
    // Looks at the last sound because the pops of the second question have been added to the list
    // as well.
    EXPECT_EQ(f.played.back(), r->soundWrong);
    EXPECT_EQ(r->picBlock->FrameIndex(), 1);
    finish(r->aniLid);
    finish(r->aniBlock);
    EXPECT_EQ(r->WrongCount(), 1);
    // The label counts right answers against the total, so a wrong one leaves it at 1/2 and shows
    // in WrongCount and the red bar instead.
    EXPECT_EQ(r->lbMark->Text(), QStringLiteral("~B1/2"));
    EXPECT_TRUE(r->panRed->Visible());
    EXPECT_FLOAT_EQ(r->panRed->Height(), f.room() / 2);
    // The green bar keeps its half beside the red one; with both questions answered the two
    // together fill the room.
    EXPECT_FLOAT_EQ(r->panGreen->Height(), f.room() / 2);
    f.save("exam_game_runner_battery");
    finish(r->aniLid);

    // The closing text: the whole minutes since the start.
    EXPECT_TRUE(r->Finished());
    EXPECT_EQ(f.visibleBoxes(), 0);
    EXPECT_FALSE(r->lbQuestion->Visible());
    EXPECT_FALSE(r->lbNumber->Visible());
    EXPECT_FALSE(r->picNumber->Visible());
    EXPECT_EQ(r->lbFinishInfo->Text(),
              QStringLiteral("You have finished your exam tests with ~B2~b sentences in ~B3~b minutes."));
    EXPECT_EQ(r->lbFinishResult->Text(), QStringLiteral("~BResult: ~b ~M1/2"));
    // The closing text has its own animation, which is run out so that the saved picture shows the
    // end state.
    finish(r->aniFinish);
    f.save("exam_game_runner_finished");
}

TEST(ExamGameRunner, WithTheSoundSwitchOffNothingPlaysAndTheGameGoesOn)
{
    GameRunner f;
    f.playDesign(f.design({contentOf({numbered(QStringLiteral("one"), 1, 3)}),
                           contentOf({numbered(QStringLiteral("two"), 1, 2)})}));
    // Switched off before the answers land, since the end of the question's fade would already
    // play the first pop. The click toggles the switch, and the check after it confirms that it is
    // now off.
    f.runner->swSound->Click();
    ASSERT_FALSE(f.runner->swSound->IsChecked());
    f.landAnswers();
    f.answer(0);
    f.landAnswers();
    // The second box against correct answer 1: one right and one wrong answer, so both kinds of
    // result sound are covered.
    f.answer(1);
    EXPECT_TRUE(f.played.empty());
    EXPECT_TRUE(f.runner->Finished());
    EXPECT_EQ(f.runner->Mark(), 1);
    EXPECT_EQ(f.runner->WrongCount(), 1);
}

TEST(ExamGameRunner, TheNewExamButtonFreesTheRunnerAfterItsHandlerAlsoInTheLidAnimation)
{
    GameRunner f;
    f.playDesign(f.design({contentOf({numbered(QStringLiteral("one"), 1, 2)})}));
    f.landAnswers();
    f.runner->AnswerLabels[0]->Click();
    // A short step leaves the animation running, which the next check makes sure of; a finished
    // lid would not test freeing in mid-movement.
    f.runner->aniLid->Advance(0.1); // the lid half open
    ASSERT_TRUE(f.runner->aniLid->Running());
    int raised = 0;
    bool aliveInHandler = false;
    // The handler is a member of the runner and is called from a click on the runner's own button,
    // so freeing the runner during the call would destroy code's own surroundings. The flag
    // records that the weak reference still holds inside the handler.
    f.runner->FOnNewQA = [&] {
        ++raised;
        aliveInHandler = bool(f.runner);
    };
    f.runner->cmdRedo->Click();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(aliveInHandler);
    EXPECT_FALSE(f.runner); // freed once the handler returned
    // The animation timer's next steps find nothing of the runner.
    QCoreApplication::processEvents();
    // The form owned the runner, so a count of 0 shows that it was also taken off its owner's
    // list.
    EXPECT_EQ(f.form.ComponentCount(), 0);
}

TEST(ExamGameRunner, AStandardBankPlaysItsLevel)
{
    GameRunner f;
    TQAOptions o;
    o.style = qaStandardLibrary;
    o.Level = 2;
    o.TotalSentences = 25;
    f.runner->CreateFromOptions(o);
    ASSERT_TRUE(f.shell.shown.empty()) << f.shell.shown.front().toStdString();
    EXPECT_EQ(f.runner->lbLevel->Text(), QStringLiteral("~BStandard Q&A Library – Level B"));
    // The total is checked by its bounds, since it depends on how many single questions the bank
    // holds for this level.
    EXPECT_GT(f.runner->Total(), 0);
    EXPECT_LE(f.runner->Total(), 25);
    f.landAnswers();
    f.save("exam_game_runner_bank");
}

TEST(ExamGameRunner, ASheetTallerThanTheRunnerScrollsWithinItsEnds)
{
    GameRunner f;
    // The runner is aligned to fill the form, so a lower form gives it a lower view. Six answers
    // that wrap then make the sheet taller than that view.
    f.form.SetClientSize(1000, 420);
    QStringList answers;
    for (int i = 1; i <= 6; ++i)
        answers << QStringLiteral("a long answer number %1 that takes more than one line on the sheet of paper").arg(i);
    f.playDesign(f.design({contentOf({question(QStringLiteral("Which answer?"), 1, answers)})}));
    f.landAnswers();
    ui::TLayout* paper = f.runner->ltPaper;
    ui::TLayout* view = f.runner->Container;
    // Without this there would be nothing to scroll and the ends below would mean nothing.
    ASSERT_GT(paper->Height(), view->Height());
    bool handled = false;
    // The steps build on one another. The sheet starts with its top at 18; a delta of -80 moves it
    // up by 20, to -2. The huge deltas are held at the ends, where 18 stays free below the sheet
    // at the bottom and above it at the top.
    const struct {
        int delta;
        float top;
    } steps[] = {
        {-80, 18 - 20},                                  // a notch down
        {-100000, view->Height() - paper->Height() - 18}, // the bottom end
        {100000, 18},                                     // back to the top end
    };
    for (const auto& s : steps) {
        // The wheel handler is called directly, so no real mouse event or pointer position is
        // involved.
        view->OnMouseWheel(view, 0, s.delta, handled);
        EXPECT_TRUE(handled);
        EXPECT_FLOAT_EQ(float(paper->Position().y()), s.top) << s.delta;
    }
    f.save("exam_game_runner_tall_sheet");
}

TEST(ExamGameRunner, TheInterfacePackHoldsTheGamesPicturesAndSounds)
{
    GameRunner f;
    const auto pack = f.dm->OpenResourceFile();
    ASSERT_TRUE(pack);
    for (int id = 232; id <= 242; ++id) {
        const auto picture = pack->GetDibObject(id);
        EXPECT_TRUE(picture && !picture->IsEmpty()) << id;
    }
    // RIFF is the tag that opens a WAV file.
    for (int id : {327, 328, 329})
        EXPECT_TRUE(pack->GetResourceData(id).startsWith("RIFF")) << id;
    // The choice marks give nothing away before the tap: the same unchosen face.
    const QImage right = pack->GetBitmap(241);
    const QImage wrong = pack->GetBitmap(242);
    // The half width is taken from the first bitmap and used on both, so their sizes have to agree
    // before the halves are compared.
    ASSERT_EQ(right.size(), wrong.size());
    const int half = right.width() / 2;
    EXPECT_EQ(right.copy(0, 0, half, right.height()), wrong.copy(0, 0, half, wrong.height()));
    // After the tap the two marks must differ, or a right choice would look the same as a wrong
    // one.
    EXPECT_NE(right.copy(half, 0, half, right.height()), wrong.copy(half, 0, half, wrong.height()));
}
