// The dialogue kind's object record (image id, kind, macros, property text with "Interval:"
// and "Record:" lines), read through the kind's registry entry as the scene's object reader
// hands it over. A record either fails or gives a stopped dialogue that plays its items to
// the end within bounded frames, and whose written record reads back to the same text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/scene.h"
#include "scene/core/scene_tables.h"
#include "scene/objects/dialog_object.h"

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
    TDGScene scene;
    scene.AddSound(QByteArray("no sound at all"));
    const KindInfo info = DialogKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* dialog = dynamic_cast<TDGObjDialog*>(object.get());
    if (!dialog)
        lumora::fuzz::Fail("the dialogue kind made another kind");
    if (dialog->FActive)
        lumora::fuzz::Fail("a dialogue started from its record");
    QByteArray written;
    if (dialog->Write(written)) {
        lumora::base::ByteReader again(written);
        if (!again.skip(3))
            lumora::fuzz::Fail("a written record has no head");
        std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
        if (!second || !again.atEnd())
            lumora::fuzz::Fail("a written record does not read back");
        if (second->GetPropsText() != dialog->GetPropsText())
            lumora::fuzz::Fail("a written record reads back as another dialogue");
    }
    // Items whose sound never starts count as silent: the run ends within the items'
    // intervals (at most 32767 frames each); a few frames are enough for small intervals.
    dialog->SetParentScene(&scene);
    dialog->Play(0, dialog->Count());
    for (int frame = 0; frame < 64 && dialog->FActive; ++frame) {
        dialog->Action();
        scene.SoundQueue().Clear();
    }
    if (dialog->FActive && dialog->FInterval >= 0 && dialog->FInterval <= 1 && dialog->Count() < 20)
        lumora::fuzz::Fail("a dialogue of silent items did not end");
    return 0;
}
