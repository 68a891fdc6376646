// Formulas over real tables: every field type read as the formula sees it, references to other
// open tables, and the searches and replacements by formula.

#include "database/formula.h"
#include "database/odf_helpers.h"

#include "search_fixture.h"

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

// Row r takes entry r - 1. The tests count on the places: "cat" and "Cat" in rows 1 and 3 differ
// only in case, and row 4 is empty.
const char* const kNames[] = {"cat", "dog", "Cat", "", "bird", "ant", "cow", "eel", "fox", "gnu"};

// Each test works on its own freshly written table, so replacements made by one test can't reach
// another.
class FormulaTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("WORDS.odf");
        makeTable(path,
                  {{ftString, "NAME", 12}, {ftLongInt, "COUNT"}, {ftReal48, "PRICE", 0, 2},
                   {ftDouble, "RATE", 0, 3}, {ftDate, "BORN"}, {ftBoolean, "OK"},
                   {ftWideString, "VIET", 20}, {ftChar, "GRADE"}, {ftWord, "W"}},
                  10, [](TODFFile& t, int r) {
                      t.setFs("NAME", QByteArray(kNames[r - 1]));
                      // COUNT runs from -7 in row 1 to 20 in row 10 in steps of 3. It is never 0,
                      // but -1 in row 3 makes COUNT+1 zero there.
                      t.setFl("COUNT", r * 3 - 10);
                      t.setFr("PRICE", r * 1.5);
                      t.setFe("RATE", r / 4.0);
                      if (r != 4) t.setFd("BORN", TODFDate{std::uint16_t(2000 + r), 3, std::uint8_t(r)});
                      t.setFlog("OK", r % 2 == 0);
                      t.setFu("VIET", r == 1 ? QStringLiteral("Tiếng Việt") : QStringLiteral("x"));
                      t.setFc("GRADE", std::uint8_t('A' + r % 3));
                      t.setFw("W", std::uint16_t(r * 1000));
                  });
        table = std::make_unique<TODFFile>(path, kOdfReadWrite);
        ASSERT_EQ(table->odfState, 0);
    }

    // Parses the formula anew and evaluates it on the table's current record, so callers place the
    // table with Go first. The returned type tells which result to read: st for fvText, v for the
    // others.
    std::uint8_t eval(const QString& formula, double& v, QString& st)
    {
        auto f = ParseFormula(table.get(), formula);
        return f->GetValue(v, st);
    }

    // Members are destroyed in reverse order, so the table closes its file before the temporary
    // folder is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TODFFile> table;
};

} // namespace

TEST_F(FormulaTable, FieldTypesAsTheFormulaSeesThem)
{
    struct Row {
        const char* formula;
        std::uint32_t record;
        std::uint8_t type;
        double num;
        QString text;
    };
    // The expected day number comes from the library's own conversion, so the test doesn't depend
    // on which day counts as zero.
    const double born3 = *ODFDateToDateTime(TODFDate{2003, 3, 3});
    const Row rows[] = {
        {"NAME", 1, fvText, 0, "cat"},
        {"NAME=\"cat\"", 1, fvTruth, 1, {}},
        {"NAME=\"cat\"", 3, fvTruth, 0, {}},
        {"COUNT", 2, fvNumber, -4, {}},
        {"PRICE*2", 3, fvNumber, 9, {}},
        {"RATE", 2, fvNumber, 0.5, {}},
        {"BORN", 3, fvDate, born3, {}},
        {"BORN", 4, fvDate, 0, {}},             // no date: day 0, never an error
        {"YEAR(BORN)", 5, fvNumber, 2005, {}},
        {"DATESTR(BORN)", 3, fvText, 0, "03-03-2003"},
        {"OK", 2, fvNumber, 1, {}},
        {"VIET", 1, fvText, 0, "Tiếng Việt"},
        {"LEN(VIET)", 1, fvNumber, 10, {}},
        {"GRADE", 1, fvText, 0, "B"},
        {"W+1", 2, fvNumber, 2001, {}},
        {"words.COUNT", 2, fvNumber, -4, {}},    // its own name as prefix
        {"NOPE", 1, fvNumber, 0, {}},
        {"RECNO()*10+RECCOUNT()", 7, fvNumber, 80, {}},
    };
    for (const Row& r : rows) {
        table->Go(r.record);
        // Starting from -1 shows up a formula that returns without setting v, since several rows
        // expect 0.
        double v = -1;
        QString st;
        SCOPED_TRACE(r.formula);
        EXPECT_EQ(eval(QString::fromUtf8(r.formula), v, st), r.type);
        if (r.type == fvText) EXPECT_EQ(st, r.text);
        else EXPECT_DOUBLE_EQ(v, r.num);
    }
}

TEST_F(FormulaTable, PrefixesReachOtherOpenTables)
{
    const QString otherPath = dir.filePath("LESSON2.odf");
    makeTable(otherPath, {{ftString, "TITLE", 20}}, 1,
              [](TODFFile& t, int) { t.setFs("TITLE", "Bai mot"); });
    TODFFile other(otherPath, kOdfReadOnly);
    ASSERT_EQ(other.odfState, 0);
    const QString alias = other.AliasName(); // "A" and its slot
    ASSERT_NE(alias, QStringLiteral("A0"));
    double v = 0;
    QString st;
    // No Go is called on the other table: its single record is read as it stands after opening.
    EXPECT_EQ(eval(alias + ".TITLE", v, st), fvText);
    EXPECT_EQ(st, QStringLiteral("Bai mot"));
    // A prefix with digits that is not "A" and digits names a table by its file name.
    EXPECT_EQ(eval("lesson2.TITLE+\"!\"", v, st), fvText);
    EXPECT_EQ(st, QStringLiteral("Bai mot!"));
    EXPECT_EQ(eval("NOSUCHTABLE.TITLE", v, st), fvNumber);
    EXPECT_EQ(v, 0);
}

TEST_F(FormulaTable, ASearchOverAClosedTableReadsNothing)
{
    const QString otherPath = dir.filePath("LESSON3.odf");
    makeTable(otherPath, {{ftLongInt, "N"}}, 1, [](TODFFile& t, int) { t.setFl("N", 5); });
    auto other = std::make_unique<TODFFile>(otherPath, kOdfReadOnly);
    // The condition doesn't depend on the searched table, so while LESSON3 is open every record is
    // a hit. FindNext would then give 2, and the 0 below comes from the closing alone.
    EXPECT_EQ(table->Find("LESSON3.N=5"), 1u);
    other.reset(); // closed between Find and FindNext
    EXPECT_EQ(table->FindNext(), 0u);
}

TEST_F(FormulaTable, FindAndFindNext)
{
    // Row 4 is the first above zero: 4 * 3 - 10 = 2.
    EXPECT_EQ(table->Find("COUNT>0"), 4u); // counts -7, -4, -1, 2, 5 ...
    EXPECT_EQ(table->RecNo(), 4u);
    EXPECT_EQ(table->FindNext(), 5u);
    EXPECT_EQ(table->Find("NAME=\"Cat\""), 3u);
    EXPECT_EQ(table->FindNext(), 0u);
    // Once a search has run out, asking again gives 0 again instead of starting over from the top.
    EXPECT_EQ(table->FindNext(), 0u);
    EXPECT_EQ(table->Find("COUNT>1000"), 0u);
    EXPECT_EQ(table->Find("NAME"), 0u); // a text is never a hit
    EXPECT_EQ(table->Find("OK"), 2u);
    EXPECT_EQ(table->FindNext(), 4u);
    // Holds only if * binds tighter than +: 2+3*4 is 14, whereas (2+3)*4 would be 20 and nothing
    // would be found.
    EXPECT_EQ(table->Find("(2+3*4=14)&(RECNO()>8)"), 9u);
}

TEST_F(FormulaTable, FindReportsFormulaErrors)
{
    // The text has 8 characters; position 9, counted from 1, is just past its end, where the
    // closing bracket is missing.
    EXPECT_EQ(table->Find("COUNT>(1"), 0u);
    EXPECT_TRUE(table->LastError(true).startsWith("Syntax error at 9")) ;
    EXPECT_EQ(table->FindNext(), 0u);
    // Division by zero on the record where COUNT rounds to 0 stops the search.
    EXPECT_EQ(table->Find("7%(COUNT+1)>100"), 0u);
    EXPECT_TRUE(table->LastError(true).startsWith("Division by zero"));
    // An argument of the wrong kind on some records does not stop the search: the function's
    // value for it stands, and the place is reported.
    EXPECT_EQ(table->Find("LEN(IIF(COUNT>0,NAME,COUNT))=3"), 6u); // "ant"
    EXPECT_TRUE(table->LastError(true).startsWith("Wrong argument type at 5: LEN"));
    EXPECT_EQ(table->Replace("COUNT", "LEN(COUNT)+1", "RECNO()<3"), 2);
    EXPECT_TRUE(table->LastError(true).startsWith("Wrong argument type at 5: LEN"));
}

TEST(FormulaTableEmpty, FindOnAnEmptyTableFindsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("EMPTY.odf");
    makeTable(path, {{ftString, "NAME", 10}}, 0, nullptr);
    TODFFile t(path, kOdfReadWrite);
    // NAME="" holds for the zeroed buffer, but there is no record to find.
    EXPECT_EQ(t.Find("NAME=\"\""), 0u);
    EXPECT_EQ(t.FindNext(), 0u);
    // An empty condition selects every record, which here is none.
    EXPECT_EQ(t.Replace("NAME", "\"x\"", ""), 0);
}

TEST_F(FormulaTable, ReplaceCountsAndReportsProgress)
{
    std::vector<std::uint32_t> progress;
    table->OnProgress = [&](TODFFile*, std::uint32_t p) { progress.push_back(p); };
    // COUNT is -7, -4, -1, 2, 5, 8, 11, 14, 17, 20: four records above 9.
    EXPECT_EQ(table->Replace("COUNT", "COUNT*2+0.5", "COUNT>9"), 4);
    EXPECT_EQ(progress.size(), 10u);
    table->Flush();
    std::vector<int> counts;
    for (std::uint32_t p = 1; p <= 10; ++p) {
        table->Go(p);
        counts.push_back(table->fl("COUNT"));
    }
    // 22.5, 28.5 ... round to even.
    EXPECT_EQ(counts, (std::vector<int>{-7, -4, -1, 2, 5, 8, 22, 28, 34, 40}));

    // The count is of records that meet the condition, not of texts that change: row 4 is among
    // the five although its name stays empty.
    EXPECT_EQ(table->Replace("NAME", "UPPER(NAME)", "OK"), 5);
    EXPECT_EQ(column(*table, "NAME").mid(0, 4), (QStringList{"cat", "DOG", "Cat", ""}));
    EXPECT_EQ(table->Replace("OK", "COUNT>0", ""), 10);
    table->Go(1);
    EXPECT_FALSE(table->flog("OK"));
    table->Go(10);
    EXPECT_TRUE(table->flog("OK"));
    // The first number of the text lands in the second member of the date and the second number in
    // the third.
    EXPECT_EQ(table->Replace("BORN", "STRDATE(\"1/2/2020\")", "RECNO()=4"), 1);
    table->Go(4);
    EXPECT_EQ(table->fd("BORN"), (TODFDate{2020, 1, 2}));
    EXPECT_EQ(table->Replace("VIET", "\"mới\"", "RECNO()<3"), 2);
    table->Go(2);
    EXPECT_EQ(table->fu("VIET"), QStringLiteral("mới"));
}

TEST_F(FormulaTable, ReplaceRefusesWhatDoesNotFit)
{
    EXPECT_EQ(table->Replace("COUNT", "\"text\"", ""), 0);  // text into a number
    EXPECT_EQ(table->Replace("NAME", "COUNT", ""), 0);      // number into text
    // The same kind of value is accepted by a Boolean field, as the replacement of OK above shows.
    EXPECT_EQ(table->Replace("COUNT", "COUNT>1", ""), 0);   // truth value into a number
    EXPECT_EQ(table->Replace("NOFIELD", "1", ""), 0);
    EXPECT_EQ(table->Replace("COUNT", "1+", ""), 0);
    EXPECT_FALSE(table->LastError(true).isEmpty());
    // The read-write table is closed before the same file is opened again. The formula and the
    // empty condition below are both valid, so the 0 is due to the read-only mode.
    table.reset();
    TODFFile readOnly(path, kOdfReadOnly);
    EXPECT_EQ(readOnly.Replace("COUNT", "1", ""), 0);
}
