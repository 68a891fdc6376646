#pragma once
// The ".dfu" bitmap font file: the header of every generation (the older three are turned
// into the current layout in memory), the glyph slot assignment, the table of composite
// letters, and the glyph images that follow the header.
//
// Error model: nothing here throws. Readers return false / an empty optional on any
// damage; every count, size and offset is checked against the bytes present first.

#include "base/core/general_types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QIODevice;

namespace lumora::base {

inline constexpr int kDibFontHeaderSize = 4126;
inline constexpr int kDibFontSlotCount = 256;
inline constexpr int kDibFontOldSlotCount = 224;
inline constexpr int kDibFontCompositeCount = 128;
inline constexpr int kDibFontNameUnits = 129;
inline constexpr std::uint32_t kDibFontVersion = MakeLong(0, 4);

// Header sizes of the older generations.
inline constexpr int kDibFontGen1HeaderSize = 1496;
inline constexpr int kDibFontGen2HeaderSize = 1501;
inline constexpr int kDibFontGen3HeaderSize = 2461;

// Bits of dfChannels.
inline constexpr std::uint8_t kDibFontColorFont = 1;
inline constexpr std::uint8_t kDibFontUsable = 2;
inline constexpr std::uint8_t kDibFontHasOutline = 4;
inline constexpr std::uint8_t kDibFontHasShadow = 8;

// Slots with a fixed meaning.
inline constexpr int kSlotSpace = 0;
inline constexpr int kSlotQuestion = 31;       // "?"
inline constexpr int kSlotBullet = 0x95 - 0x20; // Windows-1252 bullet
inline constexpr int kSlotCapitalABreve = 224;
inline constexpr int kSlotCapitalOHorn = 225;
inline constexpr int kSlotCapitalUHorn = 226;
inline constexpr int kSlotSmallABreve = 227;
inline constexpr int kSlotSmallOHorn = 228;
inline constexpr int kSlotSmallUHorn = 229;
inline constexpr int kSlotDotlessI = 230;
inline constexpr int kSlotSmallDStroke = 231;
inline constexpr int kSlotAcute = 232;
inline constexpr int kSlotGrave = 233;
inline constexpr int kSlotHook = 234;
inline constexpr int kSlotTilde = 235;
inline constexpr int kSlotDotBelow = 236;
inline constexpr int kSlotReplacement = 237;

// Characters from this code on draw as "?"; the character map covers the codes below it.
inline constexpr char16_t kDibFontMapLimit = 0x2135;

struct TDibFontCharItem {
    std::uint16_t fcX = 0;
    std::uint16_t fcY = 0;
    std::uint16_t fcWidth = 0; // 0: the slot is empty
    float fcShift = 0;         // how far the cell reaches left of the pen
    float fcDecrease = 0;      // how much the advance is shortened on the right
};
inline constexpr int kDibFontCharItemSize = 14;

struct TDibFontAccentPos {
    std::int8_t X = 0;
    std::int8_t Y = 0; // negative lifts the accent
};

struct TDibFontFileHeader {
    char dfIdentifier[9] = {};
    std::uint32_t dfVersion = 0;
    char16_t dfName[kDibFontNameUnits] = {};
    std::uint32_t dfSize = 0;
    std::int16_t dfHeight = 0;
    std::int16_t dfBaseline = 0;
    std::int16_t dfExternalLeading = 0;
    std::uint32_t dfMaxWidth = 0;
    std::array<TDibFontCharItem, kDibFontSlotCount> dfTable{};
    std::array<TDibFontAccentPos, kDibFontCompositeCount> dfAccents{};
    std::uint8_t dfChannels = 0;
};

// One entry of the composite-letter table: its index is also the index into dfAccents.
struct TDibFontComposite {
    char16_t code;
    std::uint8_t baseSlot;
    std::uint8_t accentSlot; // 0: no accent
};
extern const std::array<TDibFontComposite, kDibFontCompositeCount> kDibFontComposites;

// The character of slot k (k < 224: Windows-1252 code k + 0x20; then the Vietnamese extras;
// the accents as their combining marks; 0 for the free slots).
char16_t DibFontSlotChar(int slot);

// The character map entry of a code below kDibFontMapLimit: below 0x100 a slot number,
// from 0x100 on a composite index (0..127), or kSlotReplacement when the code has no entry.
std::uint8_t DibFontCharMap(char16_t code);

// The generation of a font from its first bytes (at most 9 are looked at): 4 "DFONTFMX",
// 3 "DFONTU", 2 "DFONTEX", 1 "DibFont", 0 anything else.
int DibFontGeneration(QByteArrayView first);
// Header size of a generation (0 for generation 0).
int DibFontHeaderSize(int generation);

// Parses a header of the given generation from exactly DibFontHeaderSize(generation)
// bytes, turning the older generations into the current layout.
std::optional<TDibFontFileHeader> ParseDibFontHeader(QByteArrayView bytes, int generation);
// The 4126 bytes of a current-generation header, as given (identifier and version included).
QByteArray SerializeDibFontHeader(const TDibFontFileHeader& h);
// Sets identifier and version of the current generation.
void StampDibFontHeader(TDibFontFileHeader& h);

QString DibFontHeaderName(const TDibFontFileHeader& h);
// Stores up to 128 UTF-16 units of name and a terminating NUL.
void SetDibFontHeaderName(TDibFontFileHeader& h, const QString& name);

// ---- glyph images ----
//
// Glyph images are ARGB32_Premultiplied bitmaps of opaque black ink whose alpha carries the
// coverage.

// Largest glyph image side and pixel count a reader accepts.
inline constexpr std::uint32_t kDibFontMaxImageSide = 16384;
inline constexpr std::uint64_t kDibFontMaxImagePixels = 64ull * 1024 * 1024;

// Exactly n bytes from the device's position, refused before any allocation when the device
// has fewer left.
bool ReadDeviceBytes(QIODevice& dev, qint64 n, QByteArray& out);
// A little-endian 32-bit count from the device.
bool ReadDeviceU32(QIODevice& dev, std::uint32_t& v);

// The outcome of reading one glyph image.
enum class GlyphImageRead { Image, NoImage, Damaged };

// A compressed alpha image (count, width, height, zlib data) from the device.
GlyphImageRead ReadCompressedAlphaImage(QIODevice& dev, QImage& out);
// The stored form of a compressed alpha image; an empty picture gives the 4-byte count 0.
QByteArray EncodeCompressedAlphaImage(const QImage& image);
// An uncompressed 8-bit raster of the older generations: rows bottom-up, padded to 4
// bytes, value v meaning alpha 255 - v.
bool ReadRawAlphaRaster(QIODevice& dev, std::uint32_t width, int height, QImage& out);
// A bitmap of opaque black ink with the given alpha plane (w * h bytes, rows top-down).
QImage AlphaPlaneToInk(const std::uint8_t* alpha, int width, int height);
// The alpha bytes of a bitmap, rows top-down.
QByteArray InkToAlphaPlane(const QImage& image);

// Every pixel that is not fully transparent takes colour c, its alpha kept (premultiplied).
void TintImageInPlace(QImage& image, TColor c);
QImage TintedCopy(const QImage& image, TColor c);

} // namespace lumora::base
