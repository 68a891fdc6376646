#include "scene/objects/object_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/objects/database_object.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/sound_player_object.h"

namespace lumora::scene {

void RegisterSceneObjectKinds()
{
    if (!Kinds().find(kPictureKindCode))
        Kinds().add(kPictureKindCode, PictureKindInfo());
    if (!Kinds().find(kDatabaseKindCode)) Kinds().add(kDatabaseKindCode, DatabaseKindInfo());
    if (!Kinds().find(kSoundPlayerKindCode)) Kinds().add(kSoundPlayerKindCode, SoundPlayerKindInfo());
}

} // namespace lumora::scene
