/*
 * Turns colours, fixed text fields, numbers, rectangles and memory blocks into their stored or
 * display forms and back. Colour work goes through RGBToHLS and HLSToRGB, which share a 0-255
 * scale and treat hue 170 as the mark of a grey. Stored text passes through one character-to-byte
 * table, while the plain 8-bit readers take a byte as its character code. The comparison routines
 * funnel into one helper that folds the ASCII letters only. No state is kept between calls, and
 * failures come back as empty or zero results.
 */
#include "base/core/general_types.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace lumora::base {

namespace {

// Round to nearest, halves to even (the default floating-point rounding mode).
long long roundEven64(long double v)
{
    v = std::nearbyint(v);
    // Only NaN differs from itself. It has to leave here, because clamp would let it through and
    // casting it to an integer is undefined.
    if (!(v == v))
        return 0;
    // Just below 2^63 (about 9.22e18), so the cast after the clamp stays in range, infinities
    // included.
    constexpr long double kLimit = 9.0e18L;
    return static_cast<long long>(std::clamp(v, -kLimit, kLimit));
}

int roundEven(long double v)
{
    return static_cast<int>(std::clamp<long long>(roundEven64(v), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

int clampByte(int v) { return std::clamp(v, 0, 255); }

// Lightness and the channel formulas add half the divisor before dividing, which already rounds
// to nearest; rounding that quotient again pushes exact halves up (a grey of 77 to lightness 78,
// full lightness with full saturation to a red of 254, a channel at hue 0 up by one), so those keep
// only the whole part. Saturation and the hue steps keep their rounding: the round trip is closer.
int wholePart(long double v) { return static_cast<int>(std::floor(v)); }

// Characters 128..159 of the WinAnsi page that the stored code page carries.
constexpr std::array<char16_t, 9> kWinAnsiSpecials = {
    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122};
// Byte of the first table entry; a byte is this number plus the table index, so the order of the
// entries is part of the stored format.
constexpr int kWinAnsiFirst = 145;

// Folds a-z only, so results do not depend on locale or on Unicode case rules.
char16_t asciiUpper16(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

int compareIgnoringAsciiCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = asciiUpper16(a[i].unicode());
        const int cb = asciiUpper16(b[i].unicode());
        if (ca != cb)
            return ca - cb;
    }
    // With equal text up to the shorter length, the shorter string sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

TAlphaColor ColorToAlphaOpacity(TColor c, int percent)
{
    // An exact half goes to the even neighbour: 50 percent is 127.5 and gives alpha 128.
    const long long a = roundEven64(static_cast<long double>(percent) / 100.0L * 255.0L);
    return MakeAlphaColor(GetRValue(c), GetGValue(c), GetBValue(c), int(a & 0xFF));
}

void RGBToHLS(TColor c, int& h, int& l, int& s)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    l = wholePart(((mx + mn) * 255.0L + 255.0L) / 510.0L);
    if (mx == mn) {
        s = 0;
        // HLSToRGB tests for this same value to recognise a grey, so the two must change together.
        h = 170;
    } else {
        const long double d = mx - mn;
        if (l <= 128)
            s = roundEven((d * 255.0L + (mx + mn) / 2.0L) / (mx + mn));
        else
            s = roundEven((d * 255.0L + (510.0L - mx - mn) / 2.0L) / (510.0L - mx - mn));
        // Distance of each channel from the largest one, in sixths of the hue circle (42.5 = 255 /
        // 6). For pure red, rd is 0 and gd and bd are both 43, so the hue is 43 - 43 = 0.
        const int rd = roundEven((d / 2.0L + (mx - r) * 42.5L) / d);
        const int gd = roundEven((d / 2.0L + (mx - g) * 42.5L) / d);
        const int bd = roundEven((d / 2.0L + (mx - b) * 42.5L) / d);
        if (r == mx)
            h = bd - gd;
        else if (g == mx)
            h = 85 + rd - bd;
        else
            h = 170 + gd - rd;
        // Reds leaning to blue come out negative: magenta (255, 0, 255) gives 0 - 43, which wraps
        // to 212.
        if (h < 0)
            h += 255;
        if (h > 255)
            h -= 255;
    }
    // Rounding can overshoot by one: pure red has l = 128 and a saturation of 255.5, which rounds
    // to 256 and is cut to 255 here.
    s = std::min(s, 255);
    l = std::min(l, 255);
}

// One channel's value on the hue circle, between n1 (lowest) and n2 (highest): it climbs over the
// first sixth, holds n2 up to 127, falls until 169 and then stays at n1. One wrap each way is
// enough for the hues HLSToRGB passes, a 0-255 hue shifted by 85 at most.
int HueToRGB(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += 255;
    // Hue 255 may stay unwrapped: it yields n1, the same as hue 0.
    if (hue >= 256)
        hue -= 255;
    if (hue <= 41)
        return wholePart(n1 + ((n2 - n1) * static_cast<long double>(hue) + 21.25L) / 42.5L);
    if (hue <= 127)
        return n2;
    if (hue <= 169)
        return wholePart(n1 + ((170 - hue) * static_cast<long double>(n2 - n1) + 21.25L) / 42.5L);
    return n1;
}

TColor HLSToRGB(int h, int l, int s)
{
    // Without saturation only hue 170 is accepted as a grey; another hue gives black.
    if (s == 0)
        return h == 170 ? RGB(l, l, l) : RGB(0, 0, 0);
    int magic2;
    // The split at 128 matches the one in RGBToHLS. Pure red (0, 128, 255) gives magic2 = 256 and
    // magic1 = 0, so the red channel reaches 256 and needs clampByte to become 255.
    if (l <= 128)
        magic2 = wholePart((l * (255.0L + s) + 127.5L) / 255.0L);
    else
        magic2 = l + s - wholePart((static_cast<long double>(l) * s + 127.5L) / 255.0L);
    const int magic1 = 2 * l - magic2;
    auto channel = [&](int hue) {
        return clampByte(wholePart((HueToRGB(magic1, magic2, hue) * 255.0L + 127.5L) / 255.0L));
    };
    // Red and blue read the same curve as green, a third of the circle (85) ahead and behind.
    return RGB(channel(h + 85), channel(h), channel(h - 85));
}

TAlphaColor ChangeColorLuminance(TAlphaColor c, int delta)
{
    int h, l, s;
    RGBToHLS(AlphaToColor(c), h, l, s);
    l = std::clamp(l + delta, 0, 255);
    const TAlphaColor opaque = ColorToAlpha(HLSToRGB(h, l, s));
    // The HLS trip carries no alpha, so the top byte is taken from the original colour.
    return (opaque & 0x00FFFFFFu) | (c & 0xFF000000u);
}

int ColorLuminance(TColor c)
{
    int h, l, s;
    RGBToHLS(c, h, l, s);
    return l;
}

// Knows upper-case digits only; callers convert first, since a lower-case letter would read as 0.
int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 0;
}

int HexByteToInt(const QString& s)
{
    const QString u = s.toUpper();
    // Missing characters count as 0 on the right, so "A" is read as A0 = 160.
    const QChar first = u.size() > 0 ? u[0] : QChar(u'0');
    const QChar second = u.size() > 1 ? u[1] : QChar(u'0');
    return HexDigitValue(first) * 16 + HexDigitValue(second);
}

TColor TextToColor(const QString& text)
{
    // The length is tested with the prefix still on: "#F" passes and becomes 00000F, a blue of 15.
    if (text.size() < 2)
        return 0;
    QString s = text;
    if (s.startsWith(u'#') || s.startsWith(u'$'))
        s.remove(0, 1);
    while (s.size() < 6)
        s.prepend(u'0');
    s = s.toUpper();
    // Digits after the sixth are ignored.
    return RGB(HexByteToInt(s.mid(0, 2)), HexByteToInt(s.mid(2, 2)), HexByteToInt(s.mid(4, 2)));
}

QString ColorToText(TColor c)
{
    // Bits 24-31 carry no colour; left in, they would shift every byte of the text.
    const TColor rgb = c & 0xFFFFFFu;
    return QStringLiteral("%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetBValue(rgb), 2, 16, QChar(u'0'))
        .toUpper();
}

std::uint8_t CharToAnsiByte(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c <= 0xFF)
        return std::uint8_t(c);
    // The table index gives the byte: U+201C is entry 2, hence 147.
    for (std::size_t i = 0; i < kWinAnsiSpecials.size(); ++i)
        if (kWinAnsiSpecials[i] == c)
            return std::uint8_t(kWinAnsiFirst + i);
    return '?';
}

QChar AnsiByteToChar(std::uint8_t b)
{
    if (b >= kWinAnsiFirst && b < kWinAnsiFirst + kWinAnsiSpecials.size())
        return QChar(kWinAnsiSpecials[b - kWinAnsiFirst]);
    return QChar(char16_t(b));
}

QByteArray EncodeAnsi(QStringView s)
{
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = char(CharToAnsiByte(s[i]));
    return out;
}

QString DecodeAnsi(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = AnsiByteToChar(std::uint8_t(bytes[i]));
    return out;
}

QString AnsiBufToStr(const char* buf, std::size_t len)
{
    if (!buf)
        return {};
    // The length is checked before the byte is read, so a field filled to its end needs no NUL.
    const std::size_t limit = std::min<std::size_t>(len, 256);
    std::size_t n = 0;
    while (n < limit && buf[n] != '\0')
        ++n;
    // Unlike WinAnsiToStr, bytes 145-153 keep their own codes here.
    return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

QString PAnsiToStr(const char* p)
{
    if (!p)
        return {};
    return QString::fromLatin1(p);
}

QString WinAnsiToStr(const char* p)
{
    if (!p)
        return {};
    return DecodeAnsi(QByteArrayView(p, static_cast<qsizetype>(std::strlen(p))));
}

QString WinAnsiToStr(const char* p, std::size_t len)
{
    if (!p)
        return {};
    std::size_t n = 0;
    while (n < len && p[n] != '\0')
        ++n;
    return DecodeAnsi(QByteArrayView(p, static_cast<qsizetype>(n)));
}

QString WideBufToStr(const char16_t* buf, int maxLen)
{
    if (!buf || maxLen <= 0)
        return {};
    int n = 0;
    while (n < maxLen && buf[n] != 0)
        ++n;
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

void StrToAnsiBuf(QStringView s, char* buf, int maxLen)
{
    if (!buf)
        return;
    // The cut at the NUL comes before the length limit, so nothing after an embedded NUL reaches
    // the buffer.
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    if (nul >= 0)
        s = s.left(nul);
    // A negative maxLen counts as 0, and the closing NUL is still written. "Hello" with maxLen 3
    // writes "Hel" and a NUL, four bytes; bytes after that keep their old content.
    const qsizetype n = std::clamp<qsizetype>(s.size(), 0, std::max(maxLen, 0));
    for (qsizetype i = 0; i < n; ++i)
        buf[i] = char(CharToAnsiByte(s[i]));
    buf[n] = '\0';
}

QByteArray StrToPAnsi(QStringView s)
{
    QByteArray out = EncodeAnsi(s);
    out.append('\0');
    return out;
}

void AnsiStrCopy(char* dest, const char* source)
{
    if (!dest)
        return;
    if (!source) {
        *dest = '\0';
        return;
    }
    // The + 1 takes the NUL along, and dest must have room for it. memmove allows the two ranges
    // to overlap.
    std::memmove(dest, source, std::strlen(source) + 1);
}

std::size_t AnsiStrLen(const char* p) { return p ? std::strlen(p) : 0; }

// Null and "" compare equal, as both become empty text.
bool AnsiBufEquals(const char* a, const char* b) { return PAnsiToStr(a) == PAnsiToStr(b); }

bool AnsiBufEqualsStr(const char* p, const QString& s) { return PAnsiToStr(p) == s; }

int AnsiStrIComp(const char* a, const char* b)
{
    return compareIgnoringAsciiCase(PAnsiToStr(a), PAnsiToStr(b));
}

int AnsiStrLIComp(const char* a, const char* b, int n)
{
    // Both strings are read to their NUL before being cut to n, so n does not stand in for a
    // missing terminator.
    const QString sa = PAnsiToStr(a), sb = PAnsiToStr(b);
    const qsizetype m = std::max(n, 0);
    return compareIgnoringAsciiCase(QStringView(sa).left(m), QStringView(sb).left(m));
}

int CompareTextLeft(const QString& s, const QString& t, int n)
{
    // Only t is cut: "abcd" against "abcdef" with n = 3 is positive, because s is longer than
    // "abc".
    return compareIgnoringAsciiCase(s, QStringView(t).left(std::max(n, 0)));
}

bool SameTextAZ(const QString& s, const QString& t)
{
    return s.size() == t.size() && compareIgnoringAsciiCase(s, t) == 0;
}

QString IntToStrZero(int value, int width)
{
    QString s = QString::number(value);
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QChar(u'0')));
    return s;
}

QRectF ScaleRectF(const QRectF& r, float f)
{
    // Coordinates are narrowed to float before multiplying, and the size follows from the scaled
    // corners rather than being scaled itself.
    const float l = float(r.left()) * f, t = float(r.top()) * f;
    const float rr = float(r.right()) * f, b = float(r.bottom()) * f;
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

QByteArray CompressBuffer(const void* src, std::size_t size)
{
    // compressBound is the worst case, so one compress2 call suffices; that call then replaces
    // bound with the real length.
    uLongf bound = compressBound(static_cast<uLong>(size));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    // Gives zlib a valid address when size is 0, so src may be null then. The result is still a
    // complete stream, which keeps an empty array free to mean failure.
    static const Bytef empty = 0;
    const Bytef* in = size ? static_cast<const Bytef*>(src) : &empty;
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, in, static_cast<uLong>(size),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(bound));
    return out;
}

std::optional<QByteArray> DecompressBuffer(QByteArrayView src, qsizetype maxSize, bool* overLimit)
{
    if (overLimit)
        *overLimit = false;
    if (src.isEmpty())
        return std::nullopt;
    // Deflate cannot expand beyond about 1032 : 1; a larger claim is not backed by the input.
    constexpr qsizetype kMaxRatio = 1032;
    // The test avoids overflow in the multiplication. For 100 input bytes the result is 104224.
    const qsizetype justified = src.size() > (std::numeric_limits<qsizetype>::max() - 1024) / kMaxRatio
        ? std::numeric_limits<qsizetype>::max()
        : src.size() * kMaxRatio + 1024;
    const qsizetype limit = maxSize < 0 ? justified : std::min(maxSize, justified);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    QByteArray out;
    qsizetype produced = 0;
    // Each step reserves exactly what it will fill: a plain resize would round the block up to
    // the next power of two, past the limit on the last step.
    const auto growTo = [&out](qsizetype n) {
        out.reserve(n);
        out.resize(n);
    };
    // First guess is four times the input, at least 4096 bytes, but not above the limit; later
    // rounds double it.
    qsizetype capacity = std::min<qsizetype>(limit, std::max<qsizetype>(src.size() * 4, 4096));
    growTo(capacity);
    const auto* in = reinterpret_cast<const Bytef*>(src.data());
    qsizetype inLeft = src.size();
    Bytef probe = 0;
    int rc = Z_OK;
    for (;;) {
        bool probing = false;
        // A full buffer at the limit does not prove excess output, since the end mark and checksum
        // may still be unread. One more call with a single spare byte settles it.
        if (produced == capacity) {
            if (capacity >= limit)
                probing = true; // full: the stream may only end here, with no more output
            else {
                capacity = std::min(limit, std::max<qsizetype>(capacity * 2, 4096));
                growTo(capacity);
            }
        }
        // zlib counts in uInt, so large blocks are handed over in pieces of at most 2^30 bytes.
        const uInt chunkOut = probing ? 1u : static_cast<uInt>(std::min<qsizetype>(capacity - produced, 1 << 30));
        const uInt chunkIn = static_cast<uInt>(std::min<qsizetype>(inLeft, 1 << 30));
        // The address is taken afresh every round because growTo may have moved the array.
        zs.next_out = probing ? &probe : reinterpret_cast<Bytef*>(out.data()) + produced;
        zs.avail_out = chunkOut;
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = chunkIn;
        rc = inflate(&zs, Z_NO_FLUSH);
        in += chunkIn - zs.avail_in;
        inLeft -= chunkIn - zs.avail_in;
        if (probing) {
            if (rc != Z_STREAM_END || zs.avail_out != chunkOut) {
                // A used probe byte means real excess output; a truncated or damaged stream leaves
                // the flag false.
                if (overLimit && zs.avail_out != chunkOut)
                    *overLimit = true;
                rc = Z_BUF_ERROR; // more output than allowed, or no end
            }
            break;
        }
        produced += chunkOut - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that this call could make no progress; the next round may offer
        // more room.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // damaged stream
        if (inLeft == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR; // all input used, room left, yet no end: truncated
            break;
        }
    }
    // The loop is left only by break, so zlib's state is released here on success and failure
    // alike.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    // Drops the reserved bytes that were not filled.
    out.resize(produced);
    return out;
}

} // namespace lumora::base
