#pragma once
// Small helpers the moving picture kinds of this library share: whole numbers from script and
// file values, the image fetched from the scene's table, the edge bits of a position against a
// region, and a picture part drawn only where it lies inside its picture.

#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace lumora::scene::effects {

std::int32_t RoundInt(double number);
std::int16_t Round16(double number);
std::int16_t Clamp16(std::int64_t value);

// The object's image, fetched from the scene's table by its image id when it holds none.
base::TDibObject* FetchImage(TDGObjBase& object);

// Draws the part of size `size` from `source` of the picture at `at`, mirrored by `flip` about
// the part's centre, with the part first cut to the picture: what lies outside is not drawn and
// the rest stays where it would have stood. An empty or non-finite part draws nothing.
void DrawPartInside(base::TDGDibContext& context, const base::TDibObject* dib, QPointF at, QPointF source,
                    QSizeF size, QPointF flip, int opacity);

} // namespace lumora::scene::effects
