#pragma once
// Borders of paragraphs and frames of text boxes from a TBorder, the soft shadow a border
// may carry, bands of one-pixel rules and the line samples of the border style lists.
//
// Coordinates are layout pixels; every point and thickness is multiplied by the scale
// before it reaches the canvas. A rule of thickness t at position p covers p .. p + t and
// is drawn as a line through p + t / 2 with a stroke t x scale thick.
//
// Line styles (low 4 bits of beStyle; offset: thickness of each line, edge width):
//   0 none | 1-5 one solid line as thick as the style | 6 0:1, 2:1 (2) | 7 0:2, 3:2 (4)
//   8 one dotted line 0:1 (1) | 9 0:1, 2:3 (5) | 10 0:3, 4:1 (5) | 11-15 none.
// Left and top edges lie at the rectangle's left and top (first line outside); right and
// bottom edges at its right and bottom less their edge width (first line inside). At the
// corners the two-line styles shorten one of their lines so that lines never cross.
// Flag 0x20 of any edge asks for a shadow (with a bottom line when the bottom edge carries
// a flag). Unknown styles draw nothing. Nothing here throws.

#include "editor/model/records.h"

#include <QRect>
#include <QRectF>

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

// The width an edge of this style byte takes (its low 4 bits).
int BorderEdgeWidth(std::uint8_t style);

void DrawParagraphBorder(base::TCanvas* canvas, int left, int top, int right, int bottom,
                         const TBorder& border, float scale);
void DrawBorderShadow(base::TCanvas* canvas, const QRectF& r, bool bottomLine, float scale);
// Text-box frame styles 1-10.
void DrawFrameStyle(base::TCanvas* canvas, int left, int top, int right, int bottom, int style,
                    std::uint32_t color, float scale);
// n one-unit rules from x1 to x2 at y, y + 1, ..., y + n - 1.
void DrawHorzLines(base::TCanvas* canvas, int n, float x1, float x2, float y, float scale);
// The sample of list item index (0-9: line styles 1-10) inside r.
void DrawBorderSample(base::TCanvas* canvas, int index, const QRectF& r, float scale);

} // namespace lumora::editor
