// The server bookshelf: the tile and row layouts at the widths that matter (a box too narrow
// for one tile included), which fetched lists the shelf takes, and the shelf itself over the
// built-in books served by a loopback content server: the list fetched once and kept as the
// local copy, an error page, a cut or stalled list, no connection with and without a copy,
// RETRY, the thumbnail queue paused in rows, sorting and taps.

#include "lessons/reading/bookshelf_frame.h"
#include "lessons/reading/bookshelf_layout.h"

#include "lessons/common/server_list.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_item.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "editor/busy_indicator.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::lessons {
namespace {

TEST(BookshelfLayout, TilesFillTheColumnsOfTheWidth)
{
    // The width is rounded and divided by the tile's 150, with at least one column: 620 gives 4.
    // Each column then takes an equal share and centres its tile, so 620 / 4 = 155 leaves (155 -
    // 150) / 2 = 2.5 on the left, and 299 with one column leaves 74.5. The margin never goes below
    // 0. Rows start at 8 and are 236 apart, the tile's 220 and a gap of 16, which puts the second
    // row at 244.
    const struct {
        float width;
        int columns;
        int index;      // the tile looked at
        double x;
        double y;
    } cases[] = {
        // Four columns of 155: a 2.5 margin each side; the fifth tile opens row two.
        {620, 4, 0, 2.5, 8},
        {620, 4, 3, 3 * 155 + 2.5, 8},
        {620, 4, 4, 2.5, 244},
        // Narrower than a tile: one column, the tile at the left edge, never a division by 0.
        {149, 1, 0, 0, 8},
        {149, 1, 1, 0, 244},
        {0, 1, 2, 0, 8 + 2 * 236},
        {-30, 1, 0, 0, 8},
        {150, 1, 1, 0, 244},
        // 149.5 rounds to 150 before dividing.
        {149.5f, 1, 0, 0, 8},
        {299, 1, 1, 74.5, 244},
        {300, 2, 1, 150, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookshelfColumns(c.width), c.columns) << c.width;
        // Asks for just enough tiles that the one looked at is the last.
        const auto at = BookshelfTileRects(c.index + 1, c.width);
        ASSERT_EQ(at.size(), std::size_t(c.index + 1));
        EXPECT_DOUBLE_EQ(at[c.index].x(), c.x) << c.width << " tile " << c.index;
        EXPECT_DOUBLE_EQ(at[c.index].y(), c.y) << c.width << " tile " << c.index;
        EXPECT_EQ(at[c.index].size(), QSizeF(150, 220));
    }
    EXPECT_TRUE(BookshelfTileRects(0, 620).empty());
}

TEST(BookshelfLayout, RowsStackAtTheBoxWidth)
{
    // Row i starts at i * 44 without a gap, so the third lies at 88.
    const auto at = BookshelfRowRects(3, 400);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0], QRectF(0, 0, 400, 44));
    EXPECT_EQ(at[2], QRectF(0, 88, 400, 44));
    // A negative box width gives rows of width 0 and not inverted rectangles.
    EXPECT_EQ(BookshelfRowRects(1, -5)[0].width(), 0);
}

TEST(BookshelfLayout, OnlyAListNamingABookIsTaken)
{
    // A line counts when it has all its fields and a code that stays within the folder. "../x"
    // leaves it and "Short" lacks the size, so the two together are no list, while one good line
    // is enough to take a text that also has a bad one.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"Alice\\N\\alice\\120 KB", true},
        {"<html><body>Login</body></html>", false},
        {"", false},
        {"Bad\\N\\../x\\1 KB\nShort\\N\\c", false},
        {"Bad\\N\\../x\\1 KB\nGood\\A\\good\\2 MB\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListHasBooks(QString::fromUtf8(c.text)), c.taken) << c.text;
}

// ---------------------------------------------------------------- the shelf

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TBody = TScriptedHttpServer::TBodyAnswer;

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The built content server tree's book folder.
QString builtBooks()
{
    // Ends with a slash, so the callers append a file name directly.
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/Books/");
}

const QByteArray kServer = "/QRTApps/LumoraXT/Books/";

// A data module whose Books folder starts empty and a loopback content server that serves
// the built books (each thumbnail) and, when asked, their list.
struct Env {
    // Declared first, so the data module exists before the constructor asks it for the books
    // folder and is the last member to be destroyed.
    services::TLMDataObj dm;
    services::FakeShell shell;
    TScriptedHttpServer server;
    QString folder;
    QByteArray list;
    std::vector<QPointer<QTcpSocket>> held;

    Env()
    {
        folder = dm.BookAlias->Folder();
        // Removes the folder itself and not only its files. A test that wants a copy of the list
        // or a thumbnail in place has to create the folder first.
        QDir(folder).removeRecursively();
        services::SetLumMainFrm(&shell);
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        // The built list is only read here. The server does not offer it until a test calls
        // serveList, which is how the tests without a list get their missing one.
        list = readAll(builtBooks() + QLatin1String(kBookListCopyName));
        const auto books = ParseServerBookList(list);
        for (const TBookListItem& book : books.value_or(std::vector<TBookListItem>{})) {
            const QByteArray name = book.Code.toLatin1() + kBookThumbnailSuffix;
            // The body is read from disk when the handler is registered. Only the books of the
            // built list get one, so a code outside it has no thumbnail on this server.
            server.On(kServer + name, TScriptedHttpServer::BodyHandler(readAll(builtBooks() + QString::fromLatin1(name)),
                                                                       TBody::Whole));
        }
    }
    ~Env()
    {
        // Sockets of stalled answers are still open at this point. A QPointer is null when its
        // socket is already gone, hence the test before the abort.
        for (auto& socket : held)
            if (socket)
                socket->abort();
        services::SetServerHost(QString());
        services::SetLumMainFrm(nullptr);
        // Clears what the test left behind, so no copy of a list reaches the next one.
        QDir(folder).removeRecursively();
    }
    void serveList(const QByteArray& body, TBody answer = TBody::Whole)
    {
        // The held sockets are collected, so a test can see that the request has arrived and can
        // break it off.
        server.On(kServer + "Books.list", TScriptedHttpServer::BodyHandler(body, answer, &held));
    }
    int requests(const QString& what) const
    {
        // Counts the log entries that contain the text, whatever their method.
        return int(server.Log().filter(what).size());
    }
    int thumbnailGets() const
    {
        return int(server.Log().filter(QStringLiteral("GET ")).filter(QLatin1String(kBookThumbnailSuffix)).size());
    }
    // Needs a built list that parses, since the count is taken from the parsed result.
    int bookCount() const { return int(ParseServerBookList(list)->size()); }
};

// A shelf on a form of its own. It has to be made after the Env, whose constructor sets the server
// host and the shell the shelf works with, and is then destroyed before it.
struct Shelf {
    ui::TForm form;
    TBookshelfFrm* shelf = nullptr;
    // The shelf is given the address of this picture, so it is a member and not a local of the
    // constructor.
    QImage cover{100, 150, QImage::Format_ARGB32};
    // Read by the connection hook at each call, so a test can go online between a failed fill and
    // RETRY.
    bool online = true;

    // The default 620 is the four-column width of the layout table, and 520 leaves room for two
    // rows, which end at 244 + 220 = 464.
    explicit Shelf(float width = 620, float height = 520)
    {
        cover.fill(QColor(0x5A, 0x6E, 0x82));
        form.SetClientSize(int(width), int(height));
        // The library's dark ground, which the shelf's white texts are made for.
        auto* ground = new ui::TRectangle(&form);
        ground->SetParent(&form);
        ground->SetBounds(0, 0, width, height);
        ground->SetFill(QColor(0x2B, 0x36, 0x42));
        ground->SetStroke(Qt::transparent);
        shelf = new TBookshelfFrm(&form);
        shelf->SetParent(&form);
        shelf->SetBounds(0, 0, width, height);
        shelf->SetVisible(true);
        shelf->SetDefaultCover(&cover);
        shelf->SetViewStyle(kBookCellStyle);
        shelf->InternetCheck = [this](std::function<void(bool)> done) { done(online); };
    }
    // Puts the tile style back, so that rows chosen in one test do not carry over to the next. A
    // temporary shelf does it because the test may have deleted its own.
    ~Shelf() { TBookshelfFrm(nullptr).SetViewStyle(kBookCellStyle); }
    // Fills the shelf and waits until it shows books or its error panel.
    bool fill()
    {
        shelf->GetBooksOnServer();
        // True means only that loading has ended, be it with books or with the error panel; the
        // tests check separately which of the two it was. False means that ten seconds passed.
        return SpinUntil([&] { return !shelf->Loading(); }, 10000);
    }
    bool thumbnailsDone()
    {
        // An empty queue does not mean that each book has its picture, as an item that fails or
        // may fetch nothing leaves the queue as well.
        return SpinUntil([&] { return shelf->ThumbnailQueue().empty(); }, 15000);
    }
    QImage picture() { return form.PaintToImage(); }
};

TEST(Bookshelf, FetchesTheListOnceKeepsItsCopyAndLoadsEveryThumbnailInTurn)
{
    Env e;
    e.serveList(e.list);
    Shelf s;
    ASSERT_TRUE(s.fill());
    ASSERT_EQ(s.shelf->BookCount(), e.bookCount());
    EXPECT_FALSE(s.shelf->ServerErrorShown());
    EXPECT_FALSE(s.shelf->aniWaiting->Visible());
    // The copy holds the decoded text, so the served bytes are decoded before the two are
    // compared.
    EXPECT_EQ(ReadBookListCopy(e.folder), DecodeAnsiText(e.list));
    const auto at = BookshelfTileRects(s.shelf->BookCount(), 620);
    for (int i = 0; i < s.shelf->BookCount(); ++i) {
        TReadingBookItem* item = s.shelf->Items()[std::size_t(i)];
        // The name carries the number of the line, padded to three digits, as in "bookitem_000".
        // The built list has no blank lines, so here it equals the id.
        EXPECT_EQ(item->Name(), QStringLiteral("bookitem_%1").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(item->BookID(), i);
        EXPECT_EQ(item->BoundsRect(), at[std::size_t(i)]);
        EXPECT_EQ(item->ViewStyle(), kBookCellStyle);
    }
    ASSERT_TRUE(s.thumbnailsDone());
    const QStringList fetched =
        e.server.Log().filter(QStringLiteral("GET ")).filter(QLatin1String(kBookThumbnailSuffix));
    // Asserted first, because the loop below indexes the log entries by book.
    ASSERT_EQ(e.thumbnailGets(), s.shelf->BookCount());
    for (int i = 0; i < s.shelf->BookCount(); ++i) {
        TReadingBookItem* item = s.shelf->Items()[std::size_t(i)];
        EXPECT_TRUE(item->HasThumbnail()) << item->FileName().toStdString();
        // In shelf order.
        EXPECT_TRUE(fetched[i].contains(item->FileName() + QLatin1String(kBookThumbnailSuffix)));
    }
    lumora::test::SaveTestOutput(s.picture(), QStringLiteral("bookshelf_tiles"));
    s.shelf->SetViewStyle(kBookListStyle);
    // The change of style lays out the existing items again without a new fill: the second row
    // starts at 44 and has the full width of the shelf.
    EXPECT_EQ(s.shelf->Items()[1]->BoundsRect(), QRectF(0, 44, 620, 44));
    EXPECT_EQ(s.shelf->Items()[1]->ViewStyle(), kBookListStyle);
    lumora::test::SaveTestOutput(s.picture(), QStringLiteral("bookshelf_rows"));

    // A second fill of a filled shelf asks nothing, even when the server's list changed.
    e.serveList("Other\\N\\other\\1 KB");
    const int before = e.requests(QStringLiteral("Books.list"));
    // The new list on the server has one book. Had the shelf asked for it, both the request count
    // and the number of books would have changed.
    s.shelf->GetBooksOnServer();
    EXPECT_FALSE(s.shelf->Loading());
    EXPECT_EQ(e.requests(QStringLiteral("Books.list")), before);
    EXPECT_EQ(s.shelf->BookCount(), e.bookCount());
}

TEST(Bookshelf, BlankLinesKeepTheirNumberInTheNameButNotInTheIdAndABadCodeFetchesNothing)
{
    Env e;
    // Five lines, the second of them blank. Names count the lines and give 000, 002, 003 and 004,
    // while the ids count the books from 0 to 3.
    e.serveList("One\\N\\HoiAnLanterns\\1 KB\r\n   \r\nTwo\\N\\KJVJonah\\2 KB\r\nUp\\N\\../x\\1 KB\r\n"
                "Three\\N\\NightBus\\3 KB");
    Shelf s;
    ASSERT_TRUE(s.fill());
    // The line with "../x" still becomes an item. Its code only keeps it from fetching a
    // thumbnail, which is why four books lead to three requests below.
    ASSERT_EQ(s.shelf->BookCount(), 4);
    EXPECT_EQ(s.shelf->Items()[0]->Name(), QStringLiteral("bookitem_000"));
    EXPECT_EQ(s.shelf->Items()[1]->Name(), QStringLiteral("bookitem_002"));
    EXPECT_EQ(s.shelf->Items()[1]->BookID(), 1);
    EXPECT_EQ(s.shelf->Items()[3]->Name(), QStringLiteral("bookitem_004"));
    // The item that may fetch nothing does not hold up the queue.
    ASSERT_TRUE(s.thumbnailsDone());
    EXPECT_FALSE(s.shelf->Items()[2]->HasThumbnail());
    EXPECT_TRUE(s.shelf->Items()[3]->HasThumbnail());
    EXPECT_EQ(e.thumbnailGets(), 3);
}

TEST(Bookshelf, AListThatIsNoListLeavesTheCopyAndShowsIt)
{
    // Each case fails in its own way. The first two arrive whole but name no book; the login page
    // has backslashes, yet splits into three fields only. The cut and the stalled list never
    // arrive in full, and the last has no file on the server.
    const struct {
        const char* what;
        QByteArray body;
        TBody answer;
    } cases[] = {
        {"an error page", "<html><body>Service unavailable</body></html>", TBody::Whole},
        {"a login page", "<html>\\portal\\login</html>", TBody::Whole},
        {"a cut list", QByteArray(400, 'x'), TBody::Cut},
        {"a stalled list", QByteArray(400, 'x'), TBody::Held},
        {"no list", "", TBody::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Env e;
        // The Env has removed the folder, and the copy needs it.
        ASSERT_TRUE(QDir().mkpath(e.folder));
        // The title "Kept" occurs in none of the bodies, so a book of that name can only come from
        // the copy.
        const QString copy = QStringLiteral("Kept\\N\\KJVJonah\\28 KB");
        ASSERT_TRUE(WriteBookListCopy(e.folder, copy));
        e.serveList(c.body, c.answer);
        Shelf s;
        // Has to be set before the fill. With 300 ms the stalled case gives up long before the ten
        // seconds that fill() allows.
        s.shelf->StallTimeoutMs = 300;
        ASSERT_TRUE(s.fill());
        ASSERT_EQ(s.shelf->BookCount(), 1);
        EXPECT_EQ(s.shelf->Items()[0]->Title(), QStringLiteral("Kept"));
        // The refused answer must not overwrite the good copy, or the next start without a
        // connection would have nothing to show.
        EXPECT_EQ(ReadBookListCopy(e.folder), copy);
        EXPECT_FALSE(s.shelf->ServerErrorShown());
    }
}

TEST(Bookshelf, OfflineTheCopyIsShownWithTheThumbnailsOfTheBooksFolder)
{
    Env e;
    ASSERT_TRUE(QDir().mkpath(e.folder));
    ASSERT_TRUE(WriteBookListCopy(e.folder, QString::fromLatin1(e.list)));
    // Just one thumbnail is put into the folder, so the loop at the end can tell the book that has
    // a local picture from those that would need the server.
    ASSERT_TRUE(QFile::copy(builtBooks() + QStringLiteral("KJVJonah_tb.jpg"), e.folder + QStringLiteral("/KJVJonah_tb.jpg")));
    // The server is gone: every thumbnail fetch fails.
    services::SetServerHost(QStringLiteral("127.0.0.1:1"));
    Shelf s;
    s.online = false;
    ASSERT_TRUE(s.fill());
    ASSERT_EQ(s.shelf->BookCount(), e.bookCount());
    // Fetches that fail must leave the queue too, or this would run into its time limit.
    ASSERT_TRUE(s.thumbnailsDone());
    for (TReadingBookItem* item : s.shelf->Items())
        EXPECT_EQ(item->HasThumbnail(), item->FileName() == QStringLiteral("KJVJonah")) << item->FileName().toStdString();
    lumora::test::SaveTestOutput(s.picture(), QStringLiteral("bookshelf_offline_copy"));
}

TEST(Bookshelf, WithoutListOrCopyTheErrorPanelShowsAndRetryFillsTheShelfLater)
{
    Env e;
    Shelf s;
    s.online = false;
    // Holds here as well, since showing the error panel also ends the loading.
    ASSERT_TRUE(s.fill());
    EXPECT_TRUE(s.shelf->ServerErrorShown());
    EXPECT_FALSE(s.shelf->ListBooks->Visible());
    EXPECT_FALSE(s.shelf->aniWaiting->Visible());
    EXPECT_EQ(s.shelf->BookCount(), 0);
    lumora::test::SaveTestOutput(s.picture(), QStringLiteral("bookshelf_server_error"));

    // Only now does the server have a list. The same shelf is used on, so the retry has to clear
    // the error state and not just fill a new shelf.
    e.serveList(e.list);
    s.online = true;
    s.shelf->cmdRetry->Click();
    // Waits by itself instead of calling fill(), which would start a load of its own and hide a
    // RETRY button that does nothing.
    ASSERT_TRUE(SpinUntil([&] { return !s.shelf->Loading(); }, 10000));
    EXPECT_FALSE(s.shelf->ServerErrorShown());
    EXPECT_TRUE(s.shelf->ListBooks->Visible());
    EXPECT_EQ(s.shelf->BookCount(), e.bookCount());
}

TEST(Bookshelf, AShelfFreedWhileItsListLoadsHearsNothingMore)
{
    Env e;
    e.serveList(e.list, TBody::Held);
    Shelf s;
    s.shelf->GetBooksOnServer();
    ASSERT_TRUE(s.shelf->Loading());
    EXPECT_TRUE(s.shelf->aniWaiting->Visible());
    // The request has to be at the server before the shelf is deleted, otherwise the test would
    // not cover a transfer under way.
    ASSERT_TRUE(SpinUntil([&] { return !e.held.empty(); }, 10000));
    delete s.shelf;
    // The server gives up the list: its end finds no shelf.
    for (auto& socket : e.held)
        if (socket)
            socket->abort();
    QCoreApplication::processEvents();
    // The list's end must not write a copy either, as the body never came whole.
    EXPECT_FALSE(QFile::exists(e.folder + QStringLiteral("/Books.list")));
}

TEST(Bookshelf, RowsPauseTheThumbnailQueueAfterTheDownloadInFlight)
{
    Env e;
    e.serveList(e.list);
    Shelf s;
    // Set before the fill, so that no thumbnail can start in the moment between the list's arrival
    // and the change to rows.
    s.shelf->SetViewStyle(kBookListStyle);
    ASSERT_TRUE(s.fill());
    const std::size_t count = std::size_t(s.shelf->BookCount());
    // One thumbnail is loaded during the pause and at least two have to be left, so that the queue
    // is visibly held and then resumed.
    ASSERT_GE(count, 3u);
    // Filled in rows: everything waits.
    EXPECT_FALSE(s.shelf->timeLoadCover->Enabled());
    EXPECT_EQ(e.thumbnailGets(), 0);
    EXPECT_EQ(s.shelf->ThumbnailQueue().size(), count);

    s.shelf->SetViewStyle(kBookCellStyle);
    ASSERT_TRUE(s.shelf->timeLoadCover->Enabled());
    // The tick as the timer would give it, then rows while that download runs.
    s.shelf->timeLoadCoverTimer();
    // No event loop has run since the tick, so the download is still in flight when the style
    // changes. Calling the tick by hand avoids a race with the real timer.
    s.shelf->SetViewStyle(kBookListStyle);
    // The running download is allowed to finish and its item leaves the queue, while no other one
    // is started: one request in all.
    ASSERT_TRUE(SpinUntil([&] { return s.shelf->ThumbnailQueue().size() == count - 1; }, 10000));
    EXPECT_TRUE(s.shelf->Items()[0]->HasThumbnail());
    EXPECT_FALSE(s.shelf->timeLoadCover->Enabled());
    EXPECT_EQ(e.thumbnailGets(), 1);

    // Tiles take up the queue where it stopped, down to the last item.
    s.shelf->SetViewStyle(kBookCellStyle);
    EXPECT_TRUE(s.shelf->timeLoadCover->Enabled());
    ASSERT_TRUE(s.thumbnailsDone());
    EXPECT_TRUE(s.shelf->Items()[count - 1]->HasThumbnail());

    // StopLoading empties the queue.
    s.shelf->StopLoading();
    EXPECT_FALSE(s.shelf->timeLoadCover->Enabled());
}

TEST(Bookshelf, SortingReordersTheShelfAndATapReportsTheBookUnderIt)
{
    Env e;
    e.serveList(e.list);
    // Lower than the two rows of tiles, so that the shelf scrolls.
    Shelf s(620, 300);
    ASSERT_TRUE(s.fill());
    // Ends the thumbnail loading, so only sorting, taps and scrolling are at work from here on.
    s.shelf->StopLoading();
    s.shelf->SetSortBy(kBookSortByTitle);
    // A reference to the shelf's own list, so the later change of order is seen through it as
    // well.
    const auto& items = s.shelf->Items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        EXPECT_LE(CompareBookTexts(items[i]->Title(), items[i + 1]->Title()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The index is the place on the shelf and follows each sort. The id keeps the place in the
        // fetched list.
        EXPECT_EQ(items[i]->BookIndex(), int(i));
        EXPECT_EQ(items[i]->BoundsRect(), BookshelfTileRects(int(items.size()), 620)[i]);
    }

    TReadingBookItem* reported = nullptr;
    bool onServer = false;
    s.shelf->OnShowPreview = [&](ui::TObject*, TReadingBookItem* book, bool server) {
        reported = book;
        onServer = server;
    };
    // The fifth tile opens the second row: 2.5 + 155 = 157.5, 244.
    s.shelf->ListTap(QPointF(160 + 20, 244 + 30));
    // The tap at (180, 274) lies in the second column, from 157.5 to 307.5, and in the second row,
    // from 244 to 464. With four tiles in the first row that is item 4 + 1 = 5.
    EXPECT_EQ(reported, items[5]);
    EXPECT_TRUE(onServer);
    EXPECT_EQ(s.shelf->CurrentItem(), items[5]);
    // Between two tiles nothing is reported.
    reported = nullptr;
    // The first tile ends at 152.5 and the second starts at 157.5, so 155 falls in the gap
    // although its height of 30 is within the first row.
    s.shelf->ListTap(QPointF(155, 30));
    EXPECT_EQ(reported, nullptr);
    // A scrolled shelf counts the scroll.
    s.shelf->ScrollTo(100);
    // The point is given as seen in the box: 174 plus the scroll of 100 is 274, again in the
    // second row, and x = 20 is in its first column, hence item 4.
    s.shelf->ListTap(QPointF(20, 244 + 30 - 100));
    EXPECT_EQ(reported, items[4]);

    // Back to the order of the list.
    s.shelf->SetSortBy(kBookSortByCreation);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Sorting by creation is the order of the ids, so id, index and position agree again for
        // each book.
        EXPECT_EQ(items[i]->BookID(), int(i));
        EXPECT_EQ(items[i]->BookIndex(), int(i));
    }
}

} // namespace
} // namespace lumora::lessons
