// The book preview: the book picture, the introduction of a device book, READ / Remove for a
// device book and DOWNLOAD for a server book, and the download from a loopback server that
// gives a book its real name only when it arrived whole and opens as a book.
#include "lessons/reading/book_preview.h"

#include "base/imagelist/controls/dex_button.h"
#include "database/table_fixtures.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "lessons/reading/book_fixtures.h"
#include "lessons/reading/book_item.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace lumora::lessons {
namespace {

using database::test::writeFile;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;
using namespace lessons::test;

// Gives an empty string when the variable is unset, and the tests that need the built tree skip on
// that. It only forms the path of the "server" folder beside the program data and does not look
// whether it exists, so the callers also check for the file they want.
QString builtServer()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../server")).absolutePath();
}

TEST(BookPreview, TheCoverAreaIsHalfTheFrameButAtMost700)
{
    // Up to a frame of 1400 the area is half of it: 1399 gives 699.5 and 1400 gives exactly 700.
    // Beyond that the cap holds, so 2400 gives 700 and not 1200.
    const struct {
        float frame, area;
    } cases[] = {{0, 0}, {800, 400}, {1399, 699.5f}, {1400, 700}, {2400, 700}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BookCoverAreaWidth(c.frame), c.area) << c.frame;
}

TEST(BookPreview, TheSizeTextReadsAsMegabytesOrNotAtAll)
{
    // The units step by 1024: 850 KB is about 0.83 MB and "1,5 GB" is 1.5 * 1024 = 1536 MB, with
    // the comma read as a decimal sign. After a level such as "A2" the comma is a separator
    // instead, so "A2,35 KB" is 35 KB and not 2.35. The size has to end the text: "35 KB, A2" and
    // "12 MB!" give nothing, and neither does a number in exponent form.
    const struct {
        const char* text;
        std::optional<float> mb;
    } cases[] = {{"12 MB", 12.f},  {"850 KB", 850.f / 1024}, {"1,5 GB", 1536.f}, {" 2.5mb ", 2.5f},
                 {"3MB", 3.f},     {"", std::nullopt},       {"MB", std::nullopt}, {"12 apples", std::nullopt},
                 {"1e9 MB", std::nullopt}, {"A2, 35 KB", 35.f / 1024}, {"A1, 1.6 MB", 1.6f},
                 {"A2,35 KB", 35.f / 1024}, {"35 KB, A2", std::nullopt}, {"12 MB!", std::nullopt}};
    for (const auto& c : cases) {
        const std::optional<float> mb = ParseBookSizeMB(QString::fromUtf8(c.text));
        // Asserted rather than expected, because the comparison below reads both optionals once
        // the parsed one has a value.
        ASSERT_EQ(mb.has_value(), c.mb.has_value()) << c.text;
        if (mb) {
            EXPECT_NEAR(*mb, *c.mb, 1e-4) << c.text;
        }
    }
}

TEST(BookPreview, BlackTextTurnsWhiteDarkTextIsLightenedAndLightTextStays)
{
    // The alpha byte passes through unchanged: half transparent black 0x80000000 becomes
    // 0x80FFFFFF. Dark blue keeps its hue by way of the luminance helper instead of turning white,
    // while yellow and silver are light enough to stay as they are.
    const struct {
        base::TAlphaColor in;
        base::TAlphaColor out;
    } cases[] = {{0xFF000000u, 0xFFFFFFFFu},
                 {0x80000000u, 0x80FFFFFFu},
                 {0xFF000080u, base::ChangeColorLuminance(0xFF000080u, 120)},
                 {0xFFFFFF00u, 0xFFFFFF00u},
                 {0xFFC0C0C0u, 0xFFC0C0C0u}};
    for (const auto& c : cases)
        EXPECT_EQ(PreviewTextColour(c.in), c.out) << std::hex << c.in;
    // The expected dark blue above comes from the same helper the code may use, so a helper that
    // returned its input would pass there. This line makes sure that the colour really changes.
    EXPECT_NE(PreviewTextColour(0xFF000080u), 0xFF000080u);

    editor::TCharFormatHelper format;
    // A format colour is written here without an alpha byte, so black is plain 0 and the white
    // that comes back is 0xFFFFFF, not 0xFFFFFFFF.
    format.ftColor = 0;
    format.ftFaceName = QStringLiteral("Cambria");
    docPreviewCreateFont(format);
    EXPECT_EQ(format.ftColor, 0xFFFFFFu);
    EXPECT_EQ(format.ftFaceName, QStringLiteral("Merriweather"));
    // The same format goes through a second time with another face: only Cambria is swapped for
    // Merriweather.
    format.ftFaceName = QStringLiteral("Georgia");
    docPreviewCreateFont(format);
    EXPECT_EQ(format.ftFaceName, QStringLiteral("Georgia"));
}

TEST(BookPreview, TheBookPictureTakesAnyCoverAndShowsTheBadgeOnlyForAudio)
{
    // The badge is one flat red that none of the covers contains, so a single pixel tells whether
    // it was drawn.
    QImage badge = ui::NewBitmap(40, 40);
    badge.fill(QColor(255, 0, 0));
    QImage tiny = ui::NewBitmap(1, 1);
    tiny.fill(QColor(0, 128, 0));
    QImage wide = ui::NewBitmap(4000, 100);
    wide.fill(QColor(0, 0, 200));
    // The three covers are the extremes the scaling has to take: no image at all, one single
    // pixel, and a strip forty times as wide as it is high.
    for (const QImage& cover : {QImage(), tiny, wide}) {
        const TBitmap plain = MakeBookPicture(TBitmap(), badge, cover, QStringLiteral("Tiny"), false);
        const TBitmap audio = MakeBookPicture(TBitmap(), badge, cover, QStringLiteral("Tiny"), true);
        ASSERT_FALSE(plain.isNull());
        // Pixel (38, 389) lies inside the area the badge covers. Both pictures differ only in the
        // last argument, so the red there can come from the audio flag alone.
        EXPECT_NE(plain.pixelColor(38, 389), QColor(255, 0, 0));
        EXPECT_EQ(audio.pixelColor(38, 389), QColor(255, 0, 0));
    }
    // The cover is stretched over the whole face: its middle shows the cover's colour (at 80 %).
    const TBitmap book = MakeBookPicture(TBitmap(), badge, tiny, QStringLiteral("Tiny"), true);
    // 224 and 74 are the left and top of the cover's face, and half its size leads to the centre.
    // The cover is pure green, so green stays above red there even after blending.
    const QColor middle = book.pixelColor(224 + kBookCoverWidth / 2, 74 + kBookCoverHeight / 2);
    EXPECT_GT(middle.green(), middle.red());
    lumora::test::SaveTestOutput(book, QStringLiteral("book_preview_picture"));
}

// A preview filling a 1024 by 640 form. The form is passed to the frame as its owner, which is why
// there is no delete here; a test that frees the frame early does so itself and clears the
// pointer.
struct Screen {
    ui::TForm form;
    TBookPreviewFrm* frame;
    Screen()
    {
        form.SetClientSize(1024, 640);
        frame = new TBookPreviewFrm(&form);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        frame->SetVisible(true);
    }
};

TEST(BookPreview, ADeviceBookShowsItsIntroductionWithReadAndRemove)
{
    // The words of the cover record come first, even when a second record is about the book. With
    // an empty cover the second record is used if its title says "About", but not if it is a
    // preface. A single record titled "About" is the cover itself and gives no introduction.
    const struct {
        const char* what;
        std::vector<QStringList> records;
        const char* intro;
    } cases[] = {
        {"the cover's words", {{"0", "Cover", "", "words"}, {"1", "About it", "about", ""}}, "words"},
        {"record 2 about the author", {{"0", "Cover", "", ""}, {"1", "About the author", "about", ""}}, "about"},
        {"record 2 a preface", {{"0", "Cover", "", ""}, {"1", "Preface", "preface", ""}}, ""},
        {"one record", {{"0", "About", "cover", ""}}, ""},
    };
    QTemporaryDir books;
    for (const auto& c : cases) {
        // Each round overwrites the same file and opens it in a new screen, so nothing of the
        // earlier book can show. The archive of the last round stays on disk for the layout check
        // after the loop.
        const QString file = books.filePath(QStringLiteral("Book.oda"));
        ASSERT_TRUE(writeFile(file, handArchive(kNormalFields, c.records)));
        Screen s;
        s.frame->ShowPreview(file, QStringLiteral("A Tiny Book"), false);
        // Every string contains the empty one, so for the two cases without an introduction this
        // line holds whatever the frame shows. The next line is the one that decides them, as it
        // demands an empty text exactly when none is expected.
        EXPECT_EQ(s.frame->Introduction().contains(c.intro), true) << c.what;
        EXPECT_EQ(s.frame->Introduction().isEmpty(), *c.intro == 0) << c.what;
        EXPECT_TRUE(s.frame->cmdRead->Visible());
        EXPECT_TRUE(s.frame->cmdRemove->Visible());
        EXPECT_FALSE(s.frame->layoutDownload->Visible());
        EXPECT_FALSE(s.frame->BigBook().isNull());
    }
    Screen s;
    s.frame->ShowPreview(books.filePath(QStringLiteral("Book.oda")), QStringLiteral("A Tiny Book"), false);
    // Half of the form's 1024, which is still below the cap of 700.
    EXPECT_EQ(s.frame->layoutCover->Width(), 512);
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_device"));
}

TEST(BookPreview, AServerCoverThatDoesNotDecodeGivesNoPictureAndStopsTheWaiter)
{
    Screen s;
    // The answers are handed in below by calling CoverLoaded and IntroLoaded directly, so that
    // each of the two waits can be ended and checked by itself.
    s.frame->ShowServerItemPreview({QStringLiteral("Tiny"), true, QStringLiteral("Tiny"), QStringLiteral("1 MB")});
    EXPECT_TRUE(s.frame->CoverWaiting());
    EXPECT_TRUE(s.frame->waiterCover->Visible());
    EXPECT_TRUE(s.frame->waiterCover->Enabled());
    EXPECT_TRUE(s.frame->waiterIntro->Visible());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_waiting"));
    // Bytes that are no picture still end the wait for the cover, otherwise its waiter would turn
    // for good. The introduction is a separate wait and must go on.
    s.frame->CoverLoaded(QByteArray("<html>not a picture</html>"));
    EXPECT_FALSE(s.frame->CoverWaiting());
    EXPECT_FALSE(s.frame->waiterCover->Visible());
    EXPECT_FALSE(s.frame->waiterCover->Enabled());
    EXPECT_TRUE(s.frame->waiterIntro->Visible());
    EXPECT_TRUE(s.frame->BigBook().isNull());
    // An empty answer that comes after the wait has ended must not bring up a picture either.
    s.frame->CoverLoaded(QByteArray());
    EXPECT_TRUE(s.frame->BigBook().isNull());
    s.frame->IntroLoaded();
    EXPECT_FALSE(s.frame->waiterIntro->Visible());
    // A server line that can fetch nothing starts no waiter.
    s.frame->ShowServerItemPreview({QStringLiteral("Tiny"), true, QString(), QStringLiteral("1 MB")});
    EXPECT_FALSE(s.frame->waiterCover->Visible());
    EXPECT_FALSE(s.frame->waiterIntro->Visible());
}

TEST(BookPreview, TheIntroductionsOwnDarkFormatsAreDrawnLightOnTheDarkPage)
{
    // With an empty root this path is relative to the working directory, so the condition below
    // tests the root itself as well as the file.
    const QString file = QDir(builtServer()).filePath(QStringLiteral("QRTApps/LumoraXT/Books/HoiAnLanterns.oda"));
    if (builtServer().isEmpty() || !QFileInfo::exists(file))
        GTEST_SKIP() << "the build has not made the server's books";
    Screen s;
    s.frame->ShowPreview(file, QStringLiteral("Lanterns for Grandmother"), false);
    ASSERT_FALSE(s.frame->Introduction().isEmpty());
    const editor::TEditorFonts& fonts = *s.frame->docPreview->Engine()->eiFonts;
    // The loop below would prove little on a table with one entry, so the book has to bring
    // formats of its own.
    ASSERT_GT(fonts.Count(), 1);
    // The mask drops the top byte before the luminance is taken. Each format in the table has to
    // reach 128, including those no visible text may use.
    for (const auto& font : fonts.List)
        EXPECT_GE(base::ColorLuminance(font->Format().ftColor & 0xFFFFFFu), 128)
            << std::hex << font->Format().ftColor << " " << qPrintable(font->Format().FaceName());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_introduction"));
}

TEST(BookPreview, TheButtonsShowTheirBackgroundsAndRemoveItsGlyph)
{
    if (qEnvironmentVariable("LUMORA_PROGRAM_DATA").isEmpty())
        GTEST_SKIP() << "no program data";
    // Declared before the screen, so the data module is destroyed after the frame whose buttons
    // are checked here.
    services::TLMDataObj dm;
    Screen s;
    for (base::TDexButton* button : {s.frame->cmdRemove, s.frame->cmdDownload, s.frame->cmdRead})
        EXPECT_TRUE(button->Fill()) << qPrintable(button->Text());
    EXPECT_FALSE(s.frame->cmdRemove->Glyph()->Empty());
    EXPECT_EQ(s.frame->cmdRemove->GlyphCount(), 4);
}

// The content server of the tests: one book under its path, answered whole, cut short, as an
// HTML page or held open.
struct BookServer {
    TScriptedHttpServer server;
    std::vector<QPointer<QTcpSocket>> held;
    // The host is a setting shared by the whole process, so only one such server may be in use at
    // a time. It is made before the screen in each test, which keeps the port open until the frame
    // is gone, and the destructor puts the empty host back.
    BookServer() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~BookServer() { services::SetServerHost(QString()); }
    enum class TAnswer { Whole, Cut, Html, Held };
    void serve(const QByteArray& body, TAnswer answer)
    {
        using TBody = TScriptedHttpServer::TBodyAnswer;
        // An HTML page in the book's place comes whole, as a server's error page would.
        const QByteArray html = "<html><body>Not here</body></html>";
        // Html ends up as Held in this mapping, but that value is not used: the handler chosen
        // below answers Html with the page as a whole body.
        const TBody kind = answer == TAnswer::Whole ? TBody::Whole : answer == TAnswer::Cut ? TBody::Cut : TBody::Held;
        server.On("/QRTApps/LumoraXT/Books/Tiny.oda",
                  answer == TAnswer::Html ? TScriptedHttpServer::BodyHandler(html, TBody::Whole)
                                          : TScriptedHttpServer::BodyHandler(body, kind, &held));
    }
};

// Adds to the screen what a download touches: the shell that records messages, the free space, a
// temporary books folder and the connection check. Each is replaced by a hook, so a test can steer
// one of them and leave the others alone.
struct DownloadScreen : Screen {
    services::FakeShell shell;
    services::TLMDataObj dm;
    QTemporaryDir books;
    std::vector<QString> done;
    // One tebibyte, so the space check passes unless a test lowers it. The hook reads the member
    // when it is called, and a change made after construction therefore counts.
    std::int64_t freeBytes = std::int64_t(1) << 40;
    DownloadScreen()
    {
        services::SetLumMainFrm(&shell);
        dm.FreeSpace = [this](const QString&) { return freeBytes; };
        frame->BooksFolder = books.path();
        // Answers at once within the call, which is what lets the tests look at Downloading()
        // directly after the click.
        frame->InternetCheck = [](std::function<void(bool)> d) { d(true); };
        frame->OnDownloadDone = [this](const QString& f) { done.push_back(f); };
    }
    // Runs before the members are destroyed, so the registered pointer is cleared while the shell
    // still exists.
    ~DownloadScreen() { services::SetLumMainFrm(nullptr); }
    // Lists whatever regular files are there and not just books, so a partial file left under a
    // temporary name shows up too.
    QStringList files() const { return QDir(books.path()).entryList(QDir::Files); }
    void show(const char* size = "1 MB")
    {
        frame->ShowServerItemPreview({QStringLiteral("Tiny"), false, QStringLiteral("Tiny"), QString::fromUtf8(size)});
    }
};

TEST(BookPreview, AWholeBookIsMovedIntoPlaceAndReadIsOffered)
{
    BookServer server;
    const QByteArray book = handArchive(kNormalFields, kCoverOnly);
    server.serve(book, BookServer::TAnswer::Whole);
    DownloadScreen s;
    s.show();
    EXPECT_TRUE(s.frame->layoutDownload->Visible());
    EXPECT_FALSE(s.frame->cmdRead->Visible());
    EXPECT_FALSE(s.frame->cmdRemove->Visible());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_server"));
    s.frame->cmdDownloadClick();
    ASSERT_TRUE(s.frame->Downloading());
    EXPECT_TRUE(s.frame->layoutDownloading->Visible());
    // The transfer needs a running event loop to get on, so the test spins instead of waiting
    // idly.
    ASSERT_TRUE(SpinUntil([&] { return !s.frame->Downloading(); }));
    // The whole folder is compared: the book under its real name and no temporary file beside it.
    EXPECT_EQ(s.files(), QStringList{QStringLiteral("Tiny.oda")});
    ASSERT_EQ(s.done.size(), 1u);
    EXPECT_EQ(s.done[0], QDir(s.books.path()).filePath(QStringLiteral("Tiny.oda")));
    EXPECT_TRUE(s.frame->cmdRead->Visible());
    EXPECT_TRUE(s.shell.shown.empty());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_downloaded"));
}

TEST(BookPreview, ABuiltInBookOfTheServerIsPreviewedAndDownloadedAsABook)
{
    const QString root = builtServer();
    const QString books = root + QStringLiteral("/QRTApps/LumoraXT/Books/");
    if (root.isEmpty() || !QFileInfo::exists(books + QStringLiteral("Books.list")))
        GTEST_SKIP() << "the build has not made the server's books";
    lumora::test::TStaticHttpServer server(root);
    ASSERT_NE(server.Port(), 0);
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    {
        // The inner block destroys the items and the screen before the host is reset and the
        // server goes.
        DownloadScreen s;
        TReadingBookItem item(nullptr);
        item.InternetCheck = [](std::function<void(bool)> d) { d(true); };
        // The fields between the backslashes are title, a one-letter mark, code and size. The last
        // one carries a level before the size, which the size parser skips to read 35 KB.
        item.SetServerInfo(QStringLiteral("Lanterns for Grandmother\\N\\HoiAnLanterns\\A2, 35 KB"), 0, nullptr);
        s.frame->ShowServerItemPreview(&item);
        EXPECT_EQ(s.frame->CurrentItem(), &item);
        ASSERT_TRUE(SpinUntil([&] { return !s.frame->CoverWaiting() && !s.frame->IntroWaiting(); }));
        EXPECT_FALSE(s.frame->BigBook().isNull());
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_builtin_server"));
        s.frame->cmdDownloadClick();
        ASSERT_TRUE(SpinUntil([&] { return !s.frame->Downloading(); }));
        EXPECT_TRUE(s.shell.shown.empty());
        ASSERT_EQ(s.done.size(), 1u);
        EXPECT_NE(CheckBookFile(QStringLiteral("HoiAnLanterns.oda"), s.books.path()), kNotABook);
        TReadingBookItem local(nullptr);
        // The path reported by the download is opened as a device book, so this also shows that
        // the stored file has an introduction to read.
        local.SetHardDiskInfo(s.done[0], false, 0, nullptr);
        s.frame->ShowPreview(&local);
        EXPECT_FALSE(s.frame->Introduction().isEmpty());
        EXPECT_TRUE(s.frame->cmdRead->Visible());
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_builtin_device"));
    }
    services::SetServerHost(QString());
}

TEST(BookPreview, ACutBookOrAnHtmlPageIsAFailedDownloadThatLeavesNothing)
{
    const QByteArray book = handArchive(kNormalFields, kCoverOnly);
    // The two fail at different points. The cut body never arrives whole, while the HTML page does
    // and is caught only because it does not open as a book.
    for (const BookServer::TAnswer answer : {BookServer::TAnswer::Cut, BookServer::TAnswer::Html}) {
        BookServer server;
        server.serve(book, answer);
        DownloadScreen s;
        s.show();
        s.frame->cmdDownloadClick();
        ASSERT_TRUE(SpinUntil([&] { return !s.frame->Downloading(); }));
        EXPECT_EQ(s.files(), QStringList());
        // Exactly one message for a failed download, and below it the download is offered again so
        // that the user can retry.
        EXPECT_EQ(s.shell.shown, std::vector<QString>{kBookDownloadFailed});
        EXPECT_TRUE(s.done.empty());
        EXPECT_TRUE(s.frame->layoutDownload->Visible());
        EXPECT_FALSE(s.frame->cmdRead->Visible());
    }
}

TEST(BookPreview, HidingThePreviewDuringADownloadDeletesItWithoutAMessage)
{
    BookServer server;
    server.serve(handArchive(kNormalFields, kCoverOnly), BookServer::TAnswer::Held);
    DownloadScreen s;
    int hidden = 0;
    s.frame->OnHidePreview = [&] { ++hidden; };
    s.show();
    s.frame->cmdDownloadClick();
    ASSERT_TRUE(s.frame->Downloading());
    // Downloading() is already true before the request has reached the server. Waiting for a held
    // socket makes sure that the preview is hidden in the middle of a transfer.
    ASSERT_TRUE(SpinUntil([&] { return !server.held.empty(); }));
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("book_preview_downloading"));
    s.frame->cmdHidePreviewClick();
    ASSERT_TRUE(SpinUntil([&] { return !s.frame->Downloading(); }));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(s.frame->Visible());
    EXPECT_EQ(s.files(), QStringList());
    // Hiding is the user's own choice, so unlike a cut transfer it ends without the failure
    // message, and without reporting a finished book.
    EXPECT_TRUE(s.shell.shown.empty());
    EXPECT_TRUE(s.done.empty());
}

TEST(BookPreview, FreeingThePreviewDuringADownloadDropsItsEnd)
{
    BookServer server;
    server.serve(handArchive(kNormalFields, kCoverOnly), BookServer::TAnswer::Held);
    DownloadScreen s;
    s.show();
    s.frame->cmdDownloadClick();
    ASSERT_TRUE(SpinUntil([&] { return !server.held.empty(); }));
    // The frame is destroyed while its transfer is still open. The pointer is cleared because the
    // screen lives on to the end of the test.
    delete s.frame;
    s.frame = nullptr;
    for (const QPointer<QTcpSocket>& socket : server.held)
        if (socket)
            socket->close();
    // The job went with the frame: whatever the closed transfer queued is dropped.
    QCoreApplication::processEvents();
    // A second pass delivers what the first one may have posted, so a late call to the freed frame
    // would come up here and not in a later test.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(s.done.empty());
    EXPECT_TRUE(s.shell.shown.empty());
}

TEST(BookPreview, WithoutAConnectionDownloadSaysSoAndStartsNothing)
{
    DownloadScreen s;
    // Replaces the hook set by the constructor; it has to be in place before the click. No server
    // is made, as nothing may be requested.
    s.frame->InternetCheck = [](std::function<void(bool)> d) { d(false); };
    s.show();
    s.frame->cmdDownloadClick();
    EXPECT_FALSE(s.frame->Downloading());
    // The recorded text starts with an "i" here, while the failure message of a broken download is
    // recorded without one.
    EXPECT_EQ(s.shell.shown, std::vector<QString>{u'i' + kBookNoInternet});
    EXPECT_TRUE(s.frame->layoutDownload->Visible());
}

TEST(BookPreview, TooLittleFreeSpaceForTheListedSizeStartsNoDownload)
{
    BookServer server;
    server.serve(handArchive(kNormalFields, kCoverOnly), BookServer::TAnswer::Whole);
    DownloadScreen s;
    // 10 MB are 10485760 bytes, and the listed 12 MB need 12582912. The server would deliver the
    // whole book, so only the check of the space can stop this download.
    s.freeBytes = 10 * 1024 * 1024;
    s.show("12 MB");
    s.frame->cmdDownloadClick();
    EXPECT_FALSE(s.frame->Downloading());
    ASSERT_EQ(s.shell.shown.size(), 1u);
    EXPECT_TRUE(s.frame->layoutDownload->Visible());
    EXPECT_EQ(s.files(), QStringList());
}

} // namespace
} // namespace lumora::lessons
