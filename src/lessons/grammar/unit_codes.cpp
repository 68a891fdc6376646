/*
 * Turns the short texts that name a place in the course into numbers and back. Both parsers split
 * off a last letter and pass the remainder to one shared range check, so a bad number is refused
 * in the same way. A unit code packs unit and letter into one integer, which PlaceOfUnitCode later
 * takes apart. The functions keep no state between calls.
 */
#include "lessons/grammar/unit_codes.h"

#include "base/core/general_types.h"

namespace lumora::lessons {

namespace {

constexpr std::uint32_t kNoLetter = 32;

// The unit number a text holds, or 0 when it holds none in 1..255.
int unitNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && n >= kFirstGrammarUnit && n <= kLastGrammarUnit ? n : 0;
}

} // namespace

std::optional<TUnitPlace> ParseLinkText(const QString& text)
{
    QString rest = text.toLower();
    if (rest.isEmpty())
        return std::nullopt;
    int article = kNoArticle;
    const QChar last = rest.back();
    if (last >= u'a' && last <= u'z') {
        article = last.unicode() - u'a';
        rest.chop(1);
    }
    const int unit = unitNumber(rest);
    if (unit == 0)
        return std::nullopt;
    return TUnitPlace{unit, article};
}

std::uint32_t ParseUnitCode(const QString& text)
{
    QString rest = text.trimmed();
    std::uint32_t letter = kNoLetter;
    if (!rest.isEmpty() && rest.back() >= u'A' && rest.back() <= u'Z') {
        letter = rest.back().unicode();
        rest.chop(1);
    }
    const int unit = unitNumber(rest);
    // "12B" gives 66 * 65536 + 12 = 4325388, and "12" gives 32 * 65536 + 12 = 2097164.
    return unit == 0 ? 0 : base::MakeLong(unit, std::int32_t(letter));
}

std::optional<TUnitPlace> PlaceOfUnitCode(std::uint32_t code)
{
    const int unit = int(base::LoWord(code));
    const std::uint32_t letter = base::HiWord(code);
    if (unit < kFirstGrammarUnit || unit > kLastGrammarUnit)
        return std::nullopt;
    // A plain 12, whose high word is 0, also reads as the top of unit 12.
    if (letter <= kNoLetter)
        return TUnitPlace{unit, kNoArticle};
    if (letter < u'A' || letter > u'Z')
        return std::nullopt;
    return TUnitPlace{unit, int(letter - u'A')};
}

QString ArticleObjectText(int article)
{
    if (article < 0 || article >= kArticleCount)
        return {};
    return QString(QChar(char16_t(u'A' + article)));
}

int MenuItemNumber(const QString& id)
{
    bool ok = false;
    const int n = id.toInt(&ok, 10);
    return ok ? n : 0;
}

QString UnitTitleMarkup(int unit, const QString& title)
{
    QString marked = title;
    marked.replace(QLatin1String("~M"), QLatin1String("~B"), Qt::CaseInsensitive);
    marked.replace(QLatin1String("~N"), QLatin1String("~B"), Qt::CaseInsensitive);
    return QStringLiteral("~C286400~BUnit ") + QString::number(unit) + QStringLiteral(": ~b~CA93000") + marked;
}

} // namespace lumora::lessons
