#include "ve_sources.h"

#include "dictionaries/core/ve_search.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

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

// A meaning line without its explanations in brackets.
QString withoutBrackets(const QString& meaning)
{
    static const QRegularExpression brackets(QStringLiteral("\\([^)]*\\)"));
    QString m = meaning;
    return m.remove(brackets);
}

// How many renderings a meaning line gives (its comma parts, explanations too).
int renderingCount(const QString& meaning)
{
    int n = 0;
    for (const QString& part : withoutBrackets(meaning).split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty()) ++n;
    return std::max(n, 1);
}

// Where an English word's term stands: what ranks it among the English words of a head word.
struct TVeCandidate {
    qsizetype Source = 0; // index in English dictionary order
    QString Kind, Meaning;
    int Tier = 0;         // 0 the first meaning of a kind, 1 a later one
    double Score = 0;     // commonness less the looseness of the rendering
    bool Part = false;    // the head word is only part of the term
};

bool ranksBefore(const TVeCandidate& a, const TVeCandidate& b)
{
    if (a.Tier != b.Tier) return a.Tier < b.Tier;
    if (a.Score != b.Score) return a.Score > b.Score;
    return a.Source < b.Source;
}

} // namespace

QStringList VeTerms(const QString& meaning)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString m = withoutBrackets(meaning);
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
    QString s = QStringLiteral("<f2>") + escaped(entry.Word) + QStringLiteral("<p0:0>");
    for (const TVeSense& sense : entry.Senses) {
        s += QStringLiteral("<f1>") + escaped(sense.English) + QStringLiteral("<f4> (") + escaped(sense.Kind) +
             QStringLiteral(")<f5>: ") + escaped(sense.Meaning) + QStringLiteral("<p0:0>");
    }
    s.chop(6); // no break after the last paragraph
    return s;
}

QHash<QString, int> ReadWordCounts(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    QHash<QString, int> counts;
    while (!f.atEnd()) {
        const QList<QByteArray> t = f.readLine().trimmed().split(' ');
        const qsizetype percent = t.isEmpty() ? -1 : t[0].indexOf('%');
        bool ok = false;
        const int n = t.size() == 3 ? t[2].toInt(&ok) : 0;
        if (percent <= 0 || !ok || n < 0) continue;
        QString lemma = QString::fromUtf8(t[0].left(percent)).toLower();
        lemma.replace(QLatin1Char('_'), QLatin1Char(' '));
        int& sum = counts[lemma];
        sum = int(std::min<qint64>(qint64(sum) + n, std::numeric_limits<int>::max()));
    }
    return counts;
}

int WordCount(const QHash<QString, int>& counts, const QString& word)
{
    const QString w = word.toLower();
    if (const auto it = counts.constFind(w); it != counts.cend()) return *it;
    // British spellings WordNet keeps only in their American form.
    static const std::pair<QRegularExpression, QString> kAmerican[] = {
        {QRegularExpression(QStringLiteral("our")), QStringLiteral("or")},
        {QRegularExpression(QStringLiteral("([^aeiou])re$")), QStringLiteral("\\1er")},
        {QRegularExpression(QStringLiteral("is(e|ed|es|ing|ation)$")), QStringLiteral("iz\\1")},
        {QRegularExpression(QStringLiteral("ys(e|ed|es|ing)$")), QStringLiteral("yz\\1")},
        {QRegularExpression(QStringLiteral("ogue$")), QStringLiteral("og")},
        {QRegularExpression(QStringLiteral("ll(ed|ing|er)$")), QStringLiteral("l\\1")},
    };
    for (const auto& [from, to] : kAmerican) {
        QString us = w;
        us.replace(from, to);
        if (us == w) continue;
        if (const auto it = counts.constFind(us); it != counts.cend()) return *it;
    }
    return 0;
}

std::vector<TVeEntry> BuildVeEntries(const std::vector<TEvSourceEntry>& sources, const QHash<QString, int>& counts)
{
    // Sources in English dictionary order: the last key between equally ranked English words.
    std::vector<const TEvSourceEntry*> order;
    for (const TEvSourceEntry& e : sources)
        if (e.Root.isEmpty()) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [](const TEvSourceEntry* a, const TEvSourceEntry* b) {
        const int c = DictCompare(a->Word, b->Word);
        return c != 0 ? c < 0 : a->Ord < b->Ord;
    });
    QHash<QString, qsizetype> at;
    std::vector<TVeEntry> entries;
    std::vector<std::vector<TVeCandidate>> found;
    auto add = [&](const QString& head, const TVeCandidate& c) {
        auto it = at.find(head);
        if (it == at.end()) {
            it = at.insert(head, qsizetype(entries.size()));
            entries.push_back(TVeEntry{head, {}, {}});
            found.emplace_back();
        }
        found[std::size_t(*it)].push_back(c);
    };
    // Terms that lend their English word to the shorter head words they hold: the first term
    // of a first meaning, with what it ranks by.
    struct TLender {
        QStringList Syllables;
        TVeCandidate Candidate;
    };
    std::vector<TLender> lenders;
    for (qsizetype s = 0; s < qsizetype(order.size()); ++s) {
        const TEvSourceEntry* e = order[std::size_t(s)];
        const double common = std::log2(1.0 + WordCount(counts, e->Word));
        for (std::size_t k = 0; k < e->Sections.size(); ++k) {
            const TEvSection& section = e->Sections[k];
            for (qsizetype m = 0; m < section.Meanings.size(); ++m) {
                const QString& meaning = section.Meanings[m];
                // The sources do not order an entry's kinds by use ("go" gives its noun before
                // its verb), so a later kind costs a little, a later meaning a whole tier.
                const int tier = m == 0 ? 0 : 1;
                const double shared = 0.5 * (renderingCount(meaning) - 1);
                const QStringList terms = VeTerms(meaning);
                for (qsizetype t = 0; t < terms.size(); ++t) {
                    const TVeCandidate c{s, section.Kind, meaning.trimmed(), tier, common - double(k) - double(t) - shared, false};
                    add(terms[t], c);
                    if (m == 0 && t == 0 && terms[t].contains(QLatin1Char(' ')))
                        lenders.push_back({terms[t].split(QLatin1Char(' ')), c});
                }
            }
        }
    }
    // A part is looser than a whole rendering by this much (a quarter of the commonness).
    constexpr double kPartCost = 2.0;
    // A Vietnamese term names its head first ("người đàn ông", a man, is a "người"), after a
    // classifier or a nominaliser when it has one ("ngôi nhà", "sự học tập"): the parts that
    // carry the term's sense are its beginnings and, after such a word, the rest's beginnings.
    static const QSet<QString> kClassifiers = {
        QStringLiteral("cái"), QStringLiteral("con"),  QStringLiteral("chiếc"), QStringLiteral("ngôi"), QStringLiteral("quả"),
        QStringLiteral("trái"), QStringLiteral("cuốn"), QStringLiteral("quyển"), QStringLiteral("tờ"),  QStringLiteral("bức"),
        QStringLiteral("căn"), QStringLiteral("bữa"),  QStringLiteral("tấm"),  QStringLiteral("sự"),   QStringLiteral("cuộc"),
        QStringLiteral("việc"), QStringLiteral("nỗi"), QStringLiteral("niềm"),
    };
    for (const TLender& l : lenders) {
        const qsizetype n = l.Syllables.size();
        const qsizetype firstStart = kClassifiers.contains(l.Syllables[0]) ? 1 : 0;
        for (qsizetype from = 0; from <= firstStart; ++from)
            for (qsizetype len = 1; from + len <= n && len < n; ++len) {
                const QString part = l.Syllables.mid(from, len).join(QLatin1Char(' '));
                if (from == 0 && firstStart == 1) continue; // a classifier is no head
                if (!at.contains(part)) continue;           // a part never becomes a head word of its own
                TVeCandidate c = l.Candidate;
                c.Score -= kPartCost;
                c.Part = true;
                add(part, c);
            }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<TVeCandidate>& cs = found[i];
        std::stable_sort(cs.begin(), cs.end(), ranksBefore);
        int parts = 0;
        for (const TVeCandidate& c : cs) {
            const QString& english = order[std::size_t(c.Source)]->Word;
            // Each English word once a kind, where it ranks best.
            const bool known = std::any_of(entries[i].Senses.begin(), entries[i].Senses.end(), [&](const TVeSense& s) {
                return s.English == english && s.Kind == c.Kind;
            });
            if (known || (c.Part && ++parts > kMaxVePartSenses)) continue;
            entries[i].Senses.push_back(TVeSense{english, c.Kind, c.Meaning});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TVeEntry& a, const TVeEntry& b) {
        return lumora::dictionaries::VESortKey(a.Word) < lumora::dictionaries::VESortKey(b.Word);
    });
    for (TVeEntry& e : entries) e.Content = VeContent(e);
    return entries;
}

} // namespace lumora::tools
