#pragma once
// TImage: shows a bitmap (QImage, see bitmap.h) inside the control.

#include "platform/ui/control.h"

#include <QImage>

namespace lumora::ui {

enum class TImageWrapMode {
    Original, // natural size at the top-left, clipped to the control
    Fit,      // largest size of the bitmap's aspect ratio inside the control, centred
    Stretch,  // fills the control
    Tile,     // repeated from the top-left
    Center,   // natural size, centred, clipped
    Place,    // like Fit, but never enlarged
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner = nullptr) : TControl(owner) { SetSize(100, 100); }

    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& bitmap);
    TImageWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(TImageWrapMode mode);
    // Nearest-pixel sampling in place of smooth scaling.
    bool DisableInterpolation() const { return disableInterpolation_; }
    void SetDisableInterpolation(bool disable);

    // Where the bitmap goes in local coordinates for the current mode (Tile: one tile).
    QRectF DestinationRect() const;

    void Paint(QPainter& canvas) override;

private:
    QImage bitmap_;
    TImageWrapMode wrapMode_ = TImageWrapMode::Fit;
    bool disableInterpolation_ = false;
};

} // namespace lumora::ui
