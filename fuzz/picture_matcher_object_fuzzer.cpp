// The picture matcher kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a picture matcher whose script properties, pointer input and
// checks run under the scene's frames without buttons, and whose written record reads back to
// the same property text.
#include "interactive_kind_fuzz.h"

#include "scene/core/property_names.h"
#include "scene/interactive/picture_matcher_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjPicMatcher>(PicMatcherKindInfo(), data, size,
                                                          "the picture matcher kind made another kind",
                                                          [](TDGScene& scene, TDGObjPicMatcher& matcher) {
        if (matcher.FStyle != kPicMatcherKindCode)
            lumora::fuzz::Fail("a picture matcher read from a record has another kind");
        scene.BeforePlay();
        scene.SetPlaying(true);
        matcher.ModelMouseDown(5, 5);
        matcher.ModelMouseMove(9, 9);
        matcher.ModelMouseUp(9, 9);
        if (!matcher.ClickText().isEmpty())
            lumora::fuzz::Fail("a picture matcher without buttons reports a click");
        matcher.Done();
        matcher.RefreshContent();
    });
    return 0;
}
