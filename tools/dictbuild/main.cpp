// lumora_dictbuild: builds the dictionary tables and packs with the table engine's own writers.
//
//   lumora_dictbuild words    --ev DIR --out WORDS.txt
//   lumora_dictbuild ev       --ev DIR --speech DIR --pictures DIR --template SRC --table T.odf
//                             --archive EVDic.oda [--pack EDS01.odf --pack-archive EDS01.oda]
//   lumora_dictbuild ee       --wordnet DIR --template SRC --table T.odf --archive EEDic.oda
//   lumora_dictbuild ve       --ev DIR [--wordnet DIR] --table T.odf --archive VEDic.oda
//   lumora_dictbuild pictures --pictures DIR --ev DIR --table T.odf --archive Illustrations.oda
//                             --index Illustrations.idx
//   lumora_dictbuild manifest --out Packs.manifest FILE...
//
// "ve" ranks the English words of an entry by how common they are after the WordNet sense
// counts (DIR/cntlist.rev) when --wordnet is given.
//
// "words" lists the distinct head words of the English-Vietnamese sources (content/
// dictionary_ev, format in its README), one a line; line n is sound number n. The speech step
// (speak.sh) turns that list into ipa.txt (line n: the IPA of word n) and n.mp3 files, which
// "ev" reads back. Pictures are numbered 1.. in the name order of the SVG files.
//
// The picture pack: record n is picture n (the English-Vietnamese table's "Picture"), with
// its word (the file's name), the word's meanings as a document, its sound number and its
// category bits "Attr" from DIR/categories.txt (format at its head). The word-order index
// "Illustrations.idx" is written beside the program data; the records keep picture order.
//
// The entries' documents are stored without format tables: the views show them through the
// dictionary template, whose source (SRC, content/dictionary_templates) gives the declarations
// their format numbers are checked against.
//
// Records are written in the order of the dictionary index (the accent-folded key of the
// head word, then the word, ignoring a..z case; homonyms by their number), and the index
// written beside them keeps exactly that order, so record order and index order agree.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "dict_sources.h"
#include "ve_sources.h"

#include "database/odf_file.h"
#include "../document_source.h"
#include "../build_steps.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace lumora::database;
using namespace lumora::tools;

namespace {

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_dictbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

QString argValue(const QStringList& args, const QString& name, bool required = true)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size()) {
        if (required) fail(1, QStringLiteral("%1 is needed").arg(name));
        return {};
    }
    return args[i + 1];
}

std::unique_ptr<TODFStructure> dictionaryStructure()
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Word"), kMaxHeadBytes);
    s->Add(ftByte, QStringLiteral("Ord"), 1);
    s->Add(ftMemo, QStringLiteral("Meanings"), 10);
    s->Add(ftMemo, QStringLiteral("Header"), 10);
    s->Add(ftMemo, QStringLiteral("Footer"), 10);
    s->Add(ftString, QStringLiteral("Root"), kMaxHeadBytes);
    s->Add(ftLongInt, QStringLiteral("SoundPos"), 4);
    s->Add(ftMemo, QStringLiteral("Sames"), 10);
    s->Add(ftLongInt, QStringLiteral("Attributes"), 4);
    s->Add(ftLongInt, QStringLiteral("Picture"), 4);
    return s;
}

void saveText(TODFFile& t, const QString& field, const QString& text)
{
    if (text.isEmpty()) return;
    if (t.SaveToMemo(field, Utf16TextBytes(text), mkUnicode) != 0)
        fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

// The declarations (#default, #font, #para) of the template the views show the entries through.
QStringList templateDeclarations(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(path));
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("#default ")) || l.startsWith(QLatin1String("#font ")) || l.startsWith(QLatin1String("#para ")))
            out << l.trimmed();
    if (out.isEmpty()) fail(1, QStringLiteral("%1 declares no formats").arg(path));
    return out;
}

// An entry's three documents, compressed and without format tables (empty for no lines).
struct TEntryDocuments {
    QByteArray Meanings, Header, Footer;
    QString Error;
};

// Every entry's documents. Each is a pure function of its entry and there are many (the
// English-English table has over a hundred thousand entries), so they are made on every
// core; the table is then written in order on this thread.
std::vector<TEntryDocuments> entryDocuments(const std::vector<TDictEntry>& entries, TEntryLanguage language,
                                            const QStringList& declarations)
{
    std::vector<TEntryDocuments> out(entries.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            const TDictEntry& e = entries[i];
            TEntryDocuments& d = out[i];
            auto make = [&](const char* field, const QStringList& lines) {
                if (lines.isEmpty() || !d.Error.isEmpty()) return QByteArray();
                QString error;
                const QByteArray block = BuildDocumentBlock(declarations + lines, 1, error, nullptr, true);
                if (block.isEmpty()) d.Error = QStringLiteral("%1 of \"%2\" makes no document: %3").arg(QLatin1String(field), e.Word, error);
                return block.isEmpty() ? QByteArray() : lumora::base::CompressBuffer(block);
            };
            d.Meanings = make("Meanings", MeaningsDocumentLines(e.Meanings, language));
            d.Header = make("Header", HeaderDocumentLines(e.Word, e.Header));
            d.Footer = make("Footer", FooterDocumentLines(e.Footer));
        }
    };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < std::max(1u, std::thread::hardware_concurrency()); ++k) threads.emplace_back(work);
    work();
    for (std::thread& th : threads) th.join();
    for (const TEntryDocuments& d : out)
        if (!d.Error.isEmpty()) fail(1, d.Error);
    return out;
}

void saveDocument(TODFFile& t, const QString& field, const QByteArray& memo)
{
    if (!memo.isEmpty() && t.SaveToMemo(field, memo, mkCFText) != 0)
        fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

// Writes the sorted entries, indexes the table in that same order and archives it.
void writeDictionary(const std::vector<TDictEntry>& entries, TEntryLanguage language, const QStringList& declarations,
                     const QString& tablePath, const QString& archive)
{
    const std::vector<TEntryDocuments> documents = entryDocuments(entries, language, declarations);
    auto t = lumora::tools::FreshTable(tablePath, dictionaryStructure());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TDictEntry& e = entries[i];
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1: %2").arg(tablePath, t->LastError()));
        t->setFs(QStringLiteral("Word"), lumora::base::EncodeAnsi(e.Word));
        t->setFb(QStringLiteral("Ord"), std::uint8_t(e.Ord));
        t->setFs(QStringLiteral("Root"), lumora::base::EncodeAnsi(e.Root));
        t->setFl(QStringLiteral("SoundPos"), e.SoundPos);
        t->setFl(QStringLiteral("Attributes"), e.Attributes);
        t->setFl(QStringLiteral("Picture"), e.Picture);
        saveDocument(*t, QStringLiteral("Meanings"), documents[i].Meanings);
        saveDocument(*t, QStringLiteral("Header"), documents[i].Header);
        saveDocument(*t, QStringLiteral("Footer"), documents[i].Footer);
        saveText(*t, QStringLiteral("Sames"), e.Sames);
    }
    if (!t->Flush()) fail(2, QStringLiteral("cannot write %1: %2").arg(tablePath, t->LastError()));
    // The records already stand in dictionary order: the index keeps their order by keying
    // each on its record number, so no second comparer can disagree with the one above.
    t->OnStringIndex = [](TODFFile*, const QString&, TIdxRec& rec) {
        rec.Contents = QByteArray::number(rec.Position).rightJustified(10, '0');
    };
    const QString indexPath = QFileInfo(tablePath).path() + QLatin1Char('/') + QFileInfo(tablePath).completeBaseName() + QStringLiteral(".idx");
    if (t->IndexOn(QStringLiteral("Word"), indexPath) != 0) fail(2, QStringLiteral("cannot write the index %1").arg(indexPath));
    if (!t->CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %zu records\n", QFileInfo(archive).fileName().toUtf8().constData(), entries.size());
}

// A pack: record n holds item n in the memo `field` of kind `kind`.
void writePack(const QString& tablePath, const QString& archive, const QString& field, std::uint8_t kind,
               const std::vector<QByteArray>& items)
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, field, 10);
    auto t = lumora::tools::FreshTable(tablePath, std::move(s));
    for (const QByteArray& bytes : items) {
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(tablePath));
        if (!bytes.isEmpty() && t->SaveToMemo(field, bytes, kind) != 0) fail(2, QStringLiteral("cannot write a memo of %1").arg(tablePath));
    }
    if (!t->Flush() || !t->CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %zu records\n", QFileInfo(archive).fileName().toUtf8().constData(), items.size());
}

QStringList pictureNames(const QString& dir)
{
    QStringList names = QDir(dir).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (QString& n : names) n.chop(4);
    return names;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int runWords(const QStringList& args)
{
    QString error;
    const std::vector<TEvSourceEntry> src = ReadEvSources(argValue(args, QStringLiteral("--ev")), error);
    if (!error.isEmpty()) fail(1, error);
    QFile out(argValue(args, QStringLiteral("--out")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(2, QStringLiteral("cannot write %1").arg(out.fileName()));
    out.write(SoundWords(src).join(QLatin1Char('\n')).toUtf8() + '\n');
    return 0;
}

int runEv(const QStringList& args)
{
    QString error;
    const std::vector<TEvSourceEntry> src = ReadEvSources(argValue(args, QStringLiteral("--ev")), error);
    if (!error.isEmpty()) fail(1, error);
    const QString speech = argValue(args, QStringLiteral("--speech"));
    const QStringList words = SoundWords(src);
    QStringList ipa = QString::fromUtf8(readFile(speech + QStringLiteral("/ipa.txt"))).split(QLatin1Char('\n'));
    if (ipa.size() < words.size()) fail(1, QStringLiteral("%1/ipa.txt has %2 lines for %3 words").arg(speech).arg(ipa.size()).arg(words.size()));
    const QStringList pictures = pictureNames(argValue(args, QStringLiteral("--pictures")));
    std::vector<TDictEntry> entries = BuildEvEntries(src, words, ipa, pictures, error);
    if (!error.isEmpty()) fail(1, error);
    SortDictionary(entries);
    writeDictionary(entries, TEntryLanguage::EnglishVietnamese,
                    templateDeclarations(argValue(args, QStringLiteral("--template"))), argValue(args, QStringLiteral("--table")),
                    argValue(args, QStringLiteral("--archive")));

    const QString pack = argValue(args, QStringLiteral("--pack"), false);
    if (!pack.isEmpty()) {
        std::vector<QByteArray> sounds;
        for (qsizetype n = 1; n <= words.size(); ++n) {
            QByteArray mp3 = readFile(speech + QStringLiteral("/%1.mp3").arg(n));
            if (mp3.isEmpty()) fail(1, QStringLiteral("no sound %1 (%2) in %3").arg(n).arg(words[n - 1], speech));
            sounds.push_back(std::move(mp3));
        }
        writePack(pack, argValue(args, QStringLiteral("--pack-archive")), QStringLiteral("Sound"), mkMp3, sounds);
    }
    return 0;
}

int runEe(const QStringList& args)
{
    QString error;
    std::vector<TDictEntry> entries = ReadWordNet(argValue(args, QStringLiteral("--wordnet")), error);
    if (!error.isEmpty()) fail(1, error);
    SortDictionary(entries);
    writeDictionary(entries, TEntryLanguage::EnglishEnglish, templateDeclarations(argValue(args, QStringLiteral("--template"))),
                    argValue(args, QStringLiteral("--table")),
                    argValue(args, QStringLiteral("--archive")));
    return 0;
}

// The Vietnamese-English table (ve_sources.h): version 2, whose entries are the tagged text
// "Content" that the view shows over its template. Records in VESortKey order.
int runVe(const QStringList& args)
{
    QString error;
    const std::vector<TEvSourceEntry> src = ReadEvSources(argValue(args, QStringLiteral("--ev")), error);
    if (!error.isEmpty()) fail(1, error);
    QHash<QString, int> counts;
    const QString wordnet = argValue(args, QStringLiteral("--wordnet"), false);
    if (!wordnet.isEmpty()) {
        counts = ReadWordCounts(wordnet + QStringLiteral("/cntlist.rev"), error);
        if (!error.isEmpty()) fail(1, error);
    }
    const std::vector<TVeEntry> entries = BuildVeEntries(src, counts);
    const QString tablePath = argValue(args, QStringLiteral("--table"));
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftWideString, QStringLiteral("Word"), kMaxVeHeadChars + 1);
    s->Add(ftMemo, QStringLiteral("Meanings"), 10);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    auto t = lumora::tools::FreshTable(tablePath, std::move(s));
    t->SetVersion(0x00020000);
    for (const TVeEntry& e : entries) {
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1: %2").arg(tablePath, t->LastError()));
        t->setFu(QStringLiteral("Word"), e.Word);
        if (t->SaveToMemo(QStringLiteral("Content"), e.Content.toUtf8(), mkUtf8) != 0)
            fail(2, QStringLiteral("cannot write a memo of %1").arg(tablePath));
    }
    if (!t->Flush()) fail(2, QStringLiteral("cannot write %1: %2").arg(tablePath, t->LastError()));
    // No index: an index over the UTF-16 head words would be in code order, not the order
    // above; the view reads the head words once and seeks over their keys.
    const QString archive = argValue(args, QStringLiteral("--archive"));
    if (!t->CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %zu records\n", QFileInfo(archive).fileName().toUtf8().constData(), entries.size());
    return 0;
}

// Picture name -> "Attr" bits, from the categories file.
QHash<QString, std::int32_t> readCategories(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(path));
    QHash<QString, std::int32_t> cats;
    int line = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        ++line;
        const QString l = QString::fromUtf8(raw).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        const QStringList p = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const std::int32_t bits = p.size() == 2 ? std::int32_t(p[1].toUInt(&ok, 0)) : 0;
        if (!ok || cats.contains(p[0])) fail(1, QStringLiteral("%1:%2: expected \"name bits\" once a picture").arg(path).arg(line));
        cats.insert(p[0], bits);
    }
    return cats;
}

// The word's meanings as the picture preview shows them: each kind in bold, its meanings
// under it, and its first example with the Vietnamese sentence.
QByteArray meaningsDocument(const TEvSourceEntry& e)
{
    QStringList lines = {QStringLiteral("#font Segoe UI|16|b|1F5C99"), QStringLiteral("#font Segoe UI|15|-|2A2A2A"),
                         QStringLiteral("#font Segoe UI|14|i|555555"), QStringLiteral("#para 6|2")};
    for (const TEvSection& s : e.Sections) {
        lines << QStringLiteral("<f1>%1<p1:0>").arg(EscapeTaggedText(s.Kind));
        for (const QString& m : s.Meanings) lines << QStringLiteral("<f2>- %1").arg(EscapeTaggedText(m));
        if (!s.Examples.isEmpty()) lines << QStringLiteral("<f3>%1").arg(EscapeTaggedText(s.Examples.first()));
    }
    QString error;
    const QByteArray block = BuildDocumentBlock(lines, 1, error);
    if (block.isEmpty()) fail(1, QStringLiteral("%1: the meanings make no document: %2").arg(e.Where, error));
    return lumora::base::CompressBuffer(block);
}

int runPictures(const QStringList& args)
{
    const QString dir = argValue(args, QStringLiteral("--pictures"));
    QString error;
    const std::vector<TEvSourceEntry> src = ReadEvSources(argValue(args, QStringLiteral("--ev")), error);
    if (!error.isEmpty()) fail(1, error);
    const QStringList soundWords = SoundWords(src);
    QHash<QString, const TEvSourceEntry*> entryOf;
    for (const TEvSourceEntry& e : src)
        if (e.Root.isEmpty() && !entryOf.contains(e.Word)) entryOf.insert(e.Word, &e);
    const QHash<QString, std::int32_t> cats = readCategories(dir + QStringLiteral("/categories.txt"));

    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, QStringLiteral("Picture"), 10);
    s->Add(ftString, QStringLiteral("Word"), 40);
    s->Add(ftMemo, QStringLiteral("Meanings"), 10);
    s->Add(ftLongInt, QStringLiteral("SoundPos"), 4);
    s->Add(ftLongInt, QStringLiteral("Attr"), 4);
    const QString tablePath = argValue(args, QStringLiteral("--table"));
    auto t = lumora::tools::FreshTable(tablePath, std::move(s));
    const QStringList names = pictureNames(dir);
    for (const QString& name : names) {
        const TEvSourceEntry* entry = entryOf.value(name);
        if (!entry) fail(1, QStringLiteral("%1.svg names no English-Vietnamese entry").arg(name));
        if (!cats.contains(name)) fail(1, QStringLiteral("%1.svg has no line in categories.txt").arg(name));
        QSvgRenderer svg(dir + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!svg.isValid()) fail(1, QStringLiteral("%1.svg is not a readable SVG picture").arg(name));
        // Word pictures are shown in a 256-point frame and zoomed up to twice that.
        QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
        }
        lumora::base::TDibObject dib;
        dib.AssignBitmap(image);
        const QByteArray dex = dib.EncodeDex(100);
        if (dex.isEmpty()) fail(2, QStringLiteral("%1 cannot be encoded").arg(name));
        const QByteArray meanings = meaningsDocument(*entry);
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(tablePath));
        t->setFs(QStringLiteral("Word"), lumora::base::EncodeAnsi(name));
        t->setFl(QStringLiteral("SoundPos"), entry->NoSound ? 0 : std::int32_t(soundWords.indexOf(name) + 1));
        t->setFl(QStringLiteral("Attr"), cats.value(name));
        if (t->SaveToMemo(QStringLiteral("Picture"), dex, mkDex) != 0 || t->SaveToMemo(QStringLiteral("Meanings"), meanings, mkCFText) != 0)
            fail(2, QStringLiteral("cannot write a memo of %1").arg(tablePath));
    }
    const QString archive = argValue(args, QStringLiteral("--archive"));
    if (!t->Flush() || !t->CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    // The index last: the archive keeps the records in picture order.
    const QString index = argValue(args, QStringLiteral("--index"));
    QFile::remove(index);
    if (t->IndexOn(QStringLiteral("Word"), index) != 0) fail(2, QStringLiteral("cannot write the index %1").arg(index));
    std::printf("%s: %lld pictures\n", QFileInfo(archive).fileName().toUtf8().constData(), static_cast<long long>(names.size()));
    return 0;
}

int runManifest(const QStringList& args)
{
    const QString outPath = argValue(args, QStringLiteral("--out"));
    QString text = QStringLiteral("# The packs of the Data folder and their exact sizes: a file of another size is not opened.\n");
    for (qsizetype i = args.indexOf(QStringLiteral("--out")) + 2; i < args.size(); ++i) {
        const QFileInfo fi(args[i]);
        if (!fi.isFile()) fail(1, QStringLiteral("no pack %1").arg(args[i]));
        text += fi.fileName() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char('\n');
    }
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0)
        fail(2, QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.size() > 1 ? args[1] : QString();
    if (command == QLatin1String("words")) return runWords(args);
    if (command == QLatin1String("ev")) return runEv(args);
    if (command == QLatin1String("ee")) return runEe(args);
    if (command == QLatin1String("ve")) return runVe(args);
    if (command == QLatin1String("pictures")) return runPictures(args);
    if (command == QLatin1String("manifest")) return runManifest(args);
    fail(1, QStringLiteral("usage: lumora_dictbuild words|ev|ee|ve|pictures|manifest ... (see the head of tools/dictbuild/main.cpp)"));
}
