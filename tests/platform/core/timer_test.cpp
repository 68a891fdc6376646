// Timers under a driven event loop.
#include "platform/core/timer.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(Timer, TicksWhileEnabledAndStops)
{
    TComponent owner;
    auto* timer = new TTimer(&owner);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, timer);
        ++ticks;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return ticks >= 3; }));
    timer->SetEnabled(false);
    const int stopped = ticks;
    test::RunFor(50);
    EXPECT_EQ(ticks, stopped);
    timer->SetEnabled(true);
    timer->SetInterval(0); // no interval: no ticks
    test::RunFor(50);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, AHandlerMayFreeItsOwnTimer)
{
    TComponent owner;
    auto* timer = new TTimer(&owner);
    timer->SetInterval(5);
    TWeakRef<TTimer> ref(timer);
    int ticks = 0;
    timer->OnTimer = [&](TObject* s) {
        ++ticks;
        static_cast<TTimer*>(s)->Free();
    };
    EXPECT_TRUE(test::WaitUntil([&] { return !ref; }));
    test::RunFor(30);
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace lumora::ui
