#pragma once
// The lesson documents of the courses written with sentence shorthands (the beginner grammar
// course, the advanced conversations): where a document's source lines came from, the
// shorthand lines they share, and the compressed document memo. Failures end the program
// (build_steps.h).

#include "build_steps.h"
#include "document_source.h"

#include "base/core/general_types.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>

namespace lumora::tools {

// A document's source lines, each with where it came from.
struct DocSource {
    QStringList lines;
    int firstLine = 0;
    QString file;
};

// A trimmed "@vi", "@head" or "@note" line as tagged document text (the translation in format 3,
// paragraph 2; the heading in format 1, paragraph 3; the note in format 5, paragraph 4); empty
// for any other line.
inline QString SharedShorthandLine(const QString& l)
{
    if (l.startsWith(QLatin1String("@vi ")))
        return QStringLiteral("<f3>%1<p2:0>").arg(l.mid(4).trimmed());
    if (l.startsWith(QLatin1String("@head ")))
        return QStringLiteral("<f1>%1<p3:0>").arg(l.mid(6).trimmed());
    if (l.startsWith(QLatin1String("@note ")))
        return QStringLiteral("<f5>%1<p4:0>").arg(l.mid(6).trimmed());
    return {};
}

// The compressed document of the shared formats and the body (tagged text); an empty or bad
// document stops the build naming the source's file and first line.
inline QByteArray DocumentMemo(const DocSource& doc, const QStringList& formats, const QStringList& body)
{
    if (body.isEmpty())
        Fail(1, QStringLiteral("%1:%2: an empty document").arg(doc.file).arg(doc.firstLine));
    QString error;
    const QByteArray block = BuildDocumentBlock(formats + body, 1, error);
    if (block.isEmpty())
        Fail(1, QStringLiteral("%1 (the document from line %2): %3").arg(doc.file).arg(doc.firstLine).arg(error));
    const QByteArray packed = base::CompressBuffer(block);
    if (packed.isEmpty())
        Fail(2, QStringLiteral("%1: a document does not compress").arg(doc.file));
    return packed;
}

// The command line of the course builders: every option required.
struct CourseOptions {
    QString source, pictures, work, out, pack, zip, menu, cache;
};

inline CourseOptions ReadCourseOptions(const QStringList& args)
{
    CourseOptions o;
    const std::map<QString, QString*> named = {{QStringLiteral("--source"), &o.source}, {QStringLiteral("--pictures"), &o.pictures},
                                               {QStringLiteral("--work"), &o.work},     {QStringLiteral("--out"), &o.out},
                                               {QStringLiteral("--pack"), &o.pack},     {QStringLiteral("--menu"), &o.menu},
                                               {QStringLiteral("--zip"), &o.zip},
                                               {QStringLiteral("--cache"), &o.cache}};
    ReadNamedOptions(args, named,
                     "--source DIR --pictures DIR --work DIR --out DIR --pack DIR --zip FILE --menu FILE "
                     "--cache DIR");
    return o;
}

// The folders the builder writes into, made when missing.
inline void MakeCourseFolders(const CourseOptions& o)
{
    for (const QString& folder : {o.work, o.out, o.pack, QFileInfo(o.menu).path(), o.cache})
        QDir().mkpath(folder);
}

// Every "*.txt" of dir, in name order, read by read into its numbered part (a lesson, a
// chapter: `number` and `file`); the parts must be numbered 1, 2, ... without a gap or a number
// given twice, or the build stops naming the kind of part.
template <typename Part, typename Read>
std::map<int, Part> ReadNumberedParts(const QDir& dir, const QString& kind, Read read)
{
    std::map<int, Part> parts;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        Part c = read(dir.filePath(name));
        if (parts.count(c.number))
            Fail(1, QStringLiteral("%1: %2 %3 is also %4").arg(c.file, kind).arg(c.number).arg(parts[c.number].file));
        parts[c.number] = std::move(c);
    }
    if (parts.empty() || parts.rbegin()->first != int(parts.size()))
        Fail(1, QStringLiteral("%1: the %2s are 1, 2, ... without a gap").arg(dir.path(), kind));
    return parts;
}

} // namespace lumora::tools
