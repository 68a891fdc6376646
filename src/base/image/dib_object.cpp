/*
 * Holds one picture as premultiplied 32-bit pixels, with an optional alpha plane, frame table and
 * set of tiles, and loads, saves, cuts and draws it. Records from memory and from devices pass
 * through the same parser, loadRecord, which takes its bytes from a Source, checks the header,
 * picks the layout by version and then reads the frame table. Saving goes the other way: EncodeDex
 * builds the whole record in memory and the save methods pass it on. New pictures enter through
 * setImage, which also sets the width and height; the alpha plane is a copy taken from the pixels,
 * so it has to be rebuilt after they change.
 */
#include "base/image/dib_object.h"

#include "base/image/image_codec.h"
#include "base/image/large_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace lumora::base {

namespace {

// Gives a null image for an empty size or a failed allocation, so callers test isNull before
// painting. The fill is needed because a new QImage holds undefined pixels.
QImage transparentImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(Qt::transparent);
    return img;
}

// A transparent picture of width x height with the src part of img drawn smoothly over
// all of it; null for an empty size.
QImage scaledImage(const QImage& img, const QRectF& src, int width, int height)
{
    QImage out = transparentImage(width, height);
    if (!out.isNull()) {
        QPainter p(&out);
        // Source mode replaces the target pixels together with their alpha instead of blending
        // them over what is there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, width, height), img, src);
    }
    return out;
}

// The alpha of every pixel, one byte each, row after row; empty when all are opaque.
QByteArray alphaPlaneOf(const QImage& img)
{
    if (img.isNull())
        return {};
    const int w = img.width(), h = img.height();
    QByteArray buf(qsizetype(w) * h, Qt::Uninitialized);
    bool opaque = true;
    auto* out = reinterpret_cast<std::uint8_t*>(buf.data());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = std::uint8_t(qAlpha(line[x]));
            opaque = opaque && a == 255;
            *out++ = a;
        }
    }
    // An empty result stands for "opaque", which saves a plane of nothing but 255. AlphaAt and
    // EncodeDex both rely on that meaning.
    return opaque ? QByteArray() : buf;
}

// Reads exactly n bytes from a device into out. What is reserved follows what arrives,
// so a stored size larger than the stream never becomes one large allocation.
bool readDeviceBlock(QIODevice* d, qint64 n, QByteArray& out)
{
    out.clear();
    if (!d || n < 0)
        return false;
    // A device that knows its size can refuse a too large block before anything is reserved. A
    // sequential one cannot tell, so there the loop below finds out.
    if (!d->isSequential() && d->size() - d->pos() < n)
        return false;
    constexpr qint64 kChunk = 1 << 20;
    qint64 at = 0;
    while (at < n) {
        const qint64 want = std::min(kChunk, n - at);
        // Grows by at most 1 MiB beyond what has arrived: a block of 2.5 MiB takes steps of 1, 1
        // and 0.5 when reads come back full.
        out.resize(at + want);
        // A read may deliver less than asked for; the loop then goes on from the new position.
        // Only zero or an error ends it early.
        const qint64 got = d->read(out.data() + at, want);
        if (got <= 0)
            return false;
        at += got;
    }
    out.resize(n);
    return true;
}

// The colour of a premultiplied pixel at full alpha: channel / (alpha / 255), truncated.
QRgb unpremultiplyOpaque(QRgb p)
{
    const unsigned a = qAlpha(p);
    if (a == 255)
        return p;
    // With zero alpha the colour is gone and the division below would be by zero, so opaque black
    // stands in.
    if (a == 0)
        return 0xFF000000u;
    // A channel of 64 at alpha 128 gives 64 x 255 / 128 = 127. The limit of 255 matters for a
    // pixel whose channel is larger than its alpha, which would otherwise overflow a byte.
    auto ch = [a](unsigned c) { return std::min(255u, c * 255u / a); };
    return qRgba(int(ch(qRed(p))), int(ch(qGreen(p))), int(ch(qBlue(p))), 255);
}

} // namespace

// The saved state gives the caller its own opacity and render hints back. The opacity passed in
// replaces the painter's current one while drawing; it is not multiplied with it.
void DrawImagePart(QPainter& canvas, const QRectF& dst, const QImage& img, const QRectF& src, float opacity)
{
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    canvas.drawImage(dst, img, src);
    canvas.restore();
}

// Only the part after the last dot counts and case is ignored, so "a.b.DEX" matches.
bool IsDexFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("dex") || suffix == QLatin1String("rvi");
}

// ---- header ----

void TDibExFileHeader::Write(ByteWriter& out) const
{
    // The order and widths must match the offsets in FromBytes: 4 + 4 + 4 + 2 + 4 + 4 + 1 + 1 = 24
    // bytes, with no padding after the 16-bit field.
    out.u32(dehIdentifier);
    out.u32(dehVersion);
    out.u32(dehSize);
    out.u16(dehBit);
    out.u32(dehBitmapSize);
    out.u32(dehAlphaSize);
    out.u8(dehCbSize);
    out.u8(dehHasExtra);
}

// Reads 24 bytes from p without a check, so the caller must have that many ready. The struct is
// not copied as a block because the 16-bit field at 12 puts the next one at 14, where a compiler
// would normally insert padding.
TDibExFileHeader TDibExFileHeader::FromBytes(const char* p)
{
    TDibExFileHeader h;
    h.dehIdentifier = readU32(p);
    h.dehVersion = readU32(p + 4);
    h.dehSize = readU32(p + 8);
    h.dehBit = readU16(p + 12);
    h.dehBitmapSize = readU32(p + 14);
    h.dehAlphaSize = readU32(p + 18);
    h.dehCbSize = readU8(p + 22);
    h.dehHasExtra = readU8(p + 23);
    return h;
}

bool TDibExFileHeader::Read(ByteReader& in)
{
    QByteArrayView v;
    if (!in.bytes(kDexHeaderSize, v))
        return false;
    *this = FromBytes(v.data());
    return true;
}

// A record without a picture is refused here. The version is not looked at; loadRecord uses it to
// choose the layout.
bool TDibExFileHeader::Acceptable() const
{
    return dehIdentifier == kDexIdentifier && dehCbSize == kDexHeaderSize && dehBitmapSize != 0;
}

// ---- record sources ----

class TDibObject::Source {
public:
    virtual ~Source() = default;
    virtual bool read(void* dst, std::size_t n) = 0;
    virtual bool block(std::size_t n, QByteArray& out) = 0;
    // As TDexFrameList::LoadFromBuffer: -1 damage, 0 no table, else bytes read.
    virtual int frames(TDexFrameList& list) = 0;
};

// Works on its own copy of the reader, so the caller's position stays put until LoadFromBuffer
// copies it back after success.
class TDibObject::BufferSource final : public TDibObject::Source {
public:
    explicit BufferSource(const ByteReader& r) : reader(r) {}
    bool read(void* dst, std::size_t n) override { return reader.copy(dst, n); }
    bool block(std::size_t n, QByteArray& out) override
    {
        QByteArrayView v;
        if (!reader.bytes(n, v))
            return false;
        // Refers to the source bytes without copying them, so the array must not outlive the
        // buffer under the reader. The loaders use it only within one call.
        out = QByteArray::fromRawData(v.data(), v.size());
        return true;
    }
    int frames(TDexFrameList& list) override { return list.LoadFromBuffer(reader); }
    ByteReader reader;
};

// Borrows the device and reads forward from its current position. Nothing is rewound, so after a
// failed load the device stands where reading stopped.
class TDibObject::StreamSource final : public TDibObject::Source {
public:
    explicit StreamSource(QIODevice* d) : device(d) {}
    bool read(void* dst, std::size_t n) override
    {
        return device && device->read(static_cast<char*>(dst), qint64(n)) == qint64(n);
    }
    bool block(std::size_t n, QByteArray& out) override { return readDeviceBlock(device, qint64(n), out); }
    int frames(TDexFrameList& list) override { return list.LoadFromStream(device); }
    QIODevice* device;
};

// ---- object ----

TDibObject::TDibObject(bool useAlphaBuffer) : m_alphaBufferNeeded(useAlphaBuffer) {}

// Destroying the owned TLargeImage needs its complete type, which large_image.h provides here.
TDibObject::~TDibObject() = default;

// Returns an object even when loading fails; it is then empty, so callers check IsEmpty and not
// the pointer, as MakeFramesFromFiles does.
std::unique_ptr<TDibObject> TDibObject::CreateFromFile(const QString& fileName, bool useAlphaBuffer)
{
    auto obj = std::make_unique<TDibObject>(useAlphaBuffer);
    if (IsDexFileName(fileName))
        obj->LoadFromDEXFile(fileName);
    else
        obj->LoadFromFile(fileName);
    return obj;
}

// The alpha choice made in the constructor is kept, so an object can be loaded again in the same
// mode.
void TDibObject::Clear()
{
    m_frames.reset();
    m_image = QImage();
    m_alpha.clear();
    m_largeImage.reset();
    m_width = 0;
    m_height = 0;
    m_oldFormat = false;
}

void TDibObject::setImage(const QImage& image)
{
    m_image = ToPremultiplied(image);
    m_width = m_image.isNull() ? 0 : m_image.width();
    m_height = m_image.isNull() ? 0 : m_image.height();
    // Only a plane of the wrong size is dropped. One that still fits stays although the pixels are
    // new, which is why the callers that change an existing picture call CreateAlphaBuffer next.
    if (m_alpha.size() != qsizetype(m_width) * m_height)
        m_alpha.clear();
}

// An empty or negative size leaves the object without a picture. The plane is built here whatever
// the constructor's alpha choice was.
void TDibObject::SetSize(int width, int height)
{
    setImage(transparentImage(width, height));
    CreateAlphaBuffer();
}

// Changes the canvas and not the scale: the old pixels stay at the top left, added area is
// transparent and what no longer fits is cut off.
void TDibObject::ResizeTo(int width, int height)
{
    if (m_image.isNull()) {
        SetSize(width, height);
        return;
    }
    QImage img = transparentImage(width, height);
    if (!img.isNull()) {
        // The painter lives in its own block so that it has finished with img before setImage
        // takes it.
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), m_image);
    }
    setImage(img);
    CreateAlphaBuffer();
}

// Stretches the picture to the given size without keeping its proportions. The frame table is left
// alone; Rescale is the one that changes both together.
void TDibObject::ScaleTo(int width, int height)
{
    if (m_image.isNull()) {
        SetSize(width, height);
        return;
    }
    setImage(scaledImage(m_image, QRectF(0, 0, m_width, m_height), width, height));
    CreateAlphaBuffer();
}

void TDibObject::Rescale(float s)
{
    ScaleTo(RoundToInt(double(s) * m_width), RoundToInt(double(s) * m_height));
    if (m_frames)
        m_frames->Scale(s);
}

void TDibObject::AssignBitmap(const QImage& bitmap, bool ownBitmap)
{
    Clear();
    setImage(bitmap);
    m_ownImage = ownBitmap;
    if (m_alphaBufferNeeded)
        CreateAlphaBuffer();
}

// The old content is dropped before the input is checked, so a false result always leaves an empty
// object.
bool TDibObject::AssignDib(const void* data, std::size_t size)
{
    Clear();
    if (!data || size == 0)
        return false;
    const QImage img = DecodeDib(QByteArrayView(static_cast<const char*>(data), qsizetype(size)));
    if (img.isNull())
        return false;
    setImage(img);
    if (m_alphaBufferNeeded)
        CreateAlphaBuffer();
    return true;
}

void TDibObject::CopyFrom(const TDibObject& src)
{
    // Without this test, copying an object onto itself would clear the source before it is read.
    if (&src == this)
        return;
    Clear();
    if (src.IsEmpty())
        return;
    setImage(src.m_image.copy());
    // The plane is rebuilt from the copied pixels, not taken from src. Tiles are not copied, and a
    // frame table without items is left out.
    CreateAlphaBuffer();
    if (src.FrameCount() > 0)
        m_frames = std::make_unique<TDexFrameList>(*src.m_frames);
}

bool TDibObject::LoadFromFile(const QString& fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    Clear();
    const QImage img = DecodePictureFile(name);
    if (img.isNull())
        return false;
    setImage(img);
    if (m_alphaBufferNeeded)
        CreateAlphaBuffer();
    return !IsEmpty();
}

bool TDibObject::LoadFromDEXFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        return false;
    }
    LoadFromStream(&file);
    return true;
}

bool TDibObject::SaveToFile(const QString& fileName) const
{
    // Quality 100 selects the PNG form of the record, which keeps the alpha in the picture itself.
    // Other names go to QImage, which picks the format from the suffix.
    if (IsDexFileName(fileName))
        return SaveToDexFile(fileName, 100);
    if (IsEmpty())
        return false;
    return m_image.save(fileName);
}

// ---- DEX reading ----

bool TDibObject::LoadFromBuffer(ByteReader& in)
{
    BufferSource src(in);
    // On failure the caller's reader has not moved, while this object has been cleared.
    if (!loadRecord(src))
        return false;
    in = src.reader;
    return true;
}

bool TDibObject::LoadFromBuffer(QByteArrayView bytes)
{
    ByteReader r(bytes);
    return LoadFromBuffer(r);
}

bool TDibObject::LoadFromStream(QIODevice* stream)
{
    StreamSource src(stream);
    return loadRecord(src);
}

// The parts are read in stored order: header, picture, alpha plane, frame table. The object is
// cleared first and again on failure after a partial load, so it ends up with a full record or
// with nothing.
bool TDibObject::loadRecord(Source& src)
{
    Clear();
    char raw[kDexHeaderSize];
    if (!src.read(raw, sizeof raw))
        return false;
    const TDibExFileHeader h = TDibExFileHeader::FromBytes(raw);
    if (!h.Acceptable())
        return false;
    const bool ok = h.dehVersion >= kDexVersion3 ? loadCurrent(src, h) : loadOld(src, h);
    if (!ok) {
        Clear();
        return false;
    }
    if (h.dehHasExtra) {
        auto list = std::make_unique<TDexFrameList>();
        // Zero means that no frame table was recognised. That is not damage: the picture is kept
        // and the object simply has no frames.
        const int n = src.frames(*list);
        if (n < 0) {
            Clear();
            return false;
        }
        // A frame size the picture decoder would refuse for a picture stored in the bytes
        // this record holds is refused here too: every clone of a frame allocates that size.
        const qint64 stored = qint64(h.dehBitmapSize) + qint64(h.dehAlphaSize) + n;
        if (n > 0 && !FrameSizeAllowed(list->FWidth, list->FHeight, stored)) {
            Clear();
            return false;
        }
        if (n > 0)
            m_frames = std::move(list);
    }
    return true;
}

bool TDibObject::loadCurrent(Source& src, const TDibExFileHeader& h)
{
    QByteArray picture;
    if (!src.block(h.dehBitmapSize, picture))
        return false;
    const QImage img = DecodePicture(picture);
    if (img.isNull())
        return false;
    // Without a separate plane the picture's own alpha counts. Only a record marked 32-bit gets an
    // alpha buffer here, and only when the object was made to keep one.
    if (h.dehAlphaSize == 0) {
        setImage(img);
        if (h.dehBit == 32 && m_alphaBufferNeeded)
            CreateAlphaBuffer();
        return true;
    }
    QByteArray packed;
    if (!src.block(h.dehAlphaSize, packed))
        return false;
    // Inflated no further than the picture's size: a damaged plane, or one larger than the
    // picture (which would have to be inflated unchecked to tell the two apart), fails the
    // record; a shorter one is ignored and the picture stays opaque.
    const auto plane = DecompressBuffer(packed, qsizetype(img.width()) * img.height());
    if (!plane)
        return false;
    // Has to come before the plane is applied, because applyAlphaPlane checks against the new
    // width and height and changes m_image in place.
    setImage(img);
    applyAlphaPlane(*plane);
    return true;
}

bool TDibObject::loadOld(Source& src, const TDibExFileHeader& h)
{
    // Version 2 stores both blocks deflated.
    const bool packed = h.dehVersion == kDexVersion2;
    // Fetches either block the same way. For version 2 the stored size counts deflated bytes, and
    // out is replaced by the inflated data.
    const auto block = [&src, packed](std::uint32_t n, QByteArray& out) {
        if (!src.block(n, out))
            return false;
        if (!packed)
            return true;
        auto inflated = DecompressBuffer(out);
        if (!inflated)
            return false;
        out = std::move(*inflated);
        return true;
    };
    QByteArray picture;
    if (!block(h.dehBitmapSize, picture))
        return false;
    const QImage img = DecodeDib(picture);
    if (img.isNull())
        return false;
    setImage(img);
    m_oldFormat = true;
    if (h.dehAlphaSize == 0)
        return true;
    QByteArray alpha;
    if (!block(h.dehAlphaSize, alpha))
        return false;
    // The alpha plane is an 8-bit bitmap: information header, colour table, padded rows.
    ByteReader r(alpha);
    std::uint32_t headerSize = 0, colorsUsed = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bitCount = 0;
    r.u32(headerSize);
    r.i32(width);
    r.i32(height);
    r.u16(planes);
    r.u16(bitCount);
    // The colour count is read at offset 32, so a header of at least 40 bytes that lies within the
    // block keeps that read in bounds.
    if (!r.ok() || headerSize < 40 || headerSize > std::uint32_t(alpha.size()))
        return false;
    colorsUsed = readU32(alpha.constData() + 32);
    const bool topDown = height < 0;
    // A negative height marks rows stored from the top. It is negated in 64 bits because the
    // lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = topDown ? -std::int64_t(height) : height;
    if (bitCount != 8 || width != m_width || rows != m_height)
        return true; // not a plane for this picture: the picture stays opaque
    // Colour table entries take 4 bytes each and a count of zero means the full 256, which makes
    // 1024 bytes.
    const std::uint64_t table = (colorsUsed ? std::uint64_t(colorsUsed) : 256u) * 4u;
    // Rows are padded to a multiple of 4 bytes: width 5 gives (40 + 31) / 32 = 2 words, so 8
    // bytes.
    const std::uint64_t stride = ((std::uint64_t(bitCount) * std::uint64_t(width) + 31u) / 32u) * 4u;
    const std::uint64_t start = std::uint64_t(headerSize) + table;
    // Testing start first keeps the subtraction from going below zero, and comparing with the
    // bytes left avoids a sum that could overflow.
    if (start > std::uint64_t(alpha.size()) || stride * std::uint64_t(rows) > std::uint64_t(alpha.size()) - start)
        return false;
    QByteArray plane(qsizetype(m_width) * m_height, Qt::Uninitialized);
    for (int y = 0; y < m_height; ++y) {
        // Bottom-up bitmaps keep the last row first: with height 4, picture row 0 is stored row 3.
        // Only the width is copied, not the padding.
        const std::int64_t stored = topDown ? y : (m_height - 1 - y);
        std::memcpy(plane.data() + qsizetype(y) * m_width, alpha.constData() + start + std::uint64_t(stored) * stride,
                    std::size_t(m_width));
    }
    applyAlphaPlane(plane);
    return true;
}

bool TDibObject::applyAlphaPlane(const QByteArray& plane)
{
    if (m_image.isNull() || plane.size() != qsizetype(m_width) * m_height)
        return false; // a plane of another size is ignored
    for (int y = 0; y < m_height; ++y) {
        // scanLine detaches the image from any QImage sharing its pixels, so other holders of the
        // same picture do not change.
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const auto* a = reinterpret_cast<const std::uint8_t*>(plane.constData()) + qsizetype(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            const unsigned A = a[x];
            if (A == 255)
                continue;
            const unsigned alpha = qAlpha(line[x]);
            // The colour is taken back to full strength and then multiplied by the combined alpha,
            // which keeps the pixel premultiplied. Opaque red 200 with plane value 51 gets alpha
            // 51 and red 200 x 51 / 255 = 40.
            const QRgb colour = unpremultiplyOpaque(line[x]);
            const unsigned r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
            const float factor = float(A) / 255.0f;
            const unsigned na = std::min(255u, static_cast<unsigned>(factor * float(alpha)));
            line[x] = qRgba(int(r * na / 255u), int(g * na / 255u), int(b * na / 255u), int(na));
        }
    }
    // What is kept is the plane as passed in, before it was combined with any alpha the picture
    // already had.
    if (m_alphaBufferNeeded)
        m_alpha = plane;
    else
        m_alpha.clear();
    return true;
}

// ---- DEX writing ----

QByteArray TDibObject::EncodeDex(int quality) const
{
    if (IsEmpty())
        return {};
    TDibExFileHeader h;
    QByteArray picture;
    QByteArray alpha;
    // Below 100 the picture becomes a JPEG, which has no alpha, so transparency goes into a plane
    // of its own. From 100 up it is a PNG that carries its alpha, and no plane is written.
    if (quality < 100) {
        // The picture's own size: tiles added since may have made the object's size larger.
        const int pw = m_image.width(), ph = m_image.height();
        // Colours are stored at full strength because applyAlphaPlane multiplies them by the plane
        // when the record is loaded. Premultiplied ones would be darkened twice.
        QImage opaque(pw, ph, QImage::Format_RGB32);
        if (opaque.isNull())
            return {};
        for (int y = 0; y < ph; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            for (int x = 0; x < pw; ++x)
                dst[x] = unpremultiplyOpaque(src[x]);
        }
        picture = BitmapToJpegStream(opaque, quality);
        if (picture.isEmpty())
            return {};
        // A kept buffer is the plane; an object that keeps none may still hold the one that
        // SetSize and the resizers build, which the picture has since moved away from.
        QByteArray plane = m_alphaBufferNeeded ? m_alpha : QByteArray();
        // Also catches an empty buffer. If the pixels turn out to be opaque the plane stays empty,
        // and the record gets an alpha size of zero.
        if (plane.size() != qsizetype(pw) * ph)
            plane = alphaPlaneOf(m_image);
        if (!plane.isEmpty()) {
            alpha = CompressBuffer(plane);
            if (alpha.isEmpty())
                return {};
        }
        h.dehBit = 24;
    } else {
        // A record with an empty picture is refused by every reader: write none at all.
        picture = BitmapToPngStream(m_image);
        if (picture.isEmpty())
            return {};
        h.dehBit = 32;
    }
    QByteArray frames;
    // A table that cannot be stored fails the whole save, so frames are not lost silently. A table
    // without items is left out.
    if (m_frames && m_frames->Count() > 0 && m_frames->SaveToBuffer(frames) == 0)
        return {};
    const qint64 total = qint64(kDexHeaderSize) + picture.size() + alpha.size() + frames.size();
    // The sizes in the header are 32-bit. The sum is made in 64 bits first, and once it fits, so
    // does each part.
    if (total > qint64(0xFFFFFFFFu))
        return {};
    h.dehSize = std::uint32_t(total);
    h.dehBitmapSize = std::uint32_t(picture.size());
    h.dehAlphaSize = std::uint32_t(alpha.size());
    h.dehHasExtra = frames.isEmpty() ? 0 : 1;
    QByteArray out;
    out.reserve(qsizetype(total));
    ByteWriter w(out);
    h.Write(w);
    w.bytes(picture);
    w.bytes(alpha);
    w.bytes(frames);
    return out;
}

// The record is complete before the first byte goes out, so a failed encoding writes nothing to
// the stream.
qint64 TDibObject::SaveDibExToStream(QIODevice* stream, int quality) const
{
    if (!stream)
        return 0;
    const QByteArray record = EncodeDex(quality);
    if (record.isEmpty() || stream->write(record) != record.size())
        return 0;
    return record.size();
}

// Appends to what out already holds and returns only the record's size; zero means nothing was
// added.
qint64 TDibObject::SaveDexToBuffer(QByteArray& out, int quality) const
{
    const QByteArray record = EncodeDex(quality);
    out.append(record);
    return record.size();
}

// Copies the whole record or nothing. Zero covers a null buffer, too little room and a failed
// encoding alike.
qint64 TDibObject::SaveDexToBuffer(char* buf, qint64 capacity, int quality) const
{
    const QByteArray record = EncodeDex(quality);
    if (!buf || record.isEmpty() || record.size() > capacity)
        return 0;
    std::memcpy(buf, record.constData(), std::size_t(record.size()));
    return record.size();
}

bool TDibObject::SaveToDexFile(const QString& fileName, int quality) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return SaveDibExToStream(&file, quality) > 0;
}

// Encodes the complete picture just to learn its length, so it costs about as much as saving. Use
// the same quality for both, since it decides the form of the record.
qint64 TDibObject::GetDEXSize(int quality) const { return EncodeDex(quality).size(); }

// ---- frames ----

void TDibObject::SetFrameDimension(int width, int height)
{
    // Creates the table when needed. With dimensions but no items it is not saved, as EncodeDex
    // asks for at least one item.
    if (!m_frames)
        m_frames = std::make_unique<TDexFrameList>();
    m_frames->FWidth = width;
    m_frames->FHeight = height;
}

void TDibObject::AddFrameInfo(QPoint pos, QPoint ofs, QSize size, QSize originSize, const QString& name)
{
    if (!m_frames)
        m_frames = std::make_unique<TDexFrameList>();
    TDexFrameItem it;
    it.Position = pos;
    it.Offset = ofs;
    it.Size = size;
    it.OriginSize = originSize;
    it.Name = name;
    // Add works out the flip offset, so it is not set here. The whole-frame size does not follow
    // from the items; SetFrameDimension sets it.
    m_frames->Add(it);
}

// Null removes the table. Otherwise the table is copied, so later changes to the source do not
// reach this object.
void TDibObject::AssignFrameInfo(const TDexFrameList* source)
{
    if (!source) {
        m_frames.reset();
        return;
    }
    if (source == m_frames.get())
        return;
    m_frames = std::make_unique<TDexFrameList>(*source);
}

void TDibObject::AssignFramesInfoFromDib(const TDibObject* dib)
{
    // A null dib changes nothing, but a dib whose Frames() gives null removes the table held here.
    if (dib)
        AssignFrameInfo(dib->Frames());
}

// Replaces the items with n equal cells in one row or column. The division drops the remainder:
// width 100 with n = 3 gives cells 33 wide at 0, 33 and 66, and the last pixel column belongs to
// none.
bool TDibObject::CreateFrames(int n, bool inHorizontal)
{
    if (n <= 0)
        return false;
    if (!m_frames)
        m_frames = std::make_unique<TDexFrameList>();
    m_frames->Clear();
    const int fw = inHorizontal ? m_width / n : m_width;
    const int fh = inHorizontal ? m_height : m_height / n;
    for (int i = 0; i < n; ++i) {
        TDexFrameItem it;
        it.Position = inHorizontal ? QPoint(i * fw, 0) : QPoint(0, i * fh);
        it.Offset = QPoint(0, 0);
        it.Size = QSize(fw, fh);
        it.OriginSize = QSize(fw, fh);
        it.Name = QStringLiteral("frame_%1").arg(i);
        m_frames->Add(it);
    }
    m_frames->FWidth = fw;
    m_frames->FHeight = fh;
    return true;
}

// The pointer leads into the table, so it holds only until the table is changed or replaced.
const TDexFrameItem* TDibObject::GetFrameInfo(int index) const
{
    return m_frames ? m_frames->GetFrameItem(index) : nullptr;
}

bool FrameSizeAllowed(int width, int height, qint64 storedBytes)
{
    // A zero side is accepted here, since CloneFrame then makes no pixels, but a negative one is
    // not. Other sizes follow the limit for decoded pictures.
    if (width == 0 || height == 0)
        return width >= 0 && height >= 0; // an empty frame: nothing to allocate
    return DecodedSizeAllowed(width, height, storedBytes);
}

// Null is returned only for an unknown index. The clone has the size of the whole frame, with the
// trimmed pixels put back at their offset and the rest transparent.
std::unique_ptr<TDibObject> TDibObject::CloneFrame(int index) const
{
    const TDexFrameItem* it = GetFrameInfo(index);
    if (!it)
        return nullptr;
    auto obj = std::make_unique<TDibObject>(m_alphaBufferNeeded);
    QImage img;
    if (FrameSizeAllowed(FrameWidth(), FrameHeight(), kMaxDecodedBytes))
        img = transparentImage(FrameWidth(), FrameHeight());
    if (!img.isNull() && !m_image.isNull()) {
        // The stored rectangle, cut to the picture and then, moved to its offset, to the
        // frame, in 64 bits: stored positions and sizes may lie anywhere in the int range.
        std::int64_t sx0 = it->Position.x(), sy0 = it->Position.y();
        std::int64_t sx1 = sx0 + std::max(0, it->Size.width()), sy1 = sy0 + std::max(0, it->Size.height());
        // The shift from picture to frame coordinates; -dx is therefore the picture column that
        // lands on the frame's first column.
        const std::int64_t dx = std::int64_t(it->Offset.x()) - sx0, dy = std::int64_t(it->Offset.y()) - sy0;
        sx0 = std::max<std::int64_t>({sx0, 0, -dx});
        sy0 = std::max<std::int64_t>({sy0, 0, -dy});
        // With Position 50, Size 30 and Offset 10 in a picture 70 wide and a frame 100 wide, dx is
        // -40, so the columns run from 50 to min(80, 70, 140) = 70 and are drawn at 10.
        sx1 = std::min<std::int64_t>({sx1, m_image.width(), img.width() - dx});
        sy1 = std::min<std::int64_t>({sy1, m_image.height(), img.height() - dy});
        if (sx0 < sx1 && sy0 < sy1) {
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(int(sx0 + dx), int(sy0 + dy)), m_image,
                        QRect(int(sx0), int(sy0), int(sx1 - sx0), int(sy1 - sy0)));
        }
    }
    obj->setImage(img);
    if (m_alphaBufferNeeded)
        obj->CreateAlphaBuffer();
    return obj;
}

// Joins the pictures side by side in cells as wide as the widest one. Missing or unreadable files
// are skipped and take no cell. No frame table is made here; CreateFrames can add one.
void TDibObject::MakeFramesFromFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    Clear();
    std::vector<QImage> loaded;
    int widest = 0, tallest = 0;
    for (const QString& f : files) {
        if (!QFileInfo::exists(f))
            continue;
        auto one = CreateFromFile(f, false);
        if (one->IsEmpty())
            continue;
        widest = std::max(widest, one->Width());
        tallest = std::max(tallest, one->Height());
        loaded.push_back(one->Image());
    }
    if (loaded.empty())
        return;
    // Multiplied in 64 bits so that the int product passed on below cannot overflow.
    if (qint64(widest) * qint64(loaded.size()) > 0x7FFFFFFF)
        return;
    QImage img = transparentImage(widest * int(loaded.size()), tallest);
    if (img.isNull())
        return;
    {
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Each picture keeps its size and sits at the top left of its cell: widths 30 and 50 make
        // a strip 100 wide, with the second picture at 50.
        for (std::size_t i = 0; i < loaded.size(); ++i)
            p.drawImage(QPoint(int(i) * widest, 0), loaded[i]);
    }
    setImage(img);
    CreateAlphaBuffer();
}

// ---- alpha ----

void TDibObject::CreateAlphaBuffer() { m_alpha = alphaPlaneOf(m_image); }

int TDibObject::AlphaAt(int x, int y) const
{
    // Points outside the picture count as fully transparent, whereas a point inside it that the
    // plane does not cover counts as opaque.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const qsizetype i = qsizetype(y) * m_width + x;
    if (i >= m_alpha.size())
        return 255;
    return std::uint8_t(m_alpha[i]);
}

bool TDibObject::PosInFrame(QPointF sourcePt, int frame, int maxFrame, bool vertical, double dx, double dy,
                            QPointF& desPt) const
{
    const double x = sourcePt.x(), y = sourcePt.y();
    if (frame < 0) {
        // Written as a negated test so that a NaN coordinate, which fails every comparison, is
        // rejected too.
        if (!(x >= 0 && x < m_width && y >= 0 && y < m_height))
            return false;
        desPt = QPointF(dx < 0 ? m_width - x : x, dy < 0 ? m_height - y : y);
        return true;
    }
    // Once the table has items it decides alone, and maxFrame and vertical are not used.
    if (FrameCount() > 0) {
        const TDexFrameItem* it = GetFrameInfo(frame);
        if (!it)
            return false;
        const double lx = x - (dx <= 0 ? it->flipOffset.x() : it->Offset.x());
        const double ly = y - (dy <= 0 ? it->flipOffset.y() : it->Offset.y());
        // In doubles: "size - 1" of a stored size near the int limits must not overflow.
        const double w = it->Size.width(), h = it->Size.height();
        if (!(lx >= 0 && lx < w - 1 && ly >= 0 && ly < h - 1))
            return false;
        desPt = QPointF((dx < 0 ? w - lx : lx) + it->Position.x(), (dy < 0 ? h - ly : ly) + it->Position.y());
        return true;
    }
    if (maxFrame <= 0)
        return false;
    // Without a table the picture is taken as a strip of maxFrame equal cells. At width 120 with 4
    // cells, x = 5 in frame 2 maps to 60 + 5 = 65, or to 60 + 30 - 5 = 85 when dx is negative. The
    // check above keeps zero out of the division.
    const int fw = vertical ? m_width : m_width / maxFrame;
    const int fh = vertical ? m_height / maxFrame : m_height;
    const QPointF origin = vertical ? QPointF(0, double(frame) * fh) : QPointF(double(frame) * fw, 0);
    if (!(x >= 0 && x < fw && y >= 0 && y < fh))
        return false;
    desPt = QPointF(dx < 0 ? fw - x : x, dy < 0 ? fh - y : y) + origin;
    return true;
}

// ---- drawing ----

void TDibObject::Draw(QPainter& canvas, QPointF pt, float scale, float opacity) const
{
    // The negated comparison also turns away NaN. The scale divides, so 2 draws the picture at
    // half its size.
    if (IsEmpty() || !(scale > 0))
        return;
    DrawImagePart(canvas, QRectF(pt, QSizeF(m_width / double(scale), m_height / double(scale))), m_image,
              QRectF(0, 0, m_width, m_height), opacity);
}

void TDibObject::DrawFrame(QPainter& canvas, QPointF pt, int frameIdx, float scale, float opacity) const
{
    if (IsEmpty() || !(scale > 0))
        return;
    const TDexFrameItem* it = GetFrameInfo(frameIdx);
    // An index without a frame falls back to drawing the whole picture.
    if (!it) {
        Draw(canvas, pt, scale, opacity);
        return;
    }
    const double s = scale;
    // The stored rectangle is cut to the picture, and the destination with it by the same
    // scale, so that what is drawn is unchanged and no stored value reaches the painter
    // outside the picture's bounds.
    const double sx0 = std::max<double>(it->Position.x(), 0), sy0 = std::max<double>(it->Position.y(), 0);
    const double sx1 = std::min<double>(double(it->Position.x()) + it->Size.width(), m_width);
    const double sy1 = std::min<double>(double(it->Position.y()) + it->Size.height(), m_height);
    if (!(sx0 < sx1 && sy0 < sy1))
        return;
    // Whatever was cut off at the left or top is added to the offset, so the rest stays in place:
    // Position -5, Offset 10 and Size 20 draw 15 columns starting at 15.
    const double ox = it->Offset.x() + (sx0 - it->Position.x()), oy = it->Offset.y() + (sy0 - it->Position.y());
    const QRectF dst(pt.x() + ox / s, pt.y() + oy / s, (sx1 - sx0) / s, (sy1 - sy0) / s);
    DrawImagePart(canvas, dst, m_image, QRectF(sx0, sy0, sx1 - sx0, sy1 - sy0), opacity);
}

// The source rectangle comes before the destination here, the reverse of DrawImagePart. In tile
// mode only the tiles are drawn, not m_image.
void TDibObject::DrawLargeImage(QPainter& canvas, const QRectF& sRt, const QRectF& dRt, float opacity) const
{
    if (m_usingLargeImage) {
        if (m_largeImage)
            m_largeImage->Draw(canvas, sRt, dRt, opacity);
        return;
    }
    if (!IsEmpty())
        DrawImagePart(canvas, dRt, m_image, sRt, opacity);
}

void TDibObject::Draw9Patches(QPainter& canvas, const QRectF& rt, float scale, float opacity) const
{
    if (IsEmpty() || !(scale > 0))
        return;
    const double W = m_width, H = m_height;
    const double L = CapInsets.Left, T = CapInsets.Top, R = CapInsets.Right, B = CapInsets.Bottom;
    const double s = scale;
    // Source columns and rows.
    const double sx[4] = {0, L, W - R, W};
    const double sy[4] = {0, T, H - B, H};
    // Destination columns and rows: fixed borders at their size / scale, the middle one
    // overlapping its neighbours by about a pixel so no seam shows.
    const double midW = rt.width() - RoundToInt((L + R - 1) / s);
    const double midH = rt.height() - RoundToInt((T + B - 1) / s);
    const double dx[3] = {rt.left(), rt.left() + L / s, rt.right() - R / s};
    const double dw[3] = {L / s, midW, R / s};
    const double dy[3] = {rt.top(), rt.top() + T / s, rt.bottom() - B / s};
    const double dh[3] = {T / s, midH, B / s};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // A border of zero gives an empty column or row, which is skipped. So is a middle that
            // the borders leave no room for.
            if (!(dw[col] > 0 && dh[row] > 0))
                continue;
            const QRectF src(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1]));
            // Borders that together exceed the picture make the middle source negative, and that
            // cell is left out.
            if (!(src.width() > 0 && src.height() > 0))
                continue;
            DrawImagePart(canvas, QRectF(dx[col], dy[row], dw[col], dh[row]), m_image, src, opacity);
        }
}

// The copy takes this object's alpha choice, but neither its frame table nor its tiles. An empty
// object gives a transparent picture of the requested size.
std::unique_ptr<TDibObject> TDibObject::CreateScale(int width, int height) const
{
    auto obj = std::make_unique<TDibObject>(m_alphaBufferNeeded);
    obj->setImage(IsEmpty() ? transparentImage(width, height)
                            : scaledImage(m_image, QRectF(0, 0, m_width, m_height), width, height));
    obj->CreateAlphaBuffer();
    return obj;
}

QImage TDibObject::CreateThumbnail(int width, int height) const
{
    QImage img = transparentImage(width, height);
    if (img.isNull() || IsEmpty())
        return img;
    // The smaller ratio makes the whole picture fit: 200 x 100 into 50 x 50 gives 0.25, so 50 x 25
    // drawn 12.5 from the top. Small pictures are enlarged in the same way.
    const double ratio = std::min(double(width) / m_width, double(height) / m_height);
    const double w = m_width * ratio, h = m_height * ratio;
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF((width - w) / 2, (height - h) / 2, w, h), m_image, QRectF(0, 0, m_width, m_height));
    return img;
}

// ---- tiles ----

void TDibObject::RequireForLargeImage(int maxSize)
{
    // Tiles that already exist are kept, even if they were made with another maxSize.
    if (m_largeImage && !m_largeImage->IsEmpty())
        return;
    m_largeImage = std::make_unique<TLargeImage>(maxSize);
    m_largeImage->SplitFromDib(*this);
    m_usingLargeImage = true;
}

void TDibObject::AddBitmapForLargeImage(const QImage& bitmap, const TRect& rt)
{
    if (!m_largeImage)
        m_largeImage = std::make_unique<TLargeImage>(0);
    m_largeImage->AddBitmap(bitmap, rt);
    // The object's size now follows the tiles while m_image keeps its own, so code that walks the
    // pixels must take its bounds from m_image, as EncodeDex does.
    m_width = m_largeImage->Width();
    m_height = m_largeImage->Height();
    m_usingLargeImage = true;
}

void TDibObject::ClearSubLargeImage()
{
    // Empties the TLargeImage but keeps the object, so AddBitmapForLargeImage goes on with the
    // same one.
    if (m_largeImage)
        m_largeImage->Clear();
}

} // namespace lumora::base
