// The thumbnail of a book on the device, as the library's strip makes one per book before it
// asks the server for its list: the book table opened, the cover JPEG of record 1 read and
// decoded, and the picture fitted into 100 x 150 (TReadingBookItem's GetJPEGCover and
// MakeBookThumbnail). Beside it, the peers a developer who knows Qt would reach for:
//   - QImageReader decoding the same JPEG bytes straight to the fitted size (the decoder's
//     scaled decoding: the least work that gives the thumbnail), and
//   - the fitting alone, MakeBookThumbnail beside QImage::scaled with smooth filtering, both
//     on the decoded cover.
//
// The cover: 866 x 1364 pixels (twice the preview's 433 x 682 face), drawn with gradients
// and text so that the JPEG (quality 90) has the detail of a real cover. Cold for the table
// side (the table is opened afresh each iteration); both sides read bytes the system holds.

#include "lessons/reading/book_item.h"

#include "lessons/reading/book_fixtures.h"

#include "base/image/dib_object.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::lessons;

namespace {

QImage drawnCover()
{
    QImage cover(866, 1364, QImage::Format_RGB32);
    QPainter p(&cover);
    QLinearGradient sky(0, 0, 0, 1364);
    sky.setColorAt(0, QColor(0xC8, 0x46, 0x3A));
    sky.setColorAt(1, QColor(0xF2, 0xC0, 0x4E));
    p.fillRect(cover.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 14; ++i) {
        p.setPen(QPen(QColor(255, 240, 210, 120), 6));
        p.drawArc(QRect(-200 + i * 40, 700 + i * 30, 1300, 300), 0, 180 * 16);
    }
    p.setBrush(QColor(0xF8, 0xF2, 0xE6));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(120, 160, 626, 300), 30, 30);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(88);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x6B, 0x4A, 0x1E));
    p.drawText(QRect(120, 160, 626, 300), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Lanterns for Grandmother"));
    p.end();
    return cover;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

struct Book {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Lanterns.oda"));
    QImage cover = drawnCover();
    QByteArray jpeg = jpegOf(cover);
    Book()
    {
        // The memo's bytes go in as Latin-1 text: one character a byte.
        const std::vector<QStringList> records{{QStringLiteral("0"), QStringLiteral("Lanterns for Grandmother"),
                                                QString::fromLatin1(jpeg), QString()},
                                               {QStringLiteral("1"), QStringLiteral("Chapter 1"), QString(), QString()}};
        database::test::writeFile(path, test::handArchive(test::kNormalFields, records));
    }
};

Book& book()
{
    static Book b;
    return b;
}

void BM_DeviceBookThumbnail(benchmark::State& state)
{
    TReadingBookItem item(nullptr);
    item.SetHardDiskInfo(book().path, false, 0, nullptr);
    for (auto _ : state) {
        const QImage thumbnail = MakeBookThumbnail(item.GetJPEGCover(), kBookThumbnailWidth, kBookThumbnailHeight);
        if (thumbnail.isNull())
            state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_DeviceBookThumbnail)->Unit(benchmark::kMillisecond);

void BM_QImageReaderScaledDecode(benchmark::State& state)
{
    const QByteArray& jpeg = book().jpeg;
    const QSize fitted = FitBookCover(book().cover.size(), kBookThumbnailWidth, kBookThumbnailHeight);
    for (auto _ : state) {
        QBuffer buffer(const_cast<QByteArray*>(&jpeg));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(fitted);
        const QImage thumbnail = reader.read();
        if (thumbnail.isNull())
            state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_QImageReaderScaledDecode)->Unit(benchmark::kMillisecond);

void BM_MakeBookThumbnail(benchmark::State& state)
{
    const QImage& cover = book().cover;
    for (auto _ : state) {
        const QImage thumbnail = MakeBookThumbnail(cover, kBookThumbnailWidth, kBookThumbnailHeight);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_MakeBookThumbnail)->Unit(benchmark::kMicrosecond);

void BM_QImageSmoothScaled(benchmark::State& state)
{
    const QImage& cover = book().cover;
    for (auto _ : state) {
        const QImage thumbnail =
            cover.scaled(kBookThumbnailWidth, kBookThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_QImageSmoothScaled)->Unit(benchmark::kMicrosecond);

} // namespace
