// The track bar kind's object record (image id, kind, macros, property text with the kind's
// own lines), read through the kind's registry entry as the scene's object reader hands it
// over. A record either fails or gives a track bar whose drags, part clicks, hit tests and
// draws keep the position inside 0..Max, and whose written record reads back to the same
// property text.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/interactive/track_bar_object.h"

#include <cmath>
#include <memory>

using namespace lumora::scene;

namespace {

void CheckPosition(const TDGObjTrackBar& bar)
{
    if (!(bar.FPosition >= 0 && bar.FPosition <= float(std::max(bar.FMax, 0))))
        lumora::fuzz::Fail("the position left 0..Max");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = TrackBarKindInfo();
    const auto bar = lumora::fuzz::ReadKindRecord<TDGObjTrackBar>(scene, info, nullptr, data, size,
                                                                  "the track bar kind made another kind");
    if (!bar)
        return 0;
    bar->SetParentScene(&scene);
    TDGObjBase::TGestureInfo gesture;
    // A drag from the box's middle far past both ends, then clicks along the bar.
    const QPointF box = QPointF(bar->Fx, bar->Fy) + bar->FBoxPos + QPointF(2, 2);
    (void)bar->MouseDown(gesture, float(box.x()), float(box.y()));
    for (float d : {5.0f, 400.0f, -900.0f, 0.5f})
        (void)bar->MouseMove(float(box.x()) + d, float(box.y()) + d);
    (void)bar->MouseUp(gesture, 0, 0);
    CheckPosition(*bar);
    for (int i = -2; i < 12; ++i) {
        const float x = bar->Fx + float(i) * float(bar->FWidth) / 10.0f;
        const float y = bar->Fy + float(i) * float(bar->FHeight) / 10.0f;
        (void)bar->IsSolidAt(x - bar->Fx, y - bar->Fy);
        (void)bar->MouseDown(gesture, x, y);
        (void)bar->MouseUp(gesture, x, y);
        CheckPosition(*bar);
    }
    lumora::base::TDGDibContext context(32, 24);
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
        lumora::fuzz::Fail("a written record reads back as another track bar");
    return 0;
}
