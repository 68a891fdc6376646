// The particle emitter's object record (macros, property text with the kind's own lines),
// read through the kind's registry entry. A record either fails or gives an emitter that
// ticks in a scene holding one object to copy, keeps at most Max particles, answers free
// positions in bounded work, and whose written record reads back to the same property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/particle_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/script/interpreter.h"

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    static const bool registered = [] {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
        return true;
    }();
    (void)registered;
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    SeedScriptRandom(size);
    TDGScene scene;
    const KindInfo info = ParticleKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* emitter = dynamic_cast<TDGObjParticle*>(object.get());
    if (!emitter)
        lumora::fuzz::Fail("the particle kind made another kind");
    QByteArray written;
    const bool wrote = emitter->Write(written);
    const QString text = emitter->GetPropsText();
    emitter->SetParentScene(&scene);
    emitter->FObjNames.push_back(QStringLiteral("A"));
    auto source = std::make_unique<TDGObjDraw>();
    source->FName = QStringLiteral("A");
    source->FWidth = 8;
    source->FHeight = 8;
    scene.AddObject(std::move(source));
    scene.AddObject(std::move(object));
    scene.BeforePlay();
    scene.SetPlaying(true);
    lumora::base::TDGDibContext context(16, 16);
    for (int tick = 0; tick < 40; ++tick)
        scene.DoAction(&context);
    if (int(emitter->Particles().size()) > std::max<int>(emitter->FMax, 0))
        lumora::fuzz::Fail("more particles than the maximum");
    if (!emitter->Particles().empty())
        scene.CurrentObj = emitter->Particles().front()->Ref();
    (void)emitter->FreeX();
    (void)emitter->FreeY();
    if (!wrote)
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != text)
        lumora::fuzz::Fail("a written record reads back as another emitter");
    return 0;
}
