#pragma once
// The escapes of plain text in the tagged document source (document_source.h): "<" and ">"
// become "</>" and "<\>", in one pass (each escape holds the other character).

#include <QString>

namespace lumora::tools {

inline QString EscapeTaggedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c == u'<' ? QStringLiteral("</>") : c == u'>' ? QStringLiteral("<\\>") : QString(c);
    return out;
}

} // namespace lumora::tools
