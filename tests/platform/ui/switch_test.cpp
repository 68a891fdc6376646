// The switch: a click or Space turns it over, the event follows every change, a disabled
// switch takes no click.
#include "platform/ui/switch.h"
#include "platform/core/keys.h"
#include "platform/ui/form.h"
#include "support/test_output.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(Switch, ClicksAndSpaceTurnItOverAndEveryChangeIsReported)
{
    TForm form;
    form.SetSize(100, 50);
    auto* sw = new TSwitch(&form);
    sw->SetParent(&form);
    sw->SetPosition(10, 8);
    int events = 0;
    sw->OnSwitch = [&](TObject* sender) {
        EXPECT_EQ(sender, sw);
        ++events;
    };
    EXPECT_FALSE(sw->IsChecked());
    const QImage off = form.PaintToImage();
    test::ClickAt(form, QPointF(30, 25));
    EXPECT_TRUE(sw->IsChecked());
    EXPECT_EQ(events, 1);
    ASSERT_TRUE(sw->IsFocused());
    std::uint16_t key = vkSpace;
    QChar ch(u' ');
    sw->KeyDown(key, ch, 0);
    EXPECT_FALSE(sw->IsChecked());
    EXPECT_EQ(events, 2);
    sw->SetIsChecked(false); // no change, no event
    EXPECT_EQ(events, 2);
    sw->SetIsChecked(true);
    EXPECT_EQ(events, 3);
    const QImage on = form.PaintToImage();
    // The thumb moved: the track's left end is coloured only when off is not shown.
    EXPECT_NE(on.pixelColor(18, 25), off.pixelColor(18, 25));
    lumora::test::SaveTestOutput(on, QStringLiteral("switch_on"));
    lumora::test::SaveTestOutput(off, QStringLiteral("switch_off"));

    sw->SetEnabled(false);
    test::ClickAt(form, QPointF(30, 25));
    EXPECT_TRUE(sw->IsChecked());
    EXPECT_EQ(events, 3);
}

} // namespace
} // namespace lumora::ui
