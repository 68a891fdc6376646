/*
 * Checks what a scene does to its objects, sounds, focus and macros when it plays, pauses,
 * empties, closes or is destroyed. Apart from the destruction test, the tests put probes on a
 * FrameStage and drive it by hand. They then read two records: the host's Log for macros that ran
 * and FrameLog for what probes and hooks wrote. Timing matters, because objects added during play
 * wait in a queue, and a finished sound is noticed only when a step polls for it.
 */
#include "scene/core/scene.h"

#include "platform/audio/audio.h"
#include "scene/core/property_names.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/support/frame_stage.h"
#include "services/sound_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumora::scene {
namespace {

using test::FrameLog;
using test::FrameStage;
using test::TProbe;

QByteArray Wav(double seconds)
{
    std::vector<std::int16_t> samples;
    services::testing::tone(samples, 8000, seconds, 3000);
    return services::testing::makeWav(8000, 1, samples);
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The event id comes back
// as v1 of ecSoundEnd.
void PlayFor(TDGScene& scene, TDGObjBase* object, int eventId, double seconds = 1.0)
{
    const QByteArray data = Wav(seconds);
    ASSERT_NE(scene.SoundManager().Play(data.constData(), data.size(), object, eventId, false), nullptr);
}

TEST(SceneLife, SoundNoticesMarkTheObjectAndTellItOfTheEnd)
{
    FrameStage s;
    TProbe* a = s.Add("A");
    TProbe* dialog = s.Add("Dialog");
    // The style is what sets this probe apart from Other, so the different FActive values at the
    // end come from it.
    dialog->FStyle = 35;
    TProbe* other = s.Add("Other");
    s.On(a, ecSoundEnd, QStringLiteral("ended"));
    s.Play();
    PlayFor(s.scene, a, 4);
    EXPECT_TRUE(a->FSounding);
    // The clip lasts 1.0 second, so 1500 milliseconds is past its end, but FSounding stays set
    // until the next step.
    audio::AdvanceClock(1500);
    s.scene.DoAction(s.context.get());   // the step polls the sounds
    EXPECT_FALSE(a->FSounding);
    ASSERT_EQ(s.host.Log.size(), 1u);
    EXPECT_EQ(s.host.Log[0].code, ecSoundEnd);
    EXPECT_EQ(s.host.Log[0].sender, QStringLiteral("A"));
    EXPECT_EQ(s.host.Log[0].v1, 4);
    // A sound stopped by force ends too; a dialog waiting for it stops as well.
    PlayFor(s.scene, dialog, 1);
    PlayFor(s.scene, other, 1);
    s.scene.SoundManager().Stop(dialog);
    s.scene.SoundManager().Stop(other);
    EXPECT_FALSE(dialog->FSounding);
    EXPECT_FALSE(dialog->FActive);
    EXPECT_TRUE(other->FActive);
}

TEST(SceneLife, EmptyFreesEverythingBeforeTheHostHearsOfIt)
{
    FrameStage s;
    TProbe* a = s.Add("A");
    test::TGroupStub* g = s.AddGroup("G");
    s.Add("M", 0, 0, 20, 20, g);
    s.On(a, ecSoundEnd, QStringLiteral("ended"));
    // Set so that the hook below can show the macro is already gone when OnClose runs.
    s.scene.SetSceneMacro(smOnClose, std::make_unique<TMacroList>(QStringLiteral("closing")));
    s.Play();
    s.scene.SetFocus(a);
    s.scene.CurrentObj = a->Ref();
    PlayFor(s.scene, a, 2);
    // Added during play, this probe stays in the insertion queue. Its own log entry shows that
    // Empty also disposes of objects that never entered the scene.
    auto pending = std::make_unique<TProbe>();
    pending->FName = QStringLiteral("Pending");
    pending->FOnDeleted = [](TDGObjBase& o) { FrameLog().push_back(QStringLiteral("bf:") + o.FName); };
    s.scene.AddObject(std::move(pending));
    // Appends a word for each thing that still exists, so a bare "close:0" proves that objects,
    // focus, current object and macro went first.
    s.scene.OnClose = [](TDGScene& scene) {
        FrameLog().push_back(QStringLiteral("close:") + QString::number(scene.ObjectCount()) +
                             (scene.FocusedObject() ? QStringLiteral(" focus") : QString()) +
                             (scene.CurrentObj.Get() ? QStringLiteral(" current") : QString()) +
                             (scene.SceneMacro(smOnClose) ? QStringLiteral(" macro") : QString()));
    };
    s.scene.Empty();
    EXPECT_EQ(FrameLog().join(QLatin1Char(',')), QStringLiteral("bf:A,bf:G,bf:M,bf:Pending,close:0"));
    EXPECT_TRUE(s.host.Log.empty());   // no sound-end macro ran
    EXPECT_EQ(s.scene.SoundManager().Count(), 0);
    EXPECT_EQ(s.scene.QueuedInsertions(), 0);
    EXPECT_EQ(s.Freed(), QStringLiteral("A,G,M"));
    EXPECT_FALSE(s.scene.FreeingObjects());
    // The scene stays usable.
    s.Add("B");
    s.scene.DoAction(s.context.get());
    EXPECT_EQ(s.Names(), QStringLiteral("B"));
}

TEST(SceneLife, DestroyingAPlayingSceneRunsNoMacro)
{
    // The host and the log stand outside the block because the scene's destructor still reports to
    // them.
    test::RecordingScriptHost host;
    QStringList log;
    {
        auto scene = std::make_unique<TDGScene>();
        auto a = std::make_unique<TProbe>();
        TProbe* raw = a.get();
        raw->FOnDeleted = [&log](TDGObjBase&) { log.push_back(QStringLiteral("bf")); };
        scene->AddObject(std::move(a));
        auto macro = std::make_unique<TMacroList>(QStringLiteral("ended"));
        raw->SetMacro(ecSoundEnd, macro);
        scene->BeforePlay();
        scene->SetPlaying(true);
        const QByteArray data = Wav(1.0);
        scene->SoundManager().Play(data.constData(), data.size(), raw, 3, true);
        // Neither this hook nor the sound-end macro may run from the destructor, although a sound
        // is playing. The queued probe has no hook, so "bf" appears once.
        scene->OnClose = [&log](TDGScene&) { log.push_back(QStringLiteral("close")); };
        scene->AddObject(std::make_unique<TProbe>());   // still queued
    }
    EXPECT_TRUE(host.Log.empty());
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("bf"));
}

TEST(SceneLife, PlayStateControlsTheStepsAndTheSounds)
{
    FrameStage s;
    TProbe* a = s.Add("A");
    s.Play();
    PlayFor(s.scene, a, 1);
    s.scene.SetPaused(true);
    EXPECT_FALSE(s.scene.SoundManager().Item(0)->IsPlaying());
    // A paused step neither acts nor draws, so the log stays empty until the step after the pause.
    s.Step();
    EXPECT_TRUE(FrameLog().isEmpty());
    s.scene.SetPaused(false);
    EXPECT_TRUE(s.scene.SoundManager().Item(0)->IsPlaying());
    s.Step();
    EXPECT_EQ(FrameLog().join(QLatin1Char(',')), QStringLiteral("act:A,draw:A"));
    // The player's pause leaves Paused as it is.
    s.scene.Pause();
    EXPECT_FALSE(s.scene.Paused());
    EXPECT_FALSE(s.scene.SoundManager().Item(0)->IsPlaying());
    s.scene.Resume();
    // Play ending stops every sound.
    s.scene.SetPlaying(false);
    EXPECT_EQ(s.scene.SoundManager().Count(), 0);
    // Without play, objects are added at once.
    s.Add("B");
    EXPECT_EQ(s.Names(), QStringLiteral("A,B"));
    // EndPlay runs the close macro.
    s.scene.SetSceneMacro(smOnClose, std::make_unique<TMacroList>(QStringLiteral("closing")));
    s.scene.BeforePlay();
    s.scene.EndPlay();
    // Only the last entry is checked, as the close macro is the final thing EndPlay is expected to
    // run.
    ASSERT_FALSE(s.host.Log.empty());
    EXPECT_EQ(s.host.Log.back().code, smOnClose);
}

TEST(SceneLife, FocusGoesOnlyToAnActiveVisibleObject)
{
    FrameStage s;
    TProbe* field = s.Add("Field");
    TProbe* inactive = s.Add("Inactive");
    inactive->FActive = false;
    test::TGroupStub* hidden = s.AddGroup("Hidden");
    // Only the group is hidden; Inside itself stays active, so its refusal must come from its
    // group.
    hidden->FEnabled = false;
    TProbe* inside = s.Add("Inside", 0, 0, 20, 20, hidden);
    int raised = 0;
    s.scene.OnSetFocus = [&raised](TDGScene&) { ++raised; };
    s.Play();
    struct Case {
        const char* name;
        TDGObjBase* object;
        TDGObjBase* focused;
    };
    // The rows share one scene and depend on their order: the second repeats the first, and the
    // third clears the focus before the refused objects.
    const Case cases[] = {
        {"an active visible object", field, field},
        {"the same again", field, field},
        {"none", nullptr, nullptr},
        {"an inactive object", inactive, nullptr},
        {"a member of a hidden group", inside, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = raised;
        s.scene.SetFocus(row.object);
        EXPECT_EQ(s.scene.FocusedObject(), row.focused);
        // OnSetFocus fires once per call, even when the focus is unchanged or refused.
        EXPECT_EQ(raised, before + 1);
    }
    // Clearing the focus leaves the caret object where it was.
    EXPECT_EQ(s.scene.CaretObject(), field);
}

TEST(SceneLife, CloseSceneForgetsTheFileAndResetStateTheRun)
{
    FrameStage s;
    s.Add("A");
    s.scene.SceneFilename = QStringLiteral("a.scn");
    s.scene.ScenePath = QStringLiteral("/scenes/");
    s.scene.FadeIn(10, 0);
    s.scene.GraphWidth = 5;
    s.scene.SetKeyState(3, true);
    s.Play();
    // Ends the run and puts run values back, such as GraphWidth from 5 to 1. Objects stay until
    // CloseScene.
    s.scene.ResetState();
    EXPECT_FALSE(s.scene.Playing());
    EXPECT_FALSE(s.scene.SceneReady());
    EXPECT_EQ(s.scene.FadeDelta(), 0);
    EXPECT_EQ(s.scene.GraphWidth, 1);
    EXPECT_TRUE(s.scene.NeedRedraw());
    EXPECT_EQ(s.scene.ObjectCount(), 1);   // not the objects
    s.scene.CloseScene();
    EXPECT_EQ(s.scene.ObjectCount(), 0);
    EXPECT_TRUE(s.scene.SceneFilename.isEmpty());
    EXPECT_TRUE(s.scene.ScenePath.isEmpty());
    EXPECT_EQ(s.scene.FileHandle(), nullptr);
}

} // namespace
} // namespace lumora::scene
