// The timer kind's object record read as the scene's object reader hands it over: a record
// either fails or gives an inactive timer that counts under the scene's frames and reads back
// from its written record.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/timer_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjTimer>(TimerKindInfo(), data, size, "the timer kind made another kind",
                                                     [](TDGScene& scene, TDGObjTimer& timer) {
        if (timer.FActive)
            lumora::fuzz::Fail("a timer read from a record is active");
        scene.SetPlaying(true);
        timer.SetActive(true);
    });
    return 0;
}
