/*
 * Builds small archives in temporary folders and runs UnpackZip and IsSafeEntryName on them.
 * WriteZip makes the regular archives, and some tests then patch, mutate or replace the raw bytes
 * to get input that a zip writer would not produce. The free space is passed in as a callback, so
 * a test decides how much room the unpacker sees. Results are judged twice: by the returned
 * TUnpackResult and by what is found on disk afterwards.
 */
#include "services/zip_unpack.h"

#include "zip_fixture.h"

#include "support/byte_mutator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::services;
using lumora::test::TZipEntry;
using lumora::test::WriteZip;

namespace {

// Reports 2^40 bytes for whatever path is asked, so space plays no part in the tests that use it.
std::int64_t plenty(const QString&)
{
    // The cast comes before the shift because a plain int 1 cannot be shifted by 40.
    return std::int64_t(1) << 40;
}

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ZipUnpack, EntryNames)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused as a whole path part but allowed inside a name: "a..b.txt" passes,
    // while ".." and "sub/../../x" do not.
    const Case cases[] = {
        {"EDS01.oda", true}, {"sub/a.txt", true}, {"a..b.txt", true},   {"", false},
        {"/etc/x", false},   {"../x", false},     {"sub/../../x", false}, {"sub\\x", false},
        {"C:x", false},      {"..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeEntryName(QString::fromLatin1(c.name)), c.safe) << c.name;
    // A zero character cannot go through the table, since fromLatin1 on a const char* stops at the
    // first zero; the name is joined from pieces instead.
    EXPECT_FALSE(IsSafeEntryName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

TEST(ZipUnpack, FlatArchiveReplacesExistingFiles)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("dwnfile.zip"));
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("b.txt"), QByteArray(70000, 'b')}}));
    // The old text has 24 characters and the new one 5, so a rewrite that did not shorten the file
    // would leave a tail and fail the comparison.
    QFile old(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and longer file");
    old.close();
    const TUnpackResult r = UnpackZip(zip, dir.path(), false, plenty);
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("a.txt"))), "alpha");
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("b.txt"))), QByteArray(70000, 'b'));
    EXPECT_EQ(r.Written.size(), 2);
}

TEST(ZipUnpack, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        std::vector<TZipEntry> entries;
        bool withSubFolders;
        std::int64_t free;
    };
    // In each case good.txt comes first and is harmless by itself. An unpacker that wrote entries
    // while still checking later ones would leave it behind, so the empty target shows that the
    // whole archive is judged first. In the last case the entries need 1 + 5000 = 5001 bytes
    // against 4000 free; the archive itself is far smaller, as the repeated letter compresses
    // well.
    const std::vector<Case> cases = {
        {"parent part", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("../evil.txt"), "e"}}, true, 1 << 30},
        {"absolute", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("/tmp/evil.txt"), "e"}}, true, 1 << 30},
        {"backslash", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("..\\evil.txt"), "e"}}, true, 1 << 30},
        {"link", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("evil"), "/etc/passwd", true}}, true, 1 << 30},
        {"folder in a flat archive", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("sub/x.txt"), "x"}}, false, 1 << 30},
        {"no free space", {{QStringLiteral("good.txt"), "g"}, {QStringLiteral("big.txt"), QByteArray(5000, 'x')}}, false, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        // The target lies one level below root, so "../evil.txt" would land in root, where the
        // last check looks. The archive also stays outside the target, which must end up empty.
        const QString target = root.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(target));
        const QString zip = root.filePath(QStringLiteral("in.zip"));
        ASSERT_TRUE(WriteZip(zip, c.entries));
        const std::int64_t free = c.free;
        const TUnpackResult r = UnpackZip(zip, target, c.withSubFolders, [free](const QString&) { return free; });
        EXPECT_FALSE(r.Success);
        EXPECT_FALSE(r.Error.isEmpty());
        EXPECT_TRUE(QDir(target).isEmpty()) << QDir(target).entryList().join(u',').toStdString();
        EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("evil.txt"))));
    }
}

TEST(ZipUnpack, SubFoldersWhenAsked)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("in.zip"));
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("pics/"), {}}, {QStringLiteral("pics/cat.txt"), "meo"}}));
    // This folder is not created here: UnpackZip has to make it as well as pics.
    const QString target = dir.filePath(QStringLiteral("out"));
    const TUnpackResult r = UnpackZip(zip, target, true, plenty);
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    EXPECT_EQ(readAll(target + QStringLiteral("/pics/cat.txt")), "meo");
}

// Sizes patched by hand in both headers: the entry holds more than the archive records.
TEST(ZipUnpack, EntryInflatingPastItsRecordedSizeStops)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("in.zip"));
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("first.txt"), "ok"}, {QStringLiteral("bomb.txt"), QByteArray(100000, 'z')}}));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Writes a value lowest byte first, as ZIP headers store it: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The second local header and the second central record.
    const qsizetype local = bytes.indexOf("PK\x03\x04", 4);
    // Each search starts 4 bytes past the first signature, so it finds the record of bomb.txt and
    // not that of first.txt.
    const qsizetype central = bytes.indexOf("PK\x01\x02", bytes.indexOf("PK\x01\x02") + 4);
    ASSERT_GT(local, 0);
    ASSERT_GT(central, 0);
    // The uncompressed size is at offset 22 of a local header and 24 of a central record. Both get
    // the same 1000, so the two headers agree with each other and only the 100000 inflated bytes
    // contradict them.
    put32(local + 22, 1000);
    put32(central + 24, 1000);
    // Reading left the position at the end. The patch keeps the length, so writing from the start
    // replaces the whole file without truncating it.
    f.seek(0);
    f.write(bytes);
    f.close();
    const QString target = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(target));
    const TUnpackResult r = UnpackZip(zip, target, false, plenty);
    EXPECT_FALSE(r.Success);
    // Only bomb.txt is checked: first.txt is sound and stands earlier in the archive, so the test
    // does not say whether it remains.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/bomb.txt")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/bomb.txt.unzip")));
}

TEST(ZipUnpack, NotAnArchiveAndEmptyArchiveFail)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.zip"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK but not a zip at all");
    f.close();
    EXPECT_FALSE(UnpackZip(junk, dir.path(), false, plenty).Success);
    EXPECT_FALSE(UnpackZip(dir.filePath(QStringLiteral("absent.zip")), dir.path(), false, plenty).Success);
    const QString empty = dir.filePath(QStringLiteral("empty.zip"));
    // The end-of-central-directory record alone.
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    // 4 signature bytes and 18 zeros make the full 22-byte record with an entry count of 0. This
    // is a well-formed archive, yet unpacking nothing counts as a failure.
    e.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    e.close();
    EXPECT_FALSE(UnpackZip(empty, dir.path(), false, plenty).Success);
}

} // namespace

namespace {

// Mutated archives either unpack or fail; nothing is written outside the target folder.
TEST(ZipUnpack, CorruptedArchivesFailCleanly)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("good.zip"));
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("a.txt"), "alpha alpha alpha"}, {QStringLiteral("b.txt"), QByteArray(3000, 'b')}}));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    const QString mutated = dir.filePath(QStringLiteral("in.zip"));
    // The extra level "box" holds nothing but "out", so a file that escapes by one level shows up
    // in its listing.
    const QString out = dir.filePath(QStringLiteral("box/out"));
    const int runs = lumora::test::runCorruption(original, 2000, [&](const QByteArray& bytes) {
        QFile m(mutated);
        // An ASSERT inside the lambda returns from the lambda only, so a failed open ends this
        // round and not the test.
        ASSERT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
        m.write(bytes);
        m.close();
        // The folder is emptied for each round, so files of an earlier mutation cannot affect the
        // next one.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const TUnpackResult r = UnpackZip(mutated, out, false, plenty);
        // The slash is part of the prefix: without it a sibling such as "box/outside" would pass
        // as being inside "box/out".
        for (const QString& w : r.Written)
            EXPECT_TRUE(w.startsWith(out + u'/'));
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("box"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{QStringLiteral("out")});
    });
    EXPECT_EQ(runs, 2000);
}

} // namespace
