// Crash safety: a child process runs a fixed script of appends, inserts, edits, memo
// replacements, deletions and a compaction, and is killed (SIGKILL) after N writes, the
// write at the kill torn in half; N steps through every write of the script. Each time the
// table is reopened: every step the child reported as done (flushed) reads back intact,
// with whole memo chains, the step under way is either not there or whole where it cannot
// be seen in part, and nothing left behind stands in the way of the next open or compaction.

#include "database/odf_file.h"
#include "database/odf_stream.h"
#include "table_fixtures.h"

#include "support/killed_child.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace lumora::database;
using lumora::test::ChildEnd;
using lumora::test::lastReported;
using lumora::test::runKilledChild;

namespace {

const QString kWord = QStringLiteral("WORD");
const QString kNote = QStringLiteral("NOTE");

struct Row {
    QString word;
    QByteArray note;
    bool deleted = false;
    bool operator==(const Row&) const = default;
};
using Model = std::vector<Row>;

// A memo long enough to take several blocks, different for every (tag, length).
QByteArray memoText(const QByteArray& tag, int length)
{
    QByteArray m = tag + ':';
    while (m.size() < length)
        m += QByteArray::number(m.size() * 7 % 1000) + ' ';
    return m.left(length);
}

enum class Kind { Append, Edit, ReplaceMemo, Insert, Delete, Compact };
struct Step {
    Kind kind;
    int record;   // 1-based; for Insert the position the new record takes
    QString word; // Append, Edit, Insert
    QByteArray note;
};

std::vector<Step> script()
{
    std::vector<Step> s;
    for (int i = 1; i <= 6; ++i)
        s.push_back({Kind::Append, 0, QStringLiteral("word%1").arg(i), memoText("m" + QByteArray::number(i), 40 + 700 * (i % 3))});
    s.push_back({Kind::Edit, 3, QStringLiteral("edited three"), {}});
    s.push_back({Kind::ReplaceMemo, 2, {}, memoText("longer", 2500)});
    s.push_back({Kind::ReplaceMemo, 5, {}, memoText("short", 12)});
    s.push_back({Kind::Insert, 4, QStringLiteral("inserted"), {}});
    s.push_back({Kind::Delete, 2, {}, {}});
    s.push_back({Kind::Delete, 6, {}, {}});
    s.push_back({Kind::Compact, 0, {}, {}});
    s.push_back({Kind::Append, 0, QStringLiteral("after compaction"), memoText("late", 900)});
    s.push_back({Kind::ReplaceMemo, 1, {}, memoText("first again", 1600)});
    return s;
}

void apply(Model& m, const Step& st)
{
    switch (st.kind) {
    case Kind::Append: m.push_back({st.word, st.note}); break;
    case Kind::Edit: m[std::size_t(st.record - 1)].word = st.word; break;
    case Kind::ReplaceMemo: m[std::size_t(st.record - 1)].note = st.note; break;
    case Kind::Insert: m.insert(m.begin() + (st.record - 1), Row{st.word, {}}); break;
    case Kind::Delete: m[std::size_t(st.record - 1)].deleted = true; break;
    case Kind::Compact: std::erase_if(m, [](const Row& r) { return r.deleted; }); break;
    }
}

std::unique_ptr<TODFStructure> structure()
{
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftString, kWord, 30);
    st->Add(ftMemo, kNote);
    st->UpdatePosition();
    return st;
}

// Runs the script in the calling process; after each step is flushed, its number goes down
// the pipe. False at the first failure.
bool runScript(const QString& path, int reportFd)
{
    TODFFile t(path, structure());
    if (t.odfState != 0 || !t.Flush())
        return false;
    const char zero = 0;
    if (::write(reportFd, &zero, 1) != 1)
        return false;
    const std::vector<Step> steps = script();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        bool ok = true;
        switch (st.kind) {
        case Kind::Append:
            ok = t.AppendBlank();
            if (ok) {
                t.SetStringValue(kWord, st.word);
                ok = t.SaveToMemo(kNote, st.note, mkText) == 0;
            }
            break;
        case Kind::Edit:
            t.Go(std::uint32_t(st.record));
            t.SetStringValue(kWord, st.word);
            break;
        case Kind::ReplaceMemo:
            t.Go(std::uint32_t(st.record));
            ok = t.SaveToMemo(kNote, st.note, mkText) == 0;
            break;
        case Kind::Insert:
            t.Go(std::uint32_t(st.record));
            ok = t.InsertBlank();
            if (ok)
                t.SetStringValue(kWord, st.word);
            break;
        case Kind::Delete:
            t.Go(std::uint32_t(st.record));
            t.SetDeleted(true);
            break;
        case Kind::Compact: ok = t.Compact() == 0; break;
        }
        if (!ok || !t.Flush())
            return false;
        const char n = char(i + 1);
        if (::write(reportFd, &n, 1) != 1)
            return false;
    }
    return true;
}

std::optional<Row> readRow(TODFFile& t, std::uint32_t n)
{
    t.Go(n);
    if (t.RecNo() != n)
        return std::nullopt;
    Row r;
    r.word = t.StringValue(kWord);
    r.deleted = t.Deleted();
    if (t.fm(kNote).mfPosition != 0) {
        const std::optional<QByteArray> memo = t.ReadFromMemo(kNote);
        if (!memo)
            return std::nullopt; // a chain that is not whole
        r.note = *memo;
    }
    return r;
}

// The table holds exactly the model's records but for one (`aside`, 0: none), which need
// only be readable: the record the step under way was changing.
::testing::AssertionResult holdsModel(TODFFile& t, const Model& m, std::uint32_t aside)
{
    const std::uint32_t n = t.Reccount();
    if (n != m.size())
        return ::testing::AssertionFailure() << n << " records, not " << m.size();
    for (std::uint32_t i = 1; i <= n; ++i) {
        const std::optional<Row> r = readRow(t, i);
        if (!r)
            return ::testing::AssertionFailure() << "record " << i << " unreadable";
        if (i != aside && !(*r == m[i - 1]))
            return ::testing::AssertionFailure()
                << "record " << i << " reads \"" << r->word.toStdString() << "\", " << r->note.size() << " memo bytes";
    }
    return ::testing::AssertionSuccess();
}

// The state before the step under way, or after it.
::testing::AssertionResult holds(TODFFile& t, const Model& before, const Model& after, std::uint32_t aside)
{
    const ::testing::AssertionResult b = holdsModel(t, before, aside);
    if (b)
        return b;
    const ::testing::AssertionResult a = holdsModel(t, after, aside);
    if (a)
        return a;
    return ::testing::AssertionFailure() << "before: " << b.message() << "; after: " << a.message();
}

std::vector<Model> models()
{
    std::vector<Model> m(1);
    for (const Step& st : script()) {
        m.push_back(m.back());
        apply(m.back(), st);
    }
    return m;
}

// The table after the run stopped with `done` steps reported flushed (-1: not even the
// empty table): the committed records are there, and the next writer works.
void checkReopened(const QString& path, int done, const QString& what)
{
    const std::vector<Step> steps = script();
    const std::vector<Model> states = models();
    if (done < 0) {
        // Stopped while the table was being created: nothing was promised. A new one can
        // still be made in its place.
        TODFFile fresh(path, structure());
        EXPECT_EQ(fresh.odfState, 0) << what.toStdString();
        return;
    }
    const Model& before = states[std::size_t(done)];
    const Model& after = std::size_t(done) < steps.size() ? states[std::size_t(done) + 1] : before;
    std::uint32_t aside = 0;
    if (std::size_t(done) < steps.size()) {
        const Step& next = steps[std::size_t(done)];
        // An append or insert shows its record before its word and memo are in; an edit,
        // memo replacement or deletion changes one record; a compaction none.
        if (next.kind == Kind::Append)
            aside = std::uint32_t(before.size() + 1);
        else if (next.kind != Kind::Compact)
            aside = std::uint32_t(next.record);
    }
    const std::string where = what.toStdString() + ", after step " + std::to_string(done);
    {
        TODFFile t(path, kOdfReadWrite);
        ASSERT_EQ(t.odfState, 0) << where;
        EXPECT_TRUE(holds(t, before, after, aside)) << where;
        // The next writer works: an append with a memo, and a compaction.
        ASSERT_TRUE(t.AppendBlank()) << where;
        t.SetStringValue(kWord, QStringLiteral("next"));
        EXPECT_EQ(t.SaveToMemo(kNote, memoText("next", 300), mkText), 0) << where;
        t.SetDeleted(true);
        EXPECT_TRUE(t.Flush()) << where;
        EXPECT_EQ(t.Compact(), 0) << where;
    }
    TODFFile again(path, kOdfReadOnly);
    ASSERT_EQ(again.odfState, 0) << where;
    for (std::uint32_t i = 1; i <= again.Reccount(); ++i) {
        const std::optional<Row> r = readRow(again, i);
        ASSERT_TRUE(r.has_value()) << "after the next compaction, " << where << ", record " << i;
        EXPECT_FALSE(r->deleted) << where << ", record " << i;
    }
}

} // namespace

TEST(TableCrash, EveryKillPointLeavesTheCommittedRecordsIntact)
{
    int killPoints = 0;
    bool finished = false;
    for (int n = 0; !finished && n < 2000; ++n) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("words.odf"));
        int done = -1;
        const auto script = [&](int fd) {
            TOdfFileStream::setKillAfterWritesForTesting(n);
            return runScript(path, fd);
        };
        const ChildEnd end = runKilledChild(script, lastReported, done);
        ASSERT_NE(end, ChildEnd::Failed) << "the script failed without a kill at " << n;
        finished = end == ChildEnd::Finished;
        killPoints += end == ChildEnd::Killed;
        checkReopened(path, done, QStringLiteral("kill point %1").arg(n));
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(finished) << "the script never ran to its end";
    EXPECT_GT(killPoints, 50);
    std::printf("[ kill points ] %d\n", killPoints);
}

TEST(TableCrash, AWriteFailingHalfWayLeavesTheCommittedRecordsIntact)
{
    // The same script in this process, with the disk full after B bytes, B stepped through
    // the run: the failed operation reports failure, the table is closed and reopened.
    int failures = 0;
    bool finished = false;
    for (qint64 budget = 0; !finished && budget < 400000; budget += 97) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("words.odf"));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        TOdfFileStream::setWriteBudgetForTesting(budget);
        finished = runScript(path, fds[1]);
        TOdfFileStream::setWriteBudgetForTesting(-1);
        ::close(fds[1]);
        const int done = lastReported(fds[0]);
        if (!finished)
            ++failures;
        checkReopened(path, done, QStringLiteral("write budget %1").arg(budget));
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(finished) << "the script never ran to its end";
    EXPECT_GT(failures, 50);
    std::printf("[ failed-write points ] %d\n", failures);
}

// ---- importing: a long run of appends, gathered in memory and written at safe points ----

namespace {

const QString kCount = QStringLiteral("COUNT");
constexpr int kImported = 5000;   // records of 35 bytes: a few batches
constexpr int kImportRecord = 35; // deletion mark, WORD (30), COUNT (4)
constexpr int kBatchRecords = int(kAppendBatchBytes / kImportRecord);

std::unique_ptr<TODFStructure> importStructure()
{
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftString, kWord, 30);
    st->Add(ftLongInt, kCount);
    st->UpdatePosition();
    return st;
}

QByteArray importedWord(int i) { return "word " + QByteArray::number(i); }

// Appends records 1..kImported (word i, count i) and flushes. After each record has its
// fields, the number of whole records goes down the pipe (4 bytes), kImported + 1 once
// flushed. The number of whole records when it stopped goes to `whole`; false at the first
// failure.
bool runImport(TODFFile& t, int reportFd, int& whole)
{
    const auto report = [&](std::int32_t n) { return reportFd < 0 || ::write(reportFd, &n, 4) == 4; };
    whole = 0;
    for (int i = 1; i <= kImported; ++i) {
        if (!t.AppendBlank())
            return false;
        t.setFs(kWord, importedWord(i));
        t.setFl(kCount, i);
        whole = i;
        if (!report(i))
            return false;
    }
    return t.Flush() && report(kImported + 1);
}

// The table holds exactly the records 1..n of the import.
::testing::AssertionResult holdsImported(TODFFile& t, std::uint32_t n)
{
    if (t.Reccount() != n)
        return ::testing::AssertionFailure() << t.Reccount() << " records, not " << n;
    for (std::uint32_t r = 1; r <= n; ++r) {
        t.Go(r);
        if (t.fs(kWord) != importedWord(int(r)) || t.fl(kCount) != std::int32_t(r) || t.Deleted())
            return ::testing::AssertionFailure() << "record " << r << " reads \"" << t.fs(kWord).constData() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// The last number a pipe's writer sent, -1 for none, after it closed the pipe.
int lastReportedNumber(int fd)
{
    std::int32_t n = -1, v = 0;
    while (::read(fd, &v, 4) == 4)
        n = v;
    ::close(fd);
    return n;
}

} // namespace

// An import killed at every write it makes: the table opens with a whole prefix of the
// records, each as imported, at most one batch short of the records that had their fields,
// and it takes the next append. Each safe point (a full batch, the flush) is met.
TEST(TableCrash, AnImportKilledAtAnyWriteKeepsEveryBatchWrittenBeforeIt)
{
    std::set<std::uint32_t> kept;
    std::uint32_t previous = 0;
    bool finished = false;
    for (int n = 0; !finished && n < 200; ++n) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("import.odf"));
        bool created = false;
        {
            TODFFile t(path, importStructure());
            created = t.odfState == 0;
        }
        ASSERT_TRUE(created);
        // The table is opened before the kill point is set, so opening it is never the kill.
        const auto import = [&](int fd) {
            TODFFile t(path, kOdfReadWrite);
            TOdfFileStream::setKillAfterWritesForTesting(n);
            int whole = 0;
            return t.odfState == 0 && runImport(t, fd, whole);
        };
        int reported = -1;
        const ChildEnd end = runKilledChild(import, lastReportedNumber, reported);
        ASSERT_NE(end, ChildEnd::Failed) << "the import failed without a kill at " << n;
        finished = end == ChildEnd::Finished;
        const int whole = std::min(std::max(reported, 0), kImported);
        const std::string where = "kill point " + std::to_string(n) + ", " + std::to_string(whole) + " records";
        TODFFile t(path, kOdfReadWrite);
        ASSERT_EQ(t.odfState, 0) << where;
        const std::uint32_t c = t.Reccount();
        ASSERT_LE(c, std::uint32_t(whole)) << where;
        ASSERT_GE(int(c), whole - kBatchRecords) << where;
        ASSERT_GE(c, previous) << where; // a later kill never keeps less
        ASSERT_TRUE(holdsImported(t, c)) << where;
        if (finished) {
            ASSERT_EQ(c, std::uint32_t(kImported));
        }
        previous = c;
        kept.insert(c);
        // The next writer carries on where the table stands.
        ASSERT_TRUE(t.AppendBlank()) << where;
        t.setFs(kWord, importedWord(int(c) + 1));
        t.setFl(kCount, std::int32_t(c) + 1);
        ASSERT_TRUE(t.Flush()) << where;
        TODFFile again(path, kOdfReadOnly);
        EXPECT_TRUE(holdsImported(again, c + 1)) << where;
    }
    EXPECT_TRUE(finished) << "the import never ran to its end";
    for (int b = 0; b * kBatchRecords <= kImported; ++b)
        EXPECT_EQ(kept.count(std::uint32_t(b * kBatchRecords)), 1u) << "no kill left the table at batch " << b;
    EXPECT_EQ(kept.count(std::uint32_t(kImported)), 1u);
}

// The same import on a disk that fills after B bytes, B stepped through the file's size: the
// failure is reported, the open table holds what the file holds (a whole prefix, at most one
// batch short), and once there is room again it appends and flushes.
TEST(TableCrash, AnImportOnAFullDiskKeepsWhatTheFileHolds)
{
    int failures = 0;
    for (qint64 budget = 0; budget < 200000; budget += 7919) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("import.odf"));
        const std::string where = "write budget " + std::to_string(budget);
        std::uint32_t c = 0;
        {
            TODFFile t(path, importStructure());
            ASSERT_EQ(t.odfState, 0);
            TOdfFileStream::setWriteBudgetForTesting(budget);
            int whole = 0;
            const bool ok = runImport(t, -1, whole);
            TOdfFileStream::setWriteBudgetForTesting(-1);
            c = t.Reccount();
            if (ok) {
                ASSERT_EQ(c, std::uint32_t(kImported)) << where;
            } else {
                ++failures;
                EXPECT_TRUE(t.WriteFailed()) << where;
                ASSERT_LE(c, std::uint32_t(whole)) << where;
                ASSERT_GE(int(c), whole - kBatchRecords) << where;
            }
            ASSERT_TRUE(holdsImported(t, c)) << where;
            ASSERT_TRUE(t.AppendBlank()) << where;
            t.setFs(kWord, importedWord(int(c) + 1));
            t.setFl(kCount, std::int32_t(c) + 1);
            ASSERT_TRUE(t.Flush()) << where;
        }
        TODFFile again(path, kOdfReadOnly);
        ASSERT_EQ(again.odfState, 0) << where;
        EXPECT_TRUE(holdsImported(again, c + 1)) << where;
    }
    EXPECT_GT(failures, 10);
}

// The imported file is the stored layout byte for byte: header with the count, descriptors,
// and every record where its number puts it, across the batches.
TEST(TableCrash, AnImportedFileHasTheStoredLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.odf"));
    {
        TODFFile t(path, importStructure());
        int whole = 0;
        ASSERT_TRUE(runImport(t, -1, whole));
    }
    lumora::database::test::HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(0).u16(0).u32(kImported).u16(126 + 2 * 18).u16(kImportRecord).u8(0).zeros(101);
    lumora::database::test::fieldDesc(h, "WORD", 0, 1, 30);
    lumora::database::test::fieldDesc(h, "COUNT", 5, 31, 4);
    for (int i = 1; i <= kImported; ++i)
        h.u8(0).text(importedWord(i).constData(), 30).i32(i);
    const QByteArray got = lumora::database::test::readFile(path);
    ASSERT_EQ(got.size(), h.b.size());
    EXPECT_EQ(got.left(162).toHex(), h.b.left(162).toHex());
    EXPECT_TRUE(got == h.b);
}
