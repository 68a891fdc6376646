/*
 * Drives a background object through stored text, script values, pen calls and drawing, and checks
 * fields, canvas pixels or recorded canvas calls. In bitmap mode the object has its own canvas,
 * which the pen and stamped objects paint on; in shape mode DrawingCanvas() is null. Stored text
 * keeps out-of-range numbers as read while SetValue clamps them, so the tests choose the way in
 * that reaches the state they need. Pen end points, hit tests and mouse positions are mapped back
 * through the object's transform, so the expected numbers are in its unturned coordinates.
 */
#include "scene/effects/background_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "draw/canvas_fixtures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/effects/brightness_object.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/support/effects_scene.h"
#include "scene/objects/group_object.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::scene {
namespace {

using effects_test::kVersion;
using effects_test::Record;
using lumora::canvastest::ExpectRectNear;

// Colours given to the object hold red in the low byte, pixels hold it in the third byte with an
// opaque alpha on top, so 0x0000FF becomes 0xFFFF0000.
constexpr QRgb kRed = 0xFFFF0000u;   // ColorToAlpha(0x0000FF)
constexpr QRgb kGreen = 0xFF00FF00u; // ColorToAlpha(0x00FF00)

class BackgroundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    // Builds a red background at the size given. Size and colour are set before SetUseBitmap, so a
    // canvas made there already shows the red shape; the size fields are written directly, so
    // UpdateLocalRect has to follow them.
    std::unique_ptr<TDGObjBackground> Background(int w, int h, bool bitmap)
    {
        auto bg = std::make_unique<TDGObjBackground>();
        bg->SetParentScene(&scene);
        bg->FName = QStringLiteral("BG");
        bg->FWidth = w;
        bg->FHeight = h;
        bg->SetColor(0x0000FF);
        bg->SetUseBitmap(bitmap);
        bg->UpdateLocalRect();
        return bg;
    }
    static QRgb CanvasPixel(const TDGObjBackground& bg, int x, int y)
    {
        return bg.DrawingCanvas()->Bitmap()->pixel(x, y);
    }

    // Declared before the scene, so it is constructed first and destroyed last and outlives the
    // scene whose macros it logs. Keep this order.
    test::RecordingScriptHost host;
    effects_test::TImageScene scene;
};

TEST_F(BackgroundTest, ReadsTheHandLaidRecordAndWritesItsLinesBack)
{
    // BorderSize 30000, ScaleX 0 and SkewDis 95 all lie outside what SetValue lets through (20,
    // 0.05 and 89), so this record shows that reading does not clamp them.
    const QByteArray bytes = Record(-1, 0,
                                    "Name:B\rWidth:30\rHeight:20\rColor:$0000FF00\rBorderSize:30000\rFill:0\r"
                                    "Angle:12.5\rScaleX:0\rCenterX:0.25\rSkew:1\rOrient:3\rSkewDis:95\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene.ReadAnObject(reader, kVersion);
    auto* bg = dynamic_cast<TDGObjBackground*>(object.get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->FColor, 0x00FF00u);
    EXPECT_EQ(bg->FBorderSize, 30000); // stored as read
    EXPECT_FALSE(bg->Fill);
    EXPECT_FLOAT_EQ(bg->FAngle, 12.5f);
    EXPECT_EQ(bg->FScaleX, 0);
    EXPECT_FLOAT_EQ(float(bg->FCenterPos.x()), 0.25f);
    EXPECT_TRUE(bg->FSkew);
    EXPECT_EQ(bg->FSkewOrient, 3);
    EXPECT_FLOAT_EQ(bg->FSkewDistance, 95);
    // Properties the record leaves out appear with their defaults, such as ScaleY 1.00 and CenterY
    // 0.50. The order and the two decimals are part of the expected text.
    EXPECT_TRUE(bg->GetPropsText().endsWith(
        QStringLiteral("Color:$0000FF00\rBorderSize:30000\rBorderColor:$00FFFFFF\rFill:0\rAsBitmap:0\rAngle:12.50\r"
                       "ScaleX:0.00\rScaleY:1.00\rProportional:0\rCenterX:0.25\rCenterY:0.50\rSkew:1\rOrient:3\r"
                       "SkewDis:95.00\r")))
        << qPrintable(bg->GetPropsText());

    QByteArray out;
    ASSERT_TRUE(bg->Write(out));
    base::ByteReader again(out);
    std::unique_ptr<TDGObjBase> back = scene.ReadAnObject(again, kVersion);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), bg->GetPropsText());

    // A record cut at any point, even one byte before its end, must give null and not a
    // half-filled object.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        base::ByteReader cut(QByteArrayView(bytes).first(n));
        EXPECT_EQ(scene.ReadAnObject(cut, kVersion), nullptr) << n;
    }
    // Flips four bits of one byte at a time. Some of these records may still read, so nothing is
    // asserted about the result; an object that does come back must get through a draw with
    // whatever odd values it picked up.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray garbled = bytes;
        garbled[i] = char(garbled[i] ^ 0x5A);
        base::ByteReader r(garbled);
        if (std::unique_ptr<TDGObjBase> o = scene.ReadAnObject(r, kVersion)) {
            base::TDGDibContext context(40, 40);
            o->Draw(context);
        }
    }

    base::TDataStringList list;
    bg->GetPropsToList(list);
    const int codes[] = {pcColor, pcFill, pcBorderSize, pcBorderColor, pcUseAsBitmap,
                         pcScaleX, pcScaleY, pcProportional, pcCenterX, pcCenterY};
    ASSERT_GE(list.Count(), 10);
    // Counts from the end of the list, so names that come before these ten may change without
    // breaking the check.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 10 + i), PropertyName(codes[i]));
}

TEST_F(BackgroundTest, TheBorderIsNestedFramesThatEndWithTheRectangle)
{
    struct Case {
        int stored;
        size_t frames;
    };
    // Frame i starts at 0.5 + i and is 9 - 2i wide, so a 10 x 10 background has room for widths 9,
    // 7, 5, 3 and 1. A sixth frame would be -1 wide, which is why 7 and 30000 both give five, and
    // a negative size gives none.
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-4, 0}, Case{7, 5}, Case{30000, 5}}) {
        auto bg = Background(10, 10, false);
        bg->SetPropText(QStringLiteral("BorderSize"), QString::number(c.stored));
        base::TDGDibContext context(20, 20);
        base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
        bg->Draw(context);
        const auto rects = rec->OfKind(base::TCanvasOpKind::Rect);
        ASSERT_EQ(rects.size(), c.frames) << c.stored;
        for (size_t i = 0; i < rects.size(); ++i)
            ExpectRectNear(rects[i].Dst, QRectF(0.5 + i, 0.5 + i, 9.0 - 2 * i, 9.0 - 2 * i));
        EXPECT_EQ(rec->OfKind(base::TCanvasOpKind::FillRect).size(), 1u);
        // The limit applies while drawing and is not written back: the stored 30000 is still 30000
        // afterwards.
        EXPECT_EQ(bg->FBorderSize, c.stored);
    }
}

TEST_F(BackgroundTest, ScriptValuesAreClampedAndSmallTurnsKeepTurning)
{
    struct Case {
        int code;
        double set;
        double expected;
    };
    const Case cases[] = {
        {pcBorderSize, 50, 20}, {pcBorderSize, -3, 0}, {pcScaleX, 10, 5}, {pcScaleX, 0, 0.05},
        {pcScaleY, 0.01, 0.05}, {pcSkewDistance, 120, 89}, {pcSkewDistance, -90, -89}, {pcOrientation, 300, 255},
        {pcCenterX, 0.1, 0.1},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no earlier value, such as a clamped scale, carries
        // over.
        auto bg = Background(10, 10, false);
        bg->SetValue(c.code, c.set, {}, nullptr);
        // No case expects -1, so a GetValue that left the number unwritten would fail the
        // comparison.
        double n = -1;
        QString t;
        TDGObjBase* o = nullptr;
        ASSERT_EQ(bg->GetValue(c.code, n, t, o), kValueNumber);
        EXPECT_NEAR(n, c.expected, 1e-6) << c.code << " " << c.set;
    }
    auto bg = Background(10, 10, false);
    bg->SetValue(pcProportional, 1, {}, nullptr);
    bg->SetValue(pcScaleX, 3, {}, nullptr);
    EXPECT_EQ(bg->FScaleY, 3);
    // The other scale receives the clamped value: 10 becomes 5 in ScaleX, and ScaleY gets 5 as
    // well.
    bg->SetValue(pcScaleX, 10, {}, nullptr);
    EXPECT_EQ(bg->FScaleY, 5);

    // Steps of a thousandth of a degree still turn a background that stands at 1000 degrees.
    bg->SetValue(pcAngle, 1000, {}, nullptr);
    for (int i = 0; i < 10; ++i)
        bg->SetValue(pcAngle, bg->FAngle + 0.001, {}, nullptr);
    // The angle is not wrapped into one turn: 1000 stays 1000 and does not become 280. Ten steps
    // add 0.01 in all, and the tolerance is a tenth of that, so rounding may build up a little but
    // lost steps would show.
    EXPECT_NEAR(bg->FAngle, 1000.01, 1e-3);
}

TEST_F(BackgroundTest, PenDrawsOnTheCanvasInItsOwnCoordinates)
{
    auto bg = Background(20, 20, true);
    ASSERT_NE(bg->DrawingCanvas(), nullptr);
    EXPECT_EQ(CanvasPixel(*bg, 10, 10), kRed); // the painted shape

    // Closer than the pen width: a square dot of the width at the midpoint.
    bg->SetGraphAttr(0x00FF00, 6);
    // The points are 1 apart and the pen is 6 wide, so the dot is centred on (10.5, 10) and spans
    // x 7.5 to 13.5 and y 7 to 13. Pixel (8, 8) lies inside it and (6, 10) outside.
    bg->MoveTo(10, 10);
    bg->LineTo(11, 10);
    EXPECT_EQ(CanvasPixel(*bg, 10, 10), kGreen);
    EXPECT_EQ(CanvasPixel(*bg, 8, 8), kGreen);
    EXPECT_EQ(CanvasPixel(*bg, 6, 10), kRed);
    EXPECT_EQ(bg->GraphPos(), QPointF(11, 10));

    // A bar from the pen to the point, corners as given.
    bg->MoveTo(18, 18);
    // The second corner lies up and to the left of the first, and the area between them must still
    // be filled.
    bg->BarTo(15, 15);
    EXPECT_EQ(CanvasPixel(*bg, 16, 16), kGreen);
    EXPECT_EQ(bg->GraphPos(), QPointF(15, 15));

    // Turned: MoveTo keeps its point, LineTo maps only its end point.
    bg->Fx = 100;
    bg->Fy = 50;
    bg->SetValue(pcAngle, 90, {}, nullptr);
    bg->MoveTo(3, 4);
    EXPECT_EQ(bg->GraphPos(), QPointF(3, 4));
    bg->LineTo(0, 0); // the scene point (100, 50): the turned rectangle's corner
    // The 20 x 20 background at (100, 50) turns about (110, 60), so the scene point (100, 50) is
    // (-10, -10) from the centre. Undoing the 90 degree turn makes that (-10, 10), which added to
    // the local centre (10, 10) gives (0, 20).
    const QPointF mapped = bg->GraphPos();
    EXPECT_NEAR(mapped.x(), 0, 1e-4);
    EXPECT_NEAR(mapped.y(), 20, 1e-4);

    // Clearing leaves the canvas transparent; the red shape is not painted back.
    bg->Clear();
    EXPECT_EQ(qAlpha(CanvasPixel(*bg, 10, 10)), 0);
    // The scene's pen commands reach it.
    scene.MoveTo(bg.get(), 0, 0);
    scene.BarTo(bg.get(), 3, 3);
    EXPECT_EQ(CanvasPixel(*bg, 1, 1), kGreen);
    scene.executeClear(bg.get());
    EXPECT_EQ(qAlpha(CanvasPixel(*bg, 1, 1)), 0);
    // Off and on again: a freshly painted canvas (the shape takes the pen's brushes too).
    bg->SetUseBitmap(false);
    EXPECT_EQ(bg->DrawingCanvas(), nullptr);
    bg->SetUseBitmap(true);
    EXPECT_EQ(CanvasPixel(*bg, 10, 10), kGreen);

    // Stored text that leaves bitmap mode leaves no canvas behind.
    bg->SetPropText(QStringLiteral("AsBitmap"), QStringLiteral("0"));
    EXPECT_EQ(bg->DrawingCanvas(), nullptr);

    // Shape mode has no canvas: only the pen moves.
    auto shape = Background(20, 20, false);
    shape->MoveTo(5, 5);
    shape->LineTo(9, 9);
    shape->BarTo(1, 1);
    shape->Clear();
    EXPECT_EQ(shape->GraphPos(), QPointF(5, 5));
}

TEST_F(BackgroundTest, StampsAnInvisibleObjectAndRefusesItself)
{
    auto bg = Background(20, 20, true);
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF00FF00u);
    const int id = scene.AddImage(image);
    auto stamp = std::make_unique<TDGObjBright>();
    stamp->FName = QStringLiteral("S");
    stamp->SetParentScene(&scene);
    stamp->FID = std::int16_t(id);
    stamp->FDib = scene.ImageOfID(id);
    stamp->FWidth = 4;
    stamp->FHeight = 4;
    // A position far from the pen, so the checks below can tell that stamping puts the object at
    // the pen and then gives it its old place back.
    stamp->Fx = 70;
    stamp->Fy = 80;
    stamp->SetEnabled(false);
    for (int code : {ecShow, ecHide}) {
        auto macro = std::make_unique<TMacroList>(code == ecShow ? QStringLiteral("show") : QStringLiteral("hide"));
        stamp->SetMacro(code, macro);
    }
    stamp->BindMacros();
    // Emptied after binding, so the two entries counted below come from the stamp alone.
    host.Log.clear();

    bg->MoveTo(2, 3);
    // The 4 x 4 image lands with its corner on the pen at (2, 3) and covers x 2 to 5 and y 3 to 6,
    // so (5, 6) is its last pixel and (6, 7) is still background. The disabled object is shown for
    // the stamp and hidden again, which runs its show macro and then its hide macro; the pen does
    // not move.
    bg->DrawObject(*stamp, false);
    EXPECT_EQ(CanvasPixel(*bg, 2, 3), kGreen);
    EXPECT_EQ(CanvasPixel(*bg, 5, 6), kGreen);
    EXPECT_EQ(CanvasPixel(*bg, 6, 7), kRed);
    EXPECT_EQ(stamp->Fx, 70);
    EXPECT_EQ(stamp->Fy, 80);
    EXPECT_FALSE(stamp->FEnabled);
    ASSERT_EQ(host.Log.size(), 2u);
    EXPECT_EQ(host.Log[0].code, ecShow);
    EXPECT_EQ(host.Log[1].code, ecHide);
    EXPECT_EQ(bg->GraphPos(), QPointF(2, 3));

    // The background itself, or a group holding it, is never drawn into its own canvas.
    bg->MoveTo(0, 0);
    bg->BarTo(4, 4); // the pen at (4, 4): a copy of the canvas there would show the bar again
    const QImage before = *bg->DrawingCanvas()->Bitmap();
    bg->DrawObject(*bg, false);
    EXPECT_EQ(*bg->DrawingCanvas()->Bitmap(), before);
    // The owning pointer is moved away next. This raw one stays valid because the object's new
    // owner lives until the end of the test.
    TDGObjBackground* raw = bg.get();
    auto group = std::make_unique<TDGObjGroup>();
    group->SetParentScene(&scene);
    std::unique_ptr<TDGObjBase> member = std::move(bg);
    ASSERT_TRUE(group->AddObject(member));
    raw->DrawObject(*group, false);
    EXPECT_EQ(*raw->DrawingCanvas()->Bitmap(), before);
}

TEST_F(BackgroundTest, AMacroThatLeavesBitmapModeDuringAStampIsAppliedAfterIt)
{
    auto bg = Background(20, 20, true);
    auto stamp = std::make_unique<TDGObjBright>();
    stamp->SetParentScene(&scene);
    stamp->SetEnabled(false);
    auto macro = std::make_unique<TMacroList>(QStringLiteral("off"));
    // The show macro runs in the middle of DrawObject, while the background's canvas is being
    // painted on, which is the moment this test needs.
    stamp->SetMacro(ecShow, macro);
    stamp->BindMacros();
    TDGObjBackground* raw = bg.get();
    int nested = 0;
    host.On(QStringLiteral("off"), [&](TDGScene&, TDGObjBase*) {
        raw->DrawObject(*raw, false); // refused while stamping
        ++nested;
        // Dropping or resizing the canvas at this point would pull it away from the stamp in
        // progress, so the change has to wait; after DrawObject returns the canvas is gone.
        raw->SetUseBitmap(false);
        raw->SetValue(pcWidth, 40, {}, nullptr);
        return RunResult::Completed;
    });
    // The handler calls DrawObject again from inside this call. A count of 1 shows that the inner
    // call did not run the macro a second time.
    raw->DrawObject(*stamp, false);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(raw->DrawingCanvas(), nullptr);
}

TEST_F(BackgroundTest, HitTestsAndDegenerateTransforms)
{
    auto bg = Background(40, 20, false);
    bg->Fx = 100;
    bg->Fy = 100;
    bg->SetValue(pcAngle, 90, {}, nullptr); // turned about (120, 110)
    struct Case {
        float x, y;
        bool hit;
    };
    // The 40 x 20 rectangle, turned by 90 degrees, covers x 110 to 130 and y 90 to 130. The points
    // (102, 110) and (138, 110) lie in the unturned rectangle yet miss, while (120, 95) lies above
    // it and hits.
    for (const Case& c : {Case{120, 110, true}, Case{120, 95, true}, Case{102, 110, false}, Case{125, 128, true},
                          Case{138, 110, false}}) {
        EXPECT_EQ(bg->PtInObject(c.x, c.y), c.hit) << c.x << "," << c.y;
        // IsSolidAt takes the point relative to Fx and Fy, so the position of 100 is subtracted;
        // both calls must agree.
        EXPECT_EQ(bg->IsSolidAt(c.x - 100, c.y - 100), c.hit) << c.x << "," << c.y;
    }
    // A scale of 0 from stored text in bitmap mode, or a right-angle skew: nothing is hit or drawn.
    struct Flat {
        const char* key;
        const char* value;
        bool skew;
    };
    // These values go in as text because SetValue would clamp them to 0.05 and 89. A zero scale
    // flattens the shape and the tangent of 90 degrees has no finite value, so neither transform
    // can be undone and AbsolutePoint has no point to return.
    for (const Flat& f : {Flat{"ScaleX", "0", false}, Flat{"SkewDis", "90", true}}) {
        const char* key = f.key;
        auto flat = Background(40, 20, true);
        if (f.skew)
            flat->SetPropText(QStringLiteral("Skew"), QStringLiteral("1"));
        flat->SetPropText(QString::fromLatin1(key), QString::fromLatin1(f.value));
        EXPECT_FALSE(flat->PtInObject(20, 10)) << key;
        EXPECT_FALSE(flat->AbsolutePoint(20, 10).has_value()) << key;
        base::TDGDibContext context(60, 40);
        base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
        flat->Draw(context);
        EXPECT_TRUE(rec->Ops.empty()) << key;
    }
}

TEST_F(BackgroundTest, ShearsAboutTheMiddleOfAnEdge)
{
    struct Case {
        int orient;
        QPointF local, expected;
    };
    // 40 x 20 at (100, 50), skew 45 degrees: horizontal about y = 10, vertical about x = 20.
    const Case cases[] = {
        {0, QPointF(0, 20), QPointF(110, 70)}, {0, QPointF(0, 0), QPointF(90, 50)},
        {1, QPointF(40, 0), QPointF(140, 70)}, {1, QPointF(0, 0), QPointF(100, 30)},
    };
    for (const Case& c : cases) {
        auto bg = Background(40, 20, false);
        bg->Fx = 100;
        bg->Fy = 50;
        bg->SetValue(pcSkew, 1, {}, nullptr);
        bg->SetValue(pcOrientation, c.orient, {}, nullptr);
        bg->SetValue(pcSkewDistance, 45, {}, nullptr);
        base::TDGDibContext context(200, 120);
        base::TRecordingCanvas* rec = lumora::canvastest::AttachRecorder(context);
        bg->Draw(context);
        const auto fills = rec->OfKind(base::TCanvasOpKind::FillRect);
        ASSERT_EQ(fills.size(), 1u);
        // The recorder keeps the matrix in force at each call, so mapping a local corner through
        // it gives the place where that corner would be painted.
        const QPointF p = fills[0].Matrix.map(c.local);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-3) << c.orient;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-3) << c.orient;
        // Draw has to put the canvas matrix back, or the skew would carry over to whatever is
        // drawn next.
        EXPECT_TRUE(context.Canvas()->Matrix().isIdentity());
    }
}

TEST_F(BackgroundTest, MouseDownReportsThePointInItsOwnCoordinates)
{
    auto owned = Background(40, 20, false);
    TDGObjBackground* bg = owned.get();
    bg->Fx = 100;
    bg->Fy = 100;
    bg->SetValue(pcAngle, 90, {}, nullptr); // turned about (120, 110)
    auto macro = std::make_unique<TMacroList>(QStringLiteral("down"));
    bg->SetMacro(ecMouseDown, macro);
    // The scene takes ownership here, and bg stays as a plain pointer for the calls that follow.
    scene.AddObject(std::move(owned));
    bg->BindMacros();
    host.Log.clear();
    bg->FIgnoreClick = false;
    TDGObjBase::TGestureInfo gesture;
    // The point is (5, 18) from the centre. Undoing the 90 degree turn gives (18, -5), and adding
    // the local centre (20, 10) gives the (38, 5) passed to the macro.
    EXPECT_TRUE(bg->MouseDown(gesture, 125, 128)); // 18 below and 5 right of the centre
    ASSERT_EQ(host.Log.size(), 1u);
    EXPECT_EQ(host.Log[0].code, ecMouseDown);
    EXPECT_NEAR(host.Log[0].v1, 38, 1e-3);
    EXPECT_NEAR(host.Log[0].v2, 5, 1e-3);
    // Inside the unturned rectangle but outside the turned one: the press is not taken, and the
    // log does not grow.
    EXPECT_FALSE(bg->MouseDown(gesture, 102, 110));
    EXPECT_EQ(host.Log.size(), 1u);
}

TEST_F(BackgroundTest, RendersTurnedBorderedAndScaledPictures)
{
    QImage sheet(200, 80, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(0xFFFFFFFFu);
    base::TDGDibContext context(200, 80);
    context.BeginScene();
    context.Clear();
    auto shape = Background(40, 30, false);
    shape->Fx = 20;
    shape->Fy = 20;
    shape->SetValue(pcBorderSize, 3, {}, nullptr);
    shape->SetValue(pcAngle, 30, {}, nullptr);
    shape->Draw(context);
    auto pic = Background(40, 30, true);
    pic->Fx = 110;
    pic->Fy = 20;
    pic->SetGraphAttr(0x00FF00, 3);
    pic->MoveTo(0, 0);
    // Drawn before the scale is set, because LineTo maps its end point through the transform.
    // Unscaled, the line runs from corner to corner and crosses the middle at (20, 15), which is
    // (130, 35) in the scene.
    pic->LineTo(40, 30);
    pic->SetValue(pcScaleX, 1.5, {}, nullptr);
    pic->Draw(context);
    context.EndScene();
    const QImage& out = *context.Bitmap();
    EXPECT_EQ(out.pixel(40, 35), kRed);    // the turned shape's centre
    EXPECT_EQ(out.pixel(130, 35), kGreen); // the line through the picture's centre
    EXPECT_EQ(qAlpha(out.pixel(100, 35)), 255); // scaled 1.5 wide about its centre: from x 100
    // The picture is now 60 wide around x = 130, so it begins at 100. The turned shape reaches at
    // most 25 from its centre at x = 40, so neither object covers x = 97.
    EXPECT_EQ(qAlpha(out.pixel(97, 35)), 0);
    lumora::test::SaveTestOutput(out, QStringLiteral("background_object_shapes"));
}

} // namespace
} // namespace lumora::scene
