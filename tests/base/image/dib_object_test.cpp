/*
 * Drives the picture object, its frame table and its tiled large-image form through small
 * synthetic pictures whose resulting pixels and rectangles can be worked out by hand. Pictures are
 * built in memory or saved to a temporary folder, handed over by assignment, file load or raw DIB
 * bytes, then read back through single pixels, alpha lookups and frame or tile records. Drawing is
 * checked by painting onto a transparent canvas, so an untouched pixel shows up as alpha 0. Each
 * test builds its own objects, and refused input is expected to give false, null or an empty
 * result.
 */
#include "base/image/dib_object.h"
#include "base/image/large_image.h"

#include "image/dex_fixtures.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace lumora::base;

namespace {

using fx::solid;

QImage canvasImage(int w, int h)
{
    // A new QImage has uninitialised memory, so without the fill the checks for untouched pixels
    // would read random values.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

} // namespace

TEST(DibObject, AlphaBufferAndHitTest)
{
    // The constructor flag asks for alpha to be kept, yet a fully opaque picture still reports no
    // alpha channel. AlphaAt then answers 255 inside the picture and 0 outside it, so (3, 2) is
    // the last hit in a 4 x 3 picture and x = 4 is already a miss.
    TDibObject opaque(true);
    opaque.AssignBitmap(solid(4, 3, 0xFF112233u));
    EXPECT_FALSE(opaque.HasAlphaChannel());
    EXPECT_EQ(opaque.AlphaAt(0, 0), 255);
    EXPECT_EQ(opaque.AlphaAt(3, 2), 255);
    EXPECT_EQ(opaque.AlphaAt(4, 0), 0);
    EXPECT_EQ(opaque.AlphaAt(-1, 0), 0);

    TDibObject sized(false);
    // SetSize gives a blank, transparent picture with an alpha channel even though the flag is
    // false; the flag matters when a bitmap is assigned, as the notKept case shows.
    sized.SetSize(10, 10);
    EXPECT_TRUE(sized.HasAlphaChannel());
    EXPECT_EQ(sized.AlphaAt(0, 0), 0);
    EXPECT_EQ(sized.Width(), 10);

    QImage half = solid(2, 2, 0xFF000000u);
    // setPixel stores the value as given, so the colour is premultiplied first: red 255 at alpha
    // 128 becomes red 128.
    half.setPixel(1, 1, qPremultiply(qRgba(255, 0, 0, 128)));
    TDibObject kept(true);
    kept.AssignBitmap(half);
    EXPECT_EQ(kept.AlphaAt(1, 1), 128);
    EXPECT_EQ(kept.AlphaAt(0, 1), 255);
    // The same half-transparent picture with the flag off: its alpha is dropped on assignment, and
    // the pixel that gave 128 above now counts as a full hit.
    TDibObject notKept(false);
    notKept.AssignBitmap(half);
    EXPECT_FALSE(notKept.HasAlphaChannel());
    EXPECT_EQ(notKept.AlphaAt(1, 1), 255);
}

TEST(DibObject, PosInFrame)
{
    TDibObject dib(false);
    dib.SetSize(100, 50);
    QPointF p;
    // Index -1 addresses the whole picture. A negative X scale mirrors the point across the width,
    // 100 - 10 = 90, while Y stays at 5.
    ASSERT_TRUE(dib.PosInFrame(QPointF(10, 5), -1, 0, false, -1, 1, p));
    EXPECT_EQ(p, QPointF(90, 5));
    // The right edge is exclusive: x = 100 is outside a picture 100 wide.
    EXPECT_FALSE(dib.PosInFrame(QPointF(100, 5), -1, 0, false, 1, 1, p));
    // A uniform strip without a table; a zero frame count is refused, not divided by.
    ASSERT_TRUE(dib.PosInFrame(QPointF(3, 4), 2, 4, false, 1, 1, p));
    EXPECT_EQ(p, QPointF(53, 4));
    // The bool selects frames stacked downwards. Five frames in 50 rows are 10 high, so frame 1
    // starts at Y 10, and the mirrored Y inside it is 10 - 4 = 6. In the horizontal case above,
    // frame 2 of 4 starts at 2 * 25 = 50, giving 50 + 3.
    ASSERT_TRUE(dib.PosInFrame(QPointF(3, 4), 1, 5, true, 1, -1, p));
    EXPECT_EQ(p, QPointF(3, 10 + 6));
    EXPECT_FALSE(dib.PosInFrame(QPointF(3, 4), 1, 0, true, 1, 1, p));

    // From here on the frame table decides, and the passed frame count of 0 no longer causes a
    // refusal. The arguments are the position in the picture, the offset of the trimmed pixels,
    // their size and the untrimmed size.
    dib.AddFrameInfo(QPoint(40, 0), QPoint(3, 4), QSize(20, 30), QSize(32, 40), QStringLiteral("f"));
    const TDexFrameItem* it = dib.GetFrameInfo(0);
    ASSERT_NE(it, nullptr);
    // The flip offset is the margin on the opposite side of the trimmed pixels: 32 - 3 - 20 = 9
    // and 40 - 4 - 30 = 6.
    EXPECT_EQ(it->flipOffset, QPoint(9, 6));
    // The trim offset is subtracted and the stored position added: 5 - 3 + 40 = 42 and 6 - 4 + 0 =
    // 2.
    ASSERT_TRUE(dib.PosInFrame(QPointF(5, 6), 0, 0, false, 1, 1, p));
    EXPECT_EQ(p, QPointF(42, 2));
    // 22 - 3 = 19 is expected to miss, so a hit must lie before the last of the 20 stored columns.
    EXPECT_FALSE(dib.PosInFrame(QPointF(22, 6), 0, 0, false, 1, 1, p));
    // Index 1 is past the single table entry, so the lookup fails instead of falling back to a
    // uniform strip.
    EXPECT_FALSE(dib.PosInFrame(QPointF(5, 6), 1, 0, false, 1, 1, p));
    // Mirrored: measured from the flip offset, mirrored inside the stored pixels.
    ASSERT_TRUE(dib.PosInFrame(QPointF(10, 7), 0, 0, false, -1, -1, p));
    EXPECT_EQ(p, QPointF(20 - 1 + 40, 30 - 1));
}

TEST(DibObject, FramesAndClone)
{
    QImage strip = canvasImage(200, 50);
    {
        // The inner scope destroys the painter, which ends painting before the image is handed on;
        // the other painter scopes serve the same purpose.
        QPainter p(&strip);
        p.fillRect(QRect(50, 0, 50, 50), QColor(0, 255, 0));
    }
    TDibObject dib(true);
    dib.AssignBitmap(strip);
    EXPECT_FALSE(dib.CreateFrames(0, true));
    EXPECT_EQ(dib.FrameCount(), 0);
    // Here true lays the frames out side by side, the reverse of the bool in PosInFrame, where
    // true stacks them. The 200 wide strip is cut into four frames of 50.
    ASSERT_TRUE(dib.CreateFrames(4, true));
    ASSERT_EQ(dib.FrameCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TDexFrameItem* it = dib.GetFrameInfo(i);
        EXPECT_EQ(it->Position, QPoint(50 * i, 0));
        EXPECT_EQ(it->Size, QSize(50, 50));
        EXPECT_EQ(it->Name, QStringLiteral("frame_%1").arg(i));
    }
    EXPECT_EQ(dib.FrameWidth(), 50);
    EXPECT_EQ(dib.GetFrameInfo(4), nullptr);
    EXPECT_EQ(dib.GetFrameInfo(-1), nullptr);
    auto clone = dib.CloneFrame(1);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Width(), 50);
    EXPECT_EQ(clone->Image().pixel(25, 25), 0xFF00FF00u);
    // The strip as a whole has transparent parts, but frame 1 is solid green, so the clone's alpha
    // state follows its own pixels and not the source's.
    EXPECT_FALSE(clone->HasAlphaChannel());
    EXPECT_EQ(dib.CloneFrame(9), nullptr);

    TDexFrameList list;
    list.FWidth = 10;
    list.FHeight = 7;
    TDexFrameItem item;
    item.Position = QPoint(3, 5);
    item.Offset = QPoint(1, 1);
    item.Size = QSize(5, 3);
    item.OriginSize = QSize(10, 7);
    list.Add(item);
    // Two roundings are at work: positions and the list's own size round halves to even, while
    // item sizes add 0.5 and truncate. The same height of 7 therefore becomes 11 in OriginSize but
    // 10 in FHeight.
    list.Scale(1.5f);
    const TDexFrameItem* s = list.GetFrameItem(0);
    EXPECT_EQ(s->Position, QPoint(4, 8)); // 4.5 rounds to even 4, 7.5 to 8
    EXPECT_EQ(s->Size, QSize(8, 5));      // trunc(7.5 + 0.5), trunc(4.5 + 0.5)
    EXPECT_EQ(s->OriginSize, QSize(15, 11));
    // The flip offset has to be derived again from the scaled values. Scaling the old margin, 10 -
    // 1 - 5 = 4, would give 6, but the rounded parts leave 15 - 2 - 8 = 5.
    EXPECT_EQ(s->flipOffset, QPoint(15 - 2 - 8, 11 - 2 - 5));
    EXPECT_EQ(list.FWidth, 15);
    EXPECT_EQ(list.FHeight, 10); // 10.5 to even
}

TEST(DibObject, ResizeScaleAndCreateScaleKeepTheWholeSource)
{
    QImage src = solid(4, 4, 0xFF0000FFu);
    src.setPixel(3, 3, 0xFFFF0000u); // last column and row carry a marker
    TDibObject dib(false);
    dib.AssignBitmap(src);

    TDibObject resized(false);
    resized.CopyFrom(dib);
    // ResizeTo changes the canvas without stretching: the marker stays at (3, 3) and the added
    // columns and row are transparent.
    resized.ResizeTo(6, 5);
    EXPECT_EQ(resized.Width(), 6);
    EXPECT_EQ(resized.Image().pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(resized.Image().pixel(4, 4), 0u);
    EXPECT_EQ(resized.AlphaAt(5, 4), 0);

    auto scaled = dib.CreateScale(8, 8);
    EXPECT_EQ(scaled->Width(), 8);
    EXPECT_EQ(qAlpha(scaled->Image().pixel(7, 7)), 255); // no transparent last row/column
    // A threshold is used instead of an exact colour, which leaves room for filtering to blend the
    // marker with its blue neighbours.
    EXPECT_GT(qRed(scaled->Image().pixel(7, 7)), 200);
    EXPECT_FALSE(scaled->HasAlphaChannel());

    TDibObject rescaled(false);
    rescaled.CopyFrom(dib);
    rescaled.CreateFrames(2, true);
    // Rescale must carry the frame table along with the pixels: the width goes from 4 to 10 and
    // each frame from 2 to 5.
    rescaled.Rescale(2.5f);
    EXPECT_EQ(rescaled.Width(), 10);
    EXPECT_EQ(rescaled.FrameWidth(), 5);

    TDibObject grown(false);
    grown.ResizeTo(3, 2); // no picture yet: acts as SetSize
    EXPECT_EQ(grown.Height(), 2);
    EXPECT_TRUE(grown.HasAlphaChannel());
}

TEST(DibObject, ThumbnailFitsAndCentres)
{
    TDibObject dib(false);
    dib.AssignBitmap(solid(40, 20, 0xFFFFFFFFu));
    // The 40 x 20 picture is halved to 20 x 10 to keep its proportions and centred, so it covers
    // rows 5 to 14; rows 2 and 17 fall in the transparent bands.
    const QImage thumb = dib.CreateThumbnail(20, 20);
    EXPECT_EQ(thumb.size(), QSize(20, 20));
    EXPECT_EQ(qAlpha(thumb.pixel(10, 2)), 0);
    EXPECT_EQ(thumb.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(qAlpha(thumb.pixel(10, 17)), 0);
}

TEST(DibObject, NinePatchCells)
{
    // A 3 x 3 source with a distinct colour per cell and insets of 1.
    QImage src(3, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, qRgb(40 + 80 * x, 40 + 80 * y, 7));
    TDibObject dib(false);
    dib.AssignBitmap(src);
    // The four values are distances from the edges, not corners of a rectangle; read as corners
    // they would enclose nothing.
    dib.CapInsets = TRect{1, 1, 1, 1};
    for (float scale : {1.0f, 0.5f}) {
        QImage out = canvasImage(40, 40);
        {
            QPainter p(&out);
            dib.Draw9Patches(p, QRectF(0, 0, 40, 40), scale, 1.0f);
        }
        // Insets are divided by the scale: an inset of 1 is 1 canvas pixel thick at scale 1 and 2
        // pixels at scale 0.5. Probing at b / 2 from an edge stays inside the border in both
        // cases.
        const int b = int(1 / scale); // border thickness on the canvas
        EXPECT_EQ(out.pixel(20, 20), src.pixel(1, 1)) << scale;
        EXPECT_EQ(out.pixel(20, b / 2), src.pixel(1, 0)) << scale;
        EXPECT_EQ(out.pixel(39 - b / 2, 39 - b / 2), src.pixel(2, 2)) << scale;
        EXPECT_EQ(out.pixel(b / 2, 20), src.pixel(0, 1)) << scale;
    }
    dib.CapInsets = TRect{};
    QImage out = canvasImage(10, 10);
    {
        QPainter p(&out);
        dib.Draw9Patches(p, QRectF(0, 0, 10, 10), 1.0f, 1.0f);
    }
    // Insets 0: only the centre piece, stretched over everything.
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(out.pixel(9, 9)), 255);
    QImage none = canvasImage(10, 10);
    {
        QPainter p(&none);
        dib.Draw9Patches(p, QRectF(0, 0, 10, 10), 0.0f, 1.0f); // no division by a zero scale
    }
    EXPECT_EQ(qAlpha(none.pixel(5, 5)), 0);
}

TEST(DibObject, DrawFramePlacesTrimmedPixels)
{
    QImage atlas = canvasImage(20, 10);
    {
        QPainter p(&atlas);
        p.fillRect(QRect(10, 0, 4, 4), QColor(255, 0, 0));
    }
    TDibObject dib(false);
    dib.AssignBitmap(atlas);
    dib.AddFrameInfo(QPoint(10, 0), QPoint(2, 3), QSize(4, 4), QSize(8, 8), QString());
    QImage out = canvasImage(30, 30);
    {
        QPainter p(&out);
        // Offset and size are both divided by the scale. At 0.5 the offset (2, 3) becomes (4, 6)
        // and the 4 x 4 pixels become 8 x 8, so red covers X 9 to 16 and Y 11 to 18. The probes at
        // X 8 and X 18 lie on either side.
        dib.DrawFrame(p, QPointF(5, 5), 0, 0.5f, 1.0f);
    }
    EXPECT_EQ(out.pixel(5 + 4 + 1, 5 + 6 + 1), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(out.pixel(5 + 4 - 1, 5 + 6 + 1)), 0);
    EXPECT_EQ(qAlpha(out.pixel(5 + 4 + 9, 5 + 6 + 1)), 0);
}

TEST(LargeImage, SplitTable)
{
    // Regions are left, top, right and bottom with the last two exclusive, so neighbouring tiles
    // share a boundary value. The final tile takes the remainder, as small as 1 column for 2049 at
    // a limit of 1024.
    struct Case { int w, h, max; std::vector<TRect> regions; };
    const Case cases[] = {
        {2049, 500, 1024, {{0, 0, 1024, 500}, {1024, 0, 2048, 500}, {2048, 0, 2049, 500}}},
        {500, 3000, 1024, {{0, 0, 500, 1024}, {0, 1024, 500, 2048}, {0, 2048, 500, 3000}}},
        {800, 600, 1024, {{0, 0, 800, 600}}},
        {3000, 3000, 0, {{0, 0, 3000, 3000}}}, // no limit: one tile, never an endless cut
    };
    for (const auto& c : cases) {
        TLargeImage li(c.max);
        li.SplitFromBitmap(solid(c.w, c.h, 0xFF808080u));
        ASSERT_EQ(li.SubImageCount(), int(c.regions.size())) << c.w << 'x' << c.h;
        for (std::size_t i = 0; i < c.regions.size(); ++i) {
            EXPECT_EQ(li.Item(int(i)).Region, c.regions[i]) << c.w << 'x' << c.h << " tile " << i;
            EXPECT_EQ(li.Item(int(i)).Width(), c.regions[i].Width());
        }
        EXPECT_EQ(li.Width(), c.w);
        EXPECT_EQ(li.Height(), c.h);
    }
    TDibObject dib(false);
    dib.AssignBitmap(solid(500, 3000, 0xFF808080u));
    dib.RequireForLargeImage(1024);
    ASSERT_NE(dib.LargeImage(), nullptr);
    EXPECT_EQ(dib.LargeImage()->SubImageCount(), 3);
    EXPECT_TRUE(dib.UsingLargeImage());
}

// Pictures added from files are cut in the direction asked for, then laid end to end.
TEST(LargeImage, AddBitmapFromFileCutsAndLaysOutStrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strip.png"));
    QImage pic = solid(30, 10, 0xFF0000FFu);
    {
        QPainter p(&pic);
        p.fillRect(QRect(24, 8, 6, 2), QColor(255, 0, 0));
    }
    ASSERT_TRUE(pic.save(file));
    // Across the cut, a region's extent is the limit and not the picture's: 8 or 40 for a picture
    // 30 wide. Along the cut it follows the pixels, so the last of the four side-by-side tiles is
    // 30 - 24 = 6 wide.
    struct Case { int max; bool vertical; std::vector<TRect> regions; };
    const Case cases[] = {
        {8, true, {{0, 0, 8, 8}, {0, 8, 8, 10}}},
        {8, false, {{0, 0, 8, 8}, {8, 0, 16, 8}, {16, 0, 24, 8}, {24, 0, 30, 8}}},
        {40, true, {{0, 0, 40, 10}}},
    };
    for (const auto& c : cases) {
        TLargeImage li(c.max);
        ASSERT_TRUE(li.AddBitmapFromFile(file, c.vertical));
        ASSERT_EQ(li.SubImageCount(), int(c.regions.size())) << c.max << ' ' << c.vertical;
        for (std::size_t i = 0; i < c.regions.size(); ++i)
            EXPECT_EQ(li.Item(int(i)).Region, c.regions[i]) << c.max << ' ' << c.vertical << " tile " << i;
        EXPECT_EQ(li.Width(), 30);
        EXPECT_EQ(li.Height(), 10);
        // The red marker sits in the picture's bottom right corner, so finding it in the last tile
        // shows that no pixels were lost. The item's Width and Height have to match its image
        // here, because the region can be narrower or wider.
        const TLargeImageItem& last = li.Item(li.SubImageCount() - 1);
        EXPECT_EQ(last.Image.pixel(last.Width() - 1, last.Height() - 1), 0xFFFF0000u);
    }
    TLargeImage none(8);
    EXPECT_FALSE(none.AddBitmapFromFile(dir.filePath(QStringLiteral("missing.png")), true));
    EXPECT_EQ(none.SubImageCount(), 0);
}

TEST(LargeImage, DrawPlacesTilesByScale)
{
    TLargeImage li(100);
    QImage two = solid(100, 200, 0xFF0000FFu);
    {
        QPainter p(&two);
        p.fillRect(QRect(0, 100, 100, 100), QColor(255, 0, 0));
    }
    li.SplitFromBitmap(two);
    ASSERT_EQ(li.SubImageCount(), 2);
    QImage out = canvasImage(50, 60);
    {
        QPainter p(&out);
        // The source rectangle is mapped onto the destination, so Y shrinks by 50 / 200 and the
        // tile boundary at 100 lands on 25. Row 55 is below the destination and must stay clear.
        li.Draw(p, QRectF(0, 0, 100, 200), QRectF(0, 0, 50, 50), 1.0f);
    }
    // The second tile starts at Y 25 and is 25 high.
    EXPECT_EQ(out.pixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(10, 30), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(out.pixel(10, 55)), 0);
    QImage empty = canvasImage(5, 5);
    {
        QPainter p(&empty);
        li.Draw(p, QRectF(0, 0, 0, 0), QRectF(0, 0, 5, 5), 1.0f); // empty source: nothing
    }
    EXPECT_EQ(qAlpha(empty.pixel(2, 2)), 0);
}

TEST(DibObject, MakeFramesFromFilesAndFileLoading)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(solid(10, 4, 0xFFFF0000u).save(a));
    ASSERT_TRUE(solid(6, 8, 0xFF00FF00u).save(b));
    TDibObject dib(false);
    // Cells take the largest width and height among the loaded files, 10 and 8. The missing file
    // is skipped without leaving a gap, so b's cell starts at X 10 and the width is 2 * 10. The
    // frame table stays empty; a caller that needs frames has to create them.
    dib.MakeFramesFromFiles({a, dir.filePath(QStringLiteral("missing.png")), b});
    EXPECT_EQ(dib.Width(), 20);
    EXPECT_EQ(dib.Height(), 8);
    EXPECT_EQ(dib.FrameCount(), 0);
    EXPECT_EQ(dib.Image().pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(dib.Image().pixel(12, 7), 0xFF00FF00u);
    EXPECT_EQ(dib.AlphaAt(2, 6), 0);

    TDibObject loaded(false);
    QString backslashed = a;
    EXPECT_TRUE(loaded.LoadFromFile(backslashed));
    EXPECT_EQ(loaded.Width(), 10);
    // A failed load also discards the picture loaded before it, so the object ends up empty
    // instead of keeping old pixels.
    EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(loaded.IsEmpty());
    const QString garbage = dir.filePath(QStringLiteral("bad.png"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The data starts with a PNG signature, so the failure has to come from the broken content
        // and not from an unknown file type. The scope closes the file, which flushes it before it
        // is loaded.
        f.write("\x89PNG\r\n\x1a\n garbage");
    }
    EXPECT_FALSE(loaded.LoadFromFile(garbage));
}

// Headerless device-independent bitmaps of the header forms and depths old records hold.
TEST(DibObject, AssignDibForms)
{
    // 8-bit with a colour table of two entries: rows bottom-up, padded to 4.
    QByteArray pal8 = fx::Le().u32(40).i32(3).i32(2).u16(1).u16(8).u32(0).u32(8).i32(0).i32(0).u32(2).u32(0)
                          .u8(0).u8(0).u8(255).u8(0)   // entry 0: red (blue, green, red, 0)
                          .u8(255).u8(0).u8(0).u8(0)   // entry 1: blue
                          .u8(1).u8(1).u8(1).u8(0xEE)  // bottom row: blue blue blue
                          .u8(0).u8(1).u8(0).u8(0xEE)  // top row: red blue red
                          .b;
    // The oldest 12-byte header, 24 bits, 16-bit sizes.
    QByteArray core = fx::Le().u32(12).u16(2).u16(1).u16(1).u16(24).u8(0).u8(255).u8(0).u8(255).u8(255).u8(255)
                          .u16(0).b;
    // 32 bits with colour masks after the 40-byte header.
    QByteArray fields = fx::Le().u32(40).i32(1).i32(1).u16(1).u16(32).u32(3).u32(4).i32(0).i32(0).u32(0).u32(0)
                            .u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0x00203040).b;
    // The point is given in top-down picture coordinates, so the first stored row of a bottom-up
    // bitmap is found at the largest Y.
    struct Case { const char* what; QByteArray dib; int w, h; QPoint at; QRgb expected; };
    const Case cases[] = {
        {"8-bit palette", pal8, 3, 2, QPoint(0, 0), 0xFFFF0000u},
        {"8-bit palette, bottom row", pal8, 3, 2, QPoint(2, 1), 0xFF0000FFu},
        {"core header", core, 2, 1, QPoint(0, 0), 0xFF00FF00u},
        {"core header, second pixel", core, 2, 1, QPoint(1, 0), 0xFFFFFFFFu},
        {"bit fields", fields, 1, 1, QPoint(0, 0), 0xFF203040u},
        {"24-bit", fx::dib24(2, 2, fx::oldPixels()), 2, 2, QPoint(0, 1), 0xFF0000FFu},
    };
    for (const auto& c : cases) {
        // Alpha is kept here, yet the bit-field pixel 0x00203040 must come out as 0xFF203040: its
        // masks cover just red, green and blue, so the zero top byte is not taken as transparency.
        TDibObject dib(true);
        ASSERT_TRUE(dib.AssignDib(c.dib.constData(), std::size_t(c.dib.size()))) << c.what;
        EXPECT_EQ(dib.Width(), c.w) << c.what;
        EXPECT_EQ(dib.Height(), c.h) << c.what;
        EXPECT_EQ(dib.Image().pixel(c.at), c.expected) << c.what;
    }
    TDibObject bad(false);
    // A table of 0x40000000 entries at 4 bytes each is 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic. The count has to be checked against the data length without that wrap.
    const QByteArray hugeTable = fx::Le().u32(40).i32(1).i32(1).u16(1).u16(8).u32(0).u32(0).i32(0).i32(0)
                                     .u32(0x40000000).u32(0).b;
    EXPECT_FALSE(bad.AssignDib(hugeTable.constData(), std::size_t(hugeTable.size())));
    // The declared header size of 5 is below the smallest form of 12. The length is passed
    // explicitly because the bytes contain zeros.
    EXPECT_FALSE(bad.AssignDib("\x05\x00\x00\x00", 4));
    EXPECT_FALSE(bad.AssignDib(nullptr, 0));
    EXPECT_TRUE(bad.IsEmpty());
}
