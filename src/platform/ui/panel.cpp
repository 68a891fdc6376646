/*
 * Paints the background first, then the border over it.
 */
#include "platform/ui/panel.h"

#include <QPainter>

namespace lumora::ui {

void TPanel::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    if (color_.alpha() > 0)
        canvas.fillRect(r, color_);
    if (borderColor_.alpha() > 0 && r.width() >= 1 && r.height() >= 1) {
        QPen pen(borderColor_, 1);
        pen.setJoinStyle(Qt::MiterJoin);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        // Half a pixel in, the one-pixel pen covers the outermost pixels instead of straddling the
        // edge.
        canvas.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace lumora::ui
