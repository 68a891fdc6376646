#pragma once
// Where a module places the viewer of a game scene in its area: the games are drawn for the
// aspect 32 : 15, so a landscape area gives the viewer its whole height and the width that
// goes with it, centred across (wider than the area, the sides are clipped), and a portrait
// one its whole width and the height that goes with it, centred down.

#include <QRectF>
#include <QSizeF>

namespace lumora::lessons {

QRectF GameViewBounds(QSizeF area);

} // namespace lumora::lessons
