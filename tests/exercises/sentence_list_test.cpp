/*
 * Checks how a list of wave sentences is stored, looked up, thinned out and edited. Helpers build
 * the stored bytes by hand, and the two-sentence block kTwo serves as the reference for the
 * memory, stream, file and memo forms. Damaged and randomly corrupted variants of such blocks then
 * show what a refused load leaves behind. The remaining tests build lists in memory to pin down
 * range edges, the removal of enclosing ranges, item lookup and saves that fail.
 */
#include "exercises/sentence_list.h"

#include "support/byte_mutator.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace lumora::controls;

namespace {

// Little-endian bytes laid out by hand from the stored layout.
QByteArray le32(std::uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}
QByteArray le16(std::uint16_t v)
{
    return QByteArray() + char(v & 0xFF) + char(v >> 8);
}
// One record takes 4 + 4 + 2 + 2 + 1 = 13 bytes, with no padding after the flag.
QByteArray record(std::uint32_t ws, std::uint32_t we, std::uint16_t ts, std::uint16_t tl, bool used)
{
    return le32(ws) + le32(we) + le16(ts) + le16(tl) + char(used ? 1 : 0);
}
// The count is passed apart from the records so that a case can announce more or fewer than
// follow; -1 is stored as 0xFFFFFFFF.
QByteArray block(std::int32_t count, std::initializer_list<QByteArray> records)
{
    QByteArray b = le32(0xDCA0) + le32(std::uint32_t(count));
    for (const QByteArray& r : records)
        b += r;
    return b;
}

// 0x01020304 has four different bytes and 300 does not fit in one, so a swapped or dropped byte
// shows up. The two records also cover both values of the flag.
const QByteArray kTwo = block(2, {record(100, 2500, 0, 12, true), record(2500, 0x01020304, 13, 300, false)});

void expectTwo(const TSentenceList& l)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Items(0)->WaveStart, 100u);
    EXPECT_EQ(l.Items(0)->WaveEnd, 2500u);
    EXPECT_EQ(l.Items(0)->TextStart, 0);
    EXPECT_EQ(l.Items(0)->TextLen, 12);
    EXPECT_TRUE(l.Items(0)->Used);
    EXPECT_EQ(l.Items(1)->WaveStart, 2500u);
    EXPECT_EQ(l.Items(1)->WaveEnd, 0x01020304u);
    EXPECT_EQ(l.Items(1)->TextStart, 13);
    EXPECT_EQ(l.Items(1)->TextLen, 300);
    EXPECT_FALSE(l.Items(1)->Used);
}

// Used keeps its default of true and Content stays empty.
TWaveSentence sentence(std::uint32_t ws, std::uint32_t we, std::uint16_t ts = 0, std::uint16_t tl = 0)
{
    TWaveSentence s;
    s.WaveStart = ws;
    s.WaveEnd = we;
    s.TextStart = ts;
    s.TextLen = tl;
    return s;
}

} // namespace

TEST(SentenceList, NewSentenceDefaults)
{
    TWaveSentence s;
    EXPECT_EQ(s.WaveStart, 0u);
    EXPECT_EQ(s.WaveEnd, 0u);
    EXPECT_EQ(s.TextStart, 0);
    EXPECT_EQ(s.TextLen, 0);
    EXPECT_TRUE(s.Used);
    EXPECT_TRUE(s.Content.isEmpty());
    // A range of 0 to 0 is empty and holds no position, not even its own start.
    EXPECT_FALSE(s.InTime(0));
}

TEST(SentenceList, HandLaidBlockReadsAndWritesBack)
{
    // 8 header bytes plus 2 * 13 for the records.
    ASSERT_EQ(kTwo.size(), 34);
    TSentenceList l;
    ASSERT_TRUE(l.LoadFromMemory(kTwo));
    expectTwo(l);
    EXPECT_EQ(l.Size(), 34);
    EXPECT_EQ(l.SaveToMemory(), kTwo);

    // The stream form.
    QBuffer in;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData while open.
    in.setData(kTwo);
    in.open(QIODevice::ReadOnly);
    TSentenceList s;
    ASSERT_TRUE(s.LoadFromStream(&in));
    expectTwo(s);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(s.SaveToStream(&out));
    EXPECT_EQ(out.data(), kTwo);

    // The file form.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.snt"));
    ASSERT_TRUE(s.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kTwo);
    TSentenceList fl;
    ASSERT_TRUE(fl.LoadFromFile(path));
    expectTwo(fl);
    // The list still holds two sentences at this point, so the count of 0 shows that a failed file
    // load clears it.
    EXPECT_FALSE(fl.LoadFromFile(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(fl.Count(), 0);
}

TEST(SentenceList, MemoForm)
{
    using namespace lumora::database;
    QTemporaryDir dir;
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftMemo, QStringLiteral("SENT"), 10);
    st->UpdatePosition();
    TODFFile t(dir.filePath(QStringLiteral("l.odf")), std::move(st));
    t.AppendBlank();
    TSentenceList l;
    EXPECT_FALSE(l.LoadFromODFMemo(t, QStringLiteral("SENT"))); // empty memo: empty list
    EXPECT_EQ(l.Count(), 0);
    // SaveToMemo reports success as 0.
    ASSERT_EQ(t.SaveToMemo(QStringLiteral("SENT"), kTwo, 0), 0);
    ASSERT_TRUE(l.LoadFromODFMemo(t, QStringLiteral("SENT")));
    expectTwo(l);
}

TEST(SentenceList, DamagedBlocksLoadNothing)
{
    const QByteArray one = record(1, 2, 3, 4, true);
    // The wrapping case multiplies to 0x13B13B14 * 13 = 2^32 + 4, so a size check in 32 bits would
    // ask for 4 bytes and pass. A count of 0 or below is no damage: it loads as an empty list, and
    // the record behind it is ignored.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"wrong signature", le32(0xDCA1) + le32(1) + one, false},
        {"one byte short", block(2, {one, one}).chopped(1), false},
        {"count -1", block(-1, {one}), true},
        {"count 0", block(0, {one}), true},
        {"count wraps 32 bits", block(0x13B13B14, {one, one}), false},
        {"count past the bytes", block(0x7FFFFFFF, {one}), false},
        {"header cut", le32(0xDCA0).left(3), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSentenceList mem;
        // Filled beforehand so that the count of 0 proves the load emptied the list, also when it
        // was refused.
        mem.Add(sentence(1, 5));
        EXPECT_EQ(mem.LoadFromMemory(c.bytes), c.ok);
        EXPECT_EQ(mem.Count(), 0);

        QBuffer buf;
        buf.setData(c.bytes);
        buf.open(QIODevice::ReadOnly);
        TSentenceList str;
        str.Add(sentence(1, 5));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(str.LoadFromStream(&buf), c.ok);
        EXPECT_EQ(str.Count(), 0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.snt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out what QFile still buffers; the load below opens the path anew.
        f.close();
        TSentenceList file;
        EXPECT_EQ(file.LoadFromFile(path), c.ok);
        EXPECT_EQ(file.Count(), 0);
    }
}

TEST(SentenceList, SurvivesCorruption)
{
    const int n = lumora::test::runCorruption(kTwo, 3000, [](const QByteArray& bytes) {
        TSentenceList l;
        if (l.LoadFromMemory(bytes)) {
            // A loaded list can never need more room than the bytes it came from, which catches a
            // count taken on trust.
            EXPECT_LE(l.Size(), bytes.size());
            (void)l.ItemInTime(200);
            l.Optimize();
        }
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        TSentenceList s;
        if (s.LoadFromStream(&buf)) {
            EXPECT_LE(s.Size(), bytes.size());
        }
    });
    EXPECT_EQ(n, 3000);
}

TEST(SentenceList, LookUps)
{
    // Touching wave ranges 0..1000..2000, a degenerate one, text ranges 0-10, 11-20, gap, 30-40.
    TSentenceList l;
    // The first two ranges share position 1000 and the last two share 12300, so the tables below
    // can tell which sentence wins at a shared edge.
    l.Add(sentence(0, 1000, 0, 10));
    l.Add(sentence(1000, 2000, 11, 9));
    l.Add(sentence(12300, 12300, 30, 10)); // empty range: never heard
    l.Add(sentence(12300, 13000, 50, 5));
    // inTime takes both ends as inside and the first match wins: 1000 gives sentence 0, while
    // 12300 skips the empty sentence 2 and gives 3. atTime looks for a start at or shortly before
    // the position: 12345 still finds the start at 12300, but 500 no longer finds 0, and 12299
    // lies too early.
    struct Case {
        std::uint32_t pos;
        int inTime, atTime;
    } timeCases[] = {
        {0, 0, 0},        {500, 0, -1},       {1000, 0, 1},    {1001, 1, 1},    {2000, 1, -1},
        {2001, -1, -1},   {12299, -1, -1},    {12300, 3, 2},   {12345, 3, 2},   {13000, 3, -1},
        {0xFFFFFFFFu, -1, -1},
    };
    for (const Case& c : timeCases) {
        SCOPED_TRACE(c.pos);
        // IndexOf turns a null result into -1, so a miss can stand in the table as a plain number.
        EXPECT_EQ(l.IndexOf(l.ItemInTime(c.pos)), c.inTime);
        EXPECT_EQ(l.IndexOf(l.ItemAtTime(c.pos)), c.atTime);
    }
    // Text ranges include their end, so 10 belongs to sentence 0. In a gap atText finds nothing,
    // while ofText moves on to the next sentence: 21 gives 2 and 45 gives 3. Past the last end at
    // 55 both give up.
    struct TextCase {
        int pos;
        int atText, ofText;
    } textCases[] = {
        {-1, -1, -1}, {0, 0, 0},   {10, 0, 0},   {11, 1, 1},   {20, 1, 1},  {21, -1, 2}, {29, -1, 2},
        {30, 2, 2},   {40, 2, 2},  {45, -1, 3},  {55, 3, 3},   {56, -1, -1}, {70000, -1, -1},
    };
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(l.IndexOf(l.ItemAtText(c.pos)), c.atText);
        EXPECT_EQ(l.IndexOf(l.WaveOfText(c.pos)), c.ofText);
    }
}

TEST(SentenceList, Optimize)
{
    // A range that encloses another non-empty one is dropped, and equal ranges shrink to one. In
    // the second case that one goes too, since it encloses 50 to 60. Empty ranges neither push out
    // others nor get dropped.
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> in, out;
    } cases[] = {
        {"nested: the outer goes", {{0, 1000}, {100, 200}}, {{100, 200}}},
        {"equal: the later goes", {{0, 100}, {0, 100}, {50, 60}}, {{50, 60}}},
        {"equal only", {{0, 100}, {0, 100}}, {{0, 100}}},
        {"marker inside a real one: both stay", {{0, 1000}, {500, 500}}, {{0, 1000}, {500, 500}}},
        {"new sentence at 0 inside a real one", {{0, 1000}, {0, 0}}, {{0, 1000}, {0, 0}}},
        {"disjoint: all stay", {{0, 10}, {20, 30}, {40, 50}}, {{0, 10}, {20, 30}, {40, 50}}},
        {"chain of three", {{0, 100}, {10, 90}, {20, 80}}, {{20, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSentenceList l;
        for (auto [s, e] : c.in)
            l.Add(sentence(s, e));
        l.Optimize();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (int i = 0; i < l.Count(); ++i)
            got.emplace_back(l.Items(i)->WaveStart, l.Items(i)->WaveEnd);
        // Order counts in this comparison: the survivors must stand as they were added.
        EXPECT_EQ(got, c.out);
    }
}

TEST(SentenceList, EditingOperations)
{
    TSentenceList l;
    TWaveSentence* a = l.Add(sentence(0, 1));
    TWaveSentence* b = l.Add(sentence(2, 3));
    EXPECT_EQ(l.IndexOf(b), 1);
    EXPECT_EQ(l.IndexOf(nullptr), -1);
    TWaveSentence stranger;
    EXPECT_EQ(l.IndexOf(&stranger), -1);
    EXPECT_EQ(l.Items(2), nullptr);
    EXPECT_EQ(l.Items(-1), nullptr);
    // An index out of range and a sentence that is not in the list are ignored, not treated as
    // errors.
    l.DeleteItem(5);
    l.RemoveItem(&stranger);
    EXPECT_EQ(l.Count(), 2);
    l.RemoveItem(a);
    // The pointer from Add still names the same sentence after its neighbour is removed and its
    // index has moved from 1 to 0.
    EXPECT_EQ(l.Items(0), b);
    l.DeleteItem(0);
    EXPECT_EQ(l.Count(), 0);
}

TEST(SentenceList, FailedSavesReportFalseAndKeepTheOldFile)
{
    TSentenceList l;
    ASSERT_TRUE(l.LoadFromMemory(kTwo));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.snt"));
    ASSERT_TRUE(l.SaveToFile(path));

    // A text range past 16 bits cannot be stored: no bytes, no file change.
    TSentenceList wide;
    // Start and length each fit in 16 bits, but the end, 65000 + 600 = 65600, is past 65535.
    wide.Add(sentence(0, 10, 65000, 600));
    EXPECT_TRUE(wide.SaveToMemory().isEmpty());
    EXPECT_FALSE(wide.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kTwo);
    f.close();

    // A folder that cannot be written.
    const QString ro = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(ro));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFile(ro + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) { // root writes anyway
        EXPECT_FALSE(l.SaveToFile(ro + QStringLiteral("/x.snt")));
    }
    // Write permission has to come back before QTemporaryDir is destroyed, or it could not remove
    // what lies in the folder.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A stream that stops taking bytes after 10.
    class Limited : public QBuffer {
    public:
        qint64 writeData(const char* data, qint64 len) override
        {
            // Room shrinks with the position: a first write of 8 bytes passes whole, the next gets
            // at most 2, and later ones report 0. The save has to notice the short count, as no
            // write returns an error.
            const qint64 room = std::max<qint64>(0, 10 - pos());
            return QBuffer::writeData(data, std::min(len, room));
        }
    } lim;
    lim.open(QIODevice::WriteOnly);
    EXPECT_FALSE(l.SaveToStream(&lim));
}
