#pragma once
// The drawing surface of image-heavy screens: a bitmap with the canvas that draws into it,
// fills, lines and outlines, and draws of a picture (TDibObject) placed, flipped, turned,
// scaled, sheared, cut into sprite frames, faded by an opacity ramp or waved line by line.
// The same header holds the text decorations (underlines in fourteen styles, strike-out,
// the underline sample, multi-pixel borders) that bitmap fonts and the canvas draw with.
//
// Geometry is in pixels of the context's bitmap. Colours given as TColor (red in the low
// byte) are made opaque with ColorToAlpha; 16-bit opacities are percentages (100 opaque),
// float opacities fractions. A draw that sets the canvas matrix leaves it set.
// Nothing here throws; absent or empty pictures, frames out of range and a missing canvas
// draw nothing.

#include "base/draw/canvas_painter.h"
#include "base/core/general_types.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <memory>

namespace lumora::base {

class TDibObject;

// An opacity ramp over a picture's width (positions are column / width).
class TGradientMask {
public:
    float StartValue = 1.0f; // at MinPos and before it
    float EndValue = 0.0f;   // at MaxPos and after it
    float MinPos = 0.0f;
    float MaxPos = 1.0f;

    void Assign(const TGradientMask* value);
    // The ramp's value at i. With MinPos == MaxPos it is a step: StartValue up to MinPos,
    // EndValue beyond.
    float GetValue(float i) const;
};

// 2,049 offsets in pixels; the wave draws read entries 0..2047 (index modulo 2048).
using TLinePoint = std::array<std::int16_t, 2049>;
using PLinePoint = const TLinePoint*;

class TDGDibContext {
public:
    // An owned bitmap of that size (none when it cannot be made: Invalid is then true).
    TDGDibContext(int width, int height, TCanvasQuality quality = TCanvasQuality::SystemDefault);
    // Over the caller's bitmap (may be null), not owned.
    static std::unique_ptr<TDGDibContext> CreateFrom(QImage* bitmap,
                                                     TCanvasQuality quality = TCanvasQuality::SystemDefault);
    ~TDGDibContext();
    TDGDibContext(const TDGDibContext&) = delete;
    TDGDibContext& operator=(const TDGDibContext&) = delete;

    // ---- surface ----
    QImage* Bitmap() const { return m_bitmap; }
    // Drops the canvas and an owned bitmap; takes the new one (may be null), not owned.
    void SetBitmap(QImage* bitmap);
    // Made over the bitmap on first use; null while there is no (non-empty) bitmap.
    TCanvas* Canvas();
    // Replaces the canvas (tests put a recording canvas here); dropped like the canvas
    // made by Canvas() whenever the bitmap changes.
    void AttachCanvas(std::unique_ptr<TCanvas> canvas);
    QImage::Format PixelFormat() const;
    bool Invalid() const { return m_invalid; }
    int Width() const { return m_bitmap ? m_bitmap->width() : 0; }
    int Height() const { return m_bitmap ? m_bitmap->height() : 0; }
    TCanvasQuality Quality() const { return m_quality; }

    void BeginScene();
    void EndScene();
    // Clears the whole surface to transparent.
    void Clear();
    // The whole surface onto another canvas at (x, y) (or stretched into a rectangle),
    // smooth sampling.
    void DrawOn(TCanvas* target, float x, float y, float opacity);
    void DrawStretchOn(TCanvas* target, float x, float y, float w, float h, float opacity);
    // Shifts the content by (dx, dy) into a new owned bitmap; uncovered areas transparent.
    void ScrollContent(int dx, int dy);

    // ---- fills and lines ----
    void FillRect(const QRectF& rt, TColor color, std::uint16_t opacity);
    void Line(float x1, float y1, float x2, float y2, float lineWidth, TColor color,
              std::uint16_t opacity);
    // LineWidth nested one-pixel outlines, the outermost on the rectangle's border pixels.
    void Rectangle(float x1, float y1, float x2, float y2, int lineWidth, TColor color,
                   std::uint16_t opacity);
    void Rectangle(const QPointF& pt, float width, float height, int lineWidth, TColor color,
                   std::uint16_t opacity);
    void Rectangle(const QRectF& rt, int lineWidth, TColor color, std::uint16_t opacity);
    // Leaves the surface unchanged.
    void InvertRect(int x1, int y1, int x2, int y2);
    void InvertRect(const QRect& rt);

    // ---- picture draws ----
    void DrawDib(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt, const QSizeF& size,
                 const QPointF& flip, std::uint16_t opacity);
    void DrawDib(const TDibObject* dib, float x, float y, std::uint16_t opacity);
    void DrawRotate(const TDibObject* dib, float x, float y, const QPointF& flip,
                    const QPointF& centerPos, double angle, std::uint16_t opacity);
    void DrawRotate(const TDibObject* dib, float x, float y, double angle, std::uint16_t opacity);
    void DrawScaleRotate(const TDibObject* dib, float x, float y, double sx, double sy, double angle,
                         const QPointF& flip, const QPointF& center, std::uint16_t opacity);
    void DrawScaleRotate(const TDibObject* dib, float x, float y, double sx, double sy, double angle,
                         std::uint16_t opacity);
    // Grows or shrinks the picture about the point at fraction centerPos, which stays fixed.
    // flip (-1 on an axis) mirrors inside the drawn rectangle.
    void DrawScale(const TDibObject* dib, float x, float y, float sx, float sy, std::uint16_t opacity,
                   const QPointF& centerPos, const QPointF& flip = QPointF(1, 1));
    // shearAngle: horizontal and vertical angles in degrees; orgPt is the picture point the
    // shear leaves in place, pt where the unsheared picture would stand.
    void DrawSkew(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt,
                  const QSizeF& shearAngle, std::uint16_t opacity);
    // A plain bitmap sheared under the canvas's current matrix (never sets the matrix).
    void DrawSkewMultiply(const QImage* bitmap, const QPointF& pt, const QPointF& orgPt,
                          const QSizeF& shearAngle, std::uint16_t opacity);
    // Column i is moved down by lines[(i + delta) mod 2048] and faded by mask (may be null);
    // opacity rate percent. sourceRect is not used.
    void DrawOnLineX(const TDibObject* dib, float x, float y, const QRect& sourceRect,
                     const QPoint& flip, PLinePoint lines, int delta, int rate,
                     const TGradientMask* mask);
    // Row j moved right by lines[(j + delta) mod 2048].
    void DrawOnLineY(const TDibObject* dib, float x, float y, const QRect& sourceRect,
                     const QPoint& flip, PLinePoint lines, int delta, int rate);
    void NormalDrawDib(const TDibObject* dib, const QPointF& pt, const QPointF& orgPt,
                       const QSizeF& size, float opacity);
    void NormalDrawFrame(const TDibObject* dib, const QPointF& pt, int frameIdx, float opacity);
    void DrawFrame(const TDibObject* dib, const QPointF& pt, int frameIdx, const QPointF& flip,
                   std::uint16_t opacity);
    // A part of a frame, given in whole-frame coordinates.
    void DrawFrameEx(const TDibObject* dib, const QPointF& pt, int frameIdx, const QPoint& orgPt,
                     const QSize& size, const QPoint& flip, std::uint16_t opacity);
    void DrawFrameRotate(const TDibObject* dib, int frameIdx, float x, float y, float angle,
                         const QPointF& center, std::uint16_t opacity,
                         const QPointF& flip = QPointF(1, 1));
    void DrawFrameScaleRotate(const TDibObject* dib, int frameIdx, float x, float y, float sx,
                              float sy, float angle, const QPointF& center, std::uint16_t opacity,
                              const QPointF& flip = QPointF(1, 1));

private:
    TDGDibContext(QImage* bitmap, TCanvasQuality quality);
    void DropCanvas();
    // The picture's bitmap when it can be drawn (present and non-empty), else null.
    static const QImage* Drawable(const TDibObject* dib);

    TCanvasQuality m_quality;
    QImage* m_bitmap = nullptr;
    bool m_ownBitmap = false;
    std::unique_ptr<TCanvas> m_canvas;
    bool m_invalid = false;
};

// ---- text decorations: draw on any canvas with its stroke (they change the stroke's
// thickness, dash and colour and leave them so) ----

// Underline styles 1-14 (see the table in the source); others draw a single band.
void DrawTextUnderline(TCanvas* canvas, float x, float y, int textWidth, int textHeight,
                       std::uint16_t style, int gap, int thickness, TColor color,
                       std::uint16_t opacity);
// Strike-out styles 1 (single) and 2 (double); others draw nothing.
void DrawTextStrikeOut(TCanvas* canvas, float x, float y, int textWidth, int textHeight,
                       std::uint16_t style, int gap, int thickness, TColor color,
                       std::uint16_t opacity);
// The sample of an underline style in a list item of the font dialog.
void DrawUnderlineSample(TCanvas* canvas, const QRect& itemRect, std::uint16_t style,
                         TColor color, float scale);
// borderWidth nested one-pixel outlines in the canvas's current stroke colour.
void DrawRectBorder(TCanvas* canvas, const QRectF& rect, int borderWidth, float opacity);
// count one-pixel lines from x1 to x2 below y (scaled by scale).
void DrawLineBand(TCanvas* canvas, float x1, float y, float x2, int count, std::uint16_t opacity,
                  float scale);
// A zigzag of period 6 px and the given amplitude from x1 to x2 about y.
void DrawZigzagLine(TCanvas* canvas, float x1, float y, float x2, int amplitude,
                    std::uint16_t opacity, float scale);
// The four sides of the rectangle shrunk by half a pixel, square corners.
void FrameThinRect(TCanvas* canvas, const QRectF& rect, float opacity);

} // namespace lumora::base
