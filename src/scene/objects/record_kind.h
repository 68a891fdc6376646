#pragma once
// The registry entry of a kind whose objects read their record through the object base's
// Read (with the kind's own ReadFromStream and SetPropText) and copy through CopyFrom, with
// the flags of the core's tables for its code.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <memory>

namespace lumora::scene {

template <class Kind>
KindInfo RecordKindInfo(int code)
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<Kind>();
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<Kind>();
        object->CopyFrom(source);
        return object;
    };
    info.receivesImage = KindRegistry::ReceivesImage(code);
    info.drawingKind = KindRegistry::IsDrawingKind(code);
    info.groupKind = KindRegistry::IsGroupKind(code);
    return info;
}

} // namespace lumora::scene
