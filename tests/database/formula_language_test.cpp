// The formula language on a small in-memory table: tables of (formula, record, expected).

#include "database/formula.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <map>
#include <variant>

using namespace lumora::database;

namespace {

// A field value of the in-memory table: a number, a text or a date (day number).
struct Cell {
    // The type tells which member counts: num for numbers and dates, text for texts. The factories
    // below leave the other one at 0 or empty.
    std::uint8_t type = fvNumber;
    double num = 0;
    QString text;
};
Cell N(double v) { return Cell{fvNumber, v, {}}; }
Cell T(const QString& s) { return Cell{fvText, 0, s}; }
// A date is held as its Julian day less a fixed offset. For 1 January 1970 that is 2440588 -
// 2415019 = 25569. Date() must subtract the same offset, or date cases fail.
Cell D(int y, int m, int d) { return Cell{fvDate, double(QDate(y, m, d).toJulianDay() - 2415019), {}}; }

// Records are numbered from 1 and fields from 0, so each read takes row m_pos - 1. The table
// starts on record 1, which formulas read when a test never calls Go.
class MemTable : public IFormulaTable {
public:
    MemTable(QStringList names, std::vector<std::vector<Cell>> rows)
        : m_names(std::move(names)), m_rows(std::move(rows)) {}

    // The table parameter goes in as the table to search and may come out as another one; the
    // returned index belongs to whichever it then points to. "A3.WORD" with A3 registered switches
    // to that table and returns 0. An unknown prefix is cut off too, but the search stays in the
    // table passed in.
    int ResolveField(const QString& ref, IFormulaTable*& table) override
    {
        QString name = ref;
        const qsizetype dot = ref.indexOf(QLatin1Char('.'));
        // A dot in first place is no prefix: such a reference is looked up whole, dot included, as
        // is one without a dot (-1).
        if (dot >= 1) {
            // The prefix is upper-cased before the lookup, so the keys of others must be in upper
            // case to be found.
            const QString prefix = ref.left(dot).toUpper();
            auto it = others.find(prefix);
            if (it != others.end()) table = it->second;
            name = ref.mid(dot + 1);
        }
        // The search runs over the table chosen above, not over this object. The cast is
        // unchecked, so whatever is passed in must be a MemTable.
        auto* t = static_cast<MemTable*>(table);
        for (int i = 0; i < t->m_names.size(); ++i)
            if (t->m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        // -1 means an unknown name; FieldsAndPrefixes expects such a name to evaluate as the
        // number 0.
        return -1;
    }
    void FieldValue(int index, std::uint8_t& type, double& value, QString& text) override
    {
        ++reads;
        // A row may be shorter than the list of names: a column past its end reads as the number
        // 0, and the text is cleared so that nothing from an earlier read stays in it.
        if (m_pos == 0 || index >= int(m_rows[m_pos - 1].size())) {
            type = fvNumber;
            value = 0;
            text.clear();
            return;
        }
        const Cell& c = m_rows[m_pos - 1][size_t(index)];
        type = c.type;
        value = c.num;
        text = c.text;
    }
    std::uint32_t Reccount() override { return std::uint32_t(m_rows.size()); }
    std::uint32_t RecNo() override { return m_pos; }
    void Go(std::uint32_t p) override
    {
        // A position outside 1..Reccount() is ignored and the current record stays, so m_pos
        // remains usable as a row number.
        if (p >= 1 && p <= m_rows.size()) m_pos = p;
    }

    // Tables reachable by prefix. The pointers are not owned, so each table must outlive the
    // formulas that refer to it.
    std::map<QString, MemTable*> others;
    int reads = 0;

private:
    QStringList m_names;
    std::vector<std::vector<Cell>> m_rows;
    std::uint32_t m_pos = 1;
};

// The rows are picked for the cases below: "cat" and "Cat" differ only in case, one name is empty,
// and COUNT covers positive, zero and negative. COUNT adds up to 18 and PRICE to 111.25, so
// changing a row changes expected values in several tests.
MemTable makeWords()
{
    return MemTable({"NAME", "COUNT", "PRICE", "BORN"},
                    {
                        {T("cat"), N(7), N(2.5), D(2024, 3, 5)},
                        {T("dog"), N(3), N(10), D(1999, 12, 31)},
                        {T("Cat"), N(12), N(-1.25), D(2000, 2, 29)},
                        {T(""), N(0), N(0), D(2026, 12, 31)},
                        {T("bird"), N(-4), N(100), D(1970, 1, 1)},
                    });
}

struct Expect {
    std::uint8_t type;
    double num;
    QString text;
};
Expect Num(double v) { return {fvNumber, v, {}}; }
// A truth value travels in the number, as 1 or 0, under its own type, so Truth(true) and Num(1) do
// not match each other.
Expect Truth(bool b) { return {fvTruth, b ? 1.0 : 0.0, {}}; }
Expect Txt(const QString& s) { return {fvText, 0, s}; }
Expect Date(int y, int m, int d) { return {fvDate, double(QDate(y, m, d).toJulianDay() - 2415019), {}}; }
// For this type check() compares the type alone; the 0 and the empty text are not looked at.
Expect None() { return {fvNone, 0, {}}; }

struct Case {
    const char* formula;
    std::uint32_t record;
    Expect expect;
};

// Evaluates one case on its record and compares type and value. It uses EXPECT, not ASSERT, so a
// failing case does not keep the rest of its table from running.
void check(MemTable& table, const Case& c)
{
    // The position is set before evaluation because fields and RECNO() read the current record.
    table.Go(c.record);
    auto f = ParseFormula(&table, QString::fromUtf8(c.formula));
    // A start value that no case expects, so an evaluation that forgets to write its number shows
    // up as a mismatch.
    double v = -12345;
    QString st;
    const std::uint8_t type = f->GetValue(v, st);
    // Built after GetValue, so that the trace carries the message the evaluation left and not just
    // parse errors.
    SCOPED_TRACE(testing::Message() << "formula " << c.formula << " on record " << c.record
                                    << " error: " << f->ErrorText().toStdString());
    EXPECT_EQ(type, c.expect.type);
    if (c.expect.type == fvText) {
        EXPECT_EQ(st, c.expect.text);
    } else if (c.expect.type != fvNone) {
        // The tolerance is for results such as ARCSIN(0.5) against pi / 6, which need not agree to
        // the last bit.
        EXPECT_NEAR(v, c.expect.num, 1e-9);
    }
}

} // namespace

TEST(FormulaLanguage, OperatorsAndPrecedence)
{
    MemTable t = makeWords();
    // Several rows pin rules that differ from C. "7/0" gives back the left value 7, while
    // ErrorsNameThePlace expects "7%0" to fail. "%" ranks with "-", so "10-6%4" is 4 % 4 = 0 and
    // not 10 - 2 = 8. ":" divides and cuts towards zero: -7:2 is -3. "6!3" is the bitwise
    // complement of 3, which is -4.
    const Case cases[] = {
        {"10-2-3", 1, Num(5)},
        {"2*3+4", 1, Num(10)},
        {"2+3*4", 1, Num(14)},
        {"2*3*4", 1, Num(24)},
        {"2-3*4+5", 1, Num(-5)},
        {"3*4+2", 1, Num(14)},
        {"24/2/3", 1, Num(4)},
        {"1+8/2*3", 1, Num(13)},
        {"(2+3)*4", 1, Num(20)},
        {"((((1+1))))*(2)", 1, Num(4)},
        {"7/0", 1, Num(7)},
        {"7%3", 1, Num(1)},
        {"7.6%3", 1, Num(2)},      // rounded first: 8 % 3
        {"7:2", 1, Num(3)},
        {"-7:2", 1, Num(-3)},
        {"10-6%4", 1, Num(0)},     // left to right: (10-6)%4
        {"6&3", 1, Num(2)},
        {"6|3", 1, Num(7)},
        {"6@3", 1, Num(5)},
        {"6!3", 1, Num(-4)},       // not of the right value, the left one dropped
        {"!0", 1, Num(-1)},
        {"-5+2", 1, Num(-3)},
        {"3*-2", 1, Num(-6)},
        {"-(2+3)", 1, Num(-5)},
        {"- - 4", 1, Num(4)},
        {"2>1", 1, Truth(true)},
        {"2<1", 1, Truth(false)},
        {"2>=2", 1, Truth(true)},
        {"2<=1", 1, Truth(false)},
        {"2#2", 1, Truth(false)},
        {"1+1=2", 1, Truth(true)},
        {"2^3", 1, Num(0)},        // "^" is part of an operand: the unknown name 2^3
        {"1 2 + 3", 1, Num(15)},   // spaces outside texts are dropped
        {"0.5+.25", 1, Num(0.75)},
        {"123456789012345678901234567890*0+1", 1, Num(1)}, // long numbers are fine
        {"\"ab\"+\"cd\"", 1, Txt("abcd")},
        {"\"a b\"+' c d'", 1, Txt("a bcd")},   // single quotes do not keep spaces
        {"LEN('a b')", 1, Num(2)},
        {"LEN(\"a b\")", 1, Num(3)},
        {"' x '=\"x\"", 1, Truth(true)},
        {"'it\"s a'", 1, Txt("it\"sa")},      // a text ends at its own kind of quote
        {"\"it's a\"", 1, Txt("it's a")},
        {"\"don't\"", 1, Txt("don't")},
        {"'say \"hi\"'", 1, Txt("say\"hi\"")},
        {"\"abc\"=\"abc\"", 1, Truth(true)},
        {"\"abc\">\"abd\"", 1, Truth(false)},
        {"\"b\">\"a\"", 1, Truth(true)},
        {"\"B\"<\"a\"", 1, Truth(true)},   // by character codes
        {"\"abc\"-1", 1, None()},
        {"\"abc\"=1", 1, None()},
        {"", 1, None()},
    };
    for (const Case& c : cases) check(t, c);
}

TEST(FormulaLanguage, FieldsAndPrefixes)
{
    MemTable t = makeWords();
    // Declared in the test's own scope because t keeps only its address, and every check() below
    // may read through it.
    MemTable other({"WORD"}, {{T("xin chào")}});
    // Two prefixes lead to the same table, so A3.WORD and LESSON2.WORD must read the same field.
    t.others["A3"] = &other;
    t.others["LESSON2"] = &other;
    // Unknown fields and unknown functions count as the number 0 and raise no failure:
    // "NOSUCHFUNC(1,2)+4" is 0 + 4. SUM goes over all records whatever the current one is, so from
    // record 2 it still gives 18.
    const Case cases[] = {
        {"NAME=\"cat\"", 1, Truth(true)},
        {"NAME=\"cat\"", 3, Truth(false)},       // case counts
        {"name=\"Cat\"", 3, Truth(true)},        // field names ignore case
        {"NAME>\"c\"", 2, Truth(true)},
        {"COUNT*2>10", 1, Truth(true)},
        {"COUNT*2>10", 2, Truth(false)},
        {"((COUNT*PRICE)-COUNT)/2+PRICE*3", 1, Num(((7 * 2.5) - 7) / 2 + 2.5 * 3)},
        {"NOSUCH", 1, Num(0)},
        {"NOSUCH+1", 1, Num(1)},
        {"NOSUCHFUNC(1,2)+4", 1, Num(4)},
        {"BORN", 1, Date(2024, 3, 5)},
        {"A3.WORD", 1, Txt("xin chào")},
        {"LESSON2.WORD+\"!\"", 1, Txt("xin chào!")},
        {"A3.NOSUCH", 1, Num(0)},
        {"AVERYLONGFIELDNAMETHATGOESONANDON", 1, Num(0)},
        {"RECNO()", 4, Num(4)},
        {"RECCOUNT()", 1, Num(5)},
        {"SUM(COUNT)", 2, Num(7 + 3 + 12 + 0 - 4)},
    };
    for (const Case& c : cases) check(t, c);
}

TEST(FormulaLanguage, SumReturnsToThePosition)
{
    // SUM has to visit every record and then go back. Starting on record 3, the result is 111.25 +
    // 3 = 114.25; had SUM left the table on record 5, RECNO() would make it 116.25.
    MemTable t = makeWords();
    t.Go(3);
    auto f = ParseFormula(&t, "SUM(PRICE)+RECNO()");
    double v = 0;
    QString st;
    EXPECT_EQ(f->GetValue(v, st), fvNumber);
    EXPECT_DOUBLE_EQ(v, 2.5 + 10 - 1.25 + 0 + 100 + 3);
    EXPECT_EQ(t.RecNo(), 3u);
}

TEST(FormulaLanguage, Functions)
{
    MemTable t = makeWords();
    // Computed, because the standard library promises no pi constant in cmath.
    const double pi = std::acos(-1.0);
    // Rows worth knowing before changing a function: ROUND takes halves to the even neighbour (2.5
    // to 2, 3.5 to 4). BIN keeps the low eight bits, so 256 gives all zeros. REPLACE writes over
    // the target and keeps its length: "XYZ" at 3 in "abcd" gives "abXY", and a position outside
    // the text changes nothing. A wrong number of arguments gives no value at all.
    const Case cases[] = {
        {"INT(-2.7)", 1, Num(-2)},
        {"ROUND(2.5)", 1, Num(2)},
        {"ROUND(3.5)", 1, Num(4)},
        {"ROUND(-2.5)", 1, Num(-2)},
        {"round(PRICE)", 1, Num(2)},
        {"SIN(0)", 1, Num(0)},
        {"COS(0)", 1, Num(1)},
        {"TAN(0)", 1, Num(0)},
        {"COTAN(0)", 1, Num(0)},
        {"ABS(-3)", 1, Num(3)},
        {"PI()", 1, Num(pi)},
        {"ARCTAN(1)", 1, Num(pi / 4)},
        {"ARCSIN(0.5)", 1, Num(pi / 6)},
        {"ARCCOS(0.5)", 1, Num(pi / 3)},
        {"ARCCOS(-0.5)", 1, Num(2 * pi / 3)},
        {"ARCCOS(0)", 1, Num(pi / 2)},
        {"ARCSIN(2)", 1, None()},
        {"SQR(-3)", 1, Num(9)},
        {"SQRT(16)", 1, Num(4)},
        {"SQRT(-1)", 1, None()},
        {"LN(1)", 1, Num(0)},
        {"LN(0)", 1, None()},
        {"RADIAN(180)", 1, Num(pi)},
        {"LEFT(\"abcdef\",3)", 1, Txt("abc")},
        {"LEFT(\"abc\",0)", 1, Txt("")},
        {"LEFT(\"abc\",\"x\")", 1, None()},
        {"RIGHT(\"abc\",5)", 1, Txt("abc")},
        {"RIGHT(\"abcdef\",2)", 1, Txt("ef")},
        {"SUBSTR(\"abcdef\",2,3)", 1, Txt("bcd")},
        {"SUBSTR(\"abcdef\",0,2)", 1, Txt("ab")},
        {"SUBSTR(\"abcdef\",9,2)", 1, Txt("")},
        {"AT(\"banana\",\"an\")", 1, Num(2)},
        {"RAT(\"banana\",\"an\")", 1, Num(4)},
        {"AT(\"banana\",\"x\")", 1, Num(0)},
        {"HEX(255)", 1, Txt("000000FF")},
        {"HEX(-1)", 1, Txt("FFFFFFFF")},
        {"BIN(5)", 1, Txt("00000101")},
        {"BIN(256)", 1, Txt("00000000")},
        {"IIF(1,\"a\",\"b\")", 1, Txt("a")},
        {"IIF(0,1,2)", 1, Num(2)},
        {"IIF(COUNT>5,\"many\",\"few\")", 2, Txt("few")},
        {"IIF(1,2)", 1, None()},
        {"LEN(\"Tiếng\")", 1, Num(5)},
        {"LEN(5)", 1, Num(0)},
        {"LEN(NAME)", 5, Num(4)},
        {"SPACE(3)+\"x\"", 1, Txt("   x")},
        {"SPACE(-1)", 1, Txt("")},
        {"SPACE(\"a\")", 1, Txt("")},
        {"REPLICATE(\"ab\",3)", 1, Txt("ababab")},
        {"REPLICATE(\"ab\",0)", 1, Txt("")},
        {"REPLICATE(\"ab\",1000000000000)", 1, None()},
        {"UPPER(\"tiếng việt\")", 1, Txt("TIẾNG VIỆT")},
        {"LOWER(\"ĐÂY\")", 1, Txt("đây")},
        {"VUPPER(\"ơ\")", 1, Txt("Ơ")},
        {"UPPER(5)", 1, None()},
        {"REPLACE(\"XY\",\"abcd\",3)", 1, Txt("abXY")},
        {"REPLACE(\"XYZ\",\"abcd\",3)", 1, Txt("abXY")},
        {"REPLACE(\"XY\",\"abcd\",9)", 1, Txt("abcd")},
        {"REPLACE(\"XY\",\"abcd\",0)", 1, Txt("abcd")},
        {"REPLACE(\"XY\",\"abcd\",-1)", 1, Txt("abcd")},
        {"REPLACE(\"XY\",\"abcd\",4)", 1, Txt("abcX")},
        {"STR(12.9)", 1, Txt("12")},
        {"STR(-12.9,5)", 1, Txt("-12")},
        {"STR(2.5,0,2)", 1, Txt("2.5")},
        {"STR(1/3,0,2)", 1, Txt("0.333333333333333")},
        {"STR(100000000000000000000,0,2)", 1, Txt("1E+20")},
        {"STR(100000000000000000000,0,4)", 1, Txt("1E+0020")},
        {"1e20", 1, Num(0)}, // not a number: an unknown field name
        {"STR(1)+\"a\"", 1, Txt("1a")},
        {"VAL(\"12.5\")", 1, Num(12.5)},
        {"VAL(\"abc\")", 1, Num(0)},
        {"VAL(3)", 1, None()},
        {"LTRIM(\"  a \")", 1, Txt("a ")},
        {"RTRIM(\"  a \")", 1, Txt("  a")},
        {"TRIM(\"  a \")", 1, Txt("a")},
        {"TRIM(3)", 1, Txt("")},
        {"STRVCHANGE(\"x\")", 1, Txt("x")},
        {"STRACHANGE(4)", 1, Num(4)},
        {"DATESTR(BORN)", 1, Txt("03-05-2024")},
        {"DATESTR(5)", 1, Txt("")},
        {"STRDATE(\"3/5/1999\")", 1, Date(1999, 3, 5)},
        {"STRDATE(\"3-5-2024\")", 1, {fvDate, 0, {}}},
        {"DAY(BORN)", 1, Num(5)},
        {"MONTH(BORN)", 1, Num(3)},
        {"YEAR(BORN)", 1, Num(2024)},
        {"DOW(BORN)", 1, Num(3)},   // 5 March 2024 was a Tuesday
        {"DOW(BORN)", 5, Num(5)},   // 1 January 1970 was a Thursday
        {"DAY(7)", 1, Num(0)},
        {"DOWNAME(1)", 1, Txt("Sunday")},
        {"DOWNAME(8)", 1, Txt("")},
        {"DOWVNAME(1)", 1, Txt("Chủ nhật")},
        {"DOWVNAME(7)", 1, Txt("Thứ Bảy")},
        {"MONTHNAME(12)", 1, Txt("December")},
        {"VMONTHNAME(11)", 1, Txt("Tháng Mười Một")},
        {"VMONTHNAME(1)", 1, Txt("Tháng Giêng")},
        {"VMONTHNAME(13)", 1, Txt("")},
        {"SIN(1,2)", 1, None()},
        {"PI(1)", 1, None()},
        {"STR()", 1, None()},
    };
    for (const Case& c : cases) check(t, c);
}

TEST(FormulaLanguage, TodayAndTwoDigitYears)
{
    MemTable t = makeWords();
    const QDate today = QDate::currentDate();
    // Integer division drops the last two digits, for example 2031 / 100 * 100 = 2000. A two-digit
    // year is expected in the current century, so 24 becomes century + 24.
    const int century = today.year() / 100 * 100;
    const Case cases[] = {
        {"TODAY()", 1, Date(today.year(), today.month(), today.day())},
        {"STRDATE(\"3/5/24\")", 1, Date(century + 24, 3, 5)},
        {"YEAR(TODAY())", 1, Num(today.year())},
    };
    for (const Case& c : cases) check(t, c);
}

// Formulas that do not parse or fail while evaluating: type 0, a message with the place,
// and never a crash.
TEST(FormulaLanguage, ErrorsNameThePlace)
{
    MemTable t = makeWords();
    struct ErrorCase {
        const char* formula;
        const char* message;
    };
    // Places count characters from 1. A failing operator is named by its own place: in "1+7:0" the
    // ":" is the fourth character. Input that ends too early is reported one past its end, so
    // "((1" gives 4. An unclosed text or a malformed number is reported where it starts.
    const ErrorCase cases[] = {
        {"7%0", "Division by zero at 2"},
        {"1+7:0", "Division by zero at 4"},
        {"((1", "Syntax error at 4"},
        {")", "Syntax error at 1"},
        {"1+", "Syntax error at 3"},
        {"1+*2", "Syntax error at 3"},
        {"\"abc", "Syntax error at 1"},
        {"LEFT(\"a\",", "Syntax error at 10"},
        {"(1)(2)", "Syntax error at 4"},
        {"1.2.3", "Syntax error at 1"},
        {"STRDATE(\"2/30/2024\")", "Invalid date at 1"},
        {"1+STRDATE(\"13/1/2024\")", "Invalid date at 3"},
    };
    for (const ErrorCase& c : cases) {
        auto f = ParseFormula(&t, QString::fromUtf8(c.formula));
        // Preset to something other than 0, so the check below proves that a failed evaluation
        // writes 0 and does not leave the caller's number standing.
        double v = 99;
        QString st = "x";
        EXPECT_EQ(f->GetValue(v, st), fvNone) << c.formula;
        EXPECT_EQ(v, 0) << c.formula;
        // Only the beginning is compared, so a message may carry more detail after the place.
        EXPECT_TRUE(f->ErrorText().startsWith(QLatin1String(c.message)))
            << c.formula << " gave " << f->ErrorText().toStdString();
    }
}

// An argument of a kind the function does not take: the function's own value for it stands,
// the evaluation goes on, and the message names the first such argument's place.
TEST(FormulaLanguage, WrongArgumentKindsNameThePlace)
{
    MemTable t = makeWords();
    // The place is that of the argument, not of the function: in "1+LEN(COUNT)" it is 7, where
    // COUNT starts. In the row with LEFT and UPPER both arguments are wrong and only the first is
    // named. The rows with an empty message show accepted mixtures: a truth value serves as a
    // number, so SIN(COUNT>1) is sin(1), and a text condition makes IIF take its last argument.
    const struct {
        const char* formula;
        Expect expect;
        const char* message; // empty: no message
    } cases[] = {
        {"LEFT(5,1)", None(), "Wrong argument type at 6: LEFT argument 1"},
        {"1+LEN(COUNT)", Num(1), "Wrong argument type at 7: LEN argument 1"},
        {"SPACE(NAME)+\"x\"", Txt("x"), "Wrong argument type at 7: SPACE argument 1"},
        {"YEAR(COUNT)", Num(0), "Wrong argument type at 6: YEAR argument 1"},
        {"SUBSTR(NAME,\"2\",1)", None(), "Wrong argument type at 13: SUBSTR argument 2"},
        {"LEN(LEFT(1,1))+LEN(UPPER(2))", Num(0), "Wrong argument type at 10: LEFT argument 1"},
        {"SUM(LEN(COUNT))", Num(0), "Wrong argument type at 9: LEN argument 1"},
        {"STR(COUNT,\"w\")", Txt("7"), ""},
        {"LEN(NAME)+YEAR(BORN)+SIN(COUNT>1)+IIF(NAME,1,2)", Num(3 + 2024 + std::sin(1.0) + 2), ""},
    };
    for (const auto& c : cases) {
        check(t, {c.formula, 1, c.expect});
        t.Go(1);
        // Parsed again because check() keeps its formula to itself, and the message has to be read
        // from the object that was evaluated.
        auto f = ParseFormula(&t, QString::fromUtf8(c.formula));
        double v = 0;
        QString st;
        f->GetValue(v, st);
        EXPECT_EQ(f->ErrorText(), QString::fromUtf8(c.message)) << c.formula;
        // A wrong argument kind leaves a message but does not count as a failed evaluation, so
        // callers cannot use a non-empty ErrorText() as the sign of failure.
        EXPECT_FALSE(f->EvaluationFailed()) << c.formula;
    }
    // The message lasts until the next evaluation.
    auto f = ParseFormula(&t, "LEN(IIF(COUNT>5,NAME,COUNT))");
    double v = 0;
    QString st;
    t.Go(2); // COUNT 3: LEN of a number
    // The same formula object is evaluated twice. IIF decides which kind LEN receives, so the
    // mismatch depends on the record and cannot be settled when parsing.
    f->GetValue(v, st);
    EXPECT_FALSE(f->ErrorText().isEmpty());
    t.Go(1); // COUNT 7: LEN of a text
    EXPECT_EQ(f->GetValue(v, st), fvNumber);
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(f->ErrorText().isEmpty());
}

TEST(FormulaLanguage, NestingIsLimitedNotFatal)
{
    MemTable t = makeWords();
    // Forty-nine nested groups must still parse and evaluate.
    const QString ok = QString(49, '(') + "1" + QString(49, ')');
    auto f1 = ParseFormula(&t, ok);
    double v = 0;
    QString st;
    EXPECT_EQ(f1->GetValue(v, st), fvNumber);
    EXPECT_EQ(v, 1);
    // Whatever parses at the limit also evaluates: calls, products and groups in every level.
    const struct {
        QString text;
        double value;
    } atLimit[] = {
        {QString("ABS(2*").repeated(49) + "1" + QString(")").repeated(49), std::pow(2.0, 49)},
        {QString("(1+1*").repeated(49) + "1" + QString(")").repeated(49), 50},
        {QString("IIF(1,2*").repeated(49) + "1" + QString(",0)").repeated(49), std::pow(2.0, 49)},
        {QString("-(1*").repeated(25) + "1" + QString(")").repeated(25), -1},
    };
    for (const auto& c : atLimit) {
        auto f = ParseFormula(&t, c.text);
        // Stops here on a parse error, so that a parser limit set too low is not mistaken for an
        // evaluation problem.
        ASSERT_FALSE(f->HasParseError()) << f->ErrorText().toStdString();
        EXPECT_EQ(f->GetValue(v, st), fvNumber) << f->ErrorText().toStdString();
        EXPECT_EQ(v, c.value);
    }

    for (const QString& deep : {QString(100000, '(') + "1" + QString(100000, ')'),
                                QString(100000, '-') + "1", QString(100000, '!') + "1",
                                QString(5000, 'L') + "(" + QString("LEFT(").repeated(5000)}) {
        // Parsing itself has to stop early: recursion that followed 100000 levels down could
        // exhaust the stack. The last input also lacks its closing brackets, yet the nesting must
        // be what is reported.
        auto f = ParseFormula(&t, deep);
        EXPECT_TRUE(f->HasParseError());
        EXPECT_TRUE(f->ErrorText().contains("nested too deeply")) << f->ErrorText().toStdString();
        EXPECT_EQ(f->GetValue(v, st), fvNone);
    }
}

TEST(FormulaLanguage, ParsedOnceEvaluatedPerRecord)
{
    MemTable t = makeWords();
    // Parsed outside the loop: moving the table must be enough for the same formula to give the
    // new record's value. COUNT is 7, 3, 12, 0, -4, which gives 1, 0, 1, 0, 0.
    auto f = ParseFormula(&t, "COUNT>5");
    std::vector<double> got;
    for (std::uint32_t r = 1; r <= 5; ++r) {
        t.Go(r);
        double v = 0;
        QString st;
        ASSERT_EQ(f->GetValue(v, st), fvTruth);
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<double>{1, 0, 1, 0, 0}));
    // The tree mirrors the source: COUNT (field 1) followed by ">" and the number 5.
    ASSERT_EQ(f->Count(), 2);
    // The items below are dereferenced without a null check, which the asserted count of 2 allows.
    EXPECT_EQ(f->GetItems(0)->ttkType, ttkField);
    EXPECT_EQ(f->GetItems(0)->ttkValue, 1);
    // An operator is stored with the operand on its left, so ">" belongs to COUNT and not to the
    // 5.
    EXPECT_EQ(f->GetItems(0)->ttkOperator, opGreater);
    EXPECT_EQ(f->GetItems(1)->ttkType, ttkNumber);
    // An index past the last item gives a null pointer.
    EXPECT_EQ(f->GetItems(2), nullptr);
    // Pins the number of function names; adding or removing a function means changing this figure
    // too.
    EXPECT_EQ(FormulaFunctionNames().size(), 52u);
}

// Random byte soup: every formula parses or fails, and evaluates without a crash.
TEST(FormulaLanguage, RandomInputNeverCrashes)
{
    MemTable t = makeWords();
    // Weighted towards operators, brackets and quotes, with the letters of NAME, COUNT, LEFT and
    // IIF, so that some strings come close to real formulas.
    const QString alphabet = QStringLiteral("()\"',+-*/%:^&|!@><=#0123456789.ANMECOUNTLEFTIIF ");
    // A fixed seed makes every run produce the same strings, so a crash can be repeated.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 4000; ++round) {
        QString s;
        // Unsigned overflow wraps by definition, which the generator relies on. The upper 16 bits
        // are used because the low bits of such a generator repeat quickly. Lengths run from 0 to
        // 39, so empty formulas occur as well.
        const int len = int((seed = seed * 1103515245u + 12345u) >> 16) % 40;
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += alphabet[int((seed >> 16) % alphabet.size())];
        }
        auto f = ParseFormula(&t, s);
        double v = 0;
        QString st;
        const std::uint8_t type = f->GetValue(v, st);
        // The result cannot be known for random input, so only the type is held to the five known
        // ones; fvNone covers strings that do not parse.
        EXPECT_TRUE(type == fvNone || type == fvNumber || type == fvText || type == fvDate ||
                    type == fvTruth);
    }
}

// A formula runs as a flat program; a token over the same tree walks it. Both must agree.
TEST(FormulaLanguage, ProgramAndTreeAgree)
{
    MemTable t = makeWords();
    const char* const formulas[] = {
        "10-2-3", "2+3*4", "((COUNT*PRICE)-COUNT)/2+PRICE*3", "-(2+3)*!1", "NAME+\"x\"=\"catx\"",
        "IIF(COUNT>5,LEFT(NAME,2),STR(COUNT))", "SUM(COUNT)*2+RECNO()", "7/0+\"a\"", "DATESTR(BORN)",
        "REPLACE(\"XY\",UPPER(NAME),2)", "NOSUCH(1)+NOSUCHFIELD", "LEN(SPACE(COUNT))", "PI()>3",
        "\"b\">\"a\"", "6&3|8@1", "", "SIN()", "YEAR(BORN)-1900:7",
        // An operator with a constant or a field on its right, over every kind of left value.
        "BORN+1", "BORN>BORN-1", "BORN-BORN", "(COUNT>5)+1", "(COUNT>5)&1", "COUNT&3|PRICE@COUNT",
        "5!COUNT", "NAME+NAME", "NAME>NAME", "COUNT>NAME", "NAME=COUNT", "COUNT/0", "COUNT%0",
        "COUNT:2", "NOSUCHFIELD*2", "NAME*2", "PRICE=2.5", "PRICE>=COUNT", "PRICE<=COUNT#1",
        "(1>2)=0", "LEN(NAME)*COUNT", "IIF(1,NAME,2)+NAME", "-COUNT*PRICE",
    };
    // All five records are used because COUNT is positive, zero and negative across them and NAME
    // is once empty, which sends the same formula down different paths.
    for (std::uint32_t r = 1; r <= 5; ++r) {
        for (const char* text : formulas) {
            // Set again for every formula, so each one starts on record r whatever the previous
            // one did with the position.
            t.Go(r);
            auto program = ParseFormula(&t, QString::fromUtf8(text));
            double v1 = 0, v2 = 0;
            QString s1, s2;
            const std::uint8_t t1 = program->GetValue(v1, s1);
            // The token takes ownership of the formula given to it, hence a second parse: the
            // first one stays free to run as a program. The 0 and ttkNumber are only placeholders
            // here, since the value comes from the nested formula.
            TODFToken tree(&t, 0, ttkNumber, QString(), opNone, ParseFormula(&t, QString::fromUtf8(text)));
            const std::uint8_t t2 = tree.GetValue(v2, s2);
            SCOPED_TRACE(testing::Message() << text << " on record " << r);
            EXPECT_EQ(t1, t2);
            // Exact equality, with no tolerance: both ways must do the same operations in the same
            // order, not merely come close.
            EXPECT_EQ(v1, v2);
            EXPECT_EQ(s1, s2);
        }
    }
}

// A formula nested by hand far beyond what the parser makes fails, it does not overflow.
TEST(FormulaLanguage, HandBuiltNestingIsLimited)
{
    MemTable t = makeWords();
    auto f = std::make_unique<TODFFormula>();
    // The innermost formula is the plain number 1, so without a limit the whole nest would
    // evaluate to 1.
    f->Add(std::make_unique<TODFToken>(&t, 1, ttkNumber, QString(), opNone));
    for (int i = 0; i < 3000; ++i) {
        auto outer = std::make_unique<TODFFormula>();
        // Each round hands the formula so far to a token inside a new one, adding one level. The
        // parser is not involved, so its own limit cannot help and evaluation has to count the
        // depth itself.
        outer->Add(std::make_unique<TODFToken>(&t, 0, ttkNumber, QString(), opNone, std::move(f)));
        // The move above left f empty; it now takes over the new outermost formula for the next
        // round.
        f = std::move(outer);
    }
    double v = 0;
    QString st;
    EXPECT_EQ(f->GetValue(v, st), fvNone);
    EXPECT_TRUE(f->ErrorText().contains("nested too deeply"));
    // Walking the tree from a token must stop at the limit as well. f is moved away here, so its
    // error text had to be read before.
    TODFToken token(&t, 0, ttkNumber, QString(), opNone, std::move(f));
    EXPECT_EQ(token.GetValue(v, st), fvNone);
}
