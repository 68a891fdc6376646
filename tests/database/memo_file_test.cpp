// The memo file's block chains: the worked sequence byte for byte, a random round trip
// against a model, and damaged chains.

#include "database/odf_memo.h"
#include "table_fixtures.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

// Writes a default header into an empty stream, so each test starts from a 58-byte file with no
// blocks and the first memo lands at 58.
TOdfMemoryStream newMemo()
{
    TOdfMemoryStream s;
    TMemoFileHeader h;
    WriteMemoHeader(s, h);
    return s;
}

// The last 12 of the 58 header bytes hold three counters: the footprints of the live memos added
// up, the file size, and the number of memos. A block header is also three 32-bit values (space,
// bytes in use, next block), so triple() builds the expected bytes for both.
QByteArray headerTriple(const TOdfMemoryStream& s) { return s.bytes().mid(46, 12); }
QByteArray triple(std::uint32_t a, std::uint32_t b, std::uint32_t c) { return HandBytes{}.u32(a).u32(b).u32(c).b; }
// Neighbouring bytes differ, so data put back in the wrong order or shifted shows up in a
// comparison. The values repeat after 256 bytes.
QByteArray pattern(int n, char seed)
{
    QByteArray d;
    for (int i = 0; i < n; ++i)
        d.append(char(seed + i));
    return d;
}

} // namespace

TEST(MemoFile, CreatedFileIsTheBareHeader)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("m.odm"));
    ASSERT_TRUE(CreateMemoFile(p));
    const QByteArray b = readFile(p);
    ASSERT_EQ(b.size(), 58);
    EXPECT_EQ(b.mid(46), triple(0, 58, 0));
}

TEST(MemoFile, WriteDeleteReuseAndSplitSequence)
{
    TOdfMemoryStream s = newMemo();
    std::uint32_t size = 0;
    // 100 data bytes plus a 12-byte block header make a footprint of 112, so the file grows from
    // 58 to 170.
    const std::uint32_t first = WriteMemo(s, pattern(100, 1), size);
    EXPECT_EQ(first, 58u);
    EXPECT_EQ(size, 112u);
    EXPECT_EQ(headerTriple(s), triple(112, 170, 1));
    EXPECT_EQ(s.bytes().mid(58, 12), triple(112, 112, 0));

    ASSERT_TRUE(DeleteMemoChain(s, first));
    // Deleting clears the in-use size but keeps the block's space of 112. The file stays 170 bytes
    // long and the block can be used again.
    EXPECT_EQ(s.bytes().mid(58, 12), triple(112, 0, 0));
    EXPECT_EQ(headerTriple(s), triple(0, 170, 0));
    // A second delete of the freed chain counts nothing.
    ASSERT_TRUE(DeleteMemoChain(s, first));
    EXPECT_EQ(headerTriple(s), triple(0, 170, 0));

    EXPECT_EQ(WriteMemo(s, pattern(50, 'a'), size), 58u);
    EXPECT_EQ(size, 62u);
    // 12 + 50 = 62 bytes are in use while the space stays 112, which leaves 50 spare bytes at the
    // block's tail for the next write.
    EXPECT_EQ(s.bytes().mid(58, 12), triple(112, 62, 0));

    const QByteArray sixty = pattern(60, 'A');
    const std::uint32_t split = WriteMemo(s, sixty, size);
    // The spare tail starts at 58 + 62 = 120 and becomes a block of 50, holding 38 data bytes. The
    // other 22 go into a new block at 170, 34 bytes with its header. Hence the footprint of 60 + 2
    // * 12 = 84, and the first block's space shrinks to 62.
    EXPECT_EQ(split, 120u);
    EXPECT_EQ(size, 84u);
    EXPECT_EQ(s.bytes().mid(58, 12), triple(62, 62, 0));
    EXPECT_EQ(s.bytes().mid(120, 12), triple(50, 50, 170));
    EXPECT_EQ(s.bytes().mid(170, 12), triple(34, 34, 0));
    // 62 + 84 = 146 bytes in use. The split memo counts once although it has two blocks.
    EXPECT_EQ(headerTriple(s), triple(146, 204, 2));
    EXPECT_EQ(s.size(), 204);

    auto back = ReadMemo(s, split, 84);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, sixty);
    EXPECT_EQ(*ReadMemo(s, 58, 62), pattern(50, 'a'));
    // The two blocks touch in the file, yet the second block's header lies between the data parts,
    // so a chain of two is not contiguous.
    EXPECT_FALSE(MemoIsContiguous(s, split, 84));
    EXPECT_TRUE(MemoIsContiguous(s, 58, 62));

    QByteArray copied;
    QBuffer out(&copied);
    out.open(QIODevice::WriteOnly);
    // The result counts the data bytes, 60, not the footprint of 84.
    EXPECT_EQ(CopyMemoToStream(s, out, split, 84), 60);
    EXPECT_EQ(copied, sixty);

    // An empty memo is one 12-byte block.
    const std::uint32_t empty = WriteMemo(s, QByteArray(), size);
    EXPECT_EQ(size, 12u);
    auto none = ReadMemo(s, empty, 12);
    // An empty memo must come back as an empty array, distinct from the nullopt that reports a
    // refused chain.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST(MemoFile, RandomWritesAndDeletesKeepEveryMemoIntact)
{
    TOdfMemoryStream s = newMemo();
    // The fixed seed repeats the same sequence in each run, so a failing step can be reproduced.
    std::mt19937 rng(7);
    struct Live { std::uint32_t size; QByteArray data; };
    std::map<std::uint32_t, Live> live;
    for (int step = 0; step < 400; ++step) {
        if (!live.empty() && rng() % 3 == 0) {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            ASSERT_TRUE(DeleteMemoChain(s, it->first));
            live.erase(it);
        } else {
            const int n = int(rng() % 700);
            const QByteArray d = pattern(n, char(step));
            std::uint32_t size = 0;
            const std::uint32_t p = WriteMemo(s, d, size);
            ASSERT_NE(p, 0u);
            // A position already in the model would mean the new memo had been placed over a live
            // one.
            ASSERT_EQ(live.count(p), 0u);
            live[p] = Live{size, d};
        }
        auto h = ReadMemoHeader(s);
        ASSERT_TRUE(h.has_value());
        std::uint32_t sum = 0;
        for (const auto& [p, l] : live)
            sum += l.size;
        // Footprints are summed, not data lengths, because the header counter includes the block
        // headers.
        ASSERT_EQ(h->hmfDataSize, sum);
        ASSERT_EQ(h->hmfNumItem, live.size());
        ASSERT_EQ(qint64(h->hmfFileSize), s.size());
    }
    // The checks inside the loop cover the counters; this pass shows that no later write or delete
    // damaged a surviving memo's data.
    for (const auto& [p, l] : live) {
        auto back = ReadMemo(s, p, l.size);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, l.data);
    }
}

TEST(MemoFile, DamagedChainsAreRefusedNotFollowed)
{
    // Blocks at 58 and 82 in a file of 106 bytes; the second block's fields vary per case.
    struct Case {
        const char* what;
        std::uint32_t space, size, next;
        std::uint32_t footprint;
    };
    const Case cases[] = {
        {"loops back to the first block", 24, 24, 58, 48 * 10},
        {"loops onto itself", 24, 24, 82, 48 * 10},
        {"points past the end of the file", 24, 24, 5000, 48 * 10},
        {"points into the header", 24, 24, 10, 48 * 10},
        {"in-use size below a block header", 24, 5, 0, 48},
        {"in-use size beyond its block", 24, 30, 0, 48},
        {"block beyond the end of the file", 4000, 24, 0, 48},
        {"block space below a header", 3, 3, 0, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandBytes h;
        h.text("x", 46).u32(48).u32(106).u32(1);
        h.u32(24).u32(24).u32(82).raw("ABCDEFGHIJKL");
        h.u32(c.space).u32(c.size).u32(c.next).raw("MNOPQRSTUVWX");
        TOdfMemoryStream s(h.b);
        EXPECT_FALSE(ReadMemo(s, 58, c.footprint).has_value());
        QByteArray sink;
        QBuffer out(&sink);
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(CopyMemoToStream(s, out, 58, c.footprint), -1);
        TOdfMemoryStream d(h.b);
        // DeleteMemoChain is given no footprint, so it has to detect the damage from the chain
        // itself. It works on its own copy of the bytes, as does the write below.
        EXPECT_FALSE(DeleteMemoChain(d, 58));
        // A write still succeeds and leaves the existing blocks alone.
        TOdfMemoryStream w(h.b);
        std::uint32_t size = 0;
        const std::uint32_t p = WriteMemo(w, "new data", size);
        ASSERT_NE(p, 0u);
        // Compares everything up to the end of the first block, 58 + 24 = 82. The 12 counter bytes
        // at 46 are taken from the result, since a write is expected to change them.
        EXPECT_EQ(w.bytes().left(58 + 24), h.b.left(58 + 24).replace(46, 12, w.bytes().mid(46, 12)));
        EXPECT_EQ(*ReadMemo(w, p, size), QByteArray("new data"));
    }
    // Footprints that disagree with the chain: beyond the file (refused before any
    // allocation), longer or shorter than the chain.
    TOdfMemoryStream exact(handMemoFile());
    // The chain at 170 has a footprint of 37: 13 data bytes and two block headers. One byte more
    // or less is refused.
    EXPECT_FALSE(ReadMemo(exact, 170, 38).has_value());
    EXPECT_FALSE(ReadMemo(exact, 170, 36).has_value());
    EXPECT_FALSE(ReadMemo(exact, 58, 100).has_value());
    TOdfMemoryStream s(handMemoFile());
    EXPECT_FALSE(ReadMemo(s, 58, 0xFFFFFFF0u).has_value());
    EXPECT_EQ(*ReadMemo(s, 170, 37), QByteArray("HELLO, WORLD!"));
}

TEST(MemoFile, SeveralMemosGoToTheEndInOneGoOrOneByOne)
{
    const QByteArray a = pattern(20, 'a');
    const QByteArray b = pattern(5, 'b');
    // The views do not own their bytes, so a and b must outlive both WriteMemos calls.
    const std::vector<QByteArrayView> data{a, QByteArrayView(), b};
    std::vector<std::uint32_t> at;
    std::vector<std::uint32_t> foot;

    TOdfMemoryStream s = newMemo();
    ASSERT_TRUE(WriteMemos(s, data, at, foot));
    // 20 + 12 = 32 bytes at 58 put the next memo at 90. The empty entry gets position 0 and
    // footprint 0 and takes no block, whereas WriteMemo gives an empty memo a 12-byte one.
    EXPECT_EQ(at, (std::vector<std::uint32_t>{58, 0, 90}));
    EXPECT_EQ(foot, (std::vector<std::uint32_t>{32, 0, 17}));
    EXPECT_EQ(headerTriple(s), triple(49, 107, 2));
    EXPECT_EQ(s.bytes().mid(58, 12), triple(32, 32, 0));
    EXPECT_EQ(s.bytes().mid(90), triple(17, 17, 0) + b);

    // With free space the memos are placed as WriteMemo places them, the freed block first.
    TOdfMemoryStream f = newMemo();
    std::uint32_t size = 0;
    // Leaves a free block of 40 + 12 = 52 bytes at 58, large enough for the 32 bytes that the
    // first memo needs.
    ASSERT_TRUE(DeleteMemoChain(f, WriteMemo(f, pattern(40, 'x'), size)));
    ASSERT_TRUE(WriteMemos(f, data, at, foot));
    EXPECT_EQ(at[0], 58u);
    EXPECT_EQ(at[1], 0u);
    // Comparing the optional itself makes a refused read fail the expectation without being
    // dereferenced.
    EXPECT_EQ(ReadMemo(f, at[0], foot[0]), a);
    EXPECT_EQ(ReadMemo(f, at[2], foot[2]), b);
    EXPECT_EQ(ReadMemo(s, 58, 32), a);
}
