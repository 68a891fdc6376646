#pragma once
// A table drawn as a tracker block, as the data tools build reference tables and image-menu
// exercises: the readable source form, and the drawing (a title band, a head row and ruled
// rows, the rows see-through, the shaded ones partly, so that a bar the view draws under the
// picture shows) with one tracker item per cell, written by the tracker's own writer.
//
// Source lines (UTF-8; "#" starts a comment line, empty lines are skipped):
//   title TEXT          the table's title (at most 60 characters)
//   head A | B | ...    the column heads
//   row a | b | ...     one row, as many cells as heads; a cell "-" gets no item
// "~" and "\" are refused: item texts are looked up and shown as they stand.
// A menu (DrawTrackerMenu) is drawn the same way as one column of entries, each item's text
// the entry's identifier rather than its label.

#include "exercises/tracker.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace lumora::tools {

struct TrackerTable {
    QString title;
    QStringList heads;
    QList<QStringList> rows;
};

namespace tracker_table_detail {

// The tracker block of the drawn picture and its items, read back with the view's own reader:
// a block it refuses is never shipped.
inline QByteArray finishBlock(exercises::TTrackerModel& tracker, const QImage& image, const QString& name, QString& error)
{
    tracker.SetImage(image);
    const QByteArray block = tracker.GetDataBuffer(100);
    exercises::TTrackerModel check(QRectF(0, 0, image.width(), image.height()));
    if (block.isEmpty() || !check.SetDataBuffer(block) || check.ItemCount() != tracker.ItemCount()) {
        error = QStringLiteral("the tracker block of \"%1\" does not read back").arg(name);
        return {};
    }
    return block;
}

} // namespace tracker_table_detail

inline QStringList TrackerTableCells(const QString& text)
{
    QStringList out = text.split(QLatin1Char('|'));
    for (QString& c : out)
        c = c.trimmed();
    return out;
}

// false with the reason (naming the line, counted from firstLine) for a source it cannot use.
inline bool ParseTrackerTable(const QStringList& lines, int firstLine, TrackerTable& m, QString& error)
{
    m = {};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const auto bad = [&](const QString& why) {
            error = QStringLiteral("line %1: %2").arg(firstLine + i).arg(why);
            return false;
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.contains(QLatin1Char('~')) || line.contains(QLatin1Char('\\')))
            return bad(QStringLiteral("\"~\" and \"\\\" are markup"));
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        if (word == QLatin1String("title")) {
            if (rest.isEmpty() || rest.size() > 60)
                return bad(QStringLiteral("a title has 1 to 60 characters"));
            m.title = rest;
        } else if (word == QLatin1String("head")) {
            m.heads = TrackerTableCells(rest);
        } else if (word == QLatin1String("row")) {
            if (m.heads.isEmpty())
                return bad(QStringLiteral("a row before the heads"));
            const QStringList row = TrackerTableCells(rest);
            if (row.size() != m.heads.size())
                return bad(QStringLiteral("%1 cells, the heads %2").arg(row.size()).arg(m.heads.size()));
            m.rows << row;
        } else {
            return bad(QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (m.title.isEmpty() || m.heads.isEmpty() || m.rows.isEmpty()) {
        error = QStringLiteral("a table needs a title, heads and rows");
        return false;
    }
    return true;
}

// The tracker block of the drawn table; empty (with the reason) when it does not read back
// with the tracker's own reader. With a picture path the drawn table is also saved there.
inline QByteArray DrawTrackerTable(const TrackerTable& m, const QString& picturePath, QString& error)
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
        for (const QStringList& row : m.rows)
            w = std::max(w, cellMetrics.horizontalAdvance(row[c]));
        widths[std::size_t(c)] = w + 2 * kPad;
    }
    int tableWidth = 0;
    for (int w : widths)
        tableWidth += w;
    const int width = tableWidth + 2 * kMargin;
    const int height = kTitle + kRow * int(m.rows.size() + 1) + kMargin;

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    exercises::TTrackerModel tracker(QRectF(0, 0, width, height));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(titleFont);
        p.setPen(QColor(0x1F, 0x4E, 0x79));
        p.drawText(QRect(kMargin, 0, tableWidth, kTitle), Qt::AlignLeft | Qt::AlignVCenter, m.title);
        const auto drawRow = [&](int r, const QStringList& texts) {
            const int top = kTitle + r * kRow;
            const QColor fill = r == 0 ? QColor(0x2E, 0x6D, 0xA4, 0xE0)
                                       : (r % 2 ? QColor(Qt::transparent) : QColor(0xC8, 0xDC, 0xF0, 0x60));
            p.fillRect(QRect(kMargin, top, tableWidth, kRow), fill);
            p.setFont(r == 0 ? headFont : cellFont);
            p.setPen(r == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x20, 0x20, 0x20));
            int left = kMargin;
            for (qsizetype c = 0; c < texts.size(); ++c) {
                const QRect cell(left, top, widths[std::size_t(c)], kRow);
                p.drawText(cell.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[c]);
                if (texts[c] != QLatin1String("-"))
                    tracker.AddItem(cell, texts[c]);
                left += widths[std::size_t(c)];
            }
        };
        drawRow(0, m.heads);
        for (qsizetype r = 0; r < m.rows.size(); ++r)
            drawRow(int(r + 1), m.rows[r]);
        p.setPen(QColor(0x9A, 0xB3, 0xCC));
        const int bottom = kTitle + kRow * int(m.rows.size() + 1);
        for (qsizetype r = 0; r <= m.rows.size() + 1; ++r)
            p.drawLine(kMargin, kTitle + int(r) * kRow, kMargin + tableWidth, kTitle + int(r) * kRow);
        int left = kMargin;
        for (std::size_t c = 0; c <= widths.size(); ++c) {
            p.drawLine(left, kTitle, left, bottom);
            if (c < widths.size())
                left += widths[c];
        }
    }
    if (!picturePath.isEmpty() && !image.save(picturePath)) {
        error = QStringLiteral("cannot write %1").arg(picturePath);
        return {};
    }
    return tracker_table_detail::finishBlock(tracker, image, m.title, error);
}

// One entry of a menu drawn as a tracker block: the text shown and the item's text, which is
// what a tap on the entry reports.
struct TrackerMenuEntry {
    QString label;
    QString id;
};

// A vertical menu: a title band (when there is a title) and one row an entry.
inline QByteArray DrawTrackerMenu(const QString& title, const std::vector<TrackerMenuEntry>& entries, QString& error)
{
    constexpr int kPad = 14, kRow = 44, kTitle = 46, kMargin = 8, kMinWidth = 280;
    QFont rowFont(QStringLiteral("DejaVu Sans"));
    rowFont.setPixelSize(16);
    QFont titleFont = rowFont;
    titleFont.setBold(true);
    titleFont.setPixelSize(19);
    const QFontMetrics rowMetrics(rowFont), titleMetrics(titleFont);
    int inner = std::max(kMinWidth, titleMetrics.horizontalAdvance(title) + 2 * kPad);
    for (const TrackerMenuEntry& e : entries)
        inner = std::max(inner, rowMetrics.horizontalAdvance(e.label) + 2 * kPad);
    const int band = title.isEmpty() ? 0 : kTitle;
    const int width = inner + 2 * kMargin;
    const int height = band + kRow * int(entries.size()) + kMargin;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    exercises::TTrackerModel tracker(QRectF(0, 0, width, height));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (band > 0) {
            p.setFont(titleFont);
            p.setPen(QColor(0x1F, 0x4E, 0x79));
            p.drawText(QRect(kMargin, 0, inner, band), Qt::AlignLeft | Qt::AlignVCenter, title);
        }
        p.setFont(rowFont);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const QRect row(kMargin, band + int(i) * kRow, inner, kRow);
            p.setPen(QColor(0x20, 0x20, 0x20));
            p.drawText(row.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, entries[i].label);
            p.setPen(QColor(0x9A, 0xB3, 0xCC));
            p.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
            tracker.AddItem(row, entries[i].id);
        }
    }
    return tracker_table_detail::finishBlock(tracker, image, title, error);
}

} // namespace lumora::tools
