// The drop-down pop-up opens in its target's form, below the target or above it, inside the form.

#include "controls/custom_popup.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

TEST(CustomPopup, OpensBelowOrAboveItsTargetInsideTheForm)
{
    ui::TForm form;
    form.SetClientSize(300, 200);
    auto* target = new ui::TControl(&form);
    target->SetParent(&form);
    target->SetBounds(20, 20, 120, 24);
    TCustomPopup popup(&form);
    popup.SetSize(150, 100);
    int opened = 0, closed = 0;
    popup.OnPopup = [&](ui::TObject*) { ++opened; };
    popup.OnClosePopup = [&](ui::TObject*) { ++closed; };
    popup.Popup(); // no target: nothing
    EXPECT_FALSE(popup.IsOpen());
    popup.SetPlacementTarget(target);
    popup.Popup();
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.Parent(), &form);
    EXPECT_EQ(form.Controls().back(), &popup);
    EXPECT_EQ(popup.Position(), QPointF(20, 44));
    lumora::test::SaveTestOutput(form.PaintToImage(), "custom_popup");
    popup.ClosePopup();
    EXPECT_FALSE(popup.Visible());
    target->SetBounds(200, 150, 90, 24); // no room below, nor to the right
    popup.Popup();
    EXPECT_EQ(popup.Position(), QPointF(150, 50));
    popup.ClosePopup();
    popup.ClosePopup();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);
}
