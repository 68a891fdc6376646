#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/rotate_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kRotateKindCode)) Kinds().add(kRotateKindCode, RotateKindInfo());
}

} // namespace lumora::scene
