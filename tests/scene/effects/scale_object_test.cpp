/*
 * Checks an effect that scales its picture about the middle by a factor stepped once a tick
 * between two ends. Action looks at the factor before stepping it: past an end it swings back,
 * restarts or stops, as FReturn and FRebirth choose. A stop and a random restart fire macros,
 * which a recording host logs. Script setters hold the factor to limits, while a stored record is
 * taken as it is.
 */
#include "scene/effects/scale_object.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/support/effect_stage.h"
#include "scene/script/interpreter.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lumora::scene {
namespace {

using test::StandingEffect;

class ScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }
    test::TEffectScene scene;
};

TEST_F(ScaleTest, ReadsTheHandLaidRecordAsStored)
{
    // A stored factor beyond the script's limits is kept; bad numbers read 0 and 0.5.
    const QByteArray text("Name:S\rScale:9\rMin:x\rMax:2\rReturn:0\rDS:-0.25\rRegion:0,0,50,60\rRebirth:1\r"
                          "CenterY:?\r");
    std::unique_ptr<TDGObjBase> object = test::ReadEffect(scene, test::EffectRecord(kScaleKindCode, text));
    auto* s = dynamic_cast<TDGObjScale*>(object.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FScale, 9);
    EXPECT_EQ(s->FMin, 0);
    EXPECT_EQ(s->FMax, 2);
    EXPECT_FALSE(s->FReturn);
    EXPECT_EQ(s->FDs, -0.25f);
    EXPECT_EQ(s->FRegion, QRectF(0, 0, 50, 60));
    EXPECT_TRUE(s->FRebirth);
    EXPECT_FALSE(s->FRandom);
    EXPECT_EQ(s->FCenterPos, QPointF(0.5, 0.5));
}

TEST_F(ScaleTest, RecordRoundTripsAndCorruptRecordsAreRefused)
{
    auto s = StandingEffect<TDGObjScale>(scene);
    // A property lost on the way would fall back to its default and change the text compared
    // below.
    s->FScale = 0.75f;
    s->FMax = 3;
    s->FRandom = true;
    s->FRegion = QRectF(5, 6, 7, 8);
    QByteArray bytes;
    ASSERT_TRUE(s->Write(bytes));
    std::unique_ptr<TDGObjBase> back = test::ReadEffect(scene, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), s->GetPropsText());
    test::ExpectCorruptRecordsHandled(scene, bytes, 99);
}

// The end is tested before the step, so a factor goes one step too far before anything happens. In
// the pulse, 1 is not past 1 and becomes 1.05; the next tick turns the step round and gives 1.0.
TEST_F(ScaleTest, StepsTheFactorEachTick)
{
    struct Case {
        const char* name;
        float scale, lo, hi, step;
        bool back, rebirth;
        std::vector<float> factors; // one a tick
        bool activeAfter;
    };
    // The shrinking run has its ends the other way round: it restarts at FMin 1 and ends at FMax
    // 0.1. In the last row 0 is already below 0.1, so the step turns to -0.05 and gives -0.05;
    // that is still outside, so it turns again and gives 0, and so on.
    const std::vector<Case> cases = {
        {"a pulse", 1, 0.1f, 1, 0.05f, true, false, {1.05f, 1.0f, 0.95f, 0.9f}, true},
        {"a restart", 0.95f, 0.1f, 1, 0.05f, false, true, {1.0f, 1.05f, 0.1f, 0.15f}, true},
        {"a shrinking restart", 0.15f, 1, 0.1f, -0.05f, false, true, {0.1f, 0.05f, 1, 0.95f}, true},
        {"a stop", 0.95f, 0.1f, 1, 0.05f, false, false, {1.0f, 1.05f, 1.05f}, false},
        {"no step", 0.5f, 0.1f, 1, 0, true, false, {0.5f, 0.5f}, true},
        {"outside from the start", 0, 0.1f, 1, 0.05f, true, false, {-0.05f, 0, -0.05f, 0}, true},
    };
    for (const Case& c : cases) {
        auto s = StandingEffect<TDGObjScale>(scene);
        s->FScale = c.scale;
        s->FMin = c.lo;
        s->FMax = c.hi;
        s->FDs = c.step;
        s->FReturn = c.back;
        s->FRebirth = c.rebirth;
        std::vector<float> seen;
        for (std::size_t i = 0; i < c.factors.size(); ++i) {
            s->Action();
            seen.push_back(s->FScale);
        }
        ASSERT_EQ(seen.size(), c.factors.size());
        // 0.05 has no exact binary form, so the sums drift a little and need a tolerance.
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.factors[i], 1e-5) << c.name << " tick " << i;
        EXPECT_EQ(s->FActive, c.activeAfter) << c.name;
    }
}

TEST_F(ScaleTest, StopFiresOnEndOnceAndRandomRestartsMove)
{
    // Nothing below hands this host to the scene or the object; constructing it is enough for its
    // Log to receive events.
    test::RecordingScriptHost host;
    auto owned = StandingEffect<TDGObjScale>(scene, 10, 10);
    // The scene takes ownership below, so this pointer is only borrowed and stays usable while the
    // scene keeps the object.
    TDGObjScale* s = owned.get();
    s->FName = QStringLiteral("S");
    scene.AddObject(std::move(owned));
    auto end = std::make_unique<TMacroList>(QStringLiteral("ended"));
    ASSERT_TRUE(s->SetMacro(ecEnd, end));
    auto move = std::make_unique<TMacroList>(QStringLiteral("moved"));
    ASSERT_TRUE(s->SetMacro(ecMove, move));
    s->BindMacros();
    s->FReturn = false;
    // 1.2 is already past the upper end of 1, so the first tick stops the object and fires OnEnd.
    // The other two ticks find it inactive and add nothing to the log.
    s->FScale = 1.2f;
    for (int i = 0; i < 3; ++i)
        s->Action();
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecEnd);

    // The stop left the object inactive, and without this it would not step. Its factor is still
    // past the end, so the very next tick restarts it at 0.1.
    s->SetActive(true);
    s->FRebirth = true;
    s->FRandom = true;
    s->FRegion = QRectF(100, 200, 50, 40);
    SeedScriptRandom(7);
    s->Action();
    EXPECT_FLOAT_EQ(s->FScale, 0.1f);
    // The region puts X in 100 to 150 and Y in 200 to 240, far edges excluded. The log grows by
    // one OnMove only, so a restart does not fire OnEnd again.
    EXPECT_GE(s->Fx, 100);
    EXPECT_LT(s->Fx, 150);
    EXPECT_GE(s->Fy, 200);
    EXPECT_LT(s->Fy, 240);
    ASSERT_EQ(host.Log.size(), 2u);
    EXPECT_EQ(host.Log[1].code, ecMove);
}

TEST_F(ScaleTest, ScriptFactorsAreHeldToTheirLimits)
{
    struct Case {
        int code;
        double value;
        float step;
        float expected; // the factor afterwards
    };
    // Two limits apply in turn: first 0.01 to 5, then the upper end of 1, but only while the step
    // is not 0. The lower end of 0.1 is not applied, so 0 gives 0.01 even while stepping.
    const std::vector<Case> cases = {
        {pcScale, 7, 0.05f, 1},    // 5, then the upper end 1 while stepping
        {pcScale, 7, 0, 5},
        {pcScale, 0, 0.05f, 0.01f},
        {pcScale, 1.5, 0.05f, 1},
        {pcScale, 1.5, 0, 1.5f},
        {pcScaleTo, 0.5, 0.05f, 0.5f},
    };
    for (const Case& c : cases) {
        auto s = StandingEffect<TDGObjScale>(scene);
        s->FDs = c.step;
        s->SetValue(c.code, c.value, {}, nullptr);
        EXPECT_FLOAT_EQ(s->FScale, c.expected) << c.code << " " << c.value;
    }
}

TEST_F(ScaleTest, HitsTheScaledPictureAndNothingAtAFactorOfZero)
{
    struct Case {
        float scale;
        float x, y; // the object stands at (100, 100), 20 x 10, pivot in the middle
        bool hit;
    };
    // A point is taken back by (x - 110) / factor + 10. At factor 2, X 128 gives 19, inside the 20
    // columns, and 131 gives 20.5, outside. The last two rows aim at the middle, which scaling
    // leaves in place, so only the factor of 0, which has no way back, explains the miss.
    const std::vector<Case> cases = {
        {1, 105, 105, true},
        {2, 92, 105, true},    // local (6, 5)
        {2, 90.4f, 105, false}, // local (0.2, 5): the transparent column
        {2, 128, 105, true},
        {2, 131, 105, false},
        {0.5f, 104, 105, false}, // outside the shrunk picture
        {0, 110, 105, false},
        {-0.05f, 110, 105, true}, // a factor below 0 turns the picture over
    };
    for (const Case& c : cases) {
        auto s = StandingEffect<TDGObjScale>(scene, 100, 100);
        s->FScale = c.scale;
        EXPECT_EQ(s->PtInObject(c.x, c.y), c.hit) << c.scale << " " << c.x;
    }
}

TEST_F(ScaleTest, DrawsTheScaledPicture)
{
    {
        base::TDGDibContext context(80, 60);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        // The context takes the canvas over below; this pointer serves to read the recording while
        // the context lives.
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        auto s = StandingEffect<TDGObjScale>(scene, 30, 20);
        s->FScale = 2;
        s->Draw(context);
        const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        // The middle is (30 + 10, 20 + 5) = (40, 25), and a 40 x 20 picture about it starts at
        // (20, 15).
        EXPECT_EQ(bitmaps[0].DeviceRect().toRect(), QRect(20, 15, 40, 20));
        s->FScale = 0; // a factor swinging through 0 draws nothing
        s->Draw(context);
        // Recorded draws add up, so a count still at 1 means the second draw recorded no bitmap.
        EXPECT_EQ(canvas->OfKind(base::TCanvasOpKind::Bitmap).size(), 1u);
    }
    base::TDGDibContext context(80, 60);
    context.Bitmap()->fill(Qt::white);
    auto s = StandingEffect<TDGObjScale>(scene, 30, 25);
    s->FScale = 2.5f;
    context.BeginScene();
    s->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("scale_object_2_5"));
    // At 2.5 the picture is 50 x 25 about (40, 30), from X 15 to 65 and Y 17.5 to 42.5. X 50 falls
    // in the right half, X 25 in the left, and Y 10 lies above it.
    EXPECT_EQ(image.pixel(50, 30), qRgb(0x28, 0x28, 0xDC));
    EXPECT_EQ(image.pixel(25, 30), qRgb(0xDC, 0x28, 0x28));
    EXPECT_EQ(image.pixel(40, 10), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
