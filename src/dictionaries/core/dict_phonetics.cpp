#include "dictionaries/core/dict_phonetics.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumora::dictionaries {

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

namespace {

enum class TPhoneKind { Vowel, Consonant, Primary, Secondary, Space };

struct TPhone {
    QString Text;
    TPhoneKind Kind;
};

bool isVowelChar(QChar c)
{
    return QStringView(u"iɪeɛæaɑɒɔoʊuʌəɚɐᵻɜ").contains(c);
}

// espeak-ng's IPA in phones: diphthongs and affricates are one phone, a length mark belongs to
// its vowel, a syllabic consonant (U+0329) is a vowel of its own.
std::vector<TPhone> machinePhones(const QString& ipa)
{
    static const QStringList kGlued = {u"aɪ"_qs, u"aʊ"_qs, u"eɪ"_qs, u"oʊ"_qs, u"ɔɪ"_qs, u"tʃ"_qs, u"dʒ"_qs};
    std::vector<TPhone> out;
    for (qsizetype i = 0; i < ipa.size();) {
        const QChar c = ipa[i];
        if (c == u'ˈ' || c == u'ˌ') {
            out.push_back({QString(c), c == u'ˈ' ? TPhoneKind::Primary : TPhoneKind::Secondary});
            ++i;
            continue;
        }
        if (c.isSpace() || c == u'-') {
            if (!out.empty() && out.back().Kind != TPhoneKind::Space) out.push_back({u" "_qs, TPhoneKind::Space});
            ++i;
            continue;
        }
        if (c == u'\u0329') { // syllabic: the consonant before is the syllable's vowel
            if (!out.empty() && out.back().Kind == TPhoneKind::Consonant) out.back().Kind = TPhoneKind::Vowel;
            ++i;
            continue;
        }
        if (c == u'ː') {
            if (!out.empty() && out.back().Kind == TPhoneKind::Vowel) out.back().Text += c;
            ++i;
            continue;
        }
        QString text(c);
        for (const QString& g : kGlued)
            if (QStringView(ipa).mid(i).startsWith(g)) text = g;
        out.push_back({text, isVowelChar(c) ? TPhoneKind::Vowel : TPhoneKind::Consonant});
        i += text.size();
    }
    while (!out.empty() && out.back().Kind == TPhoneKind::Space) out.pop_back();
    return out;
}

// A flap stands for a t or a d of the spelling: the t or d (not of "th", not the first letter
// of a word) nearest to where the flap stands in the word; t when the spelling shows neither.
QString unflapped(const std::vector<TPhone>& phones, std::size_t at, const QString& spelling)
{
    std::size_t before = 0, all = 0;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (phones[i].Kind == TPhoneKind::Primary || phones[i].Kind == TPhoneKind::Secondary) continue;
        if (i < at) ++before;
        ++all;
    }
    const double where = (double(before) + 0.5) / double(all);
    QString best = u"t"_qs;
    double bestDistance = 2;
    for (qsizetype i = 1; i < spelling.size(); ++i) {
        const QChar c = spelling[i].toLower();
        if (c != u't' && c != u'd') continue;
        if (!spelling[i - 1].isLetter()) continue;
        if (i + 1 < spelling.size() && spelling[i + 1].toLower() == u'h') continue;
        const double distance = std::abs((double(i) + 0.5) / double(spelling.size()) - where);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = QString(c);
        }
    }
    return best;
}

// The onsets an English syllable may begin with (besides any single consonant but /ŋ/).
bool isOnset(const QString& cluster)
{
    static const QSet<QString> kClusters = {
        u"pl"_qs,  u"pr"_qs,  u"bl"_qs,  u"br"_qs,  u"tr"_qs,  u"dr"_qs,  u"kl"_qs,  u"kr"_qs,  u"ɡl"_qs,  u"ɡr"_qs,
        u"fl"_qs,  u"fr"_qs,  u"θr"_qs,  u"ʃr"_qs,  u"sp"_qs,  u"st"_qs,  u"sk"_qs,  u"sm"_qs,  u"sn"_qs,  u"sl"_qs,
        u"sw"_qs,  u"sf"_qs,  u"tw"_qs,  u"dw"_qs,  u"kw"_qs,  u"ɡw"_qs,  u"θw"_qs,  u"pj"_qs,  u"bj"_qs,  u"fj"_qs,
        u"vj"_qs,  u"kj"_qs,  u"ɡj"_qs,  u"mj"_qs,  u"hj"_qs,  u"nj"_qs,  u"spl"_qs, u"spr"_qs, u"str"_qs, u"skr"_qs,
        u"skw"_qs, u"skj"_qs, u"spj"_qs,
    };
    return kClusters.contains(cluster);
}

// The phones in learners' symbols (stress marks still before their vowels).
void learnerSymbols(std::vector<TPhone>& phones, const QString& spelling)
{
    for (std::size_t i = 0; i < phones.size(); ++i) {
        TPhone& p = phones[i];
        // The next phone, over a stress mark.
        const TPhone* next = nullptr;
        for (std::size_t k = i + 1; k < phones.size() && !next; ++k)
            if (phones[k].Kind != TPhoneKind::Primary && phones[k].Kind != TPhoneKind::Secondary) next = &phones[k];
        const bool stressed = i > 0 && (phones[i - 1].Kind == TPhoneKind::Primary || phones[i - 1].Kind == TPhoneKind::Secondary);
        const bool rNext = next && next->Text == u"ɹ"_qs;
        if (p.Kind == TPhoneKind::Consonant) {
            if (p.Text == u"ɹ"_qs) p.Text = u"r"_qs;
            else if (p.Text == u"ʔ"_qs) p.Text = u"t"_qs;
            else if (p.Text == u"ɾ"_qs) p.Text = unflapped(phones, i, spelling);
            continue;
        }
        if (p.Kind != TPhoneKind::Vowel) continue;
        if (p.Text == u"ɛ"_qs) p.Text = u"e"_qs;
        else if (p.Text == u"ɐ"_qs) p.Text = u"ə"_qs;
        else if (p.Text == u"ᵻ"_qs) p.Text = u"ɪ"_qs;
        else if (p.Text == u"ɚ"_qs) p.Text = rNext ? u"ə"_qs : u"ər"_qs;
        else if (p.Text == u"ɜː"_qs || p.Text == u"ɜ"_qs) p.Text = rNext ? u"ɜː"_qs : u"ɜːr"_qs;
        else if (p.Text == u"oː"_qs || p.Text == u"ɔ"_qs) p.Text = u"ɔː"_qs;
        else if (p.Text == u"ɑ"_qs) p.Text = u"ɑː"_qs;
        else if (p.Text == u"o"_qs) p.Text = u"oʊ"_qs;
        else if (p.Text == u"i"_qs && stressed) p.Text = u"iː"_qs;
        // Unstressed before another vowel: /i/ and /u/, as in /ˈæktʃuəl/, /kriˈeɪt/, /ˈfoʊliɪdʒ/.
        else if (!stressed && next && next->Kind == TPhoneKind::Vowel && (p.Text == u"uː"_qs || p.Text == u"iː"_qs || p.Text == u"ɪ"_qs))
            p.Text = p.Text == u"uː"_qs ? u"u"_qs : u"i"_qs;
    }
}

} // namespace

QString LearnerPronunciation(const QString& machineIpa, const QString& spelling)
{
    QString ipa = machineIpa.trimmed();
    // espeak-ng writes the r of an r-coloured vowel again before a vowel, and a stressed /iə/
    // for the vowel of "near" before an r ("hero"; an unstressed one is two vowels: "theory").
    ipa.replace(u"ɚɹ"_qs, u"əɹ"_qs);
    ipa.replace(u"ɹɹ"_qs, u"ɹ"_qs);
    ipa.replace(u"ˈiəɹ"_qs, u"ˈɪɹ"_qs);
    ipa.replace(u"ˌiəɹ"_qs, u"ˌɪɹ"_qs);
    std::vector<TPhone> phones = machinePhones(ipa);
    learnerSymbols(phones, spelling);

    const bool oneWord = std::none_of(phones.begin(), phones.end(), [](const TPhone& p) { return p.Kind == TPhoneKind::Space; });
    QString out;
    std::size_t start = 0;
    while (start < phones.size()) {
        std::size_t end = start;
        while (end < phones.size() && phones[end].Kind != TPhoneKind::Space) ++end;
        // The word's phones without stress marks, and the stress of each vowel.
        std::vector<TPhone> word;
        std::vector<TPhoneKind> stress;
        TPhoneKind pending = TPhoneKind::Vowel; // none
        for (std::size_t i = start; i < end; ++i) {
            if (phones[i].Kind == TPhoneKind::Primary || phones[i].Kind == TPhoneKind::Secondary) {
                pending = phones[i].Kind;
                continue;
            }
            word.push_back(phones[i]);
            stress.push_back(phones[i].Kind == TPhoneKind::Vowel ? pending : TPhoneKind::Vowel);
            if (phones[i].Kind == TPhoneKind::Vowel) pending = TPhoneKind::Vowel;
        }
        const auto count = [&](TPhoneKind k) { return std::count(stress.begin(), stress.end(), k); };
        const auto vowels = std::count_if(word.begin(), word.end(), [](const TPhone& p) { return p.Kind == TPhoneKind::Vowel; });
        if (oneWord && vowels <= 1) {
            std::fill(stress.begin(), stress.end(), TPhoneKind::Vowel);
        } else if (oneWord && count(TPhoneKind::Primary) == 0 && count(TPhoneKind::Secondary) > 0) {
            *std::find(stress.begin(), stress.end(), TPhoneKind::Secondary) = TPhoneKind::Primary;
        }
        for (auto primaries = count(TPhoneKind::Primary); primaries > 1; --primaries)
            *std::find(stress.begin(), stress.end(), TPhoneKind::Primary) = TPhoneKind::Secondary;
        // Learners' dictionaries mark a secondary stress only before the primary one.
        const auto primary = std::find(stress.begin(), stress.end(), TPhoneKind::Primary);
        if (primary != stress.end()) std::replace(primary + 1, stress.end(), TPhoneKind::Secondary, TPhoneKind::Vowel);

        // Each mark goes before the longest run of the consonants before its vowel that an
        // English syllable can begin with; at the start of the word before all of them.
        std::vector<QString> marks(word.size() + 1);
        for (std::size_t v = 0; v < word.size(); ++v) {
            if (stress[v] == TPhoneKind::Vowel) continue;
            std::size_t first = v;
            while (first > 0 && word[first - 1].Kind == TPhoneKind::Consonant) --first;
            std::size_t at = first;
            if (first > 0) {
                at = v;
                QString cluster;
                for (std::size_t k = v; k > first; --k) {
                    cluster.prepend(word[k - 1].Text);
                    const bool single = k == v;
                    if (!(single && word[k - 1].Text != u"ŋ"_qs) && !isOnset(cluster)) break;
                    at = k - 1;
                }
            }
            marks[at] = stress[v] == TPhoneKind::Primary ? u"ˈ"_qs : u"ˌ"_qs;
        }
        if (!out.isEmpty()) out += u' ';
        for (std::size_t i = 0; i < word.size(); ++i) out += marks[i] + word[i].Text;
        start = end + 1;
    }
    return out;
}

} // namespace lumora::dictionaries
