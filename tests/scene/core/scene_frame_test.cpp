/*
 * Checks what one action step and one draw step do to a scene: which objects run and are drawn, in
 * what order, and when queued deletions, insertions, moves and sounds take effect. FrameStage
 * supplies the scene, a canvas that records its operations and a host that answers macros by their
 * source text. Probes and macros write to the shared FrameLog, whose prefixes such as "act:" and
 * "draw:" let a test pick one kind of line. The tests build objects, call Play(), run steps and
 * compare names, log lines or canvas operations. The last one checks real pixels.
 */
#include "scene/core/scene.h"

#include "base/core/string_list.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"
#include "scene/core/support/frame_stage.h"
#include "services/sound_fixture.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace lumora::scene {
namespace {

using test::FrameLog;
using test::FrameStage;
using test::TProbe;

// A scene of A, B, C and a group G holding M, playing.
struct QueueStage : FrameStage {
    // Plain pointers, valid only until the object is freed; tests that delete compare names
    // afterwards and do not use them.
    TProbe *a, *b, *c, *m;
    test::TGroupStub* g;
    QueueStage()
    {
        a = Add("A");
        b = Add("B");
        c = Add("C");
        g = AddGroup("G");
        m = Add("M", 0, 0, 20, 20, g);
        // Play() comes last because objects added to a playing scene are queued and would not be
        // listed yet.
        Play();
    }
    // Adds one more probe to the playing scene, outside any group, so it is still waiting in the
    // queue when the call returns.
    TProbe* Fresh(const char* name) { return Place(std::make_unique<TProbe>(), name, 0, 0, 20, 20, nullptr); }
};

// Makes a loaded entry from a generated tone, so no sound file is needed.
std::shared_ptr<TSoundEntry> SoundEntry()
{
    std::vector<std::int16_t> samples;
    services::testing::tone(samples, 8000, 1.0, 3000);
    // Static, so the file is put together once and its bytes stay alive behind the reader.
    static const QByteArray wav = services::testing::makeWav(8000, 1, samples);
    auto entry = std::make_shared<TSoundEntry>();
    entry->Size = static_cast<std::uint32_t>(wav.size());
    entry->LoadWhenUsed = false;
    base::ByteReader reader{QByteArrayView(wav)};
    entry->LoadSoundFromStream(reader);
    return entry;
}

// Each row queues changes on a fresh stage and then runs two steps. The second step would show an
// object freed twice or a queue entry left over from the first.
TEST(SceneFrame, QueuedChangesFreeEachObjectOnceAndLeaveNothingNamingIt)
{
    struct Case {
        const char* name;
        std::function<void(QueueStage&)> act;
        const char* names;   // after two steps
        const char* freed;
        const char* beforeFree;
    };
    const Case cases[] = {
        {"delete twice", [](QueueStage& s) { s.scene.DeleteThis(s.a); s.scene.DeleteThis(s.a); },
         "B,C,G[M]", "A", "A"},
        {"delete what the scene refers to",
         [](QueueStage& s) {
             // Makes A the target of the scene's references before it is deleted; the checks after
             // the steps expect null from each accessor they read.
             s.scene.SetFocus(s.a);
             s.a->FContainer = true;
             s.scene.SetHotContainer(s.a);
             s.scene.SetCapture(s.a);
             s.scene.SetDragObject(s.a);
             s.scene.CurrentObj = s.a->Ref();
             s.scene.EventObject = s.a->Ref();
             s.scene.GlobalObject2 = s.a->Ref();
             s.scene.DeleteThis(s.a);
         },
         "B,C,G[M]", "A", "A"},
        {"group, then its member", [](QueueStage& s) { s.scene.DeleteThis(s.g); s.scene.DeleteThis(s.m); },
         "A,B,C", "G,M", "G,M"},
        {"member, then its group", [](QueueStage& s) { s.scene.DeleteThis(s.m); s.scene.DeleteThis(s.g); },
         "A,B,C", "G,M", "G,M"},
        {"group alone takes its member", [](QueueStage& s) { s.scene.DeleteThis(s.g); }, "A,B,C", "G,M", "G,M"},
        {"member alone", [](QueueStage& s) { s.scene.DeleteThis(s.m); }, "A,B,C,G[]", "M", "M"},
        {"move queued, then deleted",
         [](QueueStage& s) {
             // A is the object of one queued move and the second of another. Both entries must go
             // with it, or the moves would later work on a freed object.
             s.scene.PrepareMove(0, s.a, nullptr);
             s.scene.PrepareMove(2, s.b, s.a);
             s.scene.DeleteThis(s.a);
         },
         "B,C,G[M]", "A", "A"},
        {"added while playing, deleted before the step",
         [](QueueStage& s) { s.scene.DeleteThis(s.Fresh("X")); }, "A,B,C,G[M]", "X", "X"},
        {"inserted above an anchor deleted in the same step",
         [](QueueStage& s) {
             // X is entered in made by hand because it does not pass through the stage's own Add;
             // that lets Freed() report it. Its anchor B goes in the same step, so X never enters
             // the list and is freed. It therefore appears under freed but has no "bf:" line.
             auto x = std::make_unique<TProbe>();
             x->FName = QStringLiteral("X");
             s.made[x->FName] = x->Ref();
             s.scene.InsertObjectAbove(s.b, std::move(x));
             s.scene.DeleteThis(s.b);
         },
         "A,C,G[M]", "B,X", "B"},
        {"inserted above the last object", [](QueueStage& s) {
             auto x = std::make_unique<TProbe>();
             x->FName = QStringLiteral("X");
             s.scene.InsertObjectAbove(s.g, std::move(x));
         },
         "A,B,C,G[M],X", "", ""},
        {"inserted above a member", [](QueueStage& s) {
             // The anchor decides the list: above M means inside G, directly behind M.
             auto x = std::make_unique<TProbe>();
             x->FName = QStringLiteral("X");
             s.scene.InsertObjectAbove(s.m, std::move(x));
         },
         "A,B,C,G[M,X]", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QueueStage s;
        EXPECT_EQ(s.scene.QueuedInsertions(), 0);
        row.act(s);
        // Queued objects stay until the next action step.
        EXPECT_EQ(s.Freed(), QString());
        s.Step();
        s.Step();
        EXPECT_EQ(s.Names(), QString::fromLatin1(row.names));
        EXPECT_EQ(s.Freed(), QString::fromLatin1(row.freed));
        EXPECT_EQ(s.Logged(QStringLiteral("bf:")), QString::fromLatin1(row.beforeFree));
        // No count can be negative, so the sum is 0 only when all three queues are empty.
        EXPECT_EQ(s.scene.QueuedDeletions() + s.scene.QueuedInsertions() + s.scene.QueuedMoves(), 0);
        EXPECT_EQ(s.scene.FocusedObject(), nullptr);
        EXPECT_EQ(s.scene.HotContainer(), nullptr);
        EXPECT_EQ(s.scene.CaptureObject(), nullptr);
        EXPECT_EQ(s.scene.DragObject(), nullptr);
        EXPECT_EQ(s.scene.CaretObject(), nullptr);
        EXPECT_EQ(s.scene.EventObject.Get(), nullptr);
        EXPECT_EQ(s.scene.GlobalObject2.Get(), nullptr);
    }
}

// Deletions are carried out even when the step has no context to run objects with. The flag
// describes the latest step alone, so a second step with nothing to delete turns it off again.
TEST(SceneFrame, DeletionTellsWhetherTheStepDeletedAnything)
{
    QueueStage s;
    s.scene.DeleteThis(s.c);
    s.scene.DoAction(nullptr);
    EXPECT_TRUE(s.scene.HasDeletedObjects);
    EXPECT_EQ(s.Names(), QStringLiteral("A,B,G[M]"));
    // Without a context nothing runs.
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QString());
    s.scene.DoAction(nullptr);
    EXPECT_FALSE(s.scene.HasDeletedObjects);
}

// Deletion comes before playback within a step, so a sound whose object was freed is dropped. A
// sound queued without any object is a different case and is played.
TEST(SceneFrame, QueuedSoundOfADeletedObjectIsDropped)
{
    QueueStage s;
    const std::shared_ptr<TSoundEntry> entry = SoundEntry();
    s.scene.SoundQueue().Add({s.a->Ref(), 5, entry});
    s.scene.SoundQueue().Add({s.b->Ref(), 6, entry});
    s.scene.SoundQueue().Add({ObjRef(), 7, entry});
    // The sound of A is queued while it waits for deletion: A is freed before the queue plays.
    s.scene.DeleteThis(s.a);
    s.scene.DoAction(s.context.get());
    TBassSoundManager& sounds = s.scene.SoundManager();
    // Three were queued and the one of A was dropped. The queue is played from its end, so event 7
    // gets item 0 and the sound of B item 1.
    ASSERT_EQ(sounds.Count(), 2);
    // Played from the last item to the first.
    EXPECT_EQ(sounds.Item(0)->EventID(), 7);
    EXPECT_EQ(sounds.Item(1)->Object(), s.b);
    EXPECT_TRUE(s.b->FSounding);
    EXPECT_EQ(s.scene.SoundQueue().Count(), 0);
}

TEST(SceneFrame, AddObjectWhilePlayingAppearsAtTheNextStep)
{
    QueueStage s;
    auto x = std::make_unique<TProbe>();
    x->FName = QStringLiteral("X");
    EXPECT_EQ(s.scene.AddObject(std::move(x)), 0);   // the queue index
    // Four counts A, B, C and G: M belongs to its group, and X is still queued and cannot be found
    // by name either.
    EXPECT_EQ(s.scene.ObjectCount(), 4);
    EXPECT_EQ(s.scene.ObjectOfName(u"X"), nullptr);
    // X was queued before this step, so this one call both lists it and runs it.
    s.scene.DoAction(s.context.get());
    EXPECT_EQ(s.Names(), QStringLiteral("A,B,C,G[M],X"));
    // Objects taken in during a step are first run in the next.
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QStringLiteral("A,B,C,X"));
}

// A disabled object does not run at all. An inactive one runs its own action, but its action macro
// is skipped. Key macros come before any object.
TEST(SceneFrame, ActionStepRunsKeysThenVisibleObjectsAndTheirActiveMacros)
{
    FrameStage s;
    TProbe* shown = s.Add("Shown");
    TProbe* still = s.Add("Still");
    TProbe* hidden = s.Add("Hidden");
    still->FActive = false;
    hidden->FEnabled = false;
    for (TProbe* o : {shown, still, hidden})
        s.On(o, ecAction, QStringLiteral("rec"));
    s.host.On(QStringLiteral("rec"), [](TDGScene& scene, TDGObjBase* sender) {
        // The sum shows the event values the macro sees: the 3 set before the step has been reset,
        // so it logs 0.
        FrameLog().push_back(QStringLiteral("act:macro ") + sender->FName + QLatin1Char(' ') +
                             QString::number(scene.EventValue1 + scene.EventValue2));
        return RunResult::Completed;
    });
    s.scene.SetKeyMacro(1, true, std::make_unique<TMacroList>(QStringLiteral("key")));
    s.host.On(QStringLiteral("key"), [](TDGScene&, TDGObjBase*) {
        FrameLog().push_back(QStringLiteral("act:key"));
        return RunResult::Completed;
    });
    s.Play();
    s.scene.SetKeyState(1, true);
    s.scene.EventValue1 = 3;
    s.scene.DoAction(s.context.get());
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QStringLiteral("key,Shown,macro Shown 0,Still"));
}

// A copies itself while the objects act and B while they are drawn, so both loops meet a list that
// grows under them. Neither may reach the new object in the same pass or skip an old one.
TEST(SceneFrame, ACopyMadeDuringAStepTakesPartFromTheNextStep)
{
    FrameStage s;
    TProbe* a = s.Add("A");
    TProbe* b = s.Add("B");
    s.Add("C");
    s.On(a, ecAction, QStringLiteral("copy once"));
    s.On(b, ecDraw, QStringLiteral("copy once"));
    std::map<QString, int> copies;
    s.host.On(QStringLiteral("copy once"), [&copies](TDGScene& scene, TDGObjBase* sender) {
        // A copy takes over the macro of its source, so without the name test it would copy itself
        // in the next step. The counter limits each source to one copy.
        if (!sender->FName.contains(u"_copy") && copies[sender->FName]++ == 0) {
            TDGObjBase* copy = scene.NewFrom(sender);
            EXPECT_EQ(scene.CurrentObj.Get(), copy);
        }
        return RunResult::Completed;
    });
    s.Play();
    s.Step();
    EXPECT_EQ(s.Names(), QStringLiteral("A,A_copy,B,B_copy,C"));
    // Every object of the step's start ran and was drawn once; the copies wait.
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QStringLiteral("A,B,C"));
    // A_copy was made during the action pass and is ready for the draw pass that follows; B_copy
    // was made while drawing and has to wait.
    EXPECT_EQ(s.Logged(QStringLiteral("draw:")), QStringLiteral("A,A_copy,B,C"));
    // Cleared so that the second step is compared by its own lines alone.
    FrameLog().clear();
    s.Step();
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QStringLiteral("A,A_copy,B,B_copy,C"));
    EXPECT_EQ(s.Logged(QStringLiteral("draw:")), QStringLiteral("A,A_copy,B,B_copy,C"));
}

// A macro may run the event loop and so call the steps again from inside one. The inner calls must
// do nothing: otherwise B would run twice, or be freed while the outer loop still has to visit it.
TEST(SceneFrame, StepsDoNotNestWhenAMacroRunsTheLoopInsideThem)
{
    FrameStage s;
    TProbe* a = s.Add("A");
    TProbe* b = s.Add("B");
    s.On(a, ecAction, QStringLiteral("loop"));
    s.On(b, ecDraw, QStringLiteral("loop"));
    s.host.On(QStringLiteral("loop"), [&s](TDGScene& scene, TDGObjBase*) {
        scene.DeleteThis(scene.ObjectOfName(u"B"));
        scene.DoAction(s.context.get());
        scene.DoDraw(s.context.get());
        return RunResult::Completed;
    });
    s.Play();
    s.Step();
    // B is queued for deletion while A acts, yet it still acts and is drawn in this step, because
    // the nested DoAction() did not work through the queue.
    EXPECT_EQ(s.Logged(QStringLiteral("act:")), QStringLiteral("A,B"));
    EXPECT_EQ(s.Logged(QStringLiteral("draw:")), QStringLiteral("A,B"));
    EXPECT_FALSE(s.scene.InStep());
    // The first step outside any other now frees B.
    s.scene.DoAction(nullptr);
    EXPECT_EQ(s.Names(), QStringLiteral("A"));
}

// An object outside the 96 x 64 view, or a disabled one, gets a release call in place of a draw
// call.
TEST(SceneFrame, DrawStepCullsReleasesAndKeepsGroupsOutsideTheView)
{
    FrameStage s;   // 96 x 64
    s.Add("In", 10, 10);
    s.Add("Out", 200, 10);
    s.Add("Hidden", 10, 10)->FEnabled = false;
    // Both groups start at x = 300, right of the view, but they are not culled by their own place,
    // so Member and Inner are still drawn.
    test::TGroupStub* group = s.AddGroup("Group", 300, 0);
    s.Add("Member", 20, 20, 20, 20, group);
    test::TGroupStub* box = s.AddGroup("Box", 300, 0, 40, 40, test::kScrollBoxKind);
    s.Add("Inner", 20, 20, 20, 20, box);
    s.Play();
    s.scene.DoDraw(s.context.get());
    EXPECT_EQ(FrameLog().join(QLatin1Char(',')),
              QStringLiteral("draw:In,rel:Out,rel:Hidden,draw:Member,draw:Inner"));
    // Paused, nothing is drawn.
    FrameLog().clear();
    s.scene.SetPaused(true);
    s.scene.DoDraw(s.context.get());
    EXPECT_TRUE(FrameLog().isEmpty());
}

// Uses the number of canvas operations as a clock. The first macro runs at 0, before anything is
// drawn; the picture and the highlight make it 2 when the draw macro runs; the caret line comes
// last.
TEST(SceneFrame, DrawOrderIsBeforeDrawImageHighlightDrawMacroCaret)
{
    FrameStage s;
    TProbe* f = s.Add("F", 10, 10, 30, 30);
    s.Show(f, qRgb(0, 0, 255));
    f->FContainer = true;
    f->FHottrackColor = 0x00FF00;
    f->FHotOpacity = 40;
    s.On(f, ecBeforeDraw, QStringLiteral("mark"));
    s.On(f, ecDraw, QStringLiteral("mark"));
    s.host.On(QStringLiteral("mark"), [&s](TDGScene&, TDGObjBase*) {
        FrameLog().push_back(QStringLiteral("macro@") + QString::number(s.canvas->Ops.size()));
        return RunResult::Completed;
    });
    s.Play();
    // Focus brings the caret line and the hot container brings the filled highlight; without these
    // two calls only the bitmap would be drawn.
    s.scene.SetFocus(f);
    s.scene.SetHotContainer(f);
    s.scene.DoDraw(s.context.get());
    EXPECT_EQ(FrameLog().join(QLatin1Char(',')), QStringLiteral("macro@0,draw:F,macro@2"));
    ASSERT_EQ(s.canvas->Ops.size(), 3u);
    EXPECT_EQ(s.canvas->Ops[0].Kind, base::TCanvasOpKind::Bitmap);
    EXPECT_EQ(s.canvas->Ops[1].Kind, base::TCanvasOpKind::FillRect);
    EXPECT_EQ(s.canvas->Ops[1].Dst, f->LocalRect());
    EXPECT_FLOAT_EQ(s.canvas->Ops[1].Opacity, 0.4f);
    EXPECT_EQ(s.canvas->Ops[2].Kind, base::TCanvasOpKind::Line);
    // The highlight pulses once per drawn frame.
    EXPECT_EQ(f->FHotOpacity, 45);
}

// A frame is drawn with the current opacity, which then moves by the step and stays within 0 to
// 100. Out by 25 draws 0, 25, 50 and 75; after the 75 the level reaches 100, so the macro already
// runs in that frame and again in each later one. Out by 60 goes 0, 60 and then 100 instead of
// 120.
TEST(SceneFrame, FadeFramesByStep)
{
    struct Case {
        const char* name;
        bool in;
        int step;
        int delta;          // FadeDelta after the call
        const char* frames; // the fill's opacity per drawn frame ("-" none), "*" the fade-out macro
    };
    const Case cases[] = {
        {"in by 10", true, 10, 10, "100 90 80 70 60 50 40 30 20 10 - -"},
        {"out by 25", false, 25, -25, "0 25 50 75* 100* 100*"},
        {"in by 0 is no fade", true, 0, 0, "- -"},
        {"out by 0 is no fade", false, 0, 0, "- -"},
        {"in by a huge step", true, 40000, 100, "100 - -"},
        {"in by the lowest int", true, INT_MIN, 100, "100 -"},
        {"out by a negative step", false, -60, -60, "0 60* 100*"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FrameStage s;
        s.scene.SetSceneMacro(smOnFadeOut, std::make_unique<TMacroList>(QStringLiteral("faded")));
        s.Play();
        if (row.in)
            s.scene.FadeIn(row.step, 0x000000);
        else
            s.scene.FadeOut(row.step, 0x000000);
        EXPECT_EQ(s.scene.FadeDelta(), row.delta);
        // The number of words in the row is the number of frames to draw.
        const int frames = int(QString::fromLatin1(row.frames).split(QLatin1Char(' ')).size());
        QStringList got;
        for (int i = 0; i < frames; ++i) {
            s.canvas->Ops.clear();
            // A host log longer than this after the draw means that a macro ran within this frame.
            const std::size_t runs = s.host.Log.size();
            s.scene.DoDraw(s.context.get());
            // Stays a dash when the frame has no fill, which tells "no fade" apart from a fill
            // with opacity 0.
            QString frame = QStringLiteral("-");
            for (const auto& op : s.canvas->Ops)
                if (op.Kind == base::TCanvasOpKind::FillRect) {
                    frame = QString::number(qRound(op.Opacity * 100));
                    // The fade covers the whole view, not only the objects in it.
                    EXPECT_EQ(op.Dst, QRectF(0, 0, 96, 64));
                }
            if (s.host.Log.size() > runs) {
                EXPECT_EQ(s.host.Log.back().code, smOnFadeOut);
                frame += QLatin1Char('*');
            }
            got.push_back(frame);
        }
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(row.frames));
    }
}

TEST(SceneFrame, KeySlotsOverActionSteps)
{
    FrameStage s;
    TProbe* field = s.Add("Field");
    field->TakesKeys = true;
    // Slot 6 is one of the two that a key-handling field lets through, and slot 1 stands for those
    // it holds back.
    for (int slot : {1, 6})
        for (bool down : {false, true}) {
            const QString text = QString::number(slot) + (down ? QStringLiteral("down") : QStringLiteral("up"));
            s.scene.SetKeyMacro(slot, down, std::make_unique<TMacroList>(text));
            s.host.On(text, [text](TDGScene& scene, TDGObjBase* sender) {
                // Key macros have no sender, and the 9 set before each step must have been cleared
                // by the time they run.
                EXPECT_EQ(sender, nullptr);
                EXPECT_EQ(scene.EventValue1, 0);
                FrameLog().push_back(text);
                return RunResult::Completed;
            });
        }
    s.Play();
    // Lets go of all ten slots, including ones that were not held.
    auto released = [&s] {
        for (int slot = 1; slot <= 10; ++slot)
            s.scene.SetKeyState(slot, false);
    };
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* runs; // the key macros run by one action step
    };
    // The rows run on one stage in this order, and each begins with the keys, focus and flags the
    // row before it left. A held key repeats its down macro in each step, while a release runs the
    // up macro once.
    const Case cases[] = {
        {"press 1", [&] { s.scene.SetKeyState(1, true); }, "1down"},
        {"hold 1", [] {}, "1down"},
        {"release 1", released, "1up"},
        {"nothing held", [] {}, ""},
        {"slot outside 1..10", [&] { s.scene.SetKeyState(0, true); s.scene.SetKeyState(11, true); }, ""},
        {"a key-handling field holds back all but 6 and 7",
         [&] {
             // While this field has the focus, key 1 is held but runs nothing. Its state is kept,
             // so it runs as soon as the focus is gone in the next row.
             s.scene.SetFocus(field);
             s.scene.SetKeyState(1, true);
             s.scene.SetKeyState(6, true);
         },
         "6down"},
        {"the field gone, the held key runs", [&] { s.scene.SetFocus(nullptr); }, "1down,6down"},
        {"a sub scene holds back too", [&] { s.scene.ThisIsSubScene = true; }, "6down"},
        {"no keyboard", [&] { s.scene.ThisIsSubScene = false; s.scene.NoKeyboardProcess = true; }, ""},
        {"keyboard back, released", [&] { s.scene.NoKeyboardProcess = false; released(); }, "1up,6up"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.before();
        FrameLog().clear();
        s.scene.EventValue1 = 9;
        s.scene.DoAction(s.context.get());
        // Takes out the action lines of the field itself, so that only the key macros remain.
        FrameLog().removeIf([](const QString& line) { return line.startsWith(u"act:"); });
        EXPECT_EQ(FrameLog().join(QLatin1Char(',')), QString::fromLatin1(row.runs));
    }
}

TEST(SceneFrame, PerformKeyEventRunsOnlyTheTenSlots)
{
    FrameStage s;
    s.scene.SetKeyMacro(10, true, std::make_unique<TMacroList>(QStringLiteral("k")));
    s.Play();
    // The slots are 1 to 10. The values next to both ends and the extreme ones must be turned away
    // before they are used as an index.
    for (int slot : {0, 11, -1, 1000, INT_MIN})
        s.scene.PerformKeyEvent(slot, true);
    EXPECT_TRUE(s.host.Log.empty());
    s.scene.PerformKeyEvent(10, true);
    EXPECT_EQ(s.host.Log.size(), 1u);
}

// For kinds 2 and 3 the second object moves one place, up or down, within the list that holds the
// first. In "above" with A and B, B changes places with C and gives A,C,B. A second already at the
// end of its way, or not in that list, leaves the order alone.
TEST(SceneFrame, MovesWorkInTheObjectsOwnList)
{
    struct Case {
        const char* name;
        int kind;
        const char* object;
        const char* second;
        const char* order;
    };
    const Case cases[] = {
        {"front", 0, "A", nullptr, "B,C,G[M,N],A"},
        {"back", 1, "C", nullptr, "C,A,B,G[M,N]"},
        {"above moves the second up", 2, "A", "B", "A,C,B,G[M,N]"},
        {"above with the second last", 2, "A", "G", "A,B,C,G[M,N]"},
        {"below moves the second down", 3, "A", "B", "B,A,C,G[M,N]"},
        {"below with the second first", 3, "B", "A", "A,B,C,G[M,N]"},
        {"front in a group", 0, "M", nullptr, "A,B,C,G[N,M]"},
        {"above in a group", 2, "N", "M", "A,B,C,G[N,M]"},
        {"second not in the object's list", 2, "M", "A", "A,B,C,G[M,N]"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FrameStage s;
        s.Add("A");
        s.Add("B");
        s.Add("C");
        test::TGroupStub* g = s.AddGroup("G");
        s.Add("M", 0, 0, 20, 20, g);
        s.Add("N", 0, 0, 20, 20, g);
        s.Play();
        // Kinds 0 and 1 work without a second object and pass null: the front is the end of the
        // list, which is drawn last, and the back is its start.
        s.scene.PrepareMove(row.kind, s.made[QString::fromLatin1(row.object)].Get(),
                            row.second ? s.made[QString::fromLatin1(row.second)].Get() : nullptr);
        EXPECT_EQ(s.Names(), QStringLiteral("A,B,C,G[M,N]"));   // applied at the step's end
        s.scene.DoAction(s.context.get());
        EXPECT_EQ(s.Names(), QString::fromLatin1(row.order));
    }
}

// A copy is listed at once, even while playing, unlike an object given to AddObject(). It goes
// directly behind its source, except in a scroll box, where it goes to the end.
TEST(SceneFrame, NewFromPlacesTheCopyBesideItsSource)
{
    FrameStage s;
    s.Add("A");
    TProbe* b = s.Add("B");
    test::TGroupStub* g = s.AddGroup("G");
    TProbe* m = s.Add("M", 0, 0, 20, 20, g);
    s.Add("N", 0, 0, 20, 20, g);
    test::TGroupStub* box = s.AddGroup("Box", 0, 0, 40, 40, test::kScrollBoxKind);
    TProbe* p = s.Add("P", 0, 0, 20, 20, box);
    s.Add("Q", 0, 0, 20, 20, box);
    s.Play();
    EXPECT_EQ(s.scene.NewFrom(s.made[QStringLiteral("A")].Get())->FName, QStringLiteral("A_copy"));
    s.scene.NewFrom(b);
    s.scene.NewFrom(m);
    TDGObjBase* copy = s.scene.NewFrom(p);
    EXPECT_EQ(copy->FGroup.Get(), box);
    EXPECT_EQ(s.Names(), QStringLiteral("A,A_copy,B,B_copy,G[M,M_copy,N],Box[P,Q,P_copy]"));
    // Nothing is made of nothing or of a kind nobody registered.
    s.scene.NewFrom(nullptr);
    // Asking for a copy of nothing also clears CurrentObj, so it does not keep naming the copy of
    // P.
    EXPECT_EQ(s.scene.CurrentObj.Get(), nullptr);
    TDGObjBase unknown;
    unknown.FStyle = 200;
    EXPECT_EQ(s.scene.CreateNewFrom(&unknown), nullptr);
}

// Index 3 is the first one past the three objects. Reading there gives null or false, and setting
// does nothing.
TEST(SceneFrame, LookupsOutsideTheListAnswerNothing)
{
    FrameStage s;
    s.Add("Zed");
    s.Add("Box")->FEnabled = false;
    s.Add("Ball");
    for (int index : {-1, 3, INT_MAX}) {
        EXPECT_EQ(s.scene.GetObject(index), nullptr);
        EXPECT_FALSE(s.scene.GetEnable(index));
        s.scene.SetEnable(index, true);
    }
    EXPECT_TRUE(s.scene.GetEnable(0));
    EXPECT_FALSE(s.scene.GetEnable(1));
    s.scene.SetEnable(1, true);
    EXPECT_TRUE(s.scene.GetEnable(1));
    const auto names = s.scene.GetListOfObjectNames(QStringLiteral("b"));
    ASSERT_EQ(names->Count(), 2);
    // The names come sorted and matched without regard to case: Box was added before Ball but
    // follows it here.
    EXPECT_EQ(names->GetItems(0), QStringLiteral("Ball"));
    EXPECT_EQ(names->GetItems(1), QStringLiteral("Box"));
    // A name look-up skips an object queued for deletion at once.
    EXPECT_EQ(s.scene.GetObjectName(u"BALL"), s.scene.GetObject(2));
    // Queued only, so the object keeps its place and the count stays 3 while the name no longer
    // finds it.
    s.scene.DeleteThis(s.scene.GetObject(2));
    EXPECT_EQ(s.scene.GetObjectName(u"ball"), nullptr);
    EXPECT_EQ(s.scene.ObjectCount(), 3);
}

// Parents are linked by name in list order. B gets C; C then asks for B, which would close the
// circle, and stays without a parent, as does Self, which names itself. D finds B although it
// writes "b".
TEST(SceneFrame, BeforePlayLinksParentsWithoutCycles)
{
    FrameStage s;
    TProbe* self = s.Add("Self");
    TProbe* b = s.Add("B");
    TProbe* c = s.Add("C");
    TProbe* d = s.Add("D");
    self->FParentName = QStringLiteral("Self");
    b->FParentName = QStringLiteral("C");
    c->FParentName = QStringLiteral("B");
    d->FParentName = QStringLiteral("b");
    s.scene.SetSceneMacro(smOnInit, std::make_unique<TMacroList>(QStringLiteral("init")));
    s.scene.GlobalValue2 = 4;
    s.scene.BeforePlay();
    EXPECT_EQ(self->ParentObject(), nullptr);
    EXPECT_EQ(b->ParentObject(), c);
    EXPECT_EQ(c->ParentObject(), nullptr);
    EXPECT_EQ(d->ParentObject(), b);
    EXPECT_EQ(c->FParentName, QStringLiteral("B"));   // kept for writing back
    // FIndex counts from 1 in list order.
    EXPECT_EQ(self->FIndex, 1);
    EXPECT_EQ(d->FIndex, 4);
    // The 4 set above is cleared before play begins.
    EXPECT_EQ(s.scene.GlobalValue2, 0);
    ASSERT_EQ(s.host.Log.size(), 1u);
    EXPECT_EQ(s.host.Log[0].code, smOnInit);
    EXPECT_TRUE(s.scene.SceneReady());
}

// Draws with real pixels. Red covers x 8 to 71, Blue 48 to 111 and Faded 88 to 151, so each tested
// point tells which object lies on top there.
TEST(SceneFrame, RendersASmallScene)
{
    FrameStage s(false, 160, 96);
    TProbe* red = s.Add("Red", 8, 16, 64, 64);
    s.Show(red, qRgb(220, 40, 40));
    TProbe* blue = s.Add("Blue", 48, 24, 64, 64);
    s.Show(blue, qRgb(40, 60, 220));
    TProbe* faded = s.Add("Faded", 88, 8, 64, 64);
    s.Show(faded, qRgb(40, 200, 80));
    faded->FTrans = 50;
    s.Play();
    s.Step();
    // Saved before the checks, so the picture is there to look at when one of them fails.
    lumora::test::SaveTestOutput(s.image, QStringLiteral("scene_frame_small_scene"));
    EXPECT_EQ(s.image.pixel(20, 40), qRgb(220, 40, 40));
    EXPECT_EQ(s.image.pixel(60, 40), qRgb(40, 60, 220));   // drawn over Red
    const QColor half = s.image.pixelColor(140, 40);       // half green over white
    // At x = 140 only Faded covers the white ground, at half strength: green is (200 + 255) / 2 =
    // 227 and red (40 + 255) / 2 = 147, with 4 levels allowed for rounding.
    EXPECT_NEAR(half.green(), (200 + 255) / 2, 4);
    EXPECT_NEAR(half.red(), (40 + 255) / 2, 4);
}

} // namespace
} // namespace lumora::scene
