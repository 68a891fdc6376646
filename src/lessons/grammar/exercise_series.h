#pragma once
// The exercises of a grammar unit in "GramExer.oda" ("ID" text, "Content" memo: one stored
// exercise record): the records whose "ID" begins with the unit's number written with three
// digits (unit 7: "007", letter case ignored), the first such record and those right after
// it while they match, six at most. A unit that no record names has none.
//
// TMarkFlight: the score of a Done that flies to its mark. It belongs to the exercise and the
// unit it was made for: choosing another exercise meanwhile does not move it, and a unit
// loaded meanwhile drops it.
//
// Main thread only; nothing throws.

#include "database/odf_file.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::lessons {

inline constexpr const char* kGrammarExerciseTable = "GramExer.oda";
inline constexpr int kMaxUnitExercises = 6;

struct TExerciseSeries {
    std::uint32_t First = 0; // 0: none
    int Count = 0;
    bool operator==(const TExerciseSeries&) const = default;
};

// The "ID" prefix of a unit's exercises.
QString ExerciseIdPrefix(int unit);
// The table open; it is left on an unspecified record.
TExerciseSeries FindUnitExercises(database::TODFFile& table, int unit);

// A Done's fraction as the mark shown (0 to 10): fractions outside 0..1 (hints can take it
// below 0) are brought to the nearest end.
float ExerciseMark(float fraction);

class TMarkFlight {
public:
    // A flight of the score to the mark of exercise index, made for the unit load numbered load.
    void Start(int exercise, std::uint64_t load, float score);
    // The flight ends: the mark index to take the score, none when it was made for another
    // unit load (or none flies).
    std::optional<int> Land(std::uint64_t load);
    bool Flying() const { return FFlying; }
    float Score() const { return FScore; }

private:
    bool FFlying = false;
    int FExercise = -1;
    std::uint64_t FLoad = 0;
    float FScore = 0;
};

} // namespace lumora::lessons
