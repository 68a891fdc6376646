/*
 * Builds the item lists of a two-step letter selector and keeps track of which step is showing. A
 * table of rows gives the second letters for a first letter, with all vowels as the fallback, and
 * itemsOf turns a prefix and a string of letters into items. TAbcSelectorState replaces its list
 * through these functions whenever the step or the alphabet changes.
 */
#include "dictionaries/core/abc_letters.h"

namespace lumora::dictionaries {

namespace {

// The order here is the order of the items. F, J, W and Z are left out.
const QString kVietnameseLetters = QStringLiteral(
    "AÁÀẢÃẠÂẤẦẨẪẬĂẮẰẲẴẶBCDĐEÉÈẺẼẸÊẾỀỂỄỆGHIÍÌỈĨỊKLMNOÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢPQRSTUÚÙỦŨỤƯỨỪỬỮỰVXYÝỲỶỸỴ");

const QString kVowelsA = QStringLiteral("AÁÀẢÃẠÂẤẦẨẪẬĂẮẰẲẴẶ");
const QString kVowelsE = QStringLiteral("EÉÈẺẼẸÊẾỀỂỄỆ");
const QString kVowelsI = QStringLiteral("IÍÌỈĨỊ");
const QString kVowelsO = QStringLiteral("OÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢ");
const QString kVowelsU = QStringLiteral("UÚÙỦŨỤƯỨỪỬỮỰ");
const QString kVowelsY = QStringLiteral("YÝỲỶỸỴ");

// One rule: any single letter in firsts may be followed by the letters in seconds, in that order.
struct Row {
    const char16_t* firsts;
    QString seconds;
};

const std::vector<Row>& secondLetterRows()
{
    static const std::vector<Row> rows = {
        {u"AÁẠ", QStringLiteral("CIMNOPTUY")},
        {u"CGKP", kVowelsA + kVowelsE + u'H' + kVowelsI + kVowelsO + kVowelsU + kVowelsY},
        // "tr" is one of the commonest Vietnamese beginnings (trà, trong, trường).
        {u"T", kVowelsA + kVowelsE + u'H' + kVowelsI + kVowelsO + u'R' + kVowelsU + kVowelsY},
        {u"EÉẸ", QStringLiteral("CMNPT")},
        {u"I", QStringLiteral("ACÊẾỀỂỄỆMNPTU")},
        {u"N", kVowelsA + kVowelsE + u"GH"_qs + kVowelsI + kVowelsO + kVowelsU + kVowelsY},
        {u"OÓÔƯỌỐỘỨỰ", QStringLiteral("CIMNPT")},
        {u"U", QStringLiteral("ACMNÔỐỒỔỖỘPTY")},
        {u"YÝỴ", QStringLiteral("CMNPT")},
        {u"ÀẦ", QStringLiteral("MNOUY")},
        {u"ÂẤẬ", QStringLiteral("CMNPTUY")},
        {u"ÃẢ", QStringLiteral("IMNOUY")},
        {u"ÈẰỀ", QStringLiteral("MN")},
        {u"ÊẾỆ", QStringLiteral("CMNPTU")},
        {u"ÌĨỈ", QStringLiteral("AMNU")},
        {u"ÍỊ", QStringLiteral("ACMNPTU")},
        {u"ÒỒỜ", QStringLiteral("MN")},
        {u"ÕẲẴẺẼỂỄỎỔỖỞỠỪỲ", QStringLiteral("MNU")},
        {u"Ù", QStringLiteral("MNY")},
        {u"ÚỤ", QStringLiteral("ACMNPTY")},
        {u"ĂẮẶ", QStringLiteral("CMNPT")},
        {u"ŨỦỬỮỶỸ", QStringLiteral("MN")},
        {u"ƠỚỢ", QStringLiteral("CMNPTU")},
        {u"ẨẪ", QStringLiteral("MNUY")},
    };
    return rows;
}

QString latinAlphabet()
{
    QString s;
    for (char16_t c = 'A'; c <= 'Z'; ++c)
        s += QChar(c);
    return s;
}

QStringList itemsOf(const QString& prefix, const QString& letters)
{
    QStringList items;
    items.reserve(letters.size());
    for (const QChar c : letters)
        items << prefix + c;
    return items;
}

} // namespace

QStringList AbcFirstLetters(bool vietnamese)
{
    return itemsOf(QString(), vietnamese ? kVietnameseLetters : latinAlphabet());
}

QStringList AbcSecondStep(const QString& first, bool vietnamese)
{
    if (!vietnamese)
        return itemsOf(first, latinAlphabet());
    // The first row containing the letter wins. The search is case-sensitive, so first must be
    // upper case. "B" is in no row and gets every vowel, as does a first that is empty or longer
    // than one letter.
    for (const Row& row : secondLetterRows())
        if (first.size() == 1 && QStringView(row.firsts).contains(first[0]))
            return itemsOf(first, row.seconds);
    return itemsOf(first, kVowelsA + kVowelsE + kVowelsI + kVowelsO + kVowelsU + kVowelsY);
}

QString AbcReportedText(const QString& item)
{
    return item.toLower(); // Unicode case mapping, not the user's locale
}

// Rebuilds the list even when the value stays the same, so a call always leaves the second step.
void TAbcSelectorState::SetVietnamese(bool v)
{
    m_vietnamese = v;
    ShowSingleChar();
}

void TAbcSelectorState::ShowSingleChar()
{
    m_double = false;
    m_items = AbcFirstLetters(m_vietnamese);
}

QString TAbcSelectorState::Choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return {};
    // This must be a copy, because m_items may be replaced below while the item is still needed
    // for the result. Tapping "T" reports "t" and opens "TA", "TÁ" and so on; tapping "TR" then
    // reports "tr" and leaves the list as it is.
    const QString item = m_items[index];
    if (m_enableDouble && !m_double) {
        m_items = AbcSecondStep(item.toUpper(), m_vietnamese);
        m_double = true;
    }
    return AbcReportedText(item);
}

} // namespace lumora::dictionaries
