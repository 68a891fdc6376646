// The background kind's object record, read through the kind's registry entry as the
// scene's object reader hands it over. A record either fails or gives a background whose
// hit tests, draws and pen commands stay inside its canvas, and whose written record reads
// back to the same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/background_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = BackgroundKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjBackground>(scene, info, nullptr, data, size,
        "the background kind made another kind");
    if (!object)
        return 0;
    TDGObjBackground* bg = object.get();
    // Canvases of stored sizes are clamped by the canvas; keep the run short all the same.
    if (bg->FWidth > 512 || bg->FHeight > 512)
        return 0;
    bg->SetParentScene(&scene);
    bg->BeforePlay();
    for (int y = -2; y < 12; ++y)
        for (int x = -2; x < 24; ++x)
            (void)bg->IsSolidAt(float(x) + 0.5f * float(y % 2), float(y));
    bg->SetGraphAttr(0x00FF00, 3);
    bg->MoveTo(1, 2);
    bg->LineTo(7, 9);
    bg->LineTo(7.5f, 9);
    bg->BarTo(-3, 40);
    bg->EllipseTo(5, 5);
    bg->DrawObject(*bg, true);
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    bg->Draw(context);
    context.EndScene();
    bg->Clear();
    QByteArray written;
    if (!bg->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != bg->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another background");
    return 0;
}
