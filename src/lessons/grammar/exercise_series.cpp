/*
 * Finds a unit's run of exercise records by ID prefix, scales a result to a mark, and holds a
 * score until its flight lands. The load number given to Start is compared in Land, which decides
 * whether the score still has a mark to go to.
 */
#include "lessons/grammar/exercise_series.h"

#include <algorithm>

namespace lumora::lessons {

namespace {
const QString kIdField = QStringLiteral("ID");
}

QString ExerciseIdPrefix(int unit)
{
    return QStringLiteral("%1").arg(unit, 3, 10, QLatin1Char('0'));
}

TExerciseSeries FindUnitExercises(database::TODFFile& table, int unit)
{
    TExerciseSeries series;
    const QString prefix = ExerciseIdPrefix(unit);
    const std::uint32_t count = table.Reccount();
    const auto matches = [&](std::uint32_t r) {
        table.Go(r);
        return table.StringValue(kIdField).startsWith(prefix, Qt::CaseInsensitive);
    };
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (matches(r)) {
            series.First = r;
            break;
        }
    }
    if (series.First == 0)
        return series;
    // The bound is tested before matches, which moves the table, so no record past the last is
    // visited. With "007A" and "007B" in records 4 and 5 and "008A" in 6, First is 4 and Count 2.
    for (std::uint32_t r = series.First; r <= count && series.Count < kMaxUnitExercises && matches(r); ++r)
        ++series.Count;
    return series;
}

float ExerciseMark(float fraction)
{
    // A NaN fraction (no answers to count) is no score at all.
    if (!(fraction == fraction))
        return 0;
    return std::clamp(fraction, 0.0f, 1.0f) * 10;
}

void TMarkFlight::Start(int exercise, std::uint64_t load, float score)
{
    FFlying = true;
    FExercise = exercise;
    FLoad = load;
    FScore = score;
}

std::optional<int> TMarkFlight::Land(std::uint64_t load)
{
    if (!FFlying)
        return std::nullopt;
    // Cleared before the load check, so a landing for another load ends the flight too.
    FFlying = false;
    if (load != FLoad || FExercise < 0)
        return std::nullopt;
    return FExercise;
}

} // namespace lumora::lessons
