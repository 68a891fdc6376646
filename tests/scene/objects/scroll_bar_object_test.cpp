/*
 * Checks scroll bars in use: pressing, holding, dragging, hit-testing, saving and painting. Most
 * interaction tests build a scene holding a bar and a related object that records its scroll
 * calls, then send mouse events and call Action by hand for each tick. A press picks a part of the
 * bar, ticks or mouse moves change the position, and both the recorded deltas and the click count
 * in the script host's log are compared. The default bar is 150 long with a thumb of 50 and a
 * maximum of 100, so one unit of position equals one pixel of travel.
 */
#include "scene/objects/scroll_bar_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/objects/object_kinds.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// An object that records how it was scrolled.
class TScrolled : public TDGObjBase {
public:
    // Deltas are stored in call order, so a test can check both the size and the number of the
    // scroll steps.
    void VScroll(int delta) override { Vertical.push_back(delta); }
    void HScroll(int delta) override { Horizontal.push_back(delta); }
    std::vector<int> Vertical, Horizontal;
};

std::shared_ptr<base::TDibObject> Solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

// A scene whose image table the test holds.
class TImageScene : public TDGScene {
public:
    std::vector<std::shared_ptr<base::TDibObject>> Images;
    // An id outside the table gives null, which is how a bar without arrow or box images is set
    // up: the table is left empty.
    base::TDibObject* ImageOfID(int id) override
    {
        return id >= 0 && id < int(Images.size()) ? Images[std::size_t(id)].get() : nullptr;
    }
};

// A record laid out byte by byte: no image, kind 33, no macros, then the property text.
QByteArray Record(const QByteArray& text)
{
    // The explicit length keeps the NUL bytes in the header. The image id is two FF bytes and the
    // kind is 0x21, that is 33.
    QByteArray out("\xFF\xFF" "\x21" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class ScrollbarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    // A bar at (20, 30) scrolling the recording object "Doc", OnClick counted by the host.
    TDGObjScrollbar& Bar()
    {
        // Meant to be called once per test, as it adds a "Doc" and a "Bar" on each call. The scene
        // takes ownership of both, and related is a borrowed pointer.
        auto doc = std::make_unique<TScrolled>();
        doc->FName = QStringLiteral("Doc");
        related = doc.get();
        scene.AddObject(std::move(doc));
        auto bar = std::make_unique<TDGObjScrollbar>();
        bar->FName = QStringLiteral("Bar");
        bar->Fx = 20;
        bar->Fy = 30;
        bar->FRelObjName = QStringLiteral("Doc");
        auto click = std::make_unique<TMacroList>(QStringLiteral("click"));
        bar->SetMacro(ecClick, click);
        // The reference is taken before the unique pointer is moved; moving it does not move the
        // bar, so the reference stays valid while the scene keeps the object.
        TDGObjScrollbar& b = *bar;
        scene.AddObject(std::move(bar));
        b.SetParentScene(&scene);
        // Comes after the macro is set, so there is a click macro to bind.
        b.BindMacros();
        return b;
    }
    // Counts click entries over the whole log, which is not cleared between steps, so tests
    // compare running totals.
    int Clicks() const
    {
        int n = 0;
        for (const auto& r : host.Log)
            n += r.code == ecClick;
        return n;
    }

    // Declared before the scene and therefore destroyed after it.
    test::RecordingScriptHost host;
    TImageScene scene;
    TScrolled* related = nullptr;
    TDGObjBase::TGestureInfo gesture;
};

TEST_F(ScrollbarTest, ANewBarAndItsSetters)
{
    TDGObjScrollbar bar;
    EXPECT_EQ(bar.FStyle, kScrollbarKindCode);
    EXPECT_TRUE(bar.Vertical());
    EXPECT_EQ(bar.FWidth, 12);
    EXPECT_EQ(bar.FHeight, 150);
    EXPECT_EQ(bar.FMax, 100);
    EXPECT_EQ(bar.FPosition, 0);
    EXPECT_EQ(bar.FThumbSize, 50);
    // Without images the bar paints its own background and thumb, and both already exist on a new
    // bar.
    ASSERT_NE(bar.PaintedBackground(), nullptr);
    ASSERT_NE(bar.PaintedThumb(), nullptr);
    EXPECT_EQ(bar.PaintedThumb()->Height(), 50);

    const struct {
        int code;
        double set;
        double expected;
    } cases[] = {
        {pcPosition, 150, 100}, {pcPosition, -3, 0}, {pcPosition, 2.5, 2}, {pcOrientation, 5, 1},
        {pcOrientation, 0, 0},  {pcMax, 20.5, 20},   {pcSmallStyle, 0, 0}, {pcAngle, 90, 90},
        {pcCenterX, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        TDGObjScrollbar b;
        b.SetValue(c.code, c.set, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(b.GetValue(c.code, number, text, object), kValueNumber);
        EXPECT_EQ(number, c.expected) << c.code << " " << c.set;
    }
    // A painted thumb stays at the start for positions 0 and 1, then moves a pixel a unit.
    for (auto [position, offset] : {std::pair{0.0, 0.0f}, {1.0, 0.0f}, {2.0, 2.0f}, {100.0, 100.0f}}) {
        bar.SetPosition(position);
        EXPECT_EQ(bar.ThumbOffset(), offset) << position;
    }
}

TEST_F(ScrollbarTest, HeldPartsMoveThePositionEachTickAndScrollTheRelatedObject)
{
    TDGObjScrollbar& bar = Bar();
    ASSERT_EQ(bar.RelatedObject(), related);
    // No arrow images: the parts are the track before and after the painted thumb (30..80).
    EXPECT_EQ(bar.HitPart(25, 40), TDGObjScrollbar::spBox);
    EXPECT_EQ(bar.HitPart(25, 100), TDGObjScrollbar::spTrackAfter);

    // The bar covers y 30 to 180, so 170 is on the track after the thumb. The press selects the
    // part; the position then moves with each Action.
    ASSERT_TRUE(bar.MouseDown(gesture, 25, 170));
    for (int tick = 0; tick < 5; ++tick)
        bar.Action();
    // Five ticks of 8 units each.
    EXPECT_EQ(bar.FPosition, 40);
    EXPECT_EQ(related->Vertical, (std::vector<int>{8, 8, 8, 8, 8}));
    for (int tick = 0; tick < 20; ++tick)
        bar.Action();
    EXPECT_EQ(bar.FPosition, 100); // stops at Max
    // From 40, seven more steps reach 96 and an eighth stops at 100, so 5 + 8 = 13 calls; the
    // remaining 12 ticks neither scroll nor click. At 96 the thumb covers y 126 to 176 and so the
    // pointer at 170, yet the movement goes on to the end.
    EXPECT_EQ(related->Vertical.size(), 13u);
    EXPECT_EQ(Clicks(), 13);
    bar.MouseUp(gesture, 25, 170);
    bar.Action();
    EXPECT_EQ(Clicks(), 13);

    // A script's position neither scrolls nor clicks.
    bar.SetValue(pcPosition, 10, {}, nullptr);
    EXPECT_EQ(bar.FPosition, 10);
    EXPECT_EQ(related->Vertical.size(), 13u);
    EXPECT_EQ(Clicks(), 13);
}

TEST_F(ScrollbarTest, ArrowImagesStepOneUnitATick)
{
    // Both arrows are 10 high and sit outside the bar: up at y 20 to 30, down at 180 to 190.
    scene.Images = {Solid(12, 10, 0xFF00FF00), Solid(12, 10, 0xFF0000FF)};
    TDGObjScrollbar& bar = Bar();
    bar.SetUpID(0);
    bar.SetDownID(1);
    EXPECT_EQ(bar.HitPart(25, 25), TDGObjScrollbar::spUp); // above the bar
    // These points are relative to the bar, whose own length runs from 0 to 150, so -5 and 155 lie
    // on the arrows.
    EXPECT_TRUE(bar.IsSolidAt(5, -5));
    EXPECT_TRUE(bar.IsSolidAt(5, 155));
    ASSERT_TRUE(bar.MouseDown(gesture, 25, 185)); // below the bar: the down arrow
    for (int tick = 0; tick < 5; ++tick)
        bar.Action();
    EXPECT_EQ(bar.FPosition, 5);
    EXPECT_EQ(related->Vertical, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Clicks(), 5);
}

TEST_F(ScrollbarTest, DraggingTheThumb)
{
    TDGObjScrollbar& bar = Bar();
    ASSERT_TRUE(bar.MouseDown(gesture, 25, 40)); // 10 into the thumb
    EXPECT_EQ(scene.CaptureObject(), &bar);
    EXPECT_TRUE(bar.MouseMove(25, 70));          // thumb start 60: 30 along a 100 track
    // The thumb may travel 150 - 50 = 100 pixels for 100 units, so 30 pixels make 30. The object
    // receives the change in position.
    EXPECT_EQ(bar.FPosition, 30);
    EXPECT_EQ(related->Vertical, std::vector<int>{30});
    EXPECT_TRUE(bar.MouseMove(25, 500));
    EXPECT_EQ(bar.FPosition, 100);
    // One click for each of the two moves, as both changed the position.
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(ScrollbarTest, ABoxAsLongAsTheBarDragsToTheStart)
{
    // Box and bar are both 60 long, which leaves no travel to divide by. The position must become
    // 0, not NaN or infinity.
    scene.Images = {Solid(12, 60, 0xFF808080)};
    TDGObjScrollbar& bar = Bar();
    bar.SetHeight(60);
    bar.SetBoxID(0);
    // Starting at 50 shows that the 0 comes from the drag.
    bar.SetPosition(50);
    ASSERT_TRUE(bar.MouseDown(gesture, 25, 40));
    ASSERT_EQ(bar.FPressed, TDGObjScrollbar::spBox);
    EXPECT_TRUE(bar.MouseMove(25, 45));
    EXPECT_EQ(bar.FPosition, 0);
    EXPECT_TRUE(std::isfinite(bar.FPosition));
}

TEST_F(ScrollbarTest, TurnedAndHorizontalHitTests)
{
    TDGObjScrollbar& bar = Bar();
    bar.SetAngle(90); // 12 x 150 about its middle (26, 105): now lies from x -49 to 101
    // This point was on the upright bar; after the turn the bar covers only about y 99 to 111.
    EXPECT_FALSE(bar.PtInObject(25, 40));
    EXPECT_TRUE(bar.PtInObject(-40, 105));
    EXPECT_TRUE(bar.PtInObject(95, 105));
    EXPECT_NEAR(bar.FLocalRect.width(), 150, 0.01);

    scene.Images = {Solid(10, 12, 0xFF00FF00)};
    TDGObjScrollbar horizontal;
    horizontal.SetParentScene(&scene);
    horizontal.SetOrient(0);
    horizontal.SetWidth(150);
    horizontal.SetHeight(12);
    horizontal.SetUpID(0);
    EXPECT_TRUE(horizontal.IsSolidAt(-5, 5));   // the up arrow left of the bar
    EXPECT_TRUE(horizontal.IsSolidAt(149, 5));  // no down arrow: the whole width
    // The right edge is outside, just as for pictures: 149 hits and 150 does not.
    EXPECT_FALSE(horizontal.IsSolidAt(150, 5));
}

TEST_F(ScrollbarTest, PropertyTextRoundTripAndHandLaidRecord)
{
    auto object = [&](const QByteArray& bytes) {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    };
    // Every value but the name, Small and RelObj is unusable or out of range, and each key has its
    // own fallback: -1 for the image, 0 for Max and Angle, 0.5 for the centre.
    auto read = object(Record("Name:S\rUpID:x\rMax:y\rOrient:7\rAngle:nan\rCenterX:q\rSmall:0\rRelObj:Doc\r"));
    auto* bar = dynamic_cast<TDGObjScrollbar*>(read.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FUpID, -1);
    EXPECT_EQ(bar->FMax, 0);
    EXPECT_TRUE(bar->Vertical());
    EXPECT_EQ(bar->FAngle, 0);
    EXPECT_EQ(bar->FCenterPos.x(), 0.5);
    EXPECT_FALSE(bar->FSmallStyle);
    EXPECT_EQ(bar->FRelObjName, QStringLiteral("Doc"));

    TDGObjScrollbar source;
    source.SetOrient(0);
    source.SetMax(40);
    source.SetColor(0x123456);
    source.SetAngle(12.5f);
    source.FRelObjName = QStringLiteral("List");
    QByteArray bytes;
    ASSERT_TRUE(source.Write(bytes));
    auto back = object(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), source.GetPropsText());
    // Cuts the record at every length from 0 to one byte short; the reader must return null
    // instead of a half-filled object.
    for (int n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(object(bytes.left(n)), nullptr) << n;
}

TEST_F(ScrollbarTest, DrawsItsPartsTurned)
{
    base::TDGDibContext context(120, 200);
    context.Bitmap()->fill(Qt::white);
    TDGObjScrollbar plain;
    plain.Fx = 10;
    plain.Fy = 20;
    // The thumb moves to 60 within the bar, which is y 80 to 130 on the bitmap, so the pixel at y
    // 110 lies on it and the one at y 25 above it.
    plain.SetPosition(60);
    TDGObjScrollbar pill;
    pill.Fx = 40;
    pill.Fy = 20;
    pill.SetSmallStyle(false);
    pill.SetPosition(30);
    TDGObjScrollbar turned;
    turned.Fx = 80;
    turned.Fy = 20;
    // No pixel below checks the turned bar; it is there for the saved image.
    turned.SetAngle(30);
    context.BeginScene();
    plain.Draw(context);
    pill.Draw(context);
    turned.Draw(context);
    context.EndScene();
    const QImage image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("scroll_bar_object"));
    EXPECT_EQ(image.pixel(15, 25), qRgb(0x50, 0x50, 0x50));  // the background above the thumb
    EXPECT_EQ(image.pixel(15, 110), qRgb(0x20, 0x20, 0x20)); // the thumb at 60..110
    EXPECT_EQ(image.pixel(40 + 1, 100), qRgb(0xFF, 0xFF, 0xFF)); // the groove leaves the sides
}

} // namespace
} // namespace lumora::scene
