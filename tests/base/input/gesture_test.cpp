/*
 * Checks how a pointer gesture recognizer tells taps, swipes, long presses and double touches
 * apart, and the velocities it reports. Most sequences are lists of timed steps, run by a driver
 * that sets the recognizer's clock before each call and makes the timer ticks by hand, so limits
 * are met to the exact millisecond without waiting. Tables pair such sequences with the results
 * expected after the release. A driver keeps its recognizer between runs, which lets a test look
 * at what one press leaves for the next. The shared recognizer is tested with its real timer,
 * which needs a running event loop.
 */
#include "base/input/gesture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

using namespace lumora::base;

namespace {

// The calls a step can make. Mouse and touch events are separate inputs, and a sequence may send
// both for one contact, as the double-touch rows do.
enum class Ev { Down, DownNoHandler, Move, Up, Tick, Discard, TouchDown, TouchUp };

// t is in milliseconds from the driver's base time, not from the step before. A step without a
// position acts at (0, 0).
struct Step {
    std::uint32_t t;
    Ev ev;
    float x = 0, y = 0;
};

// The state wanted after the last step. Velocities are in pixels per second, and the defaults fit
// a press that did not move, so a row names only what differs.
struct Expect {
    bool tapped;
    bool swipedX = false;
    bool swipedY = false;
    double vx = 0, vy = 0;
    int longPresses = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    Expect expect;
};

// A recognizer on a clock the test sets.
struct Driven {
    // Must stay above g: members are built in this order, and the recognizer reads the time from
    // here.
    std::uint32_t clock = 1000;
    // The clock function captures this, so a Driven must not be copied or moved.
    TGestureRecognizer g{nullptr, [this] { return clock; }};
    int longPresses = 0;
    // The object the long-press handler was given; null until a long press fires.
    lumora::ui::TObject* sender = nullptr;

    // Runs may be chained on one driver. Step times still count from 1000, so a later run needs
    // larger values for time to move on.
    void run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            clock = 1000 + s.t;
            switch (s.ev) {
            case Ev::Down:
                g.MouseDown(s.x, s.y, [this](lumora::ui::TObject* from) {
                    ++longPresses;
                    sender = from;
                });
                break;
            case Ev::DownNoHandler: g.MouseDown(s.x, s.y); break;
            case Ev::Move: g.MouseMove(s.x, s.y); break;
            case Ev::Up: g.MouseUp(s.x, s.y); break;
            // Rows can list ticks past the point where a press fired, was cancelled or was
            // released; those ticks do nothing, as with a stopped timer.
            case Ev::Tick:
                // The timer only ticks while enabled.
                if (g.LongPressPending())
                    g.LongPressTick();
                break;
            case Ev::Discard: g.DiscardLongPress(); break;
            case Ev::TouchDown: g.TouchDown(s.x, s.y); break;
            case Ev::TouchUp: g.TouchUp(s.x, s.y); break;
            }
        }
    }
};

// Both ends are included: ticks(100, 600) gives six steps, at 100, 200 and so on up to 600.
std::vector<Step> ticks(std::uint32_t from, std::uint32_t to)
{
    std::vector<Step> out;
    for (std::uint32_t t = from; t <= to; t += 100)
        out.push_back({t, Ev::Tick});
    return out;
}

// Only appends. Steps run in the order written and are not sorted by time.
std::vector<Step> join(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(GestureTest, TimedPointerSequences)
{
    // Velocity is the way from press to release over the whole time: 89 px in 250 ms is 356 px per
    // second. Moves in between do not enter it, and a release in the same millisecond gives 0
    // instead of a division by zero. A long press does not rule out a tap: the press released at
    // 700 ms reports both, since the tap limit is 999 ms. The double-touch rows send TouchUp
    // before Up; with the second release at 499 ms the tap is hidden, at 500 ms it stands.
    const Case cases[] = {
        {"tap at 999 ms", {{0, Ev::Down}, {999, Ev::Up}}, {true}},
        {"no tap at 1000 ms", {{0, Ev::Down}, {1000, Ev::Up}}, {false}},
        {"tap 7.9 px right", {{0, Ev::Down}, {100, Ev::Up, 7.9f, 0}}, {true, false, false, 79}},
        {"no tap 8 px right", {{0, Ev::Down}, {100, Ev::Up, 8, 0}}, {false, false, false, 80}},
        {"no tap 8 px up", {{0, Ev::Down, 5, 20}, {100, Ev::Up, 5, 12}}, {false, false, false, 0, -80}},
        {"tap 7.9 px down-left", {{0, Ev::Down, 5, 5}, {100, Ev::Up, -2.9f, 12.9f}},
         {true, false, false, -79, 79}},
        {"swipe 89 px in 250 ms", {{0, Ev::Down}, {250, Ev::Up, 89, 0}}, {false, true, false, 356}},
        {"no swipe at 88 px", {{0, Ev::Down}, {250, Ev::Up, 88, 0}}, {false, false, false, 352}},
        {"swipe at 299 ms", {{0, Ev::Down}, {299, Ev::Up, -89, 0}}, {false, true, false, -89 / 0.299}},
        {"no swipe at 300 ms", {{0, Ev::Down}, {300, Ev::Up, 89, 0}}, {false, false, false, 89 / 0.3}},
        {"vertical swipe", {{0, Ev::Down}, {100, Ev::Up, 3, -120}}, {false, false, true, 30, -1200}},
        {"same millisecond", {{0, Ev::Down}, {0, Ev::Up, 50, 50}}, {false, false, false, 0, 0}},
        {"long press fires on the sixth tick",
         join(join({{0, Ev::Down}}, ticks(100, 600)), {{700, Ev::Up}}), {true, false, false, 0, 0, 1}},
        {"five ticks are not enough", join(join({{0, Ev::Down}}, ticks(100, 500)), {{550, Ev::Up}}),
         {true}},
        {"late ticks catch up",
         {{0, Ev::Down}, {250, Ev::Tick}, {650, Ev::Tick}, {700, Ev::Up}}, {true, false, false, 0, 0, 1}},
        {"a move of 11 px cancels",
         join(join({{0, Ev::Down}, {200, Ev::Move, 0, 11}}, ticks(300, 900)), {{950, Ev::Up, 0, 11}}),
         {false, false, false, 0, 11 / 0.95}},
        {"a move of 10 px does not",
         join(join({{0, Ev::Down}, {200, Ev::Move, -10, 10}, {250, Ev::Move, 0, 0}}, ticks(100, 600)),
              {{650, Ev::Up}}),
         {true, false, false, 0, 0, 1}},
        {"discarded", join(join({{0, Ev::Down}, {150, Ev::Discard}}, ticks(100, 700)), {{800, Ev::Up}}),
         {true}},
        {"released before the long press",
         join({{0, Ev::Down}, {300, Ev::Up}}, ticks(400, 900)), {true}},
        {"a press without a handler keeps the running timer, without calling",
         join(join({{0, Ev::Down}, {60, Ev::DownNoHandler}}, ticks(100, 900)),
              {{950, Ev::Up}}),
         {true}},
        {"double touch hides the tap",
         {{0, Ev::TouchDown}, {0, Ev::Down}, {100, Ev::Up}, {200, Ev::TouchDown}, {250, Ev::Down},
          {499, Ev::TouchUp}, {499, Ev::Up}},
         {false}},
        {"second release at 500 ms is no double touch",
         {{0, Ev::TouchDown}, {200, Ev::TouchDown}, {250, Ev::Down}, {500, Ev::TouchUp}, {500, Ev::Up}},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each row, so no press, flag or timer state passes from one row to the
        // next.
        Driven d;
        d.run(c.steps);
        EXPECT_EQ(d.g.JustTapped(), c.expect.tapped);
        EXPECT_EQ(d.g.SwipedX(), c.expect.swipedX);
        EXPECT_EQ(d.g.SwipedY(), c.expect.swipedY);
        // Positions are floats, so 7.9f over 0.1 s is not exactly 79; the tolerance takes up that
        // rounding.
        EXPECT_NEAR(d.g.VelocityX(), c.expect.vx, 1e-3);
        EXPECT_NEAR(d.g.VelocityY(), c.expect.vy, 1e-3);
        EXPECT_EQ(d.longPresses, c.expect.longPresses);
        if (d.longPresses) {
            EXPECT_EQ(d.sender, &d.g);
        }
        // Each row contains a release, and after it no long press may still be waiting, whether it
        // fired, was cancelled or came too late.
        EXPECT_FALSE(d.g.LongPressPending());
    }
}

// One recognizer goes through several runs here, to show which results outlive a release and which
// the next press clears.
TEST(GestureTest, StateBetweenPresses)
{
    Driven d;
    // 100 px in 200 ms is a swipe at 500 px per second, the value still read after the stray
    // release below.
    d.run({{0, Ev::Down, 10, 10}, {200, Ev::Up, 110, 10}});
    EXPECT_TRUE(d.g.SwipedX());
    EXPECT_EQ(d.g.Distance(), QSizeF(100, 0));
    EXPECT_EQ(d.g.DownedPos(), QPointF(10, 10));
    // A release without a press: not a tap, the swipe results stay.
    d.run({{300, Ev::Up, 500, 500}});
    EXPECT_FALSE(d.g.JustTapped());
    EXPECT_EQ(d.g.Tapped(), 0);
    EXPECT_TRUE(d.g.SwipedX());
    EXPECT_DOUBLE_EQ(d.g.VelocityX(), 500);

    // LongPressed: more than 600 ms while pressing; ResetMouseDown restarts the clock.
    d.run({{1000, Ev::DownNoHandler}});
    // Tapped is -1 while a press is open and 0 once a release was judged to be no tap. The new
    // press also clears the old swipe.
    EXPECT_EQ(d.g.Tapped(), -1);
    EXPECT_FALSE(d.g.SwipedX());
    // The press came at clock 2000, so this is exactly 600 ms later, still not enough; one more
    // millisecond is.
    d.clock = 1000 + 1600;
    EXPECT_FALSE(d.g.LongPressed());
    d.clock = 1000 + 1601;
    EXPECT_TRUE(d.g.LongPressed());
    // Restarts the position as well as the time, without a new press.
    d.g.ResetMouseDown(3, 4);
    EXPECT_FALSE(d.g.LongPressed());
    EXPECT_EQ(d.g.DownedPos(), QPointF(3, 4));
    d.clock += 601;
    EXPECT_TRUE(d.g.LongPressed());
    // The clock goes to 3300, which is 699 ms after the reset at 2601. LongPressed is false all
    // the same, because nothing is pressed any more.
    d.run({{2300, Ev::Up, 3, 4}});
    EXPECT_FALSE(d.g.LongPressed());

    // Elapsed times are unsigned differences: a clock that wraps times presses correctly.
    Driven w;
    // 256 ms before the 32-bit clock wraps. The release comes 16 ms after the wrap, and the
    // unsigned difference is 256 + 16 = 272, well inside the tap time.
    w.clock = 0xFFFFFF00u;
    w.g.MouseDown(0, 0);
    w.clock = 0x00000010u; // 272 ms later
    w.g.MouseUp(0, 0);
    EXPECT_TRUE(w.g.JustTapped());
}

TEST(GestureTest, SharedInstanceAndRealTimer)
{
    TGestureRecognizer& g = SharedGestureRecognizer();
    EXPECT_EQ(&g, &SharedGestureRecognizer());
    // Six ticks of this length make up the 600 ms of a long press.
    EXPECT_EQ(g.LongPressTimer()->Interval(), 100);

    int calls = 0;
    QElapsedTimer since;
    since.start();
    qint64 firedAfter = -1;
    // The handler refers to locals of this test, but the recognizer outlives it. The MouseUp
    // further down ends the press before those locals go.
    g.MouseDown(5, 5, [&](lumora::ui::TObject*) {
        ++calls;
        firedAfter = since.elapsed();
    });
    // The timer only fires while events are processed, so the wait must pump them and not sleep.
    // After 5000 ms the loop gives up, and the check on calls then fails.
    while (calls == 0 && since.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Run on a little longer: the handler is called once only.
    const qint64 until = since.elapsed() + 300;
    // A timer left running would tick about three more times in this span.
    while (since.elapsed() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    g.MouseUp(5, 5);
    EXPECT_EQ(calls, 1);
    // Allows 10 ms below the nominal 600, since the timer and this stopwatch need not agree
    // exactly.
    EXPECT_GE(firedAfter, 590);
}

TEST(GestureTest, ThresholdsAtAndEitherSide)
{
    // Press at (100, 100), release after `ms` at (100 + dx, 100 + dy).
    struct Row {
        std::uint32_t ms;
        float dx, dy;
        bool tap, swipeX, swipeY;
    };
    // A quick move of 8 to 88 px is neither a tap nor a swipe. The axes are judged separately, so
    // a fast diagonal of 89 px each way sets both swipe flags.
    const Row rows[] = {
        // Tap time: 999 ms or less.
        {998, 0, 0, true, false, false},
        {999, 0, 0, true, false, false},
        {1000, 0, 0, false, false, false},
        // Tap distance: under 8 px on both axes, either sign.
        {50, 7.9f, 0, true, false, false},
        {50, 8.0f, 0, false, false, false},
        {50, 8.1f, 0, false, false, false},
        {50, -7.9f, -7.9f, true, false, false},
        {50, 0, -8.0f, false, false, false},
        {50, 0, 8.1f, false, false, false},
        // Swipe distance: more than 88 px on that axis.
        {250, 87.9f, 0, false, false, false},
        {250, 88.0f, 0, false, false, false},
        {250, 88.1f, 0, false, true, false},
        {250, -88.1f, 0, false, true, false},
        {250, 0, 88.0f, false, false, false},
        {250, 0, -88.1f, false, false, true},
        {250, 89, 89, false, true, true},
        // Swipe time: under 300 ms.
        {299, 100, 0, false, true, false},
        {300, 100, 0, false, false, false},
        {301, 0, 100, false, false, false},
        {299, 0, 100, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ms << " ms, " << r.dx << ", " << r.dy);
        Driven d;
        d.run({{0, Ev::Down, 100, 100}, {r.ms, Ev::Up, 100 + r.dx, 100 + r.dy}});
        EXPECT_EQ(d.g.JustTapped(), r.tap);
        EXPECT_EQ(d.g.SwipedX(), r.swipeX);
        EXPECT_EQ(d.g.SwipedY(), r.swipeY);
        // Velocity is reported for every release, not just for swipes. No row has 0 ms, so the
        // division is defined.
        EXPECT_NEAR(d.g.VelocityX(), double(r.dx) / (r.ms / 1000.0), 1e-3);
        EXPECT_NEAR(d.g.VelocityY(), double(r.dy) / (r.ms / 1000.0), 1e-3);
    }

    // The long press is cancelled by a move of more than 10 px on either axis.
    struct Move {
        float dx, dy;
        int longPresses;
    };
    // The limit holds for each axis alone: (10, -10) is about 14.1 px away in a straight line and
    // still lets the long press fire.
    const Move moves[] = {{10, 0, 1}, {10.1f, 0, 0}, {-10.1f, 0, 0}, {0, -10, 1}, {0, 10.1f, 0}, {10, -10, 1}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "move " << m.dx << ", " << m.dy);
        Driven d;
        // The move comes before the first tick, and the release is back at the start, so only the
        // move in between can cancel.
        d.run(join(join({{0, Ev::Down, 100, 100}, {50, Ev::Move, 100 + m.dx, 100 + m.dy}}, ticks(100, 600)),
                   {{650, Ev::Up, 100, 100}}));
        EXPECT_EQ(d.longPresses, m.longPresses);
    }

    // LongPressed: more than 600 ms while pressing.
    {
        Driven d;
        // LongPressed works by reading the clock when asked; it needs neither a handler nor ticks.
        d.run({{0, Ev::DownNoHandler}});
        d.clock = 1000 + 599;
        EXPECT_FALSE(d.g.LongPressed());
        d.clock = 1000 + 600;
        EXPECT_FALSE(d.g.LongPressed());
        d.clock = 1000 + 601;
        EXPECT_TRUE(d.g.LongPressed());
    }

    // Double touch: the release after the second touch-down within 499 ms of the first.
    struct Touch {
        std::uint32_t release;
        bool doubleTouch;
    };
    // The time counts from the first touch-down at 0, not the second at 100: a release at 500 is
    // only 400 ms after the second and is still too late.
    for (const Touch& t : {Touch{498, true}, Touch{499, true}, Touch{500, false}}) {
        SCOPED_TRACE(testing::Message() << "second release at " << t.release);
        Driven d;
        d.run({{0, Ev::TouchDown}, {100, Ev::TouchDown}, {t.release, Ev::TouchUp}});
        EXPECT_EQ(d.g.DoubleTouch(), t.doubleTouch);
    }

    // A release after three touch-downs is no pair, and the next pair is seen again.
    Driven d;
    // All of this fits in 100 ms, so only the third touch-down can rule out the pair.
    d.run({{0, Ev::TouchDown}, {10, Ev::TouchDown}, {20, Ev::TouchDown}, {100, Ev::TouchUp}});
    EXPECT_FALSE(d.g.DoubleTouch());
    // Here the first touch is released before the second begins, which also makes a pair: the
    // second release comes 300 ms after the first touch-down.
    d.run({{1000, Ev::TouchDown}, {1100, Ev::TouchUp}, {1200, Ev::TouchDown}, {1300, Ev::TouchUp}});
    EXPECT_TRUE(d.g.DoubleTouch());
}
