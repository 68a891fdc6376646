// Picture draws of the drawing context. Every draw ends in one bitmap draw of the canvas
// (or one per column or row for the waves). Sources are always whole: a draw that maps a
// picture of W x H pixels onto W x H samples all of them, so sprites are not resampled
// by W / (W - 1). Destination geometry is exactly the documented one.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"

#include <cmath>

namespace lumora::base {

namespace {

// Turns requests to draw pictures, animation frames and waves into a canvas matrix plus bitmap
// draws. Qt applies the left factor of a transform product first, so a chain of the helpers below
// reads in the order a picture point meets it, typically pivot to origin, mirror, turn, then move
// to the destination. A draw whose image or canvas is missing returns silently. Several draws
// replace the canvas matrix and leave their own behind, so a caller that depends on a matrix must
// set it again afterwards. Frame draws look up the frame, work out where its stored pixels belong,
// and share the whole-picture code where they can.
QTransform T(double dx, double dy) { return QTransform::fromTranslate(dx, dy); }
QTransform S(double sx, double sy) { return QTransform::fromScale(sx, sy); }
QTransform R(double degrees) { return QTransform().rotate(degrees); }

bool IsIdentityFlip(const QPointF& f) { return f.x() == 1.0 && f.y() == 1.0; }

// A w x h picture mirrored by flip (-1 on an axis) inside its own rectangle, placed at (x, y).
QTransform FlippedAt(double w, double h, double flipX, double flipY, double x, double y)
{
    // The mirror is taken about the middle, so the covered area does not change. With w = 10,
    // flipX = -1 and x = 100, the left edge 0 goes to -5, then 5, then 110, while the right edge
    // 10 ends at 100.
    return T(-w / 2, -h / 2) * S(flipX, flipY) * T(w / 2 + x, h / 2 + y);
}

// The shear by the horizontal and vertical angles (degrees) that leaves the picture point
// orgPt where the unsheared picture at pt would have it.
QTransform Shear(const QSizeF& angles, const QPointF& pt, const QPointF& orgPt)
{
    const double tx = std::tan(angles.width() * M_PI / 180.0);
    const double ty = std::tan(angles.height() * M_PI / 180.0);
    // Qt computes x' = x + tx * y + dx here, so subtracting tx * orgPt.y() keeps row orgPt.y()
    // unshifted. At 45 degrees tx is 1; with pt.x() = 100 and orgPt.y() = 20, row 20 starts at
    // 100, row 0 at 80 and row 30 at 110.
    return QTransform(1, ty, tx, 1, pt.x() - tx * orgPt.y(), pt.y() - ty * orgPt.x());
}

// Percent to the fraction the canvas takes: 50 gives 0.5. Nothing is clamped, so 150 goes on as
// 1.5.
float Pct(std::uint16_t opacity) { return float(opacity) / 100.0f; }

int WaveIndex(int i, int delta)
{
    // A negative delta must not read before the table.
    const long long v = (static_cast<long long>(i) + delta) % 2048;
    // The remainder in C++ takes the sign of the dividend: i = 0 with delta = -5 gives -5, which
    // becomes 2043. The result is always within 0 to 2047, and the 64-bit sum above cannot
    // overflow.
    return int(v < 0 ? v + 2048 : v);
}

// One axis of DrawFrameEx: the requested part [org, org + size) of the whole frame meets the
// stored pixels [d, d + stored). Returns false when nothing is left; else the start inside
// the stored pixels, the length, and where the part starts relative to the request.
bool ClipFrameAxis(int org, int size, int d, int stored, int& srcStart, int& len, int& destShift)
{
    // For a request from 0 of length 50 and 20 stored pixels beginning at 10, start is 10 and end
    // is 30. That gives srcStart 0, len 20 and destShift 10. A request from 15 instead gives
    // srcStart 5, len 15 and destShift 0.
    const int start = std::max(org, d);
    const int end = std::min(org + size, d + stored);
    // Ranges that merely touch, and empty requests, count as nothing left. The output arguments
    // are not written in that case, so the caller must not read them.
    if (end <= start)
        return false;
    srcStart = start - d;
    len = end - start;
    destShift = start - org;
    return true;
}

} // namespace

// Gives a pointer into the picture object's own image. It is borrowed, so it must not be kept
// beyond the life of that object.
const QImage* TDGDibContext::Drawable(const TDibObject* dib)
{
    if (!dib || dib->IsEmpty())
        return nullptr;
    return &dib->Image();
}

void TDGDibContext::DrawDib(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt,
                            const QSizeF& size, const QPointF& flip, std::uint16_t opacity)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const double w = size.width();
    const double h = size.height();
    // Only the part of the request that lies on the picture is drawn, where it would have
    // been; a part wholly off the picture draws nothing.
    const QRectF part = QRectF(orgPt, size).intersected(QRectF(0, 0, img->width(), img->height()));
    if (part.isEmpty())
        return;
    // The matrix is built from the whole requested size, not from the clipped part. A mirrored
    // draw therefore turns about the middle of the request, and a strip missing on the left shows
    // up as missing on the right.
    c->SetMatrix(FlippedAt(w, h, flip.x(), flip.y(), pt.x(), pt.y()));
    // The destination is relative to the request: with orgPt.x() = -10 and a width of 30, the part
    // covers picture columns 0 to 20 and is drawn 10 pixels into the request.
    c->DrawBitmap(*img, part, QRectF(part.topLeft() - orgPt, part.size()), Pct(opacity), true);
}

void TDGDibContext::DrawDib(const TDibObject* dib, float x, float y, std::uint16_t opacity)
{
    // This test has to come first because the size is read from dib while the arguments are being
    // built. An empty picture is caught by the overload called below.
    if (!dib)
        return;
    DrawDib(dib, QPointF(x, y), QPointF(0, 0), QSizeF(dib->Width(), dib->Height()), QPointF(1, 1),
            opacity);
}

// centerPos is a fraction of the picture size, with (0.5, 0.5) the middle. That pivot lands on (x
// + cx, y + cy) whatever the angle, so the picture turns in place.
void TDGDibContext::DrawRotate(const TDibObject* dib, float x, float y, const QPointF& flip,
                               const QPointF& centerPos, double angle, std::uint16_t opacity)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const double w = dib->Width();
    const double h = dib->Height();
    const double cx = w * centerPos.x();
    const double cy = h * centerPos.y();
    if (angle < 0)
        angle += 360;
    QTransform m = T(-cx, -cy);
    // The origin is the pivot at this point, so the mirror acts about the pivot. With
    // centerPos.x() = 0 and a horizontal flip, the picture ends up to the left of x.
    if (!IsIdentityFlip(flip))
        m = m * S(flip.x(), flip.y());
    m = m * R(angle) * T(x + cx, y + cy);
    c->SetMatrix(m);
    c->DrawBitmap(*img, QRectF(0, 0, w, h), QRectF(0, 0, w, h), Pct(opacity), false);
}

void TDGDibContext::DrawRotate(const TDibObject* dib, float x, float y, double angle,
                               std::uint16_t opacity)
{
    DrawRotate(dib, x, y, QPointF(1, 1), QPointF(0.5, 0.5), angle, opacity);
}

void TDGDibContext::DrawScaleRotate(const TDibObject* dib, float x, float y, double sx, double sy,
                                    double angle, const QPointF& flip, const QPointF& center,
                                    std::uint16_t opacity)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const double w = dib->Width();
    const double h = dib->Height();
    QTransform m;
    if (!IsIdentityFlip(flip))
        m = S(flip.x(), flip.y());
    m = m * R(angle) * T(x + w * center.x(), y + h * center.y());
    c->SetMatrix(m);
    // The scale lives in the destination rectangle, so it acts before mirror and rotation, and
    // unequal factors do not skew a turned picture. The pivot is placed with the unscaled size:
    // for w = 100, sx = 2 and a centre of 0.5, the unturned picture covers x - 50 to x + 150.
    const QRectF dst(-w * sx * center.x(), -h * sy * center.y(), w * sx, h * sy);
    c->DrawBitmap(*img, QRectF(0, 0, w, h), dst, Pct(opacity), false);
}

void TDGDibContext::DrawScaleRotate(const TDibObject* dib, float x, float y, double sx, double sy,
                                    double angle, std::uint16_t opacity)
{
    DrawScaleRotate(dib, x, y, sx, sy, angle, QPointF(1, 1), QPointF(0.5, 0.5), opacity);
}

void TDGDibContext::DrawScale(const TDibObject* dib, float x, float y, float sx, float sy,
                              std::uint16_t opacity, const QPointF& centerPos, const QPointF& flip)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const double w = dib->Width();
    const double h = dib->Height();
    // Keeps the point at centerPos fixed while the size changes. With x = 10, w = 100, sx = 0.5
    // and a centre of 0.5, the left edge is 10 + 50 - 25 = 35 and the width 50.
    const QRectF dst(x + w * centerPos.x() - w * sx * centerPos.x(),
                     y + h * centerPos.y() - h * sy * centerPos.y(), w * sx, h * sy);
    if (IsIdentityFlip(flip)) {
        c->SetMatrix(QTransform());
    } else {
        // Mirrored inside the same rectangle, like the other draws' flips.
        const QPointF mid = dst.center();
        c->SetMatrix(T(-mid.x(), -mid.y()) * S(flip.x(), flip.y()) * T(mid.x(), mid.y()));
    }
    c->DrawBitmap(*img, QRectF(0, 0, w, h), dst, Pct(opacity), false);
}

void TDGDibContext::DrawSkew(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt,
                             const QSizeF& shearAngle, std::uint16_t opacity)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const double ax = shearAngle.width();
    const double ay = shearAngle.height();
    const double w = dib->Width();
    const double h = dib->Height();
    if (ax == 0 && ay == 0) {
        // Without a shear orgPt has no influence on the position, so this is a plain draw at pt.
        DrawDib(dib, pt, QPointF(0, 0), QSizeF(w, h), QPointF(1, 1), opacity);
        return;
    }
    // The raster canvas shears exactly, so the picture goes in one draw.
    c->SetMatrix(Shear(shearAngle, pt, orgPt));
    c->DrawBitmap(*img, QRectF(0, 0, w, h), QRectF(0, 0, w, h), Pct(opacity), false);
    // The sheared draw ends on the identity matrix; whatever the canvas held before the call is
    // not brought back.
    c->SetMatrix(QTransform());
}

void TDGDibContext::DrawSkewMultiply(const QImage* bitmap, const QPointF& pt, const QPointF& orgPt,
                                     const QSizeF& shearAngle, std::uint16_t opacity)
{
    TCanvas* c = Canvas();
    if (!c || !bitmap || bitmap->isNull())
        return;
    const double w = bitmap->width();
    const double h = bitmap->height();
    const double ax = shearAngle.width();
    const double ay = shearAngle.height();
    if (ax == 0 && ay == 0) {
        c->DrawBitmap(*bitmap, QRectF(0, 0, w, h), QRectF(0, 0, w, h), Pct(opacity), false);
        return;
    }
    // The shear is combined with the matrix the caller has set, so that matrix is kept here and
    // put back after the draw.
    const QTransform saved = c->Matrix();
    c->MultiplyMatrix(Shear(shearAngle, pt, orgPt));
    c->DrawBitmap(*bitmap, QRectF(0, 0, w, h), QRectF(0, 0, w, h), Pct(opacity), false);
    c->SetMatrix(saved);
}

void TDGDibContext::DrawOnLineX(const TDibObject* dib, float x, float y, const QRect&,
                                const QPoint& flip, PLinePoint lines, int delta, int rate,
                                const TGradientMask* mask)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c || !lines)
        return;
    const int w = dib->Width();
    const int h = dib->Height();
    c->MultiplyMatrix(FlippedAt(w, h, flip.x(), flip.y(), x, y));
    const float base = float(rate) / 100.0f;
    for (int i = 0; i < w; ++i) {
        // Each source column is drawn one pixel wide and moved vertically by its table entry.
        // delta shifts the wave along the picture: with delta = 2040, column 10 reads entry 2.
        const int d = (*lines)[std::size_t(WaveIndex(i, delta))];
        // The mask is sampled by source column, from 0 up to just below 1: column 50 of 200 reads
        // 0.25. As the mirror is in the matrix, a flipped picture carries its fade along with it.
        const float o = mask ? base * mask->GetValue(float(i) / float(w)) : base;
        c->DrawBitmap(*img, QRectF(i, 0, 1, h), QRectF(i, d, 1, h), o, true);
    }
}

void TDGDibContext::DrawOnLineY(const TDibObject* dib, float x, float y, const QRect&,
                                const QPoint& flip, PLinePoint lines, int delta, int rate)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c || !lines)
        return;
    const int w = dib->Width();
    const int h = dib->Height();
    c->SetMatrix(FlippedAt(w, h, flip.x(), flip.y(), x, y));
    const float o = float(rate) / 100.0f;
    for (int j = 0; j < h; ++j) {
        // The row's shift is in picture coordinates, before the matrix, so a horizontal flip also
        // reverses its direction on screen.
        const int d = (*lines)[std::size_t(WaveIndex(j, delta))];
        c->DrawBitmap(*img, QRectF(0, j, w, 1), QRectF(d, j, w, 1), o, true);
    }
}

void TDGDibContext::NormalDrawDib(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt,
                                  const QSizeF& size, float opacity)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    // Draws under whatever matrix the canvas holds at the moment, so the caller controls
    // placement. opacity goes to the canvas as it is and is therefore a fraction, not the
    // percentage the 16-bit overloads take.
    c->DrawBitmap(*img, QRectF(orgPt, size), QRectF(pt, size), opacity, true);
}

void TDGDibContext::NormalDrawFrame(const TDibObject* dib, const QPointF& pt, int frameIdx,
                                    float opacity)
{
    if (!Drawable(dib))
        return;
    if (dib->FrameCount() > 0) {
        const TDexFrameItem* f = dib->GetFrameInfo(frameIdx);
        if (!f)
            return;
        // Position is where the frame's pixels lie in the picture; Offset is how far from pt they
        // are drawn.
        NormalDrawDib(dib, pt + QPointF(f->Offset), QPointF(f->Position), QSizeF(f->Size), opacity);
        return;
    }
    NormalDrawDib(dib, pt, QPointF(0, 0), QSizeF(dib->Width(), dib->Height()), opacity);
}

void TDGDibContext::DrawFrame(const TDibObject* dib, const QPointF& pt, int frameIdx,
                              const QPointF& flip, std::uint16_t opacity)
{
    if (!Drawable(dib))
        return;
    if (dib->FrameCount() > 0) {
        const TDexFrameItem* f = dib->GetFrameInfo(frameIdx);
        if (!f)
            return;
        // The offset is chosen per axis, so a frame mirrored only horizontally combines
        // flipOffset.x() with Offset.y().
        const double ox = flip.x() > 0 ? f->Offset.x() : f->flipOffset.x();
        const double oy = flip.y() > 0 ? f->Offset.y() : f->flipOffset.y();
        DrawDib(dib, pt + QPointF(ox, oy), QPointF(f->Position), QSizeF(f->Size), flip, opacity);
        return;
    }
    DrawDib(dib, pt, QPointF(0, 0), QSizeF(dib->Width(), dib->Height()), flip, opacity);
}

void TDGDibContext::DrawFrameEx(const TDibObject* dib, const QPointF& pt, int frameIdx,
                                const QPoint& orgPt, const QSize& size, const QPoint& flip,
                                std::uint16_t opacity)
{
    if (!Drawable(dib))
        return;
    const QPointF flipF(flip);
    if (dib->FrameCount() <= 0) {
        DrawDib(dib, pt, QPointF(orgPt), QSizeF(size), flipF, opacity);
        return;
    }
    const TDexFrameItem* f = dib->GetFrameInfo(frameIdx);
    if (!f)
        return;
    const int dx = flip.x() > 0 ? f->Offset.x() : f->flipOffset.x();
    const int dy = flip.y() > 0 ? f->Offset.y() : f->flipOffset.y();
    int sx, sy, w, h, shiftX, shiftY;
    // The request is measured in the whole frame, while DrawDib cuts only at the edge of the
    // picture. Without this clip a large request would pull in pixels lying next to the frame.
    // When the first axis fails the second is not computed, which is harmless as the function
    // returns.
    if (!ClipFrameAxis(orgPt.x(), size.width(), dx, f->Size.width(), sx, w, shiftX)
        || !ClipFrameAxis(orgPt.y(), size.height(), dy, f->Size.height(), sy, h, shiftY))
        return;
    DrawDib(dib, pt + QPointF(shiftX, shiftY), QPointF(f->Position + QPoint(sx, sy)), QSizeF(w, h),
            flipF, opacity);
}

void TDGDibContext::DrawFrameRotate(const TDibObject* dib, int frameIdx, float x, float y,
                                    float angle, const QPointF& center, std::uint16_t opacity,
                                    const QPointF& flip)
{
    DrawFrameScaleRotate(dib, frameIdx, x, y, 1, 1, angle, center, opacity, flip);
}

void TDGDibContext::DrawFrameScaleRotate(const TDibObject* dib, int frameIdx, float x, float y,
                                         float sx, float sy, float angle, const QPointF& center,
                                         std::uint16_t opacity, const QPointF& flip)
{
    const QImage* img = Drawable(dib);
    TCanvas* c = Canvas();
    if (!img || !c)
        return;
    const TDexFrameItem* f = dib->GetFrameInfo(frameIdx);
    if (!f)
        return;
    // The pivot is a fraction of OriginSize, not of the stored Size, so frames stored with
    // different extents turn about the same point. With an original width of 100, a centre of 0.5
    // and an offset of 20, the stored pixels begin 30 left of the pivot.
    const double cx = center.x() * f->OriginSize.width();
    const double cy = center.y() * f->OriginSize.height();
    QTransform m = T(f->Offset.x() - cx, f->Offset.y() - cy);
    if (!IsIdentityFlip(flip))
        m = m * S(flip.x(), flip.y());
    m = m * R(angle);
    // The scale follows the rotation, so sx and sy act along the axes after the turn.
    // DrawScaleRotate scales before turning, and the two differ when sx and sy are unequal.
    if (sx != 1.0f || sy != 1.0f)
        m = m * S(sx, sy);
    m = m * T(x + cx, y + cy);
    c->SetMatrix(m);
    const QSizeF sz(f->Size);
    c->DrawBitmap(*img, QRectF(QPointF(f->Position), sz), QRectF(QPointF(0, 0), sz), Pct(opacity),
                  false);
}

} // namespace lumora::base
