/*
 * Places the shelf's books by index alone, as tiles or rows, and judges whether a list text is
 * worth taking.
 */
#include "lessons/reading/bookshelf_layout.h"

#include "lessons/reading/book_files.h"

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

int BookshelfColumns(float width)
{
    // 449.6 rounds to 450 and gives 3 columns; 449.4 gives 2.
    return std::max(1, int(std::lround(std::max(0.0f, width)) / long(kBookTileWidth)));
}

std::vector<QRectF> BookshelfTileRects(int count, float width)
{
    std::vector<QRectF> at;
    if (count <= 0)
        return at;
    const int columns = BookshelfColumns(width);
    // Width 500 has 3 columns, a pitch of 166.67 and a margin of 8.33; width 100 keeps a pitch of
    // 150, so the tile overhangs the box.
    const double pitch = std::max(double(width) / columns, double(kBookTileWidth));
    const double margin = (pitch - kBookTileWidth) / 2;
    at.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // With 3 columns, index 4 falls in column 1 of row 1, at y 8 + 236 = 244.
        const int column = i % columns;
        const int row = i / columns;
        at.emplace_back(margin + column * pitch, kBookTileTop + row * double(kBookTileRowStep), kBookTileWidth,
                        kBookTileHeight);
    }
    return at;
}

std::vector<QRectF> BookshelfRowRects(int count, float width)
{
    std::vector<QRectF> at;
    for (int i = 0; i < count; ++i)
        at.emplace_back(0, i * double(kBookRowHeight), std::max(0.0f, width), kBookRowHeight);
    return at;
}

bool ListHasBooks(const QString& text)
{
    const auto books = ParseBookList(text);
    return std::any_of(books.begin(), books.end(), [](const TBookListItem& b) { return b.CanFetch(); });
}

} // namespace lumora::lessons
