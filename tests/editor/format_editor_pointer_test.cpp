// The editing control's pointer input: taps (deferred and cancelled), double click, long
// press then drag, sideways drag selection, vertical drag panning.
#include "format_editor_fixture.h"

#include "base/input/gesture.h"
#include "editor/model/hyperlinks.h"

namespace lumora::editor::test {
namespace {

using ui::TMouseButton;

class FormatEditorPointerTest : public FormatEditorTest {
protected:
    // x of an index on its line.
    float xOf(std::uint32_t index)
    {
        const int line = lines().GetLinePos(index);
        return float(ed->GetIndexPoint(line, index).x()) + 1;
    }
    float yOf(int line) { return float(lines().GetAbsPos(line) - ed->OriginY() + 5); }
};

TEST_F(FormatEditorPointerTest, TapsDoubleClicksAndDrags)
{
    type(QStringLiteral("one two three\nfour five"));
    // A tap moves the caret only when its timer fires.
    ed->MouseDown(TMouseButton::Left, 0, xOf(4), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(4), yOf(0));
    EXPECT_TRUE(ed->TapPending());
    EXPECT_EQ(info().eiIndex, info().TextLength());
    ed->TapTimerFire();
    EXPECT_EQ(info().eiIndex, 4u);
    // A second press while the tap waits cancels it: the double click selects the word.
    int clicks = 0;
    ed->OnTextClick = [&](ui::TControl*) { ++clicks; };
    ed->MouseDown(TMouseButton::Left, 0, xOf(5), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(5), yOf(0));
    ed->MouseDown(TMouseButton::Left, ui::ssDouble, xOf(5), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(5), yOf(0));
    ed->TapTimerFire();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(info().eiSelecting);
    EXPECT_EQ(info().eiSelStart, 4u);
    EXPECT_EQ(info().eiSelEnd, 7u);
    // A long press then a drag down-left selects back across the lines; the ends come out in
    // order on release.
    ed->MouseDown(TMouseButton::Left, 0, xOf(18), yOf(1));
    ed->LongPress();
    ed->MouseMove(0, xOf(4), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(4), yOf(0));
    ASSERT_TRUE(info().eiSelecting);
    EXPECT_EQ(info().eiSelStart, 4u);
    EXPECT_EQ(info().eiSelEnd, 18u);
    // A sideways drag selects without a long press; a tap then removes the selection.
    ed->MouseDown(TMouseButton::Left, 0, xOf(0), yOf(0));
    ed->MouseMove(0, xOf(3), yOf(0) + 4);
    ed->MouseUp(TMouseButton::Left, 0, xOf(3), yOf(0) + 4);
    ASSERT_TRUE(info().eiSelecting);
    EXPECT_EQ(info().eiSelStart, 0u);
    EXPECT_EQ(info().eiSelEnd, 3u);
    ed->MouseDown(TMouseButton::Left, 0, xOf(2), yOf(1));
    ed->MouseUp(TMouseButton::Left, 0, xOf(2), yOf(1));
    ed->TapTimerFire();
    EXPECT_FALSE(info().eiSelecting);
    EXPECT_EQ(info().eiIndex, 17u);
}

TEST_F(FormatEditorPointerTest, AMostlyVerticalDragPans)
{
    for (int i = 0; i < 40; ++i)
        type(QStringLiteral("line %1\n").arg(i));
    key(ui::vkHome, QChar(), ui::ssCtrl | ui::ssCommand);
    ASSERT_EQ(ed->OriginY(), 0);
    ed->MouseDown(TMouseButton::Left, 0, 50, 150);
    ed->MouseMove(0, 54, 100);
    ed->MouseMove(0, 55, 60);
    ed->MouseUp(TMouseButton::Left, 0, 55, 60);
    EXPECT_EQ(ed->OriginY(), 90);
    EXPECT_FALSE(info().eiSelecting);
    EXPECT_FALSE(ed->TapPending());
}

TEST_F(FormatEditorPointerTest, LinksFollowOnTheSecondPressAndHoverShowsTheHand)
{
    type(QStringLiteral("one two three four"));
    info().eiLinks->SetHyperLinkAt(4, 6, QStringLiteral("http://example.org/two"), 3, QString());
    info().eiLinks->SetHyperLinkAt(8, 12, QString(), 5, QStringLiteral("a note"));
    int links = 0;
    std::vector<TCommentInfo> comments;
    ed->OnHyperLink = [&](ui::TControl*, const THyperTextInfo* i) { links += i->ikData; };
    ed->OnCommentClick = [&](ui::TControl*, int, int, const TCommentInfo& c) { comments.push_back(c); };
    // The first press moves the caret into the link; the second follows it.
    ed->MouseDown(TMouseButton::Left, 0, xOf(5), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(5), yOf(0));
    EXPECT_EQ(links, 0);
    ed->TapTimerFire();
    EXPECT_EQ(info().eiIndex, 5u);
    ed->MouseDown(TMouseButton::Left, 0, xOf(5), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(5), yOf(0));
    EXPECT_EQ(links, 3);
    EXPECT_FALSE(ed->TapPending());
    ed->SetCaretIndex(10);
    ed->MouseDown(TMouseButton::Left, 0, xOf(10), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(10), yOf(0));
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].ciStart, 8);
    EXPECT_EQ(comments[0].ciEnd, 12);
    EXPECT_EQ(comments[0].ciComment, QStringLiteral("a note"));
    ed->MouseMove(0, xOf(5), yOf(0));
    EXPECT_EQ(ed->Cursor(), ui::TCursor::HandPoint);
    ed->MouseMove(0, xOf(15), yOf(0));
    EXPECT_EQ(ed->Cursor(), ui::TCursor::IBeam);
}

// The recogniser on a clock the test drives: its tap and its long press decide what a
// release does.
TEST_F(FormatEditorPointerTest, TheGestureRecogniserDecidesTapsAndLongPresses)
{
    std::uint32_t now = 1000;
    base::TGestureRecognizer gestures(nullptr, [&now] { return now; });
    ed->SetGestureRecognizer(&gestures);
    type(QStringLiteral("one two three\nfour five six"));
    struct Case {
        const char* what;
        std::uint32_t hold;   // ms between press and release
        int ticks;            // long-press timer ticks while held
        float dx;             // pointer moved sideways before the release
        std::uint32_t at;     // pressed index
        bool tap;             // a deferred tap is pending after the release
        std::uint32_t caret;  // caret after the tap timer
        bool selects;         // a selection from the pressed index towards the pointer
    } cases[] = {
        {"quick press and release", 80, 0, 0, 5, true, 5, false},
        {"slow release (no tap)", 1200, 0, 0, 2, false, 5, false},
        {"held still: long press then a drag right", 700, 6, 40, 4, false, 0, true},
        {"long press then drag left: the ends come out in order", 700, 6, -20, 19, false, 0, true},
        {"a tap removes the selection", 50, 0, 0, 17, true, 17, false},
        {"moved 3 px: still a tap", 60, 0, 3, 9, true, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t caretBefore = info().eiIndex;
        const float x = xOf(c.at), y = yOf(lines().GetLinePos(c.at));
        ed->MouseDown(TMouseButton::Left, 0, x, y);
        now += c.hold;
        for (int i = 0; i < c.ticks; ++i)
            gestures.LongPressTick();
        if (c.dx != 0)
            ed->MouseMove(0, x + c.dx, y);
        ed->MouseUp(TMouseButton::Left, 0, x + c.dx, y);
        EXPECT_EQ(ed->TapPending(), c.tap);
        if (c.tap) {
            // Nothing moves before the timer fires.
            EXPECT_EQ(info().eiIndex, caretBefore);
            ed->TapTimerFire();
            EXPECT_EQ(info().eiIndex, c.caret);
        }
        ASSERT_EQ(info().eiSelecting, c.selects);
        if (c.selects) {
            EXPECT_LT(info().eiSelStart, info().eiSelEnd);
            EXPECT_EQ(c.dx > 0 ? info().eiSelStart : info().eiSelEnd, c.at);
        }
        now += 2000;
    }
    // A drag of 10 px down and 2 px sideways neither pans nor selects, and is no tap.
    const std::uint32_t caret = info().eiIndex;
    ed->MouseDown(TMouseButton::Left, 0, xOf(3), yOf(0));
    ed->MouseMove(0, xOf(3) + 2, yOf(0) + 10);
    now += 60;
    ed->MouseUp(TMouseButton::Left, 0, xOf(3) + 2, yOf(0) + 10);
    EXPECT_EQ(ed->OriginY(), 0);
    EXPECT_FALSE(info().eiSelecting);
    EXPECT_FALSE(ed->TapPending());
    EXPECT_EQ(info().eiIndex, caret);
    // A double press cancels the first press's tap; the word is selected instead.
    ed->MouseDown(TMouseButton::Left, 0, xOf(9), yOf(0));
    now += 40;
    ed->MouseUp(TMouseButton::Left, 0, xOf(9), yOf(0));
    ASSERT_TRUE(ed->TapPending());
    ed->MouseDown(TMouseButton::Left, ui::ssDouble, xOf(9), yOf(0));
    ed->MouseUp(TMouseButton::Left, 0, xOf(9), yOf(0));
    ed->TapTimerFire();
    ASSERT_TRUE(info().eiSelecting);
    EXPECT_EQ(info().eiSelStart, 8u);
    EXPECT_EQ(info().eiSelEnd, 13u);
    ed->SetGestureRecognizer(nullptr);
}

TEST_F(FormatEditorPointerTest, HoveringALinkHighlightsIt)
{
    type(QStringLiteral("see the page here"));
    info().eiLinks->SetHyperLinkAt(8, 11, QStringLiteral("http://example.org/page"), 1, QString());
    std::int64_t index = -1;
    EXPECT_EQ(ed->HitTest(int(xOf(9)), int(yOf(0)), index), 2);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(info().eiHighStart, 8u);
    EXPECT_GT(info().eiHighEnd, 10u);
    ed->MouseMove(0, xOf(2), yOf(0));
    EXPECT_EQ(info().eiHighStart, info().eiHighEnd);
    // Inside the selection the hit is 1, past the lines nothing.
    info().SetSelText(0, 3);
    EXPECT_EQ(ed->HitTest(int(xOf(1)), int(yOf(0)), index), 1);
    EXPECT_EQ(ed->HitTest(int(xOf(5)), int(yOf(0)), index), 0);
    EXPECT_EQ(ed->HitTest(5, 190, index), 0);
    EXPECT_EQ(index, -1);
}

} // namespace
} // namespace lumora::editor::test
