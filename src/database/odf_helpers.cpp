/*
 * Converts dates between the stored form, a packed number, a day-counting double and text, with
 * QDate doing the calendar work, and supplies text routines for the formulas. Conversions from a
 * stored date to a date-time or to month-name text pass through ODFDateIsValid first, while
 * ODFDateToLong and ODFDateToText take any values. The text routines clamp or ignore counts and
 * positions out of range instead of failing.
 */
#include "database/odf_helpers.h"

#include <cmath>

namespace lumora::database {

namespace {
constexpr qint64 kJulianOf18991230 = 2415019;
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

// 1900-01-01 gives 2.0, and dates before day 0 give negative numbers. The callers here validate
// the date first.
double DateToDateTime(const QDate& d) { return double(d.toJulianDay() - kJulianOf18991230); }

QDate DateTimeToDate(double dateTime)
{
    // Bounds the product below: 1e7 days are 8.64e14 milliseconds, which fit in qint64, whereas
    // converting NaN or a huge double would be undefined.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e7)
        return {};
    // The whole days of the date-time counted towards zero (its fraction is the time of day
    // on either side of day 0, so -1.5 is noon of 1899-12-29), after rounding to whole
    // milliseconds as the time of day is kept.
    const qint64 ms = qint64(std::nearbyint(dateTime * 86400000.0));
    return QDate::fromJulianDay(ms / 86400000 + kJulianOf18991230);
}

bool ODFDateIsValid(const TODFDate& d)
{
    // QDate accepts years after 9999, so the range is tested separately. The empty date fails on
    // Year 0.
    return d.Year >= 1 && d.Year <= 9999 && QDate::isValid(d.Year, d.Month, d.Day);
}

std::uint32_t ODFDateToLong(const TODFDate& d)
{
    // 2024-03-05 gives 132645637. Month and day are single bytes, so neither can spill into the
    // part above it.
    return std::uint32_t(d.Year) * 65536u + std::uint32_t(d.Month) * 256u + d.Day;
}

std::optional<double> ODFDateToDateTime(const TODFDate& d)
{
    if (!ODFDateIsValid(d))
        return std::nullopt;
    return DateToDateTime(QDate(d.Year, d.Month, d.Day));
}

std::optional<double> ODFLongToDateTime(std::uint32_t v)
{
    // The casts drop the higher bits, which undoes the packing of ODFDateToLong.
    return ODFDateToDateTime(TODFDate{std::uint16_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

TODFDate DateTimeToODFDate(double dateTime)
{
    const QDate d = DateTimeToDate(dateTime);
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return {};
    return TODFDate{std::uint16_t(d.year()), std::uint8_t(d.month()), std::uint8_t(d.day())};
}

QString ODFDateToStr(const TODFDate& d)
{
    // This also protects the table lookup below, where Month 0 would index before the first name.
    if (!ODFDateIsValid(d))
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(int(d.Day), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonthAbbrev[d.Month - 1]))
        .arg(int(d.Year));
}

QString ODFDateToText(const TODFDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(int(d.Month), 2, 10, QLatin1Char('0'))
        .arg(int(d.Day), 2, 10, QLatin1Char('0'))
        .arg(int(d.Year), 4, 10, QLatin1Char('0'));
}

void ODFDateToBuf(const TODFDate& d, char16_t* buf)
{
    // A year above 9999 has five digits, making 11 characters; the cut keeps text and terminator
    // within 11 units.
    const QString s = ODFDateToText(d).left(10);
    for (int i = 0; i < s.size(); ++i)
        buf[i] = s.at(i).unicode();
    buf[s.size()] = 0;
}

std::optional<double> TextToDateTime(const QString& text, QDate today)
{
    const int s1 = text.indexOf(QLatin1Char('/'));
    if (s1 < 0)
        return 0.0;
    const int s2 = text.indexOf(QLatin1Char('/'), s1 + 1);
    if (s2 < 0)
        return 0.0;
    const QString p1 = text.left(s1), p2 = text.mid(s1 + 1, s2 - s1 - 1), p3 = text.mid(s2 + 1);
    // A part that is not a decimal number reads as its leading digits (none: 0).
    auto number = [](const QString& s) {
        qint64 v = 0;
        int i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        bool neg = false;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
            neg = s.at(i++) == QLatin1Char('-');
        // Stopping once v reaches 100000 prevents overflow on long digit runs; such a value is
        // already too large for a month, day or year and is refused below.
        for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9') && v < 100000; ++i)
            v = v * 10 + (s.at(i).unicode() - '0');
        return int(neg ? -v : v);
    };
    const int month = number(p1), day = number(p2);
    int year = number(p3);
    // Counts characters, not digits: with today in 2025, "24" becomes 2024, but "024" stays year
    // 24.
    if (p3.size() <= 2)
        year += (today.year() / 100) * 100;
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return DateToDateTime(QDate(year, month, day));
}

QString ReplicateStr(const QString& s, int n) { return n <= 0 ? QString() : s.repeated(n); }
QString SpaceStr(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }
// QString::left and right return the whole text for a negative count, hence the test.
QString LeftStr(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString RightStr(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }

QString SubStr(const QString& s, int start, int count)
{
    // Raising start does not shorten count: SubStr("abcdef", -2, 3) gives "abc".
    if (start < 1)
        start = 1;
    if (count < 1 || start > s.size())
        return {};
    return s.mid(start - 1, count);
}

QString OverwriteStr(const QString& source, const QString& target, int index)
{
    QString out = target;
    // Character k of source (from 1) goes to position index + k - 1; positions outside
    // 1..length are not written.
    for (int k = 0; k < source.size(); ++k) {
        // 64 bits keep an index near the int limit from wrapping. With index 0, "XYZ" over "abcd"
        // loses its X and gives "YZcd".
        const qint64 pos = qint64(index) + k;
        if (pos >= 1 && pos <= out.size())
            out[int(pos - 1)] = source.at(k);
    }
    return out;
}

QString ZeroPadStr(int n, int width)
{
    QString s = QString::number(n);
    // Longer numbers are not cut: 1234 at width 3 stays "1234".
    while (s.size() < width)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString IntToHex8(std::int32_t n)
{
    // The unsigned cast shows negative numbers in two's complement: -1 gives "FFFFFFFF".
    return QStringLiteral("%1").arg(std::uint32_t(n), 8, 16, QLatin1Char('0')).toUpper();
}

QString ByteToBinStr(int n)
{
    QString s(8, QLatin1Char('0'));
    // Only the low eight bits count, highest first: 5 gives "00000101" and 256 gives "00000000".
    for (int bit = 7; bit >= 0; --bit)
        if (n & (1 << bit))
            s[7 - bit] = QLatin1Char('1');
    return s;
}

} // namespace lumora::database
