// The distortion kinds' object record followed by their 4,098-byte line table, read through
// the kinds' registry entries as the scene's object reader hands it over (the first byte of
// the input chooses the kind). A record either fails or gives an object that steps and draws
// without fault and whose written record reads back to the same bytes.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/distortion_object.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    lumora::base::ByteReader reader(data + 1, size - 1);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const KindInfo info = (data[0] & 1) ? DistortXKindInfo() : DistortYKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* distort = dynamic_cast<TDGObjDistort*>(object.get());
    if (!distort)
        lumora::fuzz::Fail("a distortion kind made another kind");
    if (distort->Period() < 2 || distort->Period() > 2048 || distort->PhaseStep() < 1
        || distort->PhaseStep() > distort->Period() / 2)
        lumora::fuzz::Fail("the period or step is out of range");
    distort->SetParentScene(&scene);
    for (int i = 0; i < 3; ++i)
        distort->Action();
    distort->UpdateLocalRect();
    (void)distort->PtInObject(1, 1);
    lumora::base::TDGDibContext context(16, 16);
    context.BeginScene();
    distort->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!distort->Write(written))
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
