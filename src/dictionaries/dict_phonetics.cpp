/*
 * Two switch tables replace one UTF-16 unit by one other, and the string versions apply them to a
 * copy, so lengths and character positions stay the same.
 */
#include "dictionaries/dict_phonetics.h"

namespace lumora::dictionaries {

// Case matters: "SIN" becomes "ʃɪŋ" while "sin" is unchanged. Ordinary text passed through here
// would have its capitals altered.
QChar ConvertOldPhonetic(QChar c)
{
    switch (c.unicode()) {
    case u'A': return QChar(u'ɑ');
    case u'I': return QChar(u'ɪ');
    case u'N': return QChar(u'ŋ');
    case u'S': return QChar(u'ʃ');
    case u'T': return QChar(u'θ');
    case u'Z': return QChar(u'ʒ');
    case u'à': return QChar(u'ɒ');
    case u'â': return QChar(u'ʌ');
    case u'è': return QChar(u'ɜ');
    case u'ò': return QChar(u'ɔ');
    case u'ù': return QChar(u'ʊ');
    case u'đ': return QChar(u'ʧ');
    // Gives U+01DD, not the look-alike U+0259. Text that held U+0259 therefore comes back with
    // U+01DD after a trip through the old letters.
    case u'ơ': return QChar(char16_t(0x01DD));
    default: return c;
    }
}

QChar NewToOldPhonetic(QChar c)
{
    switch (c.unicode()) {
    case u'ɒ': return QChar(u'à');
    case u'ɔ': return QChar(u'ò');
    case u'ʊ': return QChar(u'ù');
    case u'ʌ': return QChar(u'â');
    case u'ɜ': return QChar(u'è');
    case 0x0259: case 0x01DD: return QChar(u'ơ');
    case u'ʧ': return QChar(u'đ');
    case u'ʒ': return QChar(u'Z');
    case u'θ': return QChar(u'T');
    case 0x222B: case 0x0283: return QChar(u'S');
    case u'ŋ': return QChar(u'N');
    case u'ɑ': return QChar(u'A');
    case u'ɪ': return QChar(u'I');
    default: return c; // "ð" maps to itself
    }
}

QString ConvertOldPhonetics(const QString& text)
{
    QString out = text;
    // Iterating by reference detaches the copy, so the caller's string keeps its characters.
    for (QChar& c : out)
        c = ConvertOldPhonetic(c);
    return out;
}

QString NewToOldPhonetics(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = NewToOldPhonetic(c);
    return out;
}

} // namespace lumora::dictionaries
