// The document view's answers to synthetic taps, drags, swipes, double clicks, long presses,
// the wheel and keys, on a driven clock; and its text access.

#include "editor/document_view.h"

#include "editor/document_selection.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/font_engine.h"

#include "base/input/gesture.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lumora;
using namespace lumora::editor;

namespace {

// A view on a form, on the fixed-metrics engine and a driven clock.
class ViewInputTest : public ::testing::Test {
protected:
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

    void press(float x, float y, ui::TShiftState s = 0) { view->MouseDown(ui::TMouseButton::Left, s, x, y); }
    void move(float x, float y) { view->MouseMove(0, x, y); }
    void release(float x, float y, ui::TShiftState s = 0) { view->MouseUp(ui::TMouseButton::Left, s, x, y); }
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
            now += late;
            view->SwipeTick();
            ++ticks;
        }
        return ticks;
    }

    std::int64_t now = 100000;
    TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    TDocumentView* view = nullptr;
    std::unique_ptr<base::TGestureRecognizer> gestures;
};

} // namespace

TEST_F(ViewInputTest, ATapOnTextFiresOnceAfterTheDelayAndALinkTapFiresTheLink)
{
    show(QStringLiteral("<f0>Hello world, see the dictionary entry here<e0:0>"));
    // "dictionary" is a link (characters 21..30).
    view->AddHyperLink(21, 30, QStringLiteral("dictionary"), 7);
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

    const QPoint hello = view->GetIndexPoint(0, 1);
    tap(float(hello.x()) + 2, 5);
    now += 50;
    view->TapTick(); // too early: the tap waits for its 100 ms
    EXPECT_EQ(taps, 0);
    now += 60;
    view->TapTick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tapPoint, QPointF(hello.x() + 2, 5));
    view->TapTick();
    EXPECT_EQ(taps, 1);

    const QPoint link = view->GetIndexPoint(0, 24);
    tap(float(link.x()) + 2, 5);
    now += 200;
    view->TapTick();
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
    const QPoint good = view->GetIndexPoint(0, 11);
    const float x = float(good.x()) + 3;

    tap(x, 5);
    now += 30;
    press(x, 5, ui::ssDouble);
    view->DblClick();
    release(x, 5, ui::ssDouble);
    now += 200;
    view->TapTick();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(words, 1);
    EXPECT_EQ(view->GetText(view->SelStart(), view->SelLength()), QStringLiteral("good"));
    EXPECT_EQ(view->SelStart(), 10);
    EXPECT_EQ(view->SelLength(), 4);

    // A second double click within 500 ms of the first does nothing.
    const QPoint teacher = view->GetIndexPoint(0, 24);
    now += 100;
    press(float(teacher.x()) + 3, 5);
    press(float(teacher.x()) + 3, 5, ui::ssDouble);
    view->DblClick();
    EXPECT_EQ(words, 1);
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
    EXPECT_EQ(runMotion(2), 0);

    // Pulled 500 px beyond the top: the band shows 80 px and goes back in five steps.
    view->SetOriginY(0);
    now += 2000;
    press(100, 20);
    for (int y = 40; y <= 520; y += 20) {
        now += 50;
        move(100, float(y));
    }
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
    auto swipe = [&] {
        view->SetOriginY(0);
        now += 5000;
        press(100, 180);
        now += 50;
        move(100, 130);
        now += 50;
        release(100, 80); // 100 px up in 100 ms: 1000 px/s, a step of 10 px
    };
    swipe();
    ASSERT_TRUE(view->Swiping());
    const int ticks = runMotion(2);
    EXPECT_FALSE(view->Swiping());
    EXPECT_EQ(ticks, 50); // 10 px shrinking by 0.2 a step
    const int onTime = view->Viewport().y();
    // The drag itself scrolled 50 px; inertia 10 + 9.8 + ... + 0.2 = 255 px more.
    EXPECT_EQ(onTime, 50 + 255);

    // Ticks 20 ms late: the same rest position, in a tenth of the ticks.
    swipe();
    EXPECT_LE(runMotion(20), 6);
    EXPECT_EQ(view->Viewport().y(), onTime);

    // Inertia stops at the scroll limit.
    view->SetOriginY(view->MaxVScroll() - 30);
    now += 5000;
    press(100, 180);
    now += 50;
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
    view->LongPress();
    move(float(five.x()) + 1, 5);
    release(float(five.x()) + 1, 5);
    EXPECT_EQ(view->SelStart(), 4);
    EXPECT_EQ(view->SelLength(), 16);

    int longPresses = 0;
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
    view->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(view->Viewport().y(), 16);
    std::uint16_t key = ui::vkDown;
    QChar ch;
    view->KeyDown(key, ch, 0);
    EXPECT_EQ(view->Viewport().y(), 32);
    key = ui::vkNext;
    view->KeyDown(key, ch, 0);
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
    view->WordRangeAtPos(1, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);
}
