// The learner's word list beside SQLite holding the same rows (day, word, meaning):
//   - adding one word to a stored list of 10,000 words: the row appended and flushed to disk
//     (AppendVocabulary on the list held open, as the word-list page holds it), beside SQLite
//     inserting the same row in its own transaction (a prepared statement, the write-ahead
//     log, the default synchronous setting: the commit reaches the disk);
//   - modifying one word (word and meaning) of the list, beside SQLite updating that row in its
//     own transaction;
//   - opening the list and reading every row (day, word, meaning as the page gets them),
//     beside SQLite opening its file and selecting every row into the same entries.
// Words: 10,000 lower-case words of 4-14 letters; meanings: Vietnamese phrases of 2-6
// syllables; days spread over two years. SQLite stores its text as UTF-16 (the entries are
// QStrings, so no conversion stands between its pages and them), maps its file and keeps a
// page cache that holds it; both sides read files the system has cached.

#include "lessons/vocabulary/word_lists.h"

#include "database/odf_file.h"
#include "database/table_component.h"

#include "sqlite_peer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace lumora;
using lessons::TVocEntry;

namespace {

using lumora::bench::check;
using lumora::bench::exec;
using lumora::bench::openSqlite;

constexpr int kWords = 10000;

struct Lcg {
    std::uint64_t s;
    std::uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(s >> 33);
    }
};

struct Word {
    QDate day;
    QString word;
    QString meaning;
};

const std::vector<Word>& words()
{
    static const std::vector<Word> w = [] {
        static const char16_t* syllables[] = {u"quả", u"táo", u"người", u"đường", u"học", u"sinh", u"nước", u"cây",
                                              u"chạy", u"nhanh", u"đẹp", u"xanh", u"lớn", u"nhỏ", u"mặt", u"trời",
                                              u"bạn", u"thân", u"viết", u"đọc", u"sách", u"vở", u"nhà", u"cửa"};
        Lcg rng{7};
        std::vector<Word> out;
        out.reserve(kWords + 100000);
        for (int i = 0; i < kWords + 100000; ++i) {
            Word x;
            x.day = QDate(2025, 1, 1).addDays(rng.next() % 730);
            const int len = 4 + int(rng.next() % 11);
            for (int k = 0; k < len; ++k)
                x.word += QChar(u'a' + char16_t(rng.next() % 26));
            const int n = 2 + int(rng.next() % 5);
            for (int k = 0; k < n; ++k) {
                if (k)
                    x.meaning += u' ';
                x.meaning += QString::fromUtf16(syllables[rng.next() % 24]);
            }
            out.push_back(std::move(x));
        }
        return out;
    }();
    return w;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-bench-words-XXXXXX"));
    return dir;
}

QString listPath(const char* stem) { return workDir().filePath(QString::fromLatin1(stem) + QStringLiteral(".odf")); }
QString sqlitePath(const char* stem) { return workDir().filePath(QString::fromLatin1(stem) + QStringLiteral(".sqlite")); }

std::unique_ptr<database::TODFObj> openList(const QString& path, database::TODFOpenMode mode)
{
    auto obj = std::make_unique<database::TODFObj>();
    obj->SetFilename(path);
    obj->SetOpenMode(mode);
    obj->SetActive(true);
    return obj;
}

// A list of the first kWords words in the stored layout (made in one go, flushed once).
QString makeList(const char* stem)
{
    const QString path = listPath(stem);
    QFile::remove(path);
    QFile::remove(path.left(path.size() - 4) + QStringLiteral(".odm"));
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftDate, lessons::kVocDateField, 4);
    st->Add(database::ftString, lessons::kVocWordField, lessons::kVocWordLength);
    st->Add(database::ftMemo, lessons::kVocMeaningField, 10);
    st->UpdatePosition();
    database::TODFFile t(path, std::move(st));
    check(t.odfState == 0, "list");
    for (int i = 0; i < kWords; ++i) {
        const Word& w = words()[std::size_t(i)];
        check(t.AppendBlank(), "append");
        t.setFd(lessons::kVocDateField, {std::uint16_t(w.day.year()), std::uint8_t(w.day.month()), std::uint8_t(w.day.day())});
        t.SetStringValue(lessons::kVocWordField, w.word);
        check(t.SaveToMemo(lessons::kVocMeaningField, database::Utf16TextBytes(w.meaning), database::mkUnicode) == 0, "memo");
    }
    check(t.Flush(), "flush");
    return path;
}

std::int64_t dayNumber(const QDate& d) { return d.year() * 65536 + d.month() * 256 + d.day(); }

void bindRow(sqlite3_stmt* ins, const Word& w)
{
    sqlite3_bind_int64(ins, 1, dayNumber(w.day));
    sqlite3_bind_text16(ins, 2, w.word.utf16(), int(w.word.size() * 2), SQLITE_STATIC);
    sqlite3_bind_text16(ins, 3, w.meaning.utf16(), int(w.meaning.size() * 2), SQLITE_STATIC);
}

QString makeSqlite(const char* stem)
{
    const QString path = sqlitePath(stem);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    sqlite3* db = openSqlite(path);
    exec(db, "PRAGMA encoding='UTF-16le'");
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "CREATE TABLE words(day INTEGER, word TEXT, meaning TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO words VALUES(?1, ?2, ?3)", -1, &ins, nullptr);
    for (int i = 0; i < kWords; ++i) {
        bindRow(ins, words()[std::size_t(i)]);
        check(sqlite3_step(ins) == SQLITE_DONE, "sqlite insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

// The word added in round i: the ones after the stored 10,000, in turn.
const Word& nextWord(std::size_t& i)
{
    const Word& w = words()[kWords + i % 100000];
    ++i;
    return w;
}

// ---- adding one word ----

void BM_AddWord_List(benchmark::State& state)
{
    static const QString path = makeList("add");
    auto list = openList(path, database::TODFOpenMode::omReadWrite);
    static std::size_t i = 0; // goes on across repetitions, so every round changes the rows
    for (auto _ : state) {
        const Word& w = nextWord(i);
        if (lessons::AppendVocabulary(list.get(), w.day, w.word, w.meaning) == 0)
            state.SkipWithError("append failed");
    }
}

void BM_AddWord_Sqlite(benchmark::State& state)
{
    static const QString path = makeSqlite("add");
    sqlite3* db = openSqlite(path);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO words VALUES(?1, ?2, ?3)", -1, &ins, nullptr);
    static std::size_t i = 0; // goes on across repetitions, so every round changes the rows
    for (auto _ : state) {
        bindRow(ins, nextWord(i));
        if (sqlite3_step(ins) != SQLITE_DONE)
            state.SkipWithError("insert failed");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

// ---- modifying one word (its word and meaning) ----

void BM_ModifyWord_List(benchmark::State& state)
{
    static const QString path = makeList("modify");
    auto list = openList(path, database::TODFOpenMode::omReadWrite);
    static std::size_t i = 0; // goes on across repetitions, so every round changes the rows
    for (auto _ : state) {
        const Word& w = nextWord(i);
        if (!lessons::ModifyVocabulary(list.get(), std::int32_t(1 + i * 7919 % kWords), w.word, w.meaning))
            state.SkipWithError("modify failed");
    }
}

void BM_ModifyWord_Sqlite(benchmark::State& state)
{
    static const QString path = makeSqlite("modify");
    sqlite3* db = openSqlite(path);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "UPDATE words SET word=?2, meaning=?3 WHERE rowid=?1", -1, &up, nullptr);
    static std::size_t i = 0; // goes on across repetitions, so every round changes the rows
    for (auto _ : state) {
        const Word& w = nextWord(i);
        sqlite3_bind_int64(up, 1, std::int64_t(1 + i * 7919 % kWords));
        sqlite3_bind_text16(up, 2, w.word.utf16(), int(w.word.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(up, 3, w.meaning.utf16(), int(w.meaning.size() * 2), SQLITE_STATIC);
        if (sqlite3_step(up) != SQLITE_DONE)
            state.SkipWithError("update failed");
        sqlite3_reset(up);
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
}

// ---- opening the list and reading every row ----

void BM_ReadList_List(benchmark::State& state)
{
    static const QString path = makeList("read");
    for (auto _ : state) {
        auto list = openList(path, database::TODFOpenMode::omReadWrite);
        std::vector<TVocEntry> rows = lessons::ReadVocabulary(list.get());
        if (rows.size() != std::size_t(kWords))
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

void BM_ReadList_Sqlite(benchmark::State& state)
{
    static const QString path = makeSqlite("read");
    for (auto _ : state) {
        sqlite3* db = openSqlite(path);
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, day, word, meaning FROM words", -1, &sel, nullptr);
        std::vector<TVocEntry> rows;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            TVocEntry e;
            e.Row = sqlite3_column_int(sel, 0);
            const std::int64_t day = sqlite3_column_int64(sel, 1);
            e.Date = {std::uint16_t(day >> 16), std::uint8_t(day >> 8), std::uint8_t(day)};
            e.Word = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(sel, 2)),
                                        sqlite3_column_bytes16(sel, 2) / 2);
            e.Meaning = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(sel, 3)),
                                           sqlite3_column_bytes16(sel, 3) / 2);
            rows.push_back(std::move(e));
        }
        sqlite3_finalize(sel);
        sqlite3_close(db);
        if (rows.size() != std::size_t(kWords))
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kWords);
}

} // namespace

BENCHMARK(BM_AddWord_List)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddWord_Sqlite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyWord_List)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyWord_Sqlite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadList_List)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadList_Sqlite)->Unit(benchmark::kMillisecond);
