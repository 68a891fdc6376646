#pragma once
// The draw of an exam from a Q&A library: whole entries in a random order, each taken once
// while it still fits the number of questions asked for. An entry is never split, so a
// passage stays with all its questions. The walk ends when the number is reached or when no
// entry left fits, whatever the library holds (entries without questions add nothing and are
// never taken).
//
// Main thread only (the generator's rule).

#include <vector>

namespace lumora::lessons {

class TLessonRandom;

enum class TExamDrawKind {
    WholeEntries,   // any entry that fits
    SingleQuestions // only entries of exactly one question (the game plays no passages)
};

// counts[r] is the number of questions of record r (counts[0] is unused); the records
// taken, in the order drawn. The number asked for is first cut to what the kind can give.
std::vector<int> DrawExamRecords(const std::vector<int>& counts, int requested, TExamDrawKind kind,
                                 TLessonRandom& random);

} // namespace lumora::lessons
