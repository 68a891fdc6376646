// Crash safety: a child process runs a fixed script of appends, inserts, edits, memo
// replacements, deletions and a compaction, and is killed (SIGKILL) after N writes, the
// write at the kill torn in half; N steps through every write of the script. Each time the
// table is reopened: every step the child reported as done (flushed) reads back intact,
// with whole memo chains, the step under way is either not there or whole where it cannot
// be seen in part, and nothing left behind stands in the way of the next open or compaction.

#include "database/odf_file.h"
#include "database/odf_stream.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumora::database;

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

// The steps reported down a pipe's read end, after the writer closed it.
int lastReported(int fd)
{
    int done = -1;
    char c;
    while (::read(fd, &c, 1) == 1)
        done = int(static_cast<unsigned char>(c));
    ::close(fd);
    return done;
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
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            TOdfFileStream::setKillAfterWritesForTesting(n);
            const bool ok = runScript(path, fds[1]);
            ::_exit(ok ? 0 : 3);
        }
        ::close(fds[1]);
        const int done = lastReported(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the script failed without a kill at " << n;
            finished = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << n;
            ++killPoints;
        }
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
