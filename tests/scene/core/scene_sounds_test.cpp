/*
 * Plays short tones through a sound manager and checks which notices it raises, for which object
 * and event id, and in what order. The fixture hooks three callbacks to one list, and many tests
 * clear that list right before the step they examine. Time moves by audio::AdvanceClock, and the
 * tests then call Check before they look for sounds that have run out. An optional handler runs
 * inside the callback, which lets a test start and stop sounds while the manager is still at work
 * on others.
 */
#include "scene/core/scene_sounds.h"

#include "scene/core/scene_object.h"
#include "services/sound_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

using services::testing::makeWav;
using services::testing::tone;

enum class Ev { Notify, Play, ForceStop };

// The object is compared by address, and nullptr stands for a sound whose object is invalid or
// deleted. Comparing two vectors of these checks the order of the notices as well as their
// content.
struct Notice {
    Ev kind;
    const TDGObjBase* object;
    int id;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// A mono 8 kHz tone of the given length.
QByteArray Wav(double seconds)
{
    std::vector<std::int16_t> v;
    tone(v, 8000, seconds, 3000);
    return makeWav(8000, 1, v);
}

class SceneSoundsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        sounds.OnNotify = [this](TBassSoundManager&, TDGObjBase* o, int id) { Record(Ev::Notify, o, id); };
        sounds.OnPlay = [this](TBassSoundManager&, TDGObjBase* o, int id) { Record(Ev::Play, o, id); };
        sounds.OnForceStop = [this](TBassSoundManager&, TDGObjBase* o, int id) { Record(Ev::ForceStop, o, id); };
    }
    void Record(Ev kind, TDGObjBase* o, int id)
    {
        // Recorded before the handler runs, so notices caused by the handler itself come after the
        // one that triggered them.
        notices.push_back({kind, o, id});
        if (onNotice)
            onNotice(kind, o, id);
    }
    TBassSoundItem* Play(TDGObjBase* o, int id, bool loop = false, double seconds = 1.0)
    {
        // The bytes die when this function returns, so the sounds in these tests run on after the
        // caller's data is gone.
        const QByteArray data = Wav(seconds);
        return sounds.Play(data.constData(), data.size(), o, id, loop);
    }
    std::vector<Notice> Ends()
    {
        std::vector<Notice> out;
        for (const auto& n : notices)
            if (n.kind != Ev::Play)
                out.push_back(n);
        return out;
    }

    TBassSoundManager sounds;
    TDGObjBase a, b;
    std::vector<Notice> notices;
    std::function<void(Ev, TDGObjBase*, int)> onNotice;
};

TEST_F(SceneSoundsTest, NewSoundStopsTheObjectsSoundOfTheSameEventAndIdZeroStopsAll)
{
    ASSERT_NE(Play(&a, 1), nullptr);
    EXPECT_EQ(notices, (std::vector<Notice>{{Ev::Play, &a, 1}}));
    // The second sound for event 1 of a ends the first one with Notify, so a has one sound again.
    // With event 2 of a and event 1 of b the count is then 3.
    ASSERT_NE(Play(&a, 1), nullptr);
    EXPECT_EQ(Ends(), (std::vector<Notice>{{Ev::Notify, &a, 1}}));
    ASSERT_NE(Play(&a, 2), nullptr);
    ASSERT_NE(Play(&b, 1), nullptr);
    EXPECT_EQ(sounds.Count(), 3);
    notices.clear();
    ASSERT_NE(Play(&a, 0), nullptr);
    EXPECT_EQ(Ends(), (std::vector<Notice>{{Ev::Notify, &a, 1}, {Ev::Notify, &a, 2}}));
    EXPECT_EQ(sounds.Count(), 2); // b's sound and a's new one
}

TEST_F(SceneSoundsTest, LoopingSoundsSurviveTheStopsOfNonLoopingSounds)
{
    struct Row {
        void (TBassSoundManager::*stop)();
        Ev expected;
    };
    for (const Row row : {Row{&TBassSoundManager::StopAllWithoutLoop, Ev::ForceStop},
                          Row{&TBassSoundManager::StopAllWithNotify, Ev::Notify}}) {
        ASSERT_NE(Play(&a, 1, true), nullptr);
        ASSERT_NE(Play(&b, 2, false), nullptr);
        notices.clear();
        (sounds.*row.stop)();
        EXPECT_EQ(notices, (std::vector<Notice>{{row.expected, &b, 2}}));
        ASSERT_EQ(sounds.Count(), 1);
        EXPECT_TRUE(sounds.Item(0)->Looping());
        EXPECT_TRUE(sounds.Item(0)->IsPlaying());
        sounds.StopAllNonNotify();
    }
}

TEST_F(SceneSoundsTest, StopOfOneEventReportsTheObjectWithIdZeroEvenWhenNothingPlays)
{
    sounds.Stop(&a, 5);
    EXPECT_EQ(notices, (std::vector<Notice>{{Ev::ForceStop, &a, 0}}));
    ASSERT_NE(Play(&a, 5), nullptr);
    ASSERT_NE(Play(&a, 6), nullptr);
    notices.clear();
    sounds.Stop(&a, 5);
    // The id is 0, not 5, and the list equals the one from the call that found nothing to stop. A
    // listener cannot tell from this notice which event was stopped.
    EXPECT_EQ(notices, (std::vector<Notice>{{Ev::ForceStop, &a, 0}}));
    ASSERT_EQ(sounds.Count(), 1);
    EXPECT_EQ(sounds.Item(0)->EventID(), 6);
}

TEST_F(SceneSoundsTest, VolumeIsLimitedToTwiceTheNormal)
{
    TBassSoundItem* item = Play(&a, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Volume(), 100);
    // Values outside 0 to 200 are moved to the nearer limit: 250 becomes 200 and -5 becomes 0. The
    // first pair spells out its type because the braced list needs one element to deduce it from.
    for (const auto& [asked, kept] : {std::pair{250, 200}, {-5, 0}, {100, 100}, {37, 37}}) {
        sounds.SetVolume(&a, 1, asked);
        EXPECT_EQ(item->Volume(), kept) << asked;
    }
}

TEST_F(SceneSoundsTest, AutoSetVolumeIsTheNextSoundsVolumeOnce)
{
    sounds.AutoSetVolume = 40;
    EXPECT_EQ(Play(&a, 1)->Volume(), 40);
    // Zero means that no volume is preset, not silence: the next sound starts at 100.
    EXPECT_EQ(sounds.AutoSetVolume, 0);
    EXPECT_EQ(Play(&b, 1)->Volume(), 100);
}

TEST_F(SceneSoundsTest, SoundThatCannotStartKeepsNoItemAndRaisesNothing)
{
    const QByteArray junk("this is no sound at all, only text");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sounds.Play(junk.constData(), junk.size(), &a, 1, false), nullptr);
    EXPECT_EQ(sounds.Play(nullptr, 10, &a, 1, false), nullptr);
    EXPECT_EQ(sounds.PlayFile(QStringLiteral("/no/such/folder/x.wav"), &a, 1, false), nullptr);
    EXPECT_EQ(sounds.Count(), 0);
    sounds.Check();
    EXPECT_TRUE(notices.empty());
}

TEST_F(SceneSoundsTest, SoundsEndingInTheSameStepAreReportedLastToFirst)
{
    ASSERT_NE(Play(&a, 1, false, 0.05), nullptr);
    ASSERT_NE(Play(&b, 2, false, 0.05), nullptr);
    ASSERT_NE(Play(&b, 3, false, 5.0), nullptr);
    notices.clear();
    sounds.Check();
    EXPECT_TRUE(notices.empty());
    // 200 ms is past the end of both 50 ms sounds and far short of the 5 s one, so two of the
    // three end in one Check.
    audio::AdvanceClock(200);
    sounds.Check();
    EXPECT_EQ(notices, (std::vector<Notice>{{Ev::Notify, &b, 2}, {Ev::Notify, &a, 1}}));
    EXPECT_EQ(sounds.Count(), 1);
}

TEST_F(SceneSoundsTest, PausedSoundsHaveNotEnded)
{
    ASSERT_NE(Play(&a, 1, false, 0.05), nullptr);
    sounds.Pause();
    audio::AdvanceClock(200);
    sounds.Check();
    EXPECT_EQ(sounds.Count(), 1);
    sounds.Resume();
    audio::AdvanceClock(200);
    sounds.Check();
    EXPECT_EQ(Ends(), (std::vector<Notice>{{Ev::Notify, &a, 1}}));
}

TEST_F(SceneSoundsTest, EndOfAnInvalidOrDeletedObjectsSoundNamesNoObject)
{
    auto gone = std::make_unique<TDGObjBase>();
    ASSERT_NE(Play(&a, 1, false, 0.05), nullptr);
    ASSERT_NE(Play(gone.get(), 2, false, 0.05), nullptr);
    // Marking a living object invalid and deleting one must have the same effect: the sound plays
    // on to its end, and the notice keeps the id but carries no object.
    sounds.ObjectInvalid(&a);
    gone.reset();
    notices.clear();
    audio::AdvanceClock(200);
    sounds.Check();
    EXPECT_EQ(notices, (std::vector<Notice>{{Ev::Notify, nullptr, 2}, {Ev::Notify, nullptr, 1}}));
}

// A handler that, on every end it hears, starts a sound for b and stops a's other sound:
// each stopped sound is reported once and the handler's new sounds are kept.
TEST_F(SceneSoundsTest, HandlersMayStartAndStopSoundsDuringEveryWalk)
{
    struct Row {
        const char* walk;
        std::function<void(SceneSoundsTest&)> run;
        int ends; // notices of the walk and of the handler's stop
    };
    // For Check and Play the two notices are the end of a's sound 1 and the id 0 notice from the
    // handler's stop of sound 7.
    const std::vector<Row> rows = {
        {"Check",
         [](SceneSoundsTest& t) {
             audio::AdvanceClock(200);
             t.sounds.Check();
         },
         2},
        {"StopAll", [](SceneSoundsTest& t) { t.sounds.StopAll(); }, 3},
        {"Play", [](SceneSoundsTest& t) { t.Play(&t.a, 1); }, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.walk);
        sounds.StopAllNonNotify();
        // The handler's stop removes an item before the one being reported.
        ASSERT_NE(Play(&a, 7, false, 5.0), nullptr);
        ASSERT_NE(Play(&a, 1, false, 0.05), nullptr);
        notices.clear();
        bool once = false;
        onNotice = [&](Ev kind, TDGObjBase*, int) {
            if (kind == Ev::Play || once)
                return;
            // Set before the calls below, because Stop raises ForceStop and so enters this handler
            // again; without the flag the two would call each other without end.
            once = true;
            Play(&b, 9, false, 5.0);
            sounds.Stop(&a, 7);
        };
        row.run(*this);
        // The handler refers to the local once, which is gone when this pass of the loop ends.
        onNotice = nullptr;
        int ends = 0;
        for (const auto& n : Ends())
            ends += n.id != 0 || n.kind == Ev::ForceStop ? 1 : 0;
        EXPECT_EQ(ends, row.ends);
        // Every sound is reported at most once.
        std::vector<Notice> seen;
        for (const auto& n : Ends()) {
            // Different stops can raise this same notice with id 0, so it says nothing about a
            // sound being reported twice.
            if (n.kind == Ev::ForceStop && n.id == 0)
                continue;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0);
            seen.push_back(n);
        }
        bool keptB = false;
        for (int i = 0; i < sounds.Count(); ++i)
            keptB = keptB || (sounds.Item(i)->Object() == &b && sounds.Item(i)->EventID() == 9);
        EXPECT_TRUE(keptB);
    }
}

TEST_F(SceneSoundsTest, FileSoundEndsOnTheSilentSinkWithinBoundedSteps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("half.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    std::vector<std::int16_t> v;
    tone(v, 22050, 0.5, 3000);
    file.write(makeWav(22050, 1, v));
    file.close();
    // Scene files name their sounds with "\" separators.
    QString name = dir.path() + QStringLiteral("\\half.wav");
    TBassSoundItem* item = sounds.PlayFile(name, &a, 3, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->SoundFilename(), dir.filePath(QStringLiteral("half.wav")));
    int steps = 0;
    // Half a second takes about 17 steps of 30 ms (16 steps make 480 ms). The limit of 100 ends
    // the loop if the sound never does.
    while (sounds.Count() > 0 && steps < 100) {
        audio::AdvanceClock(30);
        sounds.Check();
        ++steps;
    }
    EXPECT_GE(steps, 15);
    EXPECT_LT(steps, 100);
    EXPECT_EQ(Ends(), (std::vector<Notice>{{Ev::Notify, &a, 3}}));
}

} // namespace
} // namespace lumora::scene
