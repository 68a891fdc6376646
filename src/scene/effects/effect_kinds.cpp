/*
 * Enters the scene's effect kinds into the kind registry, pairing each kind code with the entry
 * that its own header supplies. Each code is looked up before it is added, so an entry already
 * present stays and a repeated call changes nothing. Until the function has run, the registry
 * holds none of these kinds on its account.
 */
#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/background_object.h"
#include "scene/effects/brightness_object.h"
#include "scene/effects/distortion_object.h"
#include "scene/effects/float_object.h"
#include "scene/effects/marker_object.h"
#include "scene/effects/merge_object.h"
#include "scene/effects/particle_object.h"
#include "scene/effects/pose_sprite_object.h"
#include "scene/effects/property_animation_object.h"
#include "scene/effects/rotate_object.h"
#include "scene/effects/run_scale_object.h"
#include "scene/effects/running_strip_object.h"
#include "scene/effects/scale_object.h"
#include "scene/effects/scale_rotate_object.h"
#include "scene/effects/skew_object.h"
#include "scene/effects/sprite_object.h"
#include "scene/effects/squares_object.h"
#include "scene/effects/stars_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    // The entry is built only if the code is still free. Lookup and insertion must name the same
    // constant: with two different ones, the test would guard the wrong kind and a repeated call
    // would add this one again.
    if (!Kinds().find(kBrightnessKindCode)) Kinds().add(kBrightnessKindCode, BrightnessKindInfo());
    if (!Kinds().find(kMarkerKindCode)) Kinds().add(kMarkerKindCode, MarkerKindInfo());
    if (!Kinds().find(kBackgroundKindCode)) Kinds().add(kBackgroundKindCode, BackgroundKindInfo());
    if (!Kinds().find(kSpriteKindCode))
        Kinds().add(kSpriteKindCode, SpriteKindInfo());
    if (!Kinds().find(kPoseSpriteKindCode))
        Kinds().add(kPoseSpriteKindCode, PoseSpriteKindInfo());
    if (!Kinds().find(kRunScaleKindCode)) Kinds().add(kRunScaleKindCode, RunScaleKindInfo());
    if (!Kinds().find(kMergeKindCode)) Kinds().add(kMergeKindCode, MergeKindInfo());
    if (!Kinds().find(kRunHorzKindCode)) Kinds().add(kRunHorzKindCode, RunHorzKindInfo());
    if (!Kinds().find(kRunVertKindCode)) Kinds().add(kRunVertKindCode, RunVertKindInfo());
    if (!Kinds().find(kFloatKindCode)) Kinds().add(kFloatKindCode, FloatKindInfo());
    if (!Kinds().find(kRotateKindCode)) Kinds().add(kRotateKindCode, RotateKindInfo());
    if (!Kinds().find(kScaleKindCode)) Kinds().add(kScaleKindCode, ScaleKindInfo());
    if (!Kinds().find(kScaleRotateKindCode)) Kinds().add(kScaleRotateKindCode, ScaleRotateKindInfo());
    if (!Kinds().find(kSkewKindCode)) Kinds().add(kSkewKindCode, SkewKindInfo());
    if (!Kinds().find(kSquaresKindCode)) Kinds().add(kSquaresKindCode, SquaresKindInfo());
    if (!Kinds().find(kParticleKindCode)) Kinds().add(kParticleKindCode, ParticleKindInfo());
    if (!Kinds().find(kStarsKindCode)) Kinds().add(kStarsKindCode, StarsKindInfo());
    // The two distortion kinds share one implementation but need an entry each, as the code
    // decides whether the picture is cut into columns (7) or rows (6).
    if (!Kinds().find(kDistortXKindCode)) Kinds().add(kDistortXKindCode, DistortXKindInfo());
    if (!Kinds().find(kDistortYKindCode)) Kinds().add(kDistortYKindCode, DistortYKindInfo());
    if (!Kinds().find(kAnimationKindCode)) Kinds().add(kAnimationKindCode, AnimationKindInfo());
}

} // namespace lumora::scene
