#pragma once
// A canvas that records what is drawn instead of painting it, so tests can check geometry,
// sampling, colours, opacities and text runs without comparing machine-dependent pixels.
// Each operation keeps the matrix, stroke, fill and clip in force when it was made.

#include "base/draw/canvas_painter.h"

#include <QSize>

#include <vector>

namespace lumora::base {

enum class TCanvasOpKind {
    Clear,
    ClearRect,
    Bitmap,
    Line,
    Rect,
    FillRect,
    Path,
    FillPath,
    Text,
    TextInRect,
};

struct TCanvasOp {
    TCanvasOpKind Kind = TCanvasOpKind::Clear;
    QTransform Matrix;
    TStrokeBrush Stroke;
    TFillBrush Fill;
    bool Clipped = false;
    QPainterPath Clip;
    float Opacity = 1.0f;

    // Bitmap: the source rectangle, destination rectangle, sampling and the image.
    QRectF Src;
    QRectF Dst; // also the rectangle of Rect, FillRect, ClearRect, TextInRect
    bool HighSpeed = false;
    QSize ImageSize;
    qint64 ImageKey = 0; // QImage::cacheKey of the drawn image
    const QImage* ImagePtr = nullptr; // valid only while the caller keeps the image

    // Line: the end points; Text: P1 is the top-left point.
    QPointF P1, P2;
    QPainterPath PathValue;

    // Text runs.
    QString Text;
    QFont Font;
    TAlphaColor Color = 0; // also the colour of Clear / ClearRect
    int Flags = 0;

    // The destination (bitmap, rectangle) in target pixels, through the matrix.
    QRectF DeviceRect() const { return Matrix.mapRect(Dst); }
    QPointF DeviceP1() const { return Matrix.map(P1); }
    QPointF DeviceP2() const { return Matrix.map(P2); }
};

class TRecordingCanvas final : public TCanvas {
public:
    // target may be null; Width/Height then come from size.
    explicit TRecordingCanvas(QImage* target = nullptr, QSize size = QSize(),
                              TCanvasQuality quality = TCanvasQuality::SystemDefault);

    std::vector<TCanvasOp> Ops;
    int Scenes = 0; // BeginScene calls

    bool BeginScene() override;
    QImage* Target() const override { return m_target; }

    void Clear(TAlphaColor color) override;
    void ClearRect(const QRectF& r, TAlphaColor color) override;
    void DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst, float opacity,
                    bool highSpeed) override;
    void DrawLine(const QPointF& a, const QPointF& b, float opacity) override;
    void DrawRect(const QRectF& r, float opacity) override;
    void FillRect(const QRectF& r, float opacity) override;
    void DrawPath(const QPainterPath& path, float opacity) override;
    void FillPath(const QPainterPath& path, float opacity) override;
    void FillText(const QPointF& topLeft, const QString& text, const QFont& font,
                  TAlphaColor color, float opacity) override;
    void FillTextInRect(const QRectF& rect, const QString& text, const QFont& font,
                        TAlphaColor color, float opacity, int flags) override;

    // Operations of one kind, in drawing order.
    std::vector<TCanvasOp> OfKind(TCanvasOpKind kind) const;
    // The text of every Text run joined, in drawing order.
    QString AllText() const;

private:
    TCanvasOp& Add(TCanvasOpKind kind, float opacity);
    QImage* m_target;
    QImage m_sizeOnly;
};

} // namespace lumora::base
