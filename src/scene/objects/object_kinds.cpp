/*
 * Fills the kind registry with the scene's object kinds and installs the formula functions that go
 * with them. Each kind is looked up by its code first and added only while that code is free, so
 * an entry registered earlier stays in force and a second call adds nothing to the registry. The
 * function registrations in between have no such test and run on every call.
 */
#include "scene/objects/object_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/objects/character_object.h"
#include "scene/objects/data_table_object.h"
#include "scene/objects/database_object.h"
#include "scene/objects/dialog_object.h"
#include "scene/objects/dib_font_object.h"
#include "scene/objects/document_object.h"
#include "scene/objects/external_object.h"
#include "scene/objects/group_object.h"
#include "scene/objects/label_object.h"
#include "scene/objects/object_functions.h"
#include "scene/objects/path_mover_object.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/objects/sound_player_object.h"
#include "scene/objects/table_functions.h"
#include "scene/objects/text_field_object.h"

namespace lumora::scene {

void RegisterSceneObjectKinds()
{
    // A new kind needs the same lookup and add with a code of its own: if two kinds shared a code,
    // the later one would be skipped without notice.
    if (!Kinds().find(kPictureKindCode))
        Kinds().add(kPictureKindCode, PictureKindInfo());
    if (!Kinds().find(kGroupKindCode)) Kinds().add(kGroupKindCode, GroupKindInfo());
    if (!Kinds().find(kDataTableKindCode))
        Kinds().add(kDataTableKindCode, DataTableKindInfo());
    RegisterDataTableFunctions();
    if (!Kinds().find(kScrollbarKindCode))
        Kinds().add(kScrollbarKindCode, ScrollbarKindInfo());
    if (!Kinds().find(kDialogKindCode)) Kinds().add(kDialogKindCode, DialogKindInfo());
    if (!Kinds().find(kPathMoverKindCode)) Kinds().add(kPathMoverKindCode, PathMoverKindInfo());
    if (!Kinds().find(kDatabaseKindCode)) Kinds().add(kDatabaseKindCode, DatabaseKindInfo());
    if (!Kinds().find(kSoundPlayerKindCode)) Kinds().add(kSoundPlayerKindCode, SoundPlayerKindInfo());
    if (!Kinds().find(kDibFontKindCode))
        Kinds().add(kDibFontKindCode, DibFontKindInfo());
    if (!Kinds().find(kLabelKindCode)) Kinds().add(kLabelKindCode, LabelKindInfo());
    if (!Kinds().find(kTextFieldKindCode)) Kinds().add(kTextFieldKindCode, TextFieldKindInfo());
    RegisterTableFunctions();
    // Only fills the function table. The functions recognise labels and path movers by cast when a
    // formula calls them, so this call does not depend on which kinds are registered yet.
    RegisterObjectFunctions();
    if (!Kinds().find(kDocumentKindCode)) Kinds().add(kDocumentKindCode, DocumentKindInfo());
    if (!Kinds().find(kExternalKindCode)) Kinds().add(kExternalKindCode, ExternalKindInfo());
    if (!Kinds().find(kCharacterKindCode)) Kinds().add(kCharacterKindCode, CharacterKindInfo());
    RegisterCharacterFunctions();
}

} // namespace lumora::scene
