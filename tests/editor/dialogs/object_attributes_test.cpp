/*
 * Checks the fixed byte layout of the object attribute records and the defaults of new objects.
 * The layout tests build a record by hand, read it with FromBytes, compare it field by field and
 * then require ToBytes to return the same bytes, so an error in reading and one in writing both
 * show. The character format from handFormat is embedded in the caption and the text record alike.
 * The last tests feed cut and mutated bytes to the readers and look at freshly made object
 * records.
 */
#include "editor/dialogs/object_attributes.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

using namespace lumora::editor;

namespace {

// A character format laid out by hand: face "Arial", 24 points, bold, colour 0x112233.
QByteArray handFormat()
{
    // Starts zero-filled, so the bytes not set below read as zero. Replacing five bytes by five
    // keeps the size, and the offsets below stay right.
    QByteArray f(kCharFormatSize, '\0');
    f.replace(0, 5, "Arial");
    // Only the low byte is set; byte 52 stays 0, so the little-endian value is 24.
    f[51] = 24;        // ftHeight i16 at 51
    f[53] = 0x01;      // ftAttr at 53
    // Low byte first: 33 22 11 and the zero left at 57 read as 0x00112233.
    f[54] = 0x33;      // ftColor u32 at 54
    f[55] = 0x22;
    f[56] = 0x11;
    return f;
}

} // namespace

TEST(ObjectAttributes, CaptionRecordFromHandLaidBytes)
{
    QByteArray b;
    b.append(char(0xB0)).append(char(0x01)); // ciText U+01B0 (ư)
    b.append(handFormat());
    // The length is given because the bytes end in a zero, which a plain C string would lose.
    b.append("\x78\x56\x34\x00", 4); // ciBackground
    b.append(char(0x02));            // ciTransparent: any non-zero byte, kept
    // Stops here if the hand layout and the constant disagree, as the field checks would then mean
    // little.
    ASSERT_EQ(b.size(), kCaptionInfoSize);
    const TCaptionInfo c = TCaptionInfo::FromBytes(b);
    EXPECT_EQ(c.ciText, u'ư');
    EXPECT_EQ(c.ciFormat.FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(c.ciFormat.ftHeight, 24);
    EXPECT_EQ(c.ciFormat.ftAttr, 1);
    EXPECT_EQ(c.ciFormat.ftColor, 0x112233u);
    EXPECT_EQ(c.ciBackground, 0x345678u);
    EXPECT_EQ(c.ciTransparent, 2);
    EXPECT_EQ(c.ToBytes(), b);
}

TEST(ObjectAttributes, TextRecordFromHandLaidBytes)
{
    QByteArray b = handFormat();
    b.append("\xF0\xE0\xD0\x00", 4); // tiBackground
    b.append(char(1));               // tiFill
    // FF FF is -1 only when read as a signed 16-bit value.
    b.append("\xFF\xFF", 2);         // tiFrame -1
    b.append("\x01\x02\x03\x00", 4); // tiFrameColor
    b.append(char(3));               // tiAlignment
    ASSERT_EQ(b.size(), kTextInfoSize);
    const TTextInfo t = TTextInfo::FromBytes(b);
    EXPECT_EQ(t.tiFormat.ftHeight, 24);
    EXPECT_EQ(t.tiBackground, 0xD0E0F0u);
    EXPECT_EQ(t.tiFill, 1);
    EXPECT_EQ(t.tiFrame, -1);
    EXPECT_EQ(t.tiFrameColor, 0x030201u);
    EXPECT_EQ(t.tiAlignment, 3);
    EXPECT_EQ(t.ToBytes(), b);
}

TEST(ObjectAttributes, DrawingRecordFromHandLaidBytes)
{
    // With the array size fixed, a surplus initialiser does not compile.
    const char raw[kDrawingInfoSize] = {
        2,                                      // diStyle ellipse
        char(0x9C), char(0xFF), char(0xFF), char(0xFF), // diDirection.x -100
        0x50, 0, 0, 0,                          // diDirection.y 80
        7, 0,                                   // diWidth
        0x11, 0x22, 0x33, 0,                    // diLineColor
        0x44, 0x55, 0x66, 0,                    // diFillColor
        0, 1,                                   // diOutline, diFill
    };
    const QByteArray b(raw, kDrawingInfoSize);
    const TDrawingInfo d = TDrawingInfo::FromBytes(b);
    EXPECT_EQ(d.diStyle, 2);
    EXPECT_EQ(d.diDirectionX, -100);
    EXPECT_EQ(d.diDirectionY, 80);
    EXPECT_EQ(d.diWidth, 7);
    EXPECT_EQ(d.diLineColor, 0x332211u);
    EXPECT_EQ(d.diFillColor, 0x665544u);
    EXPECT_EQ(d.diOutline, 0);
    EXPECT_EQ(d.diFill, 1);
    EXPECT_EQ(d.ToBytes(), b);
}

TEST(ObjectAttributes, ShortAndDamagedRecordsReadPaddedNeverPastTheEnd)
{
    // A record cut short reads as if padded with zeros.
    const TDrawingInfo cut = TDrawingInfo::FromBytes(QByteArray("\x01\x05", 2));
    EXPECT_EQ(cut.diStyle, 1);
    // The 05 is the low byte of diDirection.x; its three missing bytes count as zero.
    EXPECT_EQ(cut.diDirectionX, 5);
    EXPECT_EQ(cut.diWidth, 0);
    EXPECT_EQ(TCaptionInfo::FromBytes(QByteArray()).ciText, 0);
    // Mutated records: every read either fits or is padded; written back it is the record's
    // size.
    const QByteArray original = TTextInfo().ToBytes() + TCaptionInfo().ToBytes() + TDrawingInfo().ToBytes();
    // Each reader starts at the first byte of the joined records, so it may read another record's
    // fields. Hence only the sizes are checked, not the values.
    lumora::test::runCorruption(original, 2000, [](const QByteArray& bytes) {
        EXPECT_EQ(TTextInfo::FromBytes(bytes).ToBytes().size(), kTextInfoSize);
        EXPECT_EQ(TCaptionInfo::FromBytes(bytes).ToBytes().size(), kCaptionInfoSize);
        EXPECT_EQ(TDrawingInfo::FromBytes(bytes).ToBytes().size(), kDrawingInfoSize);
    });
}

TEST(ObjectAttributes, NewObjectRecords)
{
    const TObjectInfo caption = NewCaptionObjectInfo(), text = NewTextboxObjectInfo();
    EXPECT_EQ(caption.oiStyle, osCaption);
    EXPECT_EQ(caption.oiSize, 91u);
    EXPECT_EQ(text.oiStyle, osTextBox);
    // Five more than the caption: beside the shared format a text record has 12 bytes, a caption
    // record 7.
    EXPECT_EQ(text.oiSize, 96u);
    for (const TObjectInfo& i : {caption, text}) {
        EXPECT_TRUE(i.oiFloated);
        EXPECT_TRUE(i.oiWrapText);
        EXPECT_EQ(i.oiLayout, 0);
        EXPECT_TRUE(i.oiIDText.isEmpty());
        EXPECT_EQ(i.oiMargins.omLeft, 2);
        EXPECT_EQ(i.oiMargins.omBottom, 2);
    }
}
