#pragma once
// Records laid out byte by byte from the stored layouts, with a little-endian builder of
// the test's own, so that reader and writer under test cannot share one mistake.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace fx {

struct Le {
    QByteArray b;
    Le& u8(unsigned v) { b.append(char(v & 0xFF)); return *this; }
    Le& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Le& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Le& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    Le& raw(const QByteArray& r) { b.append(r); return *this; }
};

inline QByteArray encoded(const QImage& img, const char* format, int quality = -1)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    if (quality >= 0)
        w.setQuality(quality);
    w.write(img);
    return out;
}

inline QByteArray zlib(const QByteArray& data)
{
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(len), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.resize(qsizetype(len));
    return out;
}

// The 24-byte record header: identifier, version, size, bit, picture size, alpha size,
// header size, frames flag.
inline QByteArray header(std::uint32_t version, std::uint32_t size, unsigned bit, std::uint32_t bitmapSize,
                         std::uint32_t alphaSize, unsigned extra = 0, unsigned cb = 24,
                         std::uint32_t id = 0xDE0A)
{
    return Le().u32(id).u32(version).u32(size).u16(bit).u32(bitmapSize).u32(alphaSize).u8(cb).u8(extra).b;
}

struct Frame {
    int px, py, ox, oy, w, h, ow, oh;
    QString name;
};

inline QByteArray frameItem(const Frame& f)
{
    Le e;
    e.i32(f.px).i32(f.py).i32(f.ox).i32(f.oy).i32(f.w).i32(f.h).i32(f.ow).i32(f.oh);
    if (f.name.isEmpty()) {
        e.u16(0);
    } else {
        e.u16(unsigned(2 * f.name.size() + 2));
        for (QChar c : f.name)
            e.u16(c.unicode());
        e.u16(0);
    }
    return e.b;
}

inline QByteArray frameTable(int fw, int fh, const std::vector<Frame>& frames)
{
    QByteArray items;
    for (const auto& f : frames)
        items.append(frameItem(f));
    return Le().u32(0x00DEFDEF).i32(fw).i32(fh).u16(20).u32(std::uint32_t(20 + items.size()))
        .u16(unsigned(frames.size())).raw(items).b;
}

// A record of the current version: header, picture, alpha plane, frame table.
inline QByteArray record3(const QByteArray& picture, unsigned bit, const QByteArray& alpha = {},
                          const QByteArray& frames = {})
{
    const std::uint32_t size = std::uint32_t(24 + picture.size() + alpha.size() + frames.size());
    return header(0x00030000, size, bit, std::uint32_t(picture.size()), std::uint32_t(alpha.size()),
                  frames.isEmpty() ? 0 : 1)
        + picture + alpha + frames;
}

// A 24-bit device-independent bitmap without file header; pixels given top-down as
// 0xRRGGBB; rows stored bottom-up, padded to 4 bytes.
inline QByteArray dib24(int w, int h, const std::vector<std::uint32_t>& rgb)
{
    const int stride = ((24 * w + 31) / 32) * 4;
    Le e;
    e.u32(40).i32(w).i32(h).u16(1).u16(24).u32(0).u32(std::uint32_t(stride * h)).i32(2835).i32(2835).u32(0).u32(0);
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = rgb[std::size_t(row * w + x)];
            e.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF); // blue, green, red
        }
        for (int p = 3 * w; p < stride; ++p)
            e.u8(0);
    }
    return e.b;
}

// An 8-bit alpha bitmap: values given top-down, rows stored bottom-up, padded to 4;
// a grey colour table of colorsUsed entries (256 when 0).
inline QByteArray dib8(int w, int h, const std::vector<std::uint8_t>& values, unsigned colorsUsed = 0)
{
    const int stride = ((8 * w + 31) / 32) * 4;
    Le e;
    e.u32(40).i32(w).i32(h).u16(1).u16(8).u32(0).u32(std::uint32_t(stride * h)).i32(0).i32(0).u32(colorsUsed).u32(0);
    const unsigned entries = colorsUsed ? colorsUsed : 256;
    for (unsigned i = 0; i < entries; ++i)
        e.u8(i).u8(i).u8(i).u8(0);
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x)
            e.u8(values[std::size_t(row * w + x)]);
        for (int p = w; p < stride; ++p)
            e.u8(0xEE); // padding must never be read as alpha
    }
    return e.b;
}

// Records of the older versions: version 1 stores both blocks plain, version 2 as zlib.
inline QByteArray recordOld(std::uint32_t version, const QByteArray& dib, const QByteArray& alphaDib,
                            const QByteArray& frames = {})
{
    const QByteArray pic = version == 0x00020000 ? zlib(dib) : dib;
    const QByteArray alp = alphaDib.isEmpty() ? QByteArray() : (version == 0x00020000 ? zlib(alphaDib) : alphaDib);
    const std::uint32_t size = std::uint32_t(24 + pic.size() + alp.size() + frames.size());
    return header(version, size, 24, std::uint32_t(pic.size()), std::uint32_t(alp.size()), frames.isEmpty() ? 0 : 1)
        + pic + alp + frames;
}

// The 2 x 2 picture both old records hold: red, green / blue, white; alpha 255, 128 / 0, 64.
inline const std::vector<std::uint32_t>& oldPixels()
{
    static const std::vector<std::uint32_t> px = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return px;
}
inline const std::vector<std::uint8_t>& oldAlpha()
{
    static const std::vector<std::uint8_t> a = {255, 128, 0, 64};
    return a;
}

inline QImage pattern(int w, int h, bool translucent)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = translucent ? (x * 255 / std::max(1, w - 1)) : 255;
            img.setPixel(x, y, qRgba((x * 40) & 0xFF, (y * 60) & 0xFF, 128, a));
        }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture of one colour (premultiplied) in the program's pixel format.
inline QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

} // namespace fx
