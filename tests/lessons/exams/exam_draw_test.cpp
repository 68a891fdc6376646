/*
 * Drives DrawExamRecords with tables of question counts, checking the sum drawn, the absence of
 * repeats and the kind of record taken. Record numbers start at 1, so counts puts a filler 0 in
 * front and questions can index the table with drawn numbers directly. A second test compares
 * draws from equal and from different seeds.
 */
#include "lessons/exams/exam_draw.h"

#include "lessons/common/random_source.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumora::lessons;

namespace {

// Takes runs of {times, count}: {{10, 1}, {2, 3}} gives the filler, ten 1s and two 3s, 13 elements
// for 12 records.
std::vector<int> counts(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> c{0};
    for (const auto& [times, count] : runs)
        c.insert(c.end(), std::size_t(times), count);
    return c;
}

int questions(const std::vector<int>& c, const std::vector<int>& taken)
{
    int n = 0;
    for (int r : taken)
        n += c[std::size_t(r)];
    return n;
}

} // namespace

TEST(ExamDraw, TakesWholeEntriesUpToTheNumberAskedForAndAlwaysEnds)
{
    const struct {
        const char* Name;
        std::vector<int> Counts;
        int Requested;
        TExamDrawKind Kind;
        // The sum expected under each of the three seeds. Six entries of 5 with 12 asked give 10,
        // since a third entry would make 15.
        int Questions;
    } cases[] = {
        {"singles", counts({{40, 1}}), 25, TExamDrawKind::WholeEntries, 25},
        {"fewer than asked", counts({{10, 1}, {2, 3}}), 50, TExamDrawKind::WholeEntries, 16},
        {"never split", counts({{6, 5}}), 12, TExamDrawKind::WholeEntries, 10},
        {"empty entries only", counts({{200, 0}}), 25, TExamDrawKind::WholeEntries, 0},
        {"empty entries among", counts({{150, 0}, {5, 1}}), 25, TExamDrawKind::WholeEntries, 5},
        {"empty library", counts({}), 25, TExamDrawKind::WholeEntries, 0},
        {"game: 30 of 40 stand alone", counts({{30, 1}, {2, 5}}), 25, TExamDrawKind::SingleQuestions, 25},
        {"game: fewer singles than asked", counts({{30, 1}, {2, 5}}), 40, TExamDrawKind::SingleQuestions, 30},
        {"game: passages only", counts({{4, 3}}), 25, TExamDrawKind::SingleQuestions, 0},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed : {1u, 7u, 12345u}) {
            TLessonRandom random(seed);
            const std::vector<int> taken = DrawExamRecords(c.Counts, c.Requested, c.Kind, random);
            EXPECT_EQ(questions(c.Counts, taken), c.Questions) << c.Name << " seed " << seed;
            EXPECT_EQ(std::set<int>(taken.begin(), taken.end()).size(), taken.size()) << c.Name;
            for (int r : taken) {
                const int count = c.Counts[std::size_t(r)];
                // The sum alone would not betray an empty entry, because it adds 0.
                EXPECT_TRUE(c.Kind == TExamDrawKind::SingleQuestions ? count == 1 : count > 0) << c.Name;
            }
        }
    }
}

TEST(ExamDraw, TheOrderFollowsTheGenerator)
{
    const std::vector<int> c = counts({{30, 1}});
    // Two generators of one seed, as a draw moves its generator on.
    TLessonRandom a(3), b(3), other(4);
    const auto first = DrawExamRecords(c, 10, TExamDrawKind::WholeEntries, a);
    EXPECT_EQ(first, DrawExamRecords(c, 10, TExamDrawKind::WholeEntries, b));
    EXPECT_NE(first, DrawExamRecords(c, 10, TExamDrawKind::WholeEntries, other));
}
