#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/particle_object.h"
#include "scene/effects/squares_object.h"
#include "scene/effects/stars_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kSquaresKindCode)) Kinds().add(kSquaresKindCode, SquaresKindInfo());
    if (!Kinds().find(kParticleKindCode)) Kinds().add(kParticleKindCode, ParticleKindInfo());
    if (!Kinds().find(kStarsKindCode)) Kinds().add(kStarsKindCode, StarsKindInfo());
}

} // namespace lumora::scene
