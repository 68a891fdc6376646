/*
 * Draws lines, shapes, bitmaps and text onto a QImage through a QPainter that is created on
 * demand. TCanvas holds the matrix, clip and brushes and counts matrix and clip changes;
 * TPainterCanvas compares that count with the one it last applied and updates its painter when
 * they differ. Drawing operations obtain the painter from Prepare and end with Finish, which
 * closes it again unless a scene is open. Inside a scene one painter serves successive operations,
 * so each of them must leave it in a state the next can rely on.
 */
#include "base/draw/canvas_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace lumora::base {

// ---- TCanvas ----

TCanvas::TCanvas(TCanvasQuality quality) : m_quality(quality) {}
TCanvas::~TCanvas() = default;

void TCanvas::SetMatrix(const QTransform& m)
{
    m_state.matrix = m;
    ++m_generation;
}

void TCanvas::MultiplyMatrix(const QTransform& m)
{
    // Qt applies the left factor first: with a current shift of 10 and m scaling by 2, x = 3
    // becomes 6 and then 16.
    m_state.matrix = m * m_state.matrix;
    ++m_generation;
}

void TCanvas::IntersectClipRect(const QRectF& r)
{
    QPainterPath p;
    // The rectangle is mapped to target pixels now, so later matrix changes do not move the clip,
    // and under a rotation it becomes a turned quadrilateral rather than its bounding box.
    p.addPolygon(m_state.matrix.map(QPolygonF(r)));
    p.closeSubpath();
    m_state.clip = m_state.clip ? m_state.clip->intersected(p) : p;
    ++m_generation;
}

void TCanvas::ExcludeClip()
{
    m_state.clip.reset();
    ++m_generation;
}

void TCanvas::SaveState()
{
    // Stroke and Fill are public members that callers write directly, so their current values are
    // copied into the state just before it is pushed.
    m_state.stroke = Stroke;
    m_state.fill = Fill;
    m_saved.push_back(m_state);
}

void TCanvas::RestoreState()
{
    // A restore without a matching save leaves everything as it is.
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
    Stroke = m_state.stroke;
    Fill = m_state.fill;
    // Matrix and clip may both have changed, so a live painter has to apply them again.
    ++m_generation;
}

bool TCanvas::BeginScene()
{
    m_inScene = Target() != nullptr && !Target()->isNull();
    return m_inScene;
}

void TCanvas::EndScene() { m_inScene = false; }

int TCanvas::Width() const { return Target() ? Target()->width() : 0; }
int TCanvas::Height() const { return Target() ? Target()->height() : 0; }

// ---- helpers ----

QPen PenOf(const TStrokeBrush& stroke)
{
    QPen pen(QColor::fromRgba(stroke.Color));
    pen.setWidthF(stroke.Thickness < 0 ? 0.0 : double(stroke.Thickness));
    // Qt draws a solid pen of width 0 as a one-pixel line, so zero thickness needs NoPen to draw
    // nothing.
    if (stroke.Thickness <= 0)
        pen.setStyle(Qt::NoPen);
    else {
        switch (stroke.Dash) {
        case TStrokeDash::Solid: pen.setStyle(Qt::SolidLine); break;
        case TStrokeDash::Dash: pen.setStyle(Qt::DashLine); break;
        case TStrokeDash::Dot: pen.setStyle(Qt::DotLine); break;
        case TStrokeDash::DashDot: pen.setStyle(Qt::DashDotLine); break;
        case TStrokeDash::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
        }
    }
    switch (stroke.Cap) {
    case TStrokeCap::Flat: pen.setCapStyle(Qt::FlatCap); break;
    case TStrokeCap::Round: pen.setCapStyle(Qt::RoundCap); break;
    case TStrokeCap::Square: pen.setCapStyle(Qt::SquareCap); break;
    }
    switch (stroke.Join) {
    case TStrokeJoin::Miter: pen.setJoinStyle(Qt::MiterJoin); break;
    case TStrokeJoin::Round: pen.setJoinStyle(Qt::RoundJoin); break;
    case TStrokeJoin::Bevel: pen.setJoinStyle(Qt::BevelJoin); break;
    }
    return pen;
}

QImage MakeBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // Allocation can fail for large sizes; the caller then receives a null image.
    if (img.isNull())
        return img;
    img.setDotsPerMeterX(kDotsPerMeter96);
    img.setDotsPerMeterY(kDotsPerMeter96);
    // QImage leaves new pixels uninitialised, so they are cleared explicitly.
    img.fill(Qt::transparent);
    return img;
}

const QImage& MetricsDevice()
{
    static const QImage device = MakeBitmap(1, 1);
    return device;
}

// ---- TPainterCanvas ----

TPainterCanvas::TPainterCanvas(QImage* target, TCanvasQuality quality)
    : TCanvas(quality), m_target(target)
{
}

// The painter has to end while the target image still exists, which is why the image must outlive
// the canvas.
TPainterCanvas::~TPainterCanvas() { EndPainter(); }

void TPainterCanvas::EndPainter()
{
    if (!m_painter)
        return;
    m_painter->end();
    delete m_painter;
    m_painter = nullptr;
    // A later painter could be allocated at the same address and would then seem to hold the
    // cached font already.
    m_fontPainter = nullptr;
}

bool TPainterCanvas::BeginScene()
{
    if (!TCanvas::BeginScene())
        return false;
    return Prepare() != nullptr;
}

void TPainterCanvas::EndScene()
{
    TCanvas::EndScene();
    EndPainter();
}

// Creates the painter if there is none, then brings matrix and clip up to date. It returns null
// when there is no usable target or painting cannot begin, and the drawing methods then do
// nothing.
QPainter* TPainterCanvas::Prepare()
{
    if (!m_target || m_target->isNull())
        return nullptr;
    if (!m_painter) {
        m_painter = new QPainter();
        if (!m_painter->begin(m_target)) {
            delete m_painter;
            m_painter = nullptr;
            return nullptr;
        }
        const bool aa = Quality() != TCanvasQuality::HighPerformance;
        m_painter->setRenderHint(QPainter::Antialiasing, aa);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        // The generation count starts at 1, so 0 marks a new painter as out of date and the block
        // below gives it the current matrix and clip.
        m_applied = 0;
    }
    if (m_applied != StateGeneration()) {
        // setClipPath reads its path through the painter's transform, but the stored clip is
        // already in target pixels. The transform is therefore reset first and the canvas matrix
        // set last; otherwise the clip would be transformed twice.
        m_painter->resetTransform();
        if (HasClip())
            m_painter->setClipPath(ClipPath());
        else
            m_painter->setClipping(false);
        m_painter->setTransform(Matrix());
        m_applied = StateGeneration();
    }
    return m_painter;
}

// Outside a scene the painter is ended after each operation, which leaves the image free for other
// use.
void TPainterCanvas::Finish()
{
    if (!InScene())
        EndPainter();
}

QPainter* TPainterCanvas::Painter()
{
    // The caller may set a font of its own.
    m_fontPainter = nullptr;
    // Only inside a scene: outside one the painter would end under the caller.
    return InScene() ? Prepare() : nullptr;
}

void TPainterCanvas::ApplyStroke(QPainter& p)
{
    p.setPen(PenOf(Stroke));
    // Without this, Qt would also fill the interior of rectangles and paths drawn as outlines.
    p.setBrush(Qt::NoBrush);
}

QFont TPainterCanvas::DeviceFont(const QFont& font) const
{
    // Point sizes are meant at 96 dpi; a caller's bitmap may say otherwise.
    const int dpi = m_target ? m_target->logicalDpiY() : 96;
    // Fonts sized in pixels report a point size of -1 and need no scaling, so they pass through
    // unchanged.
    if (dpi == 96 || dpi <= 0 || font.pointSizeF() <= 0)
        return font;
    QFont f(font);
    // On a 192 dpi target, 12 points become 6, and both 12 points at 96 dpi and 6 points at 192
    // dpi come to 16 pixels.
    f.setPointSizeF(font.pointSizeF() * 96.0 / dpi);
    return f;
}

void TPainterCanvas::Clear(TAlphaColor color)
{
    if (!m_target || m_target->isNull())
        return;
    if (m_painter) {
        // Fill through the live painter so its view of the pixels stays right.
        ClearRect(QRectF(m_target->rect()), color);
        return;
    }
    m_target->fill(QColor::fromRgba(color));
}

void TPainterCanvas::ClearRect(const QRectF& r, TAlphaColor color)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    // The matrix and clip are lifted only between save and restore, so the painter still matches
    // m_applied afterwards.
    p->save();
    p->resetTransform();
    p->setClipping(false);
    // Source mode replaces the pixels, alpha included, so a transparent colour erases instead of
    // leaving them unchanged.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(r, QColor::fromRgba(color));
    p->restore();
    Finish();
}

void TPainterCanvas::DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst,
                                float opacity, bool highSpeed)
{
    // An empty source or destination has nothing to stretch, so it ends here before a painter is
    // created.
    if (image.isNull() || dst.isEmpty() || src.isEmpty())
        return;
    QPainter* p = Prepare();
    if (!p)
        return;
    p->setOpacity(opacity);
    p->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
    p->drawImage(dst, image, src);
    // Opacity returns to 1 after each drawing operation because the painter may live on in the
    // scene, and ClearRect sets no opacity of its own.
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::DrawLine(const QPointF& a, const QPointF& b, float opacity)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    ApplyStroke(*p);
    p->setOpacity(opacity);
    p->drawLine(a, b);
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::DrawRect(const QRectF& r, float opacity)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    p->setOpacity(opacity);
    const double t = Stroke.Thickness;
    if (Stroke.Join == TStrokeJoin::Miter && Stroke.Dash == TStrokeDash::Solid && t > 0) {
        // A solid mitred outline is the ring between two rectangles; filling it covers the
        // corner pixels fully, which the antialiased stroker does not.
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        // The outline is centred on the edge of r, half the thickness on each side. For a 20 by 10
        // rectangle and t = 2, the outer rectangle is 22 by 12 and the inner 18 by 8; the odd-even
        // rule fills only the band between them.
        ring.addRect(r.adjusted(-t / 2, -t / 2, t / 2, t / 2));
        // When the stroke is at least as thick as the rectangle is wide or high there is no hole,
        // and the outer rectangle is filled whole.
        if (r.width() > t && r.height() > t)
            ring.addRect(r.adjusted(t / 2, t / 2, -t / 2, -t / 2));
        p->fillPath(ring, QColor::fromRgba(Stroke.Color));
    } else {
        ApplyStroke(*p);
        p->drawRect(r);
    }
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::FillRect(const QRectF& r, float opacity)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    p->setOpacity(opacity);
    p->fillRect(r, QColor::fromRgba(Fill.Color));
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::DrawPath(const QPainterPath& path, float opacity)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    ApplyStroke(*p);
    p->setOpacity(opacity);
    p->drawPath(path);
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::FillPath(const QPainterPath& path, float opacity)
{
    QPainter* p = Prepare();
    if (!p)
        return;
    p->setOpacity(opacity);
    // fillPath takes the colour directly, so the painter's pen and brush are neither used nor
    // changed.
    p->fillPath(path, QColor::fromRgba(Fill.Color));
    p->setOpacity(1.0);
    Finish();
}

// Keeps the converted font and its ascent between calls, so runs of text in one font do not
// measure it again.
void TPainterCanvas::FillText(const QPointF& topLeft, const QString& text, const QFont& font,
                              TAlphaColor color, float opacity)
{
    if (text.isEmpty())
        return;
    QPainter* p = Prepare();
    if (!p)
        return;
    // The empty ascent matters on the first call: a default font would equal the default
    // m_lastFont although nothing has been measured yet.
    if (!(font == m_lastFont) || !m_lastAscent) {
        m_lastFont = font;
        m_lastDeviceFont = DeviceFont(font);
        m_lastAscent = QFontMetricsF(m_lastDeviceFont, m_target).ascent();
        // The painter still holds the previous font, so this forces the setFont below.
        m_fontPainter = nullptr;
    }
    if (m_fontPainter != p) {
        p->setFont(m_lastDeviceFont);
        m_fontPainter = p;
    }
    p->setPen(QColor::fromRgba(color));
    p->setOpacity(opacity);
    // One line from its top-left point: the baseline lies the font's ascent below it.
    p->drawText(QPointF(topLeft.x(), topLeft.y() + *m_lastAscent), text);
    p->setOpacity(1.0);
    Finish();
}

void TPainterCanvas::FillTextInRect(const QRectF& rect, const QString& text, const QFont& font,
                                    TAlphaColor color, float opacity, int flags)
{
    if (text.isEmpty())
        return;
    QPainter* p = Prepare();
    if (!p)
        return;
    p->setFont(DeviceFont(font));
    // This call has put its own font on the painter. Were the pointer kept, a following FillText
    // could skip setFont and draw in the wrong font.
    m_fontPainter = nullptr;
    p->setPen(QColor::fromRgba(color));
    p->setOpacity(opacity);
    p->drawText(rect, flags, text);
    p->setOpacity(1.0);
    Finish();
}

} // namespace lumora::base
