#include "lessons/speaking/phrase_lines.h"

#include "base/core/general_types.h"
#include "database/vietnamese.h"

#include <limits>

namespace lumora::lessons {

namespace {

// The prefix opened by `mark` at the start of `rest`: its number, and `rest` moved past it.
// Nothing is taken when the closing mark is missing or the text between holds anything but
// digits (or a number too large to be a record number).
bool takePrefix(QStringView& rest, QChar mark, int& number)
{
    if (rest.size() < 3 || rest[0] != mark)
        return false;
    const qsizetype close = rest.indexOf(mark, 1);
    if (close < 2 || close > 10)
        return false;
    qint64 value = 0;
    for (qsizetype i = 1; i < close; ++i) {
        const QChar c = rest[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > std::numeric_limits<int>::max())
        return false;
    number = int(value);
    rest = rest.mid(close + 1);
    return true;
}

} // namespace

QString PhraseContentText(QByteArrayView memo)
{
    const qsizetype nul = memo.indexOf('\0');
    QString text = base::DecodeAnsi(nul < 0 ? memo : memo.first(nul));
    // Byte 133 lies outside the quotes the code page reads as WinAnsi.
    text.replace(QChar(0x85), QChar(0x2026));
    text.replace(QChar(0x92), QChar(0x2019));
    return database::UnescapeCodes(text);
}

QStringList SplitPhraseContent(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    QStringList out = lines.split(u'\n');
    // The break after the last line opens no entry of its own.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

TPhraseLine ParsePhraseLine(const QString& line)
{
    TPhraseLine out;
    QStringView rest(line);
    out.HasNumber = takePrefix(rest, u'#', out.Number);
    out.HasSound = takePrefix(rest, u'@', out.Sound);
    QString text = rest.toString();
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (text.startsWith(u'|')) {
        out.FullWidth = true;
        text.remove(0, 1);
    }
    out.Text = text;
    return out;
}

int PhraseLessonRow(const std::vector<bool>& enabled, int stored)
{
    const int n = int(enabled.size());
    if (stored >= 0 && stored < n && enabled[std::size_t(stored)])
        return stored;
    const int from = stored >= 0 && stored < n ? stored + 1 : 0;
    for (int i = from; i < n; ++i)
        if (enabled[std::size_t(i)])
            return i;
    for (int i = 0; i < from && i < n; ++i)
        if (enabled[std::size_t(i)])
            return i;
    return -1;
}

} // namespace lumora::lessons
