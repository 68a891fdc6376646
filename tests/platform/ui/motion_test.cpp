// Animations under a driven event loop, and the easing curves.
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <vector>

namespace lumora::ui {
namespace {

// Drives TFloatAnimation through its whole life and checks the easing functions against fixed
// points. Where a test waits on the event loop, real time moves the value, so it can check only
// order, end values and a least duration. Where a test calls Advance with chosen seconds, each
// value follows from the sum of the steps. Start has to come first in both cases, since it sets
// the value to the beginning of the run.
TEST(Animation, RunsByRealTimeToItsStopValue)
{
    TControl c;
    auto* a = new TFloatAnimation(&c);
    a->SetDuration(0.15f);
    a->SetStartValue(0);
    a->SetStopValue(1);
    std::vector<float> seen;
    a->Setter = [&](float v) {
        c.SetOpacity(v);
        seen.push_back(v);
    };
    bool finished = false;
    int processed = 0;
    a->OnProcess = [&](TObject*) { ++processed; };
    a->OnFinish = [&](TObject*) { finished = true; };
    QElapsedTimer clock;
    clock.start();
    a->Start();
    EXPECT_TRUE(a->Running());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.0f); // the start value at once
    EXPECT_TRUE(test::WaitUntil([&] { return finished; }));
    // The duration is 150 ms; the bound leaves 10 ms for timer rounding.
    EXPECT_GE(clock.elapsed(), 140); // not sooner than its duration
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(c.Opacity(), 1.0f);
    // Several ticks must have been processed, so a single jump from 0 to 1 would fail here.
    EXPECT_GE(processed, 3);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
}

TEST(Animation, DelayStartFromCurrentAndInverse)
{
    TControl c;
    c.SetOpacity(0.4f);
    auto* a = new TFloatAnimation(&c);
    a->SetDuration(0.05f);
    a->SetDelay(0.08f);
    a->SetStopValue(1);
    a->SetStartFromCurrent(true);
    a->Setter = [&](float v) { c.SetOpacity(v); };
    a->Getter = [&] { return c.Opacity(); };
    bool finished = false;
    a->OnFinish = [&](TObject*) { finished = true; };
    QElapsedTimer clock;
    clock.start();
    a->Start();
    EXPECT_EQ(c.Opacity(), 0.4f); // nothing changes during the delay
    EXPECT_TRUE(test::WaitUntil([&] { return finished; }));
    // Delay and duration add up: 80 + 50 = 130 ms, less 5 ms of slack.
    EXPECT_GE(clock.elapsed(), 125);
    // The value read through Getter has been stored as the start value, replacing whatever stood
    // there.
    EXPECT_EQ(a->StartValue(), 0.4f);
    EXPECT_EQ(c.Opacity(), 1.0f);

    // Inverse runs from the stop value back to the start value.
    a->SetDelay(0);
    // Has to be off before the next Start, which would otherwise take the current opacity of 1 as
    // the start value and lose the 0.2 set below.
    a->SetStartFromCurrent(false);
    a->SetStartValue(0.2f);
    a->SetInverse(true);
    a->Start();
    EXPECT_EQ(c.Opacity(), 1.0f);
    // Twice the duration of 0.05, so this one step reaches the end of the run.
    a->Advance(0.1);
    EXPECT_FLOAT_EQ(c.Opacity(), 0.2f);
    EXPECT_FALSE(a->Running());
}

// Advancing by hand: the ends, loops and turns, step by step.
TEST(Animation, LoopAndAutoReverseTable)
{
    struct Case {
        const char* name;
        bool loop, autoReverse;
        std::vector<double> steps; // seconds per Advance
        // The values follow from the summed time. For "loop", 0.5 + 0.75 = 1.25 wraps to 0.25 and
        // gives 2.5. For "reverse once", 1.25 is 0.25 into the way back and gives 7.5; 2.25 is
        // past the whole run of 2 and rests at 0.
        std::vector<float> values; // value after each step
        bool runningAfter;
    };
    // Duration 1, linear 0 -> 10.
    const Case cases[] = {
        {"once", false, false, {0.25, 0.5, 0.5}, {2.5f, 7.5f, 10}, false},
        {"loop", true, false, {0.5, 0.75, 0.5}, {5, 2.5f, 7.5f}, true},
        {"reverse once", false, true, {0.75, 0.5, 0.5, 0.5}, {7.5f, 7.5f, 2.5f, 0}, false},
        {"loop reverse", true, true, {0.75, 0.5, 1.0, 0.5}, {7.5f, 7.5f, 2.5f, 7.5f}, true},
    };
    for (const Case& c : cases) {
        TComponent owner;
        auto* a = new TFloatAnimation(&owner);
        a->SetDuration(1);
        a->SetStopValue(10);
        a->SetLoop(c.loop);
        a->SetAutoReverse(c.autoReverse);
        int finishes = 0;
        a->OnFinish = [&](TObject*) { ++finishes; };
        a->Start();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            a->Advance(c.steps[i]);
            EXPECT_NEAR(a->CurrentValue(), c.values[i], 1e-4) << c.name << " step " << i;
        }
        EXPECT_EQ(a->Running(), c.runningAfter) << c.name;
        // The finish event belongs to the run, not to the lap: a looping animation has passed its
        // end here without firing it.
        EXPECT_EQ(finishes, c.runningAfter ? 0 : 1) << c.name;
        EXPECT_FALSE(a->Inverse()) << c.name; // the direction it started with comes back
        if (a->Running()) {
            // Unlike StopAtCurrent, Stop moves the value: to 10, or to 0 with auto-reverse,
            // because the way back ends where the run began.
            a->Stop(); // rests at the end of the run
            EXPECT_FALSE(a->Running());
            EXPECT_EQ(finishes, 1);
            EXPECT_NEAR(a->CurrentValue(), c.autoReverse ? 0 : 10, 1e-4) << c.name;
        }
    }
}

// A delay that runs out exactly on a step leaves the run at its start, still running.
TEST(Animation, DelayEndingOnAStepStartsTheRun)
{
    TComponent owner;
    auto* a = new TFloatAnimation(&owner);
    a->SetDuration(0.2f);
    a->SetDelay(0.5f);
    a->SetStopValue(1);
    a->Start();
    // 0.5 is exact in binary, so the float delay and the double step meet without a rounding
    // remainder.
    a->Advance(0.5);
    EXPECT_TRUE(a->Running());
    EXPECT_NEAR(a->CurrentValue(), 0, 1e-4);
    // Only time after the delay counts: 0.1 of 0.2 is half way.
    a->Advance(0.1);
    EXPECT_NEAR(a->CurrentValue(), 0.5, 1e-4);
    a->Advance(0.1);
    EXPECT_FALSE(a->Running());
    EXPECT_NEAR(a->CurrentValue(), 1, 1e-4);
}

TEST(Animation, StopAtCurrentPauseAndZeroDuration)
{
    TComponent owner;
    auto* a = new TFloatAnimation(&owner);
    a->SetDuration(1);
    a->SetStopValue(100);
    int finishes = 0, sets = 0;
    a->Setter = [&](float) { ++sets; };
    a->OnFinish = [&](TObject*) { ++finishes; };
    a->Start();
    a->Advance(0.3);
    a->SetPause(true);
    // Ignored while paused; otherwise the value would be 60 instead of 30.
    a->Advance(0.3);
    EXPECT_NEAR(a->CurrentValue(), 30, 1e-3);
    a->SetPause(false);
    const int before = sets;
    // Fires OnFinish but leaves Setter alone, so the target keeps the last value it was given.
    a->StopAtCurrent();
    EXPECT_EQ(sets, before);
    EXPECT_EQ(finishes, 1);
    EXPECT_NEAR(a->CurrentValue(), 30, 1e-3);
    a->SetDuration(0);
    // With no duration the run ends inside Start itself, so OnFinish has already fired when the
    // call returns.
    a->Start(); // jumps to the end
    EXPECT_EQ(a->CurrentValue(), 100);
    EXPECT_EQ(finishes, 2);
    EXPECT_FALSE(a->Running());
}

TEST(Animation, FreedWhileRunningIsDroppedByTheDriver)
{
    TComponent owner;
    auto* a = new TFloatAnimation(&owner);
    // Far longer than the 40 ms run below, so the animation cannot have ended by itself before it
    // is deleted.
    a->SetDuration(10);
    a->Start();
    delete a;
    test::RunFor(40); // the shared timer ticks without it (ASan checks)
}

TEST(Easing, CurvesAtTheirKnownPoints)
{
    using K = TInterpolationType;
    using T = TAnimationType;
    struct Case {
        K kind;
        T type;
        double at, expected;
    };
    // Out mirrors In, as 1 - In(1 - t): Bounce gives 0.765625 and 0.234375 at the middle. InOut
    // squeezes In into the first half, so Quadratic at 0.25 is half of In at 0.5, or 0.125. Back
    // dips below 0, so callers can't count on results within 0 to 1.
    const Case cases[] = {
        {K::Linear, T::In, 0.25, 0.25},
        {K::Quadratic, T::In, 0.5, 0.25},
        {K::Quadratic, T::Out, 0.5, 0.75},
        {K::Quadratic, T::InOut, 0.25, 0.125},
        {K::Cubic, T::In, 0.5, 0.125},
        {K::Cubic, T::Out, 0.5, 0.875},
        {K::Quartic, T::In, 0.5, 0.0625},
        {K::Quintic, T::In, 0.5, 0.03125},
        {K::Quintic, T::InOut, 0.5, 0.5},
        {K::Sinusoidal, T::Out, 0.5, 0.70710678},
        {K::Sinusoidal, T::InOut, 0.5, 0.5},
        {K::Exponential, T::In, 0.5, 0.03125},
        {K::Exponential, T::Out, 1.0, 1.0},
        {K::Circular, T::Out, 0.5, 0.8660254},
        {K::Back, T::In, 0.5, -0.0876975},
        {K::Bounce, T::Out, 0.5, 0.765625},
        {K::Bounce, T::In, 0.5, 0.234375},
        {K::Elastic, T::Out, 1.0, 1.0},
        {K::Elastic, T::In, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.kind, c.type, c.at), c.expected, 1e-6) << int(c.kind) << "/" << int(c.type);
    // Every curve starts at 0 and ends at 1.
    for (int k = 0; k <= int(K::Bounce); ++k)
        for (T t : {T::In, T::Out, T::InOut}) {
            // The tight tolerance matters for Exponential: its plain formula 2^(10(t - 1)) still
            // gives about 0.001 at 0, so the end needs a case of its own.
            EXPECT_NEAR(Ease(K(k), t, 0), 0, 1e-9) << k;
            EXPECT_NEAR(Ease(K(k), t, 1), 1, 1e-9) << k;
        }
    // The 20 is the change, not the end value: 10 + 20 = 30. Time 5 over duration 0 must not be
    // divided.
    EXPECT_DOUBLE_EQ(InterpolateValue(K::Linear, T::In, 5, 10, 20, 0), 30); // no duration: the end
}

} // namespace
} // namespace lumora::ui
