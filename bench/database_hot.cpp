// The table engine's bulk paths beside SQLite doing the same work on the same rows, each at
// several sizes so that its growth shows (the per-record figure should stay flat):
//   - appending records into a new file (an import), and editing records of an open table;
//   - opening a table with its index (its entries read as the seek needs them), then one seek;
//   - building an index over the table;
//   - moving a table that has a relation set (each move seeks the related table).
// Rows: an 8-bit word of up to 15 letters (unique, in random order) and a 32-bit count.
// SQLite has its fast set-up (file mapped, a page cache that holds the file), one
// transaction per bulk change, and an index with NOCASE where the table's index ignores case.

#include "database/odf_file.h"
#include "database/odf_index.h"
#include "database/odf_structure.h"

#include "sqlite_peer.h"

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

using lumora::bench::check;
using lumora::bench::exec;
using lumora::bench::openSqlite;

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

// ---- opening a table with its index and one seek ----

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

// ---- archives: opening one and seeking in its stored key order ----
// The archive is made from the fixture's table with its word index active; the peer of a
// seek in it is the same seek in the table through its index.

QString archiveOf(int n)
{
    static std::map<int, QString> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    const Fixture& f = fixture(n);
    const QString path = fileFor("words", n, "oda");
    TODFFile t(f.table, kOdfReadOnly);
    check(t.SetIndex(f.index, true) && t.CreateArchive(path), "archive");
    return made.emplace(n, path).first->second;
}

void BM_ArchiveOpenSeek(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = archiveOf(n);
    const std::string& last = words(n).back();
    for (auto _ : state) {
        TODFFile a(path, kOdfReadOnly);
        if (!a.Archived() || a.SeekAnsi(QByteArrayView(last.data(), qsizetype(last.size()))) <= 0)
            state.SkipWithError("archive open or seek failed");
    }
}

template <bool archived>
void seekWords(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Fixture& f = fixture(n);
    std::unique_ptr<TODFFile> t;
    if (archived) {
        t = std::make_unique<TODFFile>(archiveOf(n), kOdfReadOnly);
    } else {
        t = std::make_unique<TODFFile>(f.table, kOdfReadOnly);
        check(t->SetIndex(f.index, true), "index");
    }
    const auto& w = words(n);
    const auto positions = editPositions(n);
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        const std::string& word = w[positions[i++ % positions.size()] - 1];
        misses += t->SeekAnsi(QByteArrayView(word.data(), qsizetype(word.size()))) <= 0;
    }
    if (misses)
        state.SkipWithError("a seek missed");
}

void BM_ArchiveSeek(benchmark::State& state) { seekWords<true>(state); }
void BM_TableSeek(benchmark::State& state) { seekWords<false>(state); }

// ---- memos: chained blocks, inflated on reading ----
// n records with a memo each, 8 KB of text compressed with zlib (as the compressed text kinds
// keep it), of which the odd records' are read. "chained": those were written after their
// 1 KB memos were freed, so each lies in a chain of freed blocks; "whole": written into an
// empty memo file, one block each.
// The peer keeps the same compressed bytes as a blob column and inflates them the same way.

QByteArray memoText(int i)
{
    // Words drawn at random, so that the text compresses about as a lesson's text does
    // (to a third or so) and its compressed form spans several 1 KB blocks.
    static const char* const kWords[] = {
        "hoc", "tieng", "Anh", "moi", "ngay", "doc", "to", "viet", "lai", "cau", "bai", "tap",
        "nghe", "noi", "tu", "vung", "ngu", "phap", "thi", "hien", "tai", "qua", "khu", "tuong",
        "lai", "danh", "dong", "tinh", "trang", "the", "gioi", "nha", "truong", "ban", "be", "gia",
        "dinh", "cong", "viec", "du", "lich", "an", "uong", "mua", "sam", "thoi", "tiet", "suc",
        "khoe", "the", "thao"};
    Lcg rng{std::uint64_t(i) + 1};
    QByteArray text;
    while (text.size() < 8192) {
        text += kWords[rng.next() % std::size(kWords)];
        text += rng.next() % 9 == 0 ? ". " : " ";
    }
    text.truncate(8192);
    return qCompress(text);
}

struct MemoFixture {
    QString table;
    QString db;
};

const MemoFixture& memos(int n, bool chained)
{
    static std::map<std::pair<int, bool>, MemoFixture> made;
    auto it = made.find({n, chained});
    if (it != made.end())
        return it->second;
    MemoFixture m{fileFor(chained ? "memo-chained" : "memo-whole", n, "odf"), fileFor("memo", n, "sqlite")};
    QFile::remove(m.table);
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftLongInt, "ID");
    st->Add(ftMemo, "BODY");
    st->UpdatePosition();
    {
        TODFFile t(m.table, std::move(st));
        check(t.odfState == 0, "memo table");
        for (int i = 0; i < n; ++i) {
            check(t.AppendBlank(), "memo append");
            t.setFl("ID", i);
            if (chained)
                check(t.SaveToMemo("BODY", QByteArray(1024, char('a' + i % 26)), mkData) == 0, "small memo");
        }
        if (chained) {
            // Free the memos of the odd records (each freed block lies between two in use),
            // then write the odd records' real memos into those 1 KB blocks.
            for (std::uint32_t r = 1; r <= std::uint32_t(n); r += 2) {
                t.Go(r);
                check(t.DeleteMemo("BODY"), "memo delete");
            }
        }
        for (std::uint32_t r = 1; r <= std::uint32_t(n); r += 2) {
            t.Go(r);
            check(t.SaveToMemo("BODY", memoText(int(r)), mkData) == 0, "memo");
        }
        for (std::uint32_t r = 2; r <= std::uint32_t(n); r += 2) {
            t.Go(r);
            check(t.SaveToMemo("BODY", memoText(int(r)), mkData) == 0, "memo");
        }
        check(t.Flush(), "memo flush");
    }
    if (!QFile::exists(m.db)) {
        sqlite3* db = openSqlite(m.db);
        exec(db, "CREATE TABLE m(id INTEGER, body BLOB)");
        exec(db, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO m VALUES(?1, ?2)", -1, &ins, nullptr);
        for (int r = 1; r <= n; ++r) {
            const QByteArray body = memoText(r);
            sqlite3_bind_int(ins, 1, r);
            sqlite3_bind_blob(ins, 2, body.constData(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    return made.emplace(std::make_pair(n, chained), m).first->second;
}

void BM_MemoRead_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const bool chained = state.range(1) != 0;
    TODFFile t(memos(n, chained).table, kOdfReadOnly);
    Lcg rng{3};
    // The odd records: their memos are the chained ones.
    t.Go(1);
    if (chained == t.IsMemoContiguous("BODY"))
        state.SkipWithError(chained ? "the memos were meant to be chained" : "the memos were meant to be whole");
    for (auto _ : state) {
        t.Go(1 + 2 * (rng.next() % std::uint32_t(n / 2)));
        const QByteArray text = qUncompress(t.ReadFromMemo("BODY").value_or(QByteArray()));
        if (text.size() != 8192)
            state.SkipWithError("memo not read");
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_MemoRead_Sqlite(benchmark::State& state)
{
    const int n = int(state.range(0));
    sqlite3* db = openSqlite(memos(n, false).db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT body FROM m WHERE rowid=?1", -1, &q, nullptr);
    Lcg rng{3};
    for (auto _ : state) {
        sqlite3_bind_int(q, 1, int(1 + 2 * (rng.next() % std::uint32_t(n / 2))));
        QByteArray text;
        if (sqlite3_step(q) == SQLITE_ROW)
            text = qUncompress(static_cast<const uchar*>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0));
        sqlite3_reset(q);
        if (text.size() != 8192)
            state.SkipWithError("blob not read");
        benchmark::DoNotOptimize(text.constData());
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Replacing one memo of a table whose memo file has freed blocks: the writer looks for free
// space from the start of the memo file, so the cost is measured at several sizes.
void BM_MemoReplace_Odf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const MemoFixture& m = memos(n, true);
    const QString path = fileFor("memo-replace", n, "odf");
    const QString memoPath = fileFor("memo-replace", n, "odm");
    QFile::remove(path);
    QFile::remove(memoPath);
    check(QFile::copy(m.table, path) && QFile::copy(QString(m.table).replace(".odf", ".odm"), memoPath), "memo copy");
    TODFFile t(path, kOdfReadWrite);
    Lcg rng{11};
    for (auto _ : state) {
        t.Go(1 + rng.next() % std::uint32_t(n));
        if (t.SaveToMemo("BODY", memoText(7), mkData) != 0)
            state.SkipWithError("memo not replaced");
    }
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
BENCHMARK(BM_ArchiveOpenSeek)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveSeek)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_TableSeek)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_MemoRead_Odf)->ArgNames({"n", "chained"})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoRead_Sqlite)->ArgName("n")->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoReplace_Odf)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
