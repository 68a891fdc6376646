// Decoding a 3-minute MP3 to 16-bit PCM through the sound library beside libmpg123 called
// directly on the same file (both from the page cache, both to 16-bit interleaved samples
// in the source's rate and channels), and the latency from playing a stream to the first
// mixed block that carries it on the real-time silent sink.
//
// The MP3 (a 44100 Hz stereo melody of tones and noise, 128 kbit/s) is made at start-up by
// the lame encoder the setup script installs. Run with random interleaving and repetitions:
//   bench_audio --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
#include "platform/audio/audio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mpg123.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

// Path inside the temporary folder that main owns; set before the benchmarks run, and the file
// exists only until main returns.
QString g_mp3;
QByteArray g_wavShort;

// Builds a 44-byte header followed by the samples. The input is already interleaved, so its size
// counts samples of both channels: half a second of 44100 Hz stereo is 44100 values and 88200 data
// bytes.
QByteArray wavBytes(int rate, int chans, const std::vector<std::int16_t>& s)
{
    QByteArray b;
    // Writes the low byte first whatever the host's byte order, as RIFF requires; put32 relies on
    // this for both of its halves.
    auto put16 = [&](std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v & 0xFFFF)); put16(std::uint16_t(v >> 16)); };
    const auto bytes = std::uint32_t(s.size() * 2);
    b.append("RIFF");
    // The RIFF size leaves out its own 8-byte head: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data head make 36.
    put32(36 + bytes);
    b.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(std::uint16_t(chans));
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate * chans * 2));
    put16(std::uint16_t(chans * 2));
    put16(16);
    b.append("data");
    put32(bytes);
    for (std::int16_t v : s)
        put16(std::uint16_t(v));
    return b;
}

std::vector<std::int16_t> melody(int rate, double seconds)
{
    // The fixed seed gives the same noise on each run, so timings of separate runs compare the
    // same input.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 600);
    const auto frames = std::size_t(rate * seconds);
    std::vector<std::int16_t> v(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The pitch rises a semitone every quarter second and starts over after 12 steps: at t =
        // 1.3, int(5.2) is step 5, about 293.7 Hz.
        const double hz = 220.0 * std::pow(2.0, double(int(t * 4) % 12) / 12.0);
        // The two tones reach at most 12000 together, so the noise would have to pass 34 standard
        // deviations to leave the 16-bit range; hence no clamp.
        const double x = 9000 * std::sin(2 * M_PI * hz * t) + 3000 * std::sin(2 * M_PI * 3 * hz * t) + noise(rng);
        v[2 * i] = std::int16_t(std::lrint(x));
        v[2 * i + 1] = std::int16_t(std::lrint(0.8 * x));
    }
    return v;
}

// Opening and freeing the stream are inside the timed loop, as they are for the mpg123 peer.
void BM_DecodeMp3_Library(benchmark::State& state)
{
    std::vector<char> buf(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const lumora::audio::THandle h = lumora::audio::StreamCreateFile(g_mp3, 0, 0, lumora::audio::kStreamDecode);
        if (!h) {
            state.SkipWithError("the stream did not open");
            return;
        }
        // Reset on each pass so that the counter shows the size of one decode, not the sum of all;
        // 180 seconds of this format is about 31.8 MB.
        bytes = 0;
        for (std::int64_t n; (n = lumora::audio::ChannelGetData(h, buf.data(), std::uint32_t(buf.size()))) > 0;)
            bytes += n;
        lumora::audio::StreamFree(h);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pcm_MB"] = double(bytes) / 1e6;
}

void BM_DecodeMp3_Mpg123(benchmark::State& state)
{
    std::vector<unsigned char> buf(1 << 16);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        int err = 0;
        mpg123_handle* m = mpg123_new(nullptr, &err);
        // Gapless decoding trims the encoder's delay and padding, where the file records them,
        // from the output.
        mpg123_param(m, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        if (mpg123_open(m, QFile::encodeName(g_mp3).constData()) != MPG123_OK) {
            mpg123_delete(m);
            state.SkipWithError("mpg123 did not open the file");
            return;
        }
        long rate = 0;
        int chans = 0, enc = 0;
        mpg123_getformat(m, &rate, &chans, &enc);
        // Clearing the format table and allowing a single entry pins the output to 16-bit at the
        // source's own rate and channels, so these must be read first.
        mpg123_format_none(m);
        mpg123_format(m, rate, chans, MPG123_ENC_SIGNED_16);
        bytes = 0;
        size_t done = 0;
        // The last read can return an end status together with bytes; the test on done lets the
        // body count them before it breaks out.
        for (int r; (r = mpg123_read(m, buf.data(), buf.size(), &done)) == MPG123_OK || r == MPG123_NEW_FORMAT || done > 0;) {
            bytes += std::int64_t(done);
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(m);
        mpg123_delete(m);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pcm_MB"] = double(bytes) / 1e6;
}

// From ChannelPlay to the first mixed block in which the stream is heard.
void BM_PlayToFirstSamples(benchmark::State& state)
{
    std::atomic<bool> heard{false};
    std::atomic<std::int64_t> when{0};
    // Keeps the time of the first audible block only. The time is stored before the flag, so a
    // loop that sees heard set also reads the matching time.
    lumora::audio::SetMixObserver([&](int, bool audible) {
        if (audible && !heard.load()) {
            when = std::chrono::steady_clock::now().time_since_epoch().count();
            heard = true;
        }
    });
    const lumora::audio::THandle h = lumora::audio::StreamCreateMemory(g_wavShort.constData(), std::uint64_t(g_wavShort.size()), 0);
    for (auto _ : state) {
        // Must be cleared before the stream is played, or the wait would end at once with the
        // previous pass's time.
        heard = false;
        const auto start = std::chrono::steady_clock::now();
        lumora::audio::ChannelPlay(h, true);
        while (!heard)
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(when.load()));
        // The end is the time taken in the observer, so neither the delay of the yielding loop nor
        // ChannelStop is counted.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        lumora::audio::ChannelStop(h);
    }
    lumora::audio::StreamFree(h);
    // The observer refers to this function's locals, so it has to be removed before they go out of
    // scope.
    lumora::audio::SetMixObserver(nullptr);
}

} // namespace

BENCHMARK(BM_DecodeMp3_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp3_Mpg123)->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark use the values given to SetIterationTime instead of the duration
// of the whole loop body.
BENCHMARK(BM_PlayToFirstSamples)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (lame.isEmpty()) {
        std::fprintf(stderr, "the lame encoder is needed (scripts/setup.sh)\n");
        return 1;
    }
    {
        // The inner scope closes the file, which flushes it, before lame is started on it.
        QFile wav(dir.filePath(QStringLiteral("melody.wav")));
        wav.open(QIODevice::WriteOnly);
        wav.write(wavBytes(44100, 2, melody(44100, 180)));
    }
    QProcess enc;
    enc.start(lame, {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                     dir.filePath(QStringLiteral("melody.wav")), dir.filePath(QStringLiteral("melody.mp3"))});
    // A failed start, a run longer than five minutes and a non-zero exit code all end here.
    if (!enc.waitForFinished(300000) || enc.exitCode() != 0) {
        std::fprintf(stderr, "encoding the MP3 failed\n");
        return 1;
    }
    g_mp3 = dir.filePath(QStringLiteral("melody.mp3"));
    g_wavShort = wavBytes(44100, 2, melody(44100, 0.5));

    lumora::audio::SetOutputMode(lumora::audio::TOutputMode::Silent);
    // The library must be up before any benchmark runs, and Free comes only after the last one.
    if (!lumora::audio::Init(-1, lumora::audio::kOutputRate, 0))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lumora::audio::Free();
    return 0;
}
