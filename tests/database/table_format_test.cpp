// Readers against files laid out by hand: the current header and both older forms, field
// descriptors, records, memo chains; the 6-byte real.

#include "database/odf_file.h"
#include "table_fixtures.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

// Checks the table engine and the 6-byte real against bytes that the engine did not produce, so a
// reader and writer sharing the same mistake cannot agree their way to a pass. The Real48 tests
// convert values in both directions in memory. The TableFiles tests put fixture bytes on disk,
// open them through TODFFile and move between records with Go before reading or changing fields.
// Where a test writes, the table lives in an inner scope, and the file is read back only after
// that scope has closed it.
struct Real48Case {
    double value;
    std::array<std::uint8_t, 6> bytes;
};

// GoogleTest builds a new fixture object for each TEST_F, so each test gets its own temporary
// directory and file names may repeat between tests. The directory is removed when the fixture is
// destroyed.
class TableFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST(Real48, StoredVectorsReadAndWriteExactly)
{
    // Byte 0 is the exponent biased by 129, the top bit of byte 5 is the sign, and the leading 1
    // of the fraction is implied. So -2.5 is -1.25 * 2^1: exponent 0x82, with sign 0x80 plus
    // fraction 0x20 giving 0xA0. 100 is 1.5625 * 2^6: exponent 0x87, fraction 0x48. The last row
    // is the smallest nonzero magnitude, exponent byte 1.
    const Real48Case cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {-2.5, {0x82, 0, 0, 0, 0, 0xA0}},
        {100.0, {0x87, 0, 0, 0, 0, 0x48}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {std::ldexp(1.0, -128), {1, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Exact comparison is right here because each vector is a short sum of powers of two, with
        // no rounding in either format.
        EXPECT_EQ(Real48ToDouble(c.bytes.data()), c.value) << c.value;
        std::array<std::uint8_t, 6> out{};
        ASSERT_TRUE(DoubleToReal48(c.value, out.data()));
        EXPECT_EQ(out, c.bytes) << c.value;
    }
    // Exponent 0 means 0 whatever the fraction bytes hold.
    const std::uint8_t zeroWithJunk[6] = {0, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    EXPECT_EQ(Real48ToDouble(zeroWithJunk), 0.0);
}

TEST(Real48, RoundsToThirtyNineBitsAndRefusesOverflow)
{
    std::uint8_t b[6];
    // 1 + 2^-40 lies half-way: the remainder of one half rounds up to 1 + 2^-39.
    ASSERT_TRUE(DoubleToReal48(1.0 + std::ldexp(1.0, -40), b));
    EXPECT_EQ(Real48ToDouble(b), 1.0 + std::ldexp(1.0, -39));
    // All fraction bits set plus a half carries into the exponent: 2.0.
    ASSERT_TRUE(DoubleToReal48(2.0 - std::ldexp(1.0, -41), b));
    EXPECT_EQ(Real48ToDouble(b), 2.0);
    // Below 2^-128: stored as 0.
    ASSERT_TRUE(DoubleToReal48(std::ldexp(1.0, -130), b));
    EXPECT_EQ(b[0], 0);
    const std::uint8_t before[6] = {1, 2, 3, 4, 5, 6};
    for (double bad : {1e39, -1e39, double(INFINITY), double(NAN)}) {
        // The buffer is refilled on each pass so that the comparison below proves a refused
        // conversion leaves the caller's bytes untouched.
        std::memcpy(b, before, 6);
        EXPECT_FALSE(DoubleToReal48(bad, b)) << bad;
        EXPECT_EQ(std::memcmp(b, before, 6), 0);
    }
    // Values with at most 40 significant bits survive exactly.
    for (double v : {3.14159, -123456.789, 1.7e38, 3e-39}) {
        ASSERT_TRUE(DoubleToReal48(v, b));
        EXPECT_NEAR(Real48ToDouble(b), v, std::fabs(v) * std::ldexp(1.0, -39)) << v;
    }
}

TEST_F(TableFiles, CurrentHeaderTableWithMemoChainReadsByHand)
{
    ASSERT_TRUE(writeFile(path("words.odf"), handTableV3()));
    ASSERT_TRUE(writeFile(path("words.odm"), handMemoFile()));
    TODFFile t(path("words.odf"), kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_EQ(t.odfVersionNumber(), 3);
    EXPECT_EQ(t.FieldCount(), 3);
    EXPECT_EQ(t.Header().hdfOffset, 180);
    EXPECT_EQ(t.Header().hdfRecSize, 35);
    EXPECT_EQ(t.Header().hdfDeleteds, 1u);
    EXPECT_EQ(t.Reccount(), 3u);
    // Records count from 1: 180 + 2 * 35 = 250.
    EXPECT_EQ(t.RecordOffset(3), 250);
    // The lower-case name must find COUNT. Position 21 follows the deleted flag at 0 and the 20
    // bytes of NAME from 1.
    EXPECT_EQ(t.GetStructOfName(QStringLiteral("count"))->Field().ofPosition, 21u);
    EXPECT_EQ(t.GetStructOfName(QStringLiteral("NOTE"))->Field().ofPosition, 25u);

    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_EQ(t.StringValue(QStringLiteral("NAME")), QStringLiteral("cat"));
    EXPECT_EQ(t.fl(QStringLiteral("COUNT")), 7);
    EXPECT_FALSE(t.Deleted());
    EXPECT_EQ(t.Fields(2)->GetDataStr(), QStringLiteral("(Text)"));
    // Reading a memo field as a string yields a fixed label; the content comes only through the
    // memo calls.
    EXPECT_EQ(t.StringValue(QStringLiteral("NOTE")), QStringLiteral("Memo Data"));
    auto memo = t.ReadFromMemo(QStringLiteral("NOTE"));
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(*memo, memoData100());
    EXPECT_TRUE(t.IsMemoContiguous(QStringLiteral("NOTE")));
    // The block starts at 58 and its three 32-bit header values take 12 bytes, so the data begins
    // at 70.
    EXPECT_EQ(t.MemoPositionInFile(QStringLiteral("NOTE")), 70);

    t.Go(2);
    EXPECT_TRUE(t.Deleted());
    EXPECT_EQ(t.fl(QStringLiteral("COUNT")), 3);
    // Record 2 holds ten zero bytes as its memo reference, which must read as no memo rather than
    // as an empty one.
    EXPECT_FALSE(t.ReadFromMemo(QStringLiteral("NOTE")).has_value());
    EXPECT_EQ(t.Fields(2)->GetDataStr(), QStringLiteral("(None)"));

    t.Go(3);
    // A text that fills its field has no terminator and reads nothing of the next field.
    EXPECT_EQ(t.StringValue(QStringLiteral("NAME")), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(t.fl(QStringLiteral("COUNT")), -5);
    EXPECT_EQ(t.Fields(2)->GetDataStr(), QStringLiteral("(Unicode)"));
    memo = t.ReadFromMemo(QStringLiteral("NOTE"));
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(*memo, QByteArray("HELLO, WORLD!"));
    // The second block starts right where the first ends (170 + 24 = 194), but 4 slack bytes and a
    // 12-byte block header still separate the two pieces of data.
    EXPECT_FALSE(t.IsMemoContiguous(QStringLiteral("NOTE")));

    QByteArray streamed;
    {
        QBuffer buf(&streamed);
        buf.open(QIODevice::WriteOnly);
        // The result counts data bytes, 8 + 5 = 13, not the footprint of 37 that includes the two
        // block headers.
        EXPECT_EQ(t.ReadMemoToStream(&buf, QStringLiteral("NOTE")), 13);
    }
    EXPECT_EQ(streamed, QByteArray("HELLO, WORLD!"));
    EXPECT_EQ(t.ReadMemoToFile(path("out.bin"), QStringLiteral("NOTE")), 13);
    EXPECT_EQ(readFile(path("out.bin")), QByteArray("HELLO, WORLD!"));
}

TEST_F(TableFiles, OlderHeaderFormsOpenAndKeepTheirSignatureOnWriteBack)
{
    for (bool kd : {false, true}) {
        SCOPED_TRACE(kd ? "KD form" : "QX form");
        const QString file = path(kd ? "kd.odf" : "qx.odf");
        const QByteArray original = handTableOld(kd);
        ASSERT_TRUE(writeFile(file, original));
        {
            TODFFile t(file, kOdfReadWrite);
            ASSERT_EQ(t.odfState, 0);
            EXPECT_EQ(t.odfVersionNumber(), 2);
            EXPECT_EQ(t.Header().hdStructSize, 28);
            // Only the KD form has room for a deleted count, at byte 13; the QX signature fills
            // all 19 bytes, so its count reads as 0.
            EXPECT_EQ(t.Header().hdfDeleteds, kd ? 7u : 0u);
            EXPECT_EQ(t.Header().hdfStyle, 0);
            EXPECT_EQ(t.FieldCount(), 2);
            EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("one"));
            t.Go(2);
            // The stored word 0xFFFE must be read as signed 16-bit.
            EXPECT_EQ(t.fi(QStringLiteral("SCORE")), -2);
            t.setFi(QStringLiteral("SCORE"), 5);
            // Appending leaves record 2 with its new SCORE not explicitly saved; the reopened
            // table below shows that the edit still reached the file.
            ASSERT_TRUE(t.AppendBlank());
            t.setFs(QStringLiteral("WORD"), "three");
        }
        const QByteArray after = readFile(file);
        // Signature and layout bytes unchanged; the record count at 19 now 3.
        EXPECT_EQ(after.left(19), original.left(kd ? 13 : 19) + (kd ? original.mid(13, 6) : QByteArray()));
        EXPECT_EQ(std::uint8_t(after.at(19)), 3);
        // These five bytes are the record area offset (28 + 2 * 18 = 64), the record size 25 and
        // the closing zero byte.
        EXPECT_EQ(after.mid(23, 5), original.mid(23, 5));
        TODFFile again(file, kOdfReadOnly);
        ASSERT_EQ(again.odfState, 0);
        EXPECT_EQ(again.Reccount(), 3u);
        again.Go(2);
        EXPECT_EQ(again.fi(QStringLiteral("SCORE")), 5);
        again.Go(3);
        EXPECT_EQ(again.StringValue(QStringLiteral("WORD")), QStringLiteral("three"));
    }
}

TEST_F(TableFiles, EmbeddedTableOpensAtItsOffset)
{
    const QByteArray table = handTableOld(false);
    // The trailing bytes make sure the record count comes from the table's header and not from the
    // length of the file.
    ASSERT_TRUE(writeFile(path("pack.bin"), QByteArray(1000, 'x') + table + QByteArray(50, 'y')));
    TODFFile t(TODFFile::InFile{}, path("pack.bin"), 1000);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_TRUE(t.ReadOnly());
    EXPECT_EQ(t.Reccount(), 2u);
    t.Go(2);
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("two"));

    // A current-generation table inside a pack, with its memo file beside the pack.
    ASSERT_TRUE(writeFile(path("pack3.bin"), QByteArray(77, 'x') + handTableV3()));
    ASSERT_TRUE(writeFile(path("pack3.odm"), handMemoFile()));
    TODFFile v3(TODFFile::InFile{}, path("pack3.bin"), 77);
    ASSERT_EQ(v3.odfState, 0);
    // Record offsets are absolute in the pack, so the table's start is added. Memo block positions
    // are not shifted, since they refer to the separate memo file, found under the pack's base
    // name.
    EXPECT_EQ(v3.RecordOffset(1), 77 + 180);
    v3.Go(3);
    EXPECT_EQ(v3.fl(QStringLiteral("COUNT")), -5);
    EXPECT_EQ(*v3.ReadFromMemo(QStringLiteral("NOTE")), QByteArray("HELLO, WORLD!"));
    EXPECT_FALSE(v3.AppendBlank());
}

TEST_F(TableFiles, CreatedTableHasTheStoredLayout)
{
    auto st = std::make_unique<TODFStructure>();
    ASSERT_TRUE(st->Add(ftString, QStringLiteral("NAME"), 20));
    ASSERT_TRUE(st->Add(ftLongInt, QStringLiteral("COUNT")));
    ASSERT_TRUE(st->Add(ftMemo, QStringLiteral("NOTE")));
    // Positions are computed once all fields are in; they must come out as 1, 21 and 25 to match
    // the hand-made descriptors compared below.
    st->UpdatePosition();
    {
        // The table takes over the structure, so st is null from here on.
        TODFFile t(path("new.odf"), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        for (const char* name : {"cat", "dog", "abcdefghijklmnopqrst"}) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFs(QStringLiteral("NAME"), name);
        }
        t.Go(1);
        t.setFl(QStringLiteral("COUNT"), 7);
        // Zero means success here, unlike the boolean calls around it.
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), memoData100(), mkText), 0);
        t.Go(2);
        t.SetDeleted(true);
        t.setFl(QStringLiteral("COUNT"), 3);
        t.Go(3);
        t.setFl(QStringLiteral("COUNT"), -5);
    }
    const QByteArray got = readFile(path("new.odf"));
    const QByteArray hand = handTableV3();
    ASSERT_EQ(got.size(), hand.size());
    // Header, descriptors and records 1 and 2 equal the hand layout byte for byte; record 3's
    // memo reference differs (none written here).
    EXPECT_EQ(got.left(250).toHex(), hand.left(250).toHex());
    // These 25 bytes are the flag, NAME and COUNT of record 3, stopping just before the memo
    // reference at 275.
    EXPECT_EQ(got.mid(250, 25), hand.mid(250, 25));
    const QByteArray memo = readFile(path("new.odm"));
    ASSERT_EQ(memo.size(), 170);
    // The memo header's first 46 bytes are skipped because the fixture's text there is its own.
    // The three values after it are the total footprint 112, the end of the used area 58 + 112 =
    // 170, and one memo.
    EXPECT_EQ(memo.mid(46).left(12).toHex(), HandBytes{}.u32(112).u32(170).u32(1).b.toHex());
    EXPECT_EQ(memo.mid(58), handMemoFile().mid(58, 112));
}
