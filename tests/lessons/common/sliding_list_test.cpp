#include "lessons/common/sliding_list.h"

#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/rectangle.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora::lessons;
using lumora::ui::TControl;
using lumora::ui::TForm;
using lumora::ui::TRectangle;

namespace {

// A frame of 800 x 500 with a main panel, a list button and a list panel 300 wide.
class SlidingListTest : public ::testing::Test {
protected:
    SlidingListTest()
    {
        form.SetSize(800, 500);
        frame = new TRectangle(&form);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, 800, 500);
        frame->SetFill(Qt::white);
        main = makePanel(QColor(0xC7, 0xED, 0xFD), 800);
        button = makePanel(QColor(0xFF, 0x8C, 0x1E), 40);
        button->SetParent(main);
        button->SetBounds(8, 8, 40, 40);
        list = makePanel(QColor(0xFF, 0xF4, 0xD6), 300);
        slider = new TSlidingList(frame, list);
        slider->SetMainPanel(main);
        slider->SetShowButton(button);
    }

    TRectangle* makePanel(const QColor& fill, float width)
    {
        auto* p = new TRectangle(frame);
        p->SetParent(frame);
        p->SetFill(fill);
        p->SetStroke(Qt::transparent);
        p->SetBounds(0, 0, width, 500);
        return p;
    }

    // Runs both animations to their ends, by hand.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            slider->aniList()->Advance(0.05);
            slider->aniShadow()->Advance(0.05);
        }
    }
    int indexOf(const TControl* c) const { return c->Index(); }

    TForm form;
    TRectangle* frame = nullptr;
    TRectangle* main = nullptr;
    TRectangle* button = nullptr;
    TRectangle* list = nullptr;
    TSlidingList* slider = nullptr;
};

} // namespace

TEST_F(SlidingListTest, PinnedTheListStandsBesideTheContent)
{
    slider->Arrange(true);
    EXPECT_TRUE(slider->Pinned());
    EXPECT_TRUE(list->Visible());
    EXPECT_EQ(list->BoundsRect(), QRectF(0, 0, 300, 500));
    EXPECT_EQ(main->BoundsRect(), QRectF(300, 0, 500, 500));
    EXPECT_FALSE(button->Visible());
    EXPECT_FALSE(slider->Shadow()->Visible());
    // Nothing slides while pinned.
    slider->SlideAway();
    slider->Toggle();
    slider->SlideIn();
    EXPECT_FALSE(slider->aniList()->Running());
    EXPECT_EQ(list->Position(), QPointF(0, 0));
    EXPECT_FALSE(slider->Shadow()->Visible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("lessons_sliding_list_pinned"));

    frame->SetSize(600, 400);
    slider->Arrange(false);
    EXPECT_FALSE(slider->Pinned());
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(list->Height(), 400);
    EXPECT_EQ(main->BoundsRect(), QRectF(0, 0, 600, 400));
    EXPECT_TRUE(button->Visible());
}

TEST_F(SlidingListTest, FloatingTheListSlidesInOverAShadowAndAway)
{
    slider->Arrange(false);
    slider->Toggle();
    auto* shadow = slider->Shadow();
    // In front of everything, the list above the shadow, both at their start.
    ASSERT_TRUE(list->Visible() && shadow->Visible());
    EXPECT_EQ(indexOf(list), frame->ChildrenCount() - 1);
    EXPECT_EQ(indexOf(shadow), frame->ChildrenCount() - 2);
    EXPECT_EQ(shadow->BoundsRect(), QRectF(0, 0, 800, 500));
    EXPECT_EQ(shadow->Fill(), QColor(Qt::black));
    EXPECT_EQ(list->Position().x(), -300);
    EXPECT_FLOAT_EQ(shadow->Opacity(), 0);
    EXPECT_FLOAT_EQ(slider->aniList()->Duration(), 0.2f);
    EXPECT_EQ(slider->aniList()->Interpolation(), lumora::ui::TInterpolationType::Quartic);
    EXPECT_EQ(slider->aniList()->AnimationType(), lumora::ui::TAnimationType::Out);

    // Halfway in time, quartic easing out has covered 1 - 0.5^4 of the way.
    slider->aniList()->Advance(0.1);
    slider->aniShadow()->Advance(0.1);
    EXPECT_NEAR(list->Position().x(), -300 * 0.0625, 0.01);
    EXPECT_NEAR(shadow->Opacity(), 0.3, 0.001);
    EXPECT_TRUE(slider->OnScreen());
    settle();
    EXPECT_EQ(list->Position().x(), 0);
    EXPECT_FLOAT_EQ(shadow->Opacity(), 0.6f);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("lessons_sliding_list_in"));

    // A press on the list leaves it; a press on the shadow slides it away; at the end both
    // are hidden.
    form.HandleMouseDown(lumora::ui::TMouseButton::Left, {}, QPointF(100, 200));
    form.HandleMouseUp(lumora::ui::TMouseButton::Left, {}, QPointF(100, 200));
    EXPECT_FALSE(slider->aniList()->Running());
    form.HandleMouseDown(lumora::ui::TMouseButton::Left, {}, QPointF(700, 200));
    form.HandleMouseUp(lumora::ui::TMouseButton::Left, {}, QPointF(700, 200));
    ASSERT_TRUE(slider->aniList()->Running());
    slider->aniList()->Advance(0.1);
    slider->aniShadow()->Advance(0.1);
    EXPECT_TRUE(list->Visible() && shadow->Visible());
    EXPECT_NEAR(shadow->Opacity(), 0.3, 0.001);
    settle();
    EXPECT_EQ(list->Position().x(), -300);
    EXPECT_FALSE(list->Visible());
    EXPECT_FALSE(shadow->Visible());
    EXPECT_FALSE(slider->OnScreen());
}

TEST_F(SlidingListTest, TurningBackMidwayStartsFromWhereTheListStands)
{
    slider->Arrange(false);
    slider->SlideIn();
    slider->aniList()->Advance(0.1);
    slider->aniShadow()->Advance(0.1);
    const double x = list->Position().x();
    // A press on the shadow while it slides in: it slides away from where it stands.
    form.HandleMouseDown(lumora::ui::TMouseButton::Left, {}, QPointF(700, 200));
    form.HandleMouseUp(lumora::ui::TMouseButton::Left, {}, QPointF(700, 200));
    EXPECT_EQ(list->Position().x(), x);
    EXPECT_NEAR(slider->Shadow()->Opacity(), 0.3, 0.001);
    EXPECT_TRUE(list->Visible() && slider->Shadow()->Visible());
    slider->aniList()->Advance(0.01);
    EXPECT_LT(list->Position().x(), x);
    // And in again before it is gone (the list button: the list is off the frame's edge):
    // nothing is hidden by the interrupted slide.
    slider->Toggle();
    settle();
    EXPECT_EQ(list->Position().x(), 0);
    EXPECT_TRUE(list->Visible());
    EXPECT_TRUE(slider->Shadow()->Visible());
    EXPECT_FLOAT_EQ(slider->Shadow()->Opacity(), 0.6f);
}

TEST_F(SlidingListTest, ThePageMayFreeItsListFirst)
{
    slider->Arrange(false);
    slider->SlideIn();
    delete list;
    settle();
    slider->Toggle();
    slider->Arrange(true);
    EXPECT_EQ(slider->panList(), nullptr);
}
