/*
 * Builds small ZIP archives in a temporary folder, runs the first-entry extraction calls on them
 * and looks at what is left on disk. Each test makes a Data folder, puts an old file at the target
 * path, extracts over it, then compares the result, the file's bytes and the folder's listing. The
 * plain call refuses bad entries and names by itself, the checked call also asks a predicate, and
 * the table call wants a table with records. A refusal must leave the old bytes in place.
 */
#include "lessons/common/pack_entry.h"

#include "lessons/common/table_fixture.h"
#include "services/zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::lessons;
using lumora::test::TZipEntry;
using lumora::test::WriteZip;

namespace {

// A file that cannot be opened reads as "<missing>", so a lost file fails the comparison with
// "old" instead of passing for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reports 2^40 bytes free for whatever path is asked, so space never decides the outcome where
// this is passed.
std::int64_t plenty(const QString&)
{
    return std::int64_t(1) << 40;
}

} // namespace

TEST(PackEntry, TheFirstEntryGoesUnderTheGivenNameOnly)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("dwn.zip"));
    const QString data = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    // The entry's own name would leave the folder; it is never used.
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("sub/Other.oda"), "table"}, {QStringLiteral("second.txt"), "no"}}));
    QFile::remove(data + QStringLiteral("/ABCSents.oda"));
    {
        // The inner block closes the file before the extraction, so "old" is flushed and no handle
        // is open on the target when it is replaced.
        QFile old(data + QStringLiteral("/ABCSents.oda"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto r = ExtractFirstEntry(zip, data, QStringLiteral("ABCSents.oda"), plenty);
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    EXPECT_EQ(r.Written, QStringList{data + QStringLiteral("/ABCSents.oda")});
    EXPECT_EQ(readAll(data + QStringLiteral("/ABCSents.oda")), "table");
    // Listing files and folders together shows that no "sub" folder, no second.txt and no
    // half-made file was left beside the target.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("ABCSents.oda")});
}

TEST(PackEntry, UnsafeFirstEntriesAndNamesAreRefusedAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    struct {
        const char* Case;
        // Kept in archive order. In the "folder" row a usable file comes second, and the call must
        // still refuse rather than skip ahead to it.
        std::vector<TZipEntry> Entries;
        // What the space callback answers for the row. 1 << 20 is ample for these tiny entries, so
        // something else must refuse them; "too large" offers 99 bytes for an entry of 100.
        std::int64_t Free;
        const char* Name;
    } const cases[] = {
        {"link", {{QStringLiteral("a.oda"), "/etc/passwd", true}}, 1 << 20, "pack.oda"},
        {"folder", {{QStringLiteral("dir/"), {}}, {QStringLiteral("dir/a.oda"), "table"}}, 1 << 20, "pack.oda"},
        {"unsafe name", {{QStringLiteral("../a.oda"), "table"}}, 1 << 20, "pack.oda"},
        {"too large", {{QStringLiteral("a.oda"), QByteArray(100, 't')}}, 99, "pack.oda"},
        {"name leaves the folder", {{QStringLiteral("a.oda"), "table"}}, 1 << 20, "../pack.oda"},
        {"empty archive", {}, 1 << 20, "pack.oda"},
    };
    const QString target = data + QStringLiteral("/pack.oda");
    for (const auto& c : cases) {
        const QString zip = dir.filePath(QStringLiteral("dwn.zip"));
        if (c.Entries.empty()) {
            QFile f(zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A ZIP without entries is just its end record: the 4-byte signature and 18 zero
            // bytes, 22 in all.
            f.write("PK\x05\x06" + QByteArray(18, '\0'));
        } else {
            ASSERT_TRUE(WriteZip(zip, c.Entries)) << c.Case;
        }
        {
            // Written afresh for each row, so damage done by one row cannot show up as a failure
            // of the next.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const std::int64_t space = c.Free;
        const auto r = ExtractFirstEntry(zip, data, QString::fromLatin1(c.Name), [space](const QString&) { return space; });
        EXPECT_FALSE(r.Success) << c.Case;
        EXPECT_FALSE(r.Error.isEmpty()) << c.Case;
        EXPECT_EQ(readAll(target), "old") << c.Case;
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pack.oda")}) << c.Case;
        // For the name "../pack.oda" the path would resolve to this one, beside Data, where the
        // folder listing above would not show it.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pack.oda")))) << c.Case;
    }
}

TEST(PackEntry, ACheckedEntryTakesTheNameOnlyWhenItOpens)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("dwn.zip"));
    const QString data = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        QFile old(data + QStringLiteral("/CNSDlgs.oda"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old table");
    }
    // The predicate is handed a path and reads the file itself. The "<missing>" marker does not
    // start with "table", so a path that cannot be read is refused too.
    const auto opensAsTable = [](const QString& file) { return readAll(file).startsWith("table"); };
    // An archive whose first entry is no table (an error page packed by mistake, say) leaves
    // the table already there, and nothing half-made beside it.
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("CNSDlgs.oda"), "<html>"}}));
    const auto refused = ExtractCheckedFirstEntry(zip, data, QStringLiteral("CNSDlgs.oda"), opensAsTable, plenty);
    EXPECT_FALSE(refused.Success);
    EXPECT_TRUE(refused.Written.isEmpty());
    EXPECT_EQ(readAll(data + QStringLiteral("/CNSDlgs.oda")), "old table");
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("CNSDlgs.oda")});

    // The entry's name differs from the wanted one on purpose: the content decides, and the file
    // still lands as CNSDlgs.oda.
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("Completions.odf"), "table of dialogues"}}));
    const auto taken = ExtractCheckedFirstEntry(zip, data, QStringLiteral("CNSDlgs.oda"), opensAsTable, plenty);
    ASSERT_TRUE(taken.Success) << taken.Error.toStdString();
    EXPECT_EQ(taken.Written, QStringList{data + QStringLiteral("/CNSDlgs.oda")});
    EXPECT_EQ(readAll(data + QStringLiteral("/CNSDlgs.oda")), "table of dialogues");
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("CNSDlgs.oda")});
}

TEST(PackEntry, ATablePackReplacesTheOldTableOnlyWhenItHoldsRecords)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("dwn.zip"));
    const QString data = dir.filePath(QStringLiteral("Data"));
    const QString target = data + QStringLiteral("/Sents.oda");
    ASSERT_TRUE(QDir().mkpath(data));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old table");
    }
    // Counts the calls made to letGo. It must still be 0 after both refusals and exactly 1 after
    // the pack is taken.
    int replacing = 0;
    const auto letGo = [&replacing] { ++replacing; };
    // Not a table, and a table without records: the old file stays and is never let go.
    for (const QByteArray& entry : {QByteArray("<html>"), lumora::lessons::table_fixture::soundPack(dir.path(), QStringLiteral("Empty"), 0)}) {
        ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("Sents.oda"), entry}}));
        EXPECT_FALSE(ExtractTableFirstEntry(zip, data, QStringLiteral("Sents.oda"), letGo, plenty).Success);
        EXPECT_EQ(readAll(target), "old table");
        EXPECT_EQ(replacing, 0);
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Sents.oda")});
    }
    // The fixture works in a "pack" folder beside Data, so its own files do not disturb the
    // listings of Data.
    const QByteArray pack = lumora::lessons::table_fixture::soundPack(dir.path(), QStringLiteral("Full"), 2);
    ASSERT_TRUE(WriteZip(zip, {{QStringLiteral("Full.oda"), pack}}));
    const auto taken = ExtractTableFirstEntry(zip, data, QStringLiteral("Sents.oda"), letGo, plenty);
    ASSERT_TRUE(taken.Success) << taken.Error.toStdString();
    EXPECT_EQ(replacing, 1);
    // The entry is itself a table archive and is stored byte for byte, still packed.
    EXPECT_EQ(readAll(target), pack);
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Sents.oda")});
}
