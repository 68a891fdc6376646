// The picture kind's object record (image id, kind, macros, property text with the kind's
// own lines), read through the kind's registry entry as the scene's object reader hands it
// over. A record either fails or gives a picture whose hit tests and draws stay inside its
// image, and whose written record reads back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/objects/picture_object.h"

#include <QImage>

#include <memory>

using namespace lumora::scene;

namespace {

// A small image with transparent and opaque pixels, and one without pixels.
lumora::base::TDibObject* FixtureImage(bool empty)
{
    static std::unique_ptr<lumora::base::TDibObject> image = [] {
        QImage bits(5, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                bits.setPixel(x, y, (x + y) % 2 ? 0xFF336699u : 0u);
        auto dib = std::make_unique<lumora::base::TDibObject>(true);
        dib->AssignBitmap(bits);
        return dib;
    }();
    static lumora::base::TDibObject nothing(true);
    return empty ? &nothing : image.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    const bool emptyImage = data[0] & 1;
    TDGScene scene;
    const KindInfo info = PictureKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjDraw>(scene, info, FixtureImage(emptyImage), data + 1, size - 1,
        "the picture kind made another kind");
    if (!object)
        return 0;
    TDGObjDraw* picture = object.get();
    picture->SetParentScene(&scene);
    picture->FDib = FixtureImage(emptyImage);
    // Hit tests over the object and a little around it, at whole and half pixels.
    for (int y = -2; y < 12; ++y)
        for (int x = -2; x < 24; ++x) {
            (void)picture->IsSolidAt(float(x) + 0.5f * float(y % 2), float(y));
            (void)picture->CollidedRect();
        }
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    picture->Draw(context);
    context.EndScene();
    if (picture->FWidth < 0 || picture->FHeight < 0)
        lumora::fuzz::Fail("a drawn picture has a negative size");
    QByteArray written;
    if (!picture->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != picture->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another picture");
    return 0;
}
