// The button kind's object record (image id, kind, macros, property text with the kind's own
// lines), read through the kind's registry entry as the scene's object reader hands it over.
// A record either fails or gives a button whose animation, pointer input, hit tests and draws
// stay inside its image, and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/interactive/button_object.h"

#include <QImage>

#include <memory>

using namespace lumora::scene;

namespace {

// A strip of transparent and opaque pixels, and an image without pixels.
lumora::base::TDibObject* FixtureImage(bool empty)
{
    static std::unique_ptr<lumora::base::TDibObject> image = [] {
        QImage bits(12, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x)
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
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const KindInfo info = ButtonKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, FixtureImage(emptyImage), reader, 0x00090000);
    if (!object)
        return 0;
    auto* button = dynamic_cast<TDGObjButton*>(object.get());
    if (!button)
        lumora::fuzz::Fail("the button kind made another kind");
    button->SetParentScene(&scene);
    // Shown as the stored record says, before any draw or SetImage.
    button->FDib = FixtureImage(emptyImage);
    TDGObjBase::TGestureInfo gesture;
    for (int y = -2; y < 8; ++y)
        for (int x = -2; x < 16; ++x) {
            (void)button->IsSolidAt(float(x) + 0.5f * float(y % 2), float(y));
            (void)button->MouseMove(float(x), float(y));
        }
    (void)button->MouseDown(gesture, 2, 1);
    (void)button->MouseUp(gesture, 2, 1);
    for (int i = 0; i < 8; ++i)
        button->Action();
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    button->Draw(context);
    context.EndScene();
    if (button->FWidth < 0 || button->FHeight < 0)
        lumora::fuzz::Fail("a drawn button has a negative size");
    QByteArray written;
    if (!button->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != button->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another button");
    return 0;
}
