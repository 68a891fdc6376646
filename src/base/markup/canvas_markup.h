#pragma once
// The "~" text markup of labels, lists and canvases: measured, wrapped and drawn line by
// line in a rectangle. The markup engine reaches fonts, measuring and drawing only through
// IFormatTextTarget, which the canvas implements for bitmap and system fonts (and tests
// implement with fixed widths).
//
// Codes ("~" and a letter, either case): B bold, I italic, U underline (toggles); C + six
// hex digits the colour (all zeros: the default colour); M / N bold highlight in the first /
// second highlight colour; Y the symbol font; "-" / "_" superscript / subscript toggles,
// "0" normal script; P + two letters paragraph settings (stored, not applied); "~/" and
// "~\" force a line end; "~E" ... "~e" an equation in its text form. Any other code is
// consumed. A carriage return (with a following line feed) ends a line; NUL ends the text;
// a tab moves to the next multiple of 48 pixels; spaces, "/", "\" and dashes are break
// opportunities.

#include "base/font/dib_font.h"
#include "base/core/general_types.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace lumora::base {

// Font styles of the canvas font.
enum : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = std::uint8_t;

// What a line's codes change, saved and restored around measuring.
struct TFormatTextState {
    TColor TextColor = 0;
    QString Family;
    TFontStyles Style = 0;
    float Size = 12;
    int ScriptMode = 0; // -1 subscript, 0 normal, 1 superscript
    bool operator==(const TFormatTextState&) const = default;
};

// Family name the symbol code switches to.
inline constexpr const char* kSymbolFamily = "Symbol";

// An equation embedded in marked-up text, as the markup hands it to its target.
struct TFormatEquation {
    QString Form;        // the equation's text form, "~" removed
    float Size = 12;     // font size in points
    float Spacing = 0;   // the line's space width (logical units)
    TColor Color = 0;    // symbols and text alike
    QPointF BasePoint;   // left end of the baseline (logical units), used when drawing
};

// The laid-out equation's sizes in logical units (0 when it has none).
struct TFormatEquationBox {
    float Width = 0;
    float Height = 0;
    float Above = 0;
};

class IFormatTextTarget {
public:
    virtual ~IFormatTextTarget() = default;
    // Logical units to pixels.
    virtual float FormatScale() const = 0;
    // Height of a line in logical units, baseline in pixels, space width in logical units,
    // all in the current font and script.
    virtual float FormatLineHeight() = 0;
    virtual int FormatBaseline() = 0;
    virtual float FormatSpaceWidth() = 0;
    // Width of a word (logical units) in the current font.
    virtual float FormatTextWidth(const QString& word) = 0;
    // Draws a word whose baseline lies at y (logical units); returns its width.
    virtual float FormatTextOut(float x, float y, const QString& word) = 0;
    // Drawing of a line starts (justification cleared, words placed by their baseline) and
    // ends (placement back to the top of the text).
    virtual void FormatBeginLine() = 0;
    virtual void FormatEndLine() = 0;
    virtual void FormatClearJustification() = 0;
    virtual TFormatTextState FormatState() const = 0;
    virtual void SetFormatState(const TFormatTextState& state) = 0;
    // 1: the first highlight colour, 2: the second.
    virtual TColor FormatHighlightColor(int which) const = 0;
    // The paragraph code: -1 leaves a value as it is.
    virtual void SetFormatParagraph(int align, int indent) = 0;
    // Lays out an equation of the text ("~E" ... "~e") and, when draw is true, draws it at
    // its base point. The markup only places equations; the target owns how they are built,
    // so this layer knows nothing of the canvas or the equation editor above it.
    virtual TFormatEquationBox FormatEquation(const TFormatEquation& equation, bool draw) = 0;
};

// Measures (dtoCalculate) or draws text with markup in rect (logical units). Honoured
// options: dtoCenter, dtoRight, dtoVCenter and dtoBottom (single line only), dtoWordBreak,
// dtoCalculate. In calculate mode rect becomes the measured box. rightEdge, when given,
// receives round((x + w) / scale) of the last line laid out. Returns the height in logical
// units.
float DrawFormatText(IFormatTextTarget& target, QRectF& rect, const QString& text,
                     TDibFontDrawTextOptions options, int* rightEdge = nullptr);

// The letter a character of the symbol encoding stands for ("a" is alpha); characters the
// encoding leaves alone come back unchanged.
QChar SymbolToUnicode(QChar ch);
QString SymbolToUnicode(const QString& text);

} // namespace lumora::base
