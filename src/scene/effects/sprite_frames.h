#pragma once
// What the two sprite kinds share in drawing and hit-testing one frame of their image: the
// frame kept inside the image, the transform that draws and hits nothing, the draw itself and
// the alpha hit test. Main thread only.

#include "scene/core/object_geometry.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace lumora::base {
class TDGDibContext;
class TDibObject;
}

namespace lumora::scene {

// How a sprite stands: its rectangle and flips, its turn and scale about its centre.
struct TSpritePlacement {
    ObjectFrame Frame;
    QPointF Centre;
    float Angle = 0;
    float ScaleX = 1, ScaleY = 1;
};

// A scale too near 0 or not finite, a turn or place not finite, or an empty size.
bool DegenerateSprite(const TSpritePlacement& placement);

// The 0-based frame of 1-based number frame, kept inside the image: its frame list, or the
// whole cells of cellWidth that fit into it (at most cells); none for an image without either.
std::optional<int> SpriteFrameIndex(const base::TDibObject* image, int frame, int cells, int cellWidth);

// Draws frame index: a framed image turned and scaled (plain when untransformed, unless
// alwaysTransformed), a strip image's cell unturned and unscaled.
void DrawSpriteFrame(base::TDGDibContext& context, const base::TDibObject& image, int index,
                     const TSpritePlacement& placement, std::uint16_t opacity, bool alwaysTransformed);

// Whether the scene point hits the sprite: inside its untransformed rectangle and, with
// alpha, on a pixel of frame index whose alpha is not 0.
bool SpriteFrameHit(const base::TDibObject& image, int index, int cells, const TSpritePlacement& placement,
                    QPointF scene, bool alpha);

} // namespace lumora::scene
