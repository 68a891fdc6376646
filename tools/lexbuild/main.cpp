// lumora_lexbuild: builds the thematic lexicon "Lexicon.oda" of the vocabulary module from the
// readable description content/lexicon/lexicon.txt and WordNet's noun hierarchy:
//
//   lumora_lexbuild --source lexicon.txt --wordnet DIR [--ev DIR] [--pictures DIR]
//                   --table T.odf --archive Lexicon.oda
//
// Records 1..14 are the categories, then the subjects (exactly 129, records 15..143), then
// the groups of every subject in subject order. Fields: "SetOf" (UTF-16 text, 100 units), "Desc"
// (UTF-16 memo), "From", "To" (32-bit), "PicID" (32-bit: the group's category, the frame of
// the kind strip), "Code" (8-bit) and "Words" (UTF-16 memo: "word:meaning\picture" lines,
// CR LF between).
//
// A subject's groups are its synset's direct hyponyms (and instances) in WordNet: each
// hyponym with words below it makes a group of those words; the hyponyms that stand alone
// are gathered in one group of their own. A word's meaning is the Vietnamese of the
// English-Vietnamese sources when they have the word as a noun, else the first clause of the
// WordNet gloss; its picture is the picture pack's number of the sources' picture of the word.
// Words known to the dictionary come first, then the commonest (WordNet's sense counts), at
// most kMaxWords a group; a group needs two words.
//
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#ifdef LUMORA_LEXICON_WITH_EV
#include "dict_sources.h"
#endif

#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/table_component.h"
#include "../fresh_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace lumora::database;

namespace {

// Turns a short list of subjects into a lexicon table by walking WordNet's noun hierarchy below
// each subject's synset. The description, WordNet and the optional dictionary are first read into
// memory. TLexiconMaker, which only holds references to those maps, then makes the groups of each
// subject. The groups are all made before the table is created, because the parent records store
// the record ranges of their children. The records are then appended in three passes, categories,
// subjects and groups, and the order of those appends must agree with the ranges worked out
// beforehand.
constexpr int kCategories = 14;
// The two counts fix the numbering in main: subjects start at 14 + 1 = 15 and groups at 14 + 129 +
// 1 = 144. readSource refuses a description with other totals.
constexpr int kSubjects = 129;
constexpr int kMaxGroups = 14;
constexpr int kMaxWords = 40;
constexpr int kTitleChars = 100; // 99 UTF-16 characters and the 0

// Callers rely on this never returning: they use a file or a list element right after the check
// that calls it.
[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_lexbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

// An option that is missing, or is the last argument with nothing after it, gives an empty string,
// which callers treat as not given.
QString argValue(const QStringList& args, const QString& name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// ---- WordNet ----

struct TSynset {
    QStringList Words;          // lemmas, underscores as blanks
    // Kids are keys into TWordNet::Synsets, not pointers, so a synset can name one that is read
    // later from the file.
    std::vector<QString> Kids;  // hyponym and instance offsets
    QString Gloss;
};

struct TWordNet {
    QHash<QString, TSynset> Synsets;        // by offset
    // The position in the list is the sense number less one, so "dog#1" is the element at 0.
    QHash<QString, QStringList> Senses;     // lemma -> offsets in sense order
    QHash<QString, int> TagCounts;          // lemma -> tagged sense count
};

// Both files are split on blanks and read by field position. Lemmas get blanks for underscores in
// both, so that a lemma from one can be looked up in the other.
TWordNet readWordNet(const QString& dir)
{
    TWordNet wn;
    QFile data(dir + QStringLiteral("/data.noun"));
    if (!data.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(data.fileName()));
    while (!data.atEnd()) {
        const QByteArray line = data.readLine();
        // WordNet's files open with licence lines that begin with blanks; no data line does.
        if (line.startsWith(' '))
            continue;
        // The gloss is cut off before the split, so that its words are not taken for fields.
        const qsizetype bar = line.indexOf('|');
        const QList<QByteArray> p = line.left(bar).simplified().split(' ');
        if (p.size() < 5)
            continue;
        TSynset s;
        bool ok = false;
        // The word count is hexadecimal ("0b" is 11 words), while the pointer count after the
        // words is decimal.
        const int words = p.at(3).toInt(&ok, 16);
        int k = 4;
        // Each word is followed by its lexical id, hence steps of two. With two words they stand
        // at 4 and 6, and k ends at 8, the place of the pointer count.
        for (int i = 0; i < words && k + 1 < p.size(); ++i, k += 2)
            s.Words << QString::fromLatin1(p.at(k)).replace(u'_', u' ');
        const int pointers = k < p.size() ? p.at(k).toInt() : 0;
        // A pointer takes four fields: symbol, offset, part of speech and source/target. With k =
        // 8 the first has its symbol at 9, its offset at 10 and its part of speech at 11.
        for (int i = 0; i < pointers && k + 4 < p.size(); ++i) {
            const QByteArray& symbol = p.at(k + 1 + 4 * i);
            // "~" is a hyponym and "~i" an instance. Offsets are distinct only within one part of
            // speech, so just the noun ones can be keys of Synsets.
            if ((symbol == "~" || symbol == "~i") && p.at(k + 3 + 4 * i) == "n")
                s.Kids.push_back(QString::fromLatin1(p.at(k + 2 + 4 * i)));
        }
        s.Gloss = bar >= 0 ? QString::fromLatin1(line.mid(bar + 1)).trimmed() : QString();
        wn.Synsets.insert(QString::fromLatin1(p.at(0)), s);
    }
    QFile index(dir + QStringLiteral("/index.noun"));
    if (!index.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(index.fileName()));
    while (!index.atEnd()) {
        const QByteArray line = index.readLine();
        if (line.startsWith(' '))
            continue;
        const QList<QByteArray> p = line.simplified().split(' ');
        if (p.size() < 6)
            continue;
        const int pointers = p.at(3).toInt();
        // After the pointer symbols come the sense count and the tagged sense count, then the
        // offsets. With 3 symbols at 4 to 6, the counts stand at 7 and 8 and the offsets start at
        // 9, so first - 1 is the tagged count.
        const int first = 4 + pointers + 2;
        const QString lemma = QString::fromLatin1(p.at(0)).replace(u'_', u' ');
        QStringList offsets;
        for (qsizetype i = first; i < p.size(); ++i)
            offsets << QString::fromLatin1(p.at(i));
        wn.Senses.insert(lemma, offsets);
        if (first - 1 < p.size())
            wn.TagCounts.insert(lemma, p.at(first - 1).toInt());
    }
    return wn;
}

// The first clause of a gloss, without its examples.
QString shortGloss(const QString& gloss)
{
    // Each cut only shortens the text: "a small dog; "he owns a pug"" becomes "a small dog". A
    // gloss without quotes or semicolons is kept whole.
    QString g = gloss;
    if (const qsizetype q = g.indexOf(QStringLiteral("; \"")); q >= 0)
        g.truncate(q);
    if (const qsizetype q = g.indexOf(u'"'); q >= 0)
        g.truncate(q);
    if (const qsizetype semi = g.indexOf(u';'); semi >= 0)
        g.truncate(semi);
    return g.trimmed();
}

// ---- the dictionary's meanings and pictures ----

struct TKnownWord {
    QString Meaning;
    // Counts from 1; 0 means no picture, and makeGroup then adds no picture number to the line.
    int Picture = 0;
};

// Keys are lower case, and lookups must lower their word too. Without the dictionary sources the
// map is empty, so all meanings come from WordNet glosses and no line counts as known.
QHash<QString, TKnownWord> readKnownWords(const QString& evDir, const QString& picturesDir)
{
    QHash<QString, TKnownWord> known;
#ifdef LUMORA_LEXICON_WITH_EV
    if (evDir.isEmpty())
        return known;
    QString error;
    const auto entries = lumora::tools::ReadEvSources(evDir, error);
    if (!error.isEmpty())
        fail(1, error);
    // A picture's number is its place in this name order, so adding a file in the middle shifts
    // the numbers of all later ones.
    QStringList pictures = QDir(picturesDir).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (QString& n : pictures)
        n.chop(4);
    for (const auto& e : entries) {
        const QString word = e.Word.toLower();
        // The first entry with a noun section wins. An entry without one inserts nothing, which
        // leaves the word open to a later entry of the same spelling.
        if (known.contains(word))
            continue;
        for (const auto& s : e.Sections) {
            if (s.Kind != QStringLiteral("danh từ") || s.Meanings.isEmpty())
                continue;
            TKnownWord k;
            k.Meaning = s.Meanings.join(QStringLiteral("; "));
            // indexOf gives -1 for a name that is not in the folder, so adding 1 turns it into 0,
            // no picture; the third file gets 3.
            if (!e.Picture.isEmpty())
                k.Picture = int(pictures.indexOf(e.Picture)) + 1;
            known.insert(word, k);
            break;
        }
    }
#else
    Q_UNUSED(evDir);
    Q_UNUSED(picturesDir);
#endif
    return known;
}

// ---- the description ----

struct TSubjectSource {
    // Where is the "file:line" of the subject, kept so that errors found later, in Groups, can
    // still point into the description.
    QString Synset, Title, TitleVi, Where;
};
struct TCategorySource {
    QString Title, Desc;
    std::vector<TSubjectSource> Subjects;
};

// Subjects belong to the last category line above them, so line order carries the structure. The
// field count must match exactly: a "|" inside a text makes the line invalid.
std::vector<TCategorySource> readSource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(1, QStringLiteral("cannot read %1").arg(path));
    std::vector<TCategorySource> out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int n = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before blank and comment lines are skipped, so that messages give the line
        // number an editor shows.
        ++n;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList p = line.split(u'|');
        const QString where = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(n);
        const QString kind = p.value(0).trimmed();
        if (kind == QStringLiteral("category") && p.size() == 3) {
            out.push_back({p.at(1).trimmed(), p.at(2).trimmed(), {}});
        } else if (kind == QStringLiteral("subject") && p.size() == 4 && !out.empty()) {
            out.back().Subjects.push_back({p.at(1).trimmed(), p.at(2).trimmed(), p.at(3).trimmed(), where});
        } else {
            fail(1, QStringLiteral("%1: not a category or subject line").arg(where));
        }
    }
    int subjects = 0;
    for (const auto& c : out)
        subjects += int(c.Subjects.size());
    if (int(out.size()) != kCategories || subjects != kSubjects)
        fail(1, QStringLiteral("%1: %2 categories and %3 subjects; the lexicon needs %4 and %5")
                    .arg(path)
                    .arg(out.size())
                    .arg(subjects)
                    .arg(kCategories)
                    .arg(kSubjects));
    return out;
}

// ---- groups ----

struct TGroup {
    QString SetOf, Desc;
    QStringList Lines;
    int Known = 0; // lines with the dictionary's Vietnamese meaning
};

// Keeps references to both maps, so they must outlive it. Its methods are const and keep nothing
// between subjects, so the same word may turn up in several groups or subjects.
class TLexiconMaker {
public:
    TLexiconMaker(const TWordNet& wn, const QHash<QString, TKnownWord>& known) : FWordNet(wn), FKnown(known) {}

    // Gives at least one group or ends the program, so that each subject's record range in main
    // holds at least one record.
    std::vector<TGroup> Groups(const TSubjectSource& subject) const
    {
        const qsizetype hash = subject.Synset.lastIndexOf(u'#');
        const QString lemma = subject.Synset.left(hash).replace(u'_', u' ');
        const int sense = subject.Synset.mid(hash + 1).toInt();
        const QStringList senses = FWordNet.Senses.value(lemma);
        // A sense that is no number reads as 0 and fails here, as does an unknown lemma, whose
        // list of senses is empty. This check must stay ahead of the senses.at below.
        if (hash < 0 || sense < 1 || sense > senses.size())
            fail(1, QStringLiteral("%1: WordNet has no noun %2").arg(subject.Where, subject.Synset));
        // Lookup in a const QHash returns a value, which the reference keeps alive. An unknown
        // offset gives an empty synset and adds nothing to the map.
        const TSynset& top = FWordNet.Synsets[senses.at(sense - 1)];
        std::vector<TGroup> groups;
        std::vector<QString> alone;
        for (const QString& kid : top.Kids) {
            const TSynset& s = FWordNet.Synsets[kid];
            std::vector<QString> below;
            // Starts with the hyponym itself, so that no path below can add it again. The set is
            // new for each hyponym, so a synset with two parents can still appear under both.
            QSet<QString> seen{kid};
            collect(kid, below, seen);
            if (below.empty()) {
                alone.push_back(kid);
                continue;
            }
            // The hyponym goes in first, as a word of its own group, so one usable word below it
            // is enough to reach the minimum of two.
            below.insert(below.begin(), kid);
            TGroup g = makeGroup(below);
            // Words of a group that is too small are dropped; they do not move to the group of
            // those that stand alone.
            if (g.Lines.size() < 2)
                continue;
            // The first lemma heads the title, followed by up to three others: "dog: domestic dog,
            // Canis familiaris".
            g.SetOf = s.Words.size() > 1 ? s.Words.at(0) + QStringLiteral(": ") + s.Words.mid(1, 3).join(QStringLiteral(", "))
                                         : s.Words.at(0);
            g.Desc = shortGloss(s.Gloss);
            groups.push_back(g);
        }
        // The largest groups first: the big families of a subject are what a learner looks for.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const TGroup& a, const TGroup& b) { return a.Lines.size() > b.Lines.size(); });
        // One place is kept for the closing group when there are hyponyms that stand alone: of 20
        // groups the 13 largest stay. Cutting after the sort is what drops the smallest.
        if (int(groups.size()) > kMaxGroups - (alone.empty() ? 0 : 1))
            groups.resize(std::size_t(kMaxGroups - (alone.empty() ? 0 : 1)));
        if (!alone.empty()) {
            TGroup g = makeGroup(alone);
            if (g.Lines.size() >= 2) {
                g.SetOf = subject.Title + QStringLiteral(": other kinds");
                g.Desc = shortGloss(top.Gloss);
                groups.push_back(g);
            }
        }
        if (groups.empty())
            fail(1, QStringLiteral("%1: %2 gives no group of two words").arg(subject.Where, subject.Synset));
        return groups;
    }

private:
    // Appends all synsets below the offset, depth first, each before its own hyponyms. A synset
    // can be reached by several paths, and seen keeps it from being listed twice. The order
    // matters to makeGroup, which treats early rare words more kindly than late ones.
    void collect(const QString& offset, std::vector<QString>& out, QSet<QString>& seen) const
    {
        for (const QString& kid : FWordNet.Synsets[offset].Kids) {
            if (seen.contains(kid))
                continue;
            seen.insert(kid);
            out.push_back(kid);
            collect(kid, out, seen);
        }
    }

    struct TCandidate {
        QString Word, Meaning;
        int Picture = 0;
        bool Known = false;
        int Tags = 0;
    };

    // Takes one word from each synset, ranks the words, cuts the list and then puts it in
    // alphabetical order. The result may have fewer than two lines, or none; Groups decides
    // whether to keep it.
    TGroup makeGroup(const std::vector<QString>& synsets) const
    {
        std::vector<TCandidate> candidates;
        QSet<QString> words;
        for (const QString& offset : synsets) {
            const TSynset& s = FWordNet.Synsets[offset];
            // The synset's best-known lemma: one the dictionary has, else the first.
            QString word = s.Words.value(0);
            for (const QString& w : s.Words)
                if (!w.isEmpty() && w.at(0).isLower() && FKnown.contains(w.toLower())) {
                    word = w;
                    break;
                }
            // Lemmas carry WordNet's sense markers such as "(a)"; colons and backslashes
            // would break the word line.
            if (const qsizetype paren = word.indexOf(u'('); paren > 0)
                word.truncate(paren);
            word = word.trimmed();
            // Words are compared without case, and the first synset to use a spelling keeps it,
            // along with its meaning.
            if (word.isEmpty() || word.contains(u':') || word.contains(u'\\') || words.contains(word.toLower()))
                continue;
            TCandidate c;
            c.Word = word;
            // Index lemmas are lower case, so a capitalised word must be lowered to find its
            // count.
            c.Tags = FWordNet.TagCounts.value(word.toLower());
            // A capitalised lemma is a name (a variety, a place): the dictionary's common noun
            // of the same spelling means something else.
            const bool common = word.at(0).isLower();
            if (const auto k = FKnown.constFind(word.toLower()); common && k != FKnown.constEnd()) {
                c.Known = true;
                c.Meaning = k->Meaning;
                c.Picture = k->Picture;
            } else {
                c.Meaning = shortGloss(s.Gloss);
                // Rare words with no entry in the dictionary are left out.
                if (c.Tags == 0 && candidates.size() >= 12)
                    continue;
            }
            // Reached only by words that are kept. A rare word left out above does not block the
            // same spelling in a later synset.
            words.insert(word.toLower());
            candidates.push_back(c);
        }
        // The cut to kMaxWords must come between the two sorts: this one decides which words stay,
        // the next only how they are shown. With 30 known and 25 unknown words, all 30 stay with
        // the 10 unknown ones of the highest counts. Ties keep the order of the hierarchy.
        std::stable_sort(candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
            if (a.Known != b.Known)
                return a.Known;
            return a.Tags > b.Tags;
        });
        if (int(candidates.size()) > kMaxWords)
            candidates.resize(kMaxWords);
        // No two words are equal without case, so this order has no ties and needs no stable sort.
        std::sort(candidates.begin(), candidates.end(),
                  [](const TCandidate& a, const TCandidate& b) { return a.Word.compare(b.Word, Qt::CaseInsensitive) < 0; });
        TGroup g;
        for (const TCandidate& c : candidates) {
            QString meaning = c.Meaning;
            // A backslash introduces the picture number and CR LF separates lines, so neither may
            // occur in a meaning. A colon may, because the word has none and the first colon of a
            // line therefore ends it, as in "cat:con mèo\12".
            meaning.replace(u'\\', u'/').replace(u'\r', u' ').replace(u'\n', u' ');
            QString line = c.Word + u':' + meaning;
            if (c.Picture > 0)
                line += QStringLiteral("\\%1").arg(c.Picture);
            g.Lines << line;
            g.Known += c.Known;
        }
        return g;
    }

    // Both maps belong to main, which creates them before the maker.
    const TWordNet& FWordNet;
    const QHash<QString, TKnownWord>& FKnown;
};

// ---- the table ----

void writeRecord(TODFObj& obj, const QString& setOf, const QString& desc, int from, int to, int picID,
                 const QString& code, const QString& words)
{
    // Appends one record, so the order of calls sets the record numbers that main has already put
    // into From and To. Empty texts get no memo.
    TODFFile* t = obj.ODF();
    if (!t->AppendBlank())
        fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
    const std::uint32_t rec = t->Reccount();
    t->Go(rec);
    // At most 99 units are stored, which leaves the last of the 100 for the 0; a longer title is
    // cut without an error.
    t->setFu(QStringLiteral("SetOf"), QStringView(setOf).left(kTitleChars - 1));
    t->setFl(QStringLiteral("From"), from);
    t->setFl(QStringLiteral("To"), to);
    t->setFl(QStringLiteral("PicID"), picID);
    t->setFs(QStringLiteral("Code"), code.toLatin1());
    if (!t->Flush())
        fail(2, QStringLiteral("cannot write %1: %2").arg(t->FileName(), t->LastError()));
    if (!desc.isEmpty() && !WriteMemoString(&obj, rec, QStringLiteral("Desc"), desc))
        fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
    if (!words.isEmpty() && !WriteMemoString(&obj, rec, QStringLiteral("Words"), words))
        fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = argValue(args, QStringLiteral("--source"));
    const QString wordnet = argValue(args, QStringLiteral("--wordnet"));
    const QString table = argValue(args, QStringLiteral("--table"));
    const QString archive = argValue(args, QStringLiteral("--archive"));
    // Only these four are required; without --ev the lexicon is built from WordNet alone.
    if (source.isEmpty() || wordnet.isEmpty() || table.isEmpty() || archive.isEmpty())
        fail(1, QStringLiteral("usage: lumora_lexbuild --source F --wordnet DIR [--ev DIR] [--pictures DIR] "
                               "--table T.odf --archive Lexicon.oda"));
    const std::vector<TCategorySource> categories = readSource(source);
    const TWordNet wn = readWordNet(wordnet);
    const QHash<QString, TKnownWord> known =
        readKnownWords(argValue(args, QStringLiteral("--ev")), argValue(args, QStringLiteral("--pictures")));
    const TLexiconMaker maker(wn, known);

    // Every subject's groups first: the record numbers of the whole table follow from them.
    std::vector<std::vector<TGroup>> groups;
    // The result is one flat list in subject order, which the later passes index with a running n.
    // Bad subjects end the program here, before the table file is touched.
    for (const auto& c : categories)
        for (const auto& s : c.Subjects)
            groups.push_back(maker.Groups(s));

    auto s = std::make_unique<TODFStructure>();
    s->Add(ftWideString, QStringLiteral("SetOf"), kTitleChars);
    s->Add(ftMemo, QStringLiteral("Desc"), 10);
    s->Add(ftLongInt, QStringLiteral("From"), 4);
    s->Add(ftLongInt, QStringLiteral("To"), 4);
    s->Add(ftLongInt, QStringLiteral("PicID"), 4);
    s->Add(ftString, QStringLiteral("Code"), 8);
    s->Add(ftMemo, QStringLiteral("Words"), 10);
    QString error;
    {
        // The scope releases the new table before it is opened again by name below. The component
        // opened there is what writeRecord needs for its memos.
        auto fresh = lumora::tools::CreateFreshTable(table, std::move(s), error);
        if (!fresh)
            fail(2, error);
    }
    TODFObj obj;
    obj.SetFilename(table);
    obj.SetOpenMode(TODFOpenMode::omReadWrite);
    obj.SetActive(true);
    if (!obj.Active())
        fail(2, QStringLiteral("cannot open %1: %2").arg(table, obj.LastError()));

    // With 9 subjects the first category gets 15 to 23 and the second starts at 24. Only sizes are
    // needed, so the ranges are known before the subjects are written.
    int subject = kCategories + 1;
    for (const auto& c : categories) {
        const int first = subject;
        subject += int(c.Subjects.size());
        writeRecord(obj, c.Title, c.Desc, first, subject - 1, 0, QString(), QString());
    }
    int group = kCategories + kSubjects + 1;
    std::size_t n = 0;
    int words = 0;
    int vietnamese = 0;
    for (std::size_t ci = 0; ci < categories.size(); ++ci) {
        for (std::size_t si = 0; si < categories[ci].Subjects.size(); ++si, ++n) {
            const TSubjectSource& src = categories[ci].Subjects[si];
            const int first = group;
            // A first subject with 5 groups gets 144 to 148, and the next starts at 149.
            group += int(groups[n].size());
            // The code is the category's letter and the subject's number within it: the third
            // subject of the second category is "B3". Fourteen categories end at "N".
            writeRecord(obj, src.Title, src.TitleVi, first, group - 1, 0,
                        QString(QChar(u'A' + int(ci))) + QString::number(si + 1), QString());
        }
    }
    // This pass must visit the subjects in the same order as the one before, or the groups would
    // land outside the ranges stored for them.
    n = 0;
    for (std::size_t ci = 0; ci < categories.size(); ++ci)
        for (std::size_t si = 0; si < categories[ci].Subjects.size(); ++si, ++n)
            for (const TGroup& g : groups[n]) {
                // Groups have no children, so From and To are 0; the category counts from 1.
                writeRecord(obj, g.SetOf, g.Desc, 0, 0, int(ci) + 1, QString(), g.Lines.join(QStringLiteral("\r\n")));
                words += int(g.Lines.size());
                vietnamese += g.Known;
            }
    TODFFile* t = obj.ODF();
    // The table is flushed before the archive is made from it.
    if (!t->Flush())
        fail(2, QStringLiteral("cannot write %1: %2").arg(table, t->LastError()));
    if (!t->CreateArchive(archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records, %d words, %d with Vietnamese meanings\n", QFileInfo(archive).fileName().toUtf8().constData(),
                t->Reccount(), words, vietnamese);
    return 0;
}
