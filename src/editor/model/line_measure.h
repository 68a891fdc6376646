#pragma once
// Measuring within one laid-out line, as the caret and the pointer ask it: the x of a
// character position and the number of characters left of an x. Both walk the characters
// as the line formatter laid them out, from the x the line's alignment gives and with the
// same justification, so caret, hit testing and painting agree. The current line
// (eiCurrentLine) must hold the line (TEditorLines::GetLineInfoEx).
//
// Main thread only: the justification is process-wide; both switch it off when they end.

#include <cstdint>

namespace lumora::editor {

class TEditorInfo;
class TParagraphItem;

// The x where the line's text starts (its alignment); sets the line's stretch when it is
// justified. Used by painting and measuring.
double LineStartX(TEditorInfo* info);
// Layout x of the position count characters into the line.
double MeasureTextWidth(const char16_t* text, const std::uint8_t* formats, int count, TParagraphItem* para,
                        TEditorInfo* info);
// The number of characters of the line whose right edge lies left of x (0 .. tmLength).
int CharIndexAtX(const char16_t* text, const std::uint8_t* formats, double x, TParagraphItem* para,
                 TEditorInfo* info);
// Width of the text after the tab at p up to and including the next tab, at most n + 1
// characters, stopping before a line end.
int TabRunWidth(const char16_t* p, const std::uint8_t* formats, TEditorInfo* info, int n);

} // namespace lumora::editor
