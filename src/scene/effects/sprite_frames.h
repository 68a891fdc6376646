#pragma once
// What the two sprite kinds share: drawing and hit-testing one frame of their image (the
// frame kept inside the image, the transform that draws and hits nothing, the draw itself and
// the alpha hit test) and walking a path to a point. Main thread only.

#include "scene/core/object_geometry.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace lumora::base {
class TDGDibContext;
class TDibObject;
}

namespace lumora::scene {

class TDGObjBase;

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

// The object's scroll offset: (0, 0) for a locked object or one outside a scene.
QPointF SpriteScrollOffset(const TDGObjBase& object);

// Builds object's path from where it stands (less the scroll offset) to (x, y): a sine wave
// or a straight line, with the step brought into 1..50 (a stored step is kept as written).
void BuildSpritePath(TDGObjBase& object, float x, float y, int step, bool wavy, float amplitude, float frequency);

// One step along object's path: the next point (turned to its angle when rotate), or at the
// last point, or on a path without points, the end: the object stays at the last point (or
// where it stands) and true is answered.
bool StepSpritePath(TDGObjBase& object, bool rotate);

} // namespace lumora::scene
