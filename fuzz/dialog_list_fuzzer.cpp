// The content server's dialogue list as the server dialogues page reads it: every tile it
// yields has a number inside the text's line count, and a tile with a file names a plain
// file whose thumbnail is another plain name, neither of them the local list copy, so nothing
// from the server reaches outside the Dialogs folder or writes over another of its files.
// The grid and the number list hold for any width.
#include "fuzz_support.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/speaking/dialog_list.h"

#include <cmath>
#include <cstring>

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto text = DecodeAnsiText(bytes);
    if (!text)
        return 0;
    const int lines = DialogListLineCount(*text);
    const auto tiles = ParseDialogList(*text);
    int last = 0;
    for (const TDialogListLine& t : tiles) {
        if (t.Number <= last || t.Number > lines)
            lumora::fuzz::Fail("a tile numbered out of order or past the last line");
        last = t.Number;
        if (!t.Complete) {
            if (!t.Filename.isEmpty())
                lumora::fuzz::Fail("an incomplete line with a file");
            continue;
        }
        if (t.StyleFrame < 0 || t.StyleFrame > 3)
            lumora::fuzz::Fail("a style frame outside 0 to 3");
        if (!IsPlainName(t.Filename) || !IsPlainName(t.ThumbnailName))
            lumora::fuzz::Fail("a file name that is not plain");
        if (t.Filename.compare(t.ThumbnailName, Qt::CaseInsensitive) == 0)
            lumora::fuzz::Fail("a dialogue that is its own thumbnail");
        for (const QString& name : {t.Filename, t.ThumbnailName})
            if (name.compare(QLatin1String(kDialogListCopyName), Qt::CaseInsensitive) == 0)
                lumora::fuzz::Fail("a name of the local list copy");
    }
    // The width comes from the input too: any grid keeps one column at least.
    double width = 0;
    if (size >= sizeof width)
        std::memcpy(&width, data, sizeof width);
    if (!std::isfinite(width) || std::abs(width) > 1e6)
        width = double(size);
    if (DialogGridColumns(width) < 1)
        lumora::fuzz::Fail("a grid without a column");
    const auto at = DialogTilePositions(int(std::min<std::size_t>(tiles.size(), 1000)), width);
    for (const QPointF& p : at)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || p.x() < 0)
            lumora::fuzz::Fail("a tile placed off the grid");
    const QStringList entries = DialogNumberEntries(lines);
    if (entries.isEmpty() || entries.first() != u"1")
        lumora::fuzz::Fail("a number list without its first entry");
    for (const QString& entry : entries)
        if (!std::isfinite(DialogNumberScrollY(entry.toInt(), DialogGridColumns(width))))
            lumora::fuzz::Fail("a number that scrolls nowhere");
    return 0;
}
