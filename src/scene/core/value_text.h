#pragma once
// The value texts of scene properties: every object kind writes its properties as
// "Key:value" lines through these routines and reads them back through them, and the script
// language uses the float, hex and digest routines as well. They are the stored forms of the
// scene file, so none of them depends on the user's locale:
//   Boolean    "1" or "0"
//   float      fixed, two decimals, "." ("2.00", "-0.13"); magnitudes of 10^9 and more in the
//              scientific form with at most 9 significant digits ("1.23456789E9", "-1E12").
//              Read with "." or "," as the separator.
//   rectangle  left,top,right,bottom ("1,2,30,40"; float rectangles "1.50,2.00,3.00,4.00")
//   colour     "$00BBGGRR": blue, green, red as upper-case hexadecimal (pure red "$000000FF")
//   list       every item followed by the escape character (code 27), the last one too
//   digest     32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes
//
// Float grammar of the readers: optional blanks (codes 32 and below) on both sides, an
// optional sign, decimal digits with at most one separator ("." or ","; "5." and ".5" count),
// an optional exponent ("E" or "e", optional sign, digits). Anything else, a text holding both
// separators ("1,234.5") and a value that is not finite ("1E999", "NAN", "INF") is no number
// and gives the caller's default; a value too small to hold reads as 0.
//
// Writers never produce "NAN" or "INF": a non-finite float is written as "0.00", which is what
// every reader would make of it. Halfway cases round away from zero, after the value is first
// brought to 9 significant digits (so 2.675, stored in binary just below it, writes "2.68").
//
// Everything here is stateless and safe from any thread. Nothing throws; every text, however
// damaged, gives a defined value.

#include "base/core/general_types.h"
#include "base/core/geometry.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace lumora::scene {

// The separator between the items of a list text.
inline constexpr char16_t kListItemEnd = 27;

QString DGBoolToStr(bool value);
// False only for a text whose first character is "0": the empty text is true, and so are
// "yes" and "2"; "00" and "0.5" are false. Stored scenes with an empty value rely on it.
bool DGStrToBool(QStringView text);

// Display texts: every "," and "." becomes the user's decimal separator (the default QLocale),
// or every one of those separators becomes "."; with digits above 0 the fraction after the
// first separator (only when it stands after the first character) is cut or padded with "0"
// to exactly that many characters. A text without a separator, or starting with it, keeps
// its fraction. Never used for stored forms.
QString DGFloatStrToLocal(QStringView text, int digits);
QString DGFloatStrToDot(QStringView text, int digits);

// The float value of text; 0 (or def) when the text is no number (see the grammar above).
double DGStrToFloat(QStringView text);
double DGStrToFloatDef(QStringView text, double def);
// Fixed text with two decimals and ".", as described above.
QString DGFloatToStr(double value);

// A decimal integer: optional blanks on both sides, an optional sign, digits, within the
// 32-bit range; anything else (a fraction, an exponent, a value beyond the range) gives def.
// The reader of integer property values and of the parts of DGStrToRect.
std::int32_t DGStrToIntDef(QStringView text, std::int32_t def);

QString DGRectToStr(const base::TRect& rect);
QString DGRectFToStr(const QRectF& rect);
// Every "," and every line break separates parts: left, top, right, bottom; a missing part is
// 0, parts after the fourth are ignored. Integer parts are decimal (optional blanks and sign)
// within the 32-bit range, anything else 0 ("1.5" too); float parts follow DGStrToFloatDef
// with 0 and give edges, so right() and bottom() of the result are the third and fourth part.
base::TRect DGStrToRect(QStringView text);
QRectF DGStrToRectF(QStringView text);

QString DGListToStr(const QStringList& list);
// Appends to list every non-empty item of text; an escape character or a line break (CR, LF
// or CR LF) ends an item, so empty items and items holding line breaks do not come back as
// they were written.
void DGStrToList(QStringView text, QStringList& list);

// The low byte of value as two upper-case hexadecimal digits.
QString DGByteToHex(int value);
// From the left, value * 16 + digit, where "0" to "9" count as their digit and any other
// character (UTF-16 unit) as its code minus 55, so "A" to "F" give 10 to 15 and lower-case
// letters give 42 to 47. The arithmetic wraps in 32 bits: every text up to 8 digits gives its
// value, longer ones the low 32 bits (as a signed int; "FFFFFFFF" is -1). "" gives 0.
std::int32_t DGHexToInt(QStringView text);

QString DGColorToStr(base::TColor color);
// A text shorter than 9 characters gives 0; otherwise characters 4-5 (blue), 6-7 (green) and
// 8-9 (red) are read by DGHexToInt, each kept to its byte, so bits 24-31 are always 0.
// Characters 1-3 (normally "$00") and anything after the ninth are not looked at.
base::TColor DGStrToColor(QStringView text);

QString DGMD5String(QStringView text);

} // namespace lumora::scene
