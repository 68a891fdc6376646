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
// A measurement source is a table in the form of tools/tracker_table.h (its title is the list
// entry).
// With --pictures each drawn table is also written there as PNG, to look at.
// Anything that does not fit stops the build naming file and line: nothing is written half.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "database/odf_file.h"
#include "database/odf_format.h"
#include "../tracker_table.h"

#include "base/core/general_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace lumora::database;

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

lumora::tools::TrackerTable readMeasure(const QString& path)
{
    lumora::tools::TrackerTable m;
    QString error;
    if (!lumora::tools::ParseTrackerTable(readLines(path), 1, m, error))
        fail(1, QStringLiteral("%1: %2").arg(path, error));
    return m;
}

QByteArray measureBlock(const lumora::tools::TrackerTable& m, const QString& picturePath)
{
    QString error;
    const QByteArray block = lumora::tools::DrawTrackerTable(m, picturePath, error);
    if (block.isEmpty())
        fail(2, error);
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
    std::vector<lumora::tools::TrackerTable> tables;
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
