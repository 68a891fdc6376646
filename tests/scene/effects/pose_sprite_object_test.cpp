/*
 * Tests the pose sprite, which plays a list of items, each giving a frame, a duration, a place, an
 * angle and a scale. BeforePlay shows the first item of the range and each Action is one tick,
 * which may move on to the next item, follow a path or run a macro. A pose is a named range of
 * items with its own loop, return and flip settings. Item numbers such as FCount start at 1, while
 * FFrames is indexed from 0. The later tests cover scrolling, copying, editing in design mode and
 * children that follow the sprite's transform.
 */
#include "scene/effects/pose_sprite_object.h"

#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/effect_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/interpreter.h"
#include "support/region_sides.h"
#include "support/test_output.h"
#include "sprite_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

class PoseSpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    // The strip has three frames of 40 x 30 side by side, so the last one starts at x 80 and ends
    // at 120.
    void SetUp() override { scene.Images.push_back(test::StripImage(3, 40, 30, 3)); }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& text)
    {
        const QByteArray bytes = test::SpriteRecord(kPoseSpriteKindCode, text);
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A pose sprite of the scene on the three-frame image with the property text applied.
    TDGObjSpriteEx* Sprite(const QString& props)
    {
        // Properties are applied after the parent and the image are set and before the scene takes
        // the sprite. Every call adds another sprite with the same name, so tests go by the
        // returned pointer and not by the name.
        auto owned = std::make_unique<TDGObjSpriteEx>();
        TDGObjSpriteEx* s = owned.get();
        s->FName = QStringLiteral("P");
        s->SetParentScene(&scene);
        s->FID = 0;
        s->SetImage(scene.ImageOfID(0));
        for (const QString& line : props.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
            // Only the first colon separates the key from its value.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            s->SetPropText(line.left(colon), line.mid(colon + 1));
        }
        scene.AddObject(std::move(owned));
        return s;
    }
    // Four items of frames 1, 2, 3, 1 for 2 ticks each at x 0, 10, 20, 30.
    static QString FourItems()
    {
        return QStringLiteral("MaxItems:4\rItem:1,2,0,0,\rItem:2,2,10,0,\rItem:3,2,20,0,\rItem:1,2,30,0,\r");
    }
    // Records the item shown after each tick, so the item that BeforePlay puts up is not an entry
    // of its own.
    std::vector<int> Play(TDGObjSpriteEx& s, int ticks)
    {
        std::vector<int> seen;
        for (int t = 0; t < ticks; ++t) {
            s.Action();
            seen.push_back(s.FCount);
        }
        return seen;
    }

    test::RecordingScriptHost host;
    test::TImageScene scene;
};

TEST_F(PoseSpriteTest, ItemAndPoseLinesReadLeniently)
{
    struct Case {
        const char* line;
        bool kept;
        TFrameItem item;
    };
    // The fields are frame, duration, x, y, angle and the two scales. Four are needed; a missing
    // angle is 0 and a missing scale is 1. Frame 0, a line that is too short and a frame that is
    // no number give no item. The closing comma is optional.
    const std::vector<Case> cases = {
        {"3,4,10.00,20.00,0.00,1.00,1.00,", true, {3, 4, 10, 20, 0, 1, 1}},
        {"0,4,1,1,", false, {}},
        {"3,4,10,20", true, {3, 4, 10, 20, 0, 1, 1}},
        {"3,4,10,20,45,2,0.5,", true, {3, 4, 10, 20, 45, 2, 0.5f}},
        {"3", false, {}},
        {"x,4,1,1", false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<TFrameItem> item = TFrameItem::CreateFromString(QString::fromLatin1(c.line));
        ASSERT_EQ(item.has_value(), c.kept) << c.line;
        if (!item)
            continue;
        EXPECT_EQ(item->fiFrame, c.item.fiFrame) << c.line;
        EXPECT_EQ(item->fiInterval, c.item.fiInterval) << c.line;
        EXPECT_EQ(QPointF(item->fiX, item->fiY), QPointF(c.item.fiX, c.item.fiY)) << c.line;
        EXPECT_EQ(item->fiAngle, c.item.fiAngle) << c.line;
        EXPECT_EQ(QPointF(item->fiScaleX, item->fiScaleY), QPointF(c.item.fiScaleX, c.item.fiScaleY)) << c.line;
    }
    // Written with two decimals and a closing comma, a form that the reader accepts again, as the
    // first case shows.
    EXPECT_EQ((TFrameItem{3, 4, 10, 20, 0, 1, 1}).ToString(), QStringLiteral("3,4,10.00,20.00,0.00,1.00,1.00,"));
    // After the name come the first and last item, the loop count, and the flags for return,
    // horizontal flip and vertical flip.
    const TDGSpritePose pose = TDGSpritePose::CreateFromString(QStringLiteral("walk,3,6,2,1,1,0,"));
    EXPECT_EQ(pose.FName, QStringLiteral("walk"));
    EXPECT_EQ(std::tuple(pose.FStart, pose.FEnd, pose.FLoopCount), std::tuple(3, 6, 2));
    EXPECT_TRUE(pose.FReturn);
    EXPECT_TRUE(pose.FFlipX);
    EXPECT_FALSE(pose.FFlipY);
    EXPECT_EQ(pose.ToString(), QStringLiteral("walk,3,6,2,1,1,0,"));
}

TEST_F(PoseSpriteTest, RecordsRoundTripAndBrokenRecordsAreRefused)
{
    std::unique_ptr<TDGObjBase> object =
        Read("Name:P\rMaxItems:2\rRelative:1\rItem:2,3,5,6,\rItem:0,1,1,1,\rItem:1,1,7,8,\rPose:run,1,2,0,0,1,1,\r");
    ASSERT_NE(object, nullptr);
    auto* s = dynamic_cast<TDGObjSpriteEx*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FStyle, kPoseSpriteKindCode);
    EXPECT_TRUE(s->FRelativePos);
    ASSERT_EQ(s->FFrames.size(), 2u); // the item without a frame is dropped
    EXPECT_EQ(s->FFrames[1].fiX, 7);
    ASSERT_EQ(s->FPoses.size(), 1u);
    EXPECT_TRUE(s->FPoses[0].FFlipY);

    QByteArray bytes;
    ASSERT_TRUE(s->Write(bytes));
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> again = scene.ReadAnObject(reader, kVersion);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), s->GetPropsText());
    // No cut record may give an object, so each length from 0 up to one byte short is tried.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        const QByteArray head = bytes.left(n);
        base::ByteReader cut(head);
        EXPECT_EQ(scene.ReadAnObject(cut, kVersion), nullptr) << n;
    }
    // The fixed seed repeats the same 200 damaged records in every run. No values are checked:
    // whatever still reads as an object has to get through BeforePlay, five ticks and a draw.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        QByteArray garbled = bytes;
        for (int k = 0; k < 4; ++k)
            garbled[qsizetype(random() % std::uint32_t(garbled.size()))] = char(random());
        // Puts the kind code back in case it was hit, so each record goes to the pose sprite's own
        // reader.
        garbled[2] = char(kPoseSpriteKindCode);
        base::ByteReader r(garbled);
        if (std::unique_ptr<TDGObjBase> o = scene.ReadAnObject(r, kVersion)) {
            // The object is not added to the scene, so its parent has to be set by hand before it
            // plays.
            o->SetParentScene(&scene);
            o->BeforePlay();
            for (int t = 0; t < 5; ++t)
                o->Action();
            base::TDGDibContext context(64, 48);
            o->Draw(context);
        }
    }
}

TEST_F(PoseSpriteTest, ItemsPlayThroughTheirRange)
{
    struct Case {
        const char* props;
        std::vector<int> items; // after each tick
    };
    // The first item appears one tick shorter than its 2 ticks, because BeforePlay has already
    // shown it before the first tick. The backward range 4 to 2 counts down and, without Return,
    // jumps from 2 back to 4.
    const std::vector<Case> cases = {
        // Ping-pong over 1..4 for 2 ticks each: the turning items show a tick longer.
        {"StartFrame:1\rEndFrame:4\rReturn:1\r", {1, 2, 2, 3, 3, 4, 4, 4, 3, 3, 2, 2, 1, 1, 1, 2}},
        // Backward range without ping-pong, wrapping to its start.
        {"StartFrame:4\rEndFrame:2\rReturn:0\r", {4, 3, 3, 2, 2, 4, 4, 3}},
    };
    for (const Case& c : cases) {
        TDGObjSpriteEx* s = Sprite(FourItems() + QString::fromLatin1(c.props));
        s->FLocated = false;
        s->BeforePlay();
        EXPECT_EQ(Play(*s, int(c.items.size())), c.items) << c.props;
    }
}

TEST_F(PoseSpriteTest, ASelectedPoseRestartsItsRangeMirrored)
{
    TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:6\rItem:1,1,0,0\rItem:2,1,0,0\rItem:3,1,0,0\r"
                                              "Item:1,1,0,0\rItem:2,1,0,0\rItem:3,1,0,0\rPose:walk,3,6,2,1,1,0,\r"));
    s->FLocated = false;
    s->BeforePlay();
    s->Action();
    // The pose is chosen by its text; the number is not used. It takes effect at once, without a
    // tick: item 3 is the start of the pose, and its flags 1 and 0 become a horizontal flip of -1
    // and a vertical one of 1.
    s->SetValue(pcPose, 0, QStringLiteral("walk"), nullptr);
    EXPECT_EQ(s->FCount, 3);
    EXPECT_EQ(s->FFlipX, -1);
    EXPECT_EQ(s->FFlipY, 1);
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(s->GetValue(pcPose, number, text, object), kValueText);
    EXPECT_EQ(text, QStringLiteral("walk"));
    s->SetValue(pcPose, 0, QStringLiteral("Walk"), nullptr); // names are compared exactly
    // An unknown name leaves the current pose as it is.
    EXPECT_EQ(s->FCurrentPose, QStringLiteral("walk"));
    // Setting the range by hand ends the pose, so its name reads as empty afterwards.
    s->SetValue(pcPlayTo, 5, QString(), nullptr);
    s->GetValue(pcPose, number, text, object);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(PoseSpriteTest, RelativeItemsWalkTheSprite)
{
    // In relative mode an item's place counts as a distance from the item before it. From 100 the
    // items at 10 and 20 lead to 110 and 120; adding each x outright would give 130. A sprite
    // flipped to -1 walks the other way, to 90 and 80.
    for (int flip : {1, -1}) {
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:3\rItem:1,1,0,0\rItem:2,1,10,0\rItem:3,1,20,0\r"
                                                  "StartFrame:1\rEndFrame:3\rReturn:0\rRelative:1\r"
                                                  "Region:-1000,-1000,1000,1000\r"));
        s->Fx = 100;
        s->FFlipX = static_cast<std::int16_t>(flip);
        s->BeforePlay();
        std::vector<float> xs;
        for (int t = 0; t < 2; ++t) {
            s->Action();
            xs.push_back(s->Fx);
        }
        EXPECT_EQ(xs, (std::vector<float>{100.0f + 10 * flip, 100.0f + 20 * flip})) << flip;
    }
    TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:2\rItem:1,1,0,0\rItem:2,1,10,5\r"));
    // Items that are not relative hold places in the scene, so moving the sprite shifts all of
    // them by the same amount: 0 and 10 become 50 and 60, and y is untouched.
    s->SetXPos(50);
    EXPECT_EQ(s->FFrames[0].fiX, 50);
    EXPECT_EQ(s->FFrames[1].fiX, 60);
    EXPECT_EQ(s->FFrames[1].fiY, 5);
}

TEST_F(PoseSpriteTest, OutOfRangeCountsAndFramesStayBounded)
{
    TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:-5\rItem:9,1,0,0\r"));
    s->Changed();
    // The count is kept as read, so that it is written back the same, but a negative count holds
    // no items and the Item line is ignored.
    EXPECT_EQ(s->FMaxItems, -5);
    EXPECT_TRUE(s->FFrames.empty());
    s->BeforePlay();
    s->Action();
    s->SetValue(pcCount, -1, QString(), nullptr);
    EXPECT_TRUE(s->FFrames.empty());
    // Raising the count fills the list up with new items, although the sprite had none before.
    s->SetValue(pcCount, 3, QString(), nullptr);
    EXPECT_EQ(s->FFrames.size(), 3u);

    struct Case {
        const char* props;
        int frame; // the frame field, 1-based
    };
    for (const Case& c : {Case{"MaxItems:1\rItem:9,1,0,0\r", 9}, Case{"MaxItems:1\rItem:1,1,0,0\r", 7}}) {
        TDGObjSpriteEx* t = Sprite(QString::fromLatin1(c.props));
        t->BeforePlay();
        // Set after BeforePlay, which takes the frame from the item and would overwrite it.
        t->FFrame = static_cast<std::int16_t>(c.frame);
        base::TDGDibContext context(200, 100);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        // The context owns the canvas from the attach on, so this pointer may be used only while
        // the context exists.
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        t->Draw(context);
        const auto ops = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(ops.size(), 1u) << c.props;
        EXPECT_LE(ops[0].Src.right(), 120) << c.props;
        // Frames 9 and 7 do not exist in a strip of three. Drawing falls back to the last one
        // instead of reading past the image.
        EXPECT_EQ(ops[0].Src.x(), 80) << c.props; // the image's last frame
    }
}

TEST_F(PoseSpriteTest, PathsMoveASpriteThatItsItemsDoNotPlace)
{
    // While the items place the sprite, a path would compete with them for its position, so PathTo
    // starts nothing. Otherwise the 20 pixels take four steps of 5, and ten ticks are ample.
    for (bool located : {false, true}) {
        host.Log.clear();
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:1\rItem:1,1,0,0\rStep:5\rRegion:-1000,-1000,1000,1000\r"));
        s->FLocated = located;
        auto macro = std::make_unique<TMacroList>(QStringLiteral("moved"));
        ASSERT_TRUE(s->SetMacro(ecMove, macro));
        s->BindMacros();
        s->BeforePlay();
        scene.PathTo(s, 20, 0);
        EXPECT_EQ(s->FPathMoving, !located);
        for (int t = 0; t < 10; ++t)
            s->Action();
        EXPECT_FALSE(s->FPathMoving);
        EXPECT_EQ(s->Fx, located ? 0 : 20) << located;
        int ends = 0;
        // The move macro's third value is 1 at the end of a path. Counting just those entries
        // shows that the end is reported once and not again on the ticks after it.
        for (const auto& r : host.Log)
            ends += r.code == ecMove && r.v3 == 1;
        EXPECT_EQ(ends, located ? 0 : 1) << located;
    }
}

TEST_F(PoseSpriteTest, WanderBounceOnAScrolledSceneStaysInItsRegion)
{
    SeedScriptRandom(11);
    // With the scene scrolled by 200, path points and sprite positions differ by that amount, so
    // mixing up the two would put the sprite outside its region.
    scene.SetScrollPos(QPointF(200, 0));
    TDGObjSpriteEx* s = Sprite(QStringLiteral("AutoMove:1\rRegion:0,0,100,100\r"));
    s->FLocated = false;
    for (int round = 0; round < 10; ++round) {
        // Each round starts again at the right side of the region and collides without a partner
        // object, which makes the sprite pick a new random place.
        s->Fx = 99;
        s->FAutoMoving = true;
        s->CollideAction(nullptr, 4);
        // Set at a random point of the region, with a path of no length.
        EXPECT_GE(s->Fx, 0);
        EXPECT_LE(s->Fx, 100);
        ASSERT_EQ(s->FPathObj.Count(), 1);
        // The only point of the path is the sprite's own place less the scroll: at x 60 the point
        // is at -140.
        EXPECT_NEAR(s->FPathObj.GetPoint(0).x() + 200, s->Fx, 0.5);
    }
}

TEST_F(PoseSpriteTest, RendersItsItemsTurnedAndScaled)
{
    TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:3\rItem:1,1,20,40,0,1,1\rItem:2,1,90,40,30,1.2,1.2\r"
                                              "Item:3,1,160,40,-20,0.8,1.4\rStartFrame:1\rEndFrame:3\rReturn:0\r"));
    s->BeforePlay();
    base::TDGDibContext context(240, 120);
    context.BeginScene();
    context.FillRect(QRectF(0, 0, 240, 120), 0xF0F0F0, 100);
    for (int t = 0; t < 3; ++t) {
        // Drawn before the tick, so the first item is seen too. Each item lasts one tick, and the
        // three pictures end up on the same bitmap.
        s->Draw(context);
        s->Action();
    }
    context.EndScene();
    // The first item covers x 20 to 60 and y 40 to 70, so this point must no longer have the
    // ground's colour.
    EXPECT_NE(context.Bitmap()->pixel(50, 65), 0xFFF0F0F0u);
    EXPECT_FALSE(lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("pose_sprite_object_items")).isEmpty());
}

TEST_F(PoseSpriteTest, AScrollCarriesRegionItemsAndPlace)
{
    struct Case {
        bool relative, locked;
        float regionLeft, itemX, frameX;
    };
    // A scroll by 15 moves the region from 0 to 15 and FrameX from 10 to 25. Items move along only
    // when they hold scene places; relative ones are distances and stay 10. A locked sprite keeps
    // everything where it is.
    for (const Case& c : {Case{false, false, 15, 25, 25}, Case{true, false, 15, 10, 25}, Case{false, true, 0, 10, 10}}) {
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:1\rItem:1,1,10,0\rRegion:0,0,100,100\r"));
        s->FRelativePos = c.relative;
        s->FLocked = c.locked;
        s->FrameX = 10;
        s->ChangePosition(15, 5);
        EXPECT_EQ(s->FRegion.left(), c.regionLeft) << c.relative << c.locked;
        EXPECT_EQ(s->FFrames[0].fiX, c.itemX) << c.relative << c.locked;
        EXPECT_EQ(s->FrameX, c.frameX) << c.relative << c.locked;
    }
}

TEST_F(PoseSpriteTest, BeforePlayShowsTheFirstItemWithoutAnEvent)
{
    struct Case {
        int start;
        int item; // 1-based
    };
    // A start outside the list is brought to its nearest end: 9 becomes item 3 and 0 becomes item
    // 1.
    for (const Case& c : {Case{2, 2}, Case{9, 3}, Case{0, 1}}) {
        host.Log.clear();
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:3\rItem:1,4,0,0\rItem:2,5,10,5\rItem:3,6,20,7\r"));
        s->FStartFrame = c.start;
        auto macro = std::make_unique<TMacroList>(QStringLiteral("changed"));
        ASSERT_TRUE(s->SetMacro(ecUser, macro));
        s->BindMacros();
        // The first item must be loaded even for a sprite that is not active yet, so that it
        // stands in the right place when shown.
        s->FActive = false;
        s->BeforePlay();
        const TFrameItem& item = s->FFrames[std::size_t(c.item - 1)];
        EXPECT_EQ(s->FCount, c.item) << c.start;
        EXPECT_EQ(s->FFrame, item.fiFrame) << c.start;
        EXPECT_EQ(s->FSpeed, item.fiInterval) << c.start;
        EXPECT_EQ(s->Fx, item.fiX) << c.start;
        EXPECT_EQ(s->Fy, item.fiY) << c.start;
        // The ecUser macro runs when playing moves on to another item, not when the first one is
        // set up.
        EXPECT_TRUE(host.Log.empty()) << c.start;
    }
}

TEST_F(PoseSpriteTest, ACopyGoesOnAlongThePath)
{
    TDGObjSpriteEx* s = Sprite(QStringLiteral("Step:5\rRegion:-1000,-1000,1000,1000\r"));
    s->FLocated = false;
    s->BeforePlay();
    s->MoveTo(50, 0);
    // Two ticks bring the sprite part of the way, so the copy has to take over the position within
    // the path as well as its points.
    s->Action();
    s->Action();
    TDGObjSpriteEx copy;
    copy.CopyFrom(*s);
    EXPECT_TRUE(copy.FAutoMoving);
    ASSERT_EQ(copy.FPathObj.Count(), s->FPathObj.Count());
    EXPECT_EQ(copy.FPathObj.Index(), s->FPathObj.Index());
    EXPECT_EQ(copy.FPathObj.GetPoint(copy.FPathObj.Count() - 1), s->FPathObj.GetPoint(s->FPathObj.Count() - 1));
}

TEST_F(PoseSpriteTest, DesignModeWritesEditsBackIntoTheCurrentItem)
{
    struct Case {
        bool design;
        float item1X, item2X; // after the sprite is moved from (0, 0) to (70, 30)
    };
    // In design mode an edit belongs to the current item alone: item 1 goes to 70 and item 2 stays
    // 10. Otherwise the whole row moves by 70, so item 2 goes to 80, and an angle set by script
    // does not reach the item.
    for (const Case& c : {Case{true, 70, 10}, Case{false, 70, 80}}) {
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:2\rItem:1,1,0,0\rItem:2,3,10,5,40,1,1\r"));
        s->BeforePlay();
        s->DesigningMode = c.design;
        s->SetPosition(70, 30);
        EXPECT_EQ(s->FFrames[0].fiX, c.item1X) << c.design;
        EXPECT_EQ(s->FFrames[1].fiX, c.item2X) << c.design;
        s->SetValue(pcAngle, 15, QString(), nullptr);
        EXPECT_EQ(s->FFrames[0].fiAngle, c.design ? 15 : 0) << c.design;
    }
    // Choosing another item takes its values instead of writing over it.
    TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:2\rItem:1,1,0,0\rItem:2,3,10,5,40,1,1\r"));
    s->BeforePlay();
    s->DesigningMode = true;
    // The new number differs from FPreItem, which tells Changed that another item was chosen. It
    // then loads that item; writing back first would put the sprite's x of 0 over the item's 10.
    s->FCount = 2;
    s->Changed();
    EXPECT_EQ(s->FPreItem, 2);
    EXPECT_EQ(s->Fx, 10);
    EXPECT_EQ(s->FAngle, 40);
    EXPECT_EQ(s->FSpeed, 3);
    EXPECT_EQ(s->FFrames[1].fiX, 10);
}

TEST_F(PoseSpriteTest, DrawDesignShowsTheItemsOfItsMode)
{
    struct Shown {
        float x;
        bool full;
    };
    struct Case {
        int mode;
        std::vector<Shown> shown;
    };
    const QString props = QStringLiteral("MaxItems:3\rItem:1,1,0,10\rItem:2,1,50,10\rItem:3,1,100,10\r");
    // The current item is 2, at x 50, drawn at 45 because the offset 5 is subtracted. Mode 1 adds
    // the item before it, mode 2 the one after it, mode 3 both, and mode 0 none. The neighbours
    // are drawn fainter, and the list gives the drawing order.
    for (const Case& c : {Case{1, {{-5, false}, {45, true}}}, Case{2, {{45, true}, {95, false}}},
                          Case{3, {{95, false}, {45, true}, {-5, false}}}, Case{0, {{45, true}}}}) {
        TDGObjSpriteEx* s = Sprite(props);
        s->BeforePlay();
        s->FCount = 2;
        s->ShowMode = static_cast<std::uint8_t>(c.mode);
        base::TDGDibContext context(200, 100);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        s->DrawDesign(context, 5, 0);
        const auto ops = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(ops.size(), c.shown.size()) << c.mode;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            EXPECT_NEAR(ops[i].DeviceRect().x(), c.shown[i].x, 0.5) << c.mode << " " << i;
            EXPECT_EQ(ops[i].Opacity > 0.9f, c.shown[i].full) << c.mode << " " << i;
        }
    }
    TDGObjSpriteEx* s = Sprite(props);
    s->BeforePlay();
    s->FCount = 2;
    s->ShowMode = 3;
    base::TDGDibContext context(200, 60);
    context.BeginScene();
    context.FillRect(QRectF(0, 0, 200, 60), 0xF0F0F0, 100);
    // The negative offset shifts the picture to the right, so the item at x 0 appears at 20 and is
    // not cut off at the bitmap's edge.
    s->DrawDesign(context, -20, 0);
    context.EndScene();
    EXPECT_FALSE(lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("pose_sprite_object_design")).isEmpty());
}

TEST_F(PoseSpriteTest, AChildOfItsOwnTransformKeepsItsDistanceThroughTheItems)
{
    struct Case {
        float angle;
        QPointF child; // the child's corner once the second item shows
    };
    // The sprite is 40 x 30, the child 10 x 10 at (60, 0); the second item stands at (100, 0).
    for (const Case& c : {Case{0, QPointF(160, 0)}, Case{180, QPointF(70, 20)}}) {
        TDGObjSpriteEx* s = Sprite(QStringLiteral("MaxItems:2\rItem:1,1,0,0\rItem:2,1,100,0,%1,1,1\r"
                                                  "TransChilds:1\rStartFrame:1\rEndFrame:2\rReturn:0\r")
                                       .arg(c.angle));
        // Both sprites stay in the scene, and the child finds its parent by name, so each round
        // needs names of its own.
        s->FName = QStringLiteral("P%1").arg(c.angle);
        auto owned = std::make_unique<TDGObjBase>();
        TDGObjBase* child = owned.get();
        child->FName = QStringLiteral("C%1").arg(c.angle);
        child->FOwnTransform = true;
        child->Fx = 60;
        child->FWidth = child->FHeight = 10;
        scene.AddObject(std::move(owned));
        // Comes after AddObject, because the name is looked up in the scene the child belongs to.
        child->SetParentName(s->FName);
        ASSERT_EQ(child->ParentObject(), s);
        s->BeforePlay();
        s->Action();
        ASSERT_EQ(s->FCount, 2);
        EXPECT_NEAR(child->Fx, c.child.x(), 0.01) << c.angle;
        EXPECT_NEAR(child->Fy, c.child.y(), 0.01) << c.angle;
    }
}

TEST_F(PoseSpriteTest, RegionSidesAreSetAndReadByCode)
{
    test::ExpectRegionSidesByCode(*Sprite(QString()));
}

} // namespace
} // namespace lumora::scene
