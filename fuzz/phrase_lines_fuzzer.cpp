// The phrase lessons' stored text: the memo decoded, parted into lines and each line read for
// its prefixes. A line's text never holds more than the line, a label or a sound is a number
// from digits of the line, and the row a stored index opens is always a lesson row.
#include "fuzz_support.h"

#include "lessons/speaking/phrase_lines.h"

#include <algorithm>

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = PhraseContentText(bytes);
    if (text.contains(QChar(0)))
        lumora::fuzz::Fail("the text went past its NUL");
    std::vector<bool> rows;
    for (const QString& line : SplitPhraseContent(text)) {
        if (line.contains(u'\n') || line.contains(u'\r'))
            lumora::fuzz::Fail("a line holds a line break");
        const TPhraseLine entry = ParsePhraseLine(line);
        if (entry.Text.size() > line.size())
            lumora::fuzz::Fail("an entry's text is longer than its line");
        if (entry.Number < 0 || entry.Sound < 0 || (!entry.HasNumber && entry.Number) || (!entry.HasSound && entry.Sound))
            lumora::fuzz::Fail("a label or sound that the line does not give");
        rows.push_back(entry.HasSound);
    }
    for (int stored : {-1, 0, 1, int(rows.size()), int(rows.size()) + 5}) {
        const int row = PhraseLessonRow(rows, stored);
        if (row >= int(rows.size()) || (row >= 0 && !rows[std::size_t(row)]) ||
            (row < 0 && std::find(rows.begin(), rows.end(), true) != rows.end()))
            lumora::fuzz::Fail("the stored index opened no lesson while one was there");
    }
    return 0;
}
