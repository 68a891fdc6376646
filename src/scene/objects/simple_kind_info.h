#pragma once
// The registry entry of a kind whose record is the object base's and whose class is T: the
// reader makes a fresh T and reads the record into it (null when it does not fit), the copy
// makes a fresh T and copies the source into it. Flags are those of a kind without image.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <memory>

namespace lumora::scene {

template <class T>
KindInfo SimpleKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<T>();
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<T>();
        object->CopyFrom(source);
        return object;
    };
    return info;
}

} // namespace lumora::scene
