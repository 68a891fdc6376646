/*
 * Checks a picture that runs along one axis between two places while its scale follows its
 * position. A test takes a fresh runner from the fixture, sets its fields or script properties,
 * and lets Action step the position and wrap it at the ends. The draw works out the scale from
 * that position, so the table test draws before it reads FScale. Other tests send records through
 * the stage or paint real pixels.
 */
#include "scene/effects/run_scale_object.h"

#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/moving_picture_stage.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/interpreter.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::TDrawRecorder;
using test::TImageStage;

class RunScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The read tests build objects from a kind number, so the kinds have to be registered
        // before the first of them runs; once for the suite is enough.
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override { stage.AddImage(test::HalvesImage(40, 20)); }

    std::unique_ptr<TDGObjRunScale> Runner()
    {
        auto r = std::make_unique<TDGObjRunScale>();
        r->SetParentScene(&stage);
        // Image 0 is the only one SetUp adds, and the size below repeats its 40 x 20. Everything
        // else keeps its default, and several tests rely on that: Y runs from 120 to 240, X stays
        // in 0 to 160, and the scale limits are 10 and 100.
        r->FID = 0;
        r->FWidth = 40;
        r->FHeight = 20;
        return r;
    }
    // The drawn rectangle of one draw (empty when nothing was drawn).
    static QRectF Drawn(TDGObjRunScale& r)
    {
        TDrawRecorder recorder(400, 300);
        r.Draw(recorder.context);
        const auto ops = recorder.Bitmaps();
        // Only the first bitmap counts. With none, the empty rectangle has width 0 and fails the
        // width check of the table test.
        return ops.empty() ? QRectF() : ops[0]->DeviceRect();
    }

    TImageStage stage;
};

TEST_F(RunScaleTest, ReadsTheHandLaidRecordThroughItsKind)
{
    // DY lies below the 16-bit range and is held at -32768; MaxScale is no number and reads 0.
    const QByteArray text("Name:R\rOrient:0\rFromX:5\rFromY:6\rDX:3\rDY:-70000\rMinScale:20\rMaxScale:x\r"
                          "Scale:30\rToX:300\rToY:9\rRandom:1\rReverse:1\r");
    std::unique_ptr<TDGObjBase> object = stage.Read(KindRecord(20, text));
    ASSERT_NE(object, nullptr);
    auto* r = dynamic_cast<TDGObjRunScale*>(object.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Orient, 0);
    EXPECT_EQ(r->FFromX, 5);
    EXPECT_EQ(r->FFromY, 6);
    EXPECT_EQ(r->FDx, 3);
    EXPECT_EQ(r->FDy, INT16_MIN);
    EXPECT_EQ(r->MinScale, 20);
    EXPECT_EQ(r->MaxScale, 0);
    EXPECT_EQ(r->FScale, 30);
    EXPECT_EQ(r->ToX, 300);
    EXPECT_EQ(r->ToY, 9);
    EXPECT_TRUE(r->IsRandom);
    EXPECT_TRUE(r->Reverse);
    QByteArray written;
    ASSERT_TRUE(r->Write(written));
    std::unique_ptr<TDGObjBase> again = stage.Read(written);
    ASSERT_NE(again, nullptr);
    // Equal text after a write and a read shows that held values such as -32768 survive the trip.
    EXPECT_EQ(again->GetPropsText(), r->GetPropsText());
}

TEST_F(RunScaleTest, CutRecordsAreRefused)
{
    const QByteArray good = KindRecord(20, "Name:R\rFromY:100\rToY:200\r");
    // Tries each shorter length, from no bytes to one byte short; the full record is not part of
    // the loop.
    for (int size = 0; size < good.size(); ++size)
        EXPECT_EQ(stage.Read(good.left(size)), nullptr) << size;
}

// The scale is the lower limit plus the covered share of the run: at 180 on a run from 120 to 240
// the share is 0.5, so 10 + 0.5 * 90 = 55. Reverse swaps the two limits.
TEST_F(RunScaleTest, ScaleFollowsThePlaceAlongTheRun)
{
    struct Case {
        const char* what;
        int orient, fromX, toX, fromY, toY, dx, dy;
        bool reverse;
        float x, y;
        int frames;
        float endX, endY;
        int scale; // after the frames and one draw
    };
    // A step beyond one end jumps to the other and resets the cross coordinate: 240 + 1 = 241
    // passes 240, so Y becomes 120 and X returns from 50 to 160. Backwards, 120 - 1 = 119 leads to
    // 240. The long run spans 2000000000, which fits 32 bits but would not once multiplied by the
    // scale range of 90.
    const Case cases[] = {
        {"start", 1, 160, 0, 120, 240, -2, 1, false, 160, 120, 0, 160, 120, 10},
        {"middle", 1, 160, 0, 120, 240, -2, 1, false, 160, 180, 0, 160, 180, 55},
        {"end", 1, 160, 0, 120, 240, -2, 1, false, 160, 240, 0, 160, 240, 100},
        {"past the end", 1, 160, 0, 120, 240, -2, 1, false, 50, 240, 1, 160, 120, 10},
        {"reverse start", 1, 160, 0, 120, 240, -2, 1, true, 160, 120, 0, 160, 120, 100},
        {"reverse end", 1, 160, 0, 120, 240, -2, 1, true, 160, 240, 0, 160, 240, 10},
        {"before the start", 1, 160, 0, 120, 240, 0, -1, false, 50, 120, 1, 160, 240, 100},
        {"along X", 0, 0, 300, 7, 0, 3, 0, false, 300, 50, 1, 0, 7, 10},
        {"a run of no length", 1, 0, 0, 50, 50, 0, 1, false, 0, 50, 0, 0, 50, 10},
        // A run across most of the 32-bit range: the scale stays between its limits.
        {"a long run", 1, 0, 0, -1000000000, 1000000000, 0, 0, false, 0, 1000000000, 0, 0, 1000000000, 100},
    };
    for (const Case& c : cases) {
        auto r = Runner();
        r->Orient = std::uint8_t(c.orient);
        r->FFromX = c.fromX;
        r->ToX = c.toX;
        r->FFromY = c.fromY;
        r->ToY = c.toY;
        r->FDx = std::int16_t(c.dx);
        r->FDy = std::int16_t(c.dy);
        r->Reverse = c.reverse;
        r->Fx = c.x;
        r->Fy = c.y;
        for (int i = 0; i < c.frames; ++i)
            r->Action();
        EXPECT_EQ(r->Fx, c.endX) << c.what;
        EXPECT_EQ(r->Fy, c.endY) << c.what;
        // Has to come before the FScale check: the rows without frames expect 10, 55 and 100
        // although no Action ran, so the draw sets the scale.
        const QRectF drawn = Drawn(*r);
        EXPECT_EQ(r->FScale, c.scale) << c.what;
        // Drawn about the picture's middle, which stays where it was (to the precision of a
        // float position).
        const double near = std::max(1e-3, std::fabs(double(c.endY)) * 1e-6);
        EXPECT_NEAR(drawn.width(), 40.0 * c.scale / 100, 1e-3) << c.what;
        EXPECT_NEAR(drawn.center().x(), std::round(c.endX) + 20, 1e-3) << c.what;
        EXPECT_NEAR(drawn.center().y(), std::round(c.endY) + 10, near) << c.what;
    }
}

TEST_F(RunScaleTest, APositionSetFromOutsideWrapsAtTheDrawOnly)
{
    auto r = Runner();
    r->Fx = 33;
    // This is 2 to the power of 30, exact in a float and far past 240. No Action follows, so the
    // draw itself has to bring Y back to 120, and unlike the wrap in Action it leaves X alone.
    r->SetValue(pcYPos, 1073741824.0, {}, nullptr);
    (void)Drawn(*r);
    EXPECT_EQ(r->Fy, 120);
    EXPECT_EQ(r->Fx, 33); // the cross coordinate stays
    EXPECT_EQ(r->FScale, 10);
}

TEST_F(RunScaleTest, ARandomWrapPutsTheCrossCoordinateOnAWholeNumber)
{
    // A fixed seed gives the same 40 random places on each run.
    SeedScriptRandom(11);
    auto r = Runner();
    r->IsRandom = true;
    for (int i = 0; i < 40; ++i) {
        // Standing at the end again forces a wrap on each pass, because the next step leaves the
        // run.
        r->Fy = 240;
        r->Action();
        EXPECT_EQ(r->Fy, 120);
        EXPECT_GE(r->Fx, 0);
        EXPECT_LE(r->Fx, 160);
        EXPECT_EQ(r->Fx, std::round(r->Fx));
    }
}

TEST_F(RunScaleTest, ScriptValuesStayInTheirFields)
{
    auto r = Runner();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value is fitted to its field: 1e12 becomes 32767, NaN becomes 0 and 1000 becomes 255. A
    // plain cast of such doubles to a small integer type would be undefined behaviour.
    r->SetValue(pcMaxScale, 1e12, {}, nullptr);
    r->SetValue(pcMinScale, nan, {}, nullptr);
    r->SetValue(pcDY, -1e12, {}, nullptr);
    r->SetValue(pcOrientation, 1000, {}, nullptr);
    EXPECT_EQ(r->MaxScale, INT16_MAX);
    EXPECT_EQ(r->MinScale, 0);
    EXPECT_EQ(r->FDy, INT16_MIN);
    EXPECT_EQ(r->Orient, 255);
    r->Fx = 100;
    r->Action(); // along X now: 100 - 2 stays inside 0..160
    EXPECT_EQ(r->Fx, 98);
    EXPECT_GE(r->FScale, 0);
}

TEST_F(RunScaleTest, RendersANearingPicture)
{
    base::TDGDibContext context(260, 280);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    for (float y : {120.f, 150.f, 180.f, 240.f}) {
        auto r = Runner();
        // Spreads the pictures so that they do not cover each other: Y of 120, 150, 180 and 240
        // gives X of 0, 45, 90 and 180.
        r->Fx = (y - 120) * 1.5f;
        r->Fy = y;
        r->Draw(context);
    }
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("run_scale_object_nearing"));
    // At the end of the run the whole picture: red left half, blue right half.
    EXPECT_EQ(image.pixel(180 + 5, 240 + 10), qRgb(0xDC, 0x28, 0x28));
    EXPECT_EQ(image.pixel(180 + 35, 240 + 10), qRgb(0x28, 0x28, 0xDC));
    // At the start a tenth of it about its middle: the picture's corner stays white.
    EXPECT_EQ(image.pixel(0 + 5, 120 + 10), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
