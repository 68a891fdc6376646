#pragma once
// TDocumentSelection: a translucent overlay, a list of rectangles filled in one colour at one
// opacity and moved by an origin when drawn. The document view keeps three (the selection,
// the highlight and the marks) and rebuilds an overlay's rectangles whenever the range it
// shows changes; its selection handles stand at GetSelStartPoint and GetSelEndPoint.
//
// Defaults: opacity 0.3, colour ColorToAlpha(0xA05000) (opaque; red 0x00, green 0x50,
// blue 0xA0), origin (0, 0). Nothing here throws. Main thread only.

#include "base/core/general_types.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

class TDocumentSelection {
public:
    TDocumentSelection() = default;

    int Count() const { return int(List.size()); }
    const std::vector<QRectF>& Rects() const { return List; }

    float Opacity() const { return FOpacity; }
    void SetOpacity(float v) { FOpacity = v; }
    base::TAlphaColor Color() const { return FColor; }
    void SetColor(base::TAlphaColor v) { FColor = v; }
    QPointF Origin() const { return FOrigin; }
    void SetOrigin(QPointF v) { FOrigin = v; }

    void AddRect(const QRectF& rt) { List.push_back(rt); }
    // Removes every rectangle; the origin goes back to (0, 0).
    void Clear();
    // Fills each rectangle, moved by the origin, with square corners in Color at Opacity;
    // the canvas fill becomes Color.
    void Draw(base::TCanvas& canvas) const;
    // The top-left corner of the first rectangle, moved by the origin; (0, 0) without one.
    QPointF GetSelStartPoint() const;
    // The bottom-right corner of the last rectangle, moved by the origin; (0, 0) without one.
    QPointF GetSelEndPoint() const;

private:
    std::vector<QRectF> List;
    float FOpacity = 0.3f;
    base::TAlphaColor FColor = base::ColorToAlpha(0xA05000);
    QPointF FOrigin;
};

} // namespace lumora::editor
