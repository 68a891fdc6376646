// Index files: reading hand-laid version-3, version-2 and embedded files, building in each key
// order, keeping entries in step, and refusing damaged files.

#include "database/odf_index.h"
#include "database/vietnamese.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <random>
#include <limits>

using namespace lumora::database;

namespace {

// Appends the lowest byte first whatever the machine's own byte order, so 40 becomes 28 00 00 00.
void putU32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A version-3 file as its layout describes it, byte by byte.
QByteArray v3File(const char* field, std::initializer_list<std::uint32_t> entries, bool cs, bool adv,
                  std::uint32_t count = std::numeric_limits<std::uint32_t>::max())
{
    // The header takes 4 + 11 + 4 + 4 = 23 bytes, and the entries follow as 4 bytes each.
    QByteArray b;
    b.append('\x00').append('\x00').append('\x03').append('\x00'); // 0x00030000
    // At most 10 characters go into the 11 zeroed bytes, so a NUL always ends the name:
    // "LONGFIELDNAME" is stored as "LONGFIELDN".
    QByteArray name(11, '\0');
    std::memcpy(name.data(), field, std::min<std::size_t>(std::strlen(field), 10));
    b.append(name);                                                  // 4..14
    // The largest 32-bit value means "as many as there are entries". Any other count is written as
    // given, so a test can make the header disagree with the entries.
    putU32(b, count == std::numeric_limits<std::uint32_t>::max() ? std::uint32_t(entries.size()) : count);
    b.append(char(cs ? 1 : 0)).append(char(adv ? 1 : 0)).append('\0').append('\0'); // 19..22
    for (std::uint32_t e : entries)
        putU32(b, e);
    return b;
}

// The older layout has neither version nor flags: 11 bytes of name, 4 of count, then the entries
// from byte 15. The name is copied uncut, so it must have at most 10 characters to keep its
// closing NUL.
QByteArray v2File(const char* field, std::initializer_list<std::uint32_t> entries)
{
    QByteArray b(11, '\0');
    std::memcpy(b.data(), field, std::strlen(field));
    putU32(b, std::uint32_t(entries.size()));
    for (std::uint32_t e : entries)
        putU32(b, e);
    return b;
}

class IndexFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Replaces an existing file of that name, so a loop can reuse one name. The file is closed on
    // return, before the caller opens it as an index.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }

    // A file that can't be opened reads as empty bytes, which differ from every index image the
    // tests compare with.
    static QByteArray read(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Collects what RecordAt gives for positions 1 to Count. A record limit therefore shows in the
    // result: entries above it come out as 0.
    static std::vector<std::uint32_t> entries(const TODFIndex& idx)
    {
        std::vector<std::uint32_t> r;
        for (std::uint32_t p = 1; p <= idx.Count(); ++p)
            r.push_back(idx.RecordAt(p));
        return r;
    }

    QTemporaryDir m_dir;
};

} // namespace

// ---- reading hand-laid files ----

TEST_F(IndexFileTest, ReadsVersion3Header)
{
    const QByteArray bytes = v3File("WORD", {3, 1, 2}, true, false);
    // Checks the helper itself first: 23 header bytes and three entries of 4 bytes.
    ASSERT_EQ(bytes.size(), 23 + 12);
    TODFIndex idx;
    ASSERT_TRUE(idx.Open(write("a.idx", bytes)));
    EXPECT_TRUE(idx.IsOpen());
    // MemoryIndex tells the two ways of reading apart: set after Open, not set after Load.
    EXPECT_TRUE(idx.MemoryIndex);
    EXPECT_EQ(idx.Info().idxVersion, 0x00030000u);
    EXPECT_EQ(idx.FieldName(), "WORD");
    EXPECT_EQ(idx.Count(), 3u);
    EXPECT_TRUE(idx.CaseSensitive());
    EXPECT_FALSE(idx.Advanced());
    EXPECT_EQ(idx.Offset(), 23);
    EXPECT_EQ(entries(idx), (std::vector<std::uint32_t>{3, 1, 2}));
    // Positions count from 1, so 0 and Count + 1 both lie outside and give 0, which stands for no
    // record.
    EXPECT_EQ(idx.RecordAt(0), 0u);
    EXPECT_EQ(idx.RecordAt(4), 0u);

    TODFIndex adv;
    ASSERT_TRUE(adv.Load(write("b.idx", v3File("MEANING", {1}, false, true))));
    EXPECT_FALSE(adv.MemoryIndex);
    EXPECT_FALSE(adv.CaseSensitive());
    EXPECT_TRUE(adv.Advanced());
    EXPECT_EQ(adv.FieldName(), "MEANING");
}

TEST_F(IndexFileTest, ReadsVersion2Header)
{
    const QByteArray bytes = v2File("NAME", {2, 5, 1});
    ASSERT_EQ(bytes.size(), 15 + 12);
    // Round 0 uses Open and round 1 Load; both must fill in the header values that a version-2
    // file doesn't hold.
    for (int mode = 0; mode < 2; ++mode) {
        TODFIndex idx;
        const QString p = write("v2.idx", bytes);
        ASSERT_TRUE(mode == 0 ? idx.Open(p) : idx.Load(p));
        EXPECT_EQ(idx.Info().idxVersion, 0x00020000u);
        // With no flags in the file, the index counts as case-sensitive and not advanced.
        EXPECT_TRUE(idx.CaseSensitive());
        EXPECT_FALSE(idx.Advanced());
        EXPECT_EQ(idx.Info().idxReserved1, 0);
        EXPECT_EQ(idx.Info().idxReserved2, 0);
        EXPECT_EQ(idx.FieldName(), "NAME");
        EXPECT_EQ(idx.Offset(), 15);
        EXPECT_EQ(entries(idx), (std::vector<std::uint32_t>{2, 5, 1}));
    }
}

TEST_F(IndexFileTest, ReadsEmbeddedIndexes)
{
    QByteArray host(1000, '\x5A');
    host.append(v3File("WORD", {7, 8, 9}, false, false));
    host.append(QByteArray(50, '\xFF')); // whatever follows in the host file
    const QString p = write("host.bin", host);
    TODFIndex idx;
    ASSERT_TRUE(idx.OpenSub(p, 1000));
    // Offset is where the entries begin, counted from the start of the host file: 1000 + 23. For
    // the version-2 index below it is 40 + 15 = 55.
    EXPECT_EQ(idx.Offset(), 1023);
    EXPECT_TRUE(idx.MemoryIndex);
    EXPECT_EQ(entries(idx), (std::vector<std::uint32_t>{7, 8, 9}));
    EXPECT_FALSE(idx.CaseSensitive());

    QByteArray host2(40, '\0');
    host2.append(v2File("KEY", {4, 2}));
    TODFIndex v2;
    ASSERT_TRUE(v2.OpenSub(write("host2.bin", host2), 40));
    EXPECT_EQ(v2.Offset(), 55);
    EXPECT_EQ(entries(v2), (std::vector<std::uint32_t>{4, 2}));

    // Reading from bytes in memory reports the same absolute offset as reading the host file.
    TODFIndex mem;
    ASSERT_TRUE(mem.LoadFromBytes(host, 1000));
    EXPECT_EQ(mem.Offset(), 1023);
    EXPECT_EQ(entries(mem), (std::vector<std::uint32_t>{7, 8, 9}));

    TODFIndex outside;
    // One byte past the end of the host, and negative positions: refused before any header is read
    // as valid.
    EXPECT_FALSE(outside.OpenSub(p, host.size() + 1));
    EXPECT_FALSE(outside.OpenSub(p, -1));
    EXPECT_FALSE(outside.LoadFromBytes(host, -5));
}

TEST_F(IndexFileTest, DamagedFilesGiveAnEmptyIndex)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray wrongVersion = v3File("WORD", {1, 2}, true, false);
    wrongVersion[2] = '\x04'; // 0x00040000
    QByteArray v2Version = v3File("WORD", {1, 2}, true, false);
    v2Version[2] = '\x02';    // a version number where a version-2 name would stand
    // The short headers lack exactly one byte, 22 of 23 and 14 of 15. The huge count needs 64-bit
    // arithmetic: four times 0xFFFFFFF0 cut to a signed 32-bit number is -64, which would seem to
    // fit any file. The last case claims 9 entries where one and two stray bytes follow.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"three bytes", QByteArray("\x00\x00\x03", 3)},
        {"short v3 header", v3File("WORD", {}, true, false).left(22)},
        {"short v2 header", v2File("WORD", {}).left(14)},
        {"count beyond the file", v3File("WORD", {1, 2}, true, false, 3)},
        {"huge count", v3File("WORD", {1, 2}, true, false, 0xFFFFFFF0u)},
        {"wrong version", wrongVersion},
        {"version 2 number", v2Version},
        {"v2 count beyond the file", v2File("WORD", {1}).append(QByteArray(2, '\0')).replace(11, 1, "\x09")},
    };
    for (const Case& c : cases) {
        // All three ways in must refuse the same bytes, and a refused index must answer every
        // question as an empty one.
        TODFIndex a, b, m;
        const QString p = write("bad.idx", c.bytes);
        EXPECT_FALSE(a.Open(p)) << c.what;
        EXPECT_FALSE(b.Load(p)) << c.what;
        EXPECT_FALSE(m.LoadFromBytes(c.bytes)) << c.what;
        for (TODFIndex* i : {&a, &b, &m}) {
            EXPECT_EQ(i->Count(), 0u) << c.what;
            EXPECT_EQ(i->RecordAt(1), 0u) << c.what;
            EXPECT_EQ(i->Skip(1), 0u) << c.what;
            EXPECT_FALSE(i->IsOpen()) << c.what;
        }
    }
    TODFIndex missing;
    EXPECT_FALSE(missing.Open(path("none.idx")));
    EXPECT_EQ(missing.Count(), 0u);
    // Position 1 is Count + 1 here, which a loaded index would accept; without an open index the
    // change is refused.
    EXPECT_FALSE(missing.InsertAt(1, 1));
}

TEST_F(IndexFileTest, EntriesOutsideTheTableMapToNoRecord)
{
    TODFIndex idx;
    ASSERT_TRUE(idx.Open(write("a.idx", v3File("WORD", {3, 0, 99, 1, 0xFFFFFFFFu}, true, false))));
    // With the limit at 10, entries 99 and 0xFFFFFFFF read as 0, while the stored 0 is no record
    // anyway. The limit acts only on reading: raising it to 99 brings the third entry back.
    idx.SetRecordLimit(10);
    EXPECT_EQ(entries(idx), (std::vector<std::uint32_t>{3, 0, 0, 1, 0}));
    idx.SetRecordLimit(99);
    EXPECT_EQ(idx.RecordAt(3), 99u);
}

TEST_F(IndexFileTest, CorruptedFilesNeverCrash)
{
    QByteArray good = v3File("WORD", {}, true, false);
    // 7 and 40 share no factor, so the 40 entries name each record from 1 to 40 once: i = 1 gives
    // 8, i = 40 gives 1.
    for (std::uint32_t i = 1; i <= 40; ++i)
        putU32(good, (i * 7) % 40 + 1);
    // The header was built for no entries. The count stands at byte 15, after 4 bytes of version
    // and 11 of name, and is set to 40 here.
    good.replace(15, 4, QByteArray("\x28\x00\x00\x00", 4));
    // The 64 bytes in front make the damaged copies go through the reading at an offset as well.
    QByteArray embedded(64, 'x');
    embedded.append(good);
    int accepted = 0;
    const int runs = lumora::test::runCorruption(embedded, 4000, [&](const QByteArray& bytes) {
        TODFIndex idx;
        // Set before loading, so the limit has to survive the load for the checks on RecordAt to
        // hold.
        idx.SetRecordLimit(40);
        if (idx.LoadFromBytes(bytes, 64)) {
            ++accepted;
            // An accepted index must lie wholly within the bytes. The 64-bit product keeps a
            // damaged count from wrapping round and passing.
            ASSERT_LE(idx.Offset() + 4 * qint64(idx.Count()), bytes.size());
            // Takes in position 0 and Count + 1, the two just outside the valid range.
            for (std::uint32_t p = 0; p <= idx.Count() + 1; ++p)
                ASSERT_LE(idx.RecordAt(p), 40u);
            // The results are of no interest here. These calls only have to survive whatever count
            // and entries the damage left.
            idx.Skip(0xFFFFFFFFu);
            idx.InsertAt(1, 5);
            idx.RemoveAt(idx.Count());
        } else {
            ASSERT_EQ(idx.Count(), 0u);
        }
    });
    EXPECT_EQ(runs, 4000);
    // Without one accepted copy the checks in the first branch would never have run.
    EXPECT_GT(accepted, 0);

    // The same through the file reader, fewer rounds (each writes a file).
    const QString p = path("mut.idx");
    lumora::test::runCorruption(good, 300, [&](const QByteArray& bytes) {
        {
            // The braces close the file, and so write out its bytes, before the index opens it.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        TODFIndex idx;
        idx.SetRecordLimit(40);
        if (idx.Open(p)) {
            ASSERT_LE(idx.Offset() + 4 * qint64(idx.Count()), bytes.size());
            for (std::uint32_t pos = 0; pos <= idx.Count() + 1; ++pos)
                ASSERT_LE(idx.RecordAt(pos), 40u);
        } else {
            ASSERT_EQ(idx.Count(), 0u);
        }
    });
}

// An index opened from a file reads its entries a block at a time as positions are asked
// for. Across the edges of the blocks, in a last short block, embedded in a bigger file and
// through changes, it gives what the whole file read at once gives.
TEST_F(IndexFileTest, EntriesReadOnDemandAgreeWithTheWholeFile)
{
    // The counts lie around the edge of a block of 1024 entries: one short, exact and one over.
    // 3001 makes two full blocks and a last one of 953.
    for (const std::uint32_t count : {1u, 1023u, 1024u, 1025u, 3001u}) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> stored(count);
        // 7919 is prime and divides none of the counts, so the entries are a shuffled run of 1 to
        // count without repeats. That lets PositionOf below have a single right answer.
        for (std::uint32_t i = 0; i < count; ++i)
            stored[i] = (i * 7919u) % count + 1;
        if (count > 1)
            stored[count / 2] = 0; // no record
        // The header gets the full count although no entries are passed; the loop below appends
        // them.
        QByteArray bytes = v3File("WORD", {}, false, false, count);
        for (std::uint32_t e : stored)
            putU32(bytes, e);
        QByteArray host(64, 'h');
        host.append(bytes);
        const QString p = write("big.idx", bytes);
        const QString hp = write("host.bin", host);

        // The index read at once from memory is the measure for the other three.
        TODFIndex whole, opened, loaded, sub;
        ASSERT_TRUE(whole.LoadFromBytes(bytes));
        ASSERT_TRUE(opened.Open(p));
        ASSERT_TRUE(loaded.Load(p));
        ASSERT_TRUE(sub.OpenSub(hp, 64));
        // Positions in an order that jumps between blocks, as a search's probes do.
        for (std::uint32_t k = 0; k <= count + 1; ++k) {
            // 4099 shares no factor with any count + 2, so each position from 0 to count + 1 comes
            // up exactly once. With 3001 entries the first ones are 0, 1096, 2192 and 285, each in
            // another block than the one before.
            const std::uint32_t pos = std::uint32_t((std::uint64_t(k) * 4099u) % (count + 2));
            ASSERT_EQ(opened.RecordAt(pos), whole.RecordAt(pos)) << pos;
            ASSERT_EQ(sub.RecordAt(pos), whole.RecordAt(pos)) << pos;
        }
        EXPECT_EQ(entries(opened), stored);
        EXPECT_EQ(entries(loaded), stored);
        EXPECT_EQ(opened.PositionOf(stored.back()), count);
        EXPECT_EQ(opened.PositionOf(count + 1), 0u);
        EXPECT_EQ(opened.Skip(1500), whole.Skip(1500));
        EXPECT_EQ(opened.Skip(0xFFFFFFFFu), whole.Skip(0xFFFFFFFFu));
        // About half of the entries now exceed the limit and must read as 0 in both.
        opened.SetRecordLimit(count / 2);
        whole.SetRecordLimit(count / 2);
        EXPECT_EQ(entries(opened), entries(whole));

        // Changes of a loaded index, some entries read before them and some not.
        whole.SetRecordLimit(0xFFFFFFFFu);
        EXPECT_EQ(loaded.RecordAt(count), whole.RecordAt(count));
        for (TODFIndex* i : {&loaded, &whole}) {
            // The order matters: position count / 2 + 1 is where the 0 was stored, unless there is
            // just one entry. The insertion then shifts the entries up by one, the renumbering
            // raises part of them, and the last call appends at Count + 1.
            ASSERT_TRUE(i->RemoveAt(count / 2 + 1));
            ASSERT_TRUE(i->InsertAt(1, count + 1));
            i->RenumberFrom(count / 3 + 1);
            ASSERT_TRUE(i->InsertAt(i->Count() + 1, 7));
        }
        EXPECT_EQ(entries(loaded), entries(whole));
        EXPECT_EQ(loaded.Info().idxCount, whole.Count());
        // An opened index refuses insertions and removals but does renumber, in memory only, and
        // its count stays as it was.
        opened.RenumberFrom(2);
        EXPECT_EQ(opened.Count(), count);
        EXPECT_EQ(read(p), bytes); // neither writes its file
    }
}

// A file cut short after the index was opened: the entries it no longer holds read as no
// record, the ones read before stay as read.
TEST_F(IndexFileTest, FileCutShortAfterOpeningReadsAsNoRecord)
{
    QByteArray bytes = v3File("WORD", {}, false, false, 3000);
    for (std::uint32_t i = 1; i <= 3000; ++i)
        putU32(bytes, i);
    const QString p = write("cut.idx", bytes);
    TODFIndex idx;
    ASSERT_TRUE(idx.Open(p));
    // Brings the last block, positions 2049 to 3000, into memory before the cut.
    EXPECT_EQ(idx.RecordAt(3000), 3000u);
    // Leaves 1500 entries: the first block is whole, the second, 1025 to 2048, ends early, and the
    // third is gone from the file. Position 3000 is still known because its block was read, and
    // Count keeps the value from the header.
    ASSERT_TRUE(QFile::resize(p, qint64(kIndexHeaderSize) + 4 * 1500));
    EXPECT_EQ(idx.RecordAt(1), 1u);
    EXPECT_EQ(idx.RecordAt(1024), 1024u);
    EXPECT_EQ(idx.RecordAt(1025), 1025u); // its block still lies in the file
    EXPECT_EQ(idx.RecordAt(2048), 0u);    // gone
    EXPECT_EQ(idx.RecordAt(3000), 3000u); // read before the cut
    EXPECT_EQ(idx.Count(), 3000u);
}

// ---- navigation and changes ----

TEST_F(IndexFileTest, SkipStopsAtTheLastEntry)
{
    TODFIndex idx;
    ASSERT_TRUE(idx.Open(write("a.idx", v3File("WORD", {5, 6, 7}, true, false))));
    EXPECT_EQ(idx.Skip(0), 5u);
    EXPECT_EQ(idx.Skip(1), 6u);
    EXPECT_EQ(idx.Skip(5), 7u);
    // Adding to this step in 32 bits would wrap round to the start, so it has to be limited to the
    // last entry instead.
    EXPECT_EQ(idx.Skip(0xFFFFFFFFu), 7u);
    TODFIndex empty;
    ASSERT_TRUE(empty.Open(write("e.idx", v3File("WORD", {}, true, false))));
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.Skip(1), 0u);
}

TEST_F(IndexFileTest, OpenedIndexRefusesChangesLoadedOneKeepsThemInMemory)
{
    const QByteArray bytes = v3File("WORD", {3, 1, 2}, true, false);
    const QString p = write("a.idx", bytes);
    TODFIndex opened;
    ASSERT_TRUE(opened.Open(p));
    // Opened indexes can only be read; the entries checked below are unchanged.
    EXPECT_FALSE(opened.InsertAt(1, 4));
    EXPECT_FALSE(opened.RemoveAt(1));
    EXPECT_EQ(entries(opened), (std::vector<std::uint32_t>{3, 1, 2}));

    TODFIndex loaded;
    ASSERT_TRUE(loaded.Load(p));
    // Count + 1 is the last position allowed and appends. The entries go from 3 1 2 4 to 5 3 1 2
    // 4; position 7 is then one beyond the allowed 6, and removing position 2 leaves 5 1 2 4.
    EXPECT_TRUE(loaded.InsertAt(4, 4));
    EXPECT_TRUE(loaded.InsertAt(1, 5));
    EXPECT_FALSE(loaded.InsertAt(7, 6));   // beyond count + 1
    EXPECT_FALSE(loaded.InsertAt(0, 6));
    EXPECT_TRUE(loaded.RemoveAt(2));       // the 3
    EXPECT_FALSE(loaded.RemoveAt(5));
    EXPECT_EQ(entries(loaded), (std::vector<std::uint32_t>{5, 1, 2, 4}));
    EXPECT_EQ(loaded.Info().idxCount, 4u);
    EXPECT_EQ(read(p), bytes); // a loaded index never writes its file

    // Version-2 and embedded indexes change the same way, and never touch their files.
    QByteArray host(10, 'h');
    host.append(v2File("K", {1, 2}));
    const QString hp = write("host.bin", host);
    TODFIndex sub;
    ASSERT_TRUE(sub.OpenSub(hp, 10));
    EXPECT_FALSE(sub.InsertAt(1, 3));
    TODFIndex v2;
    ASSERT_TRUE(v2.LoadFromBytes(host, 10));
    EXPECT_TRUE(v2.InsertAt(1, 3));
    EXPECT_EQ(entries(v2), (std::vector<std::uint32_t>{3, 1, 2}));
    EXPECT_EQ(read(hp), host);
}

TEST_F(IndexFileTest, RenumberAfterInsertedRecord)
{
    TODFIndex idx;
    ASSERT_TRUE(idx.Open(write("a.idx", v3File("WORD", {4, 1, 3, 2}, true, false))));
    // Every entry of 3 or more goes up by one: 4 becomes 5 and 3 becomes 4. No entry names record
    // 3 afterwards; the new record needs an InsertAt of its own.
    idx.RenumberFrom(3); // a record was inserted before record 3
    EXPECT_EQ(entries(idx), (std::vector<std::uint32_t>{5, 1, 4, 2}));
    EXPECT_EQ(idx.PositionOf(4), 3u);
    EXPECT_EQ(idx.PositionOf(3), 0u);
    EXPECT_EQ(idx.PositionOf(0), 0u);
}

// ---- building ----

TEST_F(IndexFileTest, BuiltFileIsByteExact)
{
    std::vector<TIdxRec> recs = {{1, "pear"}, {2, "Apple"}, {3, "apple"}, {4, "fig"}};
    TODFIndex idx;
    const QString p = path("built.idx");
    // Capitals sort before small letters, so "Apple", "apple", "fig" and "pear" give 2, 3, 4, 1.
    ASSERT_TRUE(idx.Create("LONGFIELDNAME", p, recs, TIndexKind::Text8, true));
    EXPECT_FALSE(idx.MemoryIndex);
    EXPECT_EQ(idx.Offset(), 23);
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {2, 3, 4, 1}, true, false));
    EXPECT_EQ(idx.FieldName(), "LONGFIELDN");

    // Changes go through to the file.
    ASSERT_TRUE(idx.InsertAt(1, 5));
    // The whole file is compared after each change, so the count in the header must follow the
    // entries and no old bytes may remain at the end after a removal.
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {5, 2, 3, 4, 1}, true, false));
    ASSERT_TRUE(idx.RemoveAt(4));
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {5, 2, 3, 1}, true, false));
    ASSERT_TRUE(idx.RemoveAt(4));
    ASSERT_TRUE(idx.InsertAt(4, 9));
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {5, 2, 3, 9}, true, false));
    // 5, 3 and 9 are at least 3 and become 6, 4 and 10; the 2 stays.
    idx.RenumberFrom(3);
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {6, 2, 4, 10}, true, false));

    TODFIndex reopened;
    ASSERT_TRUE(reopened.Open(p));
    EXPECT_EQ(entries(reopened), (std::vector<std::uint32_t>{6, 2, 4, 10}));

    // The file removed or cut short meanwhile: a change writes it whole again.
    ASSERT_TRUE(QFile::remove(p));
    // The index still holds its entries in memory, which is what lets it write the file anew.
    ASSERT_TRUE(idx.RemoveAt(4));
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {6, 2, 4}, true, false));
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Ten bytes are less than the header, so writing only the changed part would not give a
        // readable file.
        ASSERT_TRUE(f.resize(10));
    }
    ASSERT_TRUE(idx.InsertAt(4, 7));
    EXPECT_EQ(read(p), v3File("LONGFIELDN", {6, 2, 4, 7}, true, false));

    // Advanced 8-bit index: always ignoring case, flagged advanced.
    TODFIndex adv;
    // "A" and "a" come before "b" and "B" though case-sensitive is asked for, and equal texts
    // stand by record number. The case flag is still stored as it was passed.
    ASSERT_TRUE(adv.Create("W", path("adv.idx"), std::vector<TIdxRec>{{1, "b"}, {2, "A"}, {3, "a"}, {4, "B"}},
                           TIndexKind::Text8Advanced, true));
    EXPECT_EQ(read(path("adv.idx")), v3File("W", {2, 3, 1, 4}, true, true));

    // A folder that does not exist: the build fails and there is no index.
    TODFIndex bad;
    EXPECT_FALSE(bad.Create("W", path("no/such/dir/x.idx"), std::vector<TIdxRec>{{1, "a"}}, TIndexKind::Text8, true));
    EXPECT_EQ(bad.Count(), 0u);
    EXPECT_FALSE(bad.IsOpen());
}

TEST_F(IndexFileTest, TextOrders)
{
    // Kind 0 case-sensitive: ordinal over codes 0-255; case-insensitive: ASCII letters folded,
    // shorter first. Texts end at a NUL and count only 255 characters.
    const std::vector<TIdxRec> recs = {{1, "b"}, {2, "B"}, {3, "ab"}, {4, "a"}, {5, "\xE9t\xE9"},
                                       {6, "Ab"}, {7, QByteArray("a\0zz", 4)}, {8, "_"}};
    TODFIndex cs, ci;
    ASSERT_TRUE(cs.Create("W", path("cs.idx"), recs, TIndexKind::Text8, true));
    // By code: "Ab", "B", "_", "a", "ab", "b", and last the text starting with 0xE9. Record 7 ends
    // at its NUL, so it equals "a" and follows record 4.
    EXPECT_EQ(entries(cs), (std::vector<std::uint32_t>{6, 2, 8, 4, 7, 3, 1, 5}));
    ASSERT_TRUE(ci.Create("W", path("ci.idx"), recs, TIndexKind::Text8, false));
    // Letters fold to capitals, which is why "_" (0x5F) comes after "B" (0x42); folded to small
    // letters it would come before "a" (0x61). A shorter text goes first only where it begins the
    // longer one: "ab" still precedes "b".
    EXPECT_EQ(entries(ci), (std::vector<std::uint32_t>{4, 7, 3, 6, 1, 2, 8, 5}));

    QByteArray longA(300, 'a'), longB(300, 'a');
    longB[280] = 'b'; // beyond the 255 compared characters: equal keys, ordered by record
    TODFIndex lim;
    // The records are passed in reverse, so the expected 1, 2 can only come from the record number
    // deciding between equal keys.
    ASSERT_TRUE(lim.Create("W", path("lim.idx"), std::vector<TIdxRec>{{2, longB}, {1, longA}}, TIndexKind::Text8, true));
    EXPECT_EQ(entries(lim), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(IndexFileTest, WideOrders)
{
    // Numbers the words from 1 in the order given, so the expected lists name places in that
    // order.
    auto wide = [](std::initializer_list<const char16_t*> words) {
        std::vector<TIdxWideRec> r;
        std::uint32_t n = 0;
        for (const char16_t* w : words)
            r.push_back({++n, QString::fromUtf16(w)});
        return r;
    };
    // Vietnamese order, shuffled in: an, anh, án, ăn, ba.
    const auto viet = wide({u"ăn", u"ba", u"án", u"an", u"anh"});
    TODFIndex v;
    ASSERT_TRUE(v.Create("VN", path("v.idx"), viet, TIndexKind::WideAdvanced, true));
    EXPECT_TRUE(v.Advanced());
    // "án" follows "anh", so "á" counts as a letter after "a" at its place in the word, not just
    // as a mark that settles ties.
    EXPECT_EQ(entries(v), (std::vector<std::uint32_t>{4, 5, 3, 1, 2}));

    // Case-insensitive Vietnamese: "An" just before "an", both before "ba"; case-sensitive
    // puts every capital first.
    const auto mixed = wide({u"ba", u"an", u"Ba", u"An", u"Đi", u"di"});
    TODFIndex vi, vc;
    ASSERT_TRUE(vi.Create("VN", path("vi.idx"), mixed, TIndexKind::WideAdvanced, false));
    // Record 4, "An", stands before record 2, "an": the texts count as different, so the capital
    // decides and not the record number.
    EXPECT_EQ(entries(vi), (std::vector<std::uint32_t>{4, 2, 3, 1, 6, 5}));
    ASSERT_TRUE(vc.Create("VN", path("vc.idx"), mixed, TIndexKind::WideAdvanced, true));
    EXPECT_EQ(entries(vc), (std::vector<std::uint32_t>{4, 3, 5, 2, 1, 6}));

    // Plain UTF-16 index: ASCII case ignored, other characters by code.
    const auto plain = wide({u"b", u"B", u"á", u"a", u"A", u"ab"});
    TODFIndex w;
    ASSERT_TRUE(w.Create("W", path("w.idx"), plain, TIndexKind::Wide, true));
    EXPECT_FALSE(w.Advanced());
    // "a" and "A" are equal here and stand by record number, even with case-sensitive passed as
    // true. "á" comes after "b" because its code is higher.
    EXPECT_EQ(entries(w), (std::vector<std::uint32_t>{4, 5, 6, 1, 2, 3}));
}

TEST_F(IndexFileTest, NumberAndDateOrders)
{
    // Booleans are stored true as 0 and false as 1, so true sorts first.
    TODFIndex b;
    ASSERT_TRUE(b.Create("OK", path("b.idx"), std::vector<TIdxRecNum>{{1, 1}, {2, 0}, {3, 1}, {4, 0}}, false));
    EXPECT_EQ(entries(b), (std::vector<std::uint32_t>{2, 4, 1, 3}));

    // NaN is neither less nor greater than any number, so a plain "less than" can't give a sort a
    // consistent order. The build puts both NaN after 1e300, by record number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TODFIndex n;
    ASSERT_TRUE(n.Create("N", path("n.idx"),
                         std::vector<TIdxRecNum>{{1, 2.5}, {2, nan}, {3, -1e300}, {4, 1e300}, {5, 0}, {6, nan}, {7, -0.5}}, false));
    EXPECT_EQ(entries(n), (std::vector<std::uint32_t>{3, 7, 5, 1, 4, 2, 6}));

    // Calendar order; the empty date (and any impossible one) builds without failing, lowest.
    TODFIndex d;
    ASSERT_TRUE(d.Create("D", path("d.idx"),
                         std::vector<TIdxRecDate>{{1, 2024, 3, 5}, {2, 0, 0, 0}, {3, 2023, 12, 31}, {4, 2024, 2, 29},
                          {5, 2024, 13, 40}, {6, 1999, 1, 1}}, false));
    // Record 5, with month 13 and day 40, is placed by its plain numbers: after March of the same
    // year, so it comes last.
    EXPECT_EQ(entries(d), (std::vector<std::uint32_t>{2, 6, 3, 4, 1, 5}));
    EXPECT_EQ(read(path("d.idx")), v3File("D", {2, 6, 3, 4, 1, 5}, false, false));
}

TEST(IndexKinds, FromFieldTypes)
{
    for (int t : {2, 3, 4, 5, 6, 7, 10})
        EXPECT_EQ(IndexKindForField(t, false), TIndexKind::Number) << t;
    EXPECT_EQ(IndexKindForField(8, true), TIndexKind::Date);
    EXPECT_EQ(IndexKindForField(11, false), TIndexKind::Wide);
    EXPECT_EQ(IndexKindForField(11, true), TIndexKind::WideAdvanced);
    // Any type number without a kind of its own, such as -1, falls back to text, and the flag then
    // picks the advanced form.
    for (int t : {0, 1, 9, 12, -1}) {
        EXPECT_EQ(IndexKindForField(t, false), TIndexKind::Text8) << t;
        EXPECT_EQ(IndexKindForField(t, true), TIndexKind::Text8Advanced) << t;
    }
}

TEST(IndexCompare, ClassComparisons)
{
    // By code "B" (66) is below "a" (97); with case folded "b" comes after "a", so the sign turns
    // round.
    EXPECT_LT(TODFIndex::StrCompEx("B", "a"), 0);
    EXPECT_GT(TODFIndex::StrICompEx("B", "a"), 0);
    EXPECT_EQ(TODFIndex::StrICompEx("abc", "ABC"), 0);
    EXPECT_EQ(TODFIndex::ExStrComp("abc", "ABC"), 0);
    EXPECT_LT(TODFIndex::StrICompEx("ab", "ABC"), 0);          // shorter first
    EXPECT_GT(TODFIndex::StrCompEx("\xE9", "z"), 0);           // codes 0-255, unsigned
    // The view is 4 bytes long, but the comparison stops at the NUL and sees only "ab".
    EXPECT_EQ(TODFIndex::StrCompEx(QByteArrayView("ab\0c", 4), "ab"), 0);
    EXPECT_EQ(TODFIndex::StrICompEx("\xE9", "\xC9") != 0, true); // only ASCII letters fold
    EXPECT_LT(TODFIndex::idxVietStrComp(u"Ba", u"an"), 0);
    EXPECT_LT(TODFIndex::idxVietStrIComp(u"an", u"Ba"), 0);
    // The last argument limits how many characters are compared: the first two agree but for case,
    // the third, c against X, decides. With a limit of 0 any two texts are equal.
    EXPECT_EQ(TODFIndex::WideNearComp(u"Abcd", u"abXY", 2), 0);
    EXPECT_LT(TODFIndex::WideNearComp(u"Abcd", u"abXY", 3), 0);
    EXPECT_LT(TODFIndex::WideNearComp(u"a", u"abc", 3), 0);
    EXPECT_EQ(TODFIndex::WideNearComp(u"x", u"y", 0), 0);
}

TEST_F(IndexFileTest, BuiltOrderAgreesWithTheComparisons)
{
    // Random texts over letters whose units have a zero and a non-zero high byte, long and
    // short, so the sort's byte keys and prefixes meet every case.
    std::mt19937 rng(3);
    const QString alphabet = QString::fromUtf16(u"aAbBzZ{|~äăâđĐơưáạấẫ\u0100\u0101\u3042 ");
    std::vector<QString> texts;
    for (int i = 0; i < 600; ++i) {
        QString t;
        // Lengths run from 0 to 11, so empty texts and repeated short ones occur and put equal
        // keys to the test.
        const int n = int(rng() % 12);
        for (int k = 0; k < n; ++k)
            t.append(alphabet[int(rng() % alphabet.size())]);
        texts.push_back(t);
    }
    std::vector<TIdxWideRec> wide;
    std::vector<TIdxRec> narrow;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        wide.push_back({std::uint32_t(i + 1), texts[i]});
        // Letters outside Latin-1 can't be kept here, so different wide texts may turn into equal
        // narrow ones.
        narrow.push_back({std::uint32_t(i + 1), texts[i].toLatin1()});
    }
    struct Kind {
        TIndexKind kind;
        bool cs;
        std::function<int(std::size_t, std::size_t)> cmp;
    };
    // Each kind is paired with the comparison its order must agree with. The limit of 1 << 20 for
    // Wide is far beyond the longest text, so whole texts are compared.
    const std::vector<Kind> kinds = {
        {TIndexKind::WideAdvanced, true, [&](std::size_t a, std::size_t b) { return VietStrComp(texts[a], texts[b]); }},
        {TIndexKind::WideAdvanced, false, [&](std::size_t a, std::size_t b) { return VietStrIComp(texts[a], texts[b]); }},
        {TIndexKind::Wide, true, [&](std::size_t a, std::size_t b) { return TODFIndex::WideNearComp(texts[a], texts[b], 1 << 20); }},
        {TIndexKind::Text8, true, [&](std::size_t a, std::size_t b) { return TODFIndex::StrCompEx(narrow[a].Contents, narrow[b].Contents); }},
        {TIndexKind::Text8, false, [&](std::size_t a, std::size_t b) { return TODFIndex::StrICompEx(narrow[a].Contents, narrow[b].Contents); }},
        {TIndexKind::Text8Advanced, true, [&](std::size_t a, std::size_t b) { return TODFIndex::ExStrComp(narrow[a].Contents, narrow[b].Contents); }},
    };
    for (const Kind& k : kinds) {
        TODFIndex idx;
        const bool isWide = k.kind == TIndexKind::Wide || k.kind == TIndexKind::WideAdvanced;
        // The wide kinds take the wide records and the others the 8-bit ones; the two calls differ
        // in the type of list they pass.
        ASSERT_TRUE(isWide ? idx.Create("T", path("r.idx"), wide, k.kind, k.cs)
                           : idx.Create("T", path("r.idx"), narrow, k.kind, k.cs));
        const std::vector<std::uint32_t> e = entries(idx);
        ASSERT_EQ(e.size(), texts.size());
        // Checking neighbours is enough: if each entry is not greater than the next, the whole
        // list is in order.
        for (std::size_t i = 1; i < e.size(); ++i) {
            // Entries are record numbers counted from 1, while the comparisons take places in the
            // lists counted from 0.
            const int c = k.cmp(e[i - 1] - 1, e[i] - 1);
            ASSERT_LE(c, 0) << int(k.kind) << " cs " << k.cs << ": " << texts[e[i - 1] - 1].toStdString()
                            << " before " << texts[e[i] - 1].toStdString();
            if (c == 0) {
                ASSERT_LT(e[i - 1], e[i]); // equal keys stand by record number
            }
        }
    }
}
