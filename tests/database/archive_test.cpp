// Archives: the bytes written, reading archives laid out by hand, key order, filters,
// damaged archives; compaction in place.

#include "database/archive.h"
#include "database/odf_filter.h"
#include "database/odf_memo.h"

#include "base/core/bytes.h"
#include "support/byte_mutator.h"

#include "search_fixture.h"

#include <QDir>
#include <QElapsedTimer>

#include <csignal>
#include <sys/resource.h>

using namespace lumora::database;
using namespace lumora::database::testing;
using lumora::base::readU16;
using lumora::base::readU32;

namespace {

// A file that cannot be opened comes back as an empty array, the same as an empty file.
// BytesOfAnArchive therefore asserts the size before it reads at fixed offsets.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Truncates first, so a shorter text leaves no tail of the file it replaces. The ASSERT macros
// need a void function and leave only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Since 7 is odd, the hundred values stay distinct after wrapping at 256 (i = 37 gives 259, stored
// as 3), so data shifted by even one byte compares unequal. The first byte is zero, which catches
// code that treats the memo as terminated text.
QByteArray hundredBytes()
{
    QByteArray b;
    for (int i = 0; i < 100; ++i) b.append(char(i * 7));
    return b;
}

// NAME (8-bit, 20), COUNT (long), NOTE (memo): the records cat/7, dog/3 with a 100-byte memo,
// emu/1.
void makeAnimals(const QString& path)
{
    const char* names[] = {"cat", "dog", "emu"};
    const int counts[] = {7, 3, 1};
    makeTable(path, {{ftString, "NAME", 20}, {ftLongInt, "COUNT"}, {ftMemo, "NOTE"}}, 3,
              [&](TODFFile& t, int r) {
                  t.setFs("NAME", names[r - 1]);
                  t.setFl("COUNT", counts[r - 1]);
                  // Only the middle record gets a memo, so the records on both sides cover the
                  // case without one. Record numbers start at 1 and the arrays at 0, hence r - 1.
                  if (r == 2) {
                      ASSERT_EQ(t.SaveToMemo("NOTE", hundredBytes(), mkData), 0);
                  }
              });
}

// The bytes of one descriptor.
QByteArray descriptor(const char* name, std::uint8_t type, std::uint32_t pos, std::uint8_t len)
{
    // Serializes to 18 bytes, which the hand-made headers rely on when they compute their offsets.
    // Members not set here keep their defaults.
    TODFField f;
    std::strncpy(f.ofName.data(), name, 10);
    f.ofType = type;
    f.ofPosition = pos;
    f.ofLength = len;
    return f.serialize();
}

// Low byte first, as readU16 and readU32 expect: put32 of 0x00030000 appends 00 00 03 00.
void put16(QByteArray& b, std::uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

// Checks the layout by offset. The header takes 126 bytes and three descriptors 18 each, up to
// 180; the archive header takes 43, up to 223; the table of three 4-byte offsets ends at 235,
// where the records begin. Moving any part shifts the numbers after it.
TEST(Archive, BytesOfAnArchive)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
    std::vector<int> progress;
    ASSERT_TRUE(t.CreateArchive(dir.filePath("ANIMALS.oda"), [&](int i, int n) { progress.push_back(i * 10 + n); }));
    // Each entry packs both arguments: i * 10 + n with n = 3 gives 13, 23 and 33, so the callback
    // runs once per record and counts from 1 to the total.
    EXPECT_EQ(progress, (std::vector<int>{13, 23, 33}));
    const QByteArray a = fileBytes(dir.filePath("ANIMALS.oda"));
    const auto* p = reinterpret_cast<const std::uint8_t*>(a.constData());
    ASSERT_GE(a.size(), 235);
    EXPECT_EQ(readU32(p + 0), 0x00030000u);
    EXPECT_EQ(readU16(p + 8), 126);
    EXPECT_EQ(readU16(p + 14), 1);       // hdfStyle: archive
    EXPECT_EQ(readU32(p + 16), 3u);      // hdfRecNum
    EXPECT_EQ(readU16(p + 20), 180);     // hdfOffset
    // One flag byte, 20 for NAME, 4 for COUNT and 10 for the memo field make 35. The records
    // stored in the archive are shorter and vary in size.
    EXPECT_EQ(readU16(p + 22), 35);      // hdfRecSize, the in-memory layout
    EXPECT_EQ(a.mid(126, 4), QByteArray("NAME"));
    // The archive header at 180.
    EXPECT_EQ(p[180], 0);                // not indexed
    EXPECT_EQ(readU32(p + 180 + 19), 223u);
    EXPECT_EQ(readU32(p + 180 + 23), 235u);
    EXPECT_EQ(readU32(p + 180 + 27), 2u);
    // The offset table and the records.
    EXPECT_EQ(readU32(p + 223), 235u);
    EXPECT_EQ(readU32(p + 227), 248u);
    // A text is stored as a 16-bit length and its characters, without padding: 2 + 3 for "cat", 4
    // for COUNT and 4 zero bytes for the absent memo make 13. No kind byte follows a zero memo
    // size.
    const QByteArray cat = QByteArray::fromHex("0300636174070000000000000000");
    EXPECT_EQ(a.mid(235, 13), cat.left(13));
    const QByteArray dogHead = QByteArray::fromHex("0300646f6703000000") + QByteArray::fromHex("7000000004");
    EXPECT_EQ(a.mid(248, dogHead.size()), dogHead); // S = 100 + 12, the kind, then the data
    EXPECT_EQ(a.mid(248 + dogHead.size(), 100), hundredBytes());
    // The third offset is 248 + 14 + 100 = 362: the dog record has 9 bytes for name and count, 5
    // for memo size and kind, and then the data. The emu record adds 13 more bytes up to the end
    // of the file.
    EXPECT_EQ(readU32(p + 231), std::uint32_t(248 + dogHead.size() + 100));
    EXPECT_EQ(a.size(), 248 + dogHead.size() + 100 + 13);
}

TEST(Archive, OpensLikeATableAndReadsItsMemos)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    {
        TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
        ASSERT_TRUE(t.CreateArchive(dir.filePath("ANIMALS.oda")));
    }
    // Read-write is asked for on purpose: the open succeeds, but the archive reports itself
    // read-only.
    TODFFile a(dir.filePath("ANIMALS.oda"), kOdfReadWrite);
    ASSERT_EQ(a.odfState, 0);
    EXPECT_TRUE(a.Archived());
    EXPECT_TRUE(a.ReadOnly());
    EXPECT_FALSE(a.Indexing());
    EXPECT_EQ(a.FieldCount(), 3);
    EXPECT_EQ(column(a, "NAME"), (QStringList{"cat", "dog", "emu"}));
    a.Go(2);
    EXPECT_EQ(a.fl("COUNT"), 3);
    EXPECT_EQ(a.ReadFromMemo("NOTE").value_or(QByteArray()), hundredBytes());
    EXPECT_TRUE(a.IsMemoContiguous("NOTE"));
    // The data begins 14 bytes into the record at 248, after name, count, memo size and kind. That
    // is position 262 in the archive itself, as no separate memo file is involved.
    EXPECT_EQ(a.MemoPositionInFile("NOTE"), 248 + 14);
    // The size counts 12 bytes more than the data, so 100 bytes of content give 112.
    EXPECT_EQ(a.fm("NOTE").mfSize, 112u);
    EXPECT_EQ(a.fm("NOTE").mfStyle, mkData);
    a.Go(1);
    EXPECT_FALSE(a.ReadFromMemo("NOTE").has_value());
    a.setFl("COUNT", 99); // nothing is ever written back to an archive
    a.Go(3);
    // Going to record 3 leaves the edited buffer behind. Had the 99 been kept, this search for 7
    // would miss record 1. The next check also relies on Find leaving the table on the record it
    // found.
    EXPECT_EQ(a.Find("COUNT=7"), 1u);
    EXPECT_EQ(a.fl("COUNT"), 7);
    EXPECT_FALSE(a.CreateArchive(dir.filePath("again.oda")));
    // The same code that a table opened read-only returns.
    EXPECT_EQ(a.Compact(), -3);
}

// Round trip: a table into an archive and the archive back into a table.
TEST(Archive, CopiesBackIntoATable)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    {
        TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
        ASSERT_TRUE(t.CreateArchive(dir.filePath("ANIMALS.oda")));
    }
    TODFFile a(dir.filePath("ANIMALS.oda"), kOdfReadOnly);
    a.CopyTo(dir.filePath("BACK.odf"));
    TODFFile back(dir.filePath("BACK.odf"), kOdfReadOnly);
    ASSERT_EQ(back.odfState, 0);
    // Names, numbers, the memo's bytes and its kind are all checked, since each is stored
    // differently in the two formats.
    EXPECT_EQ(column(back, "NAME"), (QStringList{"cat", "dog", "emu"}));
    back.Go(2);
    EXPECT_EQ(back.fl("COUNT"), 3);
    EXPECT_EQ(back.ReadFromMemo("NOTE").value_or(""), hundredBytes());
    EXPECT_EQ(back.fm("NOTE").mfStyle, mkData);
}

// An archive laid out byte by byte: version 1 (memo sizes count the data alone), a UTF-16
// field, a text longer than its field, and a record reached out of file order.
TEST(Archive, ReadsAnArchiveLaidOutByHand)
{
    QTemporaryDir dir;
    QByteArray b;
    // Header: version 3, database version, struct size, deleteds, style 1, 2 records,
    // hdfOffset = 126 + 3 * 18 = 180, record size 1 + 4 + 10 + 8 = 23.
    put32(b, 0x00030000);
    put32(b, 0x00010000);
    put16(b, 126);
    put32(b, 0);
    put16(b, 1);
    put32(b, 2);
    put16(b, 180);
    put16(b, 23);
    b.append(char(0xFF));
    // The members above add up to 25 bytes, and 101 zeros fill the header to 126. The size checks
    // along the way stop the test if a part is mislaid, before wrong offsets can confuse the
    // reader.
    b.append(QByteArray(101, '\0'));
    ASSERT_EQ(b.size(), 126);
    // Positions and lengths describe the record in memory, not the stored one: W at 1 to 4, M at 5
    // to 14 and U at 15 to 22. U's 8 bytes hold four UTF-16 units.
    b += descriptor("W", ftString, 1, 4);
    b += descriptor("M", ftMemo, 5, 10);
    b += descriptor("U", ftWideString, 15, 8);
    ASSERT_EQ(b.size(), 180);
    // Archive header: indexed on W, case-sensitive; table at 223, data at 231, version 1.
    b.append(char(1));
    // The name takes 16 bytes padded with zeros. With the index flag, two more flags and six
    // 32-bit values the archive header has 1 + 16 + 2 + 24 = 43 bytes, which ends it at 223.
    b.append(QByteArray("W").leftJustified(16, '\0'));
    b.append(char(1)).append(char(0));
    put32(b, 223);
    put32(b, 231);
    put32(b, 1);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    ASSERT_EQ(b.size(), 223);
    const int rec2 = 231;
    QByteArray r2;
    put16(r2, 2);
    r2 += "ab";
    put32(r2, 0); // no memo
    // The length of a wide text counts UTF-16 units, not bytes: 1 here is followed by two bytes,
    // and the 3 in the other record by six.
    put16(r2, 1);
    r2.append('x').append('\0');
    // The record that comes first in the table lies second in the file: r2 has 12 bytes, so r1
    // starts at 243. A reader that ignored the offset table and went through the file in sequence
    // would swap the two.
    const int rec1 = rec2 + int(r2.size());
    QByteArray r1;
    put16(r1, 6);
    r1 += "banana"; // longer than the 4-byte field: the rest is passed over
    put32(r1, 5);   // version 1: five data bytes
    r1.append(char(mkUtf8));
    r1 += "hello";
    put16(r1, 3);
    r1 += QByteArray::fromHex("d1004e006100"); // "ÑNa"
    put32(b, std::uint32_t(rec1));
    put32(b, std::uint32_t(rec2));
    b += r2;
    b += r1;
    writeFile(dir.filePath("HAND.oda"), b);

    TODFFile a(dir.filePath("HAND.oda"), kOdfReadOnly);
    ASSERT_EQ(a.odfState, 0);
    EXPECT_TRUE(a.Archived());
    EXPECT_TRUE(a.Indexing());
    EXPECT_EQ(a.IndexFieldname(), "W");
    EXPECT_EQ(a.GetIndexFieldType(), ftString);
    ASSERT_EQ(a.Reccount(), 2u);
    a.Go(1);
    // Four of the six characters fit the field. The reader still has to step over "na", or it
    // would take those bytes for the memo size and misread both M and U.
    EXPECT_EQ(a.StringValue("W"), "bana");
    EXPECT_EQ(a.StringValue("U"), QString::fromUtf8("ÑNa"));
    EXPECT_EQ(a.ReadFromMemo("M").value_or("none"), QByteArray("hello"));
    EXPECT_EQ(a.fm("M").mfStyle, mkUtf8);
    a.Go(2);
    EXPECT_EQ(a.StringValue("W"), "ab");
    EXPECT_EQ(a.StringValue("U"), "x");
    EXPECT_FALSE(a.ReadFromMemo("M").has_value());
    // The stored key order serves searches without an index file.
    EXPECT_EQ(a.ISeek("BANA"), 1u);
}

TEST(Archive, KeepsTheActiveOrderAndLeavesOutDisabledFields)
{
    QTemporaryDir dir;
    const char* names[] = {"pear", "apple", "fig", "kiwi"};
    makeTable(dir.filePath("F.odf"), {{ftString, "NAME", 10}, {ftLongInt, "N"}, {ftDouble, "X"}}, 4,
              [&](TODFFile& t, int r) {
                  t.setFs("NAME", names[r - 1]);
                  t.setFl("N", r);
                  t.setFe("X", r / 2.0);
                  if (r == 3) t.SetDeleted(true);
              });
    TODFFile t(dir.filePath("F.odf"), kOdfReadWrite);
    // The new index becomes the active order, so the archive is written as apple, fig, kiwi, pear
    // instead of by record number.
    ASSERT_EQ(t.IndexOn("NAME", dir.filePath("F.idx")), 0);
    t.SetFieldEnabled("N", false);
    ASSERT_TRUE(t.CreateArchive(dir.filePath("F.oda")));
    TODFFile a(dir.filePath("F.oda"), kOdfReadOnly);
    ASSERT_EQ(a.odfState, 0);
    EXPECT_EQ(a.FieldCount(), 2);
    EXPECT_FALSE(a.FieldExists("N"));
    EXPECT_EQ(a.IndexFieldname(), "NAME");
    // Deleted records are archived like live ones, and read as live.
    EXPECT_EQ(column(a, "NAME"), (QStringList{"apple", "fig", "kiwi", "pear"}));
    a.Go(2);
    EXPECT_FALSE(a.Deleted());
    // Position 2 of the archive is "fig", record 3 of the table, so X is 3 / 2.0 = 1.5. This shows
    // that whole records moved with their keys.
    EXPECT_DOUBLE_EQ(a.fe("X"), 1.5);
    // The upper-case key finds "kiwi", so the search ignores case in this archive.
    EXPECT_EQ(a.ISeek("KIWI"), 3u);
}

TEST(Archive, HoldsExactlyThePositionsAFilterShows)
{
    QTemporaryDir dir;
    makeTable(dir.filePath("G.odf"), {{ftLongInt, "N"}}, 6, [](TODFFile& t, int r) { t.setFl("N", r * 10); });
    TODFFile t(dir.filePath("G.odf"), kOdfReadWrite);
    auto filter = TODFFilter::CreateMemory();
    // Positions are written out of record order on purpose. With N = record * 10, the archive must
    // hold 50 and then 20, in the filter's order.
    filter->Write(5);
    filter->Write(2);
    filter->Write(9); // beyond the table: shows no record
    ASSERT_TRUE(filter->Finish());
    // Finish has to succeed before the filter is moved into the table; the local variable is not
    // used after that.
    t.SetFilterTo(std::move(filter));
    ASSERT_TRUE(t.CreateArchive(dir.filePath("G.oda")));
    TODFFile a(dir.filePath("G.oda"), kOdfReadOnly);
    EXPECT_EQ(column(a, "N"), (QStringList{"50", "20"}));
}

TEST(Archive, RefusesToReplaceItsOwnTable)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
    const QByteArray before = fileBytes(dir.filePath("ANIMALS.odf"));
    EXPECT_FALSE(t.CreateArchive(dir.filePath("ANIMALS.odf")));
    // The second name is the table's own memo file, which has to be refused just like the table
    // file.
    EXPECT_FALSE(t.CreateArchive(dir.filePath("ANIMALS.odm")));
    EXPECT_EQ(fileBytes(dir.filePath("ANIMALS.odf")), before);
}

TEST(Archive, ANewArchiveHasANewFilesPermissionsAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
    // What any new file in the folder gets under this process's umask.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fresh = dir.filePath("NEW.oda");
    ASSERT_TRUE(t.CreateArchive(fresh));
    // A temporary file is commonly created with owner-only access, and a rename would carry that
    // over. The probe file shows what the umask really grants, so the test does not depend on the
    // machine's setting.
    EXPECT_EQ(QFile::permissions(fresh), QFile::permissions(plain.fileName()));

    const QString kept = dir.filePath("KEPT.oda");
    writeFile(kept, "old");
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(t.CreateArchive(kept));
    // On Unix, Qt reports the rights of the current user next to those of the owner. The process
    // owns this file, so two bits set above come back as four flags.
    EXPECT_EQ(QFile::permissions(kept), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The old content is wholly replaced, and the archive's bytes do not depend on its file name.
    EXPECT_EQ(fileBytes(kept), fileBytes(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5); // table, memo, plain, two archives
}

TEST(Archive, AMemoThatCannotBeReadFailsTheArchiveAndLeavesNoFile)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    {
        QFile memo(dir.filePath("ANIMALS.odm"));
        ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(memo.resize(100)); // the 100-byte memo's chain now leaves the file
    }
    TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
    // The table itself still opens with its memo file cut short, so it is CreateArchive that has
    // to meet the damage, and here it must fail as a whole rather than leave the memo out.
    ASSERT_EQ(t.odfState, 0);
    EXPECT_FALSE(t.CreateArchive(dir.filePath("ANIMALS.oda")));
    EXPECT_FALSE(QFile::exists(dir.filePath("ANIMALS.oda")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file either
}

// Damaged archives: each mutation opens or is refused, and every record and memo reads
// without a read outside the file.
TEST(Archive, DamagedArchivesFailCleanly)
{
    QTemporaryDir dir;
    makeAnimals(dir.filePath("ANIMALS.odf"));
    {
        TODFFile t(dir.filePath("ANIMALS.odf"), kOdfReadOnly);
        ASSERT_TRUE(t.CreateArchive(dir.filePath("ANIMALS.oda")));
    }
    const QByteArray original = fileBytes(dir.filePath("ANIMALS.oda"));
    const QString path = dir.filePath("M.oda");
    QElapsedTimer timer;
    timer.start();
    int opened = 0;
    const int ran = lumora::test::runCorruption(original, 3000, [&](const QByteArray& bytes) {
        // The same path is written again for each mutation. That works because the TODFFile of the
        // previous round is closed when the callback returns.
        writeFile(path, bytes);
        TODFFile a(path, kOdfReadOnly);
        if (a.odfState != 0) return;
        ++opened;
        // A damaged header can claim up to about four billion records, so the walk is capped to
        // keep each round short.
        const std::uint32_t n = std::min<std::uint32_t>(a.Reccount(), 1000);
        for (std::uint32_t p = 1; p <= n; ++p) {
            a.Go(p);
            // Field names are taken from the opened file, since the damage may have changed them
            // or their number.
            for (int f = 0; f < a.FieldCount(); ++f) (void)a.StringValue(a.FieldNames(f));
            (void)a.ReadFromMemo("NOTE");
            (void)a.MemoPositionInFile("NOTE");
        }
        (void)a.ISeek("cat");
    });
    EXPECT_EQ(ran, 3000);
    // Keeps the test meaningful: if nearly all mutations were refused at opening, the reading loop
    // above would hardly run.
    EXPECT_GT(opened, 100);
    // The limit is two minutes in milliseconds, so that a mutation which sends the reader into
    // very long loops fails the test.
    EXPECT_LT(timer.elapsed(), 120000);
}

// ---- compaction ----

namespace {

// 10 records, each with a memo; records 2, 5 and 9 deleted.
void makeTen(const QString& path)
{
    makeTable(path, {{ftString, "NAME", 10}, {ftMemo, "NOTE"}}, 10, [](TODFFile& t, int r) {
        // Name and memo carry the same number ("n3" with "memo of 3"), so a test can tell whether
        // a memo still belongs to its record after compaction.
        t.setFs("NAME", QByteArray("n") + QByteArray::number(r));
        ASSERT_EQ(t.SaveToMemo("NOTE", QByteArray("memo of ") + QByteArray::number(r), mkText), 0);
        if (r == 2 || r == 5 || r == 9) t.SetDeleted(true);
    });
}

QStringList filesIn(const QTemporaryDir& dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would show up. Sorting
    // by name makes the list comparable with a fixed one.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

std::uint32_t memosInUse(const QString& memoPath)
{
    // A file that does not open or has no valid header counts as 0, which the callers, expecting
    // 10 or 7, see as a failure.
    TOdfFileStream s;
    if (!s.open(memoPath, TOdfFileStream::Mode::ReadOnly)) return 0;
    return ReadMemoHeader(s).value_or(TMemoFileHeader{}).hmfNumItem;
}

} // namespace

TEST(Compact, KeepsEveryLiveRecordAndMemo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T.odf");
    makeTen(path);
    EXPECT_EQ(memosInUse(dir.filePath("T.odm")), 10u);
    TODFFile t(path, kOdfReadWrite);
    ASSERT_EQ(t.IndexOn("NAME", dir.filePath("T.idx")), 0);
    int calls = 0;
    EXPECT_EQ(t.Compact([&](int, int n) { ++calls; EXPECT_EQ(n, 10); }), 0);
    // Progress covers the ten source records, deleted ones included, not the seven that are kept.
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(t.odfState, 0);
    EXPECT_EQ(t.Index(), nullptr); // the old index described the old record numbers
    EXPECT_EQ(t.Header().hdfDeleteds, 0u);
    EXPECT_EQ(t.Header().hdfRecNum, 7u);
    EXPECT_EQ(t.RecNo(), 1u);
    const QStringList names = {"n1", "n3", "n4", "n6", "n7", "n8", "n10"};
    EXPECT_EQ(column(t, "NAME"), names);
    for (std::uint32_t p = 1; p <= 7; ++p) {
        t.Go(p);
        // Dropping the leading "n" leaves the original number: position 2 holds "n3" and must read
        // "memo of 3".
        EXPECT_EQ(t.ReadFromMemo("NOTE").value_or(""), QByteArray("memo of ") + names[int(p) - 1].mid(1).toLatin1());
    }
    EXPECT_EQ(memosInUse(dir.filePath("T.odm")), 7u); // the deleted records' memos are freed
    // Still writable after compaction, and nothing temporary is left behind.
    t.Go(2);
    t.setFs("NAME", "changed");
    ASSERT_TRUE(t.Flush());
    // The index file stays on disk although the table no longer uses it.
    EXPECT_EQ(filesIn(dir), (QStringList{"T.idx", "T.odf", "T.odm"}));
}

TEST(Compact, RefusalsLeaveTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T.odf");
    makeTable(path, {{ftString, "NAME", 10}}, 3, [](TODFFile& t, int) { t.setFs("NAME", "x"); });
    const QByteArray before = fileBytes(path);
    {
        TODFFile t(path, kOdfReadWrite);
        // Each refusal has its own code: -5 when there is nothing to remove, -3 for a read-only
        // table and -1 for one that did not open. The inner scope closes the table before the
        // bytes are compared.
        EXPECT_EQ(t.Compact(), -5); // nothing deleted
    }
    EXPECT_EQ(fileBytes(path), before);
    TODFFile ro(path, kOdfReadOnly);
    EXPECT_EQ(ro.Compact(), -3);
    TODFFile missing(dir.filePath("nope.odf"), kOdfReadWrite);
    EXPECT_EQ(missing.Compact(), -1);
}

TEST(Compact, AFailureHalfWayLeavesTheTableIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T.odf");
    makeTen(path);
    const QByteArray before = fileBytes(path);
    const QByteArray memoBefore = fileBytes(dir.filePath("T.odm"));
    TODFFile t(path, kOdfReadWrite);
    // Files may not grow past 300 bytes: the compacted copy (about 450 bytes) cannot be
    // written in full.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error, and that is the failure Compact has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit
    // again.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = t.Compact();
    // The limit applies to the whole process, so it is lifted before any check can write output or
    // another file. For the same reason the result is kept in a variable first.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(fileBytes(dir.filePath("T.odm")), memoBefore);
    EXPECT_EQ(filesIn(dir), (QStringList{"T.odf", "T.odm"}));
    EXPECT_EQ(t.odfState, 0);
    EXPECT_EQ(t.Reccount(), 10u);
    // Record 9 is still there and still marked, so the deletions survive the failed attempt and
    // the retry can drop 10 - 3 = 7.
    t.Go(9);
    EXPECT_TRUE(t.Deleted());
    EXPECT_EQ(t.Compact(), 0); // and it works once there is room
    EXPECT_EQ(t.Reccount(), 7u);
}

TEST(Compact, TurnsAnOldHeaderIntoTheCurrentOne)
{
    QTemporaryDir dir;
    // "Kelvando DBF" header: 2 records (the second deleted), one 8-bit field of 4 bytes.
    QByteArray b("Kelvando DBF");
    // With its closing zero the signature takes 13 bytes; the members below add 15, which gives
    // the 28 used in the offset. The 18-byte descriptor then puts the first record at 46.
    b.append('\0');
    put32(b, 1);        // deleteds
    put16(b, 0);        // style
    put32(b, 2);        // records
    put16(b, 28 + 18);  // offset
    put16(b, 5);        // record size
    b.append('\0');     // has memo
    b += descriptor("W", ftString, 1, 4);
    // Each record is a flag byte and four characters. Flag 00 is live and 01 deleted, which
    // matches the count of one deleted record and lets Compact go ahead.
    b += QByteArray::fromHex("0061626364") + QByteArray::fromHex("0177787978");
    writeFile(dir.filePath("OLD.odf"), b);
    TODFFile t(dir.filePath("OLD.odf"), kOdfReadWrite);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_EQ(t.odfVersionNumber(), 2);
    ASSERT_EQ(t.Compact(), 0);
    EXPECT_EQ(t.odfVersionNumber(), 3);
    EXPECT_EQ(column(t, "W"), (QStringList{"abcd"}));
    t.Go(1);
    t.setFs("W", "efgh");
    ASSERT_TRUE(t.Flush());
    const QByteArray after = fileBytes(dir.filePath("OLD.odf"));
    const auto* p = reinterpret_cast<const std::uint8_t*>(after.constData());
    // The rewritten file has the 126-byte header, one descriptor and a single 5-byte record, which
    // starts at 126 + 18 = 144. Flush has already put "efgh" there behind a zero flag.
    ASSERT_EQ(after.size(), 126 + 18 + 5);
    EXPECT_EQ(readU32(p), 0x00030000u);
    EXPECT_EQ(readU16(p + 8), 126);
    EXPECT_EQ(readU32(p + 10), 0u);
    EXPECT_EQ(readU32(p + 16), 1u);
    EXPECT_EQ(readU16(p + 20), 144);
    EXPECT_EQ(after.mid(144), QByteArray::fromHex("0065666768"));
}
