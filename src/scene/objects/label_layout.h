#pragma once
// The label's layout of stacked fractions: every word that holds a "/" is written as its
// numerator over a bar over its denominator; the plain words beside it sit half a line lower,
// level with the middle of the fraction. The routines measure, or measure and draw, through a
// small surface so that the layout can be checked with fixed metrics.
//
// - A fraction is box = (the wider of numerator and denominator) + 6 wide; its advance is box
//   plus one space. The bar lies one line below the fraction's top, LineWidth high.
// - One line: consecutive plain words form one segment (each word followed by a space), each
//   fraction a segment of its own; Align 1 centres the line in Width, 2 puts it 4 units off
//   the right edge, any other value starts at the given x.
// - Wrapped text: words fill lines greedily up to Width; a word wider than the label stands
//   alone on its line (no empty line before it). A line holding a fraction is two lines high.
//   VAlign 1 centres the block in Height, 2 puts it at the bottom, any other value at the top.
//
// Main thread only. Nothing throws.

#include <QRectF>
#include <QString>

namespace lumora::scene {

// Where the fraction layout measures and writes.
class TLabelTextSurface {
public:
    virtual ~TLabelTextSurface() = default;
    virtual float TextWidth(const QString& text) = 0;
    virtual float LineHeight() = 0;
    virtual void TextOut(float x, float y, const QString& text) = 0;
    // The fraction bar, in the label's own text colour.
    virtual void FillBar(const QRectF& rect) = 0;
};

struct TFractionOptions {
    float Width = 0;
    float Height = 0;
    int Align = 1;
    int VAlign = 0;
    int LineWidth = 2;
};

inline bool IsFractionWord(const QString& word) { return word.contains(QLatin1Char('/')); }

float DrawFraction(TLabelTextSurface& surface, const TFractionOptions& options, const QString& word, bool draw,
                   float x, float y);
float DrawFractionLine(TLabelTextSurface& surface, const TFractionOptions& options, const QString& text, bool draw,
                       float x, float y);
float DrawFractionText(TLabelTextSurface& surface, const TFractionOptions& options, const QString& text, bool draw);

} // namespace lumora::scene
