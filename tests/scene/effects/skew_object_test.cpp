/*
 * Drives a skew object through record reading, ticks, script values, hit tests and drawing, and
 * compares the results with numbers worked out by hand. Objects are read from record text or made
 * by StandingEffect for the fixture's scene; tests then set fields directly, and call BeforePlay
 * before Action where an animation is wanted. FCurrent holds the angle as stored and UsedSkew the
 * limited one, so checks treat the two separately. The tests that involve chance seed the script
 * random before the part that may draw from it.
 */
#include "scene/effects/skew_object.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/effects/support/effect_stage.h"
#include "scene/script/interpreter.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lumora::scene {
namespace {

using test::StandingEffect;

class SkewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }
    void SetUp() override { scene.SetPlaying(true); }
    test::TEffectScene scene;
};

// Unreadable numbers fall back per property: DX:x gives 0, Duration:? gives 10. Region holds two
// corners, so 1,2,3,4 is a rectangle 2 wide and 2 high. With Orient 1 the single Center value
// lands in the pivot's x, and y stays at 0.5.
TEST_F(SkewTest, ReadsTheHandLaidRecord)
{
    // Orient before Center decides the fixed line's axis; a bad duration reads 10.
    const QByteArray text("Name:K\rDX:x\rRegion:1,2,3,4\rReturn:0\rOrient:1\rCenter:0.25\rDuration:?\r"
                          "AutoReverse:0\rAniType:2\rMin:-120\rMax:120\rCurrent:90\rTurbulent:1\r");
    std::unique_ptr<TDGObjBase> object = test::ReadEffect(scene, test::EffectRecord(kSkewKindCode, text));
    auto* k = dynamic_cast<TDGObjSkew*>(object.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->FDx, 0);
    EXPECT_EQ(k->FRegion, QRectF(QPointF(1, 2), QPointF(3, 4)));
    EXPECT_FALSE(k->FReturn);
    EXPECT_EQ(k->FOrient, 1);
    EXPECT_FLOAT_EQ(k->FCenter, 0.25f);
    EXPECT_EQ(k->FCenterPos, QPointF(0.25, 0.5));
    EXPECT_EQ(k->FDuration, 10);
    EXPECT_FALSE(k->FAni.AutoReverse());
    EXPECT_EQ(k->FAni.AnimationType(), 2);
    EXPECT_EQ(k->FMin, -120); // stored as read, used within -89..89
    EXPECT_EQ(k->FCurrent, 90);
    EXPECT_EQ(k->UsedSkew().Angle, 89);
    EXPECT_TRUE(k->FTurbulence);
}

TEST_F(SkewTest, RecordRoundTripsAndCorruptRecordsAreRefused)
{
    auto k = StandingEffect<TDGObjSkew>(scene);
    k->FDx = 2;
    k->FOrient = 3;
    k->FCurrent = 12.5f;
    k->FDuration = 44;
    k->FAni.SetInterpolation(4);
    QByteArray bytes;
    ASSERT_TRUE(k->Write(bytes));
    std::unique_ptr<TDGObjBase> back = test::ReadEffect(scene, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), k->GetPropsText());
    test::ExpectCorruptRecordsHandled(scene, bytes, 41);
}

// The angle needs 30 ticks from -10 to 10 and 30 more to return: after 15 ticks it is -10 + 20 x
// 15 / 30 = 0. The wide region keeps its edges out of play.
TEST_F(SkewTest, SwingsFromMinToMaxAndBackUnderDrivenTicks)
{
    auto k = StandingEffect<TDGObjSkew>(scene);
    k->FRegion = QRectF(QPointF(-1000, -1000), QPointF(1000, 1000));
    k->BeforePlay();
    ASSERT_TRUE(k->FAni.Running());
    EXPECT_FLOAT_EQ(k->FCurrent, -10);
    struct Row {
        int tick;
        float angle;
    };
    const std::vector<Row> rows = {{15, 0}, {30, 10}, {45, 0}, {60, -10}, {75, 0}};
    int tick = 0;
    for (const Row& row : rows) {
        while (tick < row.tick) {
            k->Action();
            ++tick;
        }
        EXPECT_NEAR(k->FCurrent, row.angle, 1e-4) << row.tick;
        // The bounds follow the animated angle.
        EXPECT_EQ(k->FLocalRect, SkewedBounds(k->Frame(), k->UsedSkew(), k->FCenterPos, 0)) << row.tick;
    }
}

// SetActive(false) must stop the animation without turning off auto reverse or changing its ends
// and duration. A thousand stop and start rounds would expose a random choice that alters them
// only now and then.
TEST_F(SkewTest, StoppingASteadySwingKeepsItsSettings)
{
    auto k = StandingEffect<TDGObjSkew>(scene);
    k->BeforePlay();
    SeedScriptRandom(3);
    for (int i = 0; i < 1000; ++i) {
        k->SetActive(false);
        ASSERT_FALSE(k->FAni.Running()) << i; // stopped where it was
        ASSERT_TRUE(k->FAni.AutoReverse()) << i;
        k->SetActive(true);
    }
    EXPECT_EQ(k->FAni.StartValue(), -10);
    EXPECT_EQ(k->FAni.StopValue(), 10);
    EXPECT_EQ(k->FAni.Duration(), 30u);
}

// A turbulent swing is a chain of single runs, hence no loop: the tick that ends one run starts
// the next, so Running must hold after every Action. Durations lie between half of FDuration and
// all of it, here 10 to 20.
TEST_F(SkewTest, TurbulentRunsDrawTargetsAndDurationsWithinBounds)
{
    auto k = StandingEffect<TDGObjSkew>(scene);
    k->FRegion = QRectF(QPointF(-1000, -1000), QPointF(1000, 1000));
    k->FTurbulence = true;
    k->FDuration = 20;
    SeedScriptRandom(11);
    k->BeforePlay();
    EXPECT_FALSE(k->FAni.Loop());
    int runs = 0;
    float lastStop = k->FAni.StopValue();
    for (int i = 0; i < 2000; ++i) {
        k->Action();
        // A run is recognised by its new target, so one that draws the same target again goes
        // uncounted. 2000 ticks at 10 to 20 a run make about 100 to 200 runs, well over the 20
        // asked for.
        if (k->FAni.StopValue() != lastStop) {
            ++runs;
            lastStop = k->FAni.StopValue();
            EXPECT_GE(lastStop, -10);
            EXPECT_LE(lastStop, 10);
            EXPECT_GE(k->FAni.Duration(), 10u);
            EXPECT_LE(k->FAni.Duration(), 20u);
        }
        ASSERT_TRUE(k->FAni.Running());
    }
    EXPECT_GT(runs, 20);
}

// Writing one code may show in another, so a row names both. Raising Min to 20 lifts the angle
// from 5 to 20, and under horizontal shear pcCenterPos stands for the pivot's y, so 0.75 written
// as pcCenterY reads back through it.
TEST_F(SkewTest, SettersHoldTheirRanges)
{
    struct Case {
        int code;
        double value;
        int readCode;
        double expected;
    };
    const std::vector<Case> cases = {
        {pcMin, 20, pcSkew, 20},           // the angle follows a first angle above it
        {pcMax, -100, pcMax, -89},
        {pcSkew, 95, pcSkew, 89},
        {pcDuration, -4, pcDuration, 0},
        {pcCenterX, 0.9, pcCenterX, 0.5},  // horizontal shear: the pivot x stays in the middle
        {pcCenterY, 0.75, pcCenterPos, 0.75},
        {pcCenterPos, 3, pcCenterPos, 1},
    };
    for (const Case& c : cases) {
        auto k = StandingEffect<TDGObjSkew>(scene);
        k->FCurrent = 5;
        k->SetValue(c.code, c.value, {}, nullptr);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(k->GetValue(c.readCode, number, text, object), kValueNumber);
        EXPECT_DOUBLE_EQ(number, c.expected) << c.code << " " << c.value;
    }
    // A duration of 3 runs for the model's shortest, 5 ticks.
    auto k = StandingEffect<TDGObjSkew>(scene);
    k->BeforePlay();
    k->SetValue(pcDuration, 0, {}, nullptr);
    EXPECT_FALSE(k->FAni.Running());
    k->SetValue(pcDuration, 3, {}, nullptr);
    EXPECT_TRUE(k->FAni.Running());
    EXPECT_EQ(k->FAni.Duration(), 5u);
}

// Without return, one tick takes the object from (100, 50) to (0, 0). With return, x stays at 100
// while FDx changes sign on each tick: 2, -2, 2.
TEST_F(SkewTest, AnEmptyRegionWithoutReturnPutsTheObjectAtItsCorner)
{
    auto k = StandingEffect<TDGObjSkew>(scene, 100, 50);
    k->FReturn = false;
    k->Action();
    EXPECT_EQ(k->Fx, 0);
    EXPECT_EQ(k->Fy, 0);
    auto back = StandingEffect<TDGObjSkew>(scene, 100, 50);
    back->FDx = 2;
    back->Action();
    back->Action();
    EXPECT_EQ(back->FDx, 2); // changed sign twice
    EXPECT_EQ(back->Fx, 100);
}

TEST_F(SkewTest, HitsTheShearedPicture)
{
    struct Case {
        float angle;
        int orient;
        float x, y; // the object stands at (100, 100), 20 x 10, fixed line at the top
        bool hit;
    };
    // At 45 degrees a row moves right by its own number, as tan 45 is 1: y 109 is row 9, which
    // starts at x 109, so 101 misses. At 89 degrees the tangent is about 57, which takes row 5
    // some 286 pixels away.
    const std::vector<Case> cases = {
        {0, 0, 105, 105, true},
        {45, 0, 100.2f, 100, false}, // the transparent column stays at the top
        {45, 0, 109, 108, true},     // row 8 moved right by 8: its first red pixel
        {45, 0, 101, 109, false},    // left of the sheared bottom row
        {89, 0, 105, 105, false},    // all but flat
        {120, 0, 105, 105, false},   // used as 89
        {30, 1, 105, 106, true},     // vertical shear about the middle column
    };
    for (const Case& c : cases) {
        auto k = StandingEffect<TDGObjSkew>(scene, 100, 100);
        k->FOrient = std::uint16_t(c.orient);
        if (c.orient != 0)
            k->FCenterPos = QPointF(0.5, 0.5);
        k->FCurrent = c.angle;
        EXPECT_EQ(k->PtInObject(c.x, c.y), c.hit) << c.angle << " " << c.x << "," << c.y;
    }
}

TEST_F(SkewTest, DrawsTheShearedPictureWithinTheUsedAngle)
{
    {
        base::TDGDibContext context(80, 60);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        auto k = StandingEffect<TDGObjSkew>(scene, 10, 10);
        k->FCurrent = 90; // stored as read: drawn at 89
        k->Draw(context);
        const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        // In a QTransform m21 is how far x moves per unit of y, here the tangent of the shear
        // angle. At 89 degrees that is about 57.3; an unlimited 90 would make it enormous.
        EXPECT_LE(std::fabs(bitmaps[0].Matrix.m21()), std::tan(89.0 * M_PI / 180) + 1e-3);
        k->FWidth = 0;
        k->Draw(context);
        EXPECT_EQ(canvas->OfKind(base::TCanvasOpKind::Bitmap).size(), 1u);
    }
    base::TDGDibContext context(80, 60);
    context.Bitmap()->fill(Qt::white);
    auto k = StandingEffect<TDGObjSkew>(scene, 20, 20);
    k->FWidth = 20;
    k->FCurrent = 45;
    context.BeginScene();
    k->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("skew_object_45"));
    // The object stands at (20, 20), so y 28 is row 8, which spans x 28 to 47: 21 lies left of it,
    // 36 inside.
    EXPECT_EQ(image.pixel(25, 21), qRgb(0xDC, 0x28, 0x28)); // the top row stays in place
    EXPECT_EQ(image.pixel(21, 28), qRgb(255, 255, 255));    // the bottom row moved right
    EXPECT_EQ(image.pixel(36, 28), qRgb(0xDC, 0x28, 0x28));
}

} // namespace
} // namespace lumora::scene
