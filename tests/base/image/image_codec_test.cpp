// The JPEG and PNG encoders and the sizes of their streams.
#include "base/image/image_codec.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace lumora::base;

TEST(Encoding, JpegAndPng)
{
    QImage img(16, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF336699u);
    const QByteArray png = BitmapToPngStream(img);
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(GetPngSize(img), png.size());
    // The hex escape ends at P, which is no hex digit, so the prefix is byte 0x89 followed by the
    // letters PNG.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QByteArray jpg = BitmapToJpegStream(img, 80);
    ASSERT_FALSE(jpg.isEmpty());
    // The length depends on the quality, so both calls must pass the same 80.
    EXPECT_EQ(GetJpegSize(img, 80), jpg.size());
    EXPECT_TRUE(jpg.startsWith("\xFF\xD8"));
    EXPECT_FALSE(BitmapToJpegStream(img, 0).isEmpty()); // quality clamped to 1
    EXPECT_TRUE(BitmapToPngStream(QImage()).isEmpty());
    EXPECT_EQ(GetJpegSize(QImage(), 90), 0);
}
