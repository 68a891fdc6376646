// The unit files of a listening course: read from files laid out by hand, refused or bounded
// when damaged, and written from a course's unit and task tables.

#include "lessons/listening/unit_file.h"

#include "lessons/listening/unit_file_fixtures.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"

#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime provides this function, and it is declared here by hand so the
// allocation test can register its two callbacks. The test treats a result of 0 as a failed
// installation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

using namespace lumora;
using namespace lumora::lessons;
using namespace lumora::lessons::test;

namespace {

// Each test gets a fresh fixture and so a temporary directory of its own, which lets the tests
// reuse fixed names such as u.lis without seeing each other's files.
class UnitFile : public ::testing::Test {
protected:
    // Puts the bytes in a file and hands back its path. The QFile is closed by its destructor on
    // return, so the bytes are flushed before a caller opens the path. A second call with the same
    // name replaces the contents, which the table-driven tests rely on.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("u.lis"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a caller
    // that goes on to look at offsets should check the size first.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Turns a null part into an empty list, so a part that is missing shows up as a failed comparison
// and not as a null dereference that ends the whole run.
std::vector<std::int32_t> tasksOf(const TListeningPartItem* p)
{
    return p ? p->FTasks : std::vector<std::int32_t>{};
}

// Reads the rich fixture back through the public getters. Between them, tasks 0 and 1 hold all
// seven kinds of block, so what one task has the other mostly lacks, and both the present and the
// absent answer get tested.
TEST_F(UnitFile, AHandLaidUnitReadsWithItsPartsTasksAndBlocks)
{
    const QByteArray picture = handPicture();
    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(write(handRichUnit(picture))));
    EXPECT_EQ(unit.Title(), QStringLiteral("Unit 1"));
    EXPECT_EQ(unit.Vocabulary(), QStringLiteral("hello: xin chào\nbye: tạm biệt"));
    ASSERT_NE(unit.TitlePic(), nullptr);
    EXPECT_EQ(unit.TitlePic()->Width(), 6);
    ASSERT_EQ(unit.PartCount(), 2);
    EXPECT_EQ(unit.GetParts(0)->FPartIndex, 1);
    EXPECT_EQ(unit.GetParts(0)->FName, QStringLiteral("Part A"));
    // The numbers are zero-based positions in the unit's task table. Position 3 is the fixture's
    // missing task, so a part may refer to an entry that has no record.
    EXPECT_EQ(tasksOf(unit.GetParts(1)), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(unit.GetParts(1)->FName, QString());
    // One past the last part gives null, not an out-of-range access.
    EXPECT_EQ(unit.GetParts(2), nullptr);
    ASSERT_EQ(unit.TaskCount(), 4);

    unit.SetCurrentTaskIndex(0);
    EXPECT_EQ(unit.taskID(), QStringLiteral("T1"));
    EXPECT_EQ(unit.taskName(), QStringLiteral("Listen"));
    EXPECT_TRUE(unit.taskUseMedia());
    EXPECT_EQ(unit.taskHelpIdx(), 7);
    EXPECT_EQ(unit.taskGetContent(), QByteArray("content-1"));
    EXPECT_EQ(unit.taskGetSound(), QByteArray("RIFF-sound"));
    EXPECT_FALSE(unit.taskHasNamePic());
    EXPECT_FALSE(unit.taskHasSubContent());
    EXPECT_EQ(unit.taskGetNamePicture(), nullptr);
    EXPECT_TRUE(unit.taskGetSubContent().isEmpty());
    // The content is the task's first block: it starts right after the record.
    const TListeningTaskItem* first = unit.CurrentTask();
    EXPECT_EQ(first->FInfo.Content.ltiPosition, 0u);
    // Block positions count from the end of the task's record, not from the start of the file or
    // of the task. The record takes 100 bytes: 9 for the ID, 26 for the name, 4 for the button, 7
    // * 8 for the block entries, 1 for the media flag and 4 for the help index.
    EXPECT_EQ(first->GetItemPosition(first->FInfo.Content), unit.TaskInfos()[0].ltiPosition + 100u);

    unit.SetCurrentTaskIndex(1);
    EXPECT_EQ(unit.taskButton(), 3);
    EXPECT_EQ(unit.taskHelpIdx(), -1);
    EXPECT_FALSE(unit.taskUseMedia());
    const auto namePic = unit.taskGetNamePicture();
    ASSERT_NE(namePic, nullptr);
    EXPECT_EQ(namePic->Height(), 4);
    EXPECT_EQ(unit.taskGetNameSound(), QByteArray("name-sound"));
    EXPECT_EQ(unit.taskGetContent(), QByteArray("content-2"));
    EXPECT_EQ(unit.taskGetSubContent(), QByteArray("script"));
    EXPECT_EQ(unit.taskGetDictation(), QByteArray("dictation"));
    EXPECT_EQ(unit.taskGetExplain(), QByteArray("explain"));
    EXPECT_FALSE(unit.taskHasSound());

    // The writer's 0 and 0 entry: a task without blocks, and without a record read from the
    // file's start.
    unit.SetCurrentTaskIndex(3);
    // A missing task still counts as a current task: the pointer is valid and its fields are
    // empty. Only an index outside the table gives null.
    ASSERT_NE(unit.CurrentTask(), nullptr);
    EXPECT_EQ(unit.taskID(), QString());
    EXPECT_TRUE(unit.taskGetContent().isEmpty());
}

TEST_F(UnitFile, TheCurrentTaskFollowsTheIndexAndIsNoneOutsideTheTable)
{
    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(write(handRichUnit(handPicture()))));
    // Opening a unit selects no task, so the index starts at -1 and the getters must answer with
    // empty values until SetCurrentTaskIndex is called.
    EXPECT_EQ(unit.CurrentTaskIndex(), -1);
    EXPECT_EQ(unit.taskID(), QString());
    EXPECT_FALSE(unit.taskHasSound());
    EXPECT_TRUE(unit.taskGetSound().isEmpty());
    unit.SetCurrentTaskIndex(2);
    EXPECT_EQ(unit.taskName(), QStringLiteral("Check"));
    // The table has four entries, so 9 lies outside it. The getters must fall back to empty values
    // and must not keep answering for task 2, which was selected just before.
    unit.SetCurrentTaskIndex(9);
    EXPECT_EQ(unit.CurrentTask(), nullptr);
    EXPECT_EQ(unit.taskButton(), 0);
    EXPECT_TRUE(unit.taskGetContent().isEmpty());
}

TEST_F(UnitFile, AUnitWithoutPartsOrVocabularyHasItsTableRightAfterTheTitle)
{
    // Empty sections take no bytes at all, not even a terminator. Without a vocabulary, picture or
    // parts the table therefore follows the title directly, and a reader that skipped a terminator
    // for the empty vocabulary would look for it two bytes too late.
    HandTask t{"X", "Only", 0, {}, 0, 0};
    t.Blocks[2] = QByteArray("exercise");
    HandLayout lay;
    const QByteArray bytes = handUnit(QStringLiteral("T"), QString(), QByteArray(), {}, {t}, &lay);
    EXPECT_EQ(lay.Table, 25 + 4); // "T" and its terminator, no vocabulary bytes at all
    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(write(bytes)));
    EXPECT_EQ(unit.PartCount(), 0);
    EXPECT_EQ(unit.GetParts(0), nullptr);
    EXPECT_EQ(unit.TitlePic(), nullptr);
    unit.SetCurrentTaskIndex(0);
    EXPECT_EQ(unit.taskGetContent(), QByteArray("exercise"));
}

TEST_F(UnitFile, ForeignOrDamagedFilesGiveAnEmptyUnit)
{
    HandLayout lay;
    const QByteArray good = handRichUnit(handPicture(), &lay);
    // The offsets used below come from the 25-byte header: signature in 0 to 8, version at 9,
    // title length at 13, picture size at 15, vocabulary length at 19, part count at 21 and task
    // count at 23. A task count of 0xFFFF asks for a table of 65535 * 8 = 524280 bytes, far more
    // than the fixture holds.
    const struct {
        const char* what;
        std::function<QByteArray()> bytes;
        bool opens;
    } cases[] = {
        {"as laid", [&] { return good; }, true},
        {"the ignored ninth byte and another version", [&] { QByteArray b = good; b[8] = 'X'; b[9] = 7; return b; }, true},
        {"small letters", [&] { QByteArray b = good; b.replace(0, 7, "lisunit"); return b; }, false},
        {"another signature", [&] { QByteArray b = good; b[6] = 'X'; return b; }, false},
        {"a header cut short", [&] { return good.left(24); }, false},
        {"the title longer than the file", [&] { QByteArray b = good.left(40); return b; }, false},
        {"a title picture of 4 GiB", [&] { QByteArray b = good; putLe32(b, 15, 0xFFFFFFFFu); return b; }, false},
        {"a part of 65535 task numbers",
         [&] {
             // The second part's count field: 4 bytes after its 6-byte head (no name).
             QByteArray b = good;
             // Counts back from the table: the second part is the last thing before it and ends
             // with two 4-byte task numbers, preceded by the 2-byte count. Filling that count with
             // 0xFF claims 65535 numbers, or 262140 bytes, which run past the end of the file.
             const qsizetype count = lay.Table - 2 * 4 - 2;
             b[count] = char(0xFF);
             b[count + 1] = char(0xFF);
             return b;
         },
         false},
        {"a task table past the end", [&] { QByteArray b = good; b[23] = char(0xFF); b[24] = char(0xFF); return b; }, false},
        {"an empty file", [] { return QByteArray(); }, false},
    };
    for (const auto& c : cases) {
        TListeningUnitItem unit;
        EXPECT_EQ(unit.OpenUnit(write(c.bytes())), c.opens) << c.what;
        // A refused file must leave nothing half read. Some of the damage lies behind a title that
        // is perfectly readable, so the title and the counts have to be cleared when a later piece
        // fails.
        if (!c.opens) {
            EXPECT_EQ(unit.TaskCount(), 0) << c.what;
            EXPECT_EQ(unit.PartCount(), 0) << c.what;
            EXPECT_EQ(unit.Title(), QString()) << c.what;
        }
    }
    TListeningUnitItem missing;
    EXPECT_FALSE(missing.OpenUnit(dir.filePath(QStringLiteral("none.lis"))));
    EXPECT_EQ(missing.TaskCount(), 0);
}

TEST_F(UnitFile, TasksAndBlocksOutsideTheirBoundsReadAsAbsent)
{
    // Both tasks are laid from the same data: 8 bytes of content at position 0 and 5 bytes of
    // sound at position 8, so each takes 100 + 13 = 113 bytes. Only the first is damaged, and the
    // second serves as a check that the damage stays local.
    HandTask t{"B", "Bounds", 0, {}, 0, 0};
    t.Blocks[2] = QByteArray("content!");
    t.Blocks[5] = QByteArray("sound");
    HandLayout lay;
    const QByteArray good = handUnit(QString(), QString(), QByteArray(), {}, {t, t}, &lay);
    const qsizetype entry = lay.Table;          // task 0's table entry
    const qsizetype record = lay.Tasks[0];      // task 0's record
    // The block entries start at byte 39 of the record, after 9 + 26 + 4 bytes, and take 8 bytes
    // each. Content is entry 2, at 39 + 16 = 55, and sound is entry 5, at 39 + 40 = 79. The first
    // 4 bytes of an entry are the position and the next 4 the size.
    const qsizetype content = record + 55;      // its content block entry
    const qsizetype sound = record + 79;        // its sound block entry
    // Damage to a task's table entry loses both blocks, while damage to a block entry loses that
    // block alone. A task size of 112 leaves 12 data bytes: the content ends at 8 and stays, but
    // the sound would end at 13 and goes. In the last case 0xFFFFFFF8 + 0x10 is 8 in 32-bit
    // arithmetic, which would look like a valid end, so the sum has to be made in a wider type.
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
        bool hasContent;
        bool hasSound;
    } cases[] = {
        {"as laid", [](QByteArray&) {}, true, true},
        {"the task past the file's end", [&](QByteArray& b) { putLe32(b, entry, std::uint32_t(b.size() - 50)); }, false, false},
        {"a task size past the file's end", [&](QByteArray& b) { putLe32(b, entry + 4, 0x7FFFFFFF); }, false, false},
        {"a task smaller than its record", [&](QByteArray& b) { putLe32(b, entry + 4, 60); }, false, false},
        // Inside the file (the second task follows) but past the first task's own bytes.
        {"a block past its task", [&](QByteArray& b) { putLe32(b, content + 4, 40); }, false, true},
        {"a task size that cuts the last block", [&](QByteArray& b) { putLe32(b, entry + 4, 100 + 8 + 4); }, true, false},
        {"a block past the file", [&](QByteArray& b) { putLe32(b, sound, 0x00100000); }, true, false},
        {"a block position that wraps 32 bits", [&](QByteArray& b) { putLe32(b, sound, 0xFFFFFFF8u); putLe32(b, sound + 4, 0x10); }, true, false},
    };
    for (const auto& c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        TListeningUnitItem unit;
        // Unlike a damaged header, a bad task or block entry does not refuse the file. The unit
        // opens with its full task count, so the positions that parts refer to stay the same.
        ASSERT_TRUE(unit.OpenUnit(write(bytes))) << c.what;
        ASSERT_EQ(unit.TaskCount(), 2) << c.what;
        unit.SetCurrentTaskIndex(0);
        EXPECT_EQ(unit.taskGetContent(), c.hasContent ? QByteArray("content!") : QByteArray()) << c.what;
        EXPECT_EQ(unit.taskHasSound(), c.hasSound) << c.what;
        EXPECT_EQ(unit.taskGetSound(), c.hasSound ? QByteArray("sound") : QByteArray()) << c.what;
        unit.SetCurrentTaskIndex(1);
        EXPECT_EQ(unit.taskGetContent(), QByteArray("content!")) << c.what;
    }
}

// The largest single allocation while a file is opened: a size that lies must be refused
// before it is allocated, not only when the bytes turn out to be missing. The sanitizer's
// allocation hook sees every block, so the sanitizer build tells.
#if defined(__SANITIZE_ADDRESS__)
std::atomic<std::size_t> g_largestAllocation{0};
// Runs inside the allocator for each block, so it must not allocate or log anything itself. It
// keeps the largest size seen, in an atomic because allocations may come from several threads.
void noteAllocation(const volatile void*, std::size_t size)
{
    std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // A failed exchange reloads seen with the current value, so the loop ends either when this
    // size is stored or when another thread has already stored one at least as large.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
// The installer takes a pair of callbacks, but only allocations are of interest here.
void noteFree(const volatile void*) {}
#endif

// The hook stays installed for the rest of a process, and the leak checker's exit scan does
// not get on with it, so the opening runs in a child process of its own.
TEST_F(UnitFile, LyingSizesAllocateNothingBeyondTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    HandLayout lay;
    const QByteArray good = handRichUnit(handPicture(), &lay);
    // The content entry of task 1, the task that the child process selects and reads. Adding 4 to
    // it below reaches the size half of the entry.
    const qsizetype content = lay.Tasks[1] + 55;
    const struct {
        const char* what;
        qsizetype at;
        std::uint32_t value;
    } cases[] = {
        {"a title picture of 4 GiB", 15, 0xFFFFFFFFu},
        {"a task of 2 GiB", lay.Table + 4, 0x7FFFFFFFu},
        {"a block of 2 GiB", content + 4, 0x7FFFFFFFu},
    };
    for (const auto& c : cases) {
        QByteArray bytes = good;
        putLe32(bytes, c.at, c.value);
        const QString path = write(bytes);
        // In this style the child starts the test program afresh and runs this test up to the
        // statement, instead of carrying on from a bare fork, which is unreliable once other
        // threads exist.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child reports through its exit code: 2 when the hook could not be installed, 1 when
        // a single allocation reached 1 MiB, 0 otherwise. The limit lies far above what the small
        // fixture needs and far below the sizes claimed. Leaving through _Exit skips the exit
        // handlers, and with them the leak scan.
        EXPECT_EXIT(
            {
                if (__sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) == 0)
                    std::_Exit(2);
                g_largestAllocation = 0;
                {
                    TListeningUnitItem unit;
                    unit.OpenUnit(path);
                    unit.SetCurrentTaskIndex(1);
                    (void)unit.taskGetContent();
                }
                std::_Exit(g_largestAllocation.load() < (std::size_t(1) << 20) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
    }
#else
    GTEST_SKIP() << "needs the sanitizer's allocation hook";
#endif
}

TEST_F(UnitFile, ANamePictureThatDoesNotDecodeIsNone)
{
    HandTask t{"P", "Pic", 0, {}, 0, 0};
    t.Blocks[0] = QByteArray("not a picture");
    TListeningUnitItem unit;
    // The title picture is junk as well, and the unit must open all the same: a picture that
    // cannot be decoded costs only the picture.
    ASSERT_TRUE(unit.OpenUnit(write(handUnit(QString(), QString(), QByteArray("junk"), {}, {t}))));
    EXPECT_EQ(unit.TitlePic(), nullptr);
    unit.SetCurrentTaskIndex(0);
    // Having a block and being able to decode it are separate questions. The entry is in bounds,
    // so the task reports a name picture, yet fetching it gives null. Callers must check the
    // pointer even after a true answer here.
    EXPECT_TRUE(unit.taskHasNamePic());
    EXPECT_EQ(unit.taskGetNamePicture(), nullptr);
}

TEST_F(UnitFile, DamagedCopiesNeverReadOutsideTheFile)
{
    const QByteArray good = handRichUnit(handPicture());
    const QString path = dir.filePath(QStringLiteral("c.lis"));
    // Runs the callback on 2000 damaged copies of the good file. Being refused is a fine outcome
    // for a copy; one that does open must keep its entries within its own bytes. The file is
    // closed before it is opened for reading, so that the reader sees the complete copy.
    const int ran = lumora::test::runCorruption(good, 2000, [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TListeningUnitItem unit;
        if (!unit.OpenUnit(path))
            return;
        for (int i = 0; i < unit.TaskCount(); ++i) {
            unit.SetCurrentTaskIndex(i);
            const TListeningTaskItem* t = unit.CurrentTask();
            // These six entries are checked by their arithmetic. The name picture is left to the
            // decoding call further down, which has to cope with whatever bytes the damage left
            // there.
            for (const TListeningTaskItemInfo* e : {&t->FInfo.NameSound, &t->FInfo.Content, &t->FInfo.SubContent,
                                                    &t->FInfo.Dictation, &t->FInfo.Sound, &t->FInfo.Explain})
                EXPECT_LE(t->GetItemPosition(*e) + e->ltiSize, std::uint64_t(bytes.size()));
            // The length read must equal the size in the entry. For a block that is treated as
            // absent this means its size has to be cleared too; an empty result beside a nonzero
            // stored size would fail here.
            EXPECT_EQ(unit.taskGetContent().size(), qsizetype(t->FInfo.Content.ltiSize));
            EXPECT_EQ(unit.taskGetExplain().size(), qsizetype(t->FInfo.Explain.ltiSize));
            (void)unit.taskGetNamePicture();
        }
    });
    // Makes sure the loop really ran, since a helper that stopped early would otherwise let the
    // test pass without having tried the damage.
    EXPECT_EQ(ran, 2000);
}

// The text is index, name and task list, separated by single backslashes. Pieces that are missing
// stay empty, and an index that is not a number reads as 0. Spaces around the task list are
// dropped but those inside it are kept, so " 7 ,8  " becomes "7 ,8". The constructor only stores
// that list as text, which is why TaskCount is still 0.
TEST(ListeningPart, ATextGivesTheIndexNameAndTaskList)
{
    const struct {
        const char* text;
        std::int32_t index;
        const char* name;
        const char* tasks;
    } cases[] = {
        {"", 0, "", ""},
        {"1\\Intro\\3,5", 1, "Intro", "3,5"},
        {"  2\\Practice\\ 7 ,8  ", 2, "Practice", "7 ,8"},
        {"x\\Named", 0, "Named", ""},
        {"4", 4, "", ""},
    };
    for (const auto& c : cases) {
        const TListeningPartItem part{QString::fromLatin1(c.text)};
        EXPECT_EQ(part.FPartIndex, c.index) << c.text;
        EXPECT_EQ(part.FName, QString::fromLatin1(c.name)) << c.text;
        EXPECT_EQ(part.FTaskStr, QString::fromLatin1(c.tasks)) << c.text;
        EXPECT_EQ(part.TaskCount(), 0) << c.text;
    }
}

// CreateTaskList appends a part's task numbers to the shared list and remembers their positions
// there, not the numbers themselves. The first part puts 3 and 5 at positions 0 and 1, so the 7 of
// the second part lands at 2. The order of the calls therefore decides the numbering.
TEST(ListeningPart, PartsNumberTheirTasksInOneSharedList)
{
    TListeningPartItem first{QStringLiteral("1\\A\\3,5")};
    TListeningPartItem second{QStringLiteral("2\\B\\7")};
    QStringList list;
    first.CreateTaskList(list);
    second.CreateTaskList(list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")}));
    EXPECT_EQ(first.FTasks, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(second.GetTasks(0), 2);
    // The second part has one task, so 1 is already out of range. As 0 is a valid position, -1 is
    // the answer for no task.
    EXPECT_EQ(second.GetTasks(1), -1);
    EXPECT_EQ(second.GetTasks(-1), -1);
}

// ---- the writer ----

class UnitWriter : public UnitFile {
protected:
    // One record for the task table. An empty content or sound and a false namePic leave the memo
    // unset, so that the written task has no such block.
    struct TaskRow {
        const char* id = "";
        const char* name = "";
        QByteArray content;
        QByteArray sound;
        bool namePic = false;
        std::int16_t button = 0;
    };

    // The course's task table: one record a row.
    std::unique_ptr<database::TODFObj> taskTable(const std::vector<TaskRow>& rows)
    {
        // The columns that SaveToFile reads a task from, under the names it is given here. Memos
        // that no row fills, such as Dictation and Exp, are still part of the structure.
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftString, QStringLiteral("ID"), 12);
        st->Add(database::ftString, QStringLiteral("Name"), 40);
        for (const char* memo : {"Content", "SubContent", "Dictation", "Sound", "NameSound", "Exp", "NamePic"})
            st->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        st->Add(database::ftBoolean, QStringLiteral("UseMedia"), 1);
        st->Add(database::ftLongInt, QStringLiteral("HelpIdx"), 4);
        st->Add(database::ftSmallInt, QStringLiteral("Button"), 2);
        st->UpdatePosition();
        const QString path = dir.filePath(QStringLiteral("Tasks.odf"));
        {
            // The structure is moved into the file object, so st must not be used after this. The
            // inner scope destroys the object, and so lets go of the file, before the same path is
            // opened again below.
            database::TODFFile t(path, std::move(st));
            EXPECT_EQ(t.odfState, 0);
            for (const TaskRow& r : rows) {
                EXPECT_TRUE(t.AppendBlank());
                t.SetStringValue(QStringLiteral("ID"), QString::fromLatin1(r.id));
                t.SetStringValue(QStringLiteral("Name"), QString::fromLatin1(r.name));
                t.setFi(QStringLiteral("Button"), r.button);
                // The same value in each row, which the reading side checks for; the media flag on
                // the next line is set only for rows with a sound.
                t.setFl(QStringLiteral("HelpIdx"), 5);
                t.setFlog(QStringLiteral("UseMedia"), !r.sound.isEmpty());
                if (!r.content.isEmpty()) {
                    EXPECT_EQ(t.SaveToMemo(QStringLiteral("Content"), r.content, database::mkData), 0);
                }
                if (!r.sound.isEmpty()) {
                    EXPECT_EQ(t.SaveToMemo(QStringLiteral("Sound"), r.sound, database::mkData), 0);
                }
                if (r.namePic) {
                    // 3 by 2 pixels, unlike the 6 by 4 of the unit's own picture, so a test can
                    // tell by the width which of the two it was given.
                    EXPECT_EQ(t.SaveToMemo(QStringLiteral("NamePic"), handPicture(3, 2), database::mkDex), 0);
                }
            }
            EXPECT_TRUE(t.Flush());
        }
        return open(path);
    }

    // The unit table with one record.
    std::unique_ptr<database::TODFObj> unitTable(const QString& title, const QString& vocabulary,
                                                 const QByteArray& tasks, bool picture = false)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftString, QStringLiteral("Title"), 60);
        for (const char* memo : {"Vocs", "UnitPic", "Tasks"})
            st->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        st->UpdatePosition();
        const QString path = dir.filePath(QStringLiteral("Units.odf"));
        {
            database::TODFFile t(path, std::move(st));
            EXPECT_EQ(t.odfState, 0);
            EXPECT_TRUE(t.AppendBlank());
            t.SetStringValue(QStringLiteral("Title"), title);
            if (!vocabulary.isEmpty()) {
                // The memo holds the raw 16-bit units followed by a zero unit, so the size is
                // counted in bytes: "v: w" takes 4 * 2 + 2 = 10.
                QByteArray utf16(reinterpret_cast<const char*>(vocabulary.utf16()), vocabulary.size() * 2);
                utf16.append(2, '\0');
                EXPECT_EQ(t.SaveToMemo(QStringLiteral("Vocs"), utf16, database::mkUnicode), 0);
            }
            if (picture) {
                EXPECT_EQ(t.SaveToMemo(QStringLiteral("UnitPic"), handPicture(), database::mkDex), 0);
            }
            EXPECT_EQ(t.SaveToMemo(QStringLiteral("Tasks"), tasks, database::mkText), 0);
            EXPECT_TRUE(t.Flush());
        }
        auto obj = open(path);
        // SaveToFile is given the table without a record number, so the table has to stand on the
        // wanted record beforehand. Records count from 1.
        obj->ODF()->Go(1);
        return obj;
    }

    // The check on Active does not stop the test, so a table that failed to open is still returned
    // and the failure is recorded with its path.
    static std::unique_ptr<database::TODFObj> open(const QString& path)
    {
        auto obj = std::make_unique<database::TODFObj>();
        obj->SetFilename(path);
        obj->SetActive(true);
        EXPECT_TRUE(obj->Active()) << path.toStdString();
        return obj;
    }

    // Row i is record i and carries its number in the content and the button, so a mix-up of
    // records is visible in either. Only record 3 has a name picture and only record 5 has a
    // sound; the IDs R3, R5 and R7 mark the records that the part lists pick.
    std::vector<TaskRow> sevenTasks()
    {
        std::vector<TaskRow> rows;
        for (int i = 1; i <= 7; ++i) {
            const QByteArray tag = QByteArray::number(i);
            rows.push_back({i == 3 ? "R3" : i == 5 ? "R5" : i == 7 ? "R7" : "other", "task", "ex-" + tag,
                            i == 5 ? QByteArray("sound-5") : QByteArray(), i == 3, std::int16_t(i)});
        }
        return rows;
    }
};

TEST_F(UnitWriter, PartsWriteTheirSharedTaskNumbersAndTheTasksInListOrder)
{
    auto tasks = taskTable(sevenTasks());
    // One line makes one part. The two lists together name records 3, 5 and 7, so the file gets
    // three tasks at positions 0, 1 and 2. The spaces at both ends and the CR LF between the lines
    // must not end up in a name or a number.
    auto units = unitTable(QStringLiteral("Unit 3"), QStringLiteral("cat: con mèo"),
                           QByteArray(" 1\\First\\3,5\r\n2\\Second\\7 "), true);
    const QString path = dir.filePath(QStringLiteral("w.lis"));
    TListeningUnitItem writer;
    ASSERT_TRUE(writer.SaveToFile(path, units.get(), tasks.get(), true));

    const QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 25);
    // Compares raw bytes before using the reader, because a mistake shared by reader and writer
    // would go unnoticed in a round trip. Lengths are in 16-bit units without the terminator, low
    // byte first: "Unit 3" is 6 and the vocabulary is 12.
    EXPECT_EQ(bytes.left(9), QByteArray("LISUNIT\0\0", 9));
    EXPECT_EQ(bytes.mid(9, 4), QByteArray("\x00\x00\x01\x00", 4));
    EXPECT_EQ(bytes.mid(13, 2), QByteArray("\x06\x00", 2));  // "Unit 3"
    EXPECT_EQ(bytes.mid(19, 2), QByteArray("\x0C\x00", 2));  // "cat: con mèo"
    EXPECT_EQ(bytes.mid(21, 4), QByteArray("\x02\x00\x03\x00", 4));

    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(path));
    EXPECT_EQ(unit.Title(), QStringLiteral("Unit 3"));
    EXPECT_EQ(unit.Vocabulary(), QStringLiteral("cat: con mèo"));
    ASSERT_NE(unit.TitlePic(), nullptr);
    ASSERT_EQ(unit.PartCount(), 2);
    EXPECT_EQ(unit.GetParts(0)->FName, QStringLiteral("First"));
    EXPECT_EQ(tasksOf(unit.GetParts(0)), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(unit.GetParts(1)->FPartIndex, 2);
    EXPECT_EQ(tasksOf(unit.GetParts(1)), (std::vector<std::int32_t>{2}));
    ASSERT_EQ(unit.TaskCount(), 3);
    const char* ids[] = {"R3", "R5", "R7"};
    for (int i = 0; i < 3; ++i) {
        unit.SetCurrentTaskIndex(i);
        EXPECT_EQ(unit.taskID(), QString::fromLatin1(ids[i]));
        // Positions 0, 1 and 2 stand for records 3, 5 and 7, hence 3 + 2 * i.
        EXPECT_EQ(unit.taskButton(), 3 + 2 * i);
        EXPECT_EQ(unit.taskHelpIdx(), 5);
        EXPECT_EQ(unit.taskGetContent(), "ex-" + QByteArray::number(3 + 2 * i));
        EXPECT_EQ(unit.TaskInfos()[std::size_t(i)].ltiSize, unit.CurrentTask()->GetDataSize());
    }
    unit.SetCurrentTaskIndex(0);
    const auto namePic = unit.taskGetNamePicture();
    ASSERT_NE(namePic, nullptr);
    EXPECT_EQ(namePic->Width(), 3);
    // The name picture comes first, the content right after it.
    EXPECT_EQ(unit.CurrentTask()->FInfo.Content.ltiPosition, unit.CurrentTask()->FInfo.NamePic.ltiSize);
    unit.SetCurrentTaskIndex(1);
    EXPECT_TRUE(unit.taskUseMedia());
    EXPECT_EQ(unit.taskGetSound(), QByteArray("sound-5"));
}

TEST_F(UnitWriter, WithoutPartsEveryItemIsAnEntryAndMissingTasksStayEmpty)
{
    // Without parts the Tasks memo is a plain list separated by commas, and each item takes a
    // table entry even if no record answers to it. Dropping the bad items would shift the later
    // ones: record 1 must stay at position 4.
    auto tasks = taskTable(sevenTasks());
    // 0, a negative number and a record the table does not have find no task.
    auto units = unitTable(QStringLiteral("U"), QString(), QByteArray("4,0,99,-2,1"));
    const QString path = dir.filePath(QStringLiteral("w.lis"));
    TListeningUnitItem writer;
    ASSERT_TRUE(writer.SaveToFile(path, units.get(), tasks.get(), false));
    const QByteArray bytes = readAll(path);
    // Header, "U" and its terminator, no vocabulary, no picture, no parts: the table.
    const qsizetype table = 25 + 4;
    EXPECT_EQ(bytes.mid(21, 4), QByteArray("\x00\x00\x05\x00", 4));
    // Entries 1 to 3 take 3 * 8 = 24 bytes, starting after the first entry, and all of them must
    // be zero.
    EXPECT_EQ(bytes.mid(table + 8, 24), QByteArray(24, '\0'));

    TListeningUnitItem unit;
    ASSERT_TRUE(unit.OpenUnit(path));
    EXPECT_EQ(unit.PartCount(), 0);
    ASSERT_EQ(unit.TaskCount(), 5);
    // The first record follows the whole table, including the entries that have no record: 29 + 5
    // * 8 = 69.
    EXPECT_EQ(unit.TaskInfos()[0].ltiPosition, std::uint32_t(table + 5 * 8));
    for (int i : {1, 2, 3})
        EXPECT_EQ(unit.TaskInfos()[std::size_t(i)], TListeningTaskItemInfo{}) << i;
    unit.SetCurrentTaskIndex(0);
    // Only a content block: it starts right after the record and is the whole of the data.
    EXPECT_EQ(unit.CurrentTask()->FInfo.Content, (TListeningTaskItemInfo{0, 4}));
    EXPECT_EQ(unit.TaskInfos()[0].ltiSize, 104u);
    EXPECT_EQ(unit.taskGetContent(), QByteArray("ex-4"));
    unit.SetCurrentTaskIndex(4);
    EXPECT_EQ(unit.taskGetContent(), QByteArray("ex-1"));
}

TEST_F(UnitWriter, LengthsTheirFieldsCannotHoldAreRefusedAndNothingIsWritten)
{
    // One item and 65535 more make 65536, one above what the 16-bit count can hold; cut to 16 bits
    // it would be 0. The repeated record 1 counts each time. In the same way a length of 70000
    // would be stored as 4464, so the writer has to refuse it before anything reaches the disk.
    QByteArray manyTasks = "1";
    for (int i = 0; i < 65535; ++i)
        manyTasks += ",1";
    const struct {
        const char* what;
        QString vocabulary;
        QByteArray tasks;
        bool parts;
    } cases[] = {
        {"a vocabulary of 70000 units", QString(70000, u'a'), QByteArray("1"), false},
        {"65536 tasks", QString(), manyTasks, false},
        {"a part name of 70000 characters", QString(), "1\\" + QByteArray(70000, 'n') + "\\1", true},
    };
    auto tasks = taskTable({{"A", "a", QByteArray("x"), QByteArray(), false, 0}});
    for (const auto& c : cases) {
        // Rebuilds the unit table at the same path for each case. The previous object went out of
        // scope at the end of the last round, so the file is no longer held when it is written
        // anew.
        auto units = unitTable(QStringLiteral("U"), c.vocabulary, c.tasks);
        const QString path = dir.filePath(QStringLiteral("big.lis"));
        TListeningUnitItem writer;
        EXPECT_FALSE(writer.SaveToFile(path, units.get(), tasks.get(), c.parts)) << c.what;
        // A false result is not enough: no partial file may be left at the target path either.
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}

TEST_F(UnitWriter, AFullDiskKeepsTheOldUnit)
{
    // The content alone takes 4096 bytes, so the limit of 1024 below is hit during the write
    // whatever the header and the table take up. The target already holds an old unit, which a
    // writer that truncated it first would have lost by then.
    auto tasks = taskTable({{"A", "a", QByteArray(4096, 'c'), QByteArray(), false, 0}});
    auto units = unitTable(QStringLiteral("U"), QStringLiteral("v: w"), QByteArray("1"));
    const QString path = write(QByteArray("old unit"), QStringLiteral("full.lis"));
    lumora::test::ExpectFullDiskKeepsTheOldFile(path, 1024, [&] {
        TListeningUnitItem writer;
        return writer.SaveToFile(path, units.get(), tasks.get(), false);
    });
}

} // namespace
