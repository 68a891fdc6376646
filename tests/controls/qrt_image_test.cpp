// The picture holder: what a memory block is taken for, every way of loading, the dark-mode
// copy and thumbnail sizes.

#include "controls/qrt_image.h"

#include "picture_fixtures.h"

#include "base/draw/canvas_recording.h"

#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::controls;
using namespace lumora::controlstest;

TEST(QRTImage, MemoryBlocksDexOrDecoded)
{
    TQRTImage h;
    int changes = 0;
    h.OnChanged = [&](TQRTImage*) { ++changes; };
    const QByteArray dex = DexRecord(Solid(7, 5, Qt::red));
    h.SetImageData(dex.constData(), dex.size());
    EXPECT_EQ(h.Width(), 7);
    EXPECT_EQ(changes, 1);
    const QByteArray png = Png(Solid(3, 4, Qt::blue));
    h.SetImageData(png.constData(), png.size());
    EXPECT_EQ(h.Height(), 4);
    // Exactly 24 bytes that start like a DEX header go to the decoder (and do not decode).
    const QByteArray header = dex.left(24);
    h.SetImageData(header.constData(), header.size());
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(changes, 3);
    const QByteArray garbage("not a picture at all, not even close");
    h.SetImageData(garbage.constData(), garbage.size());
    EXPECT_TRUE(h.Empty());
    h.SetImageData(png.constData(), 0); // size 0: emptied, nothing raised
    EXPECT_EQ(changes, 4);
}

TEST(QRTImage, DarkModeInvertsAndEveryNewPictureDropsTheCopy)
{
    QImage img = Solid(2, 1, QColor(200, 100, 0));
    img.setPixel(1, 0, 0); // fully transparent
    TQRTImage h;
    h.SetImage(img);
    h.SetDarkMode(true);
    base::TRecordingCanvas rec(nullptr, QSize(10, 10));
    h.Draw(rec, QRectF(0, 0, 4, 2), 1);
    ASSERT_EQ(rec.Ops.size(), 1u);
    EXPECT_EQ(QColor::fromRgba(h.InvertedImage().pixel(0, 0)), QColor(55, 155, 255));
    EXPECT_EQ(h.InvertedImage().pixel(1, 0), 0u);
    // Half transparent: the complement of the un-premultiplied colour, premultiplied again.
    const QImage half = TQRTImage::Inverted(Solid(1, 1, QColor(200, 100, 0, 128)));
    const QRgb v = half.pixel(0, 0);
    EXPECT_EQ(qAlpha(v), 128);
    EXPECT_NEAR(qBlue(v), 127, 1);
    EXPECT_NEAR(qRed(v), 27, 1);

    const QByteArray png = Png(Solid(2, 2, Qt::white));
    QBuffer stream;
    stream.setData(png);
    stream.open(QIODevice::ReadOnly);
    h.LoadFromStream(&stream, png.size());
    EXPECT_TRUE(h.InvertedImage().isNull());
    rec.Ops.clear();
    h.Draw(rec, QRectF(0, 0, 2, 2), 1);
    EXPECT_EQ(h.InvertedImage().pixel(0, 0), qRgba(0, 0, 0, 255)); // the new picture inverted
    h.SetDarkMode(false);
    h.SetImage(Solid(1, 1, Qt::red));
    EXPECT_TRUE(h.InvertedImage().isNull());

    // A stream whose stated size is larger than what it holds reads what is there.
    stream.seek(0);
    h.LoadFromStream(&stream, 1 << 30);
    EXPECT_EQ(h.Width(), 2);
    int changes = 0;
    h.OnChanged = [&](TQRTImage*) { ++changes; };
    h.LoadFromStream(&stream, 0);
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(changes, 0);
}

TEST(QRTImage, FilesAndMemoFields)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("word.png");
    ASSERT_TRUE(Solid(6, 6, Qt::green).save(file));
    TQRTImage h;
    h.LoadImageFromFile(file);
    EXPECT_EQ(h.Width(), 6);
    h.LoadImageFromFile(dir.filePath("missing.png")); // keeps the picture
    EXPECT_EQ(h.Width(), 6);

    const QString table = dir.filePath("W.odf");
    MakePictureTable(table, {{"apple", DexRecord(Solid(9, 3, Qt::red))}, {"pear", {}}});
    database::TODFObj obj;
    obj.SetFilename(table);
    int changes = 0;
    h.OnChanged = [&](TQRTImage*) { ++changes; };
    h.LoadFromMemo(&obj, "Picture", 1); // inactive table: empty, nothing raised
    EXPECT_TRUE(h.Empty());
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    h.LoadFromMemo(&obj, "Picture", 1);
    EXPECT_EQ(h.Width(), 9);
    EXPECT_EQ(changes, 1);
    h.LoadFromMemo(&obj, "Picture", 2); // empty field
    EXPECT_TRUE(h.Empty());
    h.LoadFromMemo(&obj, "Picture", 7); // no such record
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(changes, 1);
}

TEST(QRTImage, ThumbnailSizesNeverEnlarge)
{
    struct Case {
        QSize box, picture, expected;
    };
    const Case cases[] = {
        {{100, 100}, {400, 300}, {100, 75}},
        {{100, 50}, {400, 300}, {67, 50}},
        {{100, 100}, {50, 40}, {50, 40}},
        {{100, 10}, {50, 40}, {12, 10}},   // only the height too small; 12.5 rounds to even; 12.5 rounds to even
        {{10, 100}, {50, 40}, {10, 8}},
        {{100, 100}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQRTImage::ThumbnailSize(c.box, c.picture), c.expected) << c.box.width() << "x" << c.box.height();
    TQRTImage h;
    h.SetImage(Solid(400, 300, Qt::black));
    h.SetDarkMode(true);
    const QImage thumb = h.CreateThumbnail(100, 100);
    EXPECT_EQ(thumb.size(), QSize(100, 75));
    EXPECT_EQ(thumb.pixelColor(50, 30), QColor(Qt::white)); // inverted
    EXPECT_EQ(h.CreateThumbnailImage(100, 50).pixelColor(10, 10), QColor(Qt::black));
}

TEST(QRTImage, InversionOfRawPremultipliedValues)
{
    // (alpha, stored channel) -> stored channel of the copy, in exact integer arithmetic;
    // a channel above its alpha (damaged data) is taken as full and never spills over.
    struct Case {
        int alpha, channel, expected;
    };
    const Case cases[] = {
        {255, 200, 55}, {255, 0, 255}, {128, 100, 28}, {51, 20, 31}, {100, 200, 0}, {1, 1, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        *reinterpret_cast<QRgb*>(img.scanLine(0)) = qRgba(c.channel, c.channel, 0, c.alpha);
        const QRgb v = *reinterpret_cast<const QRgb*>(TQRTImage::Inverted(img).constScanLine(0));
        EXPECT_EQ(qRed(v), c.expected) << c.alpha << "/" << c.channel;
        EXPECT_EQ(qGreen(v), c.expected);
        EXPECT_EQ(qAlpha(v), c.alpha);
        EXPECT_EQ(qBlue(v), c.alpha); // no blue: full blue at the pixel's alpha
    }
}
