/*
 * Sizes a 32 : 15 rectangle from one side of the area and centres it along the other.
 */
#include "lessons/common/game_view.h"

namespace lumora::lessons {

QRectF GameViewBounds(QSizeF area)
{
    const double w = area.width();
    const double h = area.height();
    if (w > h) {
        // For 1500 x 750: width 1600, left -50.
        const double width = h * 32 / 15;
        return {(w - width) / 2, 0, width, h};
    }
    const double height = w * 15 / 32;
    return {0, (h - height) / 2, w, height};
}

} // namespace lumora::lessons
