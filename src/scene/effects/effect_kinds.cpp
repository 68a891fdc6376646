#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/squares_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kSquaresKindCode)) Kinds().add(kSquaresKindCode, SquaresKindInfo());
}

} // namespace lumora::scene
