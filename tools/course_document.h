#pragma once
// The lesson documents of the courses written with sentence shorthands (the beginner grammar
// course, the advanced conversations): where a document's source lines came from, the
// shorthand lines they share, and the compressed document memo. Failures end the program
// (build_steps.h).

#include "build_steps.h"
#include "document_source.h"

#include "base/core/general_types.h"

#include <QString>
#include <QStringList>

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

} // namespace lumora::tools
