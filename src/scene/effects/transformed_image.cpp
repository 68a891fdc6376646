/*
 * Stateless helpers that work on an object's public fields. A hit test goes from the mapped point
 * through the held image and the frame check to the alpha of one pixel. It loads nothing: only
 * FetchImage fills FDib, so an object that holds no image yet is not hit.
 */
#include "scene/effects/transformed_image.h"

#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

base::TDibObject* FetchImage(TDGObjBase& object)
{
    // The table is asked only while FDib is null and the answer is kept, so an image without
    // pixels stays held though null is returned.
    if (!object.FDib && object.FParent)
        object.FDib = object.FParent->ImageOfID(object.FID);
    return object.FDib && !object.FDib->IsEmpty() ? object.FDib : nullptr;
}

const base::TDibObject* HeldImage(const TDGObjBase& object)
{
    return object.FDib && !object.FDib->IsEmpty() ? object.FDib : nullptr;
}

bool DegenerateScale(double factor) { return !(std::fabs(factor) >= 1e-6) || !std::isfinite(factor); }

bool DegenerateFrame(const TDGObjBase& object)
{
    return object.FWidth <= 0 || object.FHeight <= 0 || !std::isfinite(object.Fx) || !std::isfinite(object.Fy);
}

bool SolidAtLocal(const TDGObjBase& object, std::optional<QPointF> local)
{
    const base::TDibObject* image = HeldImage(object);
    if (!image || !local || DegenerateFrame(object))
        return false;
    // Halves round to even in the default rounding mode: -0.5 becomes -0 and passes, while 99.5
    // becomes 100 and misses a width of 100.
    const double x = std::nearbyint(local->x());
    const double y = std::nearbyint(local->y());
    // Also false for NaN: no comparison holds.
    if (!(x >= 0 && y >= 0 && x < object.FWidth && y < object.FHeight))
        return false;
    QPointF inImage;
    if (!image->PosInFrame(QPointF(x, y), -1, image->FrameCount(), false, 1, 1, inImage))
        return false;
    return image->AlphaAt(int(inImage.x()), int(inImage.y())) != 0;
}

bool SetRegionSide(QRectF& region, int code, double value)
{
    // Each setter moves one edge and leaves the opposite one, so left 50 on a region whose right
    // is 30 gives width -20.
    switch (code) {
    case pcRegionLeft: region.setLeft(value); return true;
    case pcRegionTop: region.setTop(value); return true;
    case pcRegionRight: region.setRight(value); return true;
    case pcRegionBottom: region.setBottom(value); return true;
    default: return false;
    }
}

bool GetRegionSide(const QRectF& region, int code, double& value)
{
    switch (code) {
    case pcRegionLeft: value = region.left(); return true;
    case pcRegionTop: value = region.top(); return true;
    case pcRegionRight: value = region.right(); return true;
    case pcRegionBottom: value = region.bottom(); return true;
    default: return false;
    }
}

void AppendPropLine(QString& text, const char* key, const QString& value)
{
    text += QLatin1StringView(key) + QLatin1Char(':') + value + QLatin1Char('\r');
}

float PropFloat(QStringView text, float def)
{
    // Tested after narrowing: 1e39 is finite as a double but not as a float, so def is returned.
    const double value = DGStrToFloatDef(text, def);
    return std::isfinite(static_cast<float>(value)) ? static_cast<float>(value) : def;
}

float NumberToFloat(double number, float fallback)
{
    if (std::isnan(number))
        return fallback;
    // The clamp is done in double, before the cast. NaN had to leave earlier because a clamp lets
    // it through.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(number, -kMax, kMax));
}

} // namespace lumora::scene
