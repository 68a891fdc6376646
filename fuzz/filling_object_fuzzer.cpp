// The filling kind's object record read as the scene's object reader hands it over: a record
// either fails or gives a filling object whose exercise text (handed to the fill-in model once
// the record is read) lays out, answers, checks and draws under the scene's frames, and whose
// written record reads back to the same property text.
#include "interactive_kind_fuzz.h"

#include "base/draw/dib_context.h"
#include "exercises/filling.h"
#include "scene/core/property_names.h"
#include "scene/interactive/filling_object.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>

using namespace lumora::scene;

namespace {

const QString kText = QStringLiteral("She #goes# to school every day.\r\n~1.~ They [#are#] at (home) _now_ {today}.");

// Lays the text out and draws it in every style of the system font.
void DrawInStyles(TDGScene& scene, TDGObjFilling& filling)
{
    for (int style = 0; style < 4; ++style) {
        filling.SetFontBold(style & 1);
        filling.SetFontItalic(style & 2);
        filling.SetDataText(kText);
        filling.RefreshContent();
        lumora::base::TDGDibContext context(64, 48);
        context.BeginScene();
        filling.Draw(context);
        context.EndScene();
        scene.DoAction(&context);
    }
    filling.SetFontBold(false);
    filling.SetFontItalic(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool warm = [] {
        lumora::fuzz::Init();
        // Text drawn for the first time loads the platform's font files for good: done once
        // here, outside the leak check.
        __lsan_disable();
        {
            TDGScene scene;
            auto filling = std::make_unique<TDGObjFilling>();
            TDGObjFilling* raw = filling.get();
            raw->SetParentScene(&scene);
            raw->SetSize(200, 120);
            scene.AddObject(std::move(filling));
            scene.BeforePlay();
            scene.SetPlaying(true);
            DrawInStyles(scene, *raw);
        }
        __lsan_enable();
        return true;
    }();
    (void)warm;
    lumora::fuzz::FuzzInteractiveRecord<TDGObjFilling>(FillingKindInfo(), data, size,
                                                       "the filling kind made another kind",
                                                       [](TDGScene& scene, TDGObjFilling& filling) {
        if (!filling.FOrgText.isEmpty())
            lumora::fuzz::Fail("a filling object keeps a text it has not handed over");
        static const qsizetype lines = TDGObjFilling().GetPropsText().count(QLatin1Char('\r'));
        if (filling.GetPropsText().count(QLatin1Char('\r')) != lines)
            lumora::fuzz::Fail("an exercise text breaks its property line");
        // Keep the drawn size small and the fonts those loaded above.
        filling.SetSize(std::min(filling.FWidth, 200), std::min(filling.FHeight, 160));
        filling.SetFontName(QStringLiteral("Arial"));
        filling.SetFontSize(12);
        filling.SetUseDibFont(false);
        scene.BeforePlay();
        scene.SetPlaying(true);
        if (lumora::exercises::TExerFillingModel* model = filling.Filling())
            model->SetEditContents(QStringLiteral("goes\r\nare\r\n"));
        filling.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        filling.RefreshContent();
        lumora::base::TDGDibContext context(64, 48);
        context.BeginScene();
        filling.Draw(context);
        context.EndScene();
        filling.SetValue(pcStatus, 0, QStringLiteral("Redo"), nullptr);
    });
    return 0;
}
