// The unit player: the content commands, the result out of 100 and the vocabulary rows as
// texts; then the player on the built demonstration course under a driven sound clock (a task
// shown, its sound played and followed on the script, its exercise answered and checked, the
// unit's words put into the word list, the dictation page filled and checked), and units and
// commands that a course file may hold out of range.
#include "lessons/listening/unit_player.h"
#include "lessons/listening/unit_file.h"
#include "lessons/listening/unit_file_fixtures.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "base/core/general_types.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "controls/single_line_edit.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/filling.h"
#include "exercises/sentence_list.h"
#include "lessons/vocabulary/word_lists.h"
#include "platform/audio/audio.h"
#include "platform/core/keys.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/sound_player.h"
#include "services/sound_fixture.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lumora::lessons {
namespace {

// ---- texts ----

TEST(LisContentCommand, TextsAreToldByTheirFirstCharactersAndRangesNeedTwoDecimalTimes)
{
    using K = TLisCommandKind;
    // The marker or the last colon decides the kind, and the number is read after that. A bad
    // number behind ^^ still makes an Extra command, with 0 for the record: "^^-2" gives 0, not 2.
    // A range is stricter, and one unreadable time rejects the whole text. "Mr: Lee:5-9" must give
    // 5 and 9, so the first colon cannot be the divider, and 99999999999 does not fit in 32 bits.
    const struct {
        const char* text;
        TLisContentCommand expected;
    } cases[] = {
        {">>", {}},
        {"||", {}},
        {"x", {}},
        {"", {}},
        {"^^3", {K::Extra, 3, 0, 0}},
        {"  ^^12 ", {K::Extra, 12, 0, 0}},
        {"^^0", {K::Extra, 0, 0, 0}},
        {"^^x", {K::Extra, 0, 0, 0}},
        {"^^-2", {K::Extra, 0, 0, 0}},
        {"Waiter:100-2000", {K::Range, 0, 100, 2000}},
        {":100-200", {K::Range, 0, 100, 200}},
        {"a: 100 - 200", {K::Range, 0, 100, 200}},
        {"a:2000-100", {K::Range, 0, 2000, 100}}, // plays from where the sound stands
        {"Mr: Lee:5-9", {K::Range, 0, 5, 9}},
        {"a:100-", {}},
        {"a:-100-200", {}},
        {"a:1e3-2000", {}},
        {"a:100", {}},
        {"a:99999999999-1", {}},
    };
    // The expected values compare whole commands, so a rejected text must also leave the number
    // and both times at their defaults, not half filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLisContentCommand(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(LisResult, TheMarkIsBroughtInsideZeroToOneAndHalvesGoToTheEvenNeighbour)
{
    // 0.625 and 0.875 are exact in binary, so times 100 they are true halves: 62.5 goes down to 62
    // and 87.5 up to 88, both even. Rounding halves upwards would give 63 for the first. 0.334 is
    // an ordinary case, and -0.1 and 1.2 are cut to the ends of the scale.
    const struct {
        float mark;
        int result;
    } cases[] = {{0.625f, 62}, {0.875f, 88}, {1.0f, 100}, {0.0f, 0}, {0.334f, 33}, {-0.1f, 0}, {1.2f, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(LisResultOf(c.mark), c.result) << c.mark;
}

TEST(LisVocabulary, RowsHighlightTheWordAndStoreWordAndMeaningApart)
{
    // Here the first colon divides, unlike in a range command: "time: 10:30" keeps "10:30" whole
    // as the meaning. A line without a colon is all word, with an empty meaning. The stored pair
    // is taken from the displayed row once its markup is removed, so the two spaces before the
    // meaning have to be trimmed again on the way back.
    const struct {
        QString line, row;
        TLisVocabularyWord stored;
    } cases[] = {
        {QStringLiteral("noodle soup (n): món phở"), QStringLiteral("~Mnoodle soup ~I(n)~i:~M  món phở"),
         {QStringLiteral("noodle soup (n)"), QStringLiteral("món phở")}},
        {QStringLiteral("bill"), QStringLiteral("~Mbill"), {QStringLiteral("bill"), QString()}},
        {QStringLiteral("time: 10:30"), QStringLiteral("~Mtime:~M  10:30"),
         {QStringLiteral("time"), QStringLiteral("10:30")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(LisVocabularyRow(c.line), c.row);
        EXPECT_EQ(LisVocabularyWordOf(services::RemoveMarkup(c.row)), c.stored);
    }
}

// ---- the player ----

QString demoFolder()
{
    // Without the variable the folder is empty. The course then cannot be read from it, and SetUp
    // stops with its message before any player is made.
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../listening/DemoCourse")).absolutePath();
}

QByteArray toneWav(double seconds)
{
    // The samples are made for the same rate that is written into the sound, so the seconds asked
    // for are the seconds played. The tests count clock steps against this length.
    std::vector<std::int16_t> v;
    services::testing::tone(v, 22050, seconds, 8000);
    return services::testing::makeWav(22050, 1, v);
}

// A player on the demonstration course in a form, with the learner's folders in a fresh home
// and the shell's messages recorded.
class UnitPlayer : public ::testing::Test {
protected:
    // The shell and the data object are in place before the player is created, and the player gets
    // its course before any test sets a unit. If the course cannot be read, the assertion leaves
    // SetUp with player still null. The test body is then skipped, but TearDown still runs.
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        // This memory is global to the program and would carry over from one test to the next, so
        // each test starts with a fresh one.
        VocUserMemory() = TVocUserMemory{};
        folder = demoFolder();
        course = ReadListeningCourse(folder + QStringLiteral("/") + kListeningCourseFile);
        ASSERT_TRUE(course) << "the build has not made the demonstration course in " << folder.toStdString();
        form.SetClientSize(1100, 680);
        player = new TLMLisUnitFrm(&form);
        player->SetParent(&form);
        player->SetAlign(ui::TAlignLayout::Client);
        // The player is given the address of the level list inside the fixture's course, so the
        // course must stay loaded and unchanged while the player lives.
        player->SetInfo(folder, course->ItemInfo, &course->Levels);
        player->SetPath(folder);
    }
    // The player goes first, while the form, the data object and the shell it was set up with
    // still exist. A test that has deleted the player itself sets the pointer to null, and
    // deleting null does nothing.
    void TearDown() override
    {
        delete player;
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }
    QString unit(const char* name) const { return folder + u'/' + QLatin1String(name) + QLatin1String(kUnitFileExtension); }
    // One 100 ms step of the sound clock and the position timer's tick it brings.
    void step(int times = 1)
    {
        // The tick is called by hand, so the position moves only as far as a test asks: step(5) is
        // 500 ms of sound. Whether the sound still plays is asked anew after each advance, because
        // it may end in the middle of the loop and then gets no more ticks.
        for (int i = 0; i < times; ++i) {
            audio::AdvanceClock(100);
            if (player->Player->MediaPlaying())
                player->Player->PlayTimerTick();
        }
    }
    // A unit of the given tasks laid out by hand in the course's folder of a copy.
    QString handUnitFile(const std::vector<test::HandPart>& parts, const std::vector<std::optional<test::HandTask>>& tasks)
    {
        // Each call writes to the same path, so a new hand-made unit replaces the one before it
        // within a test. The file object closes as the function returns, which puts the bytes on
        // disk before the player opens the path. The check is an EXPECT because a gtest ASSERT
        // cannot be used in a function that returns a value.
        const QString path = temp.filePath(QStringLiteral("hand.lis"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(test::handUnit(QStringLiteral("Hand"), QString(), QByteArray(), parts, tasks));
        return path;
    }
    // A task of the restaurant unit's first exercise with the given sound track, offered.
    test::HandTask soundTask(const QByteArray& sound)
    {
        // A real exercise is borrowed, so the hand-made task differs from a course task only in
        // what a test puts into it. Block 2 takes the content and block 5 the sound. Blocks 3 and
        // 4, the script and the dictation, stay empty unless the test fills them.
        TListeningUnitItem restaurant;
        EXPECT_TRUE(restaurant.OpenUnit(unit("restaurant")));
        restaurant.SetCurrentTaskIndex(1);
        test::HandTask task;
        task.Name = "Hand";
        task.Blocks[2] = restaurant.taskGetContent();
        task.Blocks[5] = sound;
        task.UseMedia = 1;
        return task;
    }

    // Members are built in this order and destroyed in reverse, so the fresh home exists before
    // anything that may look for the learner's folders and is removed after all the others.
    lumora::test::FreshHome home;
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    QString folder;
    std::optional<TListeningCourse> course;
    ui::TForm form;
    // A plain pointer, deleted in TearDown and not by a smart pointer, so that it goes before the
    // shell is unset.
    TLMLisUnitFrm* player = nullptr;
    QTemporaryDir temp;
};

// One long pass through a single task, where each part starts from the state the last one left:
// the script page is opened with the sound stopped, and the exercise is checked after the sound
// has been stopped again.
TEST_F(UnitPlayer, ATaskIsPlayedFollowedOnItsScriptAnsweredAndChecked)
{
    player->SetUnit(1, unit("restaurant"));
    // A unit without parts offers its tasks directly even where the course divides units into parts.
    ASSERT_EQ(player->TaskButtons().size(), 2u);
    EXPECT_TRUE(player->PartButtons().empty());
    EXPECT_TRUE(player->boxTasks->Visible());
    // The button of the task being shown is the disabled one, so clicking it cannot select the
    // same task again.
    ASSERT_EQ(player->CurrentTaskButton(), player->TaskButtons().front());
    EXPECT_FALSE(player->CurrentTaskButton()->Enabled());
    EXPECT_EQ(player->UnitItem()->CurrentTaskIndex(), 0);
    EXPECT_TRUE(player->Content->Visible());
    EXPECT_TRUE(player->Content->Exercise());
    EXPECT_TRUE(player->cmdScript->Visible() && player->cmdScript->Enabled());
    EXPECT_TRUE(player->cmdHelp->Visible());
    EXPECT_TRUE(player->cmdVoc->Visible());
    EXPECT_TRUE(player->TaskNamePicture());
    EXPECT_EQ(player->CurrentHolder(), player->Content);
    ASSERT_TRUE(player->UseMedia());
    EXPECT_TRUE(player->cmdPlay->Visible() && player->cmdPlay->Enabled());
    EXPECT_FALSE(player->cmdStop->Enabled());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_task"));

    // The translation over the whole frame, until it is clicked or the frame resized.
    player->ShowTranslation();
    EXPECT_TRUE(player->panTrans->Visible());
    EXPECT_EQ(player->panTrans->Width(), player->Width());
    EXPECT_GT(player->docTrans->ParagraphCount(), 1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_translation"));
    // The handler is called directly with the panel as its sender, as a click would do, without
    // working out a point on the screen.
    player->panTrans->OnClick(player->panTrans);
    EXPECT_FALSE(player->panTrans->Visible());

    // The script page follows the sound with highlighting on.
    player->ShowScriptPage();
    EXPECT_EQ(player->CurrentHolder(), player->SubHolder);
    EXPECT_TRUE(player->SubContent->Visible());
    EXPECT_FALSE(player->Content->Visible());
    player->PlayClick();
    EXPECT_TRUE(player->Player->MediaPlaying());
    EXPECT_FALSE(player->cmdPlay->Enabled());
    EXPECT_TRUE(player->cmdStop->Enabled());
    step(5);
    EXPECT_EQ(player->CurrentSentence(), nullptr); // highlighting is off
    EXPECT_GT(player->MediaBar->Value(), 0);
    // Highlighting is switched on while the sound is already running, so the page must pick up the
    // sentence in the middle of play. Three more seconds bring the sound to 3.5 s, where a
    // sentence of the script is being spoken.
    player->cmdHighlight->SetIsPressed(true);
    step(30);
    ASSERT_NE(player->CurrentSentence(), nullptr);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_script"));
    player->StopClick();
    EXPECT_FALSE(player->Player->MediaPlaying());
    EXPECT_TRUE(player->cmdPlay->Enabled());
    // Stopping must also drop the marked sentence, or the script would go on showing a place where
    // nothing is being played.
    EXPECT_EQ(player->CurrentSentence(), nullptr);

    // The exercise answered and checked: the result out of 100 on the main page.
    player->ShowMainPage();
    ASSERT_TRUE(player->cmdDone->Visible());
    // KeyClick puts in the right answers, so the check after it must give the full mark without
    // the test knowing any answer of the exercise.
    player->KeyClick();
    player->DoneClick();
    EXPECT_TRUE(player->panResult->Visible());
    // The result bar slides in, so its place is read only once the animation has been run to its
    // end. Its foot then rests on the foot of the exercise.
    player->aniResult->Advance(1);
    EXPECT_FLOAT_EQ(player->panResult->Position().y() + player->panResult->Height(), player->Content->Height());
    EXPECT_EQ(player->lbResult->Text(), QStringLiteral("~BResult: 100/100"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_result"));
    player->RedoClick();
    EXPECT_FALSE(player->panResult->Visible());

    // A check on the script page shows no result.
    player->SelectTask(1);
    // The second task has no script, so the button seen for the first task must go away when the
    // task changes.
    EXPECT_EQ(player->UnitItem()->CurrentTaskIndex(), 1);
    EXPECT_FALSE(player->cmdScript->Visible());
    EXPECT_FALSE(player->panResult->Visible());
}

TEST_F(UnitPlayer, TheUnitsWordsGoIntoTheWorkingWordListWhenTheLearnerSaysYes)
{
    player->SetUnit(1, unit("restaurant"));
    player->ShowVocabulary();
    EXPECT_FALSE(player->cmdVoc->Visible());
    // The panel has two animations: FloatAnimation1 brings it in and FloatAnimation2 takes it out.
    // The tests drive them by hand, so a slide can be left half done.
    player->FloatAnimation1->Advance(1);
    EXPECT_FLOAT_EQ(player->panVocs->Position().x(), 32);
    ASSERT_EQ(player->VocList->Count(), 6);
    EXPECT_EQ(player->VocList->GetItem(0), QStringLiteral("~Mmenu ~I(n)~i:~M  thực đơn"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_vocabulary"));

    // "No" is answered before "Yes" on the same player, so words added by mistake on "No" would
    // still be in the list when it is read at the end. The recorded messages are cleared in each
    // round, so after the loop they hold just the question and the confirmation of the "Yes"
    // round.
    for (const services::TModalResult answer : {services::mrNo, services::mrYes}) {
        shell.shown.clear();
        player->AddToVocabulary();
        ASSERT_EQ(shell.shown.size(), 1u);
        EXPECT_EQ(shell.shown[0], QStringLiteral("Bạn thực sự muốn đưa các từ hiện thời vào danh sách học từ vựng?"));
        ASSERT_TRUE(shell.proc);
        // The question does not wait for its answer: the shell keeps the procedure, and the test
        // calls it later with the button the learner would press.
        shell.proc(answer);
    }
    ASSERT_EQ(shell.shown.size(), 2u);
    EXPECT_EQ(shell.shown[1], QStringLiteral("iCác từ đã được đưa vào danh sách học từ vựng!"));
    // Closed while it slides out, opened again: it stays open and the button stays hidden.
    player->CloseVocabulary();
    // The closing slide is stopped partway and the panel opened again. If the closing animation
    // still acted when it is advanced further, its end would hide a panel that has just been
    // opened and bring the button back beside it.
    player->FloatAnimation2->Advance(0.05);
    player->ShowVocabulary();
    player->FloatAnimation2->Advance(1);
    player->FloatAnimation1->Advance(1);
    EXPECT_TRUE(player->panVocs->Visible());
    EXPECT_FALSE(player->cmdVoc->Visible());
    // An undisturbed close shows the normal end: the panel is hidden and the button returns once
    // the slide is over.
    player->CloseVocabulary();
    player->FloatAnimation2->Advance(1);
    EXPECT_FALSE(player->panVocs->Visible());
    EXPECT_TRUE(player->cmdVoc->Visible());
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    ASSERT_TRUE(list);
    // The list is read back through the vocabulary's own functions, not from the player, so this
    // checks what was really stored. The entries hold no markup, although the rows in the player
    // do.
    const std::vector<TVocEntry> rows = ReadVocabulary(list.get());
    ASSERT_EQ(rows.size(), 6u); // once: the "No" added nothing
    EXPECT_EQ(rows[2].Word, QStringLiteral("noodle soup (n)"));
    EXPECT_EQ(rows[2].Meaning, QStringLiteral("món phở, mì nước"));
    EXPECT_EQ(rows[5].Word, QStringLiteral("I'd like..."));
    EXPECT_EQ(rows[5].Meaning, QStringLiteral("Tôi muốn..."));
}

TEST_F(UnitPlayer, ARangeTouchedTwiceStopsAndARangeEndingByItselfIsNotRepeated)
{
    player->SetUnit(1, unit("restaurant"));
    // Auto repeat is pressed for the whole test, to show that it does not apply to ranges.
    player->cmdAutoRepeat->SetIsPressed(true);
    const QString range = QStringLiteral("Waiter:200-700");
    player->ContentCommand(range);
    EXPECT_TRUE(player->Player->MediaPlaying());
    // The player keeps the command's text as the identity of what is sounding. The second touch is
    // recognised by comparing with it, so it must be emptied on every way a range ends, or the
    // next touch would stop instead of play.
    EXPECT_EQ(player->Player->TextID, range);
    player->ContentCommand(range);
    EXPECT_FALSE(player->Player->MediaPlaying());
    EXPECT_TRUE(player->Player->TextID.isEmpty());

    player->ContentCommand(range);
    // The range lasts 500 ms and the clock runs for 1000 ms, so a repeat would be heard playing at
    // this point.
    step(10);
    EXPECT_FALSE(player->Player->MediaPlaying()); // ended, not started again
    EXPECT_TRUE(player->cmdPlay->Enabled());
    EXPECT_TRUE(player->Player->TextID.isEmpty());
    // Not a number: nothing plays.
    player->ContentCommand(QStringLiteral("Waiter:2x0-700"));
    EXPECT_FALSE(player->Player->MediaPlaying());
}

TEST_F(UnitPlayer, AutoRepeatRestartsAHeardSoundButNotOneThatEndsAtOnce)
{
    // The first sound is long enough to be repeated. The second, of 50 ms, is over within a single
    // step of the clock, and repeating such a sound would restart it over and over with nothing to
    // hear.
    const struct {
        double seconds;
        bool repeats;
    } cases[] = {{1.0, true}, {0.05, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        player->SetUnit(1, handUnitFile({}, {soundTask(toneWav(c.seconds))}));
        ASSERT_TRUE(player->UseMedia());
        player->cmdAutoRepeat->SetIsPressed(true);
        player->PlayClick();
        // The steps run past the end by about 300 ms. For 1.0 s that is 13 steps, or 1300 ms,
        // enough for the sound to end and start again. For 0.05 s the product 0.5 is cut to 0,
        // which leaves 3 steps.
        step(int(c.seconds * 10) + 3);
        EXPECT_EQ(player->Player->MediaPlaying(), c.repeats);
        // The play button mirrors the sound: it is disabled while a repeat runs and enabled once
        // the sound has ended for good.
        EXPECT_EQ(player->cmdPlay->Enabled(), !c.repeats);
        player->StopClick();
        EXPECT_FALSE(player->Player->MediaPlaying());
    }
}

TEST_F(UnitPlayer, OnlyTheUnitsOwnTasksGetButtonsAndOneTaskShowsNoStrip)
{
    const test::HandTask task = soundTask(toneWav(0.3));
    // Part 1 names two real tasks among numbers the unit does not have.
    player->SetUnit(1, handUnitFile({{1, QStringLiteral("One"), {0, 7, -1, 1}}, {2, QStringLiteral("Two"), {1}}},
                                    {task, task}));
    ASSERT_EQ(player->PartButtons().size(), 2u);
    ASSERT_EQ(player->TaskButtons().size(), 2u);
    // Tag holds the task's number in the unit, not the button's place in the strip. The valid
    // numbers here are 0 and 1, so 7 and -1 get no button and the order of the others is kept.
    EXPECT_EQ(player->TaskButtons()[0]->Tag, 0);
    EXPECT_EQ(player->TaskButtons()[1]->Tag, 1);
    EXPECT_TRUE(player->boxTasks->Visible());
    // Parts are counted from 0 here, so this is the one named "Two". Its single task is number 1
    // of the unit, and choosing the part also selects that task although no strip is shown for it.
    player->SelectPart(1);
    ASSERT_EQ(player->TaskButtons().size(), 1u);
    EXPECT_FALSE(player->boxTasks->Visible());
    EXPECT_EQ(player->UnitItem()->CurrentTaskIndex(), 1);

    // A file that is no unit: nothing to show, nothing selected.
    const QString junk = temp.filePath(QStringLiteral("junk.lis"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a unit at all");
    // Closed before the player opens it, so that the text is on disk and not still in the buffer.
    f.close();
    player->SetUnit(1, junk);
    // The unit before this one had a button, so an empty list shows that the old strip was cleared
    // when the new file failed to open.
    EXPECT_TRUE(player->TaskButtons().empty());
    EXPECT_EQ(player->CurrentTaskButton(), nullptr);
}

TEST_F(UnitPlayer, OnlyALevelOfTheCourseGetsItsPicture)
{
    // The table below is written for exactly two levels, so another number in the course should
    // stop the test here and not fail in single rows.
    ASSERT_EQ(course->Levels.size(), 2u);
    // Levels are counted from 1, so 0 is already outside and 3 is one past the end. The rows
    // without a picture come after those with one, on the same player, so a picture left over from
    // the level before would be noticed.
    const struct {
        int level;
        bool picture;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}, {-1, false}, {70000, false}};
    for (const auto& c : cases) {
        player->SetUnit(c.level, unit("restaurant"));
        EXPECT_EQ(player->LevelPicture() != nullptr, c.picture) << c.level;
    }
}

TEST_F(UnitPlayer, AnExtraCommandShowsOnlyARecordOfTheTable)
{
    player->SetUnit(1, unit("market"));
    // Records are counted from 1, and 0 stands for none. "^^x" is read as 0, and 99 lies beyond
    // the table. Each must leave the panel closed and the current index at 0.
    for (const char* text : {"^^0", "^^x", "^^99", "^^"}) {
        player->ContentCommand(QString::fromLatin1(text));
        EXPECT_FALSE(player->panExtra->Visible()) << text;
        EXPECT_EQ(player->CurrentExtraIndex(), 0) << text;
    }
    player->ContentCommand(QStringLiteral("^^1"));
    EXPECT_TRUE(player->panExtra->Visible());
    EXPECT_EQ(player->CurrentExtraIndex(), 1);
    EXPECT_TRUE(player->ExtraContent->Exercise());
    // The panel is made visible while it is still outside the right edge, then slides in until it
    // rests in the lower right corner of the frame.
    EXPECT_GE(player->panExtra->Position().x(), player->Width()); // slides in from outside
    player->aniExtra->Advance(1);
    EXPECT_FLOAT_EQ(player->panExtra->Position().x() + player->panExtra->Width(), player->Width());
    EXPECT_FLOAT_EQ(player->panExtra->Position().y() + player->panExtra->Height(), player->Height());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_extra"));
    // Closing only starts the slide out. The panel has to stay visible until the animation ends,
    // or the learner would see it vanish at once.
    player->CloseExtra();
    EXPECT_TRUE(player->panExtra->Visible());
    player->aniExtra->Advance(1);
    EXPECT_FALSE(player->panExtra->Visible());
}

// The shell may hold the question's procedure longer than the player lives, so the procedure must
// find out that its player is gone before it touches it.
TEST_F(UnitPlayer, AnAnswerThatComesAfterThePlayerIsGoneAddsNothing)
{
    player->SetUnit(1, unit("restaurant"));
    player->AddToVocabulary();
    ASSERT_TRUE(shell.proc);
    delete player;
    // Set to null so that TearDown does not delete the player a second time.
    player = nullptr;
    shell.proc(services::mrYes);
    // The one message is the question itself. A confirmation would make it two, and would tell the
    // learner about words that were never stored.
    EXPECT_EQ(shell.shown.size(), 1u);
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    ASSERT_TRUE(list);
    EXPECT_TRUE(ReadVocabulary(list.get()).empty());
}

TEST_F(UnitPlayer, CtrlKeysWorkThePagesAndTheSound)
{
    player->SetUnit(1, unit("restaurant"));
    // KeyDown takes the key by reference and sets it to 0 when it has used it. That is how a
    // caller knows not to pass the key on, and what this helper returns.
    const auto press = [this](std::uint16_t key, ui::TShiftState shift = ui::ssCtrl) {
        QChar c(key);
        player->KeyDown(key, c, shift);
        return key == 0; // consumed
    };
    // Without Ctrl the letter is left alone, as it may be meant for an exercise.
    EXPECT_FALSE(press(u'R', 0));
    EXPECT_FALSE(player->cmdAutoRepeat->IsPressed());
    EXPECT_TRUE(press(u'R'));
    EXPECT_TRUE(player->cmdAutoRepeat->IsPressed());
    EXPECT_TRUE(press(u'H', ui::ssCtrl | ui::ssCommand));
    EXPECT_TRUE(player->cmdHighlight->IsPressed());
    EXPECT_TRUE(press(u'S'));
    EXPECT_EQ(player->CurrentHolder(), player->SubHolder);
    EXPECT_TRUE(press(u'A'));
    EXPECT_EQ(player->CurrentHolder(), player->Content);
    EXPECT_TRUE(press(u'P'));
    EXPECT_TRUE(player->Player->MediaPlaying());
    EXPECT_TRUE(press(u'P'));
    EXPECT_FALSE(player->Player->MediaPlaying());
    // P starts and stops in turn, so this third press starts the sound again and gives Escape
    // something to stop.
    EXPECT_TRUE(press(u'P'));
    EXPECT_TRUE(press(ui::vkEscape));
    EXPECT_FALSE(player->Player->MediaPlaying());
    EXPECT_TRUE(player->cmdPlay->Enabled());
    // A Ctrl key the player has no use for must come back unchanged, so that others can still act
    // on it.
    EXPECT_FALSE(press(u'Q'));
}

// ---- the dictation page ----

// The task's dictation, restaurant's or market's first task as the course builds it.
exercises::TExerciseFilling* filling(const TLMLisUnitFrm* player)
{
    // Null both when no dictation is loaded and when the loaded exercise is of another kind, so
    // the tests check it before use.
    return dynamic_cast<exercises::TExerciseFilling*>(player->Filler->Exercise());
}

TEST_F(UnitPlayer, OnlyATaskWithADictationOffersItsPageAndAnotherTaskLeavesIt)
{
    // The script and the dictation are independent of each other, and the rows cover all four
    // combinations. The button of the main page follows from both: it is needed as soon as there
    // is any second page to return from.
    const struct {
        const char* unit;
        int task;
        bool dictation;
        bool script;
    } cases[] = {
        {"restaurant", 0, true, true},
        {"restaurant", 1, false, false},
        {"market", 0, true, false}, // the script is the exercise: no script page
        {"market", 1, false, true},
        {"phone", 0, false, true},
        {"doctor", 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " task " + std::to_string(c.task));
        player->SetUnit(1, unit(c.unit));
        player->SelectTask(c.task);
        ASSERT_EQ(player->UnitItem()->CurrentTaskIndex(), c.task);
        EXPECT_EQ(player->cmdFilling->Visible(), c.dictation);
        EXPECT_EQ(player->cmdScript->Visible(), c.script);
        // Without a script the main page's button is still there to come back by.
        EXPECT_EQ(player->cmdMain->Visible(), c.script || c.dictation);
        EXPECT_FALSE(player->Filling->Visible());
        if (!c.dictation) {
            // The button is hidden, but the method can still be called. It must then do nothing
            // and leave the main exercise as the current one.
            player->ShowFillingPage();
            EXPECT_EQ(player->CurrentHolder(), player->Content);
            EXPECT_FALSE(player->Filling->Visible());
            continue;
        }
        EXPECT_TRUE(player->cmdFilling->Enabled());
        EXPECT_EQ(player->cmdFilling->Text(), QStringLiteral("Dictation"));
        player->cmdFilling->OnClick(player->cmdFilling);
        EXPECT_TRUE(player->Filling->Visible());
        EXPECT_EQ(player->CurrentHolder(), player->Filler);
        ASSERT_NE(filling(player), nullptr);
        // Another task of the strip closes the page.
        const auto other = std::find_if(player->TaskButtons().begin(), player->TaskButtons().end(),
                                        [&](const base::TDexButton* b) { return b->Tag != c.task; });
        if (other == player->TaskButtons().end())
            continue; // a unit of one task
        player->SelectTask(int((*other)->Tag));
        EXPECT_FALSE(player->Filling->Visible());
        EXPECT_TRUE(player->Content->Visible());
        EXPECT_EQ(player->CurrentHolder(), player->Content);
        // Hiding the page is not enough. The exercise of the old task must be unloaded too, or the
        // next opening could show the dictation of a task that is no longer selected.
        EXPECT_EQ(player->Filler->Exercise(), nullptr);
    }
    EXPECT_EQ(player->lbFillTitle->Text(), QStringLiteral("~I~B Dictation"));
}

TEST_F(UnitPlayer, TheDictationPageShowsOverThePagesAndTheirButtonsLeadBack)
{
    player->SetUnit(1, unit("restaurant"));
    player->ShowFillingPage();
    EXPECT_TRUE(player->Filling->Visible());
    EXPECT_FALSE(player->Content->Visible());
    EXPECT_FALSE(player->SubContent->Visible());
    EXPECT_TRUE(player->cmdMain->Enabled());
    EXPECT_TRUE(player->cmdScript->Enabled());
    EXPECT_FALSE(player->cmdFilling->Enabled());
    EXPECT_EQ(player->CurrentHolder(), player->Filler);
    ASSERT_TRUE(player->cmdDone->Visible());
    EXPECT_TRUE(player->cmdRedo->Visible());
    // Kept to be compared later: the same object must still be there after the learner has been on
    // the other pages.
    exercises::TExerciseFilling* first = filling(player);
    ASSERT_NE(first, nullptr);
    // The contents are one line for each gap, ended by a carriage return and a line feed. This
    // fills the first gap and leaves the others empty.
    first->Filling().SetEditContents(QStringLiteral("menu\r\n"));

    player->cmdScript->OnClick(player->cmdScript);
    // Exactly one page is visible at a time, and the button of that page is the disabled one. The
    // checks follow this rule from the dictation to the script, back, and on to the main page.
    EXPECT_TRUE(player->SubContent->Visible());
    EXPECT_FALSE(player->Filling->Visible());
    EXPECT_EQ(player->CurrentHolder(), player->SubHolder);
    EXPECT_TRUE(player->cmdFilling->Enabled());
    EXPECT_TRUE(player->cmdMain->Enabled());
    EXPECT_FALSE(player->cmdScript->Enabled());
    player->cmdFilling->OnClick(player->cmdFilling);
    player->cmdMain->OnClick(player->cmdMain);
    EXPECT_TRUE(player->Content->Visible());
    EXPECT_FALSE(player->Filling->Visible());
    EXPECT_EQ(player->CurrentHolder(), player->Content);
    EXPECT_FALSE(player->cmdMain->Enabled());
    EXPECT_TRUE(player->cmdScript->Enabled());
    EXPECT_TRUE(player->cmdFilling->Enabled());

    // Shown again for the same task: loaded once, what the learner typed is still there.
    player->cmdFilling->OnClick(player->cmdFilling);
    EXPECT_EQ(filling(player), first);
    // The typed text is checked besides the pointer, since an exercise that was reset in place, or
    // a new one made at the same address, would pass the comparison alone.
    EXPECT_TRUE(first->Filling().GetEditContents().startsWith(QStringLiteral("menu\r\n")));
}

TEST_F(UnitPlayer, TheDictationsNumbersAreTheSentencesOfTheScriptOrElseOfTheExercise)
{
    // "market" has no script page, so its sentences come from the main exercise. The other two
    // take them from the script.
    const struct {
        const char* unit;
        bool fromScript;
        int count;
    } cases[] = {{"restaurant", true, 7}, {"market", false, 9}, {"doctor", true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        player->SetUnit(1, unit(c.unit));
        player->ShowFillingPage();
        const controls::TSentenceList* sents = player->FillingSentences();
        ASSERT_NE(sents, nullptr);
        ASSERT_EQ(sents->Count(), c.count);
        ASSERT_EQ(player->SentList->Count(), c.count);
        // The learner sees numbers from 1 while the list and the sentences are counted from 0:
        // item 0 reads "1".
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(player->SentList->GetItem(i), QString::number(i + 1));
        EXPECT_EQ(player->SentList->ItemIndex(), 0);
        // The expected list is chosen by the row's flag, and the times are compared sentence by
        // sentence. Equal counts alone would not show that the numbers lead to the right places in
        // the sound.
        const controls::TSentenceList* source =
            (c.fromScript ? player->SubHolder : player->Content)->GetSentences();
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->Count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(sents->Items(i)->WaveStart, source->Items(i)->WaveStart) << i;
            EXPECT_EQ(sents->Items(i)->WaveEnd, source->Items(i)->WaveEnd) << i;
            if (i > 0) {
                EXPECT_GT(sents->Items(i)->WaveStart, sents->Items(i - 1)->WaveStart) << i; // in spoken order
            }
        }
    }
}

TEST_F(UnitPlayer, ASentenceIsPlayedByItsNumberAndByTheKeys)
{
    player->SetUnit(1, unit("restaurant"));
    player->ShowFillingPage();
    const controls::TSentenceList* sents = player->FillingSentences();
    ASSERT_NE(sents, nullptr);
    ASSERT_EQ(sents->Count(), 7);
    // The chosen number, the bounds given to the player and its TextID must all belong to the same
    // sentence. Checking just that something plays would miss a number that moved without its
    // sound, or the reverse.
    const auto playing = [&](int index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(player->SentList->ItemIndex(), index);
        EXPECT_TRUE(player->Player->MediaPlaying());
        EXPECT_EQ(player->Player->StartPos(), std::int64_t(sents->Items(index)->WaveStart));
        EXPECT_EQ(player->Player->EndPos(), std::int64_t(sents->Items(index)->WaveEnd));
        EXPECT_EQ(player->Player->TextID, sents->Items(index)->Content);
    };

    // A click on the number of the third sentence.
    const QRectF third = player->SentList->GetItemRect(2);
    // An item that is not laid out would have an empty rectangle, and a click at its centre would
    // hit nothing.
    ASSERT_FALSE(third.isEmpty());
    player->SentList->DoMouseClicked(0, float(third.center().x()), float(third.center().y()));
    playing(2);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_dictation"));

    const auto press = [this](std::uint16_t key, ui::TShiftState shift) {
        QChar c = key == ui::vkSpace ? QChar(u' ') : QChar();
        player->KeyDown(key, c, shift);
        return key == 0;
    };
    // The rows build on each other, starting from the third sentence, index 2, which the click has
    // just started. The two replays stay at 2, pad 4 goes to 1 and then 0, pad 6 to 1, pad 5
    // stays, and the last row returns to 2.
    const struct {
        const char* what;
        std::uint16_t key;
        ui::TShiftState shift;
        int index; // the sentence playing after it
    } keys[] = {
        {"Ctrl+Space replays", ui::vkSpace, ui::ssCtrl, 2},
        {"Command+Space replays", ui::vkSpace, ui::ssCommand, 2},
        {"pad 4: the one before", ui::vkNumpad0 + 4, 0, 1},
        {"pad 4 again", ui::vkNumpad0 + 4, 0, 0},
        {"pad 6: the next", ui::vkNumpad0 + 6, 0, 1},
        {"pad 5 replays", ui::vkNumpad0 + 5, 0, 1},
        {"pad 6 with Ctrl", ui::vkNumpad0 + 6, ui::ssCtrl, 2},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // Without these 200 ms a replay that did nothing would still be found at the beginning of
        // its sentence and pass.
        step(2); // heard for a while: a replay starts it again from its beginning
        EXPECT_TRUE(press(k.key, k.shift));
        playing(k.index);
        // (within the sound's frames)
        EXPECT_NEAR(double(player->Player->Position()), double(sents->Items(k.index)->WaveStart), 2.0);
    }
    // In a gap being typed the page's keys still work, and the gap keeps the other keys.
    auto* complex = dynamic_cast<exercises::TExerciseCustomComplex*>(player->Filler->Exercise());
    ASSERT_NE(complex, nullptr);
    exercises::TExerComplexModel& m = complex->Complex();
    // Making an item's editor current is what opens its edit box. The loop tries the items that
    // have an editor and stops at the first one that opens.
    for (int i = 0; i < m.ItemCount() && !complex->Edit(); ++i)
        if (m.GetItem(i)->frEditor)
            m.Children().SetCurrent(m.GetItem(i)->frEditor);
    ASSERT_NE(complex->Edit(), nullptr);
    ASSERT_TRUE(complex->Edit()->Visible());
    // The key goes to the edit box itself, as it does while the learner types. The parameters are
    // copies, so the test judges by the effect of a key and not by whether it was set to 0.
    const auto typeIn = [&](std::uint16_t key, QChar ch, ui::TShiftState shift) {
        complex->Edit()->KeyDown(key, ch, shift);
    };
    // The last key left index 2 playing, so pad 4 goes to 1. It comes with the character 4, which
    // must not end up in the gap.
    typeIn(ui::vkNumpad0 + 4, u'4', 0);
    playing(1);
    typeIn(ui::vkSpace, u' ', ui::ssCtrl);
    playing(1);
    typeIn(u'M', u'm', 0);
    // Just "m": neither the 4 nor the space of the two keys before it was typed into the gap.
    EXPECT_EQ(complex->Edit()->Text(), QStringLiteral("m"));
    // Leaves the gap, so that the keys below go to the page and not to an open edit box.
    m.Children().SetCurrent(nullptr);

    // Past the ends nothing new starts; a plain Space is the exercise's.
    player->PlaySentence(6);
    // Index 6 is the last of the seven sentences. The key is still consumed there, but the choice
    // stays at 6, without running past the list or going round to the first.
    EXPECT_TRUE(press(ui::vkNumpad0 + 6, 0));
    playing(6);
    EXPECT_FALSE(press(ui::vkSpace, 0));
    // The sentence ends by itself and is not repeated.
    player->cmdAutoRepeat->SetIsPressed(true);
    // Ten seconds, well past the end of one sentence. With auto repeat pressed, a sentence wrongly
    // repeated would still be sounding.
    step(100);
    EXPECT_FALSE(player->Player->MediaPlaying());
    EXPECT_TRUE(player->Player->TextID.isEmpty());

    // On another page the keys are not the dictation's.
    player->ShowMainPage();
    // Pad 5 is not consumed on the main page, so it stays free for the exercise shown there.
    EXPECT_FALSE(press(ui::vkNumpad0 + 5, 0));
    EXPECT_FALSE(player->Player->MediaPlaying());
}

TEST_F(UnitPlayer, TheDictationCheckedShowsItsResultInItsToolBar)
{
    player->SetUnit(1, unit("restaurant"));
    player->ShowFillingPage();
    exercises::TExerciseFilling* ex = filling(player);
    ASSERT_NE(ex, nullptr);
    // The words stand in the order of the gaps, since the contents are matched to the gaps line by
    // line.
    const QStringList right = {QStringLiteral("menu"),  QStringLiteral("recommend"), QStringLiteral("popular"),
                               QStringLiteral("spicy"), QStringLiteral("drink"),     QStringLiteral("juice"),
                               QStringLiteral("minutes")};
    // The last word gets a line end as well, so seven words make seven full lines and an empty
    // last gap still counts as a line.
    const auto typed = [](const QStringList& words) { return words.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); };
    // Three of the seven are spoiled: a different word, a right word with an extra letter, and an
    // empty gap. Four right out of seven is 0.571, shown as 57, so "drinks" earns nothing for
    // being close to "drink".
    QStringList some = right;
    some[1] = QStringLiteral("record");
    some[4] = QStringLiteral("drinks");
    some[6] = QString();
    const struct {
        const char* what;
        QString text;
        QString result;
    } cases[] = {
        {"all right", typed(right), QStringLiteral("~BResult: 100/100")},
        {"four of seven", typed(some), QStringLiteral("~BResult: 57/100")},
        {"nothing typed", typed(QStringList(7, QString())), QStringLiteral("~BResult: 0/100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Redo starts each round, since the result bar of the round before is still up and has to
        // be hidden before the next check. In the first round there is none, and the click must do
        // no harm.
        player->cmdRedo->OnClick(player->cmdRedo);
        EXPECT_FALSE(player->panFillResult->Visible());
        ex->Filling().SetEditContents(c.text);
        ASSERT_TRUE(player->cmdDone->Visible());
        player->cmdDone->OnClick(player->cmdDone);
        EXPECT_TRUE(player->panFillResult->Visible());
        EXPECT_FALSE(player->panResult->Visible()); // the main page's bar is the main exercise's
        EXPECT_EQ(player->lbFillResult->Text(), c.result);
        // It rises from below the tool bar to rest on its foot.
        EXPECT_GE(player->panFillResult->Position().y(), player->panFillTools->Height());
        // The place is compared after the slide has ended. Until then the bar is still below the
        // tool bar or on its way up.
        player->aniFillResult->Advance(1);
        EXPECT_FLOAT_EQ(player->panFillResult->Position().y() + player->panFillResult->Height(),
                        player->panFillTools->Height());
        EXPECT_FLOAT_EQ(player->panFillResult->Width(), player->panFillTools->Width());
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_dictation_result"));
    // The answers shown: the result goes, the main page's exercise is left as it was.
    player->cmdKey->OnClick(player->cmdKey);
    EXPECT_FALSE(player->panFillResult->Visible());
    EXPECT_EQ(player->Content->LastMark(), 0.0f);
    EXPECT_NE(ex->Filling().GetEditContents(), typed(QStringList(7, QString())));
}

TEST_F(UnitPlayer, ADamagedDictationShowsAnEmptyPageInAClearState)
{
    TListeningUnitItem restaurant;
    ASSERT_TRUE(restaurant.OpenUnit(unit("restaurant")));
    restaurant.SetCurrentTaskIndex(0);
    // The damaged blocks are made from a dictation known to be readable, so each fails for the one
    // thing changed in it.
    const QByteArray good = restaurant.taskGetDictation();
    ASSERT_FALSE(good.isEmpty());
    const QByteArray script = restaurant.taskGetSubContent();
    // A header whose data size runs past the record's end.
    std::optional<exercises::TExerciseRecord> record = exercises::ReadExerciseRecord(good);
    ASSERT_TRUE(record);
    QByteArray inflated = exercises::BuildExerciseRecord(*record);
    // The whole record's length is written as the size of its data. The header takes part of that
    // length, so the data would have to reach past the end. The record is compressed again
    // afterwards, so unpacking works and the size itself has to be noticed.
    base::writeU32(inflated.data() + 26, std::uint32_t(inflated.size()));
    exercises::TExerciseRecord unknown = *record;
    // A well-formed record in every other respect, so it is read without trouble and fails only
    // when an exercise has to be made for its kind.
    unknown.Kind = 42;
    const struct {
        const char* what;
        QByteArray block;
    } cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"not compressed", QByteArray("dictation, but not a record")},
        {"a lying data size", base::CompressBuffer(inflated)},
        {"an unknown kind", exercises::StoreExerciseRecord(unknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The task has a sound of its own, so the silence checked below comes from the missing
        // sentences and not from a missing sound.
        test::HandTask task = soundTask(toneWav(2.0));
        // The script is a good one. The list of numbers must be empty all the same, because it
        // belongs to a dictation that could not be loaded.
        task.Blocks[3] = script;
        task.Blocks[4] = c.block;
        player->SetUnit(1, handUnitFile({}, {task}));
        // The button depends on the block being there, not on its being readable, so the damage
        // shows only when the page is opened.
        ASSERT_TRUE(player->cmdFilling->Visible());
        player->cmdFilling->OnClick(player->cmdFilling);
        EXPECT_TRUE(player->Filling->Visible());
        EXPECT_EQ(player->CurrentHolder(), player->Filler);
        EXPECT_EQ(player->Filler->Exercise(), nullptr);
        EXPECT_EQ(player->SentList->Count(), 0);
        // An empty list and not null, so code that walks through the sentences needs no special
        // case for a damaged dictation.
        ASSERT_NE(player->FillingSentences(), nullptr);
        EXPECT_EQ(player->FillingSentences()->Count(), 0);
        for (base::TDexButton* b : {player->cmdDone, player->cmdKey, player->cmdRedo})
            EXPECT_FALSE(b->Visible());
        EXPECT_TRUE(player->cmdMain->Enabled());
        // Nothing to check, nothing to play.
        player->DoneClick();
        EXPECT_FALSE(player->panFillResult->Visible());
        // KeyDown changes the key it is given, so it needs a variable and not a constant.
        std::uint16_t key = ui::vkNumpad0 + 5;
        QChar ch;
        player->KeyDown(key, ch, 0);
        player->PlaySentence(0);
        EXPECT_FALSE(player->Player->MediaPlaying());
        // The loop variable refers to the table's own element, so comparing addresses picks out
        // the first round, and one picture is saved instead of four.
        if (&c == &cases[0])
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("listening_unit_player_dictation_damaged"));
        // The way back must work from a page that failed to load, or the learner would be stuck on
        // it.
        player->cmdMain->OnClick(player->cmdMain);
        EXPECT_EQ(player->CurrentHolder(), player->Content);
        EXPECT_TRUE(player->Content->Visible());
    }
}

} // namespace
} // namespace lumora::lessons
