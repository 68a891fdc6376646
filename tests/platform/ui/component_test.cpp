// Freeing controls: with their parent or owner, from inside their own handlers, and while
// the form holds them focused, hovered or captured. The component base alone is tested
// in tests/platform/core.
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/rectangle.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace lumora::ui {
namespace {

TEST(Component, OnDestroyRunsWhileAControlIsStillWhole)
{
    auto* parent = new TControl;
    auto* child = new TControl;
    child->SetParent(parent);
    int childrenSeen = -1;
    parent->OnDestroy = [&](TObject* s) { childrenSeen = static_cast<TControl*>(s)->ChildrenCount(); };
    delete parent; // frees the child too (ASan checks)
    EXPECT_EQ(childrenSeen, 1);
}

TEST(Component, ParentFreesChildrenAndOwnerFreesControlsElsewhere)
{
    TForm form;
    auto* panel = new TControl(nullptr); // no owner: freed with its parent
    panel->SetParent(&form);
    auto* inPanel = new TControl(&form); // owned by the form, parented to the panel
    inPanel->SetParent(panel);
    TWeakRef<TControl> refIn(inPanel);
    delete panel;
    EXPECT_FALSE(refIn);
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ChildrenCount(), 0);

    auto* loose = new TControl(&form); // owned, never parented: freed with the owner
    TWeakRef<TControl> refLoose(loose);
    EXPECT_TRUE(refLoose);
}

TEST(Component, FreeInsideItsOwnHandlerWaitsUntilTheHandlerReturns)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* frame = new TControl(&form);
    frame->SetParent(&form);
    frame->SetBounds(0, 0, 100, 100);
    frame->SetHitTest(false);
    auto* button = new TRectangle(&form);
    button->SetParent(frame);
    button->SetBounds(10, 10, 30, 30);
    TWeakRef<TControl> frameRef(frame);
    bool aliveAfterFree = false;
    button->OnClick = [&](TObject* sender) {
        frame->Free();
        // The handler goes on using its control and the frame.
        aliveAfterFree = frameRef && static_cast<TControl*>(sender)->Parent() == frame;
    };
    test::ClickAt(form, QPointF(20, 20));
    EXPECT_TRUE(aliveAfterFree);
    EXPECT_FALSE(frameRef); // freed once the dispatch returned
    EXPECT_EQ(form.ChildrenCount(), 0);

    // Outside any dispatch, Free frees at once; Release waits for the event loop.
    auto* c = new TControl(&form);
    TWeakRef<TControl> ref(c);
    c->Release();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(test::WaitUntil([&] { return !ref; }));
    c = new TControl(&form);
    ref = c;
    c->Free();
    EXPECT_FALSE(ref);
}

TEST(Component, DeletingAControlInsideItsHandlerIsSurvivedByTheForm)
{
    // Not the recommended way (Free is), but the form must not touch it afterwards.
    TForm form;
    form.SetClientSize(100, 100);
    auto* r = new TRectangle(&form);
    r->SetParent(&form);
    r->SetBounds(0, 0, 50, 50);
    r->SetCanFocus(true);
    r->SetAutoCapture(true);
    r->OnMouseDown = [](TObject* s, TMouseButton, TShiftState, float, float) { delete static_cast<TControl*>(s); };
    test::ClickAt(form, QPointF(10, 10));
    EXPECT_EQ(form.ChildrenCount(), 0);
    EXPECT_EQ(form.Focused(), nullptr);
    EXPECT_EQ(form.Captured(), nullptr);
    test::SendMouse(form, QEvent::MouseMove, QPointF(12, 12));
}

TEST(Component, FreeingTheFocusedHoveredCapturedControlClearsTheForm)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* r = new TRectangle(&form);
    r->SetParent(&form);
    r->SetBounds(0, 0, 50, 50);
    r->SetCanFocus(true);
    test::SendMouse(form, QEvent::MouseMove, QPointF(10, 10));
    test::SendMouse(form, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    r->Capture();
    EXPECT_EQ(form.Focused(), r);
    EXPECT_EQ(form.Hovered(), r);
    EXPECT_EQ(form.Captured(), r);
    delete r;
    EXPECT_EQ(form.Focused(), nullptr);
    EXPECT_EQ(form.Hovered(), nullptr);
    EXPECT_EQ(form.Captured(), nullptr);
    test::SendMouse(form, QEvent::MouseButtonRelease, QPointF(10, 10));
}

} // namespace
} // namespace lumora::ui
