/*
 * Runs a download job against a scripted HTTP server on the loopback address. The job asks with
 * HEAD and then GET, gathers a file's body in a ".part" file beside the target, and gives it the
 * target's name once the length and an optional check agree. The fixture starts with an older file
 * in place, so a test can tell a replaced file from one left alone, and the folder listing shows
 * whether a part was left behind. Results arrive through the event loop, so a test has to spin it
 * before it looks at them.
 */
#include "lessons/common/download_job.h"

#include "support/loopback_http.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace lumora::lessons;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

namespace {

// A file that cannot be opened reads as a marker text, so it cannot be mistaken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT needs a function returning void and leaves just this helper; the calling test goes on
// after a failure. The file is flushed and closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A page with one job over a data folder that already holds an older "pack.oda".
class DownloadJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QStringLiteral("pack.oda"));
        writeFile(target, "old");
        page = std::make_unique<lumora::ui::TComponent>();
        // The page owns the job, so resetting the page destroys the job and leaves this raw
        // pointer dangling.
        job = new TDownloadJob(page.get());
        // The result is copied because the handler gets it by reference, and the tests read it
        // after the handler has returned.
        job->OnEnd = [this](const TDownloadJobResult& r) { ended = r; ++ends; };
        job->OnProgress = [this](std::int64_t r, std::int64_t) { received = r; };
    }

    // HEAD announces headLength (-1: none); GET sends body with getLength (-1: none).
    void serve(const QByteArray& path, qint64 headLength, const QByteArray& body, qint64 getLength)
    {
        // Captures by value, since the handler runs later, when the arguments of serve are gone.
        server.On(path, [=](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, body, r.Method == "HEAD" ? headLength : getLength));
            return true;
        });
    }
    // Sends the headers and the first bytes, then nothing more.
    void serveStalled(const QByteArray& path)
    {
        server.On(path, [](const TRequest& r, QTcpSocket* s) {
            s->write("HTTP/1.1 200 X\r\nConnection: close\r\nContent-Length: 100000\r\n\r\n");
            if (r.Method == "HEAD")
                return true;
            // 100 bytes of the promised 100000: enough for progress to be reported, while the
            // transfer cannot complete. The flush sends them out at once, as the tests wait for
            // that progress.
            s->write(QByteArray(100, 'x'));
            s->flush();
            return false;
        });
    }
    // True as soon as one end has been counted, so a test that runs a second job has to set ends
    // back to 0 first.
    bool waitEnd() { return SpinUntil([this] { return ends > 0; }); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QString target;
    TScriptedHttpServer server;
    // Declared after the folder and the server, so it is destroyed before them and the job is gone
    // while both still exist.
    std::unique_ptr<lumora::ui::TComponent> page;
    TDownloadJob* job = nullptr;
    std::optional<TDownloadJobResult> ended;
    int ends = 0;
    std::int64_t received = 0;
};

} // namespace

TEST_F(DownloadJobTest, AWholeBodyReplacesTheOlderFile)
{
    serve("/pack.oda", 5, "fresh", 5);
    std::int64_t progressed = 0;
    // Takes the place of the fixture's handler, so received stays 0 in this test.
    job->OnProgress = [&](std::int64_t received, std::int64_t) { progressed = received; };
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    // Still running even if the transfer is quick, because the end is delivered through the event
    // loop, which has not been spun yet.
    EXPECT_TRUE(job->Running());
    EXPECT_EQ(job->PartFile(), target + QStringLiteral(".part"));
    ASSERT_TRUE(waitEnd());
    ASSERT_TRUE(ended->Success) << ended->Error.toStdString();
    EXPECT_EQ(ended->File, target);
    EXPECT_EQ(readAll(target), "fresh");
    EXPECT_EQ(progressed, 5);
    // The new file is the sole entry: the part was moved to the target's name, not copied.
    EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(job->Running());
}

// The body has to agree with both announcements where they exist. In the third case GET is
// complete by its own header, 5 of 5 bytes, yet it is refused because HEAD said 10.
TEST_F(DownloadJobTest, OnlyABodyOfTheAnnouncedLengthTakesTheName)
{
    struct {
        qint64 Head;
        QByteArray Body;
        qint64 Get;
        bool Success;
    } const cases[] = {
        {5, "fresh", 5, true},
        {-1, "fresh", -1, true},     // no length announced: a transfer that ended cleanly
        {10, "fresh", 5, false},     // shorter than HEAD said
        {3, "fresh", 5, false},      // longer than HEAD said
        {10, "fresh", 10, false},    // the connection closed before the announced end
    };
    int n = 0;
    for (const auto& c : cases) {
        // A case that succeeds replaces the file, so the old content is put back before each one.
        // The numbered path gives each case its own server script.
        writeFile(target, "old");
        const QByteArray path = "/p" + QByteArray::number(++n);
        serve(path, c.Head, c.Body, c.Get);
        ends = 0;
        ASSERT_TRUE(job->StartFile(server.Url(QString::fromLatin1(path)), dir.path(), QStringLiteral("pack.oda")));
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ended->Success, c.Success) << n << " " << ended->Error.toStdString();
        EXPECT_EQ(readAll(target), c.Success ? QByteArray("fresh") : QByteArray("old")) << n;
        EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")}) << n;
    }
}

TEST_F(DownloadJobTest, APackThatDoesNotOpenKeepsTheOlderFile)
{
    serve("/pack.oda", 5, "fresh", 5);
    QString checked;
    // The check runs on the finished part while the older file still has its name. "fresh" is not
    // "valid", so the job ends without success and the part is removed.
    job->PackCheck = [&](const QString& part) {
        checked = part;
        return readAll(part) == "valid";
    };
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    ASSERT_TRUE(waitEnd());
    EXPECT_FALSE(ended->Success);
    EXPECT_EQ(checked, target + QStringLiteral(".part"));
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")});
}

TEST_F(DownloadJobTest, FreeingThePageMidwayCancelsAndNothingArrives)
{
    serveStalled("/pack.oda");
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    // Waiting for the first bytes makes sure that the worker is in the middle of the body and the
    // part exists when the page goes.
    ASSERT_TRUE(SpinUntil([&] { return received > 0; }));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".part")));
    page.reset();
    // The worker has ended inside the job's destructor; its end was queued to a context that
    // is gone, so running the queue delivers nothing.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")});
}

TEST_F(DownloadJobTest, CancelEndsTheJobAndRemovesThePart)
{
    serveStalled("/pack.oda");
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    ASSERT_TRUE(SpinUntil([&] { return received > 0; }));
    // Unlike freeing the page, a cancel still delivers an end, marked as cancelled and not as a
    // success.
    job->Cancel();
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(ended->Cancelled);
    EXPECT_FALSE(ended->Success);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")});
}

TEST_F(DownloadJobTest, TheEndHandlerMayFreeThePage)
{
    serve("/pack.oda", 5, "fresh", 5);
    // The reset has to be the last statement. It destroys the job along with its OnEnd, which
    // holds this lambda's captured pointer, so nothing captured may be used afterwards. The job in
    // turn must not touch its own members once the handler returns.
    job->OnEnd = [this](const TDownloadJobResult& r) {
        ended = r;
        ++ends;
        page.reset();
    };
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(ended->Success);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(readAll(target), "fresh");
}

TEST_F(DownloadJobTest, TheEndHandlerMayStartTheJobAgain)
{
    // Announces 10 bytes and sends 5, so the first run fails and its end handler starts the
    // second.
    serve("/short", 10, "fresh", 10);
    serve("/pack.oda", 5, "fresh", 5);
    job->OnEnd = [this](const TDownloadJobResult& r) {
        ended = r;
        if (++ends == 1) {
            // Works only if the job already counts as finished when it calls the handler, since a
            // start during a run is refused.
            EXPECT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
        }
    };
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/short")), dir.path(), QStringLiteral("pack.oda")));
    // waitEnd would return after the first end, so this waits for the second.
    ASSERT_TRUE(SpinUntil([this] { return ends == 2; }));
    EXPECT_TRUE(ended->Success) << ended->Error.toStdString();
    EXPECT_EQ(readAll(target), "fresh");
}

TEST_F(DownloadJobTest, RefusedStartsSayWhyAndSendNothing)
{
    // The name must not lead out of the folder, and the folder has to exist already. Both are
    // refused before a request is sent, which the server's log confirms at the end.
    EXPECT_FALSE(job->StartFile(server.Url(QStringLiteral("/x")), dir.path(), QStringLiteral("../pack.oda")));
    EXPECT_TRUE(job->LastError().contains(QStringLiteral("../pack.oda")));
    EXPECT_FALSE(job->StartFile(server.Url(QStringLiteral("/x")), dir.filePath(QStringLiteral("none")), QStringLiteral("a")));
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "x.zip", ""}) {
        EXPECT_FALSE(job->StartFile(QString::fromLatin1(url), dir.path(), QStringLiteral("a"))) << url;
        EXPECT_FALSE(job->StartMemory(QString::fromLatin1(url), 10)) << url;
        EXPECT_TRUE(job->LastError().startsWith(QStringLiteral("refused address"))) << url;
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("pack.oda")});
    serveStalled("/pack.oda");
    ASSERT_TRUE(job->StartFile(server.Url(QStringLiteral("/pack.oda")), dir.path(), QStringLiteral("pack.oda")));
    // A second start is refused, not queued, and leaves the running job alone: after the cancel
    // exactly one end has arrived.
    EXPECT_FALSE(job->StartMemory(server.Url(QStringLiteral("/pack.oda")), 10));
    EXPECT_FALSE(job->LastError().isEmpty());
    job->Cancel();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(server.Log().filter(QStringLiteral("/x")).isEmpty());
}

TEST_F(DownloadJobTest, AMemoryJobKeepsTheBodyUpToItsCap)
{
    // Five bytes: a, a backslash, b, CR and LF. They fit a cap of 5 exactly, so the cap is
    // inclusive, and the line ending comes through unchanged.
    serve("/Dialogs.list", 5, "a\\b\r\n", 5);
    ASSERT_TRUE(job->StartMemory(server.Url(QStringLiteral("/Dialogs.list")), 5));
    ASSERT_TRUE(waitEnd());
    ASSERT_TRUE(ended->Success) << ended->Error.toStdString();
    EXPECT_EQ(ended->Body, "a\\b\r\n");

    // No length is announced, so the cap has to be applied to the bytes that arrive. The sixth
    // byte fails the job, and the body is left empty instead of being cut to five.
    serve("/big.list", -1, QByteArray(6, 'x'), -1);
    ends = 0;
    ASSERT_TRUE(job->StartMemory(server.Url(QStringLiteral("/big.list")), 5));
    ASSERT_TRUE(waitEnd());
    EXPECT_FALSE(ended->Success);
    EXPECT_TRUE(ended->Body.isEmpty());
}
