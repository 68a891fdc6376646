/*
 * Draws a bitmap inside a control. The setters store a value and repaint, DestinationRect works
 * out the target rectangle from the wrap mode and both sizes, and Paint draws there, clipping or
 * repeating where the mode needs it. The rectangle is worked out afresh at each paint.
 */
#include "platform/ui/image.h"

#include <QPainter>

#include <algorithm>

namespace lumora::ui {

void TImage::SetBitmap(const QImage& bitmap) { bitmap_ = bitmap; Repaint(); }
void TImage::SetWrapMode(TImageWrapMode mode) { wrapMode_ = mode; Repaint(); }
void TImage::SetDisableInterpolation(bool disable) { disableInterpolation_ = disable; Repaint(); }

QRectF TImage::DestinationRect() const
{
    // Pixels divided by the image's device pixel ratio: 200 pixels at ratio 2 count as 100 wide.
    const QSizeF natural = bitmap_.deviceIndependentSize();
    const QRectF r = LocalRect();
    // An empty size would make the scale factors below divide by zero.
    if (natural.isEmpty())
        return QRectF();
    switch (wrapMode_) {
    case TImageWrapMode::Original:
    case TImageWrapMode::Tile:
        return QRectF(QPointF(0, 0), natural);
    case TImageWrapMode::Stretch:
        return r;
    case TImageWrapMode::Center:
        return QRectF((r.width() - natural.width()) / 2, (r.height() - natural.height()) / 2, natural.width(),
                      natural.height());
    case TImageWrapMode::Fit:
    case TImageWrapMode::Place: {
        // The tighter axis decides: 200 x 100 in a 100 x 100 control gives min(0.5, 1) = 0.5, so
        // 100 x 50 at (0, 25). Place caps the factor at 1.
        double k = std::min(r.width() / natural.width(), r.height() / natural.height());
        if (wrapMode_ == TImageWrapMode::Place)
            k = std::min(k, 1.0);
        const QSizeF s = natural * k;
        return QRectF((r.width() - s.width()) / 2, (r.height() - s.height()) / 2, s.width(), s.height());
    }
    }
    return QRectF();
}

void TImage::Paint(QPainter& canvas)
{
    if (bitmap_.isNull())
        return;
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, !disableInterpolation_);
    const QRectF local = LocalRect();
    const QRectF dest = DestinationRect();
    if (wrapMode_ == TImageWrapMode::Tile) {
        // The last column and row of tiles may run past the edges, so the clip cuts them.
        canvas.setClipRect(local, Qt::IntersectClip);
        for (double y = 0; y < local.height(); y += dest.height())
            for (double x = 0; x < local.width(); x += dest.width())
                canvas.drawImage(QRectF(QPointF(x, y), dest.size()), bitmap_);
        return;
    }
    if (wrapMode_ == TImageWrapMode::Original || wrapMode_ == TImageWrapMode::Center)
        canvas.setClipRect(local, Qt::IntersectClip);
    canvas.drawImage(dest, bitmap_);
}

} // namespace lumora::ui
