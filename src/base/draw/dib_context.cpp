/*
 * Keeps a bitmap together with a canvas built over it on demand, and draws fills, outlines and
 * text decorations. Whatever replaces the bitmap drops the canvas first, so a canvas pointer held
 * across SetBitmap or ScrollContent goes stale and Canvas() must be asked again. The bitmap is
 * deleted here only while m_ownBitmap is set. Underlines and strike-outs choose their shape by
 * style number and end in DrawLineBand or DrawZigzagLine; borders go through DrawRectBorder to
 * FrameThinRect. Those leaf helpers draw with the stroke their caller has prepared.
 */
#include "base/draw/dib_context.h"

#include <algorithm>
#include <cmath>

namespace lumora::base {

// ---- TGradientMask ----

void TGradientMask::Assign(const TGradientMask* value)
{
    // Null leaves the current ramp as it is.
    if (!value)
        return;
    StartValue = value->StartValue;
    EndValue = value->EndValue;
    MinPos = value->MinPos;
    MaxPos = value->MaxPos;
}

float TGradientMask::GetValue(float i) const
{
    // Written as a negation so that NaN limits land here too, as does a reversed range, for which
    // std::clamp would be undefined.
    if (!(MaxPos > MinPos)) // an empty ramp is a step (and never divides by zero)
        return i <= MinPos ? StartValue : EndValue;
    const float c = std::clamp(i, MinPos, MaxPos);
    // t runs from 0 to 1 across the ramp. With the default values, i = 0.25 gives t = 0.25 and a
    // result of 0.75.
    const float t = (c - MinPos) / (MaxPos - MinPos);
    return StartValue + (EndValue - StartValue) * t;
}

// ---- TDGDibContext: surface ----

TDGDibContext::TDGDibContext(int width, int height, TCanvasQuality quality) : m_quality(quality)
{
    auto* img = new QImage(MakeBitmap(width, height));
    // Only a positive size that yields no image counts as a failure; m_bitmap then stays null and
    // Width() and Height() return 0. A null image for an empty size is kept without setting
    // m_invalid.
    if (width > 0 && height > 0 && img->isNull()) {
        delete img;
        m_invalid = true;
        return;
    }
    m_bitmap = img;
    m_ownBitmap = true;
}

TDGDibContext::TDGDibContext(QImage* bitmap, TCanvasQuality quality)
    : m_quality(quality), m_bitmap(bitmap)
{
}

std::unique_ptr<TDGDibContext> TDGDibContext::CreateFrom(QImage* bitmap, TCanvasQuality quality)
{
    return std::unique_ptr<TDGDibContext>(new TDGDibContext(bitmap, quality));
}

TDGDibContext::~TDGDibContext()
{
    // Has to come before the delete: the m_canvas member would otherwise be destroyed after this
    // body, outliving the bitmap it paints into.
    DropCanvas();
    if (m_ownBitmap)
        delete m_bitmap;
}

void TDGDibContext::DropCanvas()
{
    // An open scene is ended while both canvas and bitmap still exist.
    if (m_canvas && m_canvas->InScene())
        m_canvas->EndScene();
    m_canvas.reset();
}

void TDGDibContext::SetBitmap(QImage* bitmap)
{
    DropCanvas();
    // Passing in the bitmap already held must not free it. In that case ownership passes to the
    // caller, as m_ownBitmap is cleared below.
    if (m_ownBitmap && m_bitmap != bitmap)
        delete m_bitmap;
    m_bitmap = bitmap;
    m_ownBitmap = false;
    m_invalid = false;
}

TCanvas* TDGDibContext::Canvas()
{
    // An attached canvas is returned even when there is no bitmap; the bitmap is checked only when
    // a canvas has to be made.
    if (m_canvas)
        return m_canvas.get();
    if (!m_bitmap || m_bitmap->isNull())
        return nullptr;
    m_canvas = std::make_unique<TPainterCanvas>(m_bitmap, m_quality);
    return m_canvas.get();
}

void TDGDibContext::AttachCanvas(std::unique_ptr<TCanvas> canvas)
{
    // Attaching null is allowed: the next Canvas() call then makes a painter canvas over the
    // bitmap.
    DropCanvas();
    m_canvas = std::move(canvas);
}

QImage::Format TDGDibContext::PixelFormat() const
{
    return m_bitmap ? m_bitmap->format() : QImage::Format_Invalid;
}

void TDGDibContext::BeginScene()
{
    if (TCanvas* c = Canvas())
        c->BeginScene();
}

void TDGDibContext::EndScene()
{
    // Uses m_canvas directly, because Canvas() would create a canvas just to end a scene that
    // never began.
    if (m_canvas)
        m_canvas->EndScene();
}

void TDGDibContext::Clear()
{
    if (TCanvas* c = Canvas())
        c->Clear(0);
}

void TDGDibContext::DrawOn(TCanvas* target, float x, float y, float opacity)
{
    DrawStretchOn(target, x, y, float(Width()), float(Height()), opacity);
}

void TDGDibContext::DrawStretchOn(TCanvas* target, float x, float y, float w, float h, float opacity)
{
    if (!target || !m_bitmap || m_bitmap->isNull())
        return;
    target->DrawBitmap(*m_bitmap, QRectF(m_bitmap->rect()), QRectF(x, y, w, h), opacity, false);
}

void TDGDibContext::ScrollContent(int dx, int dy)
{
    if (!m_bitmap)
        return;
    // Closes any open scene before the old pixels are read and the old bitmap is possibly deleted.
    // A caller that was inside a scene has to begin a new one.
    DropCanvas();
    const int w = m_bitmap->width();
    const int h = m_bitmap->height();
    auto* img = new QImage(MakeBitmap(w, h));
    if (!img->isNull()) {
        TPainterCanvas c(img, m_quality);
        if (c.BeginScene()) {
            c.Clear(0);
            // The whole old picture is drawn at the offset and the edges cut it off. With w = 100
            // and dx = 5, column 0 lands on 5, columns 95 to 99 are lost and columns 0 to 4 stay
            // transparent.
            c.DrawBitmap(*m_bitmap, QRectF(0, 0, w, h), QRectF(dx, dy, w, h), 1.0f, false);
            c.EndScene();
        }
    }
    // A borrowed bitmap is left unchanged with its caller; from here on the context works on its
    // own copy.
    if (m_ownBitmap)
        delete m_bitmap;
    m_bitmap = img;
    m_ownBitmap = true;
}

// ---- fills and lines ----

void TDGDibContext::FillRect(const QRectF& rt, TColor color, std::uint16_t opacity)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    // The rectangle is in bitmap pixels, so a matrix left by an earlier draw must not move it.
    c->SetMatrix(QTransform());
    c->Fill.Color = ColorToAlpha(color);
    c->FillRect(rt, opacity / 100.0f);
}

void TDGDibContext::Line(float x1, float y1, float x2, float y2, float lineWidth, TColor color,
                         std::uint16_t opacity)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    // The matrix is not reset here, unlike in FillRect and Rectangle, so the end points pass
    // through the one in force. Dash and cap also carry over from earlier draws.
    c->Stroke.Color = ColorToAlpha(color);
    c->Stroke.Thickness = std::max(0.0f, lineWidth);
    c->DrawLine(QPointF(x1, y1), QPointF(x2, y2), opacity / 100.0f);
}

void TDGDibContext::Rectangle(float x1, float y1, float x2, float y2, int lineWidth, TColor color,
                              std::uint16_t opacity)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->SetMatrix(QTransform());
    c->Stroke.Color = ColorToAlpha(color);
    // DrawRectBorder sets only the thickness and FrameThinRect only the join, so a dash left by an
    // underline would otherwise show in the outline.
    c->Stroke.Dash = TStrokeDash::Solid;
    c->Stroke.Join = TStrokeJoin::Miter;
    c->Stroke.Cap = TStrokeCap::Flat;
    DrawRectBorder(c, QRectF(QPointF(x1, y1), QPointF(x2, y2)), lineWidth, opacity / 100.0f);
}

void TDGDibContext::Rectangle(const QPointF& pt, float width, float height, int lineWidth,
                              TColor color, std::uint16_t opacity)
{
    Rectangle(pt.x(), pt.y(), pt.x() + width, pt.y() + height, lineWidth, color, opacity);
}

void TDGDibContext::Rectangle(const QRectF& rt, int lineWidth, TColor color, std::uint16_t opacity)
{
    // For QRectF, right() is left + width, so the edges need no one-pixel correction as QRect's
    // would.
    Rectangle(rt.left(), rt.top(), rt.right(), rt.bottom(), lineWidth, color, opacity);
}

void TDGDibContext::InvertRect(int, int, int, int) {}
void TDGDibContext::InvertRect(const QRect&) {}

// ---- text decorations ----

namespace {

// Styles 5 to 12 come in pairs sharing a dash; DrawUnderlineBands gives the odd one of each pair
// twice as many lines. The zigzags 13 and 14 are solid.
TStrokeDash DashOfStyle(std::uint16_t style)
{
    switch (style) {
    case 5:
    case 6: return TStrokeDash::Dash;
    case 7:
    case 8: return TStrokeDash::Dot;
    case 9:
    case 10: return TStrokeDash::DashDot;
    case 11:
    case 12: return TStrokeDash::DashDotDot;
    default: return TStrokeDash::Solid;
    }
}

} // namespace

void DrawLineBand(TCanvas* canvas, float x1, float y, float x2, int count, std::uint16_t opacity,
                  float scale)
{
    if (!canvas)
        return;
    const float o = opacity / 100.0f;
    const float yy = (y + 0.5f) * scale;
    for (int k = 0; k < count; ++k) {
        // The scale applies to the position but not to the spacing, so lines stay one pixel apart.
        // For y = 10 and count = 2 they lie at 11 and 12 with scale 1, at 21.5 and 22.5 with scale
        // 2.
        const float ly = yy + float(k) + 0.5f;
        canvas->DrawLine(QPointF(x1 * scale, ly), QPointF(x2 * scale + 0.5f, ly), o);
    }
}

void DrawZigzagLine(TCanvas* canvas, float x1, float y, float x2, int amplitude,
                    std::uint16_t opacity, float scale)
{
    if (!canvas)
        return;
    const float o = opacity / 100.0f;
    const float a = float(std::max(1, amplitude));
    // Number of whole 6-pixel periods; the loop runs once more for the remainder. From 0 to 10, n
    // is 1: the strokes go 0-3, 3-6, 6-9 and 9-10, the last one cut short at x2 but still spanning
    // the full height.
    const int n = int(std::trunc(x2 - x1)) / 6;
    for (int k = 0; k <= n; ++k) {
        const float xa = x1 + 6.0f * float(k);
        const float xm = std::min(xa + 3.0f, x2);
        canvas->DrawLine(QPointF((xa + 0.5f) * scale, (y + a + 0.5f) * scale),
                         QPointF((xm + 0.5f) * scale, (y - a + 0.5f) * scale), o);
        if (xm < x2) {
            const float xe = std::min(xa + 6.0f, x2);
            canvas->DrawLine(QPointF((xm + 0.5f) * scale, (y - a + 0.5f) * scale),
                             QPointF((xe + 0.5f) * scale, (y + a + 0.5f) * scale), o);
        }
    }
}

namespace {

// The straight-line underline styles with lines h pixels thick: 1, 5, 7, 9 and 11 one band
// of 2h lines; 3 two such bands a line apart; 4 two bands of h lines h apart; any other
// style one band of h lines.
void DrawUnderlineBands(TCanvas* canvas, float x1, float y, float x2, std::uint16_t style, int h,
                        std::uint16_t opacity, float scale)
{
    switch (style) {
    case 1:
    case 5:
    case 7:
    case 9:
    case 11: DrawLineBand(canvas, x1, y, x2, 2 * h, opacity, scale); break;
    case 3:
        DrawLineBand(canvas, x1, y, x2, 2 * h, opacity, scale);
        // With h = 1 and y = 0 the first band has lines at 1 and 2, the second at 4 and 5, leaving
        // one line free.
        DrawLineBand(canvas, x1, y + float(2 * h + 1), x2, 2 * h, opacity, scale);
        break;
    case 4:
        DrawLineBand(canvas, x1, y, x2, h, opacity, scale);
        DrawLineBand(canvas, x1, y + float(2 * h), x2, h, opacity, scale);
        break;
    default: DrawLineBand(canvas, x1, y, x2, h, opacity, scale); break; // 2, 6, 8, 10, 12, others
    }
}

} // namespace

void DrawTextUnderline(TCanvas* canvas, float x, float y, int textWidth, int textHeight,
                       std::uint16_t style, int gap, int thickness, TColor color,
                       std::uint16_t opacity)
{
    if (!canvas)
        return;
    canvas->Stroke.Thickness = 1;
    canvas->Stroke.Dash = DashOfStyle(style);
    canvas->Stroke.Color = ColorToAlpha(color);
    const int h = std::max(1, thickness);
    // The decoration starts below the text box: y = 20, height 16 and gap 2 give 38. A negative
    // gap moves it up into the text.
    const float y0 = y + float(textHeight) + float(gap);
    const float x2 = x + float(textWidth);
    switch (style) {
    case 13: DrawZigzagLine(canvas, x, y0, x2, thickness, opacity, 1); break;
    case 14:
        DrawZigzagLine(canvas, x, y0, x2, thickness, opacity, 1);
        DrawZigzagLine(canvas, x, y0 - float(h), x2, thickness, opacity, 1);
        break;
    default: DrawUnderlineBands(canvas, x, y0, x2, style, h, opacity, 1); break;
    }
}

void DrawTextStrikeOut(TCanvas* canvas, float x, float y, int textWidth, int textHeight,
                       std::uint16_t style, int gap, int thickness, TColor color,
                       std::uint16_t opacity)
{
    if (!canvas)
        return;
    canvas->Stroke.Thickness = 1;
    canvas->Stroke.Dash = TStrokeDash::Solid;
    canvas->Stroke.Color = ColorToAlpha(color);
    const int h = std::max(1, thickness);
    // Integer halving rounds down: a height of 15 puts the base 7 pixels below y.
    const float y0 = y + float(textHeight / 2) + float(gap);
    const float x2 = x + float(textWidth);
    if (style == 1)
        DrawLineBand(canvas, x, y0, x2, h, opacity, 1);
    else if (style == 2) {
        // The bands sit around y0 with h free lines between them. For h = 1 and y0 = 10 the lines
        // lie at 10 and 12.
        DrawLineBand(canvas, x, y0 - float(h), x2, h, opacity, 1);
        DrawLineBand(canvas, x, y0 + float(h), x2, h, opacity, 1);
    }
}

void DrawUnderlineSample(TCanvas* canvas, const QRect& itemRect, std::uint16_t style, TColor color,
                         float scale)
{
    if (!canvas)
        return;
    canvas->Stroke.Dash = DashOfStyle(style);
    canvas->Stroke.Color = ColorToAlpha(color);
    // The helpers multiply coordinates by scale themselves, so itemRect is given unscaled, while
    // the thickness has to be scaled here.
    canvas->Stroke.Thickness = scale;
    // Edges as the platform rectangle has them: right and bottom are exclusive.
    const int left = itemRect.left();
    const int right = itemRect.left() + itemRect.width();
    const int top = itemRect.top();
    const int bottom = itemRect.top() + itemRect.height();
    const float yc = float(top + (bottom - top) / 2);
    const float x1 = float(left + 4);
    const float x2 = float(right - 4);
    switch (style) {
    case 13: DrawZigzagLine(canvas, x1, yc, x2, 1, 100, scale); break;
    case 14:
        DrawZigzagLine(canvas, x1, yc, x2, 2, 100, scale);
        DrawZigzagLine(canvas, x1, yc + 1, x2, 2, 100, scale);
        break;
    default: DrawUnderlineBands(canvas, x1, yc, x2, style, 1, 100, scale); break;
    }
}

void FrameThinRect(TCanvas* canvas, const QRectF& rect, float opacity)
{
    if (!canvas)
        return;
    // A one-pixel pen centred on this path covers exactly the border pixels: a width of 10 from 0
    // becomes 0.5 to 9.5.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const TStrokeJoin join = canvas->Stroke.Join;
    canvas->Stroke.Join = TStrokeJoin::Miter;
    canvas->DrawRect(r, opacity);
    canvas->Stroke.Join = join;
}

void DrawRectBorder(TCanvas* canvas, const QRectF& rect, int borderWidth, float opacity)
{
    if (!canvas)
        return;
    canvas->Stroke.Thickness = 1;
    // Corners given in reverse order would make width or height negative and the loop would draw
    // nothing. A 5 by 5 rectangle takes at most three frames, of sizes 5, 3 and 1.
    QRectF r = rect.normalized();
    // However wide the pen, the frames end where the rectangle has nothing left inside.
    for (int i = 0; i < borderWidth && r.width() > 0 && r.height() > 0; ++i) {
        FrameThinRect(canvas, r, opacity);
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace lumora::base
