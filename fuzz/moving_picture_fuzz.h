#pragma once
// The shared body of the moving picture kinds' record fuzzers: the fuzz input is an object
// record of the kind (image id, kind, macros, property text) read through the kind's registry
// entry. A record either fails or gives an object whose written record reads back to the same
// property text, and that steps, draws and hit-tests without fault for a few frames (its
// running state, such as an opacity beyond a limit for a frame, is not asked to read back).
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

// A 12 x 6 picture in three frames with transparent and opaque pixels, or one without pixels.
inline lumora::base::TDibObject* MovingFixtureImage(bool empty)
{
    static std::unique_ptr<lumora::base::TDibObject> image = [] {
        QImage bits(12, 6, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                bits.setPixel(x, y, (x + y) % 3 ? 0xFF336699u : 0u);
        auto dib = std::make_unique<lumora::base::TDibObject>(true);
        dib->AssignBitmap(bits);
        dib->CreateAlphaBuffer();
        dib->CreateFrames(3, true);
        return dib;
    }();
    static lumora::base::TDibObject nothing(true);
    return empty ? &nothing : image.get();
}

template <class Kind>
int FuzzMovingPictureRecord(const std::uint8_t* data, std::size_t size, const lumora::scene::KindInfo& info)
{
    using namespace lumora::scene;
    Init();
    if (size < 1)
        return 0;
    const bool emptyImage = data[0] & 1;
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, MovingFixtureImage(emptyImage), reader, 0x00090000);
    if (!object)
        return 0;
    auto* typed = dynamic_cast<Kind*>(object.get());
    if (!typed)
        Fail("the kind made another kind");
    typed->SetParentScene(&scene);
    typed->FDib = MovingFixtureImage(emptyImage);
    QByteArray written;
    if (!typed->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        Fail("a written record does not read back");
    if (second->GetPropsText() != typed->GetPropsText())
        Fail("a written record reads back as another object");
    lumora::base::TDGDibContext context(32, 24);
    for (int frame = 0; frame < 4; ++frame) {
        typed->Action();
        for (int y = -2; y < 10; y += 3)
            for (int x = -2; x < 16; x += 3)
                (void)typed->PtInObject(typed->Fx + float(x), typed->Fy + float(y));
        context.BeginScene();
        typed->Draw(context);
        context.EndScene();
    }
    QByteArray after;
    (void)typed->Write(after);
    return 0;
}

} // namespace lumora::fuzz
