/*
 * Checks the merge object, a picture whose opacity swings or cycles between two limits while it
 * travels inside a region. Each frame is one call of Action, which advances opacity and position
 * together; Draw then puts the existing part of the image on the canvas at that opacity. The tests
 * build objects outside the stage's own list and call both methods directly, setting Dt to 0 where
 * only the movement matters. Further tests cover the stored record, script values with their
 * limits, and the shift that a scroll applies to the region and the start point.
 */
#include "scene/effects/merge_object.h"

#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/moving_picture_stage.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/interpreter.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::TDrawRecorder;
using test::TImageStage;

class MergeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override { stage.AddImage(test::HalvesImage(20, 10)); }

    // The object matches the 20 x 10 test image and belongs to the caller. It has the stage as its
    // parent but is not added to it, so nothing but the test itself calls Action or Draw.
    std::unique_ptr<TDGObjMerge> Merge()
    {
        auto m = std::make_unique<TDGObjMerge>();
        m->SetParentScene(&stage);
        m->FID = 0;
        m->FWidth = 20;
        m->FHeight = 10;
        return m;
    }

    TImageStage stage;
};

TEST_F(MergeTest, ReadsTheHandLaidRecordThroughItsKind)
{
    const QByteArray text("Name:M\rDt:-3\rMinTrans:20\rMaxTrans:80\rReturn:0\rFromX:7\rFromY:-4\r"
                          "DX:1.5\rDY:nan\rFlip:1\rMoveReturn:0\rRandom:1\rRegion:1,2,300,400\r");
    std::unique_ptr<TDGObjBase> object = stage.Read(KindRecord(21, text));
    ASSERT_NE(object, nullptr);
    auto* m = dynamic_cast<TDGObjMerge*>(object.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FName, QStringLiteral("M"));
    EXPECT_EQ(m->Dt, -3);
    EXPECT_EQ(m->MinTrans, 20);
    EXPECT_EQ(m->MaxTrans, 80);
    EXPECT_FALSE(m->Return);
    EXPECT_EQ(m->FromX, 7);
    EXPECT_EQ(m->FromY, -4);
    EXPECT_DOUBLE_EQ(m->Dx, 1.5);
    EXPECT_EQ(m->Dy, 0); // not a finite number: the key's default
    EXPECT_TRUE(m->IsFlip);
    EXPECT_FALSE(m->MoveReturn);
    EXPECT_TRUE(m->IsRandom);
    // The four numbers are left, top, right and bottom, not a width and a height: 1,2,300,400 is
    // 299 wide and 398 high.
    EXPECT_EQ(m->Region, QRectF(QPointF(1, 2), QPointF(300, 400)));

    // The written record reads back as the same object.
    QByteArray written;
    ASSERT_TRUE(m->Write(written));
    std::unique_ptr<TDGObjBase> again = stage.Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), m->GetPropsText());
}

TEST_F(MergeTest, CutAndGarbledRecordsAreRefused)
{
    const QByteArray good = KindRecord(21, "Name:M\rDt:5\rRegion:0,0,10,10\r");
    for (int size = 0; size < good.size(); ++size)
        EXPECT_EQ(stage.Read(good.left(size)), nullptr) << size;
    QByteArray longer = good;
    // The size now claims 127 bytes, while the text has only 29.
    longer[5] = char(0x7F); // a text size beyond the record
    EXPECT_EQ(stage.Read(longer), nullptr);
}

TEST_F(MergeTest, OpacityRunsBetweenItsLimits)
{
    struct Case {
        int min, max, dt;
        bool ret;
        int start;
        std::vector<int> opacities; // after each frame
    };
    // With Return the opacity may pass a limit by one step before it turns: 100 goes to 105, then
    // back to 100 and 95. Without it the value restarts at the minimum in the same frame, so 95 +
    // 10 shows as 0. A falling step without Return also ends at the minimum and stays there.
    const Case cases[] = {
        {0, 100, 5, true, 100, {105, 100, 95, 90}},
        {0, 100, -5, true, 5, {0, -5, 0, 5, 10}},
        {0, 100, 10, false, 85, {95, 0, 10}},
        {0, 100, -10, false, 10, {0, 0, 0}},
        // Limits the wrong way round turn the step every frame.
        {60, 40, 5, true, 50, {55, 50, 55, 50}},
        {0, 100, 0, true, 50, {50, 50}},
    };
    for (const Case& c : cases) {
        auto m = Merge();
        m->MinTrans = std::int16_t(c.min);
        m->MaxTrans = std::int16_t(c.max);
        m->Dt = std::int16_t(c.dt);
        m->Return = c.ret;
        m->FTrans = std::int16_t(c.start);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.opacities.size(); ++i) {
            m->Action();
            got.push_back(m->FTrans);
        }
        EXPECT_EQ(got, c.opacities) << c.min << ".." << c.max << " by " << c.dt;
    }
}

TEST_F(MergeTest, DrawsAtItsOpacityCutToAPercentage)
{
    struct Case {
        int opacity;
        int drawn; // -1: nothing drawn
    };
    // FTrans itself may lie outside 0 to 100 after a step, so the limit is applied when drawing.
    // Zero still gives a draw operation with opacity 0; only a negative value gives none.
    for (const Case& c : {Case{105, 100}, Case{100, 100}, Case{40, 40}, Case{0, 0}, Case{-5, -1}}) {
        TDrawRecorder r;
        auto m = Merge();
        m->FTrans = std::int16_t(c.opacity);
        m->Draw(r.context);
        const auto ops = r.Bitmaps();
        if (c.drawn < 0) {
            EXPECT_TRUE(ops.empty()) << c.opacity;
            continue;
        }
        ASSERT_EQ(ops.size(), 1u) << c.opacity;
        EXPECT_FLOAT_EQ(ops[0]->Opacity, float(c.drawn) / 100.0f) << c.opacity;
    }
}

TEST_F(MergeTest, DrawsOnlyTheImagePartThatExists)
{
    struct Case {
        int originX, width, height;
        QRectF src, dst; // empty: nothing drawn
    };
    // The source part is cut to the 20 x 10 image. From origin 15 only 5 columns are left, so
    // source and target both shrink to a width of 5 and the picture is not stretched; origin 40
    // lies past the image.
    const Case cases[] = {
        {0, 20, 10, QRectF(0, 0, 20, 10), QRectF(5, 5, 20, 10)},
        // An object wider than its image: only the image is drawn.
        {0, 50, 10, QRectF(0, 0, 20, 10), QRectF(5, 5, 20, 10)},
        {15, 20, 10, QRectF(15, 0, 5, 10), QRectF(5, 5, 5, 10)},
        {40, 20, 10, QRectF(), QRectF()},
        {0, 0, 10, QRectF(), QRectF()},
    };
    for (const Case& c : cases) {
        TDrawRecorder r;
        auto m = Merge();
        m->Fx = 5;
        m->Fy = 5;
        m->FOriginX = c.originX;
        m->FWidth = c.width;
        m->FHeight = c.height;
        m->Draw(r.context);
        const auto ops = r.Bitmaps();
        if (c.src.isEmpty()) {
            EXPECT_TRUE(ops.empty()) << c.originX << " " << c.width;
            continue;
        }
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0]->Src, c.src) << c.originX << " " << c.width;
        EXPECT_EQ(ops[0]->DeviceRect(), c.dst) << c.originX << " " << c.width;
    }
}

TEST_F(MergeTest, MovesInsideItsRegion)
{
    struct Case {
        double dx, dy;
        bool moveReturn, random, flip;
        float x, y;
        int frames;
        float endX, endY;
        double endDx;
        int flipX, flipY;
    };
    const QRectF region(QPointF(0, 0), QPointF(100, 50));
    // The object's x is held against the region, not its right side: from 98 with a width of 20 it
    // still steps to 103 before it turns. On the conveyor only x goes back to its start point; y
    // stays 20 although FromY is 30.
    const Case cases[] = {
        // Turning round where it stands: 98 -> 103 (right edge) -> turns, 98, 93.
        {5, 0, true, false, false, 98, 20, 3, 93, 20, -5, 1, 1},
        // A conveyor: back to the start point (FromX 10) at the right edge.
        {5, 0, false, false, false, 98, 20, 1, 10, 20, 5, 1, 1},
        // With Flip the picture faces its way; no vertical step counts as upward.
        {-5, 0, true, false, true, 50, 20, 1, 45, 20, -5, -1, -1},
        {5, 2, true, false, true, 50, 20, 1, 55, 22, 5, 1, 1},
    };
    for (const Case& c : cases) {
        auto m = Merge();
        m->Region = region;
        m->FromX = 10;
        m->FromY = 30;
        m->Dx = c.dx;
        m->Dy = c.dy;
        // Keeps the opacity still, so the frames change nothing but place, direction and flip.
        m->Dt = 0;
        m->MoveReturn = c.moveReturn;
        m->IsRandom = c.random;
        m->IsFlip = c.flip;
        m->Fx = c.x;
        m->Fy = c.y;
        for (int i = 0; i < c.frames; ++i)
            m->Action();
        EXPECT_FLOAT_EQ(m->Fx, c.endX) << c.dx << " from " << c.x;
        EXPECT_FLOAT_EQ(m->Fy, c.endY) << c.dx << " from " << c.x;
        EXPECT_DOUBLE_EQ(m->Dx, c.endDx) << c.dx << " from " << c.x;
        EXPECT_EQ(m->FFlipX, c.flipX);
        EXPECT_EQ(m->FFlipY, c.flipY);
    }
}

TEST_F(MergeTest, ARestartDrawsItsRowAtRandomInsideTheRegion)
{
    // A fixed seed makes the forty draws the same in every run.
    SeedScriptRandom(7);
    auto m = Merge();
    m->Region = QRectF(QPointF(0, 10), QPointF(100, 60));
    m->Dx = 5;
    m->Dt = 0;
    m->MoveReturn = false;
    m->IsRandom = true;
    m->Fy = 30;
    for (int i = 0; i < 40; ++i) {
        // Put back next to the right edge each time: 98 + 5 passes 100, so every single frame is a
        // restart with a new row.
        m->Fx = 98;
        m->Action();
        EXPECT_EQ(m->Fx, 0);
        EXPECT_GE(m->Fy, 10);
        EXPECT_LE(m->Fy, 60);
        // The row is drawn as a whole number, both ends of the region allowed.
        EXPECT_EQ(m->Fy, std::round(m->Fy));
    }
}

TEST_F(MergeTest, HiddenOrResting)
{
    auto m = Merge();
    m->Dx = 5;
    m->FTrans = 50;
    m->FEnabled = false;
    m->Action();
    EXPECT_EQ(m->Fx, 0);
    EXPECT_EQ(m->FTrans, 50);
    // Shown again, so that in the second half the inactive state alone has to hold the object
    // still.
    m->FEnabled = true;
    m->FActive = false;
    m->Action();
    EXPECT_EQ(m->Fx, 0);
    EXPECT_EQ(m->FTrans, 50);
}

TEST_F(MergeTest, ScriptValuesAndTheirList)
{
    auto m = Merge();
    // Script numbers are doubles and Dt has 16 bits: a value too large stops at 32767, and one
    // that is not finite becomes 0 instead of reaching a conversion that is undefined for it.
    m->SetValue(pcIncreasement, 1e9, {}, nullptr);
    EXPECT_EQ(m->Dt, INT16_MAX);
    m->SetValue(pcMinMerge, std::numeric_limits<double>::quiet_NaN(), {}, nullptr);
    EXPECT_EQ(m->MinTrans, 0);
    m->SetValue(pcDX, std::numeric_limits<double>::infinity(), {}, nullptr);
    EXPECT_EQ(m->Dx, 0);
    m->SetValue(pcRegionRight, 90, {}, nullptr);
    m->SetValue(pcMoveReturn, 0, {}, nullptr);
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(m->GetValue(pcRegionRight, number, text, object), kValueNumber);
    EXPECT_EQ(number, 90);
    EXPECT_FALSE(m->MoveReturn);
    // A saturated step runs the opacity to the top without wrapping round.
    m->FTrans = 100;
    m->MaxTrans = INT16_MAX;
    // 100 + 32767 is 32867, which would wrap to -32669 in 16 bits. The sum has to be cut to the
    // limit before it is stored.
    m->Action();
    EXPECT_EQ(m->FTrans, INT16_MAX);
}

TEST_F(MergeTest, AScrollTakesTheStartPointAndTheRegionAlong)
{
    struct Case {
        float step;
        int steps;
        bool locked;
        int fromX;
        double left;
    };
    // FromX is a whole number, so the fractions of small scrolls must be carried from call to
    // call: twenty steps of 0.5 move it from 10 to 20, where cutting each step off would leave it
    // at 10. Three steps of -0.5 give 8.5, read as 8. A locked object does not move at all.
    for (const Case& c : {Case{0.5f, 20, false, 20, 10}, Case{3, 2, false, 16, 6}, Case{-0.5f, 3, false, 8, -1.5},
                          Case{5, 2, true, 10, 0}}) {
        auto m = Merge();
        m->FromX = 10;
        m->Region = QRectF(QPointF(0, 0), QPointF(100, 50));
        m->FLocked = c.locked;
        for (int i = 0; i < c.steps; ++i)
            m->ChangePosition(c.step, 0);
        EXPECT_EQ(m->FromX, c.fromX) << c.step << " x" << c.steps;
        EXPECT_DOUBLE_EQ(m->Region.left(), c.left) << c.step << " x" << c.steps;
        EXPECT_EQ(m->FromY, 0);
    }
}

TEST_F(MergeTest, RendersAFadingPicture)
{
    base::TDGDibContext context(120, 40);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    for (int i = 0; i < 4; ++i) {
        // Four pictures at 100, 70, 40 and 10 percent, 28 apart, so the 20 wide images do not
        // overlap and each blends with the white ground only.
        auto m = Merge();
        m->Fx = float(5 + i * 28);
        m->Fy = 15;
        m->FTrans = std::int16_t(100 - i * 30);
        m->Draw(context);
    }
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("merge_object_opacities"));
    // Two pixels into the picture is the red left half, fifteen pixels in is the blue right half;
    // at full opacity both colours must come out unchanged.
    EXPECT_EQ(image.pixel(5 + 2, 20), qRgb(0xDC, 0x28, 0x28));
    EXPECT_EQ(image.pixel(5 + 15, 20), qRgb(0x28, 0x28, 0xDC));
    EXPECT_NE(image.pixel(5 + 28 + 2, 20), qRgb(0xDC, 0x28, 0x28)); // 70 %: lighter
}

} // namespace
} // namespace lumora::scene
