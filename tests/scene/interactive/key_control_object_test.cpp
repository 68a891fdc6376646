/*
 * Drives a key pad, an object whose rectangular regions stand for key slots, and checks which key
 * macros run as it is pressed, dragged, released or removed. Pads are built from record text, so
 * every gesture also depends on the region parser. The mouse sets the pad's current key, the pad's
 * step passes it to the main scene, and the scene's next frame runs the macros, whose log lines
 * the tests compare. Frames therefore matter: a press shows up only after the pad has stepped and
 * a further frame has read the key state.
 */
#include "scene/interactive/key_control_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace lumora::scene {
namespace {

// The pad at (100, 50), 100 x 50: key 1 on the left half, key 2 on the right, key 6 in a
// strip at the top of the right half (after key 2, so key 2 wins there), a gap without a
// region at the bottom-right corner.
constexpr const char* kPadText = "Name:Pad\rWidth:100\rHeight:50\r"
                                 "Region:0,0,50,50\t1\rRegion:50,0,100,40\t2\rRegion:50,0,100,45\t6\r";

class KeyControlTest : public test::InteractiveStage {
protected:
    void SetUp() override
    {
        // Each bound slot logs "d" or "u" with its number. Slot 6 is bound too, so an empty log
        // for it means the key was not pressed, not that a macro was lacking; a 6 lowered to 5
        // would show as "d5".
        for (int slot : {1, 2, 5, 6}) {
            OnKey(slot, true, QStringLiteral("Log \"d%1\"").arg(slot));
            OnKey(slot, false, QStringLiteral("Log \"u%1\"").arg(slot));
        }
    }
    // Added while the scene plays, the pad joins it on the next frame.
    TDGObjKeyControl* AddPad(TDGScene& into, const char* text = kPadText)
    {
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(into, test::KindRecord(kKeyControlKindCode, text));
        auto* pad = dynamic_cast<TDGObjKeyControl*>(object.get());
        EXPECT_NE(pad, nullptr);
        // Ownership passes from the base pointer to the scene through the raw pointer. The pointer
        // returned is a borrowed one and dies with the scene's object.
        object.release();
        pad->SetParentScene(&into);
        pad->SetPosition(100, 50);
        into.AddObject(std::unique_ptr<TDGObjBase>(pad));
        if (&into == &scene() && scene().Playing())
            Frames(1);
        return pad;
    }
    // One scene frame; what the key macros logged on it.
    QString Step()
    {
        // Cleared before the frame, so the result holds this frame's lines only.
        stage.log.clear();
        Frames(1);
        return Log();
    }
    // The key-macro log of each step of a gesture: "down x y", "move x y", "up x y", "frame".
    QString Run(std::initializer_list<const char*> steps)
    {
        QStringList out;
        for (const char* step : steps) {
            const QStringList parts = QString::fromLatin1(step).split(QLatin1Char(' '));
            const float x = parts.size() > 1 ? parts[1].toFloat() : 0;
            const float y = parts.size() > 2 ? parts[2].toFloat() : 0;
            if (parts[0] == QLatin1StringView("down")) {
                // The pointer is brought to the spot first, so the press does not start from where
                // the last gesture left it.
                scene().MouseMove(x, y);
                scene().MouseDown(x, y);
            } else if (parts[0] == QLatin1StringView("move")) {
                scene().MouseMove(x, y);
            } else if (parts[0] == QLatin1StringView("up")) {
                scene().MouseUp({}, x, y);
            } else {
                // Only frames add to the result, one bracket each, and mouse steps show their
                // effect in the next bracket. "[] [d1]" is a silent frame followed by one that
                // logged a press.
                out << QStringLiteral("[%1]").arg(Step());
            }
        }
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(KeyControlTest, ReadsTheHandLaidRegionsAndWritesThemBack)
{
    struct Case {
        const char* region;
        const char* written; // the region line written back
    };
    // Missing or unreadable numbers become 0 without costing the region: "1,2,3" gains a fourth 0,
    // "a,2,x,4" turns into 0,2,0,4, and a line without a tab gets key 0.
    const Case cases[] = {
        {"Region:0,0,50,50\t1\r", "Region:0,0,50,50\t1\r"},
        {"Region:1,2,3\t5\r", "Region:1,2,3,0\t5\r"},
        {"Region:a,2,x,4\tq\r", "Region:0,2,0,4\t0\r"},
        {"Region:5,6,7,8\r", "Region:5,6,7,8\t0\r"},
        {"Region:\r", "Region:0,0,0,0\t0\r"},
    };
    for (const Case& c : cases) {
        const QByteArray text = QByteArray("Name:P\r") + c.region;
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kKeyControlKindCode, text));
        auto* pad = dynamic_cast<TDGObjKeyControl*>(object.get());
        ASSERT_NE(pad, nullptr) << c.region;
        ASSERT_EQ(pad->FRegions.size(), 1u) << c.region;
        // The region lines close the property text, so its end can be compared without listing the
        // lines before them.
        EXPECT_TRUE(pad->GetPropsText().endsWith(QString::fromLatin1(c.written))) << qPrintable(pad->GetPropsText());
        // The normalised text has to survive a second trip unchanged, whatever the first input
        // looked like.
        QByteArray written;
        ASSERT_TRUE(pad->Write(written));
        std::unique_ptr<TDGObjBase> second = test::ReadRecord(scene(), written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPropsText(), pad->GetPropsText());
    }
    std::unique_ptr<TDGObjBase> many = test::ReadRecord(scene(), test::KindRecord(kKeyControlKindCode, kPadText));
    auto* pad = dynamic_cast<TDGObjKeyControl*>(many.get());
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->FRegions.size(), 3u);
    EXPECT_EQ(pad->FRegions[2].kriKey, 6);
    EXPECT_EQ(pad->FRegions[1].kriRect.Bottom, 40);
}

TEST_F(KeyControlTest, RefusesTruncatedAndGarbledRecords)
{
    test::ExpectTruncationsRefused(scene(), test::KindRecord(kKeyControlKindCode, kPadText));
}

TEST_F(KeyControlTest, HoldsTheSlotsOfThePressedRegions)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> steps;
        const char* log;
    };
    // Scene points less the pad's corner give the region: 120,60 is 20,10 on key 1, 170,60 is
    // 70,10 on key 2, 190,97 is 90,47 in the gap, and 170,93 is 70,43, below key 2 but still on
    // key 6. In a drag the old key goes up one frame before the new one goes down, hence "[u1]
    // [d2]".
    const Case cases[] = {
        // The scene takes its key states at the start of a frame, before the objects step.
        {"press holds from the next frame, release lets up at once",
         {"down 120 60", "frame", "frame", "frame", "up 300 300", "frame"}, "[] [d1] [d1] [u1]"},
        {"drag into the next region switches the key",
         {"down 120 60", "frame", "frame", "move 170 60", "frame", "frame", "up 170 60", "frame"},
         "[] [d1] [u1] [d2] [u2]"},
        {"drag onto the gap keeps the key", {"down 120 60", "frame", "frame", "move 190 97", "frame", "up 190 97", "frame"},
         "[] [d1] [d1] [u1]"},
        {"press and release between frames reach nothing", {"down 120 60", "up 120 60", "frame", "frame"}, "[] []"},
        {"overlap: the first region wins", {"down 170 51", "frame", "frame", "up 170 51", "frame"}, "[] [d2] [u2]"},
        {"a slot above 5 is held but not pressed", {"down 170 93", "frame", "up 170 93", "frame"}, "[] []"},
        {"a press off the pad holds nothing", {"down 90 60", "frame", "up 90 60", "frame"}, "[] []"},
    };
    for (const Case& c : cases) {
        TDGObjKeyControl* pad = AddPad(scene());
        Play();
        EXPECT_EQ(Run(c.steps).toStdString(), c.log) << c.name;
        EXPECT_EQ(pad->FCurrentKey, 0) << c.name;
        // Each case needs a pad of its own at the same place, so the old one is removed and freed
        // first. The pointer is dead after this.
        scene().DeleteObject(pad);
        scene().FreeQueuedObjects();
    }
    TDGObjKeyControl* pad = AddPad(scene());
    Play();
    // No frame runs here: the press alone records key 6, although that slot never reaches the
    // macros.
    Run({"down 170 93"});
    EXPECT_EQ(pad->FCurrentKey, 6);
}

// The pad stands in a sub scene, so the main scene's key slots outlive it.
TEST_F(KeyControlTest, LetsTheHeldKeyUpWhenThePadGoes)
{
    // The values index the names below, so both lists must keep the same order.
    enum How { Hidden, Deactivated, Deleted, Emptied, Destroyed };
    const char* names[] = {"hidden", "deactivated", "deleted", "sub scene emptied", "sub scene destroyed"};
    Play();
    for (How how : {Hidden, Deactivated, Deleted, Emptied, Destroyed}) {
        auto sub = std::make_unique<TDGScene>();
        sub->ThisIsSubScene = true;
        sub->MainScene = &scene();
        TDGObjKeyControl* pad = AddPad(*sub);
        TDGObjBase::TGestureInfo gesture;
        ASSERT_TRUE(pad->MouseDown(gesture, 120, 60));
        // Nobody runs frames on the sub scene, so the pad is stepped by hand. This hands the key
        // to the main scene before its frame, and "d1" comes on the very next step.
        pad->Action();
        EXPECT_EQ(Step(), QStringLiteral("d1")) << names[how];
        switch (how) {
        case Hidden: pad->SetEnabled(false); break;
        case Deactivated: pad->SetActive(false); break;
        case Deleted:
            sub->DeleteObject(pad);
            sub->FreeQueuedObjects();
            break;
        case Emptied: sub->Empty(); break;
        case Destroyed: sub.reset(); break;
        }
        // The pad is not stepped again after it goes, so the release has to come from the removal
        // itself, and exactly once: the frame after stays silent.
        EXPECT_EQ(Step(), QStringLiteral("u1")) << names[how];
        EXPECT_EQ(Step(), QString()) << names[how];
    }
}

TEST_F(KeyControlTest, InASubSceneTheKeysGoToTheMainScene)
{
    TDGScene sub;
    sub.ThisIsSubScene = true;
    sub.MainScene = &scene();
    TDGObjKeyControl* pad = AddPad(sub);
    Play();
    TDGObjBase::TGestureInfo gesture;
    ASSERT_TRUE(pad->MouseDown(gesture, 120, 60));
    pad->Action();
    EXPECT_EQ(Step(), QStringLiteral("d1"));
    // The release needs no further step of the pad, unlike the press.
    pad->MouseUp(gesture, 120, 60);
    EXPECT_EQ(Step(), QStringLiteral("u1"));
    // A sub scene without its main scene takes the keys nowhere.
    sub.MainScene = nullptr;
    // The press is still accepted, since the hit test does not depend on the main scene.
    ASSERT_TRUE(pad->MouseDown(gesture, 120, 60));
    pad->Action();
    pad->MouseUp(gesture, 120, 60);
    EXPECT_EQ(Step(), QString());
}

TEST_F(KeyControlTest, HitTestsAndCopy)
{
    TDGObjKeyControl* pad = AddPad(scene());
    struct Case {
        float x, y;
        bool in;
        int region;
    };
    // Points are rounded to whole units before the test, and right and bottom edges lie outside.
    // 99.6 becomes 100 and hits, 199.6 becomes 200 and misses. At 150,91 the local point is 50,41,
    // past key 2's bottom at 40, so the third region answers.
    const Case cases[] = {
        {100, 50, true, 0},  {99.6f, 50, true, 0}, {99.4f, 50, false, -1}, {199.4f, 99.4f, true, -1},
        {199.6f, 60, false, -1}, {150, 91, true, 2}, {149.4f, 91, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad->PtInObject(c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(pad->RegionAt(c.x, c.y), c.region) << c.x << "," << c.y;
    }
    // This test takes coordinates relative to the pad and does not round: 99.9 would otherwise
    // become 100 and miss.
    EXPECT_TRUE(pad->IsSolidAt(99.9f, 0));
    EXPECT_FALSE(pad->IsSolidAt(100, 0));
    // A key is held on the source so that the zeros below prove the copy leaves it behind, while
    // kind and regions come along.
    pad->SetCurrentKey(1);
    TDGObjKeyControl copy;
    copy.CopyFrom(*pad);
    EXPECT_EQ(copy.FStyle, kKeyControlKindCode);
    EXPECT_EQ(copy.FRegions.size(), 3u);
    EXPECT_EQ(copy.FCurrentKey, 0);
    EXPECT_EQ(copy.FNextKey, 0);
    EXPECT_TRUE(copy.GetPropsText().endsWith(QStringLiteral("\rRegion:0,0,50,50\t1\rRegion:50,0,100,40\t2\rRegion:50,0,100,45\t6\r")));
}

TEST_F(KeyControlTest, DrawsItsImageReloadedFromTheScene)
{
    QImage bits(100, 50, QImage::Format_ARGB32_Premultiplied);
    bits.fill(0xFF3060C0u);
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x)
            bits.setPixel(x, y, 0xFFC06030u);
    auto image = std::make_shared<base::TDibObject>(true);
    image->AssignBitmap(bits);
    const int index = scene().AddDib(image);
    TDGObjKeyControl* pad = AddPad(scene());
    // At 10,10 the picture leaves a white margin. Canvas point 30,30 is picture point 20,20 in the
    // left colour, and 90,30 is 80,20 in the right one.
    pad->SetPosition(10, 10);
    pad->FID = std::int16_t(index);
    // With no image set, drawing can only find the picture through its index in the scene.
    pad->SetImage(nullptr);
    base::TDGDibContext canvas(120, 70);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    pad->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("key_control_object_pad"));
    EXPECT_EQ(shot.pixel(30, 30), 0xFF3060C0u);
    EXPECT_EQ(shot.pixel(90, 30), 0xFFC06030u);
    EXPECT_EQ(shot.pixel(5, 5), 0xFFFFFFFFu);
    // Hidden, it draws nothing.
    pad->SetEnabled(false);
    // A fresh canvas, as the first one already shows the pad.
    base::TDGDibContext blank(120, 70);
    blank.Bitmap()->fill(Qt::white);
    blank.BeginScene();
    pad->Draw(blank);
    blank.EndScene();
    EXPECT_EQ(blank.Bitmap()->pixel(30, 30), 0xFFFFFFFFu);
}

} // namespace
} // namespace lumora::scene
