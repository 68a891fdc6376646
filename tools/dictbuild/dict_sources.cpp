/*
 * Turns two kinds of source, hand-written English-Vietnamese text files and the WordNet database
 * files, into dictionary entries, and turns the text of finished entries into tagged document
 * lines. The Vietnamese side runs in steps: ReadEvSources parses, SoundWords lists the words to be
 * spoken, and BuildEvEntries joins the parsed entries with the sounds, phonetics and pictures made
 * from that list. ReadWordNet does its whole job in one call. Neither path orders its result,
 * which is what SortDictionary is for. Both write meanings in one plain line layout, and
 * MeaningsDocumentLines depends on it.
 */
#include "dict_sources.h"

#include "../tagged_escape.h"

#include "dictionaries/core/dict_phonetics.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace lumora::tools {

using lumora::dictionaries::LearnerPronunciation;

// Gives the spelling that words are ordered by: a hyphen becomes a space, the listed accented
// letters lose their accent, and the characters in `dropped` vanish. "co-op" gives "co op" and
// "o'clock" gives "oclock". Whatever is not listed passes through unchanged. Different words can
// fold to the same text, so callers append the original word to tell them apart.
QString FoldAccents(const QString& s)
{
    static const QString dropped = QStringLiteral("'\u2019\u201C,.;:(/\\");
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '-': out += QLatin1Char(' '); break;
        case 0xC2: case 0xC5: out += QLatin1Char('A'); break;
        case 0xD6: out += QLatin1Char('O'); break;
        case 0xDC: out += QLatin1Char('U'); break;
        case 0xE0: case 0xE1: case 0xE2: case 0xE3: out += QLatin1Char('a'); break;
        case 0xE8: case 0xE9: case 0xEA: out += QLatin1Char('e'); break;
        case 0xF1: out += QLatin1Char('n'); break;
        case 0xF4: case 0xF5: case 0xF6: case 0xF8: out += QLatin1Char('o'); break;
        case 0xF9: case 0xFA: case 0xFC: out += QLatin1Char('u'); break;
        default:
            if (!dropped.contains(c)) out += c;
        }
    }
    return out;
}

namespace {

char16_t upperAscii(char16_t c)
{
    return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
}

// Orders by UTF-16 code unit after raising a..z to A..Z; accented letters are left as they are, so
// U+00E9 and U+00C9 differ here. Folding up rather than down matters for order: characters between
// 'Z' and 'a', such as '_', sort after every letter. When one string is a prefix of the other, the
// shorter comes first.
int compareIgnoringAsciiCase(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upperAscii(a[i].unicode()), y = upperAscii(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Maps the kind tags of the source files to the headings shown to the reader. ReadEvSources looks
// here before it tries "ex", "idiom" and the other part names, so a new kind must not reuse one of
// those names.
const QHash<QString, QString>& evKinds()
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("n"), QStringLiteral("danh từ")},      {QStringLiteral("v"), QStringLiteral("động từ")},
        {QStringLiteral("adj"), QStringLiteral("tính từ")},    {QStringLiteral("adv"), QStringLiteral("phó từ")},
        {QStringLiteral("prep"), QStringLiteral("giới từ")},   {QStringLiteral("conj"), QStringLiteral("liên từ")},
        {QStringLiteral("pron"), QStringLiteral("đại từ")},    {QStringLiteral("det"), QStringLiteral("từ hạn định")},
        {QStringLiteral("int"), QStringLiteral("thán từ")},    {QStringLiteral("num"), QStringLiteral("số từ")},
        {QStringLiteral("aux"), QStringLiteral("trợ động từ")},
    };
    return kinds;
}

// A head word or reference must be storable with one byte per character, which is why the
// character count can be checked against a limit in bytes. Empty strings and embedded zeros are
// refused too.
bool fitsHeadField(const QString& s)
{
    if (s.isEmpty() || s.size() > kMaxHeadBytes) return false;
    for (QChar c : s)
        // Bytes 0x80..0x9F of the stored code page are punctuation, not these code points.
        if (c.unicode() == 0 || c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) return false;
    return true;
}

// "word" or "word[n]" split into its parts; n 0 without brackets.
bool splitReference(const QString& ref, QString& word, int& n)
{
    // "run[2]" gives "run" and 2, and a plain "run" gives "run" and 0. The outputs are written
    // even when the result is false, so callers must test the result before using them.
    const qsizetype open = ref.indexOf(QLatin1Char('['));
    if (open < 0) {
        word = ref.trimmed();
        n = 0;
        return !word.isEmpty();
    }
    bool ok = false;
    word = ref.left(open).trimmed();
    // For "run[2]" the text after the bracket is "2]", and chopping one character leaves "2".
    // Nothing is chopped when the closing bracket is absent.
    n = ref.mid(open + 1).chopped(ref.endsWith(QLatin1Char(']')) ? 1 : 0).toInt(&ok);
    // The range is the one ReadEvSources accepts after '#'. Refusing 0 also keeps that value free
    // to mean that no number was given, so "run[0]" fails.
    return ok && !word.isEmpty() && n > 0 && n < 256;
}

} // namespace

int DictCompare(const QString& a, const QString& b)
{
    if (compareIgnoringAsciiCase(a, b) == 0) return 0;
    return compareIgnoringAsciiCase(FoldAccents(a) + QLatin1Char('\t') + a, FoldAccents(b) + QLatin1Char('\t') + b);
}

// Sorts in the order of DictCompare, then by homonym number, then by exact spelling, so "Polish"
// comes before "polish" when their numbers are equal. A change to DictCompare has to be repeated
// in the comparison here, which spells out the same rule over prepared keys.
void SortDictionary(std::vector<TDictEntry>& entries)
{
    std::vector<std::pair<QString, std::size_t>> keys;
    keys.reserve(entries.size());
    // Folding builds new strings, so it is done once per entry here instead of in each of the many
    // comparisons of the sort.
    for (std::size_t i = 0; i < entries.size(); ++i) keys.emplace_back(FoldAccents(entries[i].Word) + QLatin1Char('\t') + entries[i].Word, i);
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const TDictEntry& a = entries[x];
        const TDictEntry& b = entries[y];
        int c = compareIgnoringAsciiCase(a.Word, b.Word) == 0 ? 0 : compareIgnoringAsciiCase(keys[x].first, keys[y].first);
        if (c != 0) return c < 0;
        if (a.Ord != b.Ord) return a.Ord < b.Ord;
        return a.Word < b.Word;
    });
    std::vector<TDictEntry> sorted;
    sorted.reserve(entries.size());
    // `order` is a permutation, so each entry is moved from exactly once. The indexes refer to the
    // old positions, which is why the result is collected in a second vector.
    for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

// ---- English-Vietnamese ----

std::vector<TEvSourceEntry> ReadEvSources(const QString& dir, QString& error)
{
    std::vector<TEvSourceEntry> out;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) error = QStringLiteral("%1 holds no *.txt sources").arg(dir);
    for (const QString& name : files) {
        QFile f(dir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(f.fileName());
            return {};
        }
        const QByteArray raw = f.readAll();
        const QString text = QString::fromUtf8(raw);
        // Decoding replaces malformed bytes with U+FFFD, so encoding the text again no longer
        // gives the same bytes. Comparing the two finds such input without a decoder that reports
        // errors.
        if (text.toUtf8() != raw) {
            error = QStringLiteral("%1 is not UTF-8").arg(name);
            return {};
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype ln = 0; ln < lines.size(); ++ln) {
            const QString line = lines[ln].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            TEvSourceEntry e;
            // File name and line number counted from 1, such as "a.txt:12". BuildEvEntries also
            // puts this in front of its messages, long after the file has been closed.
            e.Where = QStringLiteral("%1:%2").arg(name).arg(ln + 1);
            // Returns an empty list so that a failing check can store its message and leave the
            // function in one statement.
            auto bad = [&](const QString& why) {
                error = e.Where + QStringLiteral(": ") + why;
                return std::vector<TEvSourceEntry>{};
            };
            const qsizetype arrow = line.indexOf(QStringLiteral(" -> "));
            const qsizetype eq = line.indexOf(QStringLiteral(" = "));
            // Whichever separator comes first decides the form of the line. In "go = v: a -> b"
            // the " = " is earlier, so the arrow is ordinary text of a meaning.
            if (arrow > 0 && (eq < 0 || arrow < eq)) {
                e.Word = line.left(arrow).trimmed();
                e.Root = line.mid(arrow + 4).trimmed();
                if (!fitsHeadField(e.Word) || !fitsHeadField(e.Root)) return bad(QStringLiteral("a reference needs two 8-bit words"));
                out.push_back(std::move(e));
                continue;
            }
            if (eq <= 0) return bad(QStringLiteral("expected \"head = kind: meanings | ...\""));
            QString head = line.left(eq).trimmed();
            const qsizetype hash = head.indexOf(QLatin1Char('#'));
            // The number is optional; without it Ord keeps the value a new entry starts with. A
            // '#' at the very start cannot get here, because such a line has been skipped as a
            // comment.
            if (hash > 0) {
                bool ok = false;
                e.Ord = head.mid(hash + 1).toInt(&ok);
                if (!ok || e.Ord < 1 || e.Ord > 255) return bad(QStringLiteral("a homonym number is 1..255"));
                head = head.left(hash);
            }
            e.Word = head;
            if (!fitsHeadField(e.Word)) return bad(QStringLiteral("the head word does not fit an 8-bit field of %1 bytes").arg(kMaxHeadBytes));
            // Parts are divided by a bar with a space on both sides, so a bar inside a word, as in
            // "a|b", stays in the text.
            const QStringList parts = line.mid(eq + 3).split(QStringLiteral(" | "));
            for (const QString& partRaw : parts) {
                const QString part = partRaw.trimmed();
                if (part == QLatin1String("nosound")) {
                    e.NoSound = true;
                    continue;
                }
                const qsizetype colon = part.indexOf(QStringLiteral(": "));
                if (colon <= 0) return bad(QStringLiteral("\"%1\" has no \"kind: \"").arg(part));
                const QString tag = part.left(colon);
                const QString value = part.mid(colon + 2).trimmed();
                if (value.isEmpty()) return bad(QStringLiteral("\"%1\" is empty").arg(tag));
                if (evKinds().contains(tag)) {
                    TEvSection s;
                    s.Kind = evKinds().value(tag);
                    for (const QString& m : value.split(QLatin1Char(';'))) s.Meanings << m.trimmed();
                    e.Sections.push_back(std::move(s));
                } else if (tag == QLatin1String("ex")) {
                    // An example belongs to the kind most recently opened on the line, so the
                    // order of the parts carries meaning. With "n: x | v: y | ex: A = B" the
                    // example goes to the verb.
                    if (e.Sections.empty()) return bad(QStringLiteral("an example before any kind"));
                    if (!value.contains(QStringLiteral(" = "))) return bad(QStringLiteral("an example is \"English = Vietnamese\""));
                    e.Sections.back().Examples << value;
                } else if (tag == QLatin1String("idiom")) {
                    if (!value.contains(QStringLiteral(" = "))) return bad(QStringLiteral("an idiom is \"phrase = meaning\""));
                    e.Idioms << value;
                } else if (tag == QLatin1String("sames")) {
                    for (const QString& s : value.split(QLatin1Char(';'))) e.Sames << s.trimmed();
                } else if (tag == QLatin1String("note")) {
                    e.Note = value;
                } else if (tag == QLatin1String("pic")) {
                    e.Picture = value;
                } else if (tag == QLatin1String("attr")) {
                    bool ok = false;
                    // Base 0 accepts the C notations: "16" and "0x10" both give 16, while "010" is
                    // octal and gives 8. Reading as unsigned lets the top bit be set too:
                    // "0xFFFFFFFF" passes and is stored as -1.
                    e.Attributes = std::int32_t(value.toUInt(&ok, 0));
                    if (!ok) return bad(QStringLiteral("attributes are a number"));
                } else {
                    return bad(QStringLiteral("unknown part \"%1\"").arg(tag));
                }
            }
            if (e.Sections.empty()) return bad(QStringLiteral("an entry has at least one kind"));
            out.push_back(std::move(e));
        }
    }
    return out;
}

// Each word to be spoken appears once, however many homonyms share it, in plain code unit order.
// The position in this list becomes the sound number in BuildEvEntries, so the recordings, the
// phonetics and that call must all use the same list.
QStringList SoundWords(const std::vector<TEvSourceEntry>& entries)
{
    QSet<QString> seen;
    QStringList words;
    for (const TEvSourceEntry& e : entries)
        if (!e.NoSound && !seen.contains(e.Word)) {
            seen.insert(e.Word);
            words << e.Word;
        }
    std::sort(words.begin(), words.end());
    return words;
}

// Builds one finished entry per source entry, in the same order. `ipa` runs parallel to
// `soundWords`, and `pictures` holds the picture names in their stored order. The first
// inconsistency sets `error` and returns an empty list.
std::vector<TDictEntry> BuildEvEntries(const std::vector<TEvSourceEntry>& entries, const QStringList& soundWords,
                                       const QStringList& ipa, const QStringList& pictures, QString& error)
{
    QHash<QString, int> soundOf;
    for (qsizetype i = 0; i < soundWords.size(); ++i) soundOf.insert(soundWords[i], int(i + 1));
    // Head word (lower case) and homonym number -> whether that record holds meanings.
    std::map<std::pair<QString, int>, bool> records;
    // All records are gathered before any entry is built, because a reference may point to an
    // entry further down or in a later file. The key keeps the word's case, so "Polish" and
    // "polish" may both have the same number without counting as a duplicate.
    for (const TEvSourceEntry& e : entries) {
        const auto key = std::make_pair(e.Word, e.Ord);
        if (records.count(key)) {
            error = e.Where + QStringLiteral(": %1 is given twice").arg(e.Word);
            return {};
        }
        records[key] = records[key] || e.Root.isEmpty();
    }
    std::vector<TDictEntry> out;
    for (const TEvSourceEntry& e : entries) {
        TDictEntry d;
        d.Word = e.Word;
        d.Ord = e.Ord;
        d.Attributes = e.Attributes;
        // Sound numbers start at 1. A word missing from `soundOf` gives 0, the same value as for
        // an entry marked "nosound", and such an entry gets no pronunciation either.
        d.SoundPos = e.NoSound ? 0 : soundOf.value(e.Word);
        // The pronunciation in the learners' notation of the voice the sound is spoken in.
        const QString pron = d.SoundPos > 0 ? LearnerPronunciation(ipa.value(d.SoundPos - 1), e.Word) : QString();
        // HeaderDocumentLines recognises exactly this form, word, space, slash, pronunciation,
        // slash, when it takes the header apart again. The two have to change together.
        d.Header = pron.isEmpty() ? e.Word : e.Word + QStringLiteral(" /") + pron + QLatin1Char('/');
        if (!e.Root.isEmpty()) {
            QString target;
            int n = 0;
            if (!splitReference(e.Root, target, n)) {
                error = e.Where + QStringLiteral(": \"%1\" is not word or word[n]").arg(e.Root);
                return {};
            }
            // References lead straight to meanings: the shipped data never makes a reader walk
            // a chain (or a cycle).
            const bool anyOrd = n == 0;
            bool found = false;
            // With "a -> b", "b -> c" and c holding meanings, b passes and a fails, since b is
            // only a reference. The scan goes through all records because the target is matched
            // without regard to case, while the map's keys are case-sensitive.
            for (const auto& [key, hasMeanings] : records)
                if (key.first.compare(target, Qt::CaseInsensitive) == 0 && (anyOrd || key.second == n) && hasMeanings) found = true;
            if (!found) {
                error = e.Where + QStringLiteral(": the reference %1 leads to no entry with meanings").arg(e.Root);
                return {};
            }
            d.Root = e.Root;
            out.push_back(std::move(d));
            continue;
        }
        // The layout that MeaningsDocumentLines reads back: a heading has no prefix, a meaning
        // starts with "- " and an example with two spaces. The idiom heading must be spelled the
        // same in both places, or idioms would be formatted as meanings.
        QStringList lines;
        for (const TEvSection& s : e.Sections) {
            lines << s.Kind;
            for (const QString& m : s.Meanings) lines << QStringLiteral("- ") + m;
            for (const QString& x : s.Examples) lines << QStringLiteral("  ") + x;
        }
        if (!e.Idioms.isEmpty()) {
            lines << QStringLiteral("Thành ngữ");
            QStringList idioms = e.Idioms;
            std::sort(idioms.begin(), idioms.end());
            for (const QString& i : idioms) lines << QStringLiteral("- ") + i;
        }
        d.Meanings = lines.join(QLatin1Char('\n'));
        // This bit is added to whatever the "attr" part has set, so the sources need not state it
        // by hand.
        if (std::any_of(e.Sections.begin(), e.Sections.end(), [](const TEvSection& s) { return !s.Examples.isEmpty(); }))
            d.Attributes |= kAttrHasExamples;
        d.Sames = e.Sames.join(QLatin1Char('\n'));
        d.Footer = e.Note;
        if (!e.Picture.isEmpty()) {
            // Picture numbers start at 1. An unknown name makes indexOf return -1, which becomes 0
            // and is reported; an entry without a picture never reaches this test.
            d.Picture = int(pictures.indexOf(e.Picture)) + 1;
            if (d.Picture == 0) {
                error = e.Where + QStringLiteral(": there is no picture %1.svg").arg(e.Picture);
                return {};
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

// ---- English-English from WordNet ----

namespace {

struct Synset {
    // Pointers number these words from 1, so word n is Words[n - 1].
    QStringList Words;                      // lemmas with "_" as in the file
    QString Definition;
    QStringList Examples;
    // A source number of 0 means the pointer holds for the whole synset rather than for one of its
    // words.
    std::vector<std::pair<int, QString>> Derived; // (source word number, target "pos:offset:word")
};

QString kindName(QChar pos)
{
    switch (pos.unicode()) {
    case 'n': return QStringLiteral("noun");
    case 'v': return QStringLiteral("verb");
    case 'r': return QStringLiteral("adverb");
    default: return QStringLiteral("adjective");
    }
}

QString kindShort(QChar pos)
{
    switch (pos.unicode()) {
    case 'n': return QStringLiteral("n");
    case 'v': return QStringLiteral("v");
    case 'r': return QStringLiteral("adv");
    default: return QStringLiteral("adj");
    }
}

// "definition; \"example\"; \"example\"" into its parts.
void splitGloss(const QString& gloss, QString& definition, QStringList& examples)
{
    // Everything before the first quote is the definition. For `move fast; "he ran"; "run!"` that
    // leaves "move fast;", which then loses its semicolon, and the two quoted texts become
    // examples. With no quote at all, q is -1 and the loop below is skipped.
    const qsizetype q = gloss.indexOf(QLatin1Char('"'));
    definition = (q < 0 ? gloss : gloss.left(q)).trimmed();
    while (definition.endsWith(QLatin1Char(';'))) definition.chop(1);
    definition = definition.trimmed();
    qsizetype i = q;
    while (i >= 0) {
        const qsizetype end = gloss.indexOf(QLatin1Char('"'), i + 1);
        // An opening quote without a partner ends the search, and the text after it is not taken
        // as an example.
        if (end < 0) break;
        examples << gloss.mid(i + 1, end - i - 1).trimmed();
        i = gloss.indexOf(QLatin1Char('"'), end + 1);
    }
}

QString lemmaText(const QString& lemma)
{
    QString s = lemma;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Adjective markers such as "(a)" and "(p)" are not part of the word.
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    // "galore(ip)" becomes "galore". A parenthesis in first place is kept, since cutting there
    // would leave nothing.
    if (paren > 0) s.truncate(paren);
    return s.trimmed();
}

} // namespace

// Reads the synsets from the data files, then the index files that list each lemma's synsets, and
// joins the two into entries; the exception files come last because they need the finished set of
// heads. A missing data or index file is an error, whereas malformed lines are passed over
// silently.
std::vector<TDictEntry> ReadWordNet(const QString& dir, QString& error)
{
    static const char* const kPos[] = {"noun", "verb", "adj", "adv"};
    static const char kPosChar[] = {'n', 'v', 'a', 'r'};
    // An offset is a byte position within one file, so the same number can occur in several files.
    // The letter in front keeps their synsets apart.
    QHash<QString, Synset> synsets; // "c:offset" (c the file's letter)
    for (int p = 0; p < 4; ++p) {
        QFile f(dir + QStringLiteral("/data.") + QLatin1String(kPos[p]));
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(f.fileName());
            return {};
        }
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.startsWith("  ")) continue; // the licence header
            const qsizetype bar = line.indexOf(" | ");
            // The gloss is cut off first because it holds spaces of its own, which would add
            // fields and upset the bounds checks below.
            const QList<QByteArray> t = line.left(bar < 0 ? line.size() : bar).split(' ');
            if (t.size() < 4) continue;
            Synset s;
            bool ok = false;
            // The word count is hexadecimal, while the pointer count further on is decimal. Each
            // word takes two fields, so with a count of 2 the words are fields 4 and 6 and the
            // pointer count is field 8. The size check guarantees that this last field exists.
            const int wcnt = t[3].toInt(&ok, 16);
            if (!ok || t.size() < 4 + 2 * wcnt + 1) continue;
            for (int w = 0; w < wcnt; ++w) s.Words << QString::fromLatin1(t[4 + 2 * w]);
            qsizetype at = 4 + 2 * wcnt;
            const int pcnt = t[at].toInt();
            ++at;
            for (int k = 0; k < pcnt && at + 3 < t.size(); ++k, at += 4) {
                // Pointers take four fields each: symbol, offset, part of speech and
                // source/target. Only "+", the derivationally related forms, is kept.
                if (t[at] != "+") continue;
                // The last field packs two hexadecimal word numbers: "010a" runs from word 1 of
                // this synset to word 10 of the target.
                const int src = t[at + 3].left(2).toInt(nullptr, 16);
                const int dst = t[at + 3].mid(2, 2).toInt(nullptr, 16);
                char pos = t[at + 2].isEmpty() ? 'n' : t[at + 2][0];
                // Satellite adjectives are stored in the adjective file, whose keys begin with
                // 'a'. Without this change their targets would not be found.
                if (pos == 's') pos = 'a';
                s.Derived.emplace_back(src, QStringLiteral("%1:%2:%3").arg(QLatin1Char(pos)).arg(QString::fromLatin1(t[at + 1])).arg(dst));
            }
            if (bar >= 0) splitGloss(QString::fromUtf8(line.mid(bar + 3)).trimmed(), s.Definition, s.Examples);
            synsets.insert(QString(QLatin1Char(kPosChar[p])) + QLatin1Char(':') + QString::fromLatin1(t[0]), std::move(s));
        }
    }

    // lemma -> its synsets by part of speech, in sense order.
    std::map<QString, std::vector<std::pair<int, QString>>> lemmas;
    for (int p = 0; p < 4; ++p) {
        QFile f(dir + QStringLiteral("/index.") + QLatin1String(kPos[p]));
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(f.fileName());
            return {};
        }
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(' ')) continue;
            const QList<QByteArray> t = line.split(' ');
            if (t.size() < 6) continue;
            const int scnt = t[2].toInt();
            // The offsets are the last `scnt` fields. Counting from the end avoids working out how
            // many pointer symbols stand before them. A count that is not a number reads as 0 and
            // adds no senses.
            for (qsizetype i = t.size() - scnt; i < t.size(); ++i)
                if (i > 0) lemmas[QString::fromLatin1(t[0])].emplace_back(p, QString(QLatin1Char(kPosChar[p])) + QLatin1Char(':') + QString::fromLatin1(t[i]));
        }
    }

    // Multi-word lemmas are the idioms of their first word's entry.
    QHash<QString, QStringList> idioms;
    for (const auto& [lemma, senses] : lemmas) {
        const qsizetype us = lemma.indexOf(QLatin1Char('_'));
        // "ice_cream" is listed under "ice" only if "ice" is a lemma itself. It remains in
        // `lemmas`, so it can still get an entry of its own.
        if (us > 0 && lemmas.count(lemma.left(us))) idioms[lemma.left(us)] << lemmaText(lemma);
    }

    std::vector<TDictEntry> out;
    out.reserve(lemmas.size() + 6000);
    QSet<QString> heads;
    for (const auto& [lemma, senses] : lemmas) {
        TDictEntry d;
        d.Word = lemmaText(lemma);
        // Different lemmas can become the same head once markers and underscores are gone; the
        // first one in map order wins. Words that do not fit the stored field are left out without
        // an error.
        if (!fitsHeadField(d.Word) || heads.contains(d.Word)) continue;
        heads.insert(d.Word);
        d.Header = d.Word;
        QStringList lines;
        QStringList sames;
        int lastPos = -1;
        for (const auto& [p, key] : senses) {
            const auto it = synsets.constFind(key);
            if (it == synsets.cend()) continue;
            // The index files were read one part of speech after another, so the senses of a lemma
            // are already grouped and each heading is written once.
            if (p != lastPos) {
                lines << kindName(QLatin1Char(kPosChar[p]));
                lastPos = p;
            }
            lines << QStringLiteral("- ") + it->Definition;
            for (const QString& x : it->Examples) lines << QStringLiteral("  ") + x;
            // The word's number within the synset, counted from 1 like the source numbers it is
            // compared with below. Case is ignored because the index holds lemmas in lower case
            // while the data files keep capitals.
            const int self = int(it->Words.indexOf(lemma, Qt::CaseInsensitive)) + 1;
            for (const auto& [src, target] : it->Derived) {
                if (src != 0 && src != self) continue;
                // "v:01234567:2" is split into the synset key "v:01234567" and word 2, which is
                // Words[1] of that synset. The part of speech is then added, giving text such as
                // "runner, n".
                const QStringList parts = target.split(QLatin1Char(':'));
                const auto tIt = synsets.constFind(parts[0] + QLatin1Char(':') + parts[1]);
                if (tIt == synsets.cend()) continue;
                const int n = parts[2].toInt();
                if (n < 1 || n > tIt->Words.size()) continue;
                const QString same = lemmaText(tIt->Words[n - 1]).toLower() + QStringLiteral(", ") + kindShort(parts[0][0]);
                if (!sames.contains(same)) sames << same;
            }
        }
        if (lines.isEmpty()) continue;
        const QStringList ids = idioms.value(lemma);
        if (!ids.isEmpty()) {
            lines << QStringLiteral("idioms");
            for (const QString& i : ids) lines << QStringLiteral("- ") + i;
        }
        d.Meanings = lines.join(QLatin1Char('\n'));
        d.Sames = sames.join(QLatin1Char('\n'));
        out.push_back(std::move(d));
    }

    // Irregular forms that are not words of their own lead to their base form.
    for (int p = 0; p < 4; ++p) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(kPos[p]) + QStringLiteral(".exc"));
        // These files are optional, unlike the data and index files: one that cannot be opened is
        // skipped.
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            const QList<QByteArray> t = f.readLine().trimmed().split(' ');
            if (t.size() < 2) continue;
            TDictEntry d;
            d.Word = lemmaText(QString::fromLatin1(t[0]));
            d.Root = lemmaText(QString::fromLatin1(t[1]));
            // In a line such as "went go" the first field is the form and the second its base;
            // further bases are ignored. A form that is already a head keeps the entry it has, and
            // a base that is not a known head would leave the reference without a target.
            if (!fitsHeadField(d.Word) || !fitsHeadField(d.Root) || heads.contains(d.Word) || !heads.contains(d.Root)) continue;
            heads.insert(d.Word);
            d.Header = d.Word;
            out.push_back(std::move(d));
        }
    }
    return out;
}

// ---- Entry documents ----

namespace {

QString formatTag(int format)
{
    return QStringLiteral("<f%1>").arg(format);
}

// "text" or "english = vietnamese" with the English part in `english` and the rest in the
// default format; the " = " between is a mark.
QString pairText(const QString& text, int english)
{
    // Only the first " = " divides the pair; later ones stay in the right-hand part. The text goes
    // through EscapeTaggedText piece by piece, while the tags are put around it unescaped, so
    // escaping the joined line instead would damage them.
    const qsizetype eq = text.indexOf(QStringLiteral(" = "));
    if (eq < 0)
        return formatTag(english) + EscapeTaggedText(text);
    return formatTag(english) + EscapeTaggedText(text.left(eq)) + formatTag(kEntryMarkFormat) + QStringLiteral(" = ") +
           formatTag(0) + EscapeTaggedText(text.mid(eq + 3));
}

} // namespace

// Gives one tagged line for each plain line, judging each by its prefix. The only state carried
// along is whether the last heading was the idiom heading, since idioms and meanings both start
// with "- ".
QStringList MeaningsDocumentLines(const QString& plain, TEntryLanguage language)
{
    if (plain.isEmpty())
        return {};
    const bool ev = language == TEntryLanguage::EnglishVietnamese;
    const QString idiomHeading = ev ? QStringLiteral("Thành ngữ") : QStringLiteral("idioms");
    const QString paraEnd = QStringLiteral("<p%1:0>");
    QStringList out;
    bool inIdioms = false;
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("- "))) {
            const QString rest = line.mid(2);
            out << formatTag(kEntryMarkFormat) + QStringLiteral("- ") +
                       (inIdioms ? pairText(rest, ev ? kEntryEVIdiomFormat : kEntryEEIdiomFormat)
                                 : formatTag(0) + EscapeTaggedText(rest));
        } else if (line.startsWith(QStringLiteral("  "))) {
            // An English-English example is English alone.
            out << formatTag(kEntryMarkFormat) + QStringLiteral("  ") +
                       (ev ? pairText(line.mid(2), kEntryExampleFormat)
                           : formatTag(kEntryExampleFormat) + EscapeTaggedText(line.mid(2))) +
                       paraEnd.arg(kEntryExamplePara);
        } else {
            // Any other heading switches idiom formatting off again, so kinds may follow the
            // idioms.
            inIdioms = line == idiomHeading;
            out << formatTag(inIdioms ? kEntryLabelFormat : kEntryKindFormat) + EscapeTaggedText(line) +
                       paraEnd.arg(kEntryHeadingPara);
        }
    }
    return out;
}

QStringList HeaderDocumentLines(const QString& word, const QString& header)
{
    if (header.isEmpty())
        return {};
    QString line = formatTag(kEntryHeadWordFormat);
    // The size test demands at least one character between the slashes; in "run /" a single slash
    // would otherwise match both the start and the end. For "run /abc/", 9 characters, the
    // pronunciation starts at 5 and is 9 - 3 - 3 = 3 long. Other headers are shown whole as the
    // head word.
    if (header.startsWith(word + QStringLiteral(" /")) && header.endsWith(QLatin1Char('/')) &&
        header.size() > word.size() + 3) {
        const QString pron = header.mid(word.size() + 2, header.size() - word.size() - 3);
        line += EscapeTaggedText(word) + formatTag(kEntryMarkFormat) + QStringLiteral(" /") +
                formatTag(kEntryPronunciationFormat) + EscapeTaggedText(pron) + formatTag(kEntryMarkFormat) +
                QStringLiteral("/");
    } else {
        line += EscapeTaggedText(header);
    }
    return {line};
}

QStringList FooterDocumentLines(const QString& note)
{
    if (note.isEmpty())
        return {};
    QStringList out;
    // The format tag is repeated on each line because every line is a separate string in the
    // result.
    for (const QString& line : note.split(QLatin1Char('\n')))
        out << formatTag(kEntryNoteFormat) + EscapeTaggedText(line);
    return out;
}

} // namespace lumora::tools
