#pragma once
// The small text routines that layout, line painting and the document search share.
// Texts end at their length or at the first U+0000, whichever comes first. Pure functions.

#include "editor/model/records.h"

#include <QStringView>

namespace lumora::editor {

// CJK characters break anywhere: code points 0x3000 up to 0xFA2D.
inline bool IsCJKChar(char16_t c) { return c >= 0x3000 && c < 0xFA2E; }

// The first of tab entries 0 .. 49 whose pixel position (96 per inch) lies beyond x; 50 (the
// fallback entry) when none does.
int FindTabStop(const TTabStops& tabs, double x);
// The pixel x a tab at x goes to, with the entry found (FindTabStop). A stop at or left of x
// (stops stored out of order, or a line wider than the last stop) would move the text back
// over itself, so the tab then goes to the next half inch beyond x, as further default stops
// would.
int TabStopX(const TTabStops& tabs, double x, int* entry = nullptr);

// The index of the last tab among the first count characters, or -1.
int LastTabIndex(const char16_t* text, int count);
// 0 below two characters; otherwise the spaces before the last character that is not a
// trailing space: the breaks a justified line spreads its extra width over.
int CountInnerSpaces(const char16_t* text, int count);

// The first occurrence of pattern in text (exact comparison: callers fold case first), or -1.
// With wholeWord an occurrence counts only between word delimiters (IsWordDelimiter; the start
// and the end of the text count as delimiters). An empty pattern finds nothing.
int FindWholeWord(QStringView text, QStringView pattern, bool wholeWord);

} // namespace lumora::editor
