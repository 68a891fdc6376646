/*
 * Drives a TDGScene through its pointer, touch, key and drop-target calls and checks who is
 * reached, in what order, and what the scene answers. TProbe objects write each input call into a
 * trace before the base class acts on it, and script macros write into the same trace through the
 * host, so one string shows object calls and macro runs interleaved. Stage owns the scene, the
 * picture, the host and that trace, and each case compares the joined trace with an expected text.
 * The trace only grows, so a test that wants to judge a later step clears it first.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora::scene {

// Sets the zoom mapping the view would leave after CalculateDrawRect, and the paused flag.
class TSceneInputAccess {
public:
    // Pointer positions map to scene positions as (p - origin) / zoom. With zoom 2 and origin (10,
    // 20), the pointer at (20, 30) lands on (5, 5) and the one at (110, 120) on (50, 50).
    static void SetZoom(TDGScene& scene, float zoom, QPointF origin)
    {
        scene.FZoom = zoom;
        scene.FZoomOrg = origin;
    }
    static void SetPaused(TDGScene& scene, bool paused) { scene.FPaused = paused; }
};

namespace {

using Trace = std::vector<QString>;

// An object that notes each input call the scene makes before the base handles it.
class TProbe : public TDGObjBase {
public:
    // Borrowed from the Stage; a probe with no trace stays silent.
    Trace* trace = nullptr;
    // What KeysNeeded() answers. CopyFrom does not carry it over.
    bool keys = false;

    void CopyFrom(const TDGObjBase& source) override
    {
        // The cast below is unchecked, so the source must itself be a TProbe. Sharing the trace
        // pointer lets a copy made in the middle of a walk show up in the same record.
        TDGObjBase::CopyFrom(source);
        trace = static_cast<const TProbe&>(source).trace;
    }
    // The comma operator runs Note first and returns the base result. The note therefore stands
    // before any macro the base call sets off: "D.move D.over", not the reverse.
    bool MouseMove(float x, float y) override { return Note("move"), TDGObjBase::MouseMove(x, y); }
    bool MouseDown(TGestureInfo& g, float x, float y) override { return Note("down"), TDGObjBase::MouseDown(g, x, y); }
    bool MouseUp(TGestureInfo& g, float x, float y) override { return Note("up"), TDGObjBase::MouseUp(g, x, y); }
    bool MouseWheel(int d, float x, float y) override { return Note("wheel"), TDGObjBase::MouseWheel(d, x, y); }
    bool DoubleClick(float x, float y) override { return Note("dbl"), TDGObjBase::DoubleClick(x, y); }
    // Keys answer true without asking the base. When the scene still answers false, as for Enter,
    // the answer was decided by the scene and not by the object.
    bool KeyDown(int key, int) override { return Note(QStringLiteral("key%1").arg(key)), true; }
    bool KeyPress(QChar c) override { return Note(QStringLiteral("press") + c), true; }
    bool KeysNeeded() const override { return keys; }

private:
    void Note(const QString& what)
    {
        if (trace)
            trace->push_back(FName + u'.' + what);
    }
};

// Registered under the picture kind, this makes the copy factory build a TProbe, so a copied
// object notes its calls as well.
KindInfo ProbeKind()
{
    KindInfo info;
    info.readFactory = test::ReadKind<TProbe>;
    info.copyFactory = test::CopyKind<TProbe>;
    info.receivesImage = true;
    info.drawingKind = true;
    return info;
}

// Four probes A (bottom) to D (top) over the same 10 x 10 square at (0, 0), each with a
// solid picture and macros that note themselves; the scene's mouse macros note their point.
struct Stage {
    // A Stage has to stay at one address: probes keep pointers to its trace and picture, and the
    // macro handlers capture this. Members are destroyed in reverse order, so the picture,
    // declared before the scene, outlives the objects that point to it.
    test::RecordingScriptHost host;
    base::TDibObject dib{true};
    TDGScene scene;
    Trace trace;

    // One probe is made for each entry, bottom first, and there are names for four at most. An
    // empty entry gives a visible, active object that is not sensitive.
    explicit Stage(std::vector<const char*> flags = {"s", "s", "s", "s"})
    {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        // Alpha is 0xFF in every pixel, so transparency cannot decide a hit inside the square.
        image.fill(0xFF000000);
        dib.AssignBitmap(image);
        dib.CreateAlphaBuffer();
        // The macro texts double as handler names: the host runs the handler registered under the
        // text that a macro holds. A text used in Add or in the loop below needs its entry here.
        for (const char* action : {"over", "leave", "click", "onwheel", "ondbl", "sdown", "smove", "sup", "skey"})
            Note(QString::fromLatin1(action));
        const char* names[] = {"A", "B", "C", "D"};
        for (std::size_t i = 0; i < flags.size(); ++i)
            Add(names[i], QByteArray(flags[i]));
        // These macros are bound with no object, and they appear in the trace in the "scene." form
        // with the event point.
        for (const auto& [code, text] : {std::pair{smOnMouseDown, "sdown"}, std::pair{smOnMouseMove, "smove"},
                                         std::pair{smOnMouseUp, "sup"}, std::pair{smOnKeyPressed, "skey"}}) {
            auto macro = std::make_unique<TMacroList>(QString::fromLatin1(text));
            macro->Bind(scene, nullptr);
            scene.SetSceneMacro(code, std::move(macro));
        }
    }
    // Flags: s sensitive, f floats when clicked, g a group kind, h hidden, i inactive.
    TProbe* Add(const char* name, const QByteArray& flags)
    {
        auto owned = std::make_unique<TProbe>();
        // The raw pointer is taken before ownership moves to the scene, and is what the caller
        // gets back.
        TProbe* o = owned.get();
        o->FName = QString::fromLatin1(name);
        // A "g" probe is still a TProbe; only its style number makes the scene treat it as a
        // group.
        o->FStyle = flags.contains('g') ? test::kGroupKind : test::kPictureKind;
        o->trace = &trace;
        o->FDib = &dib;
        o->FWidth = o->FHeight = 10;
        // The size has to be set before the local rectangle is derived from it.
        o->UpdateLocalRect();
        scene.AddObject(std::move(owned));
        if (flags.contains('s'))
            o->SetSensitive(true);
        if (flags.contains('f')) {
            o->FFloatWhenClick = true;
            o->FIgnoreClick = false;
        }
        o->FEnabled = !flags.contains('h');
        o->FActive = !flags.contains('i');
        // Every probe carries all five macros, whatever its flags, so a macro that is absent from
        // a trace did not run.
        for (const auto& [code, text] : {std::pair{ecMouseOver, "over"}, std::pair{ecMouseLeave, "leave"},
                                         std::pair{ecClick, "click"}, std::pair{ecMouseWheel, "onwheel"},
                                         std::pair{ecDblClk, "ondbl"}})
            On(o, code, text);
        return o;
    }
    void On(TDGObjBase* o, int code, const char* text)
    {
        // Setting a code again replaces its macro: after On(D, ecMouseLeave, "act") the trace
        // shows "D.act" and no "D.leave". The macros are bound again after each change.
        auto macro = std::make_unique<TMacroList>(QString::fromLatin1(text));
        o->SetMacro(code, macro);
        o->BindMacros();
    }
    // A macro text that notes its sender (or the scene with the event point) and then acts.
    void Note(const QString& text, std::function<void(TDGScene&)> then = {})
    {
        // The text and the action are captured by value, since the handler runs long after this
        // call has returned.
        host.On(text, [this, text, then](TDGScene& s, TDGObjBase* sender) {
            // The note is written before the action runs, so the sender's name is read before the
            // action can delete or hide anything, and the trace shows the cause ahead of its
            // effects.
            trace.push_back(sender ? sender->FName + u'.' + text
                                   : QStringLiteral("scene.%1(%2,%3)").arg(text).arg(s.EventValue1).arg(s.EventValue2));
            if (then)
                then(s);
            return RunResult::Completed;
        });
    }
    // Gives null for an unknown name; the key table relies on this with "-". The cast is
    // unchecked, so ask only for names that belong to probes.
    TProbe* Probe(const char* name) const
    {
        return static_cast<TProbe*>(scene.ObjectOfName(QString::fromLatin1(name)));
    }
    // "move 5 5; down 5 5; up 5 5; wheel 5 5; dbl 5 5; show D"
    void Run(const QString& ops)
    {
        // simplified() drops the blank left after each semicolon: " down 5 5" becomes "down", "5",
        // "5". Apart from "show", an operation needs both coordinates, and an unknown word does
        // nothing.
        for (const QString& op : ops.split(u';', Qt::SkipEmptyParts)) {
            const QStringList p = op.simplified().split(u' ');
            if (p[0] == u"show") {
                // Writes the field directly, so the object turns visible without any scene call in
                // between.
                Probe(qPrintable(p[1]))->FEnabled = true;
                continue;
            }
            const float x = p[1].toFloat(), y = p[2].toFloat();
            if (p[0] == u"move")
                scene.MouseMove(x, y);
            else if (p[0] == u"down")
                scene.MouseDown(x, y);
            else if (p[0] == u"up")
                scene.MouseUp({}, x, y);
            else if (p[0] == u"wheel")
                scene.MouseWheel(0, 120, x, y);
            else if (p[0] == u"dbl")
                scene.DoubleClick(x, y);
        }
    }
    std::string Joined() const
    {
        QStringList parts(trace.begin(), trace.end());
        return parts.join(u' ').toStdString();
    }
};

// Null becomes "-", which lets a table column spell out "no object".
std::string NameOf(const TDGObjBase* object) { return object ? object->FName.toStdString() : "-"; }

// ---- dispatch ----

TEST(SceneInput, DispatchTable)
{
    // A move walks from the top down and stops at the first object that takes it; the scene's move
    // macro comes last. An old hot object passed on the way leaves during its own move call, while
    // one lying below the taker leaves after the taker's "over", with no move call. A press or
    // release reaches the scene's macro only when no object took it.
    const struct {
        const char* what;
        // A press on an "f" object captures the pointer. In the capture row C gets the moves at
        // (80, 80) and (90, 90), far outside its square, "over" runs once, and the release out
        // there still clicks.
        std::vector<const char*> flags; // A (bottom) .. D (top)
        // Zoom 1 ignores the origin: with origin (10, 20) the point (5, 5) stays (5, 5) and does
        // not become (-5, -15). Wheel and double click are not mapped at any zoom used here.
        float zoom;
        QPointF origin;
        const char* ops;
        const char* trace;
        // Name of the hot object after the last operation. Only moves make an object hot, so the
        // rows without a move end with "-".
        const char* hot;
    } rows[] = {
        {"top takes the move", {"s", "s", "s", "s"}, 1, {}, "move 5 5", "D.move D.over scene.smove(5,5)", "D"},
        {"hidden and inactive skipped, a group is never hot", {"s", "gs", "hs", "is"}, 1, {},
         "move 5 5", "B.move B.over scene.smove(5,5)", "-"},
        {"plain object takes no move", {"s", "s", "", ""}, 1, {}, "move 5 5",
         "D.move C.move B.move B.over scene.smove(5,5)", "B"},
        {"leaving", {"s", "s", "s", "s"}, 1, {}, "move 5 5; move 50 50",
         "D.move D.over scene.smove(5,5) D.move D.leave C.move B.move A.move scene.smove(50,50)", "-"},
        {"objects below the taker leave", {"s", "s", "s", "hs"}, 1, {}, "move 5 5; show D; move 5 5",
         "C.move C.over scene.smove(5,5) D.move D.over C.leave scene.smove(5,5)", "D"},
        {"press and release on the top", {"s", "s", "s", "s"}, 1, {}, "down 5 5; up 5 5", "D.down D.up D.click", "-"},
        {"click on an empty spot", {"s", "s", "s", "s"}, 1, {}, "down 50 50; up 50 50",
         "D.down C.down B.down A.down scene.sdown(50,50) scene.sup(50,50)", "-"},
        {"inactive gets wheel and double click", {"s", "s", "s", "is"}, 1, {}, "wheel 5 5; dbl 5 5; down 5 5",
         "D.wheel D.onwheel D.dbl D.ondbl C.down", "-"},
        {"hidden gets neither", {"s", "s", "s", "hs"}, 1, {}, "wheel 5 5; dbl 5 5",
         "C.wheel C.onwheel C.dbl C.ondbl", "-"},
        {"capture: every move, no scene macro", {"s", "s", "f", "is"}, 1, {},
         "down 5 5; move 80 80; move 90 90; up 90 90", "C.down C.move C.over C.move C.up C.click", "C"},
        {"zoom maps the pointer", {"s", "s", "s", "s"}, 2, {10, 20}, "move 20 30; down 110 120",
         "D.move D.over scene.smove(5,5) D.down C.down B.down A.down scene.sdown(50,50)", "D"},
        {"zoom leaves wheel and double click", {"s", "s", "s", "s"}, 2, {10, 20}, "wheel 5 5; dbl 5 5",
         "D.wheel D.onwheel D.dbl D.ondbl", "-"},
        {"zoom 1 maps nothing", {"s", "s", "s", "s"}, 1, {10, 20}, "move 5 5", "D.move D.over scene.smove(5,5)", "D"},
    };
    for (const auto& row : rows) {
        // A new Stage for each row keeps hot object, capture and trace from leaking into the next
        // one.
        Stage stage(row.flags);
        TSceneInputAccess::SetZoom(stage.scene, row.zoom, row.origin);
        stage.Run(QString::fromLatin1(row.ops));
        EXPECT_EQ(stage.Joined(), std::string(row.trace)) << row.what;
        EXPECT_EQ(NameOf(stage.scene.HotObject()), std::string(row.hot)) << row.what;
        // Holds for the capture row too, because the release ends the capture.
        EXPECT_EQ(stage.scene.CaptureObject(), nullptr) << row.what;
    }
}

TEST(SceneInput, MoveAndPressAnswerWhetherAnObjectTookThem)
{
    Stage stage;
    EXPECT_TRUE(stage.scene.MouseMove(5, 5));
    EXPECT_TRUE(stage.scene.MouseDown(5, 5));
    // The pressed object is remembered from press to release and is forgotten once the release is
    // done.
    EXPECT_EQ(NameOf(stage.scene.MouseDownObject()), "D");
    stage.scene.MouseUp({}, 5, 5);
    EXPECT_EQ(stage.scene.MouseDownObject(), nullptr);
    // No object covers (50, 50), so the answer is false even though the scene's own macro runs.
    EXPECT_FALSE(stage.scene.MouseMove(50, 50));
    EXPECT_FALSE(stage.scene.MouseDown(50, 50));
    EXPECT_TRUE(stage.scene.MouseWheel(0, 120, 5, 5));
    EXPECT_FALSE(stage.scene.DoubleClick(50, 50));
}

TEST(SceneInput, MouseUpKeepsTheGestureForTheSwipe)
{
    Stage stage;
    TMouseGestureInfo gesture;
    // Only the horizontal swipe is flagged, so only VelocityX reaches LastSwipe: (-400, 90) is
    // stored as (-400, 0).
    gesture.SwipingX = true;
    gesture.VelocityX = -400;
    gesture.VelocityY = 90; // no vertical swipe: "$SwipeY" is 0
    // Released on an empty spot with no press before it, which shows that the gesture is kept
    // without any object taking part.
    stage.scene.MouseUp(gesture, 50, 50);
    EXPECT_TRUE(stage.scene.LastGestureInfo().SwipingX);
    EXPECT_EQ(stage.scene.LastSwipe, QPointF(-400, 0));
}

TEST(SceneInput, PausedSceneTakesNoPointerInputButKeys)
{
    Stage stage({"s", "s", "f", "s"});
    // Makes D hot before the pause, so that the check further down can tell "left alone" from
    // "never set".
    stage.scene.MouseMove(5, 5);
    stage.trace.clear();
    TSceneInputAccess::SetPaused(stage.scene, true);
    TTouchPoint touch;
    EXPECT_FALSE(stage.scene.MouseMove(50, 50));
    EXPECT_FALSE(stage.scene.MouseDown(5, 5));
    stage.scene.MouseUp({}, 5, 5);
    EXPECT_FALSE(stage.scene.MouseWheel(0, 120, 5, 5));
    EXPECT_FALSE(stage.scene.DoubleClick(5, 5));
    EXPECT_FALSE(stage.scene.TouchDown(touch, {5, 5}));
    EXPECT_FALSE(stage.scene.TouchMove(touch, {5, 5}));
    EXPECT_FALSE(stage.scene.TouchUp(touch, {5, 5}, {}));
    EXPECT_TRUE(stage.trace.empty()) << stage.Joined();
    // The paused move to (50, 50) would otherwise have made D leave.
    EXPECT_EQ(NameOf(stage.scene.HotObject()), "D");
    // Without this the key would still reach D, but KeyDown would answer false.
    stage.Probe("D")->keys = true;
    stage.scene.SetFocus(stage.Probe("D"));
    EXPECT_TRUE(stage.scene.KeyDown('A', 0));
    EXPECT_EQ(stage.Joined(), "D.key65");
}

// ---- walks under macros that change the list ----

TEST(SceneInput, WalksSurviveMacrosThatChangeTheList)
{
    // The registry is shared state: it is emptied here so that the picture kind can be added, and
    // again at the end so that later tests do not meet ProbeKind.
    Kinds().clear();
    ASSERT_EQ(Kinds().add(test::kPictureKind, ProbeKind()), KindRegistry::AddResult::Added);
    const struct {
        const char* what;
        const char* action; // what D's MouseLeave macro does
        // D's macro runs only in the second move; by the third D is no longer hot. A deleted or
        // hidden C is skipped even by the walk already under way. A copy of D goes on top, so the
        // running walk does not visit it and the next one starts with it.
        const char* trace;  // of the second and third moves
    } rows[] = {
        {"the object below is deleted", "delete:C",
         "D.move D.act B.move A.move scene.smove(50,50) D.move B.move A.move scene.smove(50,50)"},
        {"the next candidate is hidden", "hide:C",
         "D.move D.act B.move A.move scene.smove(50,50) D.move B.move A.move scene.smove(50,50)"},
        {"the top object is copied", "copy:D",
         "D.move D.act C.move B.move A.move scene.smove(50,50) D_copy.move D.move C.move B.move A.move "
         "scene.smove(50,50)"},
    };
    for (const auto& row : rows) {
        Stage stage;
        const QString action = QString::fromLatin1(row.action);
        stage.Note(QStringLiteral("act"), [&stage, action](TDGScene&) {
            // The part after the colon: "delete:C" gives "C".
            const QString name = action.section(u':', 1);
            TDGObjBase* target = stage.scene.ObjectOfName(name);
            if (action.startsWith(u"delete"))
                stage.scene.DeleteObject(target);
            else if (action.startsWith(u"hide"))
                target->SetEnabled(false);
            else
                stage.scene.AddObject(Kinds().find(target->FStyle)->copyFactory(*target));
        });
        // Replaces the "leave" macro that Add gave D.
        stage.On(stage.Probe("D"), ecMouseLeave, "act");
        // Makes D hot, so that the next move sets off its leave macro in the middle of the walk.
        // That first move is then cleared from the trace.
        stage.scene.MouseMove(5, 5);
        stage.trace.clear();
        stage.scene.MouseMove(50, 50);
        // Empties the delete queue between the moves, so the third move walks a list from which C
        // is really gone.
        stage.scene.FreeQueuedObjects();
        stage.scene.MouseMove(50, 50);
        EXPECT_EQ(stage.Joined(), std::string(row.trace)) << row.what;
    }
    Kinds().clear();
}

TEST(SceneInput, KeptReferencesToAFreedObjectReadAsNone)
{
    // D is inactive, so the press falls through to C, which floats when clicked and takes the
    // capture.
    Stage stage({"s", "s", "f", "is"});
    stage.scene.MouseDown(5, 5);
    ASSERT_EQ(NameOf(stage.scene.CaptureObject()), "C");
    // The point lies outside C's square; C becomes hot only because it holds the capture.
    stage.scene.MouseMove(40, 40);
    ASSERT_EQ(NameOf(stage.scene.HotObject()), "C");
    stage.scene.DeleteObject(stage.Probe("C"));
    stage.scene.FreeQueuedObjects();
    stage.trace.clear();
    // The capture is gone: the move walks the list again, the release runs the scene's macro.
    EXPECT_FALSE(stage.scene.MouseMove(50, 50));
    stage.scene.MouseUp({}, 50, 50);
    // D is missing because it is inactive, and C because it was freed. With no pressed object
    // left, the release goes to the scene.
    EXPECT_EQ(stage.Joined(), "B.move A.move scene.smove(50,50) scene.sup(50,50)");
    EXPECT_EQ(stage.scene.HotObject(), nullptr);
}

// ---- touch ----

TEST(SceneInput, TouchPointsFollowTheirObject)
{
    Stage stage;
    TTouchPoint touch;
    EXPECT_TRUE(stage.scene.TouchDown(touch, {5, 5}));
    EXPECT_EQ(NameOf(touch.Object.Get()), "D");
    EXPECT_EQ(stage.scene.MouseDownObject(), nullptr); // the touch point holds it
    // The move goes straight to the bound object with no walk, so D takes it at (50, 50) and C, B
    // and A are not asked. Unlike a captured mouse move, it also runs the scene's move macro.
    EXPECT_TRUE(stage.scene.TouchMove(touch, {50, 50}));
    // Released back inside the square, which yields the click.
    EXPECT_TRUE(stage.scene.TouchUp(touch, {5, 5}, {}));
    EXPECT_EQ(stage.Joined(), "D.down D.move scene.smove(50,50) D.up D.click");
    // The touch has ended: a stray move reaches only the scene.
    stage.trace.clear();
    // D lies under (5, 5), yet an ended touch is not bound to it again. The stray release does not
    // even run the scene's macro.
    EXPECT_FALSE(stage.scene.TouchMove(touch, {5, 5}));
    EXPECT_FALSE(stage.scene.TouchUp(touch, {5, 5}, {}));
    EXPECT_EQ(stage.Joined(), "scene.smove(5,5)");

    // Down on an empty spot runs the scene's macro and binds nothing.
    stage.trace.clear();
    EXPECT_FALSE(stage.scene.TouchDown(touch, {50, 50}));
    EXPECT_EQ(touch.Object.Get(), nullptr);
    EXPECT_EQ(stage.Joined(), "D.down C.down B.down A.down scene.sdown(50,50)");
}

TEST(SceneInput, TouchOfAFreedObjectOrAReplacedSceneReachesNothing)
{
    {
        Stage stage;
        TTouchPoint touch;
        ASSERT_TRUE(stage.scene.TouchDown(touch, {5, 5}));
        stage.scene.DeleteObject(stage.Probe("D"));
        stage.scene.FreeQueuedObjects();
        stage.trace.clear();
        // The touch point does not keep its object alive: after the free the release finds none,
        // and the scene's release macro stays silent too.
        EXPECT_FALSE(stage.scene.TouchUp(touch, {5, 5}, {}));
        EXPECT_TRUE(stage.trace.empty());
    }
    {
        // The new scene may stand where the old one stood.
        auto stage = std::make_optional<Stage>();
        // Declared outside the Stage so that it lives on across the replacement.
        TTouchPoint touch;
        ASSERT_TRUE(stage->scene.TouchDown(touch, {5, 5}));
        // std::optional keeps the Stage inside itself, so emplace builds the new one in the same
        // storage. Comparing scene addresses could not tell the old touch from a new one; D of the
        // new scene must still not be reached.
        stage.reset();
        stage.emplace();
        EXPECT_FALSE(stage->scene.TouchMove(touch, {5, 5}));
        EXPECT_FALSE(stage->scene.TouchUp(touch, {5, 5}, {}));
        EXPECT_EQ(stage->Joined(), "scene.smove(5,5)");
    }
    {
        // Bound to another scene's object.
        Stage one, two;
        TTouchPoint touch;
        ASSERT_TRUE(one.scene.TouchDown(touch, {5, 5}));
        // The touch is bound to an object of scene one, so scene two must neither pass the release
        // on nor run its own macro.
        EXPECT_FALSE(two.scene.TouchUp(touch, {5, 5}, {}));
        EXPECT_TRUE(two.trace.empty());
    }
}

// ---- keys ----

TEST(SceneInput, KeysGoToTheVisibleFocusedObject)
{
    // KeyDown answers true only if the focused object needs keys and the key is neither Enter (13)
    // nor Escape (27). The object is told of the key in all three cases; only a hidden or absent
    // focus leaves the trace empty.
    const struct {
        const char* what;
        const char* focus; // none: "-"
        bool needsKeys;
        bool hidden;
        int key;
        bool handled;
        const char* trace;
    } rows[] = {
        {"needs keys, a letter", "D", true, false, 'A', true, "D.key65"},
        {"needs keys, Enter", "D", true, false, 13, false, "D.key13"},
        {"needs keys, Escape", "D", true, false, 27, false, "D.key27"},
        {"takes no keys", "D", false, false, 'A', false, "D.key65"},
        {"hidden with its group", "M", true, true, 'A', false, ""},
        {"no focus", "-", false, false, 'A', false, ""},
    };
    for (const auto& row : rows) {
        Stage stage;
        auto group = std::make_unique<test::TGroupStub>();
        test::TGroupStub* g = group.get();
        // The group and its member M are present in every row, though only the hidden row uses
        // them.
        stage.scene.AddObject(std::move(group));
        auto member = std::make_unique<TProbe>();
        member->FName = QStringLiteral("M");
        // M does not pass through Add, so its trace has to be set by hand.
        member->trace = &stage.trace;
        g->InsertObjectAt(nullptr, std::move(member));
        // "-" names no object, so that row runs without a focus.
        if (TProbe* focus = stage.Probe(row.focus)) {
            focus->keys = row.needsKeys;
            stage.scene.SetFocus(focus);
        }
        // Hidden after the focus was set, and by way of the group: M's own flag stays on, so the
        // scene has to look at the parents when the key arrives.
        if (row.hidden)
            g->FEnabled = false;
        EXPECT_EQ(stage.scene.KeyDown(row.key, 0), row.handled) << row.what;
        EXPECT_EQ(stage.Joined(), std::string(row.trace)) << row.what;
    }
}

TEST(SceneInput, KeyPressWithoutAFocusedObjectRunsTheSceneMacro)
{
    Stage stage;
    // With no focus the character goes to the macro as its code in the first value (0x1EA1, which
    // is 7841) and as text in the string. The answer is false although a macro ran.
    EXPECT_FALSE(stage.scene.KeyPress(QChar(u'\u1EA1'))); // ạ
    ASSERT_EQ(stage.host.Log.size(), 1u);
    EXPECT_EQ(stage.host.Log[0].code, smOnKeyPressed);
    EXPECT_EQ(stage.host.Log[0].v1, double(0x1EA1));
    EXPECT_EQ(stage.host.Log[0].s, QStringLiteral(u"\u1EA1"));

    stage.Probe("C")->keys = true;
    stage.scene.SetFocus(stage.Probe("C"));
    stage.trace.clear();
    EXPECT_TRUE(stage.scene.KeyPress(u'x'));
    // An object that needs no keys still gets the character; only the answer changes. As it has
    // the focus, the scene's macro does not run, and the log stays at one entry.
    stage.Probe("C")->keys = false;
    EXPECT_FALSE(stage.scene.KeyPress(u'y'));
    EXPECT_EQ(stage.Joined(), "C.pressx C.pressy");
    EXPECT_EQ(stage.host.Log.size(), 1u);
}

TEST(SceneInput, DispatchesRunTheQueuedBodiesAtTheirEnd)
{
    Stage stage;
    int ran = 0;
    // MouseUp returns nothing, so its lambda supplies a result to fit the common signature. The
    // results are not looked at.
    const std::function<bool()> dispatches[] = {
        [&] { return stage.scene.MouseMove(5, 5); },
        [&] { return stage.scene.MouseDown(5, 5); },
        [&] { stage.scene.MouseUp({}, 5, 5); return true; },
        [&] { return stage.scene.MouseWheel(0, 1, 5, 5); },
        [&] { return stage.scene.DoubleClick(5, 5); },
        [&] { return stage.scene.KeyDown(65, 0); },
        [&] { return stage.scene.KeyPress(u'a'); },
    };
    for (const auto& dispatch : dispatches) {
        // One body is queued ahead of each dispatch, which makes seven runs for the seven entries
        // and leaves nothing pending.
        stage.scene.RunLater([&] { ++ran; });
        dispatch();
    }
    EXPECT_EQ(ran, 7);
    EXPECT_EQ(stage.scene.PendingRunLater(), 0);
}

// ---- drop target ----

TEST(SceneInput, SearchObjBelowTakesTheLargestOverlapBelow)
{
    // Solid rectangles (kind 255); the dragged object X is 20 x 20 at (0, 0).
    struct Box {
        const char* name;
        QRectF rect;
        // Only containers qualify: a plain object that covers X completely still gives no target.
        bool container;
        // A member searches within its own group: Inside, with an overlap of 200, wins over
        // Outside, which covers all 400 but stands in the scene's list.
        bool member; // of the group G (which stands at the bottom of the scene)
    };
    const QRectF drag(0, 0, 20, 20);
    const struct {
        const char* what;
        // The order decides both who is below X and who wins a tie. In the first row Half shares
        // 10 x 20 = 200 with X, Strip 2 x 20 = 40 and Corner 2 x 2 = 4, so Half wins although the
        // other two are nearer to X.
        std::vector<Box> boxes; // bottom to top; X is one of them
        const char* target;
    } rows[] = {
        {"half covered beats barely touched",
         {{"Half", {10, 0, 20, 20}, true, false}, {"Strip", {-18, 0, 20, 20}, true, false},
          {"Corner", {18, 18, 20, 20}, true, false}, {"X", drag, false, false}},
         "Half"},
        {"equal overlaps: the nearer above",
         {{"Left", {-10, 0, 20, 20}, true, false}, {"Right", {10, 0, 20, 20}, true, false}, {"X", drag, false, false}},
         "Right"},
        {"equal overlaps, the other order",
         {{"Right", {10, 0, 20, 20}, true, false}, {"Left", {-10, 0, 20, 20}, true, false}, {"X", drag, false, false}},
         "Left"},
        {"no container", {{"Plain", {0, 0, 20, 20}, false, false}, {"X", drag, false, false}}, "-"},
        {"only below counts", {{"X", drag, false, false}, {"Above", {0, 0, 20, 20}, true, false}}, "-"},
        {"a member looks among its group's members",
         {{"Outside", {0, 0, 20, 20}, true, false}, {"Inside", {10, 0, 20, 20}, true, true}, {"X", drag, false, true}},
         "Inside"},
    };
    for (const auto& row : rows) {
        TDGScene scene;
        auto group = std::make_unique<test::TGroupStub>();
        test::TGroupStub* g = group.get();
        g->FName = QStringLiteral("G");
        scene.AddObject(std::move(group));
        for (const Box& box : row.boxes) {
            auto o = std::make_unique<TDGObjBase>();
            o->FName = QString::fromLatin1(box.name);
            o->FStyle = 255;
            o->Fx = float(box.rect.x());
            o->Fy = float(box.rect.y());
            o->FWidth = int(box.rect.width());
            o->FHeight = int(box.rect.height());
            o->FContainer = box.container;
            // Comes after position and size, from which the rectangle is derived.
            o->UpdateLocalRect();
            // Inserting at the current last member keeps the members in the order of the table,
            // bottom to top; the first one has no neighbour to name, hence null.
            if (box.member)
                g->InsertObjectAt(g->Members().empty() ? nullptr : g->Members().back().get(), std::move(o));
            else
                scene.AddObject(std::move(o));
        }
        // The lookup has to reach into groups as well, since X is a member of G in the last row.
        TDGObjBase* dragged = scene.ObjectOfName(u"X");
        ASSERT_NE(dragged, nullptr);
        EXPECT_EQ(NameOf(scene.SearchObjBelow(*dragged)), std::string(row.target)) << row.what;
    }
}

} // namespace
} // namespace lumora::scene
