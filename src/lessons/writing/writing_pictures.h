#pragma once
// The painting the writing assistant's pages share: the interface pack's pictures are drawn
// at two pixels a unit, a background tile repeats over a whole panel.
//
// Main thread only.

#include <QImage>
#include <QRectF>

class QPainter;

namespace lumora::lessons {

inline constexpr float kWritingPictureScale = 2;

// Fills rect with the tile repeated from rect's top-left corner; nothing for a null tile.
void PaintWritingTile(QPainter& canvas, const QRectF& rect, const QImage& tile);

} // namespace lumora::lessons
