/*
 * Checks a sprite object's frame stepping, drift, paths, script values, hit tests and drawing on a
 * scene whose two strip images the fixture supplies. The Sprite helper applies property text in
 * the form a record holds and gives the object to the scene, after which the tests call Action
 * themselves, one call per tick. Events raised by macros end up in the recording host's log, which
 * Events filters by code, so loops over cases clear the log first where they count events. Values
 * from a record are mostly kept as written, while the same values set by script are held to a
 * range; several tests depend on that difference.
 */
#include "scene/effects/sprite_object.h"

#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/effect_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/interpreter.h"
#include "support/region_sides.h"
#include "support/test_output.h"
#include "sprite_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <random>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

QByteArray Record(const QByteArray& text) { return test::SpriteRecord(kSpriteKindCode, text); }

using test::StripImage;
using test::TImageScene;

class SpriteTest : public ::testing::Test {
protected:
    // The copy test looks up the sprite's copyFactory in Kinds(), so the kinds have to be
    // registered before a test body runs.
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override
    {
        SeedScriptRandom(7);
        scene.Images.push_back(StripImage(10, 40, 30));    // 0: a strip of ten 40-pixel cells
        scene.Images.push_back(StripImage(3, 40, 30, 3));  // 1: three frames
    }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A sprite of the scene on image id with the given property text applied.
    TDGObjSprite* Sprite(const QString& props = {}, int id = 0)
    {
        // The scene takes ownership at the end, so the returned pointer is for use only while the
        // scene keeps the object. Sprites made in a loop pile up in the same scene.
        auto owned = std::make_unique<TDGObjSprite>();
        TDGObjSprite* s = owned.get();
        s->FName = QStringLiteral("S");
        s->SetParentScene(&scene);
        s->FID = static_cast<std::int16_t>(id);
        s->SetImage(scene.ImageOfID(id));
        s->FHeight = 30;
        s->FMaxCount = 10;
        s->UpdateFrameSize();
        for (const QString& line : props.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            s->SetPropText(line.left(colon), line.mid(colon + 1));
        }
        // The cell size depends on MaxCount, which the property text may just have changed:
        // MaxCount:4 turns the 400-pixel strip's cells from 40 into 100 pixels wide. Without this
        // second call the old size would stay.
        s->UpdateFrameSize();
        scene.AddObject(std::move(owned));
        return s;
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The macro is
    // bound after it is set, so that its event can reach the host.
    void OnMacro(TDGObjSprite& s, int code, const char* text)
    {
        auto macro = std::make_unique<TMacroList>(QString::fromLatin1(text));
        ASSERT_TRUE(s.SetMacro(code, macro));
        s.BindMacros();
    }
    // The events of one code in the log, as (old, new) value pairs.
    std::vector<std::pair<int, int>> Events(int code) const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : host.Log)
            if (r.code == code)
                out.emplace_back(int(r.v1), int(r.v2));
        return out;
    }

    // Declared before the scene, so it is destroyed after the scene and its objects.
    test::RecordingScriptHost host;
    TImageScene scene;
};

// A record keeps Speed -3, ScaleX 0 and Step 0 as they are, though a script could not set them.
// Other values are corrected on reading: stand frame 99 is dropped because it exceeds MaxCount 10,
// Freq 1 becomes 2 and an unreadable SourceFrame becomes -1. The current frame begins at
// StartFrame.
TEST_F(SpriteTest, ReadsTheHandLaidRecordThroughItsKind)
{
    const QByteArray text("Name:S\rDX:2.50\rRegion:10,20,300,180\rReturn:0\rMaxCount:10\rSpeed:-3\r"
                          "StartFrame:2\rEndFrame:4\rScaleX:0\rStep:0\rStandFrames:3,7,99\rFreq:1\r"
                          "SourceFrame:x\r");
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    ASSERT_NE(object, nullptr);
    auto* s = dynamic_cast<TDGObjSprite*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FStyle, kSpriteKindCode);
    EXPECT_EQ(s->macroUserName, QStringLiteral("OnFrameChange"));
    EXPECT_FLOAT_EQ(s->FDx, 2.5f);
    EXPECT_EQ(s->FRegion, QRectF(QPointF(10, 20), QPointF(300, 180)));
    EXPECT_FALSE(s->FReturn);
    EXPECT_EQ(s->FSpeed, -3); // kept as written
    EXPECT_EQ(s->FStartFrame, 2);
    EXPECT_EQ(s->FCount, 2);
    EXPECT_EQ(s->FScaleX, 0);
    EXPECT_EQ(s->FStep, 0);
    EXPECT_EQ(s->FStandFrameStr, QStringLiteral("3,7,"));
    EXPECT_EQ(s->FFreq, 2);
    EXPECT_EQ(s->FSourceFrame, -1);
}

TEST_F(SpriteTest, RecordsRoundTripAndBrokenRecordsAreRefused)
{
    TDGObjSprite* s = Sprite(QStringLiteral("DX:-1.25\rAngle:30\rLoopCount:3\rAutoMove:1\rStandFrames:2\r"));
    s->FEnableFlipY = false;
    s->FCenterPos = QPointF(0.25, 0.75);
    QByteArray bytes;
    ASSERT_TRUE(s->Write(bytes));
    std::unique_ptr<TDGObjBase> again = Read(bytes);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), s->GetPropsText());

    // Every shortened record is refused; garbled ones read or are refused, never crash.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(Read(bytes.left(n)), nullptr) << n;
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        QByteArray garbled = bytes;
        for (int k = 0; k < 4; ++k)
            garbled[qsizetype(random() % std::uint32_t(garbled.size()))] = char(random());
        // Byte 2 is the kind. Putting it back after the random changes keeps the record a
        // sprite's, so the damage is met by the sprite's own reading, drawing and hit test.
        garbled[2] = char(kSpriteKindCode);
        std::unique_ptr<TDGObjBase> o = Read(garbled);
        if (o) {
            base::TDGDibContext context(64, 48);
            o->Draw(context);
            (void)o->PtInObject(5, 5);
        }
    }
}

TEST_F(SpriteTest, FramesStepUnderADrivenClock)
{
    struct Case {
        const char* props;
        bool startBackward; // StartFrame above EndFrame at activation
        int ticks;
        std::vector<int> frames; // after each tick
        bool activeAfter;
        int ends;
        bool removed;
    };
    // With Speed 3 the frame first changes on the third tick and then on every third. With Return
    // 1 the last frame is shown for one extra tick before the walk back, 2, 3, 3, 2, 1, and that
    // whole trip is one loop. With Return 0 and two loops the sprite stops on the last frame, not
    // the first. Ticks go on after the end to show that the frame holds and ecEnd is raised only
    // once.
    const std::vector<Case> cases = {
        {"Speed:3\rStartFrame:2\rEndFrame:4\rReturn:0\r", false, 10, {2, 2, 3, 3, 3, 4, 4, 4, 2, 2}, true, 0, false},
        {"StartFrame:1\rEndFrame:3\rReturn:1\rLoopCount:1\r", false, 8, {2, 3, 3, 2, 1, 1, 1, 1}, false, 1, false},
        {"StartFrame:1\rEndFrame:3\rReturn:1\rLoopCount:1\rAutoDie:1\r", false, 6, {2, 3, 3, 2, 1, 1}, false, 1, true},
        {"StartFrame:1\rEndFrame:3\rReturn:0\rLoopCount:2\r", false, 8, {2, 3, 1, 2, 3, 3, 3, 3}, false, 1, false},
        {"StartFrame:5\rEndFrame:2\rReturn:0\r", true, 5, {4, 3, 2, 5, 4}, true, 0, false},
    };
    for (const Case& c : cases) {
        host.Log.clear();
        TDGObjSprite* s = Sprite(QString::fromLatin1(c.props));
        OnMacro(*s, ecEnd, "end");
        s->SetActive(true);
        std::vector<int> seen;
        for (int t = 0; t < c.ticks; ++t) {
            s->Action();
            seen.push_back(s->FCount);
        }
        EXPECT_EQ(seen, c.frames) << c.props;
        EXPECT_EQ(s->FActive, c.activeAfter) << c.props;
        EXPECT_EQ(Events(ecEnd).size(), std::size_t(c.ends)) << c.props;
        EXPECT_EQ(!s->FEnabled, c.removed) << c.props; // removal hides at once
        if (c.startBackward) {
            // Activation stores a reversed range in rising order, 2 to 5, and keeps the backward
            // direction apart from it.
            EXPECT_EQ(std::pair(int(s->FStartFrame), int(s->FEndFrame)), std::pair(2, 5));
        }
    }
}

// Three ticks give four events, because the third steps past the end to 5 and then wraps to 2, and
// both changes are reported. The macro is attached after activation, so the list begins with the
// first tick's change.
TEST_F(SpriteTest, LeavingTheRangeReportsBothFrameChanges)
{
    TDGObjSprite* s = Sprite(QStringLiteral("StartFrame:2\rEndFrame:4\rReturn:0\r"));
    s->SetActive(true);
    OnMacro(*s, ecUser, "frame");
    for (int t = 0; t < 3; ++t)
        s->Action();
    EXPECT_EQ(Events(kFrameChangeEvent), (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 5}, {5, 2}}));
}

TEST_F(SpriteTest, ResetPlaysARangeGivenHighToLowBackward)
{
    TDGObjSprite* s = Sprite(QStringLiteral("Speed:4\rReturn:0\r"));
    s->SetActive(true);
    s->PlayFrames(5, 2);
    std::vector<int> seen{s->FCount};
    for (int t = 0; t < 4; ++t) {
        s->Action();
        if (seen.back() != s->FCount)
            seen.push_back(s->FCount);
        // With Speed 4 a frame would last four ticks. Setting the counter to 1 makes the next tick
        // step, so four ticks walk 5, 4, 3, 2 and wrap to 5.
        s->FSpeedCount = 1; // one frame per tick from here
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 5}));
}

// At Speed 2 the frame changes on each second tick. The drift goes by the frame shown when the
// tick begins: tick 2 still moves x from 1 to 2 although it ends on frame 2, and ticks 3 and 4
// hold.
TEST_F(SpriteTest, StandFramesHoldTheDrift)
{
    TDGObjSprite* s = Sprite(QStringLiteral("DX:1\rStartFrame:1\rEndFrame:3\rReturn:0\rSpeed:2\r"
                                            "StandFrames:2\r"));
    s->SetActive(true);
    std::vector<float> xs;
    for (int t = 0; t < 6; ++t) {
        s->Action();
        xs.push_back(s->Fx);
    }
    // Frame 1 ticks move, frame 2 ticks hold, frame 3 ticks move again.
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 2, 2, 3, 4}));

    TDGObjSprite* t = Sprite(QStringLiteral("StandFrames:11\r"));
    // Frame 11 is above MaxCount 10 and is dropped. Asking for frame 1 also makes sure that a
    // digit of 11 is not taken for a frame.
    EXPECT_TRUE(t->FStandFrameStr.isEmpty());
    EXPECT_FALSE(t->IsStandFrame(1));
}

// The frame is 40 wide, so a step from 279 to 281 would put its right side at 321, past the edge
// at 320. The step is not taken; the drift and, with Flip on, the picture turn round instead.
TEST_F(SpriteTest, DriftBouncesAtTheRegionEdge)
{
    TDGObjSprite* s = Sprite(QStringLiteral("DX:2\rFlip:1\rRegion:0,0,320,200\r"));
    OnMacro(*s, ecCollide, "collide");
    s->Fx = 279;
    s->Action();
    EXPECT_EQ(s->Fx, 279);
    EXPECT_EQ(s->FDx, -2);
    EXPECT_EQ(s->FFlipX, -1);
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecCollide);
}

// However short the path, exactly one ecMove event with v3 equal to 1 must mark its end. The
// longest case walks 20 pixels at one a tick, which the limit of 21 ticks allows for; the bound of
// 100 keeps a path that never ends from hanging the loop.
TEST_F(SpriteTest, PathsOfAnyLengthEndOnce)
{
    struct Case {
        const char* props;
        float tx, ty;
        float endX;
    };
    const std::vector<Case> cases = {
        {"", 0, 0, 0},                    // to its own place: no points to walk
        {"", 1, 0, 0},                    // closer than one step: stays
        {"Step:0\r", 20, 0, 20},          // a stored step of 0 walks one pixel a tick
        {"Step:1000000000\r", 200, 0, 200}, // a huge stored step walks 50 a tick
    };
    for (const Case& c : cases) {
        host.Log.clear();
        TDGObjSprite* s = Sprite(QString::fromLatin1(c.props));
        OnMacro(*s, ecMove, "moved");
        s->MoveTo(c.tx, c.ty);
        int ticks = 0;
        while (s->FAutoMoving && ticks < 100) {
            s->Action();
            ++ticks;
        }
        EXPECT_FALSE(s->FAutoMoving) << c.props;
        EXPECT_LE(ticks, 21) << c.props;
        EXPECT_EQ(s->Fx, c.endX) << c.props;
        int ends = 0;
        for (const auto& r : host.Log)
            ends += r.code == ecMove && r.v3 == 1;
        EXPECT_EQ(ends, 1) << c.props;
    }
}

// From 350 to 10 degrees the short way is 20 degrees through 0. During those five ticks x must
// stay at 100, and the sixth makes the first move.
TEST_F(SpriteTest, AutoRotateTurnsInFiveTicksBeforeMoving)
{
    TDGObjSprite* s = Sprite(QStringLiteral("AutoRotate:1\rAngle:350\r"));
    s->Fx = 100;
    s->Fy = 100;
    // Bearing 10 degrees: up, slightly to the right.
    s->MoveTo(100 + 100 * std::sin(10 * M_PI / 180), 100 - 100 * std::cos(10 * M_PI / 180));
    for (int t = 0; t < 5; ++t) {
        s->Action();
        EXPECT_EQ(s->Fx, 100);
    }
    EXPECT_NEAR(s->FAngle, 10, 1.5);
    s->Action();
    EXPECT_GT(s->Fx, 100);
}

TEST_F(SpriteTest, WanderBounceOnAScrolledSceneAimsInsideTheRegion)
{
    scene.SetScrollPos(QPointF(200, 0));
    TDGObjSprite* s = Sprite(QStringLiteral("AutoMove:1\rRegion:0,0,100,100\r"));
    for (int round = 0; round < 20; ++round) {
        s->Fx = 90; // at the region's right edge
        s->Fy = 50;
        s->FAutoMoving = true;
        s->CollideAction(nullptr, 4);
        ASSERT_GT(s->FPathObj.Count(), 0);
        // Path points are offset by the scroll position, so 200 is added back before comparing
        // with the region's 0 to 100. The target is random, hence the twenty rounds, and one pixel
        // of slack is left on both sides.
        const QPointF end = s->FPathObj.GetPoint(s->FPathObj.Count() - 1) + QPointF(200, 0);
        EXPECT_GE(end.x(), -1);
        EXPECT_LE(end.x(), 101);
    }
}

// The copy has to take over the remaining path along with the moving flag; with the flag alone it
// would not arrive at x 30. The test owns the copy and ticks it directly.
TEST_F(SpriteTest, ACopyHalfwayAlongAPathFinishesIt)
{
    TDGObjSprite* s = Sprite();
    s->MoveTo(30, 0);
    for (int t = 0; t < 3; ++t)
        s->Action();
    ASSERT_TRUE(s->FAutoMoving);
    const KindInfo* info = Kinds().find(kSpriteKindCode);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<TDGObjBase> owned = info->copyFactory(*s);
    auto* copy = dynamic_cast<TDGObjSprite*>(owned.get());
    ASSERT_NE(copy, nullptr);
    copy->SetParentScene(&scene);
    copy->FCanMove = true;
    ASSERT_TRUE(copy->FAutoMoving);
    for (int t = 0; t < 20 && copy->FAutoMoving; ++t)
        copy->Action();
    EXPECT_EQ(copy->Fx, 30);
}

// The limits for frames follow MaxCount, which is 10 here: frame 99 and play-to 40 both become 10.
// The comparison is approximate because a value such as 0.01 has no exact binary form.
TEST_F(SpriteTest, ScriptValuesAreHeldToTheirRanges)
{
    struct Case {
        int code;
        double set;
        double expected;
    };
    const std::vector<Case> cases = {
        {pcStep, 0, 1},       {pcStep, 80, 50},      {pcScaleX, 7, 5},   {pcScaleX, 0, 0.01},
        {pcSpeed, -2, 1},     {pcFrame, 99, 10},     {pcFrequency, 1, 2}, {pcAmplify, 0, 0.5},
        {pcPlayFrom, 0, 1},   {pcPlayTo, 40, 10},
    };
    for (const Case& c : cases) {
        TDGObjSprite* s = Sprite();
        s->SetValue(c.code, c.set, QString(), nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        s->GetValue(c.code, number, text, object);
        EXPECT_NEAR(number, c.expected, 1e-6) << c.code << " " << c.set;
    }
    TDGObjSprite* s = Sprite(QStringLiteral("Proportional:1\rDX:3\r"));
    s->SetValue(pcScaleX, 2, QString(), nullptr);
    EXPECT_EQ(s->FScaleY, 2);
    // Stopping by script clears the drift, and starting again does not bring the old DX of 3 back.
    s->SetValue(pcMoving, 0, QString(), nullptr);
    s->SetValue(pcMoving, 1, QString(), nullptr);
    EXPECT_EQ(s->FDx, 0);
}

// The context owns the recorder and the canvas member only points to it, so it is usable just as
// long as the context lives.
struct Recorder {
    Recorder()
        : context(400, 200)
    {
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        canvas = owned.get();
        context.AttachCanvas(std::move(owned));
    }
    std::vector<base::TCanvasOp> Bitmaps() const { return canvas->OfKind(base::TCanvasOpKind::Bitmap); }
    base::TDGDibContext context;
    base::TRecordingCanvas* canvas = nullptr;
};

// Frames count from 1, so the source x is (frame - 1) times the cell width: frame 2 of 100-pixel
// cells starts at 100. A frame past the end is drawn as the last one, so the source never reaches
// beyond the image.
TEST_F(SpriteTest, DrawsOnlyFramesInsideItsImage)
{
    struct Case {
        const char* props;
        int id;
        int frame;       // FCount set before drawing
        int drawn;       // bitmap draws
        double sourceX;  // of the first, when drawn
    };
    const std::vector<Case> cases = {
        {"MaxCount:4\r", 0, 2, 1, 100},  // a 400-pixel strip in four 100-pixel cells
        {"MaxCount:4\r", 0, 7, 1, 300},  // past the cells: the last cell
        {"MaxCount:0\r", 0, 3, 1, 0},    // no count: one cell, the whole strip
        {"", 1, 9, 1, 80},               // past a three-frame image: its last frame
        {"ScaleX:0\r", 1, 1, 0, 0},      // a scale of 0 draws nothing
    };
    for (const Case& c : cases) {
        Recorder r;
        TDGObjSprite* s = Sprite(QString::fromLatin1(c.props), c.id);
        s->FCount = static_cast<std::int16_t>(c.frame);
        s->Draw(r.context);
        const auto ops = r.Bitmaps();
        ASSERT_EQ(int(ops.size()), c.drawn) << c.props << c.frame;
        if (c.drawn) {
            EXPECT_EQ(ops[0].Src.x(), c.sourceX) << c.props << c.frame;
            EXPECT_LE(ops[0].Src.right(), s->FDib->Width()) << c.props << c.frame;
        }
    }
}

// The frame's centre is (120, 115). At ScaleX 2 it spans x 80 to 160, so 145 is inside and maps
// back to 132.5. Turned by 90 degrees it spans x 105 to 135 and y 95 to 135, which takes in (120,
// 132) and leaves out (138, 115).
TEST_F(SpriteTest, HitTestsFollowTheTurnAndScale)
{
    struct Case {
        const char* props;
        float x, y;
        bool hit;
    };
    // A 40 x 30 frame at (100, 100): its top-left quarter is transparent.
    const std::vector<Case> cases = {
        {"", 130, 125, true},
        {"", 105, 105, false},                      // the transparent quarter
        {"AlphaSens:0\r", 105, 105, true},
        {"", 145, 125, false},                      // right of the frame
        {"ScaleX:2\r", 145, 125, true},             // scaled about the centre: 80 wide
        {"Angle:90\r", 120, 132, true},             // turned: 30 wide, 40 high
        {"Angle:90\r", 138, 115, false},
        {"ScaleX:0\r", 130, 125, false},            // degenerate: hits nothing
        {"ScaleY:0.0000001\r", 130, 115, false},
    };
    for (const Case& c : cases) {
        TDGObjSprite* s = Sprite(QString::fromLatin1(c.props), 1);
        s->Fx = 100;
        s->Fy = 100;
        EXPECT_EQ(s->PtInObject(c.x, c.y), c.hit) << c.props << c.x << "," << c.y;
    }
}

TEST_F(SpriteTest, RendersTurnedAndScaledFrames)
{
    base::TDGDibContext context(240, 120);
    context.BeginScene();
    context.Clear();
    context.FillRect(QRectF(0, 0, 240, 120), 0xF0F0F0, 100);
    const char* props[] = {"", "Angle:30\r", "ScaleX:1.5\rScaleY:0.75\r", "Angle:-45\rScaleX:0.8\rScaleY:0.8\r"};
    for (int i = 0; i < 4; ++i) {
        TDGObjSprite* s = Sprite(QString::fromLatin1(props[i]), 1);
        s->FCount = static_cast<std::int16_t>(i % 3 + 1);
        s->Fx = 10 + 58 * i;
        s->Fy = 40;
        s->Draw(context);
    }
    context.EndScene();
    const QImage& image = *context.Bitmap();
    // The first sprite stands unturned at (10, 40), so this pixel is its column 20, row 25, in the
    // opaque lower half, and must differ from the background.
    EXPECT_NE(image.pixel(30, 65), 0xFFF0F0F0u);
    EXPECT_FALSE(lumora::test::SaveTestOutput(image, QStringLiteral("sprite_object_frames")).isEmpty());
}

TEST_F(SpriteTest, RegionSidesAreSetAndReadByCode)
{
    test::ExpectRegionSidesByCode(*Sprite());
}

} // namespace
} // namespace lumora::scene
