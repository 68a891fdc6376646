// Formulas over numbers run as a program over plain doubles; every value, type and error must
// be the one the general evaluation gives. Each table of expressions is evaluated both ways
// on every record: over a table that hands its numbers out in one read (the number program)
// and over the same table read field by field (the general program), and against the token
// tree walked directly.

#include "database/formula.h"
#include "database/odf_helpers.h"

#include "search_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

// Number fields A, B, C (and the text field T, which only the general program can read).
class Numbers : public IFormulaTable {
public:
    Numbers(bool oneRead, std::vector<std::vector<double>> rows)
        : m_oneRead(oneRead), m_rows(std::move(rows)) {}

    int ResolveField(const QString& ref, IFormulaTable*&) override
    {
        static const char* const names[] = {"A", "B", "C", "T"};
        for (int i = 0; i < 4; ++i)
            if (ref.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    void FieldValue(int index, std::uint8_t& type, double& value, QString& text) override
    {
        ++fieldReads;
        if (index == 3) {
            type = fvText;
            value = 0;
            text = QStringLiteral("t");
            return;
        }
        type = fvNumber;
        value = m_rows[m_pos - 1][size_t(index)];
    }
    bool ReadNumbers(const int* indexes, int count, double* values) override
    {
        ++numberReads;
        if (!m_oneRead) return false;
        for (int i = 0; i < count; ++i) {
            if (indexes[i] == 3) return false;
            values[i] = m_rows[m_pos - 1][size_t(indexes[i])];
        }
        return true;
    }
    std::uint32_t Reccount() override { return std::uint32_t(m_rows.size()); }
    std::uint32_t RecNo() override { return m_pos; }
    void Go(std::uint32_t p) override { m_pos = p; }

    int fieldReads = 0;
    int numberReads = 0;

private:
    bool m_oneRead;
    std::vector<std::vector<double>> m_rows;
    std::uint32_t m_pos = 1;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::vector<double>> rows()
{
    return {
        {3, 4, 5},
        {0, 0, 0},
        {-2.5, 2.5, 1e-300},
        {7.5, -0.0, 3},
        {1e19, -1e19, 2},   // beyond 64-bit integers: the bitwise operators saturate
        {kInf, -kInf, 1},
        {kNaN, 1, kNaN},
        {0.1, 0.2, 0.3},    // sums that are not exact
        {-7, 2, -1},
        {5e-324, 1e-310, -0.0}, // subnormal: halving rounds, the same either way
    };
}

// Formulas the number program takes: numbers, number fields, every operator it does in place.
const char* const kNumberFormulas[] = {
    "A", "7", "-A", "!A", "A+B", "A-B-C", "A*B", "A/B", "A/0", "B/A", "((A*B)-C)/2+B*3",
    "2+3*4", "10-2-3", "2*3+A", "A+2*3", "A+1+2", "(1+2)*(A-B)", "A*(B+(C-(A*2)))",
    "A&B", "A|B|C", "A@C", "A!B", "!0", "6&3|8@1", "-(2+3)*!1",
    "A>B", "A<B", "A=B", "A#B", "A>=B", "A<=B", "A+B=C", "(A>B)+1", "(A>B)&(B<C)",
    "(A>0)&(B>0)|(C=0)", "(A>B)@(B>C)", "(A>B)|(C<A)", "(1>0)&(A>B)", "(A>B)&1", "(A=A)|(B#B)",
    "(A>B)&((B>C)|(C>A))", "1+1=2", "(1>2)=0", "A=A", "A#A", "C>=C", "(A>B)>(B>C)",
    "A*B*C/A/B/C", "(((A)))", "A-(B-(C-(A-(B-C))))", "0.1+0.2=0.3", "A+B+C=0.6",
    "NOSUCH+A", "NOSUCHFUNC(1)*A", "-5+A", "3*-A", "- - A", "A/B/0*C",
    "(A+B)*(A-B)-(A*A-B*B)", "(A>1)*(B>1)*(C>1)", "1/3*3", "A*0.5", "1e3",
    "A/2", "A/0.25", "A/-8", "A/3", "(A+B)/4/2", "A/1e-300", "A/(1+1)",
};

// Formulas it leaves to the general program (texts, functions, "%", ":").
const char* const kGeneralFormulas[] = {
    "A%2", "A:0", "T+\"x\"", "T=\"t\"", "LEN(T)+A", "IIF(A>B,A,B)", "SUM(A)", "RECNO()*A",
    "INT(A)+B", "A+\"x\"", "\"a\"<\"b\"", "",
};

bool sameNumber(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0; // -0 and 0 apart
}

struct Result {
    std::uint8_t type;
    double num;
    QString text;
    QString error;
};

Result evaluate(TODFFormula& f)
{
    Result r{};
    r.type = f.GetValue(r.num, r.text);
    r.error = f.ErrorText();
    return r;
}

void expectSame(const Result& a, const Result& b)
{
    EXPECT_EQ(a.type, b.type);
    EXPECT_TRUE(sameNumber(a.num, b.num)) << a.num << " vs " << b.num;
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.error, b.error);
}

} // namespace

TEST(FormulaNumbers, NumberProgramGivesWhatTheGeneralOneGives)
{
    Numbers fast(true, rows()), general(false, rows());
    for (const char* text : kNumberFormulas) {
        auto f1 = ParseFormula(&fast, QString::fromLatin1(text));
        auto f2 = ParseFormula(&general, QString::fromLatin1(text));
        for (std::uint32_t r = 1; r <= fast.Reccount(); ++r) {
            SCOPED_TRACE(::testing::Message() << text << " on record " << r);
            fast.Go(r);
            general.Go(r);
            fast.fieldReads = 0;
            const Result a = evaluate(*f1);
            const Result b = evaluate(*f2);
            expectSame(a, b);
            // The tree walked directly agrees too.
            TODFToken tree(&general, 0, ttkNumber, QString(), opNone,
                           ParseFormula(&general, QString::fromLatin1(text)));
            Result c{};
            c.type = tree.GetValue(c.num, c.text);
            EXPECT_EQ(a.type, c.type);
            EXPECT_TRUE(sameNumber(a.num, c.num));
            // The number program read the fields in one go, none of them one by one.
            EXPECT_EQ(fast.fieldReads, 0);
        }
    }
}

TEST(FormulaNumbers, OtherFormulasKeepTheGeneralProgram)
{
    Numbers fast(true, rows()), general(false, rows());
    for (const char* text : kGeneralFormulas) {
        auto f1 = ParseFormula(&fast, QString::fromLatin1(text));
        auto f2 = ParseFormula(&general, QString::fromLatin1(text));
        for (std::uint32_t r = 1; r <= fast.Reccount(); ++r) {
            SCOPED_TRACE(::testing::Message() << text << " on record " << r);
            fast.Go(r);
            general.Go(r);
            fast.numberReads = 0;
            expectSame(evaluate(*f1), evaluate(*f2));
            EXPECT_EQ(fast.numberReads, 0);
        }
    }
}

// A table that cannot hand out its fields as numbers (here: a field that reads as a text)
// sends the formula back to the general program, with the general program's values.
TEST(FormulaNumbers, AFieldThatIsNoNumberFallsBack)
{
    Numbers t(true, rows());
    auto f = ParseFormula(&t, "(A>B)+T");
    // T is resolved as field 3, which ReadNumbers refuses: every evaluation is the general one.
    double v = 0;
    QString st;
    for (std::uint32_t r = 1; r <= 2; ++r) {
        t.Go(r);
        EXPECT_EQ(f->GetValue(v, st), fvText); // joining: the truth value adds no characters
        EXPECT_EQ(st, QStringLiteral("t"));
    }
    EXPECT_GT(t.fieldReads, 0);
}

TEST(FormulaNumbers, NumberEntryPoint)
{
    Numbers t(true, rows());
    double v = -1;
    EXPECT_EQ(ParseFormula(&t, "A*B")->GetNumber(v), fvNumber);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(ParseFormula(&t, "A<B")->GetNumber(v), fvTruth);
    EXPECT_EQ(v, 1);
    // A text result gives its type and no number; failures are reported as by GetValue.
    EXPECT_EQ(ParseFormula(&t, "T+\"x\"")->GetNumber(v), fvText);
    EXPECT_EQ(v, 0);
    auto f = ParseFormula(&t, "A%0");
    EXPECT_EQ(f->GetNumber(v), fvNone);
    EXPECT_TRUE(f->EvaluationFailed());
    EXPECT_TRUE(f->ErrorText().contains("Division by zero")) << f->ErrorText().toStdString();
    EXPECT_EQ(ParseFormula(&t, "(")->GetNumber(v), fvNone);
}

// Over a table file: every number field type, read straight from the record, against the
// general evaluation (the token tree) on every record, before and after an edit.
TEST(FormulaNumbers, OverATableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NUMBERS.odf");
    makeTable(path,
              {{ftByte, "BY"}, {ftWord, "W"}, {ftSmallInt, "SI"}, {ftLongInt, "LI"},
               {ftReal48, "R6", 0, 2}, {ftDouble, "D"}, {ftBoolean, "OK"}, {ftChar, "CH"},
               {ftString, "NAME", 8}, {ftDate, "BORN"}},
              12, [](TODFFile& t, int r) {
                  t.setFb("BY", std::uint8_t(r * 20));
                  t.setFw("W", std::uint16_t(r * 6000));
                  t.setFi("SI", std::int16_t(r * -3000 + 7));
                  t.setFl("LI", r * 123457 - 700000);
                  t.setFr("R6", r * 1.25 - 4);
                  t.setFe("D", r % 4 == 0 ? 0.0 : 1.0 / r);
                  t.setFlog("OK", r % 3 == 0);
                  t.setFc("CH", std::uint8_t('A' + r));
                  t.setFs("NAME", QByteArray("n") + QByteArray::number(r));
                  t.setFd("BORN", TODFDate{std::uint16_t(2000 + r), 1, 2});
              });
    const char* const formulas[] = {
        "BY+W*SI", "(LI>0)&(BY>100)", "R6*D-LI/W", "OK|SI", "LI:7", "(R6>=0)=(D#0)",
        "BY@W!SI", "D/0+R6", "CH+1", "NAME+\"x\"", "BORN+1", "(BY>W)+(LI<SI)+(OK=1)",
        "NOSUCH*3+BY",
    };
    // A read-only table keeps no copy of the record for writing back: same values.
    for (const std::uint16_t mode : {kOdfReadWrite, kOdfReadOnly}) {
        TODFFile table(path, mode);
        ASSERT_EQ(table.odfState, 0);
        for (const char* text : formulas) {
            auto f = ParseFormula(&table, QString::fromLatin1(text));
            for (int pass = 0; pass < 2; ++pass) {
                for (std::uint32_t r = 1; r <= table.Reccount(); ++r) {
                    SCOPED_TRACE(::testing::Message() << text << " on record " << r << " pass " << pass);
                    table.Go(r);
                    if (pass == 1) table.setFl("LI", std::int32_t(r) * -99); // a pending edit is read
                    const Result a = evaluate(*f);
                    TODFToken tree(nullptr, 0, ttkNumber, QString(), opNone,
                                   ParseFormula(&table, QString::fromLatin1(text)));
                    Result b{};
                    b.type = tree.GetValue(b.num, b.text);
                    EXPECT_EQ(a.type, b.type);
                    EXPECT_TRUE(sameNumber(a.num, b.num)) << a.num << " vs " << b.num;
                    EXPECT_EQ(a.text, b.text);
                }
            }
        }
    }
}
