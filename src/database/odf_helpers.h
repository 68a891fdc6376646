#pragma once
// Small routines the table engine shares: the stored date and the date-time (a double
// counting days from 1899-12-30), and the text routines behind the formula functions.
// Positions in texts count from 1. Nothing throws: an impossible date gives std::nullopt.
// The gap routines for streams are in odf_stream.h.

#include "database/odf_format.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::database {

// ---- dates ----
bool ODFDateIsValid(const TODFDate& d);
// Year * 65536 + Month * 256 + Day: sorts like the dates, defined for every value.
std::uint32_t ODFDateToLong(const TODFDate& d);
std::optional<double> ODFLongToDateTime(std::uint32_t v);
std::optional<double> ODFDateToDateTime(const TODFDate& d);
// The calendar date of a date-time (an empty date for one outside years 1..9999).
TODFDate DateTimeToODFDate(double dateTime);
// "05 Mar 2024"; empty for an invalid date.
QString ODFDateToStr(const TODFDate& d);
// "03-05-2024" (month-day-year), unvalidated: an empty date gives "00-00-0000".
QString ODFDateToText(const TODFDate& d);
// The text of ODFDateToText with a terminating zero into buf (room for at least 11 units).
void ODFDateToBuf(const TODFDate& d, char16_t* buf);
// Month "/" day "/" year; a year of at most two characters takes the century of `today`.
// 0 without two "/"; std::nullopt for an impossible date. The text is not changed.
std::optional<double> TextToDateTime(const QString& text, QDate today = QDate::currentDate());

double DateToDateTime(const QDate& d);
QDate DateTimeToDate(double dateTime);

// ---- texts ----
QString ReplicateStr(const QString& s, int n);
QString SpaceStr(int n);
QString LeftStr(const QString& s, int n);
QString RightStr(const QString& s, int n);
QString SubStr(const QString& s, int start, int count);
QString OverwriteStr(const QString& source, const QString& target, int index);
QString ZeroPadStr(int n, int width);
QString IntToHex8(std::int32_t n);
QString ByteToBinStr(int n);

} // namespace lumora::database
