#pragma once
// Vietnamese letters: letter case over a fixed table of 106 pairs, sort keys that turn
// Vietnamese text into an ASCII-ordered key, the comparisons built on them, and the "&#N#"
// escapes with which characters above code 255 are kept in 8-bit text fields.
//
// All routines are pure functions of their arguments and constant tables. Characters are
// UTF-16 code units: a character outside the Basic Multilingual Plane is two units, each
// treated on its own. Texts given as views end at the end of the view or at their first
// NUL, whichever comes first (they stand for NUL-terminated texts).
//
// Sort keys: a letter with a diacritic becomes its base letter, "{" and a two-digit code
// (tone 10 acute, 20 grave, 30 hook above, 40 tilde, 50 dot below; circumflex 60-65, horn
// 70-75, breve 80-85); đ becomes "d{" and Đ "D{". Every other character is its own key.
// Because "{" is above every ASCII letter, an accented letter sorts after its base letter
// followed by any ASCII letter: an < anh < az < án < àn < ản < ân < ấn < ăn < ba.

#include <QString>
#include <QStringView>

namespace lumora::database {

// The letter case table. The class holds no state; VietCaseList is the one shared object.
class TCaseList {
public:
    bool IsLowercase(char16_t c) const;
    bool IsUppercase(char16_t c) const;
    char16_t Lowercase(char16_t c) const;  // unchanged unless in the upper-case column
    char16_t Uppercase(char16_t c) const;  // unchanged unless in the lower-case column
};

extern const TCaseList VietCaseList;

bool VietIsLower(char16_t c);
bool VietIsUpper(char16_t c);
char16_t VietLowerChar(char16_t c);
char16_t VietUpperChar(char16_t c);

// In place, every unit before the terminating NUL; return the same text.
char16_t* VietStrUpper(char16_t* s);
char16_t* VietStrLower(char16_t* s);
// The same on a copy (up to the first NUL, as the in-place forms).
QString VietStrUpper(QStringView s);
QString VietStrLower(QStringView s);

QString VietCharToKey(char16_t c);
// The keys of every character joined: a string over its whole length, a NUL-terminated text
// (or a view) up to its terminator.
QString VietStrToKey(const QString& s);
QString VietStrToKey(const char16_t* s);
QString VietStrToKey(QStringView s);

// Ordinal comparison of the keys (the difference of the first differing units; a text sorts
// before every longer text it begins).
int VietStrComp(QStringView a, QStringView b);
// Comparison of the keys ignoring ASCII case (a-z as A-Z); texts equal so are then ordered
// by VietStrComp ("An" < "an").
int VietStrIComp(QStringView a, QStringView b);
// The text's key against a ready key, ordinal / ignoring ASCII case without a tie-break.
int VietKeyComp(QStringView text, QStringView key);
int VietKeyIComp(QStringView text, QStringView key);

// Every unit above 255 as "&#", its decimal code and "#" (U+1EA1 -> "&#7841#").
QString EscapeCodes(QStringView s);
// Every "&#digits" (with an optional closing "#") back into the unit of the low 16 bits of
// the number; an empty or oversized number counts as 0 and 0 writes nothing.
QString UnescapeCodes(QStringView s);

} // namespace lumora::database
