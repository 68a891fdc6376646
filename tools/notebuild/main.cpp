// lumora_notebuild: builds the word-note tables of the references panel from readable
// sources, with the table engine's own writers and the document model's writer:
//
//   lumora_notebuild thesaurus --wordnet DIR --table T.odf --archive SynAnts.oda
//       fields "Word" (8-bit, 60), "Content" (document memo); one record per single-word
//       WordNet lemma with a synonym or an antonym, in byte order, indexed on "Word".
//   lumora_notebuild usage --source usage.txt --table T.odf --archive Usage.oda
//       fields "Word", "At" (16-bit record number of the record holding the text), "Content";
//       the first head of a note holds the text, the other heads point at it.
//   lumora_notebuild prefix|suffix --source F.txt --table T.odf --archive Prefixes.oda
//       fields "Pre" or "Suf" (the affix without its dash) and "Content".
//   lumora_notebuild grammar --source grammar.txt --table T.odf --archive GrammarSum.oda
//       fields "Content" and "Code" (8-bit: three digits of the grammar unit, then the part);
//       a note's first head is its code, the second its title.
//   lumora_notebuild sentences --source phrases.txt [--lessons LESSONS.txt] --out SENTENCES.txt
//       the English sentences, one a line, for the speech step (tools/dictbuild/speak.sh):
//       the phrase lessons' first, then the everyday phrases.
//   lumora_notebuild phrases --source phrases.txt [--lessons LESSONS.txt] --speech DIR
//                            --table T.odf --archive Phrases.oda
//       fields "EDesc", "Content" (8-bit text memos, characters beyond the code page as
//       "&#N#") and "Sound" (DIR/n.mp3 of sentence n); records 1-227 hold the phrase
//       lessons' sounds (sound n in record n, the rest left empty), the everyday phrases
//       follow from record 228.
//   lumora_notebuild lessons --lessons LESSONS.txt --table T.odf --archive PhraseContent.oda
//       fields "Title" (8-bit, 60), "Level" (byte: 0 a heading, else the lesson's number) and
//       "Content" (8-bit text memo, "&#N#" escapes, NUL-terminated): the phrase lessons of
//       the basic conversations (note_sources.h), one record a list row.
//   lumora_notebuild commwords --ev DIR --table T.odf --archive CommWords.oda
//       fields "Word" (8-bit), "SoundPos" (32-bit sound number), "ID" (homonym number): every
//       English-Vietnamese head word with meanings and a sound.
//
// Sources: note_sources.h. Documents are stored compressed (memo kind 10). Anything that does
// not fit stops the build naming file and line. Exit status 0 on success, 1 on a bad source, 2
// on a file that could not be written.

#include "note_sources.h"
#ifdef LUMORA_NOTES_WITH_EV
#include "dict_sources.h"
#endif

#include "database/odf_file.h"
#include "database/odf_format.h"
#include "../build_steps.h"
#include "database/vietnamese.h"

#include "base/core/general_types.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

using namespace lumora::database;
using lumora::tools::TWordNote;

namespace {

constexpr std::uint8_t kDocumentMemo = 10;
constexpr int kHeadBytes = lumora::tools::kNoteHeadBytes;

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_notebuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

void saveDocument(TODFFile& t, const QString& tagged, const QString& where)
{
    const QByteArray block = lumora::tools::NoteDocument(tagged);
    if (block.isEmpty()) fail(1, QStringLiteral("%1: the text does not make a well-formed document").arg(where));
    if (t.SaveToMemo(QStringLiteral("Content"), lumora::base::CompressBuffer(block), kDocumentMemo) != 0)
        fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

void finish(TODFFile& t, const QString& archive, const QString& indexField)
{
    if (!t.Flush()) fail(2, QStringLiteral("cannot write %1: %2").arg(t.FileName(), t.LastError()));
    if (!indexField.isEmpty()) {
        const QFileInfo fi(t.FileName());
        const QString indexPath = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".idx");
        if (t.IndexOn(indexField, indexPath) != 0) fail(2, QStringLiteral("cannot write the index %1").arg(indexPath));
    }
    if (!t.CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records\n", QFileInfo(archive).fileName().toUtf8().constData(), t.Reccount());
}

void buildThesaurus(const QString& wordnet, const QString& table, const QString& archive)
{
    QString error;
    const auto entries = lumora::tools::ReadThesaurus(wordnet, error);
    if (!error.isEmpty()) fail(1, error);
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Word"), kHeadBytes);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    for (const auto& e : entries) {
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
        t->setFs(QStringLiteral("Word"), lumora::base::EncodeAnsi(e.Word));
        saveDocument(*t, lumora::tools::ThesaurusTaggedText(e), e.Word);
    }
    finish(*t, archive, QStringLiteral("Word"));
}

void buildNotes(const QString& kind, const QString& source, const QString& table, const QString& archive)
{
    QString error;
    const std::vector<TWordNote> notes = lumora::tools::ReadNotes(source, error);
    if (!error.isEmpty()) fail(1, error);
    const bool usage = kind == QLatin1String("usage");
    const QString field = usage ? QStringLiteral("Word") : kind == QLatin1String("prefix") ? QStringLiteral("Pre") : QStringLiteral("Suf");
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, field, kHeadBytes);
    if (usage) s->Add(ftWord, QStringLiteral("At"), 2);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    for (const TWordNote& n : notes) {
        const std::uint32_t first = t->Reccount() + 1;
        // The view reads "At" as a 16-bit record number: a table past it could not point.
        if (first + std::uint32_t(n.Heads.size()) > 65535) fail(1, QStringLiteral("%1: more records than \"At\" can name").arg(n.Where));
        for (const QString& head : n.Heads) {
            if (!lumora::tools::FitsHeadField(head))
                fail(1, QStringLiteral("%1: \"%2\" does not fit the 8-bit head field").arg(n.Where, head));
            if (!usage && (head.startsWith(u'-') || head.endsWith(u'-')))
                fail(1, QStringLiteral("%1: an affix is written without its dash").arg(n.Where));
            if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
            t->setFs(field, lumora::base::EncodeAnsi(head));
            if (usage) t->setFw(QStringLiteral("At"), std::uint16_t(first));
        }
        t->Go(first);
        const QString title = usage ? n.Heads.join(QStringLiteral(", "))
                                    : kind == QLatin1String("prefix") ? n.Heads.first() + u'-' : u'-' + n.Heads.first();
        saveDocument(*t, lumora::tools::NoteTaggedText(title, n, 0), n.Where);
    }
    finish(*t, archive, QString());
}

// Records of Phrases.oda kept for the phrases of other screens.
constexpr std::uint32_t kReservedPhrases = 227;

struct TPhrase {
    QString Desc, Sentence;
};

std::vector<TPhrase> readPhrases(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) fail(2, QStringLiteral("cannot read %1").arg(path));
    const QByteArray raw = in.readAll();
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw) fail(1, QStringLiteral("%1 is not UTF-8").arg(path));
    std::vector<TPhrase> out;
    int line = 0;
    for (QString l : text.split(u'\n')) {
        ++line;
        l = l.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1String("##"))) continue;
        const QStringList p = l.split(u'|');
        if (p.size() != 2 || p[0].trimmed().isEmpty() || p[1].trimmed().isEmpty())
            fail(1, QStringLiteral("%1:%2: expected \"description | sentence\"").arg(path).arg(line));
        out.push_back({p[0].trimmed(), p[1].trimmed()});
    }
    if (out.size() < 2) fail(1, QStringLiteral("%1: the card needs at least two phrases").arg(path));
    return out;
}

lumora::tools::TPhraseLessons readLessons(const QString& path)
{
    if (path.isEmpty()) return {};
    QString error;
    lumora::tools::TPhraseLessons lessons = lumora::tools::ReadPhraseLessons(path, error);
    if (!error.isEmpty()) fail(1, error);
    return lessons;
}

void writeSentences(const QString& source, const QString& lessons, const QString& outPath)
{
    QByteArray text;
    for (const QString& sentence : readLessons(lessons).Sentences) text += sentence.toUtf8() + '\n';
    for (const TPhrase& p : readPhrases(source)) text += p.Sentence.toUtf8() + '\n';
    QFile o(outPath);
    // Rewritten only when it changed, so the speech step keeps its recordings.
    if (o.open(QIODevice::ReadOnly) && o.readAll() == text) return;
    o.close();
    if (!o.open(QIODevice::WriteOnly) || o.write(text) != text.size()) fail(2, QStringLiteral("cannot write %1").arg(outPath));
}

void saveMemo(TODFFile& t, const QString& field, const QByteArray& bytes, std::uint8_t kind)
{
    if (t.SaveToMemo(field, bytes, kind) != 0) fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

// Appends a record with the sentence's recording (sound n of the speech step).
void appendPhrase(TODFFile& t, const QString& speech, int n, const QString& desc, const QString& sentence)
{
    QFile mp3(QStringLiteral("%1/%2.mp3").arg(speech).arg(n));
    if (!mp3.open(QIODevice::ReadOnly) || mp3.size() == 0)
        fail(1, QStringLiteral("no recording %1 for \"%2\"").arg(mp3.fileName(), sentence));
    if (!t.AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(t.FileName()));
    if (!desc.isEmpty()) saveMemo(t, QStringLiteral("EDesc"), lumora::base::EncodeAnsi(EscapeCodes(desc)), mkText);
    saveMemo(t, QStringLiteral("Content"), lumora::base::EncodeAnsi(EscapeCodes(sentence)), mkText);
    saveMemo(t, QStringLiteral("Sound"), mp3.readAll(), mkMp3);
}

void buildPhrases(const QString& source, const QString& lessons, const QString& speech, const QString& table,
                  const QString& archive)
{
    const std::vector<TPhrase> phrases = readPhrases(source);
    const QStringList lessonSentences = readLessons(lessons).Sentences;
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, QStringLiteral("EDesc"), 10);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->Add(ftMemo, QStringLiteral("Sound"), 10);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    int n = 0;
    for (const QString& sentence : lessonSentences) appendPhrase(*t, speech, ++n, QString(), sentence);
    while (t->Reccount() < kReservedPhrases)
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
    for (const TPhrase& p : phrases) appendPhrase(*t, speech, ++n, p.Desc, p.Sentence);
    finish(*t, archive, QString());
}

void buildLessons(const QString& lessons, const QString& table, const QString& archive)
{
    const lumora::tools::TPhraseLessons source = readLessons(lessons);
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Title"), kHeadBytes);
    s->Add(ftByte, QStringLiteral("Level"), 1);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    for (const lumora::tools::TPhraseLessonRow& row : source.Rows) {
        if (!lumora::tools::FitsHeadField(row.Title) || row.Level > 255)
            fail(1, QStringLiteral("%1: \"%2\" does not fit the title field").arg(lessons, row.Title));
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
        t->setFs(QStringLiteral("Title"), lumora::base::EncodeAnsi(row.Title));
        t->setFb(QStringLiteral("Level"), std::uint8_t(row.Level));
        if (row.Level != 0)
            saveMemo(*t, QStringLiteral("Content"), lumora::base::EncodeAnsi(EscapeCodes(row.Content)) + '\0', mkText);
    }
    finish(*t, archive, QString());
}

void buildGrammar(const QString& source, const QString& table, const QString& archive)
{
    QString error;
    const std::vector<TWordNote> notes = lumora::tools::ReadNotes(source, error);
    if (!error.isEmpty()) fail(1, error);
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->Add(ftString, QStringLiteral("Code"), kHeadBytes);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    for (const TWordNote& n : notes) {
        const QString code = n.Heads.first();
        bool digits = code.size() > 3;
        for (int i = 0; digits && i < 3; ++i) digits = code[i].isDigit();
        if (!digits || n.Heads.size() != 2 || code.left(3).toInt() == 0 || !lumora::tools::FitsHeadField(code))
            fail(1, QStringLiteral("%1: expected \"@ NNNpart, title\" with a unit number above 0").arg(n.Where));
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
        t->setFs(QStringLiteral("Code"), lumora::base::EncodeAnsi(code));
        saveDocument(*t, lumora::tools::NoteTaggedText(n.Heads[1], n, 5), n.Where);
    }
    finish(*t, archive, QString());
}

#ifdef LUMORA_NOTES_WITH_EV
void buildCommonWords(const QString& evDir, const QString& table, const QString& archive)
{
    QString error;
    const auto entries = lumora::tools::ReadEvSources(evDir, error);
    if (!error.isEmpty()) fail(1, error);
    const QStringList sounds = lumora::tools::SoundWords(entries);
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Word"), lumora::tools::kMaxHeadBytes);
    s->Add(ftLongInt, QStringLiteral("SoundPos"), 4);
    s->Add(ftByte, QStringLiteral("ID"), 1);
    auto t = lumora::tools::FreshTable(table, std::move(s));
    for (const auto& e : entries) {
        // References (went -> go) and entries without sound are no words to learn by heart.
        const qsizetype n = sounds.indexOf(e.Word);
        if (!e.Root.isEmpty() || e.Sections.empty() || e.NoSound || n < 0) continue;
        if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
        t->setFs(QStringLiteral("Word"), lumora::base::EncodeAnsi(e.Word));
        t->setFl(QStringLiteral("SoundPos"), std::int32_t(n + 1));
        t->setFb(QStringLiteral("ID"), std::uint8_t(e.Ord));
    }
    finish(*t, archive, QString());
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) fail(1, QStringLiteral("usage: lumora_notebuild thesaurus|usage|prefix|suffix ..."));
    QString wordnet, source, table, archive, speech, out, ev, lessons;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size()) fail(1, QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--wordnet")) wordnet = v;
        else if (a == QLatin1String("--source")) source = v;
        else if (a == QLatin1String("--table")) table = v;
        else if (a == QLatin1String("--archive")) archive = v;
        else if (a == QLatin1String("--speech")) speech = v;
        else if (a == QLatin1String("--out")) out = v;
        else if (a == QLatin1String("--ev")) ev = v;
        else if (a == QLatin1String("--lessons")) lessons = v;
        else fail(1, QStringLiteral("unknown argument %1").arg(a));
    }
    const QString command = args[1];
    if (command == QLatin1String("sentences") && !source.isEmpty() && !out.isEmpty()) {
        writeSentences(source, lessons, out);
        return 0;
    }
    if (table.isEmpty() || archive.isEmpty()) fail(1, QStringLiteral("--table and --archive are needed"));
    if (command == QLatin1String("grammar") && !source.isEmpty())
        buildGrammar(source, table, archive);
    else if (command == QLatin1String("phrases") && !source.isEmpty() && !speech.isEmpty())
        buildPhrases(source, lessons, speech, table, archive);
    else if (command == QLatin1String("lessons") && !lessons.isEmpty())
        buildLessons(lessons, table, archive);
#ifdef LUMORA_NOTES_WITH_EV
    else if (command == QLatin1String("commwords") && !ev.isEmpty())
        buildCommonWords(ev, table, archive);
#endif
    else if (command == QLatin1String("thesaurus") && !wordnet.isEmpty())
        buildThesaurus(wordnet, table, archive);
    else if ((command == QLatin1String("usage") || command == QLatin1String("prefix") || command == QLatin1String("suffix")) &&
             !source.isEmpty())
        buildNotes(command, source, table, archive);
    else
        fail(1, QStringLiteral("unknown command or missing source: %1").arg(command));
    return 0;
}
