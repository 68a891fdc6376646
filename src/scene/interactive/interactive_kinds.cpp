#include "scene/interactive/interactive_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/interactive/button_object.h"
#include "scene/interactive/moving_button_object.h"
#include "scene/interactive/string_list_object.h"
#include "scene/interactive/track_bar_object.h"

namespace lumora::scene {

void RegisterSceneInteractiveKinds()
{
    if (!Kinds().find(kButtonKindCode)) Kinds().add(kButtonKindCode, ButtonKindInfo());
    if (!Kinds().find(kStringListKindCode)) Kinds().add(kStringListKindCode, StringListKindInfo());
    if (!Kinds().find(kTrackBarKindCode)) Kinds().add(kTrackBarKindCode, TrackBarKindInfo());
    if (!Kinds().find(kMovingButtonKindCode)) Kinds().add(kMovingButtonKindCode, MovingButtonKindInfo());
}

} // namespace lumora::scene
