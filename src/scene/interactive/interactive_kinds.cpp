#include "scene/interactive/interactive_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/interactive/button_object.h"
#include "scene/interactive/scroll_box_object.h"

namespace lumora::scene {

void RegisterSceneInteractiveKinds()
{
    if (!Kinds().find(kButtonKindCode)) Kinds().add(kButtonKindCode, ButtonKindInfo());
    if (!Kinds().find(kScrollBoxKindCode)) Kinds().add(kScrollBoxKindCode, ScrollBoxKindInfo());
}

} // namespace lumora::scene
