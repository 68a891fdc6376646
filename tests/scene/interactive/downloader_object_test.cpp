/*
 * Drives a download object in a playing scene against a scripted HTTP server on the local machine
 * and checks what it leaves behind. The fixture prepares a temporary directory and three routes,
 * then starts play. Each object added to the scene gets an end macro that writes "end" to the
 * stage log, and the tests spin the event loop until that entry appears. They then check the
 * success flag, the data block or file, and the number of GET requests the server logged. The log
 * and request count are shared by the objects of one test, so the log is cleared before a start
 * and requests are compared as differences where cases repeat.
 */
#include "scene/interactive/downloader_object.h"

#include "scene/core/property_names.h"
#include "scene/core/script_objects.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/loopback_http.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace lumora::scene {
namespace {

using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// Byte i is 'a' + i % 26, so Body(28) ends in "zab" and a lost or shifted piece shows up in a
// comparison. Body(3000) ends in 'j', as 2999 % 26 is 9.
QByteArray Body(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char('a' + i % 26));
    return b;
}

class DownloaderTest : public test::InteractiveStage {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        scene().ObjectManager().SetRoots({QString(), dir.path(), dir.path()});
        const QByteArray body = Body(3000);
        // The handlers capture the body by value because they run long after SetUp has returned.
        server.On("/file", [body](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, body, body.size()));
            return true;
        });
        server.On("/missing", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 404, "missing", 7));
            return true;
        });
        // HEAD gets a complete answer, so only the GET stalls: it sends 10 bytes against a stated
        // size of 3000, and the rest never follows.
        server.On("/stall", [body](const TRequest& r, QTcpSocket* s) {
            if (r.Method == "HEAD") {
                s->write(TScriptedHttpServer::Answer(r, 200, body, body.size()));
                return true;
            }
            s->write(TScriptedHttpServer::Answer(r, 200, body.left(10), body.size()));
            return false;
        });
        Play();
    }
    TDGObjDownloader* AddDownloader(const QString& path, const char* onProgress = "Log $Max")
    {
        auto d = std::make_unique<TDGObjDownloader>();
        d->FName = QStringLiteral("D");
        d->FURL = path.startsWith(QLatin1Char('/')) ? server.Url(path) : path;
        TDGObjDownloader* raw = Add(std::move(d));
        On(*raw, ecEnd, QStringLiteral("Log \"end\""));
        if (onProgress) {
            auto macro = Compiled(QString::fromUtf8(onProgress));
            raw->SetCustomMacro(1, macro);
            raw->BindMacros();
        }
        return raw;
    }
    bool Ended() { return stage.log.contains(QStringLiteral("end")); }
    void Run(TDGObjDownloader& d)
    {
        // An "end" left by an earlier run would satisfy the wait at once. Callers that run the
        // same object twice set it inactive in between.
        stage.log.clear();
        d.SetActive(true);
        EXPECT_TRUE(SpinUntil([&] { return Ended(); }));
        // One more pass handles events still queued when the end macro ran, before the caller
        // looks at the results.
        QCoreApplication::processEvents();
    }
    int Gets() const { return int(server.Log().filter(QStringLiteral("GET")).size()); }
    QByteArray FileBytes(const QString& name) const
    {
        // The marker for a file that can't be opened differs from the empty result of an empty
        // file.
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir;
    TScriptedHttpServer server;
};

TEST_F(DownloaderTest, ReadsTheHandLaidRecordAndWritesItBack)
{
    struct Case {
        const char* text;
        const char* url;
        bool toFile;
        const char* filename;
    };
    // Keys left out read as an empty URL, no file target and an empty name. Active:1 in the first
    // record must not start a download on reading.
    const Case cases[] = {
        {"Name:D\rActive:1\rURL:http://h/x?a=1\rToFile:1\rFilename:sub\\f.bin\r", "http://h/x?a=1", true, "sub\\f.bin"},
        {"Name:D\rToFile:0\r", "", false, ""},
        {"Name:D\r", "", false, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kDownloaderKindCode, c.text));
        auto* d = dynamic_cast<TDGObjDownloader*>(object.get());
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_EQ(d->FURL, QString::fromUtf8(c.url));
        EXPECT_EQ(d->FToFile, c.toFile);
        EXPECT_EQ(d->FFilename, QString::fromUtf8(c.filename));
        EXPECT_FALSE(d->Downloading());
        EXPECT_EQ(d->GetCustomMacroPrototype(1), QStringLiteral("OnProgress($Pos, $Max, $Cancel)"));
        // The three keys are written even when the record lacked them: "Name:D" alone gives
        // "URL:", "ToFile:0" and "Filename:" at the end.
        EXPECT_TRUE(d->GetPropsText().endsWith(QStringLiteral("URL:%1\rToFile:%2\rFilename:%3\r")
                                                   .arg(QString::fromUtf8(c.url))
                                                   .arg(c.toFile ? 1 : 0)
                                                   .arg(QString::fromUtf8(c.filename))));
        QByteArray written;
        ASSERT_TRUE(d->Write(written));
        std::unique_ptr<TDGObjBase> second = test::ReadRecord(scene(), written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPropsText(), d->GetPropsText());
    }
}

TEST_F(DownloaderTest, RefusesTruncatedAndGarbledRecords)
{
    test::ExpectTruncationsRefused(scene(),
                                   test::KindRecord(kDownloaderKindCode, "Name:D\rURL:http://h/\rToFile:1\rFilename:a\r"));
}

TEST_F(DownloaderTest, MemoryDownloadsByServerBehaviour)
{
    struct Case {
        const char* path;
        const char* onProgress;
        std::int64_t cap;
        bool success;
    };
    // A failure can come from the server's status, from the progress macro setting $Cancel, from a
    // body of 3000 bytes over a cap of 100, or from a scheme other than HTTP. Each still has to
    // raise the end event, or Run fails.
    const Case cases[] = {
        {"/file", "Log $Max", TDGObjDownloader::kDefaultSizeCap, true},
        {"/missing", nullptr, TDGObjDownloader::kDefaultSizeCap, false},
        {"/file", "$Cancel := 1", TDGObjDownloader::kDefaultSizeCap, false},
        {"/file", nullptr, 100, false},
        {"file:///etc/hostname", nullptr, TDGObjDownloader::kDefaultSizeCap, false},
        {"ftp://127.0.0.1/x", nullptr, TDGObjDownloader::kDefaultSizeCap, false},
    };
    for (const Case& c : cases) {
        TDGObjDownloader* d = AddDownloader(QString::fromUtf8(c.path), c.onProgress);
        d->SizeCap = c.cap;
        Run(*d);
        double number = 0;
        QString text;
        TDGObjBase* object = nullptr;
        d->GetValue(pcSuccess, number, text, object);
        EXPECT_EQ(number, c.success ? 1 : 0) << c.path << " " << c.cap;
        EXPECT_EQ(d->FDataID > 0, c.success) << c.path;
        if (c.success) {
            // The first entry being the size, not "end", proves that progress was reported before
            // the end with the full size known.
            EXPECT_EQ(stage.log.first(), QStringLiteral("3000.00"));
            const TDGData* data = scene().ObjectManager().GetData(d->FDataID);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Bytes(), Body(3000));
        }
        EXPECT_FALSE(d->Downloading());
    }
}

TEST_F(DownloaderTest, ASecondDownloadFreesTheFirstBlock)
{
    TDGObjDownloader* d = AddDownloader(QStringLiteral("/file"), nullptr);
    Run(*d);
    const int first = d->FDataID;
    ASSERT_GT(first, 0);
    d->SetActive(false);
    Run(*d);
    // One block, not two, shows that the first was released; whether its id is used again is left
    // open.
    EXPECT_EQ(scene().ObjectManager().Count(), 1);
    EXPECT_GT(d->FDataID, 0);
}

TEST_F(DownloaderTest, FileTargetsStayInTheScenesTree)
{
    struct Case {
        const char* path;
        const char* name;
        bool success;
        int gets;
    };
    // Only "sub" exists below the root. Names that climb out, are absolute or need a new directory
    // are refused without a request.
    const Case cases[] = {
        {"/file", "sub\\name.bin", true, 1},
        {"/file", "..\\..\\x", false, 0},
        {"/file", "/tmp/x", false, 0},
        {"/file", "nosuch\\x", false, 0},
        {"/file", "", false, 0},
    };
    for (const Case& c : cases) {
        const int before = Gets();
        TDGObjDownloader* d = AddDownloader(QString::fromUtf8(c.path), nullptr);
        d->FToFile = true;
        d->FFilename = QString::fromUtf8(c.name);
        stage.log.clear();
        d->SetActive(true);
        // Only the empty name takes the else branch: it sends no request and raises no end event,
        // so waiting for one would time out.
        if (c.gets > 0 || !QByteArray(c.name).isEmpty()) {
            // A refused name ends at once, before any request.
            if (!c.success) {
                EXPECT_TRUE(Ended()) << c.name;
            }
            EXPECT_TRUE(SpinUntil([&] { return Ended(); })) << c.name;
        } else {
            EXPECT_FALSE(Ended());
        }
        EXPECT_EQ(d->FSuccess, c.success) << c.name;
        EXPECT_EQ(Gets() - before, c.gets) << c.name;
    }
    EXPECT_EQ(FileBytes(QStringLiteral("sub/name.bin")), Body(3000));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../../x"))));
}

TEST_F(DownloaderTest, AFailedRedownloadKeepsTheGoodFile)
{
    TDGObjDownloader* d = AddDownloader(QStringLiteral("/file"), nullptr);
    d->FToFile = true;
    d->FFilename = QStringLiteral("sub\\f.bin");
    Run(*d);
    ASSERT_TRUE(d->FSuccess);
    d->SetActive(false);
    d->FURL = server.Url(QStringLiteral("/missing"));
    Run(*d);
    EXPECT_FALSE(d->FSuccess);
    EXPECT_EQ(FileBytes(QStringLiteral("sub/f.bin")), Body(3000));
    // Exactly one file means the failed attempt left no partial file beside the good one.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files).size(), 1);
}

TEST_F(DownloaderTest, AStalledServerFails)
{
    TDGObjDownloader* d = AddDownloader(QStringLiteral("/stall"), nullptr);
    d->StallTimeoutMs = 200;
    Run(*d);
    EXPECT_FALSE(d->FSuccess);
    // The 10 bytes that did arrive must not be kept as a data block.
    EXPECT_EQ(d->FDataID, 0);
}

TEST_F(DownloaderTest, OneDownloadAtATimeAndNoneOutlivesItsObject)
{
    TDGObjDownloader* d = AddDownloader(QStringLiteral("/stall"), nullptr);
    stage.log.clear();
    d->SetActive(true);
    d->SetActive(false);
    d->SetActive(true);
    // Switching off and on during a transfer must not send a second request. Waiting for the GET
    // ensures that the deletion below hits a running download.
    ASSERT_TRUE(SpinUntil([&] { return Gets() == 1; }));
    scene().DeleteObject(d);
    scene().FreeQueuedObjects();
    // These rounds give a late callback the chance to fire; it would show as an "end" entry or
    // another GET.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(Ended());
    EXPECT_EQ(Gets(), 1);
}

} // namespace
} // namespace lumora::scene
