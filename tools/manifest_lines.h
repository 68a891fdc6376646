#pragma once
// The line form the packing tools' manifests share: one entry a line, words parted by
// blanks, "#" starts a comment to the end of its line, lines without words are skipped.

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace lumora::tools {

// Calls entry(line number from 1, words) for every line with words, in order, until it
// answers false; returns whether every call answered true.
inline bool ReadManifestLines(QIODevice& file, const std::function<bool(int lineNo, const QStringList& words)>& entry)
{
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        QString line = in.readLine();
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && !entry(lineNo, words))
            return false;
    }
    return true;
}

} // namespace lumora::tools
