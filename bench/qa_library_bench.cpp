// Storing the questions of an import into a new Q&A library beside SQLite holding the same
// rows: 1,000 entries, each a question with four answers as the import writes it (name,
// request, content text and count; the first entry holds the request, every other points at
// it), written into a newly made library (the table and memo files made in the round) and
// flushed to disk once, beside SQLite making its table and inserting the same rows in one
// transaction (a prepared statement, the write-ahead log, the default synchronous setting:
// the commit reaches the disk). The content texts are made before the rounds: what is timed
// is the storing alone, not the parse. SQLite stores its text as UTF-16 (the contents are
// QStrings), maps its file and keeps a page cache that holds it; both sides start each round
// from files removed outside the timing.

#include "lessons/exams/qa_formats.h"

#include "database/table_component.h"

#include "sqlite_peer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <vector>

using namespace lumora;
using lessons::TQALibraryEntry;

namespace {

using lumora::bench::check;
using lumora::bench::exec;
using lumora::bench::openSqlite;

constexpr int kQuestions = 1000;

QString phrase(std::mt19937& rng, int words)
{
    static const char16_t* vocabulary[] = {u"the", u"student", u"has", u"been", u"reading", u"a", u"book",
                                           u"yesterday", u"will", u"go", u"to", u"school", u"every", u"morning",
                                           u"quickly", u"beautiful", u"friend", u"house", u"river", u"teacher"};
    QString s;
    for (int k = 0; k < words; ++k) {
        if (k)
            s += u' ';
        s += QString::fromUtf16(vocabulary[rng() % 20]);
    }
    return s;
}

// The rows the import writes for 1,000 parsed questions.
const std::vector<TQALibraryEntry>& entries()
{
    static const std::vector<TQALibraryEntry> rows = [] {
        std::mt19937 rng{11};
        // A compressed request document stands in as its bytes: both sides store them as given.
        const QByteArray request = qCompress(QStringLiteral("Chọn đáp án đúng để hoàn thành câu.").toUtf8().repeated(6));
        std::vector<TQALibraryEntry> out;
        for (int i = 0; i < kQuestions; ++i) {
            TQALibraryEntry e;
            e.Name = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            e.ReqIdx = i == 0 ? 0 : 1;
            if (i == 0)
                e.Request = request;
            lessons::TQAQuestion q;
            q.Question = phrase(rng, 8 + int(rng() % 8)) + QStringLiteral(" ____.");
            q.Correct = 1 + int(rng() % 4);
            for (int a = 0; a < 4; ++a)
                q.Answers.append(phrase(rng, 1 + int(rng() % 3)));
            e.Content = lessons::MakeQAContent({q});
            e.QACount = 1;
            out.push_back(std::move(e));
        }
        return out;
    }();
    return rows;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-bench-qa-XXXXXX"));
    return dir;
}

void BM_StoreQuestions_Library(benchmark::State& state)
{
    const QString path = workDir().filePath(QStringLiteral("import.odf"));
    const QString memo = workDir().filePath(QStringLiteral("import.odm"));
    const std::vector<TQALibraryEntry>& rows = entries();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::remove(memo);
        state.ResumeTiming();
        check(lessons::CreateQALibraryTable(path), "library");
        database::TODFObj table;
        check(lessons::OpenQALibrary(table, path), "open");
        if (lessons::AppendQALibraryEntries(&table, rows) != rows.size())
            state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

void BM_StoreQuestions_Sqlite(benchmark::State& state)
{
    const QString path = workDir().filePath(QStringLiteral("import.sqlite"));
    const std::vector<TQALibraryEntry>& rows = entries();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        state.ResumeTiming();
        sqlite3* db = openSqlite(path);
        exec(db, "PRAGMA encoding='UTF-16le'");
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "CREATE TABLE qa(name TEXT, reqidx INTEGER, request BLOB, content TEXT, passage BLOB, "
                 "qacount INTEGER)");
        exec(db, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO qa VALUES(?1, ?2, ?3, ?4, NULL, ?5)", -1, &ins, nullptr);
        for (const TQALibraryEntry& e : rows) {
            sqlite3_bind_text16(ins, 1, e.Name.utf16(), int(e.Name.size() * 2), SQLITE_STATIC);
            sqlite3_bind_int(ins, 2, e.ReqIdx);
            if (e.Request.isEmpty())
                sqlite3_bind_null(ins, 3);
            else
                sqlite3_bind_blob(ins, 3, e.Request.constData(), int(e.Request.size()), SQLITE_STATIC);
            sqlite3_bind_text16(ins, 4, e.Content.utf16(), int(e.Content.size() * 2), SQLITE_STATIC);
            sqlite3_bind_int(ins, 5, e.QACount);
            if (sqlite3_step(ins) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

} // namespace

BENCHMARK(BM_StoreQuestions_Library)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreQuestions_Sqlite)->UseRealTime()->Unit(benchmark::kMillisecond);
