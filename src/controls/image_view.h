#pragma once
// Controls that show one picture.
//
// TQRTImageViewControl owns a picture holder and draws it into the rectangle its scale mode
// chooses; with AutoSize, in the fit-top and fit-left modes, it adapts its own height or
// width to the picture. The vocabulary, conversation, speaking and question screens use it
// for word pictures, scene pictures and a clock hand.
//
// TQRTImageViewer shows a bitmap at a scale that the wheel zooms (kept within MinScale ..
// MaxScale) and that dragging pans (mouse drags pan like touch drags). A fast release (a
// swipe of the shared gesture recognizer) keeps the picture gliding, slowing down. With
// Bouncing, a drag or glide may pull the picture past an edge, damped, and it springs back
// when let go; without it the view stops at the edges. The motion advances by the time that
// really passed and always comes to rest.
//
// Main thread only.

#include "base/canvas/dib_canvas.h"
#include "controls/qrt_image.h"
#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <QElapsedTimer>

namespace lumora::controls {

// A picture of the given size scaled up or down to the largest size that fits into the box
// with the same proportions, centred; empty for an empty picture or box.
QRectF FitRectInto(QSizeF picture, const QRectF& box);

enum class TQRTImageViewScaleMode { imageViewFillScale, imageViewFitScale, imageViewNoScale, imageViewFitTop, imageViewFitLeft };

class TQRTImageViewControl : public ui::TControl {
public:
    explicit TQRTImageViewControl(ui::TComponent* owner = nullptr);

    TQRTImage& Image() { return FImage; }
    TQRTImageViewScaleMode ScaleMode() const { return FScaleMode; }
    void SetScaleMode(TQRTImageViewScaleMode mode);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on) { FAutoSize = on; }
    // Where the picture is drawn; empty without a picture.
    QRectF ImageRect() const;

    // Each hands the work to the holder, then adapts the size, repaints and raises OnChanged.
    void SetImageData(const void* p, qint64 size);
    void LoadFromMemo(database::TODFObj* odf, const QString& field, std::uint32_t recno);
    void LoadImageFromFile(const QString& fileName);
    void LoadFromStream(QIODevice* stream, qint64 dataSize);
    void SetFromBitmap(const QImage& bitmap);
    // Empties the picture (repaints; no OnChanged).
    void Clear() { FImage.Clear(); }
    void DoAutoResize();

    ui::TNotifyEvent OnChanged;

    void Paint(QPainter& canvas) override;
    void Resize() override;
    base::TDibCanvas& DibCanvas() { return FDibCanvas; }

private:
    void Changed();
    void Render();

    TQRTImage FImage;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    bool FDirty = true;
    bool FRenderedDark = false;
    TQRTImageViewScaleMode FScaleMode = TQRTImageViewScaleMode::imageViewFillScale;
    bool FAutoSize = false;
};

class TQRTImageViewer : public ui::TControl {
public:
    explicit TQRTImageViewer(ui::TComponent* owner = nullptr);

    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& bitmap);
    float BitmapScale() const { return FBitmapScale; }
    void SetBitmapScale(float scale);
    // Top-left of the view in scaled picture coordinates.
    QPointF ViewportPosition() const { return FViewport; }

    bool TouchTracking() const { return FTouchTracking; }
    void SetTouchTracking(bool on) { FTouchTracking = on; }
    bool Bouncing() const { return FBouncing; }
    void SetBouncing(bool on) { FBouncing = on; }
    float MinScale() const { return FMinScale; }
    // At most 10, at least 0.01 and at most MaxScale.
    void SetMinScale(float v);
    float MaxScale() const { return FMaxScale; }
    // At most 10 and at least 0.01, then at least MinScale.
    void SetMaxScale(float v);

    // Gliding or springing back.
    bool Moving() const { return FMoving; }
    // Starts a glide at a velocity of the view (units a second; limited).
    void Fling(QPointF velocity);
    void StopMotion();
    // Moves the glide by `seconds` (the motion timer does it with the real time).
    void Step(double seconds);

    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void Paint(QPainter& canvas) override;
    void Resize() override;

private:
    // The largest view position on each axis (0 when the picture is smaller than the view).
    QPointF Limit() const;
    void ClampViewport();
    void Changed(bool clamp = true);

    ui::TTimer* FMotionTimer = nullptr;
    QElapsedTimer FMotionClock;
    QPointF FVelocity;
    bool FMoving = false;
    QImage FBitmap;
    float FBitmapScale = 1;
    QPointF FViewport;
    bool FTouchTracking = true;
    bool FBouncing = true;
    float FMinScale = 1;
    float FMaxScale = 4;
    bool FDragging = false;
    QPointF FLastPos;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    bool FDirty = true;
};

} // namespace lumora::controls
