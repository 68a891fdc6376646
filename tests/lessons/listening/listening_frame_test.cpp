// The listening course's module frame and its contents page on the built demonstration course:
// the contents from the course settings, levels and unit rows (headings passed over, stored
// rows out of range), opening a unit, the position kept for the next visit, and a unit's
// download from a loopback content server (whole, cut, a second unit chosen meanwhile, the
// page freed meanwhile).
#include "lessons/listening/contents_page.h"
#include "lessons/listening/listening_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/listening/item_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "editor/document_view.h"
#include "platform/ui/layout.h"
#include "platform/ui/form.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// The course is looked up beside the program data folder. An unset LUMORA_PROGRAM_DATA raises no
// error, it only gives an empty prefix, so the look for Listen.dat in DemoCourse decides whether
// the tests run or skip.
QString builtCourse()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../listening/DemoCourse")).absolutePath();
}

// A missing file, one that cannot be opened and an empty one all come back as an empty array.
// Callers that compare contents must first make sure that the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the built course in a folder of the test's own, and a data module whose
// configuration starts empty.
struct DemoCourse {
    // Declared first and so destroyed last: the temporary folder with the copied files goes only
    // after the destructor body has run and dm is gone.
    QTemporaryDir dir;
    QString folder;
    services::TLMDataObj dm;
    // Stays false, with folder empty, when the source holds no Listen.dat. Check it through
    // REQUIRE_COURSE before using folder or unit().
    bool built = false;

    DemoCourse()
    {
        // A position stored by an earlier test would choose the starting level and row of the next
        // one, so the file goes both here and in the destructor.
        QFile::remove(dm.ConfigFilename);
        const QDir source(builtCourse());
        if (!source.exists(QStringLiteral("Listen.dat")))
            return;
        folder = dir.filePath(QStringLiteral("DemoCourse"));
        QDir().mkpath(folder);
        // Only files directly in the source folder are copied, not its subfolders. The tests
        // delete units and replace the table, which must never touch the built course.
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + u'/' + name);
        built = true;
    }
    ~DemoCourse() { QFile::remove(dm.ConfigFilename); }
    QString unit(const char* name) const { return folder + u'/' + QLatin1String(name) + QStringLiteral(".lis"); }
};

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body,
// ahead of the first use of the course's files. In a helper it would leave only the helper.
#define REQUIRE_COURSE(c)                                                                                              \
    if (!(c).built)                                                                                                    \
    GTEST_SKIP() << "the build has not made the demonstration course"

// A form with the listening frame filling it. The frame is created with the form as its owner and
// is not deleted here, so the pointer must not be used once the form is gone.
struct Screen {
    ui::TForm form;
    TLMListeningFrm* frame;
    Screen()
    {
        form.SetClientSize(1024, 640);
        frame = new TLMListeningFrm(&form);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, 1024, 640);
    }
    TLMLisContentFrm& page() const { return *frame->Content(); }
    QString rowText(int row) const { return page().UnitList->GetItem(row); }
    // Returns false without running the timer step when SetPathname refuses the folder. After true
    // the contents page is showing and page() can be examined.
    bool open(const QString& folder)
    {
        if (!frame->SetPathname(folder))
            return false;
        // The frame does its loading in a later timer step. Calling the handler by hand runs that
        // step at once, so the test neither waits for a timer nor depends on its interval.
        frame->WaitingTimer(nullptr);
        return true;
    }
};

TEST(ListeningFrame, TheContentsShowTheStoredLevelAndUnitAndTheNextVisitStartsAtTheLastOpenedUnit)
{
    // The first Screen lives in an inner block so that the frame is destroyed, as when the user
    // leaves the course, before the stored position is read back.
    DemoCourse c;
    REQUIRE_COURSE(c);
    {
        Screen s;
        ASSERT_TRUE(s.open(c.folder));
        EXPECT_EQ(s.frame->Title, QStringLiteral("Demo Course"));
        TLMLisContentFrm& page = s.page();
        ASSERT_TRUE(page.Visible());
        EXPECT_FALSE(s.frame->lbLoading->Visible());
        // Level 1: a heading, units 1 and 2, a heading, unit 3; row 0 is a heading, so the
        // stored row 0 selects row 1.
        ASSERT_EQ(page.UnitList->Count(), 5);
        EXPECT_EQ(s.rowText(0), QStringLiteral("~NShopping and getting around~m"));
        EXPECT_FALSE(page.UnitList->GetListItem(0)->Enabled);
        EXPECT_TRUE(s.rowText(1).startsWith(QStringLiteral("~M1:~m ")));
        EXPECT_EQ(page.CurrentLevel(), 1);
        EXPECT_EQ(page.CurrentUnit(), 1);
        EXPECT_EQ(page.UnitFilename(), c.unit("market"));
        // The trailing icon is 0 while the unit's file is in the course folder and -1 while it is
        // missing. Open is offered in the first case and Download in the second.
        EXPECT_EQ(page.UnitList->GetListItem(1)->TrailIconIndex, 0);
        EXPECT_TRUE(page.cmdOpen->Visible());
        EXPECT_FALSE(page.cmdDownload->Visible());
        ASSERT_EQ(page.LevelButtonCount(), 2);
        // Buttons count from 0 and levels from 1, so button 0 stands for level 1. The button of
        // the level on show is disabled and the other can be clicked.
        EXPECT_FALSE(page.LevelButton(0)->Enabled());
        EXPECT_TRUE(page.LevelButton(1)->Enabled());
        EXPECT_TRUE(page.docDesc->Visible());
        EXPECT_GT(page.docDesc->ParagraphCount(), 1);
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_contents_level1"));
        // The help picture over the whole page, until a click anywhere.
        ASSERT_TRUE(page.cmdHelp->Visible());
        page.cmdHelp->Click();
        ASSERT_TRUE(page.ltPopups->Visible());
        EXPECT_EQ(page.ltPopups->Width(), page.Width());
        EXPECT_GT(page.panHelp->Width(), 0);
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_contents_help"));
        page.ltPopups->Click();
        EXPECT_FALSE(page.ltPopups->Visible());
        // The course stretches with the window: the page stays centred at the frame's height.
        s.form.SetClientSize(1200, 700);
        // The space left over is split evenly: a page 900 wide in the 1200 wide frame would start
        // at x 150. The top stays at 0 because the page takes the full height.
        EXPECT_EQ(page.Position(), QPointF((1200 - page.Width()) / 2, 0));
        EXPECT_EQ(page.Height(), 700);
        // Back to the first size, so that the picture of the opened unit is saved at the same size
        // as the contents pictures.
        s.form.SetClientSize(1024, 640);

        // Level 2, unit 5 ("phone"), opened: the player shows and the position follows it.
        page.LevelButton(1)->Click();
        EXPECT_EQ(page.CurrentLevel(), 2);
        // SetUnit takes a row of the level's list, not a unit number, and headings take up rows as
        // well. Row 2 of level 2 is therefore the unit numbered 5.
        page.SetUnit(2);
        EXPECT_EQ(page.UnitFilename(), c.unit("phone"));
        page.cmdOpen->Click();
        EXPECT_FALSE(page.Visible());
        // Opening takes two steps. The click hides the contents and leaves ShowUnit pending, and
        // the unit control appears only when the timer step runs, here called by hand.
        EXPECT_EQ(s.frame->PendingTask(), TLMListeningFrm::TWaitingTask::ShowUnit);
        s.frame->WaitingTimer(nullptr);
        EXPECT_TRUE(s.frame->UnitControl()->Visible());
        EXPECT_EQ(s.frame->FileToLoad(), c.unit("phone"));
        lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_unit_opened"));

        // Back on the contents, browsing to level 1 does not move the stored position.
        s.frame->UnitControl()->cmdBack->Click();
        EXPECT_TRUE(page.Visible());
        page.LevelButton(0)->Click();
        EXPECT_EQ(page.CurrentLevel(), 1);
    }
    // The keys are built from the course title "Demo Course", not from the folder name DemoCourse.
    // Both values are those of the opened unit, level 2 and row 2, although level 1 was on show
    // when the frame went.
    EXPECT_EQ(ReadModuleInt(CourseLevelKey(QStringLiteral("Demo Course")), 0), 2);
    EXPECT_EQ(ReadModuleInt(CourseUnitKey(QStringLiteral("Demo Course")), 0), 2);
    // A new form and frame share no state with the first Screen, so the level and row found here
    // can only come from the stored configuration.
    Screen again;
    ASSERT_TRUE(again.open(c.folder));
    EXPECT_EQ(again.page().CurrentLevel(), 2);
    EXPECT_EQ(again.page().CurrentUnit(), 2);
    EXPECT_EQ(again.page().UnitFilename(), c.unit("phone"));
}

TEST(ListeningFrame, StoredLevelsAndRowsOutOfRangeLandOnARowThatCanBeSelected)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    // In level 1 rows 0 and 3 are headings and rows 1, 2 and 4 are units. Level and row are
    // corrected separately: for 3/2 the level falls back to 1, but row 2 is kept because it is a
    // unit there. For 2/7 the last row of level 2 is 3.
    const struct {
        int Level, Row;
        int WantLevel, WantRow;
    } cases[] = {
        {1, 0, 1, 1},   // a heading on row 0: the next row
        {1, 3, 1, 4},   // a heading inside the list: the row after it
        {1, 9, 1, 4},   // beyond the last row: the last
        {1, -5, 1, 1},  // negative: the first that can be selected
        {3, 2, 1, 2},   // a level the course does not have: level 1
        {0, 1, 1, 1},
        {2, 7, 2, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Level << "/" << k.Row);
        // Both keys are written afresh for each case and before the Screen is made, because the
        // course reads them while it opens.
        WriteModuleInt(CourseLevelKey(QStringLiteral("Demo Course")), k.Level);
        WriteModuleInt(CourseUnitKey(QStringLiteral("Demo Course")), k.Row);
        Screen s;
        ASSERT_TRUE(s.open(c.folder));
        EXPECT_EQ(s.page().CurrentLevel(), k.WantLevel);
        EXPECT_EQ(s.page().CurrentUnit(), k.WantRow);
        // The page's own idea of the unit and the selection shown in the list are separate values
        // and must agree after a correction.
        EXPECT_EQ(s.page().UnitList->ItemIndex(), k.WantRow);
    }
}

// The content server of the tests: the unit files of the built server tree under their paths,
// answered whole, cut short or held until the test lets them go.
struct UnitServer {
    TScriptedHttpServer server;
    // The sockets of held answers, in order of arrival. A QPointer turns null when its socket is
    // deleted, so a test must check the entry before writing to it.
    std::vector<QPointer<QTcpSocket>> held;
    // The host is a setting shared by all of the services, so it has to point at this server's
    // port before a download starts. The destructor clears it, or later tests would go on calling
    // a port that is closed.
    UnitServer() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~UnitServer() { services::SetServerHost(QString()); }
    static QByteArray path(const char* unit)
    {
        return QByteArray("/QRTApps/LumoraXT/Listenings/DemoCourse/") + unit + ".lis";
    }
    enum class TAnswer { Whole, Cut, Held };
    void serve(const char* unit, const QByteArray& body, TAnswer answer)
    {
        // The handler runs later, from the event loop, so it keeps its own copy of the body. It
        // also uses this to fill held, so the UnitServer must outlive the requests.
        server.On(path(unit), [this, body, answer](const TRequest& r, QTcpSocket* s) {
            // A HEAD request gets the normal answer in every mode. Cut and Held therefore act only
            // on the request that carries the unit's bytes.
            if (r.Method == "HEAD" || answer == TAnswer::Whole) {
                s->write(TScriptedHttpServer::Answer(r, 200, body, body.size()));
                return true;
            }
            if (answer == TAnswer::Cut) {
                // The full size is announced but only half of the body follows: of 1000 bytes, 500
                // arrive. The client can tell from the length that the unit is incomplete.
                s->write(TScriptedHttpServer::Answer(r, 200, body.left(body.size() / 2), body.size()));
                return true;
            }
            // The first 100 bytes go out and the socket stays open. A test completes the answer
            // with the body from byte 100 on, so the two numbers have to match.
            s->write(TScriptedHttpServer::Answer(r, 200, body.left(100), body.size()));
            s->flush();
            held.push_back(s);
            return false;
        });
    }
};

struct DownloadScreen : Screen {
    services::FakeShell shell;
    bool online = true;
    explicit DownloadScreen(const QString& folder)
    {
        // The shell is in place before the course opens, so that messages are recorded from the
        // start. The destructor takes it out again before the shell member and then the Screen
        // base are destroyed.
        services::SetLumMainFrm(&shell);
        open(folder);
        // Stands in for the real connection check and answers within the call, so Downloading()
        // can be tested right after a click. It reads online at that moment, so a test may change
        // the flag on an open screen.
        page().InternetCheck = [this](std::function<void(bool)> done) { done(online); };
    }
    ~DownloadScreen() { services::SetLumMainFrm(nullptr); }
    void select(int level, int row) { page().SetCurrent(level, row); }
};

TEST(ListeningFrame, AUnitDownloadsIntoPlaceOnlyWhenWholeAndACutOneLeavesTheUnitAsItWas)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    const QByteArray market = readAll(c.unit("market"));
    const QByteArray directions = readAll(c.unit("directions"));
    // The files are read before they are deleted, as they serve both as the server's body and as
    // the expected result. Were market empty, the later comparison would also pass with no file
    // there, since readAll gives the same empty array.
    ASSERT_FALSE(market.isEmpty());
    QFile::remove(c.unit("market"));
    QFile::remove(c.unit("directions"));
    UnitServer u;
    u.serve("market", market, UnitServer::TAnswer::Whole);
    u.serve("directions", directions, UnitServer::TAnswer::Cut);

    DownloadScreen s(c.folder);
    TLMLisContentFrm& page = s.page();
    ASSERT_EQ(page.CurrentUnit(), 1);
    EXPECT_EQ(page.UnitList->GetListItem(1)->TrailIconIndex, -1);
    EXPECT_TRUE(page.cmdDownload->Visible());
    EXPECT_FALSE(page.cmdOpen->Visible());
    page.cmdDownload->Click();
    ASSERT_TRUE(page.Downloading());
    EXPECT_FALSE(page.cmdDownload->Visible());
    EXPECT_TRUE(page.pbDownloading->Visible());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_contents_downloading"));
    // Network traffic moves only while the event loop runs, which SpinUntil does until the
    // condition holds or its time is up. The ASSERT turns a download that never ends into a
    // failure.
    ASSERT_TRUE(SpinUntil([&] { return !page.Downloading(); }));
    EXPECT_EQ(readAll(c.unit("market")), market);
    EXPECT_EQ(page.UnitList->GetListItem(1)->TrailIconIndex, 0);
    EXPECT_TRUE(page.cmdOpen->Visible());
    EXPECT_FALSE(page.pbDownloading->Visible());

    s.select(1, 2);
    ASSERT_EQ(page.UnitFilename(), c.unit("directions"));
    page.cmdDownload->Click();
    ASSERT_TRUE(SpinUntil([&] { return !page.Downloading(); }));
    // The shell puts an i before information messages. The list has not been cleared since the
    // screen was made, so one entry also shows that the successful download of market reported
    // nothing.
    EXPECT_EQ(s.shell.shown, std::vector<QString>{u'i' + kLisDownloadFailed});
    EXPECT_FALSE(QFileInfo::exists(c.unit("directions")));
    // A failed download must leave neither the unit nor a partial file with the ending .part in
    // the course folder.
    EXPECT_EQ(QDir(c.folder).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
    EXPECT_EQ(page.UnitList->GetListItem(2)->TrailIconIndex, -1);
    EXPECT_TRUE(page.cmdDownload->Visible());
    EXPECT_FALSE(page.cmdOpen->Visible());
}

TEST(ListeningFrame, WhileAUnitDownloadsNoSecondOneIsOfferedAndItsEndMarksItsOwnRow)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    const QByteArray market = readAll(c.unit("market"));
    QFile::remove(c.unit("market"));
    QFile::remove(c.unit("directions"));
    UnitServer u;
    u.serve("market", market, UnitServer::TAnswer::Held);

    DownloadScreen s(c.folder);
    TLMLisContentFrm& page = s.page();
    page.cmdDownload->Click();
    // The download has to be under way before another row is chosen. A socket in held means that
    // the request for the body arrived and its first 100 bytes were sent.
    ASSERT_TRUE(SpinUntil([&] { return !u.held.empty(); }));
    // Another unit without its file: its download is not offered while the first runs.
    s.select(1, 2);
    EXPECT_EQ(page.UnitFilename(), c.unit("directions"));
    EXPECT_FALSE(page.cmdDownload->Visible());
    page.cmdDownload->Click();
    EXPECT_EQ(u.server.Log().filter(QStringLiteral("directions")), QStringList());

    QTcpSocket* socket = u.held.front();
    ASSERT_NE(socket, nullptr);
    socket->write(market.mid(100));
    socket->flush();
    socket->disconnectFromHost();
    ASSERT_TRUE(SpinUntil([&] { return !page.Downloading(); }));
    EXPECT_EQ(readAll(c.unit("market")), market);
    // Row 2 is selected when the download of row 1 ends. The icon must go to the row the download
    // was started for, and the selected row keeps -1.
    EXPECT_EQ(page.UnitList->GetListItem(1)->TrailIconIndex, 0);
    EXPECT_EQ(page.UnitList->GetListItem(2)->TrailIconIndex, -1);
    // With nothing running any more, the selected unit, whose file is still missing, gets its
    // download button back.
    EXPECT_TRUE(page.cmdDownload->Visible());
}

TEST(ListeningFrame, LeavingTheCourseDuringADownloadDropsItAndLeavesNoFile)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    const QByteArray market = readAll(c.unit("market"));
    QFile::remove(c.unit("market"));
    UnitServer u;
    u.serve("market", market, UnitServer::TAnswer::Held);
    {
        // The screen ends with this block while the answer is still held, so the page is destroyed
        // in the middle of its download.
        DownloadScreen s(c.folder);
        s.page().cmdDownload->Click();
        ASSERT_TRUE(SpinUntil([&] { return !u.held.empty(); }));
    }
    // The entry is null if the server's socket was deleted when the client hung up. Otherwise the
    // rest of the body is sent, to show that late data creates no file.
    if (QTcpSocket* socket = u.held.front()) {
        socket->write(market.mid(100));
        socket->disconnectFromHost();
    }
    // The condition is never true, so this runs the event loop for the whole time given, and the
    // late bytes and the disconnect can be handled before the folder is checked. Its result means
    // nothing here.
    SpinUntil([] { return false; }, 200);
    EXPECT_FALSE(QFileInfo::exists(c.unit("market")));
    EXPECT_EQ(QDir(c.folder).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

TEST(ListeningFrame, RemovingAUnitAsksFirstAndADownloadWithoutInternetSaysSo)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    DownloadScreen s(c.folder);
    TLMLisContentFrm& page = s.page();
    ASSERT_EQ(page.UnitFilename(), c.unit("market"));
    // No comes first because Yes deletes the file. After No the file, icon 0 and Open all remain.
    // After Yes the icon is -1 and Download replaces Open, which is the state that the check
    // without internet starts from.
    for (const ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        s.shell.shown.clear();
        page.cmdRemove->Click();
        EXPECT_EQ(s.shell.shown, std::vector<QString>{kLisConfirmRemove});
        ASSERT_TRUE(s.shell.proc);
        // The fake shell does not answer by itself. It keeps the callback in proc, and the unit's
        // fate is settled only when the test passes the answer to it.
        s.shell.proc(answer);
        EXPECT_EQ(QFileInfo::exists(c.unit("market")), answer != ui::mrYes);
        EXPECT_EQ(page.UnitList->GetListItem(1)->TrailIconIndex, answer == ui::mrYes ? -1 : 0);
        EXPECT_EQ(page.cmdDownload->Visible(), answer == ui::mrYes);
        EXPECT_EQ(page.cmdOpen->Visible(), answer != ui::mrYes);
    }
    s.online = false;
    s.shell.shown.clear();
    page.cmdDownload->Click();
    EXPECT_FALSE(page.Downloading());
    EXPECT_EQ(s.shell.shown, std::vector<QString>{u'i' + kLisNoInternet});
    EXPECT_TRUE(page.cmdDownload->Visible());
}

// A unit table whose "UnitFile" names a path: the row offers nothing, whatever lies there.
TEST(ListeningFrame, AUnitFileThatIsNotAPlainNameIsNeitherOpenedNorDownloaded)
{
    DemoCourse c;
    REQUIRE_COURSE(c);
    // The table is built outside the course folder, so the course receives only the finished
    // archive.
    const QString work = c.dir.filePath(QStringLiteral("work/Listen.odf"));
    QDir().mkpath(QFileInfo(work).path());
    {
        auto rs = std::make_unique<database::TODFStructure>();
        rs->Add(database::ftByte, QStringLiteral("Level"), 1);
        rs->Add(database::ftString, QStringLiteral("Unit"), 10);
        rs->Add(database::ftString, QStringLiteral("Title"), 100);
        rs->Add(database::ftString, QStringLiteral("UnitFile"), 40);
        rs->UpdatePosition();
        // The file takes over the structure, and rs is empty from here on.
        database::TODFFile t(work, std::move(rs));
        ASSERT_EQ(t.odfState, 0);
        // Both rows are units of level 1 and differ only in the file named, so any difference in
        // how they behave comes from that name.
        for (const char* file : {"../outside", "market"}) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFb(QStringLiteral("Level"), 1);
            t.SetStringValue(QStringLiteral("Unit"), QStringLiteral("1"));
            t.SetStringValue(QStringLiteral("Title"), QString::fromLatin1(file));
            t.SetStringValue(QStringLiteral("UnitFile"), QString::fromLatin1(file));
        }
        ASSERT_TRUE(t.Flush());
        // The course's own table goes first, so that the page can only read the two rows written
        // here.
        QFile::remove(c.folder + QStringLiteral("/Listen.oda"));
        ASSERT_TRUE(t.CreateArchive(c.folder + QStringLiteral("/Listen.oda")));
    }
    // From the course folder, "../outside" leads to exactly this file. A real unit lies there, so
    // the row is refused for its name and not because the file is missing.
    QFile::copy(c.unit("market"), c.dir.filePath(QStringLiteral("outside.lis")));
    DownloadScreen s(c.folder);
    TLMLisContentFrm& page = s.page();
    ASSERT_EQ(page.UnitList->Count(), 2);
    // Unlike a heading, the refused row can still be selected. It has an empty file name, no icon
    // and neither button, and the plain name in the next row works as usual.
    EXPECT_EQ(page.CurrentUnit(), 0);
    EXPECT_EQ(page.UnitFilename(), QString());
    EXPECT_EQ(page.UnitList->GetListItem(0)->TrailIconIndex, -1);
    EXPECT_FALSE(page.cmdOpen->Visible());
    EXPECT_FALSE(page.cmdDownload->Visible());
    page.SetUnit(1);
    EXPECT_EQ(page.UnitFilename(), c.unit("market"));
    EXPECT_TRUE(page.cmdOpen->Visible());
}

TEST(ListeningFrame, UnitRowsAndTitlesFollowTheUnitLabel)
{
    // An empty label puts the whole text between ~M and ~m, ">>" makes a heading, and other labels
    // stand before the text with a colon. With "3" the row is "~M3:~m Hello" and the title
    // "~M3:~m~B Hello~b".
    const struct {
        const char* Label;
        const char* Row;
        const char* Title;
        bool Heading;
    } cases[] = {
        {"", "~MHello~m", "~MHello~m", false},
        {">>", "~NHello~m", "~M>>:~m~B Hello~b", true},
        {"3", "~M3:~m Hello", "~M3:~m~B Hello~b", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Label);
        // Starts as the opposite of the expected value, so the function must set it in both
        // directions. For "3" it goes in as true and has to come back false.
        bool heading = !k.Heading;
        EXPECT_EQ(LisUnitRowText(QString::fromUtf8(k.Label), QStringLiteral("Hello"), &heading), QString::fromUtf8(k.Row));
        EXPECT_EQ(heading, k.Heading);
        EXPECT_EQ(LisUnitTitleText(QString::fromUtf8(k.Label), QStringLiteral("Hello")), QString::fromUtf8(k.Title));
    }
    // One font name is replaced by another, and a name without a replacement comes back unchanged.
    EXPECT_EQ(LisFontName(QStringLiteral("swis721 cn bt")), QStringLiteral("MyriadProCond"));
    EXPECT_EQ(LisFontName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

} // namespace
} // namespace lumora::lessons
