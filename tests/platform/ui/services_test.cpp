// The clipboard and bitmaps.
#include "platform/ui/bitmap.h"
#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lumora::ui {
namespace {

// Sends text and raw bytes through the clipboard, and images through PNG and JPEG as files and as
// byte arrays, and compares what comes back. The clipboard is one shared state that each write
// replaces whole, so the order of its calls matters. Text and a block that must be available
// together therefore go through SetContents in one call.
TEST(Clipboard, TextAndOwnTypeRoundTrip)
{
    TClipboard::SetText(QStringLiteral("Tiếng Việt"));
    EXPECT_TRUE(TClipboard::HasText());
    EXPECT_EQ(TClipboard::Text(), QStringLiteral("Tiếng Việt"));
    const QByteArray block("\x01\x07\x00\xff data", 10);
    TClipboard::SetData(QStringLiteral("com.lumora.document"), block);
    EXPECT_TRUE(TClipboard::HasData(QStringLiteral("com.lumora.document")));
    EXPECT_EQ(TClipboard::Data(QStringLiteral("com.lumora.document")), block);
    EXPECT_FALSE(TClipboard::HasText()); // replaced
    TClipboard::SetContents(QStringLiteral("plain"), QStringLiteral("com.lumora.document"), block);
    EXPECT_EQ(TClipboard::Text(), QStringLiteral("plain"));
    EXPECT_EQ(TClipboard::Data(QStringLiteral("com.lumora.document")), block);
    EXPECT_TRUE(TClipboard::Data(QStringLiteral("other")).isEmpty());
    EXPECT_EQ(TClipboard::MimeType(QStringLiteral("a/b")), QStringLiteral("a/b"));
    TClipboard::Clear();
    EXPECT_FALSE(TClipboard::HasData(QStringLiteral("com.lumora.document")));
}

TEST(Bitmap, PngKeepsPixelsJpegIsClose)
{
    QImage image = NewBitmap(16, 8);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    image.fill(QColor(200, 100, 50));
    // Premultiplied storage rounds the colour: red 10 at alpha 128 is kept as 5. The checks below
    // therefore compare with the pixel read from the image, not with these numbers.
    image.setPixelColor(3, 3, QColor(10, 20, 30, 128));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(SaveBitmap(image, png));
    const QImage back = LoadBitmap(png);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(back.pixel(0, 0), image.pixel(0, 0));
    EXPECT_EQ(back.pixel(3, 3), image.pixel(3, 3));

    const QByteArray jpeg = EncodeBitmap(image, TBitmapCodec::Jpeg, 95);
    ASSERT_GT(jpeg.size(), 2);
    // Every JPEG stream opens with the bytes FF D8.
    EXPECT_EQ(std::uint8_t(jpeg[0]), 0xFF);
    EXPECT_EQ(std::uint8_t(jpeg[1]), 0xD8);
    const QImage decoded = LoadBitmapFromData(jpeg);
    ASSERT_EQ(decoded.size(), image.size());
    // JPEG is lossy, hence the margin of 6. The sample lies away from the half-transparent pixel
    // at (3, 3).
    EXPECT_NEAR(decoded.pixelColor(12, 6).red(), 200, 6);
    // The codec comes from the file name here, and an upper-case extension has to work too.
    ASSERT_TRUE(SaveBitmap(image, dir.filePath(QStringLiteral("b.JPG"))));
    EXPECT_FALSE(LoadBitmap(dir.filePath(QStringLiteral("b.JPG"))).isNull());
    // JPEG has no alpha: transparent pixels come back white, saved or encoded.
    const QImage clear = NewBitmap(8, 8);
    ASSERT_TRUE(SaveBitmap(clear, dir.filePath(QStringLiteral("clear.jpeg"))));
    for (const QImage& flat : {LoadBitmap(dir.filePath(QStringLiteral("clear.jpeg"))),
                               LoadBitmapFromData(EncodeBitmap(clear, TBitmapCodec::Jpeg))}) {
        ASSERT_EQ(flat.size(), clear.size());
        // If the alpha were simply dropped, the cleared pixels would come out black, with a grey
        // value near 0.
        EXPECT_GE(qGray(flat.pixel(4, 4)), 250);
    }

    // Garbage and nothing decode to a null image, never a crash.
    EXPECT_TRUE(LoadBitmapFromData(QByteArray("\x89PNG\r\n\x1a\n garbage", 17)).isNull());
    // The outcome depends on the decoder, but any image it does return must have the full size.
    const QImage cut = LoadBitmapFromData(jpeg.left(jpeg.size() / 3)); // null or partly grey
    EXPECT_TRUE(cut.isNull() || cut.size() == image.size());
    EXPECT_TRUE(LoadBitmap(dir.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_TRUE(NewBitmap(0, 5).isNull());
    // At 4 bytes a pixel this would take 40 GB; the request has to end in a null image.
    EXPECT_TRUE(NewBitmap(100000, 100000).isNull());
    EXPECT_FALSE(SaveBitmap(QImage(), png));
    EXPECT_TRUE(EncodeBitmap(QImage(), TBitmapCodec::Png).isEmpty());
}

} // namespace
} // namespace lumora::ui
