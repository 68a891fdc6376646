// lumora_picdraw: draws an interface picture from its readable source (".pic") and writes
// it as a DEX record with the base layer's own writer.
//
//   lumora_picdraw <source.pic|source.svg> <output.dex>
//
// An SVG source (when the painter is built with the Qt SVG module) is drawn at its own width
// and height, which are the pixels of the stored picture; it is stored as one picture without
// a frame table (a strip of equal frames is cut by the one who loads it).
//
// A source is a list of lines ("#" starts a comment):
//
//   sheet <frame width> <frame height> [frames N] [columns C]
//   frame                          starts the next frame (the first line after sheet
//                                  starts frame 0 by itself)
//   fill <colour> <path>           fills the path (nonzero winding)
//   stroke <colour> <width> <path> strokes it with round caps and joins
//
//   text <colour> <pixel size> <b|-> <x> <y> <w> <h> <l|c|r> <words>
//                                  writes the words (UTF-8, "\n" a line break) wrapped
//                                  inside the box, bold with "b", in DejaVu Sans
//
// Sizes are pixels of the stored picture; each frame draws in its own coordinates, (0, 0)
// at its top-left corner. Colours are #RRGGBB or #AARRGGBB. Paths are path-data text
// (M, L, H, V, C, S, Q, T, A, Z, relative forms too). Frames lie in rows of C (all in one
// row by default). A picture of more than one frame is stored with its frame table.

#include "base/image/dib_object.h"
#include "base/path/vector_path.h"

#include <QColor>
#include <QFont>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#ifdef LUMORA_PICDRAW_SVG
#include <QSvgRenderer>
#endif

#include <algorithm>

using namespace lumora::base;

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

bool fail(const QString& file, int line, const QString& what)
{
    err() << "picdraw: " << file << ":" << line << ": " << what << Qt::endl;
    return false;
}

QColor parseColour(const QString& text)
{
    // QColor reads #AARRGGBB with the alpha first, as the sources write it.
    QColor c = QColor::fromString(text);
    return text.startsWith(u'#') ? c : QColor();
}

struct Sheet {
    int fw = 0, fh = 0, frames = 1, columns = 0;
    QImage image;
};

bool draw(const QString& file, Sheet& sheet)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(file, 0, "cannot open");
    QPainter p;
    int frame = -1;
    int frameLines = 0;
    int lineNo = 0;
    auto startFrame = [&](int index) {
        const int cols = sheet.columns > 0 ? sheet.columns : sheet.frames;
        p.resetTransform();
        p.translate((index % cols) * sheet.fw, (index / cols) * sheet.fh);
        p.setClipRect(QRect(0, 0, sheet.fw, sheet.fh));
    };
    while (!in.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(in.readLine());
        const int hash = line.indexOf(u'#', 0);
        // "#" inside a colour follows a space; a comment starts a line or follows blanks.
        if (hash == 0 || (hash > 0 && line.left(hash).trimmed().isEmpty()))
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QString word = line.section(u' ', 0, 0);
        QString rest = line.section(u' ', 1).trimmed();
        if (word == QLatin1String("sheet")) {
            const QStringList a = rest.split(u' ', Qt::SkipEmptyParts);
            if (a.size() < 2 || sheet.fw)
                return fail(file, lineNo, "one sheet line with a frame size comes first");
            sheet.fw = a[0].toInt();
            sheet.fh = a[1].toInt();
            for (int i = 2; i + 1 < a.size(); i += 2) {
                if (a[i] == QLatin1String("frames")) sheet.frames = a[i + 1].toInt();
                else if (a[i] == QLatin1String("columns")) sheet.columns = a[i + 1].toInt();
                else return fail(file, lineNo, "unknown sheet option " + a[i]);
            }
            if (sheet.fw <= 0 || sheet.fh <= 0 || sheet.frames <= 0 || sheet.fw > 4096 || sheet.fh > 4096 ||
                sheet.frames > 64 || sheet.columns < 0)
                return fail(file, lineNo, "bad sheet size");
            const int cols = sheet.columns > 0 ? sheet.columns : sheet.frames;
            const int rows = (sheet.frames + cols - 1) / cols;
            sheet.image = QImage(sheet.fw * std::min(cols, sheet.frames), sheet.fh * rows,
                                 QImage::Format_ARGB32_Premultiplied);
            sheet.image.fill(Qt::transparent);
            p.begin(&sheet.image);
            p.setRenderHint(QPainter::Antialiasing);
            frame = 0;
            startFrame(0);
            continue;
        }
        if (frame < 0)
            return fail(file, lineNo, "the sheet line comes first");
        if (word == QLatin1String("frame")) {
            // The first "frame" line names frame 0 itself.
            if (frameLines++ > 0 && ++frame >= sheet.frames)
                return fail(file, lineNo, "more frames than the sheet holds");
            startFrame(frame);
            continue;
        }
        if (word == QLatin1String("text")) {
            const QStringList a = rest.split(u' ', Qt::SkipEmptyParts);
            const QColor ink = parseColour(a.value(0));
            bool ok[6] = {};
            const int size = a.value(1).toInt(&ok[0]);
            const double x = a.value(3).toDouble(&ok[1]), y = a.value(4).toDouble(&ok[2]);
            const double w = a.value(5).toDouble(&ok[3]), h = a.value(6).toDouble(&ok[4]);
            const QString align = a.value(7);
            ok[5] = align == QLatin1String("l") || align == QLatin1String("c") || align == QLatin1String("r");
            if (a.size() < 9 || !ink.isValid() || size <= 0 || !std::all_of(ok, ok + 6, [](bool b) { return b; }))
                return fail(file, lineNo, "text needs a colour, a size, b or -, a box, l, c or r and the words");
            QString words = rest.section(u' ', 8);
            words.replace(QLatin1String("\\n"), QLatin1String("\n"));
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(size);
            font.setBold(a[2] == QLatin1String("b"));
            p.setFont(font);
            p.setPen(ink);
            const int flags = Qt::TextWordWrap | Qt::AlignVCenter
                              | (align == QLatin1String("c") ? Qt::AlignHCenter
                                                             : align == QLatin1String("r") ? Qt::AlignRight : Qt::AlignLeft);
            p.drawText(QRectF(x, y, w, h), flags, words);
            continue;
        }
        if (word != QLatin1String("fill") && word != QLatin1String("stroke"))
            return fail(file, lineNo, "unknown command " + word);
        const QColor colour = parseColour(rest.section(u' ', 0, 0));
        if (!colour.isValid())
            return fail(file, lineNo, "bad colour");
        rest = rest.section(u' ', 1).trimmed();
        double width = 0;
        if (word == QLatin1String("stroke")) {
            bool ok = false;
            width = rest.section(u' ', 0, 0).toDouble(&ok);
            if (!ok || width <= 0)
                return fail(file, lineNo, "bad stroke width");
            rest = rest.section(u' ', 1).trimmed();
        }
        TPathDataEx path;
        if (!path.SetData(rest) || path.Count() == 0)
            return fail(file, lineNo, "bad path");
        QPainterPath pp = path.ToPainterPath();
        pp.setFillRule(Qt::WindingFill);
        if (word == QLatin1String("fill")) {
            p.fillPath(pp, colour);
        } else {
            p.strokePath(pp, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    if (frame < 0)
        return fail(file, lineNo, "no sheet line");
    p.end();
    return true;
}

bool drawSvg(const QString& file, Sheet& sheet)
{
#ifdef LUMORA_PICDRAW_SVG
    QSvgRenderer svg(file);
    const QSize size = svg.defaultSize();
    if (!svg.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > 4096 || size.height() > 4096)
        return fail(file, 0, "not a drawable SVG picture with a width and height");
    sheet.fw = size.width();
    sheet.fh = size.height();
    sheet.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    sheet.image.fill(Qt::transparent);
    QPainter p(&sheet.image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return true;
#else
    return fail(file, 0, "this painter was built without SVG support");
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        err() << "usage: lumora_picdraw <source.pic|source.svg> <output.dex>" << Qt::endl;
        return 2;
    }
    Sheet sheet;
    const bool svg = args[0].endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (!(svg ? drawSvg(args[0], sheet) : draw(args[0], sheet)))
        return 1;
    TDibObject dib(true);
    dib.AssignBitmap(sheet.image);
    if (sheet.frames > 1) {
        const int cols = sheet.columns > 0 ? sheet.columns : sheet.frames;
        dib.SetFrameDimension(sheet.fw, sheet.fh);
        for (int i = 0; i < sheet.frames; ++i)
            dib.AddFrameInfo(QPoint((i % cols) * sheet.fw, (i / cols) * sheet.fh), QPoint(0, 0),
                             QSize(sheet.fw, sheet.fh), QSize(sheet.fw, sheet.fh), QStringLiteral("frame_%1").arg(i));
    }
    if (!dib.SaveToDexFile(args[1], 100)) {
        err() << "picdraw: cannot write " << args[1] << Qt::endl;
        return 1;
    }
    return 0;
}
