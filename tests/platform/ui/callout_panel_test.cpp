// The callout panel: where the callout stands on each edge, a callout wider or longer than
// the panel, and the style hook that runs once before the first paint.
#include "platform/ui/callout_panel.h"
#include "platform/ui/form.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(CalloutPanel, TheCalloutStandsOnItsEdgeAndTheBodyFillsTheRest)
{
    TCalloutPanel panel;
    panel.SetSize(100, 60);
    panel.SetCalloutWidth(20);
    panel.SetCalloutLength(10);
    struct Case {
        TCalloutPosition side;
        float offset;
        QPointF tip;         // inside the callout, near its point
        QPointF besideTip;   // on the same edge, outside the callout
        QPointF body;        // inside the body
        QRectF bounds;
    };
    const Case cases[] = {
        {TCalloutPosition::Top, 0, {50, 2}, {20, 2}, {50, 30}, {0, 0, 100, 60}},
        {TCalloutPosition::Bottom, 0, {50, 58}, {20, 58}, {50, 30}, {0, 0, 100, 60}},
        {TCalloutPosition::Left, 0, {2, 30}, {2, 10}, {50, 30}, {0, 0, 100, 60}},
        {TCalloutPosition::Right, 0, {98, 30}, {98, 10}, {50, 30}, {0, 0, 100, 60}},
        // Moved along its edge, and held inside it when moved too far.
        {TCalloutPosition::Top, -25, {25, 2}, {50, 2}, {50, 30}, {0, 0, 100, 60}},
        {TCalloutPosition::Top, 500, {90, 4}, {50, 2}, {50, 30}, {0, 0, 100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.side) * 1000 + int(c.offset));
        panel.SetCalloutPosition(c.side);
        panel.SetCalloutOffset(c.offset);
        const QPainterPath path = panel.CalloutPath();
        EXPECT_TRUE(path.contains(c.tip));
        EXPECT_FALSE(path.contains(c.besideTip));
        EXPECT_TRUE(path.contains(c.body));
        EXPECT_EQ(path.boundingRect(), c.bounds);
    }
    // A callout longer than the panel is deep takes the whole depth and no more.
    panel.SetCalloutOffset(0);
    panel.SetCalloutPosition(TCalloutPosition::Left);
    panel.SetCalloutLength(500);
    EXPECT_EQ(panel.CalloutPath().boundingRect(), QRectF(0, 0, 100, 60));
}

TEST(CalloutPanel, TheStyleHookRunsOnceBeforeTheFirstPaint)
{
    TForm form;
    form.SetSize(120, 80);
    auto* panel = new TCalloutPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 80);
    panel->SetCalloutPosition(TCalloutPosition::Bottom);
    int calls = 0;
    panel->OnApplyStyleLookup = [&](TObject* sender) {
        ++calls;
        EXPECT_EQ(sender, panel);
        panel->SetFill(QColor(0x48, 0x53, 0x64));
        panel->SetStroke(Qt::transparent);
    };
    EXPECT_EQ(calls, 0);
    QImage image = form.PaintToImage().convertToFormat(QImage::Format_ARGB32);
    form.PaintToImage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(60, 20), qRgb(0x48, 0x53, 0x64));
    EXPECT_EQ(image.pixel(60, 76), qRgb(0x48, 0x53, 0x64)); // the callout's point
    EXPECT_EQ(image.pixel(10, 76), form.Fill().rgb());      // beside it, the form shows
}

} // namespace
} // namespace lumora::ui
