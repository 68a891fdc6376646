#pragma once
// The read-only tables of the writing assistant in the program data, and the rule its pages
// share for the row they open on.
//
// Main thread only.

#include <vector>

namespace lumora::lessons {

inline constexpr const char* kWritingTable = "Writings.oda";
inline constexpr const char* kErrorsTable = "CErrors.oda";
inline constexpr const char* kEssaysTable = "Essays.oda";

// The row a contents list opens on: the first enabled row at or after start, else (past the
// last one) the first enabled row of the list; -1 when no row is enabled. A start below 0
// counts as 0, so a stored position of any value gives a row that can be chosen or none.
int FirstEnabledRowFrom(const std::vector<bool>& enabled, int start);

} // namespace lumora::lessons
