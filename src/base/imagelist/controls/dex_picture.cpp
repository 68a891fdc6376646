/*
 * Shows one frame of an image list by rendering it into an own canvas and then drawing that canvas
 * over the control. Setters only store a value and ask for a repaint; Paint calls Render each
 * time, so no cached picture can go stale. Render reads the list through a weak reference and
 * leaves the canvas blank when the list is gone.
 */
#include "base/imagelist/controls/dex_picture.h"
#include "platform/os/os.h"

#include <QPainter>

namespace lumora::base {

TDexPicture::TDexPicture(ui::TComponent* owner) : ui::TControl(owner)
{
    FCanvas.SetScaleFactor(os::ScreenScale());
}

TDexPicture::~TDexPicture() = default;

void TDexPicture::SetPicture(TDEXImage* picture)
{
    FPic = picture;
    Repaint();
}

void TDexPicture::SetFrameIndex(int index)
{
    // Clamped before the comparison, so -3 on a picture already at frame 0 causes no repaint.
    index = std::max(0, index);
    if (index != FIndex) {
        FIndex = index;
        Repaint();
    }
}

void TDexPicture::SetCenter(bool on) { if (on != FCenter) { FCenter = on; Repaint(); } }
void TDexPicture::SetStretch(bool on) { if (on != FStretch) { FStretch = on; Repaint(); } }
void TDexPicture::SetFlipX(bool on) { if (on != FFlipX) { FFlipX = on; Repaint(); } }
void TDexPicture::SetFlipY(bool on) { if (on != FFlipY) { FFlipY = on; Repaint(); } }

QPoint TDexPicture::FramePosition() const
{
    const TDEXImage* pic = FPic.Get();
    if (!pic || !FCenter)
        return QPoint(0, 0);
    // A frame 40 wide in a control of 100 starts at 30; one 140 wide starts at -20.
    return QPoint((RoundToInt(Width()) - pic->Width()) / 2, (RoundToInt(Height()) - pic->Height()) / 2);
}

void TDexPicture::Render()
{
    const float s = FCanvas.ScaleFactor();
    FCanvas.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
    if (!FCanvas.BeginScene())
        return;
    FCanvas.Clear();
    TDEXImage* pic = FPic.Get();
    TCanvas* c = FCanvas.Canvas();
    if (pic && c) {
        c->SaveState();
        // The scale lets the drawing calls below use logical units on a canvas sized in pixels.
        c->SetMatrix(QTransform::fromScale(s, s));
        const int sx = FFlipX ? -1 : 1;
        const int sy = FFlipY ? -1 : 1;
        // The control's own opacity is applied when the canvas is painted onto the form.
        if (FStretch) {
            pic->DrawInRect(c, LocalRect(), 100, FIndex, sx, sy);
        } else {
            const QPoint at = FramePosition();
            pic->DrawMergeEx(c, float(at.x()), float(at.y()), 100, sx, sy, FIndex);
        }
        c->RestoreState();
    }
    FCanvas.EndScene();
}

void TDexPicture::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (Width() <= 0 || Height() <= 0)
        return;
    Render();
    if (const QImage* bmp = FCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

} // namespace lumora::base
