// The scroll bar kind's object record, read through the kind's registry entry as the scene's
// object reader hands it over. A record either fails or gives a bar whose pointer input, ticks
// and drawing keep the position within 0..Max, and whose written record reads back to the
// same property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/objects/scroll_bar_object.h"

#include <cmath>
#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = ScrollbarKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjScrollbar>(scene, info, nullptr, data, size,
        "the scroll bar kind made another kind");
    if (!object)
        return 0;
    TDGObjScrollbar* bar = object.get();
    bar->SetParentScene(&scene);
    TDGObjBase::TGestureInfo gesture;
    for (int step = 0; step < 6; ++step) {
        const float x = bar->Fx + float(step * 7 % 20) - 4;
        const float y = bar->Fy + float(step * 31 % 200) - 20;
        bar->MouseDown(gesture, x, y);
        bar->Action();
        bar->MouseMove(x + 3, y + float(step * 40) - 60);
        bar->MouseUp(gesture, x, y);
        (void)bar->IsSolidAt(float(step), float(step * 9));
    }
    if (!(bar->FPosition >= 0) || (bar->FMax >= 0 && bar->FPosition > float(bar->FMax)))
        lumora::fuzz::Fail("the position left 0..Max");
    lumora::base::TDGDibContext context(32, 48);
    context.BeginScene();
    bar->Draw(context);
    context.EndScene();
    QByteArray written;
    if (!bar->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != bar->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another scroll bar");
    return 0;
}
