/*
 * Checks how a pop-up manager shows controls over a form: stacking, layout, focus, closing, and
 * scrolling clear of a screen keyboard. The first pop-up brings a backdrop over the whole form,
 * and further ones share it, hiding the one below. Closing the last removes the backdrop and gives
 * the focus back to the control that had it before. The manager does not own the pop-ups, so one
 * may be closed and kept, or simply deleted. Keyboard changes reach the manager as messages
 * through the default message manager.
 */
#include "base/input/popup_manager.h"

#include "platform/ui/form.h"
#include "platform/ui/rectangle.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace lumora::base;
namespace ui = lumora::ui;

namespace {

// A form of 400 x 300 with one focused control, and a manager showing over it.
struct PopupFixture : ::testing::Test {
    // Declared before manager, so the manager is destroyed first, while the form and its controls
    // still exist.
    ui::TForm form;
    ui::TControl* edit = nullptr;
    TQRTPopupManager manager;

    PopupFixture()
    {
        form.SetClientSize(400, 300);
        edit = focusable(&form, 10, 10, 100, 20);
        // Must come before a pop-up opens, since this is the control the manager remembers and
        // returns the focus to.
        edit->SetFocus();
        manager.SetParent(&form);
    }

    static ui::TControl* focusable(ui::TControl* parent, float x, float y, float w, float h)
    {
        auto* c = new ui::TRectangle(parent);
        c->SetParent(parent);
        c->SetBounds(x, y, w, h);
        c->SetCanFocus(true);
        return c;
    }
    // A pop-up owned by the form (as a dialog would be), not yet on any parent.
    ui::TRectangle* popup(float w, float h, ui::TAlignLayout align = ui::TAlignLayout::None)
    {
        auto* p = new ui::TRectangle(&form);
        p->SetSize(w, h);
        p->SetAlign(align);
        p->SetCanFocus(true);
        return p;
    }
};

} // namespace

TEST_F(PopupFixture, StackedPopupsAndFocus)
{
    ASSERT_TRUE(edit->IsFocused());
    ui::TRectangle* a = popup(200, 100);
    ASSERT_TRUE(manager.CreateNewPopup(a));
    TQRTPopupBackdrop* box = manager.Backdrop();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Parent(), &form);
    EXPECT_EQ(box->BoundsRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(form.Controls().back(), box);
    EXPECT_EQ(a->Parent(), box);
    // Centred: (400 - 200) / 2 = 100 and (300 - 100) / 2 = 100.
    EXPECT_EQ(a->BoundsRect(), QRectF(100, 100, 200, 100));
    EXPECT_EQ(box->ShadowTarget(), a);
    EXPECT_TRUE(a->IsFocused());
    EXPECT_EQ(manager.PrevFocus(), edit);
    EXPECT_FALSE(manager.CreateNewPopup(a)); // open already

    ui::TRectangle* b = popup(50, 50, ui::TAlignLayout::Client);
    ASSERT_TRUE(manager.CreateNewPopup(b));
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_FALSE(a->Visible());
    // Client was read as a request to fill the backdrop. With Align then set to None, the bounds
    // are the manager's to set.
    EXPECT_EQ(b->Align(), ui::TAlignLayout::None);
    EXPECT_EQ(b->BoundsRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(box->ShadowTarget(), b);
    EXPECT_EQ(manager.Current(), b);
    // Opening b while a has the focus must not replace the remembered control, or the last close
    // would send the focus to a closed pop-up.
    EXPECT_EQ(manager.PrevFocus(), edit);

    // Closing takes b off the backdrop but does not free it, so it can still be read below.
    manager.PopupDestroyed(b);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(manager.Current(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(box->ShadowTarget(), a);
    EXPECT_EQ(box->Parent(), &form);
    // While a pop-up remains open the focus goes to the backdrop, neither to a nor back to edit.
    EXPECT_TRUE(box->IsFocused());

    manager.PopupDestroyed(a);
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(manager.Backdrop(), nullptr);
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(manager.PrevFocus(), nullptr);
    // Closing what is not open changes nothing.
    manager.PopupDestroyed(a);
    manager.PopupDestroyed(nullptr);
    EXPECT_TRUE(edit->IsFocused());
}

TEST_F(PopupFixture, LayoutByTheAlignmentItOpenedWith)
{
    using A = ui::TAlignLayout;
    struct Case { A align; float w, h; QRectF bounds; QSizeF content; };
    // Content reaches from 0 to the right and bottom edges of the pop-up: 100 + 200 = 300 wide and
    // 100 + 100 = 200 high in the first row. Client and Contents fill the form. VertCenter and
    // Horizontal take the full width and centre the height, HorzCenter and Vertical the other way
    // round. A centred position never goes below 0: a height of 400 would give (300 - 400) / 2 =
    // -50, which becomes 0.
    const Case cases[] = {
        {A::None, 200, 100, {100, 100, 200, 100}, {300, 200}},
        {A::Center, 200, 100, {100, 100, 200, 100}, {300, 200}},
        {A::Top, 600, 500, {0, 0, 600, 500}, {600, 500}}, // larger than the form: not below 0
        {A::Client, 10, 10, {0, 0, 400, 300}, {400, 300}},
        {A::Contents, 10, 10, {0, 0, 400, 300}, {400, 300}},
        {A::VertCenter, 10, 100, {0, 100, 400, 100}, {400, 200}},
        {A::Horizontal, 10, 400, {0, 0, 400, 400}, {400, 400}},
        {A::HorzCenter, 100, 10, {150, 0, 100, 300}, {250, 300}},
        {A::Vertical, 100, 10, {150, 0, 100, 300}, {250, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        ui::TRectangle* p = popup(c.w, c.h, c.align);
        ASSERT_TRUE(manager.CreateNewPopup(p));
        EXPECT_EQ(p->BoundsRect(), c.bounds);
        EXPECT_EQ(manager.Backdrop()->ContentSize(), c.content);
        // Closed before it is deleted, so the next row starts with an empty stack and a new
        // backdrop.
        manager.PopupDestroyed(p);
        delete p;
    }

    // A resize of the form lays the top pop-up out again.
    ui::TRectangle* p = popup(200, 100);
    ASSERT_TRUE(manager.CreateNewPopup(p));
    form.SetClientSize(600, 400);
    // Called after the size change, because the layout works from the new size: (600 - 200) / 2 =
    // 200 and (400 - 100) / 2 = 150.
    manager.NotifyResize();
    EXPECT_EQ(manager.Backdrop()->BoundsRect(), QRectF(0, 0, 600, 400));
    EXPECT_EQ(p->BoundsRect(), QRectF(200, 150, 200, 100));
}

TEST_F(PopupFixture, FreedPopupClosesItselfAndNowhereToShow)
{
    ui::TRectangle* a = popup(200, 100);
    ui::TRectangle* b = popup(100, 100);
    ASSERT_TRUE(manager.CreateNewPopup(a));
    ASSERT_TRUE(manager.CreateNewPopup(b));
    // This must have the effect of PopupDestroyed, or the manager would keep a pointer to freed
    // memory.
    delete b; // a dialog freed without telling the manager
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Current(), a);
    EXPECT_TRUE(a->Visible());
    delete a;
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(manager.Backdrop(), nullptr);
    EXPECT_TRUE(edit->IsFocused());

    // Without a Parent the pop-up's own form serves; a control on no form has nowhere to go.
    TQRTPopupManager loose;
    ui::TRectangle orphan;
    EXPECT_FALSE(loose.CreateNewPopup(&orphan));
    ui::TControl* onForm = focusable(&form, 0, 0, 80, 40);
    ASSERT_TRUE(loose.CreateNewPopup(onForm));
    EXPECT_EQ(loose.Backdrop()->Parent(), &form);
    // The control sat at (0, 0) on the form and is moved to the backdrop and centred: (400 - 80) /
    // 2 = 160 and (300 - 40) / 2 = 130.
    EXPECT_EQ(onForm->BoundsRect(), QRectF(160, 130, 80, 40));
    loose.PopupDestroyed(onForm);
    EXPECT_EQ(loose.Backdrop(), nullptr);
}

TEST_F(PopupFixture, LiftsTheFocusedControlClearOfTheKeyboard)
{
    ui::TRectangle* p = popup(200, 100); // at (100, 100)-(300, 200)
    ASSERT_TRUE(manager.CreateNewPopup(p));
    ui::TControl* field = focusable(p, 10, 70, 100, 20); // form y 170..190
    ASSERT_TRUE(field->SetFocus());
    TQRTPopupBackdrop* box = manager.Backdrop();

    const QPointF origin = form.ClientToScreen(QPointF(0, 0));
    // The keyboard rectangle is in screen coordinates, hence the form's origin. Its top at form y
    // 180 cuts through the field at 170..190.
    const QRect keys(int(origin.x()), int(origin.y()) + 180, 400, 120);
    ui::TMessageManager::DefaultManager().SendMessage(nullptr, TQRTKeyboardMessage(true, keys));
    // The field's bottom must go from 190 to 4 above the keyboard, 180 - 4 = 176, a lift of 14.
    // The content grows from 300 to 314 to make room for that scroll.
    EXPECT_EQ(box->ContentSize(), QSizeF(400, 314));
    ASSERT_TRUE(box->ScrollAnimation()->Running());
    // Stopping leaves the scroll at its end value, so the test need not wait for the animation.
    box->ScrollAnimation()->Stop();
    EXPECT_EQ(box->ScrollPosition(), QPointF(0, 14));
    const QRectF onScreen = field->AbsoluteRect().translated(origin);
    EXPECT_DOUBLE_EQ(onScreen.bottom(), keys.top() - 4.0);

    // A keyboard that misses the control changes nothing.
    const QRect low(int(origin.x()), int(origin.y()) + 290, 400, 10);
    ui::TMessageManager::DefaultManager().SendMessage(nullptr, TQRTKeyboardMessage(true, low));
    EXPECT_FALSE(box->ScrollAnimation()->Running());
    EXPECT_EQ(box->ScrollPosition(), QPointF(0, 14));

    ui::TMessageManager::DefaultManager().SendMessage(nullptr, TQRTKeyboardMessage(false, keys));
    // With the keyboard gone, the extra height and the scroll are both undone. The pop-up is back
    // at its first bounds because the lift was made by scrolling.
    box->ScrollAnimation()->Stop();
    EXPECT_EQ(box->ContentSize(), QSizeF(400, 300));
    EXPECT_EQ(box->ScrollPosition(), QPointF(0, 0));
    EXPECT_EQ(p->BoundsRect(), QRectF(100, 100, 200, 100));
}

TEST_F(PopupFixture, BackdropPaintsTranslucentWhiteAndTheSharedManager)
{
    form.SetFill(Qt::black);
    ui::TRectangle* p = popup(200, 100);
    p->SetFill(Qt::red);
    p->SetStroke(Qt::red);
    ASSERT_TRUE(manager.CreateNewPopup(p));
    // White 255 at alpha 160 over black gives 255 * 160 / 255 = 160, with 1 allowed for rounding.
    // The glow is compared 2 px and 20 px above the pop-up's top edge at y = 100.
    const QImage img = form.PaintToImage();
    // White at alpha 160 over black far from the pop-up; the pop-up itself on top; the
    // glow darkens the backdrop just outside it.
    EXPECT_NEAR(qRed(img.pixel(390, 290)), 160, 1);
    EXPECT_EQ(img.pixel(200, 150), 0xFFFF0000u);
    EXPECT_LT(qRed(img.pixel(200, 98)), qRed(img.pixel(200, 80)));

    EXPECT_EQ(&PopupManager(), &PopupManager());
}
