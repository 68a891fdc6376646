#include "scene/effects/rotate_object.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/effects/support/effect_stage.h"
#include "scene/core/support/recording_script_host.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora::scene {
namespace {

using test::StandingEffect;

class RotateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneEffectKinds(); }
    test::TEffectScene scene;
};

TEST_F(RotateTest, ReadsTheHandLaidRecord)
{
    // Bad numbers read the stored defaults, not those of a new object.
    const QByteArray text("Name:R\rWidth:20\rDX:2.5\rRegion:1,2,30,40\rCenterX:0.25\rAngle:x\rDAngle:?\r"
                          "Rocking:0\rMinAngle:-7\rMaxAngle:1E39\rBouncing:0\rTransChilds:\r");
    std::unique_ptr<TDGObjBase> object = test::ReadEffect(scene, test::EffectRecord(kRotateKindCode, text));
    auto* r = dynamic_cast<TDGObjRotate*>(object.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FName, QStringLiteral("R"));
    EXPECT_EQ(r->FDx, 2.5f);
    EXPECT_EQ(r->FRegion, QRectF(QPointF(1, 2), QPointF(30, 40)));
    EXPECT_EQ(r->FCenterPos, QPointF(0.25, 0.5));
    EXPECT_EQ(r->FAngle, 1);
    EXPECT_EQ(r->FDelta, 1);
    EXPECT_FALSE(r->FRocking);
    EXPECT_EQ(r->FMinAngle, -7);
    EXPECT_EQ(r->FMaxAngle, 0); // beyond the float range: the bad-number default
    EXPECT_FALSE(r->FEnableBouncing);
    EXPECT_TRUE(r->FTransformChildren);
}

TEST_F(RotateTest, RecordRoundTripsAndCorruptRecordsAreRefused)
{
    auto r = StandingEffect<TDGObjRotate>(scene);
    r->FDx = -1.5f;
    r->FRegion = QRectF(QPointF(-4, 3), QPointF(70, 80));
    r->FAngle = 33.25f;
    r->FRocking = true;
    r->FMinAngle = -12;
    r->FEnableBouncing = false;
    QByteArray bytes;
    ASSERT_TRUE(r->Write(bytes));
    std::unique_ptr<TDGObjBase> back = test::ReadEffect(scene, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), r->GetPropsText());

    test::ExpectCorruptRecordsHandled(scene, bytes, 1234);
}

TEST_F(RotateTest, TurnsEachTickAsTheStepAndRockingSay)
{
    struct Case {
        const char* name;
        float start, step;
        bool rocking;
        float lo, hi;
        int frames;
        std::vector<float> angles; // the last angles seen, one a tick
    };
    const std::vector<Case> cases = {
        {"without end", 0, 5, false, -5, 5, 4, {5, 10, 15, 20}},
        {"never wrapped", 350, 5, false, -5, 5, 3, {355, 360, 365}},
        {"rocking", 0, 5, true, -5, 5, 6, {5, 0, -5, 0, 5, 0}},
        {"limits passed by less than a step", 0, 5, true, -4, 4, 4, {5, 0, -5, 0}},
        {"limits the wrong way round stop rocking", 0, 5, true, 5, -5, 3, {5, 10, 15}},
        {"a step below the tolerance", 0, 0.00005f, false, -5, 5, 2, {0, 0}},
        {"still turning after hours", 0, 5, false, -5, 5, 20000, {100000}},
    };
    for (const Case& c : cases) {
        auto r = StandingEffect<TDGObjRotate>(scene);
        r->FAngle = c.start;
        r->FDelta = c.step;
        r->FRocking = c.rocking;
        r->FMinAngle = c.lo;
        r->FMaxAngle = c.hi;
        std::vector<float> seen;
        for (int i = 0; i < c.frames; ++i) {
            r->Action();
            if (c.frames - i <= int(c.angles.size()))
                seen.push_back(r->FAngle);
        }
        EXPECT_EQ(seen, c.angles) << c.name;
    }
}

TEST_F(RotateTest, DriftBouncesOneAxisAtATimeAndReversesTheTurn)
{
    test::RecordingScriptHost host;
    auto owned = StandingEffect<TDGObjRotate>(scene, 98, 198);
    TDGObjRotate* r = owned.get();
    r->FName = QStringLiteral("R");
    scene.AddObject(std::move(owned));
    r->FRegion = QRectF(QPointF(0, 0), QPointF(100, 200));
    r->FDx = 3;
    r->FDy = 3;
    auto macro = std::make_unique<TMacroList>(QStringLiteral("collided"));
    ASSERT_TRUE(r->SetMacro(ecCollide, macro));
    r->BindMacros();

    r->Action(); // (101, 201): both edges crossed, only the horizontal drift bounces
    EXPECT_EQ(r->Fx, 98);
    EXPECT_EQ(r->Fy, 201);
    EXPECT_EQ(r->FDx, -3);
    EXPECT_EQ(r->FDy, 3);
    EXPECT_EQ(r->FDelta, -5);
    EXPECT_EQ(r->FAngle, 0); // the tick's turn taken back
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecCollide);

    r->Action(); // (95, 204): the bottom edge again, now the vertical drift bounces
    EXPECT_EQ(r->Fx, 95);
    EXPECT_EQ(r->Fy, 201);
    EXPECT_EQ(r->FDy, -3);
    EXPECT_EQ(host.Log.size(), 2u);

    // Bouncing off and outside the region: a collision every tick, the angle standing still.
    r->FEnableBouncing = false;
    r->Fx = 300;
    const float angle = r->FAngle;
    for (int i = 0; i < 3; ++i)
        r->Action();
    EXPECT_EQ(r->FAngle, angle);
    EXPECT_EQ(host.Log.size(), 5u);
}

TEST_F(RotateTest, DraggingCarriesTheRegionAlong)
{
    auto r = StandingEffect<TDGObjRotate>(scene);
    r->FRegion = QRectF(QPointF(0, 0), QPointF(100, 50));
    r->ChangePosition(10, -5);
    EXPECT_EQ(r->FRegion, QRectF(QPointF(10, -5), QPointF(110, 45)));
    r->FLocked = true;
    r->ChangePosition(10, 10);
    EXPECT_EQ(r->FRegion, QRectF(QPointF(10, -5), QPointF(110, 45)));
}

TEST_F(RotateTest, HitsOnlySolidPixelsOfTheTurnedPicture)
{
    struct Case {
        float angle;
        int flipX;
        float x, y; // scene point; the object stands at (100, 100), 20 x 10
        bool hit;
    };
    const std::vector<Case> cases = {
        {0, 1, 105, 105, true},
        {0, 1, 100.2f, 105, false},  // the transparent column
        {0, 1, 119.4f, 105, true},   // rounds to the last column
        {0, 1, 119.6f, 105, false},  // rounds past the right edge
        {0, 1, 105, 109.6f, false},  // rounds past the bottom edge
        {180, 1, 119, 105, true},    // the first solid column, turned over to the right
        {180, 1, 119.8f, 105, false}, // the transparent column, turned over
        {90, 1, 110, 96, true},      // turned upright about the middle
        {90, 1, 105, 105, false},    // beside the upright picture
        {0, -1, 119.8f, 105, false}, // the transparent column, mirrored
        {0, -1, 100.6f, 105, true},  // mirrored onto the last column
    };
    for (const Case& c : cases) {
        auto r = StandingEffect<TDGObjRotate>(scene, 100, 100);
        r->FAngle = c.angle;
        r->FFlipX = std::int16_t(c.flipX);
        EXPECT_EQ(r->PtInObject(c.x, c.y), c.hit) << c.angle << " " << c.x << "," << c.y;
        EXPECT_EQ(r->IsSolidAt(c.x - 100, c.y - 100), c.hit);
    }
    // No size: nothing is hit.
    auto flat = StandingEffect<TDGObjRotate>(scene, 100, 100);
    flat->FWidth = 0;
    EXPECT_FALSE(flat->PtInObject(100, 105));
}

TEST_F(RotateTest, DrawsTheTurnedPicture)
{
    {   // Through the drawing context's transform, once; nothing without a size.
        base::TDGDibContext context(80, 60);
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        base::TRecordingCanvas* canvas = owned.get();
        context.AttachCanvas(std::move(owned));
        auto r = StandingEffect<TDGObjRotate>(scene, 30, 20);
        r->FAngle = 90;
        r->Draw(context);
        const auto bitmaps = canvas->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].DeviceRect().toRect(), QRect(35, 15, 10, 20));
        r->FHeight = 0;
        r->Draw(context);
        EXPECT_EQ(canvas->OfKind(base::TCanvasOpKind::Bitmap).size(), 1u);
    }
    base::TDGDibContext context(80, 60);
    context.Bitmap()->fill(Qt::white);
    auto r = StandingEffect<TDGObjRotate>(scene, 30, 25);
    r->FAngle = 30;
    context.BeginScene();
    r->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("rotate_object_30"));
    EXPECT_EQ(image.pixel(43, 30), qRgb(0x28, 0x28, 0xDC)); // the blue half, right of the pivot
    EXPECT_EQ(image.pixel(36, 26), qRgb(0xDC, 0x28, 0x28)); // the red half, turned up
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
