// The dialogue practice page on its own form with small dialogues built here: loading files and
// table records, the board and its names, line links and their ranges, playing with repeat,
// looking words up, and the role play from the chooser to the replay, on the silent sink with a
// driven clock and a capture device fed from WAV blocks.
#include "lessons/speaking/speak_practice.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/dialogue_file.h"
#include "lessons/speaking/role_play_view.h"

#include "dialogue_fixtures.h"

#include "base/image/dib_object.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/image_view.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/switch.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/recorder.h"
#include "services/sound_player.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::lessons;
using namespace lumora::lessons::testing;
using services::testing::makeWav;
using services::testing::pump;
using services::testing::spokenTurn;
using services::testing::tone;

namespace {

// One line to be spoken. The role counts from 1, the name comes without its colon, and the text
// has to appear in the script exactly as written here, since makeDialogue searches for it.
struct Line {
    int role;
    QString name;
    QString text;
};

// A script of "Name: text" lines, its sound block with each line's ranges found in the script
// as the page reads it, and the character sheet (one frame a role, no frame table).
struct Dialogue {
    // The script is the compressed document, and text is the same script as plain characters, so
    // tests can work out ranges against its length. A picture or chars array left empty stands for
    // a dialogue without that section.
    QByteArray script, sound, picture, chars;
    QString text;
};

// A plain image of one colour, encoded as the page's picture sections expect; the tests need its
// size and presence, not its content.
QByteArray picture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    base::TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100);
}

// Builds the script in a real view and measures the ranges on the text read back from it, not on
// the string put in, so the positions match what the page will count even if the view stores line
// ends in its own way.
Dialogue makeDialogue(const std::vector<Line>& lines, bool pictures = true)
{
    editor::TDocumentView view;
    QString all;
    for (const Line& l : lines)
        all += l.name + QStringLiteral(": ") + l.text + QStringLiteral("\r\n");
    view.AppendText(all, 0);
    Dialogue d;
    d.script = editor::CompressEditorDocument(&view);
    d.text = view.GetText(0, view.TextLength());
    std::vector<HandLine> hand;
    std::vector<QByteArray> names;
    // Each search begins behind the text of the line before. Without this the second "Lan:" of the
    // café dialogue would be found at 0 again and both of Lan's lines would share one range.
    qsizetype from = 0;
    std::uint32_t at = 0;
    for (const Line& l : lines) {
        names.push_back(l.name.toLatin1() + ':');
        const qsizetype start = d.text.indexOf(l.name + u':', from);
        const qsizetype textStart = d.text.indexOf(l.text, start);
        from = textStart + l.text.size();
        // The title range takes in the colon and the text range starts after the blank. The first
        // café line gets title 0 with length 4 and text 5 with length 42. Positions are cut to 16
        // bits, so a script has to stay below 65536 characters.
        hand.push_back({std::uint16_t(l.role), "", std::uint16_t(start), std::uint16_t(l.name.size() + 1),
                        std::uint16_t(textStart), std::uint16_t(l.text.size()), at, at + 600});
        // Lines follow each other without a gap, 600 each: four lines cover 0 to 2400.
        at += 600;
    }
    // The titles are bare pointers into names, so they are set once that vector has stopped
    // growing, and names has to live until handBlock has used them.
    for (std::size_t i = 0; i < hand.size(); ++i)
        hand[i].title = names[i].constData();
    // The sound runs 500 past the end of the last line, so that line's range lies inside it: 2900
    // for four lines.
    d.sound = handBlock(silentWav(int(at) + 500), hand);
    if (pictures) {
        d.picture = picture(320, 180, qRgb(90, 150, 200));
        int roles = 0;
        // The sheet is sized by the highest role number, not by the number of lines: the café's
        // four lines have roles 1 and 2, which gives two frames of 120 and a sheet 240 wide.
        for (const Line& l : lines)
            roles = std::max(roles, l.role);
        d.chars = picture(120 * roles, 150, qRgb(220, 160, 90));
    }
    return d;
}

QByteArray fileOf(const Dialogue& d, const QString& title)
{
    return handSpeakFile("LMSpeak", title, d.script, d.sound, d.picture, d.chars);
}

// The roles take turns, and tests count on it: Lan has items 0 and 2, Tom has items 1 and 3, and
// Lan speaks first.
const std::vector<Line> kCafe{
    {1, QStringLiteral("Lan"), QStringLiteral("Good morning! A small iced coffee, please.")},
    {2, QStringLiteral("Tom"), QStringLiteral("Sure. Anything else?")},
    {1, QStringLiteral("Lan"), QStringLiteral("No, thanks. How much is it?")},
    {2, QStringLiteral("Tom"), QStringLiteral("Thirty-five thousand dong.")},
};

// Stands in for the main form and notes the words sent to the dictionary, so a test can count the
// lookups.
struct Shell : services::FakeShell {
    std::vector<QString> searched;
    void SearchEDic(const QString& word, int, bool, bool, bool) override { searched.push_back(word); }
};

class SpeakPractice : public ::testing::Test {
protected:
    // The factory has to give its device away, while speak() must still reach the real one to feed
    // it blocks. The caller therefore gets this thin wrapper, and the fixture keeps the target,
    // which has to outlive it.
    struct Forward : audio::ICaptureDevice {
        audio::TWaveCaptureDevice* target;
        explicit Forward(audio::TWaveCaptureDevice* t) : target(t) {}
        bool Start(int rate, int chans, std::function<void(const std::int16_t*, int)> sink) override
        {
            return target->Start(rate, chans, std::move(sink));
        }
        void Stop() override { target->Stop(); }
    };

    void SetUp() override
    {
        audio::RecordFree();
        // The factory goes in before the page is built. It reads nextTurn at the moment a device
        // is made, so a test that wants other sound must change nextTurn before that.
        audio::SetCaptureDeviceFactory([this] {
            devices.push_back(std::make_unique<audio::TWaveCaptureDevice>(nextTurn, 1000));
            return std::make_unique<Forward>(devices.back().get());
        });
        services::SetLumMainFrm(&shell);
        form.SetClientSize(TLMSpeakPracticeFrm::kPageWidth, TLMSpeakPracticeFrm::kPageHeight);
        page = new TLMSpeakPracticeFrm(&form);
        page->SetParent(&form);
        page->SetBounds(0, 0, TLMSpeakPracticeFrm::kPageWidth, TLMSpeakPracticeFrm::kPageHeight);
        // An hour between ticks keeps the timer out of the test's way; the normalising is stepped
        // by hand with NormalizeTick instead.
        page->Dialog->NormalizeTimer()->SetInterval(3600 * 1000);
    }
    // The page goes first, while the form and the shell it was given still exist. The factory is
    // removed because it captures this fixture and would otherwise be left pointing at a destroyed
    // object.
    void TearDown() override
    {
        delete page;
        services::SetLumMainFrm(nullptr);
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }

    // The buffer lives just for this call, so the page has to take what it needs before returning.
    // The result is the page's own verdict, which the tests for bad files rely on.
    bool load(const QByteArray& file)
    {
        QBuffer stream;
        stream.setData(file);
        stream.open(QIODevice::ReadOnly);
        return page->LoadDataFromStream(&stream);
    }
    // Moves the driven clock until the set stops playing (its players and the repeat signal).
    void runClock(int ms, const std::function<bool()>& done)
    {
        TDialogSounds& d = *page->Dialog;
        // The condition is checked before each step of 100, so a state already reached costs no
        // time. Running out of time is not reported: 3000 means at most 30 steps, and the caller
        // has to check the outcome itself.
        for (int t = 0; t < ms && !done(); t += 100) {
            audio::AdvanceClock(100);
            // Whether a player is playing is asked at its own turn, so one started by the tick of
            // a player earlier in the list is ticked within the same step.
            for (services::TBassSoundPlayer* p : {d.TrackPlayer(), d.StreamPlayer(), page->NotifyRepeat})
                if (p->MediaPlaying())
                    p->PlayTimerTick();
        }
    }
    // Feeds the newest device's blocks to the recorder until the recording ends or the blocks run
    // out, with 1000 rounds as a stop against hanging. A device must have been made before, or
    // devices.back() has nothing to return.
    void speak()
    {
        services::TBassRecorder& r = *page->Dialog->Recorder();
        for (int i = 0; i < 1000 && r.Recording() && devices.back()->Pump(); ++i)
            pump();
        // When the device reports that it has no more, the loop ends before its body runs, so this
        // call does the pumping for that round.
        pump();
    }
    void save(const QString& name) { lumora::test::SaveTestOutput(form.PaintToImage(), name); }

    QByteArray nextTurn = spokenTurn();
    // Keeps each device made during a test, so the pointers held by the Forward wrappers stay
    // valid when a later one is added.
    std::vector<std::unique_ptr<audio::TWaveCaptureDevice>> devices;
    Shell shell;
    services::TLMDataObj dm;
    ui::TForm form;
    // Created in SetUp and deleted in TearDown, ahead of the form that is its parent.
    TLMSpeakPracticeFrm* page = nullptr;
};

TEST_F(SpeakPractice, ATwoRoleDialogueShowsTwoCharactersAndLinksEveryLine)
{
    ASSERT_TRUE(page->Dialog->RecordingAvailable());
    EXPECT_TRUE(page->cmdPractice->Enabled());
    EXPECT_TRUE(page->lbSoundNormal->Visible());
    EXPECT_FALSE(page->lbNoRecord->Visible());
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    // A title from a file is shown in capitals, accents included, between the marks for bold.
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~BAT THE CAFÉ~B"));
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Text);
    EXPECT_EQ(page->Dialog->Count(), 4);
    EXPECT_EQ(page->lbChar1->Text(), QStringLiteral("~BLan~B"));
    EXPECT_EQ(page->lbChar2->Text(), QStringLiteral("~BTom~B"));
    EXPECT_EQ(page->lbPerson2->Text(), QStringLiteral("~BTom~B"));
    // With two roles the third character's controls must be hidden, not just left without a name.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{page->Char3, page->lbChar3, page->Person3})
        EXPECT_FALSE(c->Visible());
    EXPECT_TRUE(page->Char2->Visible());
    EXPECT_EQ(page->dexChars->Count(), 2) << "a sheet without a frame table: one frame a role";
    EXPECT_FALSE(page->Picture->ImageRect().isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(page->LineHasLink(i)) << i;
    // The line's text comes without the speaker's name, which belongs to the title range.
    EXPECT_EQ(page->LineText(*page->Dialog->GetItems(1)), QStringLiteral("Sure. Anything else?"));
    save(QStringLiteral("speak_practice_text"));
}

// All cases go through the same page one after another, so a link left over from an earlier load
// would show up in the cases that expect none.
TEST_F(SpeakPractice, OnlyRangesWhollyInsideTheScriptGetLinksAndText)
{
    const Dialogue d = makeDialogue(kCafe);
    const std::uint16_t len = std::uint16_t(d.text.size());
    const struct {
        const char* what;
        std::uint16_t start, titleLen, textStart, textLen;
        bool link, text;
    } cases[] = {
        {"inside", 0, 4, 5, 10, true, true},
        {"ending at the end", std::uint16_t(len - 4), 4, std::uint16_t(len - 3), 3, true, true},
        {"crossing the end", std::uint16_t(len - 2), 4, std::uint16_t(len - 3), 6, false, false},
        {"past the end", std::uint16_t(len + 5), 4, std::uint16_t(len + 10), 3, false, false},
        {"of no length", 5, 0, 5, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray sound =
            handBlock(silentWav(1000), {{1, "Lan:", c.start, c.titleLen, c.textStart, c.textLen, 0, 500}});
        ASSERT_TRUE(load(handSpeakFile("LMSpeak", QStringLiteral("T"), d.script, sound, {}, {})));
        EXPECT_EQ(page->LineHasLink(0), c.link);
        EXPECT_EQ(page->LineText(*page->Dialog->GetItems(0)).isEmpty(), !c.text);
    }
}

TEST_F(SpeakPractice, NamesFollowRoleNumbersWhenRoleTwoSpeaksFirst)
{
    const std::vector<Line> lines{
        {2, QStringLiteral("Minh"), QStringLiteral("Excuse me, where is the station?")},
        {1, QStringLiteral("Hoa"), QStringLiteral("Go straight and turn left.")},
    };
    ASSERT_TRUE(load(fileOf(makeDialogue(lines), QStringLiteral("Asking the way"))));
    ASSERT_EQ(page->Dialog->GetRoleData(0), 2) << "roles are listed in order of first appearance";
    EXPECT_EQ(page->lbChar1->Text(), QStringLiteral("~BHoa~B")) << "picture 1 is role 1";
    EXPECT_EQ(page->lbPerson1->Text(), QStringLiteral("~BHoa~B"));
    EXPECT_EQ(page->lbChar2->Text(), QStringLiteral("~BMinh~B"));
    // The chooser has to be open before a person is picked. The button's Tag is passed on, as a
    // click would, so the test covers the link between button, name and role.
    page->cmdPracticeClick();
    page->PersonClick(int(page->Person1->Tag));
    EXPECT_EQ(page->Dialog->SelectedCharacter(), 1) << "the button named Hoa practises Hoa's lines";
    page->cmdStartPracticeClick();
    // Minh's line is item 0 and is played from the dialogue's own sound; the recording starts with
    // item 1, Hoa's. A line lasts 600, so 3000 leaves plenty of room.
    runClock(3000, [&] { return page->Dialog->RecordingItem() != nullptr; });
    EXPECT_EQ(page->Dialog->RecordingItem(), page->Dialog->GetItems(1));
    EXPECT_EQ(page->lbCurrentChar->Text(), QStringLiteral("~BYou"));
    save(QStringLiteral("speak_practice_role_two_first"));
}

TEST_F(SpeakPractice, ADamagedOrForeignFileKeepsTheDialogueAndAbsentSectionsClear)
{
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    const Dialogue other = makeDialogue({{1, QStringLiteral("An"), QStringLiteral("Hello.")}}, false);
    // One missing byte at the end is enough for the load to be refused.
    const QByteArray cut = fileOf(other, QStringLiteral("Cut")).chopped(1);
    QByteArray foreign = fileOf(other, QStringLiteral("Foreign"));
    foreign[2] = 'X';
    // The refused files hold a single line by another speaker, so a load that changed the page
    // before failing would show in the title, the count or the pictures.
    for (const QByteArray& bad : {cut, foreign}) {
        EXPECT_FALSE(load(bad));
        EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~BAT THE CAFÉ~B"));
        EXPECT_EQ(page->Dialog->Count(), 4);
        EXPECT_FALSE(page->dexChars->IsEmpty());
    }
    // A dialogue without pictures shows none of the one before.
    ASSERT_TRUE(load(fileOf(other, QStringLiteral("No pictures"))));
    EXPECT_TRUE(page->dexChars->IsEmpty());
    EXPECT_TRUE(page->Picture->ImageRect().isEmpty());
    EXPECT_EQ(page->Dialog->Count(), 1);
    // Nor a script or lines when it has none.
    ASSERT_TRUE(load(handSpeakFile("LMSpeak", QStringLiteral("Empty"), {}, {}, {}, {})));
    EXPECT_EQ(page->Doc->TextLength(), 0u);
    EXPECT_EQ(page->Dialog->Count(), 0);
    save(QStringLiteral("speak_practice_no_pictures"));
}

TEST_F(SpeakPractice, ALineLinkPlaysOneLineAndRepeatFollowsOnlyTheWholeDialogue)
{
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    page->ckRepeat->SetIsChecked(true);
    // A link carries the item's index plus one, so 2 plays item 1. Zero stands for no line, which
    // is why DocHyperLink(0) further down starts nothing.
    page->DocHyperLink(2);
    EXPECT_EQ(page->Dialog->CurrentItem(), page->Dialog->GetItems(1));
    EXPECT_FALSE(page->cmdPlay->Enabled());
    EXPECT_TRUE(page->cmdStop->Enabled());
    runClock(5000, [&] { return !page->Dialog->Playing(); });
    // Runs on for another 2000 with a condition that never holds, to give an unwanted repeat the
    // time to begin.
    runClock(2000, [] { return false; });
    EXPECT_FALSE(page->Dialog->Playing()) << "one line, no repeat";
    EXPECT_TRUE(page->cmdPlay->Enabled());
    page->DocHyperLink(0);
    EXPECT_FALSE(page->Dialog->Playing());

    // The whole dialogue comes round again after the signal.
    page->cmdPlayClick();
    // The last line has to be reached first. Playing starts at index 0, so waiting for 0 straight
    // away would succeed without any repeat having happened.
    runClock(5000, [&] { return page->Dialog->CurrentIndex() == 3; });
    runClock(4000, [&] { return page->Dialog->CurrentIndex() == 0; });
    EXPECT_TRUE(page->Dialog->Playing());
    EXPECT_EQ(page->Dialog->CurrentIndex(), 0);
    page->cmdStopClick();
    runClock(3000, [] { return false; });
    EXPECT_FALSE(page->Dialog->Playing()) << "Stop ends the repeating";

    // Going to the role chooser stops it as well.
    page->cmdPlayClick();
    // Stops halfway through the first line of 600, so the role chooser is opened while sound is
    // really playing.
    runClock(300, [] { return false; });
    page->cmdPracticeClick();
    EXPECT_FALSE(page->Dialog->Playing());
    runClock(1000, [] { return false; });
    EXPECT_FALSE(page->Dialog->Playing());
    EXPECT_FALSE(page->NotifyRepeat->MediaPlaying());
}

TEST_F(SpeakPractice, WordsOfUpToThirtyCharactersAreLookedUp)
{
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    const qsizetype at = page->Dialog->GetItems(0)->FInfo.dsiTextStart;
    // The limit is tested on both sides, 30 looked up and 31 not. The first line has 42
    // characters, so even the longest selection stays inside its text.
    for (const auto& [len, looked] : {std::pair{4, true}, std::pair{30, true}, std::pair{31, false}}) {
        shell.searched.clear();
        // The view's selection takes the character at its end too.
        page->Doc->SetSelect(at, len - 1);
        ASSERT_EQ(page->Doc->SelText().size(), len);
        page->DocTextClick();
        EXPECT_EQ(shell.searched.size(), looked ? 1u : 0u) << len;
    }
}

TEST_F(SpeakPractice, ThePracticeRunsFromTheChooserToTheReplay)
{
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    page->cmdPracticeClick();
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Chooser);
    EXPECT_FALSE(page->cmdPlay->Enabled());
    EXPECT_FLOAT_EQ(page->lbChar1->Opacity(), 0.3f);
    save(QStringLiteral("speak_practice_chooser"));

    // Switched off before the person is picked, so that the first line appears as bullets once the
    // practice starts.
    page->ckShowText->SetIsChecked(false);
    page->PersonClick(2);
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Practice);
    EXPECT_TRUE(page->layoutStarting->Visible());
    // Picking a person opens the recorder in its test mode; the start button has to end that
    // before real recording can begin.
    EXPECT_TRUE(page->Dialog->Recorder()->Testing());
    save(QStringLiteral("speak_practice_starting"));

    page->cmdStartPracticeClick();
    EXPECT_FALSE(page->Dialog->Recorder()->Testing());
    EXPECT_EQ(page->lbText->Text(), kHiddenLineText) << "show text off: bullets";
    EXPECT_EQ(page->lbText->TextAlign(), controls::TTextAlign::Center);
    // Lan's first line plays from the dialogue before Tom's turn is recorded, hence the wait.
    runClock(3000, [&] { return page->Dialog->RecordingItem() != nullptr; });
    EXPECT_EQ(page->picState->FrameIndex(), 1);
    EXPECT_EQ(page->lbCurrentChar->Text(), QStringLiteral("~BYou"));
    save(QStringLiteral("speak_practice_recording"));
    speak();
    // Tom has two lines. After the first recording, Lan's second line plays, then item 3 is
    // recorded, and the second speak() finishes the practice.
    runClock(3000, [&] { return page->Dialog->RecordingItem() != nullptr; });
    EXPECT_EQ(page->lbCurrentChar->Text(), QStringLiteral("~BYou"));
    speak();

    // Finished: normalising with the buttons that would change the recordings held.
    ASSERT_TRUE(page->Dialog->Normalizing());
    EXPECT_TRUE(page->ltNormalize->Visible());
    EXPECT_FALSE(page->cmdStopPractice->Enabled());
    page->cmdRedoClick();
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Practice) << "practice again waits for the normalising";
    save(QStringLiteral("speak_practice_normalizing"));
    // Each call does one step of the work the timer would do; the limit of 10 keeps a normalising
    // that never ends from hanging the test.
    for (int i = 0; i < 10 && page->Dialog->Normalizing(); ++i)
        page->Dialog->NormalizeTick();
    EXPECT_FLOAT_EQ(page->NormalizeMax(), 3);

    // The replay starts at once with the learner's voice for Tom.
    EXPECT_TRUE(page->layoutReplay->Visible());
    EXPECT_FALSE(page->ltNormalize->Visible());
    EXPECT_TRUE(page->Dialog->RecordingPlaying());
    EXPECT_FALSE(page->cmdReplay->Enabled());
    EXPECT_TRUE(page->cmdStopReplay->Enabled());
    // Showing the text is still switched off here, so the replay must ignore that setting.
    EXPECT_EQ(page->lbText->Text(), kCafe[0].text) << "the replay shows the lines";
    save(QStringLiteral("speak_practice_replay"));
    runClock(10000, [&] { return !page->Dialog->Playing(); });
    EXPECT_TRUE(page->cmdReplay->Enabled());
    EXPECT_TRUE(page->lbText->Text().isEmpty());

    page->cmdRedoClick();
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Chooser);
    page->cmdBack1Click();
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Text);
    EXPECT_TRUE(page->cmdPlay->Enabled());
    EXPECT_FLOAT_EQ(page->lbChar1->Opacity(), 1.0f);
}

TEST_F(SpeakPractice, SayingNothingEndsThePracticeWithTheWarning)
{
    ASSERT_TRUE(load(fileOf(makeDialogue(kCafe), QStringLiteral("At the café"))));
    std::vector<std::int16_t> quiet;
    tone(quiet, 22050, 12, 400);
    // Replaces the default spoken turn before the practice opens a device, as the device is given
    // the sound when it is made.
    nextTurn = makeWav(22050, 1, quiet);
    page->cmdPracticeClick();
    // Role 1 has the opening line, so recording begins as soon as the practice starts and the
    // clock need not be moved first.
    page->PersonClick(1);
    page->cmdStartPracticeClick();
    ASSERT_NE(page->Dialog->RecordingItem(), nullptr);
    speak();
    EXPECT_FALSE(page->Dialog->Practicing());
    EXPECT_TRUE(page->lbSilent->Visible());
    EXPECT_FALSE(page->lbText->Visible());
    EXPECT_FALSE(page->cmdStopPractice->Visible());
    // A practice given up for silence must leave no recording file behind.
    EXPECT_TRUE(QDir(page->Dialog->RecordingFolder()).entryList(QDir::Files).isEmpty());
    save(QStringLiteral("speak_practice_silent"));
    page->cmdBack2Click();
    EXPECT_EQ(page->Area(), TLMSpeakPracticeFrm::TArea::Text);
    EXPECT_TRUE(page->cmdPlay->Enabled());
}

TEST_F(SpeakPractice, ATableRecordLoadsWithItsNumberedTitle)
{
    QTemporaryDir dir;
    const Dialogue d = makeDialogue(kCafe);
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftString, QStringLiteral("Title"), 60);
        for (const char* memo : {"Dialog", "Illus", "Sounds", "Chars"})
            st->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        st->UpdatePosition();
        database::TODFFile t(dir.filePath(QStringLiteral("SpeakDlgs.oda")), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Title"), QStringLiteral("Shopping"));
        // The first record has a title and nothing else; the second also has sounds and
        // characters. Neither has a script, so the lines counted below come from the sound block
        // alone.
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Title"), QStringLiteral("At the café"));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Sounds"), d.sound, database::mkData), 0);
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Chars"), d.chars, database::mkData), 0);
        ASSERT_TRUE(t.Flush());
    }
    database::TODFObj table;
    table.SetFilename(dir.filePath(QStringLiteral("SpeakDlgs.oda")));
    table.SetActive(true);
    ASSERT_TRUE(table.Active());
    // Records count from 1 and there are two, so 3 and 0 both lie outside. A refused load must
    // leave the title empty.
    EXPECT_FALSE(page->LoadFromDatabase(&table, 3));
    EXPECT_FALSE(page->LoadFromDatabase(&table, 0));
    EXPECT_FALSE(page->LoadFromDatabase(nullptr, 1));
    EXPECT_TRUE(page->Title().isEmpty());
    ASSERT_TRUE(page->LoadFromDatabase(&table, 2));
    // The number is that of the record, and unlike a file's title this one keeps its small
    // letters.
    EXPECT_EQ(page->Title(), QStringLiteral("Dialogue 2: At the café"));
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~BDialogue 2: At the café~B"));
    EXPECT_EQ(page->Dialog->Count(), 4);
    EXPECT_FALSE(page->dexChars->IsEmpty());
    // Loaded after the fuller record on purpose: what that one left on the page has to disappear.
    ASSERT_TRUE(page->LoadFromDatabase(&table, 1));
    EXPECT_EQ(page->Dialog->Count(), 0) << "a record without sounds clears the lines";
    EXPECT_TRUE(page->dexChars->IsEmpty());
}

} // namespace
