#pragma once
// The steps the data builders share, each one ending the program when it fails: the reason
// goes to stderr after the program's name, and the exit status says what failed (1 a bad
// command line or source, 2 a file, a table or a picture that could not be written).

#include "fresh_table.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace lumora::tools {

// Needs the program's application object for its name.
[[noreturn]] inline void Fail(int code, const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                 why.toUtf8().constData());
    std::exit(code);
}

// A table step that failed stops the build with the table's own reason.
inline void CheckTable(bool ok, database::TODFFile& t, const QString& what)
{
    if (!ok)
        Fail(2, QStringLiteral("%1: %2").arg(what, t.LastError()));
}

inline std::unique_ptr<database::TODFFile> FreshTable(const QString& path, std::unique_ptr<database::TODFStructure> s)
{
    QString error;
    auto t = CreateFreshTable(path, std::move(s), error);
    if (!t)
        Fail(2, error);
    return t;
}

// The table's archive under target, written beside it first: a build that fails leaves the
// last archive whole.
inline void ArchiveTable(database::TODFFile& t, const QString& target)
{
    CheckTable(t.Flush(), t, target);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    CheckTable(t.CreateArchive(part), t, target);
    QFile::remove(target);
    if (!QFile::rename(part, target))
        Fail(2, QStringLiteral("cannot put %1 in place").arg(target));
}

inline QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        Fail(2, QStringLiteral("cannot encode a picture"));
    return bytes;
}

// The value after a required option; a missing one stops with the usage line (the options
// after the program's name).
inline QString RequiredOption(const QStringList& args, const char* name, const char* usage)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    if (i < 0 || i + 1 >= args.size())
        Fail(1, QStringLiteral("usage: %1 %2").arg(QCoreApplication::applicationName(), QLatin1String(usage)));
    return args[i + 1];
}

// Makes every folder the build writes into.
inline void MakeOutputFolders(std::initializer_list<QString> folders)
{
    for (const QString& folder : folders)
        if (!QDir().mkpath(folder))
            Fail(2, QStringLiteral("cannot create the output folders"));
}

// The source files of folder that match pattern, in name order; none stops the build.
inline QStringList RequiredSourceFiles(const QString& folder, const QString& pattern)
{
    const QStringList files = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        Fail(1, QStringLiteral("no %1 in %2").arg(pattern, folder));
    return files;
}

} // namespace lumora::tools
