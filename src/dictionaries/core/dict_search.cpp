/*
 * Answers look-ups by moving the single cursor of the table in m_table, so each answer depends on
 * where the last Seek or Go left it. Words are normalised first, sought as they stand, and only
 * then tried through the numbered suffix rules. Homonyms are read by walking forward from the
 * record Seek gives, and root references by repeating that search from record to record. The
 * known-word test uses the same table but falls back on the shape of the word.
 */
#include "dictionaries/core/dict_search.h"

#include "dictionaries/core/dict_words.h"

#include <QSet>

namespace lumora::dictionaries {

namespace {

// Folds only a to z, so "Bank" equals "BANK" while "é" and "É" stay different.
bool sameWordIgnoringCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Needs one capital A to Z followed only by characters above "Z" in code order: "Paris" passes,
// "NASA" and "O'Brien" do not, and a lone "A" does.
bool isCapitalised(const QString& w)
{
    if (w.isEmpty() || w[0] < u'A' || w[0] > u'Z')
        return false;
    for (qsizetype i = 1; i < w.size(); ++i)
        if (w[i].unicode() <= 'Z')
            return false;
    return true;
}

bool hasDigit(const QString& w)
{
    for (const QChar c : w)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

} // namespace

// "bank[2]" gives "bank" and 2; "bank", "bank[x]" and "bank[300]" all give "bank" and 0, which
// FindRoot takes as no particular homonym.
void ParseRootReference(const QString& reference, QString& word, int& homonym)
{
    homonym = 0;
    const qsizetype open = reference.indexOf(u'[');
    if (open < 0) {
        word = reference.trimmed();
        return;
    }
    word = reference.left(open).trimmed();
    qsizetype i = open + 1;
    int n = 0;
    int digits = 0;
    // Stopping at four digits keeps n below 10000, so a long run of digits cannot overflow it; a
    // fourth digit then disqualifies the number, even in "[0002]".
    while (i < reference.size() && reference[i] >= u'0' && reference[i] <= u'9' && digits < 4) {
        n = n * 10 + (reference[i].unicode() - '0');
        ++i;
        ++digits;
    }
    if (digits > 0 && digits < 4 && n >= 1 && n <= 255)
        homonym = n;
}

// Moves the cursor, possibly one record past the run, so the caller must position the table again
// before reading fields.
int TDictSearch::runEnd(int first, const QString& word)
{
    int last = first;
    for (int rec = first + 1; rec <= m_table->RecCount(); ++rec) {
        m_table->Go(rec);
        if (!sameWordIgnoringCase(m_table->Word(), word))
            break;
        last = rec;
    }
    return last;
}

int TDictSearch::DoSearchDic(const QString& word, int* style)
{
    if (style)
        *style = 0;
    if (!open())
        return -1;
    const QString w = NormaliseSearchWord(word);
    if (w.isEmpty())
        return -1;
    if (const int hit = m_table->Seek(w); hit > 0)
        return hit;
    // Each rule starts again from the full word, not from what the rule before left, and the
    // lowest-numbered rule with an entry wins.
    for (int rule = 1; rule <= kRootRuleCount; ++rule) {
        QString reduced = w;
        if (!RootWord(reduced, rule))
            continue;
        if (const int hit = m_table->Seek(reduced); hit > 0) {
            if (style)
                *style = rule;
            return hit;
        }
    }
    return 0;
}

// The reference goes through ReduceWord before the search, and the homonym number is compared with
// the kFieldOrd value of the records, not with their position in the run.
int TDictSearch::FindRoot(const QString& root)
{
    if (!open())
        return 0;
    QString word;
    int homonym = 0;
    ParseRootReference(root, word, homonym);
    word = ReduceWord(word);
    if (word.isEmpty())
        return 0;
    const int found = m_table->Seek(word);
    if (found <= 0)
        return 0;
    if (homonym == 0)
        return found;
    // The homonyms of a word follow each other in index order; a missing number still
    // shows the word (its first record) rather than nothing.
    for (int rec = found; rec <= m_table->RecCount(); ++rec) {
        m_table->Go(rec);
        if (!sameWordIgnoringCase(m_table->Word(), word))
            break;
        if (m_table->Number(kFieldOrd) == homonym)
            return rec;
    }
    // The scan has moved the cursor on, so it is put back on the record being returned.
    m_table->Go(found);
    return found;
}

int TDictSearch::FindWordAt(int idx)
{
    if (!open() || idx < 1 || idx > m_table->RecCount())
        return 0;
    m_table->Go(idx);
    // Seeding the set with idx ends a record that refers to itself at the first step.
    QSet<int> seen{idx};
    // The starting record is tested at refs 0 and the eighth referenced one at refs 8, so at most
    // nine records are examined.
    for (int refs = 0; refs <= kMaxRootReferences; ++refs) {
        if (m_table->HasMemo(kFieldMeanings))
            return m_table->RecNo();
        if (refs == kMaxRootReferences)
            break;
        const QString root = m_table->Text(kFieldRoot);
        if (root.trimmed().isEmpty())
            return 0;
        const int next = FindRoot(root);
        if (next <= 0 || seen.contains(next))
            return 0; // a reference that leads nowhere or back into the walk
        seen.insert(next);
        m_table->Go(next);
    }
    return 0;
}

QString TDictSearch::GetWordAt(int idx)
{
    if (!open() || !m_table->Go(idx))
        return {};
    return m_table->Word();
}

// Tries the word without a final "'s", then without a leading apostrophe: "'tis" is sought as
// written first and as "tis" after that.
bool TDictSearch::wordInTable(const QString& word)
{
    QString w = word.trimmed();
    if (w.size() > 1 && w.endsWith(QLatin1String("'s")))
        w.chop(2);
    if (w.isEmpty())
        return false;
    if (m_table->Seek(w) > 0)
        return true;
    return w.startsWith(u'\'') && w.size() > 1 && m_table->Seek(w.mid(1)) > 0;
}

// A word that reduces to nothing counts as known. The shape tests at the end read w, because n is
// already in lower case and would never look capitalised; they also apply when the table is
// closed.
bool TDictSearch::wordKnown(const QString& w)
{
    const QString n = ReduceWord(w.toLower());
    if (n.isEmpty())
        return true;
    if (open()) {
        if (wordInTable(n))
            return true;
        for (int rule = 1; rule <= kRootRuleCount; ++rule) {
            QString reduced = n;
            if (RootWord(reduced, rule) && wordInTable(reduced))
                return true;
        }
    }
    return isCapitalised(w) || hasDigit(w);
}

bool TDictSearch::WordExist(const QString& word)
{
    if (word.trimmed().isEmpty())
        return false;
    if (wordKnown(word))
        return true;
    // Only the first dash splits the word: "mother-in-law" becomes "mother" and "in-law", and
    // "in-law" must then be known as it stands.
    const qsizetype dash = word.indexOf(u'-');
    if (dash < 0)
        return false;
    const QString before = word.left(dash);
    const QString after = word.mid(dash + 1);
    return !before.trimmed().isEmpty() && !after.trimmed().isEmpty() && wordKnown(before) && wordKnown(after);
}

// Preference runs from a homonym with a preferred sound, through a reduced form with any sound, to
// the word's own non-preferred sound.
int TDictSearch::FindWordForSound(const QString& word)
{
    if (!open())
        return -1;
    const QString w = NormaliseSearchWord(word);
    if (w.isEmpty())
        return -1;
    auto qualifies = [this]() {
        return m_table->Number(kFieldSoundPos) > 0
            && (m_table->Number(kFieldAttributes) & kAttrSoundNotPreferred) == 0;
    };
    int fallback = 0;
    if (const int found = m_table->Seek(w); found > 0) {
        const QString head = m_table->Word();
        const int last = runEnd(found, head);
        for (int rec = found; rec <= last; ++rec) {
            m_table->Go(rec);
            if (qualifies())
                return rec;
        }
        // Only non-preferred sounds: the last of them still speaks the word.
        m_table->Go(last);
        if (m_table->Number(kFieldSoundPos) > 0)
            fallback = last;
    }
    for (int rule = 1; rule <= kRootRuleCount; ++rule) {
        QString reduced = w;
        if (!RootWord(reduced, rule))
            continue;
        // Number reads the record Seek has just moved to, so the hit must be tested before the
        // sound field.
        if (const int hit = m_table->Seek(reduced); hit > 0 && m_table->Number(kFieldSoundPos) > 0)
            return hit;
    }
    // The searches for reduced forms may have moved the cursor away from the fallback record.
    if (fallback > 0)
        m_table->Go(fallback);
    return fallback;
}

} // namespace lumora::dictionaries
