#pragma once
// What the turning, scaling and shearing picture kinds share: their image fetched from the
// scene's table, the hit test of a point already mapped back into the object's own
// coordinates, the drift region's sides by property code, and the readers of their
// property-text numbers. Main thread only. Nothing throws.

#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>
#include <QStringView>

#include <optional>

namespace lumora::scene {

// The object's image, fetched from its scene's image table by FID when it holds none; null
// when there is none (or it has no pixels).
base::TDibObject* FetchImage(TDGObjBase& object);
// The held image when it has pixels, else null.
const base::TDibObject* HeldImage(const TDGObjBase& object);

// Whether a scale factor is too small to draw or hit anything, or no finite number.
bool DegenerateScale(double factor);
// Whether a width, height or position leaves nothing to draw or hit.
bool DegenerateFrame(const TDGObjBase& object);

// The hit test of a transformed picture: local is the point mapped into the object's own
// unturned coordinates (none when the transform flattened the object). Rounded to whole
// pixels, it must lie in (0, 0, width, height), left and top inclusive, in the whole image,
// and on a pixel whose alpha is not 0.
bool SolidAtLocal(const TDGObjBase& object, std::optional<QPointF> local);

// The drift region's side of property codes 21..24 (left, top, right, bottom); false for
// other codes.
bool SetRegionSide(QRectF& region, int code, double value);
bool GetRegionSide(const QRectF& region, int code, double& value);

// Appends one property-text line: the key, a colon, the value and CR.
void AppendPropLine(QString& text, const char* key, const QString& value);
// A property-text float: def when the text is no number or the number does not fit a float.
float PropFloat(QStringView text, float def);
// A script's number as a Boolean: any value other than 0 (and no NaN) is true.
inline bool NumberIsTrue(double number) { return number != 0 && number == number; }
// A script's number as a float: a value beyond the float range is held at its edge and NaN
// reads as fallback.
float NumberToFloat(double number, float fallback);

} // namespace lumora::scene
