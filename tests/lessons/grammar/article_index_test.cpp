// The article index rows over a small "GramSeek.oda": headings, opening an article inserts its
// entries after it, closing removes exactly those rows, and entries open a unit only with a
// code that names one.

#include "lessons/grammar/article_index.h"
#include "lessons/grammar/unit_codes.h"

#include "base/core/general_types.h"
#include "lessons/grammar/grammar_fixtures.h"
#include "services/fake_shell.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;
using base::MakeLong;

namespace {

constexpr int kIndent = 10;
// Entries stand 20 further right than the indent the index was given.
constexpr int kEntryIndent = kIndent + 20;

TArticleRow heading(const char* name, std::uint32_t record, int level = 1)
{
    // The row's data is the heading's record number, counted from 1. Level 1 is a closed heading
    // and level 2 an open one.
    return {QStringLiteral("~B") + QString::fromLatin1(name) + QStringLiteral("~b"), record, kIndent, level};
}
// Level 3 is an entry with another one after it, level 4 the last entry of its article.
TArticleRow entry(const char* text, std::uint32_t code, int level = 3)
{
    return {QString::fromLatin1(text), code, kEntryIndent, level};
}

class ArticleIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // The memos mix CRLF and LF line ends and hold codes that name nothing: a line without a
        // bar, a number too large (70000) and a small letter (23c). Such lines still become rows,
        // with the code 0.
        test::makeTextTable(path(), "Article", "Items",
                            {{QStringLiteral("Adjectives"), "big|12\r\nsmall|23C\r\nno bar here\r\n"},
                             {QStringLiteral("Be"), "am|70000\nis|23c\nwas|7"},
                             {QStringLiteral("Nothing yet"), QByteArray()},
                             {QStringLiteral("Can"), "could|5B\ncan|9"}});
        table.SetFilename(path());
    }
    // The shell is a member of the fixture, so the global pointer is reset before it is destroyed.
    void TearDown() override { services::SetLumMainFrm(nullptr); }
    QString path() const { return dir.filePath(QString::fromLatin1(kGrammarSeekTable)); }

    const std::vector<TArticleRow> headings = {heading("Adjectives", 1), heading("Be", 2), heading("Nothing yet", 3),
                                               heading("Can", 4)};
    QTemporaryDir dir;
    services::FakeShell shell;
    database::TODFObj table;
    TArticleIndex index{&table, kIndent};
};

TEST_F(ArticleIndex, HeadingsOpenIntoTheirEntriesAndCloseLeavingExactlyTheOtherRows)
{
    ASSERT_TRUE(index.Fill());
    ASSERT_EQ(index.Rows(), headings);
    ASSERT_TRUE(index.Fill()); // filled once
    EXPECT_EQ(index.Rows().size(), 4u);
    // The table is open only while it is read; Fill leaves it closed.
    EXPECT_FALSE(table.Active());

    // The last article, opened and closed.
    EXPECT_EQ(index.OpenArticle(3), 2);
    std::vector<TArticleRow> expected = headings;
    // Opening changes the heading's own level as well, and closing has to set it back to 1.
    expected[3].Level = 2;
    expected.push_back(entry("could", MakeLong(5, 'B')));
    expected.push_back(entry("can", MakeLong(9, ' '), 4));
    EXPECT_EQ(index.Rows(), expected);
    EXPECT_EQ(index.CloseArticle(3), 2);
    EXPECT_EQ(index.Rows(), headings);

    // Two open; the first closed: the second keeps its rows and their levels.
    ASSERT_EQ(index.OpenArticle(0), 3);
    // "Be" was row 1; the three entries opened above it moved it to row 4.
    ASSERT_EQ(index.OpenArticle(4), 3);
    EXPECT_EQ(index.CloseArticle(0), 3);
    // With those entries gone "Be" is row 1 again, still open at level 2.
    expected = {heading("Adjectives", 1),
                heading("Be", 2, 2),
                entry("am", 0),
                entry("is", 0),
                entry("was", MakeLong(7, ' '), 4),
                heading("Nothing yet", 3),
                heading("Can", 4)};
    EXPECT_EQ(index.Rows(), expected);

    // An article without entries opens into none; headings open only when closed and close
    // only when open; rows outside the list change nothing.
    EXPECT_EQ(index.OpenArticle(5), 0);
    // 0 means opened without entries and -1 means refused, so this heading still goes to level 2.
    EXPECT_EQ(index.Rows()[5].Level, 2);
    EXPECT_EQ(index.CloseArticle(5), 0);
    EXPECT_EQ(index.OpenArticle(1), -1);
    EXPECT_EQ(index.CloseArticle(0), -1);
    EXPECT_EQ(index.OpenArticle(2), -1);
    EXPECT_EQ(index.OpenArticle(-1), -1);
    // The list has seven rows, 0 to 6, so 7 is the first row past its end.
    EXPECT_EQ(index.CloseArticle(7), -1);
    EXPECT_EQ(index.Rows(), expected);
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(ArticleIndex, ChoosingARowOpensOrClosesHeadingsAndOnlyEntriesWithACodeNameAUnit)
{
    ASSERT_TRUE(index.Fill());
    EXPECT_EQ(index.Choose(0), TArticleChoice::Opened);
    // big|12, small|23C, "no bar here" (no code), then the heading "Be".
    const struct {
        int row;
        TArticleChoice choice;
    } cases[] = {{1, TArticleChoice::OpenUnit}, {2, TArticleChoice::OpenUnit}, {3, TArticleChoice::None},
                 {-1, TArticleChoice::None},    {99, TArticleChoice::None}};
    for (const auto& c : cases)
        EXPECT_EQ(index.Choose(c.row), c.choice) << c.row;
    // "23C" is unit 23, article 2: the letters count from A as 0.
    EXPECT_EQ(PlaceOfUnitCode(index.Rows()[2].Data), (TUnitPlace{23, 2}));
    EXPECT_EQ(index.Choose(0), TArticleChoice::Closed);
    EXPECT_EQ(index.Rows(), headings);
}

TEST_F(ArticleIndex, ATableThatDoesNotOpenIsReportedAndLeavesTheRowsAsTheyWere)
{
    ASSERT_TRUE(QFile::rename(path(), path() + QStringLiteral(".away")));
    // A failed Fill does not count as filled, so the call after the file is back reads the table.
    EXPECT_FALSE(index.Fill());
    EXPECT_TRUE(index.Empty());
    ASSERT_TRUE(QFile::rename(path() + QStringLiteral(".away"), path()));
    ASSERT_TRUE(index.Fill());

    ASSERT_TRUE(QFile::rename(path(), path() + QStringLiteral(".away")));
    // The headings are already in memory, but the entries are read from the table on opening, so
    // the missing file matters again.
    EXPECT_EQ(index.OpenArticle(0), -1);
    EXPECT_EQ(index.Choose(1), TArticleChoice::None);
    EXPECT_EQ(index.Rows(), headings);
    // One message for each failed attempt: Fill, OpenArticle and Choose.
    EXPECT_EQ(shell.shown, std::vector<QString>(3, QStringLiteral("Không mở được file cơ sở dữ liệu!")));
}

} // namespace
