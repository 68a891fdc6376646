/*
 * Applies the origin only when the rectangles are read, to a translated copy while drawing and to
 * the corners in the two getters, so the stored rectangles keep their own coordinates and a new
 * origin needs no rebuild.
 */
#include "editor/document_selection.h"

#include "base/draw/canvas_painter.h"

namespace lumora::editor {

void TDocumentSelection::Clear()
{
    List.clear();
    FOrigin = QPointF();
}

void TDocumentSelection::Draw(base::TCanvas& canvas) const
{
    canvas.Fill.Color = FColor;
    for (const QRectF& r : List)
        canvas.FillRect(r.translated(FOrigin), FOpacity);
}

QPointF TDocumentSelection::GetSelStartPoint() const
{
    return List.empty() ? QPointF() : List.front().topLeft() + FOrigin;
}

QPointF TDocumentSelection::GetSelEndPoint() const
{
    return List.empty() ? QPointF() : List.back().bottomRight() + FOrigin;
}

} // namespace lumora::editor
