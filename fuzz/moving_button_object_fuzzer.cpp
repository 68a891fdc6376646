// The moving button kind's object record (image id, kind, macros, property text with the
// button's and the kind's own lines), read through the kind's registry entry as the scene's
// object reader hands it over. A record either fails or gives a moving button whose drift,
// wander, made paths and bounces end and stay finite over a run of frames, and whose written
// record reads back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/interactive/moving_button_object.h"

#include <QImage>

#include <cmath>
#include <memory>

using namespace lumora::scene;

namespace {

lumora::base::TDibObject* FixtureImage()
{
    static std::unique_ptr<lumora::base::TDibObject> image = [] {
        QImage bits(12, 3, QImage::Format_ARGB32_Premultiplied);
        bits.fill(0xFF336699u);
        auto dib = std::make_unique<lumora::base::TDibObject>(true);
        dib->AssignBitmap(bits);
        return dib;
    }();
    return image.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = MovingButtonKindInfo();
    const auto button = lumora::fuzz::ReadKindRecord<TDGObjButtonEx>(scene, info, FixtureImage(), data, size,
                                                                      "the moving button kind made another kind");
    if (!button)
        return 0;
    button->SetParentScene(&scene);
    button->FDib = FixtureImage();
    button->BeforePlay();
    button->MoveTo(button->Fx + 37, button->Fy - 11);
    for (int i = 0; i < 40; ++i) {
        button->Action();
        if (i % 10 == 5)
            button->CollideAction(nullptr, 1 << (i / 10));
    }
    button->PathTo(3, 4);
    button->Action();
    if (!std::isfinite(button->Fx) || !std::isfinite(button->Fy))
        lumora::fuzz::Fail("a moving button left the number line");
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    button->Draw(context);
    context.EndScene();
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
        lumora::fuzz::Fail("a written record reads back as another moving button");
    return 0;
}
