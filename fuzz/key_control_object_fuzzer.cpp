// The key control kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a pad whose regions, pointer input and frames never leave a
// key slot held once the pointer is up, and whose written record reads back.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/key_control_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjKeyControl>(
        KeyControlKindInfo(), data, size, "the key control kind made another kind",
        [](TDGScene& scene, TDGObjKeyControl& pad) {
            scene.SetPlaying(true);
            TDGObjBase::TGestureInfo gesture;
            for (int y = -2; y < 40; y += 7)
                for (int x = -2; x < 40; x += 5) {
                    (void)pad.RegionAt(float(x), float(y));
                    (void)pad.PtInObject(float(x) + 0.5f, float(y));
                    (void)pad.MouseDown(gesture, float(x), float(y));
                    (void)pad.MouseMove(float(y), float(x));
                    pad.Action();
                    (void)pad.MouseUp(gesture, float(x), float(y));
                    if (pad.FCurrentKey != 0 || pad.FNextKey != 0)
                        lumora::fuzz::Fail("a key is still held after the pointer went up");
                }
        });
    return 0;
}
