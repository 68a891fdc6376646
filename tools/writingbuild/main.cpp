// lumora_writingbuild: builds one of the writing assistant's read-only tables from its readable
// source (tools/writing_source.h), with the document model's and the table engine's own writers.
//
//   lumora_writingbuild --kind lessons|errors|essays --source FILE --table OUT.odf --archive OUT.oda
//
// lessons: "Level" byte, "Title" UTF-16 text, "Content" document memo, one record an entry in
// source order ("Writings.oda"). errors: the same and "Words" (the entry's key words as
// written, 8-bit memo), then one more record: level 0, no title, no document, its "Words" the
// word index, one line "word:record" a key word, sorted case-insensitively, joined by CR LF
// ("CErrors.oda"). essays: "Level" byte (1 to 3), "Topic" UTF-16 text, "Content" document memo
// ("Essays.oda"). An entry without document lines has an empty "Content".
// Every document is made before the table is written, so a bad source leaves no table behind.
// Exit status 0 on success, 1 on a bad source (file and line named), 2 on a file that could
// not be read or written.

#include "../document_source.h"
#include "../fresh_table.h"
#include "../writing_source.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

using namespace lumora::database;
using lumora::tools::TWritingSourceKind;

namespace {

constexpr std::uint16_t kDocumentMemo = mkCFText;

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_writingbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString kindName, source, table, archive;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--kind")) kindName = args[i + 1];
        else if (args[i] == QLatin1String("--source")) source = args[i + 1];
        else if (args[i] == QLatin1String("--table")) table = args[i + 1];
        else if (args[i] == QLatin1String("--archive")) archive = args[i + 1];
        else fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
    }
    TWritingSourceKind kind = TWritingSourceKind::Lessons;
    if (kindName == QLatin1String("errors"))
        kind = TWritingSourceKind::Errors;
    else if (kindName == QLatin1String("essays"))
        kind = TWritingSourceKind::Essays;
    else if (kindName != QLatin1String("lessons"))
        kindName.clear();
    if (kindName.isEmpty() || source.isEmpty() || table.isEmpty() || archive.isEmpty() || args.size() % 2 == 0)
        fail(1, QStringLiteral("usage: lumora_writingbuild --kind lessons|errors|essays --source FILE --table OUT.odf --archive OUT.oda"));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(2, QStringLiteral("cannot read %1").arg(source));
    const QString file = QFileInfo(source).fileName();
    lumora::tools::TWritingSource src;
    QString error;
    if (!lumora::tools::ReadWritingSource(QString::fromUtf8(in.readAll()), kind, src, error))
        fail(1, QStringLiteral("%1: %2").arg(file, error));

    std::vector<QByteArray> documents;
    for (const auto& e : src.Entries) {
        if (e.BodyLine == 0) {
            documents.emplace_back();
            continue;
        }
        const QByteArray block = lumora::tools::BuildDocumentBlock(lumora::tools::WritingEntryDocument(src, e), 1, error);
        if (block.isEmpty())
            fail(1, QStringLiteral("%1: entry of line %2: %3").arg(file).arg(e.Line).arg(error));
        documents.push_back(lumora::base::CompressBuffer(block));
        if (documents.back().isEmpty())
            fail(2, QStringLiteral("%1:%2: the document does not compress").arg(file).arg(e.Line));
    }

    const QString titleField = kind == TWritingSourceKind::Essays ? QStringLiteral("Topic") : QStringLiteral("Title");
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftByte, QStringLiteral("Level"), 1);
    s->Add(ftWideString, titleField, lumora::tools::kWritingTitleUnits + 1);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    if (kind == TWritingSourceKind::Errors)
        s->Add(ftMemo, QStringLiteral("Words"), 10);
    auto t = lumora::tools::CreateFreshTable(table, std::move(s), error);
    if (!t)
        fail(2, error);
    const auto check = [&](bool ok) {
        if (!ok)
            fail(2, QStringLiteral("cannot write %1: %2").arg(table, t->LastError()));
    };
    for (std::size_t i = 0; i < src.Entries.size(); ++i) {
        const auto& e = src.Entries[i];
        check(t->AppendBlank());
        t->setFb(QStringLiteral("Level"), std::uint8_t(e.Level));
        t->setFu(titleField, e.Title);
        if (!documents[i].isEmpty())
            check(t->SaveToMemo(QStringLiteral("Content"), documents[i], kDocumentMemo) == 0);
        if (!e.Words.isEmpty())
            check(t->SaveToMemo(QStringLiteral("Words"), e.Words.toLatin1(), mkText) == 0);
    }
    if (kind == TWritingSourceKind::Errors) {
        check(t->AppendBlank());
        t->setFb(QStringLiteral("Level"), 0);
        const QStringList index = lumora::tools::WritingWordIndex(src.Entries);
        if (!index.isEmpty())
            check(t->SaveToMemo(QStringLiteral("Words"), index.join(QStringLiteral("\r\n")).toLatin1(), mkText) == 0);
    }
    check(t->Flush());
    if (!t->CreateArchive(archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records\n", QFileInfo(archive).fileName().toUtf8().constData(), t->Reccount());
    return 0;
}
