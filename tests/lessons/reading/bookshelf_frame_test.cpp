// The server bookshelf: the tile and row layouts at the widths that matter (a box too narrow
// for one tile included), and which fetched lists the shelf takes.

#include "lessons/reading/bookshelf_layout.h"

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {

TEST(BookshelfLayout, TilesFillTheColumnsOfTheWidth)
{
    const struct {
        float width;
        int columns;
        int index;      // the tile looked at
        double x;
        double y;
    } cases[] = {
        // Four columns of 155: a 2.5 margin each side; the fifth tile opens row two.
        {620, 4, 0, 2.5, 8},
        {620, 4, 3, 3 * 155 + 2.5, 8},
        {620, 4, 4, 2.5, 244},
        // Narrower than a tile: one column, the tile at the left edge, never a division by 0.
        {149, 1, 0, 0, 8},
        {149, 1, 1, 0, 244},
        {0, 1, 2, 0, 8 + 2 * 236},
        {-30, 1, 0, 0, 8},
        {150, 1, 1, 0, 244},
        // 149.5 rounds to 150 before dividing.
        {149.5f, 1, 0, 0, 8},
        {299, 1, 1, 74.5, 244},
        {300, 2, 1, 150, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookshelfColumns(c.width), c.columns) << c.width;
        const auto at = BookshelfTileRects(c.index + 1, c.width);
        ASSERT_EQ(at.size(), std::size_t(c.index + 1));
        EXPECT_DOUBLE_EQ(at[c.index].x(), c.x) << c.width << " tile " << c.index;
        EXPECT_DOUBLE_EQ(at[c.index].y(), c.y) << c.width << " tile " << c.index;
        EXPECT_EQ(at[c.index].size(), QSizeF(150, 220));
    }
    EXPECT_TRUE(BookshelfTileRects(0, 620).empty());
}

TEST(BookshelfLayout, RowsStackAtTheBoxWidth)
{
    const auto at = BookshelfRowRects(3, 400);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0], QRectF(0, 0, 400, 44));
    EXPECT_EQ(at[2], QRectF(0, 88, 400, 44));
    EXPECT_EQ(BookshelfRowRects(1, -5)[0].width(), 0);
}

TEST(BookshelfLayout, OnlyAListNamingABookIsTaken)
{
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"Alice\\N\\alice\\120 KB", true},
        {"<html><body>Login</body></html>", false},
        {"", false},
        {"Bad\\N\\../x\\1 KB\nShort\\N\\c", false},
        {"Bad\\N\\../x\\1 KB\nGood\\A\\good\\2 MB\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListHasBooks(QString::fromUtf8(c.text)), c.taken) << c.text;
}

} // namespace
} // namespace lumora::lessons
