// The zoomer kind's object record read as the scene's object reader hands it over: a record
// either fails or gives an inactive zoomer whose factor, once applied, leaves the scene at a
// finite zoom of at least 1, and whose written record reads back.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/zoomer_object.h"

#include <cmath>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjZoomer>(ZoomerKindInfo(), data, size, "the zoomer kind made another kind",
                                                      [](TDGScene& scene, TDGObjZoomer& zoomer) {
        if (zoomer.FActive || !std::isfinite(zoomer.FZoom))
            lumora::fuzz::Fail("a zoomer read from a record is active or has no finite factor");
        zoomer.SetActive(true);
        if (!(scene.Zoom() >= 1) || !std::isfinite(scene.Zoom()))
            lumora::fuzz::Fail("an applied zoom is below 1 or not finite");
        zoomer.SetPosition(zoomer.Fx + 1, zoomer.Fy - 1);
        zoomer.SetActive(false);
        if (scene.Zoom() != 1)
            lumora::fuzz::Fail("a deactivated zoomer leaves the scene magnified");
    });
    return 0;
}
