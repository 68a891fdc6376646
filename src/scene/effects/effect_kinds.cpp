#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
}

} // namespace lumora::scene
