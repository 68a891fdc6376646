#include "scene/objects/object_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/objects/group_object.h"
#include "scene/objects/character_object.h"
#include "scene/objects/data_table_object.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/scroll_bar_object.h"

namespace lumora::scene {

void RegisterSceneObjectKinds()
{
    if (!Kinds().find(kPictureKindCode))
        Kinds().add(kPictureKindCode, PictureKindInfo());
    if (!Kinds().find(kGroupKindCode)) Kinds().add(kGroupKindCode, GroupKindInfo());
    if (!Kinds().find(kDataTableKindCode))
        Kinds().add(kDataTableKindCode, DataTableKindInfo());
    RegisterDataTableFunctions();
    if (!Kinds().find(kScrollbarKindCode))
        Kinds().add(kScrollbarKindCode, ScrollbarKindInfo());
    if (!Kinds().find(kCharacterKindCode)) Kinds().add(kCharacterKindCode, CharacterKindInfo());
    RegisterCharacterFunctions();
}

} // namespace lumora::scene
