#pragma once
// The read-only tables of the writing assistant in the program data, and the rule its pages
// share for the row they open on.
//
// Main thread only.

#include <QString>

#include <vector>

namespace lumora::lessons {

inline constexpr const char* kWritingTable = "Writings.oda";
inline constexpr const char* kErrorsTable = "CErrors.oda";
inline constexpr const char* kEssaysTable = "Essays.oda";

// Their fields: "Level" (a byte), "Title" ("Topic" in the essays), "Content" (the document) and,
// in the common errors, "Words" (the key words; in the last record, the word index).
inline const QString kWritingLevelField = QStringLiteral("Level");
inline const QString kWritingTitleField = QStringLiteral("Title");
inline const QString kWritingTopicField = QStringLiteral("Topic");
inline const QString kWritingContentField = QStringLiteral("Content");
inline const QString kWritingWordsField = QStringLiteral("Words");

// The row a contents list opens on: the first enabled row at or after start, else (past the
// last one) the first enabled row of the list; -1 when no row is enabled. A start below 0
// counts as 0, so a stored position of any value gives a row that can be chosen or none.
int FirstEnabledRowFrom(const std::vector<bool>& enabled, int start);

} // namespace lumora::lessons
