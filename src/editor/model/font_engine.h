#pragma once
// The font engine: the one way the document model measures and draws text. A character
// format asks it for a system font (face, stretch, pixel size, weight, slant) and, when the
// document draws with bitmap fonts, for a bitmap font; everything else in the model works
// on the numbers these fonts give back.
//
// Two engines: TQtFontEngine (the system fonts through Qt, measured with QFontMetricsF at
// 96 dpi, and the registered bitmap fonts of the font manager) and TFixedMetricsFontEngine,
// whose fonts have exact metrics independent of the machine, so layout tests compare
// numbers. All sizes here are device pixels (layout pixels times the display scale).
//
// Main thread only (fonts and the shared justification record are not locked).
// Nothing here throws; a font that cannot be made is a null pointer.

#include "base/core/general_types.h"

#include <QChar>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace lumora::base {
class TCanvas;
class TDibFont;
} // namespace lumora::base

namespace lumora::editor {

struct TSystemFontRequest {
    QString Family;                       // as the format names it
    int Stretch = QFont::Unstretched;     // QFont::Stretch
    double PixelSize = 16;                // device pixels
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TSystemFontRequest&) const = default;
};

// A system font: measures and draws runs of text.
class TEngineFont {
public:
    virtual ~TEngineFont() = default;
    // Advance width of the run, device pixels.
    virtual double TextWidth(QStringView text) const = 0;
    // Height of a laid-out line of the text, device pixels.
    virtual double TextHeight(QStringView text) const = 0;
    // Distance from the top of a line to its baseline, device pixels.
    virtual double Baseline() const = 0;
    // Draws the run with its top-left at the point (device pixels).
    virtual void Draw(base::TCanvas* canvas, QStringView text, QPointF topLeft,
                      base::TAlphaColor color, float opacity) const = 0;
    // The platform font, for callers that draw with QPainter themselves.
    virtual QFont Font() const = 0;
};

// What a bitmap font draws besides the glyphs.
struct TBitmapDrawStyle {
    std::uint16_t Opacity = 100; // percent
    std::uint16_t Underline = 0; // style, 0 none
    base::TColor UnderlineColor = 0;
    std::int32_t Strike = 0;
    base::TColor StrikeColor = 0;
    bool Shadow = false;
    base::TColor ShadowColor = 0;
};

// A bitmap font at one pixel size. Spaces widen by the process-wide justification record
// (base::SharedJustificationInfo) as the bitmap fonts do.
class TEngineBitmapFont {
public:
    virtual ~TEngineBitmapFont() = default;
    virtual void SetScriptMode(int mode) = 0;
    virtual void SetColor(base::TColor color) = 0;
    // Baseline and line height (text height plus leading), font pixels times the script scale.
    virtual double Baseline() const = 0;
    virtual double LineHeight() const = 0;
    virtual double CharWidth(QChar ch) = 0;
    virtual double TextWidth(const QChar* text, int count) = 0;
    // Draws at the top-left point (device pixels) and returns the width drawn.
    virtual double WriteText(base::TCanvas* canvas, const QChar* text, int count, float x,
                             float y, const TBitmapDrawStyle& style) = 0;
};

class IFontEngine {
public:
    virtual ~IFontEngine() = default;
    virtual std::unique_ptr<TEngineFont> CreateSystemFont(const TSystemFontRequest& request) = 0;
    // Null when no bitmap font supplies that face.
    virtual std::unique_ptr<TEngineBitmapFont> CreateBitmapFont(const QString& face, int pixelSize,
                                                                bool bold, bool italic) = 0;
};

// The system fonts through Qt (families mapped to the shipped ones) and the bitmap fonts
// of the program's font manager. Measures give the metrics' own answers; what they cost is
// kept: the widths of single characters and of character pairs, the line height and the
// ascent in one table per font request, shared by the font objects made for it and dropped
// when the installed fonts or the application's default font change, and the widths of a
// font object's recent runs until it is made again.
class TQtFontEngine final : public IFontEngine {
public:
    std::unique_ptr<TEngineFont> CreateSystemFont(const TSystemFontRequest& request) override;
    std::unique_ptr<TEngineBitmapFont> CreateBitmapFont(const QString& face, int pixelSize,
                                                        bool bold, bool italic) override;
};

// Exact metrics for tests, with em = the pixel size: every character advances em / 2,
// a space em / 4, a tab em; a line is 5/4 em high with its baseline at em. Bitmap fonts
// exist for the faces in BitmapFaces ("*" for every face), with whole-pixel metrics:
// characters size / 2, spaces size / 4 (plus the justification), baseline size, line height
// size + size / 4; a script mode draws at two thirds of the size. Drawing puts text runs
// on the canvas (a recording canvas shows them).
class TFixedMetricsFontEngine final : public IFontEngine {
public:
    QStringList BitmapFaces;
    // Number of fonts made so far (tests check that measuring makes none).
    int FontsCreated = 0;

    std::unique_ptr<TEngineFont> CreateSystemFont(const TSystemFontRequest& request) override;
    std::unique_ptr<TEngineBitmapFont> CreateBitmapFont(const QString& face, int pixelSize,
                                                        bool bold, bool italic) override;
};

// The engine new documents use: a TQtFontEngine unless one was set.
IFontEngine* DefaultFontEngine();
// Not owned; null goes back to the Qt engine.
void SetDefaultFontEngine(IFontEngine* engine);

} // namespace lumora::editor
