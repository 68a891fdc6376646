/*
 * Draws a magnifying glass over an image supplied by the Source callback. Paint asks for the image
 * anew each time, takes ZoomRegion as the part to show, converts it to image pixels and stretches
 * it over the control. The setters repaint only when their value really changes.
 */
#include "platform/ui/magnifier.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::ui {

TMagnifierGlass::TMagnifierGlass(TComponent* owner) : TControl(owner)
{
    SetSize(120, 50);
    SetHitTest(false);
}

void TMagnifierGlass::SetLoupeMode(TLoupeMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    Repaint();
}

void TMagnifierGlass::SetLoupeScale(float scale)
{
    // A scale of at least 1 keeps the divisions in ZoomRegion defined and the region no larger
    // than the control.
    scale = std::max(1.0f, scale);
    if (scale == scale_)
        return;
    scale_ = scale;
    Repaint();
}

void TMagnifierGlass::SetZoomRegionCenter(QPointF offset)
{
    if (offset == zoomCenter_)
        return;
    zoomCenter_ = offset;
    Repaint();
}

QRectF TMagnifierGlass::ZoomRegion() const
{
    // For a 120 x 50 control at (10, 20) with scale 2 and no offset, the centre is (70, 45) and
    // the region 60 x 25 at (40, 32.5).
    const QPointF centre = Position() + QPointF(Width() / 2, Height() / 2) + zoomCenter_;
    const QSizeF size(Width() / scale_, Height() / scale_);
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

void TMagnifierGlass::Paint(QPainter& canvas)
{
    // The half-unit inset keeps the outline, 1 wide, inside the control.
    const QRectF local = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (mode_ == TLoupeMode::Circle)
        shape.addEllipse(local);
    else
        shape.addRoundedRect(local, 4, 4);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    // This white stays visible when there is no source or its image is null.
    canvas.fillPath(shape, Qt::white);
    if (Source) {
        const TSource src = Source();
        if (src.Image && !src.Image->isNull()) {
            const QRectF region = ZoomRegion();
            // Scale is image pixels per unit: at 2, a region at (40, 32.5) starts at pixel (80,
            // 65).
            const QRectF pixels(region.x() * src.Scale, region.y() * src.Scale, region.width() * src.Scale,
                                region.height() * src.Scale);
            // Restoring drops the clip, which would otherwise cut off the outer half of the
            // outline drawn last.
            canvas.save();
            canvas.setClipPath(shape);
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
            canvas.drawImage(LocalRect(), *src.Image, pixels);
            canvas.restore();
        }
    }
    canvas.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    canvas.drawPath(shape);
}

} // namespace lumora::ui
