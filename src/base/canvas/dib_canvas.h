#pragma once
// TDibCanvas: the drawing surface of the whole program. An off-screen bitmap with its
// drawing context, text in a bitmap font (from the font manager) or a system font, shapes,
// bitmaps and the "~" text markup. Callers work in logical units: positions are moved by
// the origin and multiplied by the scale ((v + origin) * scale) before they reach the
// bitmap unless an operation says otherwise, and returned sizes are divided by the scale.
//
// Bitmap-font sizes are pixels (trunc(points * scale)); system-font sizes are points at 96
// per inch (scale * points * 96 / 72 pixels). Text in the symbol family maps through the
// symbol encoding and is drawn in a shipped system family.
//
// Nothing here throws; without a surface operations draw nothing and return 0.

#include "base/markup/canvas_markup.h"
#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"
#include "base/core/general_types.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace lumora::base {

// The canvas font: family, size in points, style.
struct TCanvasFont {
    QString Family = QStringLiteral("Segoe UI");
    float Size = 12;
    TFontStyles Style = 0;
    bool operator==(const TCanvasFont&) const = default;
};

// Corners of rounded shapes and sides of outlines.
enum : std::uint8_t {
    ckTopLeft = 1,
    ckTopRight = 2,
    ckBottomLeft = 4,
    ckBottomRight = 8,
    ckAllCorners = 15,
};
using TCorners = std::uint8_t;
enum : std::uint8_t {
    skTop = 1,
    skLeft = 2,
    skBottom = 4,
    skRight = 8,
    skAllSides = 15,
};
using TSides = std::uint8_t;

class TDibCanvas : public IFormatTextTarget {
public:
    explicit TDibCanvas(TCanvasQuality quality = TCanvasQuality::SystemDefault);
    // An own context over the caller's bitmap (which stays the caller's).
    TDibCanvas(QImage* bitmap, TCanvasQuality quality);
    ~TDibCanvas() override;
    TDibCanvas(const TDibCanvas&) = delete;
    TDibCanvas& operator=(const TDibCanvas&) = delete;

    // ---- surface ----
    // Sizes of 0 or less become 20, above 4095 become 4096; an unchanged size keeps the
    // surface and its content.
    void SetCanvasSize(int width, int height);
    // Draws into a context given from outside (not owned; null detaches).
    void SetCanvasContext(TDGDibContext* context);
    void SetViewPort(int x, int y);
    // False when drawing is not possible.
    bool BeginScene();
    void EndScene();
    void Clear();
    // The whole surface onto another canvas (values unchanged: no origin, no scale).
    void Draw(TCanvas* target, float x, float y, float opacity);
    void DrawStretchOn(TCanvas* target, float x, float y, float w, float h, float opacity);
    void ScrollContent(float dx, float dy);

    TDGDibContext* Context() const { return m_context; }
    QImage* Bitmap() const;
    void SetBitmap(QImage* bitmap);
    TCanvas* Canvas() const;

    // ---- text ----
    float TextOut(float x, float y, const QString& text);
    float TextOut(float x, float y, const QChar* text, int count);
    float TextOut(float x, float y, TCanvas* target, const QString& text);
    // Text with an underline and a strike-out style (0: none).
    float AdvTextOut(float x, float y, const QChar* text, int count, std::uint16_t underlineStyle,
                     TColor underlineColor, std::uint16_t strikeStyle, TColor strikeColor);
    float DrawText(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options);
    // DrawText for callers that lay the text out themselves: the same drawing, without
    // measuring the height it takes (for a system font, a second layout of the text).
    void PaintText(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options);
    // Always wraps and draws.
    float DrawText(const QRectF& rect, const QChar* text, int count, TDibFontDrawTextOptions options);
    // Height of the text wrapped into the rectangle's width.
    float CalcText(const QRectF& rect, const QChar* text, int count);
    float CalcText(const QRectF& rect, const QString& text)
    {
        return CalcText(rect, text.constData(), int(text.size()));
    }
    float TextWidth(const QString& text);
    float TextWidth(const QChar* text, int count);
    float TextHeight();
    float LineHeight();
    // Extra width (logical units) spread over the breaks of the next text.
    void SetTextJustification(int extra, int breaks);
    void SetJustifyForLine(const QChar* text, int count, int extra);
    float DrawJustifyText(const QChar* text, int count, const QPointF& pt, int extra);
    float DrawJustifyText(const QString& text, const QPointF& pt, int extra)
    {
        return DrawJustifyText(text.constData(), int(text.size()), pt, extra);
    }
    // Spaces among the first count characters, trailing spaces not counted.
    static int ComputeBreakWord(const QChar* text, int count);
    static bool IsChineseChar(QChar ch);
    void UpdateFont() { FontChanged(); }
    // Drops the system fonts kept with the widths of the words measured in them: the next
    // text is measured as on a new canvas (the surface and the chosen font stay).
    void DropFontCache();
    void ResetToDefaultScale();
    void RejectExternalDibFont();
    void SetSpecialDibTextColor(TColor violet, TColor red);
    float DrawFormatText(QRectF& rect, const QString& text, TDibFontDrawTextOptions options,
                         int* rightEdge = nullptr);

    // ---- properties ----
    bool UseDibFont() const { return m_useDibFont; }
    void SetUseDibFont(bool on);
    const TCanvasFont& Font() const { return m_font; }
    void SetFont(const TCanvasFont& font);
    void SetFontSize(float size);
    void SetFontFamily(const QString& family);
    void SetFontStyle(TFontStyles style);
    int ScriptMode() const { return m_scriptMode; }
    void SetScriptMode(int mode);
    // The current bitmap font (null with the system font).
    TDibFont* DibFont() const { return m_currentDibFont; }
    // A caller's bitmap font (not owned) becomes current; null returns to the regular one.
    void SetDibFont(TDibFont* font);
    int Baseline() const { return m_baseline; }
    float BaselineLocal() const { return float(m_baseline) / m_scale; }
    float SpaceWidth() const { return m_spaceWidth / m_scale; }
    TDibFontDrawTextOptions TextAlignment() const { return m_textAlign; }
    void SetTextAlignment(TDibFontDrawTextOptions options) { m_textAlign = options; }
    TColor TextColor() const { return m_textColor; }
    void SetTextColor(TColor color);
    TColor BackColor() const { return m_bkColor; }
    void SetBackColor(TColor color) { m_bkColor = color; }
    int BkMode() const { return m_bkMode; }
    void SetBkMode(int mode) { m_bkMode = mode; }
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }
    void SetOriginX(int x) { m_originX = x; }
    void SetOriginY(int y) { m_originY = y; }
    std::uint16_t Opacity() const { return m_opacity; }
    void SetOpacity(std::uint16_t opacity) { m_opacity = opacity; }
    int CanvasWidth() const { return m_context ? m_context->Width() : 0; }
    int CanvasHeight() const { return m_context ? m_context->Height() : 0; }
    QRectF CanvasRect() const { return QRectF(0, 0, CanvasWidth(), CanvasHeight()); }
    float ScaleFactor() const { return m_scale; }
    void SetScaleFactor(float scale);
    float Width() const { return float(CanvasWidth()) / m_scale; }
    float Height() const { return float(CanvasHeight()) / m_scale; }
    QPointF LastTextPos() const { return m_lastTextPos; }
    const TTextJustificationInfo& Justification() const { return m_justify; }
    // The system font as the canvas draws it now (family mapped, size in points at 96 dpi).
    QFont SystemFont() const { return m_qfont; }

    // Plain values.
    TColor VioletTextColor = 0x9400BE;
    TColor RedTextColor = 0x0036C2;
    TColor DefaultColor = 0;
    std::uint8_t GlobalAlign = 0;
    std::uint8_t GlobalIndent = 0;
    std::int32_t PenWidth = 0;
    TColor Color = 0xFFFFFF;
    bool Shadow = false;
    TColor ShadowColor = 0;
    bool Outline = false;
    TColor OutlineColor = 0xFFFFFF;

    // ---- shapes and bitmaps (opacity a fraction) ----
    void FillRect(const QRectF& rect, TColor color, float opacity);
    void FillRect(const QRectF& rect, const QSizeF& radii, TCorners corners, float opacity,
                  TAlphaColor color);
    void Rectangle(float x1, float y1, float x2, float y2, float lineWidth, float opacity,
                   TColor color);
    void Rectangle(const QRectF& rect, TColor color, float lineWidth, float opacity);
    void Rectangle(const QRectF& rect, const QSizeF& radii, TCorners corners, TAlphaColor color,
                   int lineWidth, float opacity);
    // With a copy of the brush, thickness * scale; the rectangle is scaled, not moved.
    void Rectangle(const QRectF& rect, const QSizeF& radii, TCorners corners,
                   const TStrokeBrush& brush, float opacity);
    void DrawRectSides(const QRectF& rect, const QSizeF& radii, TCorners corners, TSides sides,
                       TAlphaColor color, int lineWidth, float opacity);
    void Line(float x1, float y1, float x2, float y2, TColor color, float width, float opacity);
    void Line(float x1, float y1, float x2, float y2, float opacity, const TStrokeBrush& brush);
    // Moved by the origin, not scaled; leaves the surface unchanged.
    void InvertRect(const QRectF& rect);
    // At its own size, neither moved nor scaled.
    void DrawBitmap(float x, float y, const QImage& bitmap);
    // Destination scaled, not moved.
    void DrawBitmap(const QImage& bitmap, const QRectF& src, const QRectF& dst, float opacity);
    void DrawBitmap(const QImage& bitmap, const QRectF& dst, float opacity);

    // ---- the markup's view of the canvas ----
    float FormatScale() const override { return m_scale; }
    float FormatLineHeight() override { return LineHeight(); }
    int FormatBaseline() override { return m_baseline; }
    float FormatSpaceWidth() override { return SpaceWidth(); }
    float FormatTextWidth(const QString& word) override { return TextWidth(word); }
    float FormatTextOut(float x, float y, const QString& word) override { return TextOut(x, y, word); }
    void FormatBeginLine() override;
    void FormatEndLine() override;
    void FormatClearJustification() override { SetTextJustification(0, 0); }
    TFormatTextState FormatState() const override;
    void SetFormatState(const TFormatTextState& state) override;
    TColor FormatHighlightColor(int which) const override;
    void SetFormatParagraph(int align, int indent) override;
    TFormatEquationBox FormatEquation(const TFormatEquation& equation, bool draw) override;

private:
    float DrawTextMeasured(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options,
                           bool measure);
    void Init();
    void FontChanged();
    void SetupSystemFont();
    void ReleaseDibFonts();
    bool SymbolFamily() const;
    // The text as the system font draws it (symbol text mapped).
    QString SystemText(const QString& text) const;
    float SystemWidth(const QString& text) const;
    // Justification counters are set for system-font text.
    bool SystemJustified() const;
    // Word-by-word width (pixels) of justified system text; draws when target is given.
    float JustifiedSystem(const QString& text, QPointF pen, TCanvas* target);
    float TextOutOn(TCanvas* target, float x, float y, const QString& text);
    void PrepareDibFont();
    void ShapeDibFont();
    QPointF ToPixels(float x, float y) const;
    QRectF ToPixels(const QRectF& r) const;
    QRectF ScaledOnly(const QRectF& r) const;
    QPainterPath RoundedPath(const QRectF& r, const QSizeF& radii, TCorners corners) const;
    void StrokeRect(const QRectF& px, float thickness, TAlphaColor color, const QSizeF& radii,
                    TCorners corners, float opacity, TStrokeBrush brush);

    TCanvasQuality m_quality;
    bool m_ownContext = true;
    bool m_useDibFont = false;
    TDGDibContext* m_context = nullptr;
    float m_spaceWidth = 0; // pixels
    float m_scale = 1;
    int m_baseline = 0; // pixels
    TDibFont* m_dfRegular = nullptr;
    TDibFont* m_dfBold = nullptr;
    TDibFont* m_dfItalic = nullptr;
    TDibFont* m_dfBoldItalic = nullptr;
    TDibFont* m_currentDibFont = nullptr;
    bool m_usingExternalDibFont = false;
    bool m_decorating = false; // AdvTextOut sets the bitmap font's underline itself
    TCanvasFont m_font;
    TColor m_textColor = 0;
    TDibFontDrawTextOptions m_textAlign{dtoLeft};
    TColor m_bkColor = 0xFFFFFF;
    int m_bkMode = 0;
    std::uint16_t m_opacity = 100;
    int m_originX = 0;
    int m_originY = 0;
    int m_currentFontSize = -1;
    QString m_currentFontName;
    TFontStyles m_currentFontStyle = 0;
    int m_scriptMode = 0;
    QPointF m_lastTextPos;
    TTextJustificationInfo m_justify;
    // A system font with its metrics and the widths of the words measured in it: line
    // breaking measures the same words again and again.
    struct SystemFontEntry {
        explicit SystemFontEntry(const QFont& f) : font(f), metrics(f, &MetricsDevice()) {}
        QFont font;
        QFontMetricsF metrics;
        int baseline = 0;
        float spaceWidth = 0;
        QHash<QString, float> widths;
    };
    QFont m_qfont;
    std::unordered_map<QString, std::unique_ptr<SystemFontEntry>> m_fontCache;
    SystemFontEntry* m_fontEntry = nullptr;
};

} // namespace lumora::base
