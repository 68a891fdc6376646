/*
 * Turns every draw call into a TCanvasOp appended to Ops, so nothing is painted. Each draw method
 * goes through Add, which snapshots the canvas state of that moment, and then fills in the fields
 * its own kind uses. Matrix, brushes and clip must therefore be set before the draw call. OfKind
 * and AllText read the list back in drawing order.
 */
#include "base/draw/canvas_recording.h"

namespace lumora::base {

TRecordingCanvas::TRecordingCanvas(QImage* target, QSize size, TCanvasQuality quality)
    : TCanvas(quality), m_target(target)
{
    // With neither an image nor a usable size, m_target stays null and so does Target().
    if (!m_target && size.isValid() && !size.isEmpty()) {
        // A tiny stand-in image would lie about the size; keep a real one of that size
        // only in its header: Format_Mono costs one bit per pixel.
        m_sizeOnly = QImage(size, QImage::Format_Mono);
        // Points into this object, so the pointer lasts only as long as the canvas. The pixels are
        // never initialised; only the dimensions mean anything.
        m_target = &m_sizeOnly;
    }
}

bool TRecordingCanvas::BeginScene()
{
    // Counts calls, even one for which the base class returns false.
    ++Scenes;
    return TCanvas::BeginScene();
}

// The returned reference is good only until the next Add, since growing Ops may move its elements.
// Callers fill it in at once.
TCanvasOp& TRecordingCanvas::Add(TCanvasOpKind kind, float opacity)
{
    TCanvasOp& op = Ops.emplace_back();
    op.Kind = kind;
    op.Matrix = Matrix();
    op.Stroke = Stroke;
    op.Fill = Fill;
    op.Clipped = HasClip();
    // Without a clip the path stays empty, so check Clipped before reading Clip.
    if (op.Clipped)
        op.Clip = ClipPath();
    op.Opacity = opacity;
    return op;
}

void TRecordingCanvas::Clear(TAlphaColor color)
{
    TCanvasOp& op = Add(TCanvasOpKind::Clear, 1.0f);
    op.Color = color;
    op.Matrix = QTransform();
}

void TRecordingCanvas::ClearRect(const QRectF& r, TAlphaColor color)
{
    TCanvasOp& op = Add(TCanvasOpKind::ClearRect, 1.0f);
    op.Dst = r;
    op.Color = color;
    // The rectangle is recorded in target pixels: with an identity matrix DeviceRect() returns Dst
    // unchanged, even if the canvas is scaled.
    op.Matrix = QTransform();
}

void TRecordingCanvas::DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst,
                                  float opacity, bool highSpeed)
{
    TCanvasOp& op = Add(TCanvasOpKind::Bitmap, opacity);
    op.Src = src;
    op.Dst = dst;
    op.HighSpeed = highSpeed;
    op.ImageSize = image.size();
    // Unlike ImagePtr, the key can still be compared after the caller's image is gone.
    op.ImageKey = image.cacheKey();
    op.ImagePtr = &image;
}

void TRecordingCanvas::DrawLine(const QPointF& a, const QPointF& b, float opacity)
{
    TCanvasOp& op = Add(TCanvasOpKind::Line, opacity);
    op.P1 = a;
    op.P2 = b;
}

void TRecordingCanvas::DrawRect(const QRectF& r, float opacity)
{
    Add(TCanvasOpKind::Rect, opacity).Dst = r;
}

void TRecordingCanvas::FillRect(const QRectF& r, float opacity)
{
    Add(TCanvasOpKind::FillRect, opacity).Dst = r;
}

void TRecordingCanvas::DrawPath(const QPainterPath& path, float opacity)
{
    Add(TCanvasOpKind::Path, opacity).PathValue = path;
}

void TRecordingCanvas::FillPath(const QPainterPath& path, float opacity)
{
    Add(TCanvasOpKind::FillPath, opacity).PathValue = path;
}

void TRecordingCanvas::FillText(const QPointF& topLeft, const QString& text, const QFont& font,
                                TAlphaColor color, float opacity)
{
    TCanvasOp& op = Add(TCanvasOpKind::Text, opacity);
    op.P1 = topLeft;
    op.Text = text;
    op.Font = font;
    op.Color = color;
}

void TRecordingCanvas::FillTextInRect(const QRectF& rect, const QString& text, const QFont& font,
                                      TAlphaColor color, float opacity, int flags)
{
    TCanvasOp& op = Add(TCanvasOpKind::TextInRect, opacity);
    op.Dst = rect;
    op.Text = text;
    op.Font = font;
    op.Color = color;
    op.Flags = flags;
}

std::vector<TCanvasOp> TRecordingCanvas::OfKind(TCanvasOpKind kind) const
{
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : Ops)
        if (op.Kind == kind)
            out.push_back(op);
    return out;
}

QString TRecordingCanvas::AllText() const
{
    QString s;
    // Runs are joined without a separator: "ab" then "cd" gives "abcd".
    for (const TCanvasOp& op : Ops)
        if (op.Kind == TCanvasOpKind::Text || op.Kind == TCanvasOpKind::TextInRect)
            s += op.Text;
    return s;
}

} // namespace lumora::base
