// The exam options page and the module frame: the record read from the controls and the
// checks before a start; the server's list parsed into exams, each row keeping its exam; the
// download of an exam over a loopback server (a good one, one whose first entry carries
// another file's name, one whose first entry is no design, one cut short, one left hanging
// while the page goes); the start of a runner on the frame's timer and the way back.

#include "lessons/exams/exam_options.h"
#include "lessons/exams/exam_test_frame.h"

#include "lessons/common/server_list.h"
#include "lessons/exams/qa_formats.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/switch.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/zip_fixture.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include "qa_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;
using test::handDesign;
using test::kOneQuestion;

// The paths given to ExamServer are relative to this one, so it ends in a slash.
const QByteArray kServer = "/QRTApps/LumoraXT/";

// The text as the server writes its lists: UTF-16LE, behind FF FE when bom.
QByteArray utf16(const QString& text, bool bom = true)
{
    // The mark can be left out to check that a reader does not drop the first character of a list
    // that has none.
    QByteArray b = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : text) {
        // The low byte goes first: the letter with code 1EC3 in "Kiểm" becomes C3 1E. Characters
        // are taken as UTF-16 units, so one outside the basic plane is written as its two halves.
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening with WriteOnly empties an existing file, so this also replaces contents. The result
    // is true only when every byte was accepted.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty one both read as empty. Tests compare with contents that are not
    // empty, so a missing file still fails them.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A design of one question; with passages when the header says so.
QByteArray design(unsigned hasPassages = 0, const char* name = "E1")
{
    // The name goes into the bytes, so designs made under different names differ and a test can
    // tell which one ended up on disk.
    return handDesign({{name, kOneQuestion, {}, 1}}, {}, hasPassages);
}

// Holds an options page on a form with a scripted file chooser. The User folder is not inside the
// temporary folder, so it is emptied both before and after each use; tests that list its files
// depend on that.
struct OptionsPage {
    services::TLMDataObj dm;
    services::FakeShell shell;
    QTemporaryDir dir;
    ui::TForm form;
    TQAOptionsFrm* page = nullptr;
    QString chosen; // what the file chooser answers

    OptionsPage()
    {
        services::SetLumMainFrm(&shell);
        QDir(TQAOptionsFrm::UserFolder()).removeRecursively();
        // The folder is there before the page is made, so downloads have somewhere to go unless a
        // test takes it away.
        QDir().mkpath(TQAOptionsFrm::UserFolder());
        form.SetClientSize(1000, 640);
        page = new TQAOptionsFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        page->StallTimeoutMs = 3000;
        // Answers with whatever chosen holds at the time of the call, so a test sets it just
        // before the click and no dialog opens.
        page->FileChooser = [this](TQAOptionsFileKind) { return chosen; };
    }
    ~OptionsPage()
    {
        // A test that has freed the page itself sets the pointer to null, and this line then does
        // nothing.
        delete page;
        // The host was pointed at the port of a test server that is gone by now; clearing it keeps
        // later tests from calling there.
        services::SetServerHost(QString());
        services::SetLumMainFrm(nullptr);
        QDir(TQAOptionsFrm::UserFolder()).removeRecursively();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QString user(const QString& name) { return QDir(TQAOptionsFrm::UserFolder()).filePath(name); }
};

TEST(QAOptionsPage, TheRecordFollowsTheControls)
{
    struct Case {
        const char* what;
        std::function<void(TQAOptionsFrm&)> set;
        int style, level, minutes, total;
    };
    // The four numbers are style, level, minutes and total. With nothing checked in a group the
    // level falls to 0, but the minutes and the count fall to 90 and 100, the values of their
    // largest boxes. With the time switched off the minutes are 0 whatever box is checked.
    const Case cases[] = {
        {"as the page starts", [](TQAOptionsFrm&) {}, 1, 1, 60, 50},
        {"level C, 25, 30 minutes",
         [](TQAOptionsFrm& q) {
             q.opLevelC->Click();
             q.opSent25->Click();
             q.opTime30->Click();
         },
         1, 3, 30, 25},
        {"one box of a group checked unchecks the others",
         [](TQAOptionsFrm& q) {
             q.opLevelB->Click();
             q.opSent100->Click();
             q.opTime90->Click();
         },
         1, 2, 90, 100},
        {"no level, no count, no minutes checked",
         [](TQAOptionsFrm& q) {
             q.opLevelA->SetIsChecked(false);
             q.opSent50->SetIsChecked(false);
             q.opTime60->SetIsChecked(false);
         },
         1, 0, 90, 100},
        {"time off whatever minutes are checked",
         [](TQAOptionsFrm& q) {
             q.opTime30->Click();
             q.swCountTime->Toggle();
         },
         1, 1, 0, 50},
        {"75", [](TQAOptionsFrm& q) { q.opSent75->Click(); }, 1, 1, 60, 75},
        {"an own library", [](TQAOptionsFrm& q) { q.Option2Click(); }, 2, 1, 60, 50},
        {"a designed exam", [](TQAOptionsFrm& q) { q.Option3Click(); }, 3, 1, 60, 50},
        {"a server exam", [](TQAOptionsFrm& q) { q.Option4Click(); }, 4, 1, 60, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for every case, so each one starts from the same checked boxes: level A, 50
        // questions, 60 minutes.
        OptionsPage p;
        c.set(*p.page);
        const TQAOptions o = p.page->GetOptions();
        EXPECT_EQ(o.style, c.style);
        EXPECT_EQ(o.Level, c.level);
        EXPECT_EQ(o.TimeToDo, c.minutes);
        EXPECT_EQ(o.TotalSentences, c.total);
    }
}

TEST(QAOptionsPage, EachSourceShowsItsGroupsAndTheStartsItAllows)
{
    OptionsPage p;
    TQAOptionsFrm& q = *p.page;
    EXPECT_EQ(q.CurrentOption(), 1);
    struct Case {
        int option;
        bool standard, userLib, loadFile, download, totalAndTime, starts;
    };
    // Option 1 comes last, so the page leaves it and returns, and the checks after the loop find
    // the time group in view. Option 4 is not here, as it needs a server; the download tests cover
    // it.
    const Case cases[] = {
        {2, false, true, false, false, true, false},  // no library chosen yet
        {3, false, false, true, false, false, false}, // no design chosen yet
        {1, true, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        q.SetOption(c.option);
        EXPECT_EQ(q.ltStandard->Visible(), c.standard);
        EXPECT_EQ(q.ltUserLib->Visible(), c.userLib);
        EXPECT_EQ(q.ltLoadFile->Visible(), c.loadFile);
        EXPECT_EQ(q.ltDownload->Visible(), c.download);
        EXPECT_EQ(q.ltTotal->Visible(), c.totalAndTime);
        EXPECT_EQ(q.ltTime->Visible(), c.totalAndTime);
        EXPECT_EQ(q.cmdStartNormal->Enabled(), c.starts);
        EXPECT_EQ(q.cmdStartFunny->Enabled(), c.starts);
        // The line of the chosen option is the one hidden: option 2 hides Lines[1] and shows the
        // other two.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(q.Lines[std::size_t(i)]->Visible(), i + 1 != c.option) << i;
    }
    q.swCountTime->Toggle();
    EXPECT_FALSE(q.ltMinutes->Visible());
    q.swCountTime->Toggle();
    EXPECT_TRUE(q.ltMinutes->Visible());
    lumora::test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("exam_options_standard"));
}

TEST(QAOptionsPage, FilesAreCheckedWhenChosenAndAgainBeforeTheStart)
{
    OptionsPage p;
    TQAOptionsFrm& q = *p.page;
    int starts = 0;
    q.OnStartNormal = [&](ui::TObject* sender) {
        // The event carries the page as its sender, not the button that was pressed.
        EXPECT_EQ(sender, &q);
        ++starts;
    };
    q.OnStartFunny = q.OnStartNormal;
    const QString library = p.path("mine.odf");
    // A table without a single entry is enough here: the check is about the kind of file, not
    // about its contents.
    ASSERT_TRUE(CreateQALibraryTable(library));
    const QString noLibrary = p.path("notes.odf");
    ASSERT_TRUE(writeFile(noLibrary, "not a table"));
    const QString exam = p.path("exam.qaf");
    ASSERT_TRUE(writeFile(exam, design()));
    const QString noExam = p.path("notes.qaf");
    ASSERT_TRUE(writeFile(noExam, "not a design, not a design, not a design"));

    // An own library: none chosen, then one that is no library, then one that is.
    q.SetOption(2);
    // The handler is called directly, because with nothing chosen the button is disabled and a
    // learner could not press it. The handler has to refuse on its own all the same.
    q.cmdStartNormalClick();
    EXPECT_EQ(p.shell.shown, std::vector<QString>{kQAChooseLibrary});
    p.chosen = noLibrary;
    q.cmdLibFileClick();
    // Here the message carries the bare file name, while the one for a design carries the full
    // path. The refused file must not stay in the edit either.
    EXPECT_EQ(p.shell.shown.back(), kQANotLibraryFile.arg(QStringLiteral("notes.odf")));
    EXPECT_TRUE(q.edLibFile->Text().isEmpty());
    EXPECT_FALSE(q.cmdStartNormal->Enabled());
    p.chosen = library;
    q.cmdLibFileClick();
    EXPECT_EQ(q.edLibFile->Text(), library);
    EXPECT_TRUE(q.cmdStartFunny->Enabled());
    EXPECT_EQ(q.GetOptions().LibFilename, library);
    q.cmdStartFunnyClick();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(q.Visible());
    // A start hides the page, so the test shows it again before going on to the next source.
    q.SetVisible(true);

    // A designed exam: none, one that is no design (the full name said), a good one.
    p.shell.shown.clear();
    q.SetOption(3);
    q.cmdStartNormalClick();
    EXPECT_EQ(p.shell.shown, std::vector<QString>{kQAChooseDesign});
    p.chosen = noExam;
    q.cmdQAFileClick();
    EXPECT_EQ(p.shell.shown.back(), kQANotDesignFile.arg(noExam));
    EXPECT_TRUE(q.edFile->Text().isEmpty());
    p.chosen = exam;
    q.cmdQAFileClick();
    EXPECT_EQ(q.DesignFilename(), exam);
    EXPECT_EQ(q.GetOptions().QAFilename, exam);
    EXPECT_TRUE(q.cmdStartNormal->Enabled());
    // Changed on the disk after the choice: the start says so and starts nothing.
    p.shell.shown.clear();
    // The file was good when it was chosen, so a check made at that time alone would let this
    // start through. The count of starts must stay at 1.
    ASSERT_TRUE(writeFile(exam, "gone bad"));
    q.cmdStartNormalClick();
    EXPECT_EQ(p.shell.shown, std::vector<QString>{kQANotDesignFile.arg(exam)});
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(writeFile(exam, design()));
    // With the file good again the same choice starts without being made a second time: the
    // earlier refusal did not clear it.
    q.cmdStartNormalClick();
    EXPECT_EQ(starts, 2);
    // Back at the choices, every choice is as it was.
    q.SetVisible(true);
    // Each source keeps its own file: the library picked before the design was chosen is still
    // there and can be started at once.
    q.SetOption(2);
    EXPECT_EQ(q.edLibFile->Text(), library);
    EXPECT_TRUE(q.cmdStartNormal->Enabled());
}

TEST(QAServerList, EveryRowKeepsItsOwnExam)
{
    struct Case {
        const char* what;
        QString text;
        std::vector<std::pair<QString, QString>> exams;
    };
    // A line is a title, a backslash and a zip name. "A\b.zip\c" splits into "A" and "b.zip\c";
    // the rest still has a backslash, so it is no plain name and the row is dropped. Names with
    // "..", a slash or a colon go the same way. The last line needs no line end.
    const Case cases[] = {
        {"two exams", QStringLiteral("First test\\first.zip\r\nSecond test\\second.zip\r\n"),
         {{QStringLiteral("First test"), QStringLiteral("first.zip")},
          {QStringLiteral("Second test"), QStringLiteral("second.zip")}}},
        // A blank line and a line without "\\" between two exams take no row of their own.
        {"lines that are no exams",
         QStringLiteral("Kiểm tra 1\\one.zip\r\n\r\nNew exams every month\r\nKiểm tra 2\\two.zip"),
         {{QStringLiteral("Kiểm tra 1"), QStringLiteral("one.zip")}, {QStringLiteral("Kiểm tra 2"), QStringLiteral("two.zip")}}},
        {"only the first backslash parts", QStringLiteral("A\\b.zip\\c\n"), {}},
        {"a zip name that is no plain name",
         QStringLiteral("Up\\..\r\nAway\\../user.odf\r\nColon\\c:x.zip\r\nGood\\good.zip\r\n"),
         {{QStringLiteral("Good"), QStringLiteral("good.zip")}}},
        {"an empty zip name", QStringLiteral("Nothing\\\r\n"), {}},
        {"empty", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<QString, QString>> got;
        for (const TQAServerExam& e : ParseQAServerList(c.text))
            got.emplace_back(e.Title, e.Zip);
        // Title and zip are compared as pairs and in order, so a skipped line that shifted one
        // against the other would fail.
        EXPECT_EQ(got, c.exams);
    }
}

// The content server of the tests: the list and the exam zips.
struct ExamServer {
    using TAnswer = TScriptedHttpServer::TBodyAnswer;
    TScriptedHttpServer server;
    // Keeps the connections of held answers; once it is no longer empty, a request has reached the
    // server.
    std::vector<QPointer<QTcpSocket>> held;
    // Sends the program's requests to a local port. The destructor of the options page fixture
    // sets the host back, so the two are used together.
    ExamServer() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    void serve(const QByteArray& path, const QByteArray& body, TAnswer answer = TAnswer::Whole)
    {
        // Serving a path again with another body changes its answer, which lets a list fail at
        // first and succeed on a retry.
        server.On(kServer + path, TScriptedHttpServer::BodyHandler(body, answer, &held));
    }
    int gets(const QByteArray& path) const
    {
        return int(server.Log().count(QString::fromLatin1("GET " + kServer + path)));
    }
};

QByteArray zipOf(const QString& work, const std::vector<lumora::test::TZipEntry>& entries)
{
    // The same file is written anew for each zip; that is fine because its bytes are read back
    // before the next call.
    const QString path = QDir(work).filePath(QStringLiteral("served.zip"));
    EXPECT_TRUE(lumora::test::WriteZip(path, entries));
    return readFile(path);
}

QStringList userFiles()
{
    // Sorted by name and limited to files, so a test can compare the whole folder with a fixed
    // list and notice any leftover.
    return QDir(TQAOptionsFrm::UserFolder()).entryList(QDir::Files, QDir::Name);
}

TEST(QAOptionsDownload, TheListIsFetchedOnceAndRetriedOnlyAfterAFailure)
{
    OptionsPage p;
    ExamServer srv;
    srv.serve("QAs/LMQAList.list", {}, ExamServer::TAnswer::Missing);
    TQAOptionsFrm& q = *p.page;
    q.Option4Click();
    // The fetch has begun by the time the click returns, but no answer can arrive until SpinUntil
    // lets events run, so the loading state can be checked here without a race.
    EXPECT_TRUE(q.ListFetching());
    EXPECT_TRUE(q.lbLoading1->Visible());
    EXPECT_FALSE(q.cmdStartNormal->Enabled());
    ASSERT_TRUE(SpinUntil([&] { return !q.ListFetching(); }));
    EXPECT_TRUE(q.lbListError->Visible());
    EXPECT_TRUE(q.cmdRetry->Visible());
    EXPECT_EQ(q.lbListError->Text(), kQAListError);
    lumora::test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("exam_options_list_error"));
    // Another source and back: no fetch while Retry is offered.
    q.Option1Click();
    q.Option4Click();
    EXPECT_FALSE(q.ListFetching());

    // A body without the mark reads whole; the list's rows are its exams only.
    srv.serve("QAs/LMQAList.list", utf16(QStringLiteral("Exam one\\one.zip\r\nNo exam\r\nExam two\\two.zip\r\n"), false));
    q.cmdRetryClick();
    ASSERT_TRUE(SpinUntil([&] { return !q.ListFetching(); }));
    // Three lines were served and the middle one has no backslash, so two rows remain. The first
    // title also shows that a body without the mark loses no character.
    ASSERT_EQ(q.ServerList->Count(), 2);
    EXPECT_EQ(q.ServerList->GetItem(0), QStringLiteral("Exam one"));
    EXPECT_EQ(q.ServerList->GetItem(1), QStringLiteral("Exam two"));
    EXPECT_TRUE(q.ServerList->Visible());
    EXPECT_FALSE(q.ltDownloadList->Visible());
    EXPECT_FALSE(q.cmdDownload->Visible());
    // Choosing the same source again, or another and back, fetches nothing more.
    const qsizetype requests = srv.server.Log().size();
    q.Option4Click();
    q.Option2Click();
    q.Option4Click();
    q.cmdRetryClick();
    EXPECT_FALSE(q.ListFetching());
    EXPECT_EQ(srv.server.Log().size(), requests);
    EXPECT_EQ(srv.gets("QAs/LMQAList.list"), 1);
}

TEST(QAOptionsDownload, OnlyAWholeDesignBecomesTheDownloadedExam)
{
    OptionsPage p;
    ExamServer srv;
    const QString work = p.dir.path();
    // Rows 0.. of the list; the lines that are no exams must not shift them.
    srv.serve("QAs/LMQAList.list",
              utf16(QStringLiteral("Good exam\\Kiểm tra #1.zip\r\n## exams of the month\r\n"
                                   "With passages\\reading.zip\r\n\r\n"
                                   "Named like the word list\\named.zip\r\n"
                                   "No design inside\\nodesign.zip\r\n"
                                   "Cut short\\cut.zip\r\n")));
    const QByteArray good = design();
    const QByteArray reading = design(1, "R1");
    const QByteArray named = design(0, "N1");
    // The name "Kiểm tra #1.zip" has to be escaped in the request. A bare # would start the
    // fragment of the address, and the server would be asked for a path cut off before it.
    srv.serve("QAs/Ki%E1%BB%83m%20tra%20%231.zip", zipOf(work, {{QStringLiteral("Exam1.qaf"), good}}));
    srv.serve("QAs/reading.zip", zipOf(work, {{QStringLiteral("Reading.qaf"), reading}}));
    // The entry in this zip has the same name as the learner's own list in the User folder.
    // Unpacking it under that name would overwrite the list.
    srv.serve("QAs/named.zip", zipOf(work, {{QStringLiteral("user.odf"), named}}));
    srv.serve("QAs/nodesign.zip", zipOf(work, {{QStringLiteral("Exam.qaf"), QByteArray("<html>not found</html>")}}));
    // The design in this zip is good but the transfer breaks off, so the failure comes from the
    // missing bytes alone.
    srv.serve("QAs/cut.zip", zipOf(work, {{QStringLiteral("Exam.qaf"), good}}), ExamServer::TAnswer::Cut);
    const QString learnerList = OptionsPage::user(QStringLiteral("user.odf"));
    ASSERT_TRUE(writeFile(learnerList, "the learner's own word list"));

    TQAOptionsFrm& q = *p.page;
    q.Option4Click();
    ASSERT_TRUE(SpinUntil([&] { return !q.ListFetching(); }));
    // Seven lines were served, of which the heading and the blank one are no exams.
    ASSERT_EQ(q.ServerList->Count(), 5);
    struct Case {
        int row;
        bool ok;
        QByteArray lands; // what "QADownloaded.qaf" holds afterwards
        bool funny;
    };
    // The order matters, because the rows work on one folder: row 2 leaves its design on disk, and
    // rows 3 and 4 fail and must leave exactly that design in place.
    const Case cases[] = {
        {0, true, good, true},
        {1, true, reading, false}, // passages: the game cannot play it
        {2, true, named, true},    // lands under the fixed name only
        {3, false, named, false},  // no design: the exam before stays
        {4, false, named, false},  // cut: the exam before stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        p.shell.shown.clear();
        q.ServerList->SetItemIndex(c.row);
        // The test calls the change handler itself after setting the index, and the download
        // button appears for the chosen row.
        q.ServerListChanged();
        ASSERT_TRUE(q.cmdDownload->Visible());
        q.cmdDownload->OnClick(q.cmdDownload);
        ASSERT_TRUE(q.Downloading());
        EXPECT_FALSE(q.cmdDownload->Visible());
        // The list and the sources are locked while the transfer runs, so its row cannot change
        // before the result is shown against it.
        EXPECT_FALSE(q.ServerList->Enabled());
        EXPECT_FALSE(q.Options[0]->Enabled());
        EXPECT_TRUE(q.lbLoading2->Visible());
        if (c.row == 0)
            lumora::test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("exam_options_downloading"));
        ASSERT_TRUE(SpinUntil([&] { return !q.Downloading(); }));
        EXPECT_TRUE(q.ServerList->Enabled());
        EXPECT_TRUE(q.Options[0]->Enabled());
        EXPECT_TRUE(q.lbDownloadedStatus->Visible());
        EXPECT_EQ(q.lbDownloadedStatus->Text(), c.ok ? kQADownloadedOk : kQADownloadedError);
        // After a failure the button returns so the learner can try again; after a success it
        // stays hidden and the starts take over.
        EXPECT_EQ(q.cmdDownload->Visible(), !c.ok);
        EXPECT_EQ(q.cmdStartNormal->Enabled(), c.ok);
        EXPECT_EQ(q.cmdStartFunny->Enabled(), c.funny);
        EXPECT_EQ(readFile(OptionsPage::user(kQADownloadedDesign)), c.lands);
        EXPECT_EQ(readFile(learnerList), QByteArray("the learner's own word list"));
        // Exactly three files, whatever the outcome: the design, the zip and the learner's list.
        // An unfinished part, or an entry unpacked under its own name, would show up here.
        EXPECT_EQ(userFiles(), (QStringList{kQADownloadedDesign, kQADownloadedZip, QStringLiteral("user.odf")}));
        // Failures of the transfer or of the contents are told in the status label and raise no
        // message.
        EXPECT_TRUE(p.shell.shown.empty());
        if (c.row == 1)
            lumora::test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("exam_options_downloaded"));
    }
    lumora::test::SaveTestOutput(p.form.PaintToImage(), QStringLiteral("exam_options_download_error"));

    // Another row hides the status; back on the row downloaded last with a good exam, it
    // shows again with its starts.
    q.ServerList->SetItemIndex(2);
    q.cmdDownload->OnClick(q.cmdDownload);
    ASSERT_TRUE(SpinUntil([&] { return !q.Downloading(); }));
    ASSERT_EQ(q.DownloadedIndex(), 2);
    q.ServerList->SetItemIndex(0);
    q.ServerListChanged();
    EXPECT_FALSE(q.lbDownloadedStatus->Visible());
    EXPECT_FALSE(q.cmdStartNormal->Enabled());
    q.ServerList->SetItemIndex(2);
    q.ServerListChanged();
    EXPECT_TRUE(q.lbDownloadedStatus->Visible());
    EXPECT_TRUE(q.cmdStartFunny->Enabled());
    EXPECT_EQ(q.GetOptions().style, qaServerExam);
    // The exam damaged meanwhile: no status and no start.
    ASSERT_TRUE(writeFile(OptionsPage::user(kQADownloadedDesign), "damaged"));
    // Moves to another row and back, because the file is looked at again when its row is chosen.
    // Remembering the earlier success would offer a start on a damaged exam.
    q.ServerList->SetItemIndex(0);
    q.ServerListChanged();
    q.ServerList->SetItemIndex(2);
    q.ServerListChanged();
    EXPECT_FALSE(q.lbDownloadedStatus->Visible());
    EXPECT_FALSE(q.cmdStartNormal->Enabled());
}

TEST(QAOptionsDownload, APageFreedDuringTheDownloadLeavesTheExamBeforeAndNoPart)
{
    OptionsPage p;
    ExamServer srv;
    srv.serve("QAs/LMQAList.list", utf16(QStringLiteral("Exam\\exam.zip\r\n")));
    srv.serve("QAs/exam.zip", zipOf(p.dir.path(), {{QStringLiteral("Exam.qaf"), design()}}), ExamServer::TAnswer::Held);
    const QByteArray before = design(1, "OLD");
    // An exam from an earlier download, made with another name and flag, so it cannot be confused
    // with the one being served.
    ASSERT_TRUE(writeFile(OptionsPage::user(kQADownloadedDesign), before));
    p.page->Option4Click();
    ASSERT_TRUE(SpinUntil([&] { return !p.page->ListFetching(); }));
    p.page->ServerList->SetItemIndex(0);
    p.page->cmdDownloadClick();
    ASSERT_TRUE(p.page->Downloading());
    // Waits until the server has the request, so the page is freed in the middle of a transfer and
    // not before it began.
    ASSERT_TRUE(SpinUntil([&] { return !srv.held.empty(); }));
    delete p.page;
    p.page = nullptr;
    // The condition cannot come true, so this just runs the event loop for 200 ms. A late callback
    // into the freed page, or a late write to the folder, would happen in that time.
    SpinUntil([] { return false; }, 200);
    // Neither the zip nor a part of it may remain; the exam from before is the one file left.
    EXPECT_EQ(userFiles(), QStringList{kQADownloadedDesign});
    EXPECT_EQ(readFile(OptionsPage::user(kQADownloadedDesign)), before);
}

TEST(QAOptionsDownload, ADownloadThatCannotMakeItsFileSaysSo)
{
    OptionsPage p;
    ExamServer srv;
    srv.serve("QAs/LMQAList.list", utf16(QStringLiteral("Exam\\exam.zip\r\n")));
    srv.serve("QAs/exam.zip", zipOf(p.dir.path(), {{QStringLiteral("Exam.qaf"), design()}}));
    TQAOptionsFrm& q = *p.page;
    q.Option4Click();
    ASSERT_TRUE(SpinUntil([&] { return !q.ListFetching(); }));
    // A file where the User folder should be: no download file can be made there.
    const QString folder = TQAOptionsFrm::UserFolder();
    // Done after the list has arrived, so the one thing that can fail is making the file. With a
    // plain file in place of the folder, nothing can be created beneath it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(writeFile(folder, "in the way"));
    q.ServerList->SetItemIndex(0);
    q.cmdDownloadClick();
    // The failure shows as soon as the click returns, with no transfer begun. -1 stands for no
    // downloaded row, and this error is raised as a message, unlike those found later in a
    // transfer.
    EXPECT_FALSE(q.Downloading());
    EXPECT_EQ(q.DownloadedIndex(), -1);
    EXPECT_EQ(p.shell.shown, std::vector<QString>{kQACannotCreateDownload});
    EXPECT_TRUE(q.ServerList->Enabled());
    EXPECT_FALSE(q.cmdStartNormal->Enabled());
    // Removed here, or the next fixture could not make its folder under this name.
    QFile::remove(folder);
}

// A runner that records what it was given.
struct StandInRunner : ui::TFrame {
    using ui::TFrame::TFrame;
    int kind = -1;
    TQAOptions options;
    std::function<void()> newQA;
};

TEST(QATestFrame, TheRunnerIsMadeOnTheTimersTickAndTheOptionsReturnAsTheyWere)
{
    services::TLMDataObj dm;
    services::FakeShell shell;
    services::SetLumMainFrm(&shell);
    ui::TForm form;
    form.SetClientSize(1000, 640);
    auto* frame = new TLMQATestFrm(&form);
    frame->SetParent(&form);
    EXPECT_EQ(frame->Title, kQATestTitle);
    QPointer<QObject> made;
    StandInRunner* last = nullptr;
    // The frame makes its runners through this factory, so the test can see the kind and options
    // passed on and reach the last runner made.
    frame->RunnerFactory = [&](TLMQATestFrm* owner, int kind, const TQAOptions& options, std::function<void()> onNewQA) {
        auto* r = new StandInRunner(owner);
        r->SetParent(owner);
        r->SetAlign(ui::TAlignLayout::Client);
        r->kind = kind;
        r->options = options;
        r->newQA = std::move(onNewQA);
        last = r;
        return r;
    };
    TQAOptionsFrm& options = *frame->FOptionForm;
    EXPECT_TRUE(options.Visible());
    (void)form.PaintToImage();
    EXPECT_NE(options.Background(), nullptr);
    EXPECT_FALSE(frame->Waiting->Enabled());
    // Both differ from the values the page starts with, level A and 50, so a page that was reset
    // on the way back would fail the checks at the end of the loop.
    options.opLevelB->Click();
    options.opSent25->Click();
    // Both kinds run on the same frame, so the second pass also shows that a new start works after
    // a runner has gone.
    for (int kind : {qaRunNormal, qaRunFunny}) {
        SCOPED_TRACE(kind);
        kind == qaRunNormal ? options.cmdStartNormal->OnClick(options.cmdStartNormal)
                            : options.cmdStartFunny->OnClick(options.cmdStartFunny);
        // Before the tick: only the loading panel; the hidden page lets its picture go.
        EXPECT_FALSE(options.Visible());
        EXPECT_EQ(options.Background(), nullptr);
        EXPECT_TRUE(frame->panLoading->Visible());
        EXPECT_TRUE(frame->Waiting->Enabled());
        EXPECT_EQ(frame->Waiting->Interval(), 100);
        // The click only arms the timer, which leaves a moment for the loading panel to be drawn
        // before the runner is made.
        EXPECT_EQ(frame->Runner(), nullptr);
        if (kind == qaRunNormal)
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("exam_test_frame_loading"));
        // The tick is delivered by hand. No event loop runs between the click and this line, so
        // the real 100 ms timer cannot get in first.
        frame->WaitingTimer();
        EXPECT_FALSE(frame->Waiting->Enabled());
        ASSERT_NE(frame->Runner(), nullptr);
        ASSERT_EQ(frame->Runner(), last);
        EXPECT_EQ(last->kind, kind);
        EXPECT_EQ(last->options.Level, 2);
        EXPECT_EQ(last->options.TotalSentences, 25);
        // A second tick makes nothing.
        frame->WaitingTimer();
        EXPECT_EQ(frame->Runner(), last);
        // The new-exam button: the runner goes, the options come back as they were.
        last->newQA();
        // The same order as in the real runner: the event first, then the release. The frame gets
        // its pointer back to null during the spin that follows, not at this call.
        last->Release();
        ASSERT_TRUE(SpinUntil([&] { return frame->Runner() == nullptr; }));
        EXPECT_TRUE(options.Visible());
        EXPECT_NE(options.Background(), nullptr);
        EXPECT_TRUE(options.opLevelB->IsChecked());
        EXPECT_TRUE(options.opSent25->IsChecked());
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("exam_test_frame_options_again"));
    // The frame goes while the shell is still registered and before the form that owns it is
    // destroyed.
    delete frame;
    services::SetLumMainFrm(nullptr);
}

} // namespace
} // namespace lumora::lessons
