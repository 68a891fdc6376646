/*
 * Runs TDownloadManager against real loopback servers and checks which files remain on disk, which
 * panel is visible and which events fired. The fixture serves one temporary folder over HTTP and
 * gives the strip another, through a path alias, as its data folder. A test places content or
 * scripts an answer, starts a download, then spins until the finish event or a panel appears,
 * since the download runs on after the call returns. A cancel or the return button ends in the
 * finish event, while an unanswered error leaves the finish count at 0.
 */
#include "services/download_manager.h"
#include "services/common_routines.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/ui/label.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/loopback_http.h"
#include "support/test_output.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::services;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using lumora::test::TStaticHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

namespace {

// A file that cannot be opened reads as "<missing>", so a comparison can tell an absent file from
// an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Missing parent folders are created first, so writing "EDS03.oda/keep" makes EDS03.oda itself a
// folder. The ASSERT leaves only this helper when it fails; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A strip over a data folder, with a content server folder served by python's http.server
// and a scripted server for the misbehaving answers; the host setting points at the former.
class DownloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serverDir.isValid() && dataDir.isValid());
        // Names given to DownloadFile and ServerURL are looked up below this folder:
        // "Words/pack.zip" is base + "Words/pack.zip" on disk. The closing slash lets tests append
        // names directly.
        base = serverDir.path() + QStringLiteral("/QRTApps/LumoraXT/");
        QDir().mkpath(base);
        // Serves the root rather than base, because the requested addresses carry the
        // QRTApps/LumoraXT part themselves.
        http = std::make_unique<TStaticHttpServer>(serverDir.path());
        ASSERT_NE(http->Port(), 0);
        SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http->Port()));
        alias.SetPath(dataDir.path());
        strip.SetPathAlias(&alias);
        strip.SetEnableCancel(true);
        // Keeps the automatic retries quick, so a test that goes through three tries still ends
        // soon.
        strip.SetRetryDelayMs(30);
        strip.OnDownloadFinish = [this](lumora::ui::TObject*) { ++finished; };
    }
    // The host setting lives outside the fixture, so it is overwritten here; otherwise this
    // server's port would outlast the server.
    void TearDown() override { SetServerHost(QString()); }

    // The count is not reset between waits, so a second wait in the same test would succeed at
    // once.
    bool waitFinished() { return SpinUntil([this] { return finished > 0; }); }
    // Watches the strip's own panel, so it does not suit a test that sets OnDownloadError: that
    // panel then stays hidden.
    bool waitError() { return SpinUntil([this] { return strip.ltError()->Visible(); }); }

    // Members are destroyed in reverse order, so the strip goes first, while the alias it was
    // given, the form, the servers and both folders still exist. Keep the strip below them.
    QTemporaryDir serverDir, dataDir;
    QString base;
    std::unique_ptr<TStaticHttpServer> http;
    TScriptedHttpServer scripted;
    lumora::base::TPathAlias alias;
    lumora::ui::TForm form;
    TDownloadManager strip;
    int finished = 0;
};

TEST_F(DownloadManagerTest, ArchiveIsUnpackedIntoTheFolderAndDeleted)
{
    ASSERT_TRUE(lumora::test::WriteZip(base + QStringLiteral("Words/pack.zip"),
                                       {{QStringLiteral("hello.txt"), "xin chào"}, {QStringLiteral("bye.txt"), "tạm biệt"}}));
    strip.DownloadFile(QStringLiteral("Words/pack.zip"), QStringLiteral("Downloading..."));
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(strip.Success());
    EXPECT_FALSE(strip.StoppedByUser());
    EXPECT_EQ(readAll(dataDir.filePath(QStringLiteral("hello.txt"))), QByteArray("xin chào"));
    EXPECT_EQ(readAll(dataDir.filePath(QStringLiteral("bye.txt"))), QByteArray("tạm biệt"));
    // The archive is kept in the data folder as dwnfile.zip while it is needed and must not remain
    // beside the unpacked files.
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("dwnfile.zip"))));
    EXPECT_FALSE(strip.ltDownloading()->Visible());
    EXPECT_FALSE(strip.ltError()->Visible());
    EXPECT_EQ(strip.lbFilename()->Text(), QStringLiteral("Downloading..."));
}

TEST_F(DownloadManagerTest, UnsafeArchiveEndsWithTheErrorAndWritesNothingOutside)
{
    ASSERT_TRUE(lumora::test::WriteZip(base + QStringLiteral("bad.zip"),
                                       {{QStringLiteral("ok.txt"), "ok"}, {QStringLiteral("../escape.txt"), "no"}}));
    strip.DownloadFile(QStringLiteral("bad.zip"), QStringLiteral("Downloading..."));
    ASSERT_TRUE(waitError());
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(strip.Success());
    // "../escape.txt" would land beside the data folder: for a data folder /tmp/a this looks for
    // /tmp/escape.txt.
    EXPECT_FALSE(QFile::exists(QFileInfo(dataDir.path()).path() + QStringLiteral("/escape.txt")));
    // ok.txt is harmless and comes first in the archive, so its absence shows that one bad entry
    // costs the whole archive, not just that entry.
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("ok.txt"))));
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("dwnfile.zip"))));
    EXPECT_EQ(strip.lbErrorDetail()->Text(), QStringLiteral("Download error"));
}

TEST_F(DownloadManagerTest, NamedFileArrivesUnderItsTemporaryNameAndIsCheckedBeforeTheRename)
{
    writeFile(base + QStringLiteral("DicSounds/EDS01.oda"), QByteArray(200000, 's'));
    QString checked;
    // Starts as true so that the test also fails if the check is never called.
    bool existedDuringCheck = true;
    strip.PackCheck = [&](const QString& path) {
        checked = path;
        existedDuringCheck = QFile::exists(dataDir.filePath(QStringLiteral("EDS01.oda")));
        return readAll(path).size() == 200000;
    };
    // Takes a full address and a target name, unlike DownloadFile, which takes a name relative to
    // the server folder.
    strip.DownloadUnzipFile(ServerURL(QStringLiteral("DicSounds/EDS01.oda")), QStringLiteral("EDS01.oda"),
                            QStringLiteral("Downloading Part 1"));
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(strip.Success());
    // The temporary name swaps the extension: EDS01.oda is received as EDS01.download, and takes
    // its real name only after PackCheck returned true.
    EXPECT_EQ(checked, dataDir.filePath(QStringLiteral("EDS01.download")));
    EXPECT_FALSE(existedDuringCheck);
    EXPECT_EQ(readAll(dataDir.filePath(QStringLiteral("EDS01.oda"))).size(), 200000);
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS01.download"))));
    // Progress counts bytes, not per cent. 200000 is below 2^24, so a float holds it exactly and
    // an exact comparison works.
    EXPECT_EQ(strip.ProgressValue(), 200000.f);
    EXPECT_EQ(strip.ProgressMax(), 200000.f);
}

TEST_F(DownloadManagerTest, PackThatDoesNotOpenIsRemovedAndReported)
{
    writeFile(base + QStringLiteral("EDS02.oda"), "not a pack");
    // The transfer itself succeeds here; the refusal by the check is the one reason for the error,
    // and neither name may be left behind.
    strip.PackCheck = [](const QString&) { return false; };
    strip.DownloadUnzipFile(ServerURL(QStringLiteral("EDS02.oda")), QStringLiteral("EDS02.oda"), QStringLiteral("Part 2"));
    ASSERT_TRUE(waitError());
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS02.oda"))));
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS02.download"))));
}

TEST_F(DownloadManagerTest, FailedRenameIsReportedNotSuccess)
{
    writeFile(base + QStringLiteral("EDS03.oda"), "pack");
    // A folder holding a file where the pack should go: neither removed nor replaced.
    writeFile(dataDir.filePath(QStringLiteral("EDS03.oda/keep")), "x");
    QString message;
    strip.OnDownloadError = [&](lumora::ui::TObject*, const QString& m) { message = m; };
    strip.DownloadUnzipFile(ServerURL(QStringLiteral("EDS03.oda")), QStringLiteral("EDS03.oda"), QStringLiteral("Part 3"));
    // Waits for the message instead of the panel, because with this handler set the panel would
    // never show.
    ASSERT_TRUE(SpinUntil([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, QString::fromUtf8(kDwlErrorError));
    EXPECT_FALSE(strip.Success());
    // The owner's error event replaces the frame's own panel.
    EXPECT_FALSE(strip.ltError()->Visible());
}

TEST_F(DownloadManagerTest, WrongSizeIsRetriedTwiceThenReported)
{
    // HEAD announces 10 bytes, GET delivers a whole body of 5.
    scripted.On("/pack", [](const TRequest& r, QTcpSocket* s) {
        // The last argument is the announced length. HEAD promises 10 and GET honestly announces
        // its 5, so the GET looks complete by itself and only the comparison with HEAD reveals the
        // wrong size.
        s->write(r.Method == "HEAD" ? TScriptedHttpServer::Answer(r, 200, {}, 10)
                                    : TScriptedHttpServer::Answer(r, 200, "12345", 5));
        return true;
    });
    strip.DownloadUnzipFile(scripted.Url(QStringLiteral("/pack")), QStringLiteral("EDS04.oda"), QStringLiteral("Part 4"));
    ASSERT_TRUE(waitError());
    // One first try and two automatic retries make 3 GETs; RetryCount also ends at 3, the number
    // of tries, not of retries.
    EXPECT_EQ(scripted.Log().count(QStringLiteral("GET /pack")), 3);
    EXPECT_EQ(strip.RetryCount(), 3);
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS04.oda"))));
    // Each try wrote its file from empty: one body, not three.
    EXPECT_EQ(readAll(dataDir.filePath(QStringLiteral("EDS04.download"))), "12345");
    // RETRY after the error: the automatic retries stay used up, so one more try, then the error.
    strip.cmdRetry()->Click();
    strip.cmdRetry()->Click(); // a second click while the first is under way starts nothing more
    // Both conditions are needed: the fourth GET is logged before its answer has been judged, and
    // the panel alone could still be the one from the earlier error.
    ASSERT_TRUE(SpinUntil([&] { return scripted.Log().count(QStringLiteral("GET /pack")) == 4 && strip.ltError()->Visible(); }));
    EXPECT_EQ(finished, 0);
    // The condition never holds, so this spins for the full 200 ms, well beyond the 30 ms retry
    // delay, and gives an unwanted fifth GET time to appear.
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(scripted.Log().count(QStringLiteral("GET /pack")), 4);
    // Giving up after the error still raises the finish event, with Success false, and removes the
    // partial file that the error had left in place.
    strip.cmdReturn()->Click();
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(strip.Success());
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS04.download"))));
}

TEST_F(DownloadManagerTest, CancelWithXEndsAStalledTransferAtOnce)
{
    scripted.On("/stall", [](const TRequest& r, QTcpSocket* s) {
        s->write(TScriptedHttpServer::Answer(r, 200, "0123456789", 1000));
        // HEAD is finished normally, but the GET is held open after 10 of its 1000 announced
        // bytes, so the transfer neither completes nor fails by itself.
        return r.Method == "HEAD";
    });
    strip.DownloadUnzipFile(scripted.Url(QStringLiteral("/stall")), QStringLiteral("EDS05.oda"), QStringLiteral("Part 5"));
    // Ten bytes received proves that the body transfer is under way, so the click interrupts the
    // GET and not the HEAD before it.
    ASSERT_TRUE(SpinUntil([&] { return strip.ProgressValue() == 10.f; }));
    EXPECT_TRUE(strip.ltDownloading()->Visible());
    EXPECT_TRUE(strip.ltCancel()->Visible());
    strip.cmdCancel()->Click();
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(strip.StoppedByUser());
    EXPECT_FALSE(strip.Success());
    EXPECT_FALSE(strip.ltError()->Visible());
    // Waited for separately, since the finish event does not by itself show that the transfer has
    // wound down.
    ASSERT_TRUE(SpinUntil([&] { return !strip.Downloading(); }));
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS05.oda"))));
}

TEST_F(DownloadManagerTest, DestroyedWhileDownloadingCancelsAndCleansUp)
{
    scripted.On("/stall", [](const TRequest& r, QTcpSocket* s) {
        s->write(TScriptedHttpServer::Answer(r, 200, "0123456789", 1000));
        return r.Method == "HEAD";
    });
    // Declared outside the block so that it outlives the strip and can still be read after the
    // strip is gone.
    int finishedHere = 0;
    {
        // A strip of its own, because the fixture's lives until the test is over; this one is
        // destroyed at the closing brace, in mid-transfer.
        TDownloadManager local;
        local.SetPathAlias(&alias);
        local.OnDownloadFinish = [&](lumora::ui::TObject*) { ++finishedHere; };
        local.DownloadUnzipFile(scripted.Url(QStringLiteral("/stall")), QStringLiteral("EDS05.oda"), QStringLiteral("Part 5"));
        ASSERT_TRUE(SpinUntil([&] { return local.ProgressValue() == 10.f; }));
    }
    // Whatever was still queued for the strip is dropped with it.
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(finishedHere, 0);
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS05.download"))));
    EXPECT_FALSE(QFile::exists(dataDir.filePath(QStringLiteral("EDS05.oda"))));
}

TEST_F(DownloadManagerTest, StalledTransferEndsWithTheErrorAfterTheTimeOut)
{
    scripted.On("/stall", [](const TRequest& r, QTcpSocket* s) {
        s->write(TScriptedHttpServer::Answer(r, 200, "0123456789", 1000));
        return r.Method == "HEAD";
    });
    // After the first ten bytes nothing more arrives, so only this time limit can bring the
    // transfer to an end.
    strip.SetStallTimeoutMs(200);
    strip.DownloadUnzipFile(scripted.Url(QStringLiteral("/stall")), QStringLiteral("EDS06.oda"), QStringLiteral("Part 6"));
    ASSERT_TRUE(waitError());
    EXPECT_FALSE(strip.Success());
}

TEST_F(DownloadManagerTest, WithoutConnectionTheConnectionPanelShows)
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the listener then leaves a port number
    // where nothing answers, so the connection is refused at once.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    SetServerHost(QStringLiteral("127.0.0.1:%1").arg(port));
    // With cancelling off, the connection panel drops its cancel button, and RETRY, 130 wide, is
    // centred alone at (320 - 130) / 2 = 95.
    strip.SetEnableCancel(false);
    strip.SetSize(320, 44);
    strip.DownloadFile(QStringLiteral("x.zip"), QStringLiteral("Downloading..."));
    ASSERT_TRUE(SpinUntil([&] { return strip.ltConnection()->Visible(); }));
    EXPECT_EQ(strip.lbConnectionDetail()->Text(), QStringLiteral("No Internet"));
    EXPECT_FALSE(strip.cmdCancelConnect()->Visible());
    EXPECT_FALSE(strip.ltDownloading()->Visible());
    // RETRY alone stands centred at the bottom.
    EXPECT_FLOAT_EQ(strip.cmdRetryConnect()->Position().x(), (320 - 130) / 2.f);
    EXPECT_EQ(finished, 0);
}

TEST_F(DownloadManagerTest, ErrorPanelPlacesRetryAndCancelSideBySide)
{
    strip.SetSize(320, 44);
    strip.DownloadUnzipFile(http->BaseUrl() + QStringLiteral("absent.oda"), QStringLiteral("EDS01.oda"), QStringLiteral("Part 1"));
    ASSERT_TRUE(waitError());
    // Both buttons and the gap of 12 are centred as one group: 71 / 2 = 35.5 for RETRY and 35.5 +
    // 145 + 12 = 192.5 for the other, which ends at 284.5 and leaves 35.5 on the right as well.
    const float x = (320 - 145 - 92 - 12) / 2.f;
    EXPECT_FLOAT_EQ(strip.cmdRetry()->Position().x(), x);
    EXPECT_FLOAT_EQ(strip.cmdReturn()->Position().x(), x + 145 + 12);
    EXPECT_TRUE(strip.cmdReturn()->Visible());
    form.SetClientSize(320, 44);
    // The strip is parented only for the picture, since the form paints its children, and is taken
    // off again because the fixture owns it.
    strip.SetParent(&form);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("download_strip_error"));
    strip.SetParent(nullptr);
}

} // namespace
