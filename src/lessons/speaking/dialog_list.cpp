#include "lessons/speaking/dialog_list.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

namespace {

// The lines of the text by place, blank ones kept (ListLines drops them, and the numbers
// count them).
QStringList numberedLines(const QString& text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalised.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

int DialogStyleFrame(const QString& code)
{
    int frame = code.contains(u'A') ? 2 : 0;
    if (!code.contains(u'E'))
        ++frame;
    return frame;
}

QString DialogThumbnailName(const QString& filename)
{
    const qsizetype dot = filename.lastIndexOf(u'.');
    return (dot < 0 ? filename : filename.left(dot)) + QLatin1String(kDialogThumbnailExt);
}

bool IsDialogFilename(const QString& filename)
{
    if (!IsPlainName(filename) || filename.trimmed() != filename)
        return false;
    const QString thumbnail = DialogThumbnailName(filename);
    const QString copy = QLatin1String(kDialogListCopyName);
    // The folder's file names are compared as the learner's file system may: without case.
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    return IsPlainName(thumbnail) && !same(thumbnail, filename) && !same(filename, copy) && !same(thumbnail, copy);
}

bool ParseDialogListLine(const QString& line, int number, TDialogListLine& out)
{
    out = TDialogListLine();
    out.Number = number;
    const QStringList fields = ListFields(line);
    if (fields.size() != 3)
        return true;
    const QString filename = fields[2].trimmed();
    if (!IsDialogFilename(filename))
        return false;
    out.Complete = true;
    out.StyleFrame = DialogStyleFrame(fields[0]);
    out.Title = fields[1].trimmed();
    out.Filename = filename;
    out.ThumbnailName = DialogThumbnailName(filename);
    return true;
}

std::vector<TDialogListLine> ParseDialogList(const QString& text)
{
    std::vector<TDialogListLine> tiles;
    const QStringList lines = numberedLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        TDialogListLine tile;
        if (ParseDialogListLine(lines[i], i + 1, tile))
            tiles.push_back(tile);
    }
    return tiles;
}

int DialogListLineCount(const QString& text)
{
    return int(numberedLines(text).size());
}

int DialogGridColumns(double width)
{
    // A grid narrower than one tile still has one column: the number list divides by it.
    return std::max(1, int((std::lround(width) - long(kDialogTileGap)) / long(kDialogTileStep)));
}

std::vector<QPointF> DialogTilePositions(int count, double width)
{
    std::vector<QPointF> at;
    const int columns = DialogGridColumns(width);
    const double left = std::max(0.0, (width - columns * kDialogTileStep) / 2);
    double x = left;
    double y = kDialogTileGap;
    for (int i = 0; i < count; ++i) {
        at.emplace_back(x, y);
        x += kDialogTileStep;
        if (x + kDialogTileSize >= width) {
            x = left;
            y += kDialogTileStep;
        }
    }
    return at;
}

QStringList DialogNumberEntries(int lineCount)
{
    QStringList entries{QStringLiteral("1")};
    for (int n = 10; n <= lineCount; n += 10)
        entries << QString::number(n);
    return entries;
}

double DialogNumberScrollY(int n, int columns)
{
    return double((std::max(1, n) - 1) / std::max(1, columns)) * kDialogTileStep;
}

} // namespace lumora::lessons
