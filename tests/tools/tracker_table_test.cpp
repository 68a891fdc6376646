// The table drawn as a tracker block (tools/tracker_table.h), which the reference tables and
// the image-menu samples are built with: its source form and what the drawn block holds.

#include "../../tools/tracker_table.h"

#include <gtest/gtest.h>

namespace lumora::tools {
namespace {

TEST(TrackerTable, ABadSourceLineIsNamed)
{
    const struct {
        QStringList lines;
        const char* error;
    } cases[] = {
        {{u"title T"_qs, u"row a | b"_qs}, "line 2: a row before the heads"},
        {{u"title T"_qs, u"head a | b"_qs, u"row x"_qs}, "line 3: 1 cells, the heads 2"},
        {{u"title T"_qs, u"head a"_qs, u"row ~b"_qs}, "line 3: \"~\" and \"\\\" are markup"},
        {{u"# note"_qs, u"titel T"_qs}, "line 2: unknown line \"titel\""},
        {{u"title "_qs + QString(61, u'x')}, "line 1: a title has 1 to 60 characters"},
        {{u"head a"_qs, u"row b"_qs}, "a table needs a title, heads and rows"},
    };
    for (const auto& c : cases) {
        TrackerTable table;
        QString error;
        EXPECT_FALSE(ParseTrackerTable(c.lines, 1, table, error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST(TrackerTable, OneItemACellOverASeeThroughPicture)
{
    TrackerTable table;
    QString error;
    ASSERT_TRUE(ParseTrackerTable({u"title Length - Chiều dài"_qs, u""_qs, u"head Unit | Metric value"_qs,
                                   u"row inch | 2.54 centimetres"_qs, u"row mile | -"_qs},
                                  1, table, error))
        << error.toStdString();
    const QByteArray block = DrawTrackerTable(table, QString(), error);
    ASSERT_FALSE(block.isEmpty()) << error.toStdString();
    exercises::TTrackerModel m(QRectF(0, 0, 800, 600));
    ASSERT_TRUE(m.SetDataBuffer(block));
    ASSERT_EQ(m.ItemCount(), 5) << "the heads and the cells, none for \"-\"";
    EXPECT_EQ(m.GetItem(0)->Text, "Unit");
    EXPECT_EQ(m.GetItem(3)->Text, "2.54 centimetres");
    EXPECT_EQ(m.GetItem(4)->Text, "mile");
    // The cells tile their rows: the first item of a row starts where the head above it does.
    EXPECT_EQ(m.GetItem(2)->Region.left(), m.GetItem(0)->Region.left());
    EXPECT_EQ(m.GetItem(2)->Region.top(), m.GetItem(0)->Region.bottom() + 1);
    const QPoint inch = m.GetItem(2)->Region.center();
    EXPECT_EQ(m.FindItemAt(float(inch.x()), float(inch.y())), m.GetItem(2));
    // Under an unshaded row the picture lets a bar drawn beneath it show.
    const QImage& tile = m.Dib().Item(0).Image;
    EXPECT_LT(qAlpha(tile.pixel(m.GetItem(2)->Region.left() + 3, inch.y() - 12)), 0x80);
}

} // namespace
} // namespace lumora::tools
