// The scene player with a recording host, a driven frame timer and a driven clock: the order
// of a frame step (zoom buffer included), ProcessLoop's pace, scene tasks carried out after
// drawing and never under a running macro of the scene they replace, input before the host
// has a size, input order between the scenes, and the cursor table.

#include "scene/viewer/player.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "platform/core/timer.h"
#include "scene/core/scene_tables.h"
#include "scene/core/support/frame_stage.h"
#include "support/test_output.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace lumora::scene {
namespace {

using test::FrameLog;
using test::RecordingScriptHost;
using test::TProbe;

// The calls that belong to a frame go into the same FrameLog() as the probes' "act:" and "draw:"
// lines, so one string shows their order. Cursor changes are kept apart in cursors, or they would
// turn up inside the expected frame strings.
class RecordingHost : public TDGPlayerHost {
public:
    void ShowWaiting() override { FrameLog().push_back(QStringLiteral("show")); }
    void HideWaiting() override { FrameLog().push_back(QStringLiteral("hide")); }
    void Repaint() override { FrameLog().push_back(QStringLiteral("repaint")); }
    void SetPlayerCursor(TPlayerCursor cursor) override { cursors.push_back(cursor); }
    void LoadingProgress(int, int) override {}
    QSizeF ViewerSize() const override { return size; }
    QPointF ViewerPosition() const override { return position; }
    QSizeF HostAreaSize() const override { return area; }

    // Twice the 64 x 40 view that Start and WriteScene set, which gives a scale of 2 both ways. A
    // test that wants another size must set it before ControlResize.
    QSizeF size{128, 80};
    QPointF position;
    QSizeF area{128, 80};
    std::vector<TPlayerCursor> cursors;
};

// A probe that logs the input it gets (in scene units) and takes it when told to.
class TTaker : public TProbe {
public:
    bool MouseDown(TGestureInfo&, float x, float y) override { return Took("down", x, y); }
    bool MouseMove(float x, float y) override { return Took("move", x, y); }
    bool MouseUp(TGestureInfo&, float x, float y) override { return Took("up", x, y); }
    bool Takes = false;

private:
    // Logs before answering, so input the probe refuses is still seen. At scale 2 a press at
    // viewer pixel (20, 10) on M gives "down:M 10,5".
    bool Took(const char* what, float x, float y)
    {
        FrameLog().push_back(QStringLiteral("%1:%2 %3,%4").arg(QLatin1String(what), FName).arg(x).arg(y));
        return Takes;
    }
};

// script and host are declared before player and so are destroyed after it; the player holds a
// plain pointer to host.
struct PlayerStage {
    RecordingScriptHost script;
    RecordingHost host;
    TDGPlayer player;
    // The driven clock's reading. It stands still until a test moves it, so the pace of
    // ProcessLoop depends on nothing else.
    qint64 now = 1000;
    int processed = 0;
    std::function<void()> onProcess;
    QTemporaryDir dir;

    // Kinds() and FrameLog() are shared by all stages, so each new stage empties them first. Tests
    // that build one stage per table row rely on this to start with a clean log.
    PlayerStage()
    {
        Kinds().clear();
        Kinds().add(test::kPictureKind, test::ProbeKind());
        FrameLog().clear();
        player.SetViewer(&host);
        player.SetClock([this] { return now; });
        // Stands in for the handling of pending events: each call is counted, then onProcess may
        // do what such an event would, for example deliver a timer tick.
        player.SetProcessMessages([this] {
            ++processed;
            if (onProcess)
                onProcess();
        });
    }
    TDGScene& Main() { return player.MainScene(); }
    TDGScene& Sub() { return player.SubScene(); }

    // The object is as large as the 64 x 40 view. With actionMacro given, its text becomes the
    // object's action macro; the recording script host answers it by the name registered with On.
    template <typename T = TProbe>
    T* Add(TDGScene& scene, const char* name, const QString& actionMacro = {})
    {
        auto object = std::make_unique<T>();
        // Taken before the move below, which leaves object empty. The scene owns the object from
        // then on, so the returned pointer is good only until the scene drops it.
        T* raw = object.get();
        raw->FName = QString::fromLatin1(name);
        raw->FWidth = 64;
        raw->FHeight = 40;
        raw->UpdateLocalRect();
        scene.AddObject(std::move(object));
        if (!actionMacro.isEmpty()) {
            auto macro = std::make_unique<TMacroList>(actionMacro);
            raw->SetMacro(ecAction, macro);
            raw->BindMacros();
        }
        return raw;
    }
    // Sizes the main view (64 x 40 scene units on the host's 128 x 80) and plays.
    void Start()
    {
        // The view is set before ControlResize because the scale comes from both sizes: 128 / 64 =
        // 2 and 80 / 40 = 2. The log is cleared last, so a test sees nothing of the start itself.
        Main().SetViewTo(64, 40);
        player.ControlResize();
        player.SetActive(true);
        FrameLog().clear();
    }
    // Calls the timer's handler directly, so the frame is over when this returns. Unlike
    // ProcessLoop, a tick steps a frame even when the clock has not moved.
    void Tick() { player.Timer()->OnTimer(player.Timer()); }
    // Raises a scene task as the scene's macro commands do.
    static void Raise(TDGScene& scene, int task, double a = 0, double b = 0, const QString& text = {})
    {
        scene.OnSceneTask(scene, task, a, b, text);
    }
    // Writes a scene without objects, with macros keyed by their scene macro code, and returns its
    // full path. As the file is empty, an object added after loading disappears if the scene is
    // loaded again, which tests use to notice a reload.
    QString WriteScene(const QString& name, const std::map<int, QString>& macros = {})
    {
        TDGScene scene;
        scene.SetViewTo(64, 40);
        for (const auto& [code, text] : macros)
            scene.SetSceneMacro(code, std::make_unique<TMacroList>(text));
        const QString path = dir.path() + u'/' + name;
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(scene.SaveToFile(path));
        return path;
    }
    // Meant for comparing whole strings: positions such as "10,5" hold commas too, so the result
    // cannot be split back into lines.
    QString Log() const { return FrameLog().join(u','); }
};

TEST(Player, FrameStepDrawsInOrderThenRepaintsThenCarriesOutTasks)
{
    struct Case {
        bool below;
        float zoom;
        const char* log;
        bool buffered;
    };
    // SubSceneBelow swaps only the drawing; the main scene acts first in every row. The zoom
    // buffer is expected in one row only, with zoom 2 and the sub scene above.
    const Case cases[] = {
        {false, 1, "act:M,act:S,draw:M,draw:S,repaint,app:1 2,app:2 text", false},
        {true, 1, "act:M,act:S,draw:S,draw:M,repaint,app:1 2,app:2 text", false},
        {false, 2, "act:M,act:S,draw:M,draw:S,repaint,app:1 2,app:2 text", true},
        {true, 2, "act:M,act:S,draw:S,draw:M,repaint,app:1 2,app:2 text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "below " << c.below << " zoom " << c.zoom);
        PlayerStage s;
        // Logs the first number, then the text if there is one, else the second number. The pair
        // 1.4 and 2.5 gives "app:1 2", where rounding halves up would give 3; 2.5 with "text"
        // gives "app:2 text".
        s.script.On(QStringLiteral("app"), [](TDGScene& scene, TDGObjBase*) {
            FrameLog().push_back(QStringLiteral("app:%1 %2").arg(scene.EventValue1).arg(
                scene.EventString.isEmpty() ? QString::number(scene.EventValue2) : scene.EventString));
            return RunResult::Completed;
        });
        s.Main().SetSceneMacro(smOnApp, std::make_unique<TMacroList>(QStringLiteral("app")));
        s.Add(s.Main(), "M");
        s.Add(s.Sub(), "S");
        s.Start();
        s.Tick(); // makes the canvas
        base::TDGDibContext* canvas = s.player.Canvas();
        ASSERT_NE(canvas, nullptr);
        // The recorder draws on the canvas's own bitmap and notes each operation. The canvas takes
        // ownership, so recording is kept as a plain pointer for the checks after the frame.
        auto recorder = std::make_unique<base::TRecordingCanvas>(canvas->Bitmap());
        base::TRecordingCanvas* recording = recorder.get();
        canvas->AttachCanvas(std::move(recorder));
        s.Main().SubSceneBelow = c.below;
        s.Main().SetZoom(c.zoom);
        s.Main().SetZoomCenter(QPointF(16, 10));
        // Drops the lines of the first tick, which was only needed to get a canvas and ran without
        // zoom.
        FrameLog().clear();

        // Two tasks raised before the frame: carried out after its drawing, in order, the
        // numbers rounded halves to even.
        PlayerStage::Raise(s.Main(), stSetData, 1.4, 2.5);
        PlayerStage::Raise(s.Main(), stSetDataString, 2.5, 0, QStringLiteral("text"));
        s.Tick();
        EXPECT_EQ(s.Log(), QString::fromLatin1(c.log));
        EXPECT_EQ(s.player.TaskList().Count(), 0);
        EXPECT_EQ(s.player.BufferCanvas() != nullptr, c.buffered);
        if (c.buffered) {
            // The zoomed part of the view, drawn from the buffer over the whole canvas.
            const auto& ops = recording->Ops;
            const auto stretch = std::find_if(ops.begin(), ops.end(), [](const base::TCanvasOp& op) {
                return op.Kind == base::TCanvasOpKind::Bitmap;
            });
            ASSERT_NE(stretch, ops.end());
            // At zoom 2 half of the 64 x 40 view is seen, 32 x 20. Centred on (16, 10) it runs
            // from (0, 0) to (32, 20), and it is stretched over the full 64 x 40.
            EXPECT_EQ(stretch->Src, QRectF(0, 0, 32, 20));
            EXPECT_EQ(stretch->Dst, QRectF(0, 0, 64, 40));
        }
    }
}

TEST(Player, ProcessLoopStepsAtTheFrameRateAndAlwaysProcessesEvents)
{
    // Times of successive calls and whether each steps a frame.
    struct Call {
        qint64 at;
        bool steps;
    };
    // A step needs 30 since the last one. After 1000, the calls at 1010 and 1020 are too early and
    // 1031 steps; 1040 is 9 later and waits, 1061 is exactly 30 later and steps, and the second
    // call at 1061 is 0 later.
    const std::vector<Call> calls = {{1000, true}, {1010, false}, {1020, false}, {1031, true},
                                     {1040, false}, {1061, true}, {1061, false}};
    PlayerStage s;
    s.Add(s.Main(), "M");
    s.Start();
    for (const Call& call : calls) {
        SCOPED_TRACE(call.at);
        FrameLog().clear();
        s.now = call.at;
        const int before = s.processed;
        // Events are processed once per call whether or not a frame is due, so a macro waiting in
        // a ProcessLoop loop keeps the program responsive.
        s.player.ProcessLoop();
        EXPECT_EQ(FrameLog().contains(QStringLiteral("act:M")), call.steps);
        EXPECT_EQ(s.processed, before + 1);
    }

    // A thousand calls at one instant: one step, events processed every time.
    s.now = 5000;
    FrameLog().clear();
    for (int i = 0; i < 1000; ++i)
        s.player.ProcessLoop();
    EXPECT_EQ(FrameLog().count(QStringLiteral("act:M")), 1);
    // The 7 calls of the table plus these 1000, so 1007; Start adds none.
    EXPECT_EQ(s.processed, int(calls.size()) + 1000);
}

TEST(Player, TimerTickWhileAMacroRunsProcessLoopIsSkipped)
{
    PlayerStage s;
    s.script.On(QStringLiteral("loop"), [&s](TDGScene&, TDGObjBase*) {
        // 40 is more than the 30 a step needs, so the ProcessLoop below does step a nested frame.
        s.now += 40;
        s.player.ProcessLoop();
        // The nested step has ended here but the outer one has not, so the end of the inner step
        // must not clear the mark.
        EXPECT_TRUE(s.player.Working());
        return RunResult::Completed;
    });
    s.Add(s.Main(), "M", QStringLiteral("loop"));
    s.Add(s.Sub(), "S");
    s.Start();
    // The timer delivers a tick while ProcessLoop runs the pending events.
    s.onProcess = [&s] { s.Tick(); };
    // The outer step runs M's macro, whose ProcessLoop steps a nested frame and handles events,
    // and the event is another tick.
    s.Tick();
    // The outer step and the nested one; the tick inside did not start a third.
    EXPECT_EQ(FrameLog().count(QStringLiteral("act:S")), 2);
    // Two also means that the nested step did not enter M's macro again: each entry moves the
    // clock by 40 and would nest one more frame.
    EXPECT_FALSE(s.player.Working());
}

TEST(Player, ScenesThatLoadThemselvesOnStartLoadOncePerFrame)
{
    PlayerStage s;
    int loads = 0;
    s.player.OnLoaded = [&loads](TDGPlayer&, const QString&) { ++loads; };
    s.script.On(QStringLiteral("again"), [&loads](TDGScene& scene, TDGObjBase*) {
        if (loads < 50) // bounded so that a regression fails rather than hangs
            PlayerStage::Raise(scene, stLoadScene, 0, 0, QStringLiteral("Loop.gmf"));
        return RunResult::Completed;
    });
    // The scene's init macro asks for the same file again, so every load leaves a new load task
    // behind.
    const QString path = s.WriteScene(QStringLiteral("Loop.gmf"), {{smOnInit, QStringLiteral("again")}});
    ASSERT_EQ(s.player.LoadFromFile(path), TDGPlayer::kLoaded);
    s.player.SetActive(true);
    for (int frame = 1; frame <= 3; ++frame) {
        s.Tick();
        // LoadFromFile made the first load and each frame adds one. A task raised while tasks are
        // carried out stays for the next frame; emptying the list in one go would run on to the
        // bound of 50 in the first tick.
        EXPECT_EQ(loads, 1 + frame);
        EXPECT_EQ(s.player.TaskList().Count(), 1);
    }
}

TEST(Player, AMacroThatLoadsASceneAndWaitsInProcessLoopEndsBeforeTheLoad)
{
    PlayerStage s;
    const QString next = s.WriteScene(QStringLiteral("Next.gmf"));
    const QString first = s.WriteScene(QStringLiteral("First.gmf"));
    int rounds = 0;
    // The macro asks for another scene and then waits. The load cannot happen while it runs, so
    // the wait ends only because the scene is marked as ending; the limit of 100 rounds makes a
    // missing mark fail rather than hang.
    s.script.On(QStringLiteral("go"), [&](TDGScene& scene, TDGObjBase*) {
        PlayerStage::Raise(scene, stLoadScene, 0, 0, QStringLiteral("Next"));
        // "While $Wait = 1 / ProcessLoop / EndWhile"
        while (!scene.Ending() && rounds < 100) {
            ++rounds;
            // Past the 30 a frame step needs, so that each round could step a frame.
            s.now += 31;
            s.player.ProcessLoop();
        }
        EXPECT_EQ(scene.SceneFilename, first); // not replaced under the run
        return scene.Ending() ? RunResult::SceneEnding : RunResult::Completed;
    });
    ASSERT_EQ(s.player.LoadFromFile(first), TDGPlayer::kLoaded);
    // Added after the load, which would otherwise have replaced it along with the scene's
    // contents.
    s.Add(s.Main(), "M", QStringLiteral("go"));
    s.player.ControlResize();
    s.player.SetActive(true);
    s.Tick();
    // The first ProcessLoop already marks the scene as ending, so the loop test fails before a
    // second round.
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(s.Main().SceneFilename, next);
    ASSERT_FALSE(s.script.Log.empty());
    // front() is the first recorded run, the one that asked for the load: its macro and its sender
    // M were still there when it returned.
    EXPECT_TRUE(s.script.Log.front().macroAlive);
    EXPECT_EQ(s.script.Log.front().senderAfter, QStringLiteral("M"));
    // The mark goes with the old run. Left set on the main scene, it would end the macros of the
    // new scene as well.
    EXPECT_FALSE(s.Main().Ending());
}

TEST(Player, HostCallsFromInsideAMacroWaitForTheRunToReturn)
{
    struct Case {
        const char* name;
        std::function<void(PlayerStage&, const QString& other)> call;
        std::function<void(PlayerStage&, const QString& other)> check;
    };
    // Each call is made from inside M's action macro and its check runs after that same tick, so
    // the deferred work must be done by the end of the frame and not one frame later.
    const Case cases[] = {
        {"LoadFromFile",
         [](PlayerStage& s, const QString& other) {
             // The result tells the host that the file is not loaded yet; the scene still has its
             // old contents when the call returns.
             EXPECT_EQ(s.player.LoadFromFile(other), TDGPlayer::kLoadDeferred);
         },
         [](PlayerStage& s, const QString& other) { EXPECT_EQ(s.Main().SceneFilename, other); }},
        {"CloseScene", [](PlayerStage& s, const QString&) { s.player.CloseScene(); },
         [](PlayerStage& s, const QString&) { EXPECT_EQ(s.Main().ObjectCount(), 0); }},
        {"Close", [](PlayerStage& s, const QString&) { s.player.Close(); },
         [](PlayerStage& s, const QString&) {
             EXPECT_FALSE(s.player.Active());
             EXPECT_EQ(s.Main().ObjectCount(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        const QString other = s.WriteScene(QStringLiteral("Other.gmf"));
        // The handler refers to locals of this loop pass, which is fine as the tick that calls it
        // comes before the pass ends.
        s.player.OnUserEvent = [&](TDGScene& scene, TDGObjBase*, int, int) {
            c.call(s, other);
            EXPECT_EQ(scene.ObjectCount(), 1); // the running macro's sender is still there
        };
        s.script.On(QStringLiteral("user"), [](TDGScene& scene, TDGObjBase* sender) {
            scene.OnUserEvent(scene, sender, 1, 2);
            return RunResult::Completed;
        });
        s.Add(s.Main(), "M", QStringLiteral("user"));
        s.Start();
        s.Tick();
        ASSERT_FALSE(s.script.Log.empty());
        EXPECT_TRUE(s.script.Log.front().macroAlive);
        EXPECT_EQ(s.script.Log.front().senderAfter, QStringLiteral("M"));
        c.check(s, other);
    }
}

TEST(Player, SubSceneTasksAndARefusedLoad)
{
    PlayerStage s;
    const QString main = s.WriteScene(QStringLiteral("Main.gmf"));
    s.WriteScene(QStringLiteral("Pop.gmf"));
    ASSERT_EQ(s.player.LoadFromFile(main), TDGPlayer::kLoaded);
    s.player.SetActive(true);
    // The suffix given does not matter: "Pop.txt" loads Pop.gmf from the folder of the main
    // scene's file.
    PlayerStage::Raise(s.Main(), stLoadSubScene, 0, 0, QStringLiteral("Pop.txt"));
    s.Tick();
    EXPECT_EQ(s.Sub().SceneFilename, s.dir.path() + QStringLiteral("/Pop.gmf"));
    EXPECT_TRUE(s.player.ModalSub());

    // The loaded sub scene named again in other letters: nothing happens.
    TProbe* kept = s.Add(s.Sub(), "K");
    // The reference turns null when K is destroyed, so it can be asked after a reload, when kept
    // itself might dangle.
    const ObjRef keptRef = kept->Ref();
    PlayerStage::Raise(s.Main(), stLoadSubScene, 0, 0, QStringLiteral("POP"));
    s.Tick();
    EXPECT_NE(keptRef.Get(), nullptr);

    // The sub scene cannot replace the scenes.
    for (int task : {stLoadScene, stLoadSubScene, stClearSubScene})
        PlayerStage::Raise(s.Sub(), task, 0, 0, QStringLiteral("Main"));
    // Checked without a tick: the requests are dropped when raised and not merely put off. K
    // staying also covers stClearSubScene, which works at once when the main scene raises it.
    EXPECT_EQ(s.player.TaskList().Count(), 0);
    EXPECT_NE(keptRef.Get(), nullptr);

    // A refused load changes nothing.
    s.player.OnPrepareLoad = [](TDGPlayer&, const QString&, bool& canLoad) { canLoad = false; };
    // Refused before anything is touched: the main scene keeps its file and the sub scene stays
    // loaded and modal.
    EXPECT_EQ(s.player.LoadFromFile(s.dir.path() + QStringLiteral("/Pop.gmf")), TDGPlayer::kNotLoaded);
    EXPECT_EQ(s.Main().SceneFilename, main);
    EXPECT_TRUE(s.player.ModalSub());

    // Clearing the sub scene is done at once.
    PlayerStage::Raise(s.Main(), stClearSubScene);
    // No tick in between. From here kept points to a destroyed object and only keptRef may be
    // used.
    EXPECT_EQ(keptRef.Get(), nullptr);
    EXPECT_FALSE(s.player.ModalSub());
    EXPECT_TRUE(s.Sub().SceneFilename.isEmpty());
}

TEST(Player, InputIsIgnoredUntilTheHostHasAUsableSize)
{
    struct Case {
        const char* name;
        bool resize;
        QSizeF viewer;
        QSize view;
        bool reaches;
    };
    // Each of the first three rows lacks one thing, the resize, the viewer's height or the view's
    // height, and the last has them all. A height of 0 on either side would give a scale that
    // cannot turn pixels into scene units.
    const Case cases[] = {
        {"before any resize", false, {128, 80}, {64, 40}, false},
        {"viewer 0 high", true, {128, 0}, {64, 40}, false},
        {"view 0 high", true, {128, 80}, {64, 0}, false},
        {"sized", true, {128, 80}, {64, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        s.Add<TTaker>(s.Main(), "M");
        s.Main().SetViewTo(c.view.width(), c.view.height());
        s.host.size = c.viewer;
        if (c.resize)
            s.player.ControlResize();
        // Start is not used here, as it would set the view and resize in every row.
        s.player.SetActive(true);
        FrameLog().clear();
        TTouchPoint touch;
        s.player.GestureDown(QPointF(20, 10));
        s.player.GestureMove(QPointF(20, 10));
        s.player.GestureUp(QPointF(20, 10), {});
        s.player.TouchDown(touch, QPointF(20, 10));
        EXPECT_EQ(FrameLog().isEmpty(), !c.reaches) << s.Log().toStdString();
        if (c.reaches) {
            EXPECT_TRUE(FrameLog().contains(QStringLiteral("down:M 10,5")));
        }
        // 128 / 64 and 80 / 40 give 2 x 2; without usable sizes the scale stays at 1 x 1.
        EXPECT_EQ(s.player.SceneScale(), c.reaches ? QSizeF(2, 2) : QSizeF(1, 1));
    }
}

TEST(Player, InputGoesToTheScenesInTheirOrder)
{
    struct Case {
        const char* name;
        bool below, modal, mainTakes, subTakes;
        const char* log; // down, move and up at (20, 10) viewer pixels; an object's up
                         // follows only its own taken down
    };
    // The scene drawn on top is asked first, and the other only if the first does not take the
    // input. In "above, modal, main takes" S refuses the down, M takes it, and only M gets the up.
    // A sub scene above that is not modal gets the down but no move.
    const Case cases[] = {
        {"above, modal", false, true, false, false, "down:S 10,5,down:M 10,5,move:S 10,5,move:M 10,5"},
        {"above, modal, main takes", false, true, true, false,
         "down:S 10,5,down:M 10,5,move:S 10,5,move:M 10,5,up:M 10,5"},
        {"above, modal, sub takes", false, true, false, true, "down:S 10,5,move:S 10,5,up:S 10,5"},
        {"above, not modal", false, false, false, false, "down:S 10,5,down:M 10,5,move:M 10,5"},
        {"below", true, false, false, false, "down:M 10,5,down:S 10,5,move:M 10,5,move:S 10,5"},
        {"below, main takes", true, false, true, false, "down:M 10,5,move:M 10,5,up:M 10,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        const QString main = s.WriteScene(QStringLiteral("Main.gmf"));
        s.WriteScene(QStringLiteral("Pop.gmf"));
        ASSERT_EQ(s.player.LoadFromFile(main), TDGPlayer::kLoaded);
        s.player.SetActive(true);
        // A sub scene becomes modal by being loaded through the task; in the other rows S is put
        // into a sub scene that was never loaded.
        if (c.modal) {
            PlayerStage::Raise(s.Main(), stLoadSubScene, 0, 0, QStringLiteral("Pop"));
            s.Tick();
            ASSERT_TRUE(s.player.ModalSub());
        }
        s.Main().SubSceneBelow = c.below;
        s.Add<TTaker>(s.Main(), "M")->Takes = c.mainTakes;
        s.Add<TTaker>(s.Sub(), "S")->Takes = c.subTakes;
        // Comes after the load, so that the scale is worked out from the loaded 64 x 40 view: (20,
        // 10) becomes (10, 5).
        s.player.ControlResize();
        s.Tick(); // the playing scenes take in the new objects
        FrameLog().clear();
        s.player.GestureDown(QPointF(20, 10));
        s.player.GestureMove(QPointF(20, 10));
        // The player reports the up as handled in every row, even when no object took the down and
        // none is told of the up.
        EXPECT_TRUE(s.player.GestureUp(QPointF(20, 10), {}));
        EXPECT_EQ(s.Log(), QString::fromLatin1(c.log));
    }
}

TEST(Player, CursorTableAddsReplacesSelectsAndResets)
{
    PlayerStage s;
    ASSERT_EQ(s.player.CursorCount(), 2) << "the two default cursors";
    EXPECT_EQ(s.player.DibCursorID(), 0);
    auto picture = test::SolidPicture(qRgb(0, 0, 255), 32, 16);
    const int index = s.Main().AddDib(picture);

    // Added through the main scene; a speed of 0 becomes 1 on adding, is kept on replacing.
    EXPECT_EQ(s.Main().AddCursor(index, 2, 0, 3, 4), 2);
    EXPECT_EQ(s.player.CursorEntry(2)->dciSpeed, 1);
    s.Main().ReplaceCursor(2, index, 4, 0, 5, 6);
    EXPECT_EQ(s.player.CursorEntry(2)->dciSpeed, 0);
    EXPECT_EQ(s.player.CursorEntry(2)->dciFrames, 4);
    // Two defaults and one added: replacing changes the entry in place.
    EXPECT_EQ(s.Main().CursorCount(), 3);

    // One below the range, one just past the last index 2, and one far past; all fall back to
    // cursor 0.
    for (int n : {-1, 3, 99}) {
        s.player.SelectCursor(n);
        EXPECT_EQ(s.player.DibCursorID(), 0);
    }
    s.player.SelectCursor(2);
    // 4 frames, so the cursor is made from the replaced entry and not from the 2 frames first
    // added.
    EXPECT_EQ(s.player.DibCursor().Info()->dciFrames, 4);

    // The table gives the picture back: the entry and the image cursor keep valid pixels.
    const base::TDibObject* shown = s.player.CursorEntry(2)->dciDib;
    s.Main().RemoveDib(index);
    picture.reset();
    // Both the scene's hold and the test's own are gone by now, so this read is valid only because
    // the cursor entry keeps the picture itself.
    EXPECT_EQ(shown->Width(), 32);
    EXPECT_EQ(s.player.DibCursor().Info()->dciDib->Width(), 32);

    // Stopping resets the table to the defaults.
    s.Start();
    s.player.SetActive(false);
    EXPECT_EQ(s.player.CursorCount(), 2);
    EXPECT_EQ(s.player.DibCursorID(), 0);
}

TEST(Player, CloseLeavesAPlayerThatLoadsAndPlaysAgain)
{
    PlayerStage s;
    const QString path = s.WriteScene(QStringLiteral("Again.gmf"));
    ASSERT_EQ(s.player.LoadFromFile(path), TDGPlayer::kLoaded);
    s.player.SetActive(true);
    s.player.Close();
    EXPECT_FALSE(s.player.Active());
    EXPECT_EQ(s.player.CursorCount(), 2) << "only the default cursors";

    ASSERT_EQ(s.player.LoadFromFile(path), TDGPlayer::kLoaded);
    s.player.SetActive(true);
    // The cursor events reach the player again.
    const int index = s.Main().AddDib(test::SolidPicture(qRgb(9, 9, 9), 8, 8));
    // Index 2 shows that the call reached the player's table with just the defaults in it, so
    // Close must leave the scene's events connected.
    EXPECT_EQ(s.Main().AddCursor(index, 1, 1, 0, 0), 2);
    s.Tick();
    s.player.SetActive(false);
    EXPECT_EQ(s.player.CursorCount(), 2);
    EXPECT_EQ(s.player.DibCursorID(), 0);

    // The main scene closing resets the table too.
    s.player.SetActive(true);
    s.Main().AddCursor(index, 1, 1, 0, 0);
    // The player is still playing here, so the reset comes from closing the scene and not from
    // stopping.
    s.player.CloseScene();
    EXPECT_EQ(s.player.CursorCount(), 2);
}

TEST(Player, PathsPauseAndCursorChoice)
{
    PlayerStage s;
    s.player.SetDataPath(QStringLiteral("C:\\Data\\Scenes"));
    // Backslashes become slashes and a closing slash is added, so a file name can be appended
    // directly. The sub scene gets the same path.
    EXPECT_EQ(s.player.DataPath(), QStringLiteral("C:/Data/Scenes/"));
    EXPECT_EQ(s.Sub().DataPath, QStringLiteral("C:/Data/Scenes/"));

    // Resume and Clean do nothing unless pausing; a paused player's timer does nothing.
    s.Add(s.Main(), "M");
    s.Start();
    s.player.Resume();
    EXPECT_FALSE(s.player.Pausing());
    s.player.Pause();
    s.Tick();
    // Start cleared the log, so an "act:M" here could only come from the paused tick.
    EXPECT_FALSE(FrameLog().contains(QStringLiteral("act:M")));
    s.player.Resume();
    s.Tick();
    EXPECT_TRUE(FrameLog().contains(QStringLiteral("act:M")));

    // Without image cursors the host shows the arrow, or the hand over a hot object.
    s.host.cursors.clear();
    // Outside the 128 x 80 viewer and so over no object, which gives the arrow.
    s.player.GestureMove(QPointF(200, 200));
    ASSERT_FALSE(s.host.cursors.empty());
    EXPECT_EQ(s.host.cursors.back(), TPlayerCursor::Arrow);
    s.player.DoMouseLeave();
    EXPECT_EQ(s.player.CursorPos(), QPoint(64, 40));

    // Saved so that a person can look at a frame.
    ASSERT_NE(s.player.Canvas(), nullptr);
    // Written out in full because inside lumora::scene a plain test:: finds lumora::scene::test
    // first, the namespace of the probes.
    lumora::test::SaveTestOutput(*s.player.Canvas()->Bitmap(), QStringLiteral("player_frame"));
}

} // namespace
} // namespace lumora::scene
