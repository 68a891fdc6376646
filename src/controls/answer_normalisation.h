#pragma once
// Whether a typed English answer matches the expected one. The comparison forgives
// punctuation, surrounding and doubled spaces, curly quotes, the case of the ASCII letters
// and the difference between a contraction and its long form ("I'm" against "I am"); it
// forgives nothing else (no accent folding, no spelling tolerance).
//
// Free functions without state, safe from any thread.

#include <QString>

namespace lumora::controls {

// Blanks (code 32 and below) trimmed at both ends; ! " ( ) , . : ; ? [ ] and the curly double
// quotes dropped; curly single quotes become the apostrophe; runs of spaces become one.
QString NormalizeAnswer(const QString& text);
// One step: the first row of the contraction table whose short form occurs anywhere in the
// (lower-case) text is expanded at its first occurrence.
QString ExpandContraction(const QString& text);
// Steps until nothing changes.
QString ExpandContractions(const QString& text);
// False when either is empty; otherwise normalised, ASCII-lower-cased, expanded and
// compared exactly.
bool SameAnswer(const QString& a, const QString& b);

} // namespace lumora::controls
