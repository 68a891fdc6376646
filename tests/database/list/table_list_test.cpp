// The table list control, driven by synthetic pointer, wheel and key events and rendered
// into a QImage.

#include "database/list/table_list.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::database;

namespace {

// A table of `rows` words ("word1" ...), records in `deleted` marked deleted, shown by a
// 200-pixel-high list of 20-pixel rows (10 visible) on a form.
struct ListFixture {
    QTemporaryDir dir;
    TODFObj obj;
    ui::TForm form;
    TODFList* list = nullptr;
    std::uint32_t clock = 1000;
    base::TGestureRecognizer gesture{nullptr, [this] { return clock; }};

    explicit ListFixture(int rows, std::initializer_list<int> deleted = {}, float width = 200)
    {
        const QString path = dir.filePath("L.odf");
        {
            auto st = std::make_unique<TODFStructure>();
            st->Add(ftString, "WORD", 20);
            st->UpdatePosition();
            TODFFile t(path, std::move(st));
            for (int r = 1; r <= rows; ++r) {
                t.AppendBlank();
                t.setFs("WORD", QByteArray("word") + QByteArray::number(r));
                for (int d : deleted)
                    if (d == r) t.SetDeleted(true);
            }
            t.Flush();
        }
        obj.SetFilename(path);
        obj.SetActive(true);
        form.SetBounds(0, 0, width + 40, 300);
        list = new TODFList(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, width, 200);
        list->SetGestureRecognizer(&gesture);
        list->SetItemHeight(20);
        list->SetFieldname("WORD");
        list->SetODF(&obj);
    }

    void press(float y, ui::TShiftState shift = 0) { list->MouseDown(ui::TMouseButton::Left, shift, 50, y); }
    void move(float y) { list->MouseMove(0, 50, y); }
    void release(float y, ui::TShiftState shift = 0) { list->MouseUp(ui::TMouseButton::Left, shift, 50, y); }
    void click(float y, ui::TShiftState shift = 0)
    {
        press(y, shift);
        clock += 50;
        release(y, shift);
        clock += 600; // no double touch with the next click
    }
    void key(std::uint16_t k, ui::TShiftState shift = 0)
    {
        QChar c;
        list->KeyDown(k, c, shift);
    }
};

// Whether some pixel of the row's bitmap comes close to the colour (text is antialiased).
bool rowHasColor(const QImage& img, QColor want, int tolerance)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                std::abs(c.blue() - want.blue()) <= tolerance && c.alpha() > 200)
                return true;
        }
    return false;
}

} // namespace

TEST(TableList, RowsAndCache)
{
    ListFixture f(100);
    EXPECT_EQ(f.list->RowCount(), 100u);
    EXPECT_EQ(f.list->RowHeight(), 20);
    EXPECT_EQ(f.list->VisibleRows(), 10);
    EXPECT_EQ(f.list->CachedRows(), 12);
    EXPECT_EQ(f.list->TopIndex(), 1u);
    EXPECT_EQ(f.list->CachedRow(0)->FIndex, 1u);
    EXPECT_EQ(f.list->ItemRect(3), QRectF(0, 40, 200, 20));
    // Scrolling by k rows renders only the k rows that came into view.
    const int before = f.list->RowRenders();
    f.list->SetTopIndex(4);
    EXPECT_EQ(f.list->TopIndex(), 4u);
    EXPECT_EQ(f.list->Origin(), 60);
    EXPECT_EQ(f.list->RowRenders() - before, 3);
    EXPECT_EQ(f.list->CachedRow(0)->FIndex, 4u);
    f.list->RefreshContent(); // nothing changed: nothing drawn
    EXPECT_EQ(f.list->RowRenders() - before, 3);
    f.list->SetTopIndex(1000); // clamped to the last full window
    EXPECT_EQ(f.list->TopIndex(), 91u);
    EXPECT_EQ(f.list->ItemRect(91).top(), 0);
}

TEST(TableList, ItemHeightZeroIsMeasuredAndNeverZero)
{
    ListFixture f(5);
    f.list->SetItemHeight(0);
    EXPECT_GE(f.list->RowHeight(), 1);
    f.list->SetItemHeight(-5);
    EXPECT_EQ(f.list->ItemHeight(), 0);
    EXPECT_GE(f.list->RowHeight(), 1);
}

TEST(TableList, RubberBandWhenEverythingFits)
{
    ListFixture f(3);
    f.press(10);
    f.move(60);
    f.move(110); // 100 pixels past the top
    EXPECT_EQ(f.list->Overshoot(), 20);
    EXPECT_EQ(f.list->TopIndex(), 1u);
    EXPECT_EQ(f.list->Origin(), 0);
    f.move(410); // 400 pixels: held at 80
    EXPECT_EQ(f.list->Overshoot(), 80);
    f.release(410);
    EXPECT_TRUE(f.list->Bouncing());
    EXPECT_TRUE(f.list->MotionTimer()->Enabled());
    std::vector<int> steps;
    while (f.list->Bouncing() && steps.size() < 100) {
        f.list->AdvanceMotion(1);
        steps.push_back(f.list->Overshoot());
    }
    EXPECT_EQ(steps, (std::vector<int>{64, 48, 32, 16, 0}));
    EXPECT_FALSE(f.list->MotionTimer()->Enabled());
    // Upwards too, and a small overshoot still comes to rest.
    f.press(100);
    f.move(90);
    EXPECT_EQ(f.list->Overshoot(), -2);
    f.release(90);
    f.list->AdvanceMotion(10);
    EXPECT_EQ(f.list->Overshoot(), 0);
    EXPECT_FALSE(f.list->Bouncing());
}

TEST(TableList, DragScrollsAndOvershootsAtTheEnd)
{
    ListFixture f(100);
    int topChanges = 0, originChanges = 0;
    f.list->OnTopChanged = [&](ui::TObject*) { ++topChanges; };
    f.list->OnOriginChanged = [&](ui::TObject*) { ++originChanges; };
    f.press(150);
    f.move(130);
    f.move(105); // 45 pixels up
    EXPECT_EQ(f.list->Origin(), 45);
    EXPECT_EQ(f.list->TopIndex(), 3u);
    EXPECT_EQ(f.list->Overshoot(), 0);
    EXPECT_EQ(topChanges, 2);
    EXPECT_EQ(originChanges, 2);
    f.release(105);
    EXPECT_FALSE(f.list->Bouncing());
    f.list->SetTopIndex(91);
    f.press(150);
    f.move(50); // 100 pixels beyond the end
    EXPECT_EQ(f.list->Origin(), 1800);
    EXPECT_EQ(f.list->Overshoot(), -20);
}

TEST(TableList, FlickContinuesAsASwipeThatStops)
{
    ListFixture f(1000);
    f.press(300);
    f.clock += 100;
    f.move(200);
    f.move(100); // 200 pixels up in 100 ms: -2000 pixels a second
    f.release(100);
    EXPECT_EQ(f.list->Origin(), 200);
    ASSERT_TRUE(f.list->Swiping());
    EXPECT_DOUBLE_EQ(f.list->SwipeDistance(), 20);
    f.list->AdvanceMotion(1);
    EXPECT_EQ(f.list->Origin(), 220);
    f.list->AdvanceMotion(1);
    EXPECT_EQ(f.list->Origin(), 240); // 19.8 rounds to 20
    f.list->AdvanceMotion(1000);
    EXPECT_FALSE(f.list->Swiping());
    EXPECT_FALSE(f.list->MotionTimer()->Enabled());
    // 20 + 19.8 + ... + 0.2: about 1010 pixels in all.
    EXPECT_NEAR(double(f.list->Origin()), 200 + 1010, 60);
    // A press stops a running swipe at once.
    f.press(300);
    f.clock += 50;
    f.move(50);
    f.release(50);
    ASSERT_TRUE(f.list->Swiping());
    f.press(50);
    EXPECT_FALSE(f.list->Swiping());
    f.release(50);
}

TEST(TableList, SelectionByTapsAndShift)
{
    ListFixture f(50);
    f.list->SetMutilSelect(true);
    std::vector<std::uint32_t> changes;
    f.list->OnPosChange = [&](TODFList*, std::uint32_t p) { changes.push_back(p); };
    f.click(45); // row 3
    EXPECT_EQ(f.list->SelIndex(), 3u);
    f.click(125, ui::ssShift); // row 7
    EXPECT_EQ(f.list->SelCount(), 5u);
    EXPECT_EQ(f.list->SelStart(), 3u);
    EXPECT_EQ(f.list->SelEnd(), 7u);
    f.click(25, ui::ssShift); // row 2: the nearer end moves
    EXPECT_EQ(f.list->SelStart(), 2u);
    EXPECT_EQ(f.list->SelEnd(), 7u);
    f.click(85); // row 5: the range is dropped
    EXPECT_EQ(f.list->SelCount(), 0u);
    EXPECT_EQ(f.list->SelIndex(), 5u);
    f.click(85); // the same row again: nothing
    EXPECT_EQ(changes, (std::vector<std::uint32_t>{3, 7, 2, 5}));
    f.list->SelectRange(0, 1000);
    EXPECT_EQ(f.list->SelStart(), 1u);
    EXPECT_EQ(f.list->SelEnd(), 50u);
    EXPECT_EQ(f.list->SelIndex(), 50u);
    EXPECT_EQ(f.list->SelCount(), 50u);
}

TEST(TableList, SelIndexAndKeys)
{
    ListFixture f(100);
    f.list->SetSelIndex(500);
    EXPECT_EQ(f.list->SelIndex(), 100u);
    EXPECT_EQ(f.list->TopIndex(), 91u);
    f.key(ui::vkHome);
    EXPECT_EQ(f.list->SelIndex(), 1u);
    EXPECT_EQ(f.list->TopIndex(), 1u);
    for (int i = 0; i < 10; ++i) f.key(ui::vkDown);
    EXPECT_EQ(f.list->SelIndex(), 11u);
    EXPECT_EQ(f.list->TopIndex(), 2u); // the window followed one row
    f.key(ui::vkNext);
    EXPECT_EQ(f.list->SelIndex(), 21u);
    EXPECT_EQ(f.list->TopIndex(), 12u);
    f.key(ui::vkPrior);
    EXPECT_EQ(f.list->SelIndex(), 11u);
    EXPECT_EQ(f.list->TopIndex(), 2u);
    f.key(ui::vkUp);
    f.key(ui::vkUp);
    EXPECT_EQ(f.list->SelIndex(), 9u);
    EXPECT_EQ(f.list->TopIndex(), 2u);
    f.key(ui::vkEnd);
    EXPECT_EQ(f.list->SelIndex(), 100u);
    EXPECT_EQ(f.list->TopIndex(), 91u);
    std::uint16_t other = 'A';
    QChar c;
    f.list->KeyDown(other, c, 0);
    EXPECT_EQ(other, 'A'); // not handled, not consumed
    bool handled = false;
    f.list->SetTopIndex(10);
    f.list->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(f.list->TopIndex(), 11u);
    handled = false;
    f.list->MouseWheel(0, 120, handled);
    EXPECT_EQ(f.list->TopIndex(), 10u);
}

TEST(TableList, RendersRowsAtAnyWidth)
{
    ListFixture f(30, {}, 1500);
    f.list->SetSelIndex(2);
    const QImage image = f.form.PaintToImage();
    ASSERT_FALSE(image.isNull());
    // Row 2 (y 20-40) is filled with the highlight colour (navy) right across the list.
    EXPECT_EQ(image.pixelColor(1400, 30), QColor(0, 0, 128));
    EXPECT_EQ(image.pixelColor(100, 30), QColor(0, 0, 128));
    EXPECT_NE(image.pixelColor(1400, 10), QColor(0, 0, 128));
    // Scrolled by 10 pixels, the highlight moves up with it.
    f.list->SetOrigin(10);
    const QImage scrolled = f.form.PaintToImage();
    EXPECT_EQ(scrolled.pixelColor(100, 12), QColor(0, 0, 128));
    EXPECT_NE(scrolled.pixelColor(100, 32), QColor(0, 0, 128));
}

TEST(TableList, DeletedRecordsAreSilverEvenWhenSelected)
{
    ListFixture f(5, {3});
    f.list->OnGetItemContent = [](TODFList*, std::uint32_t, QString& s) { s = "WWWWWWWWWW"; };
    f.list->Refresh();
    f.list->SetSelIndex(3);
    const TODFListItem* deletedRow = f.list->CachedRow(2);
    ASSERT_EQ(deletedRow->FIndex, 3u);
    EXPECT_TRUE(deletedRow->State);
    EXPECT_TRUE(rowHasColor(deletedRow->FBitmap, QColor(192, 192, 192), 8));
    EXPECT_FALSE(rowHasColor(deletedRow->FBitmap, QColor(255, 255, 255), 30));
    f.list->SetSelIndex(2);
    const TODFListItem* liveRow = f.list->CachedRow(1);
    ASSERT_EQ(liveRow->FIndex, 2u);
    EXPECT_TRUE(rowHasColor(liveRow->FBitmap, QColor(255, 255, 255), 8));
    EXPECT_TRUE(rowHasColor(f.list->CachedRow(2)->FBitmap, QColor(192, 192, 192), 8));
}

TEST(TableList, ATableGoingAwayEmptiesTheList)
{
    auto f = std::make_unique<ListFixture>(5);
    f->obj.SetActive(false);
    f->list->Refresh();
    EXPECT_EQ(f->list->RowCount(), 0u);
    (void)f->form.PaintToImage();
    f->list->SetSelIndex(3); // no rows: nothing
    EXPECT_EQ(f->list->SelIndex(), 1u);
}

// The timer advances by the time that passed: one late tick does the steps it missed.
TEST(TableList, ALateTickCatchesUp)
{
    ListFixture f(3);
    f.press(10);
    f.move(410);
    f.release(410);
    ASSERT_EQ(f.list->Overshoot(), 80);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 30) {
    }
    f.list->MotionTimer()->OnTimer(f.list->MotionTimer());
    EXPECT_EQ(f.list->Overshoot(), 0);
    EXPECT_FALSE(f.list->Bouncing());
    EXPECT_FALSE(f.list->MotionTimer()->Enabled());
}

// A flick that reaches the end of the list ends there, however much speed it had left.
TEST(TableList, ASwipeEndsAtTheEndOfTheList)
{
    ListFixture f(100);
    f.press(300);
    f.clock += 20;
    f.move(100); // 200 pixels in 20 ms: 10,000 pixels a second, a swipe of 500 steps
    f.release(100);
    ASSERT_TRUE(f.list->Swiping());
    f.list->AdvanceMotion(40);
    EXPECT_EQ(f.list->Origin(), 1800);
    EXPECT_FALSE(f.list->Swiping());
    EXPECT_FALSE(f.list->MotionTimer()->Enabled());
    // With every row in view a flick has nothing to scroll and stops at its first step.
    ListFixture few(3);
    few.press(150);
    few.clock += 20;
    few.move(40);
    few.release(40);
    ASSERT_TRUE(few.list->Swiping());
    few.list->AdvanceMotion(1);
    EXPECT_FALSE(few.list->Swiping());
}

// Ticks that come sooner than 2 ms apart do not run the motion ahead of the clock.
TEST(TableList, EarlyTicksWaitForTheClock)
{
    ListFixture f(3);
    f.press(10);
    f.move(410);
    QElapsedTimer since;
    since.start(); // started before the motion, so it never shows less time than passed
    f.release(410);
    ASSERT_EQ(f.list->Overshoot(), 80);
    for (int i = 0; i < 4; ++i) f.list->MotionTimer()->OnTimer(f.list->MotionTimer());
    const int stepsDone = (80 - f.list->Overshoot()) / 16;
    EXPECT_LE(stepsDone, since.elapsed() / 2);
}

// The same through the form, as the window's events arrive.
TEST(TableList, EventsRoutedByTheForm)
{
    ListFixture f(50);
    f.form.HandleMouseDown(ui::TMouseButton::Left, 0, QPointF(60, 45));
    f.clock += 40;
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, QPointF(60, 45));
    EXPECT_EQ(f.list->SelIndex(), 3u);
    f.form.HandleMouseWheel(0, -120, QPointF(60, 45));
    EXPECT_EQ(f.list->TopIndex(), 2u);
    f.clock += 1000;
    f.form.HandleMouseDown(ui::TMouseButton::Left, 0, QPointF(60, 150));
    f.form.HandleMouseMove(ui::ssLeft, QPointF(60, 120));
    f.form.HandleMouseMove(ui::ssLeft, QPointF(60, 100));
    f.clock += 400; // too slow for a swipe
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, QPointF(60, 100));
    EXPECT_EQ(f.list->Origin(), 20 + 50);
    EXPECT_FALSE(f.list->Swiping());
    const QImage image = f.form.PaintToImage();
    // Row 3, selected, now stands at 40 - 70 = -30 .. -10: off the top; row 4 at -10 .. 10.
    EXPECT_NE(image.pixelColor(100, 5), QColor(0, 0, 128));
    f.list->SetSelIndex(4);
    EXPECT_EQ(f.form.PaintToImage().pixelColor(100, 5), QColor(0, 0, 128));
}

TEST(TableList, ScrollBarSetsTheTopRow)
{
    ListFixture f(100);
    const QRectF thumb = f.list->ScrollThumb();
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_EQ(thumb.right(), 200);
    EXPECT_EQ(thumb.top(), 0);
    EXPECT_EQ(thumb.height(), 20); // 200 of 2000 pixels
    // The thumb is the thin scroll bar's, at the right edge.
    ui::TSmallScrollBar* bar = f.list->Scrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->BoundsRect(), QRectF(194, 0, 6, 200));
    // Dragging the thumb to the bottom of the track shows the last rows.
    bar->MouseDown(ui::TMouseButton::Left, 0, 4, thumb.top() + 5);
    bar->MouseMove(0, 4, 200 - 20 + 5);
    EXPECT_EQ(f.list->TopIndex(), 91u);
    bar->MouseMove(0, 4, 90 + 5); // half way
    EXPECT_EQ(f.list->TopIndex(), 46u);
    bar->MouseUp(ui::TMouseButton::Left, 0, 4, 95);
    EXPECT_EQ(f.list->SelIndex(), 1u); // no tap on a row
    EXPECT_EQ(f.list->ScrollThumb().top(), 90);
    // Scrolling the list moves the bar along.
    f.list->SetTopIndex(1);
    EXPECT_EQ(bar->Value(), 0);
    ListFixture few(3);
    EXPECT_TRUE(few.list->ScrollThumb().isEmpty());
    EXPECT_FALSE(few.list->Scrollbar()->Visible());
}

namespace {

// An image list of square frames of one colour each, side by side.
void FillSquares(base::TDEXImage& list, int side, const std::vector<QColor>& colours)
{
    QImage img(side * int(colours.size()), side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    for (int i = 0; i < int(colours.size()); ++i) p.fillRect(QRect(i * side, 0, side, side), colours[i]);
    p.end();
    auto dib = std::make_unique<base::TDibObject>(false);
    dib->AssignBitmap(img);
    list.DEXBitmap()->SetDEX(std::move(dib));
    list.SetCount(int(colours.size()));
}

} // namespace

TEST(TableList, LeadingAndTrailingIconsComeFromImageLists)
{
    ListFixture f(5);
    base::TDEXImage lead, trail;
    FillSquares(lead, 30, {QColor(255, 0, 0)});
    FillSquares(trail, 10, {QColor(255, 0, 0), QColor(0, 255, 0)});
    f.list->SetItemHeight(0);
    f.list->SetIcons(&lead);
    EXPECT_GE(f.list->RowHeight(), 30); // raised to the icons' height
    f.list->SetItemHeight(40);
    f.list->SetTrailIcons(&trail);
    std::vector<std::uint32_t> asked;
    f.list->OnGetTrailIconIndex = [&](TODFList*, std::uint32_t row, int& idx) {
        asked.push_back(row);
        idx = row == 2 ? 1 : 0;
    };
    f.list->Refresh();
    EXPECT_EQ(asked.size(), 5u);
    const QImage image = f.form.PaintToImage();
    // Row 2 (y 40..80): the leading icon at the left edge, centred (y 45..75) ...
    EXPECT_EQ(image.pixelColor(2, 40 + 7), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(2, 40 + 3), QColor(255, 0, 0));
    // ... and trailing frame 1 at the right edge, centred (x 190..200, y 55..65).
    EXPECT_EQ(image.pixelColor(195, 40 + 20), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(195, 20), QColor(255, 0, 0)); // row 1: frame 0
    EXPECT_NE(image.pixelColor(185, 40 + 20), QColor(0, 255, 0));
}

TEST(TableList, AFreedImageListIsForgotten)
{
    ListFixture f(3);
    auto lead = std::make_unique<base::TDEXImage>();
    FillSquares(*lead, 20, {QColor(255, 0, 0)});
    f.list->SetIcons(lead.get());
    lead.reset();
    EXPECT_EQ(f.list->Icons(), nullptr);
    f.list->Refresh(); // draws without it
    EXPECT_NE(f.form.PaintToImage().pixelColor(2, 10), QColor(255, 0, 0));
}

TEST(TableList, HiddenListFreesItsBitmaps)
{
    ListFixture f(30);
    ASSERT_FALSE(f.list->CachedRow(0)->FBitmap.isNull());
    f.list->SetVisible(false);
    for (int i = 0; i < f.list->CachedRows(); ++i) EXPECT_TRUE(f.list->CachedRow(i)->FBitmap.isNull());
    f.list->SetVisible(true);
    EXPECT_FALSE(f.list->CachedRow(0)->FBitmap.isNull());
    EXPECT_EQ(f.list->CachedRow(0)->FIndex, 1u);
    EXPECT_EQ(f.form.PaintToImage().pixelColor(100, 10), QColor(0, 0, 128)); // row 1 selected
}

TEST(TableList, RowsKeptBelowTheLastVisibleOneDoNotPaintOutsideTheList)
{
    // The cache holds rows past the bottom edge; nothing of them may show under the list once
    // what used to cover that area (an entry view) is hidden.
    ListFixture f(30);
    const QImage image = f.form.PaintToImage();
    const QColor background = image.pixelColor(100, 290);
    int foreign = 0;
    for (int y = 200; y < 250; ++y)
        for (int x = 0; x < 200; ++x)
            foreign += image.pixelColor(x, y) != background;
    EXPECT_EQ(foreign, 0);
}
