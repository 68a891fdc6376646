// The group kind's object record (image id, kind, macros, property text, member count, the
// members' own records nested to any depth), read through the kind's registry entry with the
// program's kinds registered, as the scene's object reader hands it over. A record either
// fails or gives a group whose members all name it as their group, no deeper than the reader
// allows, whose step, drawing, pointer walks and look-ups end, and whose written record reads
// back to the same bytes.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/objects/group_object.h"
#include "scene/core/kind_registry.h"
#include "scene/objects/picture_object.h"

#include <algorithm>
#include <memory>

using namespace lumora::scene;

namespace {

// The depth of the deepest group in object (a group counts 1).
int Depth(const TDGObjBase& object)
{
    int deepest = 0;
    for (const TDGObjBase* member : object.GetSubObjects()) {
        if (!member || member->FGroup.Get() != &object)
            lumora::fuzz::Fail("a member does not name its group");
        deepest = std::max(deepest, Depth(*member));
    }
    return dynamic_cast<const TDGObjGroup*>(&object) ? deepest + 1 : deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    // Members of kinds without text only: the platform's font engine keeps every face and
    // glyph it loads until the process ends, which the leak check would report as the run's
    // (the text kinds have targets of their own).
    static const bool registered = [] {
        Kinds().add(kPictureKindCode, PictureKindInfo());
        Kinds().add(kGroupKindCode, GroupKindInfo());
        return true;
    }();
    (void)registered;
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    const KindInfo info = GroupKindInfo();
    std::unique_ptr<TDGObjBase> object = info.readFactory(scene, nullptr, reader, 0x00090000);
    if (!object)
        return 0;
    auto* group = dynamic_cast<TDGObjGroup*>(object.get());
    if (!group)
        lumora::fuzz::Fail("the group kind made another kind");
    group->SetParentScene(&scene);
    if (Depth(*group) > kMaxGroupNesting)
        lumora::fuzz::Fail("a group nested deeper than the reader allows");
    group->BeforePlay();
    group->Action();
    lumora::base::TDGDibContext context(32, 24);
    context.BeginScene();
    group->Draw(context);
    group->DrawGroup(context, 3, 4);
    context.EndScene();
    TDGObjBase::TGestureInfo gesture;
    (void)group->MouseMove(5, 5);
    (void)group->MouseDown(gesture, 5, 5);
    (void)group->MouseUp(gesture, 5, 5);
    (void)group->ObjOfName(u"x");
    if (group->FWidth < 0 || group->FHeight < 0)
        lumora::fuzz::Fail("a group took a negative size");
    QByteArray written;
    if (!group->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    QByteArray rewritten;
    if (!second->Write(rewritten) || rewritten != written)
        lumora::fuzz::Fail("a written record reads back as another group");
    return 0;
}
