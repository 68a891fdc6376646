#pragma once
// The long document that the document benchmarks share: paragraph i is an English word (bold
// in the document) followed by a Vietnamese sentence of about 70 characters.

#include <QString>
#include <QStringList>

namespace lumora::bench {

inline const QString& LongDocumentWord(int i)
{
    static const QStringList words = {QStringLiteral("apple"), QStringLiteral("house"), QStringLiteral("teacher"),
                                      QStringLiteral("river"), QStringLiteral("morning"), QStringLiteral("window")};
    return words.at(i % words.size());
}

inline QString LongDocumentSentence(int i)
{
    return QStringLiteral(": từ số %1, nghĩa là một danh từ thường gặp trong bài học hằng ngày.").arg(i);
}

} // namespace lumora::bench
