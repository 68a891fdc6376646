// lumora_symbolbuild: builds the equation editor's glyph table from its readable source, with
// the table engine's own writers.
//
//   lumora_symbolbuild --source symbols.txt --table OUT.odf --archive OUT.oda --font FONT...
//
// Each source line is "number | bullet | source | description"; numbers run from 1 without a
// gap (record n is glyph n). A source "U+XXXX" takes the character's outline from the first
// font (in the order given) that has it, at 200 units per em with the baseline 201 units
// below the top; "path ..." is an outline in path-data text, checked by the path reader.
// Every record gets "Data" (the outline as NUL-terminated 8-bit path text), "Height" 245,
// "Baseline" 201 and "Bullet". Exit status 0 on success, 1 on a bad source or a character no
// font has, 2 on a file that could not be written.

#include "base/path/vector_path.h"
#include "database/odf_file.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lumora::database;

namespace {

constexpr double kUnitsPerEm = 200;
constexpr double kHeight = 245;
// Added to the y of each font point and also stored in every record, so outline and "Baseline"
// field stay in step. A "path ..." source gets no such shift and must already be drawn with y
// counted down from the glyph's top.
constexpr double kBaseline = 201;

// Exits without unwinding: destructors of main's locals do not run. Callers rely on it never
// returning and carry on without a return of their own.
[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_symbolbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

// The value passes through float first, so the formatter sees only what single precision can hold.
QString number(double v) { return lumora::base::FormatPathNumber(double(float(v))); }

// The outline of a font glyph as path text: figures closed, curves as cubics.
QString pathText(const QPainterPath& p)
{
    QString out;
    bool open = false;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        // Qt gives glyph outlines with the baseline at y 0 and y growing downwards, so points
        // above the baseline are negative: y -150 becomes 51.
        auto pt = [&](const QPainterPath::Element& x) { return number(x.x) + QLatin1Char(',') + number(x.y + kBaseline); };
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A move starts the next figure, so the one before it is closed here; the last figure
            // has no move after it and is closed after the loop.
            if (open)
                out += QStringLiteral("Z ");
            out += QStringLiteral("M") + pt(e) + QLatin1Char(' ');
            open = true;
            break;
        case QPainterPath::LineToElement: out += QStringLiteral("L") + pt(e) + QLatin1Char(' '); break;
        case QPainterPath::CurveToElement:
            // Qt keeps a cubic as this element followed by two data elements, the second control
            // point and the end point. A curve cut short gives an empty text, which main treats as
            // a font without the glyph.
            if (i + 2 >= p.elementCount())
                return {};
            out += QStringLiteral("C") + pt(e) + QLatin1Char(' ') + pt(p.elementAt(i + 1)) + QLatin1Char(' ')
                + pt(p.elementAt(i + 2)) + QLatin1Char(' ');
            // With the loop's own step this passes both data elements, already written above.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    if (open)
        out += QStringLiteral("Z ");
    return out;
}

// One checked source line; data holds path text whichever form the source had, and the description
// is not kept.
struct Record {
    int number = 0;
    bool bullet = false;
    QString data;
};

} // namespace

// The whole source is read and checked before an output file is touched, so a bad line leaves an
// earlier table and archive as they were.
int main(int argc, char** argv)
{
    // Glyph outlines need the font machinery of the GUI module, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString source, table, archive;
    QStringList fontFiles;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Moves the loop's index on, so a value is never read as an option itself. A repeated
        // option replaces the earlier value, except --font, which collects them in order.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                fail(1, QStringLiteral("%1 needs a value").arg(args[i]));
            return args[++i];
        };
        if (args[i] == QLatin1String("--source")) source = value();
        else if (args[i] == QLatin1String("--table")) table = value();
        else if (args[i] == QLatin1String("--archive")) archive = value();
        else if (args[i] == QLatin1String("--font")) fontFiles << value();
        else fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
    }
    if (source.isEmpty() || table.isEmpty() || archive.isEmpty() || fontFiles.isEmpty())
        fail(1, QStringLiteral("usage: lumora_symbolbuild --source FILE --table OUT.odf --archive OUT.oda --font FONT..."));

    std::vector<QRawFont> fonts;
    for (const QString& f : fontFiles) {
        // The size is in pixels per em, so outlines come out in the table's units and need no
        // scaling later.
        QRawFont raw(f, kUnitsPerEm);
        if (!raw.isValid())
            fail(1, QStringLiteral("the font %1 cannot be read (is its package installed? see scripts/setup.sh)").arg(f));
        fonts.push_back(raw);
    }

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(source));
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    std::vector<Record> records;
    for (qsizetype ln = 0; ln < lines.size(); ++ln) {
        // Trimming also drops the carriage return of a CRLF line end.
        const QString line = lines[ln].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        auto bad = [&](const QString& why) { fail(1, QStringLiteral("%1:%2: %3").arg(source).arg(ln + 1).arg(why)); };
        // A "|" inside the description makes a fifth part and is refused too.
        if (parts.size() != 4)
            bad(QStringLiteral("expected number | bullet | source | description"));
        Record r;
        bool ok = false;
        r.number = parts[0].trimmed().toInt(&ok);
        // After 4 records only number 5 passes; a repeated 4 or a skipped 6 stops the build.
        // Records are appended in this order, which makes record n glyph n.
        if (!ok || r.number != int(records.size()) + 1)
            bad(QStringLiteral("glyph numbers run from 1 without a gap"));
        const QString bullet = parts[1].trimmed();
        if (bullet != QLatin1String("0") && bullet != QLatin1String("1"))
            bad(QStringLiteral("bullet is 0 or 1"));
        r.bullet = bullet == QLatin1String("1");
        const QString src = parts[2].trimmed();
        if (src.startsWith(QLatin1String("path "))) {
            // The closing space matches pathText, which ends each command with one.
            r.data = src.mid(5).trimmed() + QLatin1Char(' ');
            // Parsed only as a check; the text itself is stored, not the points.
            const auto points = lumora::base::ParsePathText(r.data);
            if (!points || points->empty())
                bad(QStringLiteral("the path does not parse"));
        } else if (src.startsWith(QLatin1String("U+"))) {
            const uint code = src.mid(2).toUInt(&ok, 16);
            if (!ok || code == 0 || code > 0x10FFFF)
                bad(QStringLiteral("bad character code"));
            // A character above U+FFFF becomes two QChars here, yet still has to map to a single
            // glyph below.
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            for (const QRawFont& f : fonts) {
                if (!f.supportsCharacter(code))
                    continue;
                const QList<quint32> glyphs = f.glyphIndexesForString(text);
                // Glyph 0 is the font's "missing character" shape, so it counts as not found.
                if (glyphs.size() != 1 || glyphs[0] == 0)
                    continue;
                r.data = pathText(f.pathForGlyph(glyphs[0]));
                // A glyph without an outline, such as a space, gives empty text, and the next font
                // is tried.
                if (!r.data.isEmpty())
                    break;
            }
            if (r.data.isEmpty())
                bad(QStringLiteral("no font given has %1").arg(src));
        } else {
            bad(QStringLiteral("the source is U+XXXX or path ..."));
        }
        // ASCII text turns into exactly one byte a character in toLatin1 below.
        for (QChar ch : r.data)
            if (ch.unicode() > 127)
                bad(QStringLiteral("path text is ASCII"));
        records.push_back(r);
    }
    if (records.empty())
        fail(1, QStringLiteral("%1 holds no glyph").arg(source));

    auto structure = std::make_unique<TODFStructure>();
    if (!structure->Add(ftMemo, QStringLiteral("Data")) || !structure->Add(ftReal48, QStringLiteral("Height"))
        || !structure->Add(ftReal48, QStringLiteral("Baseline")) || !structure->Add(ftBoolean, QStringLiteral("Bullet")))
        fail(2, QStringLiteral("the table structure cannot be made"));
    structure->UpdatePosition();
    // Only the last suffix is replaced: "out/a.b.odf" gives "out/a.b.odm".
    const QString memoPath = QFileInfo(table).path() + QLatin1Char('/') + QFileInfo(table).completeBaseName() + QStringLiteral(".odm");
    QFile::remove(table);
    QFile::remove(memoPath);
    {
        // The enclosing block destroys this object before the same path is opened again for the
        // archive.
        TODFFile t(table, std::move(structure));
        if (t.odfState != 0)
            fail(2, QStringLiteral("cannot create %1: %2").arg(table, t.LastError()));
        for (const Record& r : records) {
            if (!t.AppendBlank())
                fail(2, QStringLiteral("cannot write %1: %2").arg(table, t.LastError()));
            QByteArray bytes = r.data.toLatin1();
            // The terminator counts in the array's size, so 10 characters of path make a memo of
            // 11 bytes.
            bytes.append('\0');
            if (t.SaveToMemo(QStringLiteral("Data"), bytes, mkText) != 0)
                fail(2, QStringLiteral("cannot write the outline of glyph %1").arg(r.number));
            t.setFr(QStringLiteral("Height"), kHeight);
            t.setFr(QStringLiteral("Baseline"), kBaseline);
            t.setFlog(QStringLiteral("Bullet"), r.bullet);
        }
        // Flushed explicitly so that a failed write is reported with status 2.
        if (!t.Flush())
            fail(2, QStringLiteral("cannot write %1: %2").arg(table, t.LastError()));
    }
    TODFFile t(table, kOdfReadWrite);
    if (t.odfState != 0)
        fail(2, QStringLiteral("cannot reopen %1").arg(table));
    // The archive is written under a temporary name, so a failure while writing it leaves an
    // earlier archive in place.
    const QString temp = archive + QStringLiteral(".part");
    QFile::remove(temp);
    if (!t.CreateArchive(temp))
        fail(2, QStringLiteral("cannot write the archive %1").arg(temp));
    // QFile::rename does not replace an existing file, so the old archive has to go first.
    QFile::remove(archive);
    if (!QFile::rename(temp, archive))
        fail(2, QStringLiteral("cannot move the archive to %1").arg(archive));
    std::printf("%s: %zu glyphs\n", QFileInfo(archive).fileName().toUtf8().constData(), records.size());
    return 0;
}
