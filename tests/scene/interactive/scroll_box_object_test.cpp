/*
 * Checks a scroll box that lays its members out in a row, moves them by an origin and can centre
 * one of them. The fixture owns a stage with a scene, adds a box and picture members to it, and
 * advances time by running frames. Playing starts a glide that brings the first item to the
 * middle, so tests of later input run some frames and clear the log first. Positions are worked
 * out from a width of 640 and a step of 108, which is a member 100 wide plus a gap of 8. Further
 * tests read hand-laid nested records, run macros that alter the box, and check clipping by pixel.
 */
#include "scene/interactive/scroll_box_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// An object record laid out byte by byte: image id -1, the kind, no macros, the property text
// with its 16-bit size (text + NUL) and the NUL; a container's member count follows.
QByteArray Record(char kind, const QByteArray& text)
{
    QByteArray out("\xFF\xFF", 2);
    out.append(kind);
    // The length is given explicitly because a plain C string would end at its first zero byte and
    // append nothing.
    out.append("\x00\x00", 2);
    // The size counts the closing NUL and is written low byte first. For "Name:In\r", 8
    // characters, it is 9, stored as 09 00.
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}
// Writes the member count in two bytes, low byte first: 2 becomes 02 00. It must follow a
// container's record even when the container is empty.
QByteArray Count(int n) { return QByteArray(1, char(n & 0xFF)) + QByteArray(1, char(n >> 8)); }

std::shared_ptr<base::TDibObject> SolidImage(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

class ScrollBoxTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The kinds have to be registered before a
    // record can be turned into an object.
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    TDGScene& scene() { return stagePtr->scene; }

    // A new scene for the next case of a table.
    void Retire()
    {
        // Assigning alone would build the new stage while the old one still existed. The reset
        // makes sure the old scene is gone first; pointers to its objects are invalid from here
        // on.
        stagePtr.reset();
        stagePtr = std::make_unique<test::ScriptStage>(Value);
    }
    TDGObjScrollbox* AddBox(float x = 0, float y = 0)
    {
        auto box = std::make_unique<TDGObjScrollbox>();
        box->FName = QStringLiteral("Box");
        box->SetParentScene(&scene());
        box->Fx = x;
        box->Fy = y;
        box->UpdateLocalRect();
        // The pointer is taken before the box is moved into the scene, which owns it from then on.
        TDGObjScrollbox* raw = box.get();
        scene().AddObject(std::move(box));
        return raw;
    }
    // Members 100 wide and 50 high, each of its own colour.
    TDGObjDraw* AddItem(TDGObjScrollbox& box, QRgb colour = 0xFF2060C0u, int width = 100)
    {
        // The item stores a plain pointer to its image and does not own it, so the fixture's list
        // holds the reference that keeps the image alive.
        images.push_back(SolidImage(width, 50, colour));
        auto item = std::make_unique<TDGObjDraw>();
        item->FName = QStringLiteral("I%1").arg(box.Members().size());
        item->SetParentScene(&scene());
        item->FDib = images.back().get(); // shown without an image table
        item->FWidth = width;
        item->FHeight = 50;
        item->UpdateLocalRect();
        TDGObjDraw* raw = item.get();
        // AddObject takes the base pointer by reference, and a derived unique pointer can't bind
        // to that, so the item is first moved into a variable of the base type.
        std::unique_ptr<TDGObjBase> base = std::move(item);
        EXPECT_TRUE(box.AddObject(base));
        return raw;
    }
    // With custom set, the number is a slot of the box's own events, where 1 reports an item
    // coming to the centre and 2 one leaving it. Otherwise it is an event code common to scene
    // objects.
    void On(TDGObjBase& object, int event, const QString& text, bool custom)
    {
        auto macro = std::make_unique<TMacroList>(text);
        ASSERT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        if (custom)
            object.SetCustomMacro(event, macro);
        else
            object.SetMacro(event, macro);
        object.BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        // Whatever was logged while the scene got ready is dropped, so a test sees just what
        // happens from the first frame on.
        stagePtr->log.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            scene().DoAction(context.get());
    }
    QString Log() const { return stagePtr->log.join(QLatin1Char(' ')); }

    // Log lines come as "<line>: <value>"; only the values are kept, without quotes.
    static QString Value(const QString& line)
    {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    std::unique_ptr<test::ScriptStage> stagePtr = std::make_unique<test::ScriptStage>(Value);
    std::vector<std::shared_ptr<base::TDibObject>> images;
    QImage surface{8, 8, QImage::Format_ARGB32_Premultiplied};
    // The context is built from the address of the surface, so the surface has to be declared
    // before it.
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&surface);
};

TEST_F(ScrollBoxTest, LaysOutItsRowAndRange)
{
    struct Case {
        const char* text;
        int items;
        bool autoCenter;
        int leading, moreSpace;
        float maxScroll, minScroll;
        int centre;
    };
    // The margin that lets the first item reach the middle is (640 - 100) / 2 = 270. Eight items
    // take 864, so the largest origin is 864 + 270 - 640 = 494 with centring and 224 without.
    // Three items would give a negative value, which is held at 0.
    const Case cases[] = {
        {"three items, centring", 3, true, 0, 0, 0, -270, 2},
        {"eight items, centring", 8, true, 0, 0, 8 * 108 + 270 - 640, -270, 2},
        {"eight items, leading 30", 8, false, 30, 0, 8 * 108 - 640, -30, 2},
        {"eight items, more space", 8, false, 0, 16, 8 * 108 + 16 - 640, 0, 2},
        {"one item", 1, true, 0, 0, 0, 0, 0},
        {"empty", 0, true, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        TDGObjScrollbox* box = AddBox();
        for (int i = 0; i < c.items; ++i)
            AddItem(*box);
        box->FAutoCenter = c.autoCenter;
        box->FLeading = c.leading;
        box->FMoreSpace = c.moreSpace;
        box->LayoutItems();
        EXPECT_FLOAT_EQ(box->FMaxScroll, c.maxScroll) << c.text;
        EXPECT_FLOAT_EQ(box->GetMinScroll(), c.minScroll) << c.text;
        if (c.items > 1) {
            // The second member starts one step of 108 after the first. The leading space shifts
            // it further, to 138 in the third row.
            EXPECT_FLOAT_EQ(box->Members()[1]->Fx, float(c.autoCenter ? 108 : 108 + c.leading)) << c.text;
            EXPECT_FLOAT_EQ(box->Members()[1]->Fy, 75) << c.text;
        }
        // At origin 0 the middle is x 320. Item 2 and its gap cover 216 to 324, so it is the
        // centre item; an empty box answers -1.
        box->FOrg = 0;
        EXPECT_EQ(box->FindCenterItem(), c.centre) << c.text;
    }
}

TEST_F(ScrollBoxTest, PlayGlidesTheFirstItemToTheMiddleAndEnds)
{
    struct Case {
        int items;
        int maxFrames;
    };
    // With one item the middle is out of reach: the glide stops at the end of the range.
    for (const Case c : {Case{3, 8}, Case{1, 2}}) {
        Retire();
        TDGObjScrollbox* box = AddBox();
        for (int i = 0; i < c.items; ++i)
            AddItem(*box);
        On(*box, 1, QStringLiteral("Log $ItemIndex"), true);
        Play();
        int frames = 0;
        // The cap turns a glide that never ends into a failed check, where an open loop would hang
        // the test run.
        while (box->Gliding() && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, c.maxFrames) << c.items;
        EXPECT_EQ(Log(), QStringLiteral("0.00")) << c.items;
        EXPECT_EQ(box->FItemIndex, 0);
        if (c.items == 3) {
            // Half of the 108 step is 54, and 54 - 320 = -266, just inside the lower limit of
            // -270.
            EXPECT_FLOAT_EQ(box->FOrg, -266); // item 0 and its gap about the middle
        }
    }
}

TEST_F(ScrollBoxTest, ItemIndexCentresOrScrollsToTheItem)
{
    TDGObjScrollbox* box = AddBox();
    for (int i = 0; i < 10; ++i)
        AddItem(*box);
    On(*box, 1, test::Lines({"Log \"in\"", "Log $ItemIndex"}), true);
    On(*box, 2, test::Lines({"Log \"out\"", "Log $ItemIndex"}), true);
    Play();
    // The opening glide has to finish first, or its own event for item 0 would mix with those
    // expected below.
    Frames(10);
    stagePtr->log.clear();
    box->SetValue(pcItemIndex, 2, {}, nullptr);
    Frames(10);
    // The order matters: the old item is reported as leaving, with its own index, before the new
    // one is reported as centred.
    EXPECT_EQ(Log(), QStringLiteral("out 0.00 in 2.00"));
    EXPECT_FLOAT_EQ(box->Members()[2]->Fx + 54, 320); // the item and its gap about the middle

    // Without centring the item goes to the left edge at once, with no glide. Item 4 starts at 4 *
    // 108 = 432, within the 440 that ten items allow, so it can get there.
    box->FAutoCenter = false;
    box->SetValue(pcItemIndex, 4, {}, nullptr);
    EXPECT_FLOAT_EQ(box->Members()[4]->Fx, 0);
    EXPECT_FALSE(box->Gliding());
}

TEST_F(ScrollBoxTest, ReadsNestedHandLaidRecordsAndWritesThemBack)
{
    // A container's members follow its count in place, so the inner box, complete with its own
    // count of 0, is simply joined in between.
    const QByteArray inner = Record(57, "Name:Inner\rOrient:1\r") + Count(0);
    const QByteArray bytes = Record(57, "Name:Box\rOrient:x\rSpacing:4\rAutoCenter:0\rLeading:-3\rMoreSpace:5\r"
                                        "Scrollbar:Bar\r")
                             + Count(2) + inner + Record(57, "Name:Second\r") + Count(0);
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* box = dynamic_cast<TDGObjScrollbox*>(object.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FStyle, kScrollBoxKindCode);
    EXPECT_EQ(box->FOrient, 10); // no number: a column
    EXPECT_EQ(box->FSpacing, 4);
    EXPECT_FALSE(box->FAutoCenter);
    EXPECT_EQ(box->FLeading, -3); // kept as written
    EXPECT_EQ(box->FMoreSpace, 5);
    EXPECT_EQ(box->FScrollbarName, QStringLiteral("Bar"));
    ASSERT_EQ(box->Members().size(), 2u);
    auto* nested = dynamic_cast<TDGObjScrollbox*>(box->Members()[0].get());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->FOrient, 1);
    // The text now holds 10 where the record had "x", so the replacement value is what gets saved,
    // while the negative leading is written unchanged.
    EXPECT_TRUE(box->GetPropsText().endsWith(
        QStringLiteral("Orient:10\rSpacing:4\rAutoCenter:0\rLeading:-3\rMoreSpace:5\rScrollbar:Bar\r")));

    QByteArray written;
    ASSERT_TRUE(box->Write(written));
    // The written bytes go through the reader again, which shows that count and members were saved
    // along with the properties.
    base::ByteReader again(written);
    std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(again, kVersion);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPropsText(), box->GetPropsText());
    EXPECT_EQ(second->GetSubObjects().size(), 2u);
}

TEST_F(ScrollBoxTest, RefusesTruncatedAndGarbledRecords)
{
    const QByteArray whole = Record(57, "Name:Box\rSpacing:4\r") + Count(1) + Record(57, "Name:In\r") + Count(0);
    // Each shorter length must fail as a whole. A cut inside the member's record may not produce a
    // box with fewer members.
    for (int n = 3; n < whole.size(); ++n) {
        const QByteArray part = whole.left(n);
        base::ByteReader reader(part);
        EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr) << n;
    }
    QByteArray negative = whole;
    negative[whole.indexOf("Spacing:4\r") + 11] = char(0xFF); // member count high byte: -ve
    negative[whole.indexOf("Spacing:4\r") + 10] = char(0xFF);
    base::ByteReader reader(negative);
    EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr);
}

TEST_F(ScrollBoxTest, GesturesScrollSwipeAndClick)
{
    struct Case {
        const char* text;
        float moveTo;
        TMouseGestureInfo info;
        const char* log;
    };
    // A tap gives a click and no separate mouse-up event; the other gestures end in mouse-up. The
    // vertical swipe carries a speed, yet the box must neither move nor start swiping.
    const Case cases[] = {
        {"tap", 300, {false, false, 0, 0, true}, "click"},
        {"drag 30", 270, {false, false, 0, 0, false}, "up"},
        {"vertical swipe ignored", 300, {false, true, 0, -1000, false}, "up"},
    };
    for (const Case& c : cases) {
        Retire();
        TDGObjScrollbox* box = AddBox();
        for (int i = 0; i < 10; ++i)
            AddItem(*box);
        On(*box, ecClick, QStringLiteral("Log \"click\""), false);
        On(*box, ecMouseUp, QStringLiteral("Log \"up\""), false);
        Play();
        Frames(10);
        stagePtr->log.clear();
        const float before = box->FOrg;
        scene().MouseDown(300, 100);
        scene().MouseMove(c.moveTo, 100);
        scene().MouseUp(c.info, c.moveTo, 100);
        EXPECT_EQ(Log(), QLatin1StringView(c.log)) << c.text;
        // The content follows the pointer, so the origin moves the opposite way: dragging from 300
        // to 270 adds 30.
        EXPECT_FLOAT_EQ(box->FOrg, before + 300 - c.moveTo) << c.text;
        EXPECT_FALSE(box->Swiping()) << c.text;
    }
}

TEST_F(ScrollBoxTest, SwipeSlowsDownAndEndsAtTheEndOfTheRange)
{
    TDGObjScrollbox* box = AddBox();
    for (int i = 0; i < 10; ++i)
        AddItem(*box);
    Play();
    Frames(10);
    const float start = box->FOrg;
    scene().MouseDown(300, 100);
    scene().MouseUp({true, false, -1000, 0, false}, 300, 100);
    ASSERT_TRUE(box->Swiping());
    Frames(1);
    // A leftward speed of 1000 moves the origin by 10 in the first frame and by 9.8 in the second,
    // so the sum after two frames is 19.8.
    EXPECT_FLOAT_EQ(box->FOrg, start + 10);
    Frames(1);
    EXPECT_NEAR(box->FOrg, start + 19.8, 1e-3);

    // Pressing again during the swipe starts a fresh gesture, this time fast enough to run into
    // the end of the range.
    scene().MouseDown(300, 100);
    scene().MouseUp({true, false, -100000, 0, false}, 300, 100);
    int frames = 0;
    while ((box->Swiping() || box->Gliding()) && frames < 500) {
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 20);
    // This is 972 - 266 = 706, while the range ends at 1080 + 270 - 640 = 710. The swipe stops at
    // the limit, and the glide then moves back by 4 to centre the last item.
    EXPECT_FLOAT_EQ(box->FOrg, 9 * 108 - 266); // the last item glided to the middle
    EXPECT_EQ(box->FItemIndex, 9);
}

TEST_F(ScrollBoxTest, APressAMemberCapturedIsNotOfferedBelowTheBox)
{
    images.push_back(SolidImage(640, 200, 0xFF808080u));
    auto below = std::make_unique<TDGObjDraw>();
    below->FName = QStringLiteral("Below");
    below->SetParentScene(&scene());
    below->FDib = images.back().get();
    below->FWidth = 640;
    below->FHeight = 200;
    below->FIgnoreClick = false;
    below->UpdateLocalRect();
    TDGObjDraw* under = below.get();
    // The picture is added before the box and covers the same area, so a press the box passed on
    // would reach it.
    scene().AddObject(std::move(below));
    TDGObjScrollbox* box = AddBox();
    for (int i = 0; i < 10; ++i)
        AddItem(*box);
    On(*under, ecMouseDown, QStringLiteral("Log \"below\""), false);
    Play();
    Frames(10);
    TDGObjBase* item = box->Members()[1].get();
    item->FIgnoreClick = false;
    item->FFloatWhenClick = true; // a member that takes the pointer for a drag
    item->FActive = true;
    const float x = item->Fx + 10;
    // Both hits are confirmed first. If the point missed the member or the box, the empty log
    // below would prove nothing.
    ASSERT_TRUE(item->PtInObject(x, 100));
    ASSERT_TRUE(box->PtInObject(x, 100));
    scene().MouseDown(x, 100);
    // The member holds the capture, not the box, and that must be enough to stop the press from
    // going on to the picture.
    EXPECT_EQ(scene().CaptureObject(), item);
    EXPECT_EQ(Log(), QString());
}

TEST_F(ScrollBoxTest, WheelMovesByTenWithinTheRange)
{
    TDGObjScrollbox* box = AddBox();
    for (int i = 0; i < 10; ++i)
        AddItem(*box);
    box->FAutoCenter = false;
    box->LayoutItems();
    // The steps build on each other, as the origin is not reset: 10, 20, 10, 0, and the last one
    // stays at 0 because that is the lower limit without centring.
    const float cases[][2] = {{-1, 10}, {-1, 20}, {1, 10}, {1, 0}, {1, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(box->MouseWheel(int(c[0]), 10, 10));
        EXPECT_FLOAT_EQ(box->FOrg, c[1]);
    }
    // The point at x 700 is to the right of the 640 wide box, so the event is left for others.
    EXPECT_FALSE(box->MouseWheel(-1, 700, 10));
}

TEST_F(ScrollBoxTest, MemberMacrosThatChangeTheBoxLeaveItSound)
{
    TDGObjScrollbox* box = AddBox();
    for (int i = 0; i < 6; ++i)
        AddItem(*box);
    // A draw macro resizes the box; a move macro scrolls it.
    On(*box->Members()[1], ecDraw, QStringLiteral("Box.Width := 300"), false);
    On(*box->Members()[3], ecMove, QStringLiteral("Box.Position := 50"), false);
    Play();
    // Drawing runs the second member's macro while the box is going through its members, so the
    // width changes in the middle of that pass.
    base::TDGDibContext canvas(640, 200);
    canvas.BeginScene();
    box->Draw(canvas);
    canvas.EndScene();
    Frames(20);
    EXPECT_EQ(box->FWidth, 300);
    // Neither the new width nor the repeated scrolling may keep the glide from coming to an end.
    EXPECT_FALSE(box->Gliding());
}

TEST_F(ScrollBoxTest, DrawsItsMembersClippedToTheBox)
{
    TDGObjScrollbox* box = AddBox(20, 10);
    box->FWidth = 200;
    box->FHeight = 60;
    // The fields were written directly, so the box has to be told of its new size before the row
    // is laid out.
    box->SizeChanged();
    box->FAutoCenter = false;
    const QRgb colours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u};
    for (QRgb c : colours)
        AddItem(*box, c);
    // The playing flag is set directly, without the preparation in Play, and the layout is done by
    // hand in the next step. The origin is then what ScrollTo sets.
    scene().SetPlaying(true);
    box->LayoutItems();
    // Three items in a box 200 wide allow an origin up to 324 - 200 = 124, so 50 is reached in
    // full.
    box->ScrollTo(50);
    base::TDGDibContext canvas(260, 80);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    box->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("scroll_box_object_clipped"));
    EXPECT_EQ(shot.pixel(25, 40), colours[0]);  // item 0 from x -30 to 70
    EXPECT_EQ(shot.pixel(100, 40), colours[1]); // item 1 from 78
    EXPECT_EQ(shot.pixel(215, 40), colours[2]); // item 2 from 186, cut at the box's edge
    // The box ends at x 20 + 200 = 220. Unclipped, item 2 would run on to 286 and item 0 would
    // begin at -30, so white at 225 and at 10 shows the clipping on both sides.
    EXPECT_EQ(shot.pixel(225, 40), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(10, 40), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
