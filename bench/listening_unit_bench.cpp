// Opening a listening unit file and reading every block of every task, beside reading the same
// file's bytes with QFile (the floor: one open and one read of the whole file, the least any
// reader of it does).
//
// The unit: 40 tasks in two parts, each task with the blocks a unit of the course carries: a
// 180 KB sound track, a 12 KB name sound, a 6 KB script document, a 3 KB sub-content, a 2 KB
// dictation and a 3 KB explanation (about 8.2 MB in all). The unit is opened afresh every
// iteration (header, title, vocabulary, parts, task table and every task's record), then
// every task is made current and its six byte blocks are read from the open file. Both sides
// read a file the system holds in its cache.

#include "lessons/listening/unit_file.h"

#include "lessons/listening/unit_file_fixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace lumora;
using namespace lumora::lessons;

namespace {

constexpr int kTasks = 40;

QByteArray filler(int size, int seed)
{
    QByteArray b(size, '\0');
    std::uint32_t s = 2463534242u + std::uint32_t(seed);
    for (char& c : b) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        c = char(s);
    }
    return b;
}

struct UnitFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Unit01.lis"));
    qint64 blockBytes = 0;
    UnitFile()
    {
        std::vector<std::optional<test::HandTask>> tasks;
        std::vector<std::int32_t> first, second;
        for (int i = 0; i < kTasks; ++i) {
            test::HandTask t{"T", "Task", i % 4, {}, 0, 0};
            const int sizes[7] = {0, 12 << 10, 6 << 10, 3 << 10, 2 << 10, 180 << 10, 3 << 10};
            for (int k = 1; k < 7; ++k) {
                t.Blocks[std::size_t(k)] = filler(sizes[k], i * 7 + k);
                blockBytes += sizes[k];
            }
            tasks.emplace_back(t);
            (i < kTasks / 2 ? first : second).push_back(i);
        }
        const QByteArray bytes = test::handUnit(QStringLiteral("At the market"),
                                                QStringLiteral("price: giá\nbargain: mặc cả"), QByteArray(),
                                                {{1, QStringLiteral("Listen"), first}, {2, QStringLiteral("Practise"), second}},
                                                tasks);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
};

UnitFile& unit()
{
    static UnitFile u;
    return u;
}

void BM_ReadUnit_Reader(benchmark::State& state)
{
    UnitFile& u = unit();
    for (auto _ : state) {
        TListeningUnitItem item;
        if (!item.OpenUnit(u.path) || item.TaskCount() != kTasks) {
            state.SkipWithError("the unit does not read");
            break;
        }
        qint64 read = 0;
        for (int i = 0; i < kTasks; ++i) {
            item.SetCurrentTaskIndex(i);
            read += item.taskGetNameSound().size() + item.taskGetContent().size()
                + item.taskGetSubContent().size() + item.taskGetDictation().size() + item.taskGetSound().size()
                + item.taskGetExplain().size();
        }
        if (read != u.blockBytes)
            state.SkipWithError("blocks missing");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * u.blockBytes);
}

void BM_ReadUnit_QFile(benchmark::State& state)
{
    UnitFile& u = unit();
    for (auto _ : state) {
        QFile f(u.path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no file");
            break;
        }
        const QByteArray all = f.readAll();
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetBytesProcessed(state.iterations() * u.blockBytes);
}

} // namespace

BENCHMARK(BM_ReadUnit_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUnit_QFile)->Unit(benchmark::kMillisecond);
