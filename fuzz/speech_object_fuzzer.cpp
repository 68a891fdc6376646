// The speech kind's object record read as the scene's object reader hands it over: a record
// either fails or gives an inactive object that, activated over an engine that is never
// ready, ends under the scene's frames without speaking, and reads back from its written record.
#include "interactive_kind_fuzz.h"

#include "scene/interactive/speech_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool engine = (SetSpeechEngineFactory(NullSpeechEngine), true);
    (void)engine;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjSpeech>(SpeechKindInfo(), data, size, "the speech kind made another kind",
                                                      [](TDGScene& scene, TDGObjSpeech& speech) {
        if (speech.FActive)
            lumora::fuzz::Fail("a speech object read from a record is active");
        scene.SetPlaying(true);
        speech.SetActive(true);
    });
    return 0;
}
