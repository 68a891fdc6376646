// The track bar: a press or a drag puts the thumb under the pointer, the value stays between
// its limits, and every change is reported.
#include "platform/ui/track_bar.h"
#include "platform/ui/form.h"
#include "support/test_output.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumora::ui {
namespace {

TEST(TrackBar, APressAndADragPutTheThumbUnderThePointer)
{
    TForm form;
    form.SetSize(240, 40);
    auto* bar = new TTrackBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(20, 10, 220, 20); // thumb 20: its centre runs from x = 30 to x = 230
    bar->SetMax(1000);
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };

    test::SendMouse(form, QEvent::MouseButtonPress, QPointF(130, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(bar->Value(), 500);
    EXPECT_TRUE(bar->Tracking());
    // Dragged beyond the end: the maximum, not more.
    test::SendMouse(form, QEvent::MouseMove, QPointF(400, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(bar->Value(), 1000);
    test::SendMouse(form, QEvent::MouseButtonRelease, QPointF(400, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(bar->Tracking());
    EXPECT_EQ(changes, 2);
    test::SendMouse(form, QEvent::MouseMove, QPointF(30, 20)); // no button held: no change
    EXPECT_FLOAT_EQ(bar->Value(), 1000);

    bar->SetValue(250);
    EXPECT_EQ(changes, 3);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("track_bar"));
}

TEST(TrackBar, TheValueStaysBetweenTheLimits)
{
    struct Case {
        float min, max, value, expected;
    } const cases[] = {
        {0, 100, 150, 100},
        {0, 100, -5, 0},
        {10, 5, 7, 10}, // a maximum below the minimum is the minimum
        {0, 100, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TTrackBar bar;
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        bar.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar.Value(), c.expected);
        EXPECT_GE(bar.Max(), bar.Min());
    }
}

} // namespace
} // namespace lumora::ui
