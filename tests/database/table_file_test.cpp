// The open table: navigation and lazy write-back, appending, inserting and deleting,
// memos of any size, the registry and field references, filters, locks.

#include "database/odf_file.h"
#include "database/odf_memo.h"
#include "table_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

class TableTest : public ::testing::Test {
protected:
    void TearDown() override { TOdfFileStream::setWriteBudgetForTesting(-1); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // WORD (8-bit, 20), NUM (long), NOTE (memo); records "w1".."wN" with NUM = i.
    QString makeTable(const QString& name, int records)
    {
        auto st = std::make_unique<TODFStructure>();
        st->Add(ftString, QStringLiteral("WORD"), 20);
        st->Add(ftLongInt, QStringLiteral("NUM"));
        st->Add(ftMemo, QStringLiteral("NOTE"));
        st->UpdatePosition();
        const QString p = path(name);
        TODFFile t(p, std::move(st));
        EXPECT_EQ(t.odfState, 0);
        for (int i = 1; i <= records; ++i) {
            EXPECT_TRUE(t.AppendBlank());
            t.setFs(QStringLiteral("WORD"), QByteArray("w") + QByteArray::number(i));
            t.setFl(QStringLiteral("NUM"), i);
        }
        return p;
    }

    std::vector<int> nums(TODFFile& t)
    {
        std::vector<int> out;
        for (std::uint32_t i = 1; i <= t.Reccount(); ++i) {
            t.Go(i);
            out.push_back(t.fl(QStringLiteral("NUM")));
        }
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TableTest, EmptyTableAndPositionsOutOfRange)
{
    TODFFile t(makeTable(QStringLiteral("e.odf"), 0), kOdfReadWrite);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_EQ(t.RecNo(), 0u);
    EXPECT_EQ(t.Reccount(), 0u);
    t.Go(1);
    EXPECT_EQ(t.RecNo(), 0u);
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 0);

    TODFFile u(makeTable(QStringLiteral("f.odf"), 3), kOdfReadWrite);
    u.Go(2);
    u.Go(0);
    EXPECT_EQ(u.RecNo(), 2u);
    u.Go(4);
    EXPECT_EQ(u.RecNo(), 2u);
    EXPECT_EQ(u.fl(QStringLiteral("NUM")), 2);
}

TEST_F(TableTest, ChangedRecordIsWrittenOnceWhenTheTableMoves)
{
    const QString p = makeTable(QStringLiteral("w.odf"), 3);
    TODFFile t(p, kOdfReadWrite);
    t.Go(2);
    t.setFl(QStringLiteral("NUM"), 42);
    // Exactly one record's bytes may be written: a second write would fail the budget.
    TOdfFileStream::setWriteBudgetForTesting(t.Header().hdfRecSize);
    t.Go(2);
    EXPECT_FALSE(t.WriteFailed());
    t.Go(2);
    t.Go(3);
    t.Go(1);
    EXPECT_FALSE(t.WriteFailed());
    TOdfFileStream::setWriteBudgetForTesting(-1);
    TODFFile r(p, kOdfReadOnly); // a reader sees the change already
    r.Go(2);
    EXPECT_EQ(r.fl(QStringLiteral("NUM")), 42);
}

TEST_F(TableTest, AppendInsertDeleteAndRemoveKeepCounts)
{
    const QString p = makeTable(QStringLiteral("a.odf"), 3);
    {
        TODFFile t(p, kOdfReadWrite);
        const qint64 before = t.FileSize();
        t.Go(2);
        ASSERT_TRUE(t.InsertBlank());
        EXPECT_EQ(t.RecNo(), 2u);
        EXPECT_EQ(t.fl(QStringLiteral("NUM")), 0);
        t.setFl(QStringLiteral("NUM"), 99);
        EXPECT_EQ(nums(t), (std::vector<int>{1, 99, 2, 3}));
        EXPECT_EQ(t.FileSize(), before + t.Header().hdfRecSize);

        ASSERT_TRUE(t.AppendBlank());
        EXPECT_EQ(t.RecNo(), 5u);
        EXPECT_EQ(t.Reccount(), 5u);

        t.Go(1);
        t.SetDeleted(true);
        t.SetDeleted(true);
        EXPECT_EQ(t.Header().hdfDeleteds, 1u);
        t.Go(3);
        t.SetDeleted(false); // live already: nothing changes
        EXPECT_EQ(t.Header().hdfDeleteds, 1u);
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), "note of record 3", mkText), 0);
        ASSERT_TRUE(t.Remove());
        EXPECT_EQ(t.RecNo(), 1u);
        EXPECT_EQ(t.Header().hdfDeleteds, 2u);

        // A position that maps to no record marks nothing, so it counts nothing.
        auto f = TODFFilter::CreateMemory();
        f->Write(2);
        f->Write(40);
        f->Finish();
        t.SetFilterTo(std::move(f));
        t.Go(2);
        ASSERT_EQ(t.CurrentRecordNumber(), 0u);
        t.SetDeleted(true);
        EXPECT_FALSE(t.Remove());
        EXPECT_EQ(t.Header().hdfDeleteds, 2u);
        t.SetFilterTo(QString());
    }
    TODFFile t(p, kOdfReadOnly);
    EXPECT_EQ(t.Reccount(), 5u);
    EXPECT_EQ(t.Header().hdfDeleteds, 2u);
    t.Go(3);
    EXPECT_TRUE(t.Deleted());
    EXPECT_FALSE(t.fm(QStringLiteral("NOTE")).holdsMemo());
    // The memo of the removed record was freed.
    TOdfFileStream memo;
    ASSERT_TRUE(memo.open(t.MemoFileName(), TOdfFileStream::Mode::ReadOnly));
    EXPECT_EQ(ReadMemoHeader(memo)->hmfNumItem, 0u);
}

// Appended records gathered in memory count in the table's size, whole file and meta data as
// the next safe point writes them; a reader opened meanwhile sees the table as the last safe
// point left it. A move without update writes the gathered records and drops the current
// record's changes, as it does for any record.
TEST_F(TableTest, GatheredAppendsShowAsTheFileWillHoldThem)
{
    const QString p = makeTable(QStringLiteral("g.odf"), 2);
    TODFFile t(p, kOdfReadWrite);
    const qint64 before = t.FileSize();
    const qint64 recSize = t.Header().hdfRecSize;
    for (int i = 3; i <= 5; ++i) {
        ASSERT_TRUE(t.AppendBlank());
        t.setFs(QStringLiteral("WORD"), QByteArray("w") + QByteArray::number(i));
        t.setFl(QStringLiteral("NUM"), i);
    }
    ASSERT_TRUE(t.AppendBlank());
    EXPECT_EQ(t.FileSize(), before + 4 * recSize);
    const QByteArray whole = t.GetWholeFile();
    const QByteArray meta = t.GetMetaData();
    {
        TODFFile reader(p, kOdfReadOnly);
        EXPECT_EQ(reader.Reccount(), 2u);
    }
    ASSERT_TRUE(t.Flush());
    EXPECT_EQ(readFile(p).toHex(), whole.toHex());
    EXPECT_EQ(meta, whole.left(meta.size()));

    ASSERT_TRUE(t.AppendBlank());
    t.setFl(QStringLiteral("NUM"), 70);
    t.GoWithoutUpdate(1);
    EXPECT_EQ(nums(t), (std::vector<int>{1, 2, 3, 4, 5, 0, 0}));
    TODFFile reader(p, kOdfReadOnly);
    EXPECT_EQ(nums(reader), (std::vector<int>{1, 2, 3, 4, 5, 0, 0}));
}

TEST_F(TableTest, InsertWithoutCurrentRecordAppendsAndRenumbersTheIndex)
{
    const QString p = makeTable(QStringLiteral("i.odf"), 3);
    TODFFile t(p, kOdfReadWrite);
    ASSERT_EQ(t.IndexOn(QStringLiteral("NUM"), path(QStringLiteral("i.idx"))), 0);
    t.Go(2);
    ASSERT_TRUE(t.InsertBlank());
    t.setFl(QStringLiteral("NUM"), 10);
    t.Flush();
    // The index still lists every old record at its new number.
    EXPECT_EQ(t.Reccount(), 3u);
    EXPECT_EQ(nums(t), (std::vector<int>{1, 2, 3}));
    t.RemoveIndex();
    EXPECT_EQ(nums(t), (std::vector<int>{1, 10, 2, 3}));

    TODFFile e(makeTable(QStringLiteral("j.odf"), 0), kOdfReadWrite);
    ASSERT_TRUE(e.InsertBlank()); // no current record: goes to the end
    EXPECT_EQ(e.Reccount(), 1u);
    EXPECT_EQ(e.FileSize(), std::uint32_t(e.Header().hdfOffset + e.Header().hdfRecSize));
}

TEST_F(TableTest, InsertReplacesTheFileWholeAndKeepsItLocked)
{
    const QString p = makeTable(QStringLiteral("g.odf"), 3);
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TODFFile t(p, kOdfReadWrite);
    t.Go(1);
    ASSERT_TRUE(t.InsertBlank());
    EXPECT_EQ(nums(t), (std::vector<int>{0, 1, 2, 3}));
    // No temporary file is left, the permissions stay, and the new file is still held.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // g.odf, g.odm
    EXPECT_EQ(QFile::permissions(p), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    TODFFile second(p, kOdfReadWrite);
    EXPECT_EQ(second.odfState, -1);
    t.setFl(QStringLiteral("NUM"), 5);
    ASSERT_TRUE(t.Flush());
}

TEST_F(TableTest, InsertThroughASymbolicLinkKeepsTheLink)
{
    const QString real = makeTable(QStringLiteral("real.odf"), 2);
    const QString link = path(QStringLiteral("link.odf"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.odm")), path(QStringLiteral("link.odm"))));
    {
        TODFFile t(link, kOdfReadWrite);
        t.Go(1);
        ASSERT_TRUE(t.InsertBlank());
        t.setFl(QStringLiteral("NUM"), 9);
        ASSERT_TRUE(t.Flush());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    TODFFile t(real, kOdfReadOnly);
    EXPECT_EQ(nums(t), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 4); // no temporary left
}

TEST_F(TableTest, MemosOfAnySizeRoundTripThroughBlockChains)
{
    const QString p = makeTable(QStringLiteral("m.odf"), 4);
    std::vector<QByteArray> data = {QByteArray(), QByteArray("short"), QByteArray(5000, 'b'),
                                    QByteArray(300000, 'c')};
    for (int i = 0; i < 300000; i += 7)
        data[3][i] = char(i);
    {
        TODFFile t(p, kOdfReadWrite);
        for (int i = 0; i < 4; ++i) {
            t.Go(std::uint32_t(i + 1));
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), QByteArray(100 + i, 'x'), mkData), 0);
        }
        // Free two memos, then write the real ones: they reuse and split the freed blocks.
        t.Go(2);
        ASSERT_TRUE(t.DeleteMemo(QStringLiteral("NOTE")));
        t.Go(3);
        ASSERT_TRUE(t.DeleteMemo(QStringLiteral("NOTE")));
        for (int i = 0; i < 4; ++i) {
            t.Go(std::uint32_t(i + 1));
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), data[size_t(i)], mkData), 0);
        }
    }
    TODFFile t(p, kOdfReadOnly);
    for (int i = 0; i < 4; ++i) {
        t.Go(std::uint32_t(i + 1));
        auto back = t.ReadFromMemo(QStringLiteral("NOTE"));
        ASSERT_TRUE(back.has_value()) << i;
        EXPECT_EQ(*back, data[size_t(i)]) << i;
        EXPECT_EQ(t.Fields(2)->GetDataStr(), QStringLiteral("(Data)"));
    }
    t.Go(3);
    EXPECT_FALSE(t.IsMemoContiguous(QStringLiteral("NOTE")));
    TOdfFileStream memo;
    ASSERT_TRUE(memo.open(t.MemoFileName(), TOdfFileStream::Mode::ReadOnly));
    EXPECT_EQ(ReadMemoHeader(memo)->hmfNumItem, 4u);
}

TEST_F(TableTest, MissingMemoFileLeavesTheStructureReadable)
{
    const QString p = makeTable(QStringLiteral("n.odf"), 2);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("n.odm"))));
    TODFFile t(p, kOdfReadWrite);
    EXPECT_EQ(t.odfState, -2);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("w1"));
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 0);
    t.Go(2);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("w1"));
    EXPECT_FALSE(t.AppendBlank());
}

TEST_F(TableTest, RegistryGivesAliasesAndReusesFreedSlots)
{
    const QString p = makeTable(QStringLiteral("r.odf"), 1);
    std::vector<std::unique_ptr<TODFFile>> open;
    for (int i = 0; i < 40; ++i) {
        open.push_back(std::make_unique<TODFFile>(p, kOdfReadOnly));
        EXPECT_EQ(open.back()->AliasName(), QStringLiteral("A%1").arg(i + 1));
    }
    TODFFile extra(p, kOdfReadOnly);
    EXPECT_EQ(extra.odfState, 0);
    EXPECT_EQ(extra.AliasName(), QStringLiteral("A0"));
    open[6].reset();
    TODFFile next(p, kOdfReadOnly);
    EXPECT_EQ(next.AliasName(), QStringLiteral("A7"));
    EXPECT_EQ(OpenTableInSlot(7), &next);
}

TEST_F(TableTest, FieldReferencesNameSlotsAndTables)
{
    TODFFile lesson(makeTable(QStringLiteral("LESSON2.odf"), 1), kOdfReadOnly);
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftString, QStringLiteral("NAME"), 10);
    st->UpdatePosition();
    TODFFile dict(path(QStringLiteral("EVDic.odf")), std::move(st));
    const int dictSlot = dict.AliasName().mid(1).toInt();
    const int lessonSlot = lesson.AliasName().mid(1).toInt();
    ASSERT_GT(dictSlot, 0);

    TODFFile* cur = &lesson;
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("A%1.NAME").arg(dictSlot), cur), 0);
    EXPECT_EQ(cur, &dict);
    cur = &dict;
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("%1.num").arg(lessonSlot), cur), 1);
    EXPECT_EQ(cur, &lesson);
    cur = &lesson;
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("evdic.NAME"), cur), 0);
    EXPECT_EQ(cur, &dict);
    // A table name with digits is a name, not a slot.
    cur = &dict;
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("LESSON2.WORD"), cur), 0);
    EXPECT_EQ(cur, &lesson);
    cur = &lesson;
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("NUM"), cur), 1);
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("MISSING"), cur), -1);
    EXPECT_EQ(ResolveFieldRef(QStringLiteral("A99.NAME"), cur), -1); // no slot: current table
}

TEST_F(TableTest, FiltersFromMemoryAndFromFiles)
{
    const QString p = makeTable(QStringLiteral("f.odf"), 10);
    const QString fp = path(QStringLiteral("sel.flt"));
    {
        auto f = TODFFilter::Create(fp);
        f->Write(3);
        f->Write(7);
        f->Write(9);
        ASSERT_TRUE(f->Finish());
    }
    EXPECT_EQ(readFile(fp).toHex(), HandBytes{}.u16(0xDCBF).u32(3).u32(3).u32(7).u32(9).b.toHex());

    TODFFile t(p, kOdfReadWrite);
    t.SetFilterTo(fp);
    ASSERT_NE(t.Filter(), nullptr);
    EXPECT_EQ(t.Reccount(), 3u);
    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 3);
    EXPECT_EQ(nums(t), (std::vector<int>{3, 7, 9}));
    EXPECT_EQ(t.RecnoWithouFilter(2), 7u);
    t.SetUseFilter(false);
    EXPECT_EQ(t.Reccount(), 10u);
    t.SetUseFilter(true);

    // A filter freed without Finish still gets its count; a count its bytes cannot hold is
    // refused and the table shows all records.
    {
        auto f = TODFFilter::Create(fp);
        f->Write(2);
    }
    EXPECT_EQ(TODFFilter::Open(fp)->Header().ftiQuantity, 1u);
    ASSERT_TRUE(writeFile(fp, HandBytes{}.u16(0xDCBF).u32(4).u32(1).u32(2).u32(3).b));
    EXPECT_EQ(TODFFilter::Open(fp)->FState(), -1);
    ASSERT_TRUE(writeFile(fp, HandBytes{}.u16(0xDCBF).u32(0x40000001).u32(1).b));
    EXPECT_EQ(TODFFilter::Open(fp)->FState(), -1);
    t.SetFilterTo(fp);
    EXPECT_EQ(t.Filter(), nullptr);
    EXPECT_EQ(t.Reccount(), 10u);

    // Memory filters; entries beyond the table show no record; an empty filter shows none.
    auto m = TODFFilter::CreateMemory();
    m->Write(10);
    m->Write(500);
    m->Write(1);
    m->Finish();
    EXPECT_EQ(m->RecordAt(0), 0u);
    EXPECT_EQ(m->RecordAt(4), 0u);
    t.SetFilterTo(std::move(m));
    EXPECT_EQ(t.Reccount(), 3u);
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 10);
    t.Go(2);
    EXPECT_EQ(t.CurrentRecordNumber(), 0u);
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 0); // not record 10's value
    t.setFl(QStringLiteral("NUM"), 77);        // goes nowhere
    t.Go(3);
    EXPECT_EQ(t.fl(QStringLiteral("NUM")), 1);
    auto empty = TODFFilter::CreateMemory();
    empty->Finish();
    t.SetFilterTo(std::move(empty));
    EXPECT_EQ(t.Reccount(), 0u);
    t.SetFilterTo(QString());
    EXPECT_EQ(nums(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // A filter over an index lists index positions.
    ASSERT_EQ(t.IndexOn(QStringLiteral("WORD"), path(QStringLiteral("w.idx"))), 0);
    // w1 w10 w2 w3 ... in text order
    auto g = TODFFilter::CreateMemory();
    g->Write(2);
    g->Write(3);
    g->Finish();
    t.SetFilterTo(std::move(g));
    EXPECT_EQ(nums(t), (std::vector<int>{10, 2}));
}

TEST_F(TableTest, IndexBuildsAndSeeks)
{
    const QString p = makeTable(QStringLiteral("s.odf"), 6);
    TODFFile t(p, kOdfReadWrite);
    const char* words[] = {"pear", "Apple", "fig", "apple", "", "banana"};
    for (int i = 0; i < 6; ++i) {
        t.Go(std::uint32_t(i + 1));
        t.setFs(QStringLiteral("WORD"), words[i]);
    }
    t.idxRemoveBlank = true;
    ASSERT_EQ(t.IndexOn(QStringLiteral("word"), path(QStringLiteral("s.idx"))), 0);
    EXPECT_TRUE(t.Indexing());
    EXPECT_EQ(t.IndexFieldname(), QStringLiteral("WORD"));
    EXPECT_EQ(t.GetIndexFieldType(), int(ftString));
    EXPECT_EQ(t.Reccount(), 5u);
    EXPECT_EQ(t.Seek(QStringLiteral("fig")), 4);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("fig"));
    EXPECT_EQ(t.Seek(QStringLiteral("cherry")), 0);
    EXPECT_EQ(t.RecNo(), 5u);
    const int near = t.SeekNear(QStringLiteral("ba"));
    EXPECT_EQ(near, 3);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("banana"));

    // The index file reopens and orders the table again.
    t.RemoveIndex();
    EXPECT_EQ(t.Reccount(), 6u);
    ASSERT_TRUE(t.SetIndex(path(QStringLiteral("s.idx")), true));
    EXPECT_EQ(t.Reccount(), 5u);
    t.Go(5);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("pear"));
    EXPECT_FALSE(t.SetIndex(path(QStringLiteral("none.idx")), false));
    EXPECT_EQ(t.Reccount(), 0u);
    EXPECT_EQ(t.IndexOn(QStringLiteral("NOPE"), path(QStringLiteral("x.idx"))), -1);
}

// Another program's lock on the file, taken on a descriptor of its own.
class ForeignLock {
public:
    explicit ForeignLock(const QString& p) : m_fd(::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~ForeignLock() { ::close(m_fd); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    bool take(int how) { return ::flock(m_fd, how | LOCK_NB) == 0; }
    void release() { ::flock(m_fd, LOCK_UN); }

private:
    int m_fd;
};

TEST_F(TableTest, SeeksReadTheKeyOfEveryProbeAsTheFileWillHoldIt)
{
    // WORD (8-bit) and MEANING (UTF-16), indexed on each in turn.
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftString, QStringLiteral("WORD"), 20);
    st->Add(ftWideString, QStringLiteral("MEANING"), 20);
    st->UpdatePosition();
    const QString p = path(QStringLiteral("probe.odf"));
    const char* words[] = {"apple", "banana", "cherry", "date", "fig"};
    const QString meanings[] = {QStringLiteral("táo"), QStringLiteral("chuối"), QStringLiteral("anh đào"),
                                QStringLiteral("chà là"), QStringLiteral("sung")};
    {
        TODFFile t(p, std::move(st));
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFs(QStringLiteral("WORD"), words[i]);
            t.setFu(QStringLiteral("MEANING"), meanings[i]);
        }
    }
    TODFFile t(p, kOdfReadWrite);
    ASSERT_EQ(t.IndexOn(QStringLiteral("WORD"), path(QStringLiteral("w.idx"))), 0);
    // An edit not yet written back, still in key order, is what the search finds.
    t.Go(2);
    t.setFs(QStringLiteral("WORD"), "bananas");
    EXPECT_EQ(t.SeekAnsi("bananas"), 2);
    EXPECT_EQ(t.SeekAnsi("banana"), 0);
    EXPECT_EQ(t.RecNo(), 5u);
    EXPECT_EQ(t.SeekNearAnsi("ch"), 3);
    EXPECT_EQ(t.StringValue(QStringLiteral("MEANING")), QStringLiteral("anh đào"));

    // A comparison event sees the table standing on the record it compares.
    int calls = 0;
    t.OnStrComp = [&](TODFFile* sender, QByteArrayView st1, QByteArrayView st2, int& result) {
        ++calls;
        EXPECT_EQ(sender->fs(QStringLiteral("WORD")), st1.toByteArray());
        result = TODFIndex::StrICompEx(st1, st2);
    };
    EXPECT_EQ(t.SeekAnsi("date"), 4);
    EXPECT_GT(calls, 0);
    t.OnStrComp = nullptr;

    // Through a filter over the index, and on a UTF-16 key in Vietnamese order.
    ASSERT_EQ(t.IndexOn(QStringLiteral("MEANING"), path(QStringLiteral("m.idx")), idxo_Advanced), 0);
    // anh đào, chà là, chuối, sung, táo
    t.Go(3);
    t.setFu(QStringLiteral("MEANING"), QStringLiteral("chuối tiêu"));
    EXPECT_EQ(t.SeekWide(QStringLiteral("chuối tiêu")), 3);
    EXPECT_EQ(t.SeekNearWide(QStringLiteral("chà")), 2);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("date"));
    auto f = TODFFilter::CreateMemory();
    f->Write(4);
    f->Write(5);
    f->Finish();
    t.SetFilterTo(std::move(f));
    EXPECT_EQ(t.SeekWide(QStringLiteral("táo")), 2);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("apple"));
    EXPECT_EQ(t.SeekWide(QStringLiteral("chuối tiêu")), 0);
}

TEST_F(TableTest, CharacterKeyIsItsOneCharacterWhateverTheFieldLength)
{
    // A character field stored wider than its one byte (as a hand-made file may hold it).
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftChar, QStringLiteral("C"));
    st->Fields(0)->SetFieldLength(3);
    st->UpdatePosition();
    const QString p = path(QStringLiteral("chars.odf"));
    {
        TODFFile t(p, std::move(st));
        for (const char* bytes : {"bxy", "azz", "cqq"}) {
            ASSERT_TRUE(t.AppendBlank());
            std::memcpy(t.GetRowBuffer().data() + 1, bytes, 3);
        }
    }
    TODFFile t(p, kOdfReadOnly);
    ASSERT_EQ(t.IndexOn(QStringLiteral("C"), path(QStringLiteral("c.idx"))), 0);
    EXPECT_EQ(t.SeekAnsi("a"), 1);
    EXPECT_EQ(t.SeekAnsi("c"), 3);
    EXPECT_EQ(t.SeekAnsi("az"), 0);
}

TEST_F(TableTest, SecondWriterIsRefusedWhileReadersShare)
{
    const QString p = makeTable(QStringLiteral("l.odf"), 1);
    ForeignLock otherReader(p);
    ASSERT_TRUE(otherReader.take(LOCK_SH));
    TODFFile reader1(p, kOdfReadOnly);
    TODFFile reader2(p, kOdfReadOnly);
    EXPECT_EQ(reader2.odfState, 0);
    TODFFile writerWhileRead(p, kOdfReadWrite);
    EXPECT_EQ(writerWhileRead.odfState, -1);
    {
        auto w = std::make_unique<TODFFile>(p, kOdfReadWrite);
        EXPECT_EQ(w->odfState, -1); // the other program still reads
    }
    // The refused writer left this program's readers their shared lock.
    otherReader.release();
    ForeignLock otherWriter(p);
    EXPECT_FALSE(otherWriter.take(LOCK_EX));
    EXPECT_EQ(reader1.fl(QStringLiteral("NUM")), 1);
}

// A locked reader reads its first reads from the file and later ones from a mapping of it:
// both give the file's bytes, short at its end, and a growth made by a writer of this
// program shows.
TEST_F(TableTest, ALockedReaderReadsTheFileAlikeByReadsAndFromItsMapping)
{
    QByteArray bytes;
    for (int i = 0; i < 64 * 1024; ++i)
        bytes.append(char(i * 31 % 251));
    const QString p = path(QStringLiteral("bytes.bin"));
    ASSERT_TRUE(writeFile(p, bytes));
    TOdfFileStream reader;
    ASSERT_TRUE(reader.open(p, TOdfFileStream::Mode::ReadOnly, TOdfFileStream::Lock::Shared));
    char buf[100];
    for (int k = 0; k < 300; ++k) {
        const qint64 pos = (qint64(k) * 7919) % (bytes.size() + 50);
        const qint64 got = reader.readAt(pos, buf, sizeof buf);
        ASSERT_EQ(QByteArray(buf, qsizetype(std::max<qint64>(got, 0))), bytes.mid(pos, sizeof buf)) << k;
    }
    {
        TOdfFileStream writer;
        ASSERT_TRUE(writer.open(p, TOdfFileStream::Mode::ReadWrite, TOdfFileStream::Lock::Exclusive));
        ASSERT_TRUE(writer.writeAt(bytes.size(), "tail", 4));
    }
    ASSERT_EQ(reader.readAt(bytes.size() - 2, buf, 10), 6);
    EXPECT_EQ(QByteArray(buf, 6), bytes.right(2) + "tail");
}

TEST_F(TableTest, OneProgramReadsATableItAlsoWrites)
{
    const QString p = makeTable(QStringLiteral("rw.odf"), 2);
    ForeignLock other(p);
    {
        // Read-only first, then read-write, then read-only again: all open.
        auto reader = std::make_unique<TODFFile>(p, kOdfReadOnly);
        ASSERT_EQ(reader->odfState, 0);
        auto writer = std::make_unique<TODFFile>(p, kOdfReadWrite);
        ASSERT_EQ(writer->odfState, 0);
        TODFFile lateReader(p, kOdfReadOnly);
        ASSERT_EQ(lateReader.odfState, 0);
        TODFFile secondWriter(p, kOdfReadWrite);
        EXPECT_EQ(secondWriter.odfState, -1);
        auto st = std::make_unique<TODFStructure>();
        st->Add(ftByte, QStringLiteral("B"));
        st->UpdatePosition();
        TODFFile clobber(p, std::move(st));
        EXPECT_EQ(clobber.odfState, -1);
        EXPECT_FALSE(other.take(LOCK_SH)); // another program can't read beside the writer

        writer->Go(2);
        writer->setFl(QStringLiteral("NUM"), 42);
        ASSERT_TRUE(writer->Flush());
        reader->Go(2);
        EXPECT_EQ(reader->fl(QStringLiteral("NUM")), 42);
        lateReader.Go(2);
        EXPECT_EQ(lateReader.fl(QStringLiteral("NUM")), 42);

        // With the writer gone the readers keep the file from other writers and read on.
        writer->Go(1);
        writer->setFl(QStringLiteral("NUM"), 7);
        writer.reset();
        EXPECT_TRUE(other.take(LOCK_SH));
        other.release();
        EXPECT_FALSE(other.take(LOCK_EX));
        reader->Go(1);
        EXPECT_EQ(reader->fl(QStringLiteral("NUM")), 7);
        reader->Go(2);
        EXPECT_EQ(reader->fl(QStringLiteral("NUM")), 42);
    }
    EXPECT_TRUE(other.take(LOCK_EX)); // the last open let go
}

TEST_F(TableTest, ArchivesOpenForReadingWhateverTheMode)
{
    const QString source = makeTable(QStringLiteral("src.odf"), 3);
    const QString a = path(QStringLiteral("arch.oda"));
    {
        TODFFile t(source, kOdfReadOnly);
        ASSERT_TRUE(t.CreateArchive(a));
    }
    QFile::setPermissions(a, QFileDevice::ReadOwner);
    TODFFile first(a, kOdfReadWrite);
    ASSERT_EQ(first.odfState, 0);
    EXPECT_TRUE(first.Archived());
    EXPECT_TRUE(first.ReadOnly());
    TODFFile second(a, kOdfReadWrite);
    ASSERT_EQ(second.odfState, 0);
    second.Go(3);
    EXPECT_EQ(second.fl(QStringLiteral("NUM")), 3);
    ForeignLock other(a);
    EXPECT_FALSE(other.take(LOCK_EX)); // readers hold it
}

TEST_F(TableTest, WriterHoldsTheTableAgainstASecondWriter)
{
    const QString p = makeTable(QStringLiteral("k.odf"), 1);
    auto w = std::make_unique<TODFFile>(p, kOdfReadWrite);
    ASSERT_EQ(w->odfState, 0);
    TODFFile second(p, kOdfReadWrite);
    EXPECT_EQ(second.odfState, -1);
    // CreateNew over a table another writer holds fails without emptying it.
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftByte, QStringLiteral("B"));
    st->UpdatePosition();
    TODFFile clobber(p, std::move(st));
    EXPECT_EQ(clobber.odfState, -1);
    w.reset();
    TODFFile after(p, kOdfReadWrite);
    EXPECT_EQ(after.odfState, 0);
    EXPECT_EQ(after.Reccount(), 1u);
}
