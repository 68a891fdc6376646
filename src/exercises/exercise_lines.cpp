#include "exercises/exercise_lines.h"

namespace lumora::exercises {

QStringList SplitExerciseLines(const QString& text, bool keepEmpty)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const QString line = text.mid(start, i - start);
        if (keepEmpty || !line.isEmpty())
            lines.append(line);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        const QString line = text.mid(start);
        if (keepEmpty || !line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace lumora::exercises
