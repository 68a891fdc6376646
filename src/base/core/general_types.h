#pragma once
// Program-wide helper routines: word packing, the two colour layouts and the HLS model,
// colour texts, fixed 8-bit text fields of the stored formats, zlib blocks, zero-padded
// numbers and rectangle scaling.
//
// Error model: nothing here throws. Routines that can fail return an empty result
// (std::nullopt, an empty QByteArray or 0) as their comments say.

#include "base/core/geometry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumora::base {

// A stored colour: red in bits 0-7, green 8-15, blue 16-23; bits 24-31 carry no colour.
using TColor = std::uint32_t;
// The platform colour (QRgb layout): alpha 24-31, red 16-23, green 8-15, blue 0-7.
using TAlphaColor = std::uint32_t;

// A double brought to int without undefined behaviour: NaN gives 0, values outside the
// int range the nearest end of it. The fraction is dropped (use std::nearbyint first to round).
constexpr int SaturateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// The nearest int, halves to even (the default rounding mode), saturating as above.
inline int RoundToInt(double v) { return SaturateToInt(std::nearbyint(v)); }

// ---- packing ----

// Hi in bits 16-31, the low 16 bits of Lo in bits 0-15. MakeLong(0, 3) is DEX version 3.
constexpr std::uint32_t MakeLong(std::int32_t lo, std::int32_t hi)
{
    return (static_cast<std::uint32_t>(hi) << 16) | (static_cast<std::uint32_t>(lo) & 0xFFFFu);
}
constexpr std::uint32_t HiWord(std::uint32_t x) { return (x >> 16) & 0xFFFFu; }
constexpr std::uint32_t LoWord(std::uint32_t x) { return x & 0xFFFFu; }

// ---- colours ----

constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t(c >> 16); }

constexpr TColor RGB(int r, int g, int b)
{
    return TColor(std::uint8_t(r)) | (TColor(std::uint8_t(g)) << 8) | (TColor(std::uint8_t(b)) << 16);
}

constexpr TAlphaColor MakeAlphaColor(int r, int g, int b, int a)
{
    return (TAlphaColor(std::uint8_t(a)) << 24) | (TAlphaColor(std::uint8_t(r)) << 16)
        | (TAlphaColor(std::uint8_t(g)) << 8) | TAlphaColor(std::uint8_t(b));
}

// The opaque platform colour of a stored colour (red and blue change places; bits 24-31
// of c are ignored, so ColorToAlpha(-1) is opaque white).
constexpr TAlphaColor ColorToAlpha(TColor c)
{
    return MakeAlphaColor(GetRValue(c), GetGValue(c), GetBValue(c), 0xFF);
}

// As ColorToAlpha with alpha = low 8 bits of round-half-even(percent / 100 * 255).
TAlphaColor ColorToAlphaOpacity(TColor c, int percent);

// The stored colour of a platform colour (alpha dropped).
constexpr TColor AlphaToColor(TAlphaColor c)
{
    return RGB(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// The classic 0-255 HLS model; hue 170 means "undefined" (grey).
void RGBToHLS(TColor c, int& h, int& l, int& s);
int HueToRGB(int n1, int n2, int hue);
TColor HLSToRGB(int h, int l, int s);
// c with its luminance moved by delta (kept within 0..255); the alpha byte of c is kept.
TAlphaColor ChangeColorLuminance(TAlphaColor c, int delta);
int ColorLuminance(TColor c);

// "#RRGGBB", "$RRGGBB" or "RRGGBB" (padded with leading zeros) to a colour; bad digits read
// as 0; fewer than two characters give 0.
TColor TextToColor(const QString& s);
// Six upper-case hexadecimal digits, red first. Bits 24-31 are not part of the text.
QString ColorToText(TColor c);
int HexDigitValue(QChar ch);
int HexByteToInt(const QString& s);

// ---- the stored 8-bit code page ----
//
// Stored 8-bit text holds exactly one byte per character, whatever the user's locale:
// U+0000-U+00FF are the byte of the same value; the nine WinAnsi punctuation characters
// (U+2018 U+2019 U+201C U+201D U+2022 U+2013 U+2014 U+02DC U+2122) are bytes 145-153;
// every other character is '?'. Reading maps bytes 145-153 back to those characters.

std::uint8_t CharToAnsiByte(QChar ch);
QChar AnsiByteToChar(std::uint8_t b);
// One byte per character of s.
QByteArray EncodeAnsi(QStringView s);
// One character per byte (bytes 145-153 to the WinAnsi characters); NUL bytes are kept.
QString DecodeAnsi(QByteArrayView bytes);

// ---- fixed 8-bit and 16-bit text fields ----

// Each byte up to the first NUL becomes the character of the same code (0-255); reading
// stops at the first NUL, after len bytes or after 256 bytes, whichever comes first.
QString AnsiBufToStr(const char* buf, std::size_t len);
// NUL-terminated 8-bit text, byte = character code; null gives empty text.
QString PAnsiToStr(const char* p);
// NUL-terminated 8-bit text with bytes 145-153 read as the WinAnsi characters.
QString WinAnsiToStr(const char* p);
// The same over a fixed field: stops at the first NUL or after len bytes.
QString WinAnsiToStr(const char* p, std::size_t len);
// The characters before the first NUL, at most maxLen of them.
QString WideBufToStr(const char16_t* buf, int maxLen);
// Writes s (cut before its first NUL, then to maxLen characters: N of them) through the
// stored code page: N bytes and a NUL, exactly N + 1 bytes. buf has room for maxLen + 1.
void StrToAnsiBuf(QStringView s, char* buf, int maxLen);
// All of s through the stored code page, followed by a NUL byte (the NUL is part of the
// returned array's size).
QByteArray StrToPAnsi(QStringView s);
void AnsiStrCopy(char* dest, const char* source);
std::size_t AnsiStrLen(const char* p);
bool AnsiBufEquals(const char* a, const char* b);
bool AnsiBufEqualsStr(const char* p, const QString& s);
// Compare ignoring the case of the ASCII letters a-z only: negative, 0 or positive.
int AnsiStrIComp(const char* a, const char* b);
int AnsiStrLIComp(const char* a, const char* b, int n);
// s against the first n characters of t (all of t when shorter), ASCII case ignored.
int CompareTextLeft(const QString& s, const QString& t, int n);
// s and t are equal when the case of the ASCII letters a-z is ignored (and only theirs).
bool SameTextAZ(const QString& s, const QString& t);

// ---- numbers, rectangles ----

// Decimal text of value with "0" put in front until its length is at least width
// (a negative value gets its zeros in front of the minus sign: "0-5").
QString IntToStrZero(int value, int width);
// All four coordinates times f (single precision).
QRectF ScaleRectF(const QRectF& r, float f);

// ---- zlib blocks (zlib header and checksum, whole memory blocks) ----

// The zlib stream of size bytes at src at the default level.
QByteArray CompressBuffer(const void* src, std::size_t size);
inline QByteArray CompressBuffer(QByteArrayView src)
{
    return CompressBuffer(src.data(), static_cast<std::size_t>(src.size()));
}

// Inflates one zlib stream. std::nullopt for an empty block, a damaged or truncated
// stream, or output beyond maxSize bytes. With maxSize < 0 the limit is what a deflate
// stream of that length can expand to (1032 : 1), so a crafted block can never ask for
// more memory than its own size justifies. Bytes after the end of the stream are ignored.
// *overLimit, when given, tells whether the failure was output beyond maxSize (the stream
// may be sound but is larger than the caller wanted).
std::optional<QByteArray> DecompressBuffer(QByteArrayView src, qsizetype maxSize = -1, bool* overLimit = nullptr);

} // namespace lumora::base
