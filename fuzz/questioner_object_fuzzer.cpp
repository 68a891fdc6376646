// The questioner kind's object record read as the scene's object reader hands it over: a
// record either fails or gives a questioner whose script properties, pointer input and checks
// run under the scene's frames without questions, and whose written record reads back to the
// same property text.
#include "interactive_kind_fuzz.h"

#include "scene/core/property_names.h"
#include "scene/interactive/questioner_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjQuestioner>(QuestionerKindInfo(), data, size,
                                                          "the questioner kind made another kind",
                                                          [](TDGScene& scene, TDGObjQuestioner& questioner) {
        if (questioner.FStyle != kQuestionerKindCode)
            lumora::fuzz::Fail("a questioner read from a record has another kind");
        scene.BeforePlay();
        scene.SetPlaying(true);
        questioner.SetValue(pcItemIndex, -2147483648.0, QString(), nullptr);
        if (!questioner.Question().isEmpty())
            lumora::fuzz::Fail("a questioner without questions answers a question");
        questioner.ModelMouseDown(5, 5);
        questioner.ModelMouseMove(6, 6);
        questioner.ModelMouseUp(6, 6);
        questioner.Done();
        questioner.RefreshContent();
    });
    return 0;
}
