/*
 * Tests single scene objects: event variables, hit tests, collisions, pointer input, drag and
 * drop, swipes and flags. Most tests use a Stage, which places objects by writing their fields
 * directly, so the setup itself fires no events. A test then calls a move, a mouse method or a
 * setter, and compares the macros recorded by the script host, in order, with the expected codes.
 * Deletion comes in two stages: a macro only queues an object, and FreeQueuedObjects destroys it
 * later. Raw pointers therefore stay usable until that call, and an ObjRef shows whether the
 * object is gone.
 */
#include "scene/core/scene_object.h"

#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using Gesture = TDGObjBase::TGestureInfo;

// A picture whose alpha is 255 where mask has '#'.
std::unique_ptr<base::TDibObject> Picture(const std::vector<std::string>& mask)
{
    // The first row sets the width for the whole mask, so the mask must have at least one row and
    // all rows the same length.
    const int h = int(mask.size());
    const int w = int(mask[0].size());
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[std::size_t(y)][std::size_t(x)] == '#')
                image.setPixel(x, y, 0xFF000000);
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->AssignBitmap(image);
    // The alpha buffer belongs to the assigned image, so it is created after AssignBitmap.
    dib->CreateAlphaBuffer();
    return dib;
}

std::unique_ptr<base::TDibObject> Solid(int w, int h)
{
    return Picture(std::vector<std::string>(std::size_t(h), std::string(std::size_t(w), '#')));
}

// Members are destroyed in reverse order, so the host, declared first, outlives the scene that
// reports to it. The vector owns the pictures; objects hold only plain pointers to them.
struct Stage {
    test::RecordingScriptHost host;
    TDGScene scene;
    std::vector<std::unique_ptr<base::TDibObject>> pictures;

    // The scene owns the object, and the returned pointer is good until the scene frees it. The
    // scene is not playing, so the object enters at once and Object(index) follows the order of
    // the calls. Writing the fields bypasses the setters, which is why UpdateLocalRect has to be
    // called here. FOrgPos is the home position that a cancelled drag returns to.
    TDGObjBase* Add(const char* name, float x, float y, int w, int h, std::unique_ptr<base::TDibObject> picture = {})
    {
        auto* o = new TDGObjBase;
        o->FName = QString::fromLatin1(name);
        scene.AddObject(std::unique_ptr<TDGObjBase>(o));
        if (picture) {
            o->FDib = picture.get();
            pictures.push_back(std::move(picture));
        }
        o->FWidth = w;
        o->FHeight = h;
        o->Fx = x;
        o->Fy = y;
        o->UpdateLocalRect();
        o->FOrgPos = QPointF(x, y);
        return o;
    }
    // Gives the object a macro for one event code. The text matters: the host acts on forms such
    // as "delete:C2" or "handled:1", while plain words like "hit" only leave a record.
    void On(TDGObjBase* o, int code, const char* text)
    {
        auto macro = std::make_unique<TMacroList>(QString::fromLatin1(text));
        o->SetMacro(code, macro);
        o->BindMacros();
    }
    // Codes in the order the macros ran, so one comparison checks number, kind and sequence.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& r : host.Log)
            codes.push_back(r.code);
        return codes;
    }
};

// ---- event variables ----

TEST(SceneObjectEvents, EventVariablesByCode)
{
    using Src = TDGObjBase::TEventSource;
    // Source says where a variable gets its value before the macro runs, and back says which event
    // value receives it afterwards. For ecSwipe, "$Handled" starts as zero and is written back to
    // Value1, which the swipe test below relies on.
    const struct {
        int code;
        std::size_t count;
        const char* name; // the last variable
        Src source, back;
    } rows[] = {
        {ecMove, 3, "$EndPath", Src::Value3, Src::None},
        {ecCollide, 2, "$CollidedEdge", Src::Value2, Src::None},
        {18, 1, "$Key", Src::Text, Src::Text},
        {ecMouseWheel, 3, "$Delta", Src::TextAsInteger, Src::None},
        {ecSwipe, 5, "$Handled", Src::Zero, Src::Value1},
        {34, 3, "$ApplicationString", Src::Text, Src::None},
        {61, 1, "$Key", Src::Text, Src::None},
    };
    for (const auto& row : rows) {
        const auto vars = TDGObjBase::EventVariables(row.code);
        ASSERT_EQ(vars.size(), row.count) << row.code;
        EXPECT_STREQ(vars.back().name, row.name) << row.code;
        EXPECT_EQ(vars.back().source, row.source) << row.code;
        EXPECT_EQ(vars.back().copiedBackTo, row.back) << row.code;
    }
    // The table looks only at the last variable, so the middle one of code 34, which is written
    // back, is checked here.
    EXPECT_EQ(TDGObjBase::EventVariables(34)[1].copiedBackTo, Src::Value2);
    // A code without variables gives an empty list, and so do 0 and 100.
    for (int none : {0, int(ecClick), int(ecEnd), int(ecShow), 26, 100})
        EXPECT_TRUE(TDGObjBase::EventVariables(none).empty()) << none;
}

// ---- hit tests ----

TEST(SceneObjectHitTests, FlipsSizesAndKind255AgreeAndStayInTheImage)
{
    // 4 x 3, asymmetric both ways.
    auto picture = Picture({"#...", "##..", "###."});
    // Flips mirror within the object's size, not the image's. With flipX -1 and width 4, x 3 reads
    // image column 4 - 1 - 3 = 0, which is solid in the top row. With width 8, x 7 reads column 0,
    // while x 0 reads column 7, beyond the 4-pixel image, and is empty.
    const struct {
        int flipX, flipY, width, height, kind;
        bool image;
        float x, y;
        bool solid;
    } rows[] = {
        {1, 1, 4, 3, 0, true, 0, 0, true},    {1, 1, 4, 3, 0, true, 3, 0, false},
        {1, 1, 4, 3, 0, true, 2, 2, true},    {1, 1, 4, 3, 0, true, 3, 2, false},
        {1, 1, 4, 3, 0, true, 4, 0, false},   {1, 1, 4, 3, 0, true, 0, 3, false},  // right, bottom edge
        {1, 1, 4, 3, 0, true, -1, 0, false},  {1, 1, 4, 3, 0, true, 1.4f, 1.4f, true},
        {-1, 1, 4, 3, 0, true, 0, 0, false},  {-1, 1, 4, 3, 0, true, 3, 0, true},
        {-1, 1, 4, 3, 0, true, 1, 2, true},   {-1, 1, 4, 3, 0, true, 0, 2, false},
        {1, -1, 4, 3, 0, true, 2, 0, true},   {1, -1, 4, 3, 0, true, 2, 2, false},
        {-1, -1, 4, 3, 0, true, 1, 0, true},  {-1, -1, 4, 3, 0, true, 2, 2, false},
        {-1, -1, 4, 3, 0, true, 3, 2, true},
        // The object wider and taller than its image: nothing beyond the image is solid.
        {1, 1, 8, 6, 0, true, 5, 1, false},   {1, 1, 8, 6, 0, true, 0, 5, false},
        {-1, 1, 8, 6, 0, true, 7, 0, true},   {-1, 1, 8, 6, 0, true, 0, 0, false},
        {-1, -1, 8, 6, 0, true, 7, 5, true},  {-1, -1, 8, 6, 0, true, 8, 5, false},
        // Kind 255 is its rectangle; no image and another kind is nothing.
        {1, 1, 4, 3, 255, false, 3, 2, true}, {1, 1, 4, 3, 255, false, 4, 0, false},
        {-1, 1, 4, 3, 255, false, 0, 0, true}, {1, 1, 4, 3, 0, false, 1, 1, false},
    };
    for (const auto& row : rows) {
        TDGObjBase o;
        o.Fx = 10;
        o.Fy = 20;
        o.FWidth = row.width;
        o.FHeight = row.height;
        o.FFlipX = std::int16_t(row.flipX);
        o.FFlipY = std::int16_t(row.flipY);
        o.FStyle = std::uint8_t(row.kind);
        // The rows share one picture, which the object only points to.
        o.FDib = row.image ? picture.get() : nullptr;
        const std::string where = std::to_string(row.flipX) + "," + std::to_string(row.flipY) + " "
            + std::to_string(row.width) + " kind " + std::to_string(row.kind) + " at "
            + std::to_string(row.x) + "," + std::to_string(row.y);
        EXPECT_EQ(o.IsSolidAt(row.x, row.y), row.solid) << where;
        // IsSolidAt takes coordinates relative to the object and PtInObject takes scene
        // coordinates. The object stands at (10, 20), hence the offsets.
        EXPECT_EQ(o.PtInObject(10 + row.x, 20 + row.y), row.solid) << where;
        // The rectangle is half open: x 0 is inside, x equal to the width is outside. AlphaAt is
        // asked only within it and only with an image, but that includes points beyond a smaller
        // image.
        const bool inRect = row.x >= 0 && row.y >= 0 && row.x < row.width && row.y < row.height;
        if (row.image && inRect) {
            EXPECT_EQ(o.AlphaAt(row.x, row.y), row.solid) << where;
        }
    }
}

// ---- collisions ----

struct CollideRow {
    const char* what;
    float fromX, fromY, toX, toY;
    int moverEdge, otherEdge; // "$CollidedEdge" of each
};

TEST(SceneObjectCollisions, BothObjectsFireWithTheirRecodedEdges)
{
    // Edges inside the object code are left 1, top 2, right 4 and bottom 8. Macros see left 1,
    // right 2, top 4 and bottom 8, so only top and right change numbers.
    const CollideRow rows[] = {
        {"right", 0, 0, 5, 0, 2, 1},   // mover right (4) -> 2, other left (1) -> 1
        {"left", 20, 0, 15, 0, 1, 2},
        {"down", 10, -10, 10, -5, 8, 4}, // mover bottom (8) -> 8, other top (2) -> 4
        {"up", 10, 10, 10, 5, 4, 8},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* mover = s.Add("Mover", row.fromX, row.fromY, 8, 8, Solid(8, 8));
        TDGObjBase* wall = s.Add("Wall", 10, 0, 8, 8, Solid(8, 8));
        mover->FCollide = wall->FCollide = true;
        // With this flag set, the mover would collide only with the object named in
        // FWillCollideObjName.
        mover->FNegCollide = false;
        s.On(mover, ecCollide, "hit");
        s.On(wall, ecCollide, "hit");
        // In the first row the mover's right side goes from 8 to 13 and the wall starts at 10, so
        // three columns overlap. The other rows overlap by three pixels as well.
        mover->SetPosition(row.toX, row.toY);
        ASSERT_EQ(s.Codes(), (std::vector<int>{ecCollide, ecCollide})) << row.what;
        // The object that was hit runs its macro before the mover does.
        // CollideMacroDeletesTheMover depends on this order.
        EXPECT_EQ(s.host.Log[0].sender, QStringLiteral("Wall")) << row.what;
        EXPECT_EQ(s.host.Log[0].eventObject, QStringLiteral("Mover")) << row.what;
        EXPECT_EQ(s.host.Log[0].v2, row.otherEdge) << row.what;
        EXPECT_EQ(s.host.Log[1].sender, QStringLiteral("Mover")) << row.what;
        EXPECT_EQ(s.host.Log[1].eventObject, QStringLiteral("Wall")) << row.what;
        EXPECT_EQ(s.host.Log[1].v2, row.moverEdge) << row.what;
    }
}

TEST(SceneObjectCollisions, StandingObjectsTakeTheEdgeFromTheHitPixel)
{
    Stage s;
    TDGObjBase* a = s.Add("A", 0, 0, 8, 8, Solid(8, 8));
    TDGObjBase* b = s.Add("B", 6, 2, 8, 8, Solid(8, 8));
    // Only B has a macro, so a single entry is expected. The two 4s below are on different scales:
    // the returned one is A's right edge before recoding, the logged one is B's top edge after it.
    s.On(b, ecCollide, "hit");
    // First pixel (6, 2): 6 across and 2 down in A (its right half), 0 and 0 in B (its top).
    EXPECT_EQ(a->CheckCollideWith(*b, 0, 0), 4);
    ASSERT_EQ(s.host.Log.size(), 1u);
    EXPECT_EQ(s.host.Log[0].v2, 4); // top (2) recoded
    EXPECT_TRUE(a->IsCollidedWith(b));
    EXPECT_FALSE(a->IsCollidedWith(nullptr));
    // A covers x 0 to 7 and B now starts at 9, so no pixel is shared.
    b->SetPosition(9, 2); // the images no longer meet
    EXPECT_FALSE(a->IsCollidedWith(b));
}

TEST(SceneObjectCollisions, LevelsNamesAndTransparentPixels)
{
    // Two different levels pass each other unless one is 0: a mover on level 0 still hits a wall
    // on level 2. With negCollide set, only the named object counts, and an empty name matches
    // nothing.
    const struct {
        const char* what;
        int moverLevel, wallLevel;
        bool negCollide;
        const char* named;
        bool holeInWall;
        bool hit;
    } rows[] = {
        {"levels 1 and 2", 1, 2, false, "", false, false},
        {"levels 0 and 2", 0, 2, false, "", false, true},
        {"levels 2 and 2", 2, 2, false, "", false, true},
        {"named object only, no name", 0, 0, true, "", false, false},
        {"named object only, named", 0, 0, true, "Wall", false, true},
        {"named object only, other name", 0, 0, true, "Nobody", false, false},
        {"rectangles meet, pixels do not", 0, 0, false, "", true, false},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* mover = s.Add("Mover", 0, 0, 4, 4, Solid(4, 4));
        // The overlap after the move is the wall's first column, transparent for the hole.
        TDGObjBase* wall = s.Add("Wall", 5, 0, 4, 4,
                                 row.holeInWall ? Picture({".###", ".###", ".###", ".###"}) : Solid(4, 4));
        mover->FCollide = wall->FCollide = true;
        mover->FLevel = std::int16_t(row.moverLevel);
        wall->FLevel = std::int16_t(row.wallLevel);
        mover->FNegCollide = row.negCollide;
        mover->FWillCollideObjName = QString::fromLatin1(row.named);
        s.On(mover, ecCollide, "hit");
        // The mover's right side goes from 4 to 6 and the wall starts at 5, which leaves an
        // overlap one column wide. That column is the transparent one in the last row.
        mover->SetXPos(2);
        EXPECT_EQ(!s.host.Log.empty(), row.hit) << row.what;
    }
}

TEST(SceneObjectCollisions, HugeSizesScanOnlyTheImages)
{
    Stage s;
    TDGObjBase* mover = s.Add("Mover", 0, 0, 8, 8, Solid(8, 8));
    TDGObjBase* wall = s.Add("Wall", 40, 40, 8, 8, Solid(8, 8));
    mover->FCollide = wall->FCollide = true;
    mover->FNegCollide = false;
    s.On(mover, ecCollide, "hit");
    for (TDGObjBase* o : {mover, wall}) {
        // Setting the size does not stretch the picture, so each object has a huge rectangle
        // around an 8 x 8 image in its top left corner.
        o->SetValue(pcWidth, 100000, {}, nullptr);
        o->SetValue(pcHeight, 100000, {}, nullptr);
        o->UpdateLocalRect();
    }
    // If the size were limited on the way in, the rest of the test would prove nothing about large
    // overlaps.
    ASSERT_EQ(mover->FWidth, 100000);
    // The rectangles overlap by almost 10^10 pixels; the images (8 x 8 each) do not meet.
    mover->SetXPos(1);
    mover->SetXPos(1.5f); // off the pixel grid: every pixel through IsSolidAt
    EXPECT_TRUE(s.host.Log.empty());
    // At x 36 the images share columns 40 to 43 but no rows, since the mover is still at y 0. The
    // move to y 36 makes them meet.
    mover->SetXPos(36);
    mover->SetYPos(36);
    EXPECT_FALSE(s.host.Log.empty());

    // Two kind-255 objects of that size meet at their first pixel.
    Stage k;
    // No picture is given, so style 255 makes each whole rectangle solid. The first shared pixel,
    // (10, 10), already decides the hit, and the move of 1 to the right gives the right edge, 4.
    TDGObjBase* a = k.Add("A", 0, 0, 100000, 100000);
    TDGObjBase* b = k.Add("B", 10, 10, 100000, 100000);
    a->FStyle = b->FStyle = 255;
    EXPECT_EQ(a->CheckCollideWith(*b, 1, 0), 4);
}

// ---- walks that run macros ----

TEST(SceneObjectWalks, ChildMoveMacroDeletesASibling)
{
    Stage s;
    TDGObjBase* parent = s.Add("P", 0, 0, 10, 10);
    std::vector<TDGObjBase*> kids;
    for (const char* name : {"C1", "C2", "C3"}) {
        kids.push_back(s.Add(name, 1, 1, 2, 2));
        kids.back()->SetParentName(QStringLiteral("P"));
    }
    // The macro of the first child queues the second for deletion while the parent is still
    // walking its children. The walk has to notice this, skip C2 and still reach C3 exactly once.
    s.On(kids[0], ecMove, "delete:C2");
    s.On(kids[2], ecMove, "moved");
    s.On(parent, ecMove, "moved");
    parent->SetPosition(10, 0);
    EXPECT_EQ(s.Codes(), (std::vector<int>{ecMove, ecMove, ecMove}));
    // The order is C1, C3, P: children move and fire before the parent's own macro.
    EXPECT_EQ(s.host.Log[1].sender, QStringLiteral("C3"));
    // The parent moved by 10, so a child at 1 ends at 11.
    EXPECT_EQ(kids[0]->Fx, 11);
    EXPECT_EQ(kids[1]->Fx, 1); // deleted before its turn
    EXPECT_EQ(kids[2]->Fx, 11); // moved once
    EXPECT_TRUE(kids[2]->FParentSetPos);
    s.scene.FreeQueuedObjects();
    // Four objects were added, and only C2 was queued.
    EXPECT_EQ(s.scene.ObjectCount(), 3);

    // The same position again moves nothing and fires nothing.
    s.host.Log.clear();
    parent->SetPosition(10, 0);
    EXPECT_TRUE(s.host.Log.empty());
    EXPECT_EQ(kids[2]->Fx, 11);
}

TEST(SceneObjectWalks, ShowMacroReparentsASibling)
{
    Stage s;
    TDGObjBase* parent = s.Add("P", 0, 0, 10, 10);
    s.Add("Q", 0, 0, 10, 10);
    TDGObjBase* c1 = s.Add("C1", 0, 0, 2, 2);
    TDGObjBase* c2 = s.Add("C2", 0, 0, 2, 2);
    for (TDGObjBase* c : {c1, c2}) {
        c->SetParentName(QStringLiteral("P"));
        // Written directly, so no ecHide macro runs before the part under test.
        c->FEnabled = false;
    }
    parent->FEnabled = false;
    s.On(c1, ecShow, "reparent");
    s.On(c2, ecShow, "shown");
    // The handler runs inside C1's ecShow, while P is still enabling its children. It moves C2 to
    // Q before the walk gets there, so a child's parent has to be checked at its turn, not only
    // when the walk starts.
    s.host.On(QStringLiteral("reparent"), [](TDGScene& scene, TDGObjBase*) {
        scene.ObjectOfName(u"C2")->SetParentName(QStringLiteral("Q"));
        return RunResult::Completed;
    });
    parent->SetEnabled(true);
    EXPECT_TRUE(c1->FEnabled);
    EXPECT_FALSE(c2->FEnabled); // no longer P's child when P's walk came to it
    // The one entry is C1's; C2 was never shown, so its macro did not run.
    EXPECT_EQ(s.Codes(), (std::vector<int>{ecShow}));
}

TEST(SceneObjectWalks, CollideMacroDeletesTheMover)
{
    Stage s;
    TDGObjBase* mover = s.Add("Mover", 0, 0, 8, 8, Solid(8, 8));
    TDGObjBase* wall = s.Add("Wall", 10, 0, 8, 8, Solid(8, 8));
    TDGObjBase* child = s.Add("Child", 0, 0, 2, 2);
    child->SetParentName(QStringLiteral("Mover"));
    mover->FCollide = wall->FCollide = true;
    mover->FNegCollide = false;
    // The wall fires first, so the mover is already queued for deletion when its own turn comes
    // and its "hit" macro is dropped.
    s.On(wall, ecCollide, "delete:Mover");
    s.On(mover, ecCollide, "hit");
    int moved = 0;
    mover->FOnMoved = [&](TDGObjBase&) { ++moved; };
    // Taken while the object exists: after FreeQueuedObjects the plain pointer may not be used,
    // but the reference can still be asked and gives null.
    const ObjRef ref = mover->Ref();
    mover->SetXPos(5);
    // The wall's macro ran; the mover, queued for deletion, fires nothing more.
    ASSERT_EQ(s.Codes(), (std::vector<int>{ecCollide}));
    EXPECT_EQ(s.host.Log[0].senderAfter, QStringLiteral("Wall"));
    // The queued mover still finishes its move: FOnMoved is called once and the child follows to
    // 5.
    EXPECT_EQ(moved, 1);
    s.scene.FreeQueuedObjects();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(child->Fx, 5);
    child->SetXPos(6); // its parent is gone: nothing follows
    EXPECT_EQ(child->Fx, 6);
}

TEST(SceneObjectWalks, ClickMacroDeletesItsOwnObject)
{
    Stage s;
    TDGObjBase* o = s.Add("Button", 0, 0, 8, 8, Solid(8, 8));
    o->FIgnoreClick = false;
    // Floating makes the object follow the pointer, and automatic drag and drop sends it home when
    // no container takes it.
    o->FFloatWhenClick = true;
    o->FAutoDragDrop = true;
    s.On(o, ecClick, "delete:Button");
    s.On(o, ecMouseUp, "up");
    s.On(o, ecDrop, "drop");
    const ObjRef ref = o->Ref();
    Gesture g;
    g.VertSwipe = true;
    ASSERT_TRUE(o->MouseDown(g, 2, 2));
    // Pressed at (2, 2) and dragged to (30, 30), the object stands at (28, 28). The pointer is
    // still over the same solid pixel, so the release counts as a click.
    o->MouseMove(30, 30);
    EXPECT_TRUE(o->MouseUp(g, 30, 30));
    // The rest of the mouse-up ran on the queued object, which is freed only afterwards.
    EXPECT_EQ(s.Codes(), (std::vector<int>{ecClick, ecMouseUp, ecDrop}));
    EXPECT_EQ(o->Fx, 0); // back at its start
    s.scene.FreeQueuedObjects();
    EXPECT_EQ(ref.Get(), nullptr);
    // Capture and drag must end with the mouse-up, or the scene would go on referring to a freed
    // object.
    EXPECT_EQ(s.scene.CaptureObject(), nullptr);
    EXPECT_EQ(s.scene.DragObject(), nullptr);
}

// ---- pointer ----

TEST(SceneObjectPointer, ClickNeedsDownAndUpOnSolidPixels)
{
    // The button stands at 10 and only its first six columns are solid, so x 12 is column 2 and
    // hits, while x 17 is column 7, inside the rectangle but transparent.
    const struct {
        const char* what;
        bool ignoreClick;
        float downX, upX;
        std::vector<int> codes;
        bool downTaken, upTaken;
    } rows[] = {
        {"ignored by default", true, 12, 12, {}, false, false},
        {"down and up inside", false, 12, 12, {ecMouseDown, ecClick, ecMouseUp}, true, true},
        {"up outside", false, 12, 40, {ecMouseDown, ecMouseUp}, true, false},
        {"up on a transparent pixel", false, 12, 17, {ecMouseDown, ecMouseUp}, true, false},
        {"down outside", false, 40, 12, {}, false, false},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* o = s.Add("Button", 10, 10, 8, 8, Picture({"######..", "######..", "######..", "######..",
                                                               "######..", "######..", "######..", "######.."}));
        o->FIgnoreClick = row.ignoreClick;
        s.On(o, ecMouseDown, "down");
        s.On(o, ecClick, "click");
        s.On(o, ecMouseUp, "up");
        Gesture g;
        EXPECT_EQ(o->MouseDown(g, row.downX, 12), row.downTaken) << row.what;
        EXPECT_EQ(o->FLeftDown, row.downTaken) << row.what;
        // A release off the solid pixels still fires ecMouseUp after an accepted press, but there
        // is no click and the result is false. Without an accepted press nothing fires.
        EXPECT_EQ(o->MouseUp(g, row.upX, 12), row.upTaken) << row.what;
        EXPECT_FALSE(o->FLeftDown) << row.what;
        EXPECT_EQ(s.Codes(), row.codes) << row.what;
        if (row.downTaken) {
            EXPECT_EQ(s.host.Log[0].v1, row.downX - 10) << row.what; // relative to the object
            EXPECT_EQ(s.host.Log[0].v2, 2) << row.what;
        }
    }
}

TEST(SceneObjectPointer, EnablingClicksClearsIgnoreClick)
{
    // Each of these properties needs the object to receive the mouse, so setting one to 1 also
    // turns off the default FIgnoreClick.
    for (int code : {pcEnableClickEvent, pcSensitive, pcCanFloat}) {
        TDGObjBase o;
        ASSERT_TRUE(o.FIgnoreClick);
        o.SetValue(code, 1, {}, nullptr);
        EXPECT_FALSE(o.FIgnoreClick) << code;
    }
}

TEST(SceneObjectPointer, WheelDoubleClickAndHover)
{
    Stage s;
    TDGObjBase* o = s.Add("O", 10, 10, 8, 8, Solid(8, 8));
    o->FIgnoreClick = false;
    s.On(o, ecMouseWheel, "wheel");
    s.On(o, ecDblClk, "dbl");
    s.On(o, ecMouseOver, "over");
    s.On(o, ecMouseLeave, "leave");
    EXPECT_FALSE(o->MouseWheel(120, 18, 12)); // the right edge is outside
    EXPECT_TRUE(o->MouseWheel(-120, 11, 12));
    EXPECT_TRUE(o->DoubleClick(13, 14));
    EXPECT_TRUE(o->MouseMove(12, 12));
    EXPECT_TRUE(o->MouseMove(13, 12)); // still inside: no second MouseOver
    EXPECT_FALSE(o->MouseMove(30, 12));
    // Six calls leave four events: the wheel outside the object and the second move inside it add
    // nothing.
    ASSERT_EQ(s.Codes(), (std::vector<int>{ecMouseWheel, ecDblClk, ecMouseOver, ecMouseLeave}));
    // The wheel delta travels as text with its sign, while v1 is relative to the object: 11 - 10 =
    // 1, and 13 - 10 = 3 for the double click.
    EXPECT_EQ(s.host.Log[0].s, QStringLiteral("-120"));
    EXPECT_EQ(s.host.Log[0].v1, 1);
    EXPECT_EQ(s.host.Log[1].v1, 3);
    EXPECT_TRUE(s.host.Log[1].s.isEmpty());
}

// One drag of the ball to (106, 106). dropTarget is the object named by ecDrop, which may be set
// even if the container refuses the ball. The two links are the FDragDropName of the ball and of
// the box, filled only when the drop is accepted.
struct DragRow {
    const char* what;
    bool container;
    int containerFloatId, objectFloatId;
    bool autoDragDrop;
    float endX, endY;
    const char* dropTarget;
    const char* objectLink;
    const char* containerLink;
};

TEST(SceneObjectDragDrop, FloatingObjectsAndContainers)
{
    // An accepted ball is centred: 100 + (20 - 8) / 2 = 106. Float id 0 on the container accepts
    // any id here, while 4 refuses 3 and sends the ball home. A ball without a target stays at 105
    // unless it has automatic drag and drop.
    const DragRow rows[] = {
        {"onto a container with float id 0", true, 0, 3, false, 106, 106, "Box", "Box", "Ball"},
        {"onto a container with the same id", true, 3, 3, false, 106, 106, "Box", "Box", "Ball"},
        {"onto a container with another id", true, 4, 3, false, 5, 0, "Box", "", ""},
        {"no target, auto drag and drop", false, 0, 0, true, 5, 0, "", "", ""},
        {"no target, stays where dropped", false, 0, 0, false, 105, 105, "", "", ""},
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* ball = s.Add("Ball", 0, 0, 8, 8, Solid(8, 8));
        TDGObjBase* box = s.Add("Box", 100, 100, 20, 20, Solid(20, 20));
        // Going home takes the scroll into account: the ball started at 0 and returns to 0 + 5 =
        // 5.
        s.scene.SetScrollPos(QPointF(5, 0));
        ball->FFloatWhenClick = true;
        ball->FIgnoreClick = false;
        ball->FAutoDragDrop = row.autoDragDrop;
        ball->FFloatID = row.objectFloatId;
        ball->FAutoToFront = true;
        box->FContainer = row.container;
        box->FAutoDragDrop = true;
        box->FFloatID = row.containerFloatId;
        s.On(ball, ecDrop, "drop");
        Gesture g;
        ASSERT_TRUE(ball->MouseDown(g, 1, 1)) << row.what;
        EXPECT_EQ(s.scene.CaptureObject(), ball) << row.what;
        // Two objects exist, so index 1 is the last place in the list, which is the front.
        EXPECT_EQ(s.scene.Object(1), ball) << row.what; // brought to the front
        EXPECT_TRUE(ball->MouseMove(106, 106)) << row.what;
        // The ball was grabbed one pixel in, so the pointer at 106 puts it at 105.
        EXPECT_EQ(ball->Fx, 105) << row.what;
        // The box becomes hot as soon as it is a container, even with a float id that will refuse
        // the ball.
        EXPECT_EQ(s.scene.HotContainer(), row.container ? box : nullptr) << row.what;
        ball->MouseUp(g, 106, 106);
        EXPECT_EQ(s.scene.HotContainer(), nullptr) << row.what;
        EXPECT_EQ(s.scene.CaptureObject(), nullptr) << row.what;
        EXPECT_EQ(ball->Fx, row.endX) << row.what;
        EXPECT_EQ(ball->Fy, row.endY) << row.what;
        EXPECT_EQ(ball->FDragDropName, QString::fromLatin1(row.objectLink)) << row.what;
        EXPECT_EQ(box->FDragDropName, QString::fromLatin1(row.containerLink)) << row.what;
        // There is exactly one drop event per drag, with or without a target.
        ASSERT_EQ(s.Codes(), (std::vector<int>{ecDrop})) << row.what;
        EXPECT_EQ(s.host.Log[0].eventObject, QString::fromLatin1(row.dropTarget)) << row.what;
    }
}

TEST(SceneObjectDragDrop, LinksByNameAndReleasing)
{
    Stage s;
    TDGObjBase* ball = s.Add("Ball", 0, 0, 8, 8, Solid(8, 8));
    TDGObjBase* cup = s.Add("Cup", 50, 50, 8, 8, Solid(8, 8));
    TDGObjBase* a = s.Add("A", 100, 100, 20, 20, Solid(20, 20));
    TDGObjBase* b = s.Add("B", 200, 200, 20, 20, Solid(20, 20));
    a->FContainer = b->FContainer = true;
    // Setting the name acts like a drop: the ball is centred in A at 100 + 6 = 106 and both sides
    // are linked.
    a->SetValue(pcDropName, 0, QStringLiteral("Ball"), nullptr);
    EXPECT_EQ(ball->Fx, 106);
    EXPECT_EQ(a->FDragDropName, QStringLiteral("Ball"));
    // Taken by B, the ball no longer stands in A.
    b->ReceiveDrop(QStringLiteral("Ball"));
    EXPECT_EQ(ball->Fx, 206);
    EXPECT_TRUE(a->FDragDropName.isEmpty());
    EXPECT_EQ(ball->FDragDropName, QStringLiteral("B"));
    // B takes another: the ball goes home.
    b->ReceiveDrop(QStringLiteral("Cup"));
    EXPECT_EQ(ball->Fx, 0);
    EXPECT_TRUE(ball->FDragDropName.isEmpty());
    // The cup takes the freed place in B: 200 + (20 - 8) / 2 = 206.
    EXPECT_EQ(cup->Fx, 206);
    // An empty name releases.
    b->SetValue(pcDropName, 0, QString(), nullptr);
    // Released, the cup returns to its original position.
    EXPECT_EQ(cup->Fx, 50);
    EXPECT_TRUE(b->FDragDropName.isEmpty());
}

TEST(SceneObjectPointer, DragRegionUpperLimitsLast)
{
    TDGObjBase o;
    o.FWidth = 30;
    o.FHeight = 10;
    o.FDragRegion = QRectF(QPointF(0, 0), QPointF(20, 100)); // narrower than the object
    // For x, the left limit raises -5 to 0, then the right limit sets 20 - 30 = -10. The right
    // limit comes last and wins when the object is wider than the region. For y, 200 is cut to 100
    // - 10 = 90.
    o.MoveInDragRegion(-5, 200);
    EXPECT_EQ(o.Fx, -10);
    EXPECT_EQ(o.Fy, 90);
    o.FLocked = false;
    // Moves the object and its drag region together: x goes from -10 to -7 and the region's left
    // side from 0 to 3. A locked object ignores the call.
    o.ChangePosition(3, 4);
    EXPECT_EQ(o.Fx, -7);
    EXPECT_EQ(o.FDragRegion.left(), 3);
    o.FLocked = true;
    o.ChangePosition(3, 4);
    EXPECT_EQ(o.Fx, -7);
}

// ---- swipe ----

TEST(SceneObjectPointer, SwipeHandledOnlyByACompletedRun)
{
    // A cleared swipe flag means the macro handled the gesture. The answer comes back in event
    // value 1, which holds the pointer's x before that, so it may be read only after a completed
    // run; otherwise the nonzero x of a stopped macro would pass for "handled".
    const struct {
        const char* macro;
        bool designing;
        bool cleared;
    } rows[] = {
        {"handled:1", false, true},
        {"handled:0", false, false}, // the host copies back "$Handled" = 0
        {"error", false, false},     // stopped: event value 1 still holds the pointer's x
        {"handled:1", true, false},  // nothing runs while designing
    };
    for (const auto& row : rows) {
        Stage s;
        TDGObjBase* o = s.Add("O", 10, 10, 8, 8, Solid(8, 8));
        o->FIgnoreClick = false;
        s.On(o, ecSwipe, row.macro);
        Gesture g;
        g.HorzSwipe = true;
        ASSERT_TRUE(o->MouseDown(g, 15, 12));
        // Switched on after the press, so that the mouse-down is still accepted and only the
        // release happens while designing.
        s.scene.SetDesigning(row.designing);
        o->MouseUp(g, 15, 12);
        EXPECT_EQ(!g.HorzSwipe, row.cleared) << row.macro << row.designing;
        EXPECT_FALSE(g.VertSwipe);
    }
}

// ---- flags and the hot pulse ----

TEST(SceneObjectFlags, HidingClearsFocusAndPressAndFiresOnce)
{
    Stage s;
    TDGObjBase* o = s.Add("O", 0, 0, 8, 8);
    s.On(o, ecHide, "hide");
    s.On(o, ecShow, "show");
    o->SetFocus();
    o->FLeftDown = true;
    o->SetEnabled(false);
    // The second call changes nothing, so only one ecHide is recorded.
    o->SetEnabled(false);
    EXPECT_EQ(s.scene.FocusedObject(), nullptr);
    EXPECT_FALSE(o->FLeftDown);
    o->SetEnabled(true);
    EXPECT_EQ(s.Codes(), (std::vector<int>{ecHide, ecShow}));
    o->SetFocus();
    o->SetActive(false);
    EXPECT_EQ(s.scene.FocusedObject(), nullptr);
    // The caret does not follow the rules of focus: the object was made inactive just above and
    // still gets it.
    o->ShowCaret(3);
    EXPECT_EQ(s.scene.CaretObject(), o);
    EXPECT_EQ(s.scene.CaretPosition(), 3);
    o->HideCaret();
    EXPECT_EQ(s.scene.CaretObject(), nullptr);
}

TEST(SceneObjectFlags, HotHighlightPulses)
{
    TDGObjBase o;
    // The starting values lie outside the expected range on the opposite sides, so the first frame
    // replaces both.
    int low = 100, high = 0;
    for (int frame = 0; frame < 60; ++frame) {
        o.PulseHotTrack();
        low = std::min(low, int(o.FHotOpacity));
        high = std::max(high, int(o.FHotOpacity));
    }
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 85);
    // An opacity set beyond the range by a script comes back into it.
    o.FHotOpacity = 100;
    // The step points upwards, away from the range, so the pulse must turn round by itself and not
    // climb further.
    o.FHotDelta = 5;
    for (int frame = 0; frame < 5; ++frame)
        o.PulseHotTrack();
    EXPECT_EQ(o.FHotOpacity, 80);
}

} // namespace
} // namespace lumora::scene
