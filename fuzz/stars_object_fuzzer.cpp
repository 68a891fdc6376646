// The stars kind's object record (macros, property text with the kind's own lines), read
// through the kind's registry entry as the scene's object reader hands it over. A record
// either fails or gives a field of at most 200 stars at finite places that steps and draws,
// and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/stars_object.h"
#include "scene/script/interpreter.h"

#include <cmath>
#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    SeedScriptRandom(size);
    TDGScene scene;
    const KindInfo info = StarsKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* stars = dynamic_cast<TDGObjStars*>(object.get());
    if (!stars)
        lumora::fuzz::Fail("the stars kind made another kind");
    stars->SetParentScene(&scene);
    stars->BeforePlay();
    if (stars->Stars().size() > 200)
        lumora::fuzz::Fail("more than 200 stars");
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    for (int frame = 0; frame < 4; ++frame) {
        stars->Action();
        stars->Draw(context);
    }
    context.EndScene();
    for (const TStar& star : stars->Stars())
        if (!std::isfinite(star.X) || !std::isfinite(star.Y) || !std::isfinite(star.FCurrentOpacity))
            lumora::fuzz::Fail("a star left the numbers");
    QByteArray written;
    if (!stars->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != stars->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another field");
    return 0;
}
