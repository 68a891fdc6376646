#include "platform/net/http_download.h"

#include "support/loopback_http.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::net;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using lumora::test::TStaticHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

namespace {

struct TRun {
    TDownloadResult Result;
    bool Done = false;
    int DoneCount = 0;
    std::int64_t LastProgress = -1;
};

// Downloads url into buffer; returns what the end reported.
TRun download(const QString& url, QBuffer& buffer, int stallMs = THttpDownload::kDefaultStallTimeoutMs,
              const std::function<void(THttpDownload&)>& whileRunning = {})
{
    QObject context;
    TRun run;
    auto d = THttpDownload::Create(url, &buffer, &context);
    d->SetStallTimeoutMs(stallMs);
    d->OnProgress = [&](std::int64_t received, std::int64_t) { run.LastProgress = received; };
    d->OnDone = [&](const TDownloadResult& r) {
        run.Result = r;
        run.Done = true;
        ++run.DoneCount;
    };
    d->Start();
    if (whileRunning)
        whileRunning(*d);
    EXPECT_TRUE(SpinUntil([&] { return run.Done; }));
    d->Wait();
    QCoreApplication::processEvents();
    return run;
}

class ScriptedDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.On("/file", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, "hello", 5));
            return true;
        });
        server.On("/nohead", [](const TRequest& r, QTcpSocket* s) {
            s->write(r.Method == "HEAD" ? TScriptedHttpServer::Answer(r, 405, {}, 0)
                                        : TScriptedHttpServer::Answer(r, 200, "hello", 5));
            return true;
        });
        server.On("/redirect", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 302, {}, 0, "Location: /file\r\n"));
            return true;
        });
        server.On("/short", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, "0123456789", 100));
            return true;
        });
        server.On("/nolength", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, "no length here", -1));
            return true;
        });
        // Ten bytes of a hundred, then silence with the connection held open.
        server.On("/stall", [](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, "0123456789", 100));
            return r.Method == "HEAD";
        });
    }
    TScriptedHttpServer server;
};

TEST_F(ScriptedDownload, OutcomesByServerBehaviour)
{
    struct Case {
        const char* path;
        bool success;
        std::int64_t dataSize;
        QByteArray body;
        QStringList log;
    };
    const Case cases[] = {
        {"/file", true, 5, "hello", {"HEAD /file", "GET /file"}},
        // A refused HEAD ends the download before any GET.
        {"/nohead", false, -1, "", {"HEAD /nohead"}},
        {"/redirect", true, 5, "hello", {"HEAD /redirect", "HEAD /file", "GET /redirect", "GET /file"}},
        {"/short", false, 100, "0123456789", {"HEAD /short", "GET /short"}},
        {"/nolength", true, -1, "no length here", {"HEAD /nolength", "GET /nolength"}},
        {"/missing", false, -1, "", {"HEAD /missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        const int before = int(server.Log().size());
        const TRun run = download(server.Url(QString::fromLatin1(c.path)), buffer);
        EXPECT_EQ(run.Result.Success, c.success) << run.Result.Error.toStdString();
        EXPECT_EQ(run.Result.Success, run.Result.Error.isEmpty());
        EXPECT_EQ(run.Result.DataSize, c.dataSize);
        EXPECT_EQ(buffer.data(), c.body);
        EXPECT_EQ(run.DoneCount, 1);
        EXPECT_EQ(server.Log().mid(before), c.log);
        if (c.success) {
            EXPECT_EQ(run.LastProgress, c.body.size());
        }
    }
}

TEST_F(ScriptedDownload, StalledTransferFailsAfterTheTimeout)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const TRun run = download(server.Url(QStringLiteral("/stall")), buffer, 300);
    EXPECT_FALSE(run.Result.Success);
    EXPECT_FALSE(run.Result.Cancelled);
    EXPECT_TRUE(run.Result.Error.contains(QStringLiteral("no data"))) << run.Result.Error.toStdString();
    EXPECT_EQ(buffer.data(), "0123456789");
}

TEST_F(ScriptedDownload, CancelActsWithoutWaitingForBytes)
{
    // The stall time-out is far beyond the test's wait: only the cancel can end the transfer.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const TRun run = download(server.Url(QStringLiteral("/stall")), buffer, 600000, [&](THttpDownload& d) {
        ASSERT_TRUE(SpinUntil([&] { return buffer.size() == 10 || !d.Running(); }));
        d.Cancel();
    });
    EXPECT_TRUE(run.Done);
    EXPECT_FALSE(run.Result.Success);
    EXPECT_TRUE(run.Result.Cancelled);
}

TEST(StaticDownload, WritesFromTheStreamsPositionWithoutShorteningIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray payload(300 * 1024, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 + i / 251);
    QFile f(dir.filePath(QStringLiteral("pack.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(payload);
    f.close();
    TStaticHttpServer http(dir.path());
    ASSERT_NE(http.Port(), 0);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write(QByteArray(4, 'A') + QByteArray(400 * 1024, 'Z'));
    buffer.seek(4);
    const TRun run = download(http.BaseUrl() + QStringLiteral("pack.bin"), buffer);
    ASSERT_TRUE(run.Result.Success) << run.Result.Error.toStdString();
    EXPECT_EQ(run.Result.DataSize, payload.size());
    EXPECT_EQ(run.Result.Received, payload.size());
    EXPECT_EQ(run.LastProgress, payload.size());
    ASSERT_EQ(buffer.size(), 4 + 400 * 1024);
    EXPECT_EQ(buffer.data().mid(4, payload.size()), payload);
    EXPECT_EQ(buffer.data().mid(4 + payload.size()), QByteArray(100 * 1024, 'Z'));
}

} // namespace
