#include "scene/objects/object_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/objects/label_object.h"
#include "scene/objects/picture_object.h"

namespace lumora::scene {

void RegisterSceneObjectKinds()
{
    if (!Kinds().find(kPictureKindCode))
        Kinds().add(kPictureKindCode, PictureKindInfo());
    if (!Kinds().find(kLabelKindCode)) Kinds().add(kLabelKindCode, LabelKindInfo());
}

} // namespace lumora::scene
