#pragma once
// The steps the data builders share, each one ending the program when it fails: the reason
// goes to stderr after the program's name, and the exit status says what failed (1 a bad
// command line or source, 2 a file, a table or a picture that could not be written).

#include "fresh_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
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

// A readable source's lines, as UTF-8 without the carriage returns; an unreadable one stops
// the build.
inline QStringList ReadSourceLines(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        Fail(2, QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(in.readAll()).remove(u'\r').split(u'\n');
}

// The shared "#font" and "#para" lines of a formats file, blank lines left out.
inline QStringList ReadFormatLines(const QString& path)
{
    QStringList formats;
    for (const QString& l : ReadSourceLines(path))
        if (!l.trimmed().isEmpty())
            formats.append(l);
    return formats;
}

// Whether text is 1 to bytes characters that the 8-bit code page holds as they are.
inline bool Fits8Bit(const QString& text, int bytes)
{
    const QByteArray b = base::EncodeAnsi(text);
    return !text.isEmpty() && b.size() <= bytes && base::DecodeAnsi(b) == text;
}

// A command line of "--name value" pairs, every one of named required; anything else stops
// with the usage line (the options after the program's name).
inline void ReadNamedOptions(const QStringList& args, const std::map<QString, QString*>& named, const char* usage)
{
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const auto it = named.find(args[i]);
        if (it == named.end())
            Fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
        *it->second = args[i + 1];
    }
    for (const auto& [name, value] : named)
        if (value->isEmpty() || args.size() % 2 == 0)
            Fail(1, QStringLiteral("usage: %1 %2").arg(QCoreApplication::applicationName(), QLatin1String(usage)));
}

// A whole file, replaced only once all of it is written.
inline void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        Fail(2, QStringLiteral("cannot write %1").arg(path));
}

} // namespace lumora::tools
