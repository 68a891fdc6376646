#include "scene/objects/text_caret.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene_object.h"

namespace lumora::scene {

TDibCaret& TDibCaret::Of(TDGScene& scene)
{
    if (auto* caret = dynamic_cast<TDibCaret*>(scene.CaretPainter()))
        return *caret;
    auto caret = std::make_unique<TDibCaret>();
    TDibCaret& result = *caret;
    scene.SetCaretPainter(std::move(caret));
    return result;
}

void TDibCaret::ShowCaret(TDGObjBase* owner, int height)
{
    FShowCaret = true;
    FShow = true;
    FOwner = owner ? owner->Ref() : ObjRef();
    FHeight = height;
}

void TDibCaret::Draw(base::TDGDibContext& context)
{
    if (--FCount <= 0) {
        FShow = !FShow;
        FCount = FSpeed > 0 ? FSpeed : 1;
    }
    if (!FOwner.Get() || !FShow || !FShowCaret)
        return;
    const float x = float(Fx) + 0.5f;
    context.Line(x, float(Fy), x, float(Fy) + float(FHeight), 2, FColor, 60);
}

void TDibCaret::DrawCaret(base::TDGDibContext& context, TDGObjBase& owner)
{
    // The scene owns the position and colour; the caret only blinks and draws them.
    if (owner.FParent) {
        Fx = owner.FParent->CaretPos().x();
        Fy = owner.FParent->CaretPos().y();
        FColor = owner.FParent->CaretColor();
    }
    // The scene hands the caret to whatever object it focuses; ShowCaret only restarts the
    // blink and gives the height.
    FOwner = owner.Ref();
    Draw(context);
    if (FRestore) {
        if (base::TCanvas* canvas = context.Canvas())
            canvas->SetMatrix(*FRestore);
        FRestore.reset();
    }
}

} // namespace lumora::scene
