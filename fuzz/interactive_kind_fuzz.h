#pragma once
// What the fuzz targets of the scene's interactive kinds share: the record read through the
// kind's registry entry (object_record_fuzz.h), stepped a few scene frames in a playing scene
// after the kind's own checks, and its written record read back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumora::fuzz {

template <class Kind, class Exercise>
void FuzzInteractiveRecord(const lumora::scene::KindInfo& info, const std::uint8_t* data, std::size_t size,
                           const char* failure, Exercise exercise)
{
    Init();
    lumora::scene::TDGScene scene;
    std::unique_ptr<Kind> object = ReadKindRecord<Kind>(scene, info, nullptr, data, size, failure);
    if (!object)
        return;
    Kind* raw = object.get();
    raw->SetParentScene(&scene);
    const QString text = raw->GetPropsText();
    QByteArray written;
    if (raw->Write(written)) {
        lumora::base::ByteReader again(written);
        if (!again.skip(3))
            Fail("a written record has no head");
        std::unique_ptr<lumora::scene::TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
        if (!second || !again.atEnd())
            Fail("a written record does not read back");
        if (second->GetPropsText() != text)
            Fail("a written record reads back as another object");
    }
    scene.AddObject(std::move(object));
    exercise(scene, *raw);
    lumora::base::TDGDibContext context(16, 16);
    for (int i = 0; i < 4; ++i)
        scene.DoAction(&context);
}

} // namespace lumora::fuzz
