/*
 * Checks a slider from its stored record through its geometry and pointer input to its drawn
 * pixels. Add builds a bar, hands it to the scene and returns a plain pointer, through which a
 * test sets values and reads fields until it deletes the bar. The drag test sends its input
 * through the scene while it plays, with a macro whose log shows when the change event ran. The
 * image tests look at the bar's made pictures, at recorded canvas calls and at a real surface.
 */
#include "scene/interactive/track_bar_object.h"

#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// An object record laid out byte by byte: image id -1, kind 44, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length 5 has to be given because the header holds NUL bytes, at which a plain C string
    // would end. The size goes low byte first: 23 characters of text give 24, stored as 18 00 in
    // hex. It stands at offsets 5 and 6, and the damaged-record test relies on that place.
    QByteArray out("\xFF\xFF" "\x2C" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// GoogleTest builds a new fixture object for each test, so the scene and the log start empty every
// time. The kinds are registered once for the whole suite.
class TrackBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    TDGScene& scene() { return stage.scene; }

    // A bar of the given size at (x, y), in the scene; its made box is H (or W) square.
    TDGObjTrackBar* Add(float x, float y, int w, int h, bool vertical = false)
    {
        auto bar = std::make_unique<TDGObjTrackBar>();
        bar->FName = QStringLiteral("T");
        bar->Fx = x;
        bar->Fy = y;
        bar->FWidth = w;
        bar->FHeight = h;
        bar->FOrient = vertical ? 1 : 0;
        bar->UpdateLocalRect();
        bar->SetParentScene(&scene());
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        // From then on the scene holds the bar, and the pointer is good only until DeleteObject.
        TDGObjTrackBar* raw = bar.get();
        scene().AddObject(std::move(bar));
        return raw;
    }
    void OnClick(TDGObjBase& object, const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        // A failed ASSERT in a helper leaves only the helper. The test then goes on with no macro
        // bound, and its log checks fail as well.
        ASSERT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        object.SetMacro(ecClick, macro);
        object.BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        // Cleared last, so that anything logged while play starts is not counted as a result of
        // the test's own input.
        stage.log.clear();
    }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }

    // Log lines come as "<line>: <value>"; only the values are kept, without quotes.
    test::ScriptStage stage{[](const QString& line) {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        value.remove(QLatin1Char('"'));
        return value;
    }};
};

TEST_F(TrackBarTest, ReadsTheHandLaidRecordAndWritesItBack)
{
    // Several values are wrong on purpose to show what the reader makes of them: BoxID x becomes
    // -1, Orient 7 becomes 1, Size q becomes 10 and BorderSize 99 is cut to 10.
    const QByteArray text("Name:T\rBoxID:x\rMax:50\rOrient:7\rTracking:0\rSize:q\rColor:$00112233\r"
                          "BorderSize:99\rFillPass:0\rPassColor:$000000FF\r");
    const QByteArray bytes = Record(text);
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* bar = dynamic_cast<TDGObjTrackBar*>(object.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FStyle, kTrackBarKindCode);
    EXPECT_EQ(bar->FBoxDibID, -1);
    EXPECT_EQ(bar->FMax, 50);
    EXPECT_EQ(bar->FOrient, 1);
    EXPECT_FALSE(bar->FTracking);
    EXPECT_EQ(bar->FWaySize, 10);
    EXPECT_EQ(bar->FColor, 0x112233u);
    EXPECT_EQ(bar->FBorderSize, 10.0f);
    EXPECT_FALSE(bar->FFillPass);
    EXPECT_EQ(bar->FPassColor, 0x0000FFu); // red in the low byte
    EXPECT_NE(bar->BoxImage(), nullptr);

    // The second reading is compared by its property text, so the odd values above must already be
    // settled after the first reading and stay the same from then on.
    QByteArray written;
    ASSERT_TRUE(bar->Write(written));
    base::ByteReader again(written);
    std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(again, kVersion);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPropsText(), bar->GetPropsText());

    std::unique_ptr<TDGObjBase> copy = Kinds().find(kTrackBarKindCode)->copyFactory(*bar);
    EXPECT_EQ(copy->FStyle, kTrackBarKindCode);
    const auto* copied = dynamic_cast<const TDGObjTrackBar*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FMax, 50);
    EXPECT_EQ(copied->FOrient, 1);
    EXPECT_EQ(copied->FColor, 0x112233u);
    EXPECT_EQ(copied->FBorderSize, 10.0f);
    EXPECT_EQ(copied->TrackImage(), nullptr); // made again once in a scene
}

TEST_F(TrackBarTest, RefusesTruncatedAndGarbledRecords)
{
    const QByteArray whole = Record("Name:T\rMax:20\rOrient:1\r");
    // The shortest piece still holds the image id and the kind, 3 bytes. The longest lacks just
    // the closing NUL, and that too must be refused.
    for (int n = 3; n < whole.size(); ++n) {
        const QByteArray part = whole.left(n);
        base::ByteReader reader(part);
        EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr) << n;
    }
    QByteArray oversized = whole;
    // Offset 5 is the low byte of the text size. The size then claims 255 bytes where only 24
    // follow.
    oversized[5] = char(0xFF); // text size beyond the bytes
    base::ByteReader reader(oversized);
    EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr);
}

// The box follows the position over the whole length; parts are found around it.
TEST_F(TrackBarTest, PlacesTheBoxAndFindsTheParts)
{
    struct Case {
        const char* what;
        bool vertical;
        int w, h, max;
        double position;
        QPointF box;
        QPointF before, after, onBox; // scene points (the bar at 10, 20)
    };
    // The box is 16 square and centred on the position, relative to the bar: 50 of 100 over a
    // length of 100 gives 50 - 8 = 42, and position 0 gives -8. A vertical bar counts from the
    // bottom: 25 of 100 gives 100 - 25 - 8 = 67, so the part before the box lies below it. With
    // max 0 there is no ratio to take and the box stays at 0, 0. A point of -1, -1 means that the
    // row has no such part to test.
    const Case cases[] = {
        {"middle", false, 100, 16, 100, 50, {42, 0}, {20, 25}, {80, 25}, {55, 25}},
        {"start", false, 100, 16, 100, 0, {-8, 0}, {-1, -1}, {30, 25}, {12, 25}},
        {"max 0 at the corner", false, 100, 16, 0, 50, {0, 0}, {-1, -1}, {40, 25}, {15, 25}},
        {"vertical quarter", true, 16, 100, 100, 25, {0, 67}, {15, 110}, {15, 40}, {15, 95}},
        {"vertical top", true, 16, 100, 40, 40, {0, -8}, {15, 60}, {-1, -1}, {15, 25}},
    };
    for (const Case& c : cases) {
        TDGObjTrackBar* bar = Add(10, 20, c.w, c.h, c.vertical);
        bar->SetValue(pcMax, c.max, {}, nullptr);
        bar->SetValue(pcPosition, c.position, {}, nullptr);
        EXPECT_EQ(bar->FBoxPos, c.box) << c.what;
        const auto part = [&](QPointF p) { return int(bar->HitPart(float(p.x()), float(p.y()))); };
        if (c.before.x() >= 0) {
            EXPECT_EQ(part(c.before), TDGObjTrackBar::tpBefore) << c.what;
        }
        if (c.after.x() >= 0) {
            EXPECT_EQ(part(c.after), TDGObjTrackBar::tpAfter) << c.what;
        }
        EXPECT_EQ(part(c.onBox), TDGObjTrackBar::tpBox) << c.what;
        // This point is left of the bar and above it, and it also misses a box that sticks out
        // over the bar's end.
        EXPECT_EQ(part(QPointF(5, 5)), TDGObjTrackBar::tpNone) << c.what;
        scene().DeleteObject(bar);
    }
}

// Synthetic pointer input through the scene: drags, part clicks and the change event.
TEST_F(TrackBarTest, DragsAndClicksMoveThePosition)
{
    struct Step {
        int kind; // 0 move, 1 down, 2 up
        float x;
        double position;
        const char* log;
    };
    struct Case {
        const char* what;
        bool tracking;
        std::vector<Step> steps;
    };
    // With position 50 the box covers x 42 to 58, so 50 and 52 grab it while 90, 10 and 0 fall
    // beside it. With tracking the macro runs when a move changes the position: going from 400 to
    // 500 stays at 100 and logs nothing. Without tracking it waits for the release, and runs even
    // though the drag ended at 50 again. A click beside the box moves the position by 8 towards
    // the pointer at the release, without running the macro.
    const Case cases[] = {
        {"drag with tracking", true,
         {{1, 50, 50, ""}, {0, 60, 60, "c"}, {0, 60, 60, ""}, {0, 400, 100, "c"}, {0, 500, 100, ""}, {2, 500, 100, ""}}},
        {"drag back without tracking fires once at the release", false,
         {{1, 50, 50, ""}, {0, 70, 70, ""}, {0, 50, 50, ""}, {2, 50, 50, "c"}}},
        {"clicks beside the box", true,
         {{1, 90, 50, ""}, {2, 90, 58, ""}, {1, 10, 58, ""}, {2, 10, 50, ""}, {1, 0, 50, ""}, {2, 0, 42, ""}}},
        {"a drag from the box below 0 stops at 0", true, {{1, 52, 50, ""}, {0, -100, 0, "c"}, {2, -100, 0, ""}}},
    };
    for (const Case& c : cases) {
        TDGObjTrackBar* bar = Add(0, 0, 100, 16);
        bar->FTracking = c.tracking;
        bar->SetValue(pcPosition, 50, {}, nullptr);
        OnClick(*bar, QStringLiteral("Log \"c\""));
        Play();
        int n = 0;
        for (const Step& s : c.steps) {
            // Each step is judged by its own log lines, so a second event for the same change
            // would show up on the step that caused it.
            stage.log.clear();
            if (s.kind == 0)
                scene().MouseMove(s.x, 8);
            else if (s.kind == 1)
                scene().MouseDown(s.x, 8);
            else
                scene().MouseUp({}, s.x, 8);
            EXPECT_EQ(bar->FPosition, s.position) << c.what << " step " << n;
            EXPECT_EQ(Log(), QLatin1StringView(s.log)) << c.what << " step " << n;
            ++n;
        }
        // The stored place of the box must agree with the place worked out from the final
        // position. Otherwise hits and drawing would use an old spot.
        EXPECT_EQ(bar->FBoxPos, bar->BoxPosition()) << c.what;
        scene().SetPlaying(false);
        scene().DeleteObject(bar);
    }
}

// A bar without length keeps its position under a drag instead of dividing by 0.
TEST_F(TrackBarTest, ADragOverABarWithoutLengthKeepsThePosition)
{
    for (bool vertical : {false, true}) {
        TDGObjTrackBar* bar = Add(0, 0, 100, 100, vertical);
        bar->SetValue(pcPosition, 30, {}, nullptr);
        // The point is taken while the bar still has its length. Setting the field directly,
        // without SizeChanged, leaves the box where it was, so the press still grabs it and the
        // move then has a length of 0 to work with.
        const QPointF box = bar->FBoxPos + QPointF(2, 2);
        if (vertical)
            bar->FHeight = 0;
        else
            bar->FWidth = 0;
        TDGObjBase::TGestureInfo gesture;
        ASSERT_TRUE(bar->MouseDown(gesture, float(box.x()), float(box.y()))) << vertical;
        bar->MouseMove(float(box.x()) + 20, float(box.y()) + 20);
        EXPECT_EQ(bar->FPosition, 30) << vertical;
        bar->MouseUp(gesture, 0, 0);
        scene().DeleteObject(bar);
    }
}

// Made images: dropped and made again safely, capped in size, the fill gone when switched off.
TEST_F(TrackBarTest, MadeImagesAreReplacedSafely)
{
    TDGObjTrackBar* bar = Add(0, 0, 100, 16);
    ASSERT_NE(bar->TrackImage(), nullptr);
    ASSERT_NE(bar->FillImage(), nullptr);
    // Passing the bar its own track is the hard case, because the image handed over is the one
    // about to be replaced. FDib must then point to the new track and not to the one given up.
    for (bool itself : {false, true}) {
        // The image shown is the made track: handing it (or nothing) over makes it again.
        bar->SetImage(itself ? const_cast<base::TDibObject*>(bar->TrackImage()) : nullptr);
        ASSERT_NE(bar->TrackImage(), nullptr) << itself;
        EXPECT_EQ(bar->FDib, bar->TrackImage()) << itself;
    }

    bar->SetValue(pcFillPassed, 0, {}, nullptr);
    EXPECT_EQ(bar->FillImage(), nullptr);
    base::TDGDibContext context(120, 20);
    auto recording = std::make_unique<base::TRecordingCanvas>(nullptr, QSize(120, 20));
    // The context takes the canvas over in AttachCanvas, so a plain pointer is kept to read the
    // recorded calls while the context lives.
    base::TRecordingCanvas* ops = recording.get();
    context.AttachCanvas(std::move(recording));
    context.BeginScene();
    bar->Draw(context);
    context.EndScene();
    // The track and the box, no fill.
    EXPECT_EQ(ops->OfKind(base::TCanvasOpKind::Bitmap).size(), 2u);

    // The property text alone is followed by SizeChanged to have the images made for the new
    // width. The made track stops at 8192 pixels although the bar is 20000 wide. With width 0
    // there is no track at all, and FDib must be null too.
    bar->SetPropText(QStringLiteral("Width"), QStringLiteral("20000"));
    bar->SizeChanged();
    ASSERT_NE(bar->TrackImage(), nullptr);
    EXPECT_EQ(bar->TrackImage()->Width(), 8192);
    bar->SetSize(0, 16);
    bar->SizeChanged();
    EXPECT_EQ(bar->TrackImage(), nullptr);
    EXPECT_EQ(bar->FDib, nullptr);
}

// The rendered bar: the made box in the track colour made darker, no box when inactive.
TEST_F(TrackBarTest, DrawsTrackFillAndBox)
{
    TDGObjTrackBar* active = Add(4, 4, 100, 16);
    TDGObjTrackBar* inactive = Add(4, 28, 100, 16);
    for (TDGObjTrackBar* bar : {active, inactive})
        bar->SetValue(pcPosition, 50, {}, nullptr);
    // Both bars have the same position, so the pixel in the middle of each differs only through
    // the box: the active bar shows it there, the inactive one shows its bare track.
    inactive->FActive = false;
    QImage surface(108, 48, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0xFF203040u);
    auto context = base::TDGDibContext::CreateFrom(&surface);
    context->BeginScene();
    active->Draw(*context);
    inactive->Draw(*context);
    context->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("track_bar"));

    // The expected box colour is worked out with the colour functions from the white track,
    // darkened by 25, and not written down as a fixed number.
    const base::TAlphaColor box = base::ChangeColorLuminance(base::ColorToAlpha(0xFFFFFF), -25);
    EXPECT_EQ(surface.pixel(4 + 50, 4 + 8), box);
    EXPECT_EQ(surface.pixel(4 + 50, 28 + 8), 0xFFFFFFFFu); // the white track where the box is not
    EXPECT_EQ(surface.pixel(4 + 20, 28 + 8), 0xFF0000FFu); // the passed part, blue by default
}

} // namespace
} // namespace lumora::scene
