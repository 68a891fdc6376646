/*
 * Searches the document's UTF-16 text together with its parallel format bytes, and sets or clears
 * the mark bit in those bytes. FindText folds the text from start onward and hands it to
 * FindInSearchText, which folds the pattern the same way, filters the hits and turns them back
 * into document indexes. FindFormatRun and FindParagraph scan the two buffers directly. The
 * searches leave the document untouched; MarkRange, which ClearMarks goes through, writes format
 * bytes and then asks for a repaint.
 */
#include "editor/model/document_search.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"

#include <algorithm>
#include <array>

namespace lumora::editor {

namespace {

bool isBreak(char16_t c) { return c == 0 || c == 1 || c == u'\r' || c == u'\n'; }

} // namespace

namespace {

// QChar::toLower of the units below 0x2000 (Latin, Greek, Cyrillic, the Vietnamese letters
// of Latin Extended Additional), looked up: folding a long document unit by unit is most of
// a search's time.
constexpr char16_t kTableEnd = 0x2000;

const std::array<char16_t, kTableEnd>& lowerTable()
{
    // Built on the first call and kept, so later searches pay only for the lookups.
    static const std::array<char16_t, kTableEnd> table = [] {
        std::array<char16_t, kTableEnd> t{};
        for (char16_t c = 0; c < kTableEnd; ++c)
            t[c] = QChar(c).toLower().unicode();
        return t;
    }();
    return table;
}

} // namespace

QString SearchText(QStringView s, bool matchCase)
{
    if (matchCase)
        return s.toString();
    const std::array<char16_t, kTableEnd>& lower = lowerTable();
    QString out(s.size(), Qt::Uninitialized);
    const char16_t* in = s.utf16();
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = in[i];
        o[i] = c < kTableEnd ? lower[c] : QChar(c).toLower().unicode();
    }
    return out;
}

std::int32_t FindText(const TEditorInfo& info, std::int64_t start, const QString& what, std::int32_t formatId,
                      TFindOptions options)
{
    const std::uint32_t n = info.TextLength();
    if (start < 0 || start > n || n == 0 || what.isEmpty())
        return -1;
    // Only the text from start on takes part (the character before start counts as a space).
    const QStringView doc(reinterpret_cast<const QChar*>(info.TextBuffer()) + start, qsizetype(n - start));
    // The folded text begins at start, so start is passed as the offset too and the hits come back
    // as document indexes.
    return FindInSearchText(SearchText(doc, options.MatchCase), qsizetype(start), info.FormatBuffer(), start, what,
                            formatId, options);
}

std::int32_t FindInSearchText(QStringView text, qsizetype offset, const std::uint8_t* bytes, std::int64_t start,
                              const QString& what, std::int32_t formatId, TFindOptions options)
{
    if (what.isEmpty() || start < offset || start > offset + text.size())
        return -1;
    // Only the pattern is folded here: text must have been made with the same MatchCase, or equal
    // letters will not compare equal.
    const QString pattern = SearchText(what, options.MatchCase);
    const qsizetype m = pattern.size();
    const qsizetype from = qsizetype(start) - offset;
    // Going on from i + 1 also tries overlapping places: with "aa" in "aaa", a hit refused at 0 is
    // followed by one at 1.
    for (qsizetype i = text.indexOf(pattern, from); i >= 0; i = text.indexOf(pattern, i + 1)) {
        if (options.WholeWord) {
            // With offset 10 and start 12, from is 2 and a hit at 2 takes a space instead of
            // text[1]. The test also keeps i = 0 from reading text[-1].
            const char16_t before = i == from ? u' ' : text[i - 1].unicode();
            const char16_t after = i + m >= text.size() ? u' ' : text[i + m].unicode();
            if (!IsWordDelimiter(before) || !IsWordDelimiter(after))
                continue;
        }
        // The whole byte is compared, mark bit included: a marked character of format 3 holds 0x83
        // and matches 131.
        if (formatId != -1 && bytes[offset + i] != formatId)
            continue;
        return std::int32_t(offset + i);
    }
    return -1;
}

std::int32_t FindFormatRun(const TEditorInfo& info, std::int64_t start, std::uint8_t f, QString& text)
{
    text.clear();
    const std::uint32_t n = info.TextLength();
    if (start < 0 || start >= n)
        return -1;
    const char16_t* t = info.TextBuffer();
    const std::uint8_t* b = info.FormatBuffer();
    std::uint32_t i = std::uint32_t(start);
    // A start in the middle of a run gives only the rest of that run.
    while (i < n && (b[i] != f || isBreak(t[i])))
        ++i;
    if (i >= n)
        return -1;
    std::uint32_t e = i;
    while (e < n && b[e] == f && !isBreak(t[e]))
        ++e;
    text = QString(reinterpret_cast<const QChar*>(t + i), qsizetype(e - i));
    return std::int32_t(i);
}

bool FindParagraph(const TEditorInfo& info, std::int64_t start, std::uint8_t p, std::uint32_t& first,
                   std::uint32_t& end)
{
    const std::uint32_t n = info.TextLength();
    if (start < 0 || start >= n)
        return false;
    const char16_t* t = info.TextBuffer();
    const std::uint8_t* b = info.FormatBuffer();
    std::int64_t found = -1;
    for (std::uint32_t i = std::uint32_t(start); i < n && found < 0; ++i)
        if (t[i] == u'\r' && b[i] == p)
            found = i;
    // The last paragraph has no CR; its format index is the terminator's byte, at b[n].
    if (found < 0 && b[n] == p)
        found = n;
    if (found < 0)
        return false;
    std::int64_t s = found;
    // Goes back to the paragraph's beginning, which may lie before start: in "ab", CR, LF, "cd"
    // with start 5, a match on the terminator gives first 4 and end 6.
    while (s > 0 && t[s - 1] != u'\n')
        --s;
    first = std::uint32_t(s);
    end = std::uint32_t(found);
    return true;
}

void MarkRange(TEditorInfo& info, std::int64_t a, std::int64_t b, bool mark)
{
    const std::int64_t n = info.TextLength();
    // An empty text would give std::clamp an upper bound of -1, below its lower one, which is
    // undefined.
    if (n == 0)
        return;
    const std::int64_t lo = std::clamp(std::min(a, b), std::int64_t(0), n - 1);
    const std::int64_t hi = std::clamp(std::max(a, b), std::int64_t(0), n - 1);
    char16_t* t = info.TextBuffer();
    std::uint8_t* bytes = info.FormatBuffer();
    for (std::int64_t i = lo; i <= hi; ++i) {
        if (isBreak(t[i]))
            continue;
        // Only bit 7 changes, so the format index survives: 0x05 becomes 0x85 and goes back to
        // 0x05.
        bytes[i] = mark ? std::uint8_t(bytes[i] | 0x80) : std::uint8_t(bytes[i] & 0x7F);
    }
    info.RepaintParent();
}

void ClearMarks(TEditorInfo& info)
{
    if (info.TextLength() > 0)
        MarkRange(info, 0, info.TextLength() - 1, false);
}

} // namespace lumora::editor
