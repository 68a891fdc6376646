#include "editor/drag_object.h"

#include "platform/ui/control.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>

namespace lumora::editor {

float TMouseDragObject::HandleSize()
{
    // A finger needs a larger target than a mouse pointer.
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return 20;
#else
    return 10;
#endif
}

void TMouseDragObject::SetMode(std::uint8_t mode)
{
    FObjStyle = mode;
    if (mode == kModeResize)
        placeHandles();
    else if (mode == kModeDraw)
        FWidth = FHeight = 0;
}

void TMouseDragObject::SetPosition(int x, int y)
{
    Fx = x;
    Fy = y;
}

void TMouseDragObject::UpdatePosAndSize(int x, int y, int width, int height)
{
    Fx = FOX = x;
    Fy = FOY = y;
    FDx = FDy = 0;
    FWidth = width;
    FHeight = height;
    placeHandles();
}

void TMouseDragObject::Offset(int dx, int dy)
{
    Fx += dx;
    Fy += dy;
    if (FObjStyle == kModeResize)
        for (QRectF& r : FControlRects)
            r.translate(dx, dy);
}

base::TRect TMouseDragObject::GetRect() const
{
    const int r = Fx + FWidth, b = Fy + FHeight;
    return {std::min(Fx, r), std::min(Fy, b), std::max(Fx, r), std::max(Fy, b)};
}

void TMouseDragObject::placeHandles()
{
    const float d = HandleSize();
    const float L = float(Fx), T = float(Fy), R = L + float(FWidth), B = T + float(FHeight);
    const float MX = L + float(FWidth) / 2, MY = T + float(FHeight) / 2;
    const QPointF corners[8] = {
        {L, T}, {R - d, T}, {R - d, B - d}, {L, B - d}, {L, MY - d / 2}, {MX - d / 2, T}, {R - d, MY - d / 2}, {MX - d / 2, B - d},
    };
    for (std::size_t i = 0; i < 8; ++i)
        FControlRects[i] = QRectF(corners[i], QSizeF(d, d));
}

int TMouseDragObject::HandleAt(int x, int y) const
{
    // Left <= x < right, top <= y < bottom: QRectF::contains takes the far edges in.
    const auto holds = [x, y](double l, double t, double r, double b) { return x >= l && x < r && y >= t && y < b; };
    for (std::size_t i = 0; i < FControlRects.size(); ++i) {
        const QRectF& r = FControlRects[i];
        if (holds(r.left(), r.top(), r.right(), r.bottom()))
            return int(i);
    }
    if (holds(Fx, Fy, double(Fx) + FWidth, double(Fy) + FHeight))
        return kTaskInside;
    return -1;
}

void TMouseDragObject::repaint()
{
    if (ParentControl)
        ParentControl->Repaint();
}

int TMouseDragObject::limitX(int x) const
{
    x = std::max(x, 0);
    return FRegion.Right >= 0 ? std::min(x, FRegion.Right) : x;
}

int TMouseDragObject::limitY(int y) const
{
    y = std::max(y, 0);
    return FRegion.Bottom >= 0 ? std::min(y, FRegion.Bottom) : y;
}

void TMouseDragObject::MouseDown(int x, int y)
{
    FTouchedDown = true;
    switch (FObjStyle) {
    case kModeMove:
        FDx = x - Fx;
        FDy = y - Fy;
        FOX = Fx;
        FOY = Fy;
        repaint();
        break;
    case kModeResize: {
        const int h = HandleAt(x, y);
        FCurrentTask = h < 0 ? kTaskNone : std::uint8_t(h);
        FMouseX = x;
        FMouseY = y;
        FResizingChanged = false;
        break;
    }
    case kModeDraw:
        Fx = FMouseX = x;
        Fy = FMouseY = y;
        FWidth = FHeight = 0;
        break;
    default: break;
    }
}

int TMouseDragObject::MouseMove(int x, int y)
{
    switch (FObjStyle) {
    case kModeMove:
        if (!FTouchedDown)
            return -1;
        if (Orientation != TDragOrientation::doVertical)
            Fx = x - FDx;
        if (Orientation != TDragOrientation::doHorizontal)
            Fy = y - FDy;
        Fx = std::max(Fx, FRegion.Left);
        if (FRegion.Right >= 0 && std::int64_t(Fx) + FWidth > FRegion.Right)
            Fx = FRegion.Right - FWidth;
        Fy = std::max(Fy, FRegion.Top);
        if (FRegion.Bottom >= 0 && std::int64_t(Fy) + FHeight > FRegion.Bottom)
            Fy = FRegion.Bottom - FHeight;
        repaint();
        return -1;
    case kModeResize: {
        if (!FTouchedDown)
            return HandleAt(x, y);
        x = limitX(x);
        y = limitY(y);
        const int dx = x - FMouseX, dy = y - FMouseY;
        switch (FCurrentTask) {
        case 0: Fx += dx; Fy += dy; FWidth -= dx; FHeight -= dy; break;
        case 1: FWidth += dx; Fy += dy; FHeight -= dy; break;
        case 2: FWidth += dx; FHeight += dy; break;
        case 3: Fx += dx; FWidth -= dx; FHeight += dy; break;
        case 4: Fx += dx; FWidth -= dx; break;
        case 5: Fy += dy; FHeight -= dy; break;
        case 6: FWidth += dx; break;
        case 7: FHeight += dy; break;
        default: break; // inside the frame or nothing: no change
        }
        FWidth = std::max(FWidth, int(kMinSize));
        FHeight = std::max(FHeight, int(kMinSize));
        if (x != FMouseX || y != FMouseY)
            FResizingChanged = true;
        FMouseX = x;
        FMouseY = y;
        repaint();
        return FCurrentTask == kTaskNone ? -1 : FCurrentTask;
    }
    case kModeDraw:
        if (!FTouchedDown)
            return kDrawAnswer;
        x = limitX(x);
        y = limitY(y);
        FWidth += x - FMouseX;
        FHeight += y - FMouseY;
        FMouseX = x;
        FMouseY = y;
        repaint();
        return kDrawAnswer;
    default: return -1;
    }
}

void TMouseDragObject::MouseUp(int, int)
{
    FTouchedDown = false;
    repaint();
}

bool TMouseDragObject::Changed() const
{
    switch (FObjStyle) {
    case kModeMove: return std::abs(Fx - FOX) > kMoveTolerance || std::abs(Fy - FOY) > kMoveTolerance;
    case kModeResize: return FResizingChanged;
    default: return false;
    }
}

void TMouseDragObject::Paint(QPainter& canvas)
{
    QRectF r(Fx, Fy, FWidth, FHeight);
    if (FWidth <= 0 || FHeight <= 0)
        return;
    canvas.save();
    if (OnPaint) {
        OnPaint(this, canvas, r.normalized());
    } else {
        QPen pen(QColor(0, 0, 0, 128));
        pen.setWidthF(1);
        pen.setStyle(Qt::DashLine);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        r.adjust(0.5, 0.5, -0.5, -0.5);
        for (int i = 0; i < 4; ++i) {
            canvas.drawRect(r);
            r.adjust(1, 1, -1, -1);
        }
    }
    if (FObjStyle == kModeResize)
        for (const QRectF& h : FControlRects)
            canvas.fillRect(h, Qt::black);
    canvas.restore();
}

} // namespace lumora::editor
