/*
 * Lays resource packs out byte by byte and checks how TQRTResourceFile reads them, which damage it
 * refuses and whether TResourcePackWriter builds the same layout. Entries made by dataEntry and
 * pictureEntry go through handPack into one byte array, which the PackFile fixture writes to a
 * temporary directory for the reader to open by path. Since handPack does not use the writer, a
 * layout mistake shared by writer and reader can still show. Ids start at 1, so the tests also
 * probe 0 and ids past the last entry. The closing tests feed in corrupted packs and make a save
 * fail.
 */
#include "base/image/resource_file.h"
#include "image/dex_fixtures.h"
#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace lumora::base;

namespace {

// One directory entry and its stored bytes. The tests give style 0 or 1 to picture records and 2
// or 3 to named data.
struct HandEntry {
    QByteArray bytes;
    unsigned style;
    std::int64_t sizeOverride = -1; // a directory size that disagrees with the bytes
};

// A pack laid out from the stored layout: 9012-byte header, entries in order.
QByteArray handPack(const std::vector<HandEntry>& entries, std::uint32_t id = 0xADB6, int countOverride = -1,
                    std::int64_t fileSizeDelta = 0)
{
    // Sums the real bytes and ignores sizeOverride, so a pack with a false directory size still
    // has a correct file size and the reader gets as far as the entry itself.
    qint64 total = 9012;
    for (const auto& e : entries)
        total += e.bytes.size();
    fx::Le h;
    // The fixed fields take 4 + 2 + 4 + 2 = 12 bytes and the 1000 directory slots 4 + 4 + 1 = 9
    // bytes each, which adds up to the 9012 stored as the header size.
    h.u32(id).u16(9012).u32(std::uint32_t(total + fileSizeDelta))
        .u16(unsigned(countOverride >= 0 ? countOverride : int(entries.size())));
    std::uint32_t pos = 9012;
    for (int i = 0; i < 1000; ++i) {
        if (std::size_t(i) < entries.size()) {
            const auto& e = entries[std::size_t(i)];
            h.u32(pos).u32(std::uint32_t(e.sizeOverride >= 0 ? e.sizeOverride : e.bytes.size())).u8(e.style);
            // Moves on by the real length, not the declared one: after a 44-byte entry at 9012 the
            // next starts at 9056, whatever size the directory claims.
            pos += std::uint32_t(e.bytes.size());
        } else {
            // Unused slots are still written, as zeros, because the first entry must start at 9012
            // however few entries there are.
            h.u32(0).u32(0).u8(0);
        }
    }
    for (const auto& e : entries)
        h.raw(e.bytes);
    return h.b;
}

// The name sits in a fixed field of 41 zero-filled bytes and must fit in it; the data follows
// directly, so "hello" with "12345" makes 46 bytes.
QByteArray dataEntry(const char* name, const QByteArray& data)
{
    QByteArray field(41, '\0');
    std::memcpy(field.data(), name, std::strlen(name));
    return field + data;
}

// A current record ends with 17 more bytes: one byte, then the insets as four 32-bit values in the
// order left, top, right, bottom. Without them it is the form used for the old identifier.
QByteArray pictureEntry(const QImage& img, bool current, int l = 0, int t = 0, int r = 0, int b = 0)
{
    QByteArray rec = fx::record3(fx::encoded(img, "png"), 32);
    if (current)
        rec += fx::Le().u8(0x5A).i32(l).i32(t).i32(r).i32(b).b;
    return rec;
}

class PackFile : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, so the bytes are on disk before the caller
    // opens the path. Writing the same name again replaces the earlier pack.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("p.rsf"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PackFile, ReadsEntriesOfAHandLaidPack)
{
    const QImage pic = fx::pattern(5, 4, true);
    const QByteArray pack = handPack({
        {pictureEntry(pic, true, 1, 2, 3, 4), 0},
        {dataEntry("hello", "12345"), 2},
        {dataEntry("empty", {}), 3},
        {pictureEntry(pic, true), 1},
    });
    const QString path = write(pack);
    EXPECT_TRUE(TQRTResourceFile::IsValidResourceFile(path));
    TQRTResourceFile rsf(path);
    ASSERT_TRUE(rsf.IsValid());
    EXPECT_FALSE(rsf.IsOldVersion());
    EXPECT_EQ(rsf.Count(), 4);

    auto dib = rsf.GetDibObject(1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->Width(), 5);
    EXPECT_EQ(dib->Image().pixel(4, 3), pic.pixel(4, 3));
    EXPECT_EQ(dib->CapInsets, (TRect{1, 2, 3, 4}));
    EXPECT_FALSE(dib->HasAlphaChannel()); // created without alpha buffer
    EXPECT_EQ(rsf.GetBitmap(4).size(), QSize(5, 4));
    EXPECT_EQ(rsf.GetDibObject(0), nullptr);
    EXPECT_EQ(rsf.GetDibObject(5), nullptr);
    EXPECT_EQ(rsf.GetDibObject(2), nullptr); // a data entry
    EXPECT_TRUE(rsf.GetBitmap(2).isNull());

    // Preset values reveal whether a call wrote to its out parameters.
    QString name = QStringLiteral("untouched");
    qint64 size = -1;
    const QByteArray data = rsf.GetResourceData(2, &name, &size);
    EXPECT_EQ(data, QByteArray("12345"));
    EXPECT_EQ(name, QStringLiteral("hello"));
    EXPECT_EQ(size, 5);
    name = QStringLiteral("untouched");
    // This entry is exactly 41 bytes, so no data remains after the name field; the size is set to
    // 0 but the name is not written.
    EXPECT_TRUE(rsf.GetResourceData(3, &name, &size).isNull()); // only its name field
    EXPECT_EQ(size, 0);
    EXPECT_EQ(name, QStringLiteral("untouched"));
    EXPECT_TRUE(rsf.GetResourceData(0, &name, &size).isNull());
    EXPECT_TRUE(rsf.GetResourceData(5, &name, &size).isNull());
    EXPECT_EQ(name, QStringLiteral("untouched"));
    // A picture entry read as data: its first 41 bytes are taken as the name.
    const QByteArray asData = rsf.GetResourceData(1, &name, &size);
    EXPECT_EQ(asData.size(), pictureEntry(pic, true).size() - 41);
    EXPECT_EQ(name, QString::fromLatin1("\x0A\xDE"));

    QIODevice* s = rsf.GetResourceDataStream(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readAll(), QByteArray("12345")); // bounded by the entry
    EXPECT_EQ(rsf.GetResourceDataStream(9), nullptr);

    EXPECT_EQ(rsf.GetResources(1).Position, 9012u);
    EXPECT_EQ(rsf.GetResources(2).Style, 2);
    EXPECT_EQ(rsf.GetResources(2).Size, 46u);
    // Slot 1000 is the last in the directory and was written as zeros, while 1001 lies outside it;
    // both must equal a default TResourceInfo.
    EXPECT_EQ(rsf.GetResources(1000), TResourceInfo{});
    EXPECT_EQ(rsf.GetResources(1001), TResourceInfo{});
}

// With the old identifier no insets follow a record. The second entry matters here: a reader that
// looked for insets behind the first would pick up the start of the next record instead of zeros.
TEST_F(PackFile, OldVersionPicturesHaveZeroInsets)
{
    const QImage pic = fx::pattern(3, 3, false);
    TQRTResourceFile rsf(write(handPack({{pictureEntry(pic, false), 0}, {pictureEntry(pic, false), 0}}, 0xADB5)));
    ASSERT_TRUE(rsf.IsValid());
    EXPECT_TRUE(rsf.IsOldVersion());
    for (int id : {1, 2}) {
        auto dib = rsf.GetDibObject(id);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->Width(), 3);
        EXPECT_EQ(dib->CapInsets, TRect{});
    }
}

// The two checks differ, so each case lists both results. Opening a pack refuses one with nothing
// after the header or with a count of 1001, which the static check accepts; the static check
// refuses a wrong header size field, which opening accepts.
TEST_F(PackFile, ValidityTable)
{
    const std::vector<HandEntry> one = {{dataEntry("a", "xyz"), 2}};
    QByteArray exactHeader = handPack({});
    ASSERT_EQ(exactHeader.size(), 9012);
    QByteArray badStruct = handPack(one);
    // Offset 4 is the first byte of the header size, right after the 4-byte identifier. Neither
    // byte of 9012 (0x2334) is zero, so clearing one always changes the value.
    badStruct[4] = 0;
    struct Case { const char* what; QByteArray bytes; bool valid; bool classCheck; };
    const Case cases[] = {
        {"good", handPack(one), true, true},
        {"file size one more", handPack(one, 0xADB6, -1, 1), false, false},
        {"file size one less", handPack(one, 0xADB6, -1, -1), false, false},
        {"exactly the header", exactHeader, false, true},
        {"wrong identifier", handPack(one, 0xADB7), false, false},
        {"count over 1000", handPack(one, 0xADB6, 1001), false, true},
        {"header size field wrong", badStruct, true, false},
        {"empty file", QByteArray(), false, false},
        {"cut header", handPack(one).left(5000), false, false},
    };
    for (const auto& c : cases) {
        const QString path = write(c.bytes, QStringLiteral("v.rsf"));
        TQRTResourceFile rsf(path);
        // Opened only tells that the file could be opened, so it holds even for the empty file;
        // only the missing file below fails it.
        EXPECT_TRUE(rsf.Opened()) << c.what;
        EXPECT_EQ(rsf.IsValid(), c.valid) << c.what;
        EXPECT_EQ(TQRTResourceFile::IsValidResourceFile(path), c.classCheck) << c.what;
        // An invalid pack must act as an empty one, even where its directory holds a usable entry,
        // as in the file size cases.
        if (!c.valid) {
            EXPECT_EQ(rsf.Count(), 0) << c.what;
            EXPECT_EQ(rsf.GetDibObject(1), nullptr) << c.what;
            EXPECT_TRUE(rsf.GetResourceData(1).isNull()) << c.what;
            EXPECT_EQ(rsf.GetResourceDataStream(1), nullptr) << c.what;
        }
    }
    TQRTResourceFile missing(dir.filePath(QStringLiteral("missing.rsf")));
    EXPECT_FALSE(missing.Opened());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(TQRTResourceFile::IsValidResourceFile(dir.filePath(QStringLiteral("missing.rsf"))));
}

TEST_F(PackFile, EntriesThatDoNotFitTheFile)
{
    const QImage pic = fx::pattern(3, 3, false);
    // The insets behind the refused record are all 7, so reading them by mistake would be visible
    // against the expected zero insets.
    QByteArray refused = fx::header(0x00030000, 24, 32, 0, 0) + fx::Le().u8(0).i32(7).i32(7).i32(7).i32(7).b;
    const QByteArray pack = handPack({
        {dataEntry("big", "abc"), 2, 0x7FFFFFFF}, // size past the end of the file
        {dataEntry("short", ""), 2, 10},          // shorter than its name field
        {refused, 0},                             // a record the reader refuses
        {pictureEntry(pic, true).left(30), 0},    // a record cut by the end of the file
    });
    // The pack as a whole is valid, since its stored file size matches the bytes; each bad entry
    // has to be caught when it is fetched.
    TQRTResourceFile rsf(write(pack));
    ASSERT_TRUE(rsf.IsValid());
    QString name = QStringLiteral("keep");
    qint64 size = -1;
    EXPECT_TRUE(rsf.GetResourceData(1, &name, &size).isNull());
    EXPECT_EQ(size, 0);
    EXPECT_EQ(name, QStringLiteral("keep"));
    EXPECT_EQ(rsf.GetResourceDataStream(1), nullptr);
    EXPECT_TRUE(rsf.GetResourceData(2, &name, &size).isNull());
    EXPECT_EQ(rsf.GetResourceDataStream(2), nullptr);
    // A picture entry that cannot be decoded gives an empty object, not the nullptr returned for
    // an id out of range or a data entry, so callers have to test IsEmpty as well.
    auto refusedDib = rsf.GetDibObject(3);
    ASSERT_NE(refusedDib, nullptr);
    EXPECT_TRUE(refusedDib->IsEmpty());
    EXPECT_EQ(refusedDib->CapInsets, TRect{}); // not read from the refused record's bytes
    auto cut = rsf.GetDibObject(4);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->IsEmpty());
}

TEST_F(PackFile, WriterRoundTripAndHandLaidAgreement)
{
    const QImage pic = fx::pattern(6, 5, true);
    TDibObject dib(false);
    dib.AssignBitmap(pic);
    TResourcePackWriter w;
    EXPECT_EQ(w.AddPicture(dib, 100, TRect{2, 3, 4, 5}), 1);
    EXPECT_EQ(w.AddData(QStringLiteral("readme"), QByteArray("text")), 2);
    EXPECT_EQ(w.AddPicture(dib, 80), 3);
    const QByteArray built = w.Build();
    // The header and directory are exactly the hand layout for the same entries.
    const QByteArray rec1 = dib.EncodeDex(100) + fx::Le().u8(0).i32(2).i32(3).i32(4).i32(5).b;
    const QByteArray rec3 = dib.EncodeDex(80) + fx::Le().u8(0).i32(0).i32(0).i32(0).i32(0).b;
    const QByteArray hand = handPack({{rec1, 0}, {dataEntry("readme", "text"), 2}, {rec3, 0}});
    // Picture bytes are not compared, only the total size and the directory, whose positions and
    // sizes depend on EncodeDex giving the same length for the same quality.
    EXPECT_EQ(built.size(), hand.size());
    EXPECT_EQ(built.left(9012), hand.left(9012));
    const QString path = dir.filePath(QStringLiteral("w.rsf"));
    ASSERT_TRUE(w.SaveToFile(path));
    TQRTResourceFile rsf(path);
    ASSERT_TRUE(rsf.IsValid());
    EXPECT_EQ(rsf.Count(), 3);
    EXPECT_EQ(rsf.GetDibObject(1)->CapInsets, (TRect{2, 3, 4, 5}));
    // Quality 100 must return the exact pixels; for the picture stored at 80 only the size is
    // checked.
    EXPECT_EQ(rsf.GetBitmap(1), pic);
    EXPECT_EQ(rsf.GetBitmap(3).size(), pic.size());
    QString name;
    EXPECT_EQ(rsf.GetResourceData(2, &name), QByteArray("text"));
    EXPECT_EQ(name, QStringLiteral("readme"));

    TResourcePackWriter full;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(full.AddData(QStringLiteral("n"), QByteArray(1, char(i))), i + 1);
    // The directory has 1000 slots, so the next entry gets 0, which is never a valid id.
    EXPECT_EQ(full.AddData(QStringLiteral("over"), QByteArray("x")), 0);
}

TEST_F(PackFile, Corruption)
{
    const QByteArray pack = handPack({
        {pictureEntry(fx::pattern(4, 4, true), true, 1, 1, 1, 1), 0},
        {dataEntry("data", "0123456789"), 2},
        {pictureEntry(fx::pattern(2, 2, false), true), 1},
    });
    const QString path = dir.filePath(QStringLiteral("c.rsf"));
    const int runs = lumora::test::runCorruption(pack, 2000, [&](const QByteArray& bytes) {
        {
            // The inner block closes the file, and so flushes it, before the reader opens the same
            // path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        TQRTResourceFile rsf(path);
        TQRTResourceFile::IsValidResourceFile(path);
        // Count comes from the damaged header, so the loop follows whatever the reader accepted
        // and adds one id on either side.
        for (int id = 0; id <= rsf.Count() + 1; ++id) {
            auto dib = rsf.GetDibObject(id);
            qint64 size = 0;
            const QByteArray data = rsf.GetResourceData(id, nullptr, &size);
            // Whatever the damage, the reported size must match the returned bytes and cannot
            // exceed the file.
            EXPECT_EQ(data.size(), size);
            EXPECT_LE(size, bytes.size());
            if (QIODevice* s = rsf.GetResourceDataStream(id)) {
                EXPECT_LE(s->size(), bytes.size());
            }
        }
    });
    EXPECT_EQ(runs, 2000);
}

TEST(ResourcePackWriter, ASaveThatRunsOutOfSpaceKeepsTheOldPack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.rsf"));
    TResourcePackWriter small;
    small.AddData(QStringLiteral("a"), QByteArray("x"));
    ASSERT_TRUE(small.SaveToFile(path));
    // Cut to 10 bytes, the old file stays below the 100 given to the helper, while the new pack
    // needs 9012 + 41 + 3000 = 12053 bytes.
    QFile(path).resize(10);
    // Smaller than Qt's write buffer, so a buffered save would only fail while committing.
    TResourcePackWriter larger;
    larger.AddData(QStringLiteral("b"), QByteArray(3000, 'b'));
    lumora::test::ExpectFullDiskKeepsTheOldFile(path, 100, [&] { return larger.SaveToFile(path); });
}
