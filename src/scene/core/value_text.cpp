#include "scene/core/value_text.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <cmath>
#include <limits>
#include <string>

namespace lumora::scene {

namespace {

bool isBlank(QChar c) { return c.unicode() <= 32; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

QStringView trimmedBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

// The number of the float grammar in the header, or false. The text is copied as ASCII (the
// separator as ".") into a buffer for std::from_chars, which never looks at the C locale.
bool parseFloat(QStringView text, double& out)
{
    text = trimmedBlanks(text);
    char small[64];
    std::string large;
    char* buf = small;
    if (text.size() + 1 > qsizetype(sizeof small)) {
        large.resize(size_t(text.size()) + 1);
        buf = large.data();
    }
    size_t len = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        if (negative)
            buf[len++] = '-';
        ++i;
    }
    // Decimal magnitude of the first significant digit, to tell an underflow from an overflow.
    qsizetype integerDigits = 0; // integer digits from the first non-zero one
    qsizetype fractionZeros = 0; // zeros after the separator before the first non-zero digit
    bool significant = false;
    bool separator = false;
    qsizetype digits = 0;
    std::uint64_t mantissa = 0; // the digits as one whole number, while at most 19 of them
    qsizetype fractionDigits = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isDigit(c)) {
            ++digits;
            if (digits <= 19)
                mantissa = mantissa * 10 + (c - u'0');
            if (separator)
                ++fractionDigits;
            if (c != u'0')
                significant = true;
            if (!separator && significant)
                ++integerDigits;
            else if (separator && !significant)
                ++fractionZeros;
            buf[len++] = char(c);
        } else if ((c == u'.' || c == u',') && !separator) {
            separator = true;
            buf[len++] = '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        buf[len++] = 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            buf[len++] = char(text[i].unicode());
            ++i;
        }
        qsizetype exponentDigits = 0;
        for (; i < n && isDigit(text[i].unicode()); ++i, ++exponentDigits) {
            buf[len++] = char(text[i].unicode());
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    // Most stored values ("120.00") are a whole number of at most 53 bits over a power of
    // ten that a double holds exactly: one division, rounded as the full conversion would.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent == 0 && digits <= 19 && mantissa <= (std::uint64_t(1) << 53)
        && fractionDigits < qsizetype(std::size(kPowersOfTen))) {
        const double magnitude = double(mantissa) / kPowersOfTen[fractionDigits];
        out = negative ? -magnitude : magnitude;
        return true;
    }
    double value = 0;
    const auto result = std::from_chars(buf, buf + len, value);
    if (result.ec == std::errc::result_out_of_range) {
        if (!significant)
            value = 0;
        else if ((integerDigits > 0 ? integerDigits : -fractionZeros) + exponent <= 0)
            value = negative ? -0.0 : 0.0; // too small to hold: reads as zero
        else
            return false; // too large
    } else if (result.ec != std::errc() || result.ptr != buf + len) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Calls part(text) for every part of text ended by a line break (CR, LF or CR LF) or by one
// of the extra separator characters; the part after the last separator is handed on too.
template <typename Part>
void forEachPart(QStringView text, char16_t extra, Part part)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != extra)
            continue;
        if (!part(text.sliced(start, i - start)))
            return;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    part(text.sliced(start));
}

// Cuts or pads the fraction after the first separator to digits characters (see the header).
QString fitFraction(QString text, QStringView separator, int digits)
{
    if (digits <= 0 || separator.isEmpty())
        return text;
    const qsizetype at = text.indexOf(separator);
    if (at <= 0)
        return text;
    const qsizetype fractionStart = at + separator.size();
    const qsizetype fraction = text.size() - fractionStart;
    if (fraction > digits)
        text.truncate(fractionStart + digits);
    else if (fraction < digits)
        text.append(QString(digits - fraction, u'0'));
    return text;
}

QString localSeparator() { return QLocale().decimalPoint(); }

// Adds one unit at the last of count decimal digits; true when the carry ran out of the
// front (the digits were all nines and are now all zeros).
bool incrementDigits(char* digits, int count)
{
    for (int i = count; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

} // namespace

QString DGBoolToStr(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool DGStrToBool(QStringView text) { return text.isEmpty() || text[0] != u'0'; }

QString DGFloatStrToLocal(QStringView text, int digits)
{
    const QString separator = localSeparator();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u',' || c == u'.')
            out += separator;
        else
            out += c;
    }
    return fitFraction(std::move(out), separator, digits);
}

QString DGFloatStrToDot(QStringView text, int digits)
{
    QString out = text.toString();
    const QString separator = localSeparator();
    if (!separator.isEmpty() && separator != u".")
        out.replace(separator, QStringLiteral("."));
    return fitFraction(std::move(out), u".", digits);
}

double DGStrToFloat(QStringView text) { return DGStrToFloatDef(text, 0); }

double DGStrToFloatDef(QStringView text, double def)
{
    double value = 0;
    return parseFloat(text, value) ? value : def;
}

QString DGFloatToStr(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.00");
    // 40 significant digits of the binary value ("d.ddd...e+XX"): enough to see which side of
    // a decimal halfway point it lies on, so the two roundings below round away from zero
    // only on true halves of the decimal digits.
    constexpr int kDigits = 40;
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                       kDigits - 1);
    char digits[kDigits];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, kDigits - 1);
    int exponent = 0;
    const char* e = buf + kDigits + 1; // at the 'e'
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    if (std::all_of(digits, digits + kDigits, [](char c) { return c == '0'; }))
        return QStringLiteral("0.00");
    const bool negative = std::signbit(value);

    // First to 9 significant digits.
    constexpr int kSignificant = 9;
    if (digits[kSignificant] >= '5' && incrementDigits(digits, kSignificant)) {
        digits[0] = '1'; // all nines became 1 followed by zeros
        ++exponent;
    }
    QString out;
    if (negative)
        out += u'-';
    if (exponent >= kSignificant) {
        // Ten or more integer digits do not fit the fixed form of 9 digits.
        int last = kSignificant - 1;
        while (last > 0 && digits[last] == '0')
            --last;
        out += QLatin1Char(digits[0]);
        if (last > 0) {
            out += u'.';
            out += QLatin1StringView(digits + 1, last);
        }
        out += u'E';
        out += QString::number(exponent);
        return out;
    }

    // Then to two decimals, over the integer digits and the fraction as one run of digits:
    // a leading 0 for the carry, the integer part (a 0 when below 1), leading fraction zeros,
    // the 9 digits, zeros to fill. At most 1 + 9 + 2 + 1 digits are looked at.
    char run[1 + kSignificant + 3];
    std::fill(std::begin(run), std::end(run), '0');
    const int integerDigits = exponent >= 0 ? exponent + 1 : 1;
    const int firstDigit = 1 + (exponent >= 0 ? 0 : integerDigits - exponent - 1); // where digits[0] goes
    for (int i = 0; i < kSignificant; ++i) {
        const int at = firstDigit + i;
        if (at < int(sizeof run))
            run[at] = digits[i];
    }
    const int keep = 1 + integerDigits + 2;
    if (run[keep] >= '5')
        incrementDigits(run, keep);
    const int from = run[0] == '0' ? 1 : 0;
    if (std::all_of(run, run + keep, [](char c) { return c == '0'; }))
        out.clear(); // a value that rounds to zero is written without its sign
    out += QLatin1StringView(run + from, 1 + integerDigits - from);
    out += u'.';
    out += QLatin1StringView(run + 1 + integerDigits, 2);
    return out;
}

QString DGRectToStr(const base::TRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom);
}

QString DGRectFToStr(const QRectF& rect)
{
    return DGFloatToStr(rect.left()) + u',' + DGFloatToStr(rect.top()) + u',' + DGFloatToStr(rect.right()) + u','
        + DGFloatToStr(rect.bottom());
}

std::int32_t DGStrToIntDef(QStringView text, std::int32_t def)
{
    text = trimmedBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return def;
    // Accumulated as a negative number, whose range holds the smallest int.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isDigit(c))
            return def;
        value = value * 10 + (c - u'0');
        if (value > kLimit)
            return def;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return def;
    return std::int32_t(value);
}

base::TRect DGStrToRect(QStringView text)
{
    std::int32_t edges[4] = {0, 0, 0, 0};
    int index = 0;
    forEachPart(text, u',', [&](QStringView part) {
        edges[index++] = DGStrToIntDef(part, 0);
        return index < 4;
    });
    return {edges[0], edges[1], edges[2], edges[3]};
}

QRectF DGStrToRectF(QStringView text)
{
    double edges[4] = {0, 0, 0, 0};
    int index = 0;
    forEachPart(text, u',', [&](QStringView part) {
        edges[index++] = DGStrToFloatDef(part, 0);
        return index < 4;
    });
    return QRectF(QPointF(edges[0], edges[1]), QPointF(edges[2], edges[3]));
}

QString DGListToStr(const QStringList& list)
{
    QString out;
    for (const QString& item : list) {
        out += item;
        out += QChar(kListItemEnd);
    }
    return out;
}

void DGStrToList(QStringView text, QStringList& list)
{
    forEachPart(text, kListItemEnd, [&](QStringView part) {
        if (!part.isEmpty())
            list.append(part.toString());
        return true;
    });
}

QString DGByteToHex(int value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const auto byte = std::uint8_t(value);
    const QChar pair[2] = {QChar(kDigits[byte >> 4]), QChar(kDigits[byte & 15])};
    return QString(pair, 2);
}

std::int32_t DGHexToInt(QStringView text)
{
    // Unsigned, so that long texts wrap instead of overflowing.
    std::uint32_t value = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const std::uint32_t digit = isDigit(c) ? std::uint32_t(c - u'0') : std::uint32_t(c) - 55u;
        value = value * 16u + digit;
    }
    return std::int32_t(value);
}

QString DGColorToStr(base::TColor color)
{
    return QStringLiteral("$00") + DGByteToHex(base::GetBValue(color)) + DGByteToHex(base::GetGValue(color))
        + DGByteToHex(base::GetRValue(color));
}

base::TColor DGStrToColor(QStringView text)
{
    if (text.size() < 9)
        return 0;
    const std::int32_t blue = DGHexToInt(text.sliced(3, 2));
    const std::int32_t green = DGHexToInt(text.sliced(5, 2));
    const std::int32_t red = DGHexToInt(text.sliced(7, 2));
    return base::RGB(red, green, blue);
}

QString DGMD5String(QStringView text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace lumora::scene
