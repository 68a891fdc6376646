// Image lists and pictures: the two frame models' geometry, the Count rules, the change
// chain and its message, the sheet operations and the picture control on a form.

#include "base/imagelist/dex_image.h"
#include "base/imagelist/controls/dex_picture.h"

#include "base/draw/canvas_recording.h"
#include "base/image/resource_file.h"
#include "draw/canvas_fixtures.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::base;
using lumora::canvastest::ExpectRectNear;

namespace {

// A sheet of n frames of w x h pixels side by side, frame i filled with colours[i].
std::unique_ptr<TDibObject> Strip(int n, int w, int h, const std::vector<QColor>& colours = {})
{
    QImage img(w * n, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Frames past the end of colours are filled opaque black, so Strip(3, 32, 32) gives a 96 x 32
    // sheet with full alpha everywhere.
    for (int i = 0; i < n; ++i)
        p.fillRect(QRect(i * w, 0, w, h), i < int(colours.size()) ? colours[i] : QColor(Qt::black));
    // Painting must end before img is passed on, so that no active painter still refers to it.
    p.end();
    auto dib = std::make_unique<TDibObject>(false);
    dib->AssignBitmap(img);
    return dib;
}

// A sheet with a frame table of `count` trimmed frames: frame i stored at (i * 10, 0) with
// 8 x 6 pixels, placed at (1, 2) inside a 10 x 10 box.
std::unique_ptr<TDibObject> Table(int count)
{
    // The sheet under the table is count cells of 10 x 10, so Table(3) is 30 pixels wide and cell
    // i starts at x = i * 10, where the table says frame i is stored.
    auto dib = Strip(count, 10, 10);
    dib->SetFrameDimension(10, 10);
    for (int i = 0; i < count; ++i)
        dib->AddFrameInfo(QPoint(i * 10, 0), QPoint(1, 2), QSize(8, 6), QSize(10, 10), QString("f%1").arg(i));
    return dib;
}

// Records the sender of each TDexImageMessage sent through the default manager during its life.
// The subscription captures this, so the destructor has to unsubscribe, and the object must not be
// copied or moved.
struct MessageCounter {
    MessageCounter()
    {
        id = ui::TMessageManager::DefaultManager().SubscribeToMessage<TDexImageMessage>(
            [this](ui::TObject* s, const TDexImageMessage&) { senders.push_back(s); });
    }
    ~MessageCounter() { ui::TMessageManager::DefaultManager().Unsubscribe(id); }
    ui::TSubscriptionId id;
    std::vector<ui::TObject*> senders;
};

} // namespace

TEST(DexImage, EqualFramesCutTheSheetByCount)
{
    TDEXImage list;
    // With no frame table the frame width is the sheet width over Count: 96 / 3 = 32. Frame 2 is
    // then cut at x = 64.
    list.DEXBitmap()->SetDEX(Strip(3, 32, 32));
    list.SetCount(3);
    EXPECT_EQ(list.Width(), 32);
    EXPECT_EQ(list.Height(), 32);
    TRecordingCanvas rec(nullptr, QSize(200, 200));
    list.Draw(&rec, 5, 7, 2);
    ASSERT_EQ(rec.Ops.size(), 1u);
    ExpectRectNear(rec.Ops[0].Src, QRectF(64, 0, 32, 32));
    ExpectRectNear(rec.Ops[0].Dst, QRectF(5, 7, 32, 32));
    EXPECT_FALSE(rec.Ops[0].HighSpeed);

    // Scale 2: logical frame 16 x 16; a target of device scale 2 gets 32 x 32 pixels.
    list.SetScale(2);
    EXPECT_EQ(list.Width(), 16);
    rec.Ops.clear();
    // The source stays in sheet pixels. The list scale changes only the logical size, 32 / 2 = 16,
    // and the device scale then turns 16 into 32 and the position (1, 1) into (2, 2).
    list.Draw(&rec, 1, 1, 1, 0.5f, 2);
    ExpectRectNear(rec.Ops[0].Src, QRectF(32, 0, 32, 32));
    ExpectRectNear(rec.Ops[0].Dst, QRectF(2, 2, 32, 32));
    EXPECT_FLOAT_EQ(rec.Ops[0].Opacity, 0.5f);
}

TEST(DexImage, OutOfRangeFramesDrawNothingButTheBitmapClampsToFrameZero)
{
    TDEXImage list;
    list.DEXBitmap()->SetDEX(Table(3));
    TRecordingCanvas rec(nullptr, QSize(100, 100));
    // One index below the range, the first one past Table(3), and one far beyond it.
    for (int bad : {-1, 3, 99})
        list.Draw(&rec, 0, 0, bad);
    EXPECT_TRUE(rec.Ops.empty());
    // Asked directly, the bitmap replaces index 7 by frame 0, whose placement (1, 2) becomes the
    // target offset.
    list.DEXBitmap()->DrawFrame(&rec, 0, 0, 7, 1, 1);
    ASSERT_EQ(rec.Ops.size(), 1u);
    ExpectRectNear(rec.Ops[0].Src, QRectF(0, 0, 8, 6)); // frame 0
    ExpectRectNear(rec.Ops[0].Dst, QRectF(1, 2, 8, 6));
}

TEST(DexImage, CountRules)
{
    TDEXImage list;
    list.DEXBitmap()->SetDEX(Strip(2, 10, 10));
    // Counts below 1 become 1, which also keeps the division of the sheet width by Count away from
    // zero.
    for (int v : {0, -5}) {
        list.SetCount(v);
        EXPECT_EQ(list.Count(), 1);
    }
    list.SetCount(2);
    EXPECT_EQ(list.Count(), 2);
    // A frame table always wins, through the bitmap's change and against any write.
    list.DEXBitmap()->SetDEX(Table(5));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.DEXBitmap()->FrameCount(), 5);
    for (int v : {1, 9, 0}) {
        list.SetCount(v);
        EXPECT_EQ(list.Count(), 5);
    }
    // The logical width is the 10 pixel untrimmed box, not the 8 pixels stored for each frame.
    EXPECT_EQ(list.Width(), 10);
    EXPECT_FLOAT_EQ(list.FrameWidth(), 10);
}

TEST(DexImage, EveryChangeSendsOneMessageAndOneEvent)
{
    // Declared before the list, so it is subscribed before the list exists and is destroyed after
    // it.
    MessageCounter messages;
    TDEXImage list;
    int events = 0;
    list.OnChanged = [&](ui::TObject* s) { EXPECT_EQ(s, &list); ++events; };

    list.DEXBitmap()->LoadFromResource(nullptr, 1); // no pack: empty, change raised anyway
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(events, 1);
    ASSERT_EQ(messages.senders.size(), 1u);
    EXPECT_EQ(messages.senders[0], &list);

    list.SetScale(2); // no change raised
    EXPECT_EQ(events, 1);
    list.SetCount(3);
    // Only the first of the two calls changes Count, so together with the load above the totals
    // are two events and two messages.
    list.SetCount(3); // unchanged
    EXPECT_EQ(events, 2);
    EXPECT_EQ(messages.senders.size(), 2u);
}

TEST(DexImage, DrawInRectMirrorsInsideTheSameRectangle)
{
    TDEXImage list;
    list.DEXBitmap()->SetDEX(Strip(2, 20, 10));
    list.SetCount(2);
    TRecordingCanvas rec(nullptr, QSize(200, 200));
    // The 50 is a percentage, recorded as opacity 0.5, while the list's Draw takes a fraction. The
    // 1 after it picks the frame, cut at x = 20, and the 0 that follows goes with the left-right
    // mirroring.
    list.DrawInRect(&rec, QRectF(10, 10, 40, 20), 50, 1, 0, 1);
    ASSERT_EQ(rec.Ops.size(), 1u);
    ExpectRectNear(rec.Ops[0].Src, QRectF(20, 0, 20, 10));
    // The mirroring sits in the matrix, so the place on the canvas is checked through DeviceRect
    // and not through Dst alone.
    ExpectRectNear(rec.Ops[0].DeviceRect(), QRectF(10, 10, 40, 20)); // same place ...
    EXPECT_LT(rec.Ops[0].Matrix.m11(), 0);                           // ... mirrored left-right
    EXPECT_GT(rec.Ops[0].Matrix.m22(), 0);
    EXPECT_FLOAT_EQ(rec.Ops[0].Opacity, 0.5f);
    // A mirrored matrix left behind would flip whatever is drawn next on the same canvas.
    EXPECT_TRUE(rec.Matrix().isIdentity()); // restored

    // A table frame fills its untrimmed box: a 20 x 20 rectangle doubles offset and size.
    TDEXImage table;
    table.DEXBitmap()->SetDEX(Table(2));
    rec.Ops.clear();
    // The factor is 20 / 10 = 2: the offset (1, 2) becomes (2, 4) from the corner (100, 100), and
    // 8 x 6 becomes 16 x 12.
    table.DrawInRect(&rec, QRectF(100, 100, 20, 20), 100, 1, 1, 1);
    ASSERT_EQ(rec.Ops.size(), 1u);
    ExpectRectNear(rec.Ops[0].Src, QRectF(10, 0, 8, 6));
    ExpectRectNear(rec.Ops[0].Dst, QRectF(102, 104, 16, 12));
}

TEST(DexImage, AddAppendsTheWholePictureAndRemoveLowersCount)
{
    TDEXImage list;
    // The test keeps both pictures and passes bare pointers, so Add must not take ownership, or
    // they would be freed twice.
    auto red = Strip(1, 10, 8, {Qt::red});
    auto blue = Strip(1, 10, 8, {Qt::blue});
    list.Add(red.get()); // the first picture becomes the sheet: still one frame
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), 10);
    // The sheet grows from 10 to 20 pixels while Count goes from 1 to 2, so the frame width stays
    // 20 / 2 = 10.
    list.Add(blue.get());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Width(), 10);
    const QImage sheet = list.CreateNewBitmap();
    ASSERT_EQ(sheet.size(), QSize(20, 8));
    EXPECT_EQ(sheet.pixelColor(19, 7), QColor(Qt::blue)); // the last column and row too
    EXPECT_EQ(sheet.pixelColor(9, 7), QColor(Qt::red));
    // Remove has to cut the sheet and lower Count together. With only one of the two done, the
    // frame width would be 20 / 1 = 20 or 10 / 2 = 5.
    list.Remove(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), 10);
    EXPECT_EQ(list.CreateNewBitmap().width(), 10);
    // A null picture is ignored and does not count as a frame.
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 1);
}

TEST(DexImage, LoadersAndTheDataProperty)
{
    TDEXBitmap empty;
    EXPECT_FALSE(empty.HasData()); // no "Data" written for an empty holder
    EXPECT_TRUE(empty.WriteData().isEmpty());

    TDEXBitmap bmp;
    bmp.SetDEX(Table(3));
    // The bytes have to carry the frame table as well as the pixels: 3 frames and a 30 pixel sheet
    // must come back, with one change raised for the whole load.
    const QByteArray data = bmp.WriteData();
    ASSERT_FALSE(data.isEmpty());
    TDEXBitmap back;
    int changes = 0;
    back.OnChanged = [&](TDEXBitmap*) { ++changes; };
    ASSERT_TRUE(back.ReadData(data));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(back.FrameCount(), 3);
    EXPECT_EQ(back.DEX()->Width(), 30);

    // The folder and the files written to it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("sheet.dex");
    ASSERT_TRUE(bmp.SaveToFile(file));
    TDEXBitmap fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(file));
    EXPECT_EQ(fromFile.FrameCount(), 3);
    // The holder still has the good sheet here, so a failed load must clear it and not keep the
    // old picture.
    EXPECT_FALSE(fromFile.LoadFromFile(dir.filePath("missing.dex")));
    EXPECT_TRUE(fromFile.Empty());
    EXPECT_FALSE(fromFile.ReadData(QByteArray("not a picture")));
    EXPECT_TRUE(fromFile.Empty());

    // A resource pack: entry 1 through an open pack and through the file name.
    TResourcePackWriter writer;
    ASSERT_EQ(writer.AddPicture(*Strip(2, 6, 6), 100), 1);
    const QString pack = dir.filePath("p.rsf");
    // The strip passed to AddPicture was a temporary and is gone by now, so the writer must have
    // taken what it needs during that call.
    ASSERT_TRUE(writer.SaveToFile(pack));
    TQRTResourceFile open(pack);
    TDEXBitmap fromPack;
    fromPack.LoadFromResource(&open, 1);
    ASSERT_FALSE(fromPack.Empty());
    // The bitmap's Width covers the whole sheet, 2 x 6 pixels. Cutting it into equal frames is the
    // list's work.
    EXPECT_EQ(fromPack.Width(), 12);
    EXPECT_TRUE(fromPack.LoadFromLib(pack, 1));
    EXPECT_FALSE(fromPack.LoadFromLib(pack, 2));
}

TEST(DexImage, BitmapOperations)
{
    TDEXBitmap bmp;
    bmp.SetDEX(Strip(1, 40, 20));
    bmp.SetScale(2);
    EXPECT_EQ(bmp.Width(), 20);
    EXPECT_EQ(bmp.Height(), 10);
    // Coordinates are logical: (19.6, 9.6) times the scale 2 is (39.2, 19.2), which lies in the
    // last sheet pixel (39, 19). A point outside the sheet reads as 0.
    EXPECT_EQ(bmp.GetAlphaValue(19.6f, 9.6f), 255);
    EXPECT_EQ(bmp.GetAlphaValue(30, 30), 0);
    TRecordingCanvas rec(nullptr, QSize(100, 100));
    bmp.DrawMerge(&rec, 3, 4, 40);
    ExpectRectNear(rec.Ops.back().Dst, QRectF(3, 4, 20, 10));
    EXPECT_FLOAT_EQ(rec.Ops.back().Opacity, 0.4f);
    bmp.DrawFrame(&rec, 1, 1, 0, 1, 2); // no table: the whole sheet at device scale 2
    ExpectRectNear(rec.Ops.back().Src, QRectF(0, 0, 40, 20));
    ExpectRectNear(rec.Ops.back().Dst, QRectF(2, 2, 40, 20));
    bmp.Reduce(50); // wider than the sheet: nothing
    EXPECT_EQ(bmp.DEX()->Width(), 40);
    // The 10 is in sheet pixels, not logical ones: 40 becomes 30 although the scale is 2.
    bmp.Reduce(10);
    EXPECT_EQ(bmp.DEX()->Width(), 30);
    TDEXBitmap copy;
    copy.Assign(&bmp);
    EXPECT_EQ(copy.DEX()->Width(), 30);
    copy.AssignDib(nullptr);
    EXPECT_TRUE(copy.Empty());
}

TEST(DexPicture, CentredStretchedAndMirroredOnAForm)
{
    ui::TForm form;
    form.SetClientSize(260, 80);
    form.SetFill(Qt::white);
    // Declared after the form and so destroyed before it, while the pictures created below still
    // exist. They must cope with losing their list, as the next test checks.
    TDEXImage list(&form);
    list.DEXBitmap()->SetDEX(Strip(2, 40, 20, {QColor(200, 0, 0), QColor(0, 120, 0)}));
    list.SetCount(2);

    auto* centred = new TDexPicture(&form);
    centred->SetParent(&form);
    centred->SetBounds(0, 0, 100, 60);
    centred->SetPicture(&list);
    centred->SetCenter(true);
    // The 40 x 20 frame in a 100 x 60 control leaves (100 - 40) / 2 = 30 and (60 - 20) / 2 = 20.
    EXPECT_EQ(centred->FramePosition(), QPoint(30, 20));

    auto* stretched = new TDexPicture(&form);
    stretched->SetParent(&form);
    stretched->SetBounds(110, 0, 80, 40);
    stretched->SetPicture(&list);
    stretched->SetFrameIndex(1);
    stretched->SetStretch(true);

    // Has no parent and takes no part in the painting; it only shows that a negative index becomes
    // 0.
    auto* negative = new TDexPicture(&form);
    negative->SetFrameIndex(-3);
    EXPECT_EQ(negative->FrameIndex(), 0);

    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, "dex_picture");
    EXPECT_EQ(image.pixelColor(50, 30), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(25, 30), QColor(Qt::white)); // left of the centred frame
    // Near the far corner of the control, which covers x 110..189 and y 0..39. At its own size,
    // drawn from the top left corner, the frame would end at x = 149.
    EXPECT_EQ(image.pixelColor(185, 35), QColor(0, 120, 0));
}

TEST(DexPicture, AFreedListLeavesAnEmptyPicture)
{
    ui::TForm form;
    form.SetClientSize(50, 50);
    auto* list = new TDEXImage(&form);
    list->DEXBitmap()->SetDEX(Strip(1, 50, 50, {Qt::red}));
    auto* pic = new TDexPicture(&form);
    pic->SetParent(&form);
    pic->SetBounds(0, 0, 50, 50);
    pic->SetPicture(list);
    EXPECT_EQ(form.PaintToImage().pixelColor(25, 25), QColor(Qt::red));
    // The list goes while the picture still shows it and the form was given as its owner. The
    // picture must drop its pointer, or the next paint would read freed memory.
    delete list;
    EXPECT_EQ(pic->Picture(), nullptr);
    EXPECT_EQ(form.PaintToImage().pixelColor(25, 25), QColor(Qt::white));
}
