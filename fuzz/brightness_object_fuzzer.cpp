// The brightness kind's object record followed by its 32-byte colour set, read through the
// kind's registry entry as the scene's object reader hands it over. A record either fails or
// gives an object whose written record (set included) reads back to the same bytes.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/brightness_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = BrightnessKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjBright>(scene, info, nullptr, data, size,
        "the brightness kind made another kind");
    if (!object)
        return 0;
    TDGObjBright* bright = object.get();
    bright->SetParentScene(&scene);
    bright->Action();
    lumora::base::TDGDibContext context(16, 16);
    context.BeginScene();
    bright->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!bright->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    QByteArray rewritten;
    if (!second->Write(rewritten) || rewritten != written)
        lumora::fuzz::Fail("a written record reads back as another object");
    return 0;
}
