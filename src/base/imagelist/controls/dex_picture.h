#pragma once
// TDexPicture: a control showing one frame of an image list, at its own size, centred or
// stretched over the control, mirrored on either axis. The frame is rendered into the
// control's own drawing canvas, which painting stretches onto the form.
//
// The image list is a weak reference: a list freed before the picture leaves an empty
// picture, never a dangling one. Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/dex_image.h"
#include "platform/ui/control.h"

namespace lumora::base {

class TDexPicture : public ui::TControl {
public:
    explicit TDexPicture(ui::TComponent* owner = nullptr);
    ~TDexPicture() override;

    TDEXImage* Picture() const { return FPic.Get(); }
    void SetPicture(TDEXImage* picture);
    int FrameIndex() const { return FIndex; }
    // Negative values are stored as 0.
    void SetFrameIndex(int index);
    bool Center() const { return FCenter; }
    void SetCenter(bool on);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool on);
    bool FlipX() const { return FFlipX; }
    void SetFlipX(bool on);
    bool FlipY() const { return FFlipY; }
    void SetFlipY(bool on);

    // Where the frame's top-left corner goes when neither stretched nor mirrored
    // (logical units of the control).
    QPoint FramePosition() const;

    void Paint(QPainter& canvas) override;

private:
    void Render();

    ui::TWeakRef<TDEXImage> FPic;
    int FIndex = 0;
    bool FCenter = false;
    bool FStretch = false;
    bool FFlipX = false;
    bool FFlipY = false;
    TDibCanvas FCanvas{TCanvasQuality::HighQuality};
};

} // namespace lumora::base
