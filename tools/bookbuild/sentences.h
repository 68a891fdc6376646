#pragma once
// The sentences an audio book speaks and times, found in a chapter's document text (paragraphs
// end in CR LF, an object is one U+0001 placeholder).
//
// A sentence ends after a run of ".", "!", "?" or "…" followed, past the quotes and brackets
// that close it, by a blank, a paragraph's end or the end of the text; a paragraph's end also
// ends a sentence without such a mark (a heading). A full stop does not end a sentence inside a
// number ("3.5") or after a title such as "Mr." or "Dr.", which a name follows, and no mark
// ends one when the text goes on in small letters ("\"Why?\" she asks."). The blanks
// around a sentence are not part of it, and a piece without a letter or digit ("...", a lone
// quote) is no sentence.

#include <QString>

#include <vector>

namespace lumora::tools::books {

struct SentenceSpan {
    int start = 0, length = 0;
    bool operator==(const SentenceSpan&) const = default;
};

namespace sentences_detail {

inline bool breaksParagraph(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(1);
}

inline bool closes(QChar c)
{
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == QChar(0x201D) || c == QChar(0x2019) ||
           c == QChar(0xBB);
}

inline bool endMark(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == QChar(0x2026);
}

// The word before position end (exclusive) is a title that a name follows.
inline bool afterTitle(const QString& text, int end)
{
    int start = end;
    while (start > 0 && text[start - 1].isLetter())
        --start;
    const QString word = text.mid(start, end - start);
    for (const char* title : {"Mr", "Mrs", "Ms", "Dr", "St", "Prof"})
        if (word == QLatin1String(title))
            return true;
    return false;
}

} // namespace sentences_detail

inline std::vector<SentenceSpan> SentenceSpans(const QString& text)
{
    using namespace sentences_detail;
    std::vector<SentenceSpan> out;
    const int n = int(text.size());
    const auto add = [&](int start, int end) {
        while (start < end && text[start].isSpace())
            ++start;
        while (end > start && text[end - 1].isSpace())
            --end;
        for (int i = start; i < end; ++i)
            if (text[i].isLetterOrNumber()) {
                out.push_back({start, end - start});
                return;
            }
    };
    int start = 0;
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        if (breaksParagraph(c)) {
            add(start, i);
            start = ++i;
            continue;
        }
        if (!endMark(c)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < n && endMark(text[end]))
            ++end;
        while (end < n && closes(text[end]))
            ++end;
        const bool atBreak = end == n || text[end].isSpace() || breaksParagraph(text[end]);
        const bool single = end == i + 1 && c == u'.';
        int next = end;
        while (next < n && text[next].isSpace() && !breaksParagraph(text[next]))
            ++next;
        const bool goesOn = next < n && text[next].isLower();
        if (atBreak && !goesOn && !(single && afterTitle(text, i))) {
            add(start, end);
            start = end;
        }
        i = end;
    }
    add(start, n);
    return out;
}

} // namespace lumora::tools::books
