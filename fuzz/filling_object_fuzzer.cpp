// The filling kind's object record read as the scene's object reader hands it over: a record
// either fails or gives a filling object whose exercise text (handed to the fill-in model once
// the record is read) lays out, answers, checks and draws under the scene's frames, and whose
// written record reads back to the same property text.
#include "interactive_kind_fuzz.h"

#include "exercises/filling.h"
#include "scene/interactive/filling_object.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::FuzzInteractiveRecord<TDGObjFilling>(FillingKindInfo(), data, size,
                                                       "the filling kind made another kind",
                                                       [](TDGScene& scene, TDGObjFilling& filling) {
        if (!filling.FOrgText.isEmpty())
            lumora::fuzz::Fail("a filling object keeps a text it has not handed over");
        scene.BeforePlay();
        scene.SetPlaying(true);
        if (lumora::exercises::TExerFillingModel* model = filling.Filling())
            model->SetEditContents(QStringLiteral("goes\r\nworks\r\n"));
        filling.Done();
        filling.RefreshContent();
        filling.ReDo();
    });
    return 0;
}
