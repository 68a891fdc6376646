#include "database/formula.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lumora::database {

namespace {

// Thrown inside the evaluator only; GetValue turns it into type 0 and a message.
struct FormulaFailure {
    QString message;
};

constexpr int kMaxNesting = 50;
// Levels of the token tree a parsed formula can reach: at each of its kMaxNesting levels a
// call adds its argument group and a product chain its own group. Hand-built formulas
// deeper than this fail instead of recursing without end.
constexpr int kMaxTreeDepth = 8 * kMaxNesting + 16;
// Texts built by REPLICATE and SPACE are capped so that a formula cannot exhaust memory.
constexpr qint64 kMaxTextLength = 16 * 1024 * 1024;

enum Fn : std::uint8_t {
    fnINT, fnROUND, fnSUM, fnRECCOUNT, fnSIN, fnCOS, fnTAN, fnCOTAN, fnABS, fnPI, fnARCTAN,
    fnARCSIN, fnARCCOS, fnSQR, fnSQRT, fnLN, fnRADIAN, fnLEFT, fnRIGHT, fnIIF, fnLEN, fnSPACE,
    fnREPLICATE, fnUPPER, fnLOWER, fnHEX, fnBIN, fnAT, fnRAT, fnSUBSTR, fnREPLACE, fnSTR, fnVAL,
    fnLTRIM, fnRTRIM, fnTRIM, fnRECNO, fnSTRVCHANGE, fnSTRACHANGE, fnVUPPER, fnVLOWER, fnTODAY,
    fnDATESTR, fnSTRDATE, fnDAY, fnMONTH, fnYEAR, fnDOW, fnDOWNAME, fnDOWVNAME, fnMONTHNAME,
    fnVMONTHNAME, fnCount
};

const char* const kFunctionNames[] = {
    "INT", "ROUND", "SUM", "RECCOUNT", "SIN", "COS", "TAN", "COTAN", "ABS", "PI", "ARCTAN",
    "ARCSIN", "ARCCOS", "SQR", "SQRT", "LN", "RADIAN", "LEFT", "RIGHT", "IIF", "LEN", "SPACE",
    "REPLICATE", "UPPER", "LOWER", "HEX", "BIN", "AT", "RAT", "SUBSTR", "REPLACE", "STR", "VAL",
    "LTRIM", "RTRIM", "TRIM", "RECNO", "STRVCHANGE", "STRACHANGE", "VUPPER", "VLOWER", "TODAY",
    "DATESTR", "STRDATE", "DAY", "MONTH", "YEAR", "DOW", "DOWNAME", "DOWVNAME", "MONTHNAME",
    "VMONTHNAME",
};
static_assert(sizeof(kFunctionNames) / sizeof(kFunctionNames[0]) == fnCount);
static_assert(fnCount == 52);

// Number of arguments each function takes: exact count, or STR's one to three.
int minArgs(int fn)
{
    switch (fn) {
    case fnRECCOUNT: case fnPI: case fnRECNO: case fnTODAY: return 0;
    case fnLEFT: case fnRIGHT: case fnREPLICATE: case fnAT: case fnRAT: return 2;
    case fnIIF: case fnSUBSTR: case fnREPLACE: return 3;
    default: return 1;
    }
}
int maxArgs(int fn) { return fn == fnSTR ? 3 : minArgs(fn); }

// The kinds of value each function takes, one letter per argument: N a number (dates and
// truth values included), T a text, D a date, A anything.
const char* const kArgumentKinds[] = {
    "N", "N", "A", "", "N", "N", "N", "N", "N", "", "N",                 // INT .. ARCTAN
    "N", "N", "N", "N", "N", "N", "TN", "TN", "AAA", "T", "N",           // ARCSIN .. SPACE
    "TN", "T", "T", "N", "N", "TT", "TT", "TNN", "TTN", "NAN", "T",      // REPLICATE .. VAL
    "T", "T", "T", "", "A", "A", "T", "T", "",                           // LTRIM .. TODAY
    "D", "T", "D", "D", "D", "D", "N", "N", "N",                         // DATESTR .. MONTHNAME
    "N",                                                                 // VMONTHNAME
};
static_assert(sizeof(kArgumentKinds) / sizeof(kArgumentKinds[0]) == fnCount);

int functionIndex(const QString& name)
{
    for (int i = 0; i < fnCount; ++i)
        if (name.compare(QLatin1String(kFunctionNames[i]), Qt::CaseInsensitive) == 0) {
            // ASCII case only: a name with non-ASCII letters never matches a built-in.
            bool ascii = true;
            for (QChar c : name)
                if (c.unicode() > 127) ascii = false;
            if (ascii) return i;
        }
    return -1;
}

// ---- numbers ----

// Round to the nearest integer, halves to even, saturating instead of overflowing.
inline std::int64_t toInt(double v)
{
    // A whole number in range (a truth value, a count) is itself: no rounding call.
    if (v > -9.0e18 && v < 9.0e18) {
        const auto whole = static_cast<std::int64_t>(v);
        if (static_cast<double>(whole) == v) return whole;
    }
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}


QString truncatedText(double v)
{
    if (!std::isfinite(v)) return QString::number(toInt(v));
    const double t = std::trunc(v);
    if (std::fabs(t) < 9.2e18) return QString::number(static_cast<qint64>(t));
    return QString::number(t, 'f', 0);
}

// The general number format with `precision` significant digits: the shortest of fixed and
// scientific notation, no trailing zeros; the exponent has at least `expDigits` digits.
QString generalFormat(double v, int precision, int expDigits)
{
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'e', precision - 1); // d.ddddde+XX
    const int ePos = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(ePos + 1).toInt();
    if (exponent >= precision || exponent < -5) {
        QString mant = s.left(ePos);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
            if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
        }
        QString e = QString::number(std::abs(exponent));
        expDigits = std::clamp(expDigits, 0, 4);
        while (e.size() < expDigits) e.prepend(QLatin1Char('0'));
        return mant + QLatin1String(exponent < 0 ? "E-" : "E+") + e;
    }
    QString f = QString::number(v, 'f', std::max(0, precision - 1 - exponent));
    if (f.contains(QLatin1Char('.'))) {
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        if (f.endsWith(QLatin1Char('.'))) f.chop(1);
    }
    return f;
}

// ---- dates ----

constexpr qint64 kJulianOf18991230 = 2415019;

double dateToDays(const QDate& d) { return double(d.toJulianDay() - kJulianOf18991230); }

QDate daysToDate(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return {};
    return QDate::fromJulianDay(qint64(std::floor(days)) + kJulianOf18991230);
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// ---- texts ----

QString leftStr(const QString& s, std::int64_t n)
{
    if (n <= 0) return {};
    return n >= s.size() ? s : s.left(qsizetype(n));
}
QString rightStr(const QString& s, std::int64_t n)
{
    if (n <= 0) return {};
    return n >= s.size() ? s : s.right(qsizetype(n));
}
QString subStr(const QString& s, std::int64_t start, std::int64_t count)
{
    if (start < 1) start = 1;
    if (count < 1 || start > s.size()) return {};
    return s.mid(qsizetype(start - 1), qsizetype(std::min<std::int64_t>(count, s.size())));
}
// Target with its characters from position index on overwritten by those of source; the
// length stays that of target. A position outside the target changes nothing.
QString overwriteStr(const QString& source, QString target, std::int64_t index)
{
    if (index < 1 || index > target.size()) return target;
    for (qsizetype k = 0; k < source.size(); ++k) {
        const std::int64_t pos = index + k;
        if (pos > target.size()) break;
        target[qsizetype(pos - 1)] = source[k];
    }
    return target;
}
QString repeatChecked(const QString& s, std::int64_t n, int pos)
{
    if (n <= 0 || s.isEmpty()) return {};
    if (n > kMaxTextLength / s.size())
        throw FormulaFailure{QStringLiteral("Text too long at %1").arg(pos)};
    return s.repeated(qsizetype(n));
}
QString trimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 32) ++i;
    return s.mid(i);
}
QString trimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= 32) --n;
    return s.left(n);
}

const char16_t* const kDowNames[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kDowVNames[] = {u"Chủ nhật", u"Thứ Hai", u"Thứ Ba", u"Thứ Tư",
                                      u"Thứ Năm", u"Thứ Sáu", u"Thứ Bảy"};
const char16_t* const kMonthNames[] = {u"January", u"February", u"March", u"April",
                                       u"May", u"June", u"July", u"August",
                                       u"September", u"October", u"November", u"December"};
const char16_t* const kVMonthNames[] = {
    u"Tháng Giêng", u"Tháng Hai", u"Tháng Ba", u"Tháng Tư", u"Tháng Năm", u"Tháng Sáu",
    u"Tháng Bảy", u"Tháng Tám", u"Tháng Chín", u"Tháng Mười", u"Tháng Mười Một",
    u"Tháng Mười Hai"};

// One evaluated value.
struct Val {
    std::uint8_t type = fvNone;
    double num = 0;
    QString text;
};

bool isNumeric(std::uint8_t t) { return t == fvNumber || t == fvDate || t == fvTruth; }

// Where the evaluation running on this thread keeps the message of the first argument of a
// wrong type (none while a token is evaluated on its own). Such an argument is no failure:
// the function gives the value it gives for it, and the message names the place.
thread_local QString* t_argumentNote = nullptr;

class ArgumentNoteSink {
public:
    explicit ArgumentNoteSink(QString* note) : m_previous(t_argumentNote) { t_argumentNote = note; }
    ~ArgumentNoteSink() { t_argumentNote = m_previous; }
    ArgumentNoteSink(const ArgumentNoteSink&) = delete;
    ArgumentNoteSink& operator=(const ArgumentNoteSink&) = delete;

private:
    QString* m_previous;
};

bool fitsKind(char kind, std::uint8_t type)
{
    switch (kind) {
    case 'N': return isNumeric(type);
    case 'T': return type == fvText;
    case 'D': return type == fvDate;
    default: return true;
    }
}

// Notes the first argument of `t` (function fn) whose value is not of the kind it takes.
void checkArguments(const TODFToken& t, int fn, const Val* a, int argc)
{
    if (!t_argumentNote || !t_argumentNote->isEmpty()) return;
    const char* kinds = kArgumentKinds[fn];
    for (int i = 0; i < argc && kinds[i] != 0; ++i) {
        if (fitsKind(kinds[i], a[i].type)) continue;
        const TODFToken* arg = t.ttkChildExpr ? t.ttkChildExpr->GetItems(i) : nullptr;
        *t_argumentNote = QStringLiteral("Wrong argument type at %1: %2 argument %3")
                              .arg(arg ? arg->ttkPos : t.ttkPos)
                              .arg(QLatin1String(kFunctionNames[fn]))
                              .arg(i + 1);
        return;
    }
}

Val number(double v) { return Val{fvNumber, v, {}}; }
Val textVal(QString s) { return Val{fvText, 0, std::move(s)}; }
Val none() { return Val{}; }
// A numeric result that left the real numbers (a domain error) is no value.
Val checkedNumber(double v) { return std::isfinite(v) ? number(v) : none(); }

} // namespace

// ======================================================================================
// Evaluation
//
// A parsed formula is also laid out once as a flat program in postfix order (operands are
// pushed, an operator combines the two values on top, a function takes its arguments from
// the top), which the evaluation per record runs without walking the tree. SUM, which
// evaluates its argument once per record, runs its argument's tree.

struct FormulaStep {
    // NumberOp and FieldOp are a Number or Field operand fused with the Combine after it
    // (the right side of an operator is most often a constant or a field).
    enum Kind : std::uint8_t { Number, Text, Field, None, Combine, Call, Sum, NumberOp, FieldOp } kind = None;
    std::uint8_t op = 0;
    std::uint8_t argc = 0;
    int fn = 0;
    int pos = 0;
    double num = 0;
    int field = -1;
    TODFToken* token = nullptr;
};

// The program over plain doubles of a formula that holds only numbers, fields and the
// operators that combine two numbers in place (see NumberCompiler).
//
// It keeps the running value in one variable (the accumulator); the left side of an operator
// whose right side is a group waits on a small stack. Every operand, field or constant, is a
// slot of `values`: the fields first (filled by one ReadNumbers call per table at each
// evaluation), then the constants.
struct NumberStep {
    std::uint8_t code = 0;  // kLoad, kPushLoad, kWithSlot + operator, kWithStack + operator
    std::uint32_t slot = 0; // the operand's slot in `values`
};
struct NumberReads {
    IFormulaTable* table = nullptr;
    std::vector<int> fields; // field indexes there, read into values[first ..]
    int first = 0;
};
struct NumberProgram {
    std::vector<NumberStep> steps;
    std::vector<NumberReads> reads;
    std::vector<double> values;
    std::vector<double> stack;
    std::uint8_t type = fvNumber; // the type of every result (fvNumber or fvTruth)
    bool usable = false;
};

// The flat program of a formula and the value stack it runs on (kept between evaluations).
struct TFormulaCode {
    std::vector<FormulaStep> program;
    std::vector<Val> stack;
    NumberProgram numbers;
    bool compiled = false;
    bool hasCalls = false; // the program calls functions
};

class FormulaEvaluator {
public:
    // Results go to `out`, which the hot loops reuse instead of making new values.
    static void evalList(TODFFormula& f, int depth, Val& out);
    static void evalToken(TODFToken& t, int depth, Val& out);
    static Val evalFunction(TODFToken& t, int depth);
    // A function on its evaluated arguments (every function but SUM).
    static Val apply(TODFToken& t, int fn, Val* args, int argc);
    static void compile(TODFFormula& f, std::vector<FormulaStep>& out, int& depth, int& maxDepth, int level = 0);
    static void compileToken(TODFToken& t, std::vector<FormulaStep>& out, int& depth, int& maxDepth, int level);
    // Runs the flat program; the result is left in the bottom slot of the value stack.
    static void run(TODFFormula& f);
    // Lays out the program over doubles when the formula allows one (numbers.usable).
    static void compileNumbers(TODFFormula& f, NumberProgram& out);
    // Runs it: false when a table could not give its fields as numbers (the general program
    // must run instead).
    static bool runNumbers(NumberProgram& p, double& result);
    // Lays out the general program (and the one over doubles) on first use.
    static void prepare(TODFFormula& f);
    static std::vector<std::unique_ptr<TODFToken>>& items(TODFFormula& f) { return f.FList; }
    static void combine(Val& acc, std::uint8_t op, Val& right, int pos);
    static Val value(TODFToken& t, int depth)
    {
        Val v;
        evalToken(t, depth, v);
        return v;
    }
};

void FormulaEvaluator::combine(Val& acc, std::uint8_t op, Val& right, int pos)
{
    const bool lt = acc.type == fvText;
    const bool rt = right.type == fvText;
    if (op >= opGreater && op <= opLessEq) {
        bool r = false;
        if (lt && rt) {
            const int c = QString::compare(acc.text, right.text, Qt::CaseSensitive);
            switch (op) {
            case opGreater: r = c > 0; break;
            case opLess: r = c < 0; break;
            case opEqual: r = c == 0; break;
            case opNotEqual: r = c != 0; break;
            case opGreaterEq: r = c >= 0; break;
            default: r = c <= 0; break;
            }
        } else if (lt || rt) {
            // A text compared with a number has no truth value.
            acc = none();
            return;
        } else {
            const double a = acc.num, b = right.num;
            switch (op) {
            case opGreater: r = a > b; break;
            case opLess: r = a < b; break;
            case opEqual: r = a == b; break;
            case opNotEqual: r = a != b; break;
            case opGreaterEq: r = a >= b; break;
            default: r = a <= b; break;
            }
        }
        acc.type = fvTruth;
        acc.num = r ? 1 : 0;
        acc.text.clear();
        return;
    }
    if (op == opAdd && rt) {
        // Joining: a left side that is not text contributes no characters.
        if (!lt) acc.text.clear();
        acc.text += right.text;
        acc.type = fvText;
        acc.num = 0;
        return;
    }
    if (op == opCaret) return;
    if (lt || rt) {
        // Arithmetic on a text is no value.
        acc = none();
        return;
    }
    const double a = acc.num, b = right.num;
    double r = a;
    switch (op) {
    case opAdd: r = a + b; break;
    case opSub: r = a - b; break;
    case opMul: r = a * b; break;
    case opDiv: r = b == 0 ? a : a / b; break;
    case opMod:
    case opIntDiv: {
        const std::int64_t x = toInt(a), y = toInt(b);
        if (y == 0) throw FormulaFailure{QStringLiteral("Division by zero at %1").arg(pos)};
        if (y == -1) r = op == opMod ? 0.0 : -double(x); // avoids the overflow of MIN / -1
        else r = double(op == opMod ? x % y : x / y);
        break;
    }
    case opAnd: r = double(toInt(a) & toInt(b)); break;
    case opOr: r = double(toInt(a) | toInt(b)); break;
    case opNot: r = double(~toInt(b)); break;
    case opXor: r = double(toInt(a) ^ toInt(b)); break;
    default: break;
    }
    if (acc.type == fvNone) acc.type = fvNumber;
    if (acc.type == fvTruth) acc.type = fvNumber;
    acc.num = r;
}

void FormulaEvaluator::evalList(TODFFormula& f, int depth, Val& out)
{
    if (f.FList.empty()) {
        out = none();
        return;
    }
    if (depth > kMaxTreeDepth)
        throw FormulaFailure{QStringLiteral("Formula nested too deeply")};
    evalToken(*f.FList.front(), depth + 1, out);
    if (f.FList.size() == 1) return;
    Val right;
    for (size_t i = 1; i < f.FList.size(); ++i) {
        const TODFToken& prev = *f.FList[i - 1];
        evalToken(*f.FList[i], depth + 1, right);
        combine(out, prev.ttkOperator, right, prev.ttkOpPos);
    }
}

void FormulaEvaluator::evalToken(TODFToken& t, int depth, Val& out)
{
    switch (t.ttkType) {
    case ttkField:
        if (t.ttkChildExpr) return evalList(*t.ttkChildExpr, depth, out);
        if (t.ttkValue < 0 || !t.ODF) {
            out.type = fvNumber;
            out.num = 0;
            out.text.clear();
            return;
        }
        out.text.clear();
        t.ODF->FieldValue(int(t.ttkValue), out.type, out.num, out.text);
        return;
    case ttkNumber:
        if (t.ttkChildExpr) return evalList(*t.ttkChildExpr, depth, out);
        out.type = fvNumber;
        out.num = t.ttkValue;
        out.text.clear();
        return;
    case ttkText:
        out.type = fvText;
        out.num = 0;
        out.text = t.ttkString;
        return;
    default:
        out = evalFunction(t, depth);
        return;
    }
}

void FormulaEvaluator::compile(TODFFormula& f, std::vector<FormulaStep>& out, int& depth, int& maxDepth, int level)
{
    if (level > kMaxTreeDepth) throw FormulaFailure{QStringLiteral("Formula nested too deeply")};
    if (f.FList.empty()) {
        FormulaStep s;
        s.kind = FormulaStep::None;
        out.push_back(s);
        maxDepth = std::max(maxDepth, ++depth);
        return;
    }
    compileToken(*f.FList.front(), out, depth, maxDepth, level + 1);
    for (size_t i = 1; i < f.FList.size(); ++i) {
        const size_t before = out.size();
        compileToken(*f.FList[i], out, depth, maxDepth, level + 1);
        const std::uint8_t op = f.FList[i - 1]->ttkOperator;
        const int opPos = f.FList[i - 1]->ttkOpPos;
        --depth;
        FormulaStep& last = out.back();
        if (out.size() == before + 1 &&
            (last.kind == FormulaStep::Number || last.kind == FormulaStep::Field)) {
            // The right side was one plain operand: fuse it with the operator. Its slot on
            // the stack stays reserved (maxDepth) for the cases that need the value there.
            last.kind = last.kind == FormulaStep::Number ? FormulaStep::NumberOp : FormulaStep::FieldOp;
            last.op = op;
            last.pos = opPos;
            continue;
        }
        FormulaStep s;
        s.kind = FormulaStep::Combine;
        s.op = op;
        s.pos = opPos;
        out.push_back(s);
    }
}

void FormulaEvaluator::compileToken(TODFToken& t, std::vector<FormulaStep>& out, int& depth, int& maxDepth, int level)
{
    FormulaStep s;
    s.token = &t;
    s.pos = t.ttkPos;
    if ((t.ttkType == ttkField || t.ttkType == ttkNumber) && t.ttkChildExpr) {
        compile(*t.ttkChildExpr, out, depth, maxDepth, level + 1);
        return;
    }
    switch (t.ttkType) {
    case ttkField:
        s.kind = t.ttkValue < 0 || !t.ODF ? FormulaStep::Number : FormulaStep::Field;
        s.field = int(t.ttkValue);
        break;
    case ttkNumber:
        s.kind = FormulaStep::Number;
        s.num = t.ttkValue;
        break;
    case ttkText:
        s.kind = FormulaStep::Text;
        break;
    default: {
        const int fn = int(t.ttkType) - ttkFirstFunction;
        const int argc = t.ttkChildExpr ? t.ttkChildExpr->Count() : 0;
        if (fn < 0 || fn >= fnCount) {
            s.kind = FormulaStep::Number;
        } else if (argc < minArgs(fn) || argc > maxArgs(fn)) {
            s.kind = FormulaStep::None;
        } else if (fn == fnSUM) {
            s.kind = FormulaStep::Sum;
        } else {
            for (int i = 0; i < argc; ++i)
                compileToken(*t.ttkChildExpr->FList[size_t(i)], out, depth, maxDepth, level + 1);
            s.kind = FormulaStep::Call;
            s.fn = fn;
            s.argc = std::uint8_t(argc);
            depth -= argc;
        }
        break;
    }
    }
    out.push_back(s);
    maxDepth = std::max(maxDepth, ++depth);
}

namespace {

bool plainNumber(std::uint8_t t) { return t == fvNumber || t == fvTruth || t == fvDate; }

// Combines two values that are both numbers (numbers, truth values or dates) for the
// arithmetic, bitwise and comparison operators, exactly as combine() does; false for
// everything else ("%" and ":", which can fail, texts, no value), which combine() handles.
inline bool combineNumbers(Val& a, std::uint8_t op, std::uint8_t bType, double b)
{
    if (!plainNumber(a.type) || !plainNumber(bType)) return false;
    double& x = a.num;
    switch (op) {
    case opAdd: x += b; break;
    case opSub: x -= b; break;
    case opMul: x *= b; break;
    case opDiv: if (b != 0) x /= b; break;
    case opAnd: x = double(toInt(x) & toInt(b)); break;
    case opOr: x = double(toInt(x) | toInt(b)); break;
    case opNot: x = double(~toInt(b)); break;
    case opXor: x = double(toInt(x) ^ toInt(b)); break;
    case opGreater: x = x > b ? 1 : 0; a.type = fvTruth; return true;
    case opLess: x = x < b ? 1 : 0; a.type = fvTruth; return true;
    case opEqual: x = x == b ? 1 : 0; a.type = fvTruth; return true;
    case opNotEqual: x = x != b ? 1 : 0; a.type = fvTruth; return true;
    case opGreaterEq: x = x >= b ? 1 : 0; a.type = fvTruth; return true;
    case opLessEq: x = x <= b ? 1 : 0; a.type = fvTruth; return true;
    default: return false;
    }
    if (a.type == fvTruth) a.type = fvNumber;
    return true;
}

} // namespace

void FormulaEvaluator::run(TODFFormula& f)
{
    std::vector<Val>& stack = f.m_code->stack;
    size_t sp = 0;
    for (const FormulaStep& s : f.m_code->program) {
        switch (s.kind) {
        case FormulaStep::Number: {
            Val& v = stack[sp++];
            v.type = fvNumber;
            v.num = s.num;
            v.text.clear();
            break;
        }
        case FormulaStep::Text: {
            Val& v = stack[sp++];
            v.type = fvText;
            v.num = 0;
            v.text = s.token->ttkString;
            break;
        }
        case FormulaStep::Field: {
            Val& v = stack[sp++];
            v.text.clear();
            s.token->ODF->FieldValue(s.field, v.type, v.num, v.text);
            break;
        }
        case FormulaStep::None:
            stack[sp++] = none();
            break;
        case FormulaStep::Combine: {
            Val& a = stack[sp - 2];
            --sp;
            // Arithmetic and comparisons on two numbers, the common case, in place.
            if (!combineNumbers(a, s.op, stack[sp].type, stack[sp].num))
                combine(a, s.op, stack[sp], s.pos);
            break;
        }
        case FormulaStep::NumberOp: {
            Val& a = stack[sp - 1];
            if (!combineNumbers(a, s.op, fvNumber, s.num)) {
                Val& b = stack[sp];
                b.type = fvNumber;
                b.num = s.num;
                b.text.clear();
                combine(a, s.op, b, s.pos);
            }
            break;
        }
        case FormulaStep::FieldOp: {
            Val& a = stack[sp - 1];
            Val& b = stack[sp];
            b.text.clear();
            s.token->ODF->FieldValue(s.field, b.type, b.num, b.text);
            if (!combineNumbers(a, s.op, b.type, b.num)) combine(a, s.op, b, s.pos);
            break;
        }
        case FormulaStep::Call: {
            sp -= s.argc;
            if (t_argumentNote) checkArguments(*s.token, s.fn, &stack[sp], s.argc);
            Val r = apply(*s.token, s.fn, &stack[sp], s.argc);
            stack[sp++] = std::move(r);
            break;
        }
        case FormulaStep::Sum: {
            Val r = evalFunction(*s.token, 1);
            stack[sp++] = std::move(r);
            break;
        }
        }
    }
}

// ---- the program over doubles ----

namespace {

constexpr int kLoad = 0;       // acc = slot
constexpr int kPushLoad = 1;   // push acc; acc = slot
constexpr int kWithSlot = 2;   // + operator: acc = acc op slot
constexpr int kWithStack = 20; // + operator: acc = popped op acc
constexpr int kEnd = 38;       // the last step
// Operator codes of the program that no formula operator has ("%", ":" and "^" never get
// here): "&", "|" and "@" of two truth values.
constexpr std::uint8_t kTruthAnd = 5, kTruthOr = 6, kTruthXor = 7;
static_assert(kTruthAnd == opMod && kTruthOr == opIntDiv && kTruthXor == opCaret);
constexpr int kCodeCount = 39;
static_assert(kWithSlot + opLessEq < kWithStack && kWithStack + opLessEq < kEnd);

// The operators a number program takes: those combineNumbers does in place.
bool numberOperator(std::uint8_t op)
{
    switch (op) {
    case opAdd: case opSub: case opMul: case opDiv: case opAnd: case opOr: case opNot:
    case opXor: case opGreater: case opLess: case opEqual: case opNotEqual: case opGreaterEq:
    case opLessEq:
        return true;
    default:
        return false;
    }
}

// Whether 1 / c is exact: c is a power of two whose reciprocal is a normal number.
bool exactReciprocal(double c)
{
    if (!std::isfinite(c) || c == 0) return false;
    int exponent = 0;
    return std::fabs(std::frexp(c, &exponent)) == 0.5 && std::isnormal(1.0 / c);
}

// What a part of the formula compiled to: a constant (folded, nothing emitted), a plain
// operand not yet loaded (a field's slot), or a value the emitted code leaves in acc.
struct NumberPart {
    enum Kind : std::uint8_t { Constant, Operand, InAcc } kind = Constant;
    double constant = 0;
    std::uint8_t type = fvNumber;
    std::uint32_t slot = 0;
};

// Lays a token tree out as a number program, or gives up (ok false) on anything the
// general program must do: texts, functions, "%", ":", empty groups, unknown operators.
class NumberCompiler {
public:
    bool ok = true;

    // Compiles a list. Code that leaves the value in acc pushes acc first when `pushFirst`
    // (the caller's left side is waiting there).
    NumberPart list(TODFFormula& f, std::vector<NumberStep>& out, bool pushFirst, int level);

    std::vector<double> constants;
    std::vector<std::pair<IFormulaTable*, int>> fields;

private:
    NumberPart token(TODFToken& t, std::vector<NumberStep>& out, bool pushFirst, int level);
    std::uint32_t slotOf(const NumberPart& part);
    void load(NumberPart& part, std::vector<NumberStep>& out, bool push);
};

// Constants get slots after the fields; they are numbered here and shifted at the end.
constexpr std::uint32_t kConstantSlot = 0x80000000u;

std::uint32_t NumberCompiler::slotOf(const NumberPart& part)
{
    if (part.kind == NumberPart::Operand) return part.slot;
    constants.push_back(part.constant);
    return kConstantSlot | std::uint32_t(constants.size() - 1);
}

void NumberCompiler::load(NumberPart& part, std::vector<NumberStep>& out, bool push)
{
    if (part.kind == NumberPart::InAcc) return;
    out.push_back(NumberStep{std::uint8_t(push ? kPushLoad : kLoad), slotOf(part)});
    part.kind = NumberPart::InAcc;
}

NumberPart NumberCompiler::token(TODFToken& t, std::vector<NumberStep>& out, bool pushFirst, int level)
{
    if ((t.ttkType == ttkField || t.ttkType == ttkNumber) && t.ttkChildExpr)
        return list(*t.ttkChildExpr, out, pushFirst, level + 1);
    NumberPart part;
    switch (t.ttkType) {
    case ttkField: {
        if (t.ttkValue < 0 || !t.ODF) return part; // an unknown field is the number 0
        const std::pair<IFormulaTable*, int> key(t.ODF, int(t.ttkValue));
        auto it = std::find(fields.begin(), fields.end(), key);
        if (it == fields.end()) it = fields.insert(fields.end(), key);
        part.kind = NumberPart::Operand;
        part.slot = std::uint32_t(it - fields.begin());
        return part;
    }
    case ttkNumber:
        part.constant = t.ttkValue;
        return part;
    default:
        ok = false;
        return part;
    }
}

NumberPart NumberCompiler::list(TODFFormula& f, std::vector<NumberStep>& out, bool pushFirst, int level)
{
    NumberPart left;
    auto& items = FormulaEvaluator::items(f);
    if (level > kMaxTreeDepth || items.empty()) {
        ok = false;
        return left;
    }
    left = token(*items.front(), out, pushFirst, level + 1);
    // Whether the caller's acc still has to be pushed before this list first writes acc.
    bool pushPending = pushFirst && left.kind != NumberPart::InAcc;
    for (size_t i = 1; ok && i < items.size(); ++i) {
        if (!numberOperator(items[i - 1]->ttkOperator)) {
            ok = false;
            break;
        }
        // The right side is laid out on its own first: only a group that is neither a
        // constant nor a plain operand needs the left side in acc (and pushes it).
        std::vector<NumberStep> right;
        NumberPart r = token(*items[i], right, true, level + 1);
        if (!ok) break;
        if (left.kind == NumberPart::Constant && r.kind == NumberPart::Constant) {
            // Both known: worked out now, exactly as at run time.
            Val a{left.type, left.constant, {}};
            combineNumbers(a, items[i - 1]->ttkOperator, r.type, r.constant);
            left.constant = a.num;
            left.type = a.type;
            continue;
        }
        load(left, out, pushPending);
        pushPending = false;
        std::uint8_t op = items[i - 1]->ttkOperator;
        if (op == opDiv && r.kind == NumberPart::Constant && exactReciprocal(r.constant)) {
            // Dividing by a power of two is multiplying by its reciprocal, to the last bit,
            // and a multiplication does not hold the next step up the way a division does.
            op = opMul;
            r.constant = 1.0 / r.constant;
        }
        // Two truth values (exactly 0 or 1) combine bitwise without rounding to integers.
        std::uint8_t code = op;
        if (left.type == fvTruth && r.type == fvTruth) {
            if (op == opAnd) code = kTruthAnd;
            else if (op == opOr) code = kTruthOr;
            else if (op == opXor) code = kTruthXor;
        }
        if (r.kind == NumberPart::InAcc) {
            out.insert(out.end(), right.begin(), right.end());
            out.push_back(NumberStep{std::uint8_t(kWithStack + code), 0});
        } else {
            out.push_back(NumberStep{std::uint8_t(kWithSlot + code), slotOf(r)});
        }
        // As combineNumbers: comparisons give truth values, everything else numbers.
        left.type = op >= opGreater ? fvTruth : fvNumber;
    }
    return left;
}

} // namespace

void FormulaEvaluator::compileNumbers(TODFFormula& f, NumberProgram& out)
{
    out = NumberProgram{};
    NumberCompiler c;
    std::vector<NumberStep> steps;
    NumberPart part = c.list(f, steps, false, 0);
    if (!c.ok) return;
    if (part.kind != NumberPart::InAcc) {
        const std::uint32_t slot = part.kind == NumberPart::Operand ? part.slot : 0;
        if (part.kind == NumberPart::Constant) c.constants.push_back(part.constant);
        steps.push_back(NumberStep{std::uint8_t(kLoad), part.kind == NumberPart::Operand
                                              ? slot
                                              : kConstantSlot | std::uint32_t(c.constants.size() - 1)});
    }
    const std::uint32_t fieldCount = std::uint32_t(c.fields.size());
    size_t depth = 0, maxDepth = 0;
    for (NumberStep& s : steps) {
        if (s.code < kWithStack && (s.slot & kConstantSlot))
            s.slot = fieldCount + (s.slot & ~kConstantSlot);
        if (s.code == kPushLoad) maxDepth = std::max(maxDepth, ++depth);
        else if (s.code >= kWithStack) --depth;
    }
    steps.push_back(NumberStep{std::uint8_t(kEnd), 0});
    out.steps = std::move(steps);
    out.values.assign(fieldCount + c.constants.size(), 0.0);
    std::copy(c.constants.begin(), c.constants.end(), out.values.begin() + fieldCount);
    out.stack.assign(maxDepth + 1, 0.0);
    // One read per table: its fields' slots lie together.
    std::vector<std::uint32_t> order(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::less<IFormulaTable*>()(c.fields[a].first, c.fields[b].first);
    });
    std::vector<std::uint32_t> slotOfField(fieldCount);
    for (std::uint32_t k = 0; k < fieldCount; ++k) {
        const auto& [table, index] = c.fields[order[k]];
        slotOfField[order[k]] = k;
        if (out.reads.empty() || out.reads.back().table != table)
            out.reads.push_back(NumberReads{table, {}, int(k)});
        out.reads.back().fields.push_back(index);
    }
    for (NumberStep& s : out.steps)
        if (s.code < kWithStack && s.slot < fieldCount) s.slot = slotOfField[s.slot];
    out.type = part.type;
    out.usable = true;
}

bool FormulaEvaluator::runNumbers(NumberProgram& p, double& result)
{
    double* const v = p.values.data();
    for (const NumberReads& r : p.reads)
        if (!r.table->ReadNumbers(r.fields.data(), int(r.fields.size()), v + r.first)) return false;
    double* const stack = p.stack.data();
    size_t sp = 0;
    double acc = 0;
    // Threaded dispatch: every step jumps straight to the next step's code (the program
    // ends with a kEnd step), so each operator has its own, well predicted, jump.
#define LUMORA_NUMBER_OPS(X) \
    X(1, x += b)                             /* opAdd */ \
    X(2, x -= b)                             /* opSub */ \
    X(3, x *= b)                             /* opMul */ \
    X(4, if (b != 0) x /= b)                 /* opDiv */ \
    X(5, x *= b)                             /* kTruthAnd: 1 only when both are 1 */ \
    X(6, x = b > x ? b : x)                  /* kTruthOr: the larger of 0 and 1 */ \
    X(7, x = double(x != b))                 /* kTruthXor */ \
    X(8, x = double(toInt(x) & toInt(b)))    /* opAnd */ \
    X(9, x = double(toInt(x) | toInt(b)))    /* opOr */ \
    X(10, x = double(~toInt(b)))             /* opNot */ \
    X(11, x = double(toInt(x) ^ toInt(b)))   /* opXor */ \
    X(12, x = double(x > b))                 /* opGreater */ \
    X(13, x = double(x < b))                 /* opLess */ \
    X(14, x = double(x == b))                /* opEqual */ \
    X(15, x = double(x != b))                /* opNotEqual */ \
    X(16, x = double(x >= b))                /* opGreaterEq */ \
    X(17, x = double(x <= b))                /* opLessEq */
    static_assert(opAdd == 1 && opDiv == 4 && opAnd == 8 && opXor == 11 && opLessEq == 17);
    static const void* const kCode[kCodeCount] = {
        &&load, &&pushLoad,
        // kWithSlot + operator 0 .. 17
        &&end, &&slot_1, &&slot_2, &&slot_3, &&slot_4, &&slot_5, &&slot_6, &&slot_7, &&slot_8,
        &&slot_9, &&slot_10, &&slot_11, &&slot_12, &&slot_13, &&slot_14, &&slot_15,
        &&slot_16, &&slot_17,
        // kWithStack + operator 0 .. 17
        &&end, &&stack_1, &&stack_2, &&stack_3, &&stack_4, &&stack_5, &&stack_6, &&stack_7, &&stack_8,
        &&stack_9, &&stack_10, &&stack_11, &&stack_12, &&stack_13, &&stack_14, &&stack_15,
        &&stack_16, &&stack_17,
        // kEnd
        &&end,
    };
    const NumberStep* s = p.steps.data();
#define LUMORA_NEXT() goto *kCode[(++s)->code]
#define LUMORA_NUMBER_CASE(n, expr) \
    slot_##n: { \
        const double b = v[s->slot]; \
        double& x = acc; \
        expr; \
        LUMORA_NEXT(); \
    } \
    stack_##n: { \
        const double b = acc; \
        acc = stack[--sp]; \
        double& x = acc; \
        expr; \
        LUMORA_NEXT(); \
    }
    goto *kCode[s->code];
load:
    acc = v[s->slot];
    LUMORA_NEXT();
pushLoad:
    stack[sp++] = acc;
    acc = v[s->slot];
    LUMORA_NEXT();
    LUMORA_NUMBER_OPS(LUMORA_NUMBER_CASE)
end:
#undef LUMORA_NUMBER_CASE
#undef LUMORA_NUMBER_OPS
#undef LUMORA_NEXT
    result = acc;
    return true;
}

void FormulaEvaluator::prepare(TODFFormula& f)
{
    TFormulaCode& code = *f.m_code;
    code.program.clear();
    int depth = 0, maxDepth = 0;
    compile(f, code.program, depth, maxDepth);
    code.stack.assign(size_t(maxDepth) + 1, Val{});
    code.hasCalls = std::any_of(code.program.begin(), code.program.end(), [](const FormulaStep& s) {
        return s.kind == FormulaStep::Call || s.kind == FormulaStep::Sum;
    });
    compileNumbers(f, code.numbers);
    code.compiled = true;
}

Val FormulaEvaluator::evalFunction(TODFToken& t, int depth)
{
    const int fn = int(t.ttkType) - ttkFirstFunction;
    if (fn < 0 || fn >= fnCount) return number(0);
    const int argc = t.ttkChildExpr ? t.ttkChildExpr->Count() : 0;
    if (argc < minArgs(fn) || argc > maxArgs(fn)) return none();

    IFormulaTable* odf = t.ODF;
    auto arg = [&](int i) { return value(*t.ttkChildExpr->FList[size_t(i)], depth); };

    // SUM evaluates its argument once per position; everything else evaluates its arguments
    // once, all of them (IIF included).
    if (fn == fnSUM) {
        if (!odf) return number(0);
        const std::uint32_t here = odf->RecNo();
        const std::uint32_t n = odf->Reccount();
        double sum = 0;
        for (std::uint32_t p = 1; p <= n; ++p) {
            odf->Go(p);
            Val v = arg(0);
            if (v.type != fvText) sum += v.num;
        }
        if (here != 0) odf->Go(here);
        return number(sum);
    }

    Val a[3];
    for (int i = 0; i < argc; ++i) a[i] = arg(i);
    if (t_argumentNote) checkArguments(t, fn, a, argc);
    return apply(t, fn, a, argc);
}

Val FormulaEvaluator::apply(TODFToken& t, int fn, Val* a, int argc)
{
    IFormulaTable* odf = t.ODF;
    auto num = [&](int i) { return isNumeric(a[i].type); };
    auto txt = [&](int i) { return a[i].type == fvText; };
    const double x = argc > 0 ? a[0].num : 0;

    switch (fn) {
    case fnINT: return num(0) ? number(std::trunc(x)) : none();
    case fnROUND: return num(0) ? number(std::nearbyint(x)) : none();
    case fnRECCOUNT: return number(odf ? double(odf->Reccount()) : 0.0);
    case fnSIN: return num(0) ? checkedNumber(std::sin(x)) : none();
    case fnCOS: return num(0) ? checkedNumber(std::cos(x)) : none();
    case fnTAN:
        if (!num(0)) return none();
        return std::cos(x) == 0 ? number(0) : checkedNumber(std::sin(x) / std::cos(x));
    case fnCOTAN:
        if (!num(0)) return none();
        return std::sin(x) == 0 ? number(0) : checkedNumber(std::cos(x) / std::sin(x));
    case fnABS: return num(0) ? number(std::fabs(x)) : none();
    case fnPI: return number(std::numbers::pi);
    case fnARCTAN: return num(0) ? checkedNumber(std::atan(x)) : none();
    // asin and acos are right on the whole of -1..1 (acos of a negative value included).
    case fnARCSIN: return num(0) ? checkedNumber(std::asin(x)) : none();
    case fnARCCOS: return num(0) ? checkedNumber(std::acos(x)) : none();
    case fnSQR: return num(0) ? checkedNumber(x * x) : none();
    case fnSQRT: return num(0) ? checkedNumber(std::sqrt(x)) : none();
    case fnLN: return num(0) ? checkedNumber(std::log(x)) : none();
    case fnRADIAN: return num(0) ? number(x * std::numbers::pi / 180.0) : none();
    case fnLEFT:
    case fnRIGHT:
        if (!txt(0) || !num(1)) return none();
        return textVal(fn == fnLEFT ? leftStr(a[0].text, toInt(a[1].num))
                                    : rightStr(a[0].text, toInt(a[1].num)));
    case fnIIF: return a[0].num != 0 ? std::move(a[1]) : std::move(a[2]);
    case fnLEN: return number(txt(0) ? double(a[0].text.size()) : 0.0);
    case fnSPACE:
        if (!num(0)) return textVal({});
        return textVal(repeatChecked(QStringLiteral(" "), toInt(x), t.ttkPos));
    case fnREPLICATE:
        if (!txt(0) || !num(1)) return none();
        return textVal(repeatChecked(a[0].text, toInt(a[1].num), t.ttkPos));
    case fnUPPER: case fnVUPPER: return txt(0) ? textVal(a[0].text.toUpper()) : none();
    case fnLOWER: case fnVLOWER: return txt(0) ? textVal(a[0].text.toLower()) : none();
    case fnHEX:
        if (!num(0)) return none();
        return textVal(QStringLiteral("%1").arg(std::uint32_t(std::uint64_t(toInt(x))), 8, 16,
                                                QLatin1Char('0')).toUpper());
    case fnBIN:
        if (!num(0)) return none();
        return textVal(QStringLiteral("%1").arg(std::uint32_t(toInt(x)) & 0xFF, 8, 2,
                                                QLatin1Char('0')));
    case fnAT:
    case fnRAT: {
        if (!txt(0) || !txt(1)) return none();
        if (a[1].text.isEmpty()) return number(0);
        const qsizetype i = fn == fnAT ? a[0].text.indexOf(a[1].text)
                                       : a[0].text.lastIndexOf(a[1].text);
        return number(double(i + 1));
    }
    case fnSUBSTR:
        if (!txt(0) || !num(1) || !num(2)) return none();
        return textVal(subStr(a[0].text, toInt(a[1].num), toInt(a[2].num)));
    case fnREPLACE:
        if (!txt(0) || !txt(1) || !num(2)) return none();
        return textVal(overwriteStr(a[0].text, a[1].text, toInt(a[2].num)));
    case fnSTR:
        if (!num(0)) return none();
        if (argc < 3) return textVal(truncatedText(x));
        if (!num(2)) return none();
        return textVal(generalFormat(x, 15, int(std::clamp<std::int64_t>(toInt(a[2].num), 0, 4))));
    case fnVAL: {
        if (!txt(0)) return none();
        bool ok = false;
        const double v = a[0].text.trimmed().toDouble(&ok);
        return number(ok && std::isfinite(v) ? v : 0.0);
    }
    case fnLTRIM: return txt(0) ? textVal(trimLeft(a[0].text)) : textVal({});
    case fnRTRIM: return txt(0) ? textVal(trimRight(a[0].text)) : textVal({});
    case fnTRIM: return txt(0) ? textVal(trimLeft(trimRight(a[0].text))) : textVal({});
    case fnRECNO: return number(odf ? double(odf->RecNo()) : 0.0);
    case fnSTRVCHANGE: case fnSTRACHANGE: return std::move(a[0]);
    case fnTODAY: return Val{fvDate, dateToDays(QDate::currentDate()), {}};
    case fnDATESTR: {
        if (a[0].type != fvDate) return textVal({});
        const QDate d = daysToDate(x);
        if (!d.isValid()) return textVal({});
        return textVal(twoDigits(d.month()) + QLatin1Char('-') + twoDigits(d.day()) +
                       QLatin1Char('-') + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')));
    }
    case fnSTRDATE: {
        if (!txt(0)) return none();
        const QString s = a[0].text;
        const qsizetype s1 = s.indexOf(QLatin1Char('/'));
        if (s1 < 0) return Val{fvDate, 0, {}};
        const qsizetype s2 = s.indexOf(QLatin1Char('/'), s1 + 1);
        if (s2 < 0) return Val{fvDate, 0, {}};
        const int m = s.left(s1).toInt();
        const int d = s.mid(s1 + 1, s2 - s1 - 1).toInt();
        const QString ys = s.mid(s2 + 1);
        int y = ys.toInt();
        if (ys.size() <= 2) y += QDate::currentDate().year() / 100 * 100;
        const QDate date(y, m, d);
        if (y < 1 || y > 9999 || !date.isValid())
            throw FormulaFailure{QStringLiteral("Invalid date at %1").arg(t.ttkPos)};
        return Val{fvDate, dateToDays(date), {}};
    }
    case fnDAY: case fnMONTH: case fnYEAR: case fnDOW: {
        if (a[0].type != fvDate) return number(0);
        const QDate d = daysToDate(x);
        if (!d.isValid()) return number(0);
        if (fn == fnDAY) return number(d.day());
        if (fn == fnMONTH) return number(d.month());
        if (fn == fnYEAR) return number(d.year());
        return number(d.dayOfWeek() % 7 + 1); // Qt: Monday 1 .. Sunday 7
    }
    case fnDOWNAME: case fnDOWVNAME: {
        if (!num(0)) return textVal({});
        const std::int64_t n = toInt(x);
        if (n < 1 || n > 7) return textVal({});
        return textVal(QString::fromUtf16((fn == fnDOWNAME ? kDowNames : kDowVNames)[n - 1]));
    }
    case fnMONTHNAME: case fnVMONTHNAME: {
        if (!num(0)) return textVal({});
        const std::int64_t n = toInt(x);
        if (n < 1 || n > 12) return textVal({});
        return textVal(QString::fromUtf16((fn == fnMONTHNAME ? kMonthNames : kVMonthNames)[n - 1]));
    }
    default:
        return number(0);
    }
}

// ======================================================================================
// Tokens and formulas

TODFToken::TODFToken(IFormulaTable* AODF, double Value, std::uint8_t AType, QString st,
                     std::uint8_t AOperator, std::unique_ptr<TODFFormula> ANext, int pos)
    : ODF(AODF), ttkValue(Value), ttkString(std::move(st)), ttkType(AType),
      ttkOperator(AOperator), ttkChildExpr(std::move(ANext)), ttkPos(pos)
{
}

TODFToken::~TODFToken() = default;

std::uint8_t TODFToken::GetValue(double& Value, QString& st)
{
    try {
        Val v = FormulaEvaluator::value(*this, 0);
        Value = v.num;
        st = std::move(v.text);
        return v.type;
    } catch (const FormulaFailure&) {
        Value = 0;
        st.clear();
        return fvNone;
    }
}

TODFFormula::TODFFormula() : m_code(std::make_unique<TFormulaCode>()) {}
TODFFormula::~TODFFormula() = default;

void TODFFormula::Add(std::unique_ptr<TODFToken> p)
{
    if (p) FList.push_back(std::move(p));
    m_code->compiled = false;
}

void TODFFormula::Clear()
{
    FList.clear();
    m_code->compiled = false;
}

TODFToken* TODFFormula::GetItems(int Index) const
{
    if (Index < 0 || Index >= Count()) return nullptr;
    return FList[size_t(Index)].get();
}

std::uint8_t TODFFormula::GetValue(double& Value, QString& st) { return evaluate(Value, &st); }

std::uint8_t TODFFormula::GetNumber(double& Value)
{
    // The common case of a filter or a search, without the general way's bookkeeping: the
    // program over doubles is laid out, nothing is left from a failed evaluation, and the
    // tables give their fields as numbers.
    TFormulaCode& code = *m_code;
    if (code.compiled && code.numbers.usable && m_evalError.isEmpty() && m_argumentNote.isEmpty()
        && FormulaEvaluator::runNumbers(code.numbers, Value))
        return code.numbers.type;
    return evaluate(Value, nullptr);
}

std::uint8_t TODFFormula::evaluate(double& Value, QString* st)
{
    if (!m_evalError.isEmpty()) m_evalError.clear();
    if (!m_argumentNote.isEmpty()) m_argumentNote.clear();
    try {
        if (!m_code->compiled) FormulaEvaluator::prepare(*this);
        NumberProgram& numbers = m_code->numbers;
        if (numbers.usable) {
            if (FormulaEvaluator::runNumbers(numbers, Value)) {
                if (st) st->clear();
                return numbers.type;
            }
            // A field that is no number now: this formula takes the general way from here.
            numbers.usable = false;
        }
        if (m_code->hasCalls) {
            // Only functions check the kinds of their arguments.
            const ArgumentNoteSink sink(&m_argumentNote);
            FormulaEvaluator::run(*this);
        } else {
            FormulaEvaluator::run(*this);
        }
        Val& result = m_code->stack[0];
        Value = result.num;
        if (st) *st = std::move(result.text);
        return result.type;
    } catch (const FormulaFailure& e) {
        m_evalError = e.message;
        Value = 0;
        if (st) st->clear();
        return fvNone;
    }
}

const std::vector<QString>& FormulaFunctionNames()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        for (const char* n : kFunctionNames) v.push_back(QString::fromLatin1(n));
        return v;
    }();
    return names;
}

// ======================================================================================
// Parsing: a tokenizer and recursive descent.
//
//   list    := term (op term)*          every op but "*" and "/", left to right
//   term    := unary (("*" | "/") unary)*
//   unary   := ("-" | "!")* primary
//   primary := number | text | field | name "(" args ")" | "(" list ")"
//
// Spaces are dropped everywhere but inside double-quoted texts, so "NA ME" is the name NAME
// and 'a b' the text "ab".

namespace {

enum class Lex { End, Operand, Text, Op, LParen, RParen, Comma };

struct Lexeme {
    Lex kind = Lex::End;
    QString text;       // operand characters or the text of a quoted text
    std::uint8_t op = 0;
    int pos = 0;        // 1-based
};

std::uint8_t operatorCode(QChar c)
{
    switch (c.unicode()) {
    case '+': return opAdd;
    case '-': return opSub;
    case '*': return opMul;
    case '/': return opDiv;
    case '%': return opMod;
    case ':': return opIntDiv;
    case '&': return opAnd;
    case '|': return opOr;
    case '!': return opNot;
    case '@': return opXor;
    case '>': return opGreater;
    case '<': return opLess;
    case '=': return opEqual;
    case '#': return opNotEqual;
    default: return 0;
    }
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(') ||
           c == QLatin1Char(')') || c == QLatin1Char(',') || operatorCode(c) != 0;
}

} // namespace

class FormulaParser {
public:
    FormulaParser(IFormulaTable* table, const QString& text) : m_table(table), m_src(text) {}

    bool parse(TODFFormula& out)
    {
        advance();
        if (m_cur.kind == Lex::End) return !m_failed; // an empty formula has no value
        parseList(out, 0);
        if (m_failed) return false;
        if (m_cur.kind != Lex::End) {
            fail(m_cur.kind == Lex::RParen ? QStringLiteral("unmatched \")\"")
                                           : QStringLiteral("unexpected character"), m_cur.pos);
            return false;
        }
        return true;
    }

    QString error() const { return m_error; }

private:
    void fail(const QString& what, int pos)
    {
        if (m_failed) return;
        m_failed = true;
        m_error = QStringLiteral("Syntax error at %1: %2").arg(pos).arg(what);
    }

    void advance()
    {
        const qsizetype n = m_src.size();
        while (m_i < n && m_src[m_i] == QLatin1Char(' ')) ++m_i;
        m_cur = Lexeme{};
        m_cur.pos = int(m_i + 1);
        if (m_i >= n) return;
        const QChar c = m_src[m_i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A text runs to the next quote of the same kind, so "don't" keeps its apostrophe.
            const qsizetype end = m_src.indexOf(c, m_i + 1);
            if (end < 0) {
                fail(QStringLiteral("unterminated text"), m_cur.pos);
                m_cur.kind = Lex::End;
                m_i = n;
                return;
            }
            m_cur.kind = Lex::Text;
            m_cur.text = m_src.mid(m_i + 1, end - m_i - 1);
            // Only double quotes keep spaces: stored formulas count on spaces inside single
            // quotes being dropped like any other, so 'a b' is the text "ab".
            if (c == QLatin1Char('\'')) m_cur.text.remove(QLatin1Char(' '));
            m_i = end + 1;
            return;
        }
        if (c == QLatin1Char('(')) { m_cur.kind = Lex::LParen; ++m_i; return; }
        if (c == QLatin1Char(')')) { m_cur.kind = Lex::RParen; ++m_i; return; }
        if (c == QLatin1Char(',')) { m_cur.kind = Lex::Comma; ++m_i; return; }
        if (const std::uint8_t op = operatorCode(c)) {
            m_cur.kind = Lex::Op;
            m_cur.op = op;
            ++m_i;
            if ((op == opGreater || op == opLess) && m_i < n && m_src[m_i] == QLatin1Char('=')) {
                m_cur.op = op == opGreater ? opGreaterEq : opLessEq;
                ++m_i;
            }
            return;
        }
        m_cur.kind = Lex::Operand;
        while (m_i < n && !isSeparator(m_src[m_i])) {
            if (m_src[m_i] != QLatin1Char(' ')) m_cur.text += m_src[m_i];
            ++m_i;
        }
    }

    static bool looksNumeric(const QString& s)
    {
        bool digit = false;
        for (QChar c : s) {
            if (c.isDigit() && c.unicode() < 128) digit = true;
            else if (c != QLatin1Char('.')) return false;
        }
        return digit;
    }

    // list := term (op term)*; the operator after each term is stored on its token.
    void parseList(TODFFormula& list, int depth)
    {
        for (;;) {
            std::unique_ptr<TODFToken> term = parseTerm(depth);
            if (m_failed) return;
            TODFToken* t = term.get();
            list.Add(std::move(term));
            if (m_cur.kind != Lex::Op) return;
            t->ttkOperator = m_cur.op;
            t->ttkOpPos = m_cur.pos;
            advance();
        }
    }

    // term := unary (("*" | "/") unary)*: a chain of products becomes one group.
    std::unique_ptr<TODFToken> parseTerm(int depth)
    {
        std::unique_ptr<TODFToken> first = parseUnary(depth);
        if (m_failed) return nullptr;
        if (m_cur.kind != Lex::Op || (m_cur.op != opMul && m_cur.op != opDiv)) return first;
        auto group = std::make_unique<TODFFormula>();
        const int pos = first->ttkPos;
        TODFToken* last = first.get();
        group->Add(std::move(first));
        while (m_cur.kind == Lex::Op && (m_cur.op == opMul || m_cur.op == opDiv)) {
            last->ttkOperator = m_cur.op;
            last->ttkOpPos = m_cur.pos;
            advance();
            std::unique_ptr<TODFToken> next = parseUnary(depth);
            if (m_failed) return nullptr;
            last = next.get();
            group->Add(std::move(next));
        }
        return std::make_unique<TODFToken>(m_table, 0, ttkNumber, QString(), opNone,
                                           std::move(group), pos);
    }

    // unary := ("-" | "!")* primary. "-x" is 0-x and "!x" the bitwise not of x.
    std::unique_ptr<TODFToken> parseUnary(int depth)
    {
        if (m_cur.kind == Lex::Op && (m_cur.op == opSub || m_cur.op == opNot)) {
            const std::uint8_t op = m_cur.op;
            const int pos = m_cur.pos;
            if (depth + 1 > kMaxNesting) {
                fail(QStringLiteral("formula nested too deeply"), pos);
                return nullptr;
            }
            advance();
            // A minus directly before a number is part of the number.
            if (op == opSub && m_cur.kind == Lex::Operand && looksNumeric(m_cur.text)) {
                std::unique_ptr<TODFToken> t = parsePrimary(depth);
                if (t && t->ttkType == ttkNumber && !t->ttkChildExpr) {
                    t->ttkValue = -t->ttkValue;
                    return t;
                }
                return t;
            }
            std::unique_ptr<TODFToken> operand = parseUnary(depth + 1);
            if (m_failed) return nullptr;
            auto group = std::make_unique<TODFFormula>();
            auto zero = std::make_unique<TODFToken>(m_table, 0, ttkNumber, QString(), op,
                                                    nullptr, pos);
            zero->ttkOpPos = pos;
            group->Add(std::move(zero));
            group->Add(std::move(operand));
            return std::make_unique<TODFToken>(m_table, 0, ttkNumber, QString(), opNone,
                                               std::move(group), pos);
        }
        return parsePrimary(depth);
    }

    std::unique_ptr<TODFToken> parsePrimary(int depth)
    {
        const Lexeme lx = m_cur;
        switch (lx.kind) {
        case Lex::Text:
            advance();
            return std::make_unique<TODFToken>(m_table, 0, ttkText, lx.text, opNone, nullptr,
                                               lx.pos);
        case Lex::LParen: {
            if (depth + 1 > kMaxNesting) {
                fail(QStringLiteral("formula nested too deeply"), lx.pos);
                return nullptr;
            }
            advance();
            auto group = std::make_unique<TODFFormula>();
            parseList(*group, depth + 1);
            if (m_failed) return nullptr;
            if (m_cur.kind != Lex::RParen) {
                fail(QStringLiteral("\")\" expected"), m_cur.pos);
                return nullptr;
            }
            advance();
            // "(x)" is x itself: one level less to walk per evaluation.
            if (group->Count() == 1) {
                std::unique_ptr<TODFToken> only = std::move(group->FList.front());
                only->ttkOperator = opNone;
                return only;
            }
            return std::make_unique<TODFToken>(m_table, 0, ttkNumber, QString(), opNone,
                                               std::move(group), lx.pos);
        }
        case Lex::Operand: {
            advance();
            if (m_cur.kind == Lex::LParen) return parseCall(lx, depth);
            if (looksNumeric(lx.text)) {
                bool ok = false;
                const double v = lx.text.toDouble(&ok);
                if (!ok) {
                    fail(QStringLiteral("bad number \"%1\"").arg(lx.text), lx.pos);
                    return nullptr;
                }
                return std::make_unique<TODFToken>(m_table, v, ttkNumber, QString(), opNone,
                                                   nullptr, lx.pos);
            }
            IFormulaTable* table = m_table;
            int index = -1;
            if (table) index = table->ResolveField(lx.text, table);
            return std::make_unique<TODFToken>(index < 0 ? m_table : table, double(index),
                                               ttkField, lx.text, opNone, nullptr, lx.pos);
        }
        case Lex::End:
            fail(QStringLiteral("operand expected at the end"), lx.pos);
            return nullptr;
        default:
            fail(QStringLiteral("operand expected"), lx.pos);
            return nullptr;
        }
    }

    // name "(" [list ("," list)*] ")". Each argument is a group of its own.
    std::unique_ptr<TODFToken> parseCall(const Lexeme& name, int depth)
    {
        if (depth + 1 > kMaxNesting) {
            fail(QStringLiteral("formula nested too deeply"), m_cur.pos);
            return nullptr;
        }
        advance(); // "("
        auto args = std::make_unique<TODFFormula>();
        if (m_cur.kind != Lex::RParen) {
            for (;;) {
                const int argPos = m_cur.pos;
                auto expr = std::make_unique<TODFFormula>();
                parseList(*expr, depth + 1);
                if (m_failed) return nullptr;
                args->Add(std::make_unique<TODFToken>(m_table, 0, ttkField, QString(), opNone,
                                                      std::move(expr), argPos));
                if (m_cur.kind == Lex::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (m_cur.kind != Lex::RParen) {
            fail(QStringLiteral("\")\" expected"), m_cur.pos);
            return nullptr;
        }
        advance();
        const int fn = functionIndex(name.text);
        if (fn < 0) {
            // An unknown function is a group of value 0.
            return std::make_unique<TODFToken>(m_table, 0, ttkNumber, name.text, opNone,
                                               nullptr, name.pos);
        }
        return std::make_unique<TODFToken>(m_table, 0, std::uint8_t(ttkFirstFunction + fn),
                                           name.text, opNone, std::move(args), name.pos);
    }

    IFormulaTable* m_table;
    QString m_src;
    qsizetype m_i = 0;
    Lexeme m_cur;
    bool m_failed = false;
    QString m_error;
};

std::unique_ptr<TODFFormula> ParseFormula(IFormulaTable* table, const QString& text)
{
    auto f = std::make_unique<TODFFormula>();
    FormulaParser parser(table, text);
    if (!parser.parse(*f)) {
        f->Clear();
        f->m_parseError = parser.error();
    }
    return f;
}

} // namespace lumora::database
