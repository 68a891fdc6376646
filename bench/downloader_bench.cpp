// A 50 MiB download to disk through a scene's downloader object (kind 58), from python's
// http.server on the loopback serving a file of a temporary folder: the object is activated in
// a playing scene and the round ends when its transfer has ended (HEAD, GET streamed through
// the size cap into a save file beside the target, flushed to disk and put in its place).
// Beside it, QFile writing the same 50 MiB to a file of the same folder in 1 MiB writes,
// flushed to disk the same way (fdatasync, as the save file does) before it is closed: the
// cost of the disk write alone, so the ratio is what the transfer adds on top of it.
//
// Each round starts with both targets removed. The "peak_rss_growth_MiB" counter is the most
// resident memory the process gained over a round (the peak, VmHWM, reset before the round,
// against VmRSS before it): a download whose body were held in memory would show 50 MiB.
//
// Run with random interleaving and repetitions (wall-clock time: the transfer runs on the
// download worker and the server):
//   bench/ratios.py build-rel/bench/bench_downloader --real-time --repetitions 20
//       BM_DownloaderObjectToDisk:BM_QFileWriteToDisk   (one line)
#include "scene/core/scene.h"
#include "scene/interactive/downloader_object.h"

#include "support/loopback_http.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace lumora;

constexpr int kBlocks = 50;
constexpr qint64 kBlockBytes = 1024 * 1024;
constexpr qint64 kBodyBytes = kBlocks * kBlockBytes;

QString g_dir;
QString g_url;
// The served file is this block kBlocks times over; the peer writes the same bytes.
QByteArray g_block;

std::int64_t statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The resident memory now, with the peak set back to it.
std::int64_t resetPeakKiB()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKiB("VmRSS:");
}

struct TStage {
    scene::TDGScene scene;
    scene::TDGObjDownloader* downloader = nullptr;

    TStage()
    {
        scene.SetPathRoots({QString(), g_dir, g_dir});
        auto made = std::make_unique<scene::TDGObjDownloader>();
        downloader = made.get();
        downloader->FName = QStringLiteral("Download");
        downloader->FURL = g_url;
        downloader->FToFile = true;
        downloader->FFilename = QStringLiteral("target.bin");
        scene.AddObject(std::move(made));
        scene.BeforePlay();
        scene.SetPlaying(true);
    }
};

void BM_DownloaderObjectToDisk(benchmark::State& state)
{
    TStage stage;
    scene::TDGObjDownloader& d = *stage.downloader;
    const QString target = g_dir + QStringLiteral("/target.bin");
    std::int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        const std::int64_t before = resetPeakKiB();
        state.ResumeTiming();
        d.SetActive(false);
        d.SetActive(true);
        while (d.Downloading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.PauseTiming();
        grown = std::max(grown, statusKiB("VmHWM:") - before);
        if (!d.FSuccess || QFileInfo(target).size() != kBodyBytes)
            state.SkipWithError("the download failed or is not whole");
        // The ended transfer is freed by a queued call.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MiB"] = double(grown) / 1024;
    state.SetBytesProcessed(state.iterations() * kBodyBytes);
}

void BM_QFileWriteToDisk(benchmark::State& state)
{
    const QString target = g_dir + QStringLiteral("/peer.bin");
    std::int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        const std::int64_t before = resetPeakKiB();
        state.ResumeTiming();
        QFile file(target);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; ok && i < kBlocks; ++i)
            ok = file.write(g_block) == kBlockBytes;
        ok = ok && file.flush() && ::fdatasync(file.handle()) == 0;
        file.close();
        state.PauseTiming();
        grown = std::max(grown, statusKiB("VmHWM:") - before);
        if (!ok || QFileInfo(target).size() != kBodyBytes)
            state.SkipWithError("the write failed");
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MiB"] = double(grown) / 1024;
    state.SetBytesProcessed(state.iterations() * kBodyBytes);
}

BENCHMARK(BM_DownloaderObjectToDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_QFileWriteToDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_dir = QDir(dir.path()).canonicalPath();
    const QString served = g_dir + QStringLiteral("/served");
    QDir().mkpath(served);
    g_block.resize(kBlockBytes);
    std::mt19937 random(58);
    for (char& c : g_block)
        c = char(random() & 0xFF);
    {
        QFile file(served + QStringLiteral("/body.bin"));
        bool ok = file.open(QIODevice::WriteOnly);
        for (int i = 0; ok && i < kBlocks; ++i)
            ok = file.write(g_block) == kBlockBytes;
        if (!ok) {
            std::fprintf(stderr, "writing the served file failed\n");
            return 1;
        }
    }
    test::TStaticHttpServer http(served);
    if (http.Port() == 0) {
        std::fprintf(stderr, "python3's http.server did not start\n");
        return 1;
    }
    g_url = http.BaseUrl() + QStringLiteral("body.bin");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
