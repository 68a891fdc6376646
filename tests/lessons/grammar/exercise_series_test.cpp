// The exercises of a unit found in a small exercise table, the mark a Done's fraction gives,
// and where a flying score lands.

#include "lessons/grammar/exercise_series.h"

#include "lessons/grammar/grammar_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumora;
using namespace lumora::lessons;

namespace {

TEST(ExerciseSeries, AUnitsExercisesAreTheRunOfRecordsNamedByItsThreeDigits)
{
    struct Case {
        const char* name;
        std::vector<const char*> ids;
        int unit;
        TExerciseSeries expected;
    };
    const std::vector<Case> cases = {
        {"a run inside the table, letter case ignored", {"006x", "007a", "007B", "007c", "008"}, 7, {2, 3}},
        {"the run is the last record", {"006x", "008", "007a"}, 7, {3, 1}},
        {"eight records give six", {"005", "005", "005", "005", "005", "005", "005", "005"}, 5, {1, 6}},
        {"no record of the unit", {"006x", "008"}, 7, {0, 0}},
        {"a number without its leading zeros names nothing", {"7a", "70"}, 7, {0, 0}},
        {"only the first run counts", {"012a", "013", "012b"}, 12, {1, 1}},
        {"three-digit units", {"150", "151a"}, 151, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kGrammarExerciseTable));
        std::vector<std::pair<QString, QByteArray>> records;
        for (const char* id : c.ids)
            records.emplace_back(QString::fromLatin1(id), QByteArray("x"));
        test::makeTextTable(path, "ID", "Content", records);
        database::TODFFile table(path, database::kOdfReadOnly);
        ASSERT_EQ(table.odfState, 0);
        EXPECT_EQ(FindUnitExercises(table, c.unit), c.expected);
    }
}

TEST(ExerciseSeries, MarksAreTheFractionBroughtIntoZeroToTen)
{
    EXPECT_FLOAT_EQ(ExerciseMark(0.7f), 7.0f);
    EXPECT_FLOAT_EQ(ExerciseMark(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(ExerciseMark(-0.4f), 0.0f);
    EXPECT_FLOAT_EQ(ExerciseMark(1.3f), 10.0f);
    EXPECT_FLOAT_EQ(ExerciseMark(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(MarkFlight, AScoreLandsOnTheMarkItWasMadeForOrIsDroppedAfterAnotherUnitLoaded)
{
    TMarkFlight flight;
    EXPECT_EQ(flight.Land(1), std::nullopt);
    // Another exercise chosen during the flight does not move it: it lands on exercise 2's mark.
    flight.Start(2, 5, 7.0f);
    EXPECT_TRUE(flight.Flying());
    EXPECT_EQ(flight.Land(5), 2);
    EXPECT_FLOAT_EQ(flight.Score(), 7.0f);
    EXPECT_FALSE(flight.Flying());
    EXPECT_EQ(flight.Land(5), std::nullopt);
    // A unit loaded during the flight drops the score.
    flight.Start(0, 5, 3.0f);
    EXPECT_EQ(flight.Land(6), std::nullopt);
}

} // namespace
