// Damaged table and memo files: each gives the failure result, never a crash, a hang or a
// read outside the file; the corruption runs feed a few thousand mutations to each reader.

#include "database/odf_file.h"
#include "database/odf_memo.h"
#include "support/byte_mutator.h"
#include "table_fixtures.h"
#include "../../fuzz/table_common.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

// Stores v low byte first at offset `at` of a copy, so the caller's table stays whole for the next
// case. The offset must lie inside the array: bytes are replaced, not added. withU16(good, 8, 28)
// puts 1C 00 at bytes 8 and 9.
QByteArray withU16(QByteArray b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
    return b;
}
// The four-byte form, also low byte first: 0x00040000 at offset 0 becomes 00 00 04 00.
QByteArray withU32(QByteArray b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Everything a reader of the table does, over every record (as the table fuzzer reads).
void exerciseTable(TODFFile& t) { lumora::fuzz::ReadRecords(t, UINT32_MAX); }

} // namespace

// Each case spoils one thing in a sound table, so the refusal can be put down to that. No memo
// file is written here: the state must be -1, from the header, and not -2, which a table with its
// memo file gone gives.
TEST(TableDamage, DamagedHeadersAreRefused)
{
    const QByteArray good = handTableV3();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Header of 126 bytes, then 18 per field with the position at byte 12 of each, so the third
    // field's is at 126 + 36 + 12 = 174. Ending at 30 + 10 = 40, the field would run 5 bytes past
    // the record.
    QByteArray badField = good;
    badField[126 + 2 * 18 + 12] = char(30); // NOTE at 30, 10 long, in a 35-byte record
    QByteArray zeroPos = good;
    zeroPos[126 + 12] = 0; // NAME at 0: over the deletion mark
    QByteArray nearSignature = handTableOld(false);
    nearSignature[15] = 'f';
    // In the current header the struct size is at byte 8, the start of the records at 20 and the
    // record size at 22. The field count follows from the start of the records: 126 + 18 * 3000 =
    // 54126 still fits 16 bits but claims 3000 descriptors in a file of 285 bytes.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"three bytes", good.left(3)},
        {"header cut short", good.left(60)},
        {"current header with struct size 28", withU16(good, 8, 28)},
        {"unknown generation", withU32(good, 0, 0x00040000)},
        {"field table before the header's end", withU16(good, 20, 100)},
        {"more fields than the file holds", withU16(good, 20, 126 + 18 * 3000)},
        {"record size 0", withU16(good, 22, 0)},
        {"field outside the record", badField},
        {"field over the deletion mark", zeroPos},
        {"old signature misspelt", nearSignature},
        {"old header cut short", handTableOld(true).left(20)},
        {"old header whose fields pass the end", handTableOld(true).left(40)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.odf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path, c.bytes));
        // Opened for writing, the mode in which a refused file could be altered.
        TODFFile t(path, kOdfReadWrite);
        EXPECT_EQ(t.odfState, -1);
        EXPECT_EQ(t.Reccount(), 0u);
        EXPECT_EQ(t.RecNo(), 0u);
        // A refused table stays a usable object: changes report failure and reads give empty
        // values.
        EXPECT_FALSE(t.AppendBlank());
        EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), "x", mkText), -1);
        EXPECT_FALSE(t.ReadFromMemo(QStringLiteral("NOTE")).has_value());
        exerciseTable(t);
        EXPECT_TRUE(t.StringValue(QStringLiteral("NAME")).isEmpty());
    }
    // None of the refused files was changed.
    ASSERT_TRUE(writeFile(path, withU16(good, 22, 0)));
    { TODFFile t(path, kOdfReadWrite); }
    // The table is closed by now, so a write made on closing would show as well.
    EXPECT_EQ(readFile(path), withU16(good, 22, 0));
}

TEST(TableDamage, CountBeyondTheFileShrinksToTheWholeRecordsPresent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.odf"));
    // The table has a memo field; without its memo file it would open with state -2 instead of 0.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("t.odm")), handMemoFile()));
    // A count of a million over three records.
    ASSERT_TRUE(writeFile(path, handTableV3(1000000)));
    {
        TODFFile t(path, kOdfReadOnly);
        ASSERT_EQ(t.odfState, 0);
        EXPECT_EQ(t.Reccount(), 3u);
    }
    // Cut inside record 3 (one byte of it, or all but one): only records 1 and 2 are there.
    const QByteArray whole = handTableV3();
    // Records start at 126 + 3 * 18 = 180 and take 35 bytes, so record 3 fills bytes 250 to 284. A
    // cut at 284 leaves (284 - 180) / 35 = 2 whole records. The casts give the list one element
    // type.
    for (qsizetype cut : {qsizetype(250 + 1), qsizetype(250 + 10), whole.size() - 1}) {
        ASSERT_TRUE(writeFile(path, whole.left(cut)));
        TODFFile t(path, kOdfReadOnly);
        ASSERT_EQ(t.odfState, 0) << cut;
        EXPECT_EQ(t.Reccount(), 2u) << cut;
        t.Go(2);
        EXPECT_EQ(t.RecNo(), 2u) << cut;
        EXPECT_EQ(t.StringValue(QStringLiteral("NAME")), QStringLiteral("dog")) << cut;
        // A move past the last record leaves the position where it was.
        t.Go(3);
        EXPECT_EQ(t.RecNo(), 2u) << cut;
    }
    // Opened for writing, the next append takes the cut record's place.
    ASSERT_TRUE(writeFile(path, whole.left(250 + 10)));
    {
        TODFFile t(path, kOdfReadWrite);
        ASSERT_EQ(t.odfState, 0);
        ASSERT_EQ(t.Reccount(), 2u);
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("NAME"), QStringLiteral("new"));
        ASSERT_TRUE(t.Flush());
    }
    TODFFile t(path, kOdfReadOnly);
    // Record 3 starts at 180 + 2 * 35 = 250, over the ten bytes left of the cut one, so they add
    // no record of their own.
    ASSERT_EQ(t.Reccount(), 3u);
    t.Go(3);
    EXPECT_EQ(t.StringValue(QStringLiteral("NAME")), QStringLiteral("new"));
}

TEST(TableDamage, MutatedTablesGiveFailureOrValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.odf"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("m.odm")), handMemoFile()));
    int opened = 0;
    const int runs = lumora::test::runCorruption(handTableV3(), 2000, [&](const QByteArray& bytes) {
        if (!writeFile(path, bytes))
            return;
        // Read-only, so the one memo file written above serves every run.
        TODFFile t(path, kOdfReadOnly);
        if (t.odfState == 0)
            ++opened;
        exerciseTable(t);
    });
    EXPECT_EQ(runs, 2000);
    // Guards against a run in which nearly every mutation stops at the header and the record
    // readers go untested.
    EXPECT_GT(opened, 100); // many mutations leave a readable table
}

TEST(TableDamage, MutatedTablesOfEveryGenerationSurviveEdits)
{
    // Opened for writing, a damaged table of any header form takes edits, appends, inserts,
    // memos and removals without a crash; what the table then holds reopens or is refused.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.odf"));
    const QString memo = dir.filePath(QStringLiteral("w.odm"));
    for (const QByteArray& original : {handTableV3(), handTableOld(false), handTableOld(true)}) {
        const int runs = lumora::test::runCorruption(original, 700, [&](const QByteArray& bytes) {
            // The edits below change both files, so each run starts from fresh copies.
            if (!writeFile(path, bytes) || !writeFile(memo, handMemoFile()))
                return;
            {
                TODFFile t(path, kOdfReadWrite);
                if (t.odfState != 0)
                    return;
                t.Go(1);
                // Both setters run on every field whatever its type, so they also meet types they
                // were not meant for and damaged lengths.
                for (int f = 0; f < t.FieldCount(); ++f) {
                    TStructItem* it = t.Fields(f);
                    it->SetDataString(QStringLiteral("edit"));
                    it->setFl(12345);
                    if (it->FieldType() == ftMemo)
                        (void)t.SaveToMemo(it->Fieldname(), QByteArray(70, 'm'), mkText);
                }
                // The move writes the edited record back. With no records this is Go(0), which
                // changes nothing.
                t.Go(t.Reccount());
                (void)t.AppendBlank();
                t.Go(1);
                (void)t.InsertBlank();
                // The blank record just inserted is current, so Remove meets a record already
                // marked deleted.
                t.SetDeleted(true);
                (void)t.Remove();
                (void)t.Flush();
            }
            // The writer is closed by now. The state isn't checked, since either outcome is
            // allowed; reading must cope with both.
            TODFFile again(path, kOdfReadOnly);
            exerciseTable(again);
        });
        EXPECT_EQ(runs, 700);
    }
}

TEST(TableDamage, MutatedMemoFilesGiveFailureOrValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.odf"));
    const QString memoPath = dir.filePath(QStringLiteral("m.odm"));
    ASSERT_TRUE(writeFile(path, handTableV3()));
    // Here the table is sound and the memo file damaged, so good records point into broken chains.
    const int runs = lumora::test::runCorruption(handMemoFile(), 3000, [&](const QByteArray& bytes) {
        // The readers through the table...
        if (!writeFile(memoPath, bytes))
            return;
        {
            TODFFile t(path, kOdfReadOnly);
            exerciseTable(t);
        }
        // ...and the routines that change the chains, on the same bytes in memory.
        TOdfMemoryStream s(bytes);
        std::uint32_t size = 0;
        // WriteMemo returns the memo's position, 0 on failure, and sets size, which ReadMemo needs
        // too. It may refuse a damaged file, but a memo it reports as written must read back
        // whole.
        const std::uint32_t p = WriteMemo(s, QByteArray(40, 'z'), size);
        if (p != 0) {
            auto back = ReadMemo(s, p, size);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, QByteArray(40, 'z'));
        }
        // These positions are fixed while the bytes vary, so the calls may land on broken blocks.
        // The 300-byte write comes last so that it can draw on what the deletions freed.
        DeleteMemoChain(s, 170);
        DeleteMemoChain(s, 58);
        (void)ReadMemo(s, 194, 17);
        (void)WriteMemo(s, QByteArray(300, 'q'), size);
    });
    EXPECT_EQ(runs, 3000);
}

TEST(TableDamage, MutatedFilterFilesGiveFailureOrValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.flt"));
    // A two-byte signature, a four-byte count and the entries: 2 + 4 + 3 * 4 = 18 bytes. The table
    // has three records, so entries 7 and 9 point past its end.
    const QByteArray good = HandBytes{}.u16(0xDCBF).u32(3).u32(3).u32(7).u32(9).b;
    const QString table = dir.filePath(QStringLiteral("t.odf"));
    ASSERT_TRUE(writeFile(table, handTableV3()));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("t.odm")), handMemoFile()));
    TODFFile t(table, kOdfReadOnly);
    int valid = 0;
    lumora::test::runCorruption(good, 2000, [&](const QByteArray& bytes) {
        if (!writeFile(path, bytes))
            return;
        auto f = TODFFilter::Open(path);
        if (f->FState() == 0) {
            ++valid;
            // An accepted count must match the file size exactly. The sum is done in 64 bits
            // because in 32 a count of 0x40000001 times 4 would wrap to 4 and pass for a single
            // entry.
            EXPECT_EQ(qint64(bytes.size()), 6 + 4 * qint64(f->Header().ftiQuantity));
        }
        // Index 0 and the one after the last are outside the filter on purpose; entries count from
        // 1. The cap bounds the loop whatever the count.
        for (std::uint32_t i = 0; i <= f->Header().ftiQuantity + 1 && i < 100; ++i)
            (void)f->RecordAt(i);
        // One table takes every filter in turn. A refused one leaves it unfiltered, so all its
        // records are read.
        t.SetFilterTo(path);
        exerciseTable(t);
    });
    // Damage to an entry alone keeps count and size in step, so some mutations must still open.
    EXPECT_GT(valid, 0);
}
