#include "controls/answer_normalisation.h"

#include <array>
#include <utility>

namespace lumora::controls {

namespace {

// Order matters: the first row whose short form occurs wins, so "i'll" always becomes
// "i will" and "we'll" "we will".
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 38> kContractions{{
    {u"i'm", u"i am"},          {u"you're", u"you are"},     {u"we're", u"we are"},
    {u"he's", u"he is"},        {u"she's", u"she is"},       {u"it's", u"it is"},
    {u"they're", u"they are"},  {u"i'll", u"i will"},        {u"i'll", u"i shall"},
    {u"he'll", u"he will"},     {u"she'll", u"she will"},    {u"it'll", u"it will"},
    {u"we'll", u"we will"},     {u"we'll", u"we shall"},     {u"you'll", u"you will"},
    {u"they'll", u"they will"}, {u"i've", u"i have"},        {u"we've", u"we have"},
    {u"you've", u"you have"},   {u"they've", u"they have"},  {u"haven't", u"have not"},
    {u"hasn't", u"has not"},    {u"hadn't", u"had not"},     {u"what's", u"what is"},
    {u"where's", u"where is"},  {u"that's", u"that is"},     {u"amn't", u"am not"},
    {u"isn't", u"is not"},      {u"aren't", u"are not"},     {u"doesn't", u"does not"},
    {u"didn't", u"did not"},    {u"shouldn't", u"should not"}, {u"wouldn't", u"would not"},
    {u"'s", u" is"},            {u"'m", u" am"},             {u"can't", u"can not"},
    {u"cannot", u"can not"},    {u"couldn't", u"could not"},
}};

QString TrimBlanks(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= 32)
        ++from;
    while (to > from && s[to - 1].unicode() <= 32)
        --to;
    return s.mid(from, to - from);
}

// Shifts A to Z by 32 and leaves other characters alone, so the result does not depend on a
// locale.
QString AsciiLower(QString s)
{
    for (QChar& c : s)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

} // namespace

QString NormalizeAnswer(const QString& text)
{
    const QString s = TrimBlanks(text);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        switch (c) {
        case u'!': case u'"': case u'(': case u')': case u',': case u'.': case u':': case u';':
        case u'?': case u'[': case u']': case u'\u201C': case u'\u201D':
            break;
        case u'\u2018': case u'\u2019':
            out += QLatin1Char('\'');
            break;
        case u' ':
            // A space is written only when the next input character is not a space, so the last
            // one of an unbroken run survives: "a   b" gives "a b".
            if (i + 1 >= s.size() || s[i + 1] != QLatin1Char(' '))
                out += QLatin1Char(' ');
            break;
        default:
            out += s[i];
        }
    }
    // Dropped punctuation can leave blanks at the ends, hence the second trim: "( yes )" is " yes
    // " at this point and becomes "yes".
    return TrimBlanks(out);
}

QString ExpandContraction(const QString& text)
{
    for (const auto& [shortForm, longForm] : kContractions) {
        const QString from = QString::fromUtf16(shortForm);
        // A match inside a longer word counts too. For "she's" the earlier row "he's" matches at
        // index 1 and still yields "she is".
        const qsizetype at = text.indexOf(from);
        if (at >= 0) {
            QString out = text;
            out.replace(at, from.size(), QString::fromUtf16(longForm));
            return out;
        }
    }
    return text;
}

QString ExpandContractions(const QString& text)
{
    // Each step removes an apostrophe or a "cannot", so the loop ends.
    QString current = text;
    for (;;) {
        QString next = ExpandContraction(current);
        if (next == current)
            return current;
        current = std::move(next);
    }
}

bool SameAnswer(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Expansion can put a blank in front, as "'s" becomes " is", so the text is trimmed once more
    // before the comparison.
    const QString x = TrimBlanks(ExpandContractions(AsciiLower(NormalizeAnswer(a))));
    const QString y = TrimBlanks(ExpandContractions(AsciiLower(NormalizeAnswer(b))));
    return x == y;
}

} // namespace lumora::controls
