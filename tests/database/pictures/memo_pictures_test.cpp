// Pictures in memo fields.

#include "database/pictures/memo_pictures.h"

#include "../memo_fixture.h"

#include <QColor>

using namespace lumora::database;
using namespace lumora::database::testing;

TEST(MemoPictures, JpegAndImageObjects)
{
    EXPECT_EQ(ReadMemoBitmap(nullptr, 1, "PIC").isNull(), true);
    EXPECT_EQ(ReadMemoDibObject(nullptr, 1, "PIC"), nullptr);
    QImage img(16, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(200, 30, 40));
    {
        // Record, field and picture are the same kind of input that succeeds below on a writable
        // table, so the refusal comes from the open mode.
        Memos readOnly(TODFOpenMode::omRead);
        ASSERT_TRUE(readOnly.obj.Active());
        EXPECT_FALSE(SaveBitmapToMemo(&readOnly.obj, 1, "PIC", img, 90));
    }
    Memos m;
    ASSERT_TRUE(SaveBitmapToMemo(&m.obj, 2, "PIC", img, 90));
    // mfStyle is read for the current record, so the table has to stand on record 2 first.
    m.obj.ODF()->Go(2);
    EXPECT_EQ(m.obj.ODF()->fm("PIC").mfStyle, mkJpeg);
    const QImage back = ReadMemoBitmap(&m.obj, 2, "PIC");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), img.size());
    // JPEG is lossy, so a pixel in the middle is compared with a tolerance: red may come back as
    // 188 to 212, green as 18 to 42.
    const QColor c = back.pixelColor(8, 4);
    EXPECT_NEAR(c.red(), 200, 12);
    EXPECT_NEAR(c.green(), 30, 12);
    EXPECT_TRUE(ReadMemoBitmap(&m.obj, 1, "PIC").isNull());

    // A picture object in its DEX record.
    lumora::base::TDibObject dib;
    dib.AssignBitmap(img);
    const QByteArray dex = dib.EncodeDex(100);
    ASSERT_FALSE(dex.isEmpty());
    // SaveToMemo writes into the current record, hence the move to 3 before it.
    m.obj.ODF()->Go(3);
    ASSERT_EQ(m.obj.ODF()->SaveToMemo("PIC", dex, mkDex), 0);
    auto read = ReadMemoDibObject(&m.obj, 3, "PIC");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ReadMemoDibObject(&m.obj, 1, "PIC"), nullptr);
}
