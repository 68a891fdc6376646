// The squares kind's object record (macros, property text with the kind's own lines), read
// through the kind's registry entry as the scene's object reader hands it over. A record
// either fails or gives a field of at most 100 squares that steps and draws inside bounded
// work, and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/squares_object.h"
#include "scene/script/interpreter.h"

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
    const KindInfo info = SquaresKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* squares = dynamic_cast<TDGObjSquares*>(object.get());
    if (!squares)
        lumora::fuzz::Fail("the squares kind made another kind");
    squares->SetParentScene(&scene);
    squares->BeforePlay();
    if (squares->Squares().size() > 100)
        lumora::fuzz::Fail("more than 100 squares");
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    for (int frame = 0; frame < 4; ++frame) {
        squares->Action();
        squares->Draw(context);
    }
    context.EndScene();
    QByteArray written;
    if (!squares->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != squares->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another field");
    return 0;
}
