// The thin scroll bar: thumb geometry, value limits, the change event and dragging.
#include "platform/ui/scroll_bar.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(SmallScrollBar, ThumbStandsForTheVisiblePart)
{
    struct Case {
        TOrientation orientation;
        float max, viewport, value;
        QRectF thumb;
    };
    const Case cases[] = {
        // 200 of 2000 units visible on a 200-long track: a thumb of 20 at the top.
        {TOrientation::Vertical, 1800, 200, 0, QRectF(0, 0, 6, 20)},
        {TOrientation::Vertical, 1800, 200, 900, QRectF(0, 90, 6, 20)},
        {TOrientation::Vertical, 1800, 200, 1800, QRectF(0, 180, 6, 20)},
        // A long content keeps the least thumb length.
        {TOrientation::Vertical, 100000, 200, 0, QRectF(0, 0, 6, 16)},
        // No viewport given: the least length too.
        {TOrientation::Vertical, 100, 0, 50, QRectF(0, 92, 6, 16)},
        {TOrientation::Horizontal, 200, 200, 200, QRectF(150, 0, 150, 6)},
        // Nothing to scroll: no thumb.
        {TOrientation::Vertical, 0, 200, 0, QRectF()},
    };
    for (const Case& c : cases) {
        TSmallScrollBar bar;
        bar.SetOrientation(c.orientation);
        if (c.orientation == TOrientation::Vertical) bar.SetSize(6, 200);
        else bar.SetSize(300, 6);
        bar.SetMax(c.max);
        bar.SetViewportSize(c.viewport);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.ThumbRect(), c.thumb) << c.max << " " << c.value;
    }
}

TEST(SmallScrollBar, ValueStaysInRangeAndFiresOncePerChange)
{
    TSmallScrollBar bar;
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    bar.SetMax(50);
    bar.SetValue(80);
    EXPECT_EQ(bar.Value(), 50);
    bar.SetValue(50);
    bar.SetValue(-4);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(changes, 2);
    // A smaller range pulls the value in, with its event.
    bar.SetValue(40);
    bar.SetMax(10);
    EXPECT_EQ(bar.Value(), 10);
    EXPECT_EQ(changes, 4);
    bar.SetMax(-5); // never below Min
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(bar.Value(), 0);
}

TEST(SmallScrollBar, DraggingTheThumbAndPressingBesideIt)
{
    TSmallScrollBar bar;
    bar.SetSize(6, 200);
    bar.SetMax(1800);
    bar.SetViewportSize(200);
    // Held 5 below its top, the thumb follows the pointer.
    bar.MouseDown(TMouseButton::Left, 0, 3, 5);
    bar.MouseMove(0, 3, 95);
    EXPECT_EQ(bar.Value(), 900);
    bar.MouseMove(0, 3, 400);
    EXPECT_EQ(bar.Value(), 1800);
    bar.MouseUp(TMouseButton::Left, 0, 3, 400);
    bar.MouseMove(0, 3, 0); // released: no more dragging
    EXPECT_EQ(bar.Value(), 1800);
    // A press beside the thumb brings its middle there.
    bar.MouseDown(TMouseButton::Left, 0, 3, 100);
    EXPECT_EQ(bar.Value(), 900);
    bar.MouseUp(TMouseButton::Left, 0, 3, 100);
    // The right button does nothing.
    bar.MouseDown(TMouseButton::Right, 0, 3, 0);
    EXPECT_EQ(bar.Value(), 900);
    // Nothing to scroll: the pointer changes nothing.
    bar.SetMax(0);
    bar.MouseDown(TMouseButton::Left, 0, 3, 150);
    EXPECT_EQ(bar.Value(), 0);
}

} // namespace
} // namespace lumora::ui
