// The server dialogues page: the list's lines and tiles, the grid and its number list, the
// local copy of the list, and the downloads of dialogues and thumbnails from a loopback
// content server (whole, an error page, cut, the page freed meanwhile, a thumbnail that is no
// picture), the last dialogue kept, delete all, and the way back from a failed download.
#include "lessons/speaking/dialog_list.h"
#include "lessons/speaking/dialog_thumb_item.h"
#include "lessons/speaking/server_dialogues.h"

#include "lessons/common/module_config.h"
#include "lessons/common/server_list.h"
#include "lessons/speaking/dialogue_file.h"
#include "lessons/speaking/speak_practice.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// ---------------------------------------------------------------- the list and the grid

struct LineCase {
    // The raw line as the server list has it, parts separated by backslashes.
    const char* line;
    // Whether the line gives a tile at all; when false, the fields below are not compared.
    bool tile;
    // Whether the line has exactly its three parts. A line with two or four still gets a tile,
    // with its title and names left empty.
    bool complete;
    int style;
    const char* title;
    const char* file;
    const char* thumbnail;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.line;
}

class DialogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DialogLineTest, GivesItsTileOnlyWithAPlainFileName)
{
    const LineCase c = GetParam();
    TDialogListLine line;
    // The number is handed in by the caller and must come back unchanged in the tile.
    ASSERT_EQ(ParseDialogListLine(QString::fromUtf8(c.line), 7, line), c.tile);
    if (!c.tile)
        return;
    EXPECT_EQ(line.Number, 7);
    EXPECT_EQ(line.Complete, c.complete);
    EXPECT_EQ(line.StyleFrame, c.style);
    EXPECT_EQ(line.Title, QString::fromUtf8(c.title));
    EXPECT_EQ(line.Filename, QString::fromUtf8(c.file));
    EXPECT_EQ(line.ThumbnailName, QString::fromUtf8(c.thumbnail));
}

// The first part picks the style: "AE" gives 2, "A" 3, "E" 0 and an empty one 1. The thumbnail
// name is the file name with its extension replaced, so "d" becomes "d.jpg". Refused are names
// that could leave the folder ("..", a slash, a drive colon), blank ones, and those that would
// collide with another file there: one that ends in .jpg would be its own thumbnail, and
// "dialogs.list" is the local copy of the list, in whatever case it is written.
INSTANTIATE_TEST_SUITE_P(
    Lines, DialogLineTest,
    ::testing::Values(
        LineCase{"AE\\At the market\\market.lms", true, true, 2, "At the market", "market.lms", "market.jpg"},
        LineCase{"A\\Two\\b.lms", true, true, 3, "Two", "b.lms", "b.jpg"},
        LineCase{"E\\Three\\c.lms", true, true, 0, "Three", "c.lms", "c.jpg"},
        LineCase{"\\Four\\d", true, true, 1, "Four", "d", "d.jpg"},
        LineCase{"x\\a.b.lms?x", true, false, 0, "", "", ""},
        LineCase{"AE\\Query\\x.lms?x", true, true, 2, "Query", "x.lms?x", "x.jpg"},
        LineCase{"AE\\Too many\\a.lms\\more", true, false, 0, "", "", ""},
        LineCase{"AE\\Up\\../x", false, false, 0, "", "", ""},
        LineCase{"AE\\Sub\\a/b", false, false, 0, "", "", ""},
        LineCase{"AE\\Drive\\c:x.lms", false, false, 0, "", "", ""},
        LineCase{"AE\\Dots\\..", false, false, 0, "", "", ""},
        LineCase{"AE\\Own thumbnail\\x.JPG", false, false, 0, "", "", ""},
        LineCase{"AE\\The copy\\dialogs.list", false, false, 0, "", "", ""},
        LineCase{"AE\\Copy as thumbnail\\Dialogs.lms", true, true, 2, "Copy as thumbnail", "Dialogs.lms",
                 "Dialogs.jpg"},
        LineCase{"AE\\Empty\\ ", false, false, 0, "", "", ""}));

TEST(DialogList, LinesAreNumberedByPlaceWithTheBlankOnesCounted)
{
    // Six lines in all: 1 and 3 are blank, 5 is refused for its path, and 6 has two parts. The
    // tiles keep the numbers 2, 4 and 6, and the line break at the very end does not open a
    // seventh line.
    const QString text = QStringLiteral("\r\nE\\One\\a.lms\r\n  \nAE\\Two\\b.lms\nAE\\bad\\../c\nonly\\two\n");
    const auto tiles = ParseDialogList(text);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].Number, 2);
    EXPECT_EQ(tiles[1].Number, 4);
    EXPECT_EQ(tiles[2].Number, 6);
    EXPECT_FALSE(tiles[2].Complete);
    EXPECT_EQ(DialogListLineCount(text), 6);
}

TEST(DialogList, TheNumberListOffersOneAndEveryTenthLine)
{
    // The multiples of ten go up to and including the last line: 30 lines offer 30 itself, 25 stop
    // at 20.
    EXPECT_EQ(DialogNumberEntries(25), (QStringList{"1", "10", "20"}));
    EXPECT_EQ(DialogNumberEntries(9), QStringList{"1"});
    EXPECT_EQ(DialogNumberEntries(30), (QStringList{"1", "10", "20", "30"}));
}

TEST(DialogList, ANumberScrollsToTheRowOfItsTile)
{
    // The row is (n - 1) / columns rounded down: tile 10 in three columns is at 9 / 3 = 3, tile 20
    // at 19 / 3 = 6, and tile 9 still at 8 / 3 = 2.
    const struct {
        int n;
        int columns;
        int row;
    } cases[] = {
        {1, 1, 0},  {10, 1, 9},  {20, 1, 19},
        {1, 3, 0},  {10, 3, 3},  {20, 3, 6},  {9, 3, 2},
        {1, 5, 0},  {10, 5, 1},  {20, 5, 3},  {11, 5, 2},
        // A grid narrower than one tile has one column, never none.
        {10, 0, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogNumberScrollY(c.n, c.columns), c.row * kDialogTileStep) << c.n << " in " << c.columns;
    // A column takes 158 after a margin of 8: 166 fits exactly one, 324 gives 316 / 158 = 2 and
    // 800 gives 792 / 158 = 5. For 100 the division gives 0, which is raised to 1.
    EXPECT_EQ(DialogGridColumns(100), 1);
    EXPECT_EQ(DialogGridColumns(166), 1);
    EXPECT_EQ(DialogGridColumns(324), 2);
    EXPECT_EQ(DialogGridColumns(800), 5);
}

TEST(DialogList, TilesFillCentredRows)
{
    const auto at = DialogTilePositions(4, 500);
    ASSERT_EQ(at.size(), 4u);
    // Three columns of 158 in 500: a margin of 13.
    EXPECT_EQ(at[0], QPointF(13, 8));
    EXPECT_EQ(at[2], QPointF(13 + 2 * 158, 8));
    EXPECT_EQ(at[3], QPointF(13, 8 + 158));
    // Narrower than a column, the grid starts at 0 instead of taking a negative margin.
    const auto narrow = DialogTilePositions(2, 120);
    EXPECT_EQ(narrow[1], QPointF(0, 8 + 158));
}

// ---------------------------------------------------------------- the page

QByteArray dialogueBytes(const char* title)
{
    // A dialogue with a title and nothing else, written by the program's own writer, so the page
    // accepts it as genuine.
    return WriteSpeakingDialog(QString::fromUtf8(title), {}, {}, {}, {});
}

// These PNG bytes are served under .jpg names, so a thumbnail must be recognised by its content
// and not by its extension.
QByteArray pngBytes()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x6A, 0x9F, 0xC8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A missing file reads as empty, so a comparison with the expected bytes fails instead of stopping
// the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prefix of the paths the page asks for; the handlers are registered under it, so it has to match
// the program's own path exactly.
const QByteArray kServer = "/QRTApps/LumoraXT/";

// A data module whose Dialogs folder and configuration start empty, a loopback content
// server and a main form that records its messages.
struct Env {
    // Each test makes its Env before its Screen, so the page is gone before the data module, the
    // shell and the server it uses.
    services::TLMDataObj dm;
    services::FakeShell shell;
    TScriptedHttpServer server;
    QString folder;

    Env()
    {
        QFile::remove(dm.ConfigFilename);
        folder = dm.DialogAlias->Folder();
        QDir(folder).removeRecursively();
        services::SetLumMainFrm(&shell);
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        // The list text outlives a page and is shared by the pages of one run. Without this a test
        // would start with the list of the one before and never ask its own server.
        TLMSpeakMoreDlgFrm::ForgetListText();
    }
    // The shared settings are taken back here, while the members they refer to still exist.
    ~Env()
    {
        TLMSpeakMoreDlgFrm::ForgetListText();
        services::SetServerHost(QString());
        services::SetLumMainFrm(nullptr);
        QDir(folder).removeRecursively();
        QFile::remove(dm.ConfigFilename);
    }
    QString file(const char* name) const { return folder + u'/' + QLatin1String(name); }
    void serve(const char* path, int status, const QByteArray& body, qint64 length)
    {
        // The announced length is separate from the body, and both are captured by value because
        // the answer is given after serve has returned.
        server.On(kServer + path, [status, body, length](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, status, body, length));
            return true;
        });
    }
    void serveList(const QByteArray& list) { serve("Speaking/Dialogs.list", 200, list, list.size()); }
};

// The third line is blank on purpose: the doctor's dialogue is the third tile but has line number
// 4.
const QByteArray kList = "AE\\At the market\\market.lms\r\n"
                         "E\\Asking the way\\way.lms\r\n"
                         "\r\n"
                         "A\\At the doctor's\\doctor.lms\r\n";

// Holds one page on its form. The network does not decide the online state, and the timers are
// fired by hand, so a test controls when each step happens.
struct Screen {
    ui::TForm form;
    TLMSpeakMoreDlgFrm* page = nullptr;
    // Read at the moment of each check, so a test can go offline or online while the page is open.
    bool online = true;

    explicit Screen(float width = 1024)
    {
        form.SetClientSize(int(width), 640);
        create(width);
    }
    void create(float width = 1024)
    {
        page = new TLMSpeakMoreDlgFrm(&form);
        page->SetParent(&form);
        page->SetBounds(0, 0, width, 640);
        // Bounds the wait for a server that has gone silent.
        page->StallTimeoutMs = 3000;
        page->InternetCheck = [this](std::function<void(bool)> done) { done(online); };
    }
    // Runs the list's load as its timer would and waits until the grid or the error shows.
    bool load()
    {
        page->WaitingTimer();
        // True for the list and for the error alike, so a test that needs the list has to check
        // for it as well. False means that neither appeared in time.
        return SpinUntil([&] { return page->ListLoaded() || page->layoutError->Visible(); });
    }
    TDialogThumbItem* tile(int number) const { return page->ItemByNumber(number); }
    // Taps a tile, starts its download as the 10 ms timer would and waits for the end.
    bool tapAndWait(int number)
    {
        // The timer is armed only if there is something to download. A tile whose file is already
        // in the folder opens, or fails to open, within this call.
        page->OpenTile(tile(number));
        if (page->timeWaitDownload->Enabled())
            page->timeWaitDownloadTimer();
        // True means that the download has ended, not that it succeeded; with none started it
        // holds at once.
        return SpinUntil([&] { return !page->Downloading(); });
    }
};

TEST(ServerDialogues, OnlineTheServerListIsShownAndKeptAsTheLocalCopy)
{
    Env e;
    e.serveList(kList);
    Screen s;
    ASSERT_TRUE(s.load());
    ASSERT_TRUE(s.page->ListLoaded());
    ASSERT_EQ(s.page->Items().size(), 3u);
    // The name counts tiles and the index counts lines, so the blank line makes them differ here:
    // 3 against 4.
    EXPECT_EQ(s.page->Items()[2]->Name(), QStringLiteral("DialogThumbnail_0003"));
    EXPECT_EQ(s.page->Items()[2]->ItemIndex(), 4);
    EXPECT_EQ(s.page->Items()[0]->Title(), QStringLiteral("At the market"));
    EXPECT_EQ(s.page->Items()[1]->StyleFrame(), 0);
    EXPECT_FALSE(s.page->Items()[0]->IsReady());
    EXPECT_TRUE(s.page->Browser->Visible());
    // Nothing has been downloaded yet, so there is nothing to delete.
    EXPECT_FALSE(s.page->cmdDelete->Visible());
    EXPECT_TRUE(s.page->panNumbers->Visible());
    // Four lines offer the number 1 only.
    EXPECT_EQ(s.page->listNumbers->Count(), 1);
    // The copy is compared with the blank line and the line ends included, because the numbering
    // depends on them.
    EXPECT_EQ(ReadListCopy(e.file("Dialogs.list")), QString::fromLatin1(kList));
    EXPECT_EQ(s.page->ThumbnailStartIdx(), 0);
    EXPECT_EQ(s.page->ThumbnailEndIdx(), 2);
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_grid"));
}

TEST(ServerDialogues, APageLaterInTheRunKeepsTheListAndFetchesTheThumbnailsInView)
{
    Env e;
    e.serveList(kList);
    {
        // This page fetches the list and is freed at the end of the block; the text stays for the
        // page after it.
        Screen s;
        ASSERT_TRUE(s.load());
    }
    const QByteArray png = pngBytes();
    e.serve("Speaking/market.jpg", 200, png, png.size());
    // Marks the place in the server's log, so that only the requests of the second page are looked
    // at.
    const int before = int(e.server.Log().size());
    Screen s;
    ASSERT_TRUE(s.load());
    ASSERT_EQ(s.page->Items().size(), 3u);
    EXPECT_FALSE(e.server.Log().mid(before).contains(QStringLiteral("GET /QRTApps/LumoraXT/Speaking/Dialogs.list")));
    ASSERT_EQ(s.page->ThumbnailStartIdx(), 0);
    ASSERT_TRUE(s.page->timeThumbnail->Enabled());
    s.page->timeThumbnailTimer();
    // Only this thumbnail is served; the other tiles ask in vain, and that must not hinder the
    // first.
    ASSERT_TRUE(SpinUntil([&] { return s.tile(1)->HasThumbnail(); }));
    EXPECT_EQ(readAll(e.file("market.jpg")), png);
}

TEST(ServerDialogues, OfflineTheStoredListIsShownAndWithoutOneTheErrorOffersReload)
{
    Env e;
    {
        // Neither a server list nor a stored copy exists yet, which is the one state that shows
        // the error instead of a grid.
        Screen s;
        s.online = false;
        ASSERT_TRUE(s.load());
        EXPECT_TRUE(s.page->layoutError->Visible());
        EXPECT_FALSE(s.page->Browser->Visible());
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_no_list"));
        // RELOAD tries again: now online.
        e.serveList(kList);
        s.online = true;
        // The click only prepares the next try; load() then fires the Waiting timer by hand, as
        // for the first one.
        s.page->cmdReload->Click();
        ASSERT_TRUE(s.load());
        EXPECT_EQ(s.page->Items().size(), 3u);
    }
    // The next run offline shows the stored copy.
    TLMSpeakMoreDlgFrm::ForgetListText();
    // With the text of the run forgotten and no connection, the tiles can only come from the file
    // that the previous page stored.
    Screen s;
    s.online = false;
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.page->Items().size(), 3u);
}

TEST(ServerDialogues, AnErrorPageFromTheServerDoesNotReplaceTheStoredList)
{
    Env e;
    // Env has removed the folder, so it must be made before a file can be written into it.
    ASSERT_TRUE(QDir().mkpath(e.folder));
    ASSERT_TRUE(WriteListCopy(e.file("Dialogs.list"), QString::fromLatin1(kList)));
    // Sent with status 200 and the right length, so the content alone shows that this is no list.
    // The page must then fall back to the stored copy and leave that file untouched.
    e.serveList("<html><body>Service unavailable</body></html>");
    Screen s;
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.page->Items().size(), 3u);
    EXPECT_EQ(ReadListCopy(e.file("Dialogs.list")), QString::fromLatin1(kList));
}

TEST(ServerDialogues, ANumberOfTheListScrollsToTheRowOfItsTile)
{
    Env e;
    QByteArray list;
    for (int i = 1; i <= 25; ++i)
        list += "AE\\Dialogue " + QByteArray::number(i) + "\\d" + QByteArray::number(i) + ".lms\n";
    e.serveList(list);
    // The browser beside the 64-wide number list: 3 columns, (490 - 8) div 158.
    Screen s(554);
    ASSERT_TRUE(s.load());
    ASSERT_EQ(s.page->Columns(), 3);
    EXPECT_EQ(s.page->listNumbers->Count(), 3);
    EXPECT_EQ(s.page->listNumbers->GetItem(2), QStringLiteral("20"));
    s.page->NumberClick(10);
    // Tile 10 is the first of the fourth row.
    EXPECT_EQ(-s.page->BrowserContent->Position().y(), 3 * kDialogTileStep);
    // The tile sits at the top margin of 8 plus three rows, while the scroll stops at the three
    // rows alone, so the margin stays visible above it.
    EXPECT_EQ(s.tile(10)->Position().y(), 8 + 3 * kDialogTileStep);
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_scrolled"));
    // A list panel narrower than 370 has no room for the number list.
    EXPECT_TRUE(s.page->panNumbers->Visible());
    s.page->SetBounds(0, 0, 369, 640);
    EXPECT_FALSE(s.page->panNumbers->Visible());
    // Without the number list the browser has the whole width: (369 - 8) / 158 gives 2 columns.
    // Beside the 64 of the list it would be (305 - 8) / 158, just 1, so the 2 proves that the
    // width was given back.
    EXPECT_EQ(s.page->Columns(), 2);
}

TEST(ServerDialogues, AGoodDialogueIsSavedOpenedAndRememberedForTheNextVisit)
{
    Env e;
    e.serveList(kList);
    const QByteArray market = dialogueBytes("At the market");
    e.serve("Speaking/market.lms", 200, market, market.size());
    {
        Screen s;
        ASSERT_TRUE(s.load());
        ASSERT_TRUE(s.tapAndWait(1));
        // The saved file must be the served bytes exactly, since a later visit opens it without
        // asking the server.
        EXPECT_EQ(readAll(e.file("market.lms")), market);
        EXPECT_TRUE(s.page->DialogReady());
        EXPECT_TRUE(s.page->Practicer()->Visible());
        EXPECT_FALSE(s.page->panList->Visible());
        EXPECT_EQ(s.page->CurrentIndex(), 1);
        EXPECT_TRUE(s.tile(1)->IsReady());
        EXPECT_EQ(s.page->lbTitle->Text(), QStringLiteral("At the market"));
        // Only the file name is stored, not the path; the folder is added again when the dialogue
        // is reopened.
        EXPECT_EQ(ReadModuleString(QLatin1String(kKeySpeakingDialog), QString()), QStringLiteral("market.lms"));
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_opened"));
        // Back on the list, the delete button shows and the way back to the dialogue.
        s.page->BackToList();
        EXPECT_TRUE(s.page->panList->Visible());
        EXPECT_TRUE(s.page->cmdDelete->Visible());
        EXPECT_TRUE(s.page->cmdListBack->Visible());
    }
    // The stored value is used by its name part only.
    ASSERT_TRUE(WriteModuleString(QLatin1String(kKeySpeakingDialog), QStringLiteral("../Elsewhere/market.lms")));
    Screen s;
    // load() is not called here: the constructor opened the stored dialogue from the folder, and
    // the list has not been asked for.
    EXPECT_TRUE(s.page->DialogReady());
    EXPECT_FALSE(s.page->panList->Visible());
    EXPECT_FALSE(s.page->Waiting->Enabled());
}

TEST(ServerDialogues, AFileNameGoesIntoTheAddressPercentEncoded)
{
    Env e;
    // The list is 8-bit text, in which E9 is a single letter. In the address the same letter
    // becomes its two UTF-8 bytes, C3 A9.
    e.serveList("AE\\Caf\xE9 talk\\caf\xE9 talk?.lms\n");
    const QByteArray talk = dialogueBytes("Caf\xC3\xA9 talk");
    // The question mark has to be sent as %3F; left as it is, it would end the path and begin a
    // query, and the server would look for another file.
    e.serve("Speaking/caf%C3%A9%20talk%3F.lms", 200, talk, talk.size());
    Screen s;
    ASSERT_TRUE(s.load());
    ASSERT_TRUE(s.tapAndWait(1));
    EXPECT_TRUE(s.page->DialogReady());
    // On disk the name is the decoded one, without any percent signs. The path is joined by hand
    // because file() takes Latin-1 names.
    EXPECT_EQ(readAll(e.folder + QStringLiteral("/caf\u00E9 talk?.lms")), talk);
    EXPECT_TRUE(e.server.Log().contains(QStringLiteral("GET /QRTApps/LumoraXT/Speaking/caf%C3%A9%20talk%3F.lms")));
}

TEST(ServerDialogues, AStoredDialogueThatIsMissingOrNoDialogueStartsOnTheList)
{
    Env e;
    ASSERT_TRUE(QDir().mkpath(e.folder));
    QFile junk(e.file("junk.lms"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("<html>not a dialogue</html>");
    junk.close();
    // Three ways to have no usable dialogue: no such file, a file with other content, and a value
    // with an empty name part. Each must end at the list with its timer armed, not on an empty
    // practice page.
    for (const char* stored : {"missing.lms", "junk.lms", "/"}) {
        ASSERT_TRUE(WriteModuleString(QLatin1String(kKeySpeakingDialog), QString::fromLatin1(stored)));
        Screen s;
        EXPECT_FALSE(s.page->DialogReady()) << stored;
        EXPECT_TRUE(s.page->layoutListLoading->Visible()) << stored;
        EXPECT_TRUE(s.page->Waiting->Enabled()) << stored;
    }
}

TEST(ServerDialogues, AnErrorPageOrACutTransferIsNotSavedAndTheListButtonReturns)
{
    Env e;
    e.serveList(kList);
    // 34 is the true length of this text, so the transfer is complete and it is the content that
    // fails.
    e.serve("Speaking/market.lms", 200, "<html><body>Not here</body></html>", 34);
    const QByteArray way = dialogueBytes("Asking the way");
    e.server.On(kServer + "Speaking/way.lms", [way](const TRequest& r, QTcpSocket* s) {
        // Announces the full size but sends no more than the first 100 bytes, so here the transfer
        // itself is what fails.
        s->write(TScriptedHttpServer::Answer(r, 200, way.left(100), way.size()));
        return true;
    });
    Screen s;
    ASSERT_TRUE(s.load());
    // Both failures must look the same to the user. The second round also shows that a failed
    // download leaves the page ready for the next tap.
    for (int number : {1, 2}) {
        ASSERT_TRUE(s.tapAndWait(number)) << number;
        EXPECT_TRUE(s.page->panDownload->Visible()) << number;
        EXPECT_TRUE(s.page->panLoadError->Visible()) << number;
        EXPECT_FALSE(s.page->panLoading->Visible()) << number;
        EXPECT_FALSE(s.page->DialogReady()) << number;
        EXPECT_EQ(s.page->CurrentIndex(), -1) << number;
        EXPECT_FALSE(s.tile(number)->IsReady()) << number;
        if (number == 1)
            lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_load_error"));
        s.page->cmdReturnToList->Click();
        EXPECT_TRUE(s.page->panList->Visible()) << number;
        EXPECT_FALSE(s.page->panDownload->Visible()) << number;
    }
    EXPECT_FALSE(QFileInfo::exists(e.file("market.lms")));
    EXPECT_FALSE(QFileInfo::exists(e.file("way.lms")));
    // Data in transit goes to a .part file; a failed download has to remove that as well as keep
    // the real name free.
    EXPECT_EQ(QDir(e.folder).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
    EXPECT_FALSE(s.page->cmdDelete->Visible());
}

TEST(ServerDialogues, ADamagedDialogueOfTheFolderGoesAndItsTileOffersTheDownloadAgain)
{
    Env e;
    e.serveList(kList);
    ASSERT_TRUE(QDir().mkpath(e.folder));
    const QByteArray market = dialogueBytes("At the market");
    QFile damaged(e.file("market.lms"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // One byte short: a file that is nearly right has to be refused as a whole.
    damaged.write(market.left(market.size() - 1));
    damaged.close();
    Screen s;
    ASSERT_TRUE(s.load());
    // The tile and the delete button go by the presence of the file, so the damage is noticed only
    // on opening.
    ASSERT_TRUE(s.tile(1)->IsReady());
    EXPECT_TRUE(s.page->cmdDelete->Visible());
    s.page->OpenTile(s.tile(1));
    EXPECT_TRUE(s.page->panLoadError->Visible());
    EXPECT_FALSE(s.page->DialogReady());
    // Removing the file is what makes the tile offer the download again; left in place, it would
    // fail in the same way at each tap.
    EXPECT_FALSE(QFileInfo::exists(e.file("market.lms")));
    EXPECT_FALSE(s.tile(1)->IsReady());
    EXPECT_EQ(s.page->DownloadedCount(), 0);
}

TEST(ServerDialogues, WithoutInternetATapSaysSoAndDownloadsNothing)
{
    Env e;
    e.serveList(kList);
    Screen s;
    ASSERT_TRUE(s.load());
    // Switched off only after the list has loaded, so it is the tap that meets the missing
    // connection.
    s.online = false;
    s.page->OpenTile(s.tile(1));
    EXPECT_EQ(e.shell.shown, std::vector<QString>{u'i' + kSpeakNoInternet});
    // With the timer not armed, no download can start later either.
    EXPECT_FALSE(s.page->timeWaitDownload->Enabled());
    EXPECT_TRUE(s.page->panList->Visible());
}

TEST(ServerDialogues, ThePageFreedDuringADownloadLeavesNoFile)
{
    Env e;
    e.serveList(kList);
    const QByteArray market = dialogueBytes("At the market");
    // Guarded pointers: they turn null if a socket is deleted when the page drops its connection.
    std::vector<QPointer<QTcpSocket>> held;
    e.server.On(kServer + "Speaking/market.lms", [&](const TRequest& r, QTcpSocket* s) {
        // HEAD is answered in full so that the download goes on to the GET. That one sends 50
        // bytes and keeps the socket, which leaves the transfer hanging halfway.
        if (r.Method == "HEAD") {
            s->write(TScriptedHttpServer::Answer(r, 200, market, market.size()));
            return true;
        }
        s->write(TScriptedHttpServer::Answer(r, 200, market.left(50), market.size()));
        s->flush();
        held.push_back(s);
        return false;
    });
    Screen s;
    ASSERT_TRUE(s.load());
    s.page->OpenTile(s.tile(1));
    s.page->timeWaitDownloadTimer();
    ASSERT_TRUE(s.page->Downloading());
    // The page may be freed only once the GET has arrived; earlier there would be no transfer to
    // interrupt.
    ASSERT_TRUE(SpinUntil([&] { return !held.empty(); }));
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("server_dialogues_downloading"));
    delete s.page;
    s.page = nullptr;
    // Runs the deletions that were put off to the event loop, so that the folder is examined after
    // the clean-up.
    lumora::test::RunDeferredDeletes();
    EXPECT_FALSE(QFileInfo::exists(e.file("market.lms")));
    EXPECT_EQ(QDir(e.folder).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

TEST(ServerDialogues, DeletingAllKeepsTheOpenDialogueAndTheListCopy)
{
    Env e;
    e.serveList(kList);
    const QByteArray market = dialogueBytes("At the market");
    const QByteArray way = dialogueBytes("Asking the way");
    e.serve("Speaking/market.lms", 200, market, market.size());
    e.serve("Speaking/way.lms", 200, way, way.size());
    Screen s;
    ASSERT_TRUE(s.load());
    // Both dialogues are downloaded, the market one last, so that it is the one open when
    // everything is deleted.
    ASSERT_TRUE(s.tapAndWait(2));
    s.page->BackToList();
    ASSERT_TRUE(s.tapAndWait(1));
    ASSERT_TRUE(s.page->DialogReady());
    s.page->BackToList();
    EXPECT_EQ(s.page->DownloadedCount(), 2);
    s.page->cmdDelete->Click();
    ASSERT_EQ(e.shell.shown, std::vector<QString>{kSpeakConfirmDeleteAll});
    ASSERT_TRUE(e.shell.proc);
    // Nothing is removed until the answer arrives through the kept callback.
    e.shell.proc(ui::mrYes);
    EXPECT_FALSE(QFileInfo::exists(e.file("market.lms")));
    EXPECT_FALSE(QFileInfo::exists(e.file("way.lms")));
    EXPECT_TRUE(QFileInfo::exists(e.file("Dialogs.list")));
    EXPECT_FALSE(s.page->cmdDelete->Visible());
    EXPECT_EQ(s.page->DownloadedCount(), 0);
    EXPECT_FALSE(s.tile(1)->IsReady());
    // The dialogue that was open is still there to go back to.
    ASSERT_TRUE(s.page->cmdListBack->Visible());
    s.page->cmdListBack->Click();
    // Its file is already gone, so the dialogue comes from what the page still holds in memory.
    EXPECT_TRUE(s.page->Practicer()->Visible());
    EXPECT_TRUE(s.page->DialogReady());
    EXPECT_FALSE(s.page->panList->Visible());
}

// ---------------------------------------------------------------- thumbnails

TEST(DialogThumbnail, OnlyAThumbnailThatDecodesIsSavedAndShown)
{
    Env e;
    ASSERT_TRUE(QDir().mkpath(e.folder));
    const QByteArray png = pngBytes();
    e.serve("Speaking/good.jpg", 200, png, png.size());
    e.serve("Speaking/page.jpg", 200, "<html>an error page</html>", 26);
    // Half of a real picture under its full length: it starts like a good one, so a look at the
    // first bytes would not be enough to refuse it.
    e.server.On(kServer + "Speaking/cut.jpg", [png](const TRequest& r, QTcpSocket* s) {
        s->write(TScriptedHttpServer::Answer(r, 200, png.left(png.size() / 2), png.size()));
        return true;
    });
    const struct {
        const char* line;
        const char* thumbnail;
        bool kept;
    } cases[] = {
        {"AE\\Good\\good.lms", "good.jpg", true},
        {"AE\\Error page\\page.lms", "page.jpg", false},
        {"AE\\Cut\\cut.lms", "cut.jpg", false},
        {"AE\\Missing\\gone.lms", "gone.jpg", false},
    };
    ui::TForm form;
    form.SetClientSize(660, 170);
    base::TDEXImage boards(&form);
    base::TDEXImage styles(&form);
    // The pack only supplies the frames for the saved picture; the checks below do not depend on
    // it.
    if (const auto pack = e.dm.OpenResourceFile()) {
        boards.DEXBitmap()->LoadFromResource(pack.get(), 356);
        boards.SetScale(2);
        styles.DEXBitmap()->LoadFromResource(pack.get(), 357);
        styles.SetScale(2);
    }
    int x = 4;
    for (const auto& c : cases) {
        auto* tile = new TDialogThumbItem(&form, e.folder, &boards, &styles);
        tile->SetParent(&form);
        tile->SetPosition(float(x), 8);
        x += 164;
        tile->StallTimeoutMs = 3000;
        tile->SetInfoFromText(QString::fromLatin1(c.line), 1);
        int done = 0;
        tile->OnThumbnailDone = [&done](ui::TObject*) { ++done; };
        tile->LoadThumbnail(true);
        // The callback comes once for a failure as well as for a success, which the page needs in
        // order to go on to the next tile.
        ASSERT_TRUE(SpinUntil([&] { return done == 1; })) << c.line;
        EXPECT_EQ(tile->HasThumbnail(), c.kept) << c.line;
        EXPECT_EQ(QFileInfo::exists(e.file(c.thumbnail)), c.kept) << c.line;
        // The path is known from the line alone, whether or not a file was kept there.
        EXPECT_EQ(tile->ThumbnailFilename(), e.file(c.thumbnail));
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("server_dialogues_tiles"));
    // A kept thumbnail loads from the folder next time, without the server.
    const int requests = int(e.server.Log().size());
    TDialogThumbItem again(nullptr, e.folder, nullptr, nullptr);
    again.SetInfoFromText(QStringLiteral("AE\\Good\\good.lms"), 1);
    int done = 0;
    again.OnThumbnailDone = [&done](ui::TObject*) { ++done; };
    again.LoadThumbnail(false);
    // Checked without waiting: loading from the folder reports before the call returns.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(again.HasThumbnail());
    EXPECT_EQ(int(e.server.Log().size()), requests);
}

TEST(DialogThumbnail, ATileFreedDuringItsFetchHearsNothing)
{
    Env e;
    ASSERT_TRUE(QDir().mkpath(e.folder));
    std::vector<QPointer<QTcpSocket>> held;
    e.server.On(kServer + "Speaking/slow.jpg", [&](const TRequest& r, QTcpSocket* s) {
        // The announced 1000 bytes never arrive: the GET sends 10 and keeps the socket open, so
        // the fetch is still running when the tile is stopped and freed.
        if (r.Method == "HEAD") {
            s->write(TScriptedHttpServer::Answer(r, 200, {}, 1000));
            return true;
        }
        s->write(TScriptedHttpServer::Answer(r, 200, QByteArray(10, 'x'), 1000));
        s->flush();
        held.push_back(s);
        return false;
    });
    int done = 0;
    auto* tile = new TDialogThumbItem(nullptr, e.folder, nullptr, nullptr);
    tile->SetInfoFromText(QStringLiteral("AE\\Slow\\slow.lms"), 1);
    tile->OnThumbnailDone = [&done](ui::TObject*) { ++done; };
    tile->LoadThumbnail(true);
    ASSERT_TRUE(tile->Downloading());
    ASSERT_TRUE(SpinUntil([&] { return !held.empty(); }));
    tile->StopDownloading();
    EXPECT_FALSE(tile->Downloading());
    delete tile;
    lumora::test::RunDeferredDeletes();
    // Neither stopping nor deleting counts as done, so an owner that frees its tiles gets no call
    // from one that is going away.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(QFileInfo::exists(e.file("slow.jpg")));
}

} // namespace
} // namespace lumora::lessons
