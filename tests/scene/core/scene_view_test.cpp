/*
 * Checks how a scene scrolls, zooms, resizes and scales its view, what it asks of its host, how it
 * names copies, and the rules of the stub kinds used by scene tests. Most tests bind a small macro
 * to a scene event, call the scene and then read the log of the RecordingScriptHost, which holds
 * the event code and the values passed. Scenes and groups take ownership of the objects added to
 * them, so the tests keep raw pointers that stay usable while the owner lives. The last test fills
 * the shared kind registry and empties it again.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "scene/core/support/more_stub_kinds.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

// The macro is bound with no object, as it belongs to the scene itself. Pass the same scene that
// the result is then set on.
std::unique_ptr<TMacroList> BoundMacro(TDGScene& scene, const char* text)
{
    auto macro = std::make_unique<TMacroList>(QString::fromLatin1(text));
    macro->Bind(scene, nullptr);
    return macro;
}

// The pointer is taken before the object moves into the scene and is valid for as long as the
// scene keeps the object. The name and position are set first, so the scene receives a finished
// object.
TDGObjBase* AddObject(TDGScene& scene, const char* name, float x, float y)
{
    auto object = std::make_unique<TDGObjBase>();
    TDGObjBase* o = object.get();
    o->FName = QString::fromLatin1(name);
    o->Fx = x;
    o->Fy = y;
    scene.AddObject(std::move(object));
    return o;
}

// View 100 x 80 over a scene of 300 x 200 (it scrolls) or 60 x 50 (it does not).
TEST(SceneView, ScrollKeepsTheOffsetWithinTheSceneAndMovesTheObjectsByTheChange)
{
    struct Row {
        const char* what;
        int sceneW, sceneH;
        bool scrollTo;
        // Either a distance to scroll by or, with scrollTo, the scene point to bring to the view's
        // corner.
        float a, b;
        // Offsets are zero or negative. The lowest is view minus scene, here 100 - 300 = -200
        // across and 80 - 200 = -120 down; a scene smaller than the view stays at 0.
        QPointF offset;
    };
    // Scrolling forward by 30 gives -30, as the content moves the other way. In the last row the
    // NaN leaves its own axis still while the other moves by 10.
    const Row rows[] = {
        {"by a little", 300, 200, false, 30, 20, {-30, -20}},
        {"past the far edge", 300, 200, false, 1000, 1000, {-200, -120}},
        {"back past the start", 300, 200, false, -50, -1, {0, 0}},
        {"to a point", 300, 200, true, 120, 40, {-120, -40}},
        {"to a point past the edge", 300, 200, true, 250, 150, {-200, -120}},
        {"to before the start", 300, 200, true, -10, -10, {0, 0}},
        {"a scene smaller than the view", 60, 50, false, 30, -30, {0, 0}},
        {"to a point in a smaller scene", 60, 50, true, 30, 30, {0, 0}},
        {"not a number", 300, 200, false, NAN, 10, {0, -10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::RecordingScriptHost host;
        TDGScene scene;
        // The scroll limits come from both the view and the scene size, so both are set before
        // scrolling.
        scene.SetViewTo(100, 80);
        scene.SetDibAttr(row.sceneW, row.sceneH);
        scene.SetSceneMacro(smOnScroll, BoundMacro(scene, "scrolled"));
        TDGObjBase* free = AddObject(scene, "Free", 10, 10);
        TDGObjBase* locked = AddObject(scene, "Locked", 10, 10);
        locked->FLocked = true;
        // Start away from 0 so that both directions are seen.
        scene.SetScrollPos(QPointF(0, 0));
        if (row.scrollTo)
            scene.ScrollTo(nullptr, row.a, row.b);
        else
            scene.Scroll(nullptr, row.a, row.b);
        EXPECT_EQ(scene.ScrollPos(), row.offset);
        // The scroll starts at 0, so the change equals the new offset and a free object lands at
        // 10 plus that offset. A locked one keeps its place on the screen.
        EXPECT_EQ(QPointF(free->Fx, free->Fy), QPointF(10, 10) + row.offset);
        EXPECT_EQ(QPointF(locked->Fx, locked->Fy), QPointF(10, 10));
        // One entry in every row, including those where the offset ends at 0: the macro runs even
        // if nothing moved.
        ASSERT_EQ(host.Log.size(), 1u);
        EXPECT_EQ(host.Log[0].code, smOnScroll);
        EXPECT_EQ(QPointF(host.Log[0].v1, host.Log[0].v2), row.offset);
        EXPECT_TRUE(scene.NeedRedraw());
    }
}

// Starting a second scroll from a non-zero offset tells the change apart from the position, which
// the rows above cannot do.
TEST(SceneView, ScrollingFromAnOffsetGivesTheMacroTheChangeAndMembersMoveWithTheirGroup)
{
    test::RecordingScriptHost host;
    TDGScene scene;
    scene.SetViewTo(100, 100);
    scene.SetDibAttr(400, 400);
    scene.SetSceneMacro(smOnScroll, BoundMacro(scene, "scrolled"));
    auto group = std::make_unique<test::TGroupStub>();
    test::TGroupStub* g = group.get();
    scene.AddObject(std::move(group));
    auto member = std::make_unique<TDGObjBase>();
    TDGObjBase* m = member.get();
    // Member positions are on the same scale as the group's, not relative to it, so scrolling has
    // to move both.
    m->Fx = 5;
    g->InsertObjectAt(nullptr, std::move(member));

    scene.Scroll(nullptr, 50, 0);
    scene.Scroll(nullptr, 20, 0);
    EXPECT_EQ(scene.PositionX(), -70);
    // 5 - 50 - 20 = -65. A member moved once for itself and again for its group would end at -135.
    EXPECT_EQ(m->Fx, -65);
    EXPECT_EQ(g->Fx, -70);
    ASSERT_EQ(host.Log.size(), 2u);
    // The second macro gets the step of -20, not the total of -70.
    EXPECT_EQ(host.Log[1].v1, -20);

    // The setters move the objects the same way and run no macro.
    scene.SetPositionX(-10);
    // Held at 100 - 400 = -300, the same limit that Scroll uses.
    scene.SetPositionY(-500);
    EXPECT_EQ(scene.ScrollPos(), QPointF(-10, -300));
    // From -70 to -10 the objects move back by 60, so the member goes from -65 to -5.
    EXPECT_EQ(QPointF(m->Fx, m->Fy), QPointF(-5, -300));
    EXPECT_EQ(host.Log.size(), 2u);

    // A scroll box scrolls its content and nothing else moves.
    auto box = std::make_unique<test::TGroupStub>(test::kScrollBoxKind);
    // The same stub class acts as a scroll box because of the kind given to its constructor.
    test::TGroupStub* b = box.get();
    scene.AddObject(std::move(box));
    scene.Scroll(b, 7.6f, 3);
    // The distance is rounded to a whole number, 7.6 to 8, and handed to the box; the scene's own
    // offset stays.
    EXPECT_EQ(b->ScrolledBy, 8);
    EXPECT_EQ(scene.ScrollPos(), QPointF(-10, -300));

    // Nothing while the scene is designed.
    scene.SetDesigning(true);
    scene.Scroll(nullptr, 5, 5);
    EXPECT_EQ(scene.ScrollPos(), QPointF(-10, -300));
}

TEST(SceneView, HostValuesReachTheAppMacroOnlyWhenThereIsOne)
{
    test::RecordingScriptHost host;
    TDGScene scene;
    // With no macro set the answer is 0, so the host needs no check of its own.
    EXPECT_EQ(scene.SetAppDataEx(3, 4), 0);
    scene.SetSceneMacro(smOnApp, BoundMacro(scene, "appValue:7"));
    // No scene has been loaded: the macro does not run.
    EXPECT_EQ(scene.SetAppDataEx(3, 4), 0);
    scene.SetAppString(1, QStringLiteral("x"));
    EXPECT_TRUE(host.Log.empty());

    // Without handlers a query gives 0 or empty text. RequireBuffer also empties the caller's
    // buffer, which is why it starts with old contents.
    EXPECT_EQ(scene.QueryValue(QStringLiteral("a")), 0);
    EXPECT_EQ(scene.QueryString(QStringLiteral("a")), QString());
    QByteArray buffer("stale");
    EXPECT_FALSE(scene.RequireBuffer(QStringLiteral("a"), {}, buffer));
    EXPECT_TRUE(buffer.isEmpty());
    // A handler answers by writing to its last argument. Deriving the answer from the id, 3 for
    // "abc", shows that the id arrived unchanged.
    scene.OnQueryValue = [](TDGScene&, const QString& id, float& v) { v = float(id.size()); };
    scene.OnQueryString = [](TDGScene&, const QString& id, QString& v) { v = id + id; };
    EXPECT_EQ(scene.QueryValue(QStringLiteral("abc")), 3);
    EXPECT_EQ(scene.QueryString(QStringLiteral("ab")), QStringLiteral("abab"));

    scene.SetSceneMacro(smOnGoBack, BoundMacro(scene, "back"));
    scene.GoBack();
    // The single entry is the one from GoBack, which runs without a loaded scene, unlike the app
    // macro above.
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, smOnGoBack);
}

// The stem is the text before the first underscore, so "a_b_c" gives "a" and "_x" an empty stem.
// Counting starts at 01 whatever number the old name had, and taken names are matched without
// case.
TEST(SceneView, DuplicateNamesCountUpFromTheStem)
{
    struct Row {
        const char* name;
        std::vector<const char*> taken;
        const char* answer;
    };
    const Row rows[] = {
        {"Ball_3", {}, "Ball_01"},
        {"Ball_3", {"Ball_01"}, "Ball_02"},
        {"Ball_3", {"ball_01", "BALL_02"}, "Ball_03"},
        {"Ball", {"Ball"}, "Ball_01"},
        {"a_b_c", {}, "a_01"},
        {"_x", {}, "_01"},
    };
    for (const Row& row : rows) {
        TDGScene scene;
        for (const char* name : row.taken)
            AddObject(scene, name, 0, 0);
        EXPECT_EQ(scene.GetDuplicateName(QString::fromLatin1(row.name)), QString::fromLatin1(row.answer)) << row.name;
    }
    TDGScene crowded;
    // Two digits are the least width, not a limit: the names run from B_01 to B_120, so the next
    // free one is B_121.
    for (int i = 1; i <= 120; ++i)
        AddObject(crowded, qPrintable(QStringLiteral("B_%1").arg(i, 2, 10, QLatin1Char('0'))), 0, 0);
    EXPECT_EQ(crowded.GetDuplicateName(QStringLiteral("B")), QStringLiteral("B_121"));
}

TEST(SceneView, CursorsAreTheHostsAnswers)
{
    TDGScene scene;
    EXPECT_TRUE(scene.CursorVisible());
    // The answers of a scene with no host attached: a visible cursor and a count of 2.
    EXPECT_EQ(scene.CursorCount(), 2);
    auto image = std::make_shared<base::TDibObject>();
    image->AssignBitmap(QImage(8, 6, QImage::Format_ARGB32_Premultiplied));
    scene.AddDib(image);
    EXPECT_EQ(scene.AddCursor(0, 1, 1, 2, 3), -1); // no host

    QPoint hot;
    // A marker, so that a handler that was not called can be told from one called with id 0.
    int replaced = -1;
    std::vector<bool> shown;
    // The answer is made from the image, 8 * 10 = 80, which shows both that the right image was
    // passed and that the host's id is returned.
    scene.OnCRSAdd = [&](base::TDibObject& dib, int, int, QPoint h) { hot = h; return dib.Width() * 10; };
    scene.OnCRSReplace = [&](int id, base::TDibObject&, int, int, QPoint) { replaced = id; };
    scene.OnCRSShow = [&](bool v) { shown.push_back(v); };
    scene.OnCRSCount = [] { return 5; };
    scene.OnCRSVisible = [] { return false; };
    EXPECT_EQ(scene.AddCursor(0, 1, 1, 2, 3), 80);
    EXPECT_EQ(hot, QPoint(2, 3));
    EXPECT_EQ(scene.AddCursor(1, 1, 1, 2, 3), -1); // no such image
    // Image 1 does not exist, so the host must not be called and the marker stays.
    scene.ReplaceCursor(4, 1, 1, 1, 0, 0);
    EXPECT_EQ(replaced, -1);
    scene.ReplaceCursor(4, 0, 1, 1, 0, 0);
    EXPECT_EQ(replaced, 4);
    scene.OnOffCursor(false);
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_EQ(scene.CursorCount(), 5);
    EXPECT_FALSE(scene.CursorVisible());
}

// The rectangle is the whole view after enlarging, in view coordinates: its size is the view times
// the zoom and its corner is centre * (1 - zoom). For zoom 4 at (90, 10) that is (-270, -30).
TEST(SceneView, ZoomShowsAPartOfTheViewKeptInsideIt)
{
    struct Row {
        float zoom;
        QPointF center;
        QRectF shown;
        float zoomKept;
    };
    // Zooms below 1 and NaN become 1. The last row would start at (-150, 20) and uncover part of
    // the view, so each axis is held between view * (1 - zoom) and 0, which gives (-100, 0).
    const Row rows[] = {
        {1, {50, 40}, {0, 0, 100, 80}, 1},
        {0.25f, {50, 40}, {0, 0, 100, 80}, 1},
        {NAN, {50, 40}, {0, 0, 100, 80}, 1},
        {2, {50, 40}, {-50, -40, 200, 160}, 2},
        {2, {0, 0}, {0, 0, 200, 160}, 2},
        {2, {100, 80}, {-100, -80, 200, 160}, 2},
        {4, {90, 10}, {-270, -30, 400, 320}, 4},
        {2, {150, -20}, {-100, 0, 200, 160}, 2}, // a centre outside the view: kept covering it
    };
    for (const Row& row : rows) {
        TDGScene scene;
        scene.SetViewTo(100, 80);
        scene.SetZoom(row.zoom);
        scene.SetZoomCenter(row.center);
        EXPECT_EQ(scene.Zoom(), row.zoomKept);
        EXPECT_EQ(scene.CalculateDrawRect(), row.shown) << row.zoom;
        EXPECT_EQ(scene.ZoomOrigin(), row.shown.topLeft()) << row.zoom;
    }
}

TEST(SceneView, ViewChangesRunTheResizeMacroAndScalingScalesEverything)
{
    test::RecordingScriptHost host;
    TDGScene scene;
    scene.SetSceneMacro(smOnResize, BoundMacro(scene, "resized"));
    scene.SetViewTo(100, 80);
    scene.SetViewTo(100, 80);
    // Setting the view makes all of it visible; ResetVisibleBounding then narrows that area
    // without changing the view.
    EXPECT_EQ(scene.VisibleBounds(), QRect(0, 0, 100, 80));
    scene.ResetVisibleBounding(QRect(5, 5, 10, 10));
    EXPECT_EQ(scene.VisibleBounds(), QRect(5, 5, 10, 10));
    // Three calls come before this count and two of them are logged.
    ASSERT_EQ(host.Log.size(), 2u);
    EXPECT_EQ(host.Log[1].code, smOnResize);

    scene.SetDibAttr(200, 150);
    auto image = std::make_shared<base::TDibObject>();
    image->AssignBitmap(QImage(10, 4, QImage::Format_ARGB32_Premultiplied));
    scene.AddDib(image);
    TDGObjBase* o = AddObject(scene, "O", 3, 7);
    o->SetSize(5, 9);
    for (double bad : {0.0, -2.0, double(NAN), double(INFINITY)})
        scene.ScaleScene(bad);
    // Zero, negative, NaN and infinite factors are ignored, as the width is still the 200 set
    // above.
    EXPECT_EQ(scene.SceneWidth(), 200);
    scene.ScaleScene(1.5);
    EXPECT_EQ(QPointF(o->Fx, o->Fy), QPointF(4, 10)); // 4.5 and 10.5 round to even
    // Sizes round to even as well: 5 * 1.5 = 7.5 gives 8 and 9 * 1.5 = 13.5 gives 14.
    EXPECT_EQ(QSize(o->FWidth, o->FHeight), QSize(8, 14));
    EXPECT_EQ(QSize(scene.SceneWidth(), scene.SceneHeight()), QSize(300, 225));
    EXPECT_EQ(QSize(scene.ViewWidth(), scene.ViewHeight()), QSize(150, 120));
    // The image is scaled in place, so the pointer shared with the scene sees the new width, 10 *
    // 1.5 = 15.
    EXPECT_EQ(image->Width(), 15);
}

// Other scene tests lean on these stubs, so their own behaviour is pinned down here.
TEST(SceneKindStubs, CapabilitiesKeepTheirRules)
{
    ASSERT_TRUE(test::RegisterStubKinds());
    for (int code : {test::kBackgroundKind, test::kPictureKind, test::kSpriteKind, test::kDialogKind,
                     test::kGroupKind, test::kListBoxKind, test::kScrollBoxKind}) {
        TDGObjBase source;
        source.FStyle = std::uint8_t(code);
        const KindInfo* kind = Kinds().find(code);
        ASSERT_NE(kind, nullptr) << code;
        // The source is a plain object that carries just the kind number, so each copy factory has
        // to take that number over.
        EXPECT_EQ(kind->copyFactory(source)->FStyle, code);
    }

    // Items outside the list answer empty text and 0.
    test::TDialogStub dialog;
    test::TListBoxStub list;
    ASSERT_NE(dialog.AsItems(), nullptr);
    ASSERT_NE(list.AsItems(), nullptr);
    dialog.Items = {QStringLiteral("a"), QStringLiteral("b")};
    list.Items = dialog.Items;
    for (TItemsKind* items : {dialog.AsItems(), list.AsItems()}) {
        EXPECT_EQ(items->GetItemText(1), QStringLiteral("b"));
        EXPECT_EQ(items->GetItemData(1), 2);
        // Below the list, exactly one past its end, and far beyond it.
        for (int outside : {-1, 2, 1 << 30}) {
            EXPECT_EQ(items->GetItemText(outside), QString()) << outside;
            EXPECT_EQ(items->GetItemData(outside), 0) << outside;
        }
    }
    dialog.SetActive(false);
    dialog.SetActive(false);
    // Only the change from active to inactive counts; the repeated call adds nothing.
    EXPECT_EQ(dialog.Deactivations, 1);

    // Frame ranges stay within the sprite's frames.
    struct Frames {
        int from, to, first, last;
    };
    // The sprite has frames 0 to 3. Both ends are brought into that range, and an end before the
    // start is raised to it, so 3 to 1 plays frame 3 alone.
    for (const Frames& f : {Frames{1, 2, 1, 2}, Frames{-5, 9, 0, 3}, Frames{3, 1, 3, 3}, Frames{7, 8, 3, 3}}) {
        test::TSpriteStub sprite;
        sprite.PlayFrames(f.from, f.to);
        EXPECT_EQ(std::pair(sprite.First, sprite.Last), std::pair(f.first, f.last)) << f.from << " " << f.to;
    }

    test::TBackgroundStub background;
    background.MoveTo(1, 2);
    background.LineTo(3, 4);
    EXPECT_EQ(background.Pen, QStringList({QStringLiteral("MoveTo 1 2"), QStringLiteral("LineTo 3 4")}));

    // A member inserted after an object that is no member goes to the end of the group.
    TDGScene scene;
    auto group = std::make_unique<test::TGroupStub>();
    test::TGroupStub* g = group.get();
    scene.AddObject(std::move(group));
    TDGObjBase* outsider = AddObject(scene, "Outsider", 0, 0);
    auto first = std::make_unique<TDGObjBase>();
    TDGObjBase* m1 = first.get();
    g->InsertObjectAt(nullptr, std::move(first));
    auto second = std::make_unique<TDGObjBase>();
    TDGObjBase* m2 = second.get();
    g->InsertObjectAt(nullptr, std::move(second));
    auto third = std::make_unique<TDGObjBase>();
    TDGObjBase* m3 = third.get();
    g->InsertObjectAt(outsider, std::move(third));
    auto fourth = std::make_unique<TDGObjBase>();
    TDGObjBase* m4 = fourth.get();
    g->InsertObjectAt(m1, std::move(fourth));
    // A new member goes behind the one named, or to the end for null. The list grows as m1; m1 m2;
    // m1 m2 m3, since the outsider is no member; then m4 goes in behind m1.
    EXPECT_EQ(g->GetSubObjects(), (std::vector<TDGObjBase*>{m1, m4, m2, m3}));
    // The fallback to the end still makes m3 a full member with its link to the group.
    EXPECT_EQ(m3->FGroup.Get(), g);
    // There is no fixture here to empty the shared registry, so the test does it for those that
    // follow.
    Kinds().clear();
}

} // namespace
} // namespace lumora::scene
