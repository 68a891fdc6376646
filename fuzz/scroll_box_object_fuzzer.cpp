// The scroll box kind's object record (image id, kind, macros, property text with the kind's
// own lines, then the member count and the members' records, nested boxes included), read
// through the kind's registry entry as the scene's object reader hands it over. A record
// either fails or gives a box whose layout, scrolling, glides, pointer input and drawing end,
// and whose written record reads back to the same property text and member count.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/core/kind_registry.h"
#include "scene/interactive/scroll_box_object.h"
#include "scene/objects/group_object.h"
#include "scene/objects/picture_object.h"

#include <sanitizer/lsan_interface.h>

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    // Members of kinds without text only: the platform's font engine keeps every face and
    // glyph it loads until the process ends, which the leak check would report as the run's
    // (the text kinds have targets of their own).
    static const bool registered = [] {
        Kinds().add(kPictureKindCode, PictureKindInfo());
        Kinds().add(kGroupKindCode, GroupKindInfo());
        Kinds().add(kScrollBoxKindCode, ScrollBoxKindInfo());
        // The box draws through a drawing surface of its own, whose first use loads the
        // platform's default font for good: done once here, outside the leak check.
        __lsan_disable();
        {
            TDGScene scene;
            TDGObjScrollbox box;
            box.SetParentScene(&scene);
            box.SetSize(32, 24);
            box.BeforePlay();
            lumora::base::TDGDibContext context(32, 24);
            context.BeginScene();
            box.Draw(context);
            context.EndScene();
        }
        __lsan_enable();
        return true;
    }();
    (void)registered;
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const KindInfo info = ScrollBoxKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* box = dynamic_cast<TDGObjScrollbox*>(object.get());
    if (!box)
        lumora::fuzz::Fail("the scroll box kind made another kind");
    box->SetParentScene(&scene);
    box->BeforePlay();
    TDGObjBase::TGestureInfo gesture;
    (void)box->MouseDown(gesture, box->Fx + 5, box->Fy + 5);
    (void)box->MouseMove(box->Fx + 40, box->Fy + 40);
    (void)box->MouseUp(gesture, box->Fx + 40, box->Fy + 40);
    (void)box->MouseWheel(-1, box->Fx + 1, box->Fy + 1);
    box->Scroll(37);
    // Every glide and swipe ends: a box still moving after many frames is a fault.
    for (int i = 0; i < 2000 && (box->Gliding() || box->Swiping()); ++i)
        box->Action();
    if (box->Gliding() || box->Swiping())
        lumora::fuzz::Fail("a glide or swipe never ends");
    if (box->FMaxScroll < 0)
        lumora::fuzz::Fail("the scroll range is negative");
    lumora::base::TDGDibContext context(64, 48);
    context.BeginScene();
    box->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!box->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != box->GetPropsText()
        || second->GetSubObjects().size() != box->GetSubObjects().size())
        lumora::fuzz::Fail("a written record reads back as another box");
    return 0;
}
