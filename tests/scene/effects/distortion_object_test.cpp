/*
 * Puts the X and Y distortion objects through reading and writing, script setters, frame steps,
 * drawing, links and hit tests. A fixture gives each test its own scene. Objects come either from
 * hand-built record bytes or from a helper that hands them to the scene and returns a reference.
 * Drawing is checked in two ways: a recording canvas lists the bitmap calls with their rectangles
 * and opacities, and a real bitmap gives pixels to compare. Expected offsets come from small wave
 * tables written straight into the objects, so that each strip's place can be worked out by hand.
 */
#include "scene/effects/distortion_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "draw/canvas_fixtures.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/effects_scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace lumora::scene {
namespace {

using effects_test::kVersion;
using effects_test::Record;

// The table bytes: the given entries first, the rest 0.
QByteArray Table(std::initializer_list<int> entries)
{
    // The buffer has its full size from the start because the loop writes by index. The caller
    // must not pass more entries than the table holds, at two bytes each.
    QByteArray out(qsizetype(kDistortLineBytes), '\0');
    int i = 0;
    for (int v : entries) {
        // The value passes through a signed 16-bit type first, so negatives keep their two's
        // complement form: -3 becomes 0xFFFD.
        const auto u = std::uint16_t(std::int16_t(v));
        // Low byte first, so -3 is stored as FD FF.
        out[2 * i] = char(u & 0xFF);
        out[2 * i + 1] = char(u >> 8);
        ++i;
    }
    return out;
}

// Builds an opaque picture whose colours tell a pixel's column and row: red grows by 40 a column
// and green by 30 a row. Pixel (2, 3) has red 80 and green 90, so a strip that lands in the wrong
// place shows up as a wrong colour. Red repeats after 32 columns, so pictures should stay narrower
// than that.
QImage Stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(40 * x % 256, 30 * y % 256, 200));
    return image;
}

// GoogleTest builds a new fixture for each test, so objects and images added to the scene by one
// test are not seen by the next. References returned by Add end with that scene at the latest.
class DistortionTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Records name their kind by number (7 gives the
    // X object here and 6 the Y object), so the kinds are registered before anything is read.
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    // Takes one object from the reader's current position and leaves the reader after it, so
    // repeated calls walk through consecutive records. A null result means that the record was
    // refused.
    std::unique_ptr<TDGObjBase> Read(base::ByteReader& reader) { return scene.ReadAnObject(reader, kVersion); }
    // An X or Y object of the scene over a new image of the table.
    template <class Kind>
    Kind& Add(const QImage& image, const char* name)
    {
        auto object = std::make_unique<Kind>();
        object->FName = QString::fromLatin1(name);
        object->SetParentScene(&scene);
        object->FID = std::int16_t(scene.AddImage(image));
        object->FWidth = image.width();
        object->FHeight = image.height();
        object->UpdateLocalRect();
        // The reference is taken before the pointer is moved from. Moving a unique_ptr passes on
        // ownership but leaves the object at its address, so the reference holds until the scene
        // frees the object.
        Kind& ref = *object;
        scene.AddObject(std::move(object));
        return ref;
    }

    effects_test::TImageScene scene;
};

// Reads a distortion with bad settings followed by a second record, then writes the first one and
// reads it back. The second record proves that the whole table was consumed: had bytes been left
// over, the next read would have started inside the table.
TEST_F(DistortionTest, TheTableFollowsTheRecordAndOutOfRangeSettingsAreBroughtIntoRange)
{
    const QByteArray bytes
        = Record(-1, 7, "Name:D\rMaxPoint:0\rLineIncrease:60000\rMask:0.00,1.00,0.50,0.50,\rSkewDis:120\r")
        + Table({0, 3, 6, 9, 6, 3, 0, -3, -6, -3}) + Record(-1, 1, "Name:After\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> first = Read(reader);
    std::unique_ptr<TDGObjBase> second = Read(reader);
    auto* d = dynamic_cast<TDGObjDistortX*>(first.get());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->FName, QStringLiteral("After"));
    EXPECT_TRUE(reader.atEnd());
    // MaxPoint 0 is raised to the smallest period, 2. The step 60000 is then cut to half of that
    // period, which is 1.
    EXPECT_EQ(d->FDMax, 2);
    EXPECT_EQ(d->FDl, 1);
    EXPECT_EQ(d->FSkewDistance, 120); // stored as written, clamped where it is used
    EXPECT_EQ(d->FLine[3], 9);
    EXPECT_EQ(d->FLine[8], -6);
    EXPECT_EQ(d->FMaxAmplify, 6); // entries 0..2
    // The longer period brings entries 0..10 into play. They run from -6 to 9, so the amplitude is
    // 9 - (-6) = 15, where entries 0..2 gave 6 - 0 = 6.
    d->SetMaxLine(10);
    d->Changed();
    EXPECT_EQ(d->FMaxAmplify, 15);
    EXPECT_FLOAT_EQ(d->FMask.MinPos, 0.5f);
    EXPECT_FLOAT_EQ(d->FMask.MaxPos, 0.5f);

    // Written with the table as its last 4,098 bytes, and read back to the same bytes.
    QByteArray out;
    ASSERT_TRUE(d->Write(out));
    EXPECT_EQ(out.right(qsizetype(kDistortLineBytes)), Table({0, 3, 6, 9, 6, 3, 0, -3, -6, -3}));
    base::ByteReader again(out);
    std::unique_ptr<TDGObjBase> back = Read(again);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(again.atEnd());
    // Comparing the second output with the first, not with the input, is deliberate: the input
    // held out-of-range settings that reading changed, so it need not match what is written.
    QByteArray twice;
    ASSERT_TRUE(back->Write(twice));
    EXPECT_EQ(twice, out);

    // The Y kind reads the same table.
    const QByteArray yBytes = Record(-1, 6, "Name:Y\r") + Table({-7});
    base::ByteReader y(yBytes);
    std::unique_ptr<TDGObjBase> yObject = Read(y);
    auto* dy = dynamic_cast<TDGObjDistortY*>(yObject.get());
    ASSERT_NE(dy, nullptr);
    EXPECT_EQ(dy->FLine[0], -7);
    EXPECT_FALSE(dy->Columns());
}

// Covers two kinds of damage. A record that ends early must give null, while a record with a
// changed byte may give any result as long as the read returns.
TEST_F(DistortionTest, ARecordCutInsideTheTableOrGarbledIsRefused)
{
    const QByteArray whole = Record(-1, 7, "Name:D\rMaxPoint:4\r") + Table({1, 2, 3});
    // The cuts take half an entry, one whole entry, all but one byte of the table, and the entire
    // table. The last leaves a complete text part with nothing after it.
    for (qsizetype cut : {qsizetype(1), qsizetype(2), qsizetype(kDistortLineBytes) - 1, qsizetype(kDistortLineBytes)}) {
        base::ByteReader reader(QByteArrayView(whole).first(whole.size() - cut));
        EXPECT_EQ(Read(reader), nullptr) << cut;
    }
    const qsizetype head = whole.size() - qsizetype(kDistortLineBytes);
    // Goes through the bytes before the table and the first 8 bytes of the table itself. XOR with
    // a non-zero value changes the byte each time, so no round repeats the intact record.
    for (qsizetype i = 0; i < head + 8; ++i) {
        QByteArray garbled = whole;
        garbled[i] = char(garbled[i] ^ 0xA5);
        base::ByteReader reader(garbled);
        (void)Read(reader);
    }
}

// Checks that the two ways of setting a property differ: a script value is clamped at once, while
// property text keeps the number as written. It also covers the mask's text form and the order of
// the property list.
TEST_F(DistortionTest, ScriptSettersClampPropertyTextStoresAndTheMaskReadsBack)
{
    struct Case {
        int code;
        double value;
        int dmax, dl;
        float skew;
    };
    // Each row after the previous one on the same object.
    const Case rows[] = {
        {pcMaxPoint, 1, 2, 1, 0},        {pcMaxPoint, 5000, 2048, 1, 0},  {pcLineIncreasement, 0, 2048, 1, 0},
        {pcMaxPoint, 10, 10, 1, 0},      {pcLineIncreasement, 8, 10, 5, 0}, {pcMaxPoint, 4, 4, 2, 0},
        {pcSkewDistance, 120, 4, 2, 89}, {pcSkewDistance, -100, 4, 2, -89},
    };
    TDGObjDistortX d;
    for (const Case& c : rows) {
        d.SetValue(c.code, c.value, {}, nullptr);
        EXPECT_EQ(d.FDMax, c.dmax) << c.code << " " << c.value;
        EXPECT_EQ(d.FDl, c.dl) << c.code << " " << c.value;
        EXPECT_FLOAT_EQ(d.FSkewDistance, c.skew) << c.code << " " << c.value;
    }
    // The same 120 that a script setter turned into 89 two rows earlier stays 120 when it comes as
    // text.
    d.SetPropText(QStringLiteral("SkewDis"), QStringLiteral("120"));
    EXPECT_FLOAT_EQ(d.FSkewDistance, 120);

    TDGObjDistortY fresh;
    EXPECT_TRUE(fresh.GetPropsText().endsWith(QStringLiteral("Link:\rMask:1.00,1.00,0.00,1.00,\r")));
    struct MaskCase {
        const char* text;
        float start, end, min, max;
    };
    // Four numbers are taken with or without the closing comma. Three or five numbers leave the
    // default mask 1, 1, 0, 1, and so does text whose fields are not finite numbers.
    const MaskCase masks[] = {
        {"0.00,0.50,0.20,0.80,", 0, 0.5f, 0.2f, 0.8f}, {"0.1,0.2,0.3,0.4", 0.1f, 0.2f, 0.3f, 0.4f},
        {"1,2,3", 1, 1, 0, 1},                          {"1,2,3,4,5,", 1, 1, 0, 1},
        {"x,nan,inf,,", 1, 1, 0, 1},
    };
    for (const MaskCase& m : masks) {
        TDGObjDistortX o;
        o.SetPropText(QStringLiteral("Mask"), QString::fromLatin1(m.text));
        EXPECT_FLOAT_EQ(o.FMask.StartValue, m.start) << m.text;
        EXPECT_FLOAT_EQ(o.FMask.EndValue, m.end) << m.text;
        EXPECT_FLOAT_EQ(o.FMask.MinPos, m.min) << m.text;
        EXPECT_FLOAT_EQ(o.FMask.MaxPos, m.max) << m.text;
        TDGObjDistortX back;
        // The written text is applied over an earlier mask instead of over a new object's default
        // one.
        back.SetPropText(QStringLiteral("Mask"), QStringLiteral("9,9,9,9,"));
        const QString text = o.GetPropsText();
        const qsizetype at = text.lastIndexOf(QStringLiteral("Mask:"));
        // Skips the five characters of "Mask:" and drops the closing carriage return. This works
        // because the mask is the last property in the text; a property added after it would end
        // up in the value.
        back.SetPropText(QStringLiteral("Mask"), text.mid(at + 5).chopped(1));
        EXPECT_FLOAT_EQ(back.FMask.EndValue, m.end) << m.text;
    }

    base::TDataStringList list;
    d.GetPropsToList(list);
    const int codes[] = {pcDX, pcDY, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcFlip,
                         pcLineIncreasement, pcMaxPoint, pcAngle, pcSkew, pcSkewDistance, pcLinkWith};
    // Stops the test before the loop below, which counts back 13 from the end and would use
    // negative indexes on a shorter list.
    ASSERT_GE(list.Count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 13 + i), PropertyName(codes[i]));
}

// Follows the phase over several frames, then checks that the phase and the object's own movement
// go on side by side.
TEST_F(DistortionTest, FramesAdvanceThePhaseAndBounceTheStep)
{
    struct Case {
        int dmax, dl;
        std::vector<int> phases;
    };
    // The phase may reach the period itself but not pass it, and passing it restarts at 0 with no
    // remainder carried. With period 10 and step 3, 9 + 3 = 12 gives 0, not 2; with step 5 the
    // value 10 is kept for one frame, and 15 gives 0.
    const Case cases[] = {{10, 3, {3, 6, 9, 0, 3}}, {10, 5, {5, 10, 0, 5, 10, 0}}};
    for (const Case& c : cases) {
        TDGObjDistortX d;
        d.FDMax = std::int16_t(c.dmax);
        d.FDl = std::uint16_t(c.dl);
        for (std::size_t f = 0; f < c.phases.size(); ++f) {
            d.Action();
            EXPECT_EQ(d.FDLine, c.phases[f]) << c.dl << " frame " << f;
        }
    }
    // A stored step beyond half the period is taken as half of it.
    TDGObjDistortX wide;
    // The period is still its default of 10 here, so the oversized step counts as 5 in the first
    // frame.
    wide.FDl = 60000;
    wide.Action();
    EXPECT_EQ(wide.FDLine, 5);

    TDGObjDistortX mover;
    mover.Fx = 50;
    mover.FDx = 2;
    // No region was set, so the step turns round after each move and the object swings between 52
    // and 50.
    const float xs[] = {52, 50, 52, 50};
    for (float x : xs) {
        mover.Action();
        EXPECT_FLOAT_EQ(mover.Fx, x);
    }
    TDGObjDistortY flipper;
    flipper.Fx = 50;
    flipper.Fy = 50;
    flipper.FRegion = QRectF(QPointF(0, 0), QPointF(200, 200));
    flipper.FFlip = true;
    flipper.FDx = 2;
    flipper.Action();
    EXPECT_EQ(flipper.FFlipX, 1);
    EXPECT_EQ(flipper.FFlipY, -1);
    EXPECT_EQ(flipper.FDLine, 1); // the phase moves while the object moves too
}

// Checks where each column lands and how strongly it is drawn. Column x takes table entry (x +
// phase) modulo the period; shear adds an offset to it and the mask sets the opacity. Without
// shear the columns are composed into one picture, and with shear each is drawn by itself.
TEST_F(DistortionTest, StripsFollowPhaseMaskAndShear)
{
    const QImage picture = Stripes(4, 3);
    auto& d = Add<TDGObjDistortX>(picture, "D");
    d.Fx = 10;
    d.Fy = 20;
    d.FLine = {};
    d.FLine[0] = 0;
    d.FLine[1] = 2;
    d.FLine[2] = -1;
    d.FLine[3] = 5;
    struct Case {
        int phase, period;
        float skewDis; // NaN: no shear
        base::TGradientMask mask;
        std::vector<double> dy;        // where each column's top moved
        std::vector<double> opacities; // of each column (0: not drawn)
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const base::TGradientMask full{1, 1, 0, 1};
    const base::TGradientMask ramp{0, 1, 0.2f, 0.8f};
    // In the third row the phase 3 is beyond the period 2 and wraps: column 0 uses entry (0 + 3) %
    // 2 = 1, which is 2, and column 1 uses entry 0. In the ramp rows a column's position is x / 4,
    // so column 3 gives (0.75 - 0.2) / 0.6. In the sheared rows column 3 moves by its entry 5 plus
    // 3 - 2, which makes 6.
    const Case cases[] = {
        {0, 4, none, full, {0, 2, -1, 5}, {1, 1, 1, 1}},
        {1, 4, none, full, {2, -1, 5, 0}, {1, 1, 1, 1}},
        {3, 2, none, full, {2, 0, 2, 0}, {1, 1, 1, 1}},
        // Column 0 (position 0) is below MinPos: not drawn; 0.25 gives 1/12, 0.5 gives 1/2.
        {0, 4, none, ramp, {0, 2, -1, 5}, {0, 0.05f / 0.6f, 0.5f, 0.55f / 0.6f}},
        // t = tan 45 = 1: the column at x moves down by x - 2.
        {0, 4, 45, full, {-2, 1, -1, 6}, {1, 1, 1, 1}},
        {0, 4, 45, ramp, {-2, 1, -1, 6}, {0, 0.05f / 0.6f, 0.5f, 0.55f / 0.6f}},
    };
    for (const Case& c : cases) {
        d.FDLine = std::int16_t(c.phase);
        d.FDMax = std::int16_t(c.period);
        // NaN is unequal even to itself, so the "no shear" mark has to be found with isnan and not
        // with a comparison.
        d.FSkew = !std::isnan(c.skewDis);
        d.FSkewDistance = d.FSkew ? c.skewDis : 0;
        d.FMask = c.mask;
        base::TDGDibContext context(64, 64);
        base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
        d.Draw(context);
        const auto draws = rec->OfKind(base::TCanvasOpKind::Bitmap);
        // Draw must leave the canvas transform as it found it, or objects drawn afterwards would
        // be displaced.
        EXPECT_TRUE(rec->Matrix().isIdentity());
        if (d.FSkew) {
            // Each drawn column by itself, at its sheared origin.
            std::size_t k = 0;
            // The index k counts recorded draws, not columns. A column with opacity 0 makes no
            // draw call, so with the ramp the first recorded draw belongs to column 1.
            for (int column = 0; column < 4; ++column) {
                if (c.opacities[std::size_t(column)] == 0)
                    continue;
                ASSERT_LT(k, draws.size()) << c.phase;
                EXPECT_EQ(draws[k].Src, QRectF(column, 0, 1, 3)) << k;
                EXPECT_EQ(draws[k].DeviceRect(), QRectF(10 + column, 20 + c.dy[std::size_t(column)], 1, 3)) << k;
                EXPECT_NEAR(draws[k].Opacity, c.opacities[std::size_t(column)], 1e-5) << k;
                EXPECT_FALSE(draws[k].HighSpeed);
                ++k;
            }
            EXPECT_EQ(k, draws.size());
            continue;
        }
        // One draw of the columns composed at their places, each faded by its opacity.
        ASSERT_EQ(draws.size(), 1u) << c.phase;
        // Zero takes part in both limits, so the composed picture also spans the unmoved place.
        // For offsets 0, 2, -1, 5 the limits are -1 and 5, giving a top of 19 and a height of 3 +
        // 6 = 9. Offsets 2, 0, 2, 0 give a top of 20 and a height of 5.
        const double lo = std::min(0.0, *std::min_element(c.dy.begin(), c.dy.end()));
        const double hi = std::max(0.0, *std::max_element(c.dy.begin(), c.dy.end()));
        EXPECT_EQ(draws[0].DeviceRect(), QRectF(10, 20 + lo, 4, 3 + hi - lo)) << c.phase;
        EXPECT_EQ(draws[0].Opacity, 1);
        ASSERT_NE(draws[0].ImagePtr, nullptr);
        const QImage& composed = *draws[0].ImagePtr;
        for (int column = 0; column < 4; ++column) {
            // The row inside the composed picture is counted from its top edge: with lo = -1, a
            // column moved by 2 starts at row 3.
            const int top = int(c.dy[std::size_t(column)] - lo);
            const double o = c.opacities[std::size_t(column)];
            for (int y = 0; y < 3; ++y) {
                const QRgb got = composed.pixel(column, top + y);
                // The tolerance covers rounding to 8 bits, as an opacity of 0.5 means an alpha of
                // 127.5. Fully opaque columns must match the source exactly.
                EXPECT_NEAR(qAlpha(got), 255 * o, 1.5) << c.phase << " column " << column;
                if (o == 1) {
                    EXPECT_EQ(got, picture.pixel(column, y)) << c.phase << " column " << column;
                }
            }
            if (top > 0) {
                // The row just above a shifted strip has to be empty, so a strip is moved and not
                // stretched from its old place.
                EXPECT_EQ(qAlpha(composed.pixel(column, top - 1)), 0) << c.phase << " column " << column;
            }
        }
    }
    // A spread too wide for one composed picture: the strips are drawn one by one.
    d.FSkew = false;
    d.FMask = full;
    d.FLine[1] = -30000;
    d.FLine[2] = 30000;
    // The table was written directly, so the amplitude kept from it is refreshed by hand. The
    // spread is now 30000 - (-30000) = 60000 rows.
    d.UpdateMaxAmplify();
    {
        base::TDGDibContext context(64, 64);
        base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
        d.Draw(context);
        const auto draws = rec->OfKind(base::TCanvasOpKind::Bitmap);
        ASSERT_EQ(draws.size(), 4u);
        // Recorded draws follow the column order, so index 2 is column 2: x = 10 + 2 and y = 20 +
        // 30000.
        EXPECT_EQ(draws[2].DeviceRect(), QRectF(12, 30020, 1, 3));
    }
    // Small entries, shear and ramp come back before copying. Phase 0, period 4 and skew 45 are
    // still set from the last case, so the copy should skip column 0 and draw the other three.
    d.FLine[1] = 2;
    d.FLine[2] = -1;
    d.UpdateMaxAmplify();
    d.FSkew = true;
    d.FMask = ramp;

    // A copy draws the same strips from the same image.
    d.FDib = scene.ImageOfID(d.FID);
    std::unique_ptr<TDGObjBase> copy = scene.CreateNewFrom(&d);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FDib, d.FDib);
    base::TDGDibContext context(64, 64);
    base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
    copy->Draw(context);
    EXPECT_EQ(rec->OfKind(base::TCanvasOpKind::Bitmap).size(), 3u); // the last case: sheared, three columns drawn
}

// Draws both kinds into a real bitmap and compares chosen pixels. The X object moves columns up or
// down and the Y object moves rows left or right.
TEST_F(DistortionTest, KnownPixelsOfBothKinds)
{
    const QImage image = Stripes(6, 4);
    auto& x = Add<TDGObjDistortX>(image, "X");
    x.Fx = 2;
    x.Fy = 4;
    x.FLine[1] = 3;
    x.FDMax = 6;
    auto& y = Add<TDGObjDistortY>(image, "Y");
    y.Fx = 14;
    y.Fy = 4;
    y.FLine[2] = -2;
    y.FDMax = 6;
    base::TDGDibContext context(24, 12);
    context.BeginScene();
    context.Clear();
    x.Draw(context);
    y.Draw(context);
    context.EndScene();
    const QImage& out = *context.Bitmap();
    lumora::test::SaveTestOutput(out, QStringLiteral("distortion_object_strips"));
    struct Pixel {
        int x, y;
        QRgb expected;
    };
    // Column 1 of the X object moves down by 3, so its top pixel goes from (3, 4) to (3, 7) and
    // leaves (3, 4) empty. Row 2 of the Y object moves left by 2, so it starts at x = 12 and ends
    // at 17, which leaves (19, 6) empty. Pixel (15, 5) lies in a row that does not move.
    const Pixel pixels[] = {
        {2, 4, image.pixel(0, 0)},  {3, 7, image.pixel(1, 0)},  {3, 4, 0},        {3, 10, image.pixel(1, 3)},
        {4, 4, image.pixel(2, 0)},  {14, 6, image.pixel(2, 2)},
        {12, 6, image.pixel(0, 2)}, {19, 6, 0},                 {15, 5, image.pixel(1, 1)},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(out.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// Goes through the links that could recurse without end or outlive their target: an object linked
// to itself, two objects linked to each other, and a link whose target is freed.
TEST_F(DistortionTest, LinksToItselfInRingsAndToFreedObjectsDrawFinitely)
{
    const QImage image = Stripes(8, 8);
    auto& a = Add<TDGObjDistortX>(image, "A");
    auto& b = Add<TDGObjDistortX>(image, "B");
    b.Fx = 20;
    // A link to itself is refused: the own image stays.
    a.SetLinkObject(QStringLiteral("A"));
    EXPECT_EQ(a.LinkedObject(), nullptr);
    EXPECT_GE(a.FID, 0);
    a.UpdateLocalRect();
    b.UpdateLocalRect();
    // A ring: each draws the other once, and the innermost draw gives up.
    a.SetLinkObject(QStringLiteral("B"));
    b.SetLinkObject(QStringLiteral("A"));
    EXPECT_EQ(a.LinkedObject(), &b);
    // An accepted link replaces the object's own picture, which the image number -1 shows.
    EXPECT_EQ(a.FID, -1);
    base::TDGDibContext context(40, 16);
    context.BeginScene();
    context.Clear();
    a.Draw(context);
    b.Draw(context);
    context.EndScene();
    lumora::test::SaveTestOutput(*context.Bitmap(), QStringLiteral("distortion_object_ring"));
    EXPECT_FLOAT_EQ(b.Fx, 20); // the linked object's place is given back

    // The linked object freed while the distortion is inactive: it draws nothing.
    a.FActive = false;
    scene.DeleteThis(&b);
    // DeleteThis queues the object and this call frees it. The reference b must not be used from
    // here on.
    scene.FreeQueuedObjects();
    EXPECT_EQ(a.LinkedObject(), nullptr);
    base::TDGDibContext after(40, 16);
    base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(after);
    a.Draw(after);
    EXPECT_TRUE(rec->OfKind(base::TCanvasOpKind::Bitmap).empty());
}

// Links a 2 x 2 distortion to an object 20000 wide. Drawing gives the distortion the linked
// object's size, with each side limited, so the width stops at the limit while the height of 30 is
// kept. This bounds the memory for the rendered picture.
TEST_F(DistortionTest, AHugeLinkedObjectIsRenderedWithinBounds)
{
    auto& d = Add<TDGObjDistortY>(Stripes(2, 2), "D");
    auto big = std::make_unique<TDGObjDraw>();
    big->FName = QStringLiteral("Big");
    big->SetParentScene(&scene);
    big->FWidth = 20000;
    big->FHeight = 30;
    big->UpdateLocalRect();
    scene.AddObject(std::move(big));
    d.SetLinkObject(QStringLiteral("Big"));
    ASSERT_NE(d.LinkedObject(), nullptr);
    base::TDGDibContext context(32, 32);
    base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
    d.Draw(context);
    EXPECT_EQ(d.FWidth, kDistortMaxLinkSide);
    EXPECT_EQ(d.FHeight, 30);
    const auto draws = rec->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ImageSize, QSize(kDistortMaxLinkSide, 30));
}

// A hit is decided by the unshifted rectangle and not by the place where the strips are drawn.
TEST_F(DistortionTest, HitsIgnoreTheWave)
{
    auto& d = Add<TDGObjDistortX>(Stripes(4, 4), "D");
    d.Fx = 10;
    d.Fy = 10;
    d.FWidth = 4;
    d.FHeight = 4;
    d.FLine[0] = 6;
    struct Case {
        float x, y;
        bool hit;
    };
    // Column 0 is drawn 6 lower, over y 16 to 20, yet (10.5, 17) misses and (10.5, 10.5) hits. The
    // right edge is outside: 10 + 4 = 14 misses while 13.9 hits.
    const Case cases[] = {{10.5f, 17, false}, {10.5f, 10.5f, true}, {14, 12, false}, {13.9f, 13.9f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.PtInObject(c.x, c.y), c.hit) << c.x << "," << c.y;
        // IsSolidAt takes a point relative to the object's corner, so the position (10, 10) is
        // subtracted first.
        EXPECT_EQ(d.IsSolidAt(c.x - 10, c.y - 10), c.hit) << c.x << "," << c.y;
    }
}

} // namespace
} // namespace lumora::scene
