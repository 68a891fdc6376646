/*
 * Wraps one random engine for plain draws and for searching a range in random order; a fixed seed
 * makes both repeatable on the same library.
 */
#include "lessons/common/random_source.h"

#include <QDateTime>

#include <numeric>
#include <vector>

namespace lumora::lessons {

TLessonRandom::TLessonRandom() : FEngine(std::uint32_t(QDateTime::currentMSecsSinceEpoch())) {}

int TLessonRandom::Random(int n)
{
    if (n <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(FEngine);
}

int TLessonRandom::DrawFitting(int first, int last, const std::function<bool(int)>& fits)
{
    // An empty range answers like a failed search: first - 1, which is never a candidate.
    if (last < first)
        return first - 1;
    // A lazy Fisher-Yates walk: each step takes a random one of the candidates not tried yet.
    std::vector<int> order(std::size_t(last - first) + 1);
    std::iota(order.begin(), order.end(), first);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // With 5 candidates and i = 2, Random(3) gives 0 to 2, so j is 2 to 4, the untried tail.
        const std::size_t j = i + std::size_t(Random(int(order.size() - i)));
        std::swap(order[i], order[j]);
        if (fits(order[i]))
            return order[i];
    }
    return first - 1;
}

TLessonRandom& LessonRandom()
{
    static TLessonRandom random;
    return random;
}

} // namespace lumora::lessons
