/*
 * Turns head words into sort keys, compares them, cleans up typed text and cuts English endings
 * off words. FoldAccents feeds DictIndexKey and both comparers, so a change to foldChar alters the
 * order that an index already built relies on. On the typed side NormaliseSearchWord chains
 * FilterWordChars and ReduceWord, and its lower-case result suits RootWord, whose endings are
 * matched in lower case. The functions share constants but no changing state.
 */
#include "dictionaries/core/dict_words.h"

#include <algorithm>

namespace lumora::dictionaries {

namespace {

// The stored bytes of the two WinAnsi quotes that the key drops.
constexpr unsigned char kAnsiRightQuote = 146; // U+2019
constexpr unsigned char kAnsiLeftDoubleQuote = 147; // U+201C

// The folded character of c (a Latin-1 code), -1 when the key drops it.
int foldChar(unsigned c)
{
    // The accented codes have the same values as bytes and as UTF-16 units, so both FoldAccents
    // overloads can share this table. The two quotes differ (byte 146 against U+2019), so each
    // overload drops them before it calls here.
    switch (c) {
    case '-': return ' ';
    case 0xC2: case 0xC5: return 'A';                 // Â Å
    case 0xD6: return 'O';                            // Ö
    case 0xDC: return 'U';                            // Ü
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: return 'a'; // à á â ã
    case 0xE8: case 0xE9: case 0xEA: return 'e';      // è é ê
    case 0xF1: return 'n';                            // ñ
    case 0xF4: case 0xF5: case 0xF6: case 0xF8: return 'o'; // ô õ ö ø
    case 0xF9: case 0xFA: case 0xFC: return 'u';      // ù ú ü
    case '\'': case ',': case '.': case ';': case ':': case '(': case '/': case '\\':
        return -1;
    default: return int(c);
    }
}

// Leaves accented letters alone: 0xE9 and 0xC9 (é and É) stay different in every comparison.
unsigned char upperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// Byte order ignoring a..z case; a text sorts before every longer text it begins. At most n
// bytes when n >= 0.
int compareFolded(QByteArrayView a, QByteArrayView b, qsizetype n = -1)
{
    // Cutting both sides to n makes texts that agree up to there compare 0: "cat" and "car" with n
    // = 2 are both "ca".
    const qsizetype la = n >= 0 ? std::min(a.size(), n) : a.size();
    const qsizetype lb = n >= 0 ? std::min(b.size(), n) : b.size();
    const qsizetype common = std::min(la, lb);
    for (qsizetype i = 0; i < common; ++i) {
        // The casts matter where char is signed: an accented byte would otherwise be negative and
        // sort before the ASCII letters.
        const unsigned char x = upperAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = upperAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return int(x) - int(y);
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

bool inKeptClass(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-')
        return true;
    switch (u) {
    case u'à': case u'á': case u'â': case u'ä': case u'å': case u'ç': case u'è': case u'é':
    case u'ê': case u'ñ': case u'ò': case u'ó': case u'ô': case u'œ':
        return true;
    default:
        return false;
    }
}

bool inDroppedClass(QChar c)
{
    switch (c.unicode()) {
    case u'!': case u'"': case u'&': case u'(': case u')': case u'*': case u'+': case u',':
    case u'.': case u'/': case u':': case u';': case u'?': case u'[': case u'\\': case u']':
    case u'{': case u'}': case u'–': case u'—': case u'‘': case u'“': case u'”':
        return true;
    default:
        return false;
    }
}

bool inFilterClass(QChar c)
{
    if (inKeptClass(c))
        return true;
    switch (c.unicode()) {
    case u' ': case u'&': case u'\'': case u'‘': case u'’': case u'“': case u'”':
        return true;
    default:
        return false;
    }
}

bool endsWith(const QString& w, const char* suffix)
{
    return w.endsWith(QLatin1String(suffix));
}

} // namespace

QByteArray FoldAccents(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == kAnsiRightQuote || c == kAnsiLeftDoubleQuote)
            continue;
        const int f = foldChar(c);
        if (f >= 0)
            out.append(char(f));
    }
    return out;
}

QString FoldAccents(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'’' || u == u'“')
            continue;
        if (u > 0xFF) {
            out.append(ch);
            continue;
        }
        const int f = foldChar(u);
        if (f >= 0)
            out.append(QChar(char16_t(f)));
    }
    return out;
}

QByteArray DictIndexKey(QByteArrayView word)
{
    QByteArray key = FoldAccents(word);
    // TAB is below the space, so a word sorts before the phrases it begins: "ice" TAB comes before
    // "ice cream". The word itself after the TAB separates words that fold alike: "resume" and
    // "résumé" share the first part, and the plain "e" puts "resume" first.
    key.append('\t');
    key.append(word.data(), word.size());
    return key;
}

int DictCompare(QByteArrayView st1, QByteArrayView st2)
{
    if (st1.size() == st2.size() && compareFolded(st1, st2) == 0)
        return 0;
    return compareFolded(DictIndexKey(st1), DictIndexKey(st2));
}

int DictNearCompare(QByteArrayView st1, QByteArrayView st2, int len)
{
    // The length counts folded characters, not typed ones. A negative len must become 0, because
    // compareFolded takes a negative n as no limit; with 0 nothing is compared and any two texts
    // are equal.
    return compareFolded(FoldAccents(st1), FoldAccents(st2), std::max(len, 0));
}

QString ReduceWord(QStringView text)
{
    if (text.isEmpty())
        return {};
    // Lower case has to come first, since inKeptClass lists no capitals and the loop would stop at
    // one.
    const QString s = text.toString().toLower().trimmed();
    QString copy;
    copy.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inKeptClass(c)) {
            copy.append(c);
        } else if (c == u'\'' || c == u'’') {
            copy.append(u'\'');
        } else if (c == u' ') {
            // One space between words, also where a dropped character stood between two.
            const bool nextIsSpace = i + 1 < s.size() && s[i + 1] == u' ';
            // With "rock & roll" the first space is kept, "&" is dropped, and the second space is
            // skipped because copy already ends with one, which gives "rock roll".
            if (!nextIsSpace && !copy.endsWith(u' '))
                copy.append(c);
        } else if (!inDroppedClass(c)) {
            break;
        }
    }
    // A dropped character at either end can leave a blank that the first trim could not see: "&
    // co" reaches this line as " co".
    copy = copy.trimmed();
    // At least one character must stand before the ending, so "dog's" gives "dog" while a bare
    // "'s" stays. Only one ending is removed: "dogs'" gives "dogs".
    if (copy.size() >= 3 && copy.endsWith(QLatin1String("'s")))
        copy.chop(2);
    else if (copy.endsWith(u'\''))
        copy.chop(1);
    return copy;
}

QString FilterWordChars(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 32)
            out.append(u' ');
        else if (inFilterClass(c))
            out.append(c);
        else
            break;
    }
    return out;
}

QString NormaliseSearchWord(QStringView text)
{
    // The filter stops at characters that ReduceWord would merely drop, so "Run, ran" is cut to
    // "run" at the comma, where ReduceWord alone would give "run ran". It also turns a tab into a
    // space, at which ReduceWord would otherwise stop.
    return ReduceWord(FilterWordChars(text.toString().toLower()));
}

bool RootWord(QString& word, int style)
{
    if (style < 1 || style > kRootRuleCount)
        return false;
    if (word.isEmpty())
        return true;
    if (word.size() > kMaxRootWordLength)
        return false;
    // The work is done on a copy, so word keeps its value on every path that returns false.
    QString w = word;
    const qsizetype n = w.size();
    // The letter before an ending of k characters, when there is one.
    auto hasLetterBefore = [n](qsizetype k) { return n > k; };
    bool applies = false;
    // Each rule is a guess from spelling alone and may give a word that does not exist: for
    // "making" rule 5 gives "make" and rule 6 "mak". The caller has to check the candidate.
    switch (style) {
    case 1:
        if ((applies = endsWith(w, "s"))) w.chop(1);
        break;
    case 2:
        if ((applies = endsWith(w, "es"))) w.chop(2);
        break;
    case 3:
        if ((applies = endsWith(w, "ies"))) { w.chop(3); w.append(u'y'); }
        break;
    case 4:
    case 23:
        if ((applies = endsWith(w, "ly"))) w.chop(2);
        break;
    case 5:
        if ((applies = endsWith(w, "ing"))) { w.chop(3); w.append(u'e'); }
        break;
    case 6:
        if ((applies = endsWith(w, "ing"))) w.chop(3);
        break;
    case 7:
        // Takes the ending and the letter before it, for doubled consonants: "running" becomes
        // "run". The letters are not compared, so "making" becomes "ma".
        if ((applies = endsWith(w, "ing") && hasLetterBefore(3))) w.chop(4);
        break;
    case 8:
        if ((applies = endsWith(w, "ed"))) w.chop(1);
        break;
    case 9:
        if ((applies = endsWith(w, "ed"))) w.chop(2);
        break;
    case 10:
        if ((applies = endsWith(w, "ied"))) { w.chop(3); w.append(u'y'); }
        break;
    case 11:
        // Here the doubling is checked: in "stopped" the two letters before "ed" are both "p",
        // which leaves "stop". The test n >= 4 must come first, as it keeps the index n - 4 from
        // going below 0.
        if ((applies = endsWith(w, "ed") && n >= 4 && w[n - 3] == w[n - 4])) w.chop(3);
        break;
    case 12:
        if ((applies = endsWith(w, "ves"))) { w.chop(3); w.append(u'f'); }
        break;
    case 13:
        if ((applies = endsWith(w, "er"))) w.chop(2);
        break;
    case 14:
        if ((applies = endsWith(w, "er"))) w.chop(1);
        break;
    case 15:
        if ((applies = endsWith(w, "er") && hasLetterBefore(2))) w.chop(3);
        break;
    case 16:
        // The third character cut is meant for the "i" of "happier", which becomes "happy".
        // Without the length test a bare "er" would become "y", which the check for an empty
        // result below would not catch.
        if ((applies = endsWith(w, "er") && hasLetterBefore(2))) { w.chop(3); w.append(u'y'); }
        break;
    case 17:
        if ((applies = endsWith(w, "est"))) w.chop(3);
        break;
    case 18:
        if ((applies = endsWith(w, "est"))) w.chop(2);
        break;
    case 19:
        if ((applies = endsWith(w, "est") && hasLetterBefore(3))) w.chop(4);
        break;
    case 20:
        if ((applies = endsWith(w, "est") && hasLetterBefore(3))) { w.chop(4); w.append(u'y'); }
        break;
    case 21:
        if ((applies = endsWith(w, "ily"))) { w.chop(3); w.append(u'y'); }
        break;
    case 22:
        if ((applies = endsWith(w, "ly"))) { w.chop(2); w.append(QLatin1String("le")); }
        break;
    default:
        break;
    }
    // A rule that would leave nothing is no rule: the empty key matches blank records.
    if (!applies || w.isEmpty())
        return false;
    word = w;
    return true;
}

bool IsRootWordOf(const QString& word, const QString& root)
{
    const QString r = root.trimmed();
    for (int style = 1; style <= kRootRuleCount; ++style) {
        // A fresh copy for each rule, because RootWord changes its argument when it applies;
        // otherwise the endings would be cut one after another. For "running" and "run" rules 5
        // and 6 give "runne" and "runn", and rule 7 matches.
        QString w = word;
        if (RootWord(w, style) && w == r)
            return true;
    }
    return false;
}

} // namespace lumora::dictionaries
