#include "scene/interactive/interactive_kinds.h"

#include "scene/core/kind_registry.h"

namespace lumora::scene {

void RegisterSceneInteractiveKinds()
{
}

} // namespace lumora::scene
