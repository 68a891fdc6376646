#include "lessons/writing/writing_tables.h"

#include <gtest/gtest.h>

using namespace lumora::lessons;

TEST(WritingTables, OpeningRowIsTheNextEnabledOneAndWraps)
{
    // Rows: heading, lesson, heading, lesson, lesson, heading.
    const std::vector<bool> rows = {false, true, false, true, true, false};
    const struct {
        int Start;
        int Row;
    } cases[] = {
        {-5, 1}, {0, 1}, {1, 1}, {2, 3}, {4, 4},
        {5, 1},   // past the last enabled row: back to the first
        {99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstEnabledRowFrom(rows, c.Start), c.Row) << "start " << c.Start;
    EXPECT_EQ(FirstEnabledRowFrom({false, false}, 0), -1);
    EXPECT_EQ(FirstEnabledRowFrom({}, 3), -1);
}
