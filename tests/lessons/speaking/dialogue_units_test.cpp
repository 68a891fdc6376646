// The dialogue units page: where its table is taken from (the Data folder, a shipped copy,
// none, a damaged one), the stored unit, the docked and floating list, removal, and the
// download of "SpeakDlgs.zip" from a loopback content server, of which only the dialogue
// table is unpacked.
#include "lessons/speaking/dialogue_units.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/speaking/speak_practice.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/download_manager.h"
#include "services/fake_shell.h"
#include "services/zip_fixture.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// A dialogue table of the given titles, with empty memos, as the one file a shipped or
// downloaded table is (an archive).
void makeDialogueTable(const QString& path, const QStringList& titles)
{
    // Declared before the table so that it is destroyed after it: the table object lets go of
    // work.oda before the folder is deleted.
    QTemporaryDir work;
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("Title"), 60);
    for (const char* memo : {"Dialog", "Illus", "Sounds", "Chars"})
        st->Add(database::ftMemo, QString::fromLatin1(memo), 10);
    st->UpdatePosition();
    database::TODFFile t(work.filePath(QStringLiteral("work.oda")), std::move(st));
    // A failing ASSERT returns from this helper and not from the test that called it. The test is
    // marked failed but goes on, without a table at `path`.
    ASSERT_EQ(t.odfState, 0);
    for (const QString& title : titles) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Title"), title);
    }
    ASSERT_TRUE(t.Flush());
    // Clears any earlier file at the target before the archive is made. A false result, when there
    // was none, does not matter.
    QFile::remove(path);
    ASSERT_TRUE(t.CreateArchive(path));
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that depend on
// the difference ask QFileInfo::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The order matters: a unit's number is its place here plus one, so "Ordering coffee" is dialogue
// 2. Tests also rely on there being four, with 5 serving as a number past the end.
const QStringList kTitles{QStringLiteral("Greeting a neighbour"), QStringLiteral("Ordering coffee"),
                          QStringLiteral("Buying a train ticket"), QStringLiteral("At the pharmacy")};

// A data module whose program-data folder is one of the test's own (so no shipped table of
// the build is seen), with the Data folder's table and the configuration removed.
struct Env {
    // Build an Env before a Screen in each test. Locals are destroyed in reverse order, so the
    // page then goes while the data module, the shell and the folders it works with still exist.
    services::TLMDataObj dm;
    services::FakeShell shell;
    QTemporaryDir program;
    QString appPath;
    QString appSubPath;

    Env()
    {
        // A unit number stored by an earlier test would otherwise decide which dialogue opens
        // first.
        QFile::remove(dm.ConfigFilename);
        // The old paths are kept because the destructor puts them back, after the test has pointed
        // the alias at its temporary folder.
        appPath = dm.AppAlias->Path();
        appSubPath = dm.AppAlias->SubPath();
        dm.AppAlias->SetPath(program.path());
        dm.AppAlias->SetSubPath(QString());
        QFile::remove(data(kDialogueTableName));
        services::SetLumMainFrm(&shell);
    }
    ~Env()
    {
        // The shell is a member and dies right after this body, so the global pointer to it has to
        // be cleared first.
        services::SetLumMainFrm(nullptr);
        QFile::remove(data(kDialogueTableName));
        QFile::remove(data(kDialogueArchiveName));
        dm.AppAlias->SetPath(appPath);
        dm.AppAlias->SetSubPath(appSubPath);
        QFile::remove(dm.ConfigFilename);
    }
    QString data(const char* name) const { return dm.DataAlias->GetFullPath(QLatin1String(name)); }
    QString shipped() const { return program.filePath(QLatin1String(kDialogueTableName)); }
};

// A page set up the way a host does it. The page looks for its table during this setup, with no
// further call, so the files and the stored unit must be in place before a Screen is made.
struct Screen {
    ui::TForm form;
    TLMSpeakDialogFrm* page;
    base::TDexButton* listButton;
    explicit Screen(float width = 1024)
    {
        form.SetClientSize(int(width), 640);
        page = new TLMSpeakDialogFrm(&form);
        page->SetParent(&form);
        page->SetBounds(0, 0, width, 640);
        // The button belongs to the form and not to the page, so it can outlive the page, which
        // the docking test makes use of.
        listButton = new base::TDexButton(&form);
        listButton->SetParent(&form);
        listButton->SetBounds(4, 4, 40, 40);
        page->SetShowListButton(listButton);
    }
};

TEST(DialogueUnits, TheTableComesFromTheDataFolderElseAShippedCopyElseTheDownloadIsOffered)
{
    enum class Copy { None, Good, Damaged };
    const struct {
        const char* name;
        Copy data;
        Copy shipped;
        bool available;
        bool fromData;
    } cases[] = {
        {"nothing", Copy::None, Copy::None, false, false},
        {"downloaded", Copy::Good, Copy::None, true, true},
        {"shipped", Copy::None, Copy::Good, true, false},
        {"both", Copy::Good, Copy::Good, true, true},
        {"damaged download", Copy::Damaged, Copy::None, false, false},
        {"damaged download, shipped", Copy::Damaged, Copy::Good, true, false},
    };
    for (const auto& c : cases) {
        Env e;
        // Copy::None writes nothing, and Env has already removed what an earlier case left in the
        // Data folder.
        const auto make = [](Copy copy, const QString& path, const QStringList& titles) {
            if (copy == Copy::Good)
                makeDialogueTable(path, titles);
            else if (copy == Copy::Damaged)
                writeFile(path, QByteArray("<html>a server's error page, not a table</html>"));
        };
        make(c.data, e.data(kDialogueTableName), kTitles);
        // One title here against four in the Data folder, so the list's count shows which of the
        // two tables was opened.
        make(c.shipped, e.shipped(), {QStringLiteral("Shipped one")});
        Screen s;
        EXPECT_EQ(s.page->Available(), c.available) << c.name;
        // The content and the download offer exclude each other: exactly one of them is visible,
        // depending on whether a usable table was found.
        EXPECT_EQ(s.page->Content->Visible(), c.available) << c.name;
        EXPECT_EQ(s.page->panData->Visible(), !c.available) << c.name;
        EXPECT_EQ(s.page->ltNeedDownload->Visible(), !c.available) << c.name;
        if (c.available) {
            EXPECT_EQ(s.page->TableFile(), c.fromData ? e.data(kDialogueTableName) : e.shipped()) << c.name;
            EXPECT_EQ(s.page->listUnits->Count(), c.fromData ? 4 : 1) << c.name;
        }
        if (c.data == Copy::Damaged) {
            // The damaged copy is left for the download to replace, not used.
            EXPECT_TRUE(QFileInfo::exists(e.data(kDialogueTableName))) << c.name;
        }
        if (QString::fromLatin1(c.name) == u"nothing")
            lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("dialogue_units_need_download"));
    }
}

TEST(DialogueUnits, TheStoredUnitOpensWhenTheTableHasItElseTheFirst)
{
    // Stored numbers count from 1. With four titles, 3 and 4 are kept, while 5, 0 and -2 fall
    // outside 1 to 4 and open unit 1. The list index counts from 0, hence opened - 1 below.
    const struct {
        int stored;
        int opened;
    } cases[] = {{3, 3}, {4, 4}, {5, 1}, {0, 1}, {-2, 1}};
    for (const auto& c : cases) {
        Env e;
        makeDialogueTable(e.data(kDialogueTableName), kTitles);
        // Has to come after Env, which deletes the configuration, and before Screen, which reads
        // it.
        ASSERT_TRUE(WriteModuleInt(QLatin1String(kKeySpeakDialogIndex), c.stored));
        Screen s;
        ASSERT_TRUE(s.page->Available());
        EXPECT_EQ(s.page->WaitingUnit(), c.opened) << c.stored;
        EXPECT_EQ(s.page->listUnits->ItemIndex(), c.opened - 1) << c.stored;
        // Opening a unit takes two steps. First the loading panel is shown and the list is
        // disabled, so no other unit can be picked meanwhile; then the timer's handler loads the
        // unit and undoes both. The test calls the handler itself instead of waiting for the
        // timer.
        EXPECT_TRUE(s.page->panLoading->Visible());
        EXPECT_FALSE(s.page->listUnits->Enabled());
        s.page->WaitingTimer();
        EXPECT_FALSE(s.page->panLoading->Visible());
        EXPECT_TRUE(s.page->listUnits->Enabled());
        EXPECT_TRUE(s.page->Practicer()->Visible());
        EXPECT_EQ(s.page->Practicer()->Title(),
                  QStringLiteral("Dialogue %1: %2").arg(c.opened).arg(kTitles[c.opened - 1]))
            << c.stored;
        if (c.stored == 3)
            lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("dialogue_units_unit3"));
    }
}

TEST(DialogueUnits, ChoosingAUnitStoresItAndLoadsIt)
{
    Env e;
    makeDialogueTable(e.data(kDialogueTableName), kTitles);
    Screen s;
    // Finishes the load of unit 1 that began with the page, so that what follows comes from the
    // choice alone.
    s.page->WaitingTimer();
    // The argument is a list index from 0, while the stored and waiting numbers count from 1:
    // index 1 becomes unit 2. The number is stored at once, before the timer loads the unit.
    s.page->ChooseUnit(1);
    EXPECT_EQ(ReadModuleInt(QLatin1String(kKeySpeakDialogIndex), 0), 2);
    EXPECT_EQ(s.page->WaitingUnit(), 2);
    s.page->WaitingTimer();
    EXPECT_EQ(s.page->Practicer()->Title(), QStringLiteral("Dialogue 2: Ordering coffee"));
}

TEST(DialogueUnits, TheListDocksOnlyBeyond1068Points)
{
    Env e;
    makeDialogueTable(e.data(kDialogueTableName), kTitles);
    // The two sides of the limit: at exactly 1068 the list still floats and the content has the
    // full width, and at 1069 the list takes kListWidth from the left of it.
    for (const float width : {1068.0f, 1069.0f}) {
        Screen s(width);
        s.page->WaitingTimer();
        const bool docked = width > 1068;
        EXPECT_EQ(s.page->ListDocked(), docked) << width;
        EXPECT_EQ(s.listButton->Visible(), !docked) << width;
        EXPECT_EQ(s.page->panList->Visible(), docked) << width;
        EXPECT_EQ(s.page->panList->Width(), TLMSpeakDialogFrm::kListWidth);
        EXPECT_EQ(s.page->panList->Height(), 640);
        EXPECT_EQ(s.page->Content->Position().x(), docked ? TLMSpeakDialogFrm::kListWidth : 0) << width;
        EXPECT_EQ(s.page->Content->Width(), docked ? width - TLMSpeakDialogFrm::kListWidth : width) << width;
        lumora::test::SaveTestOutput(s.form.PaintToImage(), docked ? QStringLiteral("dialogue_units_docked")
                                                                   : QStringLiteral("dialogue_units_floating"));
        if (!docked) {
            // The host's button slides the floating list in; once the page is gone it does nothing.
            s.listButton->Click();
            EXPECT_TRUE(s.page->panList->Visible());
            // `page` dangles from here on, and nothing may use it again in this round. The click
            // that follows has no result to check; the point is that the button no longer reaches
            // into the deleted page.
            delete s.page;
            s.listButton->Click();
        }
    }
}

TEST(DialogueUnits, RemovalAsksFirstAndDeletesOnlyTheDownloadedCopy)
{
    Env e;
    // Both copies exist and have different titles, so the test can tell which one was deleted and
    // which one the page falls back to.
    makeDialogueTable(e.data(kDialogueTableName), kTitles);
    makeDialogueTable(e.shipped(), {QStringLiteral("Shipped one")});
    Screen s(1200);
    s.page->WaitingTimer();
    s.page->cmdRemove->Click();
    EXPECT_TRUE(s.page->ltRemove->Visible());
    EXPECT_FALSE(s.page->Content->Visible());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("dialogue_units_remove"));
    // Cancelling must bring the content back and leave the file alone. The question is then asked
    // a second time, because the removal is carried out from there.
    s.page->cmdRemoveCancel->Click();
    EXPECT_FALSE(s.page->panData->Visible());
    EXPECT_TRUE(s.page->Content->Visible());
    EXPECT_TRUE(QFileInfo::exists(e.data(kDialogueTableName)));

    s.page->cmdRemove->Click();
    s.page->cmdRemoveNow->Click();
    EXPECT_FALSE(QFileInfo::exists(e.data(kDialogueTableName)));
    EXPECT_TRUE(QFileInfo::exists(e.shipped()));
    // The shipped copy is what the page has now.
    EXPECT_TRUE(s.page->Available());
    EXPECT_EQ(s.page->TableFile(), e.shipped());
    EXPECT_EQ(s.page->listUnits->Count(), 1);
}

// ---------------------------------------------------------------- the download

QByteArray zipOf(const std::vector<lumora::test::TZipEntry>& entries)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("pack.zip"));
    if (!lumora::test::WriteZip(zip, entries))
        return {};
    return readAll(zip);
}

QByteArray tableBytes(const QStringList& titles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.oda"));
    makeDialogueTable(path, titles);
    return readAll(path);
}

TEST(DialogueUnits, OnlyTheDialogueTableOfTheArchiveIsUnpackedAndOnlyWhenItOpens)
{
    const QByteArray table = tableBytes(kTitles);
    // A valid table too, so when it is left packed the reason is its entry name and not its
    // contents.
    const QByteArray wordList = tableBytes({QStringLiteral("not the learner's")});
    // An entry has to pass two tests: its name must be exactly "SpeakDlgs.oda", case included, and
    // its bytes must open as a table. The last two rows each fail one of them.
    const struct {
        const char* name;
        std::vector<lumora::test::TZipEntry> entries;
        bool unpacked;
    } cases[] = {
        {"table and another entry",
         {{QStringLiteral("SpeakDlgs.oda"), table}, {QStringLiteral("user.odf"), wordList}}, true},
        {"another entry first", {{QStringLiteral("user.odf"), wordList}, {QStringLiteral("SpeakDlgs.oda"), table}},
         true},
        {"no table entry", {{QStringLiteral("user.odf"), wordList}}, false},
        {"a table entry that is no table", {{QStringLiteral("SpeakDlgs.oda"), QByteArray("<html></html>")}}, false},
        {"the name in another case", {{QStringLiteral("speakdlgs.ODA"), table}}, false},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that a table unpacked by the one before cannot be
        // mistaken for this one's.
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("SpeakDlgs.download"));
        writeFile(zip, zipOf(c.entries));
        EXPECT_EQ(ExtractDialogueTable(zip, dir.path()), c.unpacked) << c.name;
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("SpeakDlgs.oda"))), c.unpacked) << c.name;
        if (c.unpacked) {
            EXPECT_EQ(readAll(dir.filePath(QStringLiteral("SpeakDlgs.oda"))), table) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("user.odf")))) << c.name;
        // The full listing is compared, so a temporary file or a rejected table left behind would
        // fail the case. The names are in sorted order, "download" before "oda", to match
        // QDir::Name.
        QStringList left{QStringLiteral("SpeakDlgs.download")};
        if (c.unpacked)
            left << QStringLiteral("SpeakDlgs.oda");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), left) << c.name;
    }
}

// Env's part is built first and torn down last. The server host is a setting outside this object,
// so the destructor clears it while the server still exists, and later tests are not pointed at a
// closed port.
struct DownloadEnv : Env {
    TScriptedHttpServer server;
    DownloadEnv() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~DownloadEnv() { services::SetServerHost(QString()); }
    void servePack(const QByteArray& zip)
    {
        // The handler runs later, when the request arrives, so it holds its own copy of `zip`; a
        // reference to the caller's temporary would be dead by then.
        server.On("/QRTApps/LumoraXT/SpeakDlgs.zip", [zip](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, zip, zip.size()));
            return true;
        });
    }
};

// The hooks must be set before the click, which starts the check and creates the downloader. The
// check answers at once from `online`, so no test depends on a real connection, and the 1 ms retry
// delay keeps the failing downloads short.
void startDownload(Screen& s, bool online = true)
{
    s.page->InternetCheck = [online](std::function<void(bool)> done) { done(online); };
    s.page->OnCreateDownloader = [](services::TDownloadManager& d) {
        d.SetRetryDelayMs(1);
        d.SetStallTimeoutMs(3000);
    };
    s.page->cmdDownload->Click();
}

TEST(DialogueUnits, TheDownloadedPackGivesTheTableAndOpensTheFirstUnit)
{
    DownloadEnv e;
    const QByteArray table = tableBytes(kTitles);
    // The pack also carries a user.odf, the name of a file that already exists in the Data folder
    // with other contents. Unpacking everything would overwrite it.
    e.servePack(zipOf({{QStringLiteral("SpeakDlgs.oda"), table}, {QStringLiteral("user.odf"), "learner's words"}}));
    const QString learners = e.data("user.odf");
    writeFile(learners, "the learner's own list");
    Screen s;
    ASSERT_FALSE(s.page->Available());
    startDownload(s);
    EXPECT_TRUE(s.page->ltDownloading->Visible());
    EXPECT_FALSE(s.page->ltNeedDownload->Visible());
    // The transfer continues after the click has returned, so the test waits for its result. With
    // ASSERT it stops here on failure, as the lines below need an opened table.
    ASSERT_TRUE(SpinUntil([&] { return s.page->Available(); }));
    s.page->WaitingTimer();
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("dialogue_units_downloaded"));
    EXPECT_EQ(readAll(e.data(kDialogueTableName)), table);
    EXPECT_EQ(readAll(learners), QByteArray("the learner's own list"));
    EXPECT_FALSE(QFileInfo::exists(e.data(kDialogueArchiveName)));
    EXPECT_EQ(s.page->listUnits->Count(), 4);
    EXPECT_EQ(s.page->listUnits->ItemIndex(), 0);
    EXPECT_EQ(s.page->Practicer()->Title(), QStringLiteral("Dialogue 1: Greeting a neighbour"));
    // Env's destructor removes the table, the archive and the configuration but not this file, so
    // the test does it.
    QFile::remove(learners);
}

TEST(DialogueUnits, APackWithoutTheTableFailsAndTheDownloadStaysOffered)
{
    DownloadEnv e;
    // The entry is a valid table under another name, so the download itself succeeds and the
    // failure comes from the unpacking.
    e.servePack(zipOf({{QStringLiteral("user.odf"), tableBytes({QStringLiteral("words")})}}));
    Screen s;
    startDownload(s);
    // Downloader() can be used here because the click created it; it is null when the internet
    // check says no, as the next test shows.
    ASSERT_TRUE(SpinUntil([&] { return s.page->Downloader()->ltError()->Visible(); }));
    EXPECT_FALSE(s.page->Available());
    EXPECT_FALSE(QFileInfo::exists(e.data(kDialogueTableName)));
    EXPECT_FALSE(QFileInfo::exists(e.data("user.odf")));
    EXPECT_TRUE(s.page->ltDownloading->Visible());
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("dialogue_units_download_failed"));
}

TEST(DialogueUnits, WithoutInternetTheDownloadSaysSoAndStaysOffered)
{
    Env e;
    Screen s;
    // The check answers inside the click, so the outcome can be tested straight away. A plain Env
    // will do, since no request is made.
    startDownload(s, false);
    // Comparing the whole list shows that exactly one message appeared, not just that this one was
    // among several.
    EXPECT_EQ(e.shell.shown, std::vector<QString>{u'i' + kUnitsNoInternet});
    EXPECT_TRUE(s.page->ltNeedDownload->Visible());
    EXPECT_EQ(s.page->Downloader(), nullptr);
}

} // namespace
} // namespace lumora::lessons
