/*
 * Finds the record of a word or phrase in the English-English table, reads the marked runs of an
 * entry's document and works out the text and icons of list rows. TEELookup leaves the word search
 * and root references to m_search and then walks neighbouring records itself. SearchPhrase builds
 * on SearchWordEntry and EntryOf and reads each candidate through the caller's loader. The methods
 * move the tables' current record and do not restore it, so a caller must Go to the returned
 * record before reading fields.
 */
#include "dictionaries/core/ee_lookup.h"

#include <algorithm>

namespace lumora::dictionaries {

namespace {

// Calls take(pos, text) for every run of format, each next search starting after the run
// found (at least one character on), so the walk ends.
template <class F> void forEachRun(TEntryText& doc, std::uint8_t format, F take)
{
    // The length is read once, so take must not change the document's text.
    const int end = doc.TextLength();
    for (int start = 0; start < end;) {
        QString text;
        const int pos = doc.FindFormat(start, format, text);
        if (pos < 0) break;
        // An empty run found at start would otherwise be found again without end; start + 1 forces
        // progress.
        start = std::max(pos + int(text.size()), start + 1);
        take(pos, text);
    }
}

} // namespace

std::vector<TEntryMark> EntryKinds(TEntryText& doc)
{
    std::vector<TEntryMark> out;
    forEachRun(doc, kFormatKindHeading, [&](int pos, const QString& text) {
        if (text.size() >= 2) out.push_back({text, pos}); // a stray character is no heading
    });
    return out;
}

std::vector<TEntryMark> EntryIdioms(TEntryText& doc)
{
    std::vector<TEntryMark> out;
    // Only the tail is trimmed, so pos still points at the idiom's first character: "by and by: ("
    // becomes "by and by" at the same place.
    forEachRun(doc, kFormatIdiom, [&](int pos, QString text) {
        while (!text.isEmpty() && QStringLiteral(" :;,(").contains(text.back())) text.chop(1);
        if (!text.isEmpty()) out.push_back({text, pos});
    });
    // The stable sort keeps idioms that differ only in case, or not at all, in document order.
    std::stable_sort(out.begin(), out.end(), [](const TEntryMark& a, const TEntryMark& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QString SectionHeadingOfRule(int rule)
{
    // Rule 12 (-ves to -f) lies between the two ranges and gives no heading.
    if (rule >= 5 && rule <= 11) return QStringLiteral("verb");
    if (rule >= 13 && rule <= 20) return QStringLiteral("adjective");
    return {};
}

QString EERowText(const QString& word, int ord)
{
    switch (ord) {
    case 0: return word;
    case 1: return word + QStringLiteral(" \u00B9");
    case 2: return word + QStringLiteral(" \u00B2");
    case 3: return word + QStringLiteral(" \u00B3");
    default: return word + QStringLiteral(" (%1)").arg(ord);
    }
}

int EELeadingIcon(bool hasMeanings, std::int64_t attributes, bool selected)
{
    int icon = 1;
    if (hasMeanings) {
        const bool b8 = attributes & (1 << 8), b15 = attributes & (1 << 15);
        // With both bits set (256 + 32768 = 33024) the icon is 4, or 10 when selected.
        icon = b8 && b15 ? 4 : b8 ? 3 : b15 ? 2 : 0;
    }
    return selected ? icon + 6 : icon;
}

int EETrailingIcon(std::int64_t soundPos, bool selected)
{
    if (soundPos <= 0) return -1;
    return selected ? 11 : 5;
}

int ClampStoredRecord(std::int64_t value, int count)
{
    // An empty table must be handled first, as std::clamp needs its lower bound not above the
    // upper. Clamping before the cast keeps a large 64-bit value from wrapping.
    if (count <= 0) return 0;
    return int(std::clamp<std::int64_t>(value, 1, count));
}

TEEFound TEELookup::SearchWordEntry(const QString& word, int ord, int shown)
{
    if (!m_ee || !m_ee->Active()) return {-1, 0};
    int rule = 0;
    int rec = m_search.DoSearchDic(word, &rule);
    if (rec <= 0) return {0, 0};
    rec = m_search.FindWordAt(rec);
    if (rec <= 0) return {0, 0};
    // The walk goes forward from the record found. If the run is 120 to 122 with Ord 1 to 3, ord 3
    // gives 122, while ord 5 leaves 120.
    if (rec != shown && ord > 0 && m_ee->Go(rec)) {
        const QString head = m_ee->Word();
        for (int r = rec; r <= m_ee->RecCount() && m_ee->Go(r) && sameWord(m_ee->Word(), head); ++r) {
            if (m_ee->Number(kFieldOrd) == ord) {
                rec = r;
                break;
            }
        }
    }
    return {rec, rule};
}

int TEELookup::SkipPassedOver(int rec)
{
    if (!m_ee || !m_ee->Go(rec)) return rec;
    const QString head = m_ee->Word();
    int r = rec;
    while (m_ee->Go(r) && (m_ee->Number(kFieldAttributes) & kAttrSoundNotPreferred)) {
        // The next record is looked at before r moves. If 40 and 41 are flagged and 42 is another
        // word, the result is 41, though the table then stands on 42.
        if (r + 1 > m_ee->RecCount() || !m_ee->Go(r + 1) || !sameWord(m_ee->Word(), head)) break;
        ++r;
    }
    return r;
}

int TEELookup::EntryOf(int rec)
{
    if (!m_ee || !m_ee->Go(rec)) return 0;
    const QString root = m_ee->Text(kFieldRoot);
    if (!m_ee->HasMemo(kFieldMeanings) && !root.isEmpty()) return m_search.FindRoot(root);
    return rec;
}

std::int64_t TEELookup::FindWordSound(const QString& word)
{
    if (!m_ev || !m_ev->Active() || word.isEmpty()) return 0;
    int r = m_ev->Seek(word);
    if (r <= 0) return 0;
    while (m_ev->Go(r) && m_ev->Number(kFieldSoundPos) <= 0 && r < m_ev->RecCount()) {
        if (!m_ev->Go(r + 1) || !sameWord(m_ev->Word(), word)) {
            m_ev->Go(r);
            break;
        }
        ++r;
    }
    // Goes back to r, since the loop may have stopped elsewhere, and compares the word because the
    // loop never checks the first record. A negative sound number gives 0.
    return m_ev->Go(r) && sameWord(m_ev->Word(), word) ? std::max<std::int64_t>(0, m_ev->Number(kFieldSoundPos)) : 0;
}

TEELookup::TPhraseHit TEELookup::SearchPhrase(const QString& text, const TCandidateLoader& load)
{
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || !m_ee || !m_ee->Active()) return {};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const TEEFound found = SearchWordEntry(words[i], 0, 0);
        if (found.Record <= 0) continue;
        const int entry = EntryOf(found.Record);
        // EntryOf may have moved the table to the root's record, so it is put back before the head
        // word is read.
        if (entry <= 0 || !m_ee->Go(found.Record)) continue;
        // A new copy each time, so one word is replaced per attempt. If "kicked" is found under
        // "kick", "kicked the bucket" is sought as "kick the bucket".
        QStringList phrase = words;
        phrase[i] = m_ee->Word();
        const QString joined = phrase.join(QLatin1Char(' ')).trimmed();
        TEntryText* doc = load ? load(entry) : nullptr;
        if (!doc) continue;
        const int pos = doc->Find(0, joined, kFormatIdiom);
        // The position belongs to the document of EntryOf(Record), which may be another record
        // than the one returned.
        if (pos >= 0) return {found.Record, pos, joined};
    }
    return {};
}

} // namespace lumora::dictionaries
