// The path mover kind's object record (image id, kind, macros, property text with the path,
// the sources and the drawing settings), read through the kind's registry entry as the
// scene's object reader hands it over. A record either fails or gives a mover that drives a
// picture of the scene for some frames without reading outside its path, whose look-ups stay
// inside the path, and whose written record reads back to a text that stays the same.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/scene.h"
#include "scene/objects/path_mover_object.h"

#include <memory>

using namespace lumora::scene;

namespace {

std::unique_ptr<TDGObjBase> ReadBack(const KindInfo& info, TDGScene& scene, const TDGObjBase& object)
{
    QByteArray written;
    if (!object.Write(written))
        return nullptr;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> back = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!back || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    auto target = std::make_unique<TDGObjBase>();
    target->FName = QStringLiteral("P");
    target->FWidth = 9;
    target->FHeight = 7;
    scene.AddObject(std::move(target));
    const KindInfo info = PathMoverKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* mover = dynamic_cast<TDGObjPathMover*>(object.get());
    if (!mover)
        lumora::fuzz::Fail("the path mover kind made another kind");
    if (std::unique_ptr<TDGObjBase> once = ReadBack(info, scene, *mover)) {
        std::unique_ptr<TDGObjBase> twice = ReadBack(info, scene, *once);
        if (!twice || twice->GetPropsText() != once->GetPropsText())
            lumora::fuzz::Fail("a written record reads back as another mover");
    }
    mover->SetParentScene(&scene);
    mover->BeforePlay();
    for (int frame = 0; frame < 8; ++frame)
        mover->Action();
    for (float x : {-40000.0F, -1.0F, 0.0F, 5.5F, 9999.0F, 1e6F}) {
        const int point = mover->FindPointByX(x);
        if (point < -1 || point >= mover->PointCount())
            lumora::fuzz::Fail("a look-up by X named no point of the path");
        if (mover->FindPointByY(x) >= mover->PointCount())
            lumora::fuzz::Fail("a look-up by Y named no point of the path");
    }
    return 0;
}
