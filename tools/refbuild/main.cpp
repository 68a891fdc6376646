// lumora_refbuild: builds "Tables.oda", the table behind the chemical elements and the
// measurements views, from readable sources, with the table engine's and the tracker's own
// writers.
//
//   lumora_refbuild --elements ELEMENTS.txt --table OUT.odf --archive OUT.oda
//                   [--pictures FOLDER] MEASURE.txt...
//
// The table has the fields "Title" (UTF-16, 60) and "Contents" (memo):
//   record 1   "Chemical elements"; Contents: the element lines as 8-bit text, one a line,
//              "Name, Symbol, Number", in the order of their atomic numbers.
//   record 2.. one per measurement source; Contents: a tracker block whose picture is the
//              table drawn here and which holds one item per cell (the cell's text).
// ELEMENTS.txt holds the element lines as they are stored; every line must have the three
// parts, the number of its place and a name in the 8-bit code page.
// A measurement source is UTF-8; "#" starts a comment line; then
//   title TEXT          the list entry (at most 60 characters)
//   head A | B | ...    the column heads
//   row a | b | ...     one row, as many cells as heads
// With --pictures each drawn table is also written there as PNG, to look at.
// Anything that does not fit stops the build naming file and line: nothing is written half.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "database/odf_file.h"
#include "database/odf_format.h"
#include "exercises/tracker.h"

#include "base/core/general_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace lumora::database;
using lumora::exercises::TTrackerModel;

namespace {

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_refbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

QStringList readLines(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(path));
    const QByteArray raw = in.readAll();
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw) fail(1, QStringLiteral("%1 is not UTF-8").arg(path));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The element lines, checked: the view splits them at ", " and looks the name up.
QByteArray elementText(const QString& path)
{
    const QStringList lines = readLines(path);
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QStringLiteral(", "));
        auto bad = [&](const char* why) {
            fail(1, QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(QLatin1String(why)));
        };
        if (parts.size() != 3) bad("expected \"Name, Symbol, Number\"");
        if (parts[2] != QString::number(i + 1)) bad("the atomic number is not the line's place");
        if (parts[1].isEmpty() || parts[1].size() > 3 || !parts[1][0].isUpper()) bad("not an element symbol");
        for (QChar c : lines[i])
            if (c.unicode() == 0 || c == QLatin1Char('~') || c == QLatin1Char('\\') ||
                lumora::base::AnsiByteToChar(lumora::base::CharToAnsiByte(c)) != c)
                bad("a character the 8-bit code page lacks (or markup)");
        // CR LF between lines, none after the last: the list makes one row a line.
        if (i > 0) out += "\r\n";
        out += lumora::base::EncodeAnsi(lines[i]);
    }
    if (lines.isEmpty()) fail(1, QStringLiteral("%1 holds no element").arg(path));
    return out;
}

struct Measure {
    QString title;
    QStringList heads;
    QList<QStringList> rows;
};

QStringList cells(const QString& text)
{
    QStringList out = text.split(QLatin1Char('|'));
    for (QString& c : out) c = c.trimmed();
    return out;
}

Measure readMeasure(const QString& path)
{
    Measure m;
    const QStringList lines = readLines(path);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        auto bad = [&](const QString& why) { fail(1, QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(why)); };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.contains(QLatin1Char('~')) || line.contains(QLatin1Char('\\'))) bad(QStringLiteral("\"~\" and \"\\\" are markup"));
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        if (word == QLatin1String("title")) {
            if (rest.isEmpty() || rest.size() > 60) bad(QStringLiteral("a title has 1 to 60 characters"));
            m.title = rest;
        } else if (word == QLatin1String("head")) {
            m.heads = cells(rest);
        } else if (word == QLatin1String("row")) {
            if (m.heads.isEmpty()) bad(QStringLiteral("a row before the heads"));
            const QStringList row = cells(rest);
            if (row.size() != m.heads.size())
                bad(QStringLiteral("%1 cells, the heads %2").arg(row.size()).arg(m.heads.size()));
            m.rows << row;
        } else {
            bad(QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (m.title.isEmpty() || m.heads.isEmpty() || m.rows.isEmpty())
        fail(1, QStringLiteral("%1 needs a title, heads and rows").arg(path));
    return m;
}

// The table drawn as a picture: a title band, a head row and the rows in alternating shades,
// ruled; one tracker item per cell with the cell's rectangle, so each cell can be pointed at.
QByteArray measureBlock(const Measure& m, const QString& picturePath)
{
    constexpr int kPad = 10, kRow = 34, kTitle = 46, kMargin = 8;
    QFont cellFont(QStringLiteral("DejaVu Sans"));
    cellFont.setPixelSize(15);
    QFont headFont = cellFont;
    headFont.setBold(true);
    QFont titleFont = headFont;
    titleFont.setPixelSize(19);
    const QFontMetrics cellMetrics(cellFont), headMetrics(headFont);

    std::vector<int> widths(std::size_t(m.heads.size()));
    for (qsizetype c = 0; c < m.heads.size(); ++c) {
        int w = headMetrics.horizontalAdvance(m.heads[c]);
        for (const QStringList& row : m.rows) w = std::max(w, cellMetrics.horizontalAdvance(row[c]));
        widths[std::size_t(c)] = w + 2 * kPad;
    }
    int tableWidth = 0;
    for (int w : widths) tableWidth += w;
    const int width = tableWidth + 2 * kMargin;
    const int height = kTitle + kRow * int(m.rows.size() + 1) + kMargin;

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TTrackerModel tracker(QRectF(0, 0, width, height));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(titleFont);
        p.setPen(QColor(0x1F, 0x4E, 0x79));
        p.drawText(QRect(kMargin, 0, tableWidth, kTitle), Qt::AlignLeft | Qt::AlignVCenter, m.title);
        auto drawRow = [&](int r, const QStringList& texts) {
            const int top = kTitle + r * kRow;
            // The rows are see-through (the shaded ones partly): the view lights a pointed cell
            // with a bar drawn under the picture, which shows only where the picture lets it.
            const QColor fill = r == 0 ? QColor(0x2E, 0x6D, 0xA4, 0xE0) : (r % 2 ? QColor(Qt::transparent) : QColor(0xC8, 0xDC, 0xF0, 0x60));
            p.fillRect(QRect(kMargin, top, tableWidth, kRow), fill);
            p.setFont(r == 0 ? headFont : cellFont);
            p.setPen(r == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x20, 0x20, 0x20));
            int left = kMargin;
            for (qsizetype c = 0; c < texts.size(); ++c) {
                const QRect cell(left, top, widths[std::size_t(c)], kRow);
                p.drawText(cell.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[c]);
                if (texts[c] != QLatin1String("-")) tracker.AddItem(cell, texts[c]);
                left += widths[std::size_t(c)];
            }
        };
        drawRow(0, m.heads);
        for (qsizetype r = 0; r < m.rows.size(); ++r) drawRow(int(r + 1), m.rows[r]);
        p.setPen(QColor(0x9A, 0xB3, 0xCC));
        const int bottom = kTitle + kRow * int(m.rows.size() + 1);
        for (qsizetype r = 0; r <= m.rows.size() + 1; ++r)
            p.drawLine(kMargin, kTitle + int(r) * kRow, kMargin + tableWidth, kTitle + int(r) * kRow);
        int left = kMargin;
        for (std::size_t c = 0; c <= widths.size(); ++c) {
            p.drawLine(left, kTitle, left, bottom);
            if (c < widths.size()) left += widths[c];
        }
    }
    if (!picturePath.isEmpty() && !image.save(picturePath))
        fail(2, QStringLiteral("cannot write %1").arg(picturePath));
    tracker.SetImage(image);
    const QByteArray block = tracker.GetDataBuffer(100);
    // Read back with the view's own reader: a block it refuses is never shipped.
    TTrackerModel check(QRectF(0, 0, width, height));
    if (block.isEmpty() || !check.SetDataBuffer(block) || check.ItemCount() != tracker.ItemCount())
        fail(2, QStringLiteral("the tracker block of \"%1\" does not read back").arg(m.title));
    return block;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString elements, table, archive, pictures;
    QStringList measures;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) fail(1, QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--elements")) elements = value();
        else if (a == QLatin1String("--table")) table = value();
        else if (a == QLatin1String("--archive")) archive = value();
        else if (a == QLatin1String("--pictures")) pictures = value();
        else if (a.startsWith(QLatin1String("--"))) fail(1, QStringLiteral("unknown argument %1").arg(a));
        else measures << a;
    }
    if (elements.isEmpty() || table.isEmpty() || archive.isEmpty())
        fail(1, QStringLiteral("usage: lumora_refbuild --elements E.txt --table OUT.odf --archive OUT.oda [--pictures DIR] M.txt..."));

    const QByteArray elementLines = elementText(elements);
    std::vector<Measure> tables;
    for (const QString& path : measures) tables.push_back(readMeasure(path));
    if (!pictures.isEmpty() && !QDir().mkpath(pictures)) fail(2, QStringLiteral("cannot create %1").arg(pictures));

    auto structure = std::make_unique<TODFStructure>();
    if (!structure->Add(ftWideString, QStringLiteral("Title"), 61) || !structure->Add(ftMemo, QStringLiteral("Contents")))
        fail(2, QStringLiteral("cannot make the fields"));
    structure->UpdatePosition();
    const QString memoPath = QFileInfo(table).path() + QLatin1Char('/') + QFileInfo(table).completeBaseName() + QStringLiteral(".odm");
    auto cleanUp = [&] {
        QFile::remove(table);
        QFile::remove(memoPath);
    };
    {
        TODFFile t(table, std::move(structure));
        if (t.odfState != 0) fail(2, QStringLiteral("cannot create %1: %2").arg(table, t.LastError()));
        auto add = [&](const QString& title, const QByteArray& contents, std::uint16_t kind) {
            bool ok = t.AppendBlank();
            if (ok) {
                t.setFu(QStringLiteral("Title"), title);
                ok = t.SaveToMemo(QStringLiteral("Contents"), contents, kind) == 0;
            }
            if (!ok) {
                cleanUp();
                fail(2, QStringLiteral("cannot write %1: %2").arg(table, t.LastError()));
            }
        };
        add(QStringLiteral("Chemical elements"), elementLines, mkText);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const QString picture = pictures.isEmpty() ? QString()
                                                       : pictures + QLatin1Char('/') + QFileInfo(measures[qsizetype(i)]).completeBaseName() + QStringLiteral(".png");
            add(tables[i].title, measureBlock(tables[i], picture), mkData);
        }
        if (!t.Flush()) {
            cleanUp();
            fail(2, QStringLiteral("cannot write %1: %2").arg(table, t.LastError()));
        }
    }
    TODFFile t(table, kOdfReadWrite);
    if (t.odfState != 0) fail(2, QStringLiteral("cannot reopen %1").arg(table));
    if (!t.CreateArchive(archive)) fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records, archived\n", QFileInfo(table).fileName().toUtf8().constData(), t.Reccount());
    return 0;
}
