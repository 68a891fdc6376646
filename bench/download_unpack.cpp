// Downloading a 200 MB ZIP archive of 12800 small files (16 KiB of random bytes each, stored)
// from python's http.server on the loopback into a file, then unpacking it file by file into
// an empty folder: our worker (HEAD, then GET streamed to the file) and unpacker (every entry
// checked first, each written under a temporary name and renamed), beside a peer that does
// the same work plainly: one GET with Qt's client streamed to the file, then libzip's
// entry-by-entry extraction without checks. Both read the archive through the page cache.
// The RSS counters show the resident memory the process gained during the case: flat means
// the body was streamed, never held.
//
// Run with random interleaving and repetitions:
//   bench_download --benchmark_enable_random_interleaving=true --benchmark_repetitions=5
// The archive (200 MB) and the unpacked files live in a temporary folder removed at exit.
#include "platform/net/http_download.h"
#include "services/zip_unpack.h"

#include "support/loopback_http.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <vector>

namespace {

QString g_dir;
QString g_url;
constexpr std::int64_t kArchiveBytes = 12800LL * 16384;

std::int64_t rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void clearFolder(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

void ours(benchmark::State& state)
{
    const QString zip = g_dir + QStringLiteral("/work/dwnfile.zip");
    const QString out = g_dir + QStringLiteral("/work/out");
    std::int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearFolder(out);
        const std::int64_t before = rssKiB();
        state.ResumeTiming();
        QFile file(zip);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QObject context;
        bool done = false, ok = false;
        auto d = lumora::net::THttpDownload::Create(g_url, &file, &context);
        d->OnDone = [&](const lumora::net::TDownloadResult& r) {
            done = true;
            ok = r.Success;
        };
        d->Start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        file.close();
        const auto r = lumora::services::UnpackZip(zip, out, false, nullptr);
        if (!ok || !r.Success)
            state.SkipWithError("download or unpack failed");
        state.PauseTiming();
        grown = std::max(grown, rssKiB() - before);
        state.ResumeTiming();
    }
    state.counters["rss_grown_MiB"] = double(grown) / 1024;
    state.SetBytesProcessed(state.iterations() * kArchiveBytes);
}

void peer(benchmark::State& state)
{
    const QString zip = g_dir + QStringLiteral("/work/peer.zip");
    const QString out = g_dir + QStringLiteral("/work/out");
    std::int64_t grown = 0;
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        clearFolder(out);
        const std::int64_t before = rssKiB();
        state.ResumeTiming();
        QFile file(zip);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QNetworkAccessManager nam;
        QNetworkRequest req{QUrl(g_url)};
        req.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply* reply = nam.get(req);
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        file.write(reply->readAll());
        const bool ok = reply->error() == QNetworkReply::NoError;
        delete reply;
        file.close();
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
        bool unpacked = z != nullptr;
        const zip_int64_t n = z ? zip_get_num_entries(z, 0) : 0;
        for (zip_int64_t i = 0; unpacked && i < n; ++i) {
            zip_file_t* in = zip_fopen_index(z, zip_uint64_t(i), 0);
            QFile target(out + u'/' + QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0)));
            unpacked = in && target.open(QIODevice::WriteOnly);
            for (zip_int64_t got; unpacked && (got = zip_fread(in, buffer.data(), buffer.size())) > 0;)
                target.write(buffer.data(), got);
            if (in)
                zip_fclose(in);
        }
        if (z)
            zip_discard(z);
        if (!ok || !unpacked)
            state.SkipWithError("peer download or unpack failed");
        state.PauseTiming();
        grown = std::max(grown, rssKiB() - before);
        state.ResumeTiming();
    }
    state.counters["rss_grown_MiB"] = double(grown) / 1024;
    state.SetBytesProcessed(state.iterations() * kArchiveBytes);
}

BENCHMARK(ours)->Name("download_unpack_200MB/lumora")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(peer)->Name("download_unpack_200MB/plain_qt_libzip")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    QDir().mkpath(g_dir + QStringLiteral("/served"));
    QDir().mkpath(g_dir + QStringLiteral("/work"));
    // The archive is written by python in its own process, so its making leaves no trace in
    // this process's memory.
    QProcess make;
    make.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import os,sys,zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED) as z:\n"
                               "  for i in range(12800): z.writestr('w%05d.bin'%i, os.urandom(16384))\n"),
                g_dir + QStringLiteral("/served/pack.zip")});
    if (!make.waitForFinished(600000) || make.exitCode() != 0) {
        std::fprintf(stderr, "making the archive failed\n");
        return 1;
    }
    lumora::test::TStaticHttpServer http(g_dir + QStringLiteral("/served"));
    if (http.Port() == 0) {
        std::fprintf(stderr, "python3's http.server did not start\n");
        return 1;
    }
    g_url = http.BaseUrl() + QStringLiteral("pack.zip");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
