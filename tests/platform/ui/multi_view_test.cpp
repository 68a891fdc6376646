// The drawer: where the pane stands while it slides in and out from either edge, the press
// outside the pane that closes it, and the events at the ends of the slides.
#include "platform/ui/multi_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"
#include "support/test_output.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

struct DrawerFixture {
    TForm form;
    TMultiView* drawer = nullptr;
    int shown = 0, hidden = 0;
    DrawerFixture()
    {
        form.SetSize(600, 400);
        drawer = new TMultiView(&form);
        drawer->SetParent(&form);
        drawer->OnShown = [this](TObject*) { ++shown; };
        drawer->OnHidden = [this](TObject*) { ++hidden; };
    }
    void finishSlide() { drawer->SlideAnimation()->Advance(1); }
};

TEST(MultiView, SlidesInOverItsParentFromEitherEdgeAndOut)
{
    for (TDrawerPlacement side : {TDrawerPlacement::Right, TDrawerPlacement::Left}) {
        SCOPED_TRACE(int(side));
        DrawerFixture f;
        f.drawer->SetPlacement(side);
        EXPECT_FALSE(f.drawer->Visible());
        f.drawer->Show();
        EXPECT_TRUE(f.drawer->Visible());
        EXPECT_EQ(f.drawer->BoundsRect(), QRectF(0, 0, 600, 400));
        EXPECT_TRUE(f.drawer->IsShowed());
        f.drawer->SlideAnimation()->Advance(0.1);
        const float midX = float(f.drawer->Pane()->Position().x());
        if (side == TDrawerPlacement::Right)
            EXPECT_TRUE(midX > 340 && midX < 600) << midX;
        else
            EXPECT_TRUE(midX > -260 && midX < 0) << midX;
        EXPECT_EQ(f.shown, 0);
        f.finishSlide();
        EXPECT_EQ(f.shown, 1);
        EXPECT_EQ(f.drawer->Pane()->BoundsRect(),
                  side == TDrawerPlacement::Right ? QRectF(340, 0, 260, 400) : QRectF(0, 0, 260, 400));
        // The pane follows a resize of the parent.
        f.form.SetSize(700, 300);
        EXPECT_EQ(f.drawer->Pane()->BoundsRect(),
                  side == TDrawerPlacement::Right ? QRectF(440, 0, 260, 300) : QRectF(0, 0, 260, 300));
        f.drawer->Hide();
        EXPECT_FALSE(f.drawer->IsShowed());
        EXPECT_TRUE(f.drawer->Visible()); // until the slide ends
        f.finishSlide();
        EXPECT_FALSE(f.drawer->Visible());
        EXPECT_EQ(f.hidden, 1);
    }
}

TEST(MultiView, APressOutsideThePaneClosesItAndOneInsideDoesNot)
{
    DrawerFixture f;
    auto* label = new TLabel(f.drawer->Pane());
    label->SetParent(f.drawer->Pane());
    label->SetBounds(10, 10, 200, 24);
    label->SetText(QStringLiteral("SETTINGS"));
    f.drawer->Show();
    f.finishSlide();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("multi_view_open"));
    test::ClickAt(f.form, QPointF(500, 200));
    EXPECT_TRUE(f.drawer->IsShowed());
    test::ClickAt(f.form, QPointF(100, 200));
    EXPECT_FALSE(f.drawer->IsShowed());
    // Turned back midway: only the last slide reports its end.
    f.drawer->SlideAnimation()->Advance(0.05);
    f.drawer->Show();
    f.finishSlide();
    EXPECT_EQ(f.hidden, 0);
    EXPECT_EQ(f.shown, 2);
    EXPECT_TRUE(f.drawer->Visible());
}

} // namespace
} // namespace lumora::ui
