#include "ve_sources.h"

#include "dictionaries/ve_search.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace lumora::tools {

namespace {

QString escaped(QString s)
{
    // "<" and ">" are tags in the tagged text: "</>" and "<\>" stand for them.
    s.replace(QLatin1Char('<'), QStringLiteral("\x01"));
    s.replace(QLatin1Char('>'), QStringLiteral("<\\>"));
    s.replace(QStringLiteral("\x01"), QStringLiteral("</>"));
    return s;
}

} // namespace

QStringList VeTerms(const QString& meaning)
{
    static const QRegularExpression brackets(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString m = meaning;
    m.remove(brackets);
    QStringList out;
    for (QString t : m.split(QLatin1Char(','))) {
        t = t.replace(blanks, QStringLiteral(" ")).trimmed();
        while (!t.isEmpty() && QStringLiteral(".;:!?\"'").contains(t.back())) t.chop(1);
        t = t.trimmed();
        if (t.isEmpty() || t.contains(QLatin1Char('(')) || t.contains(QLatin1Char(')'))) continue;
        if (t.count(QLatin1Char(' ')) + 1 > kMaxVeSyllables || t.size() > kMaxVeHeadChars) continue;
        // A quotation or a term with a Latin letter outside Vietnamese (an English word in
        // the meaning) is not a Vietnamese head word.
        bool english = t.contains(QLatin1Char('"'));
        for (const QChar c : t)
            if (c == QLatin1Char('f') || c == QLatin1Char('j') || c == QLatin1Char('w') || c == QLatin1Char('z') || c.isDigit()) english = true;
        if (english) continue;
        if (!out.contains(t)) out << t;
    }
    return out;
}

QString VeContent(const TVeEntry& entry)
{
    QString s = QStringLiteral("<f1>") + escaped(entry.Word) + QStringLiteral("<p0:0>");
    for (const TVeSense& sense : entry.Senses) {
        s += QStringLiteral("<f2>") + escaped(sense.English) + QStringLiteral("<f3> (") + escaped(sense.Kind) +
             QStringLiteral(")<f0>: ") + escaped(sense.Meaning) + QStringLiteral("<p0:0>");
    }
    s.chop(6); // no break after the last paragraph
    return s;
}

std::vector<TVeEntry> BuildVeEntries(const std::vector<TEvSourceEntry>& sources)
{
    // Sources in English dictionary order, so every entry lists its English words in that order.
    std::vector<const TEvSourceEntry*> order;
    for (const TEvSourceEntry& e : sources)
        if (e.Root.isEmpty()) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [](const TEvSourceEntry* a, const TEvSourceEntry* b) {
        const int c = DictCompare(a->Word, b->Word);
        return c != 0 ? c < 0 : a->Ord < b->Ord;
    });
    QHash<QString, qsizetype> at;
    std::vector<TVeEntry> entries;
    for (const TEvSourceEntry* e : order) {
        for (const TEvSection& section : e->Sections) {
            for (const QString& meaning : section.Meanings) {
                for (const QString& term : VeTerms(meaning)) {
                    auto it = at.find(term);
                    if (it == at.end()) {
                        it = at.insert(term, qsizetype(entries.size()));
                        entries.push_back(TVeEntry{term, {}, {}});
                    }
                    TVeEntry& ve = entries[std::size_t(*it)];
                    const bool known = std::any_of(ve.Senses.begin(), ve.Senses.end(), [&](const TVeSense& s) {
                        return s.English == e->Word && s.Kind == section.Kind;
                    });
                    if (!known) ve.Senses.push_back(TVeSense{e->Word, section.Kind, meaning.trimmed()});
                }
            }
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TVeEntry& a, const TVeEntry& b) {
        return lumora::dictionaries::VESortKey(a.Word) < lumora::dictionaries::VESortKey(b.Word);
    });
    for (TVeEntry& e : entries) e.Content = VeContent(e);
    return entries;
}

} // namespace lumora::tools
