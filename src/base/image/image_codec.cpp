/*
 * Turns stored picture bytes into premultiplied ARGB images, and images back into JPEG or PNG
 * bytes. Memory and file input meet in readChecked, which asks the reader for the picture size and
 * applies DecodedSizeAllowed before it reads pixels. A bitmap without its file header first gets
 * one built by DecodeDib and then takes the same path. Encoding runs through encodeImage into
 * memory, and the two size functions do that whole work just to measure the result. Failures come
 * back as a null image or an empty array.
 */
#include "base/image/image_codec.h"

#include "base/core/bytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace lumora::base {

namespace {

// Deflate and JPEG both stay well below this ratio of pixel bytes to stream bytes; the
// floor lets any picture up to 2048 x 2048 through whatever its stream size.
constexpr qint64 kMaxExpansion = 2048;
constexpr qint64 kAlwaysAllowed = 16ll * 1024 * 1024;

QImage readChecked(QIODevice* device, qint64 streamSize)
{
    QImageReader reader(device);
    reader.setAllocationLimit(int(kMaxDecodedBytes / (1024 * 1024)));
    // A format that cannot tell its size beforehand gives an invalid one and skips the ratio test;
    // the allocation limit above, counted in MiB (256), still applies to it.
    const QSize size = reader.size();
    if (size.isValid() && !DecodedSizeAllowed(size.width(), size.height(), streamSize))
        return {};
    QImage img;
    if (!reader.read(&img))
        return {};
    return ToPremultiplied(std::move(img));
}

QByteArray encodeImage(const QImage& bitmap, const char* format, int quality)
{
    if (bitmap.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default in place; the PNG path passes -1.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(bitmap))
        return {};
    return out;
}

} // namespace

bool DecodedSizeAllowed(qint64 width, qint64 height, qint64 streamSize)
{
    if (width <= 0 || height <= 0 || width > kMaxDecodedBytes / 4 || height > kMaxDecodedBytes / 4)
        return false;
    const qint64 bytes = width * height * 4; // both below 2^26: no overflow
    if (bytes > kMaxDecodedBytes)
        return false;
    // A 4096 x 4096 picture takes 64 MiB, above the floor, so it needs a stream of at least 32768
    // bytes (64 MiB / 2048).
    return bytes <= kAlwaysAllowed || bytes / kMaxExpansion <= streamSize;
}

QImage ToPremultiplied(QImage image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage DecodePicture(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // Wraps the caller's bytes without copying them, so they must stay valid until the read below
    // has finished.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return readChecked(&buffer, bytes.size());
}

QImage DecodePictureFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readChecked(&file, file.size());
}

QImage DecodeDib(QByteArrayView dib)
{
    ByteReader r(dib);
    std::uint32_t headerSize = 0;
    // Bounding the header size by the data keeps the fixed-offset reads below inside dib.
    if (!r.u32(headerSize) || headerSize < 12 || headerSize > std::uint32_t(dib.size()))
        return {};
    std::uint64_t offset = 0;
    if (headerSize == 12) {
        // The oldest header: 16-bit sizes and a colour table of 3-byte entries.
        const std::uint16_t bitCount = readU16(dib.data() + 10);
        const std::uint64_t entries = bitCount <= 8 ? (1ull << bitCount) : 0;
        offset = 14ull + headerSize + entries * 3;
    } else {
        if (headerSize < 16)
            return {};
        const std::uint16_t bitCount = readU16(dib.data() + 14);
        const std::uint32_t compression = headerSize >= 20 ? readU32(dib.data() + 16) : 0;
        const std::uint32_t colorsUsed = headerSize >= 36 ? readU32(dib.data() + 32) : 0;
        // A stored count of zero means a full table at up to 8 bits: a 40-byte header with 8-bit
        // pixels has 256 entries, so the rows start at 14 + 40 + 1024 = 1078. The 64-bit sum
        // cannot wrap on a huge stored count, which the test against the data size then refuses.
        std::uint64_t entries = colorsUsed;
        if (entries == 0 && bitCount <= 8)
            entries = 1ull << bitCount;
        offset = 14ull + headerSize + entries * 4;
        // Colour masks follow a 40-byte header for bit-field pixels (three, or four with alpha).
        constexpr std::uint32_t kBitFields = 3, kAlphaBitFields = 6;
        if (headerSize == 40 && compression == kBitFields)
            offset += 12;
        else if (headerSize == 40 && compression == kAlphaBitFields)
            offset += 16;
    }
    if (offset > 14ull + std::uint64_t(dib.size()))
        return {};
    QByteArray file;
    ByteWriter w(file);
    w.u8('B');
    w.u8('M');
    w.u32(static_cast<std::uint32_t>(dib.size() + 14));
    w.u16(0);
    w.u16(0);
    w.u32(static_cast<std::uint32_t>(offset));
    w.bytes(dib);
    return DecodePicture(file);
}

QByteArray BitmapToJpegStream(const QImage& bitmap, int quality)
{
    return encodeImage(bitmap, "jpeg", std::clamp(quality, 1, 100));
}

QByteArray BitmapToPngStream(const QImage& bitmap) { return encodeImage(bitmap, "png", -1); }

qint64 GetJpegSize(const QImage& bitmap, int quality) { return BitmapToJpegStream(bitmap, quality).size(); }

qint64 GetPngSize(const QImage& bitmap) { return BitmapToPngStream(bitmap).size(); }

} // namespace lumora::base
