// A compiled filter formula evaluated over every record of a 100,000-record table, beside
// SQLite stepping a prepared query with the same predicate over the same rows (both tables
// are files in one temporary folder, read through the page cache).

#include "database/formula.h"
#include "database/odf_file.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstdlib>

using namespace lumora::database;

namespace {

constexpr int kRecords = 100000;

struct Tables {
    QTemporaryDir dir;
    std::unique_ptr<TODFFile> odf;
    sqlite3* db = nullptr;
    int expected = 0;

    Tables()
    {
        auto st = std::make_unique<TODFStructure>();
        st->Add(ftString, "NAME", 20);
        st->Add(ftLongInt, "COUNT");
        st->Add(ftByte, "LEVEL");
        st->Add(ftDouble, "SCORE");
        st->UpdatePosition();
        const QString path = dir.filePath("BENCH.odf");
        {
            TODFFile t(path, std::move(st));
            for (int i = 0; i < kRecords; ++i) {
                t.AppendBlank();
                t.setFs("NAME", QByteArray("word") + QByteArray::number(i));
                t.setFl("COUNT", (i * 7919) % 1000);
                t.setFb("LEVEL", std::uint8_t(i % 5));
                t.setFe("SCORE", (i % 100) / 10.0);
            }
            t.Flush();
        }
        odf = std::make_unique<TODFFile>(path, kOdfReadOnly);

        sqlite3_open(dir.filePath("bench.sqlite").toUtf8().constData(), &db);
        // The fast set-up: the file mapped (as our table is) and a page cache that holds all
        // of it, so the query reads pages from memory, never through pread.
        sqlite3_exec(db, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-262144;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE t(name TEXT, count INTEGER, level INTEGER, score REAL);"
                         "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &ins, nullptr);
        for (int i = 0; i < kRecords; ++i) {
            const QByteArray name = QByteArray("word") + QByteArray::number(i);
            sqlite3_bind_text(ins, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 2, (i * 7919) % 1000);
            sqlite3_bind_int(ins, 3, i % 5);
            sqlite3_bind_double(ins, 4, (i % 100) / 10.0);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            const bool match = (i * 7919) % 1000 > 500 && i % 5 == 3;
            expected += match ? 1 : 0;
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    ~Tables() { sqlite3_close(db); }
};

Tables& tables()
{
    static Tables t;
    return t;
}

const char* const kFormula = "(COUNT>500)&(LEVEL=3)";
const char* const kQuery = "SELECT rowid FROM t WHERE count>500 AND level=3";

void BM_FormulaFilterOverTable(benchmark::State& state)
{
    TODFFile& t = *tables().odf;
    auto f = ParseFormula(&t, QString::fromLatin1(kFormula));
    for (auto _ : state) {
        int hits = 0;
        const std::uint32_t n = t.Reccount();
        for (std::uint32_t p = 1; p <= n; ++p) {
            t.Go(p);
            double v = 0;
            f->GetNumber(v);
            hits += v > 0 ? 1 : 0;
        }
        if (hits != tables().expected) std::abort();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FormulaFilterOverTable)->Unit(benchmark::kMillisecond);

void BM_SqliteFilterOverTable(benchmark::State& state)
{
    sqlite3* db = tables().db;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &q, nullptr);
    for (auto _ : state) {
        int hits = 0;
        while (sqlite3_step(q) == SQLITE_ROW) ++hits;
        sqlite3_reset(q);
        if (hits != tables().expected) std::abort();
        benchmark::DoNotOptimize(hits);
    }
    sqlite3_finalize(q);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteFilterOverTable)->Unit(benchmark::kMillisecond);

// Find of the last matching record: the search as the scene scripts use it.
void BM_FindLastMatch(benchmark::State& state)
{
    TODFFile& t = *tables().odf;
    for (auto _ : state) {
        const std::uint32_t p = t.Find("(COUNT=999)&(LEVEL=4)");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_FindLastMatch)->Unit(benchmark::kMillisecond);

} // namespace
