// Reading and writing ".dfu" bitmap font files of every generation, against bytes laid out
// by hand.
#include "font/font_fixtures.h"

#include "base/font/dib_font.h"
#include "base/font/font_file.h"

#include "support/file_size_limit.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace lumora::base;
using namespace lumora::fonttest;

namespace {

// Returns the address of the caller's buffer so that it can be passed straight to a load call; the
// caller keeps ownership. The data has to be set before opening, since QBuffer ignores setData
// while it is open.
QBuffer* openBuffer(QBuffer& buf, const QByteArray& bytes)
{
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return &buf;
}

int alphaAt(const QImage* img, int x, int y) { return qAlpha(img->pixel(x, y)); }

} // namespace

TEST(FontFile, CompositeTableFollowsTheSlotRule)
{
    // A few rows checked against the slot rule: the base is the slot of the letter without
    // its tone mark, the accent the tone.
    EXPECT_EQ(kDibFontComposites[0].code, 0x1EA2); // Ả
    EXPECT_EQ(kDibFontComposites[0].baseSlot, 'A' - 0x20);
    EXPECT_EQ(kDibFontComposites[0].accentSlot, kSlotHook);
    EXPECT_EQ(kDibFontComposites[2].baseSlot, 0xC2 - 0x20); // Ấ on Â
    EXPECT_EQ(kDibFontComposites[72].code, 0x1EC9);         // ỉ on the dotless i
    // The hook takes the place of the dot, so the base is the dotless i; the dot below in the next
    // row leaves the upper dot alone.
    EXPECT_EQ(kDibFontComposites[72].baseSlot, kSlotDotlessI);
    EXPECT_EQ(kDibFontComposites[74].baseSlot, 'i' - 0x20); // ị keeps the dot
    EXPECT_EQ(kDibFontComposites[101].code, 0x0111);        // đ
    EXPECT_EQ(kDibFontComposites[127].code, 0x0178);
    // 0x9F is Ÿ in Windows-1252, so its slot is 159 - 32 = 127.
    EXPECT_EQ(kDibFontComposites[127].baseSlot, 0x9F - 0x20);
    EXPECT_EQ(DibFontCharMap(u'A'), 33);
    // Ả is in the composite table and maps to 0, while Ω gets the replacement slot. A result of 0
    // therefore does not by itself mean that the character was a space.
    EXPECT_EQ(DibFontCharMap(0x1EA2), 0);
    EXPECT_EQ(DibFontCharMap(0x03A9), kSlotReplacement);
    // Slot 96 stands for byte 96 + 0x20 = 0x80, which is the euro sign in Windows-1252, not
    // U+0080.
    EXPECT_EQ(DibFontSlotChar(96), 0x20AC);
}

TEST(FontFile, GenerationFromTheFirstBytes)
{
    // The cases fix three rules: letter case counts, the ninth byte is not compared (a final Y
    // still gives 4), and input that is empty or too short gives 0 rather than a partial match.
    struct Case {
        QByteArray bytes;
        int generation;
    } cases[] = {
        {QByteArray("DFONTFMX\0", 9), 4}, {QByteArray("DFONTU\0\0\0", 9), 3},
        {QByteArray("DFONTEX\0\0", 9), 2}, {QByteArray("DibFont\0\0", 9), 1},
        {QByteArray("dfontfmx\0", 9), 0}, {QByteArray("DFONTFMXY", 9), 4},
        {QByteArray("DFONT", 5), 0},       {QByteArray(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DibFontGeneration(c.bytes), c.generation) << c.bytes.constData();
}

TEST(FontFile, CurrentGenerationByHand)
{
    // Two glyphs in a 5 x 3 image; outline and shadow absent.
    const std::vector<HandGlyph> glyphs = {{33, 0, 0, 3, 1.5f, 0.25f}, {0, 3, 0, 2}};
    // All values differ, so a swapped row or column would show. The two glyphs cover the width
    // exactly: columns 0 to 2 for slot 33 and 3 to 4 for slot 0.
    const QByteArray alpha("\x00\x10\x20\x30\x40"
                           "\x50\x60\x70\x80\x90"
                           "\xA0\xB0\xC0\xD0\xFF",
                           15);
    const QByteArray image = handAlphaImage(5, 3, alpha);
    const QByteArray file = handGen4Header(QString::fromUtf16(u"Tiếng Việt"), 12, 3, 2, 1, 5, glyphs,
                                           {{0, 1, -4}, {5, -2, 3}}, 2)
        + image + QByteArray("trailing");

    // The bytes after the image stand for whatever may follow a font in a larger stream; the
    // loader must leave them unread.
    QBuffer buf;
    TDibFont font;
    ASSERT_TRUE(font.LoadFromStream(openBuffer(buf, file)));
    // Exactly the header and one compressed image were read.
    EXPECT_EQ(buf.pos(), 4126 + image.size());
    EXPECT_EQ(DibFontHeaderName(font.Header), QString::fromUtf16(u"Tiếng Việt"));
    EXPECT_EQ(font.Header.dfSize, 12u);
    // The header was built with 3, 2 and 1. The expected results are 3 + 1 = 4 here and 2 + 1 = 3
    // for the baseline, so both take in the third number.
    EXPECT_EQ(font.TextHeight(), 4);
    EXPECT_EQ(font.Baseline(), 3);
    EXPECT_FALSE(font.OldVersion());
    EXPECT_EQ(font.Header.dfTable[33].fcWidth, 3);
    EXPECT_FLOAT_EQ(font.Header.dfTable[33].fcShift, 1.5f);
    EXPECT_FLOAT_EQ(font.Header.dfTable[33].fcDecrease, 0.25f);
    EXPECT_EQ(font.Header.dfAccents[5].X, -2);
    EXPECT_EQ(font.Header.dfAccents[5].Y, 3);
    EXPECT_EQ(font.tmAscent, -4);
    ASSERT_NE(font.FontBitmap(), nullptr);
    EXPECT_EQ(font.FontBitmap()->size(), QSize(5, 3));
    EXPECT_EQ(alphaAt(font.FontBitmap(), 0, 0), 0);
    // Row 1, column 3 is byte 1 * 5 + 3 = 8 of the plane, which holds 0x80.
    EXPECT_EQ(alphaAt(font.FontBitmap(), 3, 1), 0x80);
    EXPECT_EQ(alphaAt(font.FontBitmap(), 4, 2), 0xFF);
    EXPECT_EQ(font.FontBitmap()->pixel(4, 2), 0xFF000000u); // opaque black ink
    EXPECT_EQ(font.OutlineBitmap(), nullptr);
    // Empty slots took the "?" filler?  Slot 31 is empty too, so they took the space.
    EXPECT_EQ(font.Header.dfTable[100].fcX, 3);
    EXPECT_EQ(font.Header.dfTable[100].fcWidth, 2);
}

TEST(FontFile, WriterLaysOutTheHeaderAndImages)
{
    const SyntheticFont syn;
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(syn.file(2 | 4 | 8)));
    ASSERT_NE(font.OutlineBitmap(), nullptr);
    ASSERT_NE(font.ShadowBitmap(), nullptr);
    const QByteArray out = font.SaveToBuffer();
    ASSERT_GT(out.size(), 4126);
    const char* b = out.constData();
    EXPECT_EQ(QByteArray(b, 9), QByteArray("DFONTFMX\0", 9));
    EXPECT_EQ(readU32(b + 9), 0x00040000u);
    EXPECT_EQ(readU16(b + 13), 'S');
    EXPECT_EQ(readI16(b + 275), SyntheticFont::kHeight);
    EXPECT_EQ(readI16(b + 277), SyntheticFont::kBaseline);
    // Slot records are 14 bytes each from offset 285, with the width at byte 4. The 256 records
    // end at 285 + 3584 = 3869, where 128 accent pairs of 2 bytes begin; these end at 4125, the
    // channel byte, which makes the header 4126 bytes long.
    EXPECT_EQ(readU16(b + 285 + 14 * 33 + 4), syn.widthOf(33));
    // Accent 7 should have Y = -(7 % 4) - 1 = -4. The cast is needed because plain char may be
    // unsigned.
    EXPECT_EQ(std::int8_t(b[3869 + 2 * 7 + 1]), -(7 % 4) - 1);
    EXPECT_EQ(std::uint8_t(b[4125]), 2 | 4 | 8);
    // Three compressed images follow, each count + width + height + data.
    qsizetype at = 4126;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t n = readU32(b + at);
        EXPECT_EQ(readU32(b + at + 4), std::uint32_t(syn.imageWidth));
        EXPECT_EQ(readU32(b + at + 8), std::uint32_t(SyntheticFont::kHeight));
        at += 12 + qsizetype(n);
    }
    // Ending exactly at the size shows that the stored counts are right and that nothing follows
    // the last image.
    EXPECT_EQ(at, out.size());

    TDibFont again;
    ASSERT_TRUE(again.LoadFromBuffer(out));
    EXPECT_EQ(InkToAlphaPlane(*again.FontBitmap()), syn.alpha());
    // Saving the reloaded font must give the same bytes, so a load loses nothing that a save
    // writes.
    EXPECT_EQ(again.SaveToBuffer(), out);
}

TEST(FontFile, SaveToFileAddsTheExtensionAndRefusesAnEmptyFont)
{
    QTemporaryDir dir;
    TDibFont empty;
    // A font with nothing loaded is refused before a file appears, so no empty file is left
    // behind.
    EXPECT_FALSE(empty.SaveToFile(dir.filePath("empty")));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.dfu")));

    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file()));
    ASSERT_TRUE(font.SaveToFile(dir.filePath("synthetic")));
    TDibFont back;
    EXPECT_TRUE(back.LoadFromFile(dir.filePath("synthetic.dfu")));
    EXPECT_FALSE(back.LoadFromFile(dir.filePath("missing.dfu")));
}

TEST(FontFile, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("synthetic.dfu"));
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file()));
    ASSERT_TRUE(font.SaveToFile(path));
    // Cutting the file to 3 bytes makes the old content easy to tell from the result of a complete
    // or partial save.
    QFile(path).resize(3);
    const auto size = font.SaveToBuffer().size();
    // The limit is half of what a save needs, so writing has to fail partway and not at the first
    // byte.
    lumora::test::ExpectFullDiskKeepsTheOldFile(path, rlim_t(size / 2), [&] { return font.SaveToFile(path); });
}

TEST(FontFile, GenerationThreeIsConvertedAndSavedAsCurrent)
{
    // Width 5 makes every raster row carry 3 bytes of padding.
    const std::vector<HandGlyph> glyphs = {{33, 0, 0, 2, -3, 2}, {240, 2, 0, 3, 1, -1}};
    const QByteArray alpha("\x00\x40\x80\xC0\xFF"
                           "\x11\x22\x33\x44\x55",
                           10);
    const QByteArray name8("Caf\xE9 Font");
    // The name is stored in 8 bits here, so 0xE9 must come back as é. The mask 2 | 4 announces the
    // main image and the outline, both with the same plane.
    const QByteArray file = handGen3(name8, 2, 5, glyphs, {{0, 2, -5}, {127, -1, 1}}, 2 | 4, {alpha, alpha});

    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(file));
    EXPECT_TRUE(font.OldVersion());
    EXPECT_EQ(DibFontHeaderName(font.Header), QString::fromLatin1("Caf\xE9 Font"));
    EXPECT_EQ(font.Header.dfTable[33].fcY, 0);
    EXPECT_FLOAT_EQ(font.Header.dfTable[33].fcShift, -3.0f);
    EXPECT_FLOAT_EQ(font.Header.dfTable[33].fcDecrease, 2.0f);
    EXPECT_EQ(font.Header.dfTable[240].fcWidth, 3); // slots above 223 are carried in generation 3
    EXPECT_EQ(font.Header.dfAccents[127].X, -1);
    EXPECT_EQ(font.Header.dfExternalLeading, 1);
    ASSERT_NE(font.FontBitmap(), nullptr);
    EXPECT_EQ(InkToAlphaPlane(*font.FontBitmap()), alpha); // bottom-up rows and 255 - v undone
    ASSERT_NE(font.OutlineBitmap(), nullptr);
    EXPECT_EQ(InkToAlphaPlane(*font.OutlineBitmap()), alpha);

    // The font in memory still counts as old; only a font loaded from the saved bytes reports the
    // current generation.
    const QByteArray saved = font.SaveToBuffer();
    TDibFont current;
    ASSERT_TRUE(current.LoadFromBuffer(saved));
    EXPECT_FALSE(current.OldVersion());
    EXPECT_EQ(DibFontGeneration(saved), 4);
    for (int s = 0; s < 256; ++s)
        EXPECT_EQ(current.Header.dfTable[std::size_t(s)].fcY, 0);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(current.Header.dfAccents[std::size_t(i)].X, font.Header.dfAccents[std::size_t(i)].X);
        EXPECT_EQ(current.Header.dfAccents[std::size_t(i)].Y, font.Header.dfAccents[std::size_t(i)].Y);
    }
}

TEST(FontFile, GenerationTwoByHand)
{
    // Generation 2 has 6-byte slot records from offset 156. With 224 slots they end at 156 + 1344
    // = 1500, so the channel byte is at 1500 and the header is 1501 bytes long.
    QByteArray h(1501, '\0');
    std::memcpy(h.data(), "DFONTEX", 7);
    std::memcpy(h.data() + 13, "Old", 3);
    writeU32(h.data() + 142, 9);
    writeI16(h.data() + 146, 1);
    writeI16(h.data() + 148, 1);
    writeU32(h.data() + 152, 3);
    // Slot 223 is the last one a generation-2 file describes.
    writeU16(h.data() + 156 + 6 * 223, 1);
    writeU16(h.data() + 156 + 6 * 223 + 4, 2);
    h[1500] = 2;
    // Width 3 leaves the fourth byte as padding. The others are stored inverted: 255 - 0x00 =
    // 0xFF, 255 - 0xFF = 0x00 and 255 - 0x80 = 0x7F.
    const QByteArray raster("\x00\xFF\x80\x00", 4); // one row, padded to 4 bytes
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(h + raster));
    EXPECT_EQ(DibFontHeaderName(font.Header), "Old");
    EXPECT_EQ(font.Header.dfTable[223].fcX, 1);
    EXPECT_EQ(font.Header.dfTable[223].fcWidth, 2);
    EXPECT_EQ(font.Header.dfSize, 9u);
    EXPECT_EQ(InkToAlphaPlane(*font.FontBitmap()), QByteArray("\xFF\x00\x7F", 3));
}

TEST(FontFile, GenerationOneIsRefusedAndLeavesTheFontEmpty)
{
    QByteArray h(1496, '\0');
    std::memcpy(h.data(), "DibFont", 7);
    std::memcpy(h.data() + 9, "Ancient", 7);
    writeI16(h.data() + 142, 4);

    TDibFont font;
    // A good font is loaded first, so that the null bitmap below shows that the refusal cleared it
    // and not that it was never set.
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file()));
    EXPECT_FALSE(font.LoadFromBuffer(h));
    EXPECT_EQ(font.LastError(), "Old version of DibFont not supported");
    EXPECT_EQ(font.FontBitmap(), nullptr);

    QBuffer buf;
    // The name can still be read from a generation that the loader refuses, and reading stops
    // after its 1496-byte header.
    EXPECT_EQ(TDibFont::GetFontname(openBuffer(buf, h + "more")), "Ancient");
    EXPECT_EQ(buf.pos(), 1496);
}

TEST(FontFile, GetFontnameReadsOnlyTheHeader)
{
    const QByteArray file = SyntheticFont().file();
    QBuffer buf;
    EXPECT_EQ(TDibFont::GetFontname(openBuffer(buf, file)), "Synthetic");
    EXPECT_EQ(buf.pos(), 4126);
    QBuffer bad;
    // A valid font starts 9 bytes in, but the identifier is not searched for, so the name stays
    // empty.
    EXPECT_EQ(TDibFont::GetFontname(openBuffer(bad, QByteArray("NOTAFONT!") + file)), QString());
}

TEST(FontFile, UnknownIdentifierLeavesTheStreamAndHeader)
{
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file()));
    QBuffer buf;
    // Unlike a refused generation 1 file, an unknown identifier leaves the loaded header alone,
    // and the stream goes back to its start so that the caller can try another format.
    EXPECT_FALSE(font.LoadFromStream(openBuffer(buf, QByteArray("PNGPNGPNG and more"))));
    EXPECT_EQ(buf.pos(), 0);
    EXPECT_EQ(DibFontHeaderName(font.Header), "Synthetic");
}

TEST(FontFile, MainImageCountZeroMeasuresButDrawsNothing)
{
    const SyntheticFont syn;
    // The four zero bytes are the count of the main image. With a count of 0 no width, height or
    // data follow, and the file is still valid.
    const QByteArray file = handGen4Header("NoInk", 10, 10, 8, 0, 0, syn.glyphs, {}, 2) + QByteArray(4, '\0');
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(file));
    EXPECT_EQ(font.FontBitmap(), nullptr);
    EXPECT_FLOAT_EQ(font.TextWidth(QStringLiteral("AA")), 2.0f * syn.widthOf(33));
    QImage target(50, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    // With no main image there is nothing to draw, so the advance is 0 and the null canvas does no
    // harm, although TextWidth above still measures from the slot table.
    EXPECT_FLOAT_EQ(font.WriteText(QStringLiteral("AA"), nullptr, 0, 0), 0.0f);
}

TEST(FontFile, EmptySlotsTakeTheReplacementThenQuestionThenSpace)
{
    // Slot 237 is the replacement, 31 is the question mark (0x3F - 0x20) and 0 is the space. Each
    // has its own X, so the X found in slot 100 tells which of them was copied.
    struct Case {
        std::vector<HandGlyph> glyphs;
        bool designing;
        int expectedX; // of empty slot 100
    } cases[] = {
        {{{0, 1, 0, 2}, {31, 3, 0, 2}, {237, 5, 0, 2}}, false, 5},
        {{{0, 1, 0, 2}, {31, 3, 0, 2}}, false, 3},
        {{{0, 1, 0, 2}}, false, 1},
        {{{0, 1, 0, 2}, {31, 3, 0, 2}, {237, 5, 0, 2}}, true, 0},
    };
    for (const Case& c : cases) {
        const QByteArray file = handGen4Header("F", 1, 1, 1, 0, 8, c.glyphs, {}, 2)
            + handAlphaImage(8, 1, QByteArray(8, char(255)));
        TDibFont font;
        // Filling happens during the load, so the flag must be set first. While designing, empty
        // slots stay at X 0 and width 0.
        font.Designing = c.designing;
        ASSERT_TRUE(font.LoadFromBuffer(file));
        EXPECT_EQ(font.Header.dfTable[100].fcX, c.expectedX);
        EXPECT_EQ(font.Header.dfTable[100].fcWidth, c.designing ? 0 : 2);
    }
}

TEST(FontFile, ReloadKeepsTheFontOnFailureAndResetsColours)
{
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file(2 | 4)));
    font.SetFontColor(RGB(255, 0, 0));
    font.SetOutlineColor(RGB(0, 255, 0));
    EXPECT_FALSE(font.FirstTime());

    QBuffer broken;
    QByteArray damaged = SyntheticFont().file(2 | 4);
    // The cut is at the very end, so the damage is met only after the header has been read. The
    // old font must therefore stay untouched until the whole new one is good.
    damaged.truncate(damaged.size() - 10);
    EXPECT_FALSE(font.ReloadFromStream(openBuffer(broken, damaged)));
    ASSERT_NE(font.FontBitmap(), nullptr);
    EXPECT_EQ(font.OutlineColor(), RGB(0, 255, 0));

    QBuffer good;
    ASSERT_TRUE(font.ReloadFromStream(openBuffer(good, SyntheticFont().file(2 | 4))));
    EXPECT_EQ(font.FontColor(), 0u);
    EXPECT_EQ(font.OutlineColor(), 0u);
    EXPECT_FALSE(font.FirstTime()); // left as it was
    // The outline pixels must be black again too, not just the stored colour value.
    EXPECT_EQ(font.OutlineBitmap()->pixel(0, 0), 0xFF000000u);
}

TEST(FontFile, DamagedFilesFailCleanly)
{
    const SyntheticFont syn;
    const QByteArray header = handGen4Header("D", 1, 2, 1, 0, 4, {{33, 0, 0, 2}}, {}, 2);
    // Count, width and height are given separately from the data, so each case can make one of
    // them disagree with it.
    auto image = [](std::uint32_t n, std::uint32_t w, std::uint32_t h, const QByteArray& data) {
        QByteArray out(12, '\0');
        writeU32(out.data(), n);
        writeU32(out.data() + 4, w);
        writeU32(out.data() + 8, h);
        return out + data;
    };
    // This inflates to 8 bytes, which fits 4 x 2. Thus 4 x 3 = 12 is too many and 2 x 2 = 4 too
    // few. The huge case would wrap to 1 if width times height were computed in 32 bits.
    const QByteArray z8 = zlibOf(QByteArray(8, char(255)));
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"short header", header.left(4000)},
        {"count past the end", header + image(1000, 4, 2, z8)},
        {"inflates to less than w x h", header + image(std::uint32_t(z8.size()), 4, 3, z8)},
        {"inflates to more than w x h", header + image(std::uint32_t(z8.size()), 2, 2, z8)},
        {"huge w x h", header + image(std::uint32_t(z8.size()), 0xFFFFFFFFu, 0xFFFFFFFFu, z8)},
        {"zero width", header + image(std::uint32_t(z8.size()), 0, 2, z8)},
        {"not zlib", header + image(8, 4, 2, QByteArray(8, 'x'))},
        {"missing outline", handGen4Header("D", 1, 2, 1, 0, 4, {}, {}, 2 | 4) + image(std::uint32_t(z8.size()), 4, 2, z8)},
        {"generation 3 negative height",
         handGen3("x", -2, 4, {}, {}, 2, {})},
        {"generation 3 short raster", handGen3("x", 2, 4, {}, {}, 2, {}) + QByteArray(7, '\0')},
    };
    for (const Case& c : cases) {
        TDibFont font;
        EXPECT_FALSE(font.LoadFromBuffer(c.bytes)) << c.what;
        EXPECT_EQ(font.FontBitmap(), nullptr) << c.what;
    }
}

TEST(FontFile, ColourFontRoundTrip)
{
    const SyntheticFont syn;
    QImage colour(syn.imageWidth, SyntheticFont::kHeight, QImage::Format_ARGB32_Premultiplied);
    colour.fill(qRgba(200, 30, 40, 255));
    // Blue 100 does not exceed alpha 128, so this is a valid premultiplied value.
    colour.setPixel(1, 1, qRgba(0, 0, 100, 128));
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(syn.file()));
    font.SetFontImage(colour);
    font.SpecialFontWithAlpha = true;
    const QByteArray saved = font.SaveToBuffer();
    ASSERT_FALSE(saved.isEmpty());
    // The channel byte is 2 for the main image plus 1, and a file with this value loads as a
    // colour font.
    EXPECT_EQ(std::uint8_t(saved[4125]), 3);

    TDibFont back;
    ASSERT_TRUE(back.LoadFromBuffer(saved));
    EXPECT_TRUE(back.IsColorFont());
    ASSERT_NE(back.FontBitmap(), nullptr);
    EXPECT_EQ(back.FontBitmap()->pixel(5, 5), colour.pixel(5, 5));
    EXPECT_EQ(qAlpha(back.FontBitmap()->pixel(1, 1)), 128);
    // One step of difference is allowed for rounding at partial alpha; the opaque pixel above must
    // match exactly.
    EXPECT_NEAR(qBlue(back.FontBitmap()->pixel(1, 1)), 100, 1);
    // A colour font is never tinted.
    back.SetFontColor(RGB(0, 255, 0));
    EXPECT_EQ(back.FontBitmap()->pixel(5, 5), colour.pixel(5, 5));
}

TEST(FontFile, FontImageFromAPictureOfInk)
{
    QTemporaryDir dir;
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(qRgb(255, 255, 255));
    pic.setPixel(1, 0, qRgb(0, 0, 0));
    // Ink is 255 minus the red value, so this pixel gives 255 - 55 = 200, or 0xC8, at byte 1 * 4 +
    // 2 = 6 of the plane. White gives 0 and black 255.
    pic.setPixel(2, 1, qRgb(55, 0, 0));
    ASSERT_TRUE(pic.save(dir.filePath("ink.png")));
    TDibFont font;
    ASSERT_TRUE(font.LoadFromBuffer(SyntheticFont().file(2 | 4)));
    font.LoadShadowImage(dir.filePath("ink.png"));
    // Loading a shadow picture adds 8 to the mask, so a later save knows about the third image.
    EXPECT_EQ(font.Header.dfChannels, 2 | 4 | 8);
    font.LoadFontImage(dir.filePath("ink.png"));
    ASSERT_NE(font.FontBitmap(), nullptr);
    EXPECT_EQ(InkToAlphaPlane(*font.FontBitmap()), QByteArray("\x00\xFF\x00\x00\x00\x00\xC8\x00", 8));
    EXPECT_EQ(font.ColorItemCount(), 1);
}

TEST(FontFile, GlyphDistancesThatAreNotNumbersAreDamage)
{
    // 1e30 is a finite number, so testing for NaN and infinity alone would let it through; the
    // size has to be limited too.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        // The rest of the file is valid, with 4 x 2 = 8 alpha bytes, so only the last distance of
        // slot 33 can cause the refusal.
        const QByteArray file = handGen4Header("N", 1, 2, 1, 0, 4, {{33, 0, 0, 2, 0, bad}}, {}, 2)
            + handAlphaImage(4, 2, QByteArray(8, char(255)));
        TDibFont font;
        EXPECT_FALSE(font.LoadFromBuffer(file)) << bad;
    }
}
