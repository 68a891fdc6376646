/*
 * Pins the exact results of the helpers for packing, colours, single-byte text, zlib blocks and
 * little-endian bytes, so a change in rounding, byte order or edge handling shows up as a failed
 * literal. Where a conversion has an inverse, the tests often feed one into the other and compare
 * with the start value, beside fixed expected values that catch two errors cancelling out. The
 * tests use no fixture and share no data, so they can run in any order. The zlib tests expect bad
 * input to come back as an empty optional, while the byte reader reports failure through its
 * return value and a lasting failed state.
 */
#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace lumora::base;

// The low half comes first and is cut to 16 bits: 0x12345678 contributes 0x5678, and 0x00AB moves
// up to bits 16-31.
TEST(Packing, WordsAndVersion)
{
    EXPECT_EQ(MakeLong(0, 3), 0x00030000u);
    EXPECT_EQ(MakeLong(0x12345678, 0x00AB), 0x00AB5678u);
    EXPECT_EQ(HiWord(0xABCD1234u), 0xABCDu);
    EXPECT_EQ(LoWord(0xABCD1234u), 0x1234u);
}

TEST(Colours, LayoutsAndOpacity)
{
    // A TColor keeps red in its low byte, while the alpha form holds alpha, red, green and blue
    // from the top down. So 0x123456 has red 0x56, and the conversion swaps the outer channels to
    // give 0xFF563412.
    EXPECT_EQ(ColorToAlpha(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(ColorToAlpha(0x123456), 0xFF563412u);
    EXPECT_EQ(ColorToAlpha(0xFFFFFFFFu), 0xFFFFFFFFu); // -1 is opaque white
    EXPECT_EQ(ColorToAlpha(0xAB000000u), 0xFF000000u);
    // Channels are masked to a byte, not clamped: 0x112 becomes 0x12, just as the alpha 0x180
    // below becomes 0x80.
    EXPECT_EQ(RGB(0x112, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(GetRValue(0x563412), 0x12);
    EXPECT_EQ(GetGValue(0x563412), 0x34);
    EXPECT_EQ(GetBValue(0x563412), 0x56);
    EXPECT_EQ(MakeAlphaColor(1, 2, 3, 0x180), 0x80010203u);
    EXPECT_EQ(ColorToAlphaOpacity(0x0000FF, 100), 0xFFFF0000u);
    // Opacity is a percentage that sets only the alpha byte, so a fully transparent red still
    // carries its 0xFF red channel.
    EXPECT_EQ(ColorToAlphaOpacity(0x0000FF, 0), 0x00FF0000u);
    // 50 % is 127.5, which rounds to the even 128.
    EXPECT_EQ(ColorToAlphaOpacity(0x0000FF, 50) >> 24, 128u);
}

TEST(Colours, HlsTable)
{
    struct Case { TColor c; int h, l, s; };
    const Case cases[] = {
        {RGB(0, 0, 0), 170, 0, 0},
        {RGB(128, 128, 128), 170, 128, 0},
        {RGB(1, 1, 0), 43, 1, 255},
        {RGB(255, 0, 0), 0, 128, 255},
        {RGB(0, 255, 0), 85, 128, 255},
        {RGB(0, 0, 255), 170, 128, 255},
        {RGB(255, 255, 255), 170, 255, 0},
    };
    for (const auto& c : cases) {
        int h = -1, l = -1, s = -1;
        RGBToHLS(c.c, h, l, s);
        EXPECT_EQ(l, c.l) << std::hex << c.c;
        EXPECT_EQ(s, c.s) << std::hex << c.c;
        // Hue means nothing for a grey, so the tables use 170 as its fixed marker. The condition
        // compares hue for coloured rows and for greys listed with that marker.
        if (c.s != 0 || c.h == 170) {
            EXPECT_EQ(h, c.h) << std::hex << c.c;
        }
    }
    EXPECT_EQ(HLSToRGB(170, 77, 0), RGB(77, 77, 77));
    // With zero saturation the hue decides the result: 170 gives the grey of that lightness, and
    // hue 0 gives black even at lightness 77.
    EXPECT_EQ(HLSToRGB(0, 77, 0), RGB(0, 0, 0));
    EXPECT_EQ(HLSToRGB(0, 128, 255), RGB(255, 0, 0));
    // Lightness is the middle of the highest and lowest channel: (255 + 0) / 2 is 127.5, which
    // becomes 128.
    EXPECT_EQ(ColorLuminance(RGB(255, 0, 0)), 128);
}

// Worked by hand: lightness and channels add half the divisor and keep the whole part, saturation
// and hue steps round halves to even; greys and the ends of each range come out exact.
TEST(Colours, HlsExactAtGreysAndRangeEnds)
{
    struct ToHls { TColor c; int h, l, s; };
    const ToHls toHls[] = {
        {RGB(0, 0, 0), 170, 0, 0},           {RGB(1, 1, 1), 170, 1, 0},
        {RGB(77, 77, 77), 170, 77, 0},       {RGB(254, 254, 254), 170, 254, 0},
        {RGB(255, 255, 255), 170, 255, 0},   {RGB(128, 0, 0), 0, 64, 255},
        {RGB(255, 128, 128), 0, 192, 255},   {RGB(0, 128, 255), 149, 128, 255},
        {RGB(200, 100, 50), 14, 125, 154},
    };
    for (const auto& c : toHls) {
        int h = -1, l = -1, s = -1;
        RGBToHLS(c.c, h, l, s);
        EXPECT_EQ(h, c.h) << std::hex << c.c;
        EXPECT_EQ(l, c.l) << std::hex << c.c;
        EXPECT_EQ(s, c.s) << std::hex << c.c;
    }
    // This is not simply the first table reversed. RGB(255, 128, 128) has lightness 192, yet hue
    // 0, lightness 192 and full saturation give 129 in green and blue, so a round trip may be off
    // by one.
    struct ToRgb { int h, l, s; TColor c; };
    const ToRgb toRgb[] = {
        {0, 255, 255, RGB(255, 255, 255)},   {170, 255, 0, RGB(255, 255, 255)},
        {0, 0, 255, RGB(0, 0, 0)},           {170, 0, 0, RGB(0, 0, 0)},
        {85, 128, 255, RGB(0, 255, 0)},      {170, 128, 255, RGB(0, 0, 255)},
        {42, 128, 255, RGB(255, 255, 0)},    {0, 64, 255, RGB(128, 0, 0)},
        {0, 192, 255, RGB(255, 129, 129)},
    };
    for (const auto& c : toRgb)
        EXPECT_EQ(HLSToRGB(c.h, c.l, c.s), c.c) << c.h << ',' << c.l << ',' << c.s;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(ColorLuminance(RGB(v, v, v)), v);
        EXPECT_EQ(HLSToRGB(170, v, 0), RGB(v, v, v));
    }
    EXPECT_EQ(ChangeColorLuminance(0xFF000000u, 255), 0xFFFFFFFFu);
}

// One hue step of the 0-255 model moves a saturated channel by up to 6.
TEST(Colours, HlsRoundTripStaysClose)
{
    // The unequal steps sample 16 reds, 14 greens and 12 blues, 2688 mixed colours in all, without
    // walking the whole cube.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 19)
            for (int b = 0; b < 256; b += 23) {
                int h, l, s;
                RGBToHLS(RGB(r, g, b), h, l, s);
                const TColor back = HLSToRGB(h, l, s);
                EXPECT_NEAR(GetRValue(back), r, 6) << r << ',' << g << ',' << b;
                EXPECT_NEAR(GetGValue(back), g, 6) << r << ',' << g << ',' << b;
                EXPECT_NEAR(GetBValue(back), b, 6) << r << ',' << g << ',' << b;
            }
}

TEST(Colours, ChangeLuminanceKeepsAlphaAndClamps)
{
    const TAlphaColor grey = 0x40808080u;
    // The change is added to the lightness, and a grey takes it straight into its channels: 128 +
    // 20 = 148, or 0x94. Sums outside 0-255 stop at white or black, and alpha passes through
    // unchanged.
    const TAlphaColor lighter = ChangeColorLuminance(grey, 20);
    EXPECT_EQ(lighter >> 24, 0x40u);
    EXPECT_EQ(lighter & 0xFFFFFFu, 0x949494u);
    EXPECT_EQ(ChangeColorLuminance(0xFF808080u, 1000), 0xFFFFFFFFu);
    EXPECT_EQ(ChangeColorLuminance(0x7F808080u, -1000), 0x7F000000u);
}

TEST(Colours, Texts)
{
    EXPECT_EQ(TextToColor(QStringLiteral("#FF0000")), 0x0000FFu);
    EXPECT_EQ(TextToColor(QStringLiteral("$00FF00")), 0x00FF00u);
    // A lone digit makes no full pair and yields 0. Pairs fill from the right, so "ff" alone is
    // blue; a pair of non-hex characters counts as 0, and characters after the sixth digit are
    // dropped.
    EXPECT_EQ(TextToColor(QStringLiteral("F")), 0u);
    EXPECT_EQ(TextToColor(QStringLiteral("ff")), RGB(0, 0, 255));
    EXPECT_EQ(TextToColor(QStringLiteral("zz1234")), RGB(0, 0x12, 0x34));
    EXPECT_EQ(TextToColor(QStringLiteral("123456789")), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(ColorToText(0x0000FF), QStringLiteral("FF0000"));
    EXPECT_EQ(ColorToText(0x563412), QStringLiteral("123456"));
    // Bits 24-31 are not colour and must not shift the text.
    EXPECT_EQ(ColorToText(0x12563412u), QStringLiteral("123456"));
    EXPECT_EQ(TextToColor(ColorToText(0xA1B2C3)), 0xA1B2C3u);
    // The digit helper knows only upper case and returns 0 for the rest, while HexByteToInt
    // accepts lower case. Code calling HexDigitValue directly has to fold case first.
    EXPECT_EQ(HexDigitValue(u'a'), 0);
    EXPECT_EQ(HexByteToInt(QStringLiteral("a5")), 0xA5);
}

TEST(AnsiText, CodePagePair)
{
    const QString text = QStringLiteral("A\u00E9\u00FF\u201C\u201D\u2018\u2019\u2022\u2013\u2014\u02DC\u2122\u1EA1\u20AC");
    const QByteArray bytes = EncodeAnsi(text);
    // Each character must become one byte, including the last two, which have no byte here and
    // turn into question marks. That loss is why the decoded text matches only for its first 12
    // characters.
    ASSERT_EQ(bytes.size(), text.size());
    const QByteArray expected("A\xE9\xFF\x93\x94\x91\x92\x95\x96\x97\x98\x99??", 14);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(DecodeAnsi(bytes), text.left(12) + QStringLiteral("??"));
    // Each byte value must survive the trip, which also proves that no two bytes decode to the
    // same character.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(CharToAnsiByte(AnsiByteToChar(std::uint8_t(b))), b);
}

TEST(AnsiText, FixedFields)
{
    const char noNul[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(AnsiBufToStr(noNul, 4), QStringLiteral("abcd"));
    EXPECT_EQ(AnsiBufToStr("ab\0cd", 5), QStringLiteral("ab"));
    std::array<char, 300> big;
    big.fill('x');
    // The result stops at 256 characters even when the field is longer and has no terminator.
    EXPECT_EQ(AnsiBufToStr(big.data(), big.size()).size(), 256);
    // This reader takes the byte value as the character code, so 0x93 stays U+0093. WinAnsiToStr
    // below maps the same byte to a curly quote, so the two are not interchangeable.
    EXPECT_EQ(AnsiBufToStr("\x93", 1), QString(QChar(0x93)));
    EXPECT_EQ(PAnsiToStr(nullptr), QString());
    EXPECT_EQ(PAnsiToStr("h\xE9"), QStringLiteral("h\u00E9"));
    // The literal is split because a hex escape takes as many hex digits as follow, and "A" would
    // otherwise join \x93.
    EXPECT_EQ(WinAnsiToStr("\x93" "A" "\x94"), QStringLiteral("\u201CA\u201D"));
    EXPECT_EQ(WinAnsiToStr("\x98\x99\x90", 2), QStringLiteral("\u02DC\u2122"));
    const char16_t wide[] = {u'h', u'i', 0, u'x'};
    EXPECT_EQ(WideBufToStr(wide, 4), QStringLiteral("hi"));
    EXPECT_EQ(WideBufToStr(wide, 1), QStringLiteral("h"));
    EXPECT_EQ(WideBufToStr(wide, 0), QString());
}

TEST(AnsiText, StrToAnsiBufWritesExactlyNPlusOne)
{
    // The embedded NUL ends the copy, so "def" must not reach the buffer even when maxLen leaves
    // room for it.
    const QString s = QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def");
    struct Case { int maxLen; const char* bytes; int written; };
    const Case cases[] = {{10, "abc", 4}, {2, "ab", 3}, {0, "", 1}};
    for (const auto& c : cases) {
        std::array<char, 16> buf;
        // The filler exposes stray writes: maxLen counts characters without the terminator, so 2
        // writes "ab" plus a NUL, and the bytes from index 3 on must still be '#'. The rest of the
        // buffer is not zero-padded.
        buf.fill('#');
        StrToAnsiBuf(s, buf.data(), c.maxLen);
        EXPECT_EQ(std::memcmp(buf.data(), c.bytes, std::strlen(c.bytes)), 0) << c.maxLen;
        EXPECT_EQ(buf[c.written - 1], '\0') << c.maxLen;
        for (std::size_t i = c.written; i < buf.size(); ++i)
            EXPECT_EQ(buf[i], '#') << c.maxLen << " at " << i;
    }
    // Round trip through the stored code page and its reader.
    std::array<char, 8> buf{};
    StrToAnsiBuf(QStringLiteral("\u201Cx\u00E9\u201D"), buf.data(), 7);
    EXPECT_EQ(WinAnsiToStr(buf.data(), buf.size()), QStringLiteral("\u201Cx\u00E9\u201D"));
    // The returned array counts the terminator in its size, so two characters give three bytes.
    EXPECT_EQ(StrToPAnsi(QStringLiteral("ab")), QByteArray("ab\0", 3));
}

TEST(AnsiText, Comparisons)
{
    EXPECT_EQ(AnsiStrLen("hello"), 5u);
    char dest[8];
    // The copy is given no buffer size, so the caller must leave room for the text and its NUL;
    // "copy" needs 5 of these 8 bytes.
    AnsiStrCopy(dest, "copy");
    EXPECT_STREQ(dest, "copy");
    EXPECT_TRUE(AnsiBufEquals("abc", "abc"));
    EXPECT_FALSE(AnsiBufEquals("abc", "abd"));
    EXPECT_TRUE(AnsiBufEqualsStr("ODF", QStringLiteral("ODF")));
    EXPECT_EQ(AnsiStrIComp("Hello", "hELLO"), 0);
    EXPECT_LT(AnsiStrIComp("abc", "abd"), 0);
    EXPECT_GT(AnsiStrIComp("abcd", "ABC"), 0);
    // Only a-z fold: \xE9 and \xC9 stay different.
    EXPECT_NE(AnsiStrIComp("\xE9", "\xC9"), 0);
    // The count bounds the comparison: the first five letters match apart from case, and a sixth
    // brings in 'x' against 'y'.
    EXPECT_EQ(AnsiStrLIComp("HELLOx", "helloy", 5), 0);
    EXPECT_NE(AnsiStrLIComp("HELLOx", "helloy", 6), 0);
    EXPECT_EQ(CompareTextLeft(QStringLiteral("ABC"), QStringLiteral("abcdef"), 3), 0);
    // A text shorter than the count is compared as it is, so "AB" sorts before "abc". A count
    // beyond both lengths is allowed.
    EXPECT_LT(CompareTextLeft(QStringLiteral("AB"), QStringLiteral("abcdef"), 3), 0);
    EXPECT_EQ(CompareTextLeft(QStringLiteral("ab"), QStringLiteral("AB"), 10), 0);
}

TEST(Numbers, ZeroPaddingAndRects)
{
    EXPECT_EQ(IntToStrZero(7, 3), QStringLiteral("007"));
    EXPECT_EQ(IntToStrZero(1234, 2), QStringLiteral("1234"));
    // Zeros go in front of the finished text, sign included, so -5 at width 3 becomes "0-5". The
    // width is a minimum and never cuts digits.
    EXPECT_EQ(IntToStrZero(-5, 3), QStringLiteral("0-5"));
    EXPECT_EQ(IntToStrZero(0, 0), QStringLiteral("0"));
    const QRectF r = ScaleRectF(QRectF(QPointF(1, 2), QPointF(3, 5)), 2.0f);
    EXPECT_EQ(r, QRectF(QPointF(2, 4), QPointF(6, 10)));
}

TEST(Zlib, RoundTripAndHeader)
{
    QByteArray data;
    for (int i = 0; i < 100000; ++i)
        data.append(char((i * 7) % 13));
    const QByteArray z = CompressBuffer(data);
    ASSERT_GT(z.size(), 2);
    EXPECT_EQ(std::uint8_t(z[0]), 0x78); // zlib header, default level
    const auto back = DecompressBuffer(z);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
    // An empty block compresses to a valid stream that inflates to nothing.
    const auto empty = DecompressBuffer(CompressBuffer(QByteArray()));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(Zlib, BadBlocksFail)
{
    QByteArray data(50000, 'a');
    const QByteArray z = CompressBuffer(data);
    EXPECT_FALSE(DecompressBuffer(QByteArray()).has_value());
    EXPECT_FALSE(DecompressBuffer(QByteArray("not zlib at all")).has_value());
    // The cuts fall inside the two-byte header, just after it, in the middle and one byte short of
    // the end, where only the checksum is incomplete.
    for (qsizetype cut : {qsizetype(1), qsizetype(2), z.size() / 2, z.size() - 1})
        EXPECT_FALSE(DecompressBuffer(z.left(cut)).has_value()) << cut;
    QByteArray badSum = z;
    // A zlib stream ends with a checksum of the unpacked data, so changing its last byte must fail
    // although the compressed data itself is intact.
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 0x55);
    EXPECT_FALSE(DecompressBuffer(badSum).has_value());
    // A limit below the real size fails; exactly the size passes.
    bool overLimit = false;
    EXPECT_FALSE(DecompressBuffer(z, data.size() - 1, &overLimit).has_value());
    EXPECT_TRUE(overLimit);
    // The flag is still true from the call above, so this also proves that it is reset. A
    // truncated stream fails without counting as over the limit.
    EXPECT_FALSE(DecompressBuffer(z.left(z.size() - 1), data.size(), &overLimit).has_value());
    EXPECT_FALSE(overLimit);
    EXPECT_TRUE(DecompressBuffer(z, data.size()).has_value());
    // Trailing bytes after the stream are ignored.
    EXPECT_EQ(DecompressBuffer(z + QByteArray("tail")).value_or(QByteArray()), data);
}

TEST(Zlib, TheGrowingOutputNeverHoldsMoreThanTheLimit)
{
    // The output doubles as it fills; the last step is cut to the limit, and no step may
    // take more room than that.
    const qsizetype limit = 1 << 20;
    const QByteArray data(limit, 'a');
    const auto back = DecompressBuffer(CompressBuffer(data), limit);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
    // Comparing capacity rather than size catches a buffer that was grown past the limit and then
    // trimmed.
    EXPECT_LE(back->capacity(), limit);
}

TEST(Zlib, BombStaysWithinWhatTheInputJustifies)
{
    // 64 MB of zeros compresses to about 64 KB; with a small cap it must fail fast.
    const QByteArray zeros(64 * 1024 * 1024, '\0');
    const QByteArray z = CompressBuffer(zeros);
    EXPECT_FALSE(DecompressBuffer(z, 1024 * 1024).has_value());
    // With no limit passed, the default must still let through a genuine stream that expands about
    // a thousandfold.
    const auto full = DecompressBuffer(z);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), zeros.size());
}

TEST(Bytes, LittleEndianHelpersAndBoundedReader)
{
    const unsigned char raw[] = {0x0A, 0xDE, 0x00, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0x99};
    EXPECT_EQ(readU32(raw), 0xDE0Au);
    EXPECT_EQ(readI16(raw + 4), -1);
    EXPECT_EQ(readU16(raw + 6), 0x1234);
    ByteReader r(raw, sizeof raw);
    std::uint32_t a = 0;
    std::uint16_t b = 0, c = 0;
    std::uint32_t d = 7;
    EXPECT_TRUE(r.u32(a));
    EXPECT_TRUE(r.u16(b));
    EXPECT_TRUE(r.u16(c));
    EXPECT_FALSE(r.u32(d)); // only one byte left
    // A failed read leaves its output untouched, so the 7 set beforehand remains.
    EXPECT_EQ(d, 7u);
    EXPECT_FALSE(r.ok());
    std::uint8_t e = 0;
    EXPECT_FALSE(r.u8(e)); // a failed reader stays failed
    QByteArray out;
    ByteWriter w(out);
    w.u32(0xDE0A);
    w.i16(-1);
    w.u16(0x1234);
    w.u8(0x99);
    EXPECT_EQ(out, QByteArray(reinterpret_cast<const char*>(raw), sizeof raw));
    // A fresh reader is needed, since the first one has failed for good. The count is the largest
    // size_t, so a check that added it to the position would wrap round and pass.
    ByteReader big(raw, sizeof raw);
    QByteArrayView view;
    EXPECT_FALSE(big.bytes(std::size_t(-1), view)); // no overflow on a huge count
}

TEST(Zlib, Corruption)
{
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(char((i * i) % 251));
    const QByteArray z = CompressBuffer(data);
    int intact = 0;
    const int runs = lumora::test::runCorruption(z, 3000, [&](const QByteArray& bytes) {
        // Passing the original length as the limit bounds the output of each run, whatever the
        // altered bytes claim.
        const auto out = DecompressBuffer(bytes, data.size());
        if (out) {
            // A stream that still passes its checksum is the original (or a stream of its own).
            EXPECT_LE(out->size(), data.size());
            intact += *out == data ? 1 : 0;
        }
    });
    EXPECT_EQ(runs, 3000);
    EXPECT_GT(intact, 0); // extensions keep the stream whole: the runs did reach success
}
