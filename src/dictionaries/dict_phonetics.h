#pragma once
// The two phonetic glyph maps of dictionary entries: the letters an older phonetic font drew
// as IPA symbols (ConvertOldPhonetic) and back (NewToOldPhonetic). The reverse map takes
// both forms that stored entries hold for "S" (U+222B and U+0283) and for "ơ" (U+0259 and
// U+01DD), so an entry converted one way and back comes back to the old glyphs.
//
// Pure functions: safe from any thread. The document forms apply them to the characters of
// one character format only (format 11, the pronunciation).

#include <QChar>
#include <QString>

namespace lumora::dictionaries {

QChar ConvertOldPhonetic(QChar c);
QChar NewToOldPhonetic(QChar c);
QString ConvertOldPhonetics(const QString& text);
QString NewToOldPhonetics(const QString& text);

} // namespace lumora::dictionaries
