#include "controls/image_view.h"

#include "base/core/general_types.h"

#include <QPainter>

#include <cmath>

namespace lumora::controls {

using base::RoundToInt;

QRectF FitRectInto(QSizeF picture, const QRectF& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return QRectF();
    const double k = std::min(box.width() / picture.width(), box.height() / picture.height());
    const double w = picture.width() * k, h = picture.height() * k;
    return QRectF(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
}

TQRTImageViewControl::TQRTImageViewControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetClipChildren(true);
    FDibCanvas.SetScaleFactor(base::ScreenScale());
    FImage.OnChanged = [this](TQRTImage*) {
        FDirty = true;
        Repaint();
    };
}

void TQRTImageViewControl::SetScaleMode(TQRTImageViewScaleMode mode)
{
    if (mode == FScaleMode)
        return;
    FScaleMode = mode;
    Changed();
}

QRectF TQRTImageViewControl::ImageRect() const
{
    if (FImage.Empty())
        return QRectF(0, 0, 0, 0);
    const double W = Width(), H = Height();
    const double w = FImage.Width(), h = FImage.Height();
    double rw = w, rh = h;
    auto centred = [&](double width, double height) { return QRectF((W - width) / 2, (H - height) / 2, width, height); };
    switch (FScaleMode) {
    case TQRTImageViewScaleMode::imageViewFillScale:
        return FitRectInto(QSizeF(w, h), QRectF(0, 0, W, H));
    case TQRTImageViewScaleMode::imageViewFitScale:
        if (w > W) {
            rw = W;
            rh = RoundToInt(h / w * W);
            if (rh > H) {
                rh = H;
                rw = RoundToInt(w / h * H);
            }
        } else if (h > H) {
            rh = H;
            rw = RoundToInt(w / h * H);
            if (rw > W) {
                rw = W;
                rh = RoundToInt(h / w * W);
            }
        }
        return centred(rw, rh);
    case TQRTImageViewScaleMode::imageViewNoScale:
        return centred(w, h);
    case TQRTImageViewScaleMode::imageViewFitTop:
        if (w > W) {
            rw = W;
            rh = RoundToInt(h / w * W);
        }
        return QRectF((W - rw) / 2, 0, rw, rh);
    case TQRTImageViewScaleMode::imageViewFitLeft:
        if (h > H) {
            rh = H;
            rw = RoundToInt(w / h * H);
        }
        return QRectF(0, (H - rh) / 2, rw, rh);
    }
    return QRectF();
}

void TQRTImageViewControl::DoAutoResize()
{
    if (!FAutoSize || FImage.Empty())
        return;
    if (FScaleMode == TQRTImageViewScaleMode::imageViewFitTop)
        SetHeight(float(ImageRect().height()));
    else if (FScaleMode == TQRTImageViewScaleMode::imageViewFitLeft)
        SetWidth(float(ImageRect().width()));
}

void TQRTImageViewControl::Changed()
{
    FDirty = true;
    DoAutoResize();
    Repaint();
    if (OnChanged)
        OnChanged(this);
}

void TQRTImageViewControl::SetImageData(const void* p, qint64 size) { FImage.SetImageData(p, size); Changed(); }
void TQRTImageViewControl::LoadFromMemo(database::TODFObj* odf, const QString& field, std::uint32_t recno)
{
    FImage.LoadFromMemo(odf, field, recno);
    Changed();
}
void TQRTImageViewControl::LoadImageFromFile(const QString& fileName) { FImage.LoadImageFromFile(fileName); Changed(); }
void TQRTImageViewControl::LoadFromStream(QIODevice* stream, qint64 dataSize) { FImage.LoadFromStream(stream, dataSize); Changed(); }
void TQRTImageViewControl::SetFromBitmap(const QImage& bitmap) { FImage.SetImage(bitmap); Changed(); }

void TQRTImageViewControl::Resize()
{
    ui::TControl::Resize();
    FDirty = true;
}

void TQRTImageViewControl::Render()
{
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
    if (!FDibCanvas.BeginScene())
        return;
    FDibCanvas.Clear();
    if (base::TCanvas* c = FDibCanvas.Canvas()) {
        const QRectF r = ImageRect();
        // The holder draws in pixels of the face; it inverts in dark mode.
        FImage.Draw(*c, QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s), 1);
    }
    FDibCanvas.EndScene();
    FDirty = false;
    FRenderedDark = FImage.DarkMode();
}

void TQRTImageViewControl::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (FImage.Empty() || Width() <= 0 || Height() <= 0)
        return;
    if (FDirty || FRenderedDark != FImage.DarkMode())
        Render();
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

// ---------------------------------------------------------------- TQRTImageViewer

namespace {

constexpr float kScaleLimitLow = 0.01f;
constexpr float kScaleLimitHigh = 10;
// One wheel notch (120) zooms by a tenth.
constexpr double kWheelZoomPerNotch = 1.1;

} // namespace

TQRTImageViewer::TQRTImageViewer(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
    SetClipChildren(true);
    FDibCanvas.SetScaleFactor(base::ScreenScale());
}

void TQRTImageViewer::Changed()
{
    ClampViewport();
    FDirty = true;
    Repaint();
}

void TQRTImageViewer::Resize()
{
    ui::TControl::Resize();
    Changed();
}

void TQRTImageViewer::SetBitmap(const QImage& bitmap)
{
    FBitmap = bitmap;
    FViewport = QPointF();
    Changed();
}

void TQRTImageViewer::SetBitmapScale(float scale)
{
    FBitmapScale = std::max(kScaleLimitLow, scale);
    Changed();
}

void TQRTImageViewer::SetMinScale(float v)
{
    FMinScale = std::min(std::max(std::min(v, kScaleLimitHigh), kScaleLimitLow), FMaxScale);
}

void TQRTImageViewer::SetMaxScale(float v)
{
    FMaxScale = std::max(std::max(std::min(v, kScaleLimitHigh), kScaleLimitLow), FMinScale);
}

void TQRTImageViewer::ClampViewport()
{
    const double cw = FBitmap.width() * FBitmapScale, ch = FBitmap.height() * FBitmapScale;
    FViewport.setX(std::clamp<double>(FViewport.x(), 0, std::max<double>(0, cw - Width())));
    FViewport.setY(std::clamp<double>(FViewport.y(), 0, std::max<double>(0, ch - Height())));
}

void TQRTImageViewer::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left && FTouchTracking) {
        FDragging = true;
        FLastPos = QPointF(x, y);
    }
}

void TQRTImageViewer::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (!FDragging || !(shift & ui::ssLeft))
        return;
    FViewport += FLastPos - QPointF(x, y);
    FLastPos = QPointF(x, y);
    Changed();
}

void TQRTImageViewer::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    FDragging = false;
}

void TQRTImageViewer::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (handled || FBitmap.isNull())
        return;
    // Zoom about the view's centre, then keep the scale within the limits.
    const QPointF centre(Width() / 2, Height() / 2);
    const QPointF at = (FViewport + centre) / FBitmapScale;
    float scale = float(FBitmapScale * std::pow(kWheelZoomPerNotch, wheelDelta / 120.0));
    scale = std::clamp(scale, FMinScale, FMaxScale);
    FBitmapScale = scale;
    FViewport = at * scale - centre;
    Changed();
    handled = true;
}

void TQRTImageViewer::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (FBitmap.isNull() || Width() <= 0 || Height() <= 0)
        return;
    if (FDirty) {
        const float s = FDibCanvas.ScaleFactor();
        FDibCanvas.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
        if (!FDibCanvas.BeginScene())
            return;
        FDibCanvas.Clear();
        const QRectF dst(-FViewport.x(), -FViewport.y(), FBitmap.width() * FBitmapScale, FBitmap.height() * FBitmapScale);
        FDibCanvas.DrawBitmap(FBitmap, QRectF(FBitmap.rect()), dst, 1);
        FDibCanvas.EndScene();
        FDirty = false;
    }
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

} // namespace lumora::controls
