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
//
// Sources: note_sources.h. Documents are stored compressed (memo kind 10). Anything that does
// not fit stops the build naming file and line. Exit status 0 on success, 1 on a bad source, 2
// on a file that could not be written.

#include "note_sources.h"

#include "database/odf_file.h"
#include "database/odf_format.h"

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
constexpr int kHeadBytes = 60;

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_notebuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

QString memoPathOf(const QString& table)
{
    const QFileInfo fi(table);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".odm");
}

std::unique_ptr<TODFFile> createTable(const QString& path, std::unique_ptr<TODFStructure> s)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    QFile::remove(memoPathOf(path));
    s->UpdatePosition();
    auto t = std::make_unique<TODFFile>(path, std::move(s));
    if (t->odfState != 0) fail(2, QStringLiteral("cannot create %1: %2").arg(path, t->LastError()));
    return t;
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
    auto t = createTable(table, std::move(s));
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
    auto t = createTable(table, std::move(s));
    for (const TWordNote& n : notes) {
        const std::uint32_t first = t->Reccount() + 1;
        // The view reads "At" as a 16-bit record number: a table past it could not point.
        if (first + std::uint32_t(n.Heads.size()) > 65535) fail(1, QStringLiteral("%1: more records than \"At\" can name").arg(n.Where));
        for (const QString& head : n.Heads) {
            if (!usage && (head.startsWith(u'-') || head.endsWith(u'-')))
                fail(1, QStringLiteral("%1: an affix is written without its dash").arg(n.Where));
            if (!t->AppendBlank()) fail(2, QStringLiteral("cannot write %1").arg(table));
            t->setFs(field, lumora::base::EncodeAnsi(head));
            if (usage) t->setFw(QStringLiteral("At"), std::uint16_t(first));
        }
        t->Go(first);
        const QString title = usage ? n.Heads.join(QStringLiteral(", "))
                                    : kind == QLatin1String("prefix") ? n.Heads.first() + u'-' : u'-' + n.Heads.first();
        saveDocument(*t, lumora::tools::NoteTaggedText(title, n), n.Where);
    }
    finish(*t, archive, QString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) fail(1, QStringLiteral("usage: lumora_notebuild thesaurus|usage|prefix|suffix ..."));
    QString wordnet, source, table, archive;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size()) fail(1, QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--wordnet")) wordnet = v;
        else if (a == QLatin1String("--source")) source = v;
        else if (a == QLatin1String("--table")) table = v;
        else if (a == QLatin1String("--archive")) archive = v;
        else fail(1, QStringLiteral("unknown argument %1").arg(a));
    }
    const QString command = args[1];
    if (table.isEmpty() || archive.isEmpty()) fail(1, QStringLiteral("--table and --archive are needed"));
    if (command == QLatin1String("thesaurus") && !wordnet.isEmpty())
        buildThesaurus(wordnet, table, archive);
    else if ((command == QLatin1String("usage") || command == QLatin1String("prefix") || command == QLatin1String("suffix")) &&
             !source.isEmpty())
        buildNotes(command, source, table, archive);
    else
        fail(1, QStringLiteral("unknown command or missing source: %1").arg(command));
    return 0;
}
