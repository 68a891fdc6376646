#pragma once
// The random numbers of the study modules: one generator that tests seed, with the modules'
// random(n) (0 to n - 1; a range of 0 or less is taken as 1, so it never fails) and a walk
// over the candidates in random order, so that "draw until one fits" always ends.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <random>

namespace lumora::lessons {

class TLessonRandom {
public:
    TLessonRandom();
    explicit TLessonRandom(std::uint32_t seed) : FEngine(seed) {}

    void Seed(std::uint32_t seed) { FEngine.seed(seed); }
    // 0 .. n - 1; n <= 0 counts as 1.
    int Random(int n);
    // Visits first .. last in a random order until fits answers true; that value, or
    // first - 1 when none fits (every candidate is tried once).
    int DrawFitting(int first, int last, const std::function<bool(int)>& fits);

private:
    std::mt19937 FEngine;
};

// The program's generator, seeded from the clock once.
TLessonRandom& LessonRandom();

} // namespace lumora::lessons
