// lumora_keywordbuild: the keyword table of the vocabulary module, StartUp/Keywords.oda.
//
//   lumora_keywordbuild --ev DIR --wordnet DIR --pairs american_british.txt
//                       [--british DIR] --table T.odf --archive Keywords.oda
//
// The keywords are the head words of the English-Vietnamese sources a learner meets first:
// the core and function words, then the commonest others by WordNet's sense counts, the
// idioms, and both words of every American/British pair, about 3,000 in all, in
// alphabetical order (a..z case ignored). Each record's "Meanings" is a document with the
// Vietnamese meanings and first example of each kind, the WordNet definition in English and,
// for a pair, the word of the other side. "SoundPos" is the word's sound in the dictionary's
// sound pack, whose numbering (sorted head words) comes from the same sources; the British
// word of a pair also carries its British recording, DIR/<word>.mp3 (spaces as "_"), in the
// memo "British".
//
// "Attr" carries the group bits of the page: 1 the core words, 2 other nouns, 4 living
// things (WordNet's animal, plant and body nouns), 8 things (artifact, food, object,
// substance), 16 people, 32 social (group, possession), 128 adverbs and prepositions, 256
// idioms, and 64 for verbs (a kind no group lists: they show under OTHERS with the
// adjectives). "Lang" is 1 for the American word of a pair and 2 for the British one.

#include "dict_sources.h"
#include "ve_sources.h"

#include "../document_source.h"
#include "../fresh_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_format.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace lumora::database;
using lumora::tools::TEvSourceEntry;

namespace {

constexpr int kKeywordCount = 3000;
constexpr std::uint8_t kDocumentMemo = 10;
constexpr std::uint8_t kSoundMemo = lumora::database::mkMp3;

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_keywordbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

struct TPair {
    QString American, British;
};

// "american | british" lines; "#" comments and blank lines skipped.
std::vector<TPair> readPairs(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(1, QStringLiteral("cannot read %1").arg(path));
    std::vector<TPair> pairs;
    int line = 0;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString l = in.readLine().trimmed();
        ++line;
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const QStringList p = l.split(u'|');
        if (p.size() != 2 || p[0].trimmed().isEmpty() || p[1].trimmed().isEmpty())
            fail(1, QStringLiteral("%1:%2: not \"american | british\"").arg(path).arg(line));
        pairs.push_back({p[0].trimmed(), p[1].trimmed()});
    }
    return pairs;
}

// The first (commonest) sense of a lemma in one part of speech: its lexicographer file and
// its definition (the gloss without its quoted examples).
struct TSense {
    int LexFile = -1;
    QString Gloss;
};

class TWordNet {
public:
    explicit TWordNet(const QString& dir) : FDir(dir) {}

    TSense First(const QString& word, const char* pos)
    {
        const QString lemma = word.toLower().replace(u' ', u'_');
        const QHash<QString, qint64>& index = indexOf(pos);
        const auto it = index.find(lemma);
        if (it == index.end()) return {};
        QFile& data = dataOf(pos);
        if (!data.seek(it.value())) return {};
        const QString line = QString::fromUtf8(data.readLine());
        const QStringList f = line.split(u' ');
        TSense s;
        if (f.size() > 2) s.LexFile = f[1].toInt();
        const qsizetype bar = line.indexOf(QLatin1String(" | "));
        if (bar > 0) {
            QString gloss = line.mid(bar + 3).trimmed();
            if (const qsizetype q = gloss.indexOf(QLatin1String("; \"")); q > 0) gloss = gloss.left(q);
            s.Gloss = gloss.trimmed();
        }
        return s;
    }

private:
    const QHash<QString, qint64>& indexOf(const char* pos)
    {
        auto& index = FIndex[pos];
        if (!index.isEmpty()) return index;
        QFile f(FDir + QStringLiteral("/index.") + QLatin1String(pos));
        if (!f.open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(f.fileName()));
        while (!f.atEnd()) {
            const QByteArray l = f.readLine();
            if (l.startsWith(' ')) continue; // the licence
            const QList<QByteArray> p = l.trimmed().split(' ');
            // lemma pos synset_cnt p_cnt [ptr...] sense_cnt tagsense_cnt offset...
            if (p.size() < 6) continue;
            const int pointers = p[3].toInt();
            const qsizetype first = 4 + pointers + 2;
            if (first >= p.size()) continue;
            index.insert(QString::fromUtf8(p[0]), p[first].toLongLong());
        }
        return index;
    }
    QFile& dataOf(const char* pos)
    {
        auto& f = FData[pos];
        if (!f) {
            f = std::make_unique<QFile>(FDir + QStringLiteral("/data.") + QLatin1String(pos));
            if (!f->open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(f->fileName()));
        }
        return *f;
    }

    QString FDir;
    std::map<std::string, QHash<QString, qint64>> FIndex;
    std::map<std::string, std::unique_ptr<QFile>> FData;
};

int nounBits(int lexFile)
{
    switch (lexFile) {
    case 5: case 8: case 20: return 4;            // animal, body, plant
    case 6: case 13: case 17: case 27: return 8;  // artifact, food, object, substance
    case 18: return 16;                           // person
    case 14: case 21: return 32;                  // group, possession
    default: return 2;
    }
}

QString kindOf(const TEvSourceEntry& e)
{
    return e.Sections.empty() ? QString() : e.Sections.front().Kind;
}

// A keyword: one head word with every homonym's sections.
struct TKeyword {
    QString Word;
    std::vector<const TEvSourceEntry*> Entries;
    QString File;
    int Count = 0;
    std::int32_t Attr = 0;
    std::uint8_t Lang = 0;
    QString Other; // the other word of its American/British pair
    std::int32_t Sound = 0;
};

QString escaped(QString s)
{
    return s.replace(u'<', QLatin1String("</>")).replace(u'>', QLatin1String("<\\>"));
}

// The meanings document: per kind its heading, meanings and first example, then the English
// definition and the pair's other word.
QByteArray meaningsDocument(const TKeyword& k, TWordNet& wordnet, QString& error)
{
    QStringList lines{QStringLiteral("#font Segoe UI|12|b|1F4E79"), QStringLiteral("#font Segoe UI|12|-|202020"),
                      QStringLiteral("#font Segoe UI|11|i|5A3A10"), QStringLiteral("#font Segoe UI|11|-|6A6A6A"),
                      QStringLiteral("#para 6|2")};
    for (const TEvSourceEntry* e : k.Entries)
        for (const auto& s : e->Sections) {
            lines << QStringLiteral("<f1>%1<p1:0>").arg(escaped(s.Kind));
            lines << QStringLiteral("<f2>%1").arg(escaped(s.Meanings.join(QStringLiteral("; "))));
            if (!s.Examples.isEmpty()) lines << QStringLiteral("<f3>%1").arg(escaped(s.Examples.front()));
        }
    // The definition of the kind shown first. WordNet has nouns, verbs, adjectives and adverbs
    // only: the function words ("a", "about" as a preposition) would get another word's sense.
    const QString kind = k.Entries.front()->Sections.front().Kind;
    const char* pos = kind == QStringLiteral("danh từ")   ? "noun"
                      : kind == QStringLiteral("động từ") ? "verb"
                      : kind == QStringLiteral("tính từ") ? "adj"
                      : kind == QStringLiteral("phó từ")  ? "adv"
                                                          : nullptr;
    if (pos)
        if (const TSense sense = wordnet.First(k.Word, pos); !sense.Gloss.isEmpty())
            lines << QStringLiteral("<f1>English<p1:0>") << QStringLiteral("<f4>%1").arg(escaped(sense.Gloss));
    if (!k.Other.isEmpty())
        lines << QStringLiteral("<f1>%1<p1:0>").arg(k.Lang == 1 ? QStringLiteral("Tiếng Anh-Anh") : QStringLiteral("Tiếng Anh-Mỹ"))
              << QStringLiteral("<f2>%1").arg(escaped(k.Other));
    return lumora::tools::BuildDocumentBlock(lines, 1, error);
}

bool plainWord(const QString& w)
{
    if (w.isEmpty() || w.size() > 40) return false;
    for (QChar c : w)
        if (!(c.isLetter() && c.unicode() < 0x80) && c != u'-' && c != u'\'' && c != u' ') return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString ev, wordnetDir, pairsPath, table, archive, british;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size()) fail(1, QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--ev")) ev = v;
        else if (a == QLatin1String("--wordnet")) wordnetDir = v;
        else if (a == QLatin1String("--pairs")) pairsPath = v;
        else if (a == QLatin1String("--table")) table = v;
        else if (a == QLatin1String("--archive")) archive = v;
        else if (a == QLatin1String("--british")) british = v;
        else fail(1, QStringLiteral("unknown argument %1").arg(a));
    }
    if (pairsPath.isEmpty()) fail(1, QStringLiteral("--pairs is needed"));
    const std::vector<TPair> pairs = readPairs(pairsPath);
    if (ev.isEmpty() || wordnetDir.isEmpty() || table.isEmpty() || archive.isEmpty())
        fail(1, QStringLiteral("--ev, --wordnet, --table and --archive are needed"));

    QString error;
    const std::vector<TEvSourceEntry> entries = lumora::tools::ReadEvSources(ev, error);
    if (!error.isEmpty()) fail(1, error);
    const QHash<QString, int> counts = lumora::tools::ReadWordCounts(wordnetDir + QStringLiteral("/cntlist.rev"), error);
    if (!error.isEmpty()) fail(1, error);
    const QStringList sounds = lumora::tools::SoundWords(entries);

    // Head words with meanings of their own, homonyms together.
    std::vector<TKeyword> all;
    QHash<QString, qsizetype> byWord;
    for (const TEvSourceEntry& e : entries) {
        if (!e.Root.isEmpty() || e.Sections.empty() || !plainWord(e.Word)) continue;
        const auto it = byWord.find(e.Word);
        if (it != byWord.end()) {
            all[std::size_t(it.value())].Entries.push_back(&e);
            continue;
        }
        TKeyword k;
        k.Word = e.Word;
        k.Entries.push_back(&e);
        k.File = e.Where.section(u':', 0, 0);
        k.Count = lumora::tools::WordCount(counts, e.Word);
        if (!e.NoSound)
            k.Sound = std::int32_t(sounds.indexOf(e.Word) + 1);
        byWord.insert(e.Word, qsizetype(all.size()));
        all.push_back(std::move(k));
    }
    const auto fileIs = [](const TKeyword& k, const char* name) { return k.File.endsWith(QLatin1String(name)); };
    const auto core = [&](const TKeyword& k) { return fileIs(k, "01_core.txt") || fileIs(k, "22_function_words.txt"); };
    const auto idiom = [&](const TKeyword& k) { return fileIs(k, "33_idioms.txt"); };

    // The pairs' words are keywords whatever their count.
    QHash<QString, std::pair<std::uint8_t, QString>> paired;
    for (const TPair& p : pairs) {
        if (!byWord.contains(p.American) || !byWord.contains(p.British))
            fail(1, QStringLiteral("%1: \"%2\" or \"%3\" is no head word of the dictionary").arg(pairsPath, p.American, p.British));
        paired.insert(p.American, {std::uint8_t(1), p.British});
        paired.insert(p.British, {std::uint8_t(2), p.American});
    }

    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sure ones first (core, idioms, pairs), then the commonest; the sort is stable, so
    // words of equal count keep the sources' order.
    const auto sure = [&](const TKeyword& k) { return core(k) || idiom(k) || paired.contains(k.Word); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool sa = sure(all[a]), sb = sure(all[b]);
        if (sa != sb) return sa;
        return all[a].Count > all[b].Count;
    });
    if (order.size() > std::size_t(kKeywordCount)) order.resize(kKeywordCount);

    TWordNet wordnet(wordnetDir);
    std::vector<TKeyword*> chosen;
    for (std::size_t i : order) {
        TKeyword& k = all[i];
        const QString kind = kindOf(*k.Entries.front());
        if (core(k)) k.Attr |= 1;
        if (idiom(k)) k.Attr |= 256;
        else if (kind == QStringLiteral("danh từ")) k.Attr |= nounBits(wordnet.First(k.Word, "noun").LexFile);
        else if (kind == QStringLiteral("phó từ") || kind == QStringLiteral("giới từ")) k.Attr |= 128;
        else if (kind == QStringLiteral("động từ")) k.Attr |= 64;
        if (const auto it = paired.find(k.Word); it != paired.end()) {
            k.Lang = it->first;
            k.Other = it->second;
        }
        chosen.push_back(&k);
    }
    std::sort(chosen.begin(), chosen.end(), [](const TKeyword* a, const TKeyword* b) {
        const int c = QString::compare(a->Word, b->Word, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->Word < b->Word;
    });

    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Word"), 40);
    s->Add(ftMemo, QStringLiteral("Meanings"), 10);
    s->Add(ftLongInt, QStringLiteral("SoundPos"), 4);
    s->Add(ftLongInt, QStringLiteral("Attr"), 4);
    s->Add(ftByte, QStringLiteral("Lang"), 1);
    s->Add(ftMemo, QStringLiteral("British"), 10);
    auto t = lumora::tools::CreateFreshTable(table, std::move(s), error);
    if (!t) fail(2, error);
    for (const TKeyword* k : chosen) {
        const QByteArray block = meaningsDocument(*k, wordnet, error);
        if (block.isEmpty()) fail(1, QStringLiteral("%1: %2").arg(k->Word, error));
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
        t->setFs(QStringLiteral("Word"), lumora::base::EncodeAnsi(k->Word));
        t->setFl(QStringLiteral("SoundPos"), k->Sound);
        t->setFl(QStringLiteral("Attr"), k->Attr);
        t->setFb(QStringLiteral("Lang"), k->Lang);
        if (t->SaveToMemo(QStringLiteral("Meanings"), lumora::base::CompressBuffer(block), kDocumentMemo) != 0)
            fail(2, QStringLiteral("cannot write a memo of %1").arg(table));
        if (k->Lang == 2 && !british.isEmpty()) {
            QFile sound(british + u'/' + QString(k->Word).replace(u' ', u'_') + QStringLiteral(".mp3"));
            if (!sound.open(QIODevice::ReadOnly) || sound.size() == 0)
                fail(1, QStringLiteral("no British recording of \"%1\" in %2").arg(k->Word, british));
            if (t->SaveToMemo(QStringLiteral("British"), sound.readAll(), kSoundMemo) != 0)
                fail(2, QStringLiteral("cannot write a memo of %1").arg(table));
        }
    }
    if (!t->Flush()) fail(2, QStringLiteral("cannot write %1: %2").arg(table, t->LastError()));
    const QFileInfo fi(table);
    const QString indexPath = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".idx");
    if (t->IndexOn(QStringLiteral("Word"), indexPath) != 0) fail(2, QStringLiteral("cannot write the index %1").arg(indexPath));
    if (!t->CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::map<int, int> groups;
    for (const TKeyword* k : chosen) {
        for (int bit : {1, 2, 4, 8, 16, 32, 64, 128, 256})
            if (k->Attr & bit) ++groups[bit];
        if (k->Lang) ++groups[1024];
    }
    std::printf("Keywords.oda: %u records;", t->Reccount());
    for (const auto& [bit, n] : groups) std::printf(" %d: %d", bit, n);
    std::printf("\n");
    return 0;
}
