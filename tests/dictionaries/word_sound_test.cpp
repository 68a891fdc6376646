// Word sounds: from a sound pack (replay without a second read) and from a content server on
// loopback (a 2xx reply of its announced length plays; a cut body, an error page or a
// superseded download plays nothing), on the silent sink.

#include "dictionaries/module/dict_manager.h"

#include "core/fake_dict_table.h"
#include "sound_pack.h"

#include "base/image/dib_object.h"
#include "database/odf_file.h"
#include "platform/audio/audio.h"
#include "services/sound_player.h"

#include <gtest/gtest.h>

#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

// Exercises the dictionary manager's sound and picture loading end to end, against a small HTTP
// server and pack files written to temporary folders. A typical test fills the server's canned
// replies or a folder, points a TDictManager at it, asks for a sound, runs the event loop through
// waitFor and then reads what Listener or the server recorded. Server and test share one thread,
// so no request is answered until events are processed. The environment brings audio up once
// before the first test and releases it after the last.
class SoundEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        audio::SetOutputMode(audio::TOutputMode::SilentDriven);
        // A fatal failure here, in a global environment, makes GoogleTest run none of the tests,
        // so they need not check for working audio themselves.
        ASSERT_EQ(services::InitBassAudio(), 0);
    }
    void TearDown() override { services::FreeBassAudio(); }
};
// The variable exists only so that registration happens during static initialisation, before the
// tests are run. GoogleTest takes ownership of the environment and deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new SoundEnvironment);

// Low byte first, as WAV headers and samples need whatever the host's byte order: 0x1234 is
// appended as 34 12.
void put16(QByteArray& b, std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& b, std::uint32_t v) { put16(b, std::uint16_t(v & 0xFFFF)); put16(b, std::uint16_t(v >> 16)); }

// A short mono 16-bit WAV (the decoder takes it as it takes MP3).
QByteArray wavSound()
{
    // 800 samples of a sawtooth that climbs from 0 to 19500 in steps of 500 and restarts every 40
    // samples. At 8000 samples a second that is a tenth of a second, short enough to keep the
    // tests quick.
    QByteArray data;
    for (int i = 0; i < 800; ++i)
        put16(data, std::uint16_t((i % 40) * 500));
    QByteArray b("RIFF");
    // The RIFF size counts everything after this field: 36 header bytes plus 1600 bytes of samples
    // gives 1636, in a file of 1644 bytes. The sizes are computed, so changing the sample count
    // keeps the header right.
    put32(b, std::uint32_t(36 + data.size()));
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 8000);
    // Bytes per second must agree with the fields around it: 8000 samples of 2 bytes, one channel,
    // gives 16000.
    put32(b, 16000);
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, std::uint32_t(data.size()));
    return b + data;
}

// Serves canned replies by request path; a path without a reply is held open silently.
class CannedServer {
public:
    CannedServer()
    {
        // With no port given the system picks a free one, so test runs side by side do not
        // collide; Base() reads the chosen port back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // Each connection has its own buffer, because a request may arrive in several
                // pieces. It lives on the heap to outlast this lambda, and the disconnected
                // handler frees it.
                auto* buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    // Nothing is parsed before the blank line that ends the headers; a partial
                    // request stays in the buffer until more bytes come.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // The request line reads "GET /path HTTP/1.1", so the second word is the path,
                    // with its leading slash. Keys in Replies must have that slash too.
                    const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    const QByteArray path = first.size() > 1 ? first[1] : QByteArray();
                    // Recorded before the lookup, so a path without a reply also shows up here.
                    // Tests rely on that to know that a stalled request has reached the server.
                    Requests << path;
                    if (Replies.contains(path)) {
                        s->write(Replies.value(path));
                        // Closes only after the queued bytes are written. The close also marks the
                        // end of a body sent without a length, and cuts short one that announced
                        // more than it holds.
                        s->disconnectFromHost();
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }
    // Ends in a slash, while the recorded paths begin with one: the manager appends a relative
    // path to this address.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    QHash<QByteArray, QByteArray> Replies;
    QList<QByteArray> Requests;

private:
    QTcpServer m_server;
};

// The announced length is separate from the body so that a test can make them disagree; a negative
// value leaves the Content-Length header out. Any status but 200 gets the text "Not Found".
QByteArray reply(int status, const QByteArray& body, qsizetype announced)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") + "\r\n";
    if (announced >= 0)
        r += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    r += "Connection: close\r\n\r\n" + body;
    return r;
}

// Runs the event loop until the condition holds or the time is up, and returns the condition's
// final value. The condition is evaluated repeatedly, again after success, so it must have no side
// effects. A condition that is always false turns this into a plain pause during which late events
// can still arrive.
template <class Pred>
bool waitFor(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// Records what the manager reports, in order. The handlers capture this object's address, so it
// must stay in place for as long as the manager may call them.
struct Listener {
    explicit Listener(TDictManager& m)
    {
        m.OnSoundStarted = [this](std::int64_t n) { Started << n; };
        m.OnMessage = [this](const QString& s) { Messages << s; };
    }
    QList<std::int64_t> Started;
    QStringList Messages;
};

TEST(DictWordSound, DownloadsFromTheServer)
{
    CannedServer server;
    const QByteArray wav = wavSound();
    server.Replies["/DicSounds/000/00000001.mp3"] = reply(200, wav, wav.size());
    // A cut transfer: 822 bytes are sent where 1644 are announced. The half that arrives begins
    // with a valid WAV header, so only the length check can reject it.
    server.Replies["/DicSounds/000/00000002.mp3"] = reply(200, wav.left(wav.size() / 2), wav.size());
    const QByteArray page = "<html><body>Not here</body></html>";
    // This page arrives complete at its announced length, so the status alone has to turn it down.
    server.Replies["/DicSounds/000/00000003.mp3"] = reply(404, page, page.size());
    // With no length announced there is nothing to compare against, and the body counts as whole
    // when the connection closes.
    server.Replies["/DicSounds/000/00000004.mp3"] = reply(200, wav, -1);

    struct Case { std::int64_t n; bool notify; bool plays; };
    const Case cases[] = {{1, true, true}, {2, true, false}, {3, true, false}, {4, true, true},
                          {2, false, false}, {3, false, false}};
    for (const Case& c : cases) {
        // A new manager for each case, so that LastWordSpoken() starts at 0 and a 0 afterwards
        // means this case played nothing.
        TDictManager m;
        m.SetServerBaseUrl(server.Base());
        Listener l(m);
        m.SpeakWord(c.n, false, c.notify);
        if (!c.notify) {
            // Without notice a failure is silent: wait for the transfer to end instead.
            ASSERT_TRUE(waitFor([&] { return !m.SoundDownloading(); }, 8000)) << c.n;
            EXPECT_TRUE(l.Started.isEmpty());
            EXPECT_TRUE(l.Messages.isEmpty());
            continue;
        }
        // Waits for either outcome, so a wrong result fails at once in the checks below and not
        // after the full eight seconds.
        ASSERT_TRUE(waitFor([&] { return !l.Started.isEmpty() || !l.Messages.isEmpty(); }, 8000)) << c.n;
        EXPECT_EQ(!l.Started.isEmpty(), c.plays) << c.n;
        EXPECT_EQ(l.Messages.isEmpty(), c.plays) << c.n;
        EXPECT_EQ(m.LastWordSpoken(), c.plays ? c.n : 0) << c.n;
        if (!c.plays) {
            // value(0) gives an empty string when the list is empty, so a missing message is a
            // failed comparison and not an out-of-range access.
            EXPECT_EQ(l.Messages.value(0), kSoundDownloadFailed);
        }
    }
}

TEST(DictWordSound, ASecondWordSupersedesAStalledDownload)
{
    CannedServer server;
    const QByteArray wav = wavSound();
    server.Replies["/DicSounds/000/00000006.mp3"] = reply(200, wav, wav.size());
    TDictManager m;
    m.SetServerBaseUrl(server.Base());
    Listener l(m);
    m.SpeakWord(5, false, true); // the server never answers this one
    // The first request must be at the server before the second word is asked for; otherwise the
    // test could pass without a download in progress to supersede.
    ASSERT_TRUE(waitFor([&] { return server.Requests.contains("/DicSounds/000/00000005.mp3"); }, 5000));
    m.SpeakWord(6, false, true);
    ASSERT_TRUE(waitFor([&] { return !l.Started.isEmpty(); }, 8000));
    // Gives the abandoned download time to play or report something after word 6 has started. The
    // checks below then show that it did neither, not even a failure message.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(l.Started, QList<std::int64_t>{6});
    EXPECT_TRUE(l.Messages.isEmpty());
    EXPECT_EQ(m.LastWordSpoken(), 6);
}

TEST(DictWordSound, FreedDuringADownloadAndTimeLimit)
{
    CannedServer server;
    {
        auto m = std::make_unique<TDictManager>();
        m->SetServerBaseUrl(server.Base());
        m->SpeakWord(8, false, true);
        // Makes sure the request is under way, so that the module is freed with a reply
        // outstanding.
        waitFor([&] { return !server.Requests.isEmpty(); }, 5000);
        m.reset(); // the pending reply must not reach the freed module
        waitFor([] { return false; }, 200);
    }
    TDictManager m;
    m.SetServerBaseUrl(server.Base());
    net::THttpLimits limits;
    // The server holds this path open without answering, so the limit of 300 ms is what ends the
    // download. The wait below allows 5000 ms, leaving room for a slow machine.
    limits.TotalMs = 300;
    m.SetFetchLimits(limits);
    Listener l(m);
    m.SpeakWord(9, false, true);
    ASSERT_TRUE(waitFor([&] { return !l.Messages.isEmpty(); }, 5000));
    EXPECT_TRUE(l.Started.isEmpty());
    EXPECT_FALSE(m.SoundDownloading());
    // Numbers that are no sound never reach the server.
    const qsizetype before = server.Requests.size();
    // The refused numbers are zero, negative ones and 100000000, which has nine digits where the
    // file names have eight. SpeakWith takes its number as text and must refuse it in the same
    // way.
    m.SpeakWord(0, false, true);
    m.SpeakWord(-1, false, true);
    m.SpeakWord(100000000, false, true);
    m.SpeakWith(u"-7"_qs);
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.Requests.size(), before);
}

TEST(DictWordSound, SynchronousFetchesOfSoundsAndPictures)
{
    CannedServer server;
    const QByteArray wav = wavSound();
    // The path is built from the number: 12345 is padded to eight digits for the file, and its
    // thousands, 12, padded to three, name the folder.
    server.Replies["/DicSounds/012/00012345.mp3"] = reply(200, wav, wav.size());
    QImage img(100, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(10, 200, 30));
    base::TDibObject pic;
    pic.AssignBitmap(img);
    // The picture is encoded by the program's own class, so the test needs no binary sample and
    // can compare the width after loading.
    const QByteArray dex = pic.EncodeDex(100);
    ASSERT_FALSE(dex.isEmpty());
    server.Replies["/Illustrations/00042.dex"] = reply(200, dex, dex.size());
    const QByteArray page = "<html>gone</html>";
    server.Replies["/Illustrations/00043.dex"] = reply(404, page, page.size());
    // The transfer itself succeeds, status 200 with all 13 bytes, so the empty result has to come
    // from decoding.
    server.Replies["/Illustrations/00044.dex"] = reply(200, "not a picture", 13);
    TDictManager m;
    m.SetServerBaseUrl(server.Base());
    // The server runs on this same thread, so the call can succeed only if it processes events
    // while it waits.
    EXPECT_EQ(m.GetSoundWordAt(12345), wav);
    // The server has a sound for 12345, so an empty answer shows that the sign is not simply
    // dropped.
    EXPECT_TRUE(m.GetSoundWordAt(-12345).isEmpty());
    const auto loaded = m.LoadDicPicture(42);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 100);
    EXPECT_FALSE(m.LoadDicPicture(43));
    EXPECT_FALSE(m.LoadDicPicture(44));
    EXPECT_FALSE(m.LoadDicPicture(0));
}

// The fetch that does not wait: the reply comes later through the caller's fetch, a failed
// one as no bytes, and a fetch freed first calls nothing.
TEST(DictWordSound, AFetchWithoutWaitingAnswersLater)
{
    CannedServer server;
    const QByteArray wav = wavSound();
    server.Replies["/DicSounds/012/00012345.mp3"] = reply(200, wav, wav.size());
    const QByteArray page = "<html>gone</html>";
    server.Replies["/DicSounds/012/00012346.mp3"] = reply(404, page, page.size());
    TDictManager m;
    m.SetServerBaseUrl(server.Base());
    struct Case {
        std::int64_t n;
        QByteArray bytes;
    };
    for (const Case& c : {Case{12345, wav}, Case{12346, QByteArray()}}) {
        SCOPED_TRACE(c.n);
        net::THttpFetch fetch;
        // An optional tells "not answered yet" apart from "answered with no bytes", which is how a
        // failed fetch reports.
        std::optional<QByteArray> got;
        ASSERT_TRUE(m.FetchSoundAt(c.n, fetch, [&got](QByteArray b) { got = std::move(b); }));
        // The callback must not run inside FetchSoundAt itself, so callers can finish their own
        // setup before the answer comes.
        EXPECT_FALSE(got.has_value());
        ASSERT_TRUE(waitFor([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(*got, c.bytes);
    }
    net::THttpFetch unused;
    // A number that is no sound is refused through the return value, and the callback is not
    // called at all.
    EXPECT_FALSE(m.FetchSoundAt(-1, unused, [](QByteArray) { ADD_FAILURE(); }));
    {
        // No reply for this path: the fetch is freed while it waits.
        auto held = std::make_unique<net::THttpFetch>();
        ASSERT_TRUE(m.FetchSoundAt(777, *held, [](QByteArray) { ADD_FAILURE(); }));
        // Waits until the server has seen the request, so that the fetch is freed in mid-flight
        // and not before it began.
        ASSERT_TRUE(waitFor([&] { return !server.Requests.isEmpty() && server.Requests.last().contains("777"); }, 5000));
        held.reset();
    }
    waitFor([] { return false; }, 100);
}

TEST(DictWordSound, InternetCheckBeforeADownload)
{
    CannedServer server;
    const QByteArray wav = wavSound();
    server.Replies["/DicSounds/000/00000011.mp3"] = reply(200, wav, wav.size());
    server.Replies["/DicSounds/000/00000012.mp3"] = reply(200, wav, wav.size());
    TDictManager m;
    m.SetServerBaseUrl(server.Base());
    Listener l(m);
    std::vector<std::function<void(bool)>> pending;
    // The check is answered by hand: each request leaves its callback in the list, and the test
    // decides when and in which order to call it.
    m.SetInternetCheck([&](std::function<void(bool)> done) { pending.push_back(std::move(done)); });

    // No connection: nothing is fetched; the message only when notice was asked.
    m.SpeakWord(11, false, false);
    // A request waiting for the connection check already counts as downloading.
    EXPECT_TRUE(m.SoundDownloading());
    ASSERT_EQ(pending.size(), 1u);
    pending.back()(false);
    EXPECT_FALSE(m.SoundDownloading());
    EXPECT_TRUE(l.Messages.isEmpty());
    m.SpeakWord(11, false, true);
    pending.back()(false);
    // Exactly one message after two failed checks shows that the first request, made without
    // notice, stayed silent.
    EXPECT_EQ(l.Messages, QStringList{kSoundDownloadFailed});
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(server.Requests.isEmpty());

    // A check that answers after a newer request does nothing; the newer one plays.
    m.SpeakWord(11, false, true);
    // Taken as a copy, because the next SpeakWord adds another callback, which becomes the last
    // and may move the list's storage.
    auto first = pending.back();
    m.SpeakWord(12, false, true);
    // The newer check answers first and the older one second, both with a connection. The older
    // answer must not start a download or disturb the one in progress.
    pending.back()(true);
    first(true);
    ASSERT_TRUE(waitFor([&] { return !l.Started.isEmpty(); }, 8000));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(l.Started, QList<std::int64_t>{12});
    EXPECT_EQ(server.Requests, QList<QByteArray>{"/DicSounds/000/00000012.mp3"});

    // A check answering after the module is gone finds nothing to touch.
    std::function<void(bool)> late;
    {
        // The module is destroyed at the end of this block with its check unanswered; the callback
        // survives in the variable outside.
        TDictManager gone;
        gone.SetServerBaseUrl(server.Base());
        gone.SetInternetCheck([&](std::function<void(bool)> done) { late = std::move(done); });
        gone.SpeakWord(11, false, true);
    }
    ASSERT_TRUE(late);
    late(true); // under ASan: no use of the freed module
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server.Requests.size(), 1);
}

TEST(DictWordSound, PackSoundAndReplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The pack is written in its own block, so the file object is gone before the size is
        // taken for the manifest and the manager opens the folder.
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftMemo, u"Sound"_qs);
        s->UpdatePosition();
        database::TODFFile pack(dir.filePath(u"EDS01.oda"_qs), std::move(s));
        ASSERT_EQ(pack.odfState, 0);
        pack.AppendBlank();
        pack.SaveToMemo(u"Sound"_qs, wavSound(), database::mkMp3);
        pack.AppendBlank(); // record 2 has no sound
        ASSERT_TRUE(pack.Flush());
    }
    const qint64 size = QFileInfo(dir.filePath(u"EDS01.oda"_qs)).size();
    QFile manifest(dir.filePath(kPackManifestFileName));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // Each manifest line holds a file name and its size in bytes. The second line lists a pack
    // that is not in the folder, so a listing alone must not make its sounds available.
    manifest.write("EDS01.oda " + QByteArray::number(size) + "\nEDS02.oda 5\n");
    manifest.close();

    TDictManager m;
    m.Open(dir.path(), dir.path());
    EXPECT_TRUE(m.GetSoundAvailable(1));
    EXPECT_FALSE(m.GetSoundAvailable(2));
    EXPECT_FALSE(m.GetSoundAvailable(0));
    EXPECT_FALSE(m.GetSoundAvailable(7));
    // This is the size of the whole pack file, not of the one sound.
    EXPECT_EQ(m.GetSoundFileSize(1), size);
    EXPECT_TRUE(m.SoundReady(1));
    // A pack covers 25000 sounds: number 25000 still belongs to the first, while 25001 is the
    // first of the second pack, which is absent.
    EXPECT_FALSE(m.SoundReady(25001));
    Listener l(m);
    m.SpeakWord(1, true, false);
    m.SpeakWord(1, true, false);
    // Checked without running the event loop: a sound from a pack starts within SpeakWord itself.
    EXPECT_EQ(l.Started, (QList<std::int64_t>{1, 1}));
    // Two plays but one read: the replay uses the bytes already loaded.
    EXPECT_EQ(m.PackReads(), 1);
    EXPECT_TRUE(m.SoundFromPack(2).isEmpty());
    EXPECT_TRUE(m.SoundFromPack(25000).isEmpty()); // beyond the pack's records
    m.SpeakWord(30000, true, true); // pack 2 absent: nothing, no download
    EXPECT_FALSE(m.SoundDownloading());
    // The sound of a record and of a word, through the table's "SoundPos".
    test::FakeRecord hello(u"hello"_qs), quiet(u"quiet"_qs);
    hello.SoundPos = 1;
    test::FakeDictTable table({hello, quiet});
    m.SetDicDatabase(&table);
    EXPECT_EQ(m.GetSound(table.RecordOf(u"hello"_qs)), wavSound());
    EXPECT_TRUE(m.GetSound(table.RecordOf(u"quiet"_qs)).isEmpty());
    EXPECT_TRUE(m.GetSound(99).isEmpty());
    // The table holds "hello", so the lookup ignores case.
    EXPECT_EQ(m.GetWordSound(u"Hello"_qs), wavSound());
    EXPECT_TRUE(m.GetWordSound(u"nothing"_qs).isEmpty());
    // The table is declared after the manager and is therefore destroyed first, so it is detached
    // before that.
    m.SetDicDatabase(nullptr);
}

// A scene's frame asks for sounds without waiting: a sound in its pack comes at once; one that
// is not is fetched in the background, answered empty now and found by a later request; a
// failed fetch is tried again; a request for the sound being fetched starts no second fetch.
TEST(DictWordSound, SoundsWithoutWaitingComeFromThePackOrAnEarlierBackgroundFetch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        auto s = std::make_unique<database::TODFStructure>();
        s->Add(database::ftMemo, u"Sound"_qs);
        s->UpdatePosition();
        database::TODFFile pack(dir.filePath(u"EDS01.oda"_qs), std::move(s));
        ASSERT_EQ(pack.odfState, 0);
        pack.AppendBlank();
        pack.SaveToMemo(u"Sound"_qs, wavSound(), database::mkMp3);
        ASSERT_TRUE(pack.Flush());
    }
    QFile manifest(dir.filePath(kPackManifestFileName));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("EDS01.oda " + QByteArray::number(QFileInfo(dir.filePath(u"EDS01.oda"_qs)).size()) + "\n");
    manifest.close();
    CannedServer server;
    // The added bytes make this sound differ from the one in the pack, so a comparison shows which
    // source answered.
    const QByteArray wav = wavSound() + "fetched";
    server.Replies["/DicSounds/012/00012345.mp3"] = reply(200, wav, wav.size());
    server.Replies["/DicSounds/012/00012346.mp3"] = reply(404, "gone", 4);
    TDictManager m;
    m.Open(dir.path(), dir.path());
    m.SetServerBaseUrl(server.Base());

    EXPECT_EQ(m.SoundWithoutWaiting(1), wavSound());
    for (std::int64_t n : {0, -5})
        EXPECT_TRUE(m.SoundWithoutWaiting(n).isEmpty());
    // Neither a sound found in the pack nor a number that is no sound starts a background fetch.
    EXPECT_FALSE(m.SoundFetching());

    EXPECT_TRUE(m.SoundWithoutWaiting(12345).isEmpty());
    EXPECT_TRUE(m.SoundFetching());
    EXPECT_TRUE(m.SoundWithoutWaiting(12345).isEmpty()) << "still on its way";
    ASSERT_TRUE(waitFor([&] { return !m.SoundFetching(); }, 10000));
    EXPECT_EQ(m.SoundWithoutWaiting(12345), wav);
    // Three requests were made for this sound but the server saw one: the second came during the
    // fetch and the third was answered from the bytes it brought.
    EXPECT_EQ(server.Requests.count("/DicSounds/012/00012345.mp3"), 1);

    EXPECT_TRUE(m.SoundWithoutWaiting(12346).isEmpty());
    ASSERT_TRUE(waitFor([&] { return !m.SoundFetching(); }, 10000));
    // This call returns empty and also starts the second attempt, which is why the wait is
    // repeated before the requests are counted.
    EXPECT_TRUE(m.SoundWithoutWaiting(12346).isEmpty()) << "a failed fetch brings nothing";
    ASSERT_TRUE(waitFor([&] { return !m.SoundFetching(); }, 10000));
    EXPECT_EQ(server.Requests.count("/DicSounds/012/00012346.mp3"), 2) << "and is tried again";
    // The word form goes through the table's sound number.
    test::FakeRecord hello(u"hello"_qs);
    hello.SoundPos = 12345;
    test::FakeDictTable table({hello});
    m.SetDicDatabase(&table);
    // Returned at once because 12345 was fetched above; a sound not yet at hand would come back
    // empty on the first request.
    EXPECT_EQ(m.WordSoundWithoutWaiting(u"hello"_qs), wav);
    EXPECT_TRUE(m.WordSoundWithoutWaiting(u"nothing"_qs).isEmpty());
    m.SetDicDatabase(nullptr);
}

// Where a pack is used from: the learner's downloaded copy when it checks valid, else the
// copy shipped with the program at its manifest's size, else none (the server's turn).
TEST(DictWordSound, DownloadedPackWinsOnlyWhenValidElseTheShippedOne)
{
    QTemporaryDir shipped, user;
    ASSERT_TRUE(shipped.isValid() && user.isValid());
    const QByteArray builtSound = wavSound();
    // The 64 zero bytes follow the sound data and are not counted in the WAV header, so this copy
    // still plays. It is 1708 bytes long against 1644.
    const QByteArray ownSound = wavSound() + QByteArray(64, '\0'); // told apart by its length
    const QString name = SoundPackFileName(1);
    ASSERT_TRUE(lumora::test::WriteSoundPack(shipped.filePath(name), {builtSound}));
    {
        QFile manifest(shipped.filePath(kPackManifestFileName));
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
        manifest.write(name.toLatin1() + ' ' + QByteArray::number(QFileInfo(shipped.filePath(name)).size()) + '\n');
    }
    // The states of the learner's copy. Valid has no manifest beside it, so a missing manifest
    // does not rule a pack out; ListedAtAnotherSize is the same good file with a manifest that
    // contradicts its size.
    enum class TUser { None, Valid, Junk, NotASoundPack, ListedAtAnotherSize };
    struct Case {
        TUser user;
        bool withShipped;
        int from; // 0 none, 1 the learner's, 2 the shipped one
    };
    const Case cases[] = {
        {TUser::None, true, 2},          {TUser::Valid, true, 1},  {TUser::Junk, true, 2},
        {TUser::NotASoundPack, true, 2}, {TUser::ListedAtAnotherSize, true, 2},
        {TUser::Valid, false, 1},        {TUser::Junk, false, 0},  {TUser::None, false, 0},
    };
    for (const Case& c : cases) {
        // The index comes from the element's address, which works because the loop variable is a
        // reference into the array.
        const int row = int(&c - cases);
        // The learner's folder is shared by all the cases, so what the previous one left is
        // removed first.
        QFile::remove(user.filePath(name));
        QFile::remove(user.filePath(kPackManifestFileName));
        if (c.user == TUser::Valid || c.user == TUser::ListedAtAnotherSize) {
            ASSERT_TRUE(lumora::test::WriteSoundPack(user.filePath(name), {ownSound}));
        }
        if (c.user == TUser::NotASoundPack) {
            // A well-formed file whose field is named "Word" instead of the usual one: it opens,
            // yet has no sound field to read.
            ASSERT_TRUE(lumora::test::WriteSoundPack(user.filePath(name), {ownSound}, u"Word"_qs));
        }
        if (c.user == TUser::Junk) {
            QFile junk(user.filePath(name));
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(4096, 'j'));
        }
        if (c.user == TUser::ListedAtAnotherSize) {
            QFile manifest(user.filePath(kPackManifestFileName));
            ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
            manifest.write(name.toLatin1() + " 12345\n");
        }
        TDictManager m;
        m.Open(QString(), user.path(), c.withShipped ? shipped.path() : QString());
        const QString expectedFolder = c.from == 1 ? user.path() : c.from == 2 ? shipped.path() : QString();
        EXPECT_EQ(m.PackFolder(1), expectedFolder) << row;
        EXPECT_EQ(m.GetSoundAvailable(1), c.from != 0) << row;
        const QByteArray expected = c.from == 1 ? ownSound : c.from == 2 ? builtSound : QByteArray();
        EXPECT_EQ(m.SoundFromPack(1), expected) << row;
        if (c.from != 0) {
            Listener l(m);
            // No server is set up here, so the start must come from a pack, whichever folder it
            // was chosen from.
            m.SpeakWord(1, true, true);
            EXPECT_EQ(l.Started, QList<std::int64_t>{1}) << row;
            EXPECT_FALSE(m.SoundDownloading()) << row;
        }
    }

    // A pack removed after the check is looked for again, not read through a stale handle.
    ASSERT_TRUE(lumora::test::WriteSoundPack(user.filePath(name), {ownSound}));
    QFile::remove(user.filePath(kPackManifestFileName));
    TDictManager m;
    m.Open(QString(), user.path(), shipped.path());
    // Reading the sound first makes the manager actually use the learner's pack before it
    // disappears.
    EXPECT_EQ(m.SoundFromPack(1), ownSound);
    // Asserted because some systems refuse to delete a file that is held open; the manager must
    // not block the removal after a read.
    ASSERT_TRUE(QFile::remove(user.filePath(name)));
    // This call makes the manager choose its packs again, and the shipped copy takes over for the
    // same number.
    m.CheckDataAvailable();
    EXPECT_EQ(m.PackFolder(1), shipped.path());
    EXPECT_EQ(m.SoundFromPack(1), builtSound);
}

} // namespace
} // namespace lumora::dictionaries
