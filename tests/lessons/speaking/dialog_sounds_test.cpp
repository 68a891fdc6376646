// The dialogue sound set on the silent sink with a driven clock and a capture device fed from
// WAV blocks: loading, roles, playing the dialogue and its lines, the role play with its
// recordings, their folder and their names, ending a turn, stopping and freeing while
// recording, and normalising while the learner presses on.
#include "lessons/speaking/dialog_sounds.h"

#include "dialogue_fixtures.h"

#include "base/core/path_alias.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "services/recorder.h"
#include "services/sound_player.h"
#include "services/wave_sound.h"
#include "platform/core/timer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

using namespace lumora;
using namespace lumora::lessons;
using namespace lumora::lessons::testing;
using services::testing::makeWav;
using services::testing::pump;
using services::testing::spokenTurn;
using services::testing::tone;

namespace {

// Speaker captions and ranges as a script "Lan: Hello.\nTom: Hi there.\n..." would give them.
const std::vector<HandLine> kABAB{
    {1, "Lan:", 0, 4, 5, 6, 0, 800},
    {2, "Tom:", 12, 4, 17, 9, 800, 1600},
    {1, "Lan:", 27, 4, 32, 12, 1600, 2400},
    {2, "Tom", 45, 3, 49, 8, 2400, 3200},
};

// A tone of amplitude 400 against a 16-bit maximum of 32767, so about 1.2 % of full scale: the
// samples are not zero, yet the recorder is expected to count them as silence.
QByteArray quiet(double seconds)
{
    std::vector<std::int16_t> v;
    tone(v, 22050, seconds, 400);
    return makeWav(22050, 1, v);
}

// A capture device per take, each fed with `next`; the test pumps the newest one.
struct Microphone {
    // The audio layer takes ownership of the device its factory returns, but the tests must still
    // pump a device after the recorder has let go of it. So the factory hands out this thin
    // forwarder, and the real device stays in `devices`. `target` is not owned; it stays valid
    // while `devices` grows, because the vector moves the unique_ptrs and not the devices they
    // point to.
    struct Forward : audio::ICaptureDevice {
        audio::TWaveCaptureDevice* target;
        explicit Forward(audio::TWaveCaptureDevice* t) : target(t) {}
        bool Start(int rate, int chans, std::function<void(const std::int16_t*, int)> sink) override
        {
            return target->Start(rate, chans, std::move(sink));
        }
        void Stop() override { target->Stop(); }
    };
    // Read at the moment the factory makes a device, so a new value counts only for takes that
    // start afterwards. Set it before the step that starts the take.
    QByteArray next = spokenTurn();
    std::vector<std::unique_ptr<audio::TWaveCaptureDevice>> devices;

    Microphone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory([this] {
            devices.push_back(std::make_unique<audio::TWaveCaptureDevice>(next, 1000));
            return std::make_unique<Forward>(devices.back().get());
        });
    }
    // The factory lambda holds `this`, so it has to be taken out before the object goes. The body
    // runs before the members are destroyed, so RecordFree() still finds the devices that the
    // forwarders point to.
    ~Microphone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }
    audio::TWaveCaptureDevice* last() const { return devices.empty() ? nullptr : devices.back().get(); }
    // Hands over buffers of the newest device until the recorder stops (or n buffers).
    void speak(services::TBassRecorder& r, int n = 100000)
    {
        // The newest device is looked up again on each pass, so if one take ends and another
        // begins inside pump(), the loop goes on with the new device. It also ends when there is
        // no device yet or when the device has nothing more to hand over.
        for (int i = 0; i < n && r.Recording() && last() && last()->Pump(); ++i)
            pump();
        // When Pump() returns false the loop body is not entered, so this last call handles
        // whatever is still waiting at that point.
        pump();
    }
};

// What the set reports, in order.
struct Log {
    // Plays, stops, lines, warnings and recordings share one list, because the tests compare their
    // order with each other. Characters and text ranges have lists of their own and do not show up
    // in that sequence.
    std::vector<std::string> events;
    std::vector<int> characters;
    std::vector<std::pair<int, int>> texts;
    // The handlers keep a pointer to this Log, so it must stay at its address while the set can
    // still report. Assigning a fresh Log to it is fine, since that only empties the lists in
    // place.
    void attach(TDialogSounds& d)
    {
        d.OnPlay = [this](ui::TObject*) { events.push_back("play"); };
        d.OnStop = [this](ui::TObject*) { events.push_back("stop"); };
        d.OnNotify = [this](ui::TObject*, const TDialogSoundInfo& info) {
            events.push_back("line " + std::to_string(info.dsiSoundStart));
        };
        d.OnCharacterEvent = [this](ui::TObject*, int id) { characters.push_back(id); };
        d.OnUpdateText = [this](ui::TObject*, int start, int len) { texts.emplace_back(start, len); };
        d.OnShowRecording = [this](ui::TObject*, bool on) { events.push_back(on ? "rec on" : "rec off"); };
        d.OnSilentWarning = [this](ui::TObject*, bool on) { events.push_back(on ? "warn on" : "warn off"); };
        d.OnFinished = [this](ui::TObject*) { events.push_back("finished"); };
    }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

// Moves the driven clock on 100 ms at a time, letting both players see their ends, until
// `done` holds (or ms have passed).
void runClock(TDialogSounds& d, int ms, const std::function<bool()>& done = [] { return false; })
{
    // `done` is asked before each step, so nothing moves if it already holds. With ms = 900 there
    // are at most nine steps.
    for (int t = 0; t < ms && !done(); t += 100) {
        audio::AdvanceClock(100);
        if (d.TrackPlayer()->MediaPlaying())
            d.TrackPlayer()->PlayTimerTick();
        // Asked after the track player's tick: if that tick ends a track line and starts a
        // recorded one, the stream player is ticked in the same step.
        if (d.StreamPlayer()->MediaPlaying())
            d.StreamPlayer()->PlayTimerTick();
    }
}

QStringList recordings(const QString& folder)
{
    // Sorted as text and not by number, so "COMDLGSND2400-3200-3.wav" comes before
    // "COMDLGSND800-1600-1.wav". Expected lists have to be written in that order.
    return QDir(folder).entryList({QStringLiteral("COMDLGSND*.wav")}, QDir::Files, QDir::Name);
}

// Limited to 100 steps, so normalising that never ends fails the checks after it instead of
// hanging the test.
void finishNormalizing(TDialogSounds& d)
{
    for (int i = 0; i < 100 && d.Normalizing(); ++i)
        d.NormalizeTick();
}

TEST(DialogSounds, LoadingPlayingAndRolesFollowTheBlock)
{
    const QByteArray track = silentWav(4000);
    const struct {
        const char* what;
        QByteArray block;
        int lines;
        // Expected in order of first appearance, without the colon, and once per speaker: "Tom:"
        // and "Tom" are one role. A line with character 0, the narrator's, counts as a line but
        // gives no role.
        std::vector<std::pair<QString, int>> roles;
        std::uint32_t soundSize;
    } cases[] = {
        {"four lines and a track", handBlock(track, kABAB), 4,
         {{QStringLiteral("Lan"), 1}, {QStringLiteral("Tom"), 2}}, std::uint32_t(track.size())},
        {"no track", handBlock({}, kABAB), 4, {{QStringLiteral("Lan"), 1}, {QStringLiteral("Tom"), 2}}, 0},
        {"role 2 first, a narrator, colons or not",
         handBlock(track, {{0, "Narrator", 0, 0, 0, 0, 0, 500}, {2, "Minh:", 0, 0, 0, 0, 500, 900},
                           {1, "Hoa", 0, 0, 0, 0, 900, 1300}, {2, "Minh", 0, 0, 0, 0, 1300, 1700}}),
         4, {{QStringLiteral("Minh"), 2}, {QStringLiteral("Hoa"), 1}}, std::uint32_t(track.size())},
        {"a block larger than its bytes", handBlock(track, kABAB).chopped(1), 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDialogSounds d;
        // A good block goes in first, so the case that fails to load also shows that nothing of
        // the earlier dialogue is left: no lines, no roles and a sound size of 0.
        ASSERT_TRUE(d.LoadFromMemory(handBlock(track, kABAB)));
        EXPECT_EQ(d.LoadFromMemory(c.block), c.lines > 0);
        EXPECT_EQ(d.Count(), c.lines);
        ASSERT_EQ(d.RoleCount(), int(c.roles.size()));
        for (int i = 0; i < d.RoleCount(); ++i) {
            EXPECT_EQ(d.GetRoles(i), c.roles[std::size_t(i)].first);
            EXPECT_EQ(d.GetRoleData(i), c.roles[std::size_t(i)].second);
        }
        // One past the last index is the nearest wrong one; for the block that fails to load it is
        // index 0 of an empty set.
        EXPECT_EQ(d.GetRoleData(d.RoleCount()), -1);
        EXPECT_EQ(d.GetItems(d.Count()), nullptr);
        EXPECT_EQ(d.SoundSize(), c.soundSize);
        // 26 bytes, the track, and 44 bytes per line: four lines without a track give 26 + 0 + 176
        // = 202, and an empty set gives 26.
        EXPECT_EQ(d.DataSize(), 26u + c.soundSize + 44u * std::uint64_t(c.lines));
        EXPECT_EQ(d.PlayItemOfIndex(0), c.soundSize != 0);
        d.Stop();
    }
}

TEST(DialogSounds, SavingGivesBackTheBlockItWasLoadedFrom)
{
    const QByteArray block = handBlock(silentWav(4000), kABAB);
    TDialogSounds d;
    // The last argument gives this block another version than the default one used for `block`, so
    // the comparison shows that saving writes the current version and does not repeat the loaded
    // one.
    ASSERT_TRUE(d.LoadFromMemory(handBlock(silentWav(4000), kABAB, 0x00010000u)));
    EXPECT_EQ(d.SaveToMemory(), block) << "written as version 2 with the same track and lines";
}

TEST(DialogSounds, TheWholeDialogueAndOneLinePlayWithTheirEvents)
{
    TDialogSounds d;
    ASSERT_TRUE(d.LoadFromMemory(handBlock(silentWav(4000), {kABAB[0], kABAB[1], kABAB[2]})));
    Log log;
    log.attach(d);
    ASSERT_TRUE(d.Play());
    runClock(d, 5000, [&] { return !d.Playing(); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"play", "line 0", "line 800", "line 1600", "stop"}));

    // A position inside the second line's text plays that line alone.
    log.events.clear();
    ASSERT_TRUE(d.PlayItemOfText(kABAB[1].textStart + 3));
    EXPECT_EQ(d.CurrentItem(), d.GetItems(1));
    runClock(d, 5000, [&] { return !d.Playing(); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"stop", "play", "line 800", "stop"}))
        << "the stop before it, then the line alone";
    // The first line's text starts at 5 and is 6 long, so it covers 5 to 10. The second line's
    // caption starts at 12, which leaves 11 to neither.
    EXPECT_FALSE(d.PlayItemOfText(11)) << "between two lines' ranges";

    // Stop during a sequence reports once; the player's own stop is not taken for a line's end.
    log.events.clear();
    ASSERT_TRUE(d.Play());
    // Nine steps of 100 ms: the second line starts at 800, so the stop falls in the middle of it.
    runClock(d, 900);
    d.Stop();
    // The clock runs on well past the end of the dialogue, so a line or a second stop reported
    // late would still reach the log.
    runClock(d, 3000);
    EXPECT_EQ(log.events, (std::vector<std::string>{"play", "line 0", "line 800", "stop"}));
    EXPECT_FALSE(d.Playing());
}

TEST(DialogSounds, ALineThatCannotPlayEndsTheSequenceWithAStop)
{
    // The third line lies past the track's end, the second has no length.
    TDialogSounds d;
    ASSERT_TRUE(d.LoadFromMemory(
        handBlock(silentWav(1000), {{1, "A", 0, 0, 0, 0, 0, 500}, {2, "B", 0, 0, 0, 0, 700, 700},
                                    {1, "A", 0, 0, 0, 0, 5000, 6000}})));
    Log log;
    log.attach(d);
    ASSERT_TRUE(d.Play());
    runClock(d, 3000, [&] { return !d.Playing(); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"play", "line 0", "stop"}));
    // Played singly, the same two lines are refused at once.
    EXPECT_FALSE(d.PlayItemOfIndex(1));
    EXPECT_FALSE(d.PlayItemOfIndex(2));
}

class RolePlay : public ::testing::Test {
protected:
    void load(const std::vector<HandLine>& lines)
    {
        ASSERT_TRUE(d->LoadFromMemory(handBlock(silentWav(4000), lines)));
        // Attached after loading, so the log starts with what the test itself sets off.
        log.attach(*d);
        ASSERT_TRUE(d->RecordingAvailable());
        // The test steps the normalising itself.
        d->NormalizeTimer()->SetInterval(3600 * 1000);
    }
    services::TBassRecorder& recorder() { return *d->Recorder(); }
    // Plays the other role's line to its end.
    void listen() { runClock(*d, 3000, [&] { return !d->Playing(); }); }

    // Declared before `d`, so the capture factory is in place when the set is built and the
    // devices outlive it.
    Microphone mic;
    std::unique_ptr<TDialogSounds> d = std::make_unique<TDialogSounds>();
    Log log;
};

TEST_F(RolePlay, PractisingRoleTwoPlaysTheOthersRecordsItsOwnAndReplaysThem)
{
    load(kABAB);
    d->PreparePracticingWith(2);
    d->StartPracticing();
    EXPECT_TRUE(d->Practicing());
    EXPECT_FALSE(d->Finished());
    listen();                   // line 1 (Lan) plays
    EXPECT_EQ(d->RecordingItem(), d->GetItems(1));
    mic.speak(recorder());      // line 2: the learner
    listen();                   // line 3 plays
    EXPECT_EQ(d->RecordingItem(), d->GetItems(3));
    mic.speak(recorder());      // line 4: the learner
    EXPECT_FALSE(d->Practicing());
    EXPECT_TRUE(d->Finished());
    // The characters follow the four lines, with -1 before the first turn and after the last, when
    // nobody is speaking.
    EXPECT_EQ(log.characters, (std::vector<int>{-1, 1, 2, 1, 2, -1}));
    EXPECT_EQ(log.count("rec on"), 2);

    // Both recordings are in the set's own folder, named by their times and their lines.
    EXPECT_EQ(recordings(d->RecordingFolder()),
              (QStringList{QStringLiteral("COMDLGSND2400-3200-3.wav"), QStringLiteral("COMDLGSND800-1600-1.wav")}));
    EXPECT_TRUE(recordings(base::TPathAlias::GetDefaultPath()).isEmpty()) << "nothing beside the program";
    EXPECT_TRUE(d->Normalizing());
    // Finished() turns true with the last take, but OnFinished waits until the recordings have
    // been normalised.
    EXPECT_EQ(log.count("finished"), 0);
    finishNormalizing(*d);
    EXPECT_EQ(log.count("finished"), 1);

    // The replay plays the track for Lan and the learner's files for Tom.
    log.characters.clear();
    ASSERT_TRUE(d->PlayRecording());
    std::vector<bool> fromFile;
    for (int i = 0; i < 200 && d->Playing(); ++i) {
        // Adds one entry when the current index moves on, not one per step, so the list ends up
        // with one source per line: false for the track, true for a recorded file.
        if (fromFile.size() < std::size_t(d->CurrentIndex() + 1))
            fromFile.push_back(d->StreamPlayer()->MediaPlaying());
        runClock(*d, 100);
    }
    EXPECT_EQ(fromFile, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(log.characters, (std::vector<int>{1, 2, 1, 2}));
    // Unlike the characters, the texts were not cleared before the replay, so these four are the
    // updates of practice and replay together.
    EXPECT_EQ(log.texts, (std::vector<std::pair<int, int>>{{5, 6}, {17, 9}, {32, 12}, {49, 8}}));
    EXPECT_FALSE(d->RecordingPlaying());

    // The folder goes with the set.
    const QString folder = d->RecordingFolder();
    d.reset();
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(RolePlay, TwoLinesWithTheSameTimesRecordIntoTwoFiles)
{
    // Role, start and end are all equal, so only the line index at the end of the name can keep
    // the two files apart. Both turns are the learner's, so no listen() comes between them.
    load({{2, "Tom", 0, 3, 4, 5, 0, 0}, {2, "Tom", 10, 3, 14, 5, 0, 0}});
    d->PreparePracticingWith(2);
    d->StartPracticing();
    mic.speak(recorder());
    mic.speak(recorder());
    EXPECT_TRUE(d->Finished());
    EXPECT_EQ(recordings(d->RecordingFolder()),
              (QStringList{QStringLiteral("COMDLGSND0-0-0.wav"), QStringLiteral("COMDLGSND0-0-1.wav")}));
    EXPECT_NE(d->GetItems(0)->FFilename, d->GetItems(1)->FFilename);
}

TEST_F(RolePlay, ALongSilenceEndsThePracticeAndRemovesItsRecordings)
{
    load(kABAB);
    d->PreparePracticingWith(2);
    d->StartPracticing();
    listen();
    mic.speak(recorder());
    ASSERT_EQ(recordings(d->RecordingFolder()).size(), 1);
    // Has to come before listen(): the end of the third line starts the next take, and that is
    // when `next` is read.
    mic.next = quiet(12);
    listen();
    mic.speak(recorder());
    EXPECT_FALSE(d->Practicing());
    EXPECT_FALSE(recorder().Recording());
    // The first take was good and its file was there a moment ago; it goes along with the silent
    // one.
    EXPECT_TRUE(recordings(d->RecordingFolder()).isEmpty());
    EXPECT_EQ(log.events.back(), "warn on");
    EXPECT_EQ(log.characters.back(), -1);
}

TEST_F(RolePlay, ATurnThatNeverTurnsQuietEndsAtItsCap)
{
    EXPECT_EQ(TurnCap(TDialogSoundInfo{}), 10000);
    TDialogSoundInfo info;
    info.dsiSoundStart = 1000;
    info.dsiSoundEnd = 3000;
    // Ten seconds plus four times the line's length: 10000 + 4 * 2000 = 18000. A line of 29000 ms
    // would come to 126000 and is held at 60000; one without length keeps the 10000.
    EXPECT_EQ(TurnCap(info), 18000);
    info.dsiSoundEnd = 30000;
    EXPECT_EQ(TurnCap(info), 60000);

    load({{1, "Lan", 0, 3, 4, 5, 0, 800}, {2, "Tom", 10, 3, 14, 5, 800, 1600}});
    d->PreparePracticingWith(1);
    std::vector<std::int16_t> noise;
    // Four seconds in pieces of 0.1 s, switching between amplitudes of about 6507 and 16268, so
    // the level keeps jumping and never settles into quiet.
    for (int i = 0; i < 40; ++i)
        tone(noise, 22050, 0.1, i % 2 == 0 ? 0.2 * 32536 : 0.5 * 32536);
    mic.next = makeWav(22050, 1, noise);
    d->StartPracticing();
    mic.speak(recorder(), 30);
    ASSERT_TRUE(recorder().Recording()) << "the noise keeps the take going";
    EXPECT_EQ(d->TurnTimer()->Interval(), 10000 + 4 * 800);
    // Called directly, in place of waiting 13.2 seconds for the timer.
    d->TurnTimeUp();
    EXPECT_FALSE(recorder().Recording());
    EXPECT_EQ(d->CurrentRecordIndex(), 1) << "on to the next line, as after quiet";
    // A take cut off by the cap is kept and can be replayed, unlike the takes of a practice ended
    // by silence.
    EXPECT_TRUE(d->GetItems(0)->CanPlayRecording());
    EXPECT_FALSE(mic.last()->Pump()) << "the device hands nothing over any more";
}

TEST_F(RolePlay, StoppingOrFreeingDuringARecordingClosesTheFileAfterTheRecorder)
{
    for (const bool freeIt : {false, true}) {
        SCOPED_TRACE(freeIt ? "freed" : "stopped");
        d = std::make_unique<TDialogSounds>();
        load(kABAB);
        d->PreparePracticingWith(1);
        // Role 1 has the first line, so recording starts here without a listen().
        d->StartPracticing();
        mic.speak(recorder(), 4);
        ASSERT_TRUE(recorder().Recording());
        // Copied now, because the set may be gone when the folder is checked.
        const QString folder = d->RecordingFolder();
        ASSERT_EQ(recordings(folder).size(), 1);
        if (freeIt)
            d.reset();
        else
            d->StopPractice();
        // A buffer the device would still hand over goes nowhere.
        EXPECT_FALSE(mic.last()->Pump());
        // Gives anything still queued by the recorder its chance to run after the set has stopped
        // or been freed.
        pump();
        EXPECT_TRUE(recordings(folder).isEmpty());
        if (d) {
            EXPECT_FALSE(d->Practicing());
            EXPECT_FALSE(recorder().Recording());
            EXPECT_EQ(log.characters.back(), -1);
        } else {
            EXPECT_FALSE(QDir(folder).exists());
        }
    }
}

TEST_F(RolePlay, PractisingAgainOrLoadingDuringNormalisingStopsTheStepper)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "another dialogue" : "practice again");
        d = std::make_unique<TDialogSounds>();
        log = Log();
        load({{2, "Tom", 0, 3, 4, 5, 0, 800}, {1, "Lan", 10, 3, 14, 5, 800, 1600}});
        std::vector<int> progress;
        // The end is noted as 99 to tell it from a position, so a wrongly reported end would stand
        // out in the list.
        d->OnNormalize = [&](ui::TObject*, int pos, int, bool finished) { progress.push_back(finished ? 99 : pos); };
        d->PreparePracticingWith(2);
        d->StartPracticing();
        mic.speak(recorder());
        listen();
        ASSERT_TRUE(d->Finished());
        ASSERT_TRUE(d->Normalizing());
        d->NormalizeTick();
        if (reload)
            ASSERT_TRUE(d->LoadFromMemory(handBlock(silentWav(1000), {{1, "A", 0, 1, 2, 3, 0, 500}})));
        else
            d->RePractice();
        EXPECT_FALSE(d->Normalizing());
        // Stepped by hand after the stop: this call must do nothing, so both entries in `progress`
        // date from before it.
        d->NormalizeTick();
        EXPECT_EQ(progress, (std::vector<int>{0, 0})) << "no step after the stop, no end reported";
        EXPECT_EQ(log.count("finished"), 0);
        EXPECT_TRUE(recordings(d->RecordingFolder()).isEmpty());
    }
}

TEST_F(RolePlay, NormalisingRaisesARecordingToFullScale)
{
    load({{2, "Tom", 0, 3, 4, 5, 0, 800}});
    d->PreparePracticingWith(2);
    d->StartPracticing();
    mic.speak(recorder());
    finishNormalizing(*d);
    QFile f(d->GetItems(0)->FFilename);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wav = f.readAll();
    int peak = 0;
    // Skips the 44 bytes of a plain PCM WAV header and reads one 16-bit sample every two bytes; `i
    // + 1` keeps the read inside the data should the length be odd.
    for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(int(base::readI16(wav.constData() + i))));
    // The peak aimed for lies 231 below the 16-bit maximum of 32767, and the tolerance of 2 leaves
    // room for rounding when the samples are scaled.
    EXPECT_NEAR(peak, 32536, 2);
    EXPECT_EQ(log.count("finished"), 1);
}

} // namespace
