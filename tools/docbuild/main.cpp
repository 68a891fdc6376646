// lumora_docbuild: builds documents from readable sources with the document model's own
// writer, as a document data block (identifier 0x701) in a file, or as the document memos of a
// table of documents with the table engine's writers.
//
//   lumora_docbuild --source SOURCE.txt --out OUT.etf
//   lumora_docbuild --table T.odf --archive OUT.oda --record N=SOURCE.txt [--record N=SOURCE.txt ...]
//
// The source form (tagged text with declared formats) is the one of tools/document_source.h.
// A table of documents has one field, "Content", a document memo (kind 10: the data block as
// one zlib stream); record N holds the document of its source, and records no --record names
// (up to the highest named) stay empty. The table is built fresh (files of an earlier build are
// removed first) and archived read-only.
//
// A source it refuses stops the build with the reason and the line named. Exit status 0 on
// success, 1 on a bad source or bad arguments, 2 on a file that could not be read or written.

#include "../document_source.h"
#include "../fresh_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr std::uint16_t kDocumentMemo = 10;
// More records than any table of documents needs: a mistyped number must not make a huge table.
constexpr int kMaxRecord = 1000;

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_docbuild: %s\n", qPrintable(message));
    return code;
}

// The data block of a source file; empty with the reason (and its exit code) in error.
QByteArray buildSource(const QString& source, QString& error, int& code, std::uint32_t* characters = nullptr)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(source);
        code = 2;
        return {};
    }
    const QString all = QString::fromUtf8(in.readAll()).remove(u'\r');
    QString why;
    const QByteArray block = lumora::tools::BuildDocumentBlock(all.split(u'\n'), 1, why, characters);
    if (block.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(source, why);
        code = 1;
    }
    return block;
}

int buildDocument(const QString& source, const QString& out)
{
    QString error;
    int code = 0;
    std::uint32_t characters = 0;
    const QByteArray block = buildSource(source, error, code, &characters);
    if (block.isEmpty())
        return fail(code, error);
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly) || o.write(block) != block.size() || !o.flush())
        return fail(2, QStringLiteral("cannot write %1").arg(out));
    std::printf("%s: %u characters, %lld bytes\n", qPrintable(out), characters, static_cast<long long>(block.size()));
    return 0;
}

int buildTable(const QString& table, const QString& archive, const std::map<int, QString>& records)
{
    using namespace lumora::database;
    // Every source is read first, so a bad one leaves no half-built table behind.
    std::map<int, QByteArray> memos;
    for (const auto& [number, source] : records) {
        QString error;
        int code = 0;
        const QByteArray block = buildSource(source, error, code);
        if (block.isEmpty())
            return fail(code, error);
        memos[number] = lumora::base::CompressBuffer(block);
        if (memos[number].isEmpty())
            return fail(2, QStringLiteral("%1: the document does not compress").arg(source));
    }
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    QString error;
    auto t = lumora::tools::CreateFreshTable(table, std::move(s), error);
    if (!t)
        return fail(2, error);
    const int last = records.rbegin()->first;
    for (int n = 1; n <= last; ++n) {
        if (!t->AppendBlank())
            return fail(2, QStringLiteral("cannot write %1: %2").arg(table, t->LastError()));
        const auto memo = memos.find(n);
        if (memo != memos.end() && t->SaveToMemo(QStringLiteral("Content"), memo->second, kDocumentMemo) != 0)
            return fail(2, QStringLiteral("cannot write a memo of %1").arg(table));
    }
    if (!t->Flush())
        return fail(2, QStringLiteral("cannot write %1: %2").arg(table, t->LastError()));
    if (!t->CreateArchive(archive))
        return fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %d records, %zu documents\n", qPrintable(QFileInfo(archive).fileName()), last, memos.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString source, out, table, archive;
    std::map<int, QString> records;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            return fail(1, QStringLiteral("%1 needs a value").arg(a));
        const QString value = args[++i];
        if (a == QLatin1String("--source")) {
            source = value;
        } else if (a == QLatin1String("--out")) {
            out = value;
        } else if (a == QLatin1String("--table")) {
            table = value;
        } else if (a == QLatin1String("--archive")) {
            archive = value;
        } else if (a == QLatin1String("--record")) {
            const qsizetype eq = value.indexOf(u'=');
            bool ok = false;
            const int n = eq > 0 ? value.left(eq).toInt(&ok) : 0;
            if (!ok || n < 1 || n > kMaxRecord || eq + 1 >= value.size())
                return fail(1, QStringLiteral("--record takes N=SOURCE with N from 1 to %1: %2").arg(kMaxRecord).arg(value));
            if (records.count(n))
                return fail(1, QStringLiteral("record %1 is named twice").arg(n));
            records[n] = value.mid(eq + 1);
        } else {
            return fail(1, QStringLiteral("unknown argument %1").arg(a));
        }
    }
    if (!source.isEmpty() && !out.isEmpty() && table.isEmpty() && records.empty())
        return buildDocument(source, out);
    if (!table.isEmpty() && !archive.isEmpty() && !records.empty() && source.isEmpty() && out.isEmpty())
        return buildTable(table, archive, records);
    return fail(1, QStringLiteral("usage: lumora_docbuild --source SOURCE.txt --out OUT.etf\n"
                                  "       lumora_docbuild --table T.odf --archive OUT.oda --record N=SOURCE.txt ..."));
}
