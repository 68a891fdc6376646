/*
 * Puts the float object through its record form, its movement, its script events, scaling, picture
 * frames, hit tests and drawing. The fixture's stage supplies two pictures, and a helper makes a
 * float of 20 x 10 that the test itself owns. Movement tests set the fields directly and call
 * Action once for each frame, then compare positions worked out by hand. Drawing is checked
 * through recorded bitmap calls or through pixels of a real bitmap.
 */
#include "scene/effects/float_object.h"

#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/moving_picture_stage.h"
#include "scene/objects/object_kinds.h"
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

// 60 x 10 in three frames of 20 x 10; in each frame the left half is transparent.
std::shared_ptr<base::TDibObject> FramedImage()
{
    QImage image(60, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 60; ++x)
            image.setPixel(x, y, x % 20 < 10 ? 0u : x < 20 ? 0xFFDC2828u : x < 40 ? 0xFF28A028u : 0xFF2828DCu);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    dib->CreateAlphaBuffer();
    return dib;
}

// Each test gets a new stage. Floats made by the helper refer to it as their parent and are local
// to the test body, so they are destroyed before it.
class FloatTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override
    {
        // The order fixes the image numbers that Float() takes: 0 is the plain picture and 1 the
        // framed one.
        stage.AddImage(test::HalvesImage(20, 10));
        stage.AddImage(FramedImage());
    }
    std::unique_ptr<TDGObjFloat> Float(int image = 0)
    {
        auto f = std::make_unique<TDGObjFloat>();
        f->SetParentScene(&stage);
        f->FID = std::int16_t(image);
        // The size is 20 x 10 for both pictures. For image 1 this is one frame, not the whole
        // width of 60.
        f->FWidth = 20;
        f->FHeight = 10;
        f->FDib = stage.ImageOfID(image);
        f->UpdateLocalRect();
        return f;
    }

    TImageStage stage;
};

// Mixes good, odd and unusable values in one record. Unusable numbers fall back to the field's
// default and do not spoil the rest of the record. The text is compared again after a write and a
// second read.
TEST_F(FloatTest, ReadsTheHandLaidRecordThroughItsKind)
{
    const QByteArray text("Name:F\rAlphaSens:0\rDX:5\rDY:-1.25\rRegion:0,0,100,100\rFlip:1\rEnableFlipX:0\r"
                          "Speed:0\rAngle:inf\rScaleX:nan\rScaleY:2\rCenterX:0.25\rSourceFrame:x\r");
    std::unique_ptr<TDGObjBase> object = stage.Read(KindRecord(2, text));
    ASSERT_NE(object, nullptr);
    auto* f = dynamic_cast<TDGObjFloat*>(object.get());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->FAlphaSensitive);
    EXPECT_EQ(f->FDx, 5);
    // Exact comparison works because -1.25 has an exact binary form.
    EXPECT_EQ(f->FDy, -1.25f);
    EXPECT_EQ(f->FRegion, QRectF(0, 0, 100, 100));
    EXPECT_TRUE(f->FFlip);
    EXPECT_FALSE(f->FEnableFlipX);
    EXPECT_EQ(f->FSpeed, 0); // kept as written
    EXPECT_EQ(f->FAngle, 0); // no finite number: the defaults
    EXPECT_EQ(f->FScaleX, 1);
    EXPECT_EQ(f->FScaleY, 2);
    // CenterY is not in the record, so it keeps its default of 0.5.
    EXPECT_EQ(f->FCenterPos, QPointF(0.25, 0.5));
    EXPECT_EQ(f->FSourceFrame, -1);
    QByteArray written;
    ASSERT_TRUE(f->Write(written));
    std::unique_ptr<TDGObjBase> again = stage.Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPropsText(), f->GetPropsText());
}

TEST_F(FloatTest, CutRecordsAreRefused)
{
    // Tries each shorter length, from no bytes at all to one byte missing, and expects null each
    // time.
    const QByteArray good = KindRecord(2, "Name:F\rDX:5\rScaleX:2\r");
    for (int size = 0; size < good.size(); ++size)
        EXPECT_EQ(stage.Read(good.left(size)), nullptr) << size;
}

// Compares the position after each frame with a worked list, then checks the direction that is
// left at the end.
TEST_F(FloatTest, StepsEverySpeedFramesAndBouncesOffTheRegion)
{
    struct Case {
        const char* what;
        int speed;
        bool scriptSpeed;
        float dx;
        QRectF region;
        float x;
        std::vector<float> xs;
        float endDx;
    };
    const QRectF wide(0, 0, 1000, 1000);
    // With speed 3 the first frame moves and the next two wait, which gives 15, 15, 15, 20. Speed
    // 0 moves in each frame, whether set by script or stored in the field.
    const Case cases[] = {
        {"speed 3", 3, false, 5, wide, 10, {15, 15, 15, 20, 20, 20, 25}, 5},
        {"speed 0 by script", 0, true, 5, wide, 10, {15, 20, 25}, 5},
        {"speed 0 as stored", 0, false, 5, wide, 10, {15, 20, 25}, 5},
        // 98 -> 103 collides at the right edge, turns and is put back to 100 - 5.
        {"right edge", 1, false, 5, QRectF(0, 0, 100, 100), 98, {95, 90}, -5},
        // The all-zero region: every move right of 0 collides and turns.
        {"no region", 1, false, 5, QRectF(), 10, {15, 10, 15}, -5},
    };
    for (const Case& c : cases) {
        auto f = Float();
        if (c.scriptSpeed)
            f->SetValue(pcSpeed, c.speed, {}, nullptr);
        else
            f->FSpeed = std::int16_t(c.speed);
        f->FDx = c.dx;
        f->FRegion = c.region;
        f->Fx = c.x;
        f->Fy = 50;
        std::vector<float> xs;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            f->Action();
            xs.push_back(f->Fx);
        }
        EXPECT_EQ(xs, c.xs) << c.what;
        EXPECT_EQ(f->FDx, c.endDx) << c.what;
    }
}

// Passing the right edge (98 + 5 = 103 against 100) mirrors the picture sideways if FEnableFlipX
// allows it. The vertical mirror is unchanged because only the x edge was passed.
TEST_F(FloatTest, ABounceMirrorsWhenAsked)
{
    for (bool enable : {true, false}) {
        auto f = Float();
        f->FFlip = true;
        f->FEnableFlipX = enable;
        f->FDx = 5;
        f->FRegion = QRectF(0, 0, 100, 100);
        f->Fx = 98;
        f->Fy = 50;
        f->Action();
        EXPECT_EQ(f->FFlipX, enable ? -1 : 1);
        EXPECT_EQ(f->FFlipY, 1);
    }
}

// While a float slides off another object, its own collision flag is switched off. The flag has to
// come back however the slide ends: by finishing, by the float being disabled or inactive, or by a
// new start of play.
TEST_F(FloatTest, ASlideOffAnotherObjectGivesTheCollisionTestBack)
{
    enum End { Done, Hidden, Resting, Replayed };
    for (End end : {Done, Hidden, Resting, Replayed}) {
        auto f = Float();
        TDGObjFloat other;
        other.Fx = 100;
        other.Fy = 40;
        other.FWidth = 30;
        other.FHeight = 30;
        f->FCollide = true;
        f->FDx = 5;
        f->FRegion = QRectF(0, 0, 1000, 1000);
        f->Fx = 90;
        f->Fy = 50;
        f->CollideAction(&other, 4); // hit on its right: slide to other.X - own width
        EXPECT_TRUE(f->Bouncing());
        EXPECT_FALSE(f->FCollide);
        for (int i = 0; i < 4; ++i)
            f->Action();
        // The slide covers the way from 90 to 100 - 20 = 80 in ten equal parts, so after four
        // frames the float is at 86. Being partway matters, as three of the endings interrupt the
        // slide here.
        EXPECT_FLOAT_EQ(f->Fx, 90 + 4 * (80 - 90) / 10.0f);
        switch (end) {
        case Done:
            // Six more frames complete the ten.
            for (int i = 0; i < 6; ++i)
                f->Action();
            EXPECT_FLOAT_EQ(f->Fx, 80);
            EXPECT_EQ(f->FDx, -5); // the slide took no steps of its own
            break;
        case Hidden:
            f->FEnabled = false;
            f->Action();
            break;
        case Resting:
            f->FActive = false;
            f->Action();
            break;
        case Replayed: f->BeforePlay(); break;
        }
        EXPECT_FALSE(f->Bouncing()) << end;
        EXPECT_TRUE(f->FCollide) << end;
    }
}

// Counts macro runs through the recording host's log. Both events get a macro with the same name,
// so log entries are told apart by their event code.
TEST_F(FloatTest, TurningAndScalingTellTheScripts)
{
    test::RecordingScriptHost host;
    auto owned = Float();
    // The plain pointer is taken before ownership goes to the stage, and it stays valid because
    // the object itself does not move.
    TDGObjFloat* f = owned.get();
    f->FName = QStringLiteral("F");
    stage.AddObject(std::move(owned));
    for (int event : {ecTransform, ecCollide}) {
        auto macro = std::make_unique<TMacroList>(QStringLiteral("seen"));
        ASSERT_TRUE(f->SetMacro(event, macro));
    }
    f->BindMacros();
    struct Step {
        int code;
        double value;
        std::size_t runs; // macro runs so far
    };
    // ScaleY alone does not fire; ScaleX and Angle do, and only on a change.
    for (const Step& s : {Step{pcScaleY, 2, 0}, Step{pcScaleX, 2, 1}, Step{pcScaleX, 2, 1}, Step{pcAngle, 45, 2}}) {
        f->SetValue(s.code, s.value, {}, nullptr);
        EXPECT_EQ(host.Log.size(), s.runs) << s.code;
    }
    // A region edge fires the collide macro.
    f->FRegion = QRectF(0, 0, 100, 100);
    f->FDx = 5;
    f->Fx = 98;
    f->Fy = 50;
    f->Action();
    ASSERT_EQ(host.Log.size(), 3u);
    EXPECT_EQ(host.Log[2].code, ecCollide);
    EXPECT_EQ(host.Log[0].code, ecTransform);
}

// The region moves by the same amount as the object, so the float keeps its room to move when the
// scene scrolls. A locked float leaves its region where it is.
TEST_F(FloatTest, AScrollTakesTheRegionAlong)
{
    auto f = Float();
    f->FRegion = QRectF(QPointF(0, 0), QPointF(100, 100));
    f->ChangePosition(5, -2);
    EXPECT_EQ(f->FRegion, QRectF(QPointF(5, -2), QPointF(105, 98)));
    EXPECT_EQ(f->Fx, 5);
    f->FLocked = true;
    f->ChangePosition(5, 5);
    EXPECT_EQ(f->FRegion, QRectF(QPointF(5, -2), QPointF(105, 98)));
}

// Script scales are held within 0 and 5, and with FProportional set a change to either axis is
// applied to both.
TEST_F(FloatTest, ScriptScalesAndTheSourceFrame)
{
    auto f = Float(1);
    f->FProportional = true;
    f->SetValue(pcScaleX, 9, {}, nullptr);
    EXPECT_EQ(f->FScaleX, 5);
    EXPECT_EQ(f->FScaleY, 5);
    f->SetValue(pcScaleY, -1, {}, nullptr);
    EXPECT_EQ(f->FScaleY, 0);
    EXPECT_EQ(f->FScaleX, 0);
    // A zero scale stops the float.
    f->FDx = 5;
    f->Action();
    EXPECT_EQ(f->Fx, 0);

    // SourceFrame 2 of three: the object takes the frame's size; 4 is refused.
    ASSERT_TRUE(f->FDib->CreateFrames(3, true));
    f->SetValue(pcSourceFrame, 2, {}, nullptr);
    EXPECT_EQ(f->FSourceFrame, 2);
    // The width is made wrong on purpose, so the call below has something to correct.
    f->FWidth = 60;
    f->ApplySourceFrameSize();
    EXPECT_EQ(f->FWidth, 20);
    f->SetValue(pcSourceFrame, 4, {}, nullptr);
    f->SetValue(pcSourceFrame, -1, {}, nullptr);
    EXPECT_EQ(f->FSourceFrame, 2);
    // The scales are still 0 from above, and a float of zero scale draws nothing.
    f->FScaleX = f->FScaleY = 1;
    TDrawRecorder r;
    f->Fx = 5;
    f->Fy = 5;
    f->Draw(r.context);
    const auto ops = r.Bitmaps();
    ASSERT_EQ(ops.size(), 1u);
    // Frame numbers start at 1, so frame 2 begins at x = 20 in the picture.
    EXPECT_EQ(ops[0]->Src, QRectF(20, 0, 20, 10));
    EXPECT_EQ(ops[0]->DeviceRect(), QRectF(5, 5, 20, 10));
}

// Takes a point back through the float's scale and turn to a picture column, and checks the alpha
// there. The float covers x 100 to 120, with its middle at (110, 105).
TEST_F(FloatTest, HitsOnlyItsOpaquePixels)
{
    struct Case {
        float angle, scale;
        bool alpha;
        QPointF point;
        bool hit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Doubled, x = 124 maps back to 110 + 14 / 2 = 117, which is column 17 and opaque. Turned by
    // 180, x = 103 maps to 117 as well. The last three scales cannot be inverted usefully, so even
    // the middle point misses.
    const Case cases[] = {
        {0, 1, true, {115, 105}, true},   // right half of the frame
        {0, 1, true, {103, 105}, false},  // transparent left half
        {0, 1, false, {103, 105}, true},  // without alpha the rectangle counts
        {0, 1, true, {121, 105}, false},  // outside
        {0, 2, true, {124, 105}, true},   // doubled about the middle: 90..130
        {180, 1, true, {103, 105}, true}, // turned round: the opaque half is on the left
        {0, 1e-9f, true, {110, 105}, false},
        {0, -0.0f, true, {110, 105}, false},
        {0, nan, true, {110, 105}, false},
    };
    for (const Case& c : cases) {
        auto f = Float(1);
        ASSERT_TRUE(f->FDib->CreateFrames(3, true));
        f->FSourceFrame = 1;
        f->Fx = 100;
        f->Fy = 100;
        f->FAngle = c.angle;
        f->FScaleX = f->FScaleY = c.scale;
        f->FAlphaSensitive = c.alpha;
        EXPECT_EQ(f->PtInObject(float(c.point.x()), float(c.point.y())), c.hit)
            << c.angle << " " << c.scale << " " << c.point.x();
        TDrawRecorder r;
        f->Draw(r.context);
        // NaN needs its own test because the comparison with 1e-6 is false for it.
        if (!std::isfinite(c.scale) || std::fabs(c.scale) < 1e-6f) {
            EXPECT_TRUE(r.Bitmaps().empty()) << c.scale;
        }
    }
}

// Draws one turned and enlarged float and one plain float onto a white bitmap.
TEST_F(FloatTest, RendersATurnedAndScaledFloat)
{
    base::TDGDibContext context(120, 80);
    context.Bitmap()->fill(Qt::white);
    auto f = Float();
    f->Fx = 50;
    f->Fy = 35;
    f->SetValue(pcScaleX, 2, {}, nullptr);
    f->SetValue(pcScaleY, 2, {}, nullptr);
    f->SetValue(pcAngle, 30, {}, nullptr);
    auto plain = Float();
    plain->Fx = 5;
    plain->Fy = 5;
    context.BeginScene();
    f->Draw(context);
    plain->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("float_object_turned"));
    // Two columns and five rows into the plain float, which is in the left half of its picture.
    EXPECT_EQ(image.pixel(5 + 2, 5 + 5), qRgb(0xDC, 0x28, 0x28));
    // Scaling and turning keep the middle in place, at (50 + 20 / 2, 35 + 10 / 2). The check asks
    // only that the white is covered there, not for an exact colour.
    EXPECT_NE(image.pixel(60, 40), qRgb(255, 255, 255)); // the middle of the turned float
}

} // namespace
} // namespace lumora::scene
