// Dialogue completion: the learner's completion texts in the User folder (finding, making and
// setting aside the table, saving new, edited and emptied texts, memos that do not read, a
// failed write, a save killed at any write), and the page: a chapter's ten exercise buttons,
// every way a written text reaches the file, and a failed save that loses nothing.

#include "lessons/speaking/completion_page.h"
#include "lessons/speaking/completion_store.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_stream.h"
#include "database/odf_structure.h"
#include "database/table_fixtures.h"
#include "editor/document_view.h"
#include "exercises/filling.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/byte_mutator.h"
#include "support/killed_child.h"
#include "support/test_environment.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lumora;
using namespace lumora::lessons;
using database::TODFFile;
using database::test::HandBytes;
using TSave = TCompletionStore::TSaveResult;

namespace {

const QString kStoreTable = QStringLiteral("Completions.odf");
// Memo texts are kept in a second file with the table's base name, and the two are set aside
// together under one suffix.
const QString kStoreMemo = QStringLiteral("Completions.odm");

// A table of the given fields ("name:type:length"), each row's "ID" set when it has one.
void makeTable(const QString& path, const std::vector<std::tuple<QString, std::uint8_t, int>>& fields,
               const std::vector<std::pair<int, QString>>& rows = {})
{
    // The ASSERT macros end this helper only, not the test that called it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    auto st = std::make_unique<database::TODFStructure>();
    for (const auto& [name, type, length] : fields)
        st->Add(type, name, length);
    // Done after the last field is added and before the structure is handed over to the table.
    st->UpdatePosition();
    TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (const auto& [id, text] : rows) {
        ASSERT_TRUE(t.AppendBlank());
        t.setFw(kCompletionIdField, std::uint16_t(id));
        // An empty text leaves the record with its ID and no memo reference, which records()
        // reports as false.
        if (!text.isEmpty()) {
            ASSERT_EQ(t.SaveToMemo(kCompletionContentField, database::Utf16TextBytes(text), database::mkUnicode), 0);
        }
    }
    // Flushed here so that a failed write is noticed, not lost when the table goes out of scope.
    ASSERT_TRUE(t.Flush());
}
// The two fields a learner table needs. A further field is accepted, but a different type for "ID"
// is not, as the Prepare cases show.
const std::vector<std::tuple<QString, std::uint8_t, int>> kStoreFields = {
    {QStringLiteral("ID"), database::ftWord, 2}, {QStringLiteral("Content"), database::ftMemo, 10}};

// The learner table laid out byte by byte: header, "ID" (type 3 at 1, 2 bytes) and "Content"
// (type 9 at 3, 10 bytes), 13-byte records with the given IDs and memo references.
struct HandRecord {
    std::uint16_t id;
    // What the memo holds: 7 (mkUnicode) for text, 0 in records without a memo.
    std::uint8_t kind;
    // Byte offset of the block in the memo file; handMemo puts its block at 58.
    std::uint32_t pos;
    // The block's whole length, its 12 header bytes included.
    std::uint32_t footprint;
};
QByteArray handStore(const std::vector<HandRecord>& records)
{
    HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(0).u16(0).u32(std::uint32_t(records.size()));
    // Two field descriptors of 18 bytes follow the 126, so the records begin at 162. A record is 1
    // + 2 + 10 = 13 bytes long.
    h.u16(126 + 2 * 18).u16(13).u8(0xFF).zeros(101);
    database::test::fieldDesc(h, "ID", 3, 1, 2);
    database::test::fieldDesc(h, "Content", 9, 3, 10);
    // The leading byte is why "ID" sits at 1 and "Content" at 3. The memo reference is kind, a
    // zero byte, position and footprint: 1 + 1 + 4 + 4 = 10 bytes.
    for (const HandRecord& r : records)
        h.u8(0).u16(r.id).u8(r.kind).u8(0).u32(r.pos).u32(r.footprint);
    return h.b;
}
// A memo file with one block at 58 holding `data` (footprint 12 + its size).
QByteArray handMemo(const QByteArray& data)
{
    HandBytes h;
    const std::uint32_t footprint = 12 + std::uint32_t(data.size());
    // 46 bytes of text and three 4-byte numbers put the block at 58, and 58 + footprint is where
    // the file ends.
    h.text("hand-laid memo file", 46).u32(footprint).u32(58 + footprint).u32(1);
    // The three numbers are the block's own 12-byte header, already counted in the footprint.
    h.u32(footprint).u32(footprint).u32(0);
    h.b += data;
    return h.b;
}
QByteArray utf16z(const QString& text)
{
    return database::Utf16TextBytes(text);
}

// Plays another program holding a file. A flock belongs to the open file description, so a lock
// taken on this descriptor conflicts with other openings even inside one process. The constructor
// only opens the file; the test takes the lock itself, and a failed open shows up there as a
// failed flock.
struct ForeignLock {
    explicit ForeignLock(const QString& p) : fd(::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC)) {}
    // Closing the only descriptor also drops the lock.
    ~ForeignLock() { ::close(fd); }
    int fd;
};

class CompletionStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell is registered before the data module is made and stays registered until the
        // module is gone; TearDown undoes the two in reverse order.
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
    }
    void TearDown() override
    {
        // The budget is a static setting that outlives a test. A test that stops at an ASSERT may
        // not have lifted it, and later tests would then fail to write.
        database::TOdfFileStream::setWriteBudgetForTesting(-1);
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }
    QString user(const QString& name = {}) const
    {
        // HOME is read at the moment of the call, so the path follows the home folder in force for
        // the test.
        const QString folder = qEnvironmentVariable("HOME") + QStringLiteral("/Lumora/User");
        return name.isEmpty() ? folder : folder + u'/' + name;
    }
    // Hidden files are listed as well, so a temporary file left by a save would be noticed.
    QStringList userFiles() const { return QDir(user()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The records of the learner table as the file holds them: ID and whether a memo is set.
    std::vector<std::pair<int, bool>> records() const
    {
        // Opens the file afresh and read-only, independent of any store under test, so it reports
        // what has reached the disk.
        TODFFile t(user(kStoreTable), database::kOdfReadOnly);
        std::vector<std::pair<int, bool>> out;
        // Record numbers start at 1. A table that does not open gives an empty list, just as a
        // table without records does.
        for (std::uint32_t i = 1; t.odfState == 0 && i <= t.Reccount(); ++i) {
            t.Go(i);
            out.emplace_back(t.fw(kCompletionIdField), t.fm(kCompletionContentField).holdsMemo());
        }
        return out;
    }

    // Declared first and so destroyed last, after the shell and the data module.
    lumora::test::FreshHome home;
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
};

// ---- finding the learner table ----

struct PrepareCase {
    const char* what;
    const char* aside; // the old table's new name, none when nothing was set aside
    QString found;     // what exercise 3 reads afterwards
    // Puts the User folder, whose path it gets, into the state the case describes; the folder has
    // been removed just before.
    std::function<void(const QString& folder)> setUp;
};

TEST_F(CompletionStore, TheLearnerTableIsUsedWhenItIsOneAndIsMadeAfreshOtherwiseWithTheOldPairSetAside)
{
    const QString kept = QStringLiteral("Could I have the menu, please?\r\n");
    const auto table = [](const QString& f) { return f + u'/' + kStoreTable; };
    const PrepareCase cases[] = {
        {"no User folder", nullptr, {}, [](const QString&) {}},
        {"no table", nullptr, {}, [](const QString& f) { QDir().mkpath(f); }},
        {"a completion table", nullptr, kept, [&](const QString& f) { makeTable(table(f), kStoreFields, {{3, kept}}); }},
        {"a third field", nullptr, kept,
         [&](const QString& f) {
             // A table with more fields than needed must be used as it is, neither remade nor set
             // aside.
             auto fields = kStoreFields;
             fields.emplace_back(QStringLiteral("Date"), database::ftDate, 4);
             makeTable(table(f), fields, {{3, kept}});
         }},
        {"ID of type 0", "Completions.odf.bad", {},
         [&](const QString& f) {
             makeTable(table(f), {{QStringLiteral("ID"), database::ftString, 4}, {QStringLiteral("Content"), database::ftMemo, 10}});
         }},
        {"a word list's fields", "Completions.odf.bad", {},
         [&](const QString& f) {
             makeTable(table(f), {{QStringLiteral("Date"), database::ftDate, 4},
                                  {QStringLiteral("Word"), database::ftString, 40},
                                  {QStringLiteral("Meaning"), database::ftMemo, 10}});
         }},
        {"no memo file", "Completions.odf.bad", {},
         [&](const QString& f) {
             // The record refers to a memo that no longer exists, so the table is set aside
             // although its fields are right.
             makeTable(table(f), kStoreFields, {{3, kept}});
             QFile::remove(f + u'/' + kStoreMemo);
         }},
        {"a memo file alone", "Completions.odm.bad", {},
         [&](const QString& f) {
             // Here the memo file gives the aside name, as there is no table to move.
             QDir().mkpath(f);
             database::test::writeFile(f + u'/' + kStoreMemo, handMemo(utf16z(kept)));
         }},
        {"a zero-length table", "Completions.odf.bad", {},
         [&](const QString& f) {
             QDir().mkpath(f);
             database::test::writeFile(table(f), {});
         }},
        {"the aside name taken", "Completions.odf.bad2", {},
         [&](const QString& f) {
             makeTable(table(f), {{QStringLiteral("ID"), database::ftLongInt, 4}, {QStringLiteral("Content"), database::ftMemo, 10}});
             // Only the memo's first aside name is taken, yet the table moves to .bad2 too, so
             // that the pair keeps one suffix.
             database::test::writeFile(f + QStringLiteral("/Completions.odm.bad"), "older");
         }},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(user()).removeRecursively();
        shell.shown.clear();
        c.setUp(user());
        // Both files are read before Prepare runs, as it may move them. An empty result means
        // there was nothing to compare later.
        const QByteArray before = database::test::readFile(user(kStoreTable));
        const QByteArray memoBefore = database::test::readFile(user(kStoreMemo));

        TCompletionStore store;
        ASSERT_TRUE(store.Prepare());
        EXPECT_EQ(store.State(), TCompletionStore::TState::Ready);
        EXPECT_EQ(store.Find(3), c.found);
        EXPECT_TRUE(QFileInfo::exists(user(kStoreTable)));
        EXPECT_TRUE(QFileInfo::exists(user(kStoreMemo)));
        // With no aside name the learner is shown nothing, and a table that was there keeps its
        // bytes.
        if (!c.aside) {
            EXPECT_TRUE(shell.shown.empty());
            if (!before.isEmpty()) {
                EXPECT_EQ(database::test::readFile(user(kStoreTable)), before) << "a good table is only read";
            }
            continue;
        }
        // The old pair is kept, byte for byte, under the new name, and the learner is told.
        const QString aside = QString::fromLatin1(c.aside);
        const bool tableMoved = aside.startsWith(QStringLiteral("Completions.odf"));
        // "Completions.odf" and "Completions.odm" are equally long, so cutting that many
        // characters leaves ".bad" or ".bad2" for either file.
        const QString suffix = aside.mid(QStringLiteral("Completions.odf").size());
        if (tableMoved) {
            EXPECT_EQ(database::test::readFile(user(aside)), before);
        }
        // Empty when the case had no memo file, and then there is nothing to find under the new
        // name.
        if (!memoBefore.isEmpty()) {
            EXPECT_EQ(database::test::readFile(user(QStringLiteral("Completions.odm") + suffix)), memoBefore);
        }
        ASSERT_EQ(shell.shown.size(), 1u);
        EXPECT_TRUE(shell.shown[0].contains(aside)) << shell.shown[0].toStdString();
        // The replacement starts without records; nothing is copied over from the old table.
        EXPECT_TRUE(records().empty());
    }
}

TEST_F(CompletionStore, ATableAnotherProgramHoldsIsNeverTouched)
{
    for (const bool valid : {true, false}) {
        // The two rounds differ in the table's fields alone, which separates what the lock causes
        // from what the fields cause.
        SCOPED_TRACE(valid ? "a completion table" : "not a completion table");
        QDir(user()).removeRecursively();
        shell.shown.clear();
        if (valid)
            makeTable(user(kStoreTable), kStoreFields, {{3, QStringLiteral("kept\r\n")}});
        else
            makeTable(user(kStoreTable), {{QStringLiteral("ID"), database::ftString, 4}});
        const QStringList files = userFiles();
        const QByteArray before = database::test::readFile(user(kStoreTable));
        ForeignLock other(user(kStoreTable));
        // LOCK_NB makes a failure show at once instead of leaving the test waiting.
        ASSERT_EQ(::flock(other.fd, LOCK_EX | LOCK_NB), 0);

        TCompletionStore store;
        // Prepare accepts the completion table even while it is held, and refuses the other one
        // without moving it aside. In both cases reading gives nothing and saving answers
        // NotOpened.
        EXPECT_EQ(store.Prepare(), valid);
        EXPECT_EQ(store.Find(3), QString());
        EXPECT_EQ(store.Save(3, QStringLiteral("new\r\n")), TSave::NotOpened);
        EXPECT_TRUE(shell.shown.empty());
        // The listing catches a table set aside or made anew, and the bytes below catch a change
        // within the table.
        EXPECT_EQ(userFiles(), files);
        EXPECT_EQ(database::test::readFile(user(kStoreTable)), before);
    }
}

// ---- saving ----

TEST_F(CompletionStore, NewEditedAndEmptiedTextsGoToOneRecordPerExercise)
{
    struct Step {
        int recno;
        const char* text;
        // In the order the records were added: exercise 3 stays first even after it was emptied
        // and filled again.
        std::vector<std::pair<int, bool>> records; // afterwards: ID, memo set
    };
    const Step steps[] = {
        {3, "I'd like a table for two.\r\nBy the window, please.\r\n", {{3, true}}},
        {3, "I'd like a table for four.\r\nBy the window, please.\r\n", {{3, true}}},
        {13, "I've had a headache since Monday.\r\n", {{3, true}, {13, true}}},
        {3, "  \r\n \r\n", {{3, false}, {13, true}}},       // only spaces and line breaks: freed
        {3, "\r\n\r\n", {{3, false}, {13, true}}},          // still empty: nothing to do
        {3, "A table for two.\r\n", {{3, true}, {13, true}}}, // the emptied record is used again
    };
    // One store takes all the saves, while the texts are read back through new ones, so what it
    // holds in memory cannot stand in for the file.
    TCompletionStore store;
    ASSERT_TRUE(store.Prepare());
    // Grows with the steps, so that a save for one exercise is also checked against the texts of
    // the others.
    std::map<int, QString> expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        const QString text = QString::fromUtf8(s.text);
        EXPECT_EQ(store.Save(std::uint16_t(s.recno), text), TSave::Saved);
        // A text of spaces and line breaks counts as empty and reads back as an empty string, not
        // as the spaces typed.
        expected[s.recno] = CompletionTextEmpty(text) ? QString() : text;
        EXPECT_EQ(records(), s.records);
        for (const auto& [recno, want] : expected)
            EXPECT_EQ(TCompletionStore().Find(std::uint16_t(recno)), want) << recno;
    }
    // Saving what is stored writes nothing.
    const QByteArray table = database::test::readFile(user(kStoreTable));
    const QByteArray memo = database::test::readFile(user(kStoreMemo));
    EXPECT_EQ(store.Save(3, QStringLiteral("A table for two.\r\n")), TSave::Saved);
    // Exercise 21 has no record yet, and an empty text must not create one.
    EXPECT_EQ(store.Save(21, QStringLiteral("\r\n")), TSave::Saved);
    EXPECT_EQ(database::test::readFile(user(kStoreTable)), table);
    EXPECT_EQ(database::test::readFile(user(kStoreMemo)), memo);
}

TEST_F(CompletionStore, AHandLaidTableReadsAndAMemoThatDoesNotReadIsLeftAlone)
{
    const QString text = QStringLiteral("Tôi muốn đặt bàn.\r\nYes, at seven.\r\n");
    const QByteArray data = utf16z(text);
    const std::uint32_t footprint = 12 + std::uint32_t(data.size());
    struct Case {
        const char* what;
        HandRecord record;
        QString found;
    };
    const Case cases[] = {
        {"a kind-7 memo", {5, database::mkUnicode, 58, footprint}, text},
        {"a picture's kind", {5, database::mkJpeg, 58, footprint}, {}},
        {"a memo past the memo file", {5, database::mkUnicode, 4000, footprint}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(user()).removeRecursively();
        QDir().mkpath(user());
        // The record for exercise 2 comes first, so exercise 5 is in record 2 and can be found by
        // its "ID" only, not by its record number.
        const QByteArray tableBytes = handStore({{2, 0, 0, 0}, c.record});
        const QByteArray memoBytes = handMemo(data);
        database::test::writeFile(user(kStoreTable), tableBytes);
        database::test::writeFile(user(kStoreMemo), memoBytes);

        TCompletionStore store;
        ASSERT_TRUE(store.Prepare());
        EXPECT_EQ(store.Find(5), c.found);
        // A record without a memo reads as an empty text.
        EXPECT_EQ(store.Find(2), QString());
        // Showing the exercise and leaving it untouched (empty blanks) changes nothing.
        if (c.found.isEmpty()) {
            // The memo could not be shown, so the learner sees empty blanks. Saving those must not
            // free the memo, or text the program cannot read would be lost. With a readable memo
            // the same save would empty it, hence the condition.
            EXPECT_EQ(store.Save(5, QStringLiteral("\r\n\r\n")), TSave::Saved);
        }
        EXPECT_EQ(database::test::readFile(user(kStoreTable)), tableBytes);
        EXPECT_EQ(database::test::readFile(user(kStoreMemo)), memoBytes);
        // One memo that does not read is no reason to set the whole table aside.
        EXPECT_TRUE(shell.shown.empty());
    }
}

TEST_F(CompletionStore, AWriteThatFailsIsReportedAndLeavesTheSavedText)
{
    TCompletionStore store;
    // Prepare is not called first here; Save gets the table ready by itself.
    ASSERT_EQ(store.Save(3, QStringLiteral("first\r\n")), TSave::Saved);
    // Two kinds of change: a longer text that replaces the memo, and an empty one that frees it.
    for (const char* text : {"second, longer than the first\r\n", "\r\n"}) {
        SCOPED_TRACE(text);
        database::TOdfFileStream::setWriteBudgetForTesting(0);
        EXPECT_EQ(store.Save(3, QString::fromUtf8(text)), TSave::NotWritten);
        // The budget is lifted before the text is read back and applies to all streams, not to
        // this store alone.
        database::TOdfFileStream::setWriteBudgetForTesting(-1);
        EXPECT_EQ(TCompletionStore().Find(3), QStringLiteral("first\r\n"));
    }
    // The same store must go on working after its failed writes.
    EXPECT_EQ(store.Save(3, QStringLiteral("second\r\n")), TSave::Saved);
    EXPECT_EQ(TCompletionStore().Find(3), QStringLiteral("second\r\n"));
}

// Damaged learner files (table or memo) never crash a read or a save, and a table that is
// refused is kept aside byte for byte.
TEST_F(CompletionStore, DamagedLearnerFilesNeverCrashAndAreNeverLost)
{
    const QString text = QStringLiteral("Tôi muốn đặt bàn.\r\nYes, at seven.\r\n");
    const QByteArray data = utf16z(text);
    // Exercise 5 has a memo and exercise 2 has none, so the calls below reach a record of either
    // kind.
    const QByteArray table = handStore({{2, 0, 0, 0}, {5, database::mkUnicode, 58, 12 + std::uint32_t(data.size())}});
    const QByteArray memo = handMemo(data);
    for (const bool damageTable : {true, false}) {
        SCOPED_TRACE(damageTable ? "the table damaged" : "the memo file damaged");
        lumora::test::runCorruption(damageTable ? table : memo, 150, [&](const QByteArray& bytes) {
            // A clean folder for the round keeps the aside name free, so a refused table is sure
            // to be called .bad and not .bad2.
            QDir(user()).removeRecursively();
            QDir().mkpath(user());
            database::test::writeFile(user(kStoreTable), damageTable ? bytes : table);
            database::test::writeFile(user(kStoreMemo), damageTable ? memo : bytes);
            shell.shown.clear();
            TCompletionStore store;
            // The result is not checked, since a mutated table may still be a usable one.
            store.Prepare();
            (void)store.Find(5);
            (void)store.Save(5, QStringLiteral("A new line.\r\n"));
            (void)store.Save(2, QStringLiteral("\r\n"));
            // A message means the table was set aside. With a damaged memo file it is the intact
            // table that moves, so that is what the copy must equal.
            if (!shell.shown.empty()) {
                EXPECT_EQ(database::test::readFile(user(QStringLiteral("Completions.odf.bad"))), damageTable ? bytes : table);
            }
        });
    }
}

// ---- a save killed at any write ----

struct KillStep {
    int recno;
    const char* text;
};
// Two new texts, a longer one in place of the first, and one emptied: adding, replacing and
// freeing a memo are all exposed to the kill.
const KillStep kKillScript[] = {
    {3, "Good evening.\r\nA table for two, please.\r\n"},
    {13, "I've got a sore throat.\r\n"},
    {3, "Good evening.\r\nA table for four, please, near the window.\r\n"},
    {13, " \r\n"},
};

// What exercises 3 and 13 read before step i of the script (and after the last at the end).
std::vector<std::pair<QString, QString>> killStates()
{
    // Starts with one pair of empty texts, so four steps give five states: states[0] is before the
    // first save and states[4] after the last.
    std::vector<std::pair<QString, QString>> states{{}};
    for (const KillStep& s : kKillScript) {
        // Copied from the state before, so the exercise that a step does not name keeps its text.
        auto next = states.back();
        const QString text = QString::fromUtf8(s.text);
        (s.recno == 3 ? next.first : next.second) = CompletionTextEmpty(text) ? QString() : text;
        states.push_back(next);
    }
    return states;
}

// Runs in the child process. It sends the number of each finished step through reportFd, from
// which the parent learns how far the saves got.
bool runKillScript(int reportFd, qint64 killAfter)
{
    TCompletionStore store;
    if (!store.Prepare())
        return false;
    // Set after Prepare, so the writes counted are those of the saves and not of getting the table
    // ready.
    database::TOdfFileStream::setKillAfterWritesForTesting(killAfter);
    for (std::size_t i = 0; i < std::size(kKillScript); ++i) {
        const KillStep& s = kKillScript[i];
        // Counted from 1, which makes the last number received equal to the number of steps
        // completed.
        const char n = char(i + 1);
        if (store.Save(std::uint16_t(s.recno), QString::fromUtf8(s.text)) != TSave::Saved || ::write(reportFd, &n, 1) != 1)
            return false;
    }
    return true;
}

TEST_F(CompletionStore, ASaveKilledAtAnyWriteLeavesTheOldTextOrTheNew)
{
    const auto states = killStates();
    int killPoints = 0;
    bool finished = false;
    // Lets the kill fall one write later in each round, until the child gets through the whole
    // script. The limit of 300 ends the loop if that does not happen.
    for (int n = 0; !finished && n < 300; ++n) {
        QDir(user()).removeRecursively();
        // The table is made here first, so the child and the check afterwards both start from a
        // good one.
        ASSERT_TRUE(TCompletionStore().Prepare());
        int reported = -1;
        const lumora::test::ChildEnd end = lumora::test::runKilledChild(
            [&](int fd) { return runKillScript(fd, n); }, lumora::test::lastReported, reported);
        // Failed means a save or a report went wrong in the child with no kill, which would say
        // nothing about interrupted writes.
        ASSERT_NE(end, lumora::test::ChildEnd::Failed) << "the saves failed without a kill at " << n;
        finished = end == lumora::test::ChildEnd::Finished;
        killPoints += end == lumora::test::ChildEnd::Killed;
        // Stays at -1 when the child died before its first report, which counts as no step done.
        const std::size_t done = std::size_t(std::max(reported, 0));
        const std::string where = "kill point " + std::to_string(n) + ", after step " + std::to_string(done);

        TCompletionStore store;
        ASSERT_TRUE(store.Prepare()) << where;
        EXPECT_TRUE(shell.shown.empty()) << where << ": the table was taken for damaged";
        const std::pair<QString, QString> now{store.Find(3), store.Find(13)};
        // With two steps reported the kill fell in the third save: exercise 3 must read "for two"
        // (states[2]) or "for four" (states[3]), and exercise 13 its sore throat in both.
        const bool before = now == states[done];
        // After the fourth step there is no later state, and the size check keeps the index inside
        // the list.
        const bool after = done + 1 < states.size() && now == states[done + 1];
        ASSERT_TRUE(before || after) << where << ": " << now.first.toStdString() << " / " << now.second.toStdString();
        // The next save works on what is there.
        EXPECT_EQ(store.Save(21, QStringLiteral("next\r\n")), TSave::Saved) << where;
        EXPECT_EQ(store.Find(21), QStringLiteral("next\r\n")) << where;
    }
    EXPECT_TRUE(finished) << "the saves never ran to their end";
    // Four saves with more than 8 kill points have over two writes each on average; fewer would
    // mean that the kills hardly touched them.
    EXPECT_GT(killPoints, 8);
    std::printf("[ kill points ] %d\n", killPoints);
}

// ---- the page ----

// Exercise i of the small exercise table: a two-line dialogue with two blanks.
QString exerciseText(int recno)
{
    // Backquotes enclose the title, tildes the speaker, and ## stands for a blank. The number in
    // the title tells which record is shown, and two empty blanks read as "\r\n\r\n".
    return QStringLiteral("`Exercise %1`\r\n~Waiter:~Good evening. How many are you?\r\n~You:~##\r\n"
                          "~Waiter:~Right this way, please.\r\n~You:~##")
        .arg(recno);
}

class CompletionPage : public CompletionStore {
protected:
    void SetUp() override
    {
        CompletionStore::SetUp();
        form.SetClientSize(1000, 700);
        page = new TLMConvCompleteFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        // The page took its button face from the program's pack; its tables come from here.
        dm->AppAlias->SetPath(dir.path());
        makeExercises(40);
        // The first exercise of chapters 1 to 6. Chapter 5 starts at 35 and runs past the 40
        // records made above, and chapter 6 has no exercises.
        makeChapters({1, 11, 21, 31, 35, 0});
    }
    void TearDown() override
    {
        // Closed before the base class drops the data module. The page goes later still, together
        // with the form.
        chapters.reset();
        CompletionStore::TearDown();
    }
    void makeExercises(int count)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftMemo, QStringLiteral("Content"), 10);
        st->UpdatePosition();
        TODFFile t(dir.filePath(QStringLiteral("CNSComs.oda")), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        for (int i = 1; i <= count; ++i) {
            // Records are added in order, so record i holds the dialogue titled "Exercise i".
            ASSERT_TRUE(t.AppendBlank());
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), database::Utf16TextBytes(exerciseText(i)), database::mkUnicode), 0);
        }
        ASSERT_TRUE(t.Flush());
    }
    // The module's chapter table: "Chapter", "Complete" and no request documents.
    void makeChapters(const std::vector<int>& firsts)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftString, QStringLiteral("Chapter"), 40);
        st->Add(database::ftWord, QStringLiteral("Complete"), 2);
        st->Add(database::ftMemo, QStringLiteral("CompQuest"), 10);
        st->UpdatePosition();
        const QString path = dir.filePath(QStringLiteral("Convers.odf"));
        {
            // Lives in a block of its own, so that the table is written and closed before the same
            // file is opened for the page.
            TODFFile t(path, std::move(st));
            ASSERT_EQ(t.odfState, 0);
            for (const int first : firsts) {
                ASSERT_TRUE(t.AppendBlank());
                t.SetStringValue(QStringLiteral("Chapter"), QStringLiteral("Chapter"));
                t.setFw(QStringLiteral("Complete"), std::uint16_t(first));
            }
            ASSERT_TRUE(t.Flush());
        }
        chapters = std::make_unique<database::TODFObj>();
        chapters->SetFilename(path);
        chapters->SetActive(true);
        ASSERT_TRUE(chapters->Active());
    }
    void loadChapter(int n)
    {
        // The table is moved to the chapter's record before it is handed to the page; record
        // numbers and chapters both start at 1.
        chapters->ODF()->Go(std::uint32_t(n));
        page->LoadChapter(chapters.get(), n);
    }
    // Puts the text in without leaving the exercise, so the tests choose for themselves what
    // triggers the save.
    void type(const QString& text) { page->Filler->Filling().SetEditContents(text); }
    QString blanks() const { return page->Filler->Filling().GetEditContents(); }

    QTemporaryDir dir;
    ui::TForm form;
    TLMConvCompleteFrm* page = nullptr; // owned by the form
    std::unique_ptr<database::TODFObj> chapters;
};

TEST_F(CompletionPage, AChapterShowsItsTenExercisesInTwoColumnsAndOpensTheFirst)
{
    loadChapter(2);
    const auto& buttons = page->CompleteButtons();
    ASSERT_EQ(buttons.size(), 10u);
    const float w = buttons[0]->Width();
    const float h = buttons[0]->Height();
    EXPECT_GT(w, 0);
    // The width is compared only when the button image was found.
    if (page->dexButton->Width() > 0) {
        EXPECT_EQ(w, float(page->dexButton->Width()));
    }
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const base::TDexButton* b = buttons[std::size_t(i)];
        EXPECT_EQ(b->Text(), QString(QChar(u'A' + i)));
        // The tag is the exercise's record number: chapter 2 starts at 11, so its buttons carry 11
        // to 20.
        EXPECT_EQ(b->Tag, 11 + i);
        EXPECT_FLOAT_EQ(float(b->Position().x()), i < 5 ? 20.0f : w + 26);
        // Five rows to a column. Button 7, for example, stands in the second column at x = w + 26,
        // in row 7 % 5 = 2, at y = 4 + 2 * (h + 6).
        EXPECT_FLOAT_EQ(float(b->Position().y()), 4 + float(i % 5) * (h + 6));
        EXPECT_EQ(b->Enabled(), i != 0) << "the exercise shown is the disabled one";
    }
    EXPECT_EQ(page->CompleteIndex(), 0);
    EXPECT_EQ(page->CompleteRecno(), 11);
    EXPECT_EQ(page->Filler->Filling().DataText(), exerciseText(11));
    EXPECT_EQ(blanks(), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(page->lbNote->Text(), kCompletionNote);
    EXPECT_FLOAT_EQ(page->layoutButtons->Width(), TLMConvCompleteFrm::kButtonsWidth);

    // The third button opens record 11 + 2 = 13, and the disabled state moves from the first
    // button to this one.
    buttons[2]->Click();
    EXPECT_EQ(page->CompleteIndex(), 2);
    EXPECT_EQ(page->CompleteRecno(), 13);
    EXPECT_TRUE(buttons[0]->Enabled());
    EXPECT_FALSE(buttons[2]->Enabled());
    type(QStringLiteral("Four, please.\r\nThank you.\r\n"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_completion_chapter2_c"));
}

TEST_F(CompletionPage, ExercisesPastTheTableAndAChapterWithoutExercisesOfferNothing)
{
    loadChapter(5); // "Complete" 35: records 35 to 44 of a 40-record table
    const auto& buttons = page->CompleteButtons();
    ASSERT_EQ(buttons.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buttons[std::size_t(i)]->Enabled(), i >= 1 && i <= 5) << i;
    EXPECT_EQ(page->CompleteRecno(), 35);
    // A direct call goes past the disabled button, so the page has to refuse the missing record
    // (35 + 7 = 42) itself.
    page->ChooseExercise(7);
    EXPECT_EQ(page->CompleteRecno(), 35) << "record 42 does not exist";

    loadChapter(6); // "Complete" 0
    for (const base::TDexButton* b : page->CompleteButtons())
        EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(page->CompleteRecno(), 0);
    EXPECT_EQ(page->Filler->Filling().DataText(), QString());
    EXPECT_TRUE(shell.shown.empty());
}

// Every way the text of the exercise shown leaves it reaches the file.
TEST_F(CompletionPage, WhatIsWrittenIsKeptThroughEveryWayOfLeavingTheExercise)
{
    const QString text = QStringLiteral("Two adults and a child.\r\nThanks a lot.\r\n");
    struct Way {
        const char* what;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"another exercise", [this] { page->CompleteButtons()[4]->Click(); }},
        {"another chapter", [this] { loadChapter(3); }},
        {"the page hidden", [this] { page->SetVisible(false); }},
        {"a pause in the typing", [this] { page->timeSave->OnTimer(page->timeSave); }},
        {"the module closed",
         [this] {
             // Destroying the page has to save the text as well. The pointer is cleared because
             // the loop and the fixture would otherwise keep a dead page.
             delete page;
             page = nullptr;
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // Without this, a text saved by an earlier way would satisfy the check for a later one.
        QDir(user()).removeRecursively();
        // Makes the page again if a way placed before others has deleted it.
        if (!page) {
            page = new TLMConvCompleteFrm(&form);
            page->SetParent(&form);
            page->SetAlign(ui::TAlignLayout::Client);
        }
        // An earlier way may have hidden the page.
        page->SetVisible(true);
        loadChapter(2);
        page->CompleteButtons()[2]->Click();
        type(text);
        w.leave();
        // A new store reads from the file, so text that is still only in the page would not pass.
        EXPECT_EQ(TCompletionStore().Find(13), text);
    }
}

TEST_F(CompletionPage, TextWrittenInExerciseCOfChapter2ComesBackAfterChapter3)
{
    const QString text = QStringLiteral("I've had a fever since yesterday.\r\nAbout thirty-eight degrees.\r\n");
    loadChapter(2);
    page->CompleteButtons()[2]->Click();
    type(text);
    loadChapter(3);
    EXPECT_EQ(page->CompleteRecno(), 21);
    EXPECT_EQ(blanks(), QStringLiteral("\r\n\r\n"));
    loadChapter(2);
    EXPECT_EQ(blanks(), QStringLiteral("\r\n\r\n")) << "exercise A of chapter 2 is empty";
    page->CompleteButtons()[2]->Click();
    EXPECT_EQ(blanks(), text);

    // Emptied (spaces and line breaks only): freed, and empty blanks next time.
    type(QStringLiteral("   \r\n \r\n"));
    // Going to another exercise is what saves the emptied text.
    page->CompleteButtons()[3]->Click();
    EXPECT_EQ(TCompletionStore().Find(13), QString());
    const TODFFile t(user(kStoreTable), database::kOdfReadOnly);
    // The one record is that of exercise 13: emptying keeps it and frees only its memo, and the
    // exercises merely looked at have added none.
    ASSERT_EQ(t.Reccount(), 1u);
    page->CompleteButtons()[2]->Click();
    EXPECT_EQ(blanks(), QStringLiteral("\r\n\r\n"));
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(CompletionPage, ASaveThatFailsIsReportedOnceAndTheTextStaysWithThePage)
{
    const QString text = QStringLiteral("A table for two, please.\r\nNo, thank you.\r\n");
    loadChapter(2);
    page->CompleteButtons()[2]->Click();
    type(text);
    database::TOdfFileStream::setWriteBudgetForTesting(0);
    // Three chances to save while nothing can be written, and the learner is told just once.
    page->CompleteButtons()[3]->Click();
    page->CompleteButtons()[4]->Click();
    page->timeSave->OnTimer(page->timeSave);
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0], kCompletionNotSaved);
    // Waiting texts are kept by record number; `at` throws if exercise 13 is not among them.
    EXPECT_EQ(page->UnsavedTexts().at(13), text);
    // The text comes back with its exercise while it waits.
    page->CompleteButtons()[2]->Click();
    EXPECT_EQ(blanks(), text);
    database::TOdfFileStream::setWriteBudgetForTesting(-1);
    // Leaving any exercise tries the waiting texts again, not just that of the exercise being
    // left.
    page->CompleteButtons()[5]->Click();
    EXPECT_TRUE(page->UnsavedTexts().empty());
    EXPECT_EQ(TCompletionStore().Find(13), text);
    EXPECT_EQ(shell.shown.size(), 1u);
}

TEST_F(CompletionPage, AStoreThatCannotBeUsedStillShowsTheExercisesAndSaysSoOnlyWhenSomethingIsWritten)
{
    // The wrong type of "ID" means the table cannot be used, and the lock taken below keeps it
    // from being set aside.
    makeTable(user(kStoreTable), {{QStringLiteral("ID"), database::ftString, 4}});
    const QByteArray before = database::test::readFile(user(kStoreTable));
    ForeignLock other(user(kStoreTable));
    ASSERT_EQ(::flock(other.fd, LOCK_EX | LOCK_NB), 0);
    loadChapter(1);
    EXPECT_EQ(page->CompleteRecno(), 1);
    page->CompleteButtons()[1]->Click();
    EXPECT_TRUE(shell.shown.empty()) << "nothing written, nothing to report";
    type(QStringLiteral("Yes, a table for three.\r\n"));
    // Leaving exercise B with text in it is the first moment at which something would be lost, so
    // the message appears now.
    page->CompleteButtons()[2]->Click();
    EXPECT_EQ(shell.shown, std::vector<QString>{services::kCannotOpenDatabase});
    EXPECT_EQ(page->UnsavedTexts().size(), 1u);
    EXPECT_EQ(database::test::readFile(user(kStoreTable)), before);
}

} // namespace

namespace {

// The program's exercises: ten a chapter, each a titled dialogue with lines to write.
TEST_F(CompletionStore, TheShippedExercisesAreTenTitledDialoguesAChapterWithLinesToWrite)
{
    database::TODFObj exercises;
    // This fixture leaves the alias as the data module set it, so the table opened is the
    // program's own, not one made by a test.
    exercises.SetAlias(dm->AppAlias);
    exercises.SetFilename(QStringLiteral("CNSComs.oda"));
    exercises.SetActive(true);
    ASSERT_TRUE(exercises.Active());
    // Four chapters of ten exercises.
    ASSERT_EQ(exercises.ODF()->Reccount(), 40u);
    for (std::uint32_t r = 1; r <= 40; ++r) {
        SCOPED_TRACE(r);
        const QString text = database::ReadMemoText(&exercises, r, QStringLiteral("Content"));
        // The backquote opens the title, as in exerciseText.
        EXPECT_TRUE(text.startsWith(u'`'));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n~"))) << "a dialogue of labelled lines";
        const QStringList blanks = exercises::FillingBlanks(text);
        EXPECT_GE(blanks.size(), 2);
        for (const QString& b : blanks)
            EXPECT_TRUE(b.isEmpty()) << "free writing: no blank holds an answer";
    }
    exercises.SetActive(false);

    // Chapter 4 shown on the page: exercise F, asking the way.
    const QTemporaryDir dir;
    auto st = std::make_unique<database::TODFStructure>();
    // There is no "Chapter" field this time; the page has to manage with "Complete" and
    // "CompQuest".
    st->Add(database::ftWord, QStringLiteral("Complete"), 2);
    st->Add(database::ftMemo, QStringLiteral("CompQuest"), 10);
    st->UpdatePosition();
    const QString path = dir.filePath(QStringLiteral("Convers.odf"));
    {
        TODFFile t(path, std::move(st));
        for (const int first : {1, 11, 21, 31}) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFw(QStringLiteral("Complete"), std::uint16_t(first));
        }
        ASSERT_TRUE(t.Flush());
    }
    // Declared before the form, so the table outlives the page that was given it.
    database::TODFObj chapters;
    chapters.SetFilename(path);
    chapters.SetActive(true);
    chapters.ODF()->Go(4);
    ui::TForm form;
    form.SetClientSize(900, 600);
    auto* page = new TLMConvCompleteFrm(&form);
    page->SetParent(&form);
    page->SetAlign(ui::TAlignLayout::Client);
    page->LoadChapter(&chapters, 4);
    // Index 5 is exercise F: chapter 4 starts at 31, so this is record 31 + 5 = 36.
    page->ChooseExercise(5);
    EXPECT_EQ(page->CompleteRecno(), 36);
    EXPECT_TRUE(page->Filler->Filling().DataText().startsWith(QStringLiteral("`Asking for directions`")));
    page->Filler->Filling().SetEditContents(
        QStringLiteral("Excuse me, could you tell me the way to the museum?\r\nIs it far from here?\r\n"));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conversation_completion_travelling_f"));
    EXPECT_TRUE(shell.shown.empty());
}

} // namespace
