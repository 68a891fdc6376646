// The complex exercise kind's object record (image id, kind, macros, property text with the
// exercise object's and the kind's own lines), read through the kind's registry entry as the
// scene's object reader hands it over. A record either fails or gives an object that reads
// back from its written record to the same property text, takes a gap-filling exercise,
// opens a text field for a tapped gap, takes typing, Enter, the wheel and a swipe, shows a
// drag picture, and goes before its text field and drag picture without reaching either.
#include "interactive_kind_fuzz.h"

#include "base/draw/dib_context.h"
#include "exercises/complex_model.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/interactive/exercise_complex.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/text_field_object.h"

#include <sanitizer/lsan_interface.h>

#include <QImage>

#include <algorithm>
#include <cmath>

using namespace lumora::scene;

namespace {

QByteArray GapBlock()
{
    lumora::exercises::TExerComplexModel m(QRectF(0, 0, 160, 90));
    QImage page(160, 90, QImage::Format_ARGB32);
    page.fill(QColor(0xFB, 0xF7, 0xEC));
    m.SetPicture(page);
    m.AddItem(QRect(40, 10, 60, 20), QStringLiteral("goes"), lumora::exercises::TExerComplexItemType::diEdit, 0);
    m.AddItem(QRect(40, 50, 60, 20), QStringLiteral("play\\plays"), lumora::exercises::TExerComplexItemType::diEdit, 0);
    return m.GetDataBuffer();
}

// Taps the first gap, types, moves on and scrolls, all through the scene's input.
void Answer(TDGScene& scene, TDGObjComplex& ex)
{
    const QPointF gap = ex.LocalPoint(ex.Fx + 70, ex.Fy + 20) + QPointF(ex.Fx, ex.Fy);
    if (!std::isfinite(gap.x()) || !std::isfinite(gap.y()))
        return;
    scene.MouseDown(float(gap.x()), float(gap.y()));
    scene.MouseUp({false, false, 0, 0, true}, float(gap.x()), float(gap.y()));
    for (QChar c : QStringLiteral("goes"))
        scene.KeyPress(c);
    scene.KeyPress(QChar(13));
    scene.MouseDown(float(gap.x()), float(gap.y()));
    scene.MouseMove(float(gap.x()), float(gap.y()) - 30);
    scene.MouseUp({false, true, 0, -3000, false}, float(gap.x()), float(gap.y()) - 30);
    (void)ex.MouseWheel(120, float(gap.x()), float(gap.y()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray block = [] {
        lumora::fuzz::Init();
        RegisterSceneObjectKinds();
        // The model and the text field draw text, whose first use loads the platform's fonts
        // for good: done once here, outside the leak check.
        __lsan_disable();
        QByteArray made = GapBlock();
        {
            TDGScene scene;
            auto ex = std::make_unique<TDGObjComplex>();
            TDGObjComplex* raw = ex.get();
            raw->SetParentScene(&scene);
            raw->SetSize(160, 90);
            raw->SetDataBuffer(made);
            scene.AddObject(std::move(ex));
            scene.BeforePlay();
            scene.SetPlaying(true);
            lumora::base::TDGDibContext context(160, 90);
            Answer(scene, *raw);
            for (int i = 0; i < 3; ++i)
                scene.DoAction(&context);
            context.BeginScene();
            raw->Draw(context);
            if (TDGObjTextfield* field = raw->FieldControl())
                field->Draw(context);
            context.EndScene();
        }
        __lsan_enable();
        return made;
    }();
    lumora::fuzz::FuzzInteractiveRecord<TDGObjComplex>(
        ComplexKindInfo(), data, size, "the complex kind made another kind", [](TDGScene& scene, TDGObjComplex& ex) {
            if (ex.ContentDib() && (ex.ContentDib()->Width() > kExerciseContentMaxSide
                                    || ex.ContentDib()->Height() > kExerciseContentMaxSide))
                lumora::fuzz::Fail("a content image beyond its largest side");
            // Keep the drawn size small and the fonts those loaded above: the platform keeps
            // every font it loads until the process ends.
            ex.SetSize(std::min(ex.FWidth, 200), std::min(ex.FHeight, 160));
            ex.SetFontName(QStringLiteral("Arial"));
            ex.SetFontSize(12);
            ex.SetFontBold(false);
            ex.SetFontItalic(false);
            ex.SetUseDibFont(false);
            if (!ex.SetDataBuffer(block))
                lumora::fuzz::Fail("the exercise's own block is refused");
            scene.BeforePlay();
            scene.SetPlaying(true);
            Answer(scene, ex);
            ex.CreateDragger(QImage(30, 10, QImage::Format_ARGB32_Premultiplied), 5, 5);
            ex.SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
            lumora::base::TDGDibContext context(64, 48);
            context.BeginScene();
            ex.Draw(context);
            context.EndScene();
            scene.DeleteThis(&ex);
        });
    return 0;
}
