/*
 * Creates, converts, loads and saves images in one pixel format and resolution. Both loaders pass
 * what they decode through ToBitmap, so a failed decode comes back as a null image. Saving to a
 * path and encoding to memory share write, which flattens transparency for JPEG.
 */
#include "platform/ui/bitmap.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <limits>

namespace lumora::ui {

namespace {

void setDpi(QImage& image)
{
    // 96 dots per inch is 96 / 0.0254 = 3779.5 dots per metre, rounded up.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
}

// The test below needs the exact name "jpeg", which both callers pass; another spelling would skip
// the flattening.
bool write(QImageWriter& writer, const QImage& image, int quality)
{
    writer.setQuality(quality);
    // JPEG has no alpha: flatten onto white rather than onto black.
    if (writer.format() == "jpeg" && image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter p(&flat);
            p.drawImage(0, 0, image);
        }
        return writer.write(flat);
    }
    return writer.write(image);
}

} // namespace

QImage NewBitmap(int width, int height)
{
    // The product is taken in 64 bits so it cannot overflow; at four bytes a pixel the total must
    // fit an int, so 30000 x 20000 is refused.
    if (width <= 0 || height <= 0 || qint64(width) * height > std::numeric_limits<int>::max() / 4)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    setDpi(image);
    return image;
}

QImage ToBitmap(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage out = image.format() == QImage::Format_ARGB32_Premultiplied
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // out may share its data with image; changing the resolution detaches it, so the caller's
    // image stays as it was.
    setDpi(out);
    return out;
}

QImage LoadBitmap(const QString& path)
{
    QImageReader reader(path);
    // Pixels stay as stored: an orientation tag in the file is not applied.
    reader.setAutoTransform(false);
    return ToBitmap(reader.read());
}

QImage LoadBitmapFromData(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return ToBitmap(reader.read());
}

bool SaveBitmap(const QImage& image, const QString& path, int quality)
{
    if (image.isNull())
        return false;
    // Lower-casing makes "photo.JPG" a JPEG; any other suffix, or none, gives PNG data.
    const QString ext = QFileInfo(path).suffix().toLower();
    QByteArray format = "png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        format = "jpeg";
    QImageWriter writer(path, format);
    return write(writer, image, quality);
}

QByteArray EncodeBitmap(const QImage& image, TBitmapCodec codec, int quality)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec == TBitmapCodec::Png ? "png" : "jpeg");
    return write(writer, image, quality) ? bytes : QByteArray();
}

} // namespace lumora::ui
