// The digit-only edit's filter and the pause-reporting edit's timing under a driven clock.

#include "controls/number_timer_edit.h"

#include "edit_fixture.h"
#include "platform/ui/clipboard.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumora;
using namespace lumora::controls;

namespace {

TEST(NumberEdit, TypingKeepsDigitsOnly)
{
    test::EditOnForm<TNumberDibEdit> f;
    f.edit->SetAutoSelect(false);
    f.Focus();
    f.Type(QStringLiteral("12a3"));
    EXPECT_EQ(f.edit->Text(), "123");
    EXPECT_EQ(f.changes, 3);
    // The minus sign and the decimal separator only remove a selection.
    f.edit->SetSelStart(1);
    f.edit->SetSelLength(1);
    f.Type(QStringLiteral("-"));
    EXPECT_EQ(f.edit->Text(), "13");
    EXPECT_EQ(f.edit->CaretPosition(), 1);
    f.edit->SetSelStart(0);
    f.edit->SetSelLength(1);
    f.Type(QString(f.edit->DecimalChar()));
    EXPECT_EQ(f.edit->Text(), "3");
    // A letter leaves the selection alone.
    f.edit->SetSelStart(0);
    f.edit->SetSelLength(1);
    f.Type(QStringLiteral("x"));
    EXPECT_EQ(f.edit->SelText(), "3");
    f.Key(ui::vkBack);
    EXPECT_EQ(f.edit->Text(), "");
    // Pasting is not limited to digits.
    ui::TClipboard::SetText(QStringLiteral("4a"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), "4a");
}

// Runs a script of (time in ms, action) against the edit with the pause timer driven by
// the same clock: while enabled, it ticks every 300 ms from the moment it was enabled.
struct TimerDriver {
    test::EditOnForm<TTimerDibEdit> f;
    int now = 0;
    int timerStart = -1;
    std::vector<int> reports;

    TimerDriver()
    {
        f.edit->SetAutoSelect(false);
        f.edit->OnChanged = [this](ui::TObject*) { reports.push_back(now); };
        f.Focus();
        f.changes = 0;
    }
    void Watch()
    {
        if (f.edit->PauseTimer()->Enabled() && timerStart < 0)
            timerStart = now;
        if (!f.edit->PauseTimer()->Enabled())
            timerStart = -1;
    }
    // Advances the clock to t, ticking the timer at every 300 ms mark on the way.
    void AdvanceTo(int t)
    {
        while (timerStart >= 0) {
            const int next = timerStart + ((now - timerStart) / 300 + 1) * 300;
            if (next > t)
                break;
            now = next;
            f.edit->TimerTick();
            Watch();
        }
        now = t;
    }
    void At(int t, const std::function<void()>& action)
    {
        AdvanceTo(t);
        action();
        Watch();
    }
};

TEST(TimerEdit, ReportsOnceAfterTypingPauses)
{
    TimerDriver d;
    d.At(0, [&] { d.f.Type("a"); });
    d.At(100, [&] { d.f.Type("b"); });
    d.At(200, [&] { d.f.Type("c"); });
    d.AdvanceTo(5000);
    ASSERT_EQ(d.reports.size(), 1u);
    EXPECT_GE(d.reports[0] - 200, 600);
    EXPECT_LE(d.reports[0] - 200, 900);
    EXPECT_EQ(d.f.changes, 0); // OnChange is never raised
    EXPECT_FALSE(d.f.edit->PauseTimer()->Enabled());

    // Typing while a report waits puts the count back: still one report per pause.
    d.At(6000, [&] { d.f.Type("d"); });
    d.At(6550, [&] { d.f.Type("e"); });
    d.AdvanceTo(9000);
    ASSERT_EQ(d.reports.size(), 2u);
    EXPECT_GE(d.reports[1] - 6550, 600);
    EXPECT_LE(d.reports[1] - 6550, 900);
}

TEST(TimerEdit, EmptyTextAndDisabledEventsStartNothing)
{
    TimerDriver d;
    d.f.edit->SetText(QStringLiteral("x"));
    d.Watch();
    d.AdvanceTo(2000);
    ASSERT_EQ(d.reports.size(), 1u);
    d.At(3000, [&] { d.f.Key(ui::vkBack); });
    EXPECT_EQ(d.f.edit->Text(), "");
    d.AdvanceTo(6000);
    EXPECT_EQ(d.reports.size(), 1u);

    d.f.edit->EnableRaiseEvent = false;
    d.At(7000, [&] { d.f.Type("abc"); });
    d.AdvanceTo(10000);
    EXPECT_EQ(d.reports.size(), 1u);
    EXPECT_FALSE(d.f.edit->PauseTimer()->Enabled());
}

TEST(NumberAndTimerEdits, RenderedForms)
{
    test::EditOnForm<TNumberDibEdit> n(120, 28);
    n.edit->SetAutoSelect(false);
    n.Focus();
    n.Type(QStringLiteral("20a26"));
    EXPECT_EQ(n.edit->Text(), "2026");
    test::SaveTestOutput(n.form.PaintToImage(), QStringLiteral("number_edit"));

    test::EditOnForm<TTimerDibEdit> t(220, 28);
    t.edit->SetAutoSelect(false);
    t.edit->SetPromptText(QString::fromUtf8("Tra từ điển"));
    test::SaveTestOutput(t.form.PaintToImage(), QStringLiteral("timer_edit_prompt"));
    t.Focus();
    t.Type(QStringLiteral("pronunc"));
    test::SaveTestOutput(t.form.PaintToImage(), QStringLiteral("timer_edit_typing"));
}

} // namespace
