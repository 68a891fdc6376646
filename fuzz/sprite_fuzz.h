#pragma once
// The record check of the sprite kinds' fuzz targets: the object record (image id, kind,
// macros, property text with the kind's own lines) read through the kind's registry entry as
// the scene's object reader hands it over, on a small image as a strip or with three frames.
// A record either fails or gives a sprite that ticks, draws and hit-tests inside its image,
// and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QImage>

#include <memory>

namespace lumora::fuzz {

// A small image with transparent and opaque pixels, as a strip or with three frames.
inline lumora::base::TDibObject* SpriteFixtureImage(bool framed)
{
    auto make = [](bool frames) {
        QImage bits(9, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                bits.setPixel(x, y, (x + y) % 2 ? 0xFF336699u : 0u);
        auto dib = std::make_unique<lumora::base::TDibObject>(true);
        dib->AssignBitmap(bits);
        if (frames)
            dib->CreateFrames(3, true);
        return dib;
    };
    static std::unique_ptr<lumora::base::TDibObject> strip = make(false);
    static std::unique_ptr<lumora::base::TDibObject> frames = make(true);
    return framed ? frames.get() : strip.get();
}


template <class Kind>
int CheckSpriteRecord(const lumora::scene::KindInfo& info, const std::uint8_t* data, std::size_t size)
{
    using namespace lumora::scene;
    Init();
    if (size < 1)
        return 0;
    const bool framed = data[0] & 1;
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, SpriteFixtureImage(framed), reader, 0x00090000);
    if (!object)
        return 0;
    auto* sprite = dynamic_cast<Kind*>(object.get());
    if (!sprite)
        Fail("the sprite kind made another kind");
    sprite->SetParentScene(&scene);
    sprite->SetImage(SpriteFixtureImage(framed));
    // A few ticks of play and motion from the stored settings.
    sprite->SetActive(true);
    for (int tick = 0; tick < 16; ++tick)
        sprite->Action();
    // Hit tests over the object and a little around it, at whole and half pixels.
    for (int y = -2; y < 12; ++y)
        for (int x = -2; x < 24; ++x)
            (void)sprite->IsSolidAt(float(x) + 0.5f * float(y % 2), float(y));
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    sprite->Draw(context);
    context.EndScene();
    if (sprite->FWidth < 0 || sprite->FHeight < 0)
        Fail("a drawn sprite has a negative size");
    QByteArray written;
    if (!sprite->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        Fail("a written record does not read back");
    if (second->GetPropsText() != sprite->GetPropsText())
        Fail("a written record reads back as another sprite");
    return 0;
}

} // namespace lumora::fuzz
