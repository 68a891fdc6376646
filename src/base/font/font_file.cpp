/*
 * Converts bitmap font files between their stored bytes and the header and glyph images used in
 * memory. A caller gets the generation from the identifier, the header size from the generation,
 * and then parses that many bytes; older generations are widened into the current header struct,
 * and only the current layout is written. Glyph images travel as planes of alpha bytes, compressed
 * or raw, and become black premultiplied ink that can be tinted afterwards. Characters are looked
 * up in one table built on first use, the only state shared between calls.
 */
#include "base/font/font_file.h"

#include "base/core/bytes.h"
#include "base/image/image_codec.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

namespace lumora::base {

// clang-format off
const std::array<TDibFontComposite, kDibFontCompositeCount> kDibFontComposites = {{
    {0x1EA2, 33, 234}, // 0 Ả
    {0x1EA0, 33, 236}, // 1 Ạ
    {0x1EA4, 162, 232}, // 2 Ấ
    {0x1EA6, 162, 233}, // 3 Ầ
    {0x1EA8, 162, 234}, // 4 Ẩ
    {0x1EAA, 162, 235}, // 5 Ẫ
    {0x1EAC, 162, 236}, // 6 Ậ
    {0x0102, 224, 0}, // 7 Ă
    {0x1EAE, 224, 232}, // 8 Ắ
    {0x1EB0, 224, 233}, // 9 Ằ
    {0x1EB2, 224, 234}, // 10 Ẳ
    {0x1EB4, 224, 235}, // 11 Ẵ
    {0x1EB6, 224, 236}, // 12 Ặ
    {0x1EBA, 37, 234}, // 13 Ẻ
    {0x1EBC, 37, 235}, // 14 Ẽ
    {0x1EB8, 37, 236}, // 15 Ẹ
    {0x1EBE, 170, 232}, // 16 Ế
    {0x1EC0, 170, 233}, // 17 Ề
    {0x1EC2, 170, 234}, // 18 Ể
    {0x1EC4, 170, 235}, // 19 Ễ
    {0x1EC6, 170, 236}, // 20 Ệ
    {0x1EC8, 41, 234}, // 21 Ỉ
    {0x0128, 41, 235}, // 22 Ĩ
    {0x1ECA, 41, 236}, // 23 Ị
    {0x1ECE, 47, 234}, // 24 Ỏ
    {0x1ECC, 47, 236}, // 25 Ọ
    {0x1ED0, 180, 232}, // 26 Ố
    {0x1ED2, 180, 233}, // 27 Ồ
    {0x1ED4, 180, 234}, // 28 Ổ
    {0x1ED6, 180, 235}, // 29 Ỗ
    {0x1ED8, 180, 236}, // 30 Ộ
    {0x01A0, 225, 0}, // 31 Ơ
    {0x1EDA, 225, 232}, // 32 Ớ
    {0x1EDC, 225, 233}, // 33 Ờ
    {0x1EDE, 225, 234}, // 34 Ở
    {0x1EE0, 225, 235}, // 35 Ỡ
    {0x1EE2, 225, 236}, // 36 Ợ
    {0x1EE6, 53, 234}, // 37 Ủ
    {0x0168, 53, 235}, // 38 Ũ
    {0x1EE4, 53, 236}, // 39 Ụ
    {0x01AF, 226, 0}, // 40 Ư
    {0x1EE8, 226, 232}, // 41 Ứ
    {0x1EEA, 226, 233}, // 42 Ừ
    {0x1EEC, 226, 234}, // 43 Ử
    {0x1EEE, 226, 235}, // 44 Ữ
    {0x1EF0, 226, 236}, // 45 Ự
    {0x1EF2, 57, 233}, // 46 Ỳ
    {0x1EF6, 57, 234}, // 47 Ỷ
    {0x1EF8, 57, 235}, // 48 Ỹ
    {0x1EF4, 57, 236}, // 49 Ỵ
    {0x0110, 176, 0}, // 50 Đ
    {0x1EA3, 65, 234}, // 51 ả
    {0x1EA1, 65, 236}, // 52 ạ
    {0x1EA5, 194, 232}, // 53 ấ
    {0x1EA7, 194, 233}, // 54 ầ
    {0x1EA9, 194, 234}, // 55 ẩ
    {0x1EAB, 194, 235}, // 56 ẫ
    {0x1EAD, 194, 236}, // 57 ậ
    {0x0103, 227, 0}, // 58 ă
    {0x1EAF, 227, 232}, // 59 ắ
    {0x1EB1, 227, 233}, // 60 ằ
    {0x1EB3, 227, 234}, // 61 ẳ
    {0x1EB5, 227, 235}, // 62 ẵ
    {0x1EB7, 227, 236}, // 63 ặ
    {0x1EBB, 69, 234}, // 64 ẻ
    {0x1EBD, 69, 235}, // 65 ẽ
    {0x1EB9, 69, 236}, // 66 ẹ
    {0x1EBF, 202, 232}, // 67 ế
    {0x1EC1, 202, 233}, // 68 ề
    {0x1EC3, 202, 234}, // 69 ể
    {0x1EC5, 202, 235}, // 70 ễ
    {0x1EC7, 202, 236}, // 71 ệ
    {0x1EC9, 230, 234}, // 72 ỉ
    {0x0129, 230, 235}, // 73 ĩ
    {0x1ECB, 73, 236}, // 74 ị
    {0x1ECF, 79, 234}, // 75 ỏ
    {0x1ECD, 79, 236}, // 76 ọ
    {0x1ED1, 212, 232}, // 77 ố
    {0x1ED3, 212, 233}, // 78 ồ
    {0x1ED5, 212, 234}, // 79 ổ
    {0x1ED7, 212, 235}, // 80 ỗ
    {0x1ED9, 212, 236}, // 81 ộ
    {0x01A1, 228, 0}, // 82 ơ
    {0x1EDB, 228, 232}, // 83 ớ
    {0x1EDD, 228, 233}, // 84 ờ
    {0x1EDF, 228, 234}, // 85 ở
    {0x1EE1, 228, 235}, // 86 ỡ
    {0x1EE3, 228, 236}, // 87 ợ
    {0x1EE7, 85, 234}, // 88 ủ
    {0x0169, 85, 235}, // 89 ũ
    {0x1EE5, 85, 236}, // 90 ụ
    {0x01B0, 229, 0}, // 91 ư
    {0x1EE9, 229, 232}, // 92 ứ
    {0x1EEB, 229, 233}, // 93 ừ
    {0x1EED, 229, 234}, // 94 ử
    {0x1EEF, 229, 235}, // 95 ữ
    {0x1EF1, 229, 236}, // 96 ự
    {0x1EF3, 89, 233}, // 97 ỳ
    {0x1EF7, 89, 234}, // 98 ỷ
    {0x1EF9, 89, 235}, // 99 ỹ
    {0x1EF5, 89, 236}, // 100 ỵ
    {0x0111, 231, 0}, // 101 đ
    {0x20AC, 96, 0}, // 102 €
    {0x201A, 98, 0}, // 103 ‚
    {0x201E, 100, 0}, // 104 „
    {0x2026, 101, 0}, // 105 …
    {0x2020, 102, 0}, // 106 †
    {0x2021, 103, 0}, // 107 ‡
    {0x02C6, 104, 0}, // 108 ˆ
    {0x2030, 105, 0}, // 109 ‰
    {0x0160, 106, 0}, // 110 Š
    {0x2039, 107, 0}, // 111 ‹
    {0x0152, 108, 0}, // 112 Œ
    {0x017D, 110, 0}, // 113 Ž
    {0x2018, 113, 0}, // 114 ‘
    {0x2019, 114, 0}, // 115 ’
    {0x201C, 115, 0}, // 116 “
    {0x201D, 116, 0}, // 117 ”
    {0x2022, 117, 0}, // 118 •
    {0x2013, 118, 0}, // 119 –
    {0x2014, 119, 0}, // 120 —
    {0x02DC, 120, 0}, // 121 ˜
    {0x2122, 121, 0}, // 122 ™
    {0x0161, 122, 0}, // 123 š
    {0x203A, 123, 0}, // 124 ›
    {0x0153, 124, 0}, // 125 œ
    {0x017E, 126, 0}, // 126 ž
    {0x0178, 127, 0}, // 127 Ÿ
}};
// clang-format on

namespace {

// Windows-1252 codes 0x80..0x9F; 0 where the code page leaves a code unassigned.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Characters of the slots after the 8-bit range, indexed by slot - 224. The composite table refers
// to these slots by number, so the order is fixed: its row for 0x1EAE names 224 and 232, which are
// 0x0102 here plus the accent 0x0301.
constexpr char16_t kExtraSlots[] = {
    0x0102, 0x01A0, 0x01AF, 0x0103, 0x01A1, 0x01B0, 0x0131, 0x0111, // 224..231
    0x0301, 0x0300, 0x0309, 0x0303, 0x0323,                         // 232..236 accents
    0xFFFD,                                                         // 237 replacement
};

// Lookup from a UTF-16 code to one byte whose meaning depends on the code. Up to 0xFF it is a
// glyph slot; above that it is a row index into kDibFontComposites, or kSlotReplacement when the
// code has no row. The byte alone is ambiguous: 0x20 and 0x1EA2 both give 0, so a caller has to
// look at the code as well.
struct CharMap {
    std::uint8_t map[kDibFontMapLimit];
    CharMap()
    {
        // The default goes in first, because the two loops below overwrite only the codes they
        // know.
        std::memset(map, kSlotReplacement, sizeof map);
        for (int c = 0x20; c <= 0xFF; ++c)
            map[c] = std::uint8_t(c - 0x20);
        // Each composite code has to be below kDibFontMapLimit, since the index is not checked
        // here, and the row number has to fit in a byte.
        for (int i = 0; i < kDibFontCompositeCount; ++i)
            map[kDibFontComposites[std::size_t(i)].code] = std::uint8_t(i);
    }
};

// Built by the first call, which C++ guarantees to happen once even with several threads, and only
// read after that.
const CharMap& charMap()
{
    static const CharMap m;
    return m;
}

// Width of the name field in generations 1 to 3, including the final NUL. The fields after the
// name are located from it, so it counts even when the name is shorter.
constexpr int kOldNameBytes = 129;

// The accent places of the composite letters: an x and a y byte each, signed.
void ReadAccents(TDibFontFileHeader& h, const std::uint8_t* p)
{
    for (int i = 0; i < kDibFontCompositeCount; ++i) {
        h.dfAccents[std::size_t(i)].X = std::int8_t(p[2 * i]);
        h.dfAccents[std::size_t(i)].Y = std::int8_t(p[2 * i + 1]);
    }
}

} // namespace

// The character a slot stands for, or 0 for a slot out of range, a code Windows-1252 leaves
// unassigned, or a slot past the end of kExtraSlots. Slot 96 is code 0x80 and gives 0x20AC; slot
// 97 is code 0x81 and gives 0.
char16_t DibFontSlotChar(int slot)
{
    if (slot < 0 || slot >= kDibFontSlotCount)
        return 0;
    if (slot < kDibFontOldSlotCount) {
        const int code = slot + 0x20;
        if (code >= 0x80 && code <= 0x9F)
            return kCp1252High[code - 0x80];
        return char16_t(code);
    }
    const int i = slot - kDibFontOldSlotCount;
    if (i < int(std::size(kExtraSlots)))
        return kExtraSlots[i];
    return 0;
}

// Codes at or beyond the table's limit get the replacement slot instead of reading past its end.
std::uint8_t DibFontCharMap(char16_t code)
{
    if (code >= kDibFontMapLimit)
        return kSlotReplacement;
    return charMap().map[code];
}

// Returns 1 to 4, or 0 for an unknown identifier; DibFontHeaderSize and ParseDibFontHeader take
// the same number. The whole text up to the NUL has to match, so "DFONTU" followed by another
// letter is unknown.
int DibFontGeneration(QByteArrayView first)
{
    // At most 8 characters of 8-bit text, ended by a NUL.
    qsizetype n = 0;
    while (n < first.size() && n < 8 && first[n] != '\0')
        ++n;
    const QByteArrayView id = first.first(n);
    if (id == "DFONTFMX")
        return 4;
    if (id == "DFONTU")
        return 3;
    if (id == "DFONTEX")
        return 2;
    if (id == "DibFont")
        return 1;
    return 0;
}

// Gives 0 for an unknown generation, which ParseDibFontHeader uses to refuse it.
int DibFontHeaderSize(int generation)
{
    switch (generation) {
    case 1: return kDibFontGen1HeaderSize;
    case 2: return kDibFontGen2HeaderSize;
    case 3: return kDibFontGen3HeaderSize;
    case 4: return kDibFontHeaderSize;
    default: return 0;
    }
}

// Marks a header as the current generation. The identifier is cleared first because the eight
// copied letters bring no NUL with them.
void StampDibFontHeader(TDibFontFileHeader& h)
{
    std::memset(h.dfIdentifier, 0, sizeof h.dfIdentifier);
    std::memcpy(h.dfIdentifier, "DFONTFMX", 8);
    h.dfVersion = kDibFontVersion;
}

// Reads a header of the given generation from the start of bytes; extra bytes after it are
// ignored. The result is empty for an unknown generation, too few bytes, or a damaged generation 4
// glyph table. Fields are picked up at fixed offsets, as the stored layout is packed and does not
// follow the struct's alignment.
std::optional<TDibFontFileHeader> ParseDibFontHeader(QByteArrayView bytes, int generation)
{
    const int size = DibFontHeaderSize(generation);
    if (size == 0 || bytes.size() < size)
        return std::nullopt;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    TDibFontFileHeader h;

    if (generation == 4) {
        // Generation 4 keeps the identifier and version it finds, while older ones are stamped
        // anew. The ninth byte is overwritten so that the identifier ends in a NUL whatever the
        // file holds.
        std::memcpy(h.dfIdentifier, b, 9);
        h.dfIdentifier[8] = '\0';
        h.dfVersion = readU32(b + 9);
        for (int i = 0; i < kDibFontNameUnits; ++i)
            h.dfName[i] = char16_t(readU16(b + 13 + 2 * i));
        // Forces an end on a name that fills its whole field.
        h.dfName[kDibFontNameUnits - 1] = 0;
        h.dfSize = readU32(b + 271);
        h.dfHeight = readI16(b + 275);
        h.dfBaseline = readI16(b + 277);
        h.dfExternalLeading = readI16(b + 279);
        h.dfMaxWidth = readU32(b + 281);
        // Each entry takes 14 bytes, so 256 slots from offset 285 end at 3869, where the accents
        // begin; their 128 pairs end at 4125, the channel byte.
        for (int i = 0; i < kDibFontSlotCount; ++i) {
            const std::uint8_t* p = b + 285 + kDibFontCharItemSize * i;
            TDibFontCharItem& it = h.dfTable[std::size_t(i)];
            it.fcX = readU16(p);
            it.fcY = readU16(p + 2);
            it.fcWidth = readU16(p + 4);
            it.fcShift = readF32(p + 6);
            it.fcDecrease = readF32(p + 10);
        }
        // Shift and decrease are pixel distances: anything else (not a number, infinite,
        // beyond any glyph image) is damage, not a font.
        for (const TDibFontCharItem& it : h.dfTable) {
            // The negated comparison matters: a NaN compares false with everything, so it is
            // refused here, whereas a plain "greater than" test would let it through.
            if (!(std::fabs(it.fcShift) <= kDibFontMaxImageSide)
                || !(std::fabs(it.fcDecrease) <= kDibFontMaxImageSide))
                return std::nullopt;
        }
        ReadAccents(h, b + 3869);
        h.dfChannels = b[4125];
        return h;
    }

    // Older generations: 8-bit name of 129 bytes, read up to 128 characters.
    StampDibFontHeader(h);
    // Generation 1 has no version field, so its name starts four bytes earlier.
    const int nameAt = generation == 1 ? 9 : 13;
    for (int i = 0; i < kOldNameBytes - 1; ++i) {
        const std::uint8_t c = b[nameAt + i];
        if (c == 0)
            break;
        // Bytes are widened unchanged, so 0xE9 becomes U+00E9.
        h.dfName[i] = char16_t(c);
    }
    // For generations 2 and 3 this is 13 + 129 = 142 and the glyph table starts at 156; for
    // generation 1 it is 138 and 152.
    const int m = nameAt + kOldNameBytes; // size field
    h.dfSize = readU32(b + m);
    h.dfHeight = readI16(b + m + 4);
    h.dfBaseline = readI16(b + m + 6);
    h.dfExternalLeading = readI16(b + m + 8);
    h.dfMaxWidth = readU32(b + m + 10);
    const int table = m + 14;
    if (generation == 3) {
        // Eight bytes per slot: 156 + 8 * 256 = 2204, where the accents start. Bytes 2 and 3 of an
        // entry are skipped. Shift and decrease are signed whole pixels from -128 to 127, so the
        // NaN test of generation 4 has no counterpart here.
        for (int i = 0; i < kDibFontSlotCount; ++i) {
            const std::uint8_t* p = b + table + 8 * i;
            TDibFontCharItem& it = h.dfTable[std::size_t(i)];
            it.fcX = readU16(p);
            it.fcY = 0;
            it.fcWidth = readU16(p + 4);
            it.fcShift = float(std::int8_t(p[6]));
            it.fcDecrease = float(std::int8_t(p[7]));
        }
        ReadAccents(h, b + 2204);
        h.dfChannels = b[2460];
    } else {
        // Six bytes for each of the 224 old slots, which in generation 2 ends at 156 + 6 * 224 =
        // 1500, the channel byte. Shift, decrease and the slots from 224 up are not set from the
        // file.
        for (int i = 0; i < kDibFontOldSlotCount; ++i) {
            const std::uint8_t* p = b + table + 6 * i;
            TDibFontCharItem& it = h.dfTable[std::size_t(i)];
            it.fcX = readU16(p);
            it.fcY = 0;
            it.fcWidth = readU16(p + 4);
        }
        // Generation 1 has no channel byte, so it is always refused as too old.
        h.dfChannels = generation == 2 ? b[1500] : 0;
    }
    return h;
}

// Writes the generation 4 layout, so each offset has to stay equal to the one in
// ParseDibFontHeader. Identifier and version are taken from h as they are; a header built by hand
// needs StampDibFontHeader first.
QByteArray SerializeDibFontHeader(const TDibFontFileHeader& h)
{
    QByteArray out(kDibFontHeaderSize, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(out.data());
    std::memcpy(b, h.dfIdentifier, 9);
    writeU32(b + 9, h.dfVersion);
    for (int i = 0; i < kDibFontNameUnits; ++i)
        writeU16(b + 13 + 2 * i, h.dfName[i]);
    writeU32(b + 271, h.dfSize);
    writeI16(b + 275, h.dfHeight);
    writeI16(b + 277, h.dfBaseline);
    writeI16(b + 279, h.dfExternalLeading);
    writeU32(b + 281, h.dfMaxWidth);
    for (int i = 0; i < kDibFontSlotCount; ++i) {
        std::uint8_t* p = b + 285 + kDibFontCharItemSize * i;
        const TDibFontCharItem& it = h.dfTable[std::size_t(i)];
        writeU16(p, it.fcX);
        writeU16(p + 2, it.fcY);
        writeU16(p + 4, it.fcWidth);
        writeF32(p + 6, it.fcShift);
        writeF32(p + 10, it.fcDecrease);
    }
    // Negative offsets are stored in two's complement: -3 becomes 0xFD, and ReadAccents turns it
    // back through int8_t.
    for (int i = 0; i < kDibFontCompositeCount; ++i) {
        b[3869 + 2 * i] = std::uint8_t(h.dfAccents[std::size_t(i)].X);
        b[3869 + 2 * i + 1] = std::uint8_t(h.dfAccents[std::size_t(i)].Y);
    }
    b[4125] = h.dfChannels;
    return out;
}

QString DibFontHeaderName(const TDibFontFileHeader& h)
{
    return WideBufToStr(h.dfName, kDibFontNameUnits);
}

// Names longer than 128 UTF-16 units are cut. The whole field is cleared first, so the name stays
// terminated and no tail of a longer previous name gets into the saved file.
void SetDibFontHeaderName(TDibFontFileHeader& h, const QString& name)
{
    std::memset(h.dfName, 0, sizeof h.dfName);
    const int n = int(std::min<qsizetype>(name.size(), kDibFontNameUnits - 1));
    for (int i = 0; i < n; ++i)
        h.dfName[i] = name[i].unicode();
}

// ---- glyph images ----

bool ReadDeviceBytes(QIODevice& dev, qint64 n, QByteArray& out)
{
    // Comparing with the available bytes before reading keeps a damaged length from causing a huge
    // allocation. For a sequential device, only data that has already arrived counts.
    if (n < 0 || n > dev.bytesAvailable())
        return false;
    out = dev.read(n);
    return out.size() == n;
}

// Leaves v unchanged on failure, though a short read may already have moved the device's position.
bool ReadDeviceU32(QIODevice& dev, std::uint32_t& v)
{
    char b[4];
    if (dev.read(b, 4) != 4)
        return false;
    v = readU32(b);
    return true;
}

// Expects width * height bytes, top row first and without padding between rows. The result is null
// when Qt cannot create an image of that size.
QImage AlphaPlaneToInk(const std::uint8_t* alpha, int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const std::uint8_t* a = alpha + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = QRgb(a[x]) << 24; // black ink: premultiplied colour is 0
    }
    return img;
}

// The reverse of AlphaPlaneToInk. Colour is dropped, so a tinted image yields the same plane as
// its black original.
QByteArray InkToAlphaPlane(const QImage& image)
{
    const QImage img = ToPremultiplied(image);
    QByteArray out(qsizetype(img.width()) * img.height(), '\0');
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        char* dst = out.data() + qsizetype(y) * img.width();
        for (int x = 0; x < img.width(); ++x)
            dst[x] = char(qAlpha(line[x]));
    }
    return out;
}

// Reads packed length, width, height and then the packed plane. A length of zero is a complete
// record of four bytes that means "no image", which callers can tell apart from damage. On every
// result other than Image, out is null.
GlyphImageRead ReadCompressedAlphaImage(QIODevice& dev, QImage& out)
{
    out = QImage();
    std::uint32_t n = 0, w = 0, h = 0;
    if (!ReadDeviceU32(dev, n))
        return GlyphImageRead::Damaged;
    if (n == 0)
        return GlyphImageRead::NoImage;
    if (!ReadDeviceU32(dev, w) || !ReadDeviceU32(dev, h))
        return GlyphImageRead::Damaged;
    if (w == 0 || h == 0 || w > kDibFontMaxImageSide || h > kDibFontMaxImageSide)
        return GlyphImageRead::Damaged;
    // The product is formed in 64 bits so that it cannot wrap. The limits are tested before
    // anything is unpacked: 100 packed bytes can stand for at most 100 * 1032 + 64 = 103264
    // pixels, so a claimed 1000 x 1000 image is refused.
    const std::uint64_t pixels = std::uint64_t(w) * h;
    // zlib cannot expand a stream by more than about 1032 : 1.
    if (pixels > kDibFontMaxImagePixels || pixels > std::uint64_t(n) * 1032 + 64)
        return GlyphImageRead::Damaged;
    QByteArray packed;
    if (!ReadDeviceBytes(dev, n, packed))
        return GlyphImageRead::Damaged;
    // The size has to match exactly, because AlphaPlaneToInk reads w * h bytes without a check of
    // its own.
    const std::optional<QByteArray> plane = DecompressBuffer(packed, qsizetype(pixels));
    if (!plane || std::uint64_t(plane->size()) != pixels)
        return GlyphImageRead::Damaged;
    out = AlphaPlaneToInk(reinterpret_cast<const std::uint8_t*>(plane->constData()), int(w), int(h));
    return out.isNull() ? GlyphImageRead::Damaged : GlyphImageRead::Image;
}

// Writes the record that ReadCompressedAlphaImage reads, in the same field order. An empty image
// becomes a single zero length, without width or height.
QByteArray EncodeCompressedAlphaImage(const QImage& image)
{
    QByteArray out;
    ByteWriter w(out);
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        w.u32(0);
        return out;
    }
    const QByteArray packed = CompressBuffer(InkToAlphaPlane(image));
    w.u32(std::uint32_t(packed.size()));
    w.u32(std::uint32_t(image.width()));
    w.u32(std::uint32_t(image.height()));
    w.bytes(packed);
    return out;
}

// Reads an uncompressed plane of 8-bit grey rows, where 0 is full ink and 255 is paper. The data
// carries no dimensions, so the caller supplies them. On failure out is null.
bool ReadRawAlphaRaster(QIODevice& dev, std::uint32_t width, int height, QImage& out)
{
    out = QImage();
    if (width == 0 || height <= 0 || width > kDibFontMaxImageSide
        || std::uint32_t(height) > kDibFontMaxImageSide)
        return false;
    // Rows are padded to a multiple of four bytes: width 5 gives (40 + 31) / 32 * 4 = 8.
    const std::uint64_t stride = (std::uint64_t(width) * 8 + 31) / 32 * 4;
    QByteArray raw;
    if (!ReadDeviceBytes(dev, qint64(stride * std::uint64_t(height)), raw))
        return false;
    QImage img(int(width), height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return false;
    const auto* src = reinterpret_cast<const std::uint8_t*>(raw.constData());
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const std::uint8_t* row = src + stride * std::uint64_t(height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Grey is inverted into coverage, so 0 becomes alpha 255 and 255 becomes fully clear.
        // Stopping at width leaves the row's padding bytes out.
        for (std::uint32_t x = 0; x < width; ++x)
            line[x] = QRgb(255 - row[x]) << 24;
    }
    out = img;
    return true;
}

// Recolours every visible pixel from its alpha alone. The old colour plays no part, so an image
// that is already tinted can be tinted again without loss.
void TintImageInPlace(QImage& image, TColor c)
{
    if (image.isNull())
        return;
    // The conversion has to come before the loops, which treat each row as 32-bit premultiplied
    // pixels.
    image = ToPremultiplied(std::move(image));
    const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Premultiplied colour of every alpha value, computed once per tint.
    QRgb lut[256];
    // Adding 127 rounds to the nearest value: red 200 at alpha 130 gives 26127 / 255 = 102, where
    // plain division would give 101. No channel can exceed its alpha, as premultiplied pixels
    // require.
    for (unsigned a = 0; a < 256; ++a)
        lut[a] = (a << 24) | (((r * a + 127) / 255) << 16) | (((g * a + 127) / 255) << 8)
            | ((b * a + 127) / 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const unsigned a = qAlpha(line[x]);
            // Clear pixels are already 0 in premultiplied form, so skipping them only saves the
            // write.
            if (a != 0)
                line[x] = lut[a];
        }
    }
}

// QImage::copy makes a deep copy, so the source keeps its pixels. A null image gives a null
// result.
QImage TintedCopy(const QImage& image, TColor c)
{
    QImage copy = image.copy();
    TintImageInPlace(copy, c);
    return copy;
}

} // namespace lumora::base
