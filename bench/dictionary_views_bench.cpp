// The dictionary views' two paths over the tables the build ships (StartUp/EVDic.oda and
// StartUp/VEDic.oda), each beside a well-known peer doing the same work in the same run:
//   - a typed English word up to its first painted entry: the search (exact seek and the
//     suffix rules, then the meanings record), the entry's memo loaded into a document view,
//     laid out and painted into a 600 x 800 image; beside SQLite (an indexed key column holding
//     the same entries as HTML, mapped file and a page cache that holds it) with
//     QTextDocument::setHtml of the fetched entry at the same width and its first paint;
//   - the Vietnamese-English full-text search of a common word over every head word of VEDic
//     (TVEFullTextSearch: a worker thread, batches handed to the main thread, waited for here
//     through the event loop); beside an SQLite FTS5 MATCH query over the same head words, all
//     rows read.
//
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N (or
// bench/ratios.py --real-time: the full-text search works on a worker thread, so its time is the
// wall-clock wait up to the last batch) so that the ratios come from one interleaved run.

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/entry_document.h"
#include "dictionaries/core/ve_search.h"

#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "platform/os/os.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

using namespace lumora;
using namespace lumora::dictionaries;
using namespace lumora::database;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 800;

// Common words a learner types; every one is an entry of the shipped table (some reached
// through a suffix rule).
const QStringList& typedWords()
{
    static const QStringList w = {QStringLiteral("run"),   QStringLiteral("look"),  QStringLiteral("make"),
                                  QStringLiteral("go"),    QStringLiteral("like"),  QStringLiteral("walk"),
                                  QStringLiteral("glass"), QStringLiteral("cat"),   QStringLiteral("box"),
                                  QStringLiteral("quick"), QStringLiteral("fly"),   QStringLiteral("looked"),
                                  QStringLiteral("running"), QStringLiteral("boxes"), QStringLiteral("flies")};
    return w;
}

// The common Vietnamese word searched for in the head words.
const QString kVEWord = QStringLiteral("người");

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::abort();
    }
}

QString startUp(const QString& file)
{
    QString folder = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    if (folder.isEmpty())
        folder = QStringLiteral(LUMORA_BENCH_STARTUP);
    return folder + QLatin1Char('/') + file;
}

QImage& frame()
{
    static QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    return img;
}

// One fixture of each kind for the whole run (its set-up is not timed).
template <class T>
T& shared()
{
    static T f;
    return f;
}

// The peer's database: a file in the fixture's folder, with the statement the peer runs.
struct TSqlitePeer {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;

    void open(const QString& file)
    {
        check(sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK, "sqlite");
    }
    ~TSqlitePeer()
    {
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
};

// The key both sides look a typed word up by: the peer stores it lower-cased.
std::string peerKey(const QString& w) { return w.trimmed().toLower().toStdString(); }

// The entry's text as HTML, one paragraph a line: what the peer stores and shows. It is set in
// the face and size of the entry's own format, its family resolved as the view resolves it
// (the shipped entries are in one format).
QString entryHtml(editor::TDocumentView& view)
{
    const QString text = QString::fromUtf16(view.GetTextBuffer(), qsizetype(view.GetTextLength()));
    const editor::TCharFormat format = view.GetFontFormat(0);
    QString html = QStringLiteral("<html><body style=\"font-family:'%1'; font-size:%2pt\">")
                       .arg(os::mapFontFamily(format.FaceName()))
                       .arg(format.ftHeight);
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}]+"))))
        html += QStringLiteral("<p style=\"margin:0\">") + line.toHtmlEscaped() + QStringLiteral("</p>");
    return html + QStringLiteral("</body></html>");
}

struct TLookupFixture : TSqlitePeer {
    QTemporaryDir dir;
    TODFObj obj;
    TODFDictTable table;
    TDictSearch search;
    editor::TDocumentView view;
    int entryChars = 0;

    TLookupFixture() : table(&obj), search(&table)
    {
        check(dir.isValid(), "temporary folder");
        TODFDictTable::InstallComparers(obj);
        obj.SetFilename(startUp(QStringLiteral("EVDic.oda")));
        obj.SetOpenMode(TODFOpenMode::omRead);
        obj.SetActive(true);
        check(obj.Active(), "StartUp/EVDic.oda (build the dictionary_data target)");
        view.SetBounds(0, 0, kWidth, kHeight);
        view.SetScaleFactor(1);

        open(dir.filePath(QStringLiteral("e.sqlite")));
        sqlite3_exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-1048576; PRAGMA journal_mode=OFF;"
                         "CREATE TABLE t(key TEXT, html TEXT); BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2)", -1, &ins, nullptr);
        // Every typed word's entry as the peer holds it, under the typed form (the peer has
        // no suffix rules: it is given the form that the search finds).
        for (const QString& w : typedWords()) {
            const int rec = search.FindWordAt(search.SearchWord(w));
            check(rec > 0 && table.Go(rec), "a typed word is not in the table");
            LoadEntryField(table, kFieldMeanings, view);
            entryChars += int(view.GetTextLength());
            const std::string k = peerKey(w);
            const QByteArray h = entryHtml(view).toUtf8();
            sqlite3_bind_text(ins, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, h.constData(), int(h.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        // The rest of the table's head words, so that the index is as deep as the table.
        for (std::uint32_t r = 1; r <= obj.ODF()->Reccount(); ++r) {
            obj.ODF()->Go(r);
            const std::string k = peerKey(obj.ODF()->fu(kFieldWord)) + "#" + std::to_string(r);
            sqlite3_bind_text(ins, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, "", 0, SQLITE_STATIC);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT; CREATE INDEX tk ON t(key);", nullptr, nullptr, nullptr);
        check(sqlite3_prepare_v2(db, "SELECT html FROM t WHERE key = ?1", -1, &query, nullptr) == SQLITE_OK, "select");
    }
};

// The view's path from Enter to the shown entry.
void lookUpAndPaint(TLookupFixture& f, const QString& word)
{
    f.table.Go(f.search.FindWordAt(f.search.SearchWord(word)));
    LoadEntryField(f.table, kFieldMeanings, f.view);
    frame().fill(Qt::white);
    QPainter p(&frame());
    f.view.Paint(p);
}

void BM_EVViewTypedLookupToFirstPaint(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    int i = 0;
    for (auto _ : state)
        lookUpAndPaint(f, words[i++ % words.size()]);
    state.counters["entry_chars_avg"] = double(f.entryChars) / double(words.size());
    state.counters["records"] = double(f.obj.ODF()->Reccount());
}
BENCHMARK(BM_EVViewTypedLookupToFirstPaint)->Unit(benchmark::kMicrosecond);

// The same path with the font engine's character-width tables dropped before every look-up
// (as after a change of the installed fonts, or at the program's first look-up): each
// character of the entry is measured anew, as the peer shapes its entry anew.
void BM_EVViewTypedLookupToFirstPaintNewWidths(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    int i = 0;
    for (auto _ : state) {
        Q_EMIT qGuiApp->fontDatabaseChanged();
        lookUpAndPaint(f, words[i++ % words.size()]);
    }
}
BENCHMARK(BM_EVViewTypedLookupToFirstPaintNewWidths)->Unit(benchmark::kMicrosecond);

void BM_SqliteQTextDocumentLookupToFirstPaint(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    QTextDocument doc;
    doc.setDocumentMargin(0);
    int i = 0;
    for (auto _ : state) {
        const std::string k = peerKey(words[i++ % words.size()]);
        sqlite3_bind_text(f.query, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
        QString html;
        if (sqlite3_step(f.query) == SQLITE_ROW)
            html = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(f.query, 0)),
                                     sqlite3_column_bytes(f.query, 0));
        sqlite3_reset(f.query);
        doc.setHtml(html);
        doc.setTextWidth(kWidth);
        frame().fill(Qt::white);
        QPainter p(&frame());
        doc.drawContents(&p, QRectF(0, 0, kWidth, kHeight));
    }
}
BENCHMARK(BM_SqliteQTextDocumentLookupToFirstPaint)->Unit(benchmark::kMicrosecond);

// The look-up alone (no load, no paint) on each side: how much of the path above is the search.
void BM_EVSearchOnly(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.search.FindWordAt(f.search.SearchWord(words[i++ % words.size()])));
}
// Search and load, no paint: how much of the path is the paint.
void BM_EVViewLookupAndLoad(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    int i = 0;
    for (auto _ : state) {
        f.table.Go(f.search.FindWordAt(f.search.SearchWord(words[i++ % words.size()])));
        LoadEntryField(f.table, kFieldMeanings, f.view);
    }
}
BENCHMARK(BM_EVViewLookupAndLoad)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EVSearchOnly)->Unit(benchmark::kMicrosecond);

void BM_SqliteSelectOnly(benchmark::State& state)
{
    TLookupFixture& f = shared<TLookupFixture>();
    const QStringList& words = typedWords();
    int i = 0;
    for (auto _ : state) {
        const std::string k = peerKey(words[i++ % words.size()]);
        sqlite3_bind_text(f.query, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(f.query) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_bytes(f.query, 0));
        sqlite3_reset(f.query);
    }
}
BENCHMARK(BM_SqliteSelectOnly)->Unit(benchmark::kMicrosecond);

// ---- the Vietnamese-English full-text search ----

struct TVEFixture : TSqlitePeer {
    QTemporaryDir dir;
    QStringList words;
    QString veQuery;

    TVEFixture()
    {
        check(dir.isValid(), "temporary folder");
        TODFFile t(startUp(QStringLiteral("VEDic.oda")), kOdfReadOnly);
        check(t.odfState == 0, "StartUp/VEDic.oda (build the dictionary_data target)");
        for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
            t.Go(r);
            words << t.fu(kFieldWord);
        }
        check(MakeVEQuery(kVEWord, veQuery), "query");

        open(dir.filePath(QStringLiteral("v.sqlite")));
        // Tone marks count in the search, so the tokenizer keeps them.
        check(sqlite3_exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-1048576; PRAGMA journal_mode=OFF;"
                               "CREATE VIRTUAL TABLE f USING fts5(word, tokenize='unicode61 remove_diacritics 0');"
                               "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK,
              "fts5");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO f(word) VALUES(?1)", -1, &ins, nullptr);
        for (const QString& w : words) {
            const QByteArray u = w.toUtf8();
            sqlite3_bind_text(ins, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        check(sqlite3_prepare_v2(db, "SELECT rowid, word FROM f WHERE f MATCH ?1", -1, &query, nullptr) == SQLITE_OK,
              "match");
    }
};

void BM_VEFullTextSearch(benchmark::State& state)
{
    TVEFixture& f = shared<TVEFixture>();
    TVEFullTextSearch search;
    int found = 0;
    bool done = false;
    qint64 firstBatchNs = -1;
    QElapsedTimer clock;
    search.SetOnFound([&](const QStringList& batch) {
        if (firstBatchNs < 0)
            firstBatchNs = clock.nsecsElapsed();
        found += int(batch.size());
    });
    search.SetOnDone([&](bool) { done = true; });
    double firstBatchSum = 0;
    int results = 0;
    for (auto _ : state) {
        found = 0;
        done = false;
        firstBatchNs = -1;
        clock.start();
        search.Start(f.words, f.veQuery);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        firstBatchSum += double(firstBatchNs < 0 ? clock.nsecsElapsed() : firstBatchNs);
        results = found;
    }
    state.counters["results"] = results;
    state.counters["head_words"] = double(f.words.size());
    state.counters["first_batch_us"] = firstBatchSum / 1000.0 / double(state.iterations());
}
BENCHMARK(BM_VEFullTextSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The scan alone on the benchmark thread (no worker, no hand-over): how much of the search
// above is the matching itself.
void BM_VEScanOnly(benchmark::State& state)
{
    TVEFixture& f = shared<TVEFixture>();
    int results = 0;
    for (auto _ : state) {
        results = 0;
        for (const QString& w : f.words)
            results += VEMatches(w, f.veQuery) ? 1 : 0;
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = results;
}
BENCHMARK(BM_VEScanOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteFts5Match(benchmark::State& state)
{
    TVEFixture& f = shared<TVEFixture>();
    const QByteArray phrase = (QLatin1Char('"') + kVEWord + QLatin1Char('"')).toUtf8();
    int results = 0;
    // The rows FTS5 finds that the search does not (a word next to punctuation, "người...", is a
    // token to FTS5, not a blank-delimited word to the search): counted, not timed.
    int otherRows = 0;
    sqlite3_bind_text(f.query, 1, phrase.constData(), int(phrase.size()), SQLITE_STATIC);
    while (sqlite3_step(f.query) == SQLITE_ROW)
        if (!VEMatches(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(f.query, 1))), f.veQuery))
            ++otherRows;
    sqlite3_reset(f.query);
    for (auto _ : state) {
        sqlite3_bind_text(f.query, 1, phrase.constData(), int(phrase.size()), SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(f.query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(f.query, 1));
            ++n;
        }
        sqlite3_reset(f.query);
        results = n;
    }
    state.counters["results"] = results;
    state.counters["rows_the_search_does_not_find"] = otherRows;
}
BENCHMARK(BM_SqliteFts5Match)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
