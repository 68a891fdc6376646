// The start screen's listening box against a content server on the loopback: a test tree laid
// out like the content server (the built demonstration course's pack and cover, and a course
// list naming them at the loopback address). The learner installs the course from its tile,
// finds it in the task menu, opens it and removes it again.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/listening/catalogue.h"
#include "lessons/listening/listening_manager.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/message_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "editor/busy_indicator.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace lumora;
using lumora::lessons::ListeningManager;
using lumora::shell::TListeningBox;
using lumora::shell::TListeningIconFrm;
using lumora::shell::TLumMainFrm;
using lumora::test::SpinUntil;

// The path is worked out at every call, so the home folder is not read before the tests start.
QString lumoraFolder()
{
    return lumora::os::homeFolder() + QStringLiteral("/Lumora");
}

// The folder is found relative to the program data: a LUMORA_PROGRAM_DATA of /b/data gives
// /b/server/QRTApps/LumoraXT/Listenings, as absolutePath resolves the "..". A folder without the
// built pack makes the tests that need it skip.
QString builtServerListenings()
{
    return QDir(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/Listenings"))
        .absolutePath();
}

// Members are built in the order they are declared and destroyed in reverse. The server therefore
// goes before the tree it serves, and the form goes before the data module declared ahead of it.
struct CatalogueFixture {
    // This has to stay the first member: it must see the home folder before the form, which keeps
    // its state there, is built.
    const bool homeHadLumora = QDir(lumoraFolder()).exists();
    const QString listenings = lumoraFolder() + QStringLiteral("/Listenings");
    QTemporaryDir tree;
    // The tree's root is the server's root, so a request for /QRTApps/LumoraXT/Listenings/x is
    // answered from the file x in this folder.
    QString served = tree.path() + QStringLiteral("/QRTApps/LumoraXT/Listenings");
    std::unique_ptr<lumora::test::TStaticHttpServer> server;
    services::TLMDataObj dm;
    TLumMainFrm form;
    // What the reachability check answers (at once: the served tree is on this machine).
    bool online = true;

    CatalogueFixture()
    {
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        // The answer comes inside the call, so a test can check the result of a click without
        // spinning. The lambda reads `online` when it is called, which lets a test change it
        // between two clicks.
        box()->InternetCheck = [this](std::function<void(bool)> done) { done(online); };
    }
    ~CatalogueFixture()
    {
        // The host is set through a free function and outlives the fixture; without this the next
        // test would begin with the port of a server that has gone.
        services::SetServerHost(QString());
        QDir(listenings + QStringLiteral("/DemoCourse")).removeRecursively();
        for (const char* file : {"Listenings.list", "DemoCourse.jpg"})
            QFile::remove(listenings + u'/' + QLatin1String(file));
        // The rescan comes after the files are deleted, or the shared course list would still hold
        // DemoCourse. The form rebuilds its menu from that list, so it is told last.
        ListeningManager().GetListeningList();
        form.ListeningsChanged();
        if (!homeHadLumora)
            QDir(lumoraFolder()).removeRecursively();
    }
    // The tree: the built pack and cover, and a list naming `pack` on the loopback server.
    bool serve(const QString& pack)
    {
        if (!QDir().mkpath(served))
            return false;
        for (const char* file : {"DemoCourse.zip", "DemoCourse.jpg"})
            if (!QFile::copy(builtServerListenings() + u'/' + QLatin1String(file), served + u'/' + QLatin1String(file)))
                return false;
        // Port 0 is taken as a server that could not start, and the test stops there.
        server = std::make_unique<lumora::test::TStaticHttpServer>(tree.path());
        if (server->Port() == 0)
            return false;
        // The host must be set before the list is written, because ServerBaseURL() below goes into
        // the course's address.
        services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server->Port()));
        QFile list(served + QStringLiteral("/ListeningList.list"));
        if (!list.open(QIODevice::WriteOnly))
            return false;
        // A course is one line: its name, a backslash, the address of its pack. With `pack` as
        // Missing.zip the line is still valid and yields a tile, but no such file was copied into
        // the tree, so only the download fails. The file is flushed and closed when `list` goes
        // out of scope, before the caller fetches it.
        list.write(QStringLiteral("Demo Course\\%1Listenings/%2\n").arg(services::ServerBaseURL(), pack).toUtf8());
        return true;
    }
    TListeningBox* box() { return form.Starter()->FListenings; }
    // Call this only after a fetch has been started; before that both conditions may already hold
    // and it would return at once. It waits for the box's loading animation as well as the
    // catalogue, so that the box has shown the outcome when the checks run.
    bool listEnded()
    {
        return SpinUntil([this] { return !box()->Catalogue()->Fetching() && !box()->aniLoadList->Visible(); });
    }
    // The first time as the start screen does it, from its one-shot tick (driven here, so
    // that it cannot rebuild the tiles under the test later).
    bool listShown()
    {
        lumora::shell::TLMStartFrm* start = form.Starter();
        // Once the one-shot tick has run, a further call in the same test goes straight to the
        // box, as the failed download test does after stopping its server.
        if (start->Waiting->Enabled())
            start->WaitingTick();
        else
            box()->GetListeningsOnServer();
        return listEnded();
    }
    std::vector<QString> listeningMenu() const
    {
        std::vector<QString> section;
        bool inside = false;
        // The menu is one flat list in which a header opens a section and the next header closes
        // it. With no course installed the section still holds a disabled placeholder; its id lies
        // below kTaskListeningBase, so the result is then empty.
        for (const auto& m : form.TaskMenu()) {
            if (m.Header)
                inside = m.Caption == QStringLiteral("~B LISTENING");
            else if (inside && m.Data >= services::kTaskListeningBase)
                section.push_back(m.Caption);
        }
        return section;
    }
};

TEST(ListeningCatalogue, TheLearnerInstallsTheDemonstrationCourseFromTheServerAndOpensIt)
{
    // The pack is a product of the build, so its absence skips the test. The check comes before
    // the fixture, which would already touch the home folder.
    if (!QFileInfo::exists(builtServerListenings() + QStringLiteral("/DemoCourse.zip")))
        GTEST_SKIP() << "the build has not made the course pack";
    CatalogueFixture f;
    ASSERT_TRUE(f.serve(QStringLiteral("DemoCourse.zip")));
    ASSERT_TRUE(f.listShown());
    TListeningBox* box = f.box();
    ASSERT_EQ(box->Tiles().size(), 1u);
    // The pointer is kept through install and removal, so this test relies on the box updating its
    // tiles in place and not rebuilding them.
    TListeningIconFrm* tile = box->Tiles()[0];
    EXPECT_EQ(tile->Name(), QStringLiteral("ListeningIcon_00"));
    EXPECT_TRUE(box->listListenings->Visible());
    EXPECT_FALSE(box->ltLisServerError->Visible());
    EXPECT_FALSE(box->cmdRefresh->Visible());  // fresh from the server
    // This is the local copy of the server's ListeningList.list, the one shown when the server
    // cannot be reached.
    EXPECT_TRUE(QFileInfo(f.listenings + QStringLiteral("/Listenings.list")).isFile());
    // The cover arrives and replaces the name on the board.
    ASSERT_TRUE(SpinUntil([&] { return !tile->lbName->Visible(); }));
    EXPECT_TRUE(QFileInfo(f.listenings + QStringLiteral("/DemoCourse.jpg")).isFile());
    // -1 means not installed. After the install it is the index among the installed courses, here
    // 0, and the task id is 7000 plus that index.
    EXPECT_EQ(tile->ListeningID(), -1);
    tile->OnClick(tile);
    EXPECT_TRUE(tile->panTask->Visible());
    EXPECT_TRUE(tile->cmdDownload->Visible());
    EXPECT_FALSE(tile->cmdOpen->Visible());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_listening_catalogue_1366x768"));

    tile->cmdDownload->OnClick(tile->cmdDownload);
    EXPECT_TRUE(box->ltLisDownload->Visible());
    EXPECT_EQ(box->lbLisDownload->Text(), QStringLiteral("Demo Course"));
    // The checks that follow do not wait any more, so unpacking, the new id and the switch back to
    // the tiles must all be done by the time Downloading() turns false.
    ASSERT_TRUE(SpinUntil([&] { return !box->Catalogue()->Downloading(); }));
    EXPECT_FALSE(box->ltLisDownload->Visible());
    EXPECT_FALSE(box->ltLisError->Visible());
    EXPECT_TRUE(box->listListenings->Visible());
    EXPECT_EQ(tile->ListeningID(), 0);
    EXPECT_TRUE(tile->cmdOpen->Visible());
    EXPECT_FALSE(tile->cmdDownload->Visible());
    EXPECT_FALSE(QFileInfo::exists(f.listenings + QStringLiteral("/listening.download")));
    EXPECT_EQ(f.listeningMenu(), std::vector<QString>{QStringLiteral("Demo Course")});
    tile->OnClick(tile);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_listening_catalogue_installed_1366x768"));

    tile->cmdOpen->OnClick(tile->cmdOpen);
    EXPECT_EQ(box->SelectedListeningID, 7000);
    EXPECT_EQ(f.form.CurrentTaskID(), 7000);

    // Removal asks first; Yes removes the course and the menu loses it.
    f.form.ViewTask(services::kTaskStart);
    // The click returns with the question still open, so the test can read the text and answer by
    // calling the Yes button's handler.
    tile->cmdDelete->OnClick(tile->cmdDelete);
    services::TLMMessageFrm* message = f.form.MessageBox();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->Visible());
    EXPECT_TRUE(message->lbMessage()->Text().contains(QStringLiteral("Demo Course")));
    message->cmdYes()->OnClick(message->cmdYes());
    EXPECT_EQ(tile->ListeningID(), -1);
    EXPECT_FALSE(QFileInfo::exists(f.listenings + QStringLiteral("/DemoCourse")));
    EXPECT_TRUE(f.listeningMenu().empty());
}

TEST(ListeningCatalogue, AFailedDownloadSaysSoAndOkShowsTheTilesAgain)
{
    if (!QFileInfo::exists(builtServerListenings() + QStringLiteral("/DemoCourse.zip")))
        GTEST_SKIP() << "the build has not made the course pack";
    CatalogueFixture f;
    ASSERT_TRUE(f.serve(QStringLiteral("Missing.zip")));
    ASSERT_TRUE(f.listShown());
    TListeningBox* box = f.box();
    ASSERT_EQ(box->Tiles().size(), 1u);
    TListeningIconFrm* tile = box->Tiles()[0];
    // Offline, a download is not even started: the learner is told, and the tiles stay.
    f.online = false;
    // The check answers "offline" within this call, so the state can be tested on the next line.
    box->DownloadClick(tile);
    EXPECT_FALSE(box->Catalogue()->Downloading());
    EXPECT_FALSE(box->ltLisDownload->Visible());
    EXPECT_TRUE(box->listListenings->Visible());
    f.online = true;
    box->DownloadClick(tile);
    ASSERT_TRUE(SpinUntil([&] { return !box->Catalogue()->Downloading(); }));
    EXPECT_TRUE(box->ltLisError->Visible());
    EXPECT_FALSE(box->listListenings->Visible());
    EXPECT_TRUE(box->lbLisError->Text().contains(QStringLiteral("There are some errors in downloading.")));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_listening_download_error_1366x768"));
    box->cmdLisErrorOK->OnClick(box->cmdLisErrorOK);
    EXPECT_FALSE(box->ltLisError->Visible());
    EXPECT_TRUE(box->listListenings->Visible());
    EXPECT_EQ(tile->ListeningID(), -1);
    EXPECT_TRUE(f.listeningMenu().empty());

    // The server gone, the copy still shows the courses, with the refresh button; Retry and
    // refresh fetch again (and find no server: the copy again).
    f.server.reset();
    ASSERT_TRUE(f.listShown());
    EXPECT_EQ(box->Tiles().size(), 1u);
    EXPECT_TRUE(box->cmdRefresh->Visible());
    // With the local copy gone as well there is nothing left to list, and the error panel takes
    // the place of the tiles.
    QFile::remove(f.listenings + QStringLiteral("/Listenings.list"));
    box->cmdRefresh->OnClick(box->cmdRefresh);
    ASSERT_TRUE(f.listEnded());
    EXPECT_TRUE(box->ltLisServerError->Visible());
    EXPECT_FALSE(box->listListenings->Visible());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_listening_server_error_1366x768"));
    box->DexButton1->OnClick(box->DexButton1);
    EXPECT_FALSE(box->ltLisServerError->Visible());  // fetching again
    // Waiting works here because the click has already started the fetch; the server is still
    // gone, so the same panel returns.
    ASSERT_TRUE(f.listEnded());
    EXPECT_TRUE(box->ltLisServerError->Visible());
}

} // namespace

namespace {

TEST(ListeningCatalogue, CancellingADownloadLeavesNoFileAndShowsTheTiles)
{
    CatalogueFixture f;
    lumora::test::TScriptedHttpServer server;
    // This test needs no built pack: both answers are scripted below. The port has to be known
    // before the list is put together, since the pack's address contains it.
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    const QByteArray list = QStringLiteral("Demo Course\\%1Listenings/DemoCourse.zip\n").arg(services::ServerBaseURL()).toUtf8();
    using TRequest = lumora::test::TScriptedHttpServer::TRequest;
    server.On("/QRTApps/LumoraXT/Listenings/ListeningList.list", [&](const TRequest& r, QTcpSocket* s) {
        s->write(lumora::test::TScriptedHttpServer::Answer(r, 200, list, list.size()));
        return true;
    });
    // The pack never finishes: a few bytes of a long body, then nothing.
    server.On("/QRTApps/LumoraXT/Listenings/DemoCourse.zip", [](const TRequest& r, QTcpSocket* s) {
        // The answer announces 100000 bytes and sends 4. A HEAD request returns true, as the
        // complete list answer does; a GET returns false and its body stays unfinished, which
        // keeps the download running until it is cancelled.
        s->write(lumora::test::TScriptedHttpServer::Answer(r, 200, "PK\3\4", 100000));
        return r.Method == "HEAD";
    });
    ASSERT_TRUE(f.listShown());
    TListeningBox* box = f.box();
    ASSERT_EQ(box->Tiles().size(), 1u);
    box->DownloadClick(box->Tiles()[0]);
    ASSERT_TRUE(box->ltLisDownload->Visible());
    // A bar with some width shows that the transfer has begun, so the cancel hits a running
    // download.
    ASSERT_TRUE(SpinUntil([&] { return box->pbLisDownloadBar->Width() > 0; }));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_listening_downloading_1366x768"));
    box->cmdCancelLisDownload->OnClick(box->cmdCancelLisDownload);
    ASSERT_TRUE(SpinUntil([&] { return !box->Catalogue()->Downloading(); }));
    EXPECT_FALSE(box->ltLisDownload->Visible());
    // A cancel is not a failure: the tiles come back directly, with no error to confirm.
    EXPECT_FALSE(box->ltLisError->Visible());
    EXPECT_TRUE(box->listListenings->Visible());
    // The pattern also catches names with something after "listening.download", and hidden files
    // are included.
    EXPECT_TRUE(QDir(f.listenings).entryList({QStringLiteral("listening.download*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(box->Tiles()[0]->ListeningID(), -1);
}

} // namespace
