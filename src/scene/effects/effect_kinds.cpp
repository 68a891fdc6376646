#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/background_object.h"
#include "scene/effects/brightness_object.h"
#include "scene/effects/distortion_object.h"
#include "scene/effects/marker_object.h"
#include "scene/effects/property_animation_object.h"
#include "scene/effects/pose_sprite_object.h"
#include "scene/effects/sprite_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kBrightnessKindCode)) Kinds().add(kBrightnessKindCode, BrightnessKindInfo());
    if (!Kinds().find(kMarkerKindCode)) Kinds().add(kMarkerKindCode, MarkerKindInfo());
    if (!Kinds().find(kBackgroundKindCode)) Kinds().add(kBackgroundKindCode, BackgroundKindInfo());
    if (!Kinds().find(kSpriteKindCode))
        Kinds().add(kSpriteKindCode, SpriteKindInfo());
    if (!Kinds().find(kPoseSpriteKindCode))
        Kinds().add(kPoseSpriteKindCode, PoseSpriteKindInfo());
    if (!Kinds().find(kDistortXKindCode)) Kinds().add(kDistortXKindCode, DistortXKindInfo());
    if (!Kinds().find(kDistortYKindCode)) Kinds().add(kDistortYKindCode, DistortYKindInfo());
    if (!Kinds().find(kAnimationKindCode)) Kinds().add(kAnimationKindCode, AnimationKindInfo());
}

} // namespace lumora::scene
