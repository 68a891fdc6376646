/*
 * Picks record numbers at random until their questions reach the target, passing over records
 * already drawn, unusable for the kind or too large for what is missing.
 */
#include "lessons/exams/exam_draw.h"

#include "lessons/common/random_source.h"

#include <algorithm>

namespace lumora::lessons {

std::vector<int> DrawExamRecords(const std::vector<int>& counts, int requested, TExamDrawKind kind,
                                 TLessonRandom& random)
{
    const int n = int(counts.size()) - 1;
    const auto usable = [&](int r) {
        const int c = counts[std::size_t(r)];
        return kind == TExamDrawKind::SingleQuestions ? c == 1 : c > 0;
    };
    int available = 0;
    for (int r = 1; r <= n; ++r)
        if (usable(r))
            available += counts[std::size_t(r)];
    // With counts {0, 3, 3} and 4 requested, the target is 4; after one record of 3 the other
    // would make 6, so the draw ends at 3.
    const int target = std::min(requested, available);

    std::vector<bool> drawn(counts.size(), false);
    std::vector<int> taken;
    int total = 0;
    while (total < target) {
        const int r = random.DrawFitting(1, n, [&](int c) {
            return !drawn[std::size_t(c)] && usable(c) && total + counts[std::size_t(c)] <= target;
        });
        if (r < 1)
            break;
        drawn[std::size_t(r)] = true;
        taken.push_back(r);
        total += counts[std::size_t(r)];
    }
    return taken;
}

} // namespace lumora::lessons
