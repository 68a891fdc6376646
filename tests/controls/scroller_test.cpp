/*
 * Checks how a scroller turns data sizes, scroll actions, pointer drags, wheel notches and swipes
 * into an origin counted in lines and columns. The fixture drives one scroller by direct calls,
 * without a form, and gives the scroller and its gesture recognizer a hand-set clock each, so no
 * test waits for real time. Tests set line height, column width or left strip first and then the
 * data size, from which the asserted ranges follow. The last test puts a scroller on a form and
 * saves its picture.
 */
#include "controls/scroller.h"

#include "base/input/gesture.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace lumora::controls {
namespace {

// 250 x 200 with a border of 1: 198 client lines of 1 unit, or 19 lines of 10.
struct ScrollerFixture : ::testing::Test {
    // Both clocks are lambdas that read members through this, so a test moves time by changing a
    // field. The scroller is declared last and so is destroyed first, while the recognizer it was
    // given still exists.
    ScrollerFixture()
    {
        scroller.SetClock([this] { return now; });
        scroller.SetGestureRecognizer(&gestures);
    }
    std::int64_t now = 1000;
    std::uint32_t gestureNow = 1000;
    base::TGestureRecognizer gestures{nullptr, [this] { return gestureNow; }};
    TScroller scroller;
};

TEST_F(ScrollerFixture, PropertiesKeepTheirBounds)
{
    const struct {
        void (TScroller::*set)(int);
        int (TScroller::*get)() const;
        int value, kept;
    } cases[] = {
        {&TScroller::SetScrollSize, &TScroller::ScrollSize, 4, 10},
        {&TScroller::SetScrollSize, &TScroller::ScrollSize, 12, 12},
        {&TScroller::SetBorderSize, &TScroller::BorderSize, -3, 0},
        {&TScroller::SetLineHeight, &TScroller::LineHeight, 0, 1},
        {&TScroller::SetColumnWidth, &TScroller::ColumnWidth, 0, 1},
        {&TScroller::SetColumnWidth, &TScroller::ColumnWidth, -5, 1},
    };
    for (const auto& c : cases) {
        (scroller.*c.set)(c.value);
        EXPECT_EQ((scroller.*c.get)(), c.kept) << c.value;
    }
    // A width of 0 is kept as 1, so it can be divided by. 1000 columns are far more than 250 units
    // can show, which leaves a range above 0.
    scroller.SetColumnWidth(0);
    scroller.SetDataInfo(1000, 1000); // no division by zero
    EXPECT_GT(scroller.HScrollRange(), 0);
}

// The client height of 198 holds 19 whole lines of 10 (19.8 rounded down), so 19 lines fit exactly
// and the range is 0.
TEST_F(ScrollerFixture, DataThatFitsHidesTheBarAndKeepsTheOrigin)
{
    scroller.SetLineHeight(10);
    scroller.SetDataInfo(10, 19);
    EXPECT_FALSE(scroller.VScroll()->Visible());
    EXPECT_EQ(scroller.VScrollRange(), 0);
    scroller.SetOriginY(5);
    scroller.VScrollTo(saPageForward, 0);
    EXPECT_EQ(scroller.OriginY(), 0);
    scroller.SetDataInfo(10, 100);
    EXPECT_TRUE(scroller.VScroll()->Visible());
    EXPECT_EQ(scroller.VScrollRange(), 100 - 19);
}

TEST_F(ScrollerFixture, ScrollActionsStayWithinTheRange)
{
    scroller.SetLineHeight(10);
    scroller.SetColumnWidth(10);
    scroller.SetDataInfo(100, 100); // vertical range 81, horizontal 100 - 24 = 76
    std::vector<std::pair<int, int>> events;
    scroller.OnVScroll = [&](ui::TObject*, int action, int pos) { events.emplace_back(action, pos); };
    int changes = 0;
    scroller.OnOriginChanged = [&](ui::TObject*) { ++changes; };
    // A position counts from 1 and the origin from 0, so saPosition 80 gives origin 79 and the bar
    // shows origin + 1. A page is the 19 whole lines: forward from 79 gives 98, which is cut to
    // 81, and back from 81 gives 62.
    const struct {
        int action, pos;
        float origin;
        int barValue;
    } steps[] = {
        {saPageForward, 0, 19, 20}, {saPageForward, 0, 38, 39}, {saPosition, 1, 0, 1},
        {saPosition, 80, 79, 80},   {saPageForward, 0, 81, 82}, {saPageForward, 0, 81, 82},
        {saPageBack, 0, 62, 63},    {saPosition, -10, 0, 1},
    };
    for (const auto& s : steps) {
        scroller.VScrollTo(s.action, s.pos);
        EXPECT_EQ(scroller.OriginY(), s.origin) << s.action << " " << s.pos;
        EXPECT_EQ(scroller.VScrollPos(), s.barValue);
    }
    EXPECT_EQ(events.size(), std::size(steps)) << "every action is reported";
    EXPECT_EQ(changes, 7) << "the repeated forward step moves nothing";
    // Origin 79 lies past the new end of 50 - 19 = 31, so SetDataInfo itself has to pull back both
    // origin and bar.
    scroller.VScrollTo(saPosition, 80);
    scroller.SetDataInfo(100, 50); // shrinks to a range of 31 with the bar still shown
    EXPECT_EQ(scroller.OriginY(), 31) << "no origin past the new end";
    EXPECT_EQ(scroller.VScrollPos(), 32);
    scroller.HScrollTo(saPosition, 1);
    EXPECT_EQ(scroller.OriginX(), 0);
    scroller.HScrollTo(saPosition, 1000);
    EXPECT_EQ(scroller.OriginX(), 76) << "the last page ends on the last column";
}

TEST_F(ScrollerFixture, PanningFollowsThePointerButNeverFromTheLeftStrip)
{
    scroller.SetLineHeight(10);
    scroller.SetDataInfo(10, 100);
    scroller.EnablePanning = true;
    scroller.SetLeftSide(40);
    int pans = 0;
    scroller.OnPan = [&](ui::TObject*) { ++pans; };

    scroller.MouseDown(ui::TMouseButton::Left, ui::ssLeft, 20, 150);
    scroller.MouseMove(ui::ssLeft, 20, 50);
    scroller.MouseUp(ui::TMouseButton::Left, 0, 20, 50);
    EXPECT_EQ(scroller.OriginY(), 0) << "a press in the left strip does not pan";
    EXPECT_EQ(pans, 0);

    // This puts a second between the two presses. The drag below then covers 100 units in 500 ms,
    // only 200 units per second.
    gestureNow += 1000;
    scroller.MouseDown(ui::TMouseButton::Left, ui::ssLeft, 100, 150);
    gestureNow += 500; // slow: no swipe
    scroller.MouseMove(ui::ssLeft, 100, 50);
    EXPECT_EQ(scroller.OriginY(), 10) << "100 units up at 10 units a line";
    scroller.MouseUp(ui::TMouseButton::Left, 0, 100, 50);
    EXPECT_EQ(pans, 1);
    EXPECT_FALSE(scroller.Swiping());
}

TEST_F(ScrollerFixture, SwipeInertiaAdvancesByElapsedTime)
{
    // 1000 units per second: 10 lines the first 40 ms step, 0.2 less each step after.
    const auto run = [&](const std::vector<int>& tickGaps) {
        TScroller s;
        std::int64_t t = 0;
        s.SetClock([&] { return t; });
        s.SetDataInfo(10, 2000);
        s.SetOriginY(100);
        s.StartSwipeY(-1000); // finger up: the content moves forward
        std::vector<float> seen;
        for (int gap : tickGaps) {
            t += gap;
            s.SwipeTick();
            seen.push_back(s.OriginY());
        }
        return std::make_pair(seen, s.Swiping());
    };
    // At 0.2 less per step the speed is used up after 50 steps, so 60 ticks of 40 ms are enough to
    // end the swipe. The steps from 10 down to 0.2 add up to 255 lines, so the end of the 2000
    // lines is not what stops it.
    const auto [even, evenSwiping] = run(std::vector<int>(60, 40));
    EXPECT_FALSE(evenSwiping);
    EXPECT_EQ(even[0], 110);
    EXPECT_EQ(even[1], 120); // 110 + 9.8 -> 120 (rounded)
    // Late ticks: the same steps, caught up.
    const auto [late, lateSwiping] = run(std::vector<int>(20, 120));
    EXPECT_FALSE(lateSwiping);
    EXPECT_EQ(late.back(), even.back()) << "a late tick changes nothing the user sees";
    EXPECT_EQ(late[0], even[2]);
    // A tick before the period is due moves nothing.
    const auto [early, earlySwiping] = run({10, 10});
    EXPECT_TRUE(earlySwiping);
    EXPECT_EQ(early.back(), 100);
}

TEST_F(ScrollerFixture, WheelScrollsUnlessAHandlerTakesIt)
{
    scroller.SetDataInfo(1000, 1000);
    bool handled = false;
    scroller.MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(scroller.OriginX(), 8) << "a horizontal range takes the plain wheel";
    // handled is still true from the first call here and in the next one, and both scroll all the
    // same: the flag going in does not stop the wheel.
    scroller.MouseWheel(ui::ssCtrl, -120, handled);
    EXPECT_EQ(scroller.OriginY(), 8);
    scroller.MouseWheel(ui::ssCtrl, 120, handled);
    EXPECT_EQ(scroller.OriginY(), 0);
    // Having a handler assigned is enough to stop the default scrolling, even one that does
    // nothing; the flag then stays as the handler left it.
    scroller.OnMouseWheel = [](ui::TObject*, ui::TShiftState, int, bool&) {};
    handled = false;
    scroller.MouseWheel(ui::ssCtrl, -120, handled);
    EXPECT_EQ(scroller.OriginY(), 0);
    EXPECT_FALSE(handled);
}

TEST_F(ScrollerFixture, BarsLieAlongTheRightAndBottomEdgesBesideTheLeftStrip)
{
    scroller.SetLeftSide(30);
    scroller.SetDataInfo(1000, 1000);
    ASSERT_TRUE(scroller.VScroll()->Visible());
    ASSERT_TRUE(scroller.HScroll()->Visible());
    EXPECT_EQ(scroller.VScroll()->BoundsRect(), QRectF(250 - 16 - 1, 1, 16, 200 - 2 - 16));
    EXPECT_EQ(scroller.HScroll()->BoundsRect(), QRectF(30 + 1, 200 - 16, 250 - 30 - 2 - 16, 16));
    // The columns in view are 248 - 30 = 218. The 16 units under the vertical bar are not taken
    // off, so the range is 782.
    EXPECT_EQ(scroller.HScrollRange(), 1000 - (248 - 30));
    scroller.SetDataInfo(1000, 10);
    EXPECT_FALSE(scroller.VScroll()->Visible());
    EXPECT_EQ(scroller.HScroll()->BoundsRect(), QRectF(31, 184, 250 - 30 - 2, 16)) << "the full width without a vertical bar";
    EXPECT_EQ(scroller.OriginPoint(), QPoint(1, 1));
}

TEST(Scroller, RenderedForm)
{
    ui::TForm form;
    form.SetClientSize(250, 200);
    auto* scroller = new TScroller(&form);
    scroller->SetParent(&form);
    scroller->SetLineHeight(20);
    scroller->SetDataInfo(250, 40);
    scroller->VScrollTo(saPosition, 4);
    scroller->OnPaintContent = [](ui::TObject*, QPainter& p) {
        p.setPen(Qt::black);
        for (int line = 0; line < 40; ++line)
            p.drawText(QPointF(8, line * 20 + 15), QStringLiteral("Dòng %1: học tiếng Anh").arg(line + 1));
    };
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("scroller"));
    EXPECT_EQ(image.pixelColor(0, 100), QColor(Qt::black)) << "the border";
}

} // namespace
} // namespace lumora::controls
