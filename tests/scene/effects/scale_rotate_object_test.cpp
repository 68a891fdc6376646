/*
 * Checks an effect that turns its picture, scales it separately on each axis and lets it drift
 * inside a region. One Action does all three and reports them as OnTransform; a factor that passes
 * its maximum or origin swings back or wraps, as FReturn says, and the wrap is reported as OnEnd.
 * The fixture's host logs events for objects made by Watched, while tests without events use plain
 * standing effects. Hits and draws are also tried at factors that leave nothing to show.
 */
#include "scene/effects/scale_rotate_object.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/support/effect_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace lumora::scene {
namespace {

using test::StandingEffect;

class ScaleRotateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }
    // Events the recording host saw, by code.
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (const auto& record : host.Log)
            out.push_back(record.code);
        return out;
    }
    // An object of the scene that records its OnTransform and OnEnd.
    TDGObjScaleRotate* Watched(float x = 0, float y = 0)
    {
        auto owned = StandingEffect<TDGObjScaleRotate>(scene, x, y);
        // Ownership goes to the scene below; the caller gets a borrowed pointer that is good while
        // the scene keeps the object.
        TDGObjScaleRotate* object = owned.get();
        object->FName = QStringLiteral("SR");
        scene.AddObject(std::move(owned));
        for (int code : {ecTransform, ecEnd}) {
            auto macro = std::make_unique<TMacroList>(QStringLiteral("seen"));
            // An ASSERT would not compile here, as GoogleTest allows it only in functions that
            // return void.
            EXPECT_TRUE(object->SetMacro(code, macro));
        }
        object->BindMacros();
        return object;
    }
    // Declared before the scene, so it is destroyed after it: the objects of the scene go while
    // the host still exists.
    test::RecordingScriptHost host;
    test::TEffectScene scene;
};

TEST_F(ScaleRotateTest, ReadsTheHandLaidRecordAndOldPercents)
{
    // 200 and 10 are read as percents and become 2 and 0.1, while 4 is kept as a factor. The
    // unreadable OScaleY falls back to 0.1 and the unreadable angle step to 0.
    const QByteArray text("Name:SR\rMScaleX:200\rOScaleX:4\rDScaleY:10\rOScaleY:x\rDAngle:?\rReturn:1\r"
                          "Region:0,0,10,20\r");
    std::unique_ptr<TDGObjBase> object = test::ReadEffect(scene, test::EffectRecord(kScaleRotateKindCode, text));
    auto* s = dynamic_cast<TDGObjScaleRotate*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->FMScaleX, 2);
    EXPECT_FLOAT_EQ(s->FOScaleX, 4);
    EXPECT_FLOAT_EQ(s->FDScaleY, 0.1f);
    EXPECT_FLOAT_EQ(s->FOScaleY, 0.1f);
    EXPECT_EQ(s->FDAngle, 0);
    EXPECT_TRUE(s->FReturn);
    EXPECT_EQ(s->FRegion, QRectF(0, 0, 10, 20));
    // The text holds neither a current angle nor a current factor, so the object starts unturned
    // and at its own size.
    EXPECT_EQ(s->FAngle, 0);
    EXPECT_EQ(s->FScaleX, 1);
}

TEST_F(ScaleRotateTest, RecordRoundTripsCopiesStartUnturnedAndCorruptRecordsAreRefused)
{
    auto s = StandingEffect<TDGObjScaleRotate>(scene);
    s->FDAngle = -3;
    s->FMScaleY = 4.5f;
    s->FRocking = true;
    // This angle and the factor below are running state, not settings. The copy further down drops
    // them and starts at 0 and 1, but keeps the maximum of 4.5.
    s->FAngle = 40;
    s->FScaleX = 3;
    QByteArray bytes;
    ASSERT_TRUE(s->Write(bytes));
    std::unique_ptr<TDGObjBase> back = test::ReadEffect(scene, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), s->GetPropsText());
    TDGObjScaleRotate copy;
    copy.CopyFrom(*s);
    EXPECT_EQ(copy.FAngle, 0);
    EXPECT_EQ(copy.FScaleX, 1);
    EXPECT_EQ(copy.FMScaleY, 4.5f);

    test::ExpectCorruptRecordsHandled(scene, bytes, 5);
}

TEST_F(ScaleRotateTest, FromTheDefaultsEachTickTurnsScalesAndDrifts)
{
    TDGObjScaleRotate* s = Watched();
    for (int i = 0; i < 9; ++i)
        s->Action();
    // Nine ticks of 5 degrees give 45, nine steps of 0.1 bring the factor from 1 to 1.9, and a
    // drift of 1 a tick gives 9.
    EXPECT_EQ(s->FAngle, 45);
    EXPECT_NEAR(s->FScaleX, 1.9, 1e-5);
    EXPECT_EQ(s->Fx, 9);
    EXPECT_EQ(s->Fy, 9);
    const std::vector<int> codes = Codes();
    // One event a tick, although the angle and both factors change in it.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecTransform), 9);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ecEnd), 0);
    // The first step that takes the factors above 2 (the tenth or, with the float sum just
    // below 2, the eleventh) wraps them to the origin and fires OnEnd.
    int ticks = 0;
    // The bound of 3 ends the loop even if no wrap comes; the check for at most 2 ticks then fails
    // instead of the test hanging.
    while (s->FScaleX > 1 && ticks < 3) {
        s->Action();
        ++ticks;
    }
    EXPECT_LE(ticks, 2);
    EXPECT_FLOAT_EQ(s->FScaleX, 0.01f);
    EXPECT_FLOAT_EQ(s->FScaleY, 0.01f);
    // This also fixes the order: OnEnd is the last event of the tick that wraps.
    EXPECT_EQ(Codes().back(), ecEnd);
}

TEST_F(ScaleRotateTest, StepsTableOfScalingRockingAndDrift)
{
    struct Case {
        const char* name;
        bool back;
        float scale, step, origin, maximum;
        float dx, x, regionRight;
        bool rocking;
        float angleStep, lo, hi;
        int frames;
        float scaleAfter, stepAfter, xAfter, dxAfter;
        float angleLow, angleHigh; // every angle seen lies in here
    };
    // Swinging, 1.95 + 0.1 = 2.05 passes 2, so the step turns and the second tick is back at 1.95.
    // Wrapping, 0.15 - 0.1 = 0.05 is below the origin of 0.1, so the factor jumps to 2 and the
    // step stays. For the drift, 99 + 3 = 102 passes 100: X becomes 0 without FReturn, while with
    // it X keeps 102 and the step becomes -3.
    const std::vector<Case> cases = {
        {"swing back past the maximum", true, 1.95f, 0.1f, 0.01f, 2, 0, 0, 640, false, 0, 0, 0, 2, 1.95f, -0.1f, 0, 0, 0, 0},
        {"wrap below the origin", false, 0.15f, -0.1f, 0.1f, 2, 0, 0, 640, false, 0, 0, 0, 1, 2, -0.1f, 0, 0, 0, 0},
        {"drift wraps to the left edge", false, 1, 0, 0.01f, 2, 3, 99, 100, false, 0, 0, 0, 1, 1, 0, 0, 3, 0, 0},
        {"drift swings back beyond the edge", true, 1, 0, 0.01f, 2, 3, 99, 100, false, 0, 0, 0, 1, 1, 0, 102, -3, 0, 0},
        {"rocking between limits above 0", false, 1, 0, 0.01f, 2, 0, 0, 640, true, 5, 10, 30, 40, 1, 0, 0, 0, 5, 35},
    };
    for (const Case& c : cases) {
        auto s = StandingEffect<TDGObjScaleRotate>(scene);
        s->FReturn = c.back;
        s->FScaleX = c.scale;
        s->FDScaleX = c.step;
        // Scaling and drift along Y are switched off, so each row depends on its X values alone.
        s->FDScaleY = 0;
        s->FOScaleX = c.origin;
        s->FMScaleX = c.maximum;
        s->FDx = c.dx;
        s->FDy = 0;
        s->Fx = c.x;
        // Built from two corners, so the table gives the right edge itself and not a width.
        s->FRegion = QRectF(QPointF(0, 0), QPointF(c.regionRight, 400));
        // Rocking may pass a limit by one step: 10 to 30 by steps of 5 is seen as 5 to 35. The
        // angle starts at 0, below the lower limit, and must not be turned back while it heads
        // inward, or angles under 5 would appear.
        s->FRocking = c.rocking;
        s->FDAngle = c.angleStep;
        s->FMinAngle = c.lo;
        s->FMaxAngle = c.hi;
        // Both start far beyond the angles used here, so the first tick replaces them.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < c.frames; ++i) {
            s->Action();
            low = std::min(low, s->FAngle);
            high = std::max(high, s->FAngle);
        }
        EXPECT_NEAR(s->FScaleX, c.scaleAfter, 1e-5) << c.name;
        EXPECT_NEAR(s->FDScaleX, c.stepAfter, 1e-5) << c.name;
        EXPECT_EQ(s->Fx, c.xAfter) << c.name;
        EXPECT_EQ(s->FDx, c.dxAfter) << c.name;
        EXPECT_GE(low, c.angleLow) << c.name;
        EXPECT_LE(high, c.angleHigh) << c.name;
    }
}

TEST_F(ScaleRotateTest, SettersHoldFactorsAndFireOnTransform)
{
    TDGObjScaleRotate* s = Watched();
    // Script factors are held to 0.01 to 5, so 0 and 9 land on the limits. Each of the three calls
    // adds one event.
    s->SetValue(pcScaleX, 0, {}, nullptr);
    EXPECT_FLOAT_EQ(s->FScaleX, 0.01f);
    s->SetValue(pcScaleY, 9, {}, nullptr);
    EXPECT_FLOAT_EQ(s->FScaleY, 5);
    s->SetValue(pcScaleY, 9, {}, nullptr); // unchanged, still reported
    EXPECT_EQ(host.Log.size(), 3u);
    s->SetValue(pcAngle, 0, {}, nullptr); // the angle it has: nothing
    EXPECT_EQ(host.Log.size(), 3u);
    // The maximum has a lower limit of its own, 0.05, above the 0.01 of the factor itself.
    s->SetValue(pcMaxScaleX, 0, {}, nullptr);
    EXPECT_FLOAT_EQ(s->FMScaleX, 0.05f);
    s->SetValue(pcOriginScaleY, 7, {}, nullptr);
    EXPECT_FLOAT_EQ(s->FOScaleY, 5);
}

TEST_F(ScaleRotateTest, HitsTheTransformedPictureAndNothingAtAFactorThroughZero)
{
    struct Case {
        float angle, sx, sy;
        float x, y; // the object stands at (100, 100), 20 x 10, pivot in the middle
        bool hit;
    };
    // Turned by 90 degrees, the doubled width of 40 stands upright about (110, 105) and covers Y
    // from 85 to 125: 88 hits and 80 misses. The flat rows aim at the middle, so only the factor
    // explains their miss; 1e-7 already counts as flat.
    const std::vector<Case> cases = {
        {0, 1, 1, 105, 105, true},
        {0, 2, 1, 92, 105, true},
        {0, 2, 1, 90.4f, 105, false},
        {90, 2, 1, 110, 88, true},   // upright and twice as tall
        {90, 2, 1, 110, 80, false},
        {0, 0, 1, 110, 105, false},  // flattened
        {0, 1, 1e-7f, 110, 105, false},
    };
    for (const Case& c : cases) {
        auto s = StandingEffect<TDGObjScaleRotate>(scene, 100, 100);
        s->FAngle = c.angle;
        s->FScaleX = c.sx;
        s->FScaleY = c.sy;
        EXPECT_EQ(s->PtInObject(c.x, c.y), c.hit) << c.angle << " " << c.sx << " " << c.x << "," << c.y;
    }
    // A factor stepped from a stored origin of 0 through 0, with a pointer over the object.
    auto s = StandingEffect<TDGObjScaleRotate>(scene, 100, 100);
    // The ticks take the factor from 0.2 to 0.1 and then to 0, so the second hit test meets a
    // picture without width. Its results are dropped: the loop only asks that the calls return.
    s->FOScaleX = 0;
    s->FScaleX = 0.2f;
    s->FDScaleX = -0.1f;
    s->FDAngle = 0;
    // Without drift the tested point stays on the middle of the picture.
    s->FDx = s->FDy = 0;
    s->FReturn = true;
    for (int i = 0; i < 4; ++i) {
        s->Action();
        (void)s->PtInObject(110, 105);
    }
}

TEST_F(ScaleRotateTest, DrawsTheTurnedAndScaledPicture)
{
    {
        base::TDGDibContext context(80, 60);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        auto s = StandingEffect<TDGObjScaleRotate>(scene, 30, 20);
        s->FAngle = 90;
        s->FScaleX = 2;
        s->Draw(context);
        const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        // About the middle (40, 25) the doubled width of 40 now runs along Y and the height of 10
        // along X, which gives a 10 x 40 rectangle from (35, 5).
        EXPECT_EQ(bitmaps[0].DeviceRect().toRect(), QRect(35, 5, 10, 40));
        s->FScaleY = 0;
        s->Draw(context);
        // Y goes back to 1 so that the infinite X factor alone has to keep the picture from being
        // drawn.
        s->FScaleY = 1;
        s->FScaleX = std::numeric_limits<float>::infinity(); // stepped past the float range
        s->Draw(context);
        EXPECT_EQ(canvas->OfKind(base::TCanvasOpKind::Bitmap).size(), 1u);
    }
    base::TDGDibContext context(80, 60);
    context.Bitmap()->fill(Qt::white);
    auto s = StandingEffect<TDGObjScaleRotate>(scene, 30, 25);
    s->FAngle = -20;
    s->FScaleX = 2;
    s->FScaleY = 1.5f;
    context.BeginScene();
    s->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("scale_rotate_object"));
    // The picture is 40 x 15 about (40, 30) before it is turned. (45, 28) lies just right of the
    // middle, in the blue half, and (5, 5) is about 43 pixels away, beyond the corners at about
    // 21.
    EXPECT_EQ(image.pixel(45, 28), qRgb(0x28, 0x28, 0xDC));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
