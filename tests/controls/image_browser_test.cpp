// Thumbnail browsers: the layout arithmetic, scrolling by wheel, drag and inertia, freeing
// cells far out of view, taps, loading on the worker (a folder with a damaged picture, a
// table with an empty picture field) and a browser freed while a load is pending.

#include "controls/image_browser.h"

#include "controls/qrt_image.h"
#include "picture_fixtures.h"

#include "platform/ui/form.h"
#include "platform/core/thread.h"
#include "support/test_output.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace lumora;
using namespace lumora::controls;
using namespace lumora::controlstest;

namespace {

using Dir = TQRTImageBrowserDirection;

// Lets the loader run (timer ticks and the workers' synchronised calls) until it rests.
bool RunLoader(TQRTImageBrowser& b, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (b.ReloadTimer()->Enabled() || b.PendingLoads() > 0) {
        if (clock.elapsed() > ms)
            return false;
        ui::ProcessMessages();
        QThread::msleep(1);
    }
    return true;
}

struct BrowserForm {
    ui::TForm form;
    TQRTImageBrowser* browser;
    explicit BrowserForm(TQRTImageBrowser* b, float w = 320, float h = 400) : browser(b)
    {
        form.SetClientSize(int(w) + 20, int(h) + 20);
        form.SetFill(Qt::white);
        b->SetParent(&form);
        b->SetBounds(10, 10, w, h);
    }
    QPointF At(float x, float y) const { return QPointF(10 + x, 10 + y); }
    void Tap(float x, float y)
    {
        form.HandleMouseMove(0, At(x, y));
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, At(x, y));
        form.HandleMouseUp(ui::TMouseButton::Left, 0, At(x, y));
    }
};

} // namespace

TEST(ImageBrowser, LayoutArithmetic)
{
    struct Case {
        Dir dir;
        QSizeF size;
        int count;
        int perLine, maxScroll, perPage;
    };
    const Case cases[] = {
        {Dir::ibdVertical, {320, 400}, 7, 2, 600, 6},     // 2 a row, 4 rows; 2 x 3 on a page
        {Dir::ibdVertical, {320, 400}, 8, 2, 600, 6},
        {Dir::ibdVertical, {320, 400}, 0, 2, 0, 6},
        {Dir::ibdHorizontal, {400, 320}, 7, 2, 600, 6},   // 2 a column, 4 columns
        {Dir::ibdHorizontal, {450, 150}, 5, 1, 750, 3},
    };
    for (const Case& c : cases) {
        TQRTImageBrowser b;
        b.SetDirection(c.dir);
        b.SetSize(float(c.size.width()), float(c.size.height()));
        b.SetCount(c.count);
        b.UpdateLayout();
        EXPECT_EQ(b.PerLine(), c.perLine);
        EXPECT_EQ(b.MaxScroll(), c.maxScroll);
        EXPECT_EQ(b.ItemCountPerPage(), c.perPage);
        if (c.count > 0) {
            EXPECT_EQ(b.IndexToPos(c.count - 1), float(((c.count - 1) / c.perLine) * 150));
        }
        EXPECT_EQ(b.IndexToPos(c.count), 0); // out of range
    }
    // Smaller than one cell: nothing is laid out, nothing divides by zero.
    ui::TForm form;
    form.SetClientSize(120, 420);
    auto* small = new TQRTImageBrowser(&form);
    small->SetParent(&form);
    small->SetSize(100, 400);
    small->SetCount(5);
    small->OnDrawItem = [](ui::TObject*, base::TDibCanvas&, const QRectF&, TQRTImageViewItem&) {};
    small->UpdateLayout();
    EXPECT_EQ(small->MaxScroll(), 0);
    EXPECT_EQ(small->PerLine(), 0);
    EXPECT_EQ(small->IndexToPos(3), 0);
    EXPECT_EQ(small->ItemAtPos(50, 50), -1);
    small->LoadVisible();
    EXPECT_TRUE(small->ReloadQueue().empty());
    small->FreeOutOfView();
    bool handled = false;
    small->MouseWheel(0, -120, handled);
    EXPECT_FALSE(form.PaintToImage().isNull());
}

TEST(ImageBrowser, WheelAndInertiaMoveTheOrigin)
{
    TQRTImageBrowser b;
    b.SetSize(320, 400);
    b.SetCount(100); // 50 rows: 7500 long
    b.UpdateLayout();
    b.SetViewportPos(100);
    bool handled = false;
    b.MouseWheel(0, 120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(b.ViewportPos(), 88); // towards the start by a tenth of the delta
    handled = false;
    b.MouseWheel(0, -1200, handled);
    EXPECT_EQ(b.ViewportPos(), 208);

    // Released at 1000 units a second upwards: 10 units a tick, 0.2 less each tick.
    b.StartSwipe(-1000, 2);
    EXPECT_TRUE(b.Swiping());
    EXPECT_DOUBLE_EQ(b.SwipeDistance(), 10);
    int ticks = 0;
    while (b.Swiping() && ticks < 1000) {
        b.SwipeTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 50);
    EXPECT_NEAR(b.ViewportPos(), 208 + 255, 1e-3);
    // Inertia across the scroll axis moves nothing; the origin stops at the end.
    b.StartSwipe(5000, 1);
    while (b.Swiping())
        b.SwipeTick();
    EXPECT_NEAR(b.ViewportPos(), 463, 1e-3);
    b.StartSwipe(-1e6, 2);
    for (int i = 0; i < 100; ++i)
        b.SwipeTick();
    EXPECT_EQ(b.ViewportPos(), 7500 - 400);
    EXPECT_EQ(b.TopIndex(), 2 * (7100 / 150));
    b.StopSwipe();
    EXPECT_FALSE(b.SwipeTimer()->Enabled());
}

TEST(ImageBrowser, FarCellsAreFreedUnlessKept)
{
    TQRTImageBrowser b;
    b.SetSize(320, 400);
    b.SetCount(100);
    b.UpdateLayout();
    ASSERT_EQ(b.ItemCountPerPage(), 6);
    for (bool keep : {false, true}) {
        b.SetKeepCached(keep);
        for (int i = 0; i < 100; ++i)
            b.Item(i)->SetBitmap(Solid(2, 2, Qt::red));
        b.SetViewportPos(15 * 150); // row 15: cell 30 at the top
        ASSERT_EQ(b.TopIndex(), 30);
        b.ReloadTick(); // an empty queue: the far cells go
        for (int i = 0; i < 100; ++i) {
            const bool kept = keep || (i >= 24 && i < 42);
            EXPECT_EQ(b.Item(i)->HasBitmap(), kept) << "cell " << i << (keep ? " (kept)" : "");
        }
    }
}

TEST(ImageBrowser, TapsSelectCellsAndNothingBeyondThem)
{
    BrowserForm f(new TQRTImageBrowser);
    TQRTImageBrowser& b = *f.browser;
    b.SetCount(7);
    b.Refresh();
    int changes = 0;
    b.OnSelChanged = [&](ui::TObject*) { ++changes; };
    struct Case {
        QPointF at;
        int selected;
    };
    const Case cases[] = {
        {{10, 10}, 0},
        {{160, 10}, 1},
        {{160, 160}, 3},
        {{10, 310}, 4},
        {{315, 10}, 4}, // right of the last column: no cell
    };
    int expectedChanges = 0;
    int last = -1;
    for (const Case& c : cases) {
        f.Tap(float(c.at.x()), float(c.at.y()));
        if (c.selected != last)
            ++expectedChanges;
        last = c.selected;
        EXPECT_EQ(b.SelIndex(), c.selected) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(changes, expectedChanges);
    // Scrolled to the end, the partial last row shows: its empty place selects nothing.
    b.SetViewportPos(1000);
    EXPECT_EQ(b.ViewportPos(), 200);
    f.Tap(200, 390); // row 3 (y 590 in the list), column 1: cell 7 does not exist
    EXPECT_EQ(b.SelIndex(), 4);
    f.Tap(100, 390);
    EXPECT_EQ(b.SelIndex(), 6);
    // A count that does not hold the selection any longer drops it.
    b.SetCount(3);
    EXPECT_EQ(b.SelIndex(), -1);
}

TEST(ImageBrowser, ShortDragStepsReloadOnlyOnRelease)
{
    BrowserForm f(new TQRTImageBrowser);
    TQRTImageBrowser& b = *f.browser;
    int drawn = 0;
    b.OnDrawItem = [&](ui::TObject*, base::TDibCanvas& c, const QRectF& rt, TQRTImageViewItem&) {
        EXPECT_TRUE(ui::IsMainThread());
        ++drawn;
        c.FillRect(rt, QSizeF(0, 0), base::ckAllCorners, 1, 0xFF00A000);
    };
    b.SetCount(40);
    b.Refresh();
    ASSERT_TRUE(RunLoader(b));
    EXPECT_EQ(drawn, 7); // up to the first cell that starts below the bottom edge
    // Twelve moves of 5 units: none is long enough to reload, and the release (not a tap,
    // not a swipe) does.
    const QPointF start = f.At(100, 300);
    f.form.HandleMouseMove(0, start);
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, start);
    EXPECT_TRUE(b.ReloadQueue().empty());
    for (int i = 1; i <= 12; ++i) {
        f.form.HandleMouseMove(ui::ssLeft, start - QPointF(0, 5 * i));
        EXPECT_TRUE(b.ReloadQueue().empty()) << "move " << i;
    }
    EXPECT_EQ(b.ViewportPos(), 60);
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, start - QPointF(0, 60));
    EXPECT_FALSE(b.Swiping());
    EXPECT_EQ(b.ReloadQueue(), (std::vector<int>{7, 8}));
    ASSERT_TRUE(RunLoader(b));
    EXPECT_EQ(drawn, 9);
    // One move of more than 20 units reloads at once.
    f.form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, start);
    f.form.HandleMouseMove(ui::ssLeft, start - QPointF(0, 200));
    EXPECT_FALSE(b.ReloadQueue().empty());
    f.form.HandleMouseUp(ui::TMouseButton::Left, 0, start - QPointF(0, 200));
    b.StopSwipe();
    ASSERT_TRUE(RunLoader(b));
}

TEST(ImageBrowser, FolderOfPicturesWithADamagedOne)
{
    QTemporaryDir dir;
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::magenta, Qt::darkYellow};
    QStringList files;
    for (int i = 0; i < 5; ++i) {
        const QString name = dir.filePath(QString("picture%1.png").arg(i));
        files << name;
        if (i == 2) {
            // Starts like a PNG and stops: the decoder gives up on it.
            QFile bad(name);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(Png(Solid(60, 40, Qt::black)).left(40));
        } else {
            ASSERT_TRUE(Solid(120, 80, colours[i]).save(name));
        }
    }
    BrowserForm f(new TQRTImageBrowser, 320, 320);
    TQRTImageBrowser& b = *f.browser;
    b.SetDirection(Dir::ibdHorizontal);
    b.SetCellSize(QSize(100, 100));
    b.RepaintWhenLoaded = true;
    std::vector<int> drawn;
    b.OnDrawItem = [&](ui::TObject*, base::TDibCanvas& c, const QRectF& rt, TQRTImageViewItem& item) {
        drawn.push_back(item.Index());
        TQRTImage picture;
        picture.LoadImageFromFile(files[item.Index()]);
        if (base::TCanvas* target = c.Canvas()) {
            const QSize s = TQRTImage::ThumbnailSize(QSize(90, 90), QSize(picture.Width(), picture.Height()));
            const float k = c.ScaleFactor();
            picture.Draw(*target, QRectF((rt.width() - s.width()) / 2 * k, (rt.height() - s.height()) / 2 * k, s.width() * k, s.height() * k), 1);
        }
        c.Rectangle(QRectF(0.5, 0.5, rt.width() - 1, rt.height() - 1), 0x808080, 1, 1);
    };
    b.SetCount(int(files.size()));
    b.Refresh();
    ASSERT_TRUE(RunLoader(b));
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4})); // top to bottom, column by column
    for (int i = 0; i < 5; ++i) {
        const QImage& cell = b.Item(i)->Bitmap();
        ASSERT_FALSE(cell.isNull()) << i;
        const QColor centre = QColor::fromRgba(cell.pixel(50, 50));
        if (i == 2)
            EXPECT_EQ(centre.alpha(), 0); // the damaged picture: only the cell's frame
        else
            EXPECT_EQ(centre, colours[i]) << i;
    }
    const QImage face = f.form.PaintToImage();
    EXPECT_EQ(QColor::fromRgba(face.pixel(10 + 50, 10 + 150)), colours[1]); // cell 1: column 0, row 1
    EXPECT_EQ(QColor::fromRgba(face.pixel(10 + 150, 10 + 50)), colours[3]); // cell 3: column 1, row 0
    lumora::test::SaveTestOutput(face, "image_browser");
}

TEST(ImageBrowser, TableBrowserShowsPicturesAndCaptions)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("words.odf");
    MakePictureTable(table, {{"con mèo", DexRecord(Solid(80, 60, Qt::red))},
                             {"con chó", {}},
                             {"cây táo", DexRecord(Solid(40, 100, Qt::blue))}});
    database::TODFObj obj;
    obj.SetFilename(table);
    BrowserForm f(new TQRTImageODFBrowser, 320, 170);
    auto& b = static_cast<TQRTImageODFBrowser&>(*f.browser);
    b.SetDirection(Dir::ibdHorizontal);
    b.Refresh(); // no table yet: nothing
    EXPECT_EQ(b.Count(), 0);
    b.SetDatabase(&obj);
    b.Fieldname = "Picture";
    b.TextFieldname = "Word";
    b.TextColor = 0x202020;
    b.Refresh(); // opens the table
    ASSERT_TRUE(obj.Active());
    ASSERT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Item(1)->Text, "con chó");
    ASSERT_TRUE(RunLoader(b));
    const QImage& withPicture = b.Item(0)->Bitmap();
    const QImage& empty = b.Item(1)->Bitmap();
    ASSERT_FALSE(withPicture.isNull());
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(QColor::fromRgba(withPicture.pixel(75, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor::fromRgba(b.Item(2)->Bitmap().pixel(75, 50)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(empty.pixel(75, 50)), 0); // no picture: the frame and the caption only
    EXPECT_EQ(QColor::fromRgba(empty.pixel(149, 75)), QColor(192, 192, 192)); // the frame
    bool captionInk = false;
    for (int y = 110; y < 146 && !captionInk; ++y)
        for (int x = 4; x < 146 && !captionInk; ++x)
            captionInk = qAlpha(empty.pixel(x, y)) > 0;
    EXPECT_TRUE(captionInk);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), "image_odf_browser");
}

TEST(ImageBrowser, FreedWhileALoadIsPending)
{
    int drawn = 0;
    {
        auto* b = new TQRTImageBrowser;
        b->SetSize(320, 400);
        b->OnDrawItem = [&](ui::TObject*, base::TDibCanvas&, const QRectF&, TQRTImageViewItem&) { ++drawn; };
        b->SetCount(10);
        b->Refresh();
        ASSERT_FALSE(b->ReloadQueue().empty());
        b->ReloadTick(); // hands cell 0 to a worker
        EXPECT_EQ(b->PendingLoads(), 1);
        delete b;
    }
    // The worker's call runs and finds no browser.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) {
        ui::ProcessMessages();
        QThread::msleep(1);
    }
    EXPECT_EQ(drawn, 0);
}

TEST(ImageBrowser, JumpsAndResizesKeepTheTopCell)
{
    BrowserForm f(new TQRTImageBrowser);
    TQRTImageBrowser& b = *f.browser;
    std::vector<int> drawn;
    b.OnDrawItem = [&](ui::TObject*, base::TDibCanvas&, const QRectF&, TQRTImageViewItem& item) {
        drawn.push_back(item.Index());
    };
    b.SetCount(40);
    b.Refresh();
    ASSERT_TRUE(RunLoader(b));
    drawn.clear();
    // An animated jump to cell 21's row (row 10), then the cells there load.
    b.SetIndexInTop(21);
    b.SetIndexInTop(40); // out of range: ignored
    QElapsedTimer clock;
    clock.start();
    while (b.ViewportPos() != 1500 && clock.elapsed() < 3000) {
        ui::ProcessMessages();
        QThread::msleep(2);
    }
    EXPECT_EQ(b.ViewportPos(), 1500);
    EXPECT_EQ(b.TopIndex(), 20);
    ASSERT_TRUE(RunLoader(b));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 20);
    // Wider: three a row; the top cell's row is at the top again.
    f.browser->SetWidth(470);
    EXPECT_EQ(b.PerLine(), 3);
    EXPECT_EQ(b.ViewportPos(), float((20 / 3) * 150));
    // Higher than the rest of the list: limited to the end.
    f.browser->SetHeight(2000);
    EXPECT_EQ(b.MaxScroll(), 14 * 150);
    EXPECT_EQ(b.ViewportPos(), 2100 - 2000);
    b.ScrollToOrigin(-50);
    EXPECT_EQ(b.ViewportPos(), 0);
    ASSERT_TRUE(RunLoader(b));
}
