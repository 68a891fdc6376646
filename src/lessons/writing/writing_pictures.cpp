/*
 * Tiles a pattern image over a rectangle at two image pixels per canvas unit.
 */
#include "lessons/writing/writing_pictures.h"

#include <QBrush>
#include <QPainter>

namespace lumora::lessons {

void PaintWritingTile(QPainter& canvas, const QRectF& rect, const QImage& tile)
{
    if (tile.isNull() || rect.isEmpty())
        return;
    canvas.save();
    canvas.translate(rect.topLeft());
    canvas.scale(1 / kWritingPictureScale, 1 / kWritingPictureScale);
    // The size doubles to cancel the scale: 100 units take 200 tile pixels.
    canvas.fillRect(QRectF(QPointF(0, 0), rect.size() * kWritingPictureScale), QBrush(tile));
    canvas.restore();
}

} // namespace lumora::lessons
