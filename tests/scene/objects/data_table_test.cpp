/*
 * Checks a table object that keeps typed columns and rows of text cells: its stored text form, its
 * cell and row operations, its property codes and the formula functions that work on it. Record
 * builds the bytes of one object, Read passes them through the scene's reader, and Cells flattens
 * the result into a string such as "7|Ann/3|Bob" for comparison. The second fixture puts a table
 * named T and a plain object into the scene and runs formulas against both through Eval. Row
 * numbers in the calls count from 1 with 0 meaning none or refused, while GetRowDatas and Cell
 * count from 0.
 */
#include "scene/objects/data_table_object.h"

#include "base/core/bytes.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;
// Ends the column line and each row in the stored form. A carriage return cannot do that there,
// because it ends the whole property.
const QString kEsc(QChar(27));

// An object record laid out byte by byte: no image, kind 43, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    // The length is given because the literal holds NUL bytes: without it the array would stop
    // after the first three bytes.
    QByteArray out("\xFF\xFF" "\x2B" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    // Low byte first: a text of 300 bytes has size 301, stored as 2D 01.
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

// Every cell of the table, row by row, cells joined by "|".
QString Cells(const TDGObjDataTable& table)
{
    // An empty table and a single row with one empty cell both come out as "", so tests that must
    // tell them apart also check the row count.
    QStringList rows;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.GetRowDatas(r)->CellCount(); ++c)
            cells << table.GetRowDatas(r)->Cell(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

class DataTableTest : public ::testing::Test {
protected:
    // The reader needs the kinds registered before it can build an object from its kind number.
    // The derived fixture inherits this, so it runs once for each of the two suites and
    // registering must bear being repeated.
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    // Gives null when the record is refused, so callers check the pointer before using it.
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }

    TDGScene scene;
};

TEST_F(DataTableTest, ReadsTheStoredExampleByteForByte)
{
    auto object = Read(Record("Name:T\rData:\\1=0:Score\\2=1:Name\x1B\\1=7.00\\2=Ann\x1B\r"));
    auto* table = dynamic_cast<TDGObjDataTable*>(object.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColCount(), 2);
    EXPECT_EQ(table->FColumns[0].FType, kDataNumberColumn);
    EXPECT_EQ(table->FColumns[1].FType, kDataTextColumn);
    EXPECT_EQ(table->FColumns[1].FName, QStringLiteral("Name"));
    EXPECT_EQ(Cells(*table), QStringLiteral("7.00|Ann"));
    // Written back the same: the 7 set as a number is "7.00".
    TDGObjDataTable fresh;
    // Here the lines end in a carriage return and line feed; GetText below gives the same table
    // with code 27 as the line end.
    fresh.SetTable(u"\\1=0:Score\\2=1:Name\r\n");
    fresh.AddNewRow();
    fresh.SetData(1, 1, {}, 7);
    // The column is found by name without regard to letter case: "name" finds "Name".
    fresh.SetData(u"name", 1, QStringLiteral("Ann"), 0);
    EXPECT_EQ(fresh.GetText(), QStringLiteral("\\1=0:Score\\2=1:Name") + kEsc + QStringLiteral("\\1=7.00\\2=Ann") + kEsc);
    EXPECT_TRUE(fresh.GetPropsText().endsWith(QStringLiteral("Data:") + fresh.GetText() + QLatin1Char('\r')));
}

TEST_F(DataTableTest, ReadsTablesAsStored)
{
    // A cell that a row does not mention gets its column's default, "0" for a number and empty for
    // text: "\2=Bob" alone reads as "0|Bob". Type 0, or a type with no digit, makes a number
    // column, and the 9 in the fifth row makes a text column.
    const struct {
        const char16_t* data; // the "Data:" value, 27 written as "~"
        int columns;
        const char16_t* types; // "n" number, "t" text per column
        const char16_t* cells;
    } cases[] = {
        {u"", 0, u"", u""},
        {u"\\1=0:Score\\2=1:Name~\\2=Bob~", 2, u"nt", u"0|Bob"},
        {u"\\1=0:A\\3=1:C~\\1=5~", 1, u"n", u"5"},             // reading stops at the missing 2
        {u"\\1=x:A~", 1, u"n", u""},                             // no digit: a number column
        {u"\\1=9:A\\2=1:B~\\2=b\\1=a\\7=z~~   ~\\1=c~", 2, u"tt", u"a|b/c|"}, // any order, blanks skipped
        {u"\\1=1:A\\2~", 1, u"t", u""},                          // a key without ":" adds no column
        {u"\\1=1:A~x=1~noequals~", 1, u"t", u"/"},               // unknown cell numbers ignored
    };
    for (const auto& c : cases) {
        QString data = QString::fromUtf16(c.data);
        data.replace(QLatin1Char('~'), kEsc);
        TDGObjDataTable table;
        table.SetPropText(QStringLiteral("Data"), data);
        SCOPED_TRACE(data.toStdString());
        ASSERT_EQ(table.GetColCount(), c.columns);
        QString types;
        for (const auto& column : table.FColumns)
            types += column.FType == kDataNumberColumn ? QLatin1Char('n') : QLatin1Char('t');
        EXPECT_EQ(types, QString::fromUtf16(c.types));
        EXPECT_EQ(Cells(table), QString::fromUtf16(c.cells));
    }
}

TEST_F(DataTableTest, EveryCellCharacterSurvivesTheStoredForm)
{
    // These include the characters the stored form uses for itself: the backslash that starts a
    // key, the equals sign, code 27 that ends a row, and code 1, which the escaping uses. Left as
    // they are, they could split a cell or be taken for an escape when read back.
    const QString cells[] = {
        QStringLiteral("a\r\nb"), QStringLiteral("back\\slash"), QStringLiteral("lone\rcr"),
        QStringLiteral("lone\nlf"), QStringLiteral("esc") + kEsc + QStringLiteral("x"),
        QStringLiteral("one") + QChar(1) + QStringLiteral("_^rne1"), QStringLiteral("\r\r\n\n") + QChar(1),
        QStringLiteral("a=b"), QString::fromUtf8("Tiếng Việt"),
    };
    TDGObjDataTable table;
    table.SetTable(u"\\1=1:Text\\2=0:N");
    for (const QString& cell : cells)
        table.SetData(1, table.AddNewRow(), cell, 0);
    // A raw line break would end the Data property early when the record is read.
    EXPECT_FALSE(table.GetText().contains(QLatin1Char('\r')) || table.GetText().contains(QLatin1Char('\n')));
    // Through the whole record, as a scene file keeps it.
    QByteArray record;
    ASSERT_TRUE(table.Write(record));
    auto copy = Read(record);
    auto* back = dynamic_cast<TDGObjDataTable*>(copy.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetRowCount(), int(std::size(cells)));
    for (int r = 0; r < back->GetRowCount(); ++r) {
        EXPECT_EQ(back->GetRowDatas(r)->Cell(0), cells[r]) << r;
        // The number column was not set in any row, so its default must come back as well.
        EXPECT_EQ(back->GetRowDatas(r)->Cell(1), QStringLiteral("0"));
    }
    // A bare code 1 of an older table is kept as it stands.
    EXPECT_EQ(UnescapeDataCell(QStringLiteral("a") + QChar(1) + QStringLiteral("x") + QChar(1)),
              QStringLiteral("a") + QChar(1) + QStringLiteral("x") + QChar(1));
}

TEST_F(DataTableTest, CellOperations)
{
    TDGObjDataTable table;
    // The last row has no line end and still counts.
    table.SetTable(u"\\1=0:Score\\2=1:Name\r\\1=abc\\2=abc\r\\1=7\\2=ANN");
    double number = -1;
    QString text = QStringLiteral("keep");
    // "abc" in a number column reads as 0, and the result is still a number. The text argument is
    // left untouched, which "keep" shows.
    EXPECT_EQ(table.GetData(1, 1, number, text), kValueNumber);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_EQ(table.GetData(u"NAME", 1, number, text), kValueText);
    EXPECT_EQ(text, QStringLiteral("abc"));
    // A column or row outside the table returns 0, which is neither of the two value kinds. Row 0
    // is outside, as rows start at 1.
    EXPECT_EQ(table.GetData(3, 1, number, text), 0);
    EXPECT_EQ(table.GetData(1, 0, number, text), 0);
    EXPECT_EQ(table.GetData(1, 3, number, text), 0);

    EXPECT_EQ(table.SetData(2, 2, {}, 5), 1); // a number on a text column stores the (empty) text
    // The column type decides which argument is stored: a number column ignores "x" and writes 2.5
    // as "2.50".
    EXPECT_EQ(table.SetData(1, 2, QStringLiteral("x"), 2.5), 1);
    EXPECT_EQ(Cells(table), QStringLiteral("abc|abc/2.50|"));
    EXPECT_EQ(table.SetData(1, 3, {}, 1), 0);
    // The result tells only whether the row exists: with a missing column it is still 1, though no
    // cell changes.
    EXPECT_EQ(table.SetData(9, 1, {}, 1), 1);
    EXPECT_EQ(Cells(table), QStringLiteral("abc|abc/2.50|"));

    table.SetData(2, 2, QStringLiteral("ANN"), 0);
    // IndexOf takes its column from 0, unlike GetData and SetData, but returns the row from 1,
    // with 0 for not found. Column 0 is Score here.
    EXPECT_EQ(table.IndexOf(0, u"abc"), 1); // "abc" and the cell "abc" both read 0
    EXPECT_EQ(table.IndexOf(1, u"ann"), 2);
    EXPECT_EQ(table.IndexOf(u"Name", u"ABC"), 1);
    EXPECT_EQ(table.IndexOf(5, u"x"), 0);
    EXPECT_EQ(table.IndexOf(u"missing", u"x"), 0);
    // Only A..Z fold: an accented capital is compared as it is.
    TDGObjDataTable accented;
    accented.SetTable(QString::fromUtf8("\\1=1:Ă\r"));
    // FindColumn also counts from 0, so its value for not found is -1.
    EXPECT_EQ(accented.FindColumn(QString::fromUtf8("ă")), -1);
    EXPECT_EQ(accented.FindColumn(QString::fromUtf8("Ă")), 0);
}

TEST_F(DataTableTest, RowsAddInsertAndDelete)
{
    TDGObjDataTable table;
    table.SetTable(u"\\1=0:N\\2=1:T\r");
    EXPECT_EQ(table.AddNewRow(), 1);
    // Adding or inserting a row also makes it the current row.
    EXPECT_EQ(table.FRow, 1);
    table.SetData(2, 1, QStringLiteral("a"), 0);
    table.SetData(2, table.AddNewRow(), QStringLiteral("b"), 0);
    table.SetData(2, table.AddNewRow(), QStringLiteral("c"), 0);
    EXPECT_EQ(table.InsertNewRowAt(1), 1);
    EXPECT_EQ(table.FRow, 1);
    EXPECT_EQ(Cells(table), QStringLiteral("0|/0|a/0|b/0|c"));
    // With four rows, places 1 to 5 are valid, 5 meaning after the last row. A refused place
    // leaves both the rows and the current row alone.
    for (int bad : {0, -1, 6, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(table.InsertNewRowAt(bad), 0) << bad;
        EXPECT_EQ(table.FRow, 1);
    }
    EXPECT_EQ(table.InsertNewRowAt(5), 5);
    EXPECT_EQ(table.GetRowCount(), 5);
    EXPECT_EQ(table.DeleteRow(0), 0);
    EXPECT_EQ(table.DeleteRow(1), 1);
    // Deleting does not move the current row: it stays 5 although four rows are left.
    EXPECT_EQ(table.FRow, 5);
    EXPECT_EQ(Cells(table), QStringLiteral("0|a/0|b/0|c/0|"));
    // Clears the rows only; the columns stay, so rows can be added again at once.
    table.ClearData();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetColCount(), 2);
    // A table without columns writes nothing, even with rows.
    TDGObjDataTable bare;
    bare.AddNewRow();
    EXPECT_EQ(bare.GetText(), QString());
}

TEST_F(DataTableTest, PropertyCodesAndCopy)
{
    TDGObjDataTable table;
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    // No row or column is chosen yet, so there is no cell to give. The whole text is still a text
    // value, only empty.
    EXPECT_EQ(table.GetValue(pcData, number, text, object), 0);
    EXPECT_EQ(table.GetValue(pcText, number, text, object), kValueText);
    EXPECT_TRUE(text.isEmpty());
    table.SetValue(pcText, 0, QStringLiteral("\\1=1:Name") + kEsc + QStringLiteral("\\1=Ann") + kEsc, nullptr);
    // The row is stored without a check against the table, which has one row at this point.
    table.SetValue(pcRow, 1.5, {}, nullptr); // halves to even: 2
    EXPECT_EQ(table.FRow, 2);
    table.SetValue(pcRow, 0.5, {}, nullptr);
    table.SetValue(pcRow, std::nan(""), {}, nullptr);
    EXPECT_EQ(table.FRow, 0);
    // Row and column together choose the cell that pcData reads and writes, both counted from 1.
    table.SetValue(pcRow, 1, {}, nullptr);
    table.SetValue(pcColumn, 1, {}, nullptr);
    EXPECT_EQ(table.GetValue(pcData, number, text, object), kValueText);
    EXPECT_EQ(text, QStringLiteral("Ann"));
    table.SetValue(pcData, 0, QStringLiteral("Bob"), nullptr);
    table.GetValue(pcRowCount, number, text, object);
    EXPECT_EQ(number, 1);
    table.GetValue(pcColCount, number, text, object);
    EXPECT_EQ(number, 1);

    TDGObjDataTable copy;
    copy.CopyFrom(table);
    EXPECT_EQ(copy.FStyle, kDataTableKindCode);
    EXPECT_EQ(copy.GetText(), table.GetText());
    // The copy takes the cells but not the current row, which starts again at 0.
    EXPECT_EQ(copy.FRow, 0);
    EXPECT_EQ(Cells(copy), QStringLiteral("Bob"));
}

TEST_F(DataTableTest, RefusesTruncatedRecords)
{
    const QByteArray whole = Record("Name:T\rData:\\1=0:A\x1B\\1=1\x1B\r");
    // Shows first that the whole record is accepted, so each null below comes from the cut alone.
    ASSERT_NE(Read(whole), nullptr);
    // Goes through every shorter length, from no bytes at all to a record that lacks just its
    // final NUL.
    for (int n = 0; n < whole.size(); ++n)
        EXPECT_EQ(Read(whole.left(n)), nullptr) << n;
    // Garbled tables read as far as they make sense, without failing the record.
    for (const char* data : {"\\", "\\1=", "\\1=:", "\\1=0:\x1B\\=\\\\\x1B\x01", "\\0=1:A\\1=\x1B", "\\\\\\1=\\\x1B"}) {
        auto object = Read(Record(QByteArray("Data:") + data + "\r"));
        ASSERT_NE(object, nullptr) << data;
        // The text is not compared: writing a table read from garbled input only has to complete.
        static_cast<TDGObjDataTable&>(*object).GetText();
    }
}

// ---- the formula functions ----

class DataTableFunctionsTest : public DataTableTest {
protected:
    void SetUp() override
    {
        auto t = std::make_unique<TDGObjDataTable>();
        t->FName = QStringLiteral("T");
        t->SetTable(u"\\1=0:Score\\2=1:Name\r\\1=7\\2=Ann\r\\1=3\\2=Bob\r\\1=7\\2=Cy\r");
        // Taken before the move, since the scene owns the table from the next line on.
        table = t.get();
        scene.AddObject(std::move(t));
        // An object of another kind, for calls that name something that is not a table.
        auto other = std::make_unique<TDGObjBase>();
        other->FName = QStringLiteral("Other");
        scene.AddObject(std::move(other));
    }
    // The formula's value as text: "n:<number>", "t:<text>" or "none".
    QString Eval(const char* text)
    {
        auto formula = TFormula::Parse(QString::fromUtf8(text));
        // Must come before the evaluation and needs the scene, where the objects the formula names
        // are found.
        formula->Prepare(scene);
        TFormulaValue value;
        const int kind = EvaluateFormula(&scene, nullptr, nullptr, *formula, value);
        if (kind == fkNumber)
            return QStringLiteral("n:") + QString::number(value.Number);
        if (kind == fkText)
            return QStringLiteral("t:") + value.Text;
        // Any other kind is shown with its number, so a wrong result can be read from the failure
        // message.
        return kind == fkNone ? QStringLiteral("none") : QStringLiteral("kind %1").arg(kind);
    }

    // Borrowed: the scene owns the table, and both live as long as the test.
    TDGObjDataTable* table = nullptr;
};

TEST_F(DataTableFunctionsTest, CallsGiveTheirResultsAndLeaveTheTable)
{
    // "none" means the call was well formed but there is no such cell, while a missing argument, a
    // text as row number or an object that is no table gives 0. Row 2.5 rounds to 2 and gives 3;
    // rounding up would give the 7 of row 3. Score 7 is in rows 1 and 3, and INDEXOF returns the
    // first. INDEXOF counts its column from 1, unlike the method IndexOf.
    const struct {
        const char* call;
        const char* result;
        const char16_t* after; // the cells after the call
    } cases[] = {
        {"GETTABLEDATA(T,1,1)", "n:7", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,\"name\",2)", "t:Bob", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,2,2)", "t:Bob", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,1,0)", "none", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,3,1)", "none", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,1,\"1\")", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,1)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(Other,1,1)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"GETTABLEDATA(T,1,2.5)", "n:3", u"7|Ann/3|Bob/7|Cy"}, // halves to even: row 2
        {"SETTABLEDATA(T,1,1,8)", "n:1", u"8.00|Ann/3|Bob/7|Cy"},
        {"SETTABLEDATA(T,\"Name\",1,\"Al\")", "n:1", u"7|Al/3|Bob/7|Cy"},
        {"SETTABLEDATA(T,2,1,5)", "n:1", u"7|/3|Bob/7|Cy"},
        {"SETTABLEDATA(T,1,4,5)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"SETTABLEDATA(Other,1,1,5)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATANEWROW(T)", "n:4", u"7|Ann/3|Bob/7|Cy/0|"},
        {"TABLEDATAINSERTROW(T,1)", "n:1", u"0|/7|Ann/3|Bob/7|Cy"},
        {"TABLEDATAINSERTROW(T,4)", "n:4", u"7|Ann/3|Bob/7|Cy/0|"},
        {"TABLEDATAINSERTROW(T,0)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATAINSERTROW(T,5)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATAINSERTROW(T,-1)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATAINSERTROW(T,\"2\")", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATAINSERTROW(Other,1)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATADELETEROW(T,0)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"TABLEDATADELETEROW(T,2)", "n:1", u"7|Ann/7|Cy"},
        {"TABLEDATACLEAR(T)", "n:0", u""},
        {"TABLEDATACLEAR(Other)", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(T,1,7)", "n:1", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(T,1,3)", "n:2", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(T,2,\"cy\")", "n:3", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(T,\"Name\",\"BOB\")", "n:2", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(T,\"Nope\",\"Bob\")", "n:0", u"7|Ann/3|Bob/7|Cy"},
        {"INDEXOF(Other,1,7)", "n:0", u"7|Ann/3|Bob/7|Cy"},
    };
    for (const auto& c : cases) {
        // Puts the table back before each call, so the rows do not depend on their order.
        table->SetTable(u"\\1=0:Score\\2=1:Name\r\\1=7\\2=Ann\r\\1=3\\2=Bob\r\\1=7\\2=Cy\r");
        EXPECT_EQ(Eval(c.call), QString::fromUtf8(c.result)) << c.call;
        EXPECT_EQ(Cells(*table), QString::fromUtf16(c.after)) << c.call;
        EXPECT_EQ(table->GetColCount(), 2) << c.call;
    }
}

TEST_F(DataTableFunctionsTest, AnIndexThatIsNoNumberInsertsNothing)
{
    // 10^400 is too large for a double and becomes infinite, with either sign tried. 2^40 is
    // finite but does not fit in a 32-bit int, and its low 32 bits are all zero, so the range has
    // to be checked before the conversion.
    for (const char* call : {"TABLEDATAINSERTROW(T,10^400)", "TABLEDATAINSERTROW(T,0-10^400)", "TABLEDATAINSERTROW(T,2^40)"}) {
        EXPECT_EQ(Eval(call), QStringLiteral("n:0")) << call;
        EXPECT_EQ(table->GetRowCount(), 3) << call;
    }
    // Adding still works after the refused calls, and the new row 4 shows that they left none
    // behind.
    EXPECT_EQ(Eval("TABLEDATANEWROW(T)"), QStringLiteral("n:4"));
    EXPECT_EQ(table->FRow, 4);
}

} // namespace
} // namespace lumora::scene
