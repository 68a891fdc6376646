#pragma once
// TDibCaret, the one blinking text caret of a scene. It is handed to the scene on first use
// (Of) and drawn by the scene's drawing pass right after its owner, in the coordinates the
// owner's drawing left on the canvas; afterwards the transform the owner asked to keep is put
// back (KeepTransform).
//
// The blink counts drawn frames, not time: every Draw takes one frame off the phase, and when
// the phase runs out the caret flips between shown and hidden and starts a new phase of FSpeed
// frames. ShowCaret always starts in the shown phase. The owner is the scene's caret owner
// (the focused object), held weakly: a freed owner reads as none and nothing is drawn. The
// scene draws the caret only after an object that is both focused and the caret's owner, so a
// caret of any other object neither draws nor blinks. Main thread only.

#include "base/core/general_types.h"
#include "scene/core/object_ref.h"
#include "scene/core/scene.h"

#include <QTransform>

#include <optional>

namespace lumora::scene {

class TDibCaret : public TDGScene::TCaretPainter {
public:
    // The scene's caret, made and handed to the scene when it has none yet.
    static TDibCaret& Of(TDGScene& scene);

    void ShowCaret(TDGObjBase* owner, int height);
    void HideCaret() { FShowCaret = false; }
    // One blink step and, in the shown phase with an owner, the caret line.
    void Draw(base::TDGDibContext& context);
    // The owner left its own transform on the canvas for the caret; restore is put back after
    // the caret has drawn (or when the owner is drawn next without a caret).
    void KeepTransform(const QTransform& restore) { FRestore = restore; }
    void DrawCaret(base::TDGDibContext& context, TDGObjBase& owner) override;

    ObjRef FOwner;
    int Fx = 0;
    int Fy = 0;
    int FHeight = 16;
    int FSpeed = 12;
    int FCount = 12;
    bool FShow = false;
    base::TColor FColor = 192;
    bool FShowCaret = false;

private:
    std::optional<QTransform> FRestore;
};

} // namespace lumora::scene
