/*
 * Checks how a brightness object is stored, read and drawn. Its set of 256 colours is not part of
 * the property text but follows it as 32 raw bytes, so the reader has to consume exactly that many
 * for the next object, or the next member of a group, to start in the right place. The record
 * tests share one scene and read object after object from the same reader. The remaining tests
 * cover clamping and rounding of values, and show that running frames changes neither the level
 * nor the picture.
 */
#include "scene/effects/brightness_object.h"

#include "base/core/bytes.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/effects/effect_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/effects/support/effects_scene.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

using effects_test::kVersion;
using effects_test::Record;

// The colour set {0, 7, 8, 255}: bits 0 and 7 of byte 0, bit 0 of byte 1, bit 7 of byte 31.
QByteArray FourColours()
{
    // Colour c is bit c % 8 of byte c / 8, counted from the lowest bit, so 256 colours fill 32
    // bytes. Colour 255 is bit 7 of byte 31, and 0x81 holds colours 0 and 7.
    QByteArray set(32, '\0');
    set[0] = char(0x81);
    set[1] = char(0x01);
    set[31] = char(0x80);
    return set;
}

class BrightnessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
    }
    // Reads one object and leaves the reader just behind it, so repeated calls walk through a
    // stream of records.
    std::unique_ptr<TDGObjBase> Read(base::ByteReader& reader) { return scene.ReadAnObject(reader, kVersion); }

    effects_test::TImageScene scene;
};

TEST_F(BrightnessTest, TheColourSetFollowsTheRecordAndTheNextObjectReadsIntact)
{
    // The second record is there to catch a wrong length: if too few or too many bytes were taken
    // for the set, the name "After" would not be read properly.
    const QByteArray bytes = Record(-1, 19, "Name:B\rMin:10\rMax:200\rCurrent:-3\rIncreasement:7\rReturn:0\r")
        + FourColours() + Record(-1, 1, "Name:After\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> first = Read(reader);
    std::unique_ptr<TDGObjBase> second = Read(reader);
    auto* b = dynamic_cast<TDGObjBright*>(first.get());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->FName, QStringLiteral("After"));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(b->Colors.count(), 4u);
    for (int i : {0, 7, 8, 255})
        EXPECT_TRUE(b->Colors[std::size_t(i)]) << i;
    EXPECT_EQ(b->Min, 10);
    EXPECT_EQ(b->Max, 200);
    EXPECT_EQ(b->Current, -3);
    EXPECT_EQ(b->Increasement, 7);
    EXPECT_FALSE(b->Return);

    // Written with the set as its last 32 bytes, and read back to the same bytes.
    QByteArray out;
    ASSERT_TRUE(b->Write(out));
    EXPECT_EQ(out.right(32), FourColours());
    base::ByteReader again(out);
    std::unique_ptr<TDGObjBase> back = Read(again);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(again.atEnd());
    QByteArray twice;
    ASSERT_TRUE(back->Write(twice));
    // Compares two written forms with each other and not with the record laid out by hand above.
    EXPECT_EQ(twice, out);
}

TEST_F(BrightnessTest, AMemberOfAGroupCarriesItsColourSetToo)
{
    // A group (kind 36) of two members: the brightness object with its set, then a picture;
    // then a picture after the group.
    const QByteArray bytes = Record(-1, 36, "Name:G\r") + QByteArray("\x02\x00", 2)
        + Record(-1, 19, "Name:B\r") + FourColours() + Record(-1, 1, "Name:Inside\r")
        + Record(-1, 1, "Name:After\r");
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> group = Read(reader);
    std::unique_ptr<TDGObjBase> after = Read(reader);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->FName, QStringLiteral("After"));
    const std::vector<TDGObjBase*> members = group->GetSubObjects();
    ASSERT_EQ(members.size(), 2u);
    auto* b = dynamic_cast<TDGObjBright*>(members[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Colors.count(), 4u);
    EXPECT_EQ(members[1]->FName, QStringLiteral("Inside"));
}

TEST_F(BrightnessTest, ARecordCutInsideTheColourSetOrGarbledIsRefused)
{
    const QByteArray whole = Record(-1, 19, "Name:B\r") + FourColours();
    // These cuts leave 31, 16 and 1 bytes of the set behind a complete property text. The whole
    // object is refused, not returned with part of its colours.
    for (int cut : {1, 16, 31}) {
        base::ByteReader reader(QByteArrayView(whole).first(whole.size() - cut));
        EXPECT_EQ(Read(reader), nullptr) << cut;
    }
    // Every shorter prefix fails, and flipped bytes never crash the reader.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        base::ByteReader reader(QByteArrayView(whole).first(n));
        EXPECT_EQ(Read(reader), nullptr) << n;
    }
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QByteArray garbled = whole;
        // The result is dropped because a flipped byte can still leave a readable record; the loop
        // just has to finish.
        garbled[i] = char(garbled[i] ^ 0xA5);
        base::ByteReader reader(garbled);
        (void)Read(reader);
    }
}

TEST_F(BrightnessTest, PropertyTextAndScriptValues)
{
    TDGObjBright b;
    // A new object has all 256 colours selected, and its style is the kind number 19 used in the
    // records above.
    EXPECT_EQ(b.Colors.count(), 256u);
    EXPECT_EQ(b.FStyle, 19);
    struct Case {
        const char* key;
        const char* value;
        int min, max, current, inc;
        bool ret;
    };
    // Numbers are held to the 16-bit range and do not wrap: 99999 becomes 32767 and -40000 becomes
    // -32768. Keys are case-sensitive, so "min" changes nothing.
    const Case cases[] = {
        {"Min", "x", 0, 255, 0, 5, true},       {"Max", "99999", 0, 32767, 0, 5, true},
        {"Current", "-40000", 0, 255, -32768, 5, true}, {"Increasement", "2", 0, 255, 0, 2, true},
        {"Return", "0", 0, 255, 0, 5, false},  {"min", "9", 0, 255, 0, 5, true},
    };
    for (const Case& c : cases) {
        // A new object per case, so every row also shows that the other four values keep their
        // defaults.
        TDGObjBright o;
        o.SetPropText(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        EXPECT_EQ(o.Min, c.min) << c.key;
        EXPECT_EQ(o.Max, c.max) << c.key;
        EXPECT_EQ(o.Current, c.current) << c.key;
        EXPECT_EQ(o.Increasement, c.inc) << c.key;
        EXPECT_EQ(o.Return, c.ret) << c.key;
    }
    EXPECT_TRUE(b.GetPropsText().endsWith(QStringLiteral("Min:0\rMax:255\rCurrent:0\rIncreasement:5\rReturn:1\r")));

    for (int code : {pcMinIndex, pcMaxIndex, pcCurrentIndex, pcIncreasement})
        b.SetValue(code, 2.5, {}, nullptr); // halves to even
    b.SetValue(pcReturn, 0, {}, nullptr);
    double n = 0;
    QString t;
    TDGObjBase* o = nullptr;
    for (int code : {pcMinIndex, pcMaxIndex, pcCurrentIndex, pcIncreasement}) {
        ASSERT_EQ(b.GetValue(code, n, t, o), kValueNumber);
        EXPECT_EQ(n, 2) << code;
    }
    b.GetValue(pcReturn, n, t, o);
    EXPECT_EQ(n, 0);

    base::TDataStringList list;
    b.GetPropsToList(list);
    const int codes[] = {pcMinIndex, pcMaxIndex, pcCurrentIndex, pcIncreasement, pcReturn};
    ASSERT_GE(list.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetItems(list.Count() - 5 + i), PropertyName(codes[i]));
}

TEST_F(BrightnessTest, FramesLeaveTheLevelAndTheImageUnchanged)
{
    QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF3080C0u);
    // One white pixel in the corner shows that the image is placed the right way round and not
    // merely filled in.
    image.setPixel(0, 0, 0xFFFFFFFFu);
    const int id = scene.AddImage(image);
    TDGObjBright b;
    b.SetParentScene(&scene);
    b.FID = std::int16_t(id);
    b.Fx = 4;
    b.Fy = 3;
    b.FWidth = 8;
    b.FHeight = 6;
    b.SetValue(pcCurrentIndex, 0, {}, nullptr);
    base::TDGDibContext context(20, 14);
    // Increasement is 5 by default, so a level that advanced with each frame would have moved away
    // from 0 by now. The bitmap is cleared every time, and the pixels checked below come from the
    // last frame.
    for (int frame = 0; frame < 30; ++frame) {
        b.Action();
        context.BeginScene();
        context.Clear();
        b.Draw(context);
        context.EndScene();
    }
    double n = -1;
    QString t;
    TDGObjBase* o = nullptr;
    b.GetValue(pcCurrentIndex, n, t, o);
    EXPECT_EQ(n, 0);
    const QImage& out = *context.Bitmap();
    // The 8 x 6 image at (4, 3) covers x 4 to 11 and y 3 to 8. Its white corner is at (4, 3), its
    // last pixel at (11, 8), and the points just outside stay transparent.
    EXPECT_EQ(out.pixel(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(out.pixel(5, 3), 0xFF3080C0u);
    EXPECT_EQ(out.pixel(11, 8), 0xFF3080C0u);
    EXPECT_EQ(qAlpha(out.pixel(12, 8)), 0);
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), 0);
    lumora::test::SaveTestOutput(out, QStringLiteral("brightness_object_image"));

    // A hidden object draws nothing.
    b.SetEnabled(false);
    // Cleared again first, or the pixel left by the last visible frame would still be there.
    context.BeginScene();
    context.Clear();
    b.Draw(context);
    context.EndScene();
    EXPECT_EQ(qAlpha(context.Bitmap()->pixel(4, 3)), 0);
}

} // namespace
} // namespace lumora::scene
