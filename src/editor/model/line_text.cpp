/*
 * Answers small questions about tabs, spaces and words for layout, painting and measuring, from
 * its arguments alone and without shared state.
 */
#include "editor/model/line_text.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_paras.h"

#include "base/core/general_types.h"

#include <cmath>

namespace lumora::editor {

namespace {

// Half to even, as layout rounds everywhere, saturated: a line x never wraps.
int roundPx(double v) { return base::RoundToInt(std::isfinite(v) ? v : 0); }

int tabPx(const TTab& t) { return roundPx(SafeInches(t.tbPosition) * 96.0); }

QStringView upToNul(QStringView s)
{
    const qsizetype z = s.indexOf(QChar(0));
    return z < 0 ? s : s.first(z);
}

} // namespace

// The stop must lie strictly right of x, so a pen standing on a stop goes on to the next. The
// first match wins, which is the nearest only if the table ascends; the last entry is returned
// even when it lies left of x.
int FindTabStop(const TTabStops& tabs, double x)
{
    const int rx = roundPx(x);
    for (int i = 0; i < kTabCount - 1; ++i)
        if (tabPx(tabs[std::size_t(i)]) > rx)
            return i;
    return kTabCount - 1;
}

int TabStopX(const TTabStops& tabs, double x, int* entry)
{
    const int i = FindTabStop(tabs, x);
    if (entry)
        *entry = i;
    const int p = tabPx(tabs[std::size_t(i)]);
    const int rx = roundPx(x);
    if (p > rx)
        return p;
    // Past the table, stops fall every 48 pixels: 100 gives 144, and so does 96. Rounding down
    // keeps this right for a negative x, where -5 gives 0. The entry reported is still the last
    // one, so its alignment and leader apply here.
    return (int(std::floor(rx / 48.0)) + 1) * 48;
}

int LastTabIndex(const char16_t* text, int count)
{
    for (int i = count - 1; i >= 0; --i)
        if (text[i] == u'\t')
            return i;
    return -1;
}

int CountInnerSpaces(const char16_t* text, int count)
{
    if (count < 2)
        return 0;
    // Trailing spaces are left out and leading ones count: "a b  " gives 1, and a text of spaces
    // alone gives 0.
    int last = count - 1;
    while (last >= 0 && text[last] == u' ')
        --last;
    int n = 0;
    for (int i = 0; i < last; ++i)
        if (text[i] == u' ')
            ++n;
    return n;
}

int FindWholeWord(QStringView text, QStringView pattern, bool wholeWord)
{
    text = upToNul(text);
    pattern = upToNul(pattern);
    const qsizetype n = text.size(), m = pattern.size();
    if (m == 0)
        return -1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (text[i] != pattern[0] || text.sliced(i, m) != pattern)
            continue;
        if (!wholeWord)
            return int(i);
        // The ends of the text are tested as if a space stood there, so a word at either end can
        // match.
        const char16_t before = i == 0 ? u' ' : text[i - 1].unicode();
        const char16_t after = i + m == n ? u' ' : text[i + m].unicode();
        if (IsWordDelimiter(before) && IsWordDelimiter(after))
            return int(i);
        i += m - 1; // passed over: the scan goes on after it
    }
    return -1;
}

} // namespace lumora::editor
