// The table component: opening by alias, file name, index and mode.

#include "database/table_component.h"

#include "search_fixture.h"

using namespace lumora::database;
using namespace lumora::database::testing;
using lumora::base::TPathAlias;

namespace {

// A table with the words in the order pear, apple, fig, an index that sorts them, and an archive
// of it. The constructor's own table object is gone when it ends, which frees the files for the
// tests to open, for writing too. The index has to be built before the archive, because the
// archive takes over the order active at that moment: it later reads apple, fig, pear.
struct Files {
    QTemporaryDir dir;
    QString table, archive, index;
    Files()
    {
        table = dir.filePath("WORDS.odf");
        makeTable(table, {{ftString, "WORD", 10}}, 3, [](TODFFile& t, int r) {
            const char* w[] = {"pear", "apple", "fig"};
            t.setFs("WORD", w[r - 1]);
        });
        TODFFile t(table, kOdfReadWrite);
        index = dir.filePath("WORDS.idx");
        EXPECT_EQ(t.IndexOn("WORD", index), 0);
        archive = dir.filePath("WORDS.oda");
        EXPECT_TRUE(t.CreateArchive(archive));
    }
};

} // namespace

TEST(TableComponent, OpensThroughTheAlias)
{
    Files f;
    TPathAlias alias;
    alias.SetPath(f.dir.path());
    TODFObj obj;
    obj.SetAlias(&alias);
    // The folder does not exist; with an alias set, only the last part of the name is kept.
    obj.SetFilename("/somewhere/else/WORDS.odf");
    EXPECT_EQ(obj.Filename(), "WORDS.odf"); // stored bare, resolved at the alias's folder
    EXPECT_FALSE(obj.Active());
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    EXPECT_EQ(obj.ODF()->Reccount(), 3u);
    // Canonical paths are compared because the temporary folder may be reached through a link,
    // which makes two spellings of one file.
    EXPECT_EQ(QFileInfo(obj.ODF()->FileName()).canonicalFilePath(), QFileInfo(f.table).canonicalFilePath());
    // An index given while open is activated at once, at the alias's folder too.
    obj.SetIndexFilename("x/WORDS.idx");
    EXPECT_EQ(obj.IndexFilename(), "WORDS.idx");
    // The records were written as pear, apple, fig, so the sorted order proves that the index is
    // in use.
    EXPECT_EQ(column(*obj.ODF(), "WORD"), (QStringList{"apple", "fig", "pear"}));
    // The alias going away leaves the component without one; it stays open.
    obj.RemoveNotification(&alias);
    EXPECT_EQ(obj.Alias(), nullptr);
    EXPECT_TRUE(obj.Active());
    auto* owned = new TPathAlias;
    owned->SetPath(f.dir.path());
    obj.SetAlias(owned);
    EXPECT_EQ(obj.Alias(), owned);
    // Deleting the alias is enough: the component drops its pointer without being told by the
    // caller, so no dangling alias remains.
    delete owned;
    EXPECT_EQ(obj.Alias(), nullptr);
}

TEST(TableComponent, PropertyChanges)
{
    Files f;
    TODFObj obj;
    obj.SetActive(true); // no file name: stays inactive
    EXPECT_FALSE(obj.Active());
    obj.SetOpenMode(TODFOpenMode::omReadWrite); // while inactive: nothing else happens
    EXPECT_FALSE(obj.Active());
    EXPECT_EQ(obj.ODF(), nullptr);
    obj.SetFilename(f.table);
    EXPECT_FALSE(obj.Active());
    // Given while closed, the index name is only kept; opening the table activates it, as
    // Indexing() shows below.
    obj.SetIndexFilename(f.index);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    EXPECT_FALSE(obj.ODF()->ReadOnly());
    EXPECT_TRUE(obj.ODF()->Indexing());
    TODFFile* first = obj.ODF();
    obj.SetOpenMode(TODFOpenMode::omRead); // active: reopens
    ASSERT_TRUE(obj.Active());
    // ODF() is asked again after the reopen; a pointer fetched before it belongs to the earlier
    // opening.
    EXPECT_TRUE(obj.ODF()->ReadOnly());
    (void)first;
    obj.SetShareMode(TODFShareMode::osExclusive);
    EXPECT_TRUE(obj.Active());
    obj.SetFilename(""); // an empty name closes
    EXPECT_FALSE(obj.Active());
    EXPECT_EQ(obj.ODF(), nullptr);
}

TEST(TableComponent, ArchivesOpenForReadingOnly)
{
    Files f;
    TODFObj obj;
    // Asks for writing on purpose: opening an archive turns the property itself back to omRead,
    // not just the way the file is opened.
    obj.SetOpenMode(TODFOpenMode::omReadWrite);
    obj.SetFilename(f.archive);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    EXPECT_TRUE(obj.ODF()->Archived());
    EXPECT_EQ(obj.OpenMode(), TODFOpenMode::omRead);
    EXPECT_EQ(column(*obj.ODF(), "WORD"), (QStringList{"apple", "fig", "pear"}));
    // Another component opens the same archive too: an archive never holds a writer's lock.
    TODFObj second;
    second.SetOpenMode(TODFOpenMode::omReadWrite);
    second.SetFilename(f.archive);
    second.SetActive(true);
    EXPECT_TRUE(second.Active());
    // A table opened for writing does hold it.
    TODFObj writer, other;
    writer.SetOpenMode(TODFOpenMode::omReadWrite);
    writer.SetFilename(f.table);
    writer.SetActive(true);
    ASSERT_TRUE(writer.Active());
    other.SetOpenMode(TODFOpenMode::omReadWrite);
    other.SetFilename(f.table);
    // The writer is still open in this scope, and its lock keeps out a second writer even within
    // the same process.
    other.SetActive(true);
    EXPECT_FALSE(other.Active());
}

TEST(TableComponent, MissingOrBadFilesLeaveItInactive)
{
    Files f;
    TODFObj obj;
    obj.SetFilename(f.dir.filePath("NOPE.odf"));
    obj.SetActive(true);
    EXPECT_FALSE(obj.Active());
    // SetActive returns nothing here, so Active() tells whether it worked and LastError() tells
    // why not.
    EXPECT_FALSE(obj.LastError().isEmpty());
    QFile junk(f.dir.filePath("JUNK.odf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table at all");
    // Closing writes the buffered bytes out, so the component meets a file with wrong content and
    // not an empty one.
    junk.close();
    obj.SetFilename(junk.fileName());
    obj.SetActive(true);
    EXPECT_FALSE(obj.Active());
    // No table object is left behind for a file that exists but cannot be read as a table.
    EXPECT_EQ(obj.ODF(), nullptr);
}

TEST(TableComponent, EventsReachTheOpenTable)
{
    Files f;
    TODFObj obj;
    obj.SetFilename(f.table);
    obj.SetIndexFilename(f.index);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    int calls = 0;
    // Set after opening, the handler must reach the table that is already open. Its byte order
    // agrees with the index: apple, fig, pear.
    obj.SetOnStrComp([&](TODFFile*, QByteArrayView a, QByteArrayView b, int& r) {
        ++calls;
        r = a.toByteArray().compare(b.toByteArray());
    });
    EXPECT_EQ(obj.ODF()->ISeek("fig"), 2u);
    EXPECT_GT(calls, 0);
    // A reopen hands them over again.
    obj.SetOpenMode(TODFOpenMode::omReadWrite);
    // Reset so that the last check counts only calls made after the reopen.
    calls = 0;
    // Position 3 is pear's place in the index, while its record number is 1, so the reopen
    // restored the index as well as the handler.
    EXPECT_EQ(obj.ODF()->ISeek("pear"), 3u);
    EXPECT_GT(calls, 0);
}

TEST(TableComponent, TakesAGivenTable)
{
    Files f;
    TODFObj obj;
    // The component takes over ownership through the unique_ptr and counts as active at once, with
    // no file name or SetActive call.
    obj.SetODF(std::make_unique<TODFFile>(f.table, kOdfReadOnly));
    EXPECT_TRUE(obj.Active());
    // The new table replaces the open one even though its file could not be opened, and the
    // component ends up inactive.
    obj.SetODF(std::make_unique<TODFFile>(f.dir.filePath("NOPE.odf"), kOdfReadOnly));
    EXPECT_FALSE(obj.Active());
    // Owned by its owner: freed with it.
    auto* owner = new QObject;
    auto* child = new TODFObj(owner);
    child->SetFilename(f.table);
    child->SetActive(true);
    EXPECT_TRUE(child->Active());
    // A QObject deletes its children, so the component goes while its table is still open and must
    // close it on the way.
    delete owner;
}
