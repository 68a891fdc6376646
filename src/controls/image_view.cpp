/*
 * Both controls draw into an off-screen bitmap, rebuild it when it is marked dirty, and copy it to
 * the screen in Paint. The first takes a rectangle from its scale mode and renders a picture
 * holder into it; its loaders change the holder, then call Changed. The viewer keeps a scale and a
 * view position in scaled picture units, which dragging, the wheel and a timed glide alter. A
 * press stops the glide, moves shift the position, and the release may hand a velocity to Fling,
 * whose timer runs Step until the view rests inside its limits.
 */
#include "controls/image_view.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "platform/os/os.h"

#include <QPainter>

#include <cmath>

namespace lumora::controls {

using base::RoundToInt;

QRectF FitRectInto(QSizeF picture, const QRectF& box)
{
    // Guards the divisions below: a QSizeF is empty as soon as one side is zero or negative.
    if (picture.isEmpty() || box.isEmpty())
        return QRectF();
    // The smaller ratio wins, so neither side overflows the box. A 200 x 100 picture in a 100 x
    // 100 box gives min(0.5, 1) = 0.5, hence 100 x 50 placed 25 below the top.
    const double k = std::min(box.width() / picture.width(), box.height() / picture.height());
    const double w = picture.width() * k, h = picture.height() * k;
    return QRectF(box.left() + (box.width() - w) / 2, box.top() + (box.height() - h) / 2, w, h);
}

TQRTImageViewControl::TQRTImageViewControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetClipChildren(true);
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    // Covers changes made straight on the holder through Image(): they repaint, but neither adapt
    // the size nor raise this control's own OnChanged. The loaders below add both by calling
    // Changed afterwards.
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

// Works in the control's own units, before the screen scale. The three fit modes start from the
// picture's natural size and only shrink it; enlarging happens in the fill mode alone.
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
            // Matching the width can still leave the height too large, so it is tested again. A
            // 400 x 300 picture in a 200 x 100 view first becomes 200 x 150, then 133 x 100.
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
        // Just the width is limited; the height may run past the bottom. The result depends on
        // Width() and not on Height(), so DoAutoResize can set the height from it without changing
        // the answer. The fit-left mode mirrors this.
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
    // Without a picture ImageRect is zero-sized, so the control keeps its size instead of
    // collapsing.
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
    // Comes before OnChanged, so a listener reads the adapted size.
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
    // The picture's rectangle and the bitmap's size follow the control's size. Calling Changed
    // here instead could re-enter DoAutoResize, which sets the size itself.
    FDirty = true;
}

void TQRTImageViewControl::Render()
{
    const float s = FDibCanvas.ScaleFactor();
    // The bitmap is in device pixels: a 100 x 50 control at scale 1.5 gets 150 x 75.
    FDibCanvas.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
    // On failure FDirty stays set, so the next Paint tries again.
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
    // Remembers the mode this bitmap was drawn in. Paint compares it with the holder's and renders
    // again after a switch, even when FDirty is clear.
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

// Outer bounds for MinScale and MaxScale. The lower one also keeps FBitmapScale above zero, which
// MouseWheel divides by.
constexpr float kScaleLimitLow = 0.01f;
constexpr float kScaleLimitHigh = 10;
// One wheel notch (120) zooms by a tenth.
constexpr double kWheelZoomPerNotch = 1.1;
// Glide: the speed falls to a tenth in about 0.6 s; below kRestSpeed it stops.
constexpr double kFriction = 4;
constexpr double kRestSpeed = 5;
constexpr double kMaxSpeed = 8000;
// Past an edge: a critically damped spring pulls the view back (settles in about 0.4 s);
// a drag pulls half as far as the pointer moves there, at most kMaxOvershoot of the view.
constexpr double kSpring = 150;
constexpr double kMaxOvershoot = 0.5;
constexpr double kMaxStep = 1.0 / 120;
constexpr int kMotionTickMs = 10;

} // namespace

TQRTImageViewer::TQRTImageViewer(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
    SetClipChildren(true);
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    FMotionTimer = new ui::TTimer(this);
    FMotionTimer->SetEnabled(false);
    FMotionTimer->SetInterval(kMotionTickMs);
    FMotionTimer->OnTimer = [this](ui::TObject*) {
        // A late tick moves by the time that really passed (bounded, so a stall is no jump).
        const double dt = std::min(0.1, double(FMotionClock.restart()) / 1000.0);
        Step(dt);
    };
}

// A bouncing drag and Step pass false, because clamping would cancel the overshoot before it was
// drawn.
void TQRTImageViewer::Changed(bool clamp)
{
    if (clamp)
        ClampViewport();
    FDirty = true;
    Repaint();
}

// A picture 800 wide at scale 2 in a view 600 wide can scroll to 1600 - 600 = 1000. With a limit
// of 0 a small picture rests at the top left, not centred.
QPointF TQRTImageViewer::Limit() const
{
    const double cw = FBitmap.width() * FBitmapScale, ch = FBitmap.height() * FBitmapScale;
    return QPointF(std::max<double>(0, cw - Width()), std::max<double>(0, ch - Height()));
}

void TQRTImageViewer::Fling(QPointF velocity)
{
    // The cap scales both axes alike to keep the direction: (6000, 8000) has speed 10000 and
    // becomes (4800, 6400).
    const double speed = std::hypot(velocity.x(), velocity.y());
    if (speed > kMaxSpeed)
        velocity *= kMaxSpeed / speed;
    FVelocity = velocity;
    FMoving = true;
    // Started afresh before the timer, or the first tick would count the time since an earlier
    // glide.
    FMotionClock.start();
    FMotionTimer->SetEnabled(true);
}

// Leaves FViewport where it is, even past an edge; callers that need it inside follow with
// Changed().
void TQRTImageViewer::StopMotion()
{
    FMotionTimer->SetEnabled(false);
    FMoving = false;
    FVelocity = QPointF();
}

void TQRTImageViewer::Step(double seconds)
{
    if (!FMoving)
        return;
    const QPointF limit = Limit();
    bool resting = true;
    // Small steps keep the spring stable whatever the tick.
    for (double left = std::max(0.0, seconds); left > 0; left -= kMaxStep) {
        // The last step takes the remainder: a 10 ms tick runs as 8.33 ms and 1.67 ms.
        const double dt = std::min(left, kMaxStep);
        for (int axis = 0; axis < 2; ++axis) {
            double pos = axis == 0 ? FViewport.x() : FViewport.y();
            double v = axis == 0 ? FVelocity.x() : FVelocity.y();
            const double hi = axis == 0 ? limit.x() : limit.y();
            const double over = pos < 0 ? pos : (pos > hi ? pos - hi : 0);
            if (over != 0 && FBouncing) {
                // Spring pull plus critical damping, 2 * sqrt(150) = 24.5. At position -10 and
                // standing still, a step of 1/120 s adds 1500 / 120 = 12.5 to v, which then moves
                // the position by about 0.1.
                v += (-kSpring * over - 2 * std::sqrt(kSpring) * v) * dt;
            } else {
                v *= std::exp(-kFriction * dt);
            }
            pos += v * dt;
            // Without bouncing an edge stops this axis dead, while the other may glide on.
            if (!FBouncing && (pos < 0 || pos > hi)) {
                pos = std::clamp(pos, 0.0, hi);
                v = 0;
            }
            const double overNow = pos < 0 ? pos : (pos > hi ? pos - hi : 0);
            // Friction and spring approach rest without quite reaching it, so a slow view within
            // half a unit of its range is snapped in and v becomes an exact zero. The tests for
            // rest below rely on that zero.
            if (std::abs(v) < kRestSpeed && std::abs(overNow) < 0.5) {
                pos = std::clamp(pos, 0.0, hi);
                v = 0;
            }
            if (v != 0)
                resting = false;
            (axis == 0 ? FViewport.rx() : FViewport.ry()) = pos;
            (axis == 0 ? FVelocity.rx() : FVelocity.ry()) = v;
        }
        if (resting)
            break;
        resting = true;
    }
    // Zero speed alone is not rest: a view released past an edge starts its way back at speed
    // zero.
    if (FVelocity.isNull() && FViewport == QPointF(std::clamp(FViewport.x(), 0.0, limit.x()), std::clamp(FViewport.y(), 0.0, limit.y())))
        StopMotion();
    Changed(false);
}

void TQRTImageViewer::Resize()
{
    ui::TControl::Resize();
    Changed();
}

void TQRTImageViewer::SetBitmap(const QImage& bitmap)
{
    // Otherwise a glide begun on the old picture would carry on over the new one.
    StopMotion();
    FBitmap = bitmap;
    FViewport = QPointF();
    Changed();
}

// Applies the 0.01 floor but not MinScale or MaxScale, which bind the wheel. The view position
// keeps its numbers unless clamped, so the zoom is not about the centre as in MouseWheel.
void TQRTImageViewer::SetBitmapScale(float scale)
{
    StopMotion();
    FBitmapScale = std::max(kScaleLimitLow, scale);
    Changed();
}

void TQRTImageViewer::SetMinScale(float v)
{
    // The outer min keeps FMinScale <= FMaxScale, which std::clamp in MouseWheel requires. Order
    // matters to callers: with the default range 1 to 4, SetMinScale(6) gives 4, so raise the
    // maximum first.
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
        // A press catches a gliding picture where it is.
        FMotionTimer->SetEnabled(false);
        FMoving = false;
        FVelocity = QPointF();
        FDragging = true;
        FLastPos = QPointF(x, y);
        // The recognizer is fed the press, the moves and the release of a drag; MouseUp reads the
        // swipe from it.
        base::SharedGestureRecognizer().MouseDown(x, y);
    }
}

void TQRTImageViewer::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (!FDragging || !(shift & ui::ssLeft))
        return;
    base::SharedGestureRecognizer().MouseMove(x, y);
    // Last minus current: a pointer going 10 to the right gives -10, the view position falls, and
    // the picture follows the pointer.
    const QPointF delta = FLastPos - QPointF(x, y);
    FLastPos = QPointF(x, y);
    if (!FBouncing) {
        FViewport += delta;
        Changed();
        return;
    }
    // Past an edge the picture follows the pointer half as far, up to half the view.
    const QPointF limit = Limit();
    for (int axis = 0; axis < 2; ++axis) {
        double pos = axis == 0 ? FViewport.x() : FViewport.y();
        const double d = axis == 0 ? delta.x() : delta.y();
        const double hi = axis == 0 ? limit.x() : limit.y();
        const double size = axis == 0 ? Width() : Height();
        const double next = pos + d;
        // A move that ends past an edge and heads outward is halved as a whole: with limit 300,
        // position 295 and a move of 20 it lands on 305. Moves back inward count in full.
        if ((next < 0 && d < 0) || (next > hi && d > 0))
            pos += d / 2;
        else
            pos = next;
        pos = std::clamp(pos, -kMaxOvershoot * size, hi + kMaxOvershoot * size);
        (axis == 0 ? FViewport.rx() : FViewport.ry()) = pos;
    }
    Changed(false);
}

void TQRTImageViewer::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    if (!FDragging)
        return;
    FDragging = false;
    base::TGestureRecognizer& g = base::SharedGestureRecognizer();
    g.MouseUp(x, y);
    // The view moves against the pointer.
    const QPointF velocity(g.SwipedX() ? -g.VelocityX() : 0, g.SwipedY() ? -g.VelocityY() : 0);
    const QPointF limit = Limit();
    const bool outside = FViewport.x() < 0 || FViewport.y() < 0 || FViewport.x() > limit.x() || FViewport.y() > limit.y();
    // A view let go past an edge without a swipe still needs Fling, at zero speed, to start the
    // timer that runs the spring.
    if (!velocity.isNull() || outside)
        Fling(velocity);
}

void TQRTImageViewer::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (handled || FBitmap.isNull())
        return;
    // Zoom about the view's centre, then keep the scale within the limits.
    const QPointF centre(Width() / 2, Height() / 2);
    // The picture point under the centre, taken while the old scale still holds. In a view 200
    // wide at position 100 and scale 1 it is 200; one notch then gives position 200 * 1.1 - 100 =
    // 120.
    const QPointF at = (FViewport + centre) / FBitmapScale;
    StopMotion();
    // Dividing by 120.0 keeps fractions, so half a notch zooms by about 1.049.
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
        // FDirty stays set here too, so a later paint retries; this one draws no picture.
        if (!FDibCanvas.BeginScene())
            return;
        FDibCanvas.Clear();
        // In control units, unlike Render above, which multiplies by the screen scale itself. A
        // negative view position moves the picture's edge into the view, which is how an overshoot
        // shows.
        const QRectF dst(-FViewport.x(), -FViewport.y(), FBitmap.width() * FBitmapScale, FBitmap.height() * FBitmapScale);
        FDibCanvas.DrawBitmap(FBitmap, QRectF(FBitmap.rect()), dst, 1);
        FDibCanvas.EndScene();
        FDirty = false;
    }
    if (const QImage* bmp = FDibCanvas.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

} // namespace lumora::controls
