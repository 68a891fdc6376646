// lumora_docbuild: builds a document data block (identifier 0x701) from a readable source
// with the document model's own writer.
//
//   lumora_docbuild --source SOURCE.txt --out OUT.etf
//
// The source form (tagged text with declared formats) is the one of tools/document_source.h.
// A source it refuses stops the build with the reason and the line named. Exit status 0 on
// success, 1 on a bad source, 2 on a file that could not be read or written.

#include "../document_source.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_docbuild: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString source, out;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    if (source.isEmpty() || out.isEmpty())
        return fail(1, QStringLiteral("usage: lumora_docbuild --source SOURCE.txt --out OUT.etf"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(2, QStringLiteral("cannot read %1").arg(source));
    const QString all = QString::fromUtf8(in.readAll()).remove(u'\r');
    QString error;
    std::uint32_t characters = 0;
    const QByteArray block = lumora::tools::BuildDocumentBlock(all.split(u'\n'), 1, error, &characters);
    if (block.isEmpty())
        return fail(1, QStringLiteral("%1: %2").arg(source, error));
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly) || o.write(block) != block.size() || !o.flush())
        return fail(2, QStringLiteral("cannot write %1").arg(out));
    std::printf("%s: %u characters, %lld bytes\n", qPrintable(out), characters, static_cast<long long>(block.size()));
    return 0;
}
