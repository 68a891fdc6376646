// Hints: which hint the form shows for a resting pointer, and when it goes again.
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/ui/rectangle.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QToolTip>

namespace lumora::ui {
namespace {

// A form of 300 x 200 holding:
//   panel (0,0 200x100, hint "panel") with child (10,10 50x50, no hint)
//   button (0,120 80x30, hint "button"), plain (100,120 80x30, no hint)
//   disabled (200,120 80x30, hint "disabled", disabled), hidden (200,0 80x30, hint, hidden)
//   muted (200,60 80x30, hint "muted") inside a holder whose ShowHint is off
class HintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetSize(300, 200);
        panel = add(&form, 0, 0, 200, 100, QStringLiteral("panel"));
        child = add(panel, 10, 10, 50, 50, QString());
        button = add(&form, 0, 120, 80, 30, QStringLiteral("button"));
        plain = add(&form, 100, 120, 80, 30, QString());
        disabled = add(&form, 200, 120, 80, 30, QStringLiteral("disabled"));
        disabled->SetEnabled(false);
        hidden = add(&form, 200, 0, 80, 30, QStringLiteral("hidden"));
        hidden->SetVisible(false);
        holder = add(&form, 200, 60, 80, 30, QString());
        holder->SetShowHint(false);
        muted = add(holder, 0, 0, 80, 30, QStringLiteral("muted"));
    }
    TControl* add(TControl* parent, float x, float y, float w, float h, const QString& hint)
    {
        auto* c = new TRectangle(&form);
        c->SetParent(parent);
        c->SetBounds(x, y, w, h);
        c->SetHint(hint);
        return c;
    }
    // The pointer comes to rest at `point` and the pause ends.
    QString restAt(QPointF point)
    {
        form.HandleMouseMove(0, point);
        EXPECT_TRUE(form.HintPending());
        form.ShowPendingHint();
        EXPECT_FALSE(form.HintPending());
        return form.ShownHint();
    }

    TForm form;
    TControl *panel, *child, *button, *plain, *disabled, *hidden, *holder, *muted;
};

TEST_F(HintTest, TheRestingPointerShowsTheHintOfTheControlUnderIt)
{
    struct Case {
        const char* where;
        QPointF point;
        QString hint;
        TControl* owner; // nullptr when no hint shows
    };
    const Case cases[] = {
        {"control with a hint", {20, 130}, QStringLiteral("button"), button},
        {"the parent's hint under a child without one", {20, 20}, QStringLiteral("panel"), panel},
        {"the parent itself", {150, 80}, QStringLiteral("panel"), panel},
        {"control without a hint in the form", {120, 130}, QString(), nullptr},
        {"the bare form", {150, 180}, QString(), nullptr},
        {"disabled control", {220, 130}, QString(), nullptr},
        {"hidden control", {220, 10}, QString(), nullptr},
        {"ShowHint off on an ancestor", {220, 70}, QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(restAt(c.point), c.hint);
        EXPECT_EQ(form.HintControl(), c.owner);
        form.CancelHint();
    }
    // The form's own hint shows over the bare form.
    form.SetHint(QStringLiteral("form"));
    EXPECT_EQ(restAt({150, 180}), QStringLiteral("form"));
}

TEST_F(HintTest, MovingRestartsThePauseAndInputHidesTheHint)
{
    // No pause before the pointer arrives.
    EXPECT_FALSE(form.HintPending());
    form.ShowPendingHint();
    EXPECT_TRUE(form.ShownHint().isEmpty());

    ASSERT_EQ(restAt({20, 130}), QStringLiteral("button"));
    // Moving inside the same control keeps the shown hint and starts no new pause.
    form.HandleMouseMove(0, {30, 135});
    EXPECT_EQ(form.ShownHint(), QStringLiteral("button"));
    EXPECT_FALSE(form.HintPending());
    // To another control: the hint goes and the pause starts again, from the new place.
    form.HandleMouseMove(0, {20, 20});
    EXPECT_TRUE(form.ShownHint().isEmpty());
    EXPECT_TRUE(form.HintPending());
    form.ShowPendingHint();
    EXPECT_EQ(form.ShownHint(), QStringLiteral("panel"));
    // A move with a button held (a drag) shows nothing.
    form.HandleMouseMove(ssLeft, {20, 130});
    EXPECT_FALSE(form.HintPending());
    EXPECT_TRUE(form.ShownHint().isEmpty());

    // Input that ends the rest hides the hint and stops a running pause.
    const std::function<void()> inputs[] = {
        [&] { form.HandleMouseDown(TMouseButton::Left, ssLeft, {20, 130}); },
        [&] { form.HandleKeyDown(vkLeft, QChar(), 0); },
        [&] { form.HandleMouseWheel(0, 120, {20, 130}); },
        [&] { form.HandleMouseLeave(); },
    };
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        SCOPED_TRACE(i);
        form.HandleMouseUp(TMouseButton::Left, 0, {20, 130});
        ASSERT_EQ(restAt({20, 130}), QStringLiteral("button"));
        inputs[i]();
        EXPECT_TRUE(form.ShownHint().isEmpty());
        EXPECT_EQ(form.HintControl(), nullptr);
        form.HandleMouseMove(0, {20, 130});
        inputs[i]();
        EXPECT_FALSE(form.HintPending());
    }
}

TEST_F(HintTest, AControlThatCanNoLongerShowItsHintLosesIt)
{
    struct Case {
        std::function<void()> change;
        bool atOnce; // dropped by the change itself, not only at the next move
    };
    const Case cases[] = {
        {[&] { button->SetEnabled(false); }, true},
        {[&] { button->SetVisible(false); }, true},
        {[&] { form.SetShowHint(false); }, false},
        {[&] { delete button; button = nullptr; }, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(restAt({20, 130}), QStringLiteral("button"));
        cases[i].change();
        EXPECT_EQ(form.ShownHint().isEmpty(), cases[i].atOnce);
        form.HandleMouseMove(0, {21, 131});
        form.ShowPendingHint();
        EXPECT_TRUE(form.ShownHint().isEmpty());
        EXPECT_EQ(form.HintControl(), nullptr);
        form.SetShowHint(true);
        if (button) {
            button->SetEnabled(true);
            button->SetVisible(true);
        }
        form.HandleMouseMove(0, {0, 0});
    }
}

TEST_F(HintTest, ThePauseEndsByItself)
{
    // In a window, the hint is the host's tooltip.
    form.Show();
    form.SetHintPause(1);
    form.HandleMouseMove(0, {20, 130});
    EXPECT_TRUE(test::WaitUntil([&] { return !form.ShownHint().isEmpty(); }));
    EXPECT_EQ(form.ShownHint(), QStringLiteral("button"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("button"));
    form.HandleMouseLeave();
    EXPECT_TRUE(test::WaitUntil([] { return !QToolTip::isVisible(); }));
}

} // namespace
} // namespace lumora::ui
