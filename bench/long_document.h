#pragma once
// The long document that the document benchmarks share: paragraph i is an English word (bold
// in the document) followed by a Vietnamese sentence of about 70 characters.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

// Appends the paragraphs to a QTextDocument (the peer of the benchmarks), the word in bold.
inline void AppendLongDocument(QTextDocument& doc, int paragraphs)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat bold, plain;
    bold.setFontWeight(QFont::Bold);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            c.insertBlock();
        c.insertText(LongDocumentWord(i), bold);
        c.insertText(LongDocumentSentence(i), plain);
    }
}

// The peer's document as the layout benchmarks set it up: no margin, the face at 11 points,
// the paragraphs, laid out at width.
inline void SetUpLongPeerDocument(QTextDocument& doc, const QString& face, int paragraphs, int width)
{
    doc.setDocumentMargin(0);
    QFont font(face);
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    AppendLongDocument(doc, paragraphs);
    doc.setTextWidth(width);
}

// The peer's copy of the whole shared document (20,000 paragraphs), made on first use and
// kept for the run.
inline QTextDocument& LongPeerDocument()
{
    static QTextDocument* doc = [] {
        auto* d = new QTextDocument;
        AppendLongDocument(*d, 20000);
        return d;
    }();
    return *doc;
}

} // namespace lumora::bench
