#pragma once
// The arithmetic of the server bookshelf (bookshelf_frame.h): where its tiles and rows go, and
// whether a fetched book list is one the shelf may take.
//
// Tiles are 150 x 220. The columns are the box's width to the nearest whole point divided by
// 150, at least one; each column is width / columns wide (never less than a tile) and its tile
// sits in the middle of it. The first row starts at y 8, each next one 236 lower. Rows are 44
// high and as wide as the box, from y 0.
//
// Any thread; nothing here throws.

#include <QRectF>
#include <QString>

#include <vector>

namespace lumora::lessons {

inline constexpr float kBookTileWidth = 150;
inline constexpr float kBookTileHeight = 220;
inline constexpr float kBookTileTop = 8;
inline constexpr float kBookTileRowStep = kBookTileHeight + 16;
inline constexpr float kBookRowHeight = 44;

// The tile columns of a box of that width (at least one, so a narrow box still shows books).
int BookshelfColumns(float width);
// The rectangles of count tiles in shelf order in a box of that width.
std::vector<QRectF> BookshelfTileRects(int count, float width);
// The rectangles of count rows in shelf order.
std::vector<QRectF> BookshelfRowRects(int count, float width);

// Whether a fetched list text names at least one book the shelf can fetch (a line of four
// fields with a plain code): an error page or a portal's login page served as the list names
// none, and must not replace the good copy.
bool ListHasBooks(const QString& text);

} // namespace lumora::lessons
