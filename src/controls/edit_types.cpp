/*
 * Converts letter case and works out text offsets that respect surrogate pairs. Every function is
 * free of state and takes offsets in UTF-16 units, limiting those out of range or, in
 * AwaitsSecondHalf, answering false. The caret steps build on WholeCharOffset, so they share one
 * rule for where a character begins.
 */
#include "controls/edit_types.h"

#include <algorithm>

namespace lumora::controls {

QString ApplyCharCase(const QString& text, TEditCharCase charCase)
{
    switch (charCase) {
    case TEditCharCase::Lower: return text.toLower();
    case TEditCharCase::Upper: return text.toUpper();
    case TEditCharCase::Normal: break;
    }
    return text;
}

QString ApplyAsciiCase(const QString& text, TEditCharCase charCase)
{
    if (charCase == TEditCharCase::Normal)
        return text;
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (charCase == TEditCharCase::Lower && u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + 32));
        else if (charCase == TEditCharCase::Upper && u >= 'a' && u <= 'z')
            c = QChar(char16_t(u - 32));
    }
    return out;
}

QString CutText(const QString& text, int count)
{
    count = std::clamp(count, 0, int(text.size()));
    // For "a" followed by a pair, a count of 2 would end between the halves and becomes 1.
    if (count > 0 && count < text.size() && text[count - 1].isHighSurrogate() && text[count].isLowSurrogate())
        --count;
    return text.left(count);
}

int WholeCharOffset(const QString& text, int offset)
{
    const int n = int(text.size());
    offset = std::clamp(offset, 0, n);
    if (offset > 0 && offset < n && text[offset].isLowSurrogate() && text[offset - 1].isHighSurrogate())
        --offset;
    return offset;
}

int PreviousCharOffset(const QString& text, int offset)
{
    // Stepping one unit back from behind a pair lands between its halves, and the outer call moves
    // on to its start: 3, then 2, then 1. At offset 0 the -1 is limited back to 0.
    return WholeCharOffset(text, WholeCharOffset(text, offset) - 1);
}

int NextCharOffset(const QString& text, int offset)
{
    const int n = int(text.size());
    offset = WholeCharOffset(text, offset);
    if (offset >= n)
        return n;
    // An unpaired half counts as one character, so the step still moves forward.
    const bool pair = offset + 1 < n && text[offset].isHighSurrogate() && text[offset + 1].isLowSurrogate();
    return offset + (pair ? 2 : 1);
}

bool AwaitsSecondHalf(const QString& text, int offset)
{
    const int n = int(text.size());
    return offset > 0 && offset <= n && text[offset - 1].isHighSurrogate()
        && (offset == n || !text[offset].isLowSurrogate());
}

void SurroundingText(const QString& text, int caret, int anchor, QString& out, int& outCursor, int& outAnchor)
{
    const int n = int(text.size());
    caret = std::clamp(caret, 0, n);
    const auto isBreak = [&](int i) { return text[i] == u'\r' || text[i] == u'\n'; };
    int from = caret;
    while (from > 0 && caret - from < kSurroundingReach && !isBreak(from - 1))
        --from;
    int to = caret;
    while (to < n && to - caret < kSurroundingReach && !isBreak(to))
        ++to;
    // The reach limit may stop inside a pair; the half at either end is then left out, which makes
    // the text one unit shorter there.
    if (from > 0 && from < n && text[from].isLowSurrogate())
        ++from;
    if (to < n && to > 0 && text[to].isLowSurrogate())
        --to;
    // A lone second half right after a line break pushes from one past the caret; this brings it
    // back, so the cursor offset cannot be negative.
    from = std::min(from, caret);
    to = std::max(to, caret);
    out = text.mid(from, to - from);
    outCursor = caret - from;
    outAnchor = std::clamp(anchor, from, to) - from;
}

void SurroundingText(const QString& text, int caret, bool selecting, int selA, int selB, QString& out,
                     int& outCursor, int& outAnchor)
{
    int anchor = caret;
    // With a selection of 4 to 9 and the caret at 9 the anchor is 4; with the caret at 4 it is 9.
    if (selecting)
        anchor = selB == caret ? selA : selB;
    SurroundingText(text, caret, anchor, out, outCursor, outAnchor);
}

} // namespace lumora::controls
