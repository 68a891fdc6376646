// Dictionary look-ups over 60,000 generated head words: the table engine with the dictionary
// index and comparers over the indexed archive the data tools ship (what the views run), beside std::lower_bound over a sorted vector of
// precomputed keys (the least a look-up can cost) and SQLite with an indexed key column
// holding the same keys (mapped file, a page cache that holds it: its fast set-up).
//
// Hit: one typed word that is a head word. Miss: a typed word that is not, so the search
// seeks it and every reduced form the 23 rules produce; the peers seek the same forms.

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/core/dict_words.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

using namespace lumora::dictionaries;
using namespace lumora::database;

constexpr int kWords = 60000;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::abort();
    }
}

// Pronounceable words of 3-10 letters, distinct, in a fixed order.
std::vector<QString> makeWords()
{
    std::mt19937 rng(7);
    const char* cons = "bcdfghklmnprstvw";
    const char* vows = "aeiou";
    std::vector<QString> out;
    QSet<QString> seen;
    while (int(out.size()) < kWords) {
        QString w;
        const int syll = 1 + int(rng() % 4);
        for (int i = 0; i < syll; ++i) {
            w += QChar(cons[rng() % 16]);
            w += QChar(vows[rng() % 5]);
        }
        if (rng() % 3 == 0)
            w += QChar(cons[rng() % 16]);
        if (w.size() >= 3 && !seen.contains(w)) {
            seen.insert(w);
            out.push_back(w);
        }
    }
    return out;
}

// The folded comparison key a peer stores: what the dictionary comparer orders by.
std::string peerKey(const QString& w)
{
    QByteArray k = DictIndexKey(lumora::base::EncodeAnsi(w));
    for (char& c : k)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return k.toStdString();
}

// The forms a search seeks for a typed word: the word, then each rule's reduced form.
std::vector<QString> seekForms(const QString& typed)
{
    std::vector<QString> forms{typed};
    for (int rule = 1; rule <= kRootRuleCount; ++rule) {
        QString w = typed;
        if (RootWord(w, rule))
            forms.push_back(w);
    }
    return forms;
}

struct Fixture {
    QTemporaryDir dir;
    std::vector<QString> words;
    std::vector<QString> misses; // absent words with endings that many rules reduce
    TODFObj obj;
    TODFDictTable table;
    TDictSearch search;
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    sqlite3_stmt* exact = nullptr;
    sqlite3_stmt* near = nullptr;

    Fixture() : words(makeWords()), table(&obj), search(&table)
    {
        check(dir.isValid(), "temporary folder");
        auto s = std::make_unique<TODFStructure>();
        s->Add(ftString, kFieldWord, 40);
        s->Add(ftByte, kFieldOrd);
        s->Add(ftLongInt, kFieldSoundPos);
        s->UpdatePosition();
        auto t = std::make_unique<TODFFile>(dir.filePath(QStringLiteral("d.odf")), std::move(s));
        check(t->odfState == 0, "table");
        for (const QString& w : words) {
            t->AppendBlank();
            t->setFs(kFieldWord, lumora::base::EncodeAnsi(w));
        }
        check(BuildDictionaryIndex(*t, dir.filePath(QStringLiteral("d.idx"))) == 0, "index");
        check(t->Flush(), "flush");
        // The shipped form: an indexed archive, opened read-only by file name as the
        // dictionary module opens "EVDic.oda".
        check(t->CreateArchive(dir.filePath(QStringLiteral("d.oda"))), "archive");
        t.reset();
        TODFDictTable::InstallComparers(obj);
        obj.SetFilename(dir.filePath(QStringLiteral("d.oda")));
        obj.SetActive(true);
        check(obj.Active() && obj.ODF() && obj.ODF()->Archived(), "archive open");

        for (const QString& w : words)
            keys.push_back(peerKey(w));
        std::sort(keys.begin(), keys.end());

        const char* endings[] = {"iest", "ingly", "ies", "ed", "ers", "ily"};
        std::mt19937 rng(11);
        while (misses.size() < 1000) {
            const QString w = QStringLiteral("zq") + words[rng() % words.size()] + QLatin1String(endings[rng() % 6]);
            misses.push_back(w);
        }

        check(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("d.sqlite"))).constData(), &db) == SQLITE_OK, "sqlite");
        sqlite3_exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-1048576; PRAGMA journal_mode=OFF;"
                         "CREATE TABLE t(key TEXT, word TEXT); BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2)", -1, &ins, nullptr);
        for (const QString& w : words) {
            const std::string k = peerKey(w);
            const QByteArray u = w.toUtf8();
            sqlite3_bind_text(ins, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT; CREATE INDEX tk ON t(key);", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE key = ?1", -1, &exact, nullptr);
        sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE key >= ?1 ORDER BY key LIMIT 1", -1, &near, nullptr);
    }
    ~Fixture()
    {
        sqlite3_finalize(exact);
        sqlite3_finalize(near);
        sqlite3_close(db);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bool vectorSeek(const Fixture& f, const QString& w)
{
    const std::string k = peerKey(w);
    auto it = std::lower_bound(f.keys.begin(), f.keys.end(), k);
    return it != f.keys.end() && *it == k;
}

bool sqliteSeek(sqlite3_stmt* st, const QString& w)
{
    const std::string k = peerKey(w);
    sqlite3_bind_text(st, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return found;
}

void BM_DictHit(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.search.SearchWord(f.words[(i++ * 7919) % f.words.size()]));
}

void BM_VectorHit(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(vectorSeek(f, NormaliseSearchWord(f.words[(i++ * 7919) % f.words.size()])));
}

void BM_SqliteHit(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sqliteSeek(f.exact, NormaliseSearchWord(f.words[(i++ * 7919) % f.words.size()])));
}

void BM_DictMissAllRules(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.search.SearchWord(f.misses[i++ % f.misses.size()]));
}

void BM_VectorMissAllRules(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        bool any = false;
        for (const QString& form : seekForms(NormaliseSearchWord(f.misses[i++ % f.misses.size()])))
            if ((any = vectorSeek(f, form)))
                break;
        benchmark::DoNotOptimize(any);
    }
}

void BM_SqliteMissAllRules(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        bool any = false;
        for (const QString& form : seekForms(NormaliseSearchWord(f.misses[i++ % f.misses.size()])))
            if ((any = sqliteSeek(f.exact, form)))
                break;
        benchmark::DoNotOptimize(any);
    }
}

void BM_DictSeekNear(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.table.SeekNear(f.words[(i++ * 7919) % f.words.size()].left(3)));
}

void BM_SqliteSeekNear(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string k = FoldAccents(QStringView(f.words[(i++ * 7919) % f.words.size()].left(3))).toUpper().toStdString();
        sqlite3_bind_text(f.near, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(f.near));
        sqlite3_reset(f.near);
    }
}

} // namespace

BENCHMARK(BM_DictHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictMissAllRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorMissAllRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteMissAllRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictSeekNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteSeekNear)->Unit(benchmark::kMicrosecond);
