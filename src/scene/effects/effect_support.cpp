/*
 * Brings doubles and wide integers into 32-bit or 16-bit range, looks up an object's image through
 * its parent scene, and trims a picture part to the picture before handing it to the drawing
 * context.
 */
#include "scene/effects/effect_support.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumora::scene::effects {

std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(RoundToRange(number, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

std::int16_t Round16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }

std::int16_t Clamp16(std::int64_t value) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX)); }

base::TDibObject* FetchImage(TDGObjBase& object)
{
    // The result is kept in FDib, so the table is asked again only while the object holds no
    // image; without a parent the answer stays null.
    if (!object.FDib && object.FParent)
        object.FDib = object.FParent->ImageOfID(object.FID);
    return object.FDib;
}

void DrawPartInside(base::TDGDibContext& context, const base::TDibObject* dib, QPointF at, QPointF source,
                    QSizeF size, QPointF flip, int opacity)
{
    if (!dib || dib->IsEmpty())
        return;
    const QRectF part(source, size);
    // The right and bottom ends are tested too, since an infinite size shows up only there.
    if (!std::isfinite(part.left()) || !std::isfinite(part.top()) || !std::isfinite(part.right())
        || !std::isfinite(part.bottom()) || !std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    // For a picture 100 wide, a part from -10 with width 30 is cut to 0..20. Unmirrored it is
    // drawn 10 further right; mirrored the shift is 20 - 20 = 0, because the missing strip then
    // lies at the right.
    const QRectF inside = part.intersected(QRectF(0, 0, dib->Width(), dib->Height()));
    if (inside.width() <= 0 || inside.height() <= 0)
        return;
    // Mirrored, the part's right end is drawn at its left: the cut is taken from the other side.
    const double dx = flip.x() < 0 ? part.right() - inside.right() : inside.left() - part.left();
    const double dy = flip.y() < 0 ? part.bottom() - inside.bottom() : inside.top() - part.top();
    context.DrawDib(dib, QPointF(at.x() + dx, at.y() + dy), inside.topLeft(), inside.size(), flip,
                    static_cast<std::uint16_t>(std::clamp(opacity, 0, 100)));
}

} // namespace lumora::scene::effects
