// The table engine's bulk paths beside SQLite doing the same work on the same rows, each at
// several sizes so that its growth shows (the per-record figure should stay flat):
//   - appending records into a new file (an import), and editing records of an open table;
//   - opening a table and loading its index, then one seek;
//   - building an index over the table;
//   - moving a table that has a relation set (each move seeks the related table).
// Rows: an 8-bit word of up to 15 letters (unique, in random order) and a 32-bit count.
// SQLite has its fast set-up (file mapped, a page cache that holds the file), one
// transaction per bulk change, and an index with NOCASE where the table's index ignores case.

#include "database/odf_file.h"
#include "database/odf_index.h"
#include "database/odf_structure.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using namespace lumora::database;

namespace {

struct Lcg {
    std::uint64_t s;
    std::uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(s >> 33);
    }
};

// n unique lower-case words in a fixed random order (the first n of one sequence).
const std::vector<std::string>& words(int n)
{
    static std::map<int, std::vector<std::string>> cache;
    auto& w = cache[n];
    if (w.empty()) {
        Lcg rng{99};
        std::unordered_set<std::string> seen;
        w.reserve(size_t(n));
        while (int(w.size()) < n) {
            std::string s;
            const int len = 5 + int(rng.next() % 10);
            for (int i = 0; i < len; ++i)
                s += char('a' + rng.next() % 26);
            if (seen.insert(s).second)
                w.push_back(std::move(s));
        }
    }
    return w;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/lumora-bench-hot-XXXXXX");
    return dir;
}

QString fileFor(const char* stem, int n, const char* ext)
{
    return workDir().filePath(QStringLiteral("%1-%2.%3").arg(QLatin1String(stem)).arg(n).arg(QLatin1String(ext)));
}

std::unique_ptr<TODFStructure> wordStructure()
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, "WORD", 16);
    s->Add(ftLongInt, "COUNT");
    s->UpdatePosition();
    return s;
}

// Writes a new table of the first n words; false when the engine refused.
bool writeTable(const QString& path, int n)
{
    QFile::remove(path);
    TODFFile t(path, wordStructure());
    if (t.odfState != 0)
        return false;
    TStructItem* word = t.GetStructOfName("WORD");
    TStructItem* count = t.GetStructOfName("COUNT");
    const auto& w = words(n);
    for (int i = 0; i < n; ++i) {
        if (!t.AppendBlank())
            return false;
        word->setFs(QByteArrayView(w[size_t(i)].data(), qsizetype(w[size_t(i)].size())));
        count->setFl(i);
    }
    return t.Flush();
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::abort();
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        std::abort();
    }
}

sqlite3* openSqlite(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK, "sqlite open");
    exec(db, "PRAGMA mmap_size=1073741824");
    exec(db, "PRAGMA cache_size=-1048576");
    return db;
}

// A new database of the first n words (rowid = record number).
void writeSqlite(const QString& path, int n)
{
    QFile::remove(path);
    sqlite3* db = openSqlite(path);
    exec(db, "CREATE TABLE t(word TEXT, count INTEGER)");
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2)", -1, &ins, nullptr);
    const auto& w = words(n);
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_text(ins, 1, w[size_t(i)].data(), int(w[size_t(i)].size()), SQLITE_STATIC);
        sqlite3_bind_int(ins, 2, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The table and database of n words, made once per size.
struct Fixture {
    QString table, index, db;
};

const Fixture& fixture(int n)
{
    static std::map<int, Fixture> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    Fixture f{fileFor("words", n, "odf"), fileFor("words", n, "idx"), fileFor("words", n, "sqlite")};
    check(writeTable(f.table, n), "table");
    {
        TODFFile t(f.table, kOdfReadOnly);
        check(t.IndexOn("WORD", f.index, 0) == 0, "index");
    }
    writeSqlite(f.db, n);
    sqlite3* db = openSqlite(f.db);
    exec(db, "CREATE INDEX t_word ON t(word COLLATE NOCASE)");
    sqlite3_close(db);
    return made.emplace(n, f).first->second;
}

void perRecord(benchmark::State& state, std::int64_t records)
{
    state.SetItemsProcessed(state.iterations() * records);
}

// ---- import: appending n records into a new file ----

void BM_Append_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = fileFor("append", n, "odf");
    words(n);
    for (auto _ : state)
        if (!writeTable(path, n))
            state.SkipWithError("append failed");
    perRecord(state, n);
}

void BM_Append_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = fileFor("append", n, "sqlite");
    words(n);
    for (auto _ : state)
        writeSqlite(path, n);
    perRecord(state, n);
}

// ---- editing: 10,000 records of an open table, one field each, then a flush ----

constexpr int kEdits = 10000;

std::vector<std::uint32_t> editPositions(int n)
{
    Lcg rng{5};
    std::vector<std::uint32_t> p(kEdits);
    for (auto& v : p)
        v = 1 + rng.next() % std::uint32_t(n);
    return p;
}

void BM_Edit_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = fileFor("edit", n, "odf");
    check(writeTable(path, n), "edit table");
    const auto positions = editPositions(n);
    TODFFile t(path, kOdfReadWrite);
    TStructItem* count = t.GetStructOfName("COUNT");
    std::int32_t v = 0;
    for (auto _ : state) {
        for (std::uint32_t p : positions) {
            t.Go(p);
            count->setFl(++v);
        }
        if (!t.Flush())
            state.SkipWithError("flush failed");
    }
    perRecord(state, kEdits);
}

void BM_Edit_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = fileFor("edit", n, "sqlite");
    writeSqlite(path, n);
    const auto positions = editPositions(n);
    sqlite3* db = openSqlite(path);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "UPDATE t SET count=?1 WHERE rowid=?2", -1, &up, nullptr);
    std::int32_t v = 0;
    for (auto _ : state) {
        exec(db, "BEGIN");
        for (std::uint32_t p : positions) {
            sqlite3_bind_int(up, 1, ++v);
            sqlite3_bind_int(up, 2, int(p));
            sqlite3_step(up);
            sqlite3_reset(up);
        }
        exec(db, "COMMIT");
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
    perRecord(state, kEdits);
}

// ---- opening a table with its index (read whole into memory) and one seek ----

void BM_OpenWithIndex_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    const std::string& last = words(n).back();
    for (auto _ : state) {
        TODFFile t(f.table, kOdfReadOnly);
        if (!t.SetIndex(f.index, true) || t.SeekAnsi(QByteArrayView(last.data(), qsizetype(last.size()))) <= 0)
            state.SkipWithError("open or seek failed");
    }
}

void BM_OpenWithIndex_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    const std::string& last = words(n).back();
    for (auto _ : state) {
        sqlite3* db = openSqlite(f.db);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT count FROM t WHERE word=?1 COLLATE NOCASE", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, last.data(), int(last.size()), SQLITE_STATIC);
        if (sqlite3_step(q) != SQLITE_ROW)
            state.SkipWithError("seek failed");
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
}

// ---- building a case-insensitive index over the word ----

void BM_BuildIndex_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    TODFFile t(f.table, kOdfReadOnly);
    const QString idx = fileFor("build", n, "idx");
    for (auto _ : state) {
        if (t.IndexOn("WORD", idx, 0) != 0)
            state.SkipWithError("IndexOn failed");
        state.PauseTiming();
        t.RemoveIndex();
        state.ResumeTiming();
    }
    perRecord(state, n);
}

void BM_BuildIndex_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    sqlite3* db = openSqlite(f.db);
    for (auto _ : state) {
        exec(db, "CREATE INDEX t_build ON t(word COLLATE NOCASE)");
        state.PauseTiming();
        exec(db, "DROP INDEX t_build");
        state.ResumeTiming();
    }
    sqlite3_close(db);
    perRecord(state, n);
}

// ---- moving a table with a relation set ----
// The parent holds the words of the fixture in another order; the child is the fixture's
// table with its word index. Each move of the parent seeks the child's record with the same
// word; the peer asks SQLite for the parent row joined to its child row by word.

constexpr int kMoves = 10000;

void BM_RelationMove_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    TODFFile child(f.table, kOdfReadOnly);
    check(child.SetIndex(f.index, true), "child index");
    TODFFile parent(f.table, kOdfReadOnly);
    check(parent.SetRelation(&child, "WORD"), "relation");
    TStructItem* count = child.GetStructOfName("COUNT");
    const auto positions = editPositions(n);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < kMoves; ++i) {
            parent.Go(positions[size_t(i)]);
            sum += count->fl();
        }
        benchmark::DoNotOptimize(sum);
    }
    perRecord(state, kMoves);
}

void BM_RelationMove_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    sqlite3* db = openSqlite(f.db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT c.count FROM t AS p JOIN t AS c ON c.word = p.word COLLATE NOCASE "
                       "WHERE p.rowid=?1",
                       -1, &q, nullptr);
    const auto positions = editPositions(n);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < kMoves; ++i) {
            sqlite3_bind_int(q, 1, int(positions[size_t(i)]));
            if (sqlite3_step(q) == SQLITE_ROW)
                sum += sqlite3_column_int(q, 0);
            sqlite3_reset(q);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    perRecord(state, kMoves);
}

} // namespace

BENCHMARK(BM_Append_Odf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append_Sqlite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit_Odf)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit_Sqlite)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithIndex_Odf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWithIndex_Sqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildIndex_Odf)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex_Sqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationMove_Odf)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationMove_Sqlite)->Arg(100000)->Unit(benchmark::kMillisecond);
