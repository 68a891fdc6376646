#pragma once
// Painting a control through the program's canvas: the drawing runs on a face bitmap at the
// screen scale (in the control's units) and the face is then stretched over the rectangle.
// The previews, the ruler and their tests share the one drawing routine this way (a test
// records it on a recording canvas). Main thread only.

#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"
#include "platform/os/os.h"

#include <QPainter>

#include <functional>

namespace lumora::editor {

inline void PaintCanvasFace(QPainter& painter, const QRectF& rect, const std::function<void(base::TCanvas&)>& draw)
{
    const float s = os::ScreenScale();
    QImage face = base::MakeBitmap(base::RoundToInt(rect.width() * s), base::RoundToInt(rect.height() * s));
    if (face.isNull())
        return;
    {
        base::TPainterCanvas c(&face, base::TCanvasQuality::HighQuality);
        c.SetMatrix(QTransform::fromTranslate(-rect.left(), -rect.top()) * QTransform::fromScale(s, s));
        draw(c);
    }
    painter.drawImage(rect, face);
}

} // namespace lumora::editor
