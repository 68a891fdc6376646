// Image-list sheets read from memo fields.

#include "database/pictures/dex_memo.h"

#include "../search_fixture.h"

using namespace lumora;
using namespace lumora::database;
using namespace lumora::database::testing;

TEST(DexMemo, SheetFromAMemoField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.odf");
    QImage img(12, 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    base::TDibObject dib(false);
    dib.AssignBitmap(img);
    ASSERT_TRUE(dib.CreateFrames(3, true));
    const QByteArray record = dib.EncodeDex(100);
    // Only record 1 receives the sheet. Record 2 keeps its memo field empty for the second load
    // below.
    makeTable(path, {{ftString, "NAME", 10}, {ftMemo, "PIC"}}, 2, [&](TODFFile& t, int r) {
        if (r == 1) {
            ASSERT_EQ(t.SaveToMemo("PIC", record, 0), 0);
        }
    });
    TODFFile t(path, 0);
    ASSERT_EQ(t.odfState, 0);
    base::TDEXBitmap sheet;
    int changes = 0;
    // The counter is never reset, so the expected values below are running totals over all the
    // loads.
    sheet.OnChanged = [&](base::TDEXBitmap*) { ++changes; };
    EXPECT_TRUE(LoadFromMemo(sheet, &t, 1, "PIC"));
    EXPECT_EQ(sheet.FrameCount(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(LoadFromMemo(sheet, &t, 2, "PIC")); // empty field: empty, change raised
    // The failed load also cleared the three frames left by the load before it.
    EXPECT_TRUE(sheet.Empty());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(LoadFromMemo(sheet, &t, 9, "PIC"));
    EXPECT_FALSE(LoadFromMemo(sheet, nullptr, 1, "PIC")); // no table: nothing raised
    // Position 9 lies past the two records, yet it raised the third change; the call without a
    // table added none.
    EXPECT_EQ(changes, 3);
}
