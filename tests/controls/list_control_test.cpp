// The general list control on a form: the scroll bar, taps, presses, drags, the wheel and
// the keys.

#include "base/input/gesture.h"
#include "controls/list_control.h"

#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

struct ListOnForm {
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [this] { return now; }};
    ui::TForm form;
    TQRTListControl* list = nullptr;

    explicit ListOnForm(int n)
    {
        form.SetClientSize(400, 500);
        list = new TQRTListControl(&form);
        list->SetParent(&form);
        list->SetGestureRecognizer(&gesture);
        QStringList items;
        for (int i = 0; i < n; ++i) items << QStringLiteral("%1 word %2").arg(QChar(u'a' + i % 26)).arg(i);
        list->SetStringItems(items);
    }
    void Tap(float x, float y, ui::TShiftState shift = 0)
    {
        list->MouseDown(ui::TMouseButton::Left, shift, x, y);
        now += 50;
        list->MouseUp(ui::TMouseButton::Left, shift, x, y);
        now += 1000;
    }
    void Key(std::uint16_t k, ui::TShiftState shift = 0, QChar ch = QChar())
    {
        list->KeyDown(k, ch, shift);
        lastKey = k;
    }
    std::uint16_t lastKey = 0;
};

TEST(ListControl, ScrollBarFollowsTheLayout)
{
    ListOnForm f(40);
    EXPECT_EQ(f.list->LocalRect(), QRectF(0, 0, 300, 450));
    EXPECT_EQ(f.list->Count(), 40);
    EXPECT_TRUE(f.list->StringItems().isEmpty()); // the items are the only copy
    ui::TSmallScrollBar* bar = f.list->Scrollbar();
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Orientation(), ui::TOrientation::Vertical);
    EXPECT_EQ(bar->BoundsRect(), QRectF(290, 0, 10, 450));
    EXPECT_EQ(bar->Max(), 40 * 44 - 450);
    // Moving the bar moves the list, and the list moves the bar.
    bar->SetValue(300);
    EXPECT_EQ(f.list->Model().Origin().y(), 300);
    f.list->Model().SetOrgY(100);
    EXPECT_EQ(bar->Value(), 100);
    // Columns turn the bar to the bottom edge; back to rows, the right edge again.
    f.list->SetColumnWidth(150);
    EXPECT_EQ(bar->Orientation(), ui::TOrientation::Horizontal);
    EXPECT_EQ(bar->BoundsRect(), QRectF(0, 440, 300, 10));
    f.list->SetColumnWidth(0);
    EXPECT_EQ(bar->BoundsRect(), QRectF(290, 0, 10, 450));
    // Hidden bars never show, yet the wheel still scrolls.
    f.list->SetHideScrollbars(true);
    f.list->Model().UpdateControl();
    EXPECT_FALSE(bar->Visible());
    bool handled = false;
    f.list->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    // A short list shows no bar.
    ListOnForm few(3);
    EXPECT_FALSE(few.list->Scrollbar()->Visible());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("list_control"));
}

// A parent that clips its children (a collapsed block of a drawer) clips the list as well.
TEST(ListControl, PaintsOnlyInsideAClippingParent)
{
    ui::TForm form;
    form.SetClientSize(300, 300);
    auto* block = new ui::TLayout(&form);
    block->SetParent(&form);
    block->SetBounds(0, 0, 300, 40);
    block->SetClipChildren(true);
    auto* list = new TQRTListControl(&form);
    list->SetParent(block);
    list->SetBounds(0, 0, 300, 200);
    list->SetFill(QColor(255, 0, 0));
    list->SetStringItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const QImage shot = form.PaintToImage();
    EXPECT_EQ(QColor(shot.pixel(150, 20)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(150, 120)), QColor(255, 0, 0));
    lumora::test::SaveTestOutput(shot, QStringLiteral("list_control_clipped"));
}

TEST(ListControl, TapsPressesAndLongPresses)
{
    ListOnForm f(5);
    std::vector<std::string> events;
    f.list->SetOnChanged([&](ui::TObject* s) {
        EXPECT_EQ(s, f.list);
        events.push_back("changed " + std::to_string(f.list->ItemIndex()));
    });
    f.list->OnMouseClicked = [&](ui::TObject*, float, float, ui::TShiftState) { events.push_back("clicked"); };
    f.Tap(50, 44 * 2 + 10);
    ASSERT_EQ(events, (std::vector<std::string>{"changed 2", "clicked"}));
    events.clear();
    f.Tap(50, 44 * 5 + 10); // below the last item: nothing
    EXPECT_TRUE(events.empty());
    // A press that selects at once; the right button does not; empty space clears.
    f.list->MouseDownSelected = true;
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 10);
    EXPECT_EQ(f.list->ItemIndex(), 0);
    f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 10);
    f.now += 1000;
    f.list->MouseDown(ui::TMouseButton::Right, 0, 50, 100);
    EXPECT_EQ(f.list->ItemIndex(), 0);
    f.list->MouseUp(ui::TMouseButton::Right, 0, 50, 100);
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 400);
    EXPECT_EQ(f.list->ItemIndex(), -1);
    f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 400);
    f.now += 1000;
    f.list->MouseDownSelected = false;
    // A long press makes the item current only with a handler.
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 60);
    for (int i = 0; i < 6; ++i) f.gesture.LongPressTick();
    EXPECT_EQ(f.list->ItemIndex(), -1);
    f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 60);
    f.now += 1000;
    int longPresses = 0;
    f.list->OnLongPressed = [&](ui::TObject*) { ++longPresses; };
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 60);
    f.now += 600;
    for (int i = 0; i < 10 && f.gesture.LongPressPending(); ++i) f.gesture.LongPressTick();
    EXPECT_EQ(f.list->ItemIndex(), 1);
    EXPECT_EQ(longPresses, 1);
    f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 60);
}

TEST(ListControl, DraggingAndTheWheel)
{
    ListOnForm f(40);
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 300);
    f.now += 400;
    f.list->MouseMove(0, 50, 100);
    EXPECT_EQ(f.list->Model().Origin().y(), 200);
    f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 100);
    EXPECT_EQ(f.list->ItemIndex(), -1); // a drag is no tap
    EXPECT_FALSE(f.list->Model().NeedCheckCache());
    // One notch is 16 units; at the end the wheel is not handled.
    bool handled = false;
    f.list->MouseWheel(0, -120, handled);
    EXPECT_EQ(f.list->Model().Origin().y(), 216);
    f.list->Model().SetOrgY(1e6f);
    f.list->MouseWheel(0, -120, handled);
    EXPECT_FALSE(handled);
    f.list->MouseWheel(0, 120, handled);
    EXPECT_TRUE(handled);
}

// Drag, swipe inertia, the bounce at the ends and the double press are the exercise
// control's; the list keeps its origin inside its content, so they stop at its ends.
TEST(ListControl, SwipesBouncesAndDoublePressesThroughTheExerciseBase)
{
    ListOnForm f(200); // 8800 units of rows, 8350 to scroll
    std::int64_t clock = 0;
    f.list->SetClock([&] { return clock; });
    const auto runTimer = [&](int gap, std::vector<int>* offsets = nullptr) {
        for (int ticks = 0; f.list->SwipeTimer()->Enabled() && ticks < 100000; ++ticks) {
            clock += gap;
            f.list->SwipeTimerTick();
            if (offsets) offsets->push_back(f.list->BouncingPos().y());
        }
    };
    const auto flick = [&](float fromY, float toY) {
        f.list->MouseDown(ui::TMouseButton::Left, 0, 50, fromY);
        f.now += 100;
        f.list->MouseMove(0, 50, toY);
        f.list->MouseUp(ui::TMouseButton::Left, 0, 50, toY);
        f.now += 1000;
    };
    // 300 units up in 100 ms: the drag moves 300, then 3000 u/s of inertia, 30 units the first
    // 2 ms step and 0.2 less each step (2265 in all, the last steps under half a unit lost).
    std::vector<double> ends;
    for (int gap : {2, 7, 50}) {
        f.list->Model().SetOrgY(0);
        flick(400, 100);
        EXPECT_EQ(f.list->Model().Origin().y(), 300);
        ASSERT_TRUE(f.list->Swiping());
        if (gap == 2) {
            clock += 2;
            f.list->SwipeTimerTick();
            EXPECT_EQ(f.list->Model().Origin().y(), 330);
        }
        runTimer(gap);
        EXPECT_FALSE(f.list->Swiping());
        EXPECT_EQ(f.list->ItemIndex(), -1) << "a flick is no tap";
        ends.push_back(f.list->Model().Origin().y());
    }
    EXPECT_NEAR(ends[0], 300 + 2265, 2);
    EXPECT_EQ(ends[1], ends[0]) << "late ticks arrive at the same place";
    EXPECT_EQ(ends[2], ends[0]);
    EXPECT_EQ(f.list->Scrollbar()->Value(), float(ends[0]));
    // Inertia into the end stops there, at once.
    f.list->Model().SetOrgY(8000);
    f.list->StartSwipeY(-3000);
    runTimer(2);
    EXPECT_EQ(f.list->Model().Origin().y(), 8350);
    EXPECT_FALSE(f.list->SwipeTimer()->Enabled());

    // Pulled past either end, the picture follows a fifth of the way and comes back.
    const struct {
        float org, drag;
        int offset;
        std::vector<int> returns;
    } pulls[] = {{0, 200, 40, {32, 24, 16, 8, 0}}, {8350, -200, -40, {-32, -24, -16, -8, 0}}, {0, 12, 2, {1, 0}}};
    for (const auto& c : pulls) {
        f.list->Model().SetOrgY(c.org);
        f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 225);
        f.now += 500;
        f.list->MouseMove(0, 50, 225 + c.drag);
        EXPECT_EQ(f.list->Model().Origin().y(), c.org) << "the list keeps its end";
        EXPECT_EQ(f.list->BouncingPos().y(), c.offset);
        const int first = c.org == 0 ? 0 : 199;
        EXPECT_EQ(f.list->GetItemRect(first).top(), f.list->Model().GetItemRect(first).top() + c.offset)
            << "items are painted where they were pulled";
        f.list->MouseUp(ui::TMouseButton::Left, 0, 50, 225 + c.drag);
        std::vector<int> offsets;
        runTimer(2, &offsets);
        EXPECT_EQ(offsets, c.returns) << c.drag;
        EXPECT_FALSE(f.list->Bouncing());
        f.now += 1000;
    }
    // In columns the bounce runs along the horizontal axis.
    f.list->SetColumnWidth(100);
    f.list->Model().SetOrgX(0);
    f.list->MouseDown(ui::TMouseButton::Left, 0, 50, 225);
    f.now += 500;
    f.list->MouseMove(0, 250, 225);
    EXPECT_EQ(f.list->BouncingPos(), QPoint(40, 0));
    f.list->MouseUp(ui::TMouseButton::Left, 0, 250, 225);
    runTimer(2);
    EXPECT_TRUE(f.list->BouncingPos().isNull());
    f.list->SetColumnWidth(0);
    f.now += 1000;

    // A double press stops the inertia and neither pans nor taps.
    std::vector<std::string> events;
    f.list->SetOnChanged([&](ui::TObject*) { events.push_back("changed"); });
    f.list->OnMouseClicked = [&](ui::TObject*, float, float, ui::TShiftState) { events.push_back("clicked"); };
    f.list->Model().SetOrgY(1000);
    f.list->StartSwipeY(-3000);
    f.list->MouseDown(ui::TMouseButton::Left, ui::ssDouble, 50, 100);
    EXPECT_FALSE(f.list->Swiping());
    f.list->MouseMove(0, 50, 300);
    f.list->MouseUp(ui::TMouseButton::Left, ui::ssDouble, 50, 300);
    EXPECT_EQ(f.list->Model().Origin().y(), 1000);
    EXPECT_TRUE(events.empty());
}

TEST(ListControl, Keys)
{
    ListOnForm f(40);
    int clicks = 0;
    f.list->OnClick = [&](ui::TObject*) { ++clicks; };
    struct Case {
        std::uint16_t key;
        ui::TShiftState shift;
        int itemAfter;
        bool consumed;
    };
    const Case cases[] = {
        {ui::vkUp, 0, -1, true},          // nothing current: Up does nothing
        {ui::vkDown, 0, 0, true},         // Down with none: the first item
        {ui::vkUp, 0, 0, true},           // Up from 0: nothing
        {ui::vkEnd, 0, 39, true},
        {ui::vkHome, 0, 0, true},
        {ui::vkDown, ui::ssShift, 0, false}, // with a modifier: passed on untouched
        {ui::vkLeft, 0, 0, false},
    };
    for (const Case& c : cases) {
        f.Key(c.key, c.shift);
        EXPECT_EQ(f.list->ItemIndex(), c.itemAfter) << c.key;
        EXPECT_EQ(f.lastKey == 0, c.consumed) << c.key;
    }
    f.Key(ui::vkReturn);
    EXPECT_EQ(clicks, 1);
    f.Key(ui::vkNext);
    EXPECT_EQ(f.list->Model().Origin().y(), 450);
    f.Key(ui::vkPrior);
    EXPECT_EQ(f.list->Model().Origin().y(), 0);
    // Typing a letter brings its first item to the top, the current item unchanged; again
    // the same item.
    f.Key(0, 0, QChar(u'S'));
    EXPECT_EQ(f.list->Model().Origin().y(), 18 * 44);
    EXPECT_EQ(f.list->ItemIndex(), 0);
    f.Key(0, 0, QChar(u's'));
    EXPECT_EQ(f.list->Model().Origin().y(), 18 * 44);
}

} // namespace
