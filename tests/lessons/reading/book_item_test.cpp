// The book item: the cover fitted into the thumbnail box, the server line, device items over
// the built-in books (cell and list styles), the server thumbnail fetched into the Books folder
// from a loopback server (whole, cut, an HTML page, a stall, the item freed meanwhile), the
// introduction and cover fetches, and the shelves' sort order.
#include "lessons/reading/book_item.h"

#include "lessons/reading/book_files.h"

#include "base/core/path_alias.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;
using TBodyAnswer = TScriptedHttpServer::TBodyAnswer;

// Ends in a slash because file names are appended to it directly. The tests register their answers
// under this path and pass the matching URL to the items, so the two have to stay the same.
const QByteArray kBooksPath = "/QRTApps/LumoraXT/Books/";

// The shelves draw the items over a dark wood.
const QColor kShelfBackground(0x3B, 0x2A, 0x1E);

// Finds the built books beside the program data: with the variable set to /b/data the result is
// /b/server/QRTApps/LumoraXT/Books. An unset variable gives an empty string, which BOOKS_OR_SKIP
// turns into a skipped test.
QString builtBooks()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../server/QRTApps/LumoraXT/Books")).absolutePath();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself. It also declares the folder variable under the name given, and its last
// statement takes the semicolon written by the user.
#define BOOKS_OR_SKIP(dir)                                                         \
    const QString dir = builtBooks();                                              \
    if (dir.isEmpty() || !QFileInfo::exists(dir + QStringLiteral("/Books.list"))) \
        GTEST_SKIP() << "the build has not made the books"

// A file that can't be opened reads as empty, so tests that depend on the content first assert
// that something usable came back.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage defaultCover()
{
    QImage cover(100, 150, QImage::Format_ARGB32);
    cover.fill(QColor(0x2E, 0x5E, 0x8C));
    return cover;
}

// The surroundings of one test: a data module, a loopback server and a Books folder that starts
// out missing. The data module is declared first because the constructor asks it for the folder.
struct Env {
    services::TLMDataObj dm;
    TScriptedHttpServer server;
    QString folder;
    QImage cover = defaultCover();

    Env()
    {
        folder = dm.BookAlias->Folder();
        // Removes the whole folder that BookAlias names, here and again in the destructor. A
        // thumbnail left by another test would otherwise be taken from disk, and the expected
        // request would not come. A test that writes into the folder by itself has to create it
        // first.
        QDir(folder).removeRecursively();
    }
    ~Env() { QDir(folder).removeRecursively(); }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }
    QString baseURL() const { return server.Url(QString::fromLatin1(kBooksPath)); }
    void serve(const QString& name, TScriptedHttpServer::THandler handler)
    {
        // A name that is not registered here is answered with 404, which the "Gone" book below
        // relies on.
        server.On(kBooksPath + name.toUtf8(), std::move(handler));
    }
    // Counts the requests received so far. Tests note the number before a step and compare it
    // afterwards to show that the step asked the server for nothing.
    int requests() const { return int(server.Log().size()); }
};

// ---------------------------------------------------------------- the thumbnail's size

TEST(BookThumbnail, FitsTheCoverIntoItsBoxKeepingItsProportions)
{
    // One factor serves both sides and the result is rounded: 900 x 600 scaled by 100/900 gives a
    // height of 66.67, hence 67. For 100000 x 1 the height would be 0.001, which rounds to 0, and
    // a size without area comes back as an empty QSize.
    const struct {
        QSize cover;
        QSize fitted;
    } cases[] = {
        {{600, 900}, {100, 150}},
        {{900, 600}, {100, 67}},
        {{50, 75}, {100, 150}}, // scaled up
        {{100, 100}, {100, 100}},
        {{0, 0}, {}},           // a cover without area gives no thumbnail
        {{600, 0}, {}},
        {{0, 900}, {}},
        {{100000, 1}, {}},      // a height that rounds to nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitBookCover(c.cover, kBookThumbnailWidth, kBookThumbnailHeight), c.fitted)
            << c.cover.width() << "x" << c.cover.height();
        // QImage leaves the pixels of a new image unset, which does no harm because sizes alone
        // are compared. The 100000 x 1 cover is a real image, so its null thumbnail comes from the
        // fitted size and not from a missing cover.
        const QImage cover = c.cover.isEmpty() ? QImage() : QImage(c.cover, QImage::Format_RGB32);
        const QImage thumbnail = MakeBookThumbnail(cover, kBookThumbnailWidth, kBookThumbnailHeight);
        if (c.fitted.isEmpty()) {
            EXPECT_TRUE(thumbnail.isNull());
        } else {
            EXPECT_EQ(thumbnail.size(), c.fitted);
        }
    }
}

// ---------------------------------------------------------------- the server line

TEST(BookItem, TakesItsServerLine)
{
    // The info text joins the kind and the fourth field in brackets. A line with too few fields
    // leaves every text empty, the info included, while a bad code costs the item its file name
    // and nothing else.
    const struct {
        const char* line;
        const char* title;
        bool audio;
        const char* code;
        const char* info;
    } cases[] = {
        {"Lanterns for Grandmother\\N\\HoiAnLanterns\\A2, 35 KB", "Lanterns for Grandmother", false, "HoiAnLanterns",
         "Normal Book (A2, 35 KB)"},
        {"The Red Bicycle\\A\\RedBicycle\\A1, 1.6 MB", "The Red Bicycle", true, "RedBicycle", "Audio Book (A1, 1.6 MB)"},
        {"Small a\\a\\smalla\\1 KB", "Small a", false, "smalla", "Normal Book (1 KB)"}, // only "A" is audio
        {"Three\\A\\three", "", false, "", ""},                                          // too few fields
        {"Outside\\N\\../x\\2 KB", "Outside", false, "", "Normal Book (2 KB)"},          // a code that is no plain name
        {"", "", false, "", ""},
    };
    for (const auto& c : cases) {
        TReadingBookItem item(nullptr);
        item.SetServerInfo(QString::fromUtf8(c.line), 7, nullptr);
        EXPECT_EQ(item.Title(), QString::fromUtf8(c.title)) << c.line;
        EXPECT_EQ(item.HasAudio(), c.audio) << c.line;
        EXPECT_EQ(item.FileName(), QString::fromUtf8(c.code)) << c.line;
        EXPECT_EQ(item.lbInfo->Text(), QString::fromUtf8(c.info)) << c.line;
        EXPECT_EQ(item.lbTitle2->Text(), QString::fromUtf8(c.title).toUpper()) << c.line;
        // The index is kept even when the line itself could not be used, so the owner can still
        // tell which item it is.
        EXPECT_EQ(item.BookIndex(), 7);
    }
}

TEST(BookItem, AnItemWithoutAPlainCodeFetchesNothing)
{
    Env e;
    TReadingBookItem item(nullptr);
    // The replaced check answers yes at once. That leaves the unusable code as the reason why
    // nothing is fetched, and not a missing connection.
    item.InternetCheck = [](std::function<void(bool)> done) { done(true); };
    item.SetServerInfo(QStringLiteral("Outside\\N\\../x\\2 KB"), 0, &e.cover);
    int thumbnails = 0, intros = 0, covers = 0;
    item.OnThumbnailDone = [&](TReadingBookItem*, int) { ++thumbnails; };
    item.OnFinishIntro = [&](TReadingBookItem*) { ++intros; };
    item.OnFinishCover = [&](TReadingBookItem*, const QByteArray& bytes) {
        EXPECT_TRUE(bytes.isEmpty());
        ++covers;
    };
    item.DownloadThumbnail(e.baseURL());
    item.DownloadIntroduction(e.baseURL(), nullptr);
    item.DownloadCover(e.baseURL());
    // Each step still ends, so a shelf or a preview goes on.
    EXPECT_EQ(thumbnails, 1);
    EXPECT_EQ(intros, 1);
    EXPECT_EQ(covers, 1);
    EXPECT_FALSE(item.Downloading());
    // Gives a request that was started by mistake time to reach the server before the log is
    // counted.
    lumora::test::RunFor(50);
    EXPECT_EQ(e.requests(), 0);
    EXPECT_TRUE(QDir(e.folder).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------- device items

TEST(BookItem, DeviceItemsMakeTheirThumbnailsFromTheCoverRecord)
{
    BOOKS_OR_SKIP(dir);
    Env e;
    const QStringList books = QDir(dir).entryList({QStringLiteral("*.oda")}, QDir::Files, QDir::Name);
    ASSERT_GE(books.size(), 5);
    ui::TForm form;
    form.SetFill(kShelfBackground);
    // Cells stand 120 apart from x = 10 and rows 40 apart from y = 210. Five books need 5 * 120 +
    // 10 = 610 by 210 + 5 * 40 + 10 = 420.
    form.SetClientSize(float(books.size()) * 120 + 10, 210 + float(books.size()) * 40 + 10);
    std::vector<TReadingBookItem*> items;
    int done = 0;
    for (int i = 0; i < int(books.size()); ++i) {
        auto* item = new TReadingBookItem(&form);
        item->SetParent(&form);
        item->SetPosition(10 + float(i) * 120, 10);
        // The index is captured by value because the handler runs after this loop has ended; a
        // reference to i would no longer be valid by then. The counter is shared and outlives the
        // waiting.
        item->OnThumbnailDone = [&done, i](TReadingBookItem*, int index) {
            EXPECT_EQ(index, i);
            ++done;
        };
        const QString path = QDir(dir).filePath(books[i]);
        item->SetHardDiskInfo(path, CheckBookFile(path, dir) == kAudioBook, i, &e.cover);
        EXPECT_FALSE(item->Title().isEmpty()) << qPrintable(books[i]);
        EXPECT_TRUE(item->lbTitle->Text().isEmpty()); // the cover shows without a title over it
        item->LoadCover();
        items.push_back(item);
    }
    // The making is queued: nothing happened yet.
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(SpinUntil([&] { return done == int(books.size()); }));
    for (TReadingBookItem* item : items) {
        ASSERT_TRUE(item->HasThumbnail()) << qPrintable(item->FileName());
        // GetJPEGCover gives the cover at its stored size and Cover gives the picture the item
        // shows, so the second has to equal the first fitted into the box.
        const QImage cover = item->GetJPEGCover();
        EXPECT_EQ(item->Cover().size(), FitBookCover(cover.size(), kBookThumbnailWidth, kBookThumbnailHeight));
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("book_item_device_cells"));

    // List style: rows of the kind and size and the title; nothing of the cover.
    for (int i = 0; i < int(items.size()); ++i) {
        TReadingBookItem* item = items[i];
        item->SetViewStyle(kBookListStyle);
        item->SetBounds(10, 210 + float(i) * 40, 600, 36);
        EXPECT_TRUE(item->ltViewList->Visible());
        EXPECT_FALSE(item->lbTitle->Visible());
        EXPECT_EQ(item->lbTitle2->Text(), item->Title().toUpper());
        // A device item has no size text from a server line, so the brackets stay empty, as in
        // "Audio Book ()".
        EXPECT_EQ(item->lbInfo->Text(), item->BookStyle() + QStringLiteral(" ()"));
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("book_item_device_rows"));

    // A thumbnail once made stays: the next LoadCover only reports.
    const int before = done;
    items.front()->LoadCover();
    EXPECT_EQ(done, before + 1);
}

TEST(BookItem, ADeviceItemThatIsNoBookHasNoTitleAndDrawsTheDefaultCover)
{
    Env e;
    // Env has removed the folder, and QFile::open does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(e.folder));
    const QString path = e.file(QStringLiteral("Broken.oda"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a table at all");
    f.close();
    TReadingBookItem item(nullptr);
    item.SetHardDiskInfo(path, false, 0, &e.cover);
    EXPECT_TRUE(item.Title().isEmpty());
    EXPECT_TRUE(item.GetJPEGCover().isNull());
    int done = 0;
    item.OnThumbnailDone = [&done](TReadingBookItem*, int) { ++done; };
    // The file yields no cover, yet the step still reports its end; a shelf waiting for each item
    // would otherwise hang on this one. HasThumbnail stays false while Cover falls back to the
    // default picture.
    item.LoadCover();
    ASSERT_TRUE(SpinUntil([&] { return done == 1; }));
    EXPECT_FALSE(item.HasThumbnail());
    EXPECT_EQ(item.Cover().size(), e.cover.size());
}

// LoadCover leaves a step in the event queue. The first item is destroyed with that step pending,
// the second lives on but is stopped, and in both cases the step must be dropped without a report.
TEST(BookItem, AQueuedThumbnailStepNeverReachesAFreedOrStoppedItem)
{
    BOOKS_OR_SKIP(dir);
    Env e;
    const QString path = QDir(dir).filePath(QDir(dir).entryList({QStringLiteral("*.oda")}, QDir::Files, QDir::Name).value(0));
    int done = 0;
    {
        auto item = std::make_unique<TReadingBookItem>(nullptr);
        item->SetHardDiskInfo(path, false, 0, &e.cover);
        item->OnThumbnailDone = [&done](TReadingBookItem*, int) { ++done; };
        item->LoadCover();
    }
    TReadingBookItem stopped(nullptr);
    stopped.SetHardDiskInfo(path, false, 0, &e.cover);
    stopped.OnThumbnailDone = [&done](TReadingBookItem*, int) { ++done; };
    stopped.LoadCover();
    stopped.StopDownloading();
    // Runs the event loop so that a step still queued would get its chance. Without this the count
    // would be 0 in any case and prove nothing.
    lumora::test::RunFor(50);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(stopped.HasThumbnail());
}

// ---------------------------------------------------------------- server items

TEST(BookItem, OnlyAWholeThumbnailThatDecodesIsSavedInTheBooksFolder)
{
    BOOKS_OR_SKIP(dir);
    Env e;
    const QByteArray good = readAll(QDir(dir).filePath(QStringLiteral("HoiAnLanterns_tb.jpg")));
    // If the good file did not decode, the "Good" row would fail for a reason that has nothing to
    // do with fetching.
    ASSERT_FALSE(QImage::fromData(good).isNull());
    const QByteArray html = "<html><body>503 Service Unavailable</body></html>";
    std::vector<QPointer<QTcpSocket>> held;
    e.serve(QStringLiteral("Good_tb.jpg"), TScriptedHttpServer::BodyHandler(good, TBodyAnswer::Whole));
    e.serve(QStringLiteral("Cut_tb.jpg"), TScriptedHttpServer::BodyHandler(good, TBodyAnswer::Cut));
    // The page arrives complete and with a success answer, so decoding is what has to reject it.
    // The cut picture tries the other condition: its opening bytes are those of a real picture,
    // but the transfer is not whole.
    e.serve(QStringLiteral("Page_tb.jpg"), TScriptedHttpServer::BodyHandler(html, TBodyAnswer::Whole));
    e.serve(QStringLiteral("Stall_tb.jpg"), TScriptedHttpServer::BodyHandler(good, TBodyAnswer::Held, &held));
    const struct {
        const char* code;
        bool kept;
    } cases[] = {
        {"Good", true},
        {"Cut", false},
        {"Page", false},
        {"Stall", false},
        {"Gone", false}, // 404
    };
    ui::TForm form;
    form.SetFill(kShelfBackground);
    form.SetClientSize(10 + 120 * float(std::size(cases)), 214);
    float x = 10;
    for (const auto& c : cases) {
        auto* item = new TReadingBookItem(&form);
        item->SetParent(&form);
        item->SetPosition(x, 10);
        x += 120;
        // Only the stall is meant to run into the stall limit.
        if (std::string_view(c.code) == "Stall")
            item->StallTimeoutMs = 300;
        item->SetServerInfo(QStringLiteral("Book %1\\N\\%1\\1 KB").arg(QLatin1String(c.code)), 3, &e.cover);
        // The counter belongs to this round while the item lives on in the form, so the round has
        // to wait for the report before it ends and the reference goes out of scope.
        int done = 0;
        item->OnThumbnailDone = [&done](TReadingBookItem*, int index) {
            EXPECT_EQ(index, 3);
            ++done;
        };
        item->DownloadThumbnail(e.baseURL());
        EXPECT_TRUE(item->Downloading()) << c.code;
        ASSERT_TRUE(SpinUntil([&] { return done == 1; })) << c.code;
        EXPECT_FALSE(item->Downloading());
        EXPECT_EQ(item->HasThumbnail(), c.kept) << c.code;
        const QString saved = e.file(QLatin1String(c.code) + QLatin1String(kBookThumbnailSuffix));
        EXPECT_EQ(QFileInfo::exists(saved), c.kept) << c.code;
        if (c.kept) {
            // The saved file holds the server's bytes unchanged; the picture is not encoded again.
            EXPECT_EQ(readAll(saved), good);
        }
    }
    // Nothing else reached the folder, no temporary file either.
    EXPECT_EQ(QDir(e.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Good_tb.jpg")});
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("book_item_server_cells"));

    // Once there, the thumbnail is reported again without any request; a new item of the same
    // book takes the file of the Books folder.
    const int requests = e.requests();
    TReadingBookItem again(nullptr);
    again.SetServerInfo(QStringLiteral("Book Good\\N\\Good\\1 KB"), 0, &e.cover);
    int done = 0;
    again.OnThumbnailDone = [&done](TReadingBookItem*, int) { ++done; };
    // No waiting here: the file is already in the Books folder, so the new item loads it and
    // reports inside the call. The second call reports again, and the request count stays as it
    // was.
    again.DownloadThumbnail(e.baseURL());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(again.HasThumbnail());
    again.DownloadThumbnail(e.baseURL());
    EXPECT_EQ(done, 2);
    EXPECT_EQ(e.requests(), requests);
}

TEST(BookItem, AnItemFreedOrStoppedDuringAFetchHearsNothing)
{
    Env e;
    std::vector<QPointer<QTcpSocket>> held;
    // The three names cover the thumbnail, the introduction and the cover. Each answer is held
    // open, so a fetch is still running when the item is freed or stopped.
    for (const char* name : {"Slow_tb.jpg", "Slow.pfd", "Slow.jpg"})
        e.serve(QLatin1String(name), TScriptedHttpServer::BodyHandler(QByteArray(1000, 'x'), TBodyAnswer::Held, &held));
    enum Fetch { Thumbnail, Intro, Cover };
    for (const bool freeIt : {true, false}) {
        for (const Fetch fetch : {Thumbnail, Intro, Cover}) {
            // Empties the list left by the round before, so that the wait below ends on this
            // round's request.
            held.clear();
            int events = 0;
            auto item = std::make_unique<TReadingBookItem>(nullptr);
            item->InternetCheck = [](std::function<void(bool)> done) { done(true); };
            item->SetServerInfo(QStringLiteral("Slow\\N\\Slow\\1 KB"), 0, &e.cover);
            item->OnThumbnailDone = [&events](TReadingBookItem*, int) { ++events; };
            item->OnFinishIntro = [&events](TReadingBookItem*) { ++events; };
            item->OnFinishCover = [&events](TReadingBookItem*, const QByteArray&) { ++events; };
            if (fetch == Thumbnail)
                item->DownloadThumbnail(e.baseURL());
            else if (fetch == Intro)
                item->DownloadIntroduction(e.baseURL(), nullptr);
            else
                item->DownloadCover(e.baseURL());
            // The request must have reached the server first; otherwise the item would be freed or
            // stopped before there is a transfer to interrupt.
            ASSERT_TRUE(SpinUntil([&] { return !held.empty(); })) << fetch;
            if (freeIt)
                item.reset();
            else
                item->StopDownloading();
            // Objects marked for later deletion go now, before the connections are broken, so the
            // abort meets the state a running program would reach. The sockets are held by
            // QPointer, which turns null if one is already gone.
            lumora::test::RunDeferredDeletes();
            for (auto& s : held)
                if (s)
                    s->abort();
            // Breaking the connection would normally end the fetch with a failure report, and this
            // is the time for it to arrive. No handler may be called, in any of the six
            // combinations of freed or stopped with the three fetches.
            lumora::test::RunFor(50);
            EXPECT_EQ(events, 0) << fetch << freeIt;
            if (item) {
                EXPECT_FALSE(item->Downloading());
            }
        }
    }
    EXPECT_FALSE(QFileInfo::exists(e.file(QStringLiteral("Slow_tb.jpg"))));
}

TEST(BookItem, FetchesTheIntroductionAndTheCoverOfABook)
{
    BOOKS_OR_SKIP(dir);
    Env e;
    const QByteArray cover = readAll(QDir(dir).filePath(QStringLiteral("HoiAnLanterns.jpg")));
    const QByteArray intro = readAll(QDir(dir).filePath(QStringLiteral("HoiAnLanterns.pfd")));
    ASSERT_FALSE(cover.isEmpty());
    ASSERT_FALSE(intro.isEmpty());
    e.serve(QStringLiteral("HoiAnLanterns.jpg"), TScriptedHttpServer::BodyHandler(cover, TBodyAnswer::Whole));
    e.serve(QStringLiteral("HoiAnLanterns.pfd"), TScriptedHttpServer::BodyHandler(intro, TBodyAnswer::Whole));
    e.serve(QStringLiteral("Cut.jpg"), TScriptedHttpServer::BodyHandler(cover, TBodyAnswer::Cut));

    bool online = true;
    const auto makeItem = [&](const QString& line) {
        auto item = std::make_unique<TReadingBookItem>(nullptr);
        // The flag is captured by reference, so setting it to false later takes the same items
        // offline.
        item->InternetCheck = [&online](std::function<void(bool)> done) { done(online); };
        item->SetServerInfo(line, 0, &e.cover);
        return item;
    };
    auto item = makeItem(QStringLiteral("Lanterns for Grandmother\\N\\HoiAnLanterns\\A2, 35 KB"));
    QByteArray received;
    int covers = 0, intros = 0;
    item->OnFinishCover = [&](TReadingBookItem* sender, const QByteArray& bytes) {
        EXPECT_EQ(sender, item.get());
        received = bytes;
        ++covers;
    };
    item->OnFinishIntro = [&](TReadingBookItem*) { ++intros; };
    // Both fetches run on one item at the same time. Downloading has to be false once both have
    // reported, and neither may cancel the other.
    item->DownloadCover(e.baseURL());
    item->DownloadIntroduction(e.baseURL(), nullptr);
    EXPECT_TRUE(item->Downloading());
    ASSERT_TRUE(SpinUntil([&] { return covers == 1 && intros == 1; }));
    EXPECT_EQ(received, cover);
    EXPECT_FALSE(item->Downloading());

    // The view that was to show the introduction may go before the fetch ends.
    auto view = std::make_unique<editor::TDocumentView>(nullptr);
    item->DownloadIntroduction(e.baseURL(), view.get());
    // Makes sure that the fetch is still going on when the view is destroyed. The end of the
    // introduction is reported all the same, which brings the count to 2.
    ASSERT_TRUE(item->Downloading());
    view.reset();
    ASSERT_TRUE(SpinUntil([&] { return intros == 2; }));

    // A cut cover still ends, with nothing to decode.
    auto cut = makeItem(QStringLiteral("Cut\\N\\Cut\\1 KB"));
    int cutEnds = 0;
    cut->OnFinishCover = [&](TReadingBookItem*, const QByteArray& bytes) {
        // The handler may get part of the bytes or none; what is required is that they don't
        // decode and that the end is reported once.
        EXPECT_TRUE(QImage::fromData(bytes).isNull());
        ++cutEnds;
    };
    cut->DownloadCover(e.baseURL());
    ASSERT_TRUE(SpinUntil([&] { return cutEnds == 1; }));

    // Without the internet nothing is fetched and nothing reported.
    online = false;
    const int requests = e.requests();
    item->DownloadCover(e.baseURL());
    item->DownloadIntroduction(e.baseURL(), nullptr);
    lumora::test::RunFor(50);
    // Being offline differs from having an unusable code: there each step reports its end at once,
    // here the counts stay where they were.
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(intros, 2);
    EXPECT_EQ(e.requests(), requests);
}

// ---------------------------------------------------------------- sorting

TEST(BookCompare, SortsByCreationTitleAndTime)
{
    // Titles compare without regard to case, so "alpha" comes before "Beta", and a shorter text
    // comes before a longer one it begins. Times are written so that text order is time order. In
    // the creation row "c10" follows "c9", which a comparison of the titles would not give.
    const struct {
        int sortBy;
        std::vector<const char*> titles; // in creation order
        std::vector<const char*> times;
        std::vector<const char*> expected;
    } cases[] = {
        {kBookSortByTitle, {"beta2", "alpha", "Beta"}, {"", "", ""}, {"alpha", "Beta", "beta2"}},
        {kBookSortByTime,
         {"late", "early", "noon"},
         {"20240105 18:00:00", "20231231 23:59:59", "20240105 12:00:00"},
         {"early", "noon", "late"}},
        {kBookSortByCreation,
         {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"},
         {},
         {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"}},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<TReadingBookItem>> owned;
        std::vector<TReadingBookItem*> items;
        for (size_t i = 0; i < c.titles.size(); ++i) {
            auto item = std::make_unique<TReadingBookItem>(nullptr);
            item->SetServerInfo(QStringLiteral("%1\\N\\code%2\\1 KB").arg(QLatin1String(c.titles[i])).arg(i), int(i), nullptr);
            // The ID repeats the position in the row and so stands for the creation order that
            // kBookSortByCreation restores.
            item->SetBookID(int(i));
            // The length is tested first because the creation row has no times; an empty text
            // leaves the time unset.
            if (i < c.times.size() && *c.times[i]) {
                const QDateTime t = QDateTime::fromString(QLatin1String(c.times[i]), QStringLiteral("yyyyMMdd HH:mm:ss"));
                item->SetCreatedTime(t);
                EXPECT_EQ(item->CreatedTime(), QLatin1String(c.times[i]));
            }
            // The plain pointer is taken before the move, which leaves the unique_ptr empty. The
            // objects stay where they are, so the sort can rearrange the pointers while the other
            // list keeps the items alive.
            items.push_back(item.get());
            owned.push_back(std::move(item));
        }
        // Shuffled, then sorted back.
        std::reverse(items.begin(), items.end());
        std::stable_sort(items.begin(), items.end(), TBookCompare(c.sortBy));
        QStringList got, want;
        for (TReadingBookItem* item : items)
            got << item->Title();
        for (const char* t : c.expected)
            want << QLatin1String(t);
        EXPECT_EQ(got, want) << c.sortBy;
    }
}

// Folding goes towards the capitals: "Z" (0x5A) sorts before "[" (0x5B), and "_" (0x5F) sorts
// after "a" because that counts as "A" (0x41). Folding to small letters would reverse both
// results.
TEST(BookCompare, ComparesTextsWithAToZFolded)
{
    const struct {
        const char* left;
        const char* right;
        int sign;
    } cases[] = {
        {"alpha", "Beta", -1}, {"Beta", "beta2", -1}, {"beta", "BETA", 0}, {"", "a", -1},
        {"a", "", 1},          {"Z", "[", -1},         // only a to z fold: "[" lies between Z and a
        {"_", "a", 1},        {"00000009", "00000010", -1},
    };
    for (const auto& c : cases) {
        const int r = CompareBookTexts(QLatin1String(c.left), QLatin1String(c.right));
        // Reduces the result to -1, 0 or 1, since the sign is what counts and not the size of the
        // number.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.left << " / " << c.right;
    }
}

// The year is padded to four digits. Times are sorted as text, and an unpadded "987" would come
// after "2024" because 9 is greater than 2.
TEST(BookItem, WritesTheCreationTimeAsSortableDigits)
{
    TReadingBookItem item(nullptr);
    item.SetCreatedTime(QDateTime(QDate(987, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(item.CreatedTime(), QStringLiteral("09870304 05:06:07"));
}

} // namespace
} // namespace lumora::lessons
