#pragma once
// Painting one laid-out line: the paragraph shading (leaving out the space before and after a
// paragraph), the text runs with their colours, highlight and marks, tab leaders and bar
// rules, inline objects, the bullet and the paragraph border. It walks the characters as the
// formatter laid them out, from LineStartX with the same justification (line_measure.h).
// The current line must hold the line (TEditorLines::GetLineInfoEx).
//
// Main thread only: the justification is process-wide and is switched off at the end.

#include <cstdint>

namespace lumora::base {
class TCanvas;
}

namespace lumora::editor {

class TEditorInfo;
class TParagraphItem;

void PaintLine(base::TCanvas* canvas, std::int32_t y, TParagraphItem* para, TEditorInfo* info);
// Draws count characters from start with their baseline at baselineY.
void DrawLineText(base::TCanvas* canvas, double baselineY, std::uint32_t start, int count, TParagraphItem* para,
                  TEditorInfo* info);
// Every laid-out line from the top of the document down, y from 0.
void PaintLines(base::TCanvas* canvas, TEditorInfo* info);

} // namespace lumora::editor
