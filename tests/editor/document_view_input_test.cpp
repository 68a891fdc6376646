// The document view's answers to synthetic taps, drags, swipes, double clicks, long presses,
// the wheel and keys, on a driven clock; and its text access.

#include "editor/document_view.h"

#include "editor/document_selection.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/font_engine.h"
#include "editor/model/objects.h"

#include "base/input/gesture.h"
#include "controls/selection_control.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace lumora;
using namespace lumora::editor;

namespace {

// A view on a form, on the fixed-metrics engine and a driven clock.
class ViewInputTest : public ::testing::Test {
protected:
    // One counter, `now`, drives both the view and the gesture recogniser (cut to 32 bits there),
    // so a test that adds to it moves both clocks together and no real time plays a part.
    void SetUp() override
    {
        engine.BitmapFaces = {QStringLiteral("*")};
        form = std::make_unique<ui::TForm>();
        form->SetClientSize(300, 200);
        view = new TDocumentView(form.get(), &engine);
        view->SetParent(form.get());
        view->SetBounds(0, 0, 300, 200);
        view->SetClock([this] { return now; });
        gestures = std::make_unique<base::TGestureRecognizer>(nullptr, [this] { return std::uint32_t(now); });
        view->SetGestureRecognizer(gestures.get());
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so without this reset the
        // recogniser would go before the form and the view that was given a pointer to it. The
        // engine is declared earlier still, so it outlives the view in either case.
        form.reset();
    }

    // Lays the text out and paints once (hit tests look only at painted lines).
    void show(const QString& tagged)
    {
        view->SetFormatText(tagged);
        paint();
    }
    QImage paint() { return form->PaintToImage(); }
    // A document of n paragraphs "Line k with some words".
    static QString lines(int n)
    {
        QString t;
        for (int k = 0; k < n; ++k)
            t += QStringLiteral("<f0>Line %1 with some words<p0:0>").arg(k);
        return t + QStringLiteral("<f0>end<e0:0>");
    }

    // A double click is not made by the state alone: the tests pass ssDouble here and then call
    // DblClick() themselves, except where the form routes the events.
    void press(float x, float y, ui::TShiftState s = 0) { view->MouseDown(ui::TMouseButton::Left, s, x, y); }
    void move(float x, float y) { view->MouseMove(0, x, y); }
    void release(float x, float y, ui::TShiftState s = 0) { view->MouseUp(ui::TMouseButton::Left, s, x, y); }
    // Leaves the clock at the moment of the release. Nothing is reported yet: the test must move
    // the clock on by the tap delay and call TapTick().
    void tap(float x, float y)
    {
        press(x, y);
        now += 40;
        release(x, y);
    }
    // Runs the 2 ms timer until the motion rests, each tick `late` ms after the last.
    int runMotion(int late, int maxTicks = 10000)
    {
        int ticks = 0;
        while ((view->Swiping() || view->Bouncing()) && ticks < maxTicks) {
            // The clock moves before the tick, so even the first tick sees `late` ms gone by.
            now += late;
            view->SwipeTick();
            ++ticks;
        }
        return ticks;
    }

    std::int64_t now = 100000;
    TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    // A plain pointer beside the form's; a test that deletes the view itself must set it to null.
    TDocumentView* view = nullptr;
    std::unique_ptr<base::TGestureRecognizer> gestures;
};

} // namespace

TEST_F(ViewInputTest, ATapOnTextFiresOnceAfterTheDelayAndALinkTapFiresTheLink)
{
    show(QStringLiteral("<f0>Hello world, see the dictionary entry here<e0:0>"));
    // "dictionary" is a link (characters 21..30).
    view->AddHyperLink(21, 30, QStringLiteral("dictionary"), 7);
    // The link was added after show() had painted, so the view is painted again before anything is
    // tapped.
    paint();
    int taps = 0, links = 0;
    QPointF tapPoint;
    view->OnDocTap = [&](ui::TControl*, QPointF p) {
        ++taps;
        tapPoint = p;
    };
    std::int16_t linkData = 0;
    view->OnHyperLink = [&](ui::TControl*, const THyperTextInfo* info) {
        ++links;
        linkData = info->ikData;
    };

    // GetIndexPoint gives the left edge of a character; 2 px further right the point lies on that
    // character and not on the border with the one before.
    const QPoint hello = view->GetIndexPoint(0, 1);
    tap(float(hello.x()) + 2, 5);
    now += 50;
    view->TapTick(); // too early: the tap waits for its 100 ms
    EXPECT_EQ(taps, 0);
    // 50 + 60 = 110 ms have now passed since the release, just over the delay.
    now += 60;
    view->TapTick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tapPoint, QPointF(hello.x() + 2, 5));
    // A tick after the tap was reported must not report it again.
    view->TapTick();
    EXPECT_EQ(taps, 1);

    const QPoint link = view->GetIndexPoint(0, 24);
    tap(float(link.x()) + 2, 5);
    now += 200;
    view->TapTick();
    // The second tick checks again that one tap gives one call. The link also takes the tap from
    // OnDocTap, whose count stays at 1.
    view->TapTick();
    EXPECT_EQ(links, 1);
    EXPECT_EQ(linkData, 7);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewInputTest, ADoubleClickSelectsTheWordAndNoTapFollows)
{
    show(QStringLiteral("<f0>Xin chào, good morning teacher<e0:0>"));
    int taps = 0, words = 0;
    view->OnDocTap = [&](ui::TControl*, QPointF) { ++taps; };
    view->OnTextClick = [&](ui::TControl*) { ++words; };
    // Index 11 is the first "o" of "good", which fills 10 to 13, so the press falls inside the
    // word and the selection has to reach back to its start.
    const QPoint good = view->GetIndexPoint(0, 11);
    const float x = float(good.x()) + 3;

    tap(x, 5);
    // 30 ms is less than the tap's delay, so the first click is still waiting when the second
    // press arrives and has to be dropped.
    now += 30;
    press(x, 5, ui::ssDouble);
    view->DblClick();
    release(x, 5, ui::ssDouble);
    // Long enough for the first click's tap to fall due, had it survived the double click.
    now += 200;
    view->TapTick();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(words, 1);
    EXPECT_EQ(view->GetText(view->SelStart(), view->SelLength()), QStringLiteral("good"));
    EXPECT_EQ(view->SelStart(), 10);
    EXPECT_EQ(view->SelLength(), 4);

    // A second double click within 500 ms of the first does nothing.
    const QPoint teacher = view->GetIndexPoint(0, 24);
    // The first double click was 200 + 100 = 300 ms ago, still inside the 500 ms.
    now += 100;
    press(float(teacher.x()) + 3, 5);
    press(float(teacher.x()) + 3, 5, ui::ssDouble);
    view->DblClick();
    EXPECT_EQ(words, 1);
    // Now 900 ms after the double click that counted and 600 ms after the ignored one, so the
    // result does not depend on which of the two is measured from.
    now += 600;
    press(float(teacher.x()) + 3, 5, ui::ssDouble);
    view->DblClick();
    EXPECT_EQ(words, 2);
    EXPECT_EQ(view->GetText(view->SelStart(), view->SelLength()), QStringLiteral("teacher"));
}

TEST_F(ViewInputTest, DragsScrollPastTheirThresholdAndTheRubberBandComesBack)
{
    show(lines(60));
    ASSERT_GT(view->MaxVScroll(), 0);
    press(100, 150);
    now += 20;
    move(100, 141); // 9 px: nothing yet
    EXPECT_EQ(view->Viewport().y(), 0);
    now += 20;
    move(100, 130); // 20 px from the press: the whole movement scrolls
    EXPECT_EQ(view->Viewport().y(), 20);
    release(100, 130);
    // 20 px in 40 ms start no inertia, so there is no tick to run.
    EXPECT_EQ(runMotion(2), 0);

    // Pulled 500 px beyond the top: the band shows 80 px and goes back in five steps.
    view->SetOriginY(0);
    now += 2000;
    press(100, 20);
    // 25 moves of 20 px, 50 ms apart. Another test gets a 40 px band from a 200 px pull; at that
    // rate 500 px would give 100, so the 80 expected here is the limit of the band.
    for (int y = 40; y <= 520; y += 20) {
        now += 50;
        move(100, float(y));
    }
    // The scroll position itself stays at the top; the pull shows only in BouncingPos().
    EXPECT_EQ(view->Viewport().y(), 0);
    EXPECT_EQ(view->BouncingPos(), QPoint(0, 80));
    lumora::test::SaveTestOutput(paint(), QStringLiteral("document_view_rubber_band"));
    now += 50;
    release(100, 520);
    EXPECT_TRUE(view->Bouncing());
    EXPECT_EQ(runMotion(2), 5);
    EXPECT_EQ(view->BouncingPos(), QPoint(0, 0));
}

TEST_F(ViewInputTest, ASwipeStartsInertiaThatComesToRestWhateverTheTicks)
{
    show(lines(400));
    // Each swipe starts at the top and 5 s after the last one, so two runs can be compared by
    // their rest position.
    auto swipe = [&] {
        view->SetOriginY(0);
        now += 5000;
        press(100, 180);
        now += 50;
        move(100, 130);
        now += 50;
        // The release lies 50 px beyond the last move. That stretch counts towards the speed but
        // does not scroll, which is why the drag's share of the sum below is 50 and not 100.
        release(100, 80); // 100 px up in 100 ms: 1000 px/s, a step of 10 px
    };
    swipe();
    ASSERT_TRUE(view->Swiping());
    const int ticks = runMotion(2);
    EXPECT_FALSE(view->Swiping());
    // 10 / 0.2 = 50 steps, one for each tick of 2 ms.
    EXPECT_EQ(ticks, 50); // 10 px shrinking by 0.2 a step
    // Kept as the reference for the late run below. The inertia's share is 0.2 * (1 + 2 + ... +
    // 50) = 0.2 * 1275 = 255.
    const int onTime = view->Viewport().y();
    // The drag itself scrolled 50 px; inertia 10 + 9.8 + ... + 0.2 = 255 px more.
    EXPECT_EQ(onTime, 50 + 255);

    // Ticks 20 ms late: the same rest position, in a tenth of the ticks.
    swipe();
    // A tick that comes after 20 ms makes up for ten steps of 2 ms, so 50 steps need five ticks;
    // the bound leaves room for one more.
    EXPECT_LE(runMotion(20), 6);
    EXPECT_EQ(view->Viewport().y(), onTime);

    // Inertia stops at the scroll limit.
    view->SetOriginY(view->MaxVScroll() - 30);
    now += 5000;
    press(100, 180);
    now += 50;
    // 140 px in 50 ms is 2800 px/s, by the same rule a step of 28 px that would take 140 ticks to
    // die out. With 30 px left to scroll, the limit has to end the motion long before that.
    release(100, 40);
    EXPECT_LT(runMotion(2), 40);
    EXPECT_EQ(view->Viewport().y(), view->MaxVScroll());
}

TEST_F(ViewInputTest, LongPressesSelectByDraggingOrGoToTheScreen)
{
    show(QStringLiteral("<f0>one two three four five six seven<e0:0>"));
    const QPoint two = view->GetIndexPoint(0, 4);
    const QPoint five = view->GetIndexPoint(0, 20);
    press(float(two.x()) + 1, 5);
    now += 700;
    // Called directly, without the recogniser. OnLongPressed is not set yet, so the long press
    // turns the drag that follows into a selection.
    view->LongPress();
    move(float(five.x()) + 1, 5);
    release(float(five.x()) + 1, 5);
    EXPECT_EQ(view->SelStart(), 4);
    // The character under the pointer, index 20, is not included: the selection runs from 4 to 19,
    // and 20 - 4 = 16.
    EXPECT_EQ(view->SelLength(), 16);

    int longPresses = 0;
    // From here on the screen has a handler, and the same gesture is reported to it.
    view->OnLongPressed = [&](ui::TControl*) { ++longPresses; };
    view->Deselect();
    now += 1000;
    press(float(two.x()) + 1, 5);
    now += 700;
    view->LongPress();
    EXPECT_EQ(longPresses, 1);
}

TEST_F(ViewInputTest, WheelAndKeysScrollByTheirSteps)
{
    show(lines(60));
    bool handled = false;
    // A negative delta scrolls down, here by 16 px, the same step as the Down key below.
    view->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(view->Viewport().y(), 16);
    std::uint16_t key = ui::vkDown;
    QChar ch;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(view->Viewport().y(), 32);
    key = ui::vkNext;
    view->KeyDown(key, ch, 0);
    // 32 + 200: Page Down moves by the height of the view.
    EXPECT_EQ(view->Viewport().y(), 232);
    key = ui::vkHome;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(view->Viewport().y(), 0);

    // A short document leaves the wheel unhandled.
    show(QStringLiteral("<f0>short<e0:0>"));
    handled = false;
    view->MouseWheel(0, -120, handled);
    EXPECT_FALSE(handled);
}

TEST_F(ViewInputTest, TextAccessKeepsTheLastCharacter)
{
    show(QStringLiteral("<f0>abc def<e0:0>"));
    const std::int64_t n = view->TextLength();
    ASSERT_EQ(n, 7);
    // A length that runs past the end is cut to the text. A start at the end (7) or before 0, or a
    // length of zero or less, gives an empty string.
    struct Row {
        std::int64_t start, len;
        const char* text;
    } const rows[] = {
        {0, 7, "abc def"}, {0, 100, "abc def"}, {4, 3, "def"}, {4, 0, ""}, {2, -1, ""}, {7, 1, ""}, {-1, 3, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(view->GetText(r.start, r.len), QString::fromLatin1(r.text)) << r.start << "," << r.len;
    EXPECT_EQ(view->GetWordAt(5), QStringLiteral("def"));
    std::int64_t s = 0, e = 0;
    // The end of a word range is the index of its last character: "abc" is 0 to 2. SetSelText and
    // SelLength work differently, with an end that is not included.
    view->WordRangeAtPos(1, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);
}

TEST_F(ViewInputTest, HitKindsAndTheHoverCursor)
{
    show(QStringLiteral("<f0>Hello world, see the dictionary entry<e0:0>"));
    view->AddHyperLink(21, 30, QStringLiteral("dictionary"), 7);
    paint();
    const auto at = [&](int index) { return QPointF(view->GetIndexPoint(0, std::uint32_t(index)).x() + 2, 5); };
    // The kinds met in these tests are 0 for plain text or nothing, 1 for the selection, 2 for a
    // link, 3 for a picture and 4 for a sound.
    EXPECT_EQ(view->HitKindAt(at(1)), 0);
    EXPECT_EQ(view->HitKindAt(at(24)), 2);
    // Beyond the end of the line the nearest character is no link.
    EXPECT_EQ(view->HitKindAt(QPointF(295, 5)), 0);
    // Below the last line there is nothing.
    EXPECT_EQ(view->HitKindAt(QPointF(10, 190)), 0);
    // Selects "Hello", 0 to 4, as the end is not included; index 6 is the first character of the
    // next word.
    view->SetSelText(0, 5);
    EXPECT_EQ(view->HitKindAt(at(1)), 1);
    EXPECT_EQ(view->HitKindAt(at(6)), 0);

    // The selection 0 to 4 from above still stands, so the two rows with index 1 are inside it and
    // differ only in eoRespond. Index 24 is on the link and 8 on plain text.
    struct Row {
        int index;
        TEditorOptions options;
        ui::TCursor cursor;
    } const rows[] = {
        {24, {}, ui::TCursor::HandPoint},
        {8, {}, ui::TCursor::Arrow},
        {1, {}, ui::TCursor::Arrow},
        {1, {TEditorOption::eoRespond}, ui::TCursor::HandPoint},
    };
    for (const Row& r : rows) {
        view->SetOptions(r.options);
        // A move with no button pressed, so it only updates the cursor.
        view->MouseMove(0, float(at(r.index).x()), 5);
        EXPECT_EQ(view->Cursor(), r.cursor) << r.index;
    }
}

TEST_F(ViewInputTest, PressesInsideAndOutsideTheSelection)
{
    show(QStringLiteral("<f0>one two three four<e0:0>"));
    const auto at = [&](int index) { return float(view->GetIndexPoint(0, std::uint32_t(index)).x() + 2); };
    int clicks = 0, selects = 0;
    view->OnTextClick = [&](ui::TControl*) { ++clicks; };
    view->OnDocSelect = [&](ui::TControl*, int, int) { ++selects; };

    // With eoRespond a press inside the selection reports the text and keeps the selection.
    view->SetOptions({TEditorOption::eoRespond});
    // Selects "two", characters 4 to 6. Below, at(5) is inside it, at(10) is in "three" and at(15)
    // in "four".
    view->SetSelText(4, 7);
    press(at(5), 5);
    // Checked before the release: the report comes with the press.
    EXPECT_EQ(clicks, 1);
    release(at(5), 5);
    EXPECT_EQ(view->SelLength(), 3);
    // Without it the press keeps the selection silently.
    view->SetOptions({});
    now += 1000;
    press(at(5), 5);
    release(at(5), 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view->SelLength(), 3);
    // A press outside removes it and says so.
    const int before = selects;
    now += 1000;
    press(at(10), 5);
    EXPECT_EQ(view->SelLength(), 0);
    // Compared with the count taken just before, since the number of reports from the earlier
    // calls is not what this test fixes.
    EXPECT_EQ(selects, before + 1);
    release(at(10), 5);

    // With eoSingleClickWord one press selects the word.
    view->SetOptions({TEditorOption::eoSingleClickWord});
    now += 1000;
    press(at(15), 5);
    // Here too the word is selected and reported by the press alone, without DblClick() or a tick.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(view->GetText(view->SelStart(), view->SelLength()), QStringLiteral("four"));
    release(at(15), 5);

    // Without EnableSelecting a double click selects nothing.
    view->Deselect();
    view->SetEnableSelecting(false);
    now += 1000;
    press(at(1), 5, ui::ssDouble);
    view->DblClick();
    EXPECT_EQ(view->SelLength(), 0);
    // With selecting off the double click is not reported as a text click either; the count stays
    // where it was.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ViewInputTest, ACommentTapReportsTheComment)
{
    show(QStringLiteral("<f0>Bank (ngân hàng) and bank (bờ sông)<e0:0>"));
    // The range is 0 to 3 with the end included, exactly "Bank"; 5 is the data that comes back in
    // ciData.
    view->InsertComment(0, 3, 5, QStringLiteral("a place for money"));
    paint();
    int comments = 0, taps = 0;
    TCommentInfo got;
    view->OnCommentClick = [&](ui::TControl*, int, int, const TCommentInfo& info) {
        ++comments;
        // Copied, because the fields are checked after the handler has returned.
        got = info;
    };
    view->OnDocTap = [&](ui::TControl*, QPointF) { ++taps; };
    tap(float(view->GetIndexPoint(0, 1).x()) + 2, 5);
    now += 150;
    view->TapTick();
    EXPECT_EQ(comments, 1);
    // The comment takes the tap, so the screen does not see it as a tap on the document as well.
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(got.ciStart, 0);
    EXPECT_EQ(got.ciEnd, 3);
    EXPECT_EQ(got.ciData, 5);
    EXPECT_EQ(got.ciComment, QStringLiteral("a place for money"));
}

TEST_F(ViewInputTest, TheSelectionHandlesFollowAndMoveTheSelection)
{
    show(QStringLiteral("<f0>one two three four five<e0:0>"));
    view->SetAutoShowSelectors(true);
    view->SetSelText(4, 7);
    paint();
    // The handles are child controls of the view and are found by their type. Their order matters:
    // the start handle comes first, the end handle second.
    std::vector<controls::TSelectionControl*> handles;
    for (ui::TControl* c : view->Controls())
        if (auto* h = dynamic_cast<controls::TSelectionControl*>(c))
            handles.push_back(h);
    ASSERT_EQ(handles.size(), 2u);
    controls::TSelectionControl* end = handles[1];
    EXPECT_TRUE(handles[0]->Visible());
    EXPECT_TRUE(end->Visible());
    int selects = 0;
    view->OnDocSelect = [&](ui::TControl*, int, int) { ++selects; };
    // The end handle dragged over "five" (index 19) moves the selection's end there.
    const QPoint five = view->GetIndexPoint(0, 19);
    // The handle points with its middle, so half its width is taken off to put that middle 2 px
    // inside the character.
    end->SetPosition(float(five.x()) + 2 - end->Width() / 2, 0);
    // The position is set from code, so the test calls OnTrack itself to play the part of a drag
    // in progress.
    end->OnTrack(end);
    EXPECT_EQ(view->SelStart(), 4);
    // "five" starts at 19, which becomes the end that is not included: 19 - 4 = 15.
    EXPECT_EQ(view->SelLength(), 15);
    EXPECT_EQ(selects, 1);
    // Dragged before the start it keeps one character.
    end->SetPosition(-end->Width() / 2, 0);
    // The middle of the handle is now at x = 0, left of the selection's start at 4. The start
    // stays and the end is held one character after it, so the selection can neither turn round
    // nor become empty.
    end->OnTrack(end);
    EXPECT_EQ(view->SelStart(), 4);
    EXPECT_EQ(view->SelLength(), 1);
    // OnChange stands for letting go of the handle.
    end->OnChange(end);
    view->Deselect();
    paint();
    EXPECT_FALSE(end->Visible());
}

TEST_F(ViewInputTest, TheWheelAsksForAnotherDocumentInThePageLayout)
{
    show(lines(60));
    view->SetViewByPage(true);
    paint();
    ASSERT_GT(view->PageCount(), 1);
    std::vector<int> asked;
    view->OnQueryNextPage = [&](ui::TControl*, int delta) { asked.push_back(delta); };
    bool handled = false;
    view->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    // The sign is turned round on the way: a wheel delta of -120, towards the end, arrives as
    // +120.
    EXPECT_EQ(asked, std::vector<int>{120});
    // With a handler set the view leaves the page alone; pages are numbered from 1.
    EXPECT_EQ(view->PageIndex(), 1);
    // Without the handler the wheel turns the page.
    view->OnQueryNextPage = nullptr;
    view->MouseWheel(0, -120, handled);
    EXPECT_EQ(view->PageIndex(), 2);
    std::uint16_t key = ui::vkHome;
    QChar ch;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(view->PageIndex(), 1);
}

TEST_F(ViewInputTest, AnObjectTapGoesToTheObjectAndTheScreen)
{
    // "Look: " fills indices 0 to 5, so the picture's placeholder character stands at 6, the value
    // used below when the search returns a negative index.
    view->SetFormatText(QStringLiteral("<f0>Look: <e0:0>"));
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    view->AppendImageFromBitmap(picture);
    view->AppendText(QStringLiteral(" a red box"), 0);
    view->Refresh();
    paint();
    ASSERT_EQ(view->ObjectCount(), 1);
    const std::int64_t at = view->SearchObjectOfText(QString()) >= 0 ? view->SearchObjectOfText(QString()) : 6;
    int clicks = 0, taps = 0;
    std::uint8_t clickedId = 0;
    view->OnObjClick = [&](ui::TControl*, void*, TObjectInfo* info) {
        ++clicks;
        clickedId = info->oiID;
    };
    view->OnDocTap = [&](ui::TControl*, QPointF) { ++taps; };
    const QPoint p = view->GetIndexPoint(0, std::uint32_t(at));
    // Half the picture's 40 px across and half its 30 px down, well away from its edges.
    const QPointF onPicture(p.x() + 20, 15);
    EXPECT_EQ(view->HitKindAt(onPicture), 3);
    tap(float(onPicture.x()), float(onPicture.y()));
    now += 150;
    view->TapTick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickedId, view->GetObjectHandle(0)->Info.oiID);
    EXPECT_EQ(taps, 0);

    // Without eoObjectClick the object takes the tap silently.
    view->SetOptions({});
    now += 1000;
    tap(float(onPicture.x()), float(onPicture.y()));
    now += 150;
    view->TapTick();
    EXPECT_EQ(clicks, 1);
    // The tap is used up by the object even when nobody is told: it does not fall through to
    // OnDocTap.
    EXPECT_EQ(taps, 0);
}

TEST_F(ViewInputTest, FixedColumnsScrollSidewaysByTheirSteps)
{
    show(lines(120));
    view->SetFixColumnWidth(200);
    paint();
    ASSERT_TRUE(view->UsingFixColumnWidth());
    const int pitch = view->ColumnPitch();
    bool handled = false;
    view->MouseWheel(0, -120, handled);
    // Viewport().x() goes negative as the view scrolls right, hence the minus sign. One wheel
    // notch moves by half the distance between columns, the Right key by 8 px.
    EXPECT_EQ(-view->Viewport().x(), pitch / 2);
    std::uint16_t key = ui::vkRight;
    QChar ch;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(-view->Viewport().x(), pitch / 2 + 8);
    key = ui::vkHome;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(view->Viewport().x(), 0);

    // A horizontal drag scrolls by its movement; a fast one starts inertia to the right.
    now += 1000;
    press(250, 100);
    now += 40;
    move(230, 100);
    // The drag scrolls by its whole 20 px, with nothing taken off for the threshold.
    EXPECT_EQ(-view->Viewport().x(), 20);
    now += 60;
    release(130, 100); // 120 px in 100 ms
    EXPECT_TRUE(view->Swiping());
    runMotion(2);
    // 120 px in 100 ms is 1200 px/s, a first step of 12 px; 0.2 * (1 + 2 + ... + 60) = 0.2 * 1830
    // = 366. The last 100 px of the gesture came with the release and add to the speed only.
    EXPECT_EQ(-view->Viewport().x(), 20 + 366); // 12 px shrinking by 0.2: 60 steps
}

TEST_F(ViewInputTest, TheRecognisersLongPressSurvivesASmallDragAndLateTicksChangeNothing)
{
    show(QStringLiteral("<f0>one two three four five six seven<e0:0>"));
    int longPresses = 0;
    view->OnLongPressed = [&](ui::TControl*) { ++longPresses; };
    press(20, 5);
    now += 100;
    move(29, 5); // 9 px: no scroll, the long press still comes
    // Here the long press comes from the recogniser's own tick. The loop ends when the press is no
    // longer pending, or after ten ticks if it never fires, and then the count below fails.
    for (int i = 0; i < 10 && gestures->LongPressPending(); ++i) {
        now += 100;
        gestures->LongPressTick();
    }
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(view->Viewport().y(), 0);
    release(29, 5);

    // A bounce-back driven by late ticks ends where the on-time one does.
    show(lines(60));
    now += 1000;
    press(100, 20);
    for (int y = 40; y <= 220; y += 20) {
        now += 50;
        move(100, float(y));
    }
    const QPoint band = view->BouncingPos();
    EXPECT_EQ(band, QPoint(0, 40));
    now += 50;
    release(100, 220);
    // 25 ms cover twelve steps of 2 ms, and the 80 px band in the drag test was back after five,
    // so a single late tick is enough for 40 px.
    EXPECT_LE(runMotion(25), 1);
    EXPECT_EQ(view->BouncingPos(), QPoint(0, 0));
    EXPECT_FALSE(view->Bouncing());
}

TEST_F(ViewInputTest, AHostPressFollowsALinkAtOnce)
{
    show(QStringLiteral("<f0>Hello world, see the dictionary entry<e0:0>"));
    view->AddHyperLink(21, 30, QStringLiteral("dictionary"), 9);
    paint();
    int links = 0;
    view->OnHyperLink = [&](ui::TControl*, const THyperTextInfo*) { ++links; };
    const QPoint link = view->GetIndexPoint(0, 24);
    // The link opens with the press itself: no release, delay or TapTick() is needed, unlike a tap
    // with the mouse.
    view->ExternalMouseDown(float(link.x()) + 2, 5);
    EXPECT_EQ(links, 1);
    view->ExternalMouseUp(float(link.x()) + 2, 5);
    // A host drag pans without threshold.
    show(lines(60));
    view->ExternalMouseDown(100, 100);
    view->ExternalMouseMove(100, 97);
    // 3 px are enough here, while a mouse drag of 9 px does not scroll yet.
    EXPECT_EQ(view->Viewport().y(), 3);
    view->ExternalMouseUp(100, 97);
    // Works without a press before it; the word at the point is selected.
    view->ExternalDblClick(10, 5);
    EXPECT_GT(view->SelLength(), 0);
}

TEST_F(ViewInputTest, WordsSentencesAndMarksAtPoints)
{
    show(QStringLiteral("<f0>I like tea. She likes coffee.<p0:0>Tôi thích trà.<e0:0>"));
    // Points on the first line.
    const auto at = [&](int index) { return QPointF(view->GetIndexPoint(0, std::uint32_t(index)).x() + 2, 5); };
    std::int64_t index = 0;
    EXPECT_EQ(view->WordAtPos(at(3), &index), QStringLiteral("like"));
    // The index is that of the character under the point, not the start of the word, which is 2.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(view->CharIndexAt(at(3)), 3);
    QPoint range;
    // The second sentence runs from "S" at 12 to the full stop at 28, and the end is included. The
    // range may begin earlier with the space between the sentences, hence trimmed() here and the
    // upper bound on its start.
    EXPECT_EQ(view->SentenceAtPos(at(14), &range).trimmed(), QStringLiteral("She likes coffee."));
    EXPECT_LE(range.x(), 12);
    EXPECT_EQ(range.y(), 28);
    // Beyond the last line: no word, no index.
    EXPECT_EQ(view->WordAtPos(QPointF(10, 195), &index), QString());
    // A miss overwrites the index with -1, so the 3 from the call above does not linger.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(view->ParaIDAtPos(QPointF(10, 195)), -1);
    EXPECT_EQ(view->ParaIDAtPos(at(3)), 0);

    // MarkRange in either order marks both ends and skips the paragraph break.
    const std::int64_t cr = 29;
    ASSERT_EQ(view->GetText(cr, 1), QStringLiteral("\r"));
    // The ends arrive reversed, 31 and 27. The paragraph break is two characters, 29 and 30, so
    // 27, 28 and 31 get the mark.
    view->MarkRange(cr + 2, cr - 2);
    // One format byte per character, with the mark in the top bit. The pointer is used again after
    // ClearMarks(), so nothing that changes the text should be put in between.
    const std::uint8_t* f = view->FormatBuffer();
    for (std::int64_t i = cr - 3; i <= cr + 3; ++i) {
        const bool breakChar = i == cr || i == cr + 1;
        const bool inRange = i >= cr - 2 && i <= cr + 2;
        EXPECT_EQ((f[i] & 0x80) != 0, inRange && !breakChar) << i;
    }
    // The format index under a selection never carries the mark bit.
    view->SetSelText(cr - 3, cr);
    // The selection covers 26 to 28, and 27 and 28 carry the mark, so the bit has to be taken off
    // before the index is returned.
    EXPECT_EQ(view->SelFormatID(), 0);
    view->ClearMarks();
    for (std::int64_t i = 0; i < view->TextLength(); ++i)
        EXPECT_EQ(f[i] & 0x80, 0) << i;
}

TEST_F(ViewInputTest, ALongPressAfterTheViewWasFreedReachesNothing)
{
    show(QStringLiteral("<f0>one two<e0:0>"));
    int longPresses = 0;
    view->OnLongPressed = [&](ui::TControl*) { ++longPresses; };
    // Leaves a long press pending in the recogniser, which lives longer than the view.
    press(10, 5);
    delete view;
    view = nullptr;
    now += 700;
    // The press would be due by now. With the view deleted, the tick must neither call into it nor
    // reach the screen's handler.
    gestures->LongPressTick();
    EXPECT_EQ(longPresses, 0);
}

TEST_F(ViewInputTest, AHighlightInThePageLayoutShowsThePageItCoversMost)
{
    show(lines(60));
    view->SetViewByPage(true);
    paint();
    ASSERT_GE(view->PageCount(), 3);
    // Pages are counted from 1 in the view but from 0 in the engine's list.
    const auto pageStart = [&](int page) { return std::int64_t(view->Engine()->eiPages->Items(page - 1)->Index); };
    int changes = 0;
    view->OnPageChanged = [&](ui::TControl*) { ++changes; };

    // Wholly on page 2.
    view->SetHighlight(pageStart(2) + 3, pageStart(2) + 10, true);
    EXPECT_EQ(view->PageIndex(), 2);
    // Going from page 1 to page 2 is reported as one change.
    EXPECT_EQ(changes, 1);
    // Two characters on page 2, many on page 3: page 3. The ends come in either order.
    view->SetHighlight(pageStart(4) - 20, pageStart(3) - 2, true);
    EXPECT_EQ(view->PageIndex(), 3);
    // Many on page 1, two on page 2: page 1.
    view->SetHighlight(pageStart(2) + 1, 5, true);
    EXPECT_EQ(view->PageIndex(), 1);
    // The ends were passed as (start of page 2 + 1, 5); the smaller one is stored as the start.
    EXPECT_EQ(view->Engine()->eiHighStart, 5);
    // Equal ends clear the highlight and leave the page.
    view->SetHighlight(40, 40, true);
    EXPECT_EQ(view->PageIndex(), 1);
    EXPECT_EQ(view->Engine()->eiHighStart, view->Engine()->eiHighEnd);
}

TEST_F(ViewInputTest, EdgesPullTheBandSidewaysAndHandlesScrollTheView)
{
    show(lines(120));
    view->SetFixColumnWidth(200);
    paint();
    // Fixed columns at their left end: a drag to the right pulls the band, the release lets go.
    press(20, 100);
    for (int x = 40; x <= 220; x += 20) {
        now += 50;
        move(float(x), 100);
    }
    EXPECT_EQ(view->Viewport().x(), 0);
    // A pull of 200 px shows a band of 40 px, sideways just as it does downwards.
    EXPECT_EQ(view->BouncingPos(), QPoint(40, 0));
    now += 50;
    release(220, 100);
    runMotion(2);
    EXPECT_EQ(view->BouncingPos(), QPoint(0, 0));

    // The scrolling layout: an end handle dragged near the bottom edge scrolls down by 44 px.
    view->SetFixColumnWidth(0);
    view->SetAutoShowSelectors(true);
    view->SetSelText(0, 10);
    paint();
    controls::TSelectionControl* end = nullptr;
    for (ui::TControl* c : view->Controls())
        if (auto* h = dynamic_cast<controls::TSelectionControl*>(c))
            end = h; // the second one made is the end handle
    ASSERT_NE(end, nullptr);
    // The handle's top is put 30 px above the bottom edge, at y = 170 in a view 200 px high.
    end->SetPosition(100, float(view->Height()) - 30);
    end->OnTrack(end);
    EXPECT_EQ(view->Viewport().y(), 44);
    // Set when tracking scrolls the view and cleared by OnChange, so a test or caller that tracks
    // a handle has to finish with OnChange.
    EXPECT_TRUE(end->DisableMoving);
    end->OnChange(end);
    EXPECT_FALSE(end->DisableMoving);
    EXPECT_GT(view->SelLength(), 10);
}

TEST_F(ViewInputTest, RandomInputKeepsTheViewInItsBoundsAndEveryMotionComesToRest)
{
    QString text;
    for (int k = 0; k < 40; ++k)
        text += QStringLiteral("<f0>Câu %1: the quick brown fox nhảy qua con chó<p0:0>").arg(k);
    show(text + QStringLiteral("<f0>end<e0:0>"));
    view->AddHyperLink(10, 20, QStringLiteral("link"), 1);
    view->InsertComment(60, 70, 2, QStringLiteral("a comment"));
    view->SetAutoShowSelectors(true);
    // A fixed seed, and std::mt19937 gives the same numbers everywhere, so a failure can be
    // repeated. Adding or removing a draw below changes the whole sequence after it.
    std::mt19937 rng(20261231);
    // For a range of 300 this gives -40 to 339, so some points lie outside the view on either
    // side. The remainder is made an int before 40 is taken off, as an unsigned value would wrap
    // round.
    auto coord = [&](int range) { return float(int(rng() % unsigned(range + 80)) - 40); };
    const std::uint16_t keys[] = {ui::vkPrior, ui::vkNext, ui::vkHome, ui::vkEnd, ui::vkUp, ui::vkDown,
                                  ui::vkLeft, ui::vkRight, ui::vkA + 2};
    for (int i = 0; i < 3000; ++i) {
        now += rng() % 120;
        const float x = coord(300), y = coord(200);
        // The events come in no sensible order on purpose: releases without a press, double clicks
        // out of nowhere, layout changes during a drag. Of twelve draws two press, three move and
        // two release on average, so drags do form.
        switch (rng() % 12) {
        case 0: case 1: press(x, y, (rng() % 5 == 0) ? ui::TShiftState(ui::ssDouble) : 0); break;
        case 2: case 3: case 4: move(x, y); break;
        case 5: case 6: release(x, y); break;
        case 7: {
            bool handled = false;
            view->MouseWheel(0, (rng() % 2) ? 120 : -120, handled);
            break;
        }
        case 8: {
            std::uint16_t key = keys[rng() % std::size(keys)];
            QChar ch;
            view->KeyDown(key, ch, (rng() % 3 == 0) ? ui::TShiftState(ui::ssCtrl) : 0);
            break;
        }
        case 9: view->SwipeTick(); view->TapTick(); break;
        case 10: view->DblClick(); break;
        default:
            // A quarter of these draws switch the page layout, a quarter of the rest (3 in 16) the
            // fixed columns, and the remaining 9 in 16 paint.
            if (rng() % 4 == 0)
                view->SetViewByPage(!view->ViewByPage());
            else if (rng() % 4 == 0)
                view->SetFixColumnWidth(view->UsingFixColumnWidth() ? 0 : 200);
            else
                paint();
            break;
        }
        ASSERT_GE(view->Viewport().y(), 0);
        // max() keeps the upper bound at 0 should MaxVScroll() be negative.
        ASSERT_LE(view->Viewport().y(), std::max(0, view->MaxVScroll()));
        ASSERT_LE(std::abs(view->BouncingPos().x()), 80);
        ASSERT_LE(std::abs(view->BouncingPos().y()), 80);
        ASSERT_LE(view->SelStart() + view->SelLength(), std::int64_t(view->TextLength()));
    }
    // The last random event may have left a drag open; the release ends it, so that only a motion
    // running by itself is left to wait for.
    release(0, 0);
    // A result below the cap means the loop ended because the motion came to rest.
    EXPECT_LT(runMotion(2, 100000), 100000);
    EXPECT_FALSE(view->Swiping());
    EXPECT_FALSE(view->Bouncing());
}

TEST_F(ViewInputTest, EventsRoutedByTheFormReachTheView)
{
    show(QStringLiteral("<f0>Hello world, good morning<e0:0>"));
    int taps = 0, words = 0;
    view->OnDocTap = [&](ui::TControl*, QPointF) { ++taps; };
    view->OnTextClick = [&](ui::TControl*) { ++words; };
    // The view fills the form from (0, 0), so a point in the view is the same point on the form.
    // Index 14 is inside "good", which starts at 13.
    const QPointF p(view->GetIndexPoint(0, 14).x() + 2, 5);
    form->HandleMouseDown(ui::TMouseButton::Left, 0, p);
    now += 40;
    form->HandleMouseUp(ui::TMouseButton::Left, 0, p);
    now += 120;
    view->TapTick();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(view->IsFocused());
    // A double click through the form selects the word.
    now += 1000;
    form->HandleMouseDown(ui::TMouseButton::Left, 0, p);
    form->HandleMouseUp(ui::TMouseButton::Left, 0, p);
    now += 30;
    // DblClick() is not called in this test: the form itself has to pass the double click on to
    // the view.
    form->HandleMouseDown(ui::TMouseButton::Left, ui::ssDouble, p, true);
    form->HandleMouseUp(ui::TMouseButton::Left, ui::ssDouble, p);
    now += 200;
    view->TapTick();
    EXPECT_EQ(words, 1);
    // The first click of the pair would have been a second tap; the double click dropped it.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(view->GetText(view->SelStart(), view->SelLength()), QStringLiteral("good"));
}

TEST_F(ViewInputTest, ASoundIsItsOwnHitKindAndClickingAnotherObjectStopsIt)
{
    view->SetFormatText(QStringLiteral("<f0>Listen  and look <e0:0>"));
    // A linked sound (its data comes from the screen) at index 7, a picture at the end.
    TObjectInfo rec;
    rec.oiStyle = osSound;
    rec.oiLink = true;
    rec.oiWidth = 28;
    rec.oiHeight = 28;
    auto sound = std::make_unique<TObjectItem>(view->Engine(), rec, QByteArray());
    // The object list takes over the unique_ptr, so a plain pointer is kept for the checks below.
    // It is valid only while the object stays in the list.
    TObjectItem* soundItem = sound.get();
    ASSERT_TRUE(view->Engine()->eiObjects->AddNewObject(std::move(sound)));
    const char16_t placeholder = 1;
    // In the text an object is one placeholder character, inserted with the object's id. Index 7
    // is the second of the two spaces after "Listen".
    ASSERT_TRUE(view->Engine()->eiBuffers->InsertChar(&placeholder, soundItem->Id(), 1, 7));
    // Moves the engine's index to the end first; the picture is expected below as the last
    // character of the text.
    view->Engine()->eiIndex = view->TextLength();
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkGreen);
    view->AppendImageFromBitmap(picture);
    view->Refresh();
    paint();
    ASSERT_EQ(view->ObjectCount(), 2);

    std::vector<std::uint8_t> clicked;
    view->OnObjClick = [&](ui::TControl*, void*, TObjectInfo* info) { clicked.push_back(info->oiID); };
    const QPointF onSound(view->GetIndexPoint(0, 7).x() + 10, 12);
    EXPECT_EQ(view->HitKindAt(onSound), 4);
    tap(float(onSound.x()), float(onSound.y()));
    now += 150;
    view->TapTick();
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], soundItem->Id());
    // The tap opens the sound, which gives the second tap below something to close.
    EXPECT_TRUE(soundItem->IsOpen);

    const std::uint32_t pictureAt = view->TextLength() - 1;
    const QPointF onPicture(view->GetIndexPoint(0, pictureAt).x() + 20, 15);
    EXPECT_EQ(view->HitKindAt(onPicture), 3);
    now += 1000;
    tap(float(onPicture.x()), float(onPicture.y()));
    now += 150;
    view->TapTick();
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_FALSE(soundItem->IsOpen); // the sound that played was reset first
}

TEST_F(ViewInputTest, AnObjectIsHitWhereItIsDrawnInAScrolledView)
{
    view->SetFormatText(lines(30));
    view->Engine()->eiIndex = view->TextLength();
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    view->AppendImageFromBitmap(picture);
    view->Refresh();
    // Scrolled to the very end, so that screen and document coordinates differ and a hit test that
    // mixed them up would miss the picture.
    view->SetOriginY(view->MaxVScroll());
    paint();
    ASSERT_GT(view->Viewport().y(), 0);
    // The picture stands on the last line; find it on screen by its colour.
    const QImage shown = paint();
    QPoint found(-1, -1);
    // Rows are searched from the top and each from the left, so the first blue pixel is the
    // picture's top left corner; 5 px right and down from it is inside its 40 by 30 px.
    for (int y = 0; y < shown.height() && found.x() < 0; ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(0, 0, 255)) {
                found = QPoint(x + 5, y + 5);
                break;
            }
    ASSERT_GE(found.x(), 0);
    EXPECT_EQ(view->HitKindAt(QPointF(found)), 3);
    int clicks = 0;
    view->OnObjClick = [&](ui::TControl*, void*, TObjectInfo*) { ++clicks; };
    tap(float(found.x()), float(found.y()));
    now += 150;
    view->TapTick();
    EXPECT_EQ(clicks, 1);
}
