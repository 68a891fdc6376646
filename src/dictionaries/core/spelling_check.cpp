/*
 * Works on a copy of the text taken by Begin. Step asks the document for the word around m_pos,
 * looks it up, marks it when unknown, then jumps past it and the separators behind it. A set m_doc
 * means a run is on; finish() clears it and repaints.
 */
#include "dictionaries/core/spelling_check.h"

#include <algorithm>

namespace lumora::dictionaries {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'\'' || c == u'’';
}

} // namespace

void TSpellDocument::WordAt(int pos, int& start, int& end) const
{
    const QString t = Text();
    start = end = pos;
    auto inWord = [&](int i) {
        if (i < 0 || i >= t.size())
            return false;
        if (isWordChar(t[i]))
            return true;
        // "well-known" is one word, while the hyphen in "well-" or "a--b" ends it.
        return t[i] == u'-' && i > 0 && i + 1 < t.size() && t[i - 1].isLetter() && t[i + 1].isLetter();
    };
    if (!inWord(pos))
        return;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
}

bool IsSpellSeparator(QChar c)
{
    switch (c.unicode()) {
    case 0: case 1: case u'\r': case u'\n': case u'\t': case u' ': case u'(': case u')': case u'-': case u'.':
    case u',': case u'?': case u'!': case u':': case u';': case u'"': case u'/': case u'\\':
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

void TSpellingCheck::Begin(TSpellDocument& doc)
{
    m_doc = &doc;
    m_text = doc.Text();
    doc.ClearWordMarks();
    const int length = int(m_text.size());
    const int selStart = std::clamp(doc.SelStart(), 0, length);
    const int selLength = doc.SelLength();
    if (selLength > 0) {
        m_rangeStart = selStart;
        // Added in 64 bits, so a huge selection length cannot overflow before the cap.
        m_rangeEnd = int(std::min<qint64>(qint64(selStart) + selLength, length));
    } else {
        m_rangeStart = 0;
        m_rangeEnd = length;
    }
    m_pos = m_rangeStart;
    m_progress = 0;
    if (m_pos >= m_rangeEnd)
        finish();
}

void TSpellingCheck::TextChanged()
{
    if (m_doc)
        Begin(*m_doc);
}

bool TSpellingCheck::Step(int maxWords)
{
    if (!m_doc)
        return false;
    const int length = int(m_text.size());
    for (int n = 0; n < std::max(maxWords, 1) && m_pos < m_rangeEnd; ++n) {
        int start = 0;
        int end = 0;
        // A range that starts inside a word still checks all of it: from position 2 in "hello" the
        // default gives 0 to 5.
        m_doc->WordAt(m_pos, start, end);
        // WordAt can be overridden and reads the live document, so its bounds are fitted to the
        // copy.
        start = std::clamp(start, 0, length);
        end = std::clamp(end, start, length);
        if (end > start && !m_search.WordExist(m_text.mid(start, end - start)))
            m_doc->MarkWord(start, end - start);
        // Past the word, and never standing still.
        int next = std::max(m_pos + 1, end);
        // Digits count as separators here, so "in 1999 we" goes from "in" straight to "we". The
        // skip may pass the range end, hence the cap on m_progress below.
        while (next < length && IsSpellSeparator(m_text[next]))
            ++next;
        m_pos = next;
    }
    m_progress = std::min(m_pos - m_rangeStart, ProgressMax());
    if (OnProgress)
        OnProgress(m_progress, ProgressMax());
    if (m_pos >= m_rangeEnd) {
        finish();
        return false;
    }
    return true;
}

void TSpellingCheck::RunToEnd()
{
    while (Step(1000)) {
    }
}

void TSpellingCheck::finish()
{
    m_progress = ProgressMax();
    // m_doc is cleared before the repaint, so Running() is already false there and a second
    // finish() does nothing.
    if (TSpellDocument* doc = std::exchange(m_doc, nullptr))
        doc->Repaint();
}

} // namespace lumora::dictionaries
