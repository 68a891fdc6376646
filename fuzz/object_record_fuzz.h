#pragma once
// What the fuzz targets of the scene's object kinds share: an object record read as the
// scene's object reader hands it to a kind (the image id and kind byte first, then the kind's
// own reader through its registry entry).
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumora::fuzz {

// The object the kind's reader makes of data, as Kind; null when the record is refused. A
// reader that makes an object of another class breaks its promise: failure says so and aborts.
template <class Kind>
std::unique_ptr<Kind> ReadKindRecord(lumora::scene::TDGScene& scene, const lumora::scene::KindInfo& info,
                                     lumora::base::TDibObject* image, const std::uint8_t* data, std::size_t size,
                                     const char* failure)
{
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return nullptr;
    std::unique_ptr<lumora::scene::TDGObjBase> object = info.readFactory(scene, image, reader, 0x00090000);
    if (!object)
        return nullptr;
    auto* typed = dynamic_cast<Kind*>(object.get());
    if (!typed)
        Fail(failure);
    object.release();
    return std::unique_ptr<Kind>(typed);
}

} // namespace lumora::fuzz
