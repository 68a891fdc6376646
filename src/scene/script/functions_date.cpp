/*
 * Answers the script functions that make, write and take apart dates. A date travels as a day
 * count in value.Number, and the returned kind says which field holds the answer. DATESTR and the
 * day, month, year and weekday functions get a QDate from dateArgument, while STRDATE goes from
 * text to a day count through readDate. RegisterDateFunctions ties the handlers to their script
 * names; nothing else here is visible outside.
 */
#include "scene/script/functions_number.h"

#include "database/odf_helpers.h"

#include <QRegularExpression>
#include <QStringList>

namespace lumora::scene {

namespace {

int date(TFormulaValue& value, double days)
{
    value.Number = days;
    return fkDate;
}

// The calendar date of a date or number argument; nothing for any other kind, and for a
// value outside the years 1 to 9999 (NaN and the infinities too).
std::optional<QDate> dateArgument(const TToken& call, const TFormulaContext& context)
{
    TFormulaValue value;
    const int kind = EvaluateWholeArgumentList(call, context, value);
    if (kind != fkNumber && kind != fkDate)
        return std::nullopt;
    const database::TODFDate d = database::DateTimeToODFDate(value.Number);
    if (!database::ODFDateIsValid(d))
        return std::nullopt;
    return QDate(d.Year, d.Month, d.Day);
}

int todayFunction(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    return date(value, database::DateToDateTime(ScriptNow().date()));
}

int nowFunction(const TToken&, const TFormulaContext&, TFormulaValue& value)
{
    // The clock is read once, so date and time belong to the same instant even around midnight.
    // The time is added as a fraction of a day: 18:00 is 64,800,000 ms, which gives 0.75.
    const QDateTime now = ScriptNow();
    return date(value, database::DateToDateTime(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);
}

int dateStrFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    // Without a valid date the kind is still text, and value.Text stays as it came in.
    if (const std::optional<QDate> d = dateArgument(call, context))
        value.Text = d->toString(QStringLiteral("dd-MM-yyyy"));
    return fkText;
}

// Day/month/year, the year as written; 0 for a text that writes no date.
double readDate(const QString& text)
{
    // "\r\n" stands first so that this pair counts as one break instead of two with an empty part
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString lines = text;
    lines.replace(u'/', u'\n');
    const QStringList parts = lines.split(lineBreak);
    if (parts.size() < 3)
        return 0;
    // "31/12/2020" arrives here as 31, 12 and 2020; further parts are ignored. toInt gives 0 for a
    // part that is no number, and the check below refuses that.
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    const int year = parts[2].toInt();
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return 0;
    return database::DateToDateTime(QDate(year, month, day));
}

int strDateFunction(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    TFormulaValue argument;
    const bool text = EvaluateWholeArgumentList(call, context, argument) == fkText;
    return date(value, text ? readDate(argument.Text) : 0);
}

template <int (*Part)(const QDate&)>
int datePart(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    const std::optional<QDate> d = dateArgument(call, context);
    // A real part is at least 1, so 0 can only mean that the argument was no date.
    value.Number = d ? Part(*d) : 0;
    return fkNumber;
}

int dayOf(const QDate& d) { return d.day(); }
int monthOf(const QDate& d) { return d.month(); }
int yearOf(const QDate& d) { return d.year(); }
// 1 Sunday, 2 Monday, ... 7 Saturday.
int weekdayOf(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

} // namespace

void RegisterDateFunctions()
{
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"TODAY", todayFunction}, {u"NOW", nowFunction}, {u"DATESTR", dateStrFunction},
        {u"STRDATE", strDateFunction}, {u"DAY", datePart<dayOf>}, {u"MONTH", datePart<monthOf>},
        {u"YEAR", datePart<yearOf>}, {u"DOW", datePart<weekdayOf>},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
