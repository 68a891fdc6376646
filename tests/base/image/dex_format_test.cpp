/*
 * Pins down the byte layout of the picture record and of the tiled encoding, and how readers and
 * writers behave on sound and damaged input. Hand-built bytes from the fx helpers are loaded into
 * TDibObject or TLargeImage, while pictures placed in an object are encoded and their fields read
 * back at fixed offsets. Many tests send the same bytes through both a ByteReader and a QIODevice,
 * since the two differ on failure: the buffer reader goes back to its start, while a stream stays
 * behind what it consumed. Tests share no mutable state, so their order does not matter.
 */
#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "base/core/general_types.h"
#include "base/image/large_image.h"
#include "image/dex_fixtures.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace lumora::base;

namespace {

// Works on a raw pointer, so the offset and the three bytes after it must lie inside the array.
// Offsets are plain byte positions and need no alignment: the picture size, for one, sits at 14.
std::uint32_t u32At(const QByteArray& b, qsizetype at) { return readU32(b.constData() + at); }
std::uint16_t u16At(const QByteArray& b, qsizetype at) { return readU16(b.constData() + at); }
std::int32_t i32At(const QByteArray& b, qsizetype at) { return readI32(b.constData() + at); }

// Alpha is 255 throughout, which lets the writer leave out the alpha plane and store an alpha size
// of 0.
QImage opaque(int w, int h) { return fx::pattern(w, h, false); }

// Skips the 24-byte header to reach the encoded picture. The magic is compared only up to its
// terminating NUL, so it cannot itself contain a zero byte.
bool pictureStartsWith(const QByteArray& record, const char* magic)
{
    return record.mid(24).startsWith(magic);
}

// Reads a record from a buffer and reports where the reader stopped.
bool loadBuffer(TDibObject& dib, const QByteArray& bytes, std::size_t* pos = nullptr)
{
    // The reader starts at 0, so the reported position equals the number of bytes consumed, and 0
    // after a refusal means that nothing was taken.
    ByteReader r(bytes);
    const bool ok = dib.LoadFromBuffer(r);
    if (pos)
        *pos = r.pos();
    return ok;
}

// Same contract as loadBuffer, but through a device. The position after a failure is not
// comparable with the buffer reader's, as a stream is not wound back.
bool loadStream(TDibObject& dib, const QByteArray& bytes, qint64* pos = nullptr)
{
    // QBuffer takes a pointer to a non-const array, hence the copy, which must be declared first
    // so that it outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    const bool ok = dib.LoadFromStream(&buf);
    if (pos)
        *pos = buf.pos();
    return ok;
}

} // namespace

TEST(DexWriter, HeaderLayoutForJpegAndPng)
{
    // The constructor flag says whether loading keeps a separate alpha buffer beside the picture;
    // the picture's own pixels carry their alpha either way.
    TDibObject dib(false);
    dib.AssignBitmap(opaque(8, 6));
    // One value on each side of the switch: below 100 the picture is stored as JPEG with bit 24,
    // at 100 as PNG with bit 32.
    for (int quality : {90, 100}) {
        const QByteArray rec = dib.EncodeDex(quality);
        ASSERT_GE(rec.size(), 24) << quality;
        EXPECT_EQ(u32At(rec, 0), 0xDE0Au);
        EXPECT_EQ(u32At(rec, 4), 0x00030000u);
        EXPECT_EQ(u32At(rec, 8), std::uint32_t(rec.size()));
        EXPECT_EQ(u16At(rec, 12), quality < 100 ? 24 : 32);
        // With no alpha plane and no frames the picture fills the rest of the record, so its size
        // is the total less the 24 header bytes.
        EXPECT_EQ(u32At(rec, 14), std::uint32_t(rec.size() - 24));
        EXPECT_EQ(u32At(rec, 18), 0u); // opaque: no alpha plane
        EXPECT_EQ(std::uint8_t(rec[22]), 24);
        EXPECT_EQ(std::uint8_t(rec[23]), 0);
        // From here on, the size query and the different save routes must agree with EncodeDex on
        // the byte count, since a caller may size its buffer from one and write with another.
        EXPECT_EQ(dib.GetDEXSize(quality), rec.size());
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        EXPECT_EQ(dib.SaveDibExToStream(&buf, quality), rec.size());
        QByteArray appended("x");
        EXPECT_EQ(dib.SaveDexToBuffer(appended, quality), rec.size());
        // This overload appends and returns only what it added: the one byte already there stays,
        // giving size + 1.
        EXPECT_EQ(appended.size(), rec.size() + 1);
        QByteArray room(rec.size(), '\0');
        // The raw-pointer overload gets the room available. One byte too few yields 0 rather than
        // a partial record, and exactly enough succeeds.
        EXPECT_EQ(dib.SaveDexToBuffer(room.data(), room.size() - 1, quality), 0);
        EXPECT_EQ(dib.SaveDexToBuffer(room.data(), room.size(), quality), rec.size());
        EXPECT_EQ(room, rec);
    }
    EXPECT_TRUE(pictureStartsWith(dib.EncodeDex(90), "\xFF\xD8"));
    EXPECT_TRUE(pictureStartsWith(dib.EncodeDex(100), "\x89PNG"));
    TDibObject empty(false);
    // An object without a picture has no valid record, because a picture size of 0 is refused on
    // reading. The writers therefore give empty output and a count of 0.
    EXPECT_TRUE(empty.EncodeDex(90).isEmpty());
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_EQ(empty.SaveDibExToStream(&buf, 90), 0);
}

TEST(DexWriter, FrameTableLayout)
{
    TDibObject dib(false);
    dib.AssignBitmap(opaque(20, 10));
    // Splits the 20 x 10 picture into two frames of 10 x 10, side by side and named frame_0 and
    // frame_1. The frame added next is the third and has no name.
    ASSERT_TRUE(dib.CreateFrames(2, true));
    dib.AddFrameInfo(QPoint(1, 2), QPoint(3, 4), QSize(5, 6), QSize(7, 8), QString());
    const QByteArray rec = dib.EncodeDex(100);
    EXPECT_EQ(std::uint8_t(rec[23]), 1);
    // The table has no stored offset: it follows the picture and the alpha plane directly, so its
    // start is 24 plus both stored sizes.
    const qsizetype t = 24 + qsizetype(u32At(rec, 14)) + qsizetype(u32At(rec, 18));
    // The table header takes 20 bytes. An item takes eight 32-bit numbers and a 16-bit name count,
    // 34 bytes in all; a 7-character name adds 14 and its NUL 2, making 50. Altogether 20 + 2 * 50
    // + 34 = 154.
    const int expectedTable = 20 + 2 * (36 + 14) + 34;
    ASSERT_EQ(rec.size(), t + expectedTable);
    EXPECT_EQ(u32At(rec, 8), std::uint32_t(rec.size()));
    EXPECT_EQ(u32At(rec, t), 0x00DEFDEFu);
    EXPECT_EQ(i32At(rec, t + 4), 10);
    EXPECT_EQ(i32At(rec, t + 8), 10);
    EXPECT_EQ(u16At(rec, t + 12), 20);
    // The table's size field counts its own 20-byte header as well as the items.
    EXPECT_EQ(u32At(rec, t + 14), std::uint32_t(expectedTable));
    EXPECT_EQ(u16At(rec, t + 18), 3);
    // Second item: frame_1 at (10, 0), 10 x 10, name of 7 characters and its NUL.
    const qsizetype second = t + 20 + 50;
    EXPECT_EQ(i32At(rec, second), 10);
    EXPECT_EQ(i32At(rec, second + 16), 10);
    // The count is in bytes and includes the terminator: 2 * 7 + 2 = 16.
    EXPECT_EQ(u16At(rec, second + 32), 16);
    // The literal is split before the digit because "\01" would be read as a single octal escape,
    // losing a byte. The explicit length 16 keeps the embedded zeros.
    EXPECT_EQ(rec.mid(second + 34, 16), QByteArray("f\0r\0a\0m\0e\0_\0" "1\0\0\0", 16));
    // Third item: no name, 34 bytes, count 0.
    const qsizetype third = second + 50;
    EXPECT_EQ(u16At(rec, third + 32), 0);
    EXPECT_EQ(rec.size() - third, 34);

    // A name whose byte count does not fit the 16-bit field cannot be stored: no record
    // rather than one whose items the reader would take apart at the wrong places.
    dib.AddFrameInfo(QPoint(0, 0), QPoint(0, 0), QSize(1, 1), QSize(1, 1), QString(32767, u'x'));
    // 32767 characters need 2 * 32767 + 2 = 65536 bytes, one more than 65535, the largest count
    // the field holds. Cut to 16 bits it would read as 0, that is, as no name.
    EXPECT_TRUE(dib.EncodeDex(100).isEmpty());
    EXPECT_EQ(dib.GetDEXSize(100), 0);
    QByteArray table;
    EXPECT_EQ(dib.Frames()->SaveToBuffer(table), 0);
    EXPECT_TRUE(table.isEmpty());
}

// Proves that the stored counts steer the reader and that it stops exactly at the end of the
// record, so that data placed behind it can still be read.
TEST(DexReader, HandBuiltPngRecordWithFramesAndTrailingBytes)
{
    const QImage img = fx::pattern(6, 4, true);
    const QByteArray png = fx::encoded(img, "png");
    // An item whose name holds a NUL before its end and an odd byte count: the stored count
    // decides the step to the next item.
    QByteArray odd = fx::Le().i32(0).i32(0).i32(0).i32(0).i32(3).i32(4).i32(3).i32(4).u16(7)
                         .raw(QByteArray("a\0\0\0b\0c", 7)).b;
    // The table's size field is 0 here and both frames are still expected, so the reader has to
    // find its way by the item count and the name counts, not by that field.
    const QByteArray table = fx::Le().u32(0x00DEFDEF).i32(3).i32(4).u16(20).u32(0).u16(2).raw(odd)
                                 .raw(fx::frameItem({3, 0, 0, 0, 3, 4, 3, 4, QStringLiteral("second")})).b;
    const QByteArray rec = fx::record3(png, 32, {}, table);
    for (bool stream : {false, true}) {
        TDibObject dib(true);
        const QByteArray bytes = rec + QByteArray("NEXT");
        std::size_t bpos = 0;
        qint64 spos = 0;
        ASSERT_TRUE(stream ? loadStream(dib, bytes, &spos) : loadBuffer(dib, bytes, &bpos)) << stream;
        // The four bytes of "NEXT" must remain unread on both routes.
        EXPECT_EQ(stream ? std::size_t(spos) : bpos, std::size_t(rec.size())) << stream;
        EXPECT_EQ(dib.Width(), 6);
        EXPECT_EQ(dib.Height(), 4);
        // Column 5 of this 6-wide pattern has alpha 5 * 255 / 5 = 255. Being opaque, the pixel
        // loses nothing when PNG stores it unpremultiplied, so an exact comparison is fair.
        EXPECT_EQ(dib.Image().pixel(5, 2), img.pixel(5, 2));
        EXPECT_EQ(dib.AlphaAt(0, 0), qAlpha(img.pixel(0, 0)));
        EXPECT_FALSE(dib.IsOldFormat());
        ASSERT_EQ(dib.FrameCount(), 2);
        // Seven bytes are stepped over, but the name itself ends at its first NUL character.
        EXPECT_EQ(dib.GetFrameInfo(0)->Name, QStringLiteral("a"));
        EXPECT_EQ(dib.GetFrameInfo(1)->Name, QStringLiteral("second"));
        EXPECT_EQ(dib.GetFrameInfo(1)->Position, QPoint(3, 0));
        EXPECT_EQ(dib.FrameWidth(), 3);
        // Through our writer and back: the same pixels and frames.
        TDibObject again(true);
        ASSERT_TRUE(again.LoadFromBuffer(dib.EncodeDex(100)));
        EXPECT_EQ(again.Image(), dib.Image());
        EXPECT_EQ(*again.Frames(), *dib.Frames());
    }
}

TEST(DexReader, FrameSizesBeyondThePictureLimitAreRefusedWithTheRecord)
{
    // A tiny picture whose frame table asks for frames of 2 x 100,663,298 pixels (about
    // 800 MB each clone): refused, as a picture of that size is. Above 16 MiB of pixels a
    // frame needs as many stored bytes as a picture of its size would.
    const QByteArray png = fx::encoded(fx::pattern(2, 2, false), "png");
    const std::vector<fx::Frame> one{{0, 0, 0, 0, 2, 2, 2, 2, QString()}};
    // The limit is tested on both sides at four bytes per pixel: 2048 x 2048 is exactly 16,777,216
    // bytes and passes, while 2049 x 2048 is 8192 bytes more and fails. The largest int squared,
    // times four, does not even fit a signed 64-bit number. Frames of 0 x 0 are allowed.
    struct Case {
        int fw, fh;
        bool ok;
    } cases[] = {{2, 100663298, false}, {100663298, 2, false}, {-1, 2, false}, {2, -1, false},
                 {0x7FFFFFFF, 0x7FFFFFFF, false}, {8192, 8192, false}, {2049, 2048, false},
                 {2048, 2048, true}, {0, 0, true}, {2, 2, true}};
    for (const Case& c : cases) {
        const QByteArray rec = fx::record3(png, 24, {}, fx::frameTable(c.fw, c.fh, one));
        for (bool stream : {false, true}) {
            TDibObject dib(true);
            EXPECT_EQ(stream ? loadStream(dib, rec) : loadBuffer(dib, rec), c.ok) << c.fw << "x" << c.fh;
            // A bad frame size costs the whole record: the object must not keep the picture,
            // although that part was decodable.
            EXPECT_EQ(dib.IsEmpty(), !c.ok);
        }
    }
}

TEST(DexReader, FramesAtTheIntLimitsCloneDrawAndHitTestWithoutOverflow)
{
    // Positions, offsets and sizes near the limits of int: the frame rectangle and the
    // point test are computed without overflow, and what lies outside the picture or the
    // frame is left out.
    const QImage img = fx::solid(4, 4, 0xFF2040C0u);
    const QByteArray png = fx::encoded(img, "png");
    // The smallest int is written as a subtraction because 0x80000000 has type unsigned int, and
    // negating it would not give a negative number.
    constexpr int kMax = 0x7FFFFFFF, kMin = -0x7FFFFFFF - 1;
    // The values run in the order px, py, ox, oy, w, h, ow, oh. Frame 0 starts outside the
    // picture; frame 3 lies inside it, but its offset pushes the pixels out of the frame.
    const std::vector<fx::Frame> frames{
        {kMax, kMax, 0, 0, kMax, kMax, 4, 4, QString()},
        {kMin, kMin, kMax, kMax, kMax, kMax, kMax, kMax, QString()},
        {-2, -2, kMin, kMin, kMin, kMin, kMin, kMin, QString()},
        {0, 0, kMax, 0, 4, 4, 4, 4, QString()},
        {-2, 1, 1, 0, 4, 2, 4, 4, QString()}, // partly left of the picture: cut
    };
    const QByteArray rec = fx::record3(png, 24, {}, fx::frameTable(4, 4, frames));
    TDibObject dib(true);
    ASSERT_TRUE(loadBuffer(dib, rec));
    ASSERT_EQ(dib.FrameCount(), int(frames.size()));
    QImage target(16, 16, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    for (int i = 0; i < dib.FrameCount(); ++i) {
        auto clone = dib.CloneFrame(i);
        ASSERT_NE(clone, nullptr) << i;
        // The clone takes its size from the 4 x 4 in the table header, not from the item's own
        // width and height, which are near the int limits here.
        EXPECT_EQ(clone->Width(), 4) << i;
        dib.DrawFrame(painter, QPointF(2, 2), i, 1.0f, 1.0f);
        QPointF p;
        // Results are ignored on purpose: a point at the int limits, combined with either sign,
        // only has to get through the arithmetic.
        for (double dx : {-1.0, 1.0})
            for (QPointF at : {QPointF(0, 0), QPointF(1, 1), QPointF(kMax, kMin), QPointF(kMin, kMax)})
                dib.PosInFrame(at, i, 0, false, dx, dx, p);
    }
    painter.end();
    // Frames 0 to 3 hold no pixel of the picture inside their frame.
    for (int i = 0; i < 4; ++i) {
        const QImage c = dib.CloneFrame(i)->Image();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(qAlpha(c.pixel(x, y)), 0) << i << x << y;
    }
    // Frame 4: the stored columns -2..1 of rows 1..2, of which 0..1 lie in the picture, at
    // offset (1, 0) + 2.
    const QImage c = dib.CloneFrame(4)->Image();
    // The two visible columns go to x = 1 + 2 = 3 and to 4. The clone is 4 wide, so column 4 falls
    // away and a single column, two rows high, remains.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qAlpha(c.pixel(x, y)), (x == 3 && y < 2) ? 255 : 0) << x << y;
    // Drawn, frame 4's cut (columns 0..1, rows 1..2) lands at (2 + 1 + 2, 2 + 0), two by
    // two; nothing else reaches the target.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(target.pixel(x, y), (x >= 5 && x < 7 && y >= 2 && y < 4) ? 0xFF2040C0u : 0u) << x << y;
    QPointF p;
    // A frame whose size is the smallest int has no point on it.
    EXPECT_FALSE(dib.PosInFrame(QPointF(0, 0), 2, 0, false, 1, 1, p));
}

TEST(DexReader, HandBuiltJpegRecordWithAlphaPlane)
{
    // A width of 5 is no multiple of 4, so a reader that expected padded rows in the plane would
    // go wrong from the second row on. The plane is w * h bytes, top row first.
    const int w = 5, h = 3;
    QImage colour(w, h, QImage::Format_RGB32);
    colour.fill(qRgb(200, 100, 50));
    const QByteArray jpeg = fx::encoded(colour, "jpeg", 95);
    QByteArray plane;
    // Neighbouring pixels differ by 17, from 0 up to 14 * 17 = 238, so a plane that is shifted or
    // flipped shows up at once.
    for (int i = 0; i < w * h; ++i)
        plane.append(char(i * 17));
    const QByteArray rec = fx::record3(jpeg, 24, fx::zlib(plane));
    for (bool keep : {true, false}) {
        TDibObject dib(keep);
        ASSERT_TRUE(loadBuffer(dib, rec)) << keep;
        ASSERT_EQ(dib.Width(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = std::uint8_t(plane[y * w + x]);
                const QRgb p = dib.Image().pixel(x, y);
                // The plane is applied to the picture whether or not the object keeps a separate
                // buffer.
                EXPECT_EQ(qAlpha(p), a) << x << ',' << y;
                // Pixels are premultiplied, so a colour channel can never exceed its alpha; a
                // larger value would mean that the plane was set without scaling the colours.
                EXPECT_LE(qRed(p), a);
                if (a == 255) {
                    EXPECT_NEAR(qRed(p), 200, 6);
                }
                // Without a kept buffer AlphaAt answers 255 everywhere, even where the pixel
                // itself is translucent.
                EXPECT_EQ(dib.AlphaAt(x, y), keep ? a : 255);
            }
        EXPECT_EQ(dib.HasAlphaChannel(), keep);
    }
}

TEST(DexReader, OldVersionsDecodeToTheSamePixels)
{
    const QByteArray dib = fx::dib24(2, 2, fx::oldPixels());
    // The colour table's length moves the start of the pixel rows: 0 and 256 both put it at 40 +
    // 1024 = 1064, 16 at 40 + 64 = 104. With 16 entries the values 255, 128 and 64 lie beyond the
    // table, so they must be taken as alpha directly and not looked up.
    for (unsigned colorsUsed : {0u, 256u, 16u}) {
        const QByteArray alpha = fx::dib8(2, 2, fx::oldAlpha(), colorsUsed);
        // Reset for each table length, so the picture from the first version and route becomes the
        // reference for the other three combinations.
        QImage first;
        for (std::uint32_t version : {0x00010000u, 0x00020000u}) {
            const QByteArray rec = fx::recordOld(version, dib, alpha);
            for (bool stream : {false, true}) {
                TDibObject obj(true);
                ASSERT_TRUE(stream ? loadStream(obj, rec) : loadBuffer(obj, rec)) << version;
                EXPECT_TRUE(obj.IsOldFormat());
                ASSERT_EQ(obj.Width(), 2);
                ASSERT_EQ(obj.Height(), 2);
                // Colours are compared unpremultiplied. Scaling by alpha 128 and back rounds,
                // hence the tolerance of 2 on green; at alpha 255 the red is exact.
                const QImage straight = obj.Image().convertToFormat(QImage::Format_ARGB32);
                EXPECT_EQ(straight.pixel(0, 0), qRgba(255, 0, 0, 255));
                EXPECT_EQ(qAlpha(straight.pixel(1, 0)), 128);
                EXPECT_NEAR(qGreen(straight.pixel(1, 0)), 255, 2);
                // Alpha 0 belongs to the lower left pixel. Both bitmaps store the bottom row
                // first, so forgetting to flip either one would move it to the top.
                EXPECT_EQ(qAlpha(straight.pixel(0, 1)), 0);
                EXPECT_EQ(qAlpha(straight.pixel(1, 1)), 64);
                EXPECT_EQ(obj.AlphaAt(1, 1), 64);
                if (first.isNull())
                    first = obj.Image();
                else
                    EXPECT_EQ(obj.Image(), first) << version;
                // Written back, an old record becomes a current one with the same pixels.
                const QByteArray current = obj.EncodeDex(100);
                EXPECT_EQ(u32At(current, 4), 0x00030000u);
                TDibObject again(true);
                ASSERT_TRUE(again.LoadFromBuffer(current));
                EXPECT_FALSE(again.IsOldFormat());
                EXPECT_EQ(again.Image(), obj.Image());
                // The separate buffer has to survive too, though the new record is a PNG, which
                // carries the alpha inside the picture.
                EXPECT_EQ(again.AlphaBuffer(), obj.AlphaBuffer());
            }
        }
    }
    // An old record without alpha block stays opaque; with frames it reads the table.
    const QByteArray frames = fx::frameTable(1, 2, {{0, 0, 0, 0, 1, 2, 1, 2, QStringLiteral("f")}});
    TDibObject obj(true);
    ASSERT_TRUE(loadBuffer(obj, fx::recordOld(0x00010000, dib, {}, frames)));
    EXPECT_FALSE(obj.HasAlphaChannel());
    EXPECT_EQ(obj.FrameCount(), 1);
}

TEST(DexRoundTrip, TranslucentPictureThroughJpegAndPng)
{
    // One colour at alpha rising from left to right, so JPEG's chroma sampling has nothing
    // to smear and the colour kept under low alpha is what is measured.
    QImage straight(32, 16, QImage::Format_ARGB32);
    // Alpha runs from 40 to 40 + 31 * 6 = 226, so there is no fully transparent pixel whose colour
    // would be lost by premultiplying.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            straight.setPixel(x, y, qRgba(40, 90, 200, 40 + x * 6));
    const QImage img = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TDibObject src(true);
    src.AssignBitmap(img);
    src.CreateFrames(4, true);
    for (int quality : {85, 100}) {
        const QByteArray rec = src.EncodeDex(quality);
        ASSERT_FALSE(rec.isEmpty());
        if (quality < 100) {
            // The plane starts right behind the picture. Its length must be given to mid(),
            // because the frame table follows it here.
            const auto plane = DecompressBuffer(rec.mid(24 + qsizetype(u32At(rec, 14)), qsizetype(u32At(rec, 18))));
            ASSERT_TRUE(plane.has_value());
            EXPECT_EQ(*plane, src.AlphaBuffer()); // the plane is exact
        }
        TDibObject back(true);
        ASSERT_TRUE(back.LoadFromBuffer(rec));
        EXPECT_EQ(back.AlphaBuffer(), src.AlphaBuffer()) << quality;
        ASSERT_TRUE(back.Frames() && src.Frames());
        EXPECT_EQ(*back.Frames(), *src.Frames());
        const QImage a = img.convertToFormat(QImage::Format_ARGB32);
        const QImage b = back.Image().convertToFormat(QImage::Format_ARGB32);
        // Sampling starts at x = 8, where alpha is 88: one step of a premultiplied channel is then
        // about 255 / 88 = 2.9, within the PNG tolerance of 3. At alpha 40 it would be 6.4, and
        // rounding alone could fail the test. JPEG gets 8 for its own loss.
        for (int y = 0; y < 16; y += 3)
            for (int x = 8; x < 32; x += 5) { // translucent pixels keep their colour
                EXPECT_EQ(qAlpha(b.pixel(x, y)), qAlpha(a.pixel(x, y)));
                EXPECT_NEAR(qBlue(b.pixel(x, y)), qBlue(a.pixel(x, y)), quality < 100 ? 8 : 3) << x << ',' << y;
                EXPECT_NEAR(qRed(b.pixel(x, y)), qRed(a.pixel(x, y)), quality < 100 ? 8 : 3) << x << ',' << y;
            }
    }
}

// Transparency must reach the record even though the source object was built not to keep an alpha
// buffer.
TEST(DexRoundTrip, FullyTransparentPictureCarriesAZeroPlane)
{
    QImage clear(7, 5, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    TDibObject src(false);
    src.AssignBitmap(clear);
    const QByteArray rec = src.EncodeDex(90);
    ASSERT_GT(u32At(rec, 18), 0u);
    // No length is needed here: the record has no frames, so the plane is its last block. It
    // unpacks to 7 * 5 = 35 bytes.
    const auto plane = DecompressBuffer(rec.mid(24 + qsizetype(u32At(rec, 14))));
    ASSERT_TRUE(plane.has_value());
    EXPECT_EQ(*plane, QByteArray(35, '\0'));
    TDibObject keeps(true), plain(false);
    ASSERT_TRUE(keeps.LoadFromBuffer(rec));
    ASSERT_TRUE(plain.LoadFromBuffer(rec));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(keeps.AlphaAt(x, y), 0);
            // The two sources of alpha part ways here: AlphaAt sees no buffer and says 255, while
            // the picture's pixel is transparent. For such an object only the pixel tells the
            // truth.
            EXPECT_EQ(plain.AlphaAt(x, y), 255);
            EXPECT_EQ(qAlpha(plain.Image().pixel(x, y)), 0);
        }
}

TEST(DexRoundTrip, PlaneOfAnObjectWithoutAlphaBufferIsTakenFromThePictureAtSave)
{
    // SetSize builds an all-transparent buffer whatever the object keeps; what is drawn into
    // the picture afterwards must be what the plane says, not that stale buffer.
    TDibObject canvas(false);
    canvas.SetSize(6, 4);
    ASSERT_TRUE(canvas.HasAlphaChannel());
    {
        // The painter lives in its own block so that it has finished with the picture before the
        // picture is encoded.
        QPainter p(&canvas.Image());
        p.fillRect(QRect(0, 0, 6, 4), QColor(200, 30, 30));
        // Source mode replaces pixels. In the default mode a fully transparent fill would blend to
        // nothing and leave the left two columns red.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, 2, 4), QColor(0, 0, 0, 0));
    }
    TDibObject back(true);
    ASSERT_TRUE(back.LoadFromBuffer(canvas.EncodeDex(90)));
    // Columns 0 and 1 were cleared and the rest painted opaque, so the plane must hold both 0 and
    // 255. The buffer from SetSize would have given 0 everywhere.
    EXPECT_EQ(back.AlphaAt(0, 0), 0);
    EXPECT_EQ(back.AlphaAt(5, 3), 255);
    EXPECT_EQ(qAlpha(back.Image().pixel(4, 2)), 255);
    EXPECT_EQ(canvas.EncodeDex(90).size(), canvas.GetDEXSize(90));
}

// Tiles added to an object that holds a smaller picture make the object larger than the
// picture; its record stores the picture as held, in both record kinds.
TEST(DexRoundTrip, TilesAddedToAPictureLeaveItsRecordAtThePictureSize)
{
    TDibObject dib(true);
    dib.AssignBitmap(fx::solid(10, 10, 0x80800000u));
    // The region reaches to 100 x 300, and the object grows to match, while the 10 x 10 picture
    // set before stays as it is.
    dib.AddBitmapForLargeImage(fx::solid(100, 300, 0xFF00FF00u), TRect{0, 0, 100, 300});
    ASSERT_EQ(dib.Width(), 100);
    ASSERT_EQ(dib.Height(), 300);
    for (int quality : {90, 100}) {
        TDibObject back(true);
        ASSERT_TRUE(back.LoadFromBuffer(dib.EncodeDex(quality))) << quality;
        EXPECT_EQ(back.Width(), 10) << quality;
        EXPECT_EQ(back.Height(), 10) << quality;
        // The half-transparent 0x80 of the small picture comes back, not the 255 of the tile that
        // covers the same place.
        EXPECT_EQ(back.AlphaAt(3, 3), 128) << quality;
    }
}

TEST(DexFiles, SaveLoadAndCreateByExtension)
{
    QTemporaryDir dir;
    TDibObject src(false);
    src.AssignBitmap(fx::pattern(9, 9, true));
    const QString dex = dir.filePath(QStringLiteral("pic.dex"));
    ASSERT_TRUE(src.SaveToFile(dex)); // a PNG record
    QFile f(dex);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(u16At(bytes, 12), 32);
    // The name is in capitals and has the other record extension; CreateFromFile has to load it
    // just like the first.
    const QString rvi = dir.filePath(QStringLiteral("PIC.RVI"));
    ASSERT_TRUE(src.SaveToDexFile(rvi, 70));
    for (const QString& name : {dex, rvi}) {
        auto loaded = TDibObject::CreateFromFile(name, true);
        EXPECT_EQ(loaded->Width(), 9) << name.toStdString();
        EXPECT_TRUE(loaded->HasAlphaChannel());
    }
    const QString png = dir.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(src.SaveToFile(png));
    EXPECT_EQ(TDibObject::CreateFromFile(png, false)->Width(), 9);
    // A file that opens but holds no record: true, and the object is empty.
    const QString junk = dir.filePath(QStringLiteral("junk.dex"));
    {
        // The block closes the file, so its bytes are written out before it is read. At 31 bytes
        // the text is longer than a header and is refused for its content, not its length.
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a record at all, not at all");
    }
    TDibObject obj(false);
    // The result only tells whether the file could be opened. A caller has to ask IsEmpty to learn
    // whether a picture was read.
    EXPECT_TRUE(obj.LoadFromDEXFile(junk));
    EXPECT_TRUE(obj.IsEmpty());
    EXPECT_FALSE(obj.LoadFromDEXFile(dir.filePath(QStringLiteral("missing.dex"))));
    EXPECT_FALSE(TDibObject(false).SaveToDexFile(dir.filePath(QStringLiteral("empty.dex")), 90));
}

TEST(DexReader, SequentialRecordsAndRefusedHeaderInAStream)
{
    TDibObject a(false), b(false);
    a.AssignBitmap(opaque(3, 3));
    b.AssignBitmap(opaque(4, 2));
    // The middle record is nothing but a header, so consuming its 24 bytes leaves the stream
    // exactly at the third one. That is what lets the reading go on after the refusal.
    QByteArray bytes = a.EncodeDex(100) + fx::header(0x00030000, 24, 32, 0, 0) + b.EncodeDex(80);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TDibObject r(false);
    ASSERT_TRUE(r.LoadFromStream(&buf));
    EXPECT_EQ(r.Width(), 3);
    EXPECT_FALSE(r.LoadFromStream(&buf)); // picture size 0: refused, its 24 bytes consumed
    EXPECT_TRUE(r.IsEmpty());
    ASSERT_TRUE(r.LoadFromStream(&buf));
    EXPECT_EQ(r.Width(), 4);
    EXPECT_TRUE(buf.atEnd());
}

// Every way a record can be cut short or damaged gives a failure, with the buffer reader
// left where it was.
TEST(DexReader, TruncationAndCorruptionTable)
{
    const QByteArray png = fx::encoded(opaque(4, 4), "png");
    const QByteArray jpeg = fx::encoded(opaque(4, 4).convertToFormat(QImage::Format_RGB32), "jpeg", 90);
    const QByteArray plane = fx::zlib(QByteArray(16, char(100)));
    const QByteArray frames = fx::frameTable(2, 2, {{0, 0, 0, 0, 2, 2, 2, 2, QStringLiteral("x")}});
    const QByteArray good = fx::record3(jpeg, 24, plane, frames);
    QByteArray badPlane = plane;
    // Byte 4 lies behind the two-byte zlib header, so the damage hits the data and not the header.
    // XOR with a non-zero value is certain to change the byte.
    badPlane[4] = char(badPlane[4] ^ 0x5A);
    // Announces 65535 frames with no item behind the header. At 34 bytes or more apiece they would
    // need over 2.2 million bytes.
    QByteArray hugeCount = fx::Le().u32(0x00DEFDEF).i32(2).i32(2).u16(20).u32(20).u16(0xFFFF).b;
    // The name claims 400 bytes where two remain, so the count must be checked against what is
    // left before anything is copied.
    QByteArray namePastEnd = fx::Le().u32(0x00DEFDEF).i32(2).i32(2).u16(20).u32(60).u16(1)
                                 .i32(0).i32(0).i32(0).i32(0).i32(1).i32(1).i32(1).i32(1).u16(400).raw("ab").b;
    QByteArray oldBadAlpha = fx::dib8(2, 2, fx::oldAlpha());
    oldBadAlpha.truncate(oldBadAlpha.size() - 3); // rows run past the block
    struct Case { const char* what; QByteArray bytes; };
    // Where a size is huge, the value matters: 24 + 0xFFFFFFF0 wraps to 8 in 32 bits, so an end
    // computed in 32 bits would seem to lie inside the record. Cuts are placed just short of a
    // block's end, to test that block's own check.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header cut", good.left(23)},
        {"wrong identifier", fx::header(0x00030000, 0, 32, 4, 0, 0, 24, 0xDE0B) + "abcd"},
        {"wrong header size", fx::header(0x00030000, 0, 32, 4, 0, 0, 25) + "abcd"},
        {"empty picture", fx::header(0x00030000, 24, 32, 0, 0)},
        {"picture past end", good.left(24 + jpeg.size() - 1)},
        {"picture size huge", fx::header(0x00030000, 0, 24, 0xFFFFFFF0u, 0) + jpeg},
        {"picture not decodable", fx::record3(QByteArray(64, 'z'), 32)},
        {"png bytes damaged", fx::record3(png.left(png.size() / 2), 32)},
        {"alpha past end", good.left(24 + jpeg.size() + plane.size() - 1)},
        {"alpha size huge", fx::header(0x00030000, 0, 24, std::uint32_t(jpeg.size()), 0x7FFFFFFF) + jpeg + plane},
        {"alpha zlib damaged", fx::record3(jpeg, 24, badPlane)},
        {"alpha larger than picture", fx::record3(jpeg, 24, fx::zlib(QByteArray(17, char(1))))},
        {"frame header cut", good.left(good.size() - frames.size() + 10)},
        {"frame item cut", good.left(good.size() - 3)},
        {"frame count huge", fx::record3(jpeg, 24, plane, hugeCount)},
        {"frame name past end", fx::record3(jpeg, 24, plane, namePastEnd)},
        {"old picture not a bitmap", fx::recordOld(0x00010000, QByteArray(60, '\x01'), {})},
        {"old header size huge", fx::recordOld(0x00010000, fx::Le().u32(0x7FFFFFFF).i32(2).i32(2).u16(1).u16(24).b, {})},
        {"old zlib damaged", fx::header(0x00020000, 0, 24, 8, 0) + QByteArray("\x78\x9c\x01\x02\x03\x04\x05\x06", 8)},
        {"old alpha rows past block", fx::recordOld(0x00010000, fx::dib24(2, 2, fx::oldPixels()), oldBadAlpha)},
    };
    for (const auto& c : cases) {
        for (bool stream : {false, true}) {
            TDibObject dib(true);
            // Starts at a value other than the expected 0, so the check below cannot pass just
            // because the position was never reported.
            std::size_t pos = 99;
            const bool ok = stream ? loadStream(dib, c.bytes) : loadBuffer(dib, c.bytes, &pos);
            EXPECT_FALSE(ok) << c.what << (stream ? " (stream)" : " (buffer)");
            EXPECT_TRUE(dib.IsEmpty()) << c.what;
            // Only the buffer reader promises to go back to its start; a stream may have moved on.
            if (!stream) {
                EXPECT_EQ(pos, 0u) << c.what;
            }
        }
    }
    // The untouched record reads, so every case above failed for its own reason.
    TDibObject dib(true);
    EXPECT_TRUE(loadBuffer(dib, good));
    EXPECT_EQ(dib.FrameCount(), 1);
    // A frame table with a wrong identifier is skipped: the picture still reads.
    TDibObject noTable(false);
    QByteArray wrongTable = frames;
    // Changes the lowest byte of the identifier, which comes first in little-endian order.
    wrongTable[0] = 'X';
    std::size_t pos = 0;
    EXPECT_TRUE(loadBuffer(noTable, fx::record3(jpeg, 24, plane, wrongTable), &pos));
    EXPECT_EQ(noTable.FrameCount(), 0);
    // The reader stops in front of the unknown table, although the header's flag announces frames.
    EXPECT_EQ(pos, std::size_t(24 + jpeg.size() + plane.size()));
}

TEST(DexReader, AlphaPlaneShorterThanThePictureIsIgnored)
{
    const QByteArray jpeg = fx::encoded(opaque(4, 4).convertToFormat(QImage::Format_RGB32), "jpeg", 90);
    // One byte, and one short of the 4 * 4 = 16 needed. A plane that is too short is dropped and
    // the picture stays opaque, whereas one of 17 bytes makes the whole record fail.
    for (int size : {1, 15}) {
        TDibObject dib(true);
        ASSERT_TRUE(loadBuffer(dib, fx::record3(jpeg, 24, fx::zlib(QByteArray(size, char(7)))))) << size;
        EXPECT_FALSE(dib.HasAlphaChannel()) << size;
        EXPECT_EQ(qAlpha(dib.Image().pixel(3, 3)), 255) << size;
    }
}

TEST(DexReader, OldAlphaOfAnotherSizeOrDepthIsIgnored)
{
    const QByteArray dib = fx::dib24(2, 2, fx::oldPixels());
    // A complete 3 x 2 bitmap beside a 2 x 2 picture. Being intact but of the wrong size it is
    // ignored; an alpha block whose rows are cut short refuses the record instead.
    QByteArray wide = fx::dib8(3, 2, {1, 2, 3, 4, 5, 6});
    TDibObject obj(true);
    ASSERT_TRUE(loadBuffer(obj, fx::recordOld(0x00010000, dib, wide)));
    EXPECT_FALSE(obj.HasAlphaChannel());
    EXPECT_EQ(qAlpha(obj.Image().pixel(1, 1)), 255);
}

TEST(TiledEncoding, HandBuiltAndRoundTrip)
{
    const QImage top = opaque(4, 2), bottom = fx::pattern(4, 3, true);
    const QByteArray t1 = fx::record3(fx::encoded(top, "png"), 32);
    const QByteArray t2 = fx::record3(fx::encoded(bottom, "png"), 32);
    // Width, height and a 16-bit count make a head of 10 bytes. Each tile is a full record
    // followed by its region as left, top, right and bottom edges, so the second tile, 3 rows
    // high, runs from 2 to 5. No length precedes a tile: the region is found only if the record
    // reader stops at the right byte.
    const QByteArray enc = fx::Le().i32(4).i32(5).u16(2).raw(t1).i32(0).i32(0).i32(4).i32(2)
                               .raw(t2).i32(0).i32(2).i32(4).i32(5).b;
    for (bool stream : {false, true}) {
        TLargeImage li(1024);
        qint64 n = 0;
        if (stream) {
            QByteArray copy = enc + "tail";
            QBuffer buf(&copy);
            buf.open(QIODevice::ReadOnly);
            n = li.LoadFromStream(&buf);
        } else {
            const QByteArray withTail = enc + QByteArray("tail");
            ByteReader r(withTail);
            n = li.LoadFromBuffer(r);
            EXPECT_EQ(r.pos(), std::size_t(enc.size()));
        }
        // The return value is the number of bytes consumed and leaves out the four of the tail.
        EXPECT_EQ(n, enc.size()) << stream;
        EXPECT_EQ(li.Width(), 4);
        EXPECT_EQ(li.Height(), 5);
        ASSERT_EQ(li.SubImageCount(), 2);
        EXPECT_EQ(li.Item(1).Region, (TRect{0, 2, 4, 5}));
        EXPECT_EQ(li.Item(1).Image.pixel(3, 2), bottom.pixel(3, 2));
        // Our writer lays out the same fields: read back what it wrote.
        QByteArray again;
        EXPECT_EQ(li.SaveToBuffer(again), li.GetImageSize());
        // Only the 10-byte head is compared byte for byte; the tiles are compared as pixels and
        // regions after a second read, so their encoded bytes are free to differ.
        EXPECT_EQ(again.left(10), enc.left(10));
        TLargeImage back(0);
        ByteReader r(again);
        EXPECT_EQ(back.LoadFromBuffer(r), again.size());
        EXPECT_EQ(back.Item(0).Image, li.Item(0).Image);
        EXPECT_EQ(back.Item(1).Region, li.Item(1).Region);
    }
    // A damaged tile ends the whole read as a failure, never a misplaced region.
    const struct { const char* what; QByteArray bytes; } bad[] = {
        {"cut", enc.left(enc.size() - 1)},
        {"refused tile", fx::Le().i32(4).i32(5).u16(2).raw(fx::header(0x00030000, 24, 32, 0, 0)).i32(0).i32(0).i32(4).i32(2)
                             .raw(t2).i32(0).i32(2).i32(4).i32(5).b},
        {"count huge", fx::Le().i32(4).i32(5).u16(0xFFFF).raw(t1).i32(0).i32(0).i32(4).i32(2).b},
        {"header cut", enc.left(9)},
    };
    for (const auto& c : bad) {
        TLargeImage li(0);
        ByteReader r(c.bytes);
        // All or nothing: in the first case only the last byte of the last region is missing, yet
        // the good first tile must not remain either.
        EXPECT_EQ(li.LoadFromBuffer(r), 0) << c.what;
        EXPECT_EQ(r.pos(), 0u) << c.what;
        EXPECT_TRUE(li.IsEmpty()) << c.what;
        QByteArray copy = c.bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        EXPECT_EQ(li.LoadFromStream(&buf), 0) << c.what;
        EXPECT_TRUE(li.IsEmpty()) << c.what;
    }
}

TEST(DexReader, CorruptionOfEveryVersion)
{
    const QByteArray jpeg = fx::encoded(opaque(6, 5).convertToFormat(QImage::Format_RGB32), "jpeg", 90);
    QByteArray plane;
    for (int i = 0; i < 30; ++i)
        plane.append(char(i * 8));
    const QByteArray frames = fx::frameTable(3, 5, {{0, 0, 0, 0, 3, 5, 3, 5, QStringLiteral("frame_0")},
                                                    {3, 0, 0, 0, 3, 5, 3, 5, QString()}});
    // One record for each way of storing a picture: JPEG with a plane, PNG, plain bitmaps and zlib
    // bitmaps. Three of them also carry a frame table.
    const QByteArray fixtures[] = {
        fx::record3(jpeg, 24, fx::zlib(plane), frames),
        fx::record3(fx::encoded(fx::pattern(6, 5, true), "png"), 32, {}, frames),
        fx::recordOld(0x00010000, fx::dib24(2, 2, fx::oldPixels()), fx::dib8(2, 2, fx::oldAlpha())),
        fx::recordOld(0x00020000, fx::dib24(2, 2, fx::oldPixels()), fx::dib8(2, 2, fx::oldAlpha()), frames),
    };
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& fixture : fixtures) {
        const int runs = lumora::test::runCorruption(fixture, 1500, [](const QByteArray& bytes) {
            TDibObject dib(true);
            ByteReader r(bytes);
            // Damaged bytes may still form a readable record, so both outcomes are accepted. What
            // is checked is that each leaves the reader and the object in a consistent state.
            if (dib.LoadFromBuffer(r)) {
                EXPECT_LE(r.pos(), std::size_t(bytes.size()));
                // The alpha buffer is either absent or exactly one byte per pixel. The width is
                // widened before multiplying, so that large dimensions do not overflow int.
                EXPECT_EQ(dib.AlphaBuffer().size() == 0 || dib.AlphaBuffer().size() == qsizetype(dib.Width()) * dib.Height(),
                          true);
                (void)dib.AlphaAt(dib.Width() - 1, dib.Height() - 1);
            } else {
                EXPECT_EQ(r.pos(), 0u);
                EXPECT_TRUE(dib.IsEmpty());
            }
            QByteArray copy = bytes;
            QBuffer buf(&copy);
            buf.open(QIODevice::ReadOnly);
            // The stream route is run without checking its result; it only has to return, whatever
            // the bytes say.
            TDibObject s(false);
            s.LoadFromStream(&buf);
        });
        EXPECT_EQ(runs, 1500);
    }
    // Tiles of records in a tiled encoding.
    const QByteArray tile = fx::record3(fx::encoded(opaque(3, 3), "png"), 32);
    const QByteArray tiled = fx::Le().i32(3).i32(6).u16(2).raw(tile).i32(0).i32(0).i32(3).i32(3)
                                 .raw(tile).i32(0).i32(3).i32(3).i32(6).b;
    lumora::test::runCorruption(tiled, 1500, [](const QByteArray& bytes) {
        TLargeImage li(0);
        ByteReader r(bytes);
        // A failed read gives 0, so this bound holds for failures and successes alike.
        const qint64 n = li.LoadFromBuffer(r);
        EXPECT_LE(n, bytes.size());
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        TLargeImage s(0);
        s.LoadFromStream(&buf);
    });
    // The limit of two minutes covers the whole test, 4 * 1500 damaged records and the tiled runs.
    // It catches a reader that lets a damaged size or count drive huge allocations or endless
    // loops.
    EXPECT_LT(timer.elapsed(), 120000);
}
