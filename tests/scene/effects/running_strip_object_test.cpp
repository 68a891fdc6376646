/*
 * Checks two strips, one running along X and one along Y, that show a picture shifted by an origin
 * and fill the gap with the picture's start. Action moves the origin and wraps it at the picture's
 * length, and the draw turns it into one or two bitmap parts. The fixture records those parts as
 * pairs of source and landing rectangles, so a table can describe a whole draw. Further tests
 * cover records, script values, hits and real pixels.
 */
#include "scene/effects/running_strip_object.h"

#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/moving_picture_stage.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::TDrawRecorder;
using test::TImageStage;

// One recorded picture draw: its source part and where it landed.
struct Part {
    QRectF src, dst;
    // QRectF compares with a slight tolerance, so tiny rounding differences in a device rectangle
    // do not fail a test.
    bool operator==(const Part&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints a failed part as
// numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Part& p)
{
    return out << "src(" << p.src.x() << "," << p.src.y() << " " << p.src.width() << "x" << p.src.height() << ") dst("
               << p.dst.x() << "," << p.dst.y() << " " << p.dst.width() << "x" << p.dst.height() << ")";
}

class RunningStripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    void SetUp() override
    {
        // The order matters, because FID in Make picks an image by its index: 0 is the wide
        // picture for the X strip, 1 the tall one for the Y strip.
        stage.AddImage(test::HalvesImage(100, 4));
        stage.AddImage(test::HalvesImage(4, 100));
    }

    template <class Strip>
    std::unique_ptr<Strip> Make(int width, int height)
    {
        auto s = std::make_unique<Strip>();
        s->SetParentScene(&stage);
        s->FID = std::is_same_v<Strip, TDGObjRunVert> ? 1 : 0;
        s->FWidth = width;
        s->FHeight = height;
        // The landing rectangles expected in the tables start from this place, so 10 is contained
        // in their X and Y.
        s->Fx = 10;
        s->Fy = 10;
        return s;
    }
    static std::vector<Part> Parts(TDGObjRunStrip& s)
    {
        // A new recorder for each call keeps the parts of earlier draws out. The result follows
        // the recorder's order, and comparing vectors depends on it.
        TDrawRecorder r(400, 300);
        s.Draw(r.context);
        std::vector<Part> out;
        for (const base::TCanvasOp* op : r.Bitmaps())
            out.push_back({op->Src, op->DeviceRect()});
        return out;
    }

    TImageStage stage;
};

TEST_F(RunningStripTest, ReadsTheHandLaidRecordsThroughTheirKinds)
{
    std::unique_ptr<TDGObjBase> h = stage.Read(KindRecord(10, "Name:H\rWidth:100\rOX:40\rDX:-2.5\r"));
    std::unique_ptr<TDGObjBase> v = stage.Read(KindRecord(11, "Name:V\rDY:inf\r"));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    auto* horz = dynamic_cast<TDGObjRunHorz*>(h.get());
    auto* vert = dynamic_cast<TDGObjRunVert*>(v.get());
    ASSERT_NE(horz, nullptr);
    ASSERT_NE(vert, nullptr);
    EXPECT_FLOAT_EQ(horz->FDelta, -2.5f);
    EXPECT_EQ(horz->FOriginX, 40);
    EXPECT_EQ(horz->FOrg, 0); // the offset is not stored
    EXPECT_FLOAT_EQ(vert->FDelta, 1.0f); // no finite number: the default
    // The step is the last property and is written with two decimals, so -2.5 reads back as the
    // same value.
    EXPECT_TRUE(horz->GetPropsText().endsWith(QStringLiteral("DX:-2.50\r")));
    EXPECT_TRUE(vert->GetPropsText().endsWith(QStringLiteral("DY:1.00\r")));
    for (TDGObjBase* s : {h.get(), v.get()}) {
        QByteArray written;
        ASSERT_TRUE(s->Write(written));
        std::unique_ptr<TDGObjBase> again = stage.Read(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->FStyle, s->FStyle);
        EXPECT_EQ(again->GetPropsText(), s->GetPropsText());
    }
}

TEST_F(RunningStripTest, CutRecordsAreRefused)
{
    for (int kind : {10, 11}) {
        // One text serves both kinds, so it names the step of either direction.
        const QByteArray good = KindRecord(kind, "Name:S\rDX:2\rDY:2\r");
        for (int size = 0; size < good.size(); ++size)
            EXPECT_EQ(stage.Read(good.left(size)), nullptr) << kind << " " << size;
    }
}

TEST_F(RunningStripTest, TheStripAlongXRunsAndWraps)
{
    struct Case {
        float delta;
        int width, frames;
        // -1 marks a row whose exact origin and parts are not compared. Real origins lie in 0 to
        // 100, so it cannot clash with one.
        int origin;
        std::vector<Part> parts;
    };
    const QRectF none;
    // The first part shows the picture from the origin on, the second shows it from 0 and lands at
    // 10 + first width - 1. At origin 1 that is 10 + 99 - 1 = 108, so the two share one column.
    // Origin 100 still counts as inside: 101 steps lead back to 1, and a step of -1 from 0 leads
    // to 99.
    const Case cases[] = {
        {1, 100, 1, 1, {{QRectF(1, 0, 99, 4), QRectF(10, 10, 99, 4)}, {QRectF(0, 0, 1, 4), QRectF(108, 10, 1, 4)}}},
        // At origin 100 the first part is empty and the wrap part fills the object, one pixel left.
        {1, 100, 100, 100, {{QRectF(0, 0, 100, 4), QRectF(9, 10, 100, 4)}}},
        {1, 100, 101, 1, {{QRectF(1, 0, 99, 4), QRectF(10, 10, 99, 4)}, {QRectF(0, 0, 1, 4), QRectF(108, 10, 1, 4)}}},
        {-1, 100, 1, 99, {{QRectF(99, 0, 1, 4), QRectF(10, 10, 1, 4)}, {QRectF(0, 0, 99, 4), QRectF(10, 10, 99, 4)}}},
        // An object wider than two pictures: both parts stay inside the picture.
        {50, 250, 1, 50, {{QRectF(50, 0, 50, 4), QRectF(10, 10, 50, 4)}, {QRectF(0, 0, 100, 4), QRectF(59, 10, 100, 4)}}},
        // A huge step still wraps and keeps the origin inside the picture.
        {3e9f, 100, 3, -1, {}},
    };
    for (const Case& c : cases) {
        auto s = Make<TDGObjRunHorz>(c.width, 4);
        s->FDelta = c.delta;
        for (int i = 0; i < c.frames; ++i)
            s->Action();
        // 3e9 does not fit a 32-bit int, so the step must be wrapped before it becomes a whole
        // origin. Only the rules are checked here: the origin stays in 0 to 100 and no source part
        // reaches outside the 100 x 4 picture.
        if (c.origin < 0) {
            EXPECT_GE(s->FOriginX, 0) << c.delta;
            EXPECT_LE(s->FOriginX, 100) << c.delta;
            for (const Part& p : Parts(*s))
                EXPECT_TRUE(QRectF(0, 0, 100, 4).contains(p.src)) << p;
            continue;
        }
        EXPECT_EQ(s->FOriginX, c.origin) << c.delta << " x" << c.frames;
        EXPECT_EQ(Parts(*s), c.parts) << c.delta << " x" << c.frames;
    }
}

TEST_F(RunningStripTest, TheStripAlongYIsItsTwin)
{
    struct Case {
        double scriptStep;
        int frames;
        int origin;
        std::vector<Part> parts;
    };
    // Along Y the wrap part begins directly below the first, with no shared row: at origin 1 it
    // lands at 10 + 99 = 109. At origin 100 a single part stands at 10, where the strip along X
    // lands at 9.
    const Case cases[] = {
        // 1.6 by script is stored as 2.
        {1.6, 1, 2, {{QRectF(0, 2, 4, 98), QRectF(10, 10, 4, 98)}, {QRectF(0, 0, 4, 2), QRectF(10, 108, 4, 2)}}},
        {1, 100, 100, {{QRectF(0, 0, 4, 100), QRectF(10, 10, 4, 100)}}},
        {1, 101, 1, {{QRectF(0, 1, 4, 99), QRectF(10, 10, 4, 99)}, {QRectF(0, 0, 4, 1), QRectF(10, 109, 4, 1)}}},
        {-1, 1, 99, {{QRectF(0, 99, 4, 1), QRectF(10, 10, 4, 1)}, {QRectF(0, 0, 4, 99), QRectF(10, 11, 4, 99)}}},
        // No step: no wrap part.
        {0, 3, 0, {{QRectF(0, 0, 4, 100), QRectF(10, 10, 4, 100)}}},
    };
    for (const Case& c : cases) {
        auto s = Make<TDGObjRunVert>(4, 100);
        // The step goes in through the script setter because that is where it is rounded. The
        // setter for DX keeps its fraction, as the next test shows.
        s->SetValue(pcDY, c.scriptStep, {}, nullptr);
        for (int i = 0; i < c.frames; ++i)
            s->Action();
        EXPECT_EQ(s->FOriginY, c.origin) << c.scriptStep << " x" << c.frames;
        EXPECT_EQ(Parts(*s), c.parts) << c.scriptStep << " x" << c.frames;
    }
}

TEST_F(RunningStripTest, ScriptStepsAndSizes)
{
    auto h = Make<TDGObjRunHorz>(100, 4);
    h->SetValue(pcDX, 1.6, {}, nullptr);
    EXPECT_FLOAT_EQ(h->FDelta, 1.6f);
    h->SetValue(pcDX, std::numeric_limits<double>::quiet_NaN(), {}, nullptr);
    EXPECT_FLOAT_EQ(h->FDelta, 1.0f);
    // A strip can be resized only along its run. The height stays 4 whatever is asked, while the
    // width takes 60 and later 70; the vertical strip does the reverse.
    h->SetValue(pcHeight, 50, {}, nullptr);
    h->SetValue(pcWidth, 60, {}, nullptr);
    EXPECT_EQ(h->FHeight, 4);
    EXPECT_EQ(h->FWidth, 60);
    h->SetSize(70, 70);
    EXPECT_EQ(h->FWidth, 70);
    EXPECT_EQ(h->FHeight, 4);
    auto v = Make<TDGObjRunVert>(4, 100);
    v->SetValue(pcWidth, 50, {}, nullptr);
    v->SetSize(70, 70);
    EXPECT_EQ(v->FWidth, 4);
    EXPECT_EQ(v->FHeight, 70);
    // Plain rectangles for hits; a hidden strip stands still.
    EXPECT_TRUE(h->PtInObject(10, 10));
    // The far edges lie outside: 10 + 70 = 80 in X and 10 + 4 = 14 in Y both miss.
    EXPECT_FALSE(h->PtInObject(80, 10));
    EXPECT_FALSE(h->PtInObject(20, 14));
    h->FEnabled = false;
    // The NaN above put the step back to 1, so a strip that still ran would now stand at origin 1.
    h->Action();
    EXPECT_EQ(h->FOriginX, 0);
}

TEST_F(RunningStripTest, RendersTheStrip)
{
    base::TDGDibContext context(140, 30);
    context.Bitmap()->fill(Qt::white);
    auto s = Make<TDGObjRunHorz>(100, 4);
    s->FDelta = 25;
    s->Action(); // origin 25: blue from 25 on, then the start again
    s->FOriginY = 0;
    context.BeginScene();
    // With origin 25 the first part is 75 wide and starts at X 10; the wrap part starts at 10 + 75
    // - 1 = 84. That is why X 90 shows column 90 - 84 = 6 below.
    s->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("running_strip_object_horizontal"));
    EXPECT_EQ(image.pixel(10 + 10, 12), qRgb(0xDC, 0x28, 0x28)); // picture column 35
    EXPECT_EQ(image.pixel(10 + 40, 12), qRgb(0x28, 0x28, 0xDC)); // picture column 65
    EXPECT_EQ(image.pixel(10 + 80, 12), qRgb(0xDC, 0x28, 0x28)); // the start again, column 6
}

} // namespace
} // namespace lumora::scene
