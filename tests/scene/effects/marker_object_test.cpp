/*
 * Drives the marker object through record reading, scrolling, collisions and drawing. A marker
 * draws nothing; it runs its ecUser macro when a scroll carries it over the view's left or top
 * edge. The tests add markers to a real scene, change the scroll position and read the script
 * host's log to see which macros ran. Deleting an object only queues it, so a test that reuses the
 * scene has to free the queue before its next step.
 */
#include "scene/effects/marker_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/effect_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/effects/support/effects_scene.h"
#include "scene/core/support/recording_script_host.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

using effects_test::kVersion;
using effects_test::Record;

class MarkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override
    {
        // The scene is much larger than the 800 x 600 view and starts scrolled by -2000 on both
        // axes, so a step in either direction is not stopped at the end of the scroll range.
        scene.SetDibAttr(4000, 4000);
        scene.SetViewTo(800, 600);
        // Room to scroll both ways.
        scene.SetPositionX(-2000);
        scene.SetPositionY(-2000);
    }
    // The scene owns the marker once it is added; the returned pointer is valid until the marker
    // is deleted and the queue is freed. The macro is set before BindMacros, which has to find it
    // there.
    TDGObjMarker* Add(const QString& name, float x, float y, const QString& onInView = QStringLiteral("inview"))
    {
        auto owned = std::make_unique<TDGObjMarker>();
        TDGObjMarker* marker = owned.get();
        marker->FName = name;
        marker->SetParentScene(&scene);
        marker->Fx = x;
        marker->Fy = y;
        auto macro = std::make_unique<TMacroList>(onInView);
        marker->SetMacro(ecUser, macro);
        scene.AddObject(std::move(owned));
        marker->BindMacros();
        return marker;
    }
    // Steps are relative to the current scroll position. An axis with a zero step is not touched,
    // so a horizontal case causes no vertical scroll.
    void ScrollBy(float dx, float dy)
    {
        const QPointF at = scene.ScrollPos();
        if (dx != 0)
            scene.SetPositionX(float(at.x()) + dx);
        if (dy != 0)
            scene.SetPositionY(float(at.y()) + dy);
    }
    // Counts ecUser entries of any sender, so a marker left over from an earlier case would be
    // counted too.
    int InViewRuns() const
    {
        int n = 0;
        for (const auto& r : host.Log)
            n += r.code == ecUser;
        return n;
    }

    // Declared before the scene and so destroyed after it: the host still exists while the scene
    // goes down.
    test::RecordingScriptHost host;
    effects_test::TImageScene scene;
};

TEST_F(MarkerTest, CreateDefaultsAndTheStoredLine)
{
    TDGObjMarker fresh;
    fresh.SetParentScene(&scene);
    EXPECT_EQ(fresh.FStyle, 28);
    EXPECT_EQ(fresh.FID, -1);
    EXPECT_EQ(fresh.FWidth, 20);
    EXPECT_EQ(fresh.FHeight, 50);
    EXPECT_EQ(fresh.Fy, 550);
    EXPECT_TRUE(fresh.GetPropsText().endsWith(QStringLiteral("NameID:0\r")));

    const QByteArray bytes = Record(-1, 28, "Name:M\rY:7\rNameID:42\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene.ReadAnObject(reader, kVersion);
    auto* m = dynamic_cast<TDGObjMarker*>(object.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FNameID, 42);
    EXPECT_EQ(m->Fy, 7);
    QByteArray out;
    ASSERT_TRUE(m->Write(out));
    base::ByteReader again(out);
    std::unique_ptr<TDGObjBase> back = scene.ReadAnObject(again, kVersion);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), m->GetPropsText());
    // Every proper prefix of the record, the empty one included, must give no object rather than a
    // half-filled one.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        base::ByteReader cut(QByteArrayView(bytes).first(n));
        EXPECT_EQ(scene.ReadAnObject(cut, kVersion), nullptr) << n;
    }
    for (const char* text : {"NameID:x\r", "NameID:99999\r"}) {
        TDGObjMarker o;
        // chopped(1) drops the carriage return and mid(7) drops "NameID:", so the setter gets "x"
        // or "99999". Text that is no number gives 0, and a number too large for 16 bits stops at
        // 32767.
        o.SetPropText(QStringLiteral("NameID"), QString::fromLatin1(text).chopped(1).mid(7));
        EXPECT_EQ(o.FNameID, QByteArray(text).contains('x') ? 0 : 32767) << text;
    }

    // A copy is a fresh marker with no number.
    TDGObjMarker copy;
    copy.CopyFrom(*m);
    EXPECT_EQ(copy.FNameID, 0);
    EXPECT_EQ(copy.FStyle, 28);
}

TEST_F(MarkerTest, ScrollingAcrossTheLeftOrTopEdgeRunsOnInView)
{
    struct Case {
        float x, y, dx, dy;
        bool visible, active;
        bool fires;
    };
    // A case fires when the coordinate changes sides of zero in a step shorter than the view. With
    // x 10 and a step of -20 it does; with -900 the step exceeds the 800 wide view and it does
    // not.
    const Case cases[] = {
        {5, 100, -8, 0, true, true, true},      // 5 -> -3
        {0, 100, -8, 0, true, true, false},     // from 0: not across
        {10, 100, -20, 0, true, true, true},    // 10 -> -10
        {10, 100, -900, 0, true, true, false},  // a whole view width
        {-5, 100, 8, 0, true, true, true},      // back in from the left
        {50, 100, -20, 0, true, true, false},   // stays right of the edge
        {5, 100, -8, 0, false, true, false},    // hidden
        {5, 100, -8, 0, true, false, false},    // inactive
        {100, 4, 0, -10, true, true, true},     // across the top
        {100, 4, 0, -700, true, true, false},   // a whole view height
    };
    for (const Case& c : cases) {
        host.Log.clear();
        TDGObjMarker* m = Add(QStringLiteral("M"), c.x, c.y);
        m->SetEnabled(c.visible);
        m->FActive = c.active;
        // Drops whatever the setting up has logged, so only the scroll below is counted.
        host.Log.clear();
        ScrollBy(c.dx, c.dy);
        // The marker moves with the scroll in every case, also when it is hidden, inactive or does
        // not fire.
        EXPECT_EQ(m->Fx, c.x + c.dx);
        EXPECT_EQ(InViewRuns(), c.fires ? 1 : 0) << c.x << " " << c.y << " by " << c.dx << "," << c.dy;
        if (c.fires) {
            EXPECT_EQ(host.Log.back().sender, QStringLiteral("M"));
        }
        scene.DeleteThis(m);
        scene.FreeQueuedObjects();
    }
}

TEST_F(MarkerTest, MacrosThatDeleteCopyAndScrollDuringTheWalkAreSafe)
{
    // All three cross the left edge in the one scroll by -10. A's macro then changes the object
    // list while the scene is still walking over it.
    Add(QStringLiteral("A"), 5, 100, QStringLiteral("a"));
    Add(QStringLiteral("B"), 6, 200, QStringLiteral("b"));
    Add(QStringLiteral("C"), 7, 300, QStringLiteral("c"));
    int nested = 0;
    host.On(QStringLiteral("a"), [&](TDGScene& s, TDGObjBase*) {
        s.DeleteThis(s.GetObjectName(QStringLiteral("B")));
        if (TDGObjBase* a = s.GetObjectName(QStringLiteral("A")))
            s.NewFrom(a);
        // Asked during the walk: applied after it, not inside it.
        ++nested;
        s.SetPositionX(float(s.ScrollPos().x()) - 1);
        return RunResult::Completed;
    });
    ScrollBy(-10, 0);
    EXPECT_EQ(nested, 1);
    std::vector<QString> senders;
    for (const auto& r : host.Log)
        if (r.code == ecUser)
            senders.push_back(r.sender);
    // B was deleted before its turn and the copy of A joined during the walk, so neither runs a
    // macro, while C still gets its turn.
    EXPECT_EQ(senders, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C")}));
    TDGObjBase* c = scene.GetObjectName(QStringLiteral("C"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Fx, 7 - 10 - 1);
}

TEST_F(MarkerTest, OnCollideFiresOnceUntilTheFlagIsSetAgain)
{
    TDGObjMarker* m = Add(QStringLiteral("M"), 10, 10);
    auto owned = std::make_unique<TDGObjMarker>();
    TDGObjMarker* other = owned.get();
    other->FName = QStringLiteral("O");
    other->SetParentScene(&scene);
    other->Fx = 25;
    other->Fy = 20;
    scene.AddObject(std::move(owned));
    auto macro = std::make_unique<TMacroList>(QStringLiteral("hit"));
    m->SetMacro(ecCollide, macro);
    m->BindMacros();
    // The flag and the reference together stand for a pending collision. Action runs the macro and
    // clears the flag, so the four later frames stay silent.
    m->FCollide = true;
    m->FWillCollideObj = other->Ref();
    host.Log.clear();
    for (int frame = 0; frame < 5; ++frame)
        m->Action();
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecCollide);
    EXPECT_FALSE(m->FCollide);
    m->FCollide = true;
    m->Action();
    EXPECT_EQ(host.Log.size(), 2u);

    // Edges that only touch have no area; a vanished object is none.
    m->FCollide = true;
    // The marker is 20 wide at x 10, so its right edge is 30: at 25 the two overlap by 5, at 30
    // they only touch.
    other->Fx = 30;
    m->Action();
    EXPECT_EQ(host.Log.size(), 2u);
    other->Fx = 25;
    scene.DeleteThis(other);
    scene.FreeQueuedObjects();
    m->Action();
    EXPECT_EQ(host.Log.size(), 2u);

    // Nothing is drawn.
    base::TDGDibContext context(40, 70);
    context.BeginScene();
    context.Clear();
    m->Draw(context);
    context.EndScene();
    // The point lies inside the marker's rectangle, which starts at (10, 10) and is 20 x 50, and
    // still has to be transparent.
    EXPECT_EQ(qAlpha(context.Bitmap()->pixel(15, 15)), 0);
    lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("marker_object_invisible"));
}

} // namespace
} // namespace lumora::scene
