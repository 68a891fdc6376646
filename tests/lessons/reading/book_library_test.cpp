// The book library over a Books folder of the built-in books and a loopback content server
// serving the built server tree: the device strip (books only, any case of ".oda", by name),
// its thumbnails one by one and then one fetch of the server's list, removal of the open book
// and of another, a refill and a removal while a thumbnail step is pending, the sort panel
// and the view style, a server book that is on the device, and a download that joins the
// strip and is read.

#include "lessons/reading/book_library.h"

#include "lessons/reading/book_files.h"
#include "lessons/reading/book_fixtures.h"
#include "lessons/reading/book_item.h"
#include "lessons/reading/book_preview.h"
#include "lessons/reading/bookshelf_frame.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "controls/list_control.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TBody = TScriptedHttpServer::TBodyAnswer;

// The result ends in a slash, so callers append a bare file name to it. The folder is reached by
// stepping up out of the one the environment variable names.
QString builtBooks()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/Books/");
}

// A file that cannot be opened gives an empty array and no error, so a missing book would be
// served as an empty body.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body.
// Each use comes before Env is made, so a skipped test never empties the Books folder or registers
// a shell.
#define BUILT_BOOKS_OR_SKIP()                                                                                        \
    if (!QFileInfo::exists(builtBooks() + QLatin1String(kBookListCopyName)))                                         \
    GTEST_SKIP() << "the build has not made the server's books"

// A data module whose Books folder starts empty, a recording shell and a content server that
// serves every built book file under its name.
struct Env {
    // The members' order matters: they are destroyed in reverse, after the destructor's body, so
    // the host and the shell pointer are reset while the server and the shell still exist.
    services::TLMDataObj dm;
    services::FakeShell shell;
    TScriptedHttpServer server;
    QString folder;

    Env()
    {
        folder = dm.BookAlias->Folder();
        // Removing recursively takes the folder itself away too, so it has to be made again before
        // a test copies books into it. This also clears what an interrupted run left behind.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        services::SetLumMainFrm(&shell);
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        // The bodies are read here, once, for every file in the built folder. A test that needs
        // another answer for one book registers the same path again after Env is made.
        for (const QString& name : QDir(builtBooks()).entryList(QDir::Files))
            server.On("/QRTApps/LumoraXT/Books/" + name.toLatin1(),
                      TScriptedHttpServer::BodyHandler(readAll(builtBooks() + name), TBody::Whole));
    }
    // The host and the shell are global settings, so they are cleared here; otherwise the next
    // test would start with a pointer to a destroyed shell and the port of a closed server.
    ~Env()
    {
        services::SetServerHost(QString());
        services::SetLumMainFrm(nullptr);
        QDir(folder).removeRecursively();
    }
    // A built book copied into the Books folder under another name.
    QString put(const QString& code, const QString& name) const
    {
        // QFile::copy does not overwrite an existing target, and its result is not looked at. A
        // copy that failed shows up later, as a wrong number of tiles in the strip.
        const QString target = QDir(folder).filePath(name);
        QFile::copy(builtBooks() + code + QLatin1String(kBookTableExt), target);
        return target;
    }
    // The log is narrowed twice, first to GET lines and then to those naming the list, so fetches
    // of books, covers and thumbnails are not counted.
    int listGets() const { return int(server.Log().filter(QStringLiteral("GET ")).filter(QStringLiteral("Books.list")).size()); }
};

// A library frame on a form, with its callbacks recorded for the tests to compare. Tests declare
// it after Env, so it is destroyed first, while the shell, the server and the folder are still
// there.
struct Library {
    ui::TForm form;
    TLMBookLibFrm* lib = nullptr;
    bool online = true;
    int closed = 0;
    std::vector<QString> selected;
    std::vector<QString> removing;

    explicit Library(float width = 900, float height = 640)
    {
        form.SetClientSize(int(width), int(height));
        // The form is the owner and frees the frame at the end of a test. A test that deletes the
        // frame earlier sets the pointer to null.
        lib = new TLMBookLibFrm(&form);
        lib->SetParent(&form);
        lib->SetAlign(ui::TAlignLayout::Client);
        lib->SetVisible(true);
        // The answer comes at once, inside the call, and reads the flag at that moment, so a test
        // can go offline halfway by clearing it. The library, its shelf and its preview each ask
        // through their own hook, hence the three assignments.
        const auto check = [this](std::function<void(bool)> done) { done(online); };
        lib->InternetCheck = check;
        lib->ServerBooks()->InternetCheck = check;
        lib->BookPreview()->InternetCheck = check;
        lib->OnBookClose = [this](ui::TObject*) { ++closed; };
        // A selection must be a file of the device and not an address, so the flag is checked on
        // every call and only the name is kept.
        lib->OnBookSelect = [this](ui::TObject*, const QString& file, bool url) {
            EXPECT_FALSE(url);
            selected.push_back(file);
        };
        lib->OnBookRemove = [this](ui::TObject*, const QString& file) { removing.push_back(file); };
    }
    // The view style is shared by all shelves and outlives them, so a throwaway shelf sets it back
    // to cells. Without this, a test that stopped in the list style would change what the
    // following tests see.
    ~Library() { TBookshelfFrm(nullptr).SetViewStyle(kBookCellStyle); }
    // Waits for the strip's thumbnails, the server's list and the shelf's thumbnails. The book
    // count is needed because the shelf's queue is also empty before the list has arrived, and the
    // wait would otherwise end too early.
    bool settled()
    {
        return SpinUntil([&] {
            return lib->ThumbnailQueue().empty() && lib->ServerBooks()->BookCount() > 0
                && lib->ServerBooks()->ThumbnailQueue().empty();
        });
    }
    // A tap on the strip at a point of ListDeviceLib.
    void tap(float x, float y)
    {
        // Press and release fall on the same point, which makes it a tap and not a drag. Tests aim
        // at the middle of a tile: 1.5 tile widths is the second tile, whether or not it is still
        // there.
        lib->ListDeviceLibMouseDown(x, y);
        lib->ListDeviceLibMouseUp(x, y);
    }
    QImage picture() { return form.PaintToImage(); }
};

TEST(BookLibrary, TheLibraryAndPreviewPicturesAreInTheInterfacePack)
{
    services::TLMDataObj dm;
    const auto pack = dm.OpenResourceFile();
    if (!pack || !pack->IsValid())
        GTEST_SKIP() << "the build has not made the interface pack";
    // Entry, logical frame size (two pixels a unit), frames.
    const struct {
        int id;
        int width, height, frames;
    } entries[] = {{184, 350, 430, 1}, {185, 60, 60, 1},  {186, 100, 150, 1},
                   {187, 200, 40, 1},  {188, 40, 150, 1}, {189, 24, 24, 2}};
    for (const auto& e : entries) {
        base::TDEXImage image;
        image.SetScale(2);
        image.DEXBitmap()->LoadFromResource(pack.get(), e.id);
        ASSERT_FALSE(image.IsEmpty()) << e.id;
        EXPECT_EQ(image.Count(), e.frames) << e.id;
        const QImage sheet = image.CreateNewBitmap();
        // The frames lie side by side and each unit takes two pixels. Entry 189, with 24 by 24
        // units and 2 frames, must give a sheet of 96 by 48 pixels.
        EXPECT_EQ(sheet.size(), QSize(e.width * 2 * e.frames, e.height * 2)) << e.id;
    }
}

TEST(BookLibrary, ThreeDeviceBooksMakeTheirThumbnailsInTurnAndThenTheServerListIsFetchedOnce)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    // The codes are already in name order, so the item at index i below is the i-th book copied
    // here.
    for (const char* code : {"KJVJonah", "NightBus", "RedBicycle"})
        e.put(QString::fromLatin1(code), QString::fromLatin1(code) + QLatin1String(kBookTableExt));
    Library l;
    // The shelf asks for the connection first: what the strip has by then is recorded.
    std::vector<int> thumbnailsAtFetch;
    // Replaces the check set by Library, and has to do so before LoadBooks. Each call appends one
    // count, so the vector tells both how often the shelf asked and how many thumbnails existed
    // then.
    l.lib->ServerBooks()->InternetCheck = [&](std::function<void(bool)> done) {
        int made = 0;
        for (TReadingBookItem* item : l.lib->DeviceItems())
            made += item->HasThumbnail() ? 1 : 0;
        thumbnailsAtFetch.push_back(made);
        done(true);
    };
    EXPECT_FALSE(l.lib->cmdBack->Enabled());
    l.lib->LoadBooks();
    EXPECT_TRUE(l.lib->cmdBack->Enabled());
    ASSERT_EQ(l.lib->DeviceItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        TReadingBookItem* item = l.lib->DeviceItems()[std::size_t(i)];
        // The index is padded to three digits with zeros, so the names run ibook_000, ibook_001,
        // ibook_002, matching the book IDs 0, 1 and 2.
        EXPECT_EQ(item->Name(), QStringLiteral("ibook_%1").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(item->BookID(), i);
        EXPECT_EQ(item->BoundsRect(), QRectF(i * kDeviceTileWidth, 0, kDeviceTileWidth, kDeviceTileHeight));
    }
    EXPECT_TRUE(l.lib->DeviceItems()[2]->HasAudio());
    // Nothing has been drawn when LoadBooks returns: all three items still wait, and the work goes
    // on when the event loop runs in settled().
    EXPECT_EQ(l.lib->ThumbnailQueue().size(), 3u);
    ASSERT_TRUE(l.settled());
    // One entry with the value 3 means a single request, made after the last of the three
    // thumbnails. An earlier request would have recorded a smaller number.
    EXPECT_EQ(thumbnailsAtFetch, std::vector<int>{3});
    EXPECT_EQ(e.listGets(), 1);
    for (TReadingBookItem* item : l.lib->DeviceItems())
        EXPECT_TRUE(item->HasThumbnail());
    EXPECT_EQ(l.lib->timeServer->Tag, 1);
    EXPECT_FALSE(l.lib->DefaultCover().isNull());
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library"));

    // Listing the device again (as after a download) asks the server nothing more.
    l.lib->LoadBooks();
    // The list and the shelf are already complete here, so this wait is for the thumbnails of the
    // newly listed strip.
    ASSERT_TRUE(l.settled());
    EXPECT_EQ(e.listGets(), 1);
    EXPECT_EQ(thumbnailsAtFetch.size(), 1u);
}

TEST(BookLibrary, OnlyBooksOfAnyCaseOfOdaJoinTheStripInTheOrderOfTheirNames)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    // The names are chosen to tell the sort apart: comparing character codes would put Plain and
    // Upper before alpha, since capitals come first, while the strip must give alpha, Plain,
    // Upper.
    e.put(QStringLiteral("NightBus"), QStringLiteral("Upper.ODA"));
    e.put(QStringLiteral("KJVJonah"), QStringLiteral("alpha.oda"));
    // A real book under a wrong extension, so the name alone must keep it out. Broken.oda below is
    // the opposite case: the right extension on content that is no table.
    e.put(QStringLiteral("SaltRiver"), QStringLiteral("Salt.odx"));
    QFile junk(QDir(e.folder).filePath(QStringLiteral("Broken.oda")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table at all");
    // Closing writes the buffered bytes out, so the library reads the junk and not an empty file.
    junk.close();
    // A book without a cover picture shows the default cover.
    ASSERT_TRUE(database::test::writeFile(QDir(e.folder).filePath(QStringLiteral("Plain.oda")),
                                          test::handArchive(test::kNormalFields, test::kCoverOnly)));
    Library l;
    l.lib->LoadBooks();
    ASSERT_EQ(l.lib->DeviceItems().size(), 3u);
    EXPECT_TRUE(l.lib->DeviceItems()[0]->FileName().endsWith(QStringLiteral("/alpha.oda")));
    EXPECT_TRUE(l.lib->DeviceItems()[1]->FileName().endsWith(QStringLiteral("/Plain.oda")));
    EXPECT_TRUE(l.lib->DeviceItems()[2]->FileName().endsWith(QStringLiteral("/Upper.ODA")));
    ASSERT_TRUE(l.settled());
    // The item has left the queue without a thumbnail, so a book with no cover does not hold up
    // the others or the server's list.
    EXPECT_FALSE(l.lib->DeviceItems()[1]->HasThumbnail());
    EXPECT_EQ(l.lib->DeviceItems()[1]->Cover().size(), l.lib->DefaultCover().size());
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_default_cover"));
}

TEST(BookLibrary, AnEmptyBooksFolderFetchesTheServerListAtOnce)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    Library l;
    l.lib->LoadBooks();
    EXPECT_TRUE(l.lib->DeviceItems().empty());
    EXPECT_TRUE(l.lib->cmdBack->Enabled());
    // With no tiles there is no thumbnail to finish first, so waiting for the list alone is
    // enough.
    ASSERT_TRUE(SpinUntil([&] { return l.lib->ServerBooks()->BookCount() > 0; }));
    EXPECT_EQ(e.listGets(), 1);
}

TEST(BookLibrary, RemovingABookDeletesItsFilesAndItsTileAndTheOpenBookDisablesTheBackButton)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    QStringList books;
    for (const char* code : {"HoiAnLanterns", "KJVJonah", "NightBus"}) {
        books << e.put(QString::fromLatin1(code), QString::fromLatin1(code) + QLatin1String(kBookTableExt));
        // Each book gets an empty memo and an empty vocabulary file beside it, so that the removal
        // can be seen to take all three files.
        for (const char* ext : {kBookMemoExt, kBookVocabularyExt}) {
            QFile side(QDir(e.folder).filePath(QString::fromLatin1(code) + QLatin1String(ext)));
            ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        }
    }
    Library l;
    // The third book counts as the open one. Removing the second must therefore leave the back
    // button enabled, and removing the third must disable it.
    l.lib->OpeningBook = books[2];
    l.lib->LoadBooks();
    ASSERT_TRUE(l.settled());
    // Kept to show that the strip does not close up: after the second tile goes, the third becomes
    // index 1 but still starts at two tile widths.
    const QRectF last = l.lib->DeviceItems()[2]->BoundsRect();

    // Another book than the open one: its tile goes, the others stay where they were.
    l.tap(kDeviceTileWidth * 1.5f, 60);
    ASSERT_TRUE(l.lib->PreviewShown());
    EXPECT_EQ(l.lib->CurrentItem(), l.lib->DeviceItems()[1]);
    EXPECT_TRUE(l.lib->BookPreview()->cmdRemove->Visible());
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_preview"));
    // The click only asks the question; the shell records the callback, and the book is removed
    // when the test answers it with Yes. Until then no file has been touched.
    l.lib->BookPreview()->cmdRemoveClick();
    ASSERT_TRUE(e.shell.proc);
    e.shell.proc(ui::mrYes);
    EXPECT_EQ(l.removing, std::vector<QString>{books[1]});
    EXPECT_FALSE(l.lib->PreviewShown());
    EXPECT_TRUE(l.lib->ltMain->Visible());
    EXPECT_EQ(l.lib->CurrentItem(), nullptr);
    EXPECT_TRUE(l.lib->cmdBack->Enabled());
    // The server shelf's cached thumbnail stays: the shelf shows it again.
    EXPECT_EQ(QDir(e.folder).entryList({QStringLiteral("KJVJonah.*")}, QDir::Files), QStringList());
    ASSERT_EQ(l.lib->DeviceItems().size(), 2u);
    EXPECT_EQ(l.lib->DeviceItems()[1]->BoundsRect(), last);

    // Where the removed tile stood nothing opens; the others open their books.
    l.tap(kDeviceTileWidth * 1.5f, 60);
    EXPECT_FALSE(l.lib->PreviewShown());
    l.tap(kDeviceTileWidth * 2.5f, 60);
    ASSERT_TRUE(l.lib->PreviewShown());
    EXPECT_EQ(l.lib->BookPreview()->CurrentFile(), books[2]);

    // The open book: removed the same way, and the reader has nothing to go back to.
    l.lib->BookPreview()->cmdRemoveClick();
    e.shell.proc(ui::mrYes);
    EXPECT_EQ(l.removing.back(), books[2]);
    EXPECT_FALSE(l.lib->cmdBack->Enabled());
    EXPECT_EQ(QDir(e.folder).entryList({QStringLiteral("NightBus.*")}, QDir::Files), QStringList());
    ASSERT_EQ(l.lib->DeviceItems().size(), 1u);
    // A No leaves the book.
    l.tap(kDeviceTileWidth * 0.5f, 60);
    l.lib->BookPreview()->cmdRemoveClick();
    e.shell.proc(ui::mrNo);
    EXPECT_TRUE(QFileInfo::exists(books[0]));
    EXPECT_TRUE(l.lib->PreviewShown());
}

TEST(BookLibrary, ABookThatCannotBeDeletedStaysWithItsWordsAndSaysSo)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    const QString book = e.put(QStringLiteral("KJVJonah"), QStringLiteral("KJVJonah.oda"));
    const QString words = QDir(e.folder).filePath(QStringLiteral("KJVJonah.erv"));
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(words).open(QIODevice::WriteOnly);
    // An immutable file cannot be deleted, not even by the superuser.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), book}) != 0)
        GTEST_SKIP() << "no immutable files here";
    Library l;
    l.lib->OpeningBook = book;
    l.lib->LoadBooks();
    l.tap(kDeviceTileWidth * 0.5f, 60);
    ASSERT_TRUE(l.lib->PreviewShown());
    // Called directly, which passes over the question, so the one message the shell records is the
    // one about the failure.
    l.lib->BookPreview()->OnRemoveBook(book);
    // The flag is cleared before the results are compared, since Env could not delete the folder
    // with an immutable file in it.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), book});
    EXPECT_EQ(e.shell.shown, std::vector<QString>{kBookLibCannotRemove});
    EXPECT_TRUE(QFileInfo::exists(book));
    EXPECT_TRUE(QFileInfo::exists(words));
    // The tile, the preview and the word file must all survive: losing the words of a book that is
    // still there would lose the reader's work.
    EXPECT_EQ(l.lib->DeviceItems().size(), 1u);
    EXPECT_TRUE(l.lib->PreviewShown());
    // The reader closed it all the same.
    EXPECT_EQ(l.removing, std::vector<QString>{book});
    EXPECT_FALSE(l.lib->cmdBack->Enabled());
}

TEST(BookLibrary, ARefillOrARemovalWhileAThumbnailIsPendingTouchesNoFreedItemAndMakesEachThumbnailOnce)
{
    BUILT_BOOKS_OR_SKIP();
    const struct {
        const char* what;
        bool refill;
        bool stepQueued; // the tick ran and the item's step waits, else the tick itself waits
    } cases[] = {{"refill, tick pending", true, false},
                 {"refill, step pending", true, true},
                 {"removal, tick pending", false, false},
                 {"removal, step pending", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Env e;
        QStringList books;
        for (const char* code : {"HoiAnLanterns", "KJVJonah", "NightBus"})
            books << e.put(QString::fromLatin1(code), QString::fromLatin1(code) + QLatin1String(kBookTableExt));
        Library l;
        l.lib->LoadBooks();
        // The first thumbnail is made; the tick for the second one waits.
        ASSERT_TRUE(SpinUntil([&] { return l.lib->ThumbnailQueue().size() == 2; }));
        ASSERT_TRUE(l.lib->timeLoading->Enabled());
        // The front of the queue is now the second book, because the first is done. A refill frees
        // this item, so the pointer is not used after that branch.
        TReadingBookItem* pending = l.lib->ThumbnailQueue().front();
        if (c.stepQueued)
            l.lib->timeLoadingTimer(); // as the timer gives it: the item's step is queued now
        ASSERT_FALSE(pending->HasThumbnail());
        if (c.refill) {
            // A download ends: the strip is made anew.
            l.lib->BookPreview()->OnDownloadDone(books[0]);
            EXPECT_EQ(l.lib->CurrentItem(), l.lib->DeviceItems()[0]);
        } else {
            l.lib->ShowBookPreview(l.lib, pending, false);
            // This is the book whose thumbnail is pending, so the waiting tick or step would reach
            // a freed item if the removal did not take it out of the queue.
            l.lib->BookPreview()->OnRemoveBook(books[1]);
        }
        std::map<TReadingBookItem*, int> made;
        for (TReadingBookItem* item : l.lib->DeviceItems()) {
            // The library's own handler is captured and still called, so its work after each
            // thumbnail goes on as usual. The wrapping comes after the refill, whose items are
            // new, and before the event loop runs, so no thumbnail escapes the count.
            item->OnThumbnailDone = [&made, next = item->OnThumbnailDone](TReadingBookItem* sender, int index) {
                ++made[sender];
                next(sender, index);
            };
        }
        ASSERT_TRUE(l.settled());
        ASSERT_EQ(l.lib->DeviceItems().size(), c.refill ? 3u : 2u);
        // The condition below groups as (refill or not the first item) ? 1 : 0. A refill expects
        // 1, 1, 1; a removal expects 0 for the first book and 1 for the last. A missing map entry
        // reads as 0.
        for (TReadingBookItem* item : l.lib->DeviceItems()) {
            EXPECT_TRUE(item->HasThumbnail());
            // A new strip makes every thumbnail once; after a removal the first was made before.
            EXPECT_EQ(made[item], c.refill || item != l.lib->DeviceItems()[0] ? 1 : 0) << qPrintable(item->Name());
        }
        // Neither an interrupted queue nor a rebuilt one may lose the request for the list or send
        // it twice.
        EXPECT_EQ(e.listGets(), 1);
    }
}

TEST(BookLibrary, FreeingTheLibraryWhileAThumbnailStepIsPendingDropsIt)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    for (const char* code : {"HoiAnLanterns", "KJVJonah"})
        e.put(QString::fromLatin1(code), QString::fromLatin1(code) + QLatin1String(kBookTableExt));
    Library l;
    l.lib->LoadBooks();
    // Deleted straight after LoadBooks, with both thumbnails still waiting. The two calls below
    // then run whatever was posted, which would reach freed memory if a timer or a step had
    // outlived the frame.
    delete l.lib;
    l.lib = nullptr;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // The list is asked for after the last thumbnail, and none was finished, so no request may
    // have gone out.
    EXPECT_EQ(e.listGets(), 0);
}

TEST(BookLibrary, TheSortPanelOrdersTheServerShelfAndTheViewStyleSwitchesEveryShelf)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    Library l;
    l.lib->LoadBooks();
    ASSERT_TRUE(l.settled());
    controls::TQRTListControl* options = l.lib->ListOptions;
    ASSERT_EQ(options->Count(), 2);
    EXPECT_EQ(options->GetItem(0), QStringLiteral("Unsorted"));
    // Number is 2 on the row of the order in force and 1 on the other. The tap on the second row
    // below must swap the two.
    EXPECT_EQ(options->GetListItem(0)->Number, 2);
    EXPECT_EQ(options->GetItem(1), QStringLiteral("By Title"));
    EXPECT_EQ(options->GetListItem(1)->Number, 1);
    EXPECT_EQ(l.lib->dexCheckIcon->Count(), 2);

    l.lib->cmdSortByClick();
    ASSERT_TRUE(l.lib->ltSort->Visible());
    // The panel's left edge plus its width equals the library's width, so it stands flush with the
    // right edge.
    EXPECT_FLOAT_EQ(l.lib->panSort->Position().x() + l.lib->panSort->Width(), l.lib->Width());
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_sort"));
    // A tap on the second row.
    const QPointF row = options->GetItemRect(1).center();
    options->MouseDown(ui::TMouseButton::Left, ui::TShiftState{}, float(row.x()), float(row.y()));
    options->MouseUp(ui::TMouseButton::Left, ui::TShiftState{}, float(row.x()), float(row.y()));
    EXPECT_FALSE(l.lib->ltSort->Visible());
    EXPECT_EQ(l.lib->ServerBooks()->SortBy(), kBookSortByTitle);
    EXPECT_EQ(options->GetListItem(0)->Number, 1);
    EXPECT_EQ(options->GetListItem(1)->Number, 2);
    const auto& items = l.lib->ServerBooks()->Items();
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // list. Neighbours may be equal, so two books with one title are in order.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        EXPECT_LE(CompareBookTexts(items[i]->Title(), items[i + 1]->Title()), 0);
    // A second press closes the panel, and so does a press beside it.
    l.lib->cmdSortByClick();
    l.lib->cmdSortByClick();
    EXPECT_FALSE(l.lib->ltSort->Visible());
    l.lib->cmdSortByClick();
    l.lib->ltSortMouseDown();
    EXPECT_FALSE(l.lib->ltSort->Visible());
    // The row handler is called without the panel being open, and puts the shelf back to the order
    // it started with.
    l.lib->ListOptionsMouseClicked(0);
    EXPECT_EQ(l.lib->ServerBooks()->SortBy(), kBookSortByCreation);

    // The button that shows is the one for the style not in use, so one of the two is visible at a
    // time and they change places with each switch.
    EXPECT_TRUE(l.lib->cmdViewList->Visible());
    EXPECT_FALSE(l.lib->cmdViewCells->Visible());
    l.lib->cmdViewListClick();
    EXPECT_EQ(TBookshelfFrm::ViewStyle(), kBookListStyle);
    EXPECT_FALSE(l.lib->cmdViewList->Visible());
    EXPECT_TRUE(l.lib->cmdViewCells->Visible());
    EXPECT_EQ(items.front()->ViewStyle(), kBookListStyle);
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_rows"));
    {
        // The style holds for the run: a library made now offers the tiles.
        TLMBookLibFrm again(nullptr);
        EXPECT_TRUE(again.cmdViewCells->Visible());
        EXPECT_FALSE(again.cmdViewList->Visible());
    }
    l.lib->cmdViewCellsClick();
    EXPECT_EQ(TBookshelfFrm::ViewStyle(), kBookCellStyle);
    EXPECT_EQ(items.front()->ViewStyle(), kBookCellStyle);
    EXPECT_TRUE(l.lib->cmdViewList->Visible());
}

TEST(BookLibrary, AServerBookOnTheDeviceOpensTheDevicePreviewEvenOffline)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    // The same book under another name: only its title tells.
    const QString mine = e.put(QStringLiteral("KJVJonah"), QStringLiteral("MyJonah.oda"));
    Library l;
    l.lib->LoadBooks();
    ASSERT_TRUE(l.settled());
    const QString title = l.lib->DeviceItems()[0]->Title();
    l.online = false;

    TReadingBookItem sameTitle(nullptr);
    // The fields are divided by single backslashes: title, a flag, code and size. The title is in
    // capitals and the code matches no device book, so the match must rest on the title and ignore
    // case.
    sameTitle.SetServerInfo(title.toUpper() + QStringLiteral("\\N\\SomeCode\\28 KB"), 0, nullptr);
    l.lib->ShowBookPreview(l.lib->ServerBooks(), &sameTitle, true);
    ASSERT_TRUE(l.lib->PreviewShown());
    EXPECT_EQ(l.lib->CurrentItem(), l.lib->DeviceItems()[0]);
    EXPECT_EQ(l.lib->BookPreview()->CurrentFile(), mine);
    EXPECT_TRUE(l.lib->BookPreview()->cmdRead->Visible());
    EXPECT_TRUE(l.lib->BookPreview()->cmdRemove->Visible());
    // The connection is off, yet no message appears, because the book found on the device is shown
    // from its own file.
    EXPECT_TRUE(e.shell.shown.empty());
    l.lib->BookPreview()->cmdHidePreviewClick();
    EXPECT_FALSE(l.lib->PreviewShown());
    EXPECT_TRUE(l.lib->ltMain->Visible());

    // A server book that is not on the device needs the connection.
    TReadingBookItem other(nullptr);
    other.SetServerInfo(QStringLiteral("Salt and the River\\N\\SaltRiver\\30 KB"), 1, nullptr);
    l.lib->ShowBookPreview(l.lib->ServerBooks(), &other, true);
    EXPECT_FALSE(l.lib->PreviewShown());
    // The shell records this message with a leading i, unlike the plain text of the failed
    // removal, so the comparison covers the kind of message as well as its words.
    EXPECT_EQ(e.shell.shown, std::vector<QString>{u'i' + kBookLibNoInternet});
}

TEST(BookLibrary, ADownloadedBookJoinsTheStripAndReadOpensIt)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    e.put(QStringLiteral("KJVJonah"), QStringLiteral("KJVJonah.oda"));
    Library l;
    // The download has to be written to the same folder the library lists, or the new book would
    // not join the strip.
    l.lib->BookPreview()->BooksFolder = e.folder;
    l.lib->LoadBooks();
    ASSERT_TRUE(l.settled());
    TReadingBookItem* server = nullptr;
    for (TReadingBookItem* item : l.lib->ServerBooks()->Items())
        if (item->FileName() == QStringLiteral("HoiAnLanterns"))
            server = item;
    ASSERT_NE(server, nullptr);
    // Each item also has a connection check of its own, which the Library constructor does not
    // set.
    server->InternetCheck = [](std::function<void(bool)> done) { done(true); };
    l.lib->ShowBookPreview(l.lib->ServerBooks(), server, true);
    ASSERT_TRUE(l.lib->PreviewShown());
    EXPECT_TRUE(l.lib->BookPreview()->layoutDownload->Visible());
    ASSERT_TRUE(SpinUntil([&] { return !l.lib->BookPreview()->CoverWaiting() && !l.lib->BookPreview()->IntroWaiting(); }));
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_server_preview"));
    l.lib->BookPreview()->cmdDownloadClick();
    // Downloading ends on failure as well as on success, so it is the second tile and the file
    // name below that prove the book arrived.
    ASSERT_TRUE(SpinUntil([&] { return !l.lib->BookPreview()->Downloading(); }));
    ASSERT_EQ(l.lib->DeviceItems().size(), 2u);
    ASSERT_NE(l.lib->CurrentItem(), nullptr);
    EXPECT_EQ(l.lib->CurrentItem()->FileName(), QDir(e.folder).filePath(QStringLiteral("HoiAnLanterns.oda")));
    EXPECT_TRUE(l.lib->BookPreview()->cmdRead->Visible());
    ASSERT_TRUE(l.settled());
    EXPECT_EQ(e.listGets(), 1);

    l.lib->BookPreview()->cmdReadClick();
    // The selection carries the name without its folder, whereas OnBookRemove passes the full
    // path. Reading also hides the library and reports it closed.
    EXPECT_EQ(l.selected, std::vector<QString>{QStringLiteral("HoiAnLanterns.oda")});
    EXPECT_FALSE(l.lib->Visible());
    EXPECT_EQ(l.closed, 1);
}

TEST(BookLibrary, BackStopsTheDownloadAndClosesTheLibraryWhichMayThenBeFreed)
{
    BUILT_BOOKS_OR_SKIP();
    Env e;
    // QPointer turns null when its socket is destroyed, so the loop at the end can skip
    // connections that have already gone.
    std::vector<QPointer<QTcpSocket>> held;
    // Registered after Env, this answer takes the place of the complete one for this book. It is
    // held back, so the download is sure to be running when Back is pressed.
    e.server.On("/QRTApps/LumoraXT/Books/SaltRiver.oda",
                TScriptedHttpServer::BodyHandler(readAll(builtBooks() + QStringLiteral("SaltRiver.oda")), TBody::Held, &held));
    Library l;
    l.lib->LoadBooks();
    ASSERT_TRUE(l.settled());
    TReadingBookItem* server = nullptr;
    for (TReadingBookItem* item : l.lib->ServerBooks()->Items())
        if (item->FileName() == QStringLiteral("SaltRiver"))
            server = item;
    ASSERT_NE(server, nullptr);
    l.lib->ShowBookPreview(l.lib->ServerBooks(), server, true);
    l.lib->BookPreview()->cmdDownloadClick();
    // A held socket means the request has reached the server; pressing Back before that would not
    // test stopping a transfer.
    ASSERT_TRUE(SpinUntil([&] { return !held.empty(); }));
    lumora::test::SaveTestOutput(l.picture(), QStringLiteral("book_library_downloading"));
    l.lib->cmdBack->Click();
    EXPECT_FALSE(l.lib->Visible());
    EXPECT_EQ(l.closed, 1);
    EXPECT_TRUE(l.selected.empty());
    // The frame is freed only after the download has stopped.
    ASSERT_TRUE(SpinUntil([&] { return !l.lib->BookPreview()->Downloading(); }));
    // The host frees the closed library; the server's late end finds nothing.
    delete l.lib;
    l.lib = nullptr;
    for (const QPointer<QTcpSocket>& socket : held)
        if (socket)
            socket->close();
    QCoreApplication::processEvents();
    // A download stopped by the user is not an error, so no message may appear, and neither the
    // book nor the temporary download file may be left in the folder.
    EXPECT_TRUE(e.shell.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(QDir(e.folder).filePath(QStringLiteral("SaltRiver.oda"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(e.folder).filePath(QLatin1String(kBookDownloadName))));
}

} // namespace
} // namespace lumora::lessons
