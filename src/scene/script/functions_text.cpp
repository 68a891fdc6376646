/*
 * Implements the text functions that formulas call by name, and two helpers that other code can
 * call directly. The formula functions share one shape: the call token gives the arguments, the
 * context evaluates them, the result goes into one field of the value, and the returned kind code
 * says which field that is. Arguments are evaluated by the function itself, so each function
 * decides what a wrong count or kind gives, mostly an empty text, zero or "none". Several
 * functions use the result value as scratch space for an argument and therefore copy what they
 * need and clear it before storing the result. RegisterTextFunctions at the end connects the
 * functions to their names.
 */
#include "scene/script/functions_text.h"

#include "base/core/general_types.h"
#include "database/vietnamese.h"
#include "scene/core/value_text.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace lumora::scene {

namespace {

// ---- arguments ----

// A count or position as a whole number; false for NaN, the infinities and values beyond the
// 64-bit range, which a function answers with its fallback.
bool whole(double value, std::int64_t& result)
{
    return ScriptRound(value, result);
}

// n clamped into 0..limit, for sizes and indexes of a text.
qsizetype clampSize(std::int64_t n, qsizetype limit)
{
    // The comparison is made in 64 bits and the cast comes last, so a huge count cannot wrap where
    // qsizetype is narrower. With a limit of 5, -3 gives 0, 2 stays 2 and 9 gives 5.
    return n <= 0 ? 0 : (n >= std::int64_t(limit) ? limit : qsizetype(n));
}

// Only the text field is written, and the returned kind tells the caller to read it. A caller that
// evaluated an argument into the same value has to clear it first, or the other fields keep what
// the argument left there.
int text(TFormulaValue& value, QString result)
{
    value.Text = std::move(result);
    return fkText;
}

int number(TFormulaValue& value, double result)
{
    value.Number = result;
    return fkNumber;
}

// The fallback for a call without a usable result; the number is set to 0 so that no earlier
// content shows through.
int none(TFormulaValue& value)
{
    value.Number = 0;
    return fkNone;
}

// Covers the space, tab and line breaks along with the other control characters; a no-break space
// (code 160) is not blank here.
bool isBlank(QChar c) { return c.unicode() <= 32; }

// s without the characters of codes 0 to 32 at its start and/or its end.
QStringView trimmed(QStringView s, bool start = true, bool end = true)
{
    // Only the view shrinks; no characters are copied. The result points into the caller's text
    // and is valid only as long as that text is unchanged.
    while (start && !s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (end && !s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// ---- the functions ----

int fnLeft(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    // LEFT("abcde", 2) gives "ab". A count of zero or less gives an empty text, one beyond the
    // length gives the whole text, and a count that is no usable number also leaves the text
    // whole.
    if (ArgumentCount(call) != 2)
        return text(value, {});
    TFormulaValue s, n;
    EvaluateArgument(call, 0, context, s);
    std::int64_t count = 0;
    if (EvaluateArgument(call, 1, context, n) != fkNumber || !whole(n.Number, count))
        return text(value, std::move(s.Text));
    return text(value, s.Text.left(clampSize(count, s.Text.size())));
}

int fnRight(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 2)
        return text(value, {});
    TFormulaValue s, n;
    EvaluateArgument(call, 0, context, s);
    std::int64_t count = 0;
    // Unlike LEFT, a count of zero or less falls in with the unusable ones here and gives the
    // whole text.
    if (EvaluateArgument(call, 1, context, n) != fkNumber || !whole(n.Number, count) || count <= 0)
        return text(value, std::move(s.Text));
    const qsizetype length = s.Text.size();
    // The number of units to drop from the front: for "abcde" and a count of 2 it is 5 - 2 = 3,
    // leaving "de". A count of the length or more drops nothing.
    const qsizetype skip = count >= std::int64_t(length) ? 0 : length - qsizetype(count);
    return text(value, s.Text.mid(skip));
}

// Both branches are evaluated before one is chosen, so an effect or a ScriptError of the branch
// not taken still happens. The condition counts as false when it is a text, 0 or NaN.
int fnIif(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return none(value);
    TFormulaValue condition, a;
    const int conditionKind = EvaluateArgument(call, 0, context, condition);
    const double test = conditionKind == fkText ? 0 : condition.Number;
    const int aKind = EvaluateArgument(call, 1, context, a);
    // The third argument goes straight into the result, so choosing it needs no copying. Choosing
    // the second overwrites only the fields of its own kind, and the returned kind says which of
    // them count.
    const int bKind = EvaluateArgument(call, 2, context, value);
    if (test == 0 || std::isnan(test))
        return bKind;
    if (aKind == fkText) {
        value.Text = std::move(a.Text);
    } else if (aKind == fkObject) {
        // An object value carries a number beside its reference, so the two are taken over
        // together.
        value.Object = a.Object;
        value.Number = a.Number;
    } else {
        value.Number = a.Number;
    }
    return aKind;
}

int fnLen(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int kind = EvaluateWholeArgumentList(call, context, value);
    // Counted in UTF-16 units, so a character outside the basic plane counts as 2. The length must
    // be read before Clear, because the argument lives in the same value as the result.
    const double length = kind == fkText ? double(value.Text.size()) : 0;
    value.Clear();
    return number(value, length);
}

int fnSpace(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t n = 0;
    const int kind = EvaluateWholeArgumentList(call, context, value);
    // Saved because Clear wipes the argument out of the shared value before the result is written.
    const double given = value.Number;
    value.Clear();
    // A count above the limit gives an empty text, not one cut to the limit.
    if (kind != fkNumber || !whole(given, n) || n <= 0 || n > kMaxScriptTextLength)
        return text(value, {});
    return text(value, QString(qsizetype(n), u' '));
}

int fnReplicate(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 2)
        return none(value);
    TFormulaValue s, n;
    EvaluateArgument(call, 0, context, s);
    std::int64_t times = 0;
    if (EvaluateArgument(call, 1, context, n) != fkNumber || !whole(n.Number, times))
        return none(value);
    if (times <= 0 || s.Text.isEmpty())
        return text(value, {});
    // Dividing the limit avoids the overflow that times * size could have, and the empty text was
    // ruled out above, so the divisor is not 0. For a text of 3 units, 16777216 / 3 = 5592405
    // repeats are accepted and one more gives "none".
    if (times > kMaxScriptTextLength / s.Text.size())
        return none(value);
    return text(value, s.Text.repeated(qsizetype(times)));
}

// One body serves both directions, chosen at compile time. The case rules are those of the default
// QLocale, in contrast to fnVietCase, which converts unit by unit with a given function.
template <bool Upper>
int fnLocaleCase(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int kind = EvaluateWholeArgumentList(call, context, value);
    if (kind != fkText) {
        value.Clear();
        return text(value, {});
    }
    const QLocale locale;
    QString result = Upper ? locale.toUpper(value.Text) : locale.toLower(value.Text);
    value.Clear();
    // Some letters grow ("ß" becomes "SS"), so even a text within the limit may leave it.
    if (result.size() > kMaxScriptTextLength)
        result.clear();
    return text(value, std::move(result));
}

int fnHex(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t n = 0;
    const int kind = EvaluateWholeArgumentList(call, context, value);
    const double given = value.Number;
    value.Clear();
    if (kind != fkNumber || !whole(given, n))
        return text(value, {});
    // Takes the low 32 bits in two's complement, padded to eight digits: 255 gives "000000FF" and
    // -1 gives "FFFFFFFF". Higher bits are dropped, so 4294967297 gives "00000001".
    return text(value, QStringLiteral("%1").arg(std::uint32_t(std::uint64_t(n)), 8, 16, QChar(u'0')).toUpper());
}

int fnBin(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t n = 0;
    const int kind = EvaluateWholeArgumentList(call, context, value);
    const double given = value.Number;
    value.Clear();
    if (kind != fkNumber || !whole(given, n))
        return text(value, {});
    // Starts with eight zeros, so only the set bits need writing. Just the low eight bits are
    // shown: 5 gives "00000101", 256 gives "00000000" and -1 gives "11111111".
    QString bits(8, u'0');
    for (int i = 0; i < 8; ++i) {
        // Index 0 is the leftmost character and therefore takes bit 7, the highest.
        if ((std::uint64_t(n) >> (7 - i)) & 1)
            bits[i] = u'1';
    }
    return text(value, std::move(bits));
}

template <bool Last>
int fnFind(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 2)
        return none(value);
    TFormulaValue s, part;
    EvaluateArgument(call, 0, context, s);
    EvaluateArgument(call, 1, context, part);
    // Tested apart because QString finds an empty pattern at an index of its own, which would be
    // reported as a match.
    if (part.Text.isEmpty())
        return number(value, 0);
    const qsizetype at = Last ? s.Text.lastIndexOf(part.Text) : s.Text.indexOf(part.Text);
    // Adding 1 turns the 0-based index into a position from 1 and turns -1 for "not found" into 0.
    // In "abcabc", "bc" gives 2 for AT and 5 for RAT.
    return number(value, double(at + 1));
}

// The text, start and count of SUBSTR and STRDELETE, all three evaluated: the 0-based first
// unit (a start below 1 taken as 1) and the count, both within the text; false when start or
// count has no whole number.
bool spanArguments(const TToken& call, const TFormulaContext& context, QString& s, qsizetype& first,
                   qsizetype& count)
{
    TFormulaValue t, start, n;
    EvaluateArgument(call, 0, context, t);
    EvaluateArgument(call, 1, context, start);
    EvaluateArgument(call, 2, context, n);
    // Handed over before the numbers are checked, because STRDELETE returns the uncut text when
    // this function gives false.
    s = std::move(t.Text);
    std::int64_t from = 0, units = 0;
    if (!whole(start.Number, from) || !whole(n.Number, units))
        return false;
    // Only a positive start is lowered by 1, so the smallest 64-bit value cannot overflow; 0 and
    // negative starts are clamped to index 0.
    first = clampSize(from - (from > 0 ? 1 : 0), s.size());
    // Limited to what is left after first, so first + count never passes the end. For "hello" with
    // start 4 and count 9, first is 3 and count becomes 2, which selects "lo".
    count = clampSize(units, s.size() - first);
    return true;
}

int fnSubstr(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return none(value);
    QString s;
    qsizetype first = 0, count = 0;
    // Without a usable start or count SUBSTR gives an empty text, whereas STRDELETE gives its text
    // back unchanged.
    if (!spanArguments(call, context, s, first, count))
        return text(value, {});
    return text(value, s.mid(first, count));
}

int fnStrDelete(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return none(value);
    QString s;
    qsizetype first = 0, count = 0;
    if (spanArguments(call, context, s, first, count))
        s.remove(first, count);
    return text(value, std::move(s));
}

int fnReplace(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    // The fourth argument is optional and ignores case when it is a nonzero number. Later
    // arguments are still evaluated but have no influence.
    const int count = ArgumentCount(call);
    if (count < 3)
        return none(value);
    TFormulaValue s, from, to, option;
    EvaluateArgument(call, 0, context, s);
    EvaluateArgument(call, 1, context, from);
    EvaluateArgument(call, 2, context, to);
    bool ignoreCase = false;
    for (int i = 3; i < count; ++i) {
        const int kind = EvaluateArgument(call, i, context, option);
        if (i == 3)
            ignoreCase = kind == fkNumber && option.Number != 0;
    }
    // An empty pattern occurs nowhere: the text stays as it is.
    if (from.Text.isEmpty())
        return text(value, std::move(s.Text));
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    // The index in the source just past the last match. Searching on from there keeps matches from
    // overlapping and never looks into inserted text: replacing "aa" by "b" in "aaa" gives "ba".
    qsizetype done = 0;
    for (qsizetype at = s.Text.indexOf(from.Text, 0, cs); at >= 0; at = s.Text.indexOf(from.Text, done, cs)) {
        // Checked before anything is appended, so the result does not grow past the limit even for
        // a moment. A too long result gives "none", not a shortened text.
        if (result.size() + (at - done) + to.Text.size() > kMaxScriptTextLength)
            return none(value);
        result.append(QStringView(s.Text).sliced(done, at - done));
        result.append(to.Text);
        done = at + from.Text.size();
    }
    // Each match moves done by at least one unit, since the pattern is not empty. A 0 here
    // therefore means no match, and the source can be returned without a copy.
    if (done == 0)
        return text(value, std::move(s.Text));
    if (result.size() + (s.Text.size() - done) > kMaxScriptTextLength)
        return none(value);
    result.append(QStringView(s.Text).sliced(done));
    return text(value, std::move(result));
}

// The decimal digits of a whole double, exactly; "NAN", "INF", "-INF" for the others.
QString wholeNumberText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches negative zero, which printf would write as "-0".
    if (x == 0)
        return QStringLiteral("0");
    // Large enough for the longest case: the greatest double has 309 whole digits, plus a sign and
    // the closing NUL.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", x);
    return QString::fromLatin1(buffer);
}

// x with d digits after a "." and at most d + 7 significant digits; a value with more
// digits before the point than that in exponent notation.
QString fixedText(double x, int d)
{
    if (!std::isfinite(x))
        return wholeNumberText(x);
    const int precision = d + 7;
    char buffer[400];
    // The e format writes one digit before the point, so precision - 1 decimals give exactly
    // precision significant digits. The exponent is read back from this text, after rounding, so
    // 9.99... that rounds up to 10 is already counted with its extra digit.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, x);
    // buffer: [-]D.DDDDe[+-]XX
    const QString scientific = QString::fromLatin1(buffer);
    const bool negative = scientific.startsWith(u'-');
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    QString result;
    // exponent + 1 is the number of whole digits. With d = 2 the precision is 9, so 1234567890.5
    // with its ten whole digits is written as "1.23456789E+09".
    if (exponent + 1 > precision) {
        // More whole digits than the precision: d.ddd with the trailing zeros cut, then E±XX.
        while (digits.size() > 1 && digits.endsWith(u'0'))
            digits.chop(1);
        result = digits.left(1);
        if (digits.size() > 1)
            result += u'.' + digits.mid(1);
        result += QStringLiteral("E%1%2").arg(QChar(exponent < 0 ? u'-' : u'+')).arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else if (exponent + 1 + d <= precision) {
        // All d decimals fit within the precision, so printf can round to them directly: 3.14159
        // with d = 2 gives "3.14". The absolute value is printed because the sign is added at the
        // end.
        std::snprintf(buffer, sizeof buffer, "%.*f", d, std::fabs(x));
        result = QString::fromLatin1(buffer);
    } else {
        // The significant digits run out before the d-th decimal: the rest are zeros.
        const qsizetype whole = std::max(exponent + 1, 0);
        QString all = exponent < 0 ? QString(-exponent - 1, u'0') + digits : digits;
        // For 12345678.9 and d = 2 the nine digits are "123456789" and whole is 8. Padding to 8 +
        // 2 characters gives "1234567890", which is cut into "12345678.90".
        all = all.leftJustified(whole + d, u'0');
        result = whole > 0 ? all.left(whole) : QStringLiteral("0");
        if (d > 0)
            result += u'.' + all.mid(whole, d);
    }
    // Drops the minus from a value that rounds to nothing: -0.001 with two decimals gives "0.00",
    // not "-0.00".
    const bool zero = std::all_of(result.cbegin(), result.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    return negative && !zero ? u'-' + result : result;
}

int fnStr(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int count = ArgumentCount(call);
    if (count == 0)
        return text(value, {});
    TFormulaValue x, other;
    EvaluateArgument(call, 0, context, x);
    // Every argument is evaluated, but only the first and third count. The third goes into the
    // result value, which is therefore cleared before the text is stored.
    for (int i = 1; i < count; ++i)
        EvaluateArgument(call, i, context, i == 2 ? value : other);
    if (count < 3) {
        value.Clear();
        // Without a third argument the fraction is cut off, not rounded: 2.7 gives "2" and -2.7
        // gives "-2".
        return text(value, wholeNumberText(std::trunc(x.Number)));
    }
    std::int64_t d = 0;
    if (!whole(value.Number, d))
        d = 0;
    value.Clear();
    // Clamping in 64 bits first makes the cast to int harmless, and with at most 15 decimals
    // fixedText works with at most 22 significant digits.
    return text(value, fixedText(x.Number, int(std::clamp<std::int64_t>(d, 0, 15))));
}

int fnVal(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int kind = EvaluateWholeArgumentList(call, context, value);
    // Only a text is converted; an argument that is already a number gives 0.
    const double result = kind == fkText ? DGStrToFloat(value.Text) : 0;
    value.Clear();
    return number(value, result);
}

template <bool Start, bool End>
int fnTrim(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (EvaluateWholeArgumentList(call, context, value) != fkText) {
        value.Clear();
        return text(value, {});
    }
    // The copy must be made before Clear, because trimmed returns a view into value.Text.
    QString result = trimmed(value.Text, Start, End).toString();
    value.Clear();
    return text(value, std::move(result));
}

// The conversion function is a template argument, so each direction becomes a plain function that
// fits the table. One unit becomes exactly one unit; the length cannot change and no limit check
// is needed.
template <char16_t (*Convert)(char16_t)>
int fnVietCase(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (EvaluateWholeArgumentList(call, context, value) != fkText) {
        value.Clear();
        return text(value, {});
    }
    // Every unit, also past a NUL that the text may hold.
    QString result = std::move(value.Text);
    for (QChar& c : result)
        c = QChar(Convert(c.unicode()));
    value.Clear();
    return text(value, std::move(result));
}

int fnLeadStr(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 2)
        return text(value, {});
    TFormulaValue n, width;
    std::int64_t whole1 = 0, whole2 = 0;
    if (EvaluateArgument(call, 0, context, n) != fkNumber || !whole(n.Number, whole1))
        return text(value, {});
    // The width is checked against the limit before any padding is built. One that is not above
    // the number of digits, including 0 or less, leaves the number as it is.
    if (EvaluateArgument(call, 1, context, width) != fkNumber || !whole(width.Number, whole2) ||
        whole2 > kMaxScriptTextLength)
        return text(value, {});
    QString digits = QString::number(whole1);
    // Only the missing zeros are added: 7 with width 3 gets two of them and becomes "007".
    if (whole2 > digits.size())
        digits.prepend(QString(qsizetype(whole2) - digits.size(), u'0'));
    return text(value, std::move(digits));
}

int fnChr(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    std::int64_t code = 0;
    const int kind = EvaluateWholeArgumentList(call, context, value);
    const double given = value.Number;
    value.Clear();
    // Only the low 16 bits count, so 65601 gives "A" just as 65 does. The mask is applied before
    // the test for 0, so 65536 gives an empty text like 0, and no NUL gets into a text this way.
    if (kind != fkNumber || !whole(given, code) || (code & 0xFFFF) == 0)
        return text(value, {});
    return text(value, QString(QChar(char16_t(code & 0xFFFF))));
}

int fnOrd(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const int kind = EvaluateWholeArgumentList(call, context, value);
    // The first UTF-16 unit, which for a character outside the basic plane is only the first half
    // of its pair. An empty text and any other kind give 0.
    const double code = kind == fkText && !value.Text.isEmpty() ? double(value.Text[0].unicode()) : 0;
    value.Clear();
    return number(value, code);
}

// A random index 0..n-1.
qsizetype randomIndex(qsizetype n)
{
    // The cap keeps the index at n - 1 or below however the product is rounded. n must be at least
    // 1.
    return std::min(qsizetype(ScriptRandom() * double(n)), n - 1);
}

int fnShuffleStr(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (EvaluateWholeArgumentList(call, context, value) != fkText || value.Text.isEmpty()) {
        value.Clear();
        return text(value, {});
    }
    const QString original = std::move(value.Text);
    value.Clear();
    const qsizetype n = original.size();
    // With every character alike there is no other order: the text stays as it is.
    if (std::all_of(original.cbegin(), original.cend(), [&](QChar c) { return c == original[0]; }))
        return text(value, original);
    QString buffer = original;
    do {
        qsizetype r = 0;
        // Index 0 is refused so that the first character is really exchanged with a later
        // position.
        while (r == 0)
            r = randomIndex(n);
        std::swap(buffer[0], buffer[r]);
        // Further random swaps, half as many as there are characters. They can undo each other,
        // which is why the outer loop compares with the original and goes on mixing until the text
        // differs.
        for (qsizetype k = 0; k < n / 2; ++k) {
            const qsizetype i = randomIndex(n);
            const qsizetype j = randomIndex(n);
            if (i != j)
                std::swap(buffer[i], buffer[j]);
        }
    } while (buffer == original);
    return text(value, std::move(buffer));
}

int fnSetCharInString(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) != 3)
        return text(value, {});
    TFormulaValue s, position, character;
    if (EvaluateArgument(call, 0, context, s) != fkText || s.Text.isEmpty())
        return text(value, {});
    std::int64_t p = 0;
    if (EvaluateArgument(call, 1, context, position) != fkNumber || !whole(position.Number, p))
        return text(value, {});
    // Positions count from 1. One outside the text leaves it unchanged, and the third argument is
    // then not evaluated at all.
    if (p <= 0 || p > s.Text.size())
        return text(value, std::move(s.Text));
    const int kind = EvaluateArgument(call, 2, context, character);
    QChar c;
    if (kind == fkNumber) {
        std::int64_t code = 0;
        if (!whole(character.Number, code))
            return text(value, std::move(s.Text));
        // A code of 0 or less writes a space, and so does an empty text below; a larger code is
        // cut to its low 16 bits.
        c = code > 0 ? QChar(char16_t(code & 0xFFFF)) : QChar(u' ');
    } else if (kind == fkText) {
        c = character.Text.isEmpty() ? QChar(u' ') : character.Text[0];
    } else {
        return text(value, std::move(s.Text));
    }
    s.Text[qsizetype(p - 1)] = c;
    return text(value, std::move(s.Text));
}

int fnIsSameExpress(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 2)
        return number(value, 0);
    TFormulaValue answer, accepted;
    // Both arguments must be texts. Any other kind counts as "not the same" and gives 0.
    if (EvaluateArgument(call, 0, context, answer) != fkText)
        return number(value, 0);
    if (EvaluateArgument(call, 1, context, accepted) != fkText)
        return number(value, 0);
    return number(value, IsSameExpression(answer.Text, accepted.Text) ? 1 : 0);
}

// ---- ISSAMEEXPRESS ----

struct Sides {
    // The whole expression when there is no "=" or when it starts with one.
    QString Left;
    QString Right; // from the "=" on; empty without one
};

Sides splitAtEquals(const QString& s)
{
    // "5+3=8" splits into "5+3" and "=8". Keeping the "=" on the right side makes "5+3=" differ
    // from "5+3".
    const qsizetype at = s.indexOf(u'=');
    if (at <= 0)
        return {s, {}};
    return {s.left(at), s.mid(at)};
}

// The one operator of a left side: "+" or "*" when every operator character of it is that
// one; otherwise none (0).
char16_t singleOperator(const QString& left)
{
    // "1+2+3" gives "+", while "1+2*3" gives 0 because it mixes two. A lone "-" or ":" also gives
    // 0, since swapping its operands changes the value.
    char16_t found = 0;
    for (QChar c : left) {
        const char16_t u = c.unicode();
        if (u != u'+' && u != u'-' && u != u'*' && u != u':')
            continue;
        if (found != 0 && found != u)
            return 0;
        found = u;
    }
    return found == u'+' || found == u'*' ? found : 0;
}

QStringList sortedOperands(QString left, char16_t op)
{
    // With a single "+" or "*" the grouping does not matter, so parentheses can go: "(1+2)+3" and
    // "3+(2+1)" both become 1, 2, 3. The sort is by text, which puts "10" before "9"; that is
    // enough for comparing two lists.
    left.remove(u'(');
    left.remove(u')');
    QStringList operands = left.split(QChar(op));
    operands.sort(Qt::CaseSensitive);
    return operands;
}

QString withoutBlanks(QStringView s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c != u' ')
            r += c;
    return r;
}

} // namespace

QString TextTooLongMessage()
{
    return QStringLiteral("Text too long");
}

bool IsSameExpression(QStringView answerText, QStringView acceptedText)
{
    const QString answer = withoutBlanks(answerText);
    // An empty answer never matches, even if two ";" in a row leave an empty entry among the
    // accepted ones.
    if (answer.isEmpty())
        return false;
    const QStringList accepted = withoutBlanks(acceptedText).split(u';');
    if (accepted.isEmpty())
        return false;
    const Sides given = splitAtEquals(answer);
    const Sides first = splitAtEquals(accepted.first());
    const char16_t op = singleOperator(given.Left);
    // "2*6=12" against "6*2=12": both sides use only "*", the right sides are equal, and the
    // sorted operands are "2", "6" in both. The right side is compared as it stands, so only the
    // left side may be reordered.
    if (op != 0 && op == singleOperator(first.Left) && given.Right == first.Right &&
        sortedOperands(given.Left, op) == sortedOperands(first.Left, op))
        return true;
    // The exact comparison includes the first entry again, which covers expressions with mixed
    // operators, with "-" or with none.
    return accepted.contains(answer);
}

double ReadNamedNumber(QStringView text, QStringView name)
{
    const QString wanted = name.toString();
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        // The line ends at a carriage return or a line feed, so texts with any of the usual line
        // endings can be read.
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && base::SameTextAZ(trimmed(line.first(equals)).toString(), wanted))
            return DGStrToFloatDef(trimmed(line.sliced(equals + 1)), 0);
        if (end >= text.size())
            break;
        // A carriage return followed by a line feed is one line end and is skipped as two units;
        // either one alone is skipped as one.
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return 0;
}

void RegisterTextFunctions()
{
    // One row for each name; the templated functions appear once per variant. A new function needs
    // a row here to be reachable from formulas.
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"LEFT", fnLeft},
        {u"RIGHT", fnRight},
        {u"IIF", fnIif},
        {u"LEN", fnLen},
        {u"SPACE", fnSpace},
        {u"REPLICATE", fnReplicate},
        {u"UPPER", fnLocaleCase<true>},
        {u"LOWER", fnLocaleCase<false>},
        {u"HEX", fnHex},
        {u"BIN", fnBin},
        {u"AT", fnFind<false>},
        {u"RAT", fnFind<true>},
        {u"SUBSTR", fnSubstr},
        {u"REPLACE", fnReplace},
        {u"STR", fnStr},
        {u"VAL", fnVal},
        {u"LTRIM", fnTrim<true, false>},
        {u"RTRIM", fnTrim<false, true>},
        {u"TRIM", fnTrim<true, true>},
        {u"VUPPER", fnVietCase<database::VietUpperChar>},
        {u"VLOWER", fnVietCase<database::VietLowerChar>},
        {u"LEADSTR", fnLeadStr},
        {u"CHR", fnChr},
        {u"ORD", fnOrd},
        {u"SHUFFLESTR", fnShuffleStr},
        {u"SETCHARINSTRING", fnSetCharInString},
        {u"STRDELETE", fnStrDelete},
        {u"ISSAMEEXPRESS", fnIsSameExpress},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
