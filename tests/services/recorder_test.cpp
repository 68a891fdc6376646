// The recorder fed by a capture device that plays a WAV made here: the silence rule after
// speech and without speech, the WAV it leaves, level tests, peaks, and no device at all.
#include "services/recorder.h"
#include "services/wave_sound.h"

#include "sound_fixture.h"

#include "platform/audio/capture.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace lumora;
using namespace lumora::services;
using namespace lumora::services::testing;

namespace {

constexpr int kRate = 22050;
constexpr int kBuffer = 2205; // frames of one 100 ms buffer

// Buffers of constant level: each entry is an amplitude for one 100 ms buffer.
QByteArray levels(const std::vector<double>& amps)
{
    std::vector<std::int16_t> v;
    for (double a : amps)
        tone(v, kRate, 0.1, a);
    return makeWav(kRate, 1, v);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { audio::RecordFree(); }
    void TearDown() override
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }
    // Devices hand over 1000 frames at a time, so the library has to re-chunk them. The
    // library frees the devices it opens; the test's device outlives them (to show that a
    // buffer it hands over after the stop goes nowhere).
    struct Forward : audio::ICaptureDevice {
        audio::TWaveCaptureDevice* target;
        explicit Forward(audio::TWaveCaptureDevice* t) : target(t) {}
        bool Start(int rate, int chans, std::function<void(const std::int16_t*, int)> sink) override
        {
            return target->Start(rate, chans, std::move(sink));
        }
        void Stop() override { target->Stop(); }
    };
    void feed(const QByteArray& wav)
    {
        owned = std::make_unique<audio::TWaveCaptureDevice>(wav, 1000);
        device = owned.get();
        audio::SetCaptureDeviceFactory([this] { return std::make_unique<Forward>(device); });
    }
    // Pumps the device one buffer at a time, letting the silence rule run after each.
    void run(TBassRecorder& r, int maxPumps = 100000)
    {
        for (int i = 0; i < maxPumps && r.Recording() && device && device->Pump(); ++i)
            pump();
        pump();
    }
    std::unique_ptr<audio::TWaveCaptureDevice> owned;
    audio::TWaveCaptureDevice* device = nullptr;
};

struct Log {
    std::vector<std::string> events;
    int peaks = 0;
    void attach(TBassRecorder& r)
    {
        r.OnPeakChanged = [this](ui::TObject*) { ++peaks; };
        r.OnStop = [this](ui::TObject*) { events.push_back("stop"); };
        r.OnLongSilent = [this](ui::TObject*) { events.push_back("long silent"); };
        r.OnSilentWarning = [this](ui::TObject*, bool show) { events.push_back(show ? "warning on" : "warning off"); };
    }
};

} // namespace

TEST_F(RecorderTest, SpeechThenSilenceEndsTheTakeByTheRule)
{
    // Quiet (level 1) for 3 buffers; speech alternating 40 % and 60 % for 12 buffers (each
    // rise resets the count); then quiet: the 17th quiet buffer ends the take.
    std::vector<double> amps(3, 400);
    for (int i = 0; i < 12; ++i)
        amps.push_back(i % 2 == 0 ? 0.40 * 32536 : 0.60 * 32536);
    amps.insert(amps.end(), 40, 400);
    feed(levels(amps));
    TBassRecorder r;
    ASSERT_TRUE(r.RecordingAvailable());
    Log log;
    log.attach(r);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(&stream, kRate, 16, 1));
    EXPECT_TRUE(r.Recording());
    run(r);
    EXPECT_FALSE(r.Recording());
    EXPECT_EQ(log.events, std::vector<std::string>{"stop"});
    EXPECT_EQ(log.peaks, 32);
    EXPECT_EQ(stream.size(), 44 + 32 * kBuffer * 2);

    // The stream is a WAV whose sizes tell the truth.
    const QByteArray bytes = stream.data();
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(readLE32(bytes, 4), std::uint32_t(bytes.size() - 8));
    EXPECT_EQ(readLE32(bytes, 16), 16u);
    EXPECT_EQ(readLE32(bytes, 24), std::uint32_t(kRate));
    EXPECT_EQ(readLE32(bytes, 28), std::uint32_t(kRate * 2));
    EXPECT_EQ(readLE32(bytes, 40), std::uint32_t(bytes.size() - 44));
    EXPECT_EQ(stream.pos(), 0);
    TWaveStream w(&stream);
    ASSERT_TRUE(w.Open(false));
    EXPECT_EQ(w.DataSize(), bytes.size() - 44);
    EXPECT_EQ(w.FormatSize(), 16u);

    // A buffer the device hands over after the stop never reaches the stream.
    EXPECT_FALSE(device->Pump());
    EXPECT_EQ(stream.size(), bytes.size());
}

TEST_F(RecorderTest, NeverSpeakingGivesUpAfterTheLongSilenceCount)
{
    feed(levels(std::vector<double>(130, 400)));
    TBassRecorder r;
    Log log;
    log.attach(r);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(&stream, kRate, 16, 1));
    run(r);
    EXPECT_EQ(log.events, (std::vector<std::string>{"long silent", "warning on"}));
    EXPECT_EQ(log.peaks, 101);
    EXPECT_EQ(stream.size(), 44 + 101 * kBuffer * 2);
    EXPECT_EQ(readLE32(stream.data(), 40), std::uint32_t(101 * kBuffer * 2));

    // The next take starts afresh: its first quiet buffers do not end it at once.
    log.events.clear();
    log.peaks = 0;
    QBuffer second;
    second.open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(&second, kRate, 16, 1));
    for (int i = 0; i < 25 && device->Pump(); ++i)
        pump();
    EXPECT_TRUE(r.Recording());
    EXPECT_TRUE(log.events.empty());
    r.StopRecording(true);
    EXPECT_EQ(log.events, std::vector<std::string>{"stop"});
    EXPECT_EQ(readLE32(second.data(), 4), std::uint32_t(second.size() - 8));
}

TEST_F(RecorderTest, LevelTestMeasuresWithoutWritingAndNeverStops)
{
    feed(levels(std::vector<double>(150, 400)));
    TBassRecorder r;
    Log log;
    log.attach(r);
    ASSERT_TRUE(r.TestRecorder(kRate, 16, 1));
    EXPECT_TRUE(r.Testing());
    run(r);
    EXPECT_TRUE(r.Recording());
    EXPECT_EQ(log.peaks, 150);
    EXPECT_TRUE(log.events.empty());
    EXPECT_NEAR(r.PeakLevel(), 400 / 32536.0, 0.001);
    r.StopTesting();
    EXPECT_FALSE(r.Testing());
    EXPECT_FALSE(r.Recording());
}

TEST_F(RecorderTest, StartRefusesWhatItCannotRecordHonestly)
{
    feed(levels({400, 400}));
    TBassRecorder r;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_FALSE(r.StartRecording(&stream, kRate, 8, 1)) << "the device records 16-bit samples only";
    EXPECT_FALSE(r.StartRecording(nullptr, kRate, 16, 1));
    EXPECT_FALSE(r.StartRecording(&stream, 44100, 16, 1)) << "the device cannot start at that rate";
    EXPECT_FALSE(r.Recording());
    // A stream that stops at fewer than 5 bytes keeps its header values.
    QBuffer tiny;
    tiny.open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(&tiny, kRate, 16, 1));
    r.StopRecording(false);
    EXPECT_EQ(readLE32(tiny.data(), 4), 36u);
    EXPECT_EQ(readLE32(tiny.data(), 40), 0u);
}

// Every recording start opens a device of its own: a take left running when the next one
// starts would go on writing into its stream.
TEST_F(RecorderTest, StartingAgainCompletesTheRunningTakeFirst)
{
    std::vector<std::unique_ptr<audio::TWaveCaptureDevice>> devices;
    std::vector<audio::TWaveCaptureDevice*> opened;
    const QByteArray wav = levels(std::vector<double>(10, 0.5 * 32536));
    audio::SetCaptureDeviceFactory([&] {
        devices.push_back(std::make_unique<audio::TWaveCaptureDevice>(wav, 1000));
        opened.push_back(devices.back().get());
        return std::make_unique<Forward>(devices.back().get());
    });
    TBassRecorder r;
    auto first = std::make_unique<QBuffer>();
    first->open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(first.get(), kRate, 16, 1));
    ASSERT_EQ(opened.size(), 1u);
    for (int i = 0; i < 5; ++i)
        opened[0]->Pump();
    pump();
    QBuffer second;
    second.open(QIODevice::ReadWrite);
    ASSERT_TRUE(r.StartRecording(&second, kRate, 16, 1));
    // The first take is complete and forgotten: its sizes tell the truth, and its device
    // hands nothing over any more.
    const QByteArray firstBytes = first->data();
    EXPECT_EQ(readLE32(firstBytes, 4), std::uint32_t(firstBytes.size() - 8));
    EXPECT_EQ(readLE32(firstBytes, 40), std::uint32_t(firstBytes.size() - 44));
    first.reset();
    EXPECT_FALSE(opened[0]->Pump());
    ASSERT_EQ(opened.size(), 2u);
    for (int i = 0; i < 5; ++i)
        opened[1]->Pump();
    pump();
    // A level test started over the second take completes it too.
    ASSERT_TRUE(r.TestRecorder(kRate, 16, 1));
    EXPECT_EQ(readLE32(second.data(), 40), std::uint32_t(second.size() - 44));
    EXPECT_EQ(second.size(), 44 + 5000 / kBuffer * kBuffer * 2);
    EXPECT_FALSE(opened[1]->Pump());
    r.StopTesting();
    EXPECT_FALSE(r.Recording());
}

TEST_F(RecorderTest, PeakOfABuffer)
{
    struct Case {
        const char* name;
        std::vector<std::int16_t> samples;
        double peak;
    };
    std::vector<std::int16_t> fullSine;
    for (int i = 0; i < 2205; ++i)
        fullSine.push_back(std::int16_t(std::lrint(32767 * std::sin(2 * M_PI * i / 4.0))));
    const std::vector<Case> cases = {
        {"full-scale sine", fullSine, 32767 / 32536.0},
        {"only -32768 is loud", {100, -32768, -2000, 300}, 2000 / 32536.0},
        {"silence", {0, 0, 0}, 0.0},
        {"empty", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RecordSoundMonitorPeak(c.samples.data(), c.samples.size()), c.peak);
    }
}

TEST_F(RecorderTest, NoCaptureDeviceSaysSoClearly)
{
    audio::SetCaptureDeviceFactory(nullptr);
    TBassRecorder r;
    if (r.RecordingAvailable())
        GTEST_SKIP() << "this machine has a capture device";
    EXPECT_FALSE(r.LastError().isEmpty());
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_FALSE(r.StartRecording(&stream, kRate, 16, 1));
    EXPECT_FALSE(r.TestRecorder(kRate, 16, 1));
    EXPECT_EQ(stream.size(), 0);
}
