#pragma once
// The one canvas every drawing in the program goes through: a matrix, a stroke, a fill and
// a clip that stay as the last operation left them, and the few primitives that bitmaps,
// shapes and text need. TPainterCanvas draws with QPainter onto a QImage; the recording
// canvas (canvas_recording.h) keeps a list of the operations for tests.
//
// Conventions: geometry is in the target's pixels under the current matrix; opacities are
// fractions 0..1; colours are alpha colours (QRgb layout). Matrices use Qt's row-vector
// convention: A * B applies A first. Nothing here throws.

#include "base/core/general_types.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace lumora::base {

// Passed to the platform when a canvas is made: antialiasing of shapes is off for
// HighPerformance.
enum class TCanvasQuality { SystemDefault, HighPerformance, HighQuality };

enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot };
enum class TStrokeCap { Flat, Round, Square };
enum class TStrokeJoin { Miter, Round, Bevel };

struct TStrokeBrush {
    TAlphaColor Color = 0xFF000000u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    TStrokeCap Cap = TStrokeCap::Flat;
    TStrokeJoin Join = TStrokeJoin::Miter;
    bool operator==(const TStrokeBrush&) const = default;
};

struct TFillBrush {
    TAlphaColor Color = 0xFFFFFFFFu;
    bool operator==(const TFillBrush&) const = default;
};

// Text of the system fonts reaches the canvas as runs: one line at a top-left point, or a
// block laid out in a rectangle with Qt alignment flags (Qt::AlignmentFlag | Qt::TextFlag).
// Font point sizes are meant at 96 dots per inch whatever the target's resolution.

class TCanvas {
public:
    explicit TCanvas(TCanvasQuality quality = TCanvasQuality::SystemDefault);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TCanvasQuality Quality() const { return m_quality; }

    // The state that operations read. Stroke and Fill are written directly.
    TStrokeBrush Stroke;
    TFillBrush Fill;

    const QTransform& Matrix() const { return m_state.matrix; }
    // Replaces the matrix.
    void SetMatrix(const QTransform& m);
    // Combines m with the current matrix, m applied first.
    void MultiplyMatrix(const QTransform& m);

    // Clip: intersects the current clip with a rectangle under the current matrix.
    void IntersectClipRect(const QRectF& r);
    void ExcludeClip(); // drops the clip
    bool HasClip() const { return m_state.clip.has_value(); }
    // The clip in target pixels (empty path without a clip).
    QPainterPath ClipPath() const { return m_state.clip.value_or(QPainterPath()); }

    // Saves and restores matrix, stroke, fill and clip.
    void SaveState();
    void RestoreState();

    // Drawing is framed by BeginScene / EndScene; a draw outside a scene still works.
    virtual bool BeginScene();
    virtual void EndScene();
    bool InScene() const { return m_inScene; }

    // The target bitmap; null when the canvas draws nowhere.
    virtual QImage* Target() const = 0;
    int Width() const;
    int Height() const;

    // ---- primitives ----
    // Sets every pixel of the target (no matrix, no clip, no blending).
    virtual void Clear(TAlphaColor color) = 0;
    // The same for a rectangle in target pixels.
    virtual void ClearRect(const QRectF& r, TAlphaColor color) = 0;
    // src of image stretched onto dst. highSpeed: nearest-pixel sampling; else smooth.
    virtual void DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst,
                            float opacity, bool highSpeed) = 0;
    virtual void DrawLine(const QPointF& a, const QPointF& b, float opacity) = 0;
    virtual void DrawRect(const QRectF& r, float opacity) = 0;
    virtual void FillRect(const QRectF& r, float opacity) = 0;
    virtual void DrawPath(const QPainterPath& path, float opacity) = 0;
    virtual void FillPath(const QPainterPath& path, float opacity) = 0;
    virtual void FillText(const QPointF& topLeft, const QString& text, const QFont& font,
                          TAlphaColor color, float opacity) = 0;
    virtual void FillTextInRect(const QRectF& rect, const QString& text, const QFont& font,
                                TAlphaColor color, float opacity, int flags) = 0;

    // The painter behind the canvas for code that must use QPainter directly (null on
    // canvases that do not paint). It carries the current matrix and clip.
    virtual QPainter* Painter() { return nullptr; }

protected:
    struct State {
        QTransform matrix;
        std::optional<QPainterPath> clip; // target pixels
        TStrokeBrush stroke;
        TFillBrush fill;
    };
    // Bumped whenever the matrix or clip changes, so painters re-apply them only then.
    unsigned StateGeneration() const { return m_generation; }

private:
    TCanvasQuality m_quality;
    State m_state;
    std::vector<State> m_saved;
    bool m_inScene = false;
    unsigned m_generation = 1;
};

// QPainter onto a QImage. The image must outlive the canvas.
class TPainterCanvas final : public TCanvas {
public:
    explicit TPainterCanvas(QImage* target, TCanvasQuality quality = TCanvasQuality::SystemDefault);
    ~TPainterCanvas() override;

    bool BeginScene() override;
    void EndScene() override;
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
    QPainter* Painter() override;

private:
    // The painter, begun and with matrix and clip applied; null when the target cannot be
    // painted. Outside a scene the painter ends again after the operation.
    QPainter* Prepare();
    void Finish();
    // Ends and drops the painter, if one is begun.
    void EndPainter();
    void ApplyStroke(QPainter& p);
    QFont DeviceFont(const QFont& font) const;

    QImage* m_target;
    QPainter* m_painter = nullptr;
    unsigned m_applied = 0;
    // The last text font and its ascent on the target.
    QFont m_lastFont;
    QFont m_lastDeviceFont;
    std::optional<double> m_lastAscent;
    // The painter that holds the last text font (setting a font on a painter makes it look
    // the font up anew); null once anything else may have set one.
    QPainter* m_fontPainter = nullptr;
};

// Pen of a stroke brush (used by both canvases and by callers that paint with QPainter).
QPen PenOf(const TStrokeBrush& stroke);

// Bitmaps of the program: ARGB32 premultiplied, 96 dots per inch, transparent.
QImage MakeBitmap(int width, int height);
inline constexpr int kDotsPerMeter96 = 3780; // 96 dpi

// A paint device of 96 dpi on which system-font metrics are taken.
const QImage& MetricsDevice();

} // namespace lumora::base
