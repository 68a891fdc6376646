// lumora_tablebuild: builds a table (and, when asked, its read-only archive) from a readable
// CSV source, with the table engine's own writers.
//
//   lumora_tablebuild --csv SOURCE.csv --table OUT.odf [--index FIELD] [--archive OUT.oda]
//
// The CSV is UTF-8, comma-separated, with double quotes around cells that hold commas,
// quotes ("" inside) or line breaks. Its first row declares the fields, one per column, as
// NAME:TYPE[:LENGTH[:DECIMALS]] with these types:
//   S 8-bit text (LENGTH bytes)      U UTF-16 text (LENGTH characters)   C character
//   B byte   W word   I small integer   L long integer   R 6-byte real   D double
//   T truth value (true/false, 1/0)     A date (YYYY-MM-DD, empty for none)
//   M memo holding UTF-16 text (kind 7); an empty cell stores no memo
// Every later row is one record. A value that does not fit its field (a text too long, a
// character the 8-bit code page lacks, a number out of range, an impossible date) stops the
// build with the row and column named: nothing is cut or changed silently.
//
// With --index the records are ordered by FIELD (an index built beside the table, ASCII case
// ignored, Vietnamese order for UTF-16 fields); the archive then holds them in that order.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "database/odf_file.h"

#include "base/core/general_types.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace lumora::database;

namespace {

struct Options {
    QString csv, table, archive, index;
};

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_tablebuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

// RFC 4180 cells: quoted cells may hold commas, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString& text, const QString& source)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, cellStarted = false;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) ++line;
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == QLatin1Char('\r')) {
            // part of a line end
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            cell.clear();
            cellStarted = false;
            if (!(row.size() == 1 && row[0].isEmpty())) rows << row;
            row.clear();
            ++line;
        } else if (c == QLatin1Char('"')) {
            fail(1, QStringLiteral("%1:%2: a quote inside an unquoted cell").arg(source).arg(line));
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) fail(1, QStringLiteral("%1: a quoted cell is not closed").arg(source));
    if (cellStarted || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

struct Column {
    QString name;
    std::uint8_t type = 0;
    int length = 0;
    int decimals = 0;
};

std::uint8_t typeOf(const QString& letter)
{
    static const QString letters = QStringLiteral("SUCBWILRDTAM");
    static const std::uint8_t types[] = {ftString, ftWideString, ftChar, ftByte, ftWord, ftSmallInt,
                                         ftLongInt, ftReal48, ftDouble, ftBoolean, ftDate, ftMemo};
    const qsizetype i = letter.size() == 1 ? letters.indexOf(letter.toUpper()) : -1;
    return i < 0 ? 0xFF : types[i];
}

Column parseColumn(const QString& columnText, const QString& source, int col)
{
    const QStringList parts = columnText.trimmed().split(QLatin1Char(':'));
    Column c;
    auto bad = [&](const char* why) {
        fail(1, QStringLiteral("%1: column %2 (\"%3\"): %4").arg(source).arg(col).arg(columnText).arg(QLatin1String(why)));
    };
    if (parts.size() < 2 || parts.size() > 4) bad("expected NAME:TYPE[:LENGTH[:DECIMALS]]");
    c.name = parts[0].trimmed();
    if (c.name.isEmpty() || c.name.size() > 10) bad("a field name has 1 to 10 characters");
    for (QChar ch : c.name)
        if (ch.unicode() > 127 || !(ch.isLetterOrNumber() || ch == QLatin1Char('_'))) bad("field names are ASCII letters, digits and _");
    c.type = typeOf(parts[1].trimmed());
    if (c.type == 0xFF) bad("unknown type");
    if (parts.size() >= 3) {
        bool ok = false;
        c.length = parts[2].toInt(&ok);
        if (!ok) bad("the length is not a number");
    }
    if (parts.size() == 4) {
        bool ok = false;
        c.decimals = parts[3].toInt(&ok);
        if (!ok || c.decimals < 0 || c.decimals > 18) bad("bad decimals");
    }
    if (c.type == ftString && (c.length < 1 || c.length > 255)) bad("an 8-bit text field holds 1 to 255 bytes");
    if (c.type == ftWideString && (c.length < 1 || c.length > 126)) bad("a UTF-16 field holds 1 to 126 characters");
    return c;
}

bool parseLong(const QString& s, qint64 lo, qint64 hi, qint64& out)
{
    bool ok = false;
    const qint64 v = s.trimmed().toLongLong(&ok);
    if (!ok || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Stores one cell; an error text when it does not fit.
QString store(TODFFile& t, const Column& c, const QString& cell)
{
    TStructItem* item = t.GetStructOfName(c.name);
    qint64 n = 0;
    switch (c.type) {
    case ftString: {
        for (QChar ch : cell)
            if (lumora::base::AnsiByteToChar(lumora::base::CharToAnsiByte(ch)) != ch || ch.unicode() == 0)
                return QStringLiteral("the character %1 has no 8-bit code (use a U field)").arg(ch);
        const QByteArray bytes = lumora::base::EncodeAnsi(cell);
        if (bytes.size() > c.length) return QStringLiteral("longer than %1 bytes").arg(c.length);
        item->setFs(bytes);
        return {};
    }
    case ftWideString:
        if (cell.size() > c.length) return QStringLiteral("longer than %1 characters").arg(c.length);
        item->setFu(cell);
        return {};
    case ftChar: {
        if (cell.size() > 1) return QStringLiteral("a character field holds one character");
        if (cell.isEmpty()) {
            item->setFc(0);
            return {};
        }
        const QChar ch = cell[0];
        if (lumora::base::AnsiByteToChar(lumora::base::CharToAnsiByte(ch)) != ch) return QStringLiteral("no 8-bit code");
        item->setFc(lumora::base::CharToAnsiByte(ch));
        return {};
    }
    case ftByte:
        if (!parseLong(cell, 0, 255, n)) return QStringLiteral("not a byte (0..255)");
        item->setFb(std::uint8_t(n));
        return {};
    case ftWord:
        if (!parseLong(cell, 0, 65535, n)) return QStringLiteral("not a word (0..65535)");
        item->setFw(std::uint16_t(n));
        return {};
    case ftSmallInt:
        if (!parseLong(cell, -32768, 32767, n)) return QStringLiteral("not a small integer");
        item->setFi(std::int16_t(n));
        return {};
    case ftLongInt:
        if (!parseLong(cell, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n))
            return QStringLiteral("not a long integer");
        item->setFl(std::int32_t(n));
        return {};
    case ftReal48:
    case ftDouble: {
        bool ok = false;
        const double v = cell.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return QStringLiteral("not a number");
        if (c.type == ftDouble) item->setFe(v);
        else if (!item->setFr(v)) return QStringLiteral("too large for a 6-byte real");
        return {};
    }
    case ftBoolean: {
        const QString v = cell.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1")) item->setFlog(true);
        else if (v == QLatin1String("false") || v == QLatin1String("0") || v.isEmpty()) item->setFlog(false);
        else return QStringLiteral("not a truth value");
        return {};
    }
    case ftDate: {
        if (cell.trimmed().isEmpty()) {
            item->setFd(TODFDate{});
            return {};
        }
        const QDate d = QDate::fromString(cell.trimmed(), Qt::ISODate);
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) return QStringLiteral("not a date (YYYY-MM-DD)");
        item->setFd(TODFDate{std::uint16_t(d.year()), std::uint8_t(d.month()), std::uint8_t(d.day())});
        return {};
    }
    case ftMemo:
        if (cell.isEmpty()) return {};
        if (t.SaveToMemo(c.name, Utf16TextBytes(cell), mkUnicode) != 0) return QStringLiteral("the memo could not be written");
        return {};
    default:
        return QStringLiteral("unsupported type");
    }
}

Options parseArgs(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) fail(1, QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--csv")) o.csv = value();
        else if (a == QLatin1String("--table")) o.table = value();
        else if (a == QLatin1String("--archive")) o.archive = value();
        else if (a == QLatin1String("--index")) o.index = value();
        else fail(1, QStringLiteral("unknown argument %1").arg(a));
    }
    if (o.csv.isEmpty() || o.table.isEmpty())
        fail(1, QStringLiteral("usage: lumora_tablebuild --csv SOURCE.csv --table OUT.odf [--index FIELD] [--archive OUT.oda]"));
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parseArgs(app.arguments());

    QFile in(o.csv);
    if (!in.open(QIODevice::ReadOnly)) fail(1, QStringLiteral("cannot read %1").arg(o.csv));
    QByteArray raw = in.readAll();
    if (raw.startsWith("\xEF\xBB\xBF")) raw.remove(0, 3);
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() != raw) fail(1, QStringLiteral("%1 is not UTF-8").arg(o.csv));
    const QList<QStringList> rows = parseCsv(text, o.csv);
    if (rows.isEmpty()) fail(1, QStringLiteral("%1 has no header row").arg(o.csv));

    std::vector<Column> columns;
    auto structure = std::make_unique<TODFStructure>();
    for (int i = 0; i < rows[0].size(); ++i) {
        const Column c = parseColumn(rows[0][i], o.csv, i + 1);
        for (const Column& other : columns)
            if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                fail(1, QStringLiteral("%1: the field %2 is declared twice").arg(o.csv, c.name));
        // A UTF-16 field keeps room for its terminator.
        const int len = c.type == ftWideString ? c.length + 1 : c.length;
        if (!structure->Add(c.type, c.name, len, c.decimals))
            fail(1, QStringLiteral("%1: the field %2 cannot be made").arg(o.csv, c.name));
        columns.push_back(c);
    }
    structure->UpdatePosition();
    if (!o.index.isEmpty() && !structure->GetStructOfName(o.index))
        fail(1, QStringLiteral("there is no field %1 to order by").arg(o.index));

    // Build under the final names; a failed build removes what it made.
    const QString memoPath = QFileInfo(o.table).path() + QLatin1Char('/') + QFileInfo(o.table).completeBaseName() + QStringLiteral(".odm");
    auto cleanUp = [&] {
        QFile::remove(o.table);
        QFile::remove(memoPath);
    };
    {
        TODFFile t(o.table, std::move(structure));
        if (t.odfState != 0) fail(2, QStringLiteral("cannot create %1: %2").arg(o.table, t.LastError()));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList& row = rows[r];
            if (row.size() != qsizetype(columns.size())) {
                cleanUp();
                fail(1, QStringLiteral("%1: row %2 has %3 cells, the header %4").arg(o.csv).arg(r + 1).arg(row.size()).arg(columns.size()));
            }
            if (!t.AppendBlank()) {
                cleanUp();
                fail(2, QStringLiteral("cannot write %1: %2").arg(o.table, t.LastError()));
            }
            for (size_t c = 0; c < columns.size(); ++c) {
                const QString why = store(t, columns[c], row[qsizetype(c)]);
                if (!why.isEmpty()) {
                    cleanUp();
                    fail(1, QStringLiteral("%1: row %2, column %3 (%4): %5")
                                .arg(o.csv).arg(r + 1).arg(c + 1).arg(columns[c].name, why));
                }
            }
        }
        if (!t.Flush()) {
            cleanUp();
            fail(2, QStringLiteral("cannot write %1: %2").arg(o.table, t.LastError()));
        }
    }
    TODFFile t(o.table, kOdfReadWrite);
    if (t.odfState != 0) fail(2, QStringLiteral("cannot reopen %1").arg(o.table));
    if (!o.index.isEmpty()) {
        const TStructItem* key = t.GetStructOfName(o.index);
        const TIndexOptions options = key->FieldType() == ftWideString ? TIndexOptions(idxo_Advanced) : 0;
        const QString indexPath = QFileInfo(o.table).path() + QLatin1Char('/') + QFileInfo(o.table).completeBaseName() + QStringLiteral(".idx");
        if (t.IndexOn(o.index, indexPath, options) != 0) fail(2, QStringLiteral("cannot write the index %1").arg(indexPath));
    }
    if (!o.archive.isEmpty() && !t.CreateArchive(o.archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(o.archive));
    std::printf("%s: %u records%s\n", QFileInfo(o.table).fileName().toUtf8().constData(), t.Reccount(),
                o.archive.isEmpty() ? "" : ", archived");
    return 0;
}
