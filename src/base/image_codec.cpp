/*
 * Decodes pictures from memory, from files and from bare DIB data into premultiplied 32-bit
 * images, with a null image for failure. The sources meet in one checked reader, which weighs the
 * announced size against the length of the stream before decoding pixels. A DIB first gets a file
 * header put in front, so it takes the same path as any other picture.
 */
#include "base/image_codec.h"

#include "base/bytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace lumora::base {

namespace {

// Deflate and JPEG both stay well below this ratio of pixel bytes to stream bytes; the
// floor lets any picture up to 2048 x 2048 through whatever its stream size.
constexpr qint64 kMaxExpansion = 2048;
constexpr qint64 kAlwaysAllowed = 16ll * 1024 * 1024;

QImage readChecked(QIODevice* device, qint64 streamSize)
{
    QImageReader reader(device);
    // Qt takes this limit in megabytes. It also covers formats that do not announce their size,
    // for which the checks below are skipped.
    reader.setAllocationLimit(int(kMaxDecodedBytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.isValid()) {
        if (size.width() <= 0 || size.height() <= 0)
            return {};
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (bytes > kMaxDecodedBytes)
            return {};
        // A 4096 x 4096 picture needs 67108864 bytes; divided by 2048 that is 32768, so a shorter
        // stream is refused.
        if (bytes > kAlwaysAllowed && bytes / kMaxExpansion > streamSize)
            return {};
    }
    QImage img;
    if (!reader.read(&img))
        return {};
    return ToPremultiplied(std::move(img));
}

} // namespace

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
    // The bytes are borrowed, not copied, which is enough because decoding ends before this call
    // returns.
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
    std::uint32_t headerSize = 0, compression = 0, colorsUsed = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bitCount = 0;
    r.u32(headerSize);
    r.i32(width);
    r.i32(height);
    r.u16(planes);
    r.u16(bitCount);
    r.u32(compression);
    if (!r.ok() || headerSize < 12 || headerSize > std::uint32_t(dib.size()))
        return {};
    if (headerSize >= 36 && dib.size() >= 36)
        colorsUsed = readU32(dib.data() + 32);
    // Zero colours used means a full table for 8 bits and below, 256 entries at 8 bits, and no
    // table for deeper pictures.
    std::uint64_t tableEntries = colorsUsed;
    if (tableEntries == 0 && bitCount <= 8)
        tableEntries = 1ull << bitCount;
    // Offsets count from the start of the file, hence the 14 bytes of its header. An 8-bit picture
    // with a 40-byte header and a full table has its pixels at 14 + 40 + 1024 = 1078. The 64-bit
    // sum cannot wrap on a huge colour count.
    std::uint64_t offset = 14ull + headerSize + tableEntries * 4;
    constexpr std::uint32_t kBitFields = 3;
    // With a 40-byte header the three colour masks follow it as 12 extra bytes; longer headers
    // contain them.
    if (headerSize == 40 && compression == kBitFields)
        offset += 12;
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

} // namespace lumora::base
