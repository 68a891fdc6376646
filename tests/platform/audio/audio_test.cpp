// The sound library on the silent sink with a driven clock: positions, ends, loops, pause,
// decoding of WAV and real MP3, damaged sources, and recording from a WAV-fed device.
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

using namespace lumora::audio;

namespace {

void put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, std::uint16_t(v & 0xFFFF));
    put16(b, std::uint16_t(v >> 16));
}

// A chunk as the RIFF layout has it: id, u32 size (the payload's unless stated), the payload
// and, after an odd payload, a pad byte when `pad`.
QByteArray chunk(const char* id, const QByteArray& payload, std::int64_t stated = -1, bool pad = true)
{
    QByteArray b(id, 4);
    put32(b, stated >= 0 ? std::uint32_t(stated) : std::uint32_t(payload.size()));
    b.append(payload);
    if (pad && payload.size() % 2)
        b.append('\0');
    return b;
}

// "RIFF", the size (of what follows unless stated), "WAVE", the chunks.
QByteArray riffWave(const QByteArray& chunks, std::int64_t stated = -1)
{
    QByteArray b("RIFF");
    put32(b, stated >= 0 ? std::uint32_t(stated) : std::uint32_t(4 + chunks.size()));
    return b + "WAVE" + chunks;
}

// The 16-byte PCM format chunk.
QByteArray pcmFormat(int rate, int chans)
{
    QByteArray f;
    put16(f, 1);
    put16(f, std::uint16_t(chans));
    put32(f, std::uint32_t(rate));
    put32(f, std::uint32_t(rate * chans * 2));
    put16(f, std::uint16_t(chans * 2));
    put16(f, 16);
    return chunk("fmt ", f);
}

QByteArray pcm(const std::vector<std::int16_t>& samples)
{
    QByteArray b;
    for (std::int16_t s : samples)
        put16(b, std::uint16_t(s));
    return b;
}

// A canonical 16-bit PCM WAV laid out byte by byte; dataSize overrides the stated data size.
QByteArray makeWav(int rate, int chans, const std::vector<std::int16_t>& samples, std::int64_t dataSize = -1)
{
    return riffWave(pcmFormat(rate, chans) + chunk("data", pcm(samples), dataSize));
}

std::vector<std::int16_t> sine(int rate, int chans, double seconds, double amp = 12000, double hz = 440)
{
    const auto frames = std::size_t(std::llround(rate * seconds));
    std::vector<std::int16_t> v(frames * std::size_t(chans));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < chans; ++c)
            v[i * std::size_t(chans) + std::size_t(c)] = std::int16_t(std::lrint(amp * std::sin(2 * M_PI * hz * double(i) / rate)));
    return v;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOutputMode(TOutputMode::SilentDriven);
        ASSERT_TRUE(Init(-1, kOutputRate, 0));
    }
    void TearDown() override
    {
        Free();
        SetCaptureDeviceFactory(nullptr);
        SetOutputMode(TOutputMode::Automatic);
    }
    static void pump() { QCoreApplication::processEvents(); }
};

} // namespace

TEST_F(AudioTest, InitOnceAndFreeAllowsAgain)
{
    EXPECT_FALSE(Init(-1, kOutputRate, 0));
    EXPECT_EQ(ErrorGetCode(), kErrorAlready);
    EXPECT_TRUE(OutputIsSilent());
    EXPECT_TRUE(Free());
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ(StreamCreateMemory("x", 1, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), kErrorInit);
    EXPECT_TRUE(Init(-1, kOutputRate, 0));
}

TEST_F(AudioTest, PlaybackAdvancesWithTheDrivenClockAndEndsOnce)
{
    const QByteArray wav = makeWav(22050, 1, sine(22050, 1, 1.0));
    const THandle h = StreamCreateMemory(wav.constData(), std::uint64_t(wav.size()), 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetLength(h), 44100u);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, 44100), 1.0);
    EXPECT_EQ(ChannelSeconds2Bytes(h, 0.5), 22050u);
    int ends = 0;
    ChannelSetEndSync(h, [&] { ++ends; });

    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_EQ(ChannelIsActive(h), TActive::Playing);
    AdvanceClock(500);
    EXPECT_NEAR(double(ChannelGetPosition(h)), 22050.0, 4.0);

    // Pause holds the position; playing again resumes from it.
    ASSERT_TRUE(ChannelPause(h));
    EXPECT_EQ(ChannelIsActive(h), TActive::Paused);
    AdvanceClock(300);
    EXPECT_NEAR(double(ChannelGetPosition(h)), 22050.0, 4.0);
    ASSERT_TRUE(ChannelPlay(h, false));
    AdvanceClock(250);
    EXPECT_NEAR(double(ChannelGetPosition(h)), 33075.0, 4.0);

    AdvanceClock(400);
    pump();
    EXPECT_EQ(ChannelIsActive(h), TActive::Stopped);
    EXPECT_EQ(ChannelGetPosition(h), 44100u);
    EXPECT_EQ(ends, 1);
    AdvanceClock(500);
    pump();
    EXPECT_EQ(ends, 1);

    // Playing an ended stream starts it again from its beginning.
    ASSERT_TRUE(ChannelPlay(h, false));
    AdvanceClock(100);
    EXPECT_NEAR(double(ChannelGetPosition(h)), 4410.0, 4.0);
    EXPECT_TRUE(StreamFree(h));
    EXPECT_FALSE(StreamFree(h));
    EXPECT_EQ(ErrorGetCode(), kErrorHandle);
}

TEST_F(AudioTest, LoopWrapsWithoutEndAndSeekingIsExact)
{
    const QByteArray wav = makeWav(44100, 2, sine(44100, 2, 1.0));
    const THandle h = StreamCreateMemory(wav.constData(), std::uint64_t(wav.size()), kSampleLoop);
    ASSERT_NE(h, 0u);
    int ends = 0;
    ChannelSetEndSync(h, [&] { ++ends; });
    ASSERT_TRUE(ChannelSetPosition(h, ChannelSeconds2Bytes(h, 0.25)));
    EXPECT_EQ(ChannelGetPosition(h), 44100u);
    EXPECT_FALSE(ChannelSetPosition(h, ChannelGetLength(h) + 4));
    EXPECT_EQ(ErrorGetCode(), kErrorPosition);
    ASSERT_TRUE(ChannelPlay(h, false));
    AdvanceClock(2000); // 0.25 s + 2 s = 2.25 s into a looped 1 s sound
    pump();
    EXPECT_NEAR(double(ChannelGetPosition(h)), 0.25 * 176400, 16.0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(ChannelIsActive(h), TActive::Playing);
    // Clearing the loop flag lets it end.
    EXPECT_EQ(ChannelFlags(h, 0, kSampleLoop), 0u);
    AdvanceClock(1000);
    pump();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ChannelIsActive(h), TActive::Stopped);
}

TEST_F(AudioTest, EndSyncIsDroppedWhenTheStreamIsFreed)
{
    const QByteArray wav = makeWav(8000, 1, sine(8000, 1, 0.05));
    const THandle h = StreamCreateMemory(wav.constData(), std::uint64_t(wav.size()), 0);
    int ends = 0;
    ChannelSetEndSync(h, [&] { ++ends; });
    ChannelPlay(h, false);
    AdvanceClock(100); // the end is queued
    StreamFree(h);
    pump();
    EXPECT_EQ(ends, 0);
}

TEST_F(AudioTest, DecodeStreamReadsEverySampleAndIsNeverMixed)
{
    const auto samples = sine(16000, 1, 0.3);
    const QByteArray wav = makeWav(16000, 1, samples);
    const THandle h = StreamCreateMemory(wav.constData(), std::uint64_t(wav.size()), kStreamDecode);
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(ChannelPlay(h, false));
    TChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(h, &info));
    EXPECT_EQ(info.freq, 16000u);
    EXPECT_EQ(info.chans, 1u);
    float freq = 0;
    ASSERT_TRUE(ChannelGetAttribute(h, kAttribFreq, &freq));
    EXPECT_EQ(freq, 16000.0f);
    std::vector<std::int16_t> got;
    std::int16_t buf[1000];
    while (ChannelIsActive(h) != TActive::Stopped) {
        const std::int64_t n = ChannelGetData(h, buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.insert(got.end(), buf, buf + n / 2);
    }
    EXPECT_EQ(got, samples);
    EXPECT_EQ(ChannelGetData(h, buf, sizeof buf), -1);
}

TEST_F(AudioTest, FileSliceIsPlayedAndBoundsAreChecked)
{
    QTemporaryDir dir;
    const QByteArray wav = makeWav(22050, 1, sine(22050, 1, 0.5));
    QFile f(dir.filePath("pack.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'x'));
    f.write(wav);
    f.write(QByteArray(300, 'y'));
    f.close();
    const THandle h = StreamCreateFile(f.fileName(), 1000, std::uint64_t(wav.size()), 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetLength(h), 22050u);
    EXPECT_EQ(StreamCreateFile(f.fileName(), 1000, 1u << 20, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), kErrorFileOpen);
    EXPECT_EQ(StreamCreateFile(dir.filePath("missing.wav"), 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), kErrorFileOpen);
}

namespace {

// Plays a source as the player does with a sound it loaded, looping, seeking and restarting,
// through the mixer (which resamples it to the output rate).
void playThrough(const QByteArray& bytes)
{
    const THandle p = StreamCreateMemory(bytes.constData(), std::uint64_t(bytes.size()), 0);
    if (!p)
        return;
    ChannelPlay(p, false);
    AdvanceClock(120);
    ChannelFlags(p, kSampleLoop, kSampleLoop);
    ChannelSetPosition(p, ChannelGetLength(p) / 3);
    AdvanceClock(80);
    ChannelPause(p);
    ChannelPlay(p, true);
    AdvanceClock(40);
    ChannelSetPosition(p, ChannelGetLength(p) / 2);
    ChannelPlay(p, false);
    AdvanceClock(60);
    StreamFree(p);
}

} // namespace

// Damaged sources fail or decode a bounded length; none crashes or hangs, played or decoded.
TEST_F(AudioTest, DamagedSourcesFailOrReadOnlyWhatIsThere)
{
    const auto samples = sine(22050, 1, 0.2);
    const QByteArray good = makeWav(22050, 1, samples);
    auto withU16 = [&](int at, std::uint16_t v) { QByteArray b = good; b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); return b; };
    auto withU32 = [&](int at, std::uint32_t v) { QByteArray b = good; for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF); return b; };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
        std::uint64_t length; // when it opens
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), false, 0},
        {"garbage", QByteArray(500, '\x5a'), false, 0},
        {"header only, cut", good.left(30), false, 0},
        {"zero channels", withU16(22, 0), false, 0},
        {"absurd rate", withU32(24, 4000000000u), false, 0},
        {"rate of 1 Hz", withU32(24, 1), false, 0},
        {"data size lies high", makeWav(22050, 1, samples, 0x7FFFFFF0), true, std::uint64_t(samples.size() * 2)},
        {"cut inside the data", good.left(good.size() - 1000), true, std::uint64_t(samples.size() * 2 - 1000)},
        // Stereo at an odd rate, 1200 bytes of data stated and 40 present (ten frames).
        {"stereo, data size lies, a few frames", makeWav(60484, 2, sine(60484, 2, 0.0001585), 1200), true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THandle h = StreamCreateMemory(c.bytes.constData(), std::uint64_t(c.bytes.size()), kStreamDecode);
        EXPECT_EQ(h != 0, c.opens);
        if (!h)
            continue;
        std::uint64_t total = 0;
        char buf[4096];
        for (std::int64_t n; (n = ChannelGetData(h, buf, sizeof buf)) > 0;)
            total += std::uint64_t(n);
        EXPECT_EQ(total, c.length);
        StreamFree(h);
        playThrough(c.bytes);
    }
    // Each damaged file, mutated further, still fails or decodes a bounded length.
    for (const Case& c : cases) {
        if (c.bytes.isEmpty())
            continue;
        SCOPED_TRACE(c.name);
        lumora::test::runCorruption(c.bytes, 300, [](const QByteArray& bytes) {
            const THandle h = StreamCreateMemory(bytes.constData(), std::uint64_t(bytes.size()), kStreamDecode);
            if (!h)
                return;
            char buf[8192];
            for (int guard = 0; guard < 10000 && ChannelGetData(h, buf, sizeof buf) > 0; ++guard) {
            }
            StreamFree(h);
            playThrough(bytes);
        });
    }
}

TEST_F(AudioTest, MutatedWavNeverCrashesTheDecoder)
{
    const QByteArray good = makeWav(11025, 2, sine(11025, 2, 0.05));
    QElapsedTimer t;
    t.start();
    const int runs = lumora::test::runCorruption(good, 2000, [](const QByteArray& bytes) {
        const THandle h = StreamCreateMemory(bytes.constData(), std::uint64_t(bytes.size()), kStreamDecode);
        if (!h)
            return;
        char buf[8192];
        // A damaged file decodes a bounded amount: at most the cap on frames per byte.
        for (int guard = 0; guard < 10000 && ChannelGetData(h, buf, sizeof buf) > 0; ++guard) {
        }
        StreamFree(h);
    });
    EXPECT_EQ(runs, 2000);
    EXPECT_LT(t.elapsed(), 120000);
}

namespace {

struct TOpened {
    bool opened = false;
    int error = 0;
    std::uint64_t decoded = 0; // bytes of 16-bit samples read through
};

// Opens a source as a decode stream and reads it through, on a thread of its own: a parser
// that loops for good then fails the run with a message rather than hanging it (that thread
// cannot be stopped, so the process ends). The bound is far beyond what a few kilobytes take
// to open in any build; it only tells a loop from an answer.
TOpened openAndReadThrough(const QByteArray& bytes)
{
    auto done = std::make_shared<std::promise<TOpened>>();
    std::future<TOpened> answer = done->get_future();
    std::thread([bytes, done] {
        TOpened r;
        const THandle h = StreamCreateMemory(bytes.constData(), std::uint64_t(bytes.size()), kStreamDecode);
        r.opened = h != 0;
        r.error = ErrorGetCode();
        char buf[4096];
        for (std::int64_t n; h && (n = ChannelGetData(h, buf, sizeof buf)) > 0;)
            r.decoded += std::uint64_t(n);
        if (h)
            StreamFree(h);
        done->set_value(r);
    }).detach();
    if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "opening a sound source of %d bytes never returned\n", int(bytes.size()));
        std::_Exit(1);
    }
    return answer.get();
}

} // namespace

// libsndfile's chunk parser loops for good on a LIST whose sub-chunk size steps backwards.
// Such a source is refused when its chunks do not add up, and plays whole when the damage is
// only in metadata around intact samples (the player never needs the metadata).
TEST_F(AudioTest, ChunkListsThatWouldHangTheParserAreRefusedOrPassedOver)
{
    const auto samples = sine(8000, 1, 0.1);
    const QByteArray data = chunk("data", pcm(samples));
    QByteArray steppingBack("JUNK");
    put32(steppingBack, 0xFFFFFFF8u);
    // 28 bytes: the RIFF header and a LIST of 12 bytes of which 8 are there, a sub-chunk header.
    const QByteArray hang = riffWave(chunk("LIST", steppingBack, 12));
    ASSERT_EQ(hang.size(), 28);
    QByteArray cueBack("cue ");
    put32(cueBack, 0xFFFFFFF8u);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
    };
    const Case cases[] = {
        {"the 28-byte header", hang, false},
        {"a LIST stepping back, cut", riffWave(pcmFormat(8000, 1) + chunk("LIST", cueBack, 20)), false},
        {"a LIST stepping back before the format", riffWave(chunk("LIST", steppingBack) + pcmFormat(8000, 1) + data), true},
        {"a LIST stepping back after the data", riffWave(pcmFormat(8000, 1) + data + chunk("LIST", steppingBack)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TOpened r = openAndReadThrough(c.bytes);
        EXPECT_EQ(r.opened, c.opens);
        if (r.opened)
            EXPECT_EQ(r.decoded, std::uint64_t(samples.size() * 2));
        else
            EXPECT_EQ(r.error, kErrorFileForm);
    }
}

// The layouts real writers leave still play, every sample of them; chunk lists that do not
// add up are refused.
TEST_F(AudioTest, WaveChunkLayoutsOfRealWritersPlayAndBrokenOnesAreRefused)
{
    const auto samples = sine(11025, 2, 0.1);
    const QByteArray format = pcmFormat(11025, 2);
    const QByteArray bytes = pcm(samples);
    const QByteArray data = chunk("data", bytes);
    QByteArray info("INFOINAM");
    put32(info, 5);
    info.append("Tieng\0", 6); // an odd sub-chunk, padded
    QByteArray fact;
    put32(fact, std::uint32_t(samples.size() / 2));
    QByteArray shortFormat = chunk("fmt ", format.mid(8, 8));
    const std::uint64_t all = std::uint64_t(bytes.size());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
        std::uint64_t decoded;
    };
    const Case cases[] = {
        {"plain", riffWave(format + data), true, all},
        {"LIST INFO before the format", riffWave(chunk("LIST", info) + format + data), true, all},
        {"odd chunk with its pad byte", riffWave(chunk("JUNK", "odd") + format + data), true, all},
        {"odd chunk without its pad byte", riffWave(chunk("JUNK", "odd", -1, false) + format + data), true, all},
        {"fact chunk", riffWave(format + chunk("fact", fact) + data), true, all},
        {"LIST and cue after the data", riffWave(format + data + chunk("LIST", info) + chunk("cue ", QByteArray(4, '\0'))), true, all},
        {"a few stray bytes after the data", riffWave(format + data + "xyz"), true, all},
        {"RIFF size 0", riffWave(format + data, 0), true, all},
        {"data size past the end", riffWave(format + chunk("data", bytes, 0xFFFFFFFFu)), true, all},
        {"unfinished writer: both sizes at their start", riffWave(format + chunk("data", bytes, 0), 8), true, all},
        {"no format before the data", riffWave(data + format), false, 0},
        {"no data", riffWave(format + chunk("LIST", info)), false, 0},
        {"format of 8 bytes", riffWave(shortFormat + data), false, 0},
        {"chunk past the end before the data", riffWave(chunk("JUNK", "abcd", 4000) + format + data), false, 0},
        {"unprintable chunk id", riffWave(chunk("\x01\x02\x03\x04", "abcd") + format + data), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TOpened r = openAndReadThrough(c.bytes);
        EXPECT_EQ(r.opened, c.opens) << r.error;
        EXPECT_EQ(r.decoded, c.decoded);
    }
    // A file slice with metadata plays from the file as from memory.
    QTemporaryDir dir;
    QFile f(dir.filePath("pack.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray wav = riffWave(chunk("LIST", info) + format + data + chunk("LIST", info));
    f.write(QByteArray(333, 'x') + wav + QByteArray(100, 'y'));
    f.close();
    const THandle h = StreamCreateFile(f.fileName(), 333, std::uint64_t(wav.size()), kStreamDecode);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    std::uint64_t total = 0;
    char buf[4096];
    for (std::int64_t n; (n = ChannelGetData(h, buf, sizeof buf)) > 0;)
        total += std::uint64_t(n);
    EXPECT_EQ(total, all);
    StreamFree(h);
}

namespace {

// An MP3 made by the lame encoder from a WAV file of the test's; empty when lame is missing.
QByteArray encodeMp3(const QTemporaryDir& dir, const QByteArray& wav, const QString& name)
{
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (lame.isEmpty())
        return {};
    QFile in(dir.filePath(name + ".wav"));
    in.open(QIODevice::WriteOnly);
    in.write(wav);
    in.close();
    QProcess p;
    p.start(lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), in.fileName(), dir.filePath(name + ".mp3")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QFile out(dir.filePath(name + ".mp3"));
    out.open(QIODevice::ReadOnly);
    return out.readAll();
}

} // namespace

TEST_F(AudioTest, RealMp3DecodesAndPlaysToItsEnd)
{
    QTemporaryDir dir;
    const QByteArray mp3 = encodeMp3(dir, makeWav(44100, 1, sine(44100, 1, 1.5)), "tone");
    ASSERT_FALSE(mp3.isEmpty()) << "the lame encoder (scripts/setup.sh) is needed";
    const THandle h = StreamCreateFile(dir.filePath("tone.mp3"), 0, 0, kStreamPrescan);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    const double seconds = ChannelBytes2Seconds(h, ChannelGetLength(h));
    EXPECT_NEAR(seconds, 1.5, 0.06);
    int ends = 0;
    ChannelSetEndSync(h, [&] { ++ends; });
    ChannelPlay(h, false);
    AdvanceClock(1000);
    EXPECT_NEAR(ChannelBytes2Seconds(h, ChannelGetPosition(h)), 1.0, 0.01);
    AdvanceClock(700);
    pump();
    EXPECT_EQ(ends, 1);

    // Cut MP3 data decodes what is there or fails, and a mutated one never crashes.
    const THandle cut = StreamCreateMemory(mp3.constData(), std::uint64_t(mp3.size() / 2), kStreamDecode);
    if (cut) {
        EXPECT_LT(ChannelBytes2Seconds(cut, ChannelGetLength(cut)), 1.6);
        StreamFree(cut);
    }
    lumora::test::runCorruption(mp3.left(3000), 300, [](const QByteArray& bytes) {
        const THandle m = StreamCreateMemory(bytes.constData(), std::uint64_t(bytes.size()), kStreamDecode);
        if (!m)
            return;
        char buf[16384];
        for (int guard = 0; guard < 2000 && ChannelGetData(m, buf, sizeof buf) > 0; ++guard) {
        }
        StreamFree(m);
    });
}

TEST_F(AudioTest, RecordingDeliversFixedBuffersAndNothingAfterStop)
{
    // 0.75 s at 22050 Hz handed over in odd buffers of 1000 frames.
    const QByteArray wav = makeWav(22050, 1, sine(22050, 1, 0.75));
    TWaveCaptureDevice* device = nullptr;
    SetCaptureDeviceFactory([&] {
        auto d = std::make_unique<TWaveCaptureDevice>(wav, 1000);
        device = d.get();
        return d;
    });
    ASSERT_TRUE(RecordInit(-1));
    std::vector<std::uint32_t> lengths;
    const THandle rec = RecordStart(22050, 1, 0, [&](THandle, const void*, std::uint32_t len) {
        lengths.push_back(len);
        return true;
    });
    ASSERT_NE(rec, 0u);
    ASSERT_NE(device, nullptr);
    for (int i = 0; i < 8; ++i)
        device->Pump();
    // 8000 frames so far: three whole buffers of 2205 frames.
    ASSERT_EQ(lengths.size(), 3u);
    for (std::uint32_t l : lengths)
        EXPECT_EQ(l, 2205u * 2);
    EXPECT_EQ(ChannelIsActive(rec), TActive::Playing);
    ASSERT_TRUE(ChannelStop(rec));
    EXPECT_FALSE(device->Pump());
    EXPECT_EQ(lengths.size(), 3u);
    EXPECT_TRUE(StreamFree(rec));
    EXPECT_EQ(RecordStart(22050, 2, 0, [](THandle, const void*, std::uint32_t) { return true; }), 0u)
        << "a device whose channel count differs does not start";
}

TEST_F(AudioTest, NoCaptureDeviceSaysSo)
{
    RecordFree();
    SetCaptureDeviceFactory(nullptr);
    if (RecordInit(-1)) {
        RecordFree();
        GTEST_SKIP() << "this machine has a capture device";
    }
    EXPECT_EQ(ErrorGetCode(), kErrorDriver);
    EXPECT_FALSE(ErrorText().isEmpty());
    EXPECT_EQ(RecordStart(22050, 1, 0, [](THandle, const void*, std::uint32_t) { return true; }), 0u);
}

// The silent sink on the real clock, as a headless machine runs it: a short sound ends in
// about its own time, and the caller never waits for it.
TEST(AudioRealTime, SilentSinkEndsASoundInRealTime)
{
    SetOutputMode(TOutputMode::Silent);
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    const QByteArray wav = makeWav(22050, 1, sine(22050, 1, 0.3));
    const THandle h = StreamCreateMemory(wav.constData(), std::uint64_t(wav.size()), 0);
    ASSERT_NE(h, 0u);
    int ends = 0;
    ChannelSetEndSync(h, [&] { ++ends; });
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(ChannelPlay(h, false));
    // Playing returns while the sound still plays: nothing waits for it.
    EXPECT_EQ(ChannelIsActive(h), TActive::Playing);
    while (ends == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_EQ(ChannelIsActive(h), TActive::Stopped);
    Free();
    SetOutputMode(TOutputMode::Automatic);
}
