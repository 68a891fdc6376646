#include "scene/interactive/interactive_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/interactive/button_object.h"
#include "scene/interactive/key_control_object.h"
#include "scene/interactive/timer_object.h"
#include "scene/interactive/zoomer_object.h"

namespace lumora::scene {

void RegisterSceneInteractiveKinds()
{
    if (!Kinds().find(kButtonKindCode)) Kinds().add(kButtonKindCode, ButtonKindInfo());
    if (!Kinds().find(kTimerKindCode)) Kinds().add(kTimerKindCode, TimerKindInfo());
    if (!Kinds().find(kKeyControlKindCode)) Kinds().add(kKeyControlKindCode, KeyControlKindInfo());
    if (!Kinds().find(kZoomerKindCode)) Kinds().add(kZoomerKindCode, ZoomerKindInfo());
}

} // namespace lumora::scene
