// Copies of a table's structure and records.

#include "search_fixture.h"

#include "database/odf_memo.h"

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

// Builds the source for all the copy tests: w1 to w5 with N equal to the row number, a memo in row
// 2 alone, and rows 2 and 4 marked deleted.
void fillWords(const QString& path)
{
    makeTable(path, {{ftString, "WORD", 10}, {ftLongInt, "N"}, {ftMemo, "NOTE"}, {ftDouble, "X"}}, 5,
              [](TODFFile& t, int r) {
                  t.setFs("WORD", QByteArray("w") + QByteArray::number(r));
                  t.setFl("N", r);
                  if (r == 2) {
                      ASSERT_EQ(t.SaveToMemo("NOTE", "memo two", mkText), 0);
                  }
                  // Row 2 is both deleted and the owner of the memo, so a copy that takes deleted
                  // records has to bring its memo along.
                  if (r == 2 || r == 4) t.SetDeleted(true);
              });
}

} // namespace

TEST(SearchCopy, AppendFromSkipsDeletedRecords)
{
    QTemporaryDir dir;
    fillWords(dir.filePath("SRC.odf"));
    // N is a small integer here and a long one in the source, and X is absent: appending has to
    // cope with structures that differ.
    makeTable(dir.filePath("DST.odf"), {{ftString, "WORD", 10}, {ftSmallInt, "N"}, {ftMemo, "NOTE"}}, 1,
              [](TODFFile& t, int) { t.setFs("WORD", "first"); });
    TODFFile src(dir.filePath("SRC.odf"), kOdfReadOnly);
    TODFFile dst(dir.filePath("DST.odf"), kOdfReadWrite);
    std::vector<int> calls;
    dst.AppendFrom(&src, [&](int i, int n) { calls.push_back(i * 100 + n); });
    // Each call is packed as i * 100 + n, so 105 means record 1 of 5. Progress is reported for the
    // skipped records too, as 205 and 405 show.
    EXPECT_EQ(calls, (std::vector<int>{105, 205, 305, 405, 505}));
    EXPECT_EQ(column(dst, "WORD"), (QStringList{"first", "w1", "w3", "w5"}));
    // Position 3 holds w3, after "first" and w1, so N must have arrived as 3 through the change of
    // type.
    dst.Go(3);
    EXPECT_EQ(dst.fi("N"), 3);
    dst.AppendFrom(&dst); // from itself: refused, not endless
    // One record of its own plus the three live ones from the source.
    EXPECT_EQ(dst.Reccount(), 4u);
}

TEST(SearchCopy, CopyToCopiesDeletedRecordsAsLive)
{
    QTemporaryDir dir;
    fillWords(dir.filePath("SRC.odf"));
    TODFFile src(dir.filePath("SRC.odf"), kOdfReadWrite);
    std::vector<int> calls;
    src.CopyTo(dir.filePath("COPY.odf"), [&](int i, int) { calls.push_back(i); });
    EXPECT_EQ(calls.size(), 5u);
    TODFFile copy(dir.filePath("COPY.odf"), kOdfReadOnly);
    ASSERT_EQ(copy.odfState, 0);
    EXPECT_EQ(column(copy, "WORD"), (QStringList{"w1", "w2", "w3", "w4", "w5"}));
    for (std::uint32_t p = 1; p <= 5; ++p) {
        copy.Go(p);
        EXPECT_FALSE(copy.Deleted());
    }
    // The header's count of deleted records has to agree with the flags: all five are live in the
    // copy.
    EXPECT_EQ(copy.Header().hdfDeleteds, 0u);
    copy.Go(2);
    EXPECT_EQ(copy.ReadFromMemo("NOTE").value_or("none"), QByteArray("memo two"));
}

TEST(SearchCopy, CopyStructureDropsDisabledFields)
{
    QTemporaryDir dir;
    fillWords(dir.filePath("SRC.odf"));
    TODFFile src(dir.filePath("SRC.odf"), kOdfReadWrite);
    // Disabling a field on the open source is what leaves it out of the copied structure.
    src.SetFieldEnabled("N", false);
    src.SetFieldEnabled("NOTE", false);
    ASSERT_TRUE(src.CopyStructureTo(dir.filePath("S2.odf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("S2.odm"))); // no memo field left
    TODFFile s2(dir.filePath("S2.odf"), kOdfReadOnly);
    ASSERT_EQ(s2.FieldCount(), 2);
    EXPECT_EQ(s2.FieldNames(0), "WORD");
    EXPECT_EQ(s2.FieldNames(1), "X");
    EXPECT_EQ(s2.Fields(1)->Field().ofPosition, 11u); // recomputed: right after WORD
    // X starts at 11 and a double takes 8 bytes, which gives 19.
    EXPECT_EQ(s2.Header().hdfRecSize, 19);
    EXPECT_EQ(s2.Reccount(), 0u);
}

TEST(SearchCopy, CopiesNeverReplaceTheTableItself)
{
    QTemporaryDir dir;
    fillWords(dir.filePath("SRC.odf"));
    TODFFile src(dir.filePath("SRC.odf"), kOdfReadWrite);
    // CopyTo returns no result that is checked here, so the file size and the record count have to
    // show that nothing was overwritten.
    const qint64 size = QFileInfo(dir.filePath("SRC.odf")).size();
    EXPECT_FALSE(src.CopyStructureTo(dir.filePath("SRC.odf")));
    // The same folder spelled differently and with the memo file's extension: the refusal cannot
    // rest on comparing the path texts as given.
    EXPECT_FALSE(src.CopyStructureTo(dir.filePath("./SRC.odm")));
    src.CopyTo(dir.filePath("SRC.odf"));
    EXPECT_EQ(QFileInfo(dir.filePath("SRC.odf")).size(), size);
    EXPECT_EQ(src.Reccount(), 5u);
}
