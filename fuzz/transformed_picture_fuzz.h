#pragma once
// The body of the fuzz targets of the turning, scaling and shearing picture kinds: the
// object record (image id, kind, macros, property text with the kind's own lines), read
// through the kind's registry entry as the scene's object reader hands it over. A record
// either fails or gives an object that plays, hits and draws a few ticks without a sanitizer
// report, and whose written record reads back and then stays the same.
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

// 6 x 4 with transparent and opaque pixels, and an image without pixels.
inline base::TDibObject* TransformedFixture(bool empty)
{
    static std::unique_ptr<base::TDibObject> image = [] {
        QImage bits(6, 4, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                bits.setPixel(x, y, (x + y) % 2 ? 0xFF336699u : 0u);
        auto dib = std::make_unique<base::TDibObject>(true);
        dib->AssignBitmap(bits);
        return dib;
    }();
    static base::TDibObject nothing(true);
    return empty ? &nothing : image.get();
}

template <class Kind>
int FuzzTransformedPicture(const scene::KindInfo& info, const std::uint8_t* data, std::size_t size)
{
    using scene::TDGObjBase;
    Init();
    if (size < 1)
        return 0;
    const bool emptyImage = data[0] & 1;
    base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    scene::TDGScene scene;
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, TransformedFixture(emptyImage), reader, 0x00090000);
    if (!object)
        return 0;
    auto* typed = dynamic_cast<Kind*>(object.get());
    if (!typed)
        Fail("a kind's reader made another kind");
    typed->SetParentScene(&scene);
    typed->FDib = TransformedFixture(emptyImage);
    scene.SetPlaying(true);
    typed->BeforePlay();
    base::TDGDibContext context(32, 24);
    for (int tick = 0; tick < 4; ++tick) {
        typed->Action();
        for (int y = -4; y < 16; y += 3)
            for (int x = -4; x < 24; x += 3)
                (void)typed->IsSolidAt(float(x) + 0.5f * float(y % 2), float(y));
        (void)typed->SolidBounds();
        context.BeginScene();
        typed->Draw(context);
        context.EndScene();
    }
    scene.SetPlaying(false);
    // Written and read back twice: older forms (percent scales) settle after one round.
    QString text;
    QByteArray written;
    if (!typed->Write(written))
        return 0;
    for (int round = 0; round < 2; ++round) {
        base::ByteReader again(written);
        if (!again.skip(3))
            Fail("a written record has no head");
        std::unique_ptr<TDGObjBase> back = info.readFactory(scene, nullptr, again, 0x00090000);
        if (!back || !again.atEnd())
            Fail("a written record does not read back");
        if (round == 1 && back->GetPropsText() != text)
            Fail("a record read back changes when written again");
        text = back->GetPropsText();
        written.clear();
        if (!back->Write(written))
            Fail("a record read back cannot be written");
    }
    return 0;
}

} // namespace lumora::fuzz
