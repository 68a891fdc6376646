#pragma once
// TMagnifierGlass: the loupe of the touch edits. A child control of the control it
// magnifies; it shows the region of its parent around ZoomRegionCenter (an offset from the
// loupe's own centre, in the parent's units), enlarged LoupeScale times, inside a framed
// rectangle or circle.
//
// The picture comes from the parent through Source: the self-drawn controls keep their
// whole face as one bitmap, and the loupe cuts its region from it. Without a source it
// shows its frame only. Main thread only.

#include "platform/ui/control.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace lumora::ui {

enum class TLoupeMode { Circle, Rectangle };

class TMagnifierGlass : public TControl {
public:
    // The parent's face: an image of the parent at `Scale` pixels per unit (not owned;
    // valid during the call).
    struct TSource {
        const QImage* Image = nullptr;
        float Scale = 1;
    };

    explicit TMagnifierGlass(TComponent* owner = nullptr);

    TLoupeMode LoupeMode() const { return mode_; }
    void SetLoupeMode(TLoupeMode mode);
    float LoupeScale() const { return scale_; }
    void SetLoupeScale(float scale); // at least 1
    QPointF ZoomRegionCenter() const { return zoomCenter_; }
    void SetZoomRegionCenter(QPointF offset);
    // The part of the parent shown, in the parent's coordinates.
    QRectF ZoomRegion() const;

    std::function<TSource()> Source;

    void Paint(QPainter& canvas) override;

private:
    TLoupeMode mode_ = TLoupeMode::Circle;
    float scale_ = 1.4f;
    QPointF zoomCenter_;
};

} // namespace lumora::ui
