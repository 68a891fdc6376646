#pragma once
// The text functions of formulas: making, cutting, searching and converting texts, "IIF",
// and the check of a typed arithmetic answer ("ISSAMEEXPRESS"). They are installed in the
// formula function table by RegisterTextFunctions, once at start-up.
//
// Every text the language builds stays within kMaxScriptTextLength UTF-16 units: a function
// whose result would be longer gives its fallback, and "+" throws ScriptError "Text too long",
// so a script that doubles a text in a loop ends its run instead of exhausting memory.

#include <QString>
#include <QStringView>

namespace lumora::scene {

inline constexpr qsizetype kMaxScriptTextLength = qsizetype(16) * 1024 * 1024;

// The message of the ScriptError of an over-long text: "Text too long".
QString TextTooLongMessage();

// Installs the text functions (LEFT ... VLOWER, LEADSTR, CHR, ORD, SHUFFLESTR,
// SETCHARINSTRING, STRDELETE, ISSAMEEXPRESS) by their table names; calling it again is harmless.
void RegisterTextFunctions();

// The number under name in a text of lines "name=value": the first line whose part before
// its first "=", trimmed, equals name (ASCII letters without case) gives its part after the
// "=", trimmed, as a number ("." or "," as the decimal point; 0 when it is none). 0 when no
// line matches.
double ReadNamedNumber(QStringView text, QStringView name);

// "ISSAMEEXPRESS": whether answer matches one of the ";"-separated accepted expressions.
// Blanks do not count; the first accepted expression also matches an answer whose operands
// of a single "+" or "*" are in another order ("3+5=8" for "5+3=8"); the others only exactly.
bool IsSameExpression(QStringView answer, QStringView accepted);

} // namespace lumora::scene
