// The table engine's indexed access beside SQLite (in memory and on disk), on the same
// 100,000 English words with Vietnamese meanings, generated here deterministically:
//   - exact seek of a random word and reading its meaning;
//   - near seek of a three-letter prefix, then reading the next 50 records;
//   - a full sequential scan reading one text field;
//   - building the Vietnamese-order index over the meanings.
// Every fixture is built once per run and shared by the benchmarks of its kind.

#include "database/odf_file.h"
#include "database/odf_index.h"
#include "database/odf_structure.h"
#include "database/vietnamese.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace lumora::database;

namespace {

// Times seeks, scans and index builds of the table engine against SQLite peers doing the same
// work. dictionary() generates the rows and picks() the order in which the seek benchmarks ask for
// them; both are built on first use and only read afterwards. odf(), meaningTable() and
// makeSqlite() load those rows into tables and databases, the ones on disk under workDir(). A
// benchmark fetches its fixture before its timing loop, so the building is not measured. Fixtures
// stay open between benchmarks, so one that adds an index to a shared database either drops it
// again or remembers that it exists.
constexpr int kWords = 100000;

// Entries live in a static vector until the process ends, which is what lets the SQLite binds hand
// over these buffers as SQLITE_STATIC, without a copy.
struct Entry {
    std::string word;   // ASCII
    QString meaning;    // Vietnamese with diacritics
};

// Small deterministic generator (the same numbers on every platform).
struct Lcg {
    std::uint64_t s;
    std::uint32_t next()
    {
        // Unsigned 64-bit arithmetic wraps modulo 2^64 by definition, so the sequence depends on
        // the seed alone.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits: the low bits of a generator with a power-of-two modulus repeat
        // after short cycles. The result stays below 2^31, so it also fits an int.
        return std::uint32_t(s >> 33);
    }
    // n must not be zero. The remainder favours small values very slightly, which does not matter
    // for n as small as 100,000.
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// Draws words and meanings from one generator, so the data is a single fixed sequence: changing a
// table, the seed or the order of the draws changes the entries that follow, and with them what
// the benchmarks measure.
const std::vector<Entry>& dictionary()
{
    static const std::vector<Entry> data = [] {
        static const char* onsets[] = {"b", "bl", "br", "c", "ch", "cl", "cr", "d", "dr", "f", "fl", "fr",
                                       "g", "gl", "gr", "h", "j", "k", "l", "m", "n", "p", "pl", "pr",
                                       "qu", "r", "s", "sh", "sl", "sm", "sn", "sp", "st", "str", "t",
                                       "th", "tr", "v", "w", "wh", "y", "z", ""};
        static const char* nuclei[] = {"a", "e", "i", "o", "u", "ai", "ea", "ee", "oo", "ou", "ie", "oa", "y"};
        // The empty coda is listed three times in fifteen, so about one syllable in five ends in
        // its vowel.
        static const char* codas[] = {"", "", "", "n", "r", "s", "t", "ck", "ng", "ll", "m", "nd", "st", "x", "ght"};
        static const char16_t* syllables[] = {
            u"nhà", u"cửa", u"đường", u"tiếng", u"người", u"ăn", u"uống", u"học", u"sách", u"bàn",
            u"ghế", u"nước", u"trời", u"đẹp", u"xấu", u"mới", u"cũ", u"lớn", u"nhỏ", u"chạy", u"đi",
            u"về", u"yêu", u"thương", u"quả", u"táo", u"cây", u"hoa", u"lá", u"mưa", u"gió", u"biển",
            u"núi", u"sông", u"làng", u"phố", u"chợ", u"trường", u"bạn", u"thầy", u"cô", u"em", u"anh",
            u"chị", u"mẹ", u"cha", u"ông", u"bà", u"con", u"mèo", u"chó", u"gà", u"cá", u"thịt", u"rau",
            u"cơm", u"bánh", u"mì", u"sữa", u"trà", u"cà", u"phê", u"vui", u"buồn", u"nhanh", u"chậm",
            u"xa", u"gần", u"cao", u"thấp", u"dài", u"ngắn", u"nóng", u"lạnh", u"ấm", u"mát", u"sạch",
            u"bẩn", u"giàu", u"nghèo", u"khỏe", u"yếu", u"mạnh", u"sáng", u"tối", u"đêm", u"ngày",
            u"tháng", u"năm", u"giờ", u"phút", u"việc", u"làm", u"chơi", u"ngủ", u"thức", u"dậy", u"Đà",
            u"Nẵng", u"Huế", u"Hà", u"Nội", u"sự", u"cái", u"một", u"những", u"được", u"không", u"ở"};
        Lcg rng{20261231};
        std::set<std::string> seen;
        std::vector<Entry> out;
        out.reserve(kWords);
        // Counts accepted entries, not attempts: rejected words are drawn again until exactly
        // kWords distinct ones exist.
        while (int(out.size()) < kWords) {
            std::string w;
            const int n = 1 + int(rng.below(3));
            for (int i = 0; i < n; ++i) {
                // Three separate statements fix the order of the draws. Inside one expression the
                // compiler could choose the order, and the words would differ between platforms.
                w += onsets[rng.below(std::size(onsets))];
                w += nuclei[rng.below(std::size(nuclei))];
                w += codas[rng.below(std::size(codas))];
            }
            // The length tests come first, so a rejected word never enters the set. A lone vowel
            // such as "a" (empty onset and coda) is too short. The longest possible word is three
            // syllables of 3 + 2 + 3 letters, 24 in all, which fits the 32 given to the WORD
            // field.
            if (w.size() < 2 || w.size() > 30 || !seen.insert(w).second)
                continue;
            QString m;
            // One to four syllables from a list of 109. About a quarter of the entries, some
            // 25,000, get a single syllable, so one short meaning is shared by roughly 230 words.
            // Unlike words, meanings are therefore not unique, and a seek by meaning may land on a
            // different entry from the one picked.
            const int k = 1 + int(rng.below(4));
            for (int i = 0; i < k; ++i) {
                if (i)
                    m += u' ';
                m += QString::fromUtf16(syllables[rng.below(std::size(syllables))]);
            }
            // The set holds its own copy of the word, so the local one can be moved out.
            out.push_back({std::move(w), std::move(m)});
        }
        return out;
    }();
    return data;
}

// Random picks shared by both engines.
const std::vector<int>& picks()
{
    static const std::vector<int> p = [] {
        Lcg rng{7};
        // 4096 is a power of two, so the benchmarks wrap their counter with "& 4095" instead of a
        // division. The size and that mask must change together.
        std::vector<int> v(4096);
        for (int& i : v)
            i = int(rng.below(kWords));
        return v;
    }();
    return p;
}

// The folder is deleted when this static is destroyed. odf() calls this function while building
// its own fixture, so the folder is complete first and, statics being destroyed in reverse order,
// outlives the two tables of that fixture.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/lumora-bench-XXXXXX");
    return dir;
}

// ---- the table engine ----

struct OdfFixture {
    std::unique_ptr<TODFFile> table;     // indexed on WORD
    std::unique_ptr<TODFFile> plain;     // the same file without an index, for scans
    QString path;
};

// Writes the table through one handle, then opens it twice read-only. The indexed handle and the
// plain one are separate objects, so seeks on one do not move the current record of the other.
OdfFixture& odf()
{
    static OdfFixture f = [] {
        OdfFixture r;
        r.path = workDir().filePath("dict.odf");
        {
            auto s = std::make_unique<TODFStructure>();
            s->Add(ftString, "WORD", 32);
            s->Add(ftWideString, "MEANING", 64);
            // Runs once both fields are added and before the structure is handed over to the
            // table, which owns it from then on.
            s->UpdatePosition();
            TODFFile t(r.path, std::move(s));
            if (t.odfState != 0) {
                std::fprintf(stderr, "cannot create the table\n");
                std::abort();
            }
            for (const Entry& e : dictionary()) {
                // Adds the record that the two field writes below then fill.
                t.AppendBlank();
                t.setFs("WORD", QByteArrayView(e.word.data(), qsizetype(e.word.size())));
                t.setFu("MEANING", e.meaning);
            }
            // The writing handle is flushed and then destroyed at the end of this block, so the
            // read-only handles below open a finished file.
            t.Flush();
        }
        r.table = std::make_unique<TODFFile>(r.path, kOdfReadOnly);
        // A result of 0 means success. The index file is written first and then attached by
        // SetIndex, so the order of these two calls matters.
        if (r.table->IndexOn("WORD", workDir().filePath("word.idx"), 0) != 0) {
            std::fprintf(stderr, "cannot build the index\n");
            std::abort();
        }
        r.table->SetIndex(workDir().filePath("word.idx"), true);
        r.plain = std::make_unique<TODFFile>(r.path, kOdfReadOnly);
        return r;
    }();
    return f;
}

// ---- SQLite ----

int vietCollation(void*, int la, const void* a, int lb, const void* b)
{
    // SQLite passes lengths in bytes and text without a promised terminator, so each is halved to
    // get UTF-16 units: "bàn" with a precomposed "à" arrives as 6 bytes and becomes a view of 3
    // units. The sign of the result gives the order, and 0 makes two texts equal for "=" as well.
    return VietStrIComp(QStringView(static_cast<const char16_t*>(a), la / 2),
                        QStringView(static_cast<const char16_t*>(b), lb / 2));
}

// Plain handles without a destructor, so makeSqlite() can return the struct by value and the copy
// refers to the same open connection.
struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt* seek = nullptr;
    sqlite3_stmt* near = nullptr;
    sqlite3_stmt* scan = nullptr;

    // For set-up statements that return no rows. A failure ends the process, so no timings are
    // reported from a half-built database.
    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
            std::abort();
        }
    }
};

// The fast set-up of a file database: the file mapped (as the table engine maps a table it
// reads) and a page cache that holds all of it, so no query reads a page through pread.
void fastSetup(Sqlite& s)
{
    // 1,073,741,824 bytes, which is 1 GiB.
    s.exec("PRAGMA mmap_size=1073741824");
    // A negative cache_size counts KiB instead of pages: 1,048,576 KiB is again 1 GiB.
    s.exec("PRAGMA cache_size=-1048576");
}

// `utf16`: the database keeps its texts as UTF-16, so the Vietnamese collation (which compares
// UTF-16, as the table engine's index does) is handed the stored text without a conversion
// per comparison. The seek and scan peers stay UTF-8, where SQLite's NOCASE works natively.
Sqlite makeSqlite(bool onDisk, bool utf16 = false)
{
    Sqlite s;
    // The two encodings use different file names because both databases can be open in the same
    // run.
    const QByteArray name = onDisk ? QFile::encodeName(workDir().filePath(utf16 ? "dict16.sqlite" : "dict.sqlite"))
                                   : QByteArray(":memory:");
    if (onDisk)
        QFile::remove(QString::fromLocal8Bit(name));
    sqlite3_open(name.constData(), &s.db);
    // The encoding can be chosen only while the database is still empty, so this must come before
    // CREATE TABLE; afterwards SQLite ignores it.
    if (utf16)
        s.exec("PRAGMA encoding='UTF-16le'");
    if (onDisk)
        fastSetup(s);
    // Collations belong to a connection, not to the file, so each connection registers VIET for
    // itself before a statement names it.
    sqlite3_create_collation(s.db, "VIET", SQLITE_UTF16, nullptr, vietCollation);
    s.exec("PRAGMA synchronous=NORMAL");
    s.exec("CREATE TABLE words(id INTEGER PRIMARY KEY, word TEXT COLLATE NOCASE, meaning TEXT)");
    // One transaction around the 100,000 inserts; without it each insert would commit on its own.
    s.exec("BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO words(word, meaning) VALUES(?1, ?2)", -1, &ins, nullptr);
    for (const Entry& e : dictionary()) {
        const QByteArray m = e.meaning.toUtf8();
        // The word is bound as UTF-8 in both cases; SQLite converts it when the database stores
        // UTF-16.
        sqlite3_bind_text(ins, 1, e.word.data(), int(e.word.size()), SQLITE_STATIC);
        // The UTF-16 text belongs to the dictionary and outlives the statement, so it is bound in
        // place, its length given in bytes. The UTF-8 copy dies with this iteration, so SQLite is
        // told to take its own.
        if (utf16)
            sqlite3_bind_text16(ins, 2, e.meaning.utf16(), int(e.meaning.size() * 2), SQLITE_STATIC);
        else
            sqlite3_bind_text(ins, 2, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    s.exec("COMMIT");
    // Built after the rows are in, so SQLite sorts the keys once instead of updating the index on
    // each insert. It inherits NOCASE from the column, which lets the "=" and ">=" queries on word
    // use it.
    s.exec("CREATE INDEX words_word ON words(word)");
    // These statements stay prepared for the whole run. Other benchmarks create and drop indexes
    // on the same connection, and statements from prepare_v2 are re-prepared by SQLite when the
    // schema changes.
    sqlite3_prepare_v2(s.db, "SELECT meaning FROM words WHERE word = ?1", -1, &s.seek, nullptr);
    sqlite3_prepare_v2(s.db, "SELECT word, meaning FROM words WHERE word >= ?1 ORDER BY word LIMIT 50", -1,
                       &s.near, nullptr);
    // Without ORDER BY the row order is left to SQLite; the scan only adds up sizes, so it does
    // not depend on it.
    sqlite3_prepare_v2(s.db, "SELECT word FROM words", -1, &s.scan, nullptr);
    return s;
}

Sqlite& sqliteMem()
{
    static Sqlite s = makeSqlite(false);
    return s;
}

Sqlite& sqliteDisk()
{
    static Sqlite s = makeSqlite(true);
    return s;
}

// Builds just the database that is asked for, on its first use.
Sqlite& sqliteOf(int onDisk) { return onDisk ? sqliteDisk() : sqliteMem(); }

// The first call builds both databases, whichever one is asked for. Callers fetch it before their
// timing loop, so that cost stays out of the results.
Sqlite& sqlite16Of(int onDisk)
{
    static Sqlite mem = makeSqlite(false, true);
    static Sqlite disk = makeSqlite(true, true);
    return onDisk ? disk : mem;
}

// ---- exact seek ----

void BM_Seek_Odf(benchmark::State& state)
{
    TODFFile& t = *odf().table;
    // The field item is looked up once; its fu() reads the record the table currently stands on,
    // so it follows each seek.
    const TStructItem* meaning = t.GetStructOfName("MEANING");
    const auto& d = dictionary();
    const auto& p = picks();
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        const std::string& w = d[std::size_t(p[i++ & 4095])].word;
        const int pos = t.SeekAnsi(QByteArrayView(w.data(), qsizetype(w.size())));
        // Misses are added up without a branch and reported after the loop. The words come from
        // the dictionary itself, so a miss means that the table or its index is wrong.
        misses += pos <= 0;
        QString m = meaning->fu();
        benchmark::DoNotOptimize(m);
    }
    if (misses)
        state.SkipWithError("a seek missed");
}

void BM_Seek_Sqlite(benchmark::State& state)
{
    Sqlite& s = sqliteOf(int(state.range(0)));
    const auto& d = dictionary();
    const auto& p = picks();
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        const std::string& w = d[std::size_t(p[i++ & 4095])].word;
        sqlite3_bind_text(s.seek, 1, w.data(), int(w.size()), SQLITE_STATIC);
        if (sqlite3_step(s.seek) == SQLITE_ROW) {
            // The pointer belongs to the statement and is valid only until its next step or reset.
            const unsigned char* m = sqlite3_column_text(s.seek, 0);
            benchmark::DoNotOptimize(m);
        } else {
            ++misses;
        }
        // A statement that has returned a row must be reset before it can be bound again.
        sqlite3_reset(s.seek);
    }
    if (misses)
        state.SkipWithError("a seek missed");
}

// ---- exact seeks on UTF-16 keys: case-insensitive, and in Vietnamese order ----
// The same file indexed on MEANING; a random meaning is sought and the word of the first
// equal record read. The peer is the UTF-16 database with an index on the meaning in the
// same order (binary for the plain key, the VIET collation for the Vietnamese one).

TODFFile& meaningTable(bool viet)
{
    static std::unique_ptr<TODFFile> tables[2];
    // One slot for each order, filled on first use. Each order has its own handle with its own
    // index attached, so the two can be used in turn without rebuilding.
    auto& t = tables[viet ? 1 : 0];
    if (!t) {
        odf();
        t = std::make_unique<TODFFile>(odf().path, kOdfReadOnly);
        const QString idx = workDir().filePath(viet ? "meaning-viet.idx" : "meaning-wide.idx");
        // The plain order asks for a case-sensitive index, to match the binary comparison of the
        // SQLite peer.
        if (t->IndexOn("MEANING", idx, viet ? idxo_Advanced : idxo_CaseSensitive) != 0) {
            std::fprintf(stderr, "cannot build the meaning index\n");
            std::abort();
        }
        t->SetIndex(idx, true);
    }
    return *t;
}

void BM_SeekWide_Odf(benchmark::State& state)
{
    const bool viet = state.range(0) != 0;
    TODFFile& t = meaningTable(viet);
    const TStructItem* word = t.GetStructOfName("WORD");
    const auto& d = dictionary();
    const auto& p = picks();
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        const QString& m = d[std::size_t(p[i++ & 4095])].meaning;
        // Counts a miss but does not check which word comes back, as several records may share the
        // meaning.
        misses += t.SeekWide(m) <= 0;
        QByteArray w = word->fs();
        benchmark::DoNotOptimize(w);
    }
    if (misses)
        state.SkipWithError("a seek missed");
}

void BM_SeekWide_Sqlite(benchmark::State& state)
{
    const bool viet = state.range(0) != 0;
    Sqlite& s = sqlite16Of(1);
    // The benchmark library may call this function several times while it settles on an iteration
    // count. The flags keep the second call from creating the index again, which would fail and
    // abort in exec().
    static bool indexed[2] = {false, false};
    if (!indexed[viet ? 1 : 0]) {
        s.exec(viet ? "CREATE INDEX words_meaning_viet ON words(meaning COLLATE VIET)"
                    : "CREATE INDEX words_meaning_bin ON words(meaning)");
        indexed[viet ? 1 : 0] = true;
    }
    sqlite3_stmt* q = nullptr;
    // The collation named in the query must be the one the index was built with, or SQLite cannot
    // use that index. LIMIT 1 stops at the first of the equal meanings.
    sqlite3_prepare_v2(s.db,
                       viet ? "SELECT word FROM words WHERE meaning = ?1 COLLATE VIET LIMIT 1"
                            : "SELECT word FROM words WHERE meaning = ?1 LIMIT 1",
                       -1, &q, nullptr);
    const auto& d = dictionary();
    const auto& p = picks();
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        const QString& m = d[std::size_t(p[i++ & 4095])].meaning;
        sqlite3_bind_text16(q, 1, m.utf16(), int(m.size() * 2), SQLITE_STATIC);
        if (sqlite3_step(q) == SQLITE_ROW) {
            // The word as this database keeps it (UTF-16), copied out as the table's is.
            const QString w = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(q, 0)),
                                                 sqlite3_column_bytes16(q, 0) / 2);
            benchmark::DoNotOptimize(w);
        } else {
            ++misses;
        }
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    if (misses)
        state.SkipWithError("a seek missed");
}

// ---- near seek and the next 50 records ----

void BM_Near50_Odf(benchmark::State& state)
{
    TODFFile& t = *odf().table;
    const TStructItem* word = t.GetStructOfName("WORD");
    const TStructItem* meaning = t.GetStructOfName("MEANING");
    const auto& d = dictionary();
    const auto& p = picks();
    const std::uint32_t count = t.Reccount();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& w = d[std::size_t(p[i++ & 4095])].word;
        // Words have at least two letters, so the prefix is three letters or the whole of a
        // shorter word.
        const int pos = t.SeekNearAnsi(QByteArrayView(w.data(), qsizetype(std::min<std::size_t>(3, w.size()))));
        // A result below 1 starts the walk at position 1. Near the end it reads fewer than 50:
        // from 99,980 of 100,000 it reads 21 records.
        for (std::uint32_t k = std::uint32_t(std::max(pos, 1)), n = 0; n < 50 && k <= count; ++k, ++n) {
            t.Go(k);
            QByteArray w8 = word->fs();
            QString m = meaning->fu();
            benchmark::DoNotOptimize(w8);
            benchmark::DoNotOptimize(m);
        }
    }
}

void BM_Near50_Sqlite(benchmark::State& state)
{
    Sqlite& s = sqliteOf(int(state.range(0)));
    const auto& d = dictionary();
    const auto& p = picks();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& w = d[std::size_t(p[i++ & 4095])].word;
        // The shortened length alone makes the prefix; the bytes stay in the dictionary's word.
        sqlite3_bind_text(s.near, 1, w.data(), int(std::min<std::size_t>(3, w.size())), SQLITE_STATIC);
        // LIMIT 50 in the query ends this loop, sooner if fewer words follow the prefix.
        while (sqlite3_step(s.near) == SQLITE_ROW) {
            const unsigned char* word = sqlite3_column_text(s.near, 0);
            const unsigned char* m = sqlite3_column_text(s.near, 1);
            benchmark::DoNotOptimize(word);
            benchmark::DoNotOptimize(m);
        }
        sqlite3_reset(s.near);
    }
}

// ---- full sequential scan reading one text field ----

void BM_Scan_Odf(benchmark::State& state)
{
    TODFFile& t = *odf().plain;
    const TStructItem* word = t.GetStructOfName("WORD");
    const std::uint32_t count = t.Reccount();
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Record numbers start at 1, so the last one equals the count.
        for (std::uint32_t k = 1; k <= count; ++k) {
            t.Go(k);
            bytes += std::size_t(word->fs().size());
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Scan_Sqlite(benchmark::State& state)
{
    Sqlite& s = sqliteOf(int(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        std::size_t bytes = 0;
        while (sqlite3_step(s.scan) == SQLITE_ROW) {
            // The word as the table engine's field read gives it: its bytes in a QByteArray.
            const QByteArray w(reinterpret_cast<const char*>(sqlite3_column_text(s.scan, 0)),
                               sqlite3_column_bytes(s.scan, 0));
            bytes += std::size_t(w.size());
            // Rows are counted as they arrive, so the reported rate rests on what the query really
            // returned.
            ++rows;
        }
        // Rewinds the finished query for the next pass.
        sqlite3_reset(s.scan);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(rows);
}

// The whole record: both fields read. The peer is the UTF-16 file database, where both
// texts come out as stored (UTF-16, as the table keeps MEANING), each copied into a QString.
void BM_ScanBoth_Odf(benchmark::State& state)
{
    TODFFile& t = *odf().plain;
    const TStructItem* word = t.GetStructOfName("WORD");
    const TStructItem* meaning = t.GetStructOfName("MEANING");
    const std::uint32_t count = t.Reccount();
    for (auto _ : state) {
        std::size_t units = 0;
        for (std::uint32_t k = 1; k <= count; ++k) {
            t.Go(k);
            // Adds bytes to UTF-16 units; the sum merely keeps both reads from being optimised
            // away.
            units += std::size_t(word->fs().size() + meaning->fu().size());
        }
        benchmark::DoNotOptimize(units);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ScanBoth_Sqlite(benchmark::State& state)
{
    Sqlite& s = sqlite16Of(1);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT word, meaning FROM words", -1, &q, nullptr);
    std::int64_t rows = 0;
    for (auto _ : state) {
        std::size_t units = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // Both texts are already stored as UTF-16, so reading them needs no conversion; the
            // byte count is halved to get units.
            const QString w = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(q, 0)),
                                                 sqlite3_column_bytes16(q, 0) / 2);
            const QString m = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(q, 1)),
                                                 sqlite3_column_bytes16(q, 1) / 2);
            units += std::size_t(w.size() + m.size());
            ++rows;
        }
        sqlite3_reset(q);
        benchmark::DoNotOptimize(units);
    }
    sqlite3_finalize(q);
    state.SetItemsProcessed(rows);
}

// ---- building the Vietnamese-order index ----

void BM_BuildViet_Odf(benchmark::State& state)
{
    odf();
    // A handle of its own, so that creating and removing indexes here leaves the shared tables and
    // their attached indexes alone.
    TODFFile t(odf().path, kOdfReadOnly);
    const QString idx = workDir().filePath("meaning.idx");
    for (auto _ : state) {
        if (t.IndexOn("MEANING", idx, idxo_Advanced) != 0)
            state.SkipWithError("IndexOn failed");
        state.PauseTiming();
        // Removed with the clock stopped, so the next pass starts without an index and only
        // IndexOn is timed.
        t.RemoveIndex();
        state.ResumeTiming();
    }
}

void BM_BuildViet_Sqlite(benchmark::State& state)
{
    const bool viet = state.range(1) != 0;
    // The Vietnamese order runs on the UTF-16 databases and the binary order on the UTF-8 ones, so
    // the two results differ in encoding as well as in collation.
    Sqlite& s = viet ? sqlite16Of(int(state.range(0))) : sqliteOf(int(state.range(0)));
    for (auto _ : state) {
        s.exec(viet ? "CREATE INDEX words_meaning ON words(meaning COLLATE VIET)"
                    : "CREATE INDEX words_meaning ON words(meaning)");
        state.PauseTiming();
        // The index name is the same on each pass, so it must be dropped before the next CREATE
        // INDEX, which would otherwise fail.
        s.exec("DROP INDEX words_meaning");
        state.ResumeTiming();
    }
}

// The index's own share of the build: sorting 100,000 building records into a file.
void BM_CreateVietIndex(benchmark::State& state)
{
    std::vector<TIdxWideRec> recs;
    std::uint32_t n = 0;
    // Numbers the records from 1, in the order in which the table was filled.
    for (const Entry& e : dictionary())
        recs.push_back({++n, e.meaning});
    const QString idx = workDir().filePath("create.idx");
    for (auto _ : state) {
        state.PauseTiming();
        // Create() is handed the vector by move, so each pass needs a fresh copy. QString shares
        // its text, so the copy duplicates no characters.
        std::vector<TIdxWideRec> v = recs;
        TODFIndex index;
        state.ResumeTiming();
        if (!index.Create("MEANING", idx, std::move(v), TIndexKind::WideAdvanced, false))
            state.SkipWithError("Create failed");
    }
}

// The comparison that dominates the build, alone: sorting the 100,000 meanings.
void BM_SortMeanings_VietStrIComp(benchmark::State& state)
{
    std::vector<QString> m;
    for (const Entry& e : dictionary())
        m.push_back(e.meaning);
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting works in place; without a new copy, later passes would time the sorting of
        // sorted data.
        std::vector<QString> v = m;
        state.ResumeTiming();
        // Equal meanings compare as 0 and so give false both ways, as std::sort requires.
        std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) { return VietStrIComp(a, b) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
}

// The platform's Vietnamese collation as a peer for the comparison alone (its order differs
// by design: it follows the language's rules, not the stored key order).
void BM_SortMeanings_QCollatorVi(benchmark::State& state)
{
    std::vector<QString> m;
    for (const Entry& e : dictionary())
        m.push_back(e.meaning);
    // Created once outside the loop, so only the comparisons are timed, not the loading of the
    // locale's rules.
    QCollator coll{QLocale(QLocale::Vietnamese, QLocale::Vietnam)};
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> v = m;
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
        benchmark::DoNotOptimize(v.data());
    }
}

} // namespace

BENCHMARK(BM_Seek_Odf);
// 0 selects the database in memory, 1 the one on disk.
BENCHMARK(BM_Seek_Sqlite)->ArgName("disk")->Arg(0)->Arg(1);
BENCHMARK(BM_SeekWide_Odf)->ArgName("viet")->Arg(0)->Arg(1);
BENCHMARK(BM_SeekWide_Sqlite)->ArgName("viet")->Arg(0)->Arg(1);
BENCHMARK(BM_Near50_Odf);
BENCHMARK(BM_Near50_Sqlite)->ArgName("disk")->Arg(0)->Arg(1);
BENCHMARK(BM_Scan_Odf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Sqlite)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBoth_Odf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBoth_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildViet_Odf)->Unit(benchmark::kMillisecond);
// The pairs are {disk, viet}: Vietnamese order in memory and on disk, then binary order in memory.
BENCHMARK(BM_BuildViet_Sqlite)->ArgNames({"disk", "viet"})->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateVietIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortMeanings_VietStrIComp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortMeanings_QCollatorVi)->Unit(benchmark::kMillisecond);
