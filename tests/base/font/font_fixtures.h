#pragma once
// Bitmap font files laid out byte by byte from the stored layout (not with the writer under
// test), and a small synthetic font whose glyph cells are easy to recognise in a drawing.

#include "base/core/bytes.h"

#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumora::fonttest {

using namespace lumora::base;

// zlib of a block at the default level, straight from the library.
inline QByteArray zlibOf(const QByteArray& raw)
{
    uLongf cap = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(cap), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &cap,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    out.resize(qsizetype(cap));
    return out;
}

struct HandGlyph {
    int slot;
    std::uint16_t x, y, width;
    float shift = 0, decrease = 0;
};

struct HandAccent {
    int index;
    std::int8_t x, y;
};

// The 4126-byte header of the current generation.
inline QByteArray handGen4Header(const QString& name, std::uint32_t size, std::int16_t height,
                                 std::int16_t baseline, std::int16_t leading, std::uint32_t maxWidth,
                                 const std::vector<HandGlyph>& glyphs,
                                 const std::vector<HandAccent>& accents, std::uint8_t channels)
{
    QByteArray h(4126, '\0');
    char* b = h.data();
    std::memcpy(b, "DFONTFMX", 8); // and the NUL at 8
    writeU32(b + 9, 0x00040000);
    for (int i = 0; i < name.size() && i < 128; ++i)
        writeU16(b + 13 + 2 * i, name[i].unicode());
    writeU32(b + 271, size);
    writeI16(b + 275, height);
    writeI16(b + 277, baseline);
    writeI16(b + 279, leading);
    writeU32(b + 281, maxWidth);
    for (const HandGlyph& g : glyphs) {
        char* p = b + 285 + 14 * g.slot;
        writeU16(p, g.x);
        writeU16(p + 2, g.y);
        writeU16(p + 4, g.width);
        writeF32(p + 6, g.shift);
        writeF32(p + 10, g.decrease);
    }
    for (const HandAccent& a : accents) {
        b[3869 + 2 * a.index] = char(a.x);
        b[3869 + 2 * a.index + 1] = char(a.y);
    }
    b[4125] = char(channels);
    return h;
}

// A compressed alpha image: count, width, height, zlib data.
inline QByteArray handAlphaImage(int w, int h, const QByteArray& alpha)
{
    const QByteArray z = zlibOf(alpha);
    QByteArray out(12, '\0');
    writeU32(out.data(), std::uint32_t(z.size()));
    writeU32(out.data() + 4, std::uint32_t(w));
    writeU32(out.data() + 8, std::uint32_t(h));
    return out + z;
}

// The synthetic font of the drawing tests: cell height 10, baseline 8, every slot 0..237
// with its own width (2 + slot % 7, the space 4) in one row, every cell full ink.
struct SyntheticFont {
    static constexpr int kHeight = 10;
    static constexpr int kBaseline = 8;
    std::vector<HandGlyph> glyphs;
    std::vector<HandAccent> accents;
    int imageWidth = 0;

    SyntheticFont()
    {
        int x = 0;
        for (int s = 0; s <= 237; ++s) {
            const std::uint16_t w = s == 0 ? 4 : std::uint16_t(2 + s % 7);
            glyphs.push_back({s, std::uint16_t(x), 0, w});
            x += w;
        }
        imageWidth = x;
        for (int i = 0; i < 128; ++i)
            accents.push_back({i, std::int8_t(i % 3), std::int8_t(-(i % 4) - 1)});
    }
    int widthOf(int slot) const { return glyphs[std::size_t(slot)].width; }
    int xOf(int slot) const { return glyphs[std::size_t(slot)].x; }
    // The slot whose cell starts at x (-1 when none).
    int slotAt(double x) const
    {
        for (const HandGlyph& g : glyphs)
            if (g.x == int(x))
                return g.slot;
        return -1;
    }
    QByteArray alpha() const { return QByteArray(imageWidth * kHeight, char(255)); }

    QByteArray file(std::uint8_t channels = 2) const
    {
        QByteArray f = handGen4Header(QStringLiteral("Synthetic"), 10, kHeight, kBaseline, 0,
                                      std::uint32_t(imageWidth), glyphs, accents, channels);
        f += handAlphaImage(imageWidth, kHeight, alpha());
        if (channels & 4)
            f += handAlphaImage(imageWidth, kHeight, alpha());
        if (channels & 8)
            f += handAlphaImage(imageWidth, kHeight, alpha());
        return f;
    }
};

// A generation-3 file: 2461-byte header, 8-byte glyph items, raw bottom-up rasters.
inline QByteArray handGen3(const QByteArray& name8, std::int16_t height, std::uint32_t maxWidth,
                           const std::vector<HandGlyph>& glyphs, const std::vector<HandAccent>& accents,
                           std::uint8_t channels, const std::vector<QByteArray>& rastersTopDown)
{
    QByteArray h(2461, '\0');
    char* b = h.data();
    std::memcpy(b, "DFONTU", 6);
    writeU32(b + 9, 0x00030000);
    std::memcpy(b + 13, name8.constData(), std::size_t(std::min<qsizetype>(name8.size(), 128)));
    writeU32(b + 142, 12);
    writeI16(b + 146, height);
    writeI16(b + 148, std::int16_t(height - 2));
    writeI16(b + 150, 1);
    writeU32(b + 152, maxWidth);
    for (const HandGlyph& g : glyphs) {
        char* p = b + 156 + 8 * g.slot;
        writeU16(p, g.x);
        writeU16(p + 2, 0x7777); // not carried over
        writeU16(p + 4, g.width);
        p[6] = char(std::int8_t(g.shift));
        p[7] = char(std::int8_t(g.decrease));
    }
    for (const HandAccent& a : accents) {
        b[2204 + 2 * a.index] = char(a.x);
        b[2204 + 2 * a.index + 1] = char(a.y);
    }
    b[2460] = char(channels);
    // Rasters: rows bottom-up, padded to 4 bytes, value = 255 - alpha.
    const int stride = int((maxWidth * 8 + 31) / 32 * 4);
    for (const QByteArray& r : rastersTopDown) {
        QByteArray raw(stride * height, char(0x55));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < int(maxWidth); ++x)
                raw[(height - 1 - y) * stride + x] = char(255 - std::uint8_t(r[y * int(maxWidth) + x]));
        h += raw;
    }
    return h;
}

} // namespace lumora::fonttest
