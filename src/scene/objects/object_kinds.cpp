#include "scene/objects/object_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/text_field_object.h"

namespace lumora::scene {

void RegisterSceneObjectKinds()
{
    if (!Kinds().find(kPictureKindCode))
        Kinds().add(kPictureKindCode, PictureKindInfo());
    if (!Kinds().find(kTextFieldKindCode)) Kinds().add(kTextFieldKindCode, TextFieldKindInfo());
}

} // namespace lumora::scene
