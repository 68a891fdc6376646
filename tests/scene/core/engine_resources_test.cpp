/*
 * Loads each interface picture through the shared resource object and checks its size, its scale
 * and that something is drawn in it, then shows that a pack which cannot be read yields empty
 * pictures and no failure. The first test also paints the pictures side by side into one sheet,
 * saved as test output. The second builds resource objects of its own from a path, so the shared
 * one plays no part in it.
 */
#include "scene/core/engine_resources.h"

#include "base/image/dib_object.h"
#include "support/test_output.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

TEST(EngineResourcesTest, ThePicturesLoadFromTheBuiltInterfacePack)
{
    // Sizes are in units; the bitmaps hold two pixels per unit, so a 24 unit picture is 48 pixels
    // wide.
    struct Case {
        TEngineImage which;
        int width, height; // units
    } cases[] = {
        {TEngineImage::Back, 24, 24},         {TEngineImage::Shift, 24, 24},     {TEngineImage::HideKeyboard, 24, 24},
        {TEngineImage::CursorNormal, 16, 16}, {TEngineImage::CursorHot, 32, 16}, {TEngineImage::Star, 24, 24},
        {TEngineImage::KeyUp, 24, 24},        {TEngineImage::KeyDown, 24, 24},   {TEngineImage::KeyLeft, 24, 24},
        {TEngineImage::KeyRight, 24, 24},     {TEngineImage::KeyCtrl, 24, 24},
    };
    // Fails the build when a picture is added to the engine without a row here, or the other way
    // round.
    static_assert(std::size(cases) == kEngineImageCount);
    TKivraResource& resources = GetKivraResource();
    EXPECT_EQ(&resources, &GetKivraResource());

    // One sheet of every picture on a light key face, for a person to look at.
    const int cell = 72;
    // The widest picture, 32 units or 64 pixels, still fits a cell of 72.
    QImage sheet(cell * kEngineImageCount, cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(0xFFE8ECEF);
    QPainter p(&sheet);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const base::TDEXImage& image = resources.Image(c.which);
        // Fatal, because the bitmap behind an empty picture is dereferenced next.
        ASSERT_FALSE(image.IsEmpty());
        const base::TDibObject* dib = image.DEXBitmap()->DEX();
        ASSERT_FALSE(dib->IsEmpty());
        EXPECT_EQ(dib->Width(), c.width * 2);
        EXPECT_EQ(dib->Height(), c.height * 2);
        EXPECT_EQ(dib->FrameCount(), 0); // strips: whoever loads cuts equal frames
        EXPECT_EQ(image.Scale(), kEngineImageScale);
        // Something is drawn: not every pixel is transparent.
        const QImage pixels = dib->Image().convertToFormat(QImage::Format_ARGB32);
        bool inked = false;
        for (int y = 0; y < pixels.height() && !inked; ++y)
            for (int x = 0; x < pixels.width() && !inked; ++x)
                inked = qAlpha(pixels.pixel(x, y)) > 0;
        EXPECT_TRUE(inked);
        // Centres the picture in its cell: 48 pixels in 72 leave 12 on each side.
        p.drawImage(QPointF(i * cell + (cell - dib->Width()) / 2.0, (cell - dib->Height()) / 2.0), dib->Image());
        ++i;
    }
    // Painting has to end before the sheet is saved.
    p.end();
    test::SaveTestOutput(sheet, QStringLiteral("scene_engine_resources"));
}

TEST(EngineResourcesTest, AMissingOrDamagedPackGivesEmptyPictures)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.rsf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, '\x5A'));
    f.close();
    // The first path is never created and the second holds 64 equal bytes; both must give the same
    // empty result for every picture.
    for (const QString& pack : {dir.filePath(QStringLiteral("missing.rsf")), damaged}) {
        const TKivraResource resources(pack);
        for (int i = 0; i < kEngineImageCount; ++i)
            EXPECT_TRUE(resources.Image(TEngineImage(i)).IsEmpty());
    }
}

} // namespace
} // namespace lumora::scene
