/*
 * Takes pictures from memory, files, memo fields and streams, and hands them out as drawings,
 * inverted copies and thumbnails. The memo and stream loaders only fetch bytes and pass them to
 * SetImageData, which tells a DEX record from other formats. Loaded pictures that are not DEX
 * records are converted to premultiplied ARGB. Every path that replaces the picture also drops the
 * inverted copy, which Draw makes again when dark mode next needs it.
 */
#include "controls/qrt_image.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/image_codec.h"
#include "base/image/resource_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>

namespace lumora::controls {

namespace {

constexpr qint64 kMinDexBlock = 25;

// The length test comes first because the bytes up to offset 22 are read without further checks.
// The identifier is put together low byte first, so the result does not depend on the byte order
// of the machine.
bool IsDexBlock(const unsigned char* b, qint64 size)
{
    if (size < kMinDexBlock)
        return false;
    const std::uint32_t id = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                             std::uint32_t(b[3]) << 24;
    return id == base::kDexIdentifier && b[22] == base::kDexHeaderSize;
}

} // namespace

void TQRTImage::FreeBitmaps()
{
    FImage = QImage();
    FInvertImage = QImage();
}

void TQRTImage::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TQRTImage::SetImageData(const void* p, qint64 size)
{
    // Emptying first means that data which fails to decode leaves no old picture behind. Such a
    // failure still raises the change below, unlike the early return for missing data.
    FreeBitmaps();
    if (!p || size <= 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(p);
    if (IsDexBlock(bytes, size)) {
        base::TDibObject dib(false);
        if (dib.LoadFromBuffer(QByteArrayView(reinterpret_cast<const char*>(bytes), size)) && !dib.IsEmpty()) {
            FOldFormat = dib.IsOldFormat();
            // copy() gives the holder pixels of its own, since dib is destroyed at the end of this
            // block.
            FImage = dib.Image().copy();
        }
    } else {
        FImage = base::BufferToBitmap(p, std::size_t(size));
        if (!FImage.isNull())
            FImage = FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    Changed();
}

void TQRTImage::LoadImageFromFile(const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo::exists(name))
        return;
    // From here on the old picture is lost even if decoding fails: the holder becomes empty and
    // the change is raised.
    const QImage img = base::DecodePictureFile(name);
    FInvertImage = QImage();
    FImage = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Changed();
}

void TQRTImage::LoadFromMemo(database::TODFObj* odf, const QString& field, std::uint32_t recno)
{
    FreeBitmaps();
    if (!odf || !odf->Active() || !odf->ODF())
        return;
    database::TODFFile* t = odf->ODF();
    // Record numbers start at 1, so 0 is refused like a number past the last record.
    if (recno < 1 || recno > t->Reccount())
        return;
    // The read below takes no record number, so the table has to be moved first. It stays on recno
    // afterwards.
    t->Go(recno);
    const std::optional<QByteArray> data = t->ReadFromMemo(field);
    if (data && !data->isEmpty())
        SetImageData(data->constData(), data->size());
}

void TQRTImage::LoadFromStream(QIODevice* stream, qint64 dataSize)
{
    FreeBitmaps();
    if (!stream || dataSize <= 0)
        return;
    // A lying size cannot allocate more than the stream holds.
    const qint64 left = stream->isSequential() ? dataSize : stream->size() - stream->pos();
    // With dataSize 1000, a stream of 600 bytes and position 200, 400 bytes are read. A sequential
    // stream has no known size, so there dataSize alone is the limit. A short read is still passed
    // on to the decoder.
    const QByteArray data = stream->read(std::min(dataSize, std::max<qint64>(0, left)));
    if (!data.isEmpty())
        SetImageData(data.constData(), data.size());
}

namespace {

// The inversion's two conversions for every alpha and channel value, computed once in exact
// integer arithmetic: Trunc(c / (a / 255)) = floor(255 c / a) and Trunc(a / 255 x c) =
// floor(a c / 255). Corrupt premultiplied data (a channel above its alpha) is clamped to 255
// instead of overflowing into the next channel.
struct TInversionTables {
    // Both tables are indexed [alpha][channel]. For alpha 128 and a stored channel of 64, this one
    // gives 64 x 255 / 128 = 127, and the second then gives 128 x (255 - 127) / 255 = 64. Row 0 is
    // all zero, which avoids a division by 0.
    std::uint8_t unpremultiply[256][256];
    std::uint8_t invertPremultiply[256][256]; // (255 - c) premultiplied by a
    TInversionTables()
    {
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) {
                unpremultiply[a][c] = std::uint8_t(a == 0 ? 0 : a == 255 ? c : std::min(255, c * 255 / a));
                invertPremultiply[a][c] = std::uint8_t(a == 255 ? 255 - c : a * (255 - c) / 255);
            }
        }
    }
};

const TInversionTables& InversionTables()
{
    static const TInversionTables tables;
    return tables;
}

} // namespace

QImage TQRTImage::Inverted(const QImage& image)
{
    // When the format already matches, Qt shares the pixels with the source; scanLine detaches
    // them before the first write, so the caller's picture stays unchanged.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const TInversionTables& t = InversionTables();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb v = row[x];
            const int a = qAlpha(v);
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            const std::uint8_t* un = t.unpremultiply[a];
            const std::uint8_t* inv = t.invertPremultiply[a];
            row[x] = qRgba(inv[un[qRed(v)]], inv[un[qGreen(v)]], inv[un[qBlue(v)]], a);
        }
    }
    return out;
}

void TQRTImage::Draw(base::TCanvas& canvas, const QRectF& rt, float opacity)
{
    if (Empty())
        return;
    const QImage* src = &FImage;
    if (FDarkMode) {
        // The copy is made once and kept for later draws. It has the size of FImage, so the source
        // rectangle below fits both pictures.
        if (FInvertImage.isNull())
            FInvertImage = Inverted(FImage);
        src = &FInvertImage;
    }
    canvas.DrawBitmap(*src, QRectF(0, 0, FImage.width(), FImage.height()), rt, opacity, false);
}

void TQRTImage::Clear()
{
    FreeBitmaps();
    Changed();
}

// A null value does not empty the holder: a picture already there stays, though the change is
// raised. Clear is the call that empties it.
void TQRTImage::SetImage(const QImage& value)
{
    if (!value.isNull())
        FImage = value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else if (FImage.isNull())
        FImage = QImage(0, 0, QImage::Format_ARGB32_Premultiplied);
    FInvertImage = QImage();
    Changed();
}

QSize TQRTImage::ThumbnailSize(QSize box, QSize picture)
{
    const int w = box.width(), h = box.height();
    const int W = picture.width(), H = picture.height();
    if (W <= 0 || H <= 0)
        return QSize(0, 0);
    if (w >= W && h >= H)
        return picture;
    // Tries the full box width first and falls back to the full height. A 400 x 300 picture in a
    // 100 x 100 box gives 100 x 75; in a 100 x 50 box the height of 75 is too much, so the result
    // is 67 x 50.
    if (w < W) {
        const int hh = base::RoundToInt(double(H) / W * w);
        if (hh <= h)
            return QSize(w, hh);
        return QSize(base::RoundToInt(double(W) / H * h), h);
    }
    // Here the box is wide enough but too low, so the height decides: 400 x 300 in a 500 x 150 box
    // gives 200 x 150.
    const int ww = base::RoundToInt(double(W) / H * h);
    if (ww <= w)
        return QSize(ww, h);
    return QSize(w, base::RoundToInt(double(H) / W * w));
}

QImage TQRTImage::CreateThumbnail(int w, int h)
{
    const QSize s = ThumbnailSize(QSize(w, h), FImage.size());
    // The size can be empty for a real picture too: 1000 x 1 in a 10 x 10 box rounds to a height
    // of 0.
    if (s.isEmpty())
        return QImage();
    QImage out = base::MakeBitmap(s.width(), s.height());
    base::TPainterCanvas c(&out, base::TCanvasQuality::HighQuality);
    // Draw applies dark mode and may create the inverted copy, which is why this method is not
    // const while CreateThumbnailImage is.
    Draw(c, QRectF(0, 0, s.width(), s.height()), 1);
    return out;
}

QImage TQRTImage::CreateThumbnailImage(int w, int h) const
{
    const QSize s = ThumbnailSize(QSize(w, h), FImage.size());
    if (s.isEmpty())
        return QImage();
    return FImage.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace lumora::controls
