// lumora_grammarbuild: builds the grammar course's unit table and article index from readable
// sources, with the document model's and the table engine's own writers.
//
//   lumora_grammarbuild --source DIR --work DIR --out DIR [--exercises DIR]
//
// DIR/formats.txt holds the "#font" and "#para" lines every unit document shares. Each
// DIR/units/*.txt is one unit: "@unit N" (1 to 255) and "@title TITLE" (8-bit text), then the
// document in the form of tools/document_source.h; its sections start with the anchors
// "<obj A>", "<obj B>" ... in that order and its links carry a unit code ("<link 7b>"). A line
// that starts with "@vi " is a translation: the unit's "Content" document holds it, its
// "Brief" document (the same unit without translations) does not.
// DIR/index.txt is the article index: "[ARTICLE]" starts an article, every other line is an
// entry "ENTRY|CODE" with CODE a unit number and an optional capital letter naming its section.
//
// Out: Grammars.oda ("UnitNum" byte, "Unit" 8-bit text, "Content" and "Brief" document memos;
// one record a unit, in unit order) and GramSeek.oda ("Article" 8-bit text, "Items" 8-bit
// memo of the entry lines joined by CR LF). A unit number given twice, a link or an entry that
// names no unit or no section of it, or a text that does not fit its field stops the build
// naming file and line.
// DIR/menu.txt is the contents menu: "[GROUP]" starts a group, the unit numbers below it
// (separated by spaces) make its submenu. Out: GramMenu.oda, one "Menu" memo a record, a
// tracker block drawn with tools/tracker_table.h: record 1 the groups (the item of group n
// carries n), record n + 1 the submenu of group n (each item carries the unit's record number
// in Grammars.oda). Every unit is in exactly one group.
// With --exercises, also GramExer.oda ("ID" 8-bit text, "Content" memo: one stored exercise
// record) from the records NNNx.exr of that folder (lumora_exercisebuild makes them), in name
// order: NNN is the unit's number in three digits, x a letter; a unit has at most six. Exit status 0 on success, 1 on a bad source, 2 on a file that could not
// be read or written.

#include "../document_source.h"
#include "../build_steps.h"
#include "../tracker_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace lumora::database;

namespace {

constexpr std::uint16_t kDocumentMemo = 10;
constexpr int kTitleBytes = 100;
constexpr int kArticleBytes = 60;

using lumora::tools::Fail;
using lumora::tools::Fits8Bit;
using lumora::tools::ReadSourceLines;

// A source of sections, as the article index and the contents menu are written: "[NAME]" starts
// a section, every other line (trimmed) belongs to the last one, blank lines and "##" comments
// are skipped. `where` names the file and line for messages; a line before the first section
// stops the build with `orphan`.
struct SourceLine {
    QString text;
    QString where;
};
struct Section {
    QString name;
    QString where;
    std::vector<SourceLine> lines;
};

std::vector<Section> readSections(const QString& path, const QString& orphan)
{
    std::vector<Section> sections;
    const QStringList lines = ReadSourceLines(path);
    const QString file = QFileInfo(path).fileName();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2").arg(file).arg(i + 1);
        if (l.isEmpty() || l.startsWith(QLatin1String("##")))
            continue;
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            sections.push_back({l.mid(1, l.size() - 2).trimmed(), where, {}});
            continue;
        }
        if (sections.empty())
            Fail(1, QStringLiteral("%1: %2").arg(where, orphan));
        sections.back().lines.push_back({l, where});
    }
    return sections;
}

struct Reference {
    int unit;
    QChar section; // null: the top of the unit
    QString where;
};

struct Unit {
    int number = 0;
    QString title;
    QString file;
    int bodyLine = 0; // the source line of the first body line
    QStringList body;
    QString sections; // the anchors' letters in order
};

// A unit code: digits and an optional letter (capital only when lowerAllowed is false).
bool parseCode(const QString& code, bool lowerAllowed, int& unit, QChar& section)
{
    static const QRegularExpression upper(QStringLiteral("^([0-9]{1,3})([A-Z]?)$"));
    static const QRegularExpression any(QStringLiteral("^([0-9]{1,3})([A-Za-z]?)$"));
    const auto m = (lowerAllowed ? any : upper).match(code);
    if (!m.hasMatch())
        return false;
    unit = m.captured(1).toInt();
    section = m.captured(2).isEmpty() ? QChar() : m.captured(2).at(0).toUpper();
    return unit >= 1 && unit <= 255;
}

Unit readUnit(const QString& path, std::vector<Reference>& refs)
{
    Unit u;
    u.file = QFileInfo(path).fileName();
    const QStringList lines = ReadSourceLines(path);
    static const QRegularExpression anchor(QStringLiteral("<obj ([^<>]+)>"));
    static const QRegularExpression link(QStringLiteral("<link ([^<>]+)>"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        const QString where = QStringLiteral("%1:%2").arg(u.file).arg(i + 1);
        if (u.bodyLine == 0) {
            if (l.startsWith(QLatin1String("##")) || l.trimmed().isEmpty())
                continue;
            if (l.startsWith(QLatin1String("@unit "))) {
                bool ok = false;
                u.number = l.mid(6).trimmed().toInt(&ok);
                if (!ok || u.number < 1 || u.number > 255)
                    Fail(1, QStringLiteral("%1: a unit number is 1 to 255").arg(where));
                continue;
            }
            if (l.startsWith(QLatin1String("@title "))) {
                u.title = l.mid(7).trimmed();
                if (!Fits8Bit(u.title, kTitleBytes))
                    Fail(1, QStringLiteral("%1: the title must be 1 to %2 8-bit characters").arg(where).arg(kTitleBytes));
                continue;
            }
            if (u.number == 0 || u.title.isEmpty())
                Fail(1, QStringLiteral("%1: \"@unit N\" and \"@title TITLE\" come first").arg(where));
            u.bodyLine = int(i + 1);
        }
        u.body.append(l);
        for (auto m = anchor.globalMatch(l); m.hasNext();) {
            const QString id = m.next().captured(1);
            const QChar expected(char16_t(u'A' + u.sections.size()));
            if (id != QString(expected))
                Fail(1, QStringLiteral("%1: the next section is \"%2\", not \"%3\"").arg(where, QString(expected), id));
            u.sections += expected;
        }
        for (auto m = link.globalMatch(l); m.hasNext();) {
            Reference r{0, QChar(), where};
            if (!parseCode(m.next().captured(1), true, r.unit, r.section))
                Fail(1, QStringLiteral("%1: a link carries a unit number and an optional letter").arg(where));
            refs.push_back(r);
        }
    }
    if (u.bodyLine == 0)
        Fail(1, QStringLiteral("%1: a unit without text").arg(u.file));
    return u;
}

// The unit's document with or without its translations.
QByteArray unitMemo(const Unit& u, const QStringList& formats, bool translations)
{
    QStringList lines = formats;
    for (const QString& l : u.body) {
        if (!l.startsWith(QLatin1String("@vi ")))
            lines.append(l);
        else
            lines.append(translations ? l.mid(4) : QStringLiteral("## translation"));
    }
    QString error;
    // Numbered so that the unit's own lines keep their numbers in messages.
    const QByteArray block = lumora::tools::BuildDocumentBlock(lines, u.bodyLine - int(formats.size()), error);
    if (block.isEmpty())
        Fail(1, QStringLiteral("%1: %2").arg(u.file, error));
    const QByteArray packed = lumora::base::CompressBuffer(block);
    if (packed.isEmpty())
        Fail(2, QStringLiteral("%1: the document does not compress").arg(u.file));
    return packed;
}

void checkReference(const Reference& r, const std::map<int, Unit>& units)
{
    const auto u = units.find(r.unit);
    if (u == units.end())
        Fail(1, QStringLiteral("%1: there is no unit %2").arg(r.where).arg(r.unit));
    if (!r.section.isNull() && !u->second.sections.contains(r.section))
        Fail(1, QStringLiteral("%1: unit %2 has no section %3").arg(r.where).arg(r.unit).arg(r.section));
}

void finish(TODFFile& t, const QString& archive)
{
    if (!t.Flush())
        Fail(2, QStringLiteral("cannot write %1: %2").arg(t.FileName(), t.LastError()));
    if (!t.CreateArchive(archive))
        Fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records\n", QFileInfo(archive).fileName().toUtf8().constData(), t.Reccount());
}

void buildUnits(const std::map<int, Unit>& units, const QStringList& formats, const QString& work, const QString& out)
{
    // Every document is made first, so a bad source leaves no half-built table behind.
    std::vector<std::pair<QByteArray, QByteArray>> memos;
    for (const auto& [number, u] : units)
        memos.emplace_back(unitMemo(u, formats, true), unitMemo(u, formats, false));
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftByte, QStringLiteral("UnitNum"), 1);
    s->Add(ftString, QStringLiteral("Unit"), kTitleBytes);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->Add(ftMemo, QStringLiteral("Brief"), 10);
    auto t = lumora::tools::FreshTable(work + QStringLiteral("/Grammars.odf"), std::move(s));
    std::size_t i = 0;
    for (const auto& [number, u] : units) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFb(QStringLiteral("UnitNum"), std::uint8_t(number));
        t->setFs(QStringLiteral("Unit"), lumora::base::EncodeAnsi(u.title));
        if (t->SaveToMemo(QStringLiteral("Content"), memos[i].first, kDocumentMemo) != 0
            || t->SaveToMemo(QStringLiteral("Brief"), memos[i].second, kDocumentMemo) != 0)
            Fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
        ++i;
    }
    finish(*t, out + QStringLiteral("/Grammars.oda"));
}

void buildIndex(const QString& path, const std::map<int, Unit>& units, const QString& work, const QString& out)
{
    struct Article {
        QString name;
        QStringList entries;
    };
    std::vector<Article> articles;
    const QString file = QFileInfo(path).fileName();
    for (const Section& section : readSections(path, QStringLiteral("an entry before the first article"))) {
        if (!Fits8Bit(section.name, kArticleBytes))
            Fail(1, QStringLiteral("%1: an article name is 1 to %2 8-bit characters").arg(section.where).arg(kArticleBytes));
        Article& article = articles.emplace_back(Article{section.name, {}});
        for (const SourceLine& line : section.lines) {
            const QStringList parts = line.text.split(u'|');
            Reference r{0, QChar(), line.where};
            if (parts.size() != 2 || parts[0].trimmed().isEmpty() || !parseCode(parts[1].trimmed(), false, r.unit, r.section))
                Fail(1, QStringLiteral("%1: an entry is \"ENTRY|CODE\" with a unit number and an optional capital letter").arg(line.where));
            checkReference(r, units);
            const QString entry = parts[0].trimmed() + u'|' + parts[1].trimmed();
            if (!Fits8Bit(entry, 255))
                Fail(1, QStringLiteral("%1: the entry must be 8-bit text").arg(line.where));
            article.entries.append(entry);
        }
    }
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Article"), kArticleBytes);
    s->Add(ftMemo, QStringLiteral("Items"), 10);
    auto t = lumora::tools::FreshTable(work + QStringLiteral("/GramSeek.odf"), std::move(s));
    for (const Article& a : articles) {
        if (a.entries.isEmpty())
            Fail(1, QStringLiteral("%1: the article \"%2\" has no entry").arg(file, a.name));
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFs(QStringLiteral("Article"), lumora::base::EncodeAnsi(a.name));
        if (t->SaveToMemo(QStringLiteral("Items"), lumora::base::EncodeAnsi(a.entries.join(QStringLiteral("\r\n"))), mkText) != 0)
            Fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
    }
    finish(*t, out + QStringLiteral("/GramSeek.oda"));
}

void buildMenu(const QString& path, const std::map<int, Unit>& units, const QString& work, const QString& out)
{
    using lumora::tools::TrackerMenuEntry;
    std::map<int, int> records; // unit number -> its record in Grammars.oda (written in unit order)
    for (const auto& [number, u] : units)
        records[number] = int(records.size()) + 1;
    std::vector<TrackerMenuEntry> groups;
    std::vector<std::vector<TrackerMenuEntry>> submenus;
    std::map<int, QString> placed;
    const QString file = QFileInfo(path).fileName();
    for (const Section& section : readSections(path, QStringLiteral("units before the first group"))) {
        groups.push_back({section.name, QString::number(groups.size() + 1)});
        std::vector<TrackerMenuEntry>& submenu = submenus.emplace_back();
        for (const SourceLine& line : section.lines)
            for (const QString& n : line.text.split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                const int unit = n.toInt(&ok);
                if (!ok || !units.count(unit))
                    Fail(1, QStringLiteral("%1: there is no unit %2").arg(line.where, n));
                if (placed.count(unit))
                    Fail(1, QStringLiteral("%1: unit %2 is also in %3").arg(line.where).arg(unit).arg(placed[unit]));
                placed[unit] = line.where;
                submenu.push_back({QStringLiteral("%1. %2").arg(unit).arg(units.at(unit).title),
                                   QString::number(records[unit])});
            }
    }
    for (const auto& [number, u] : units)
        if (!placed.count(number))
            Fail(1, QStringLiteral("%1: unit %2 is in no group").arg(file).arg(number));
    std::vector<QByteArray> blocks;
    QString error;
    blocks.push_back(lumora::tools::DrawTrackerMenu(QString(), groups, error));
    for (std::size_t g = 0; g < submenus.size() && !blocks.back().isEmpty(); ++g) {
        if (submenus[g].empty())
            Fail(1, QStringLiteral("%1: the group \"%2\" has no unit").arg(file, groups[g].label));
        blocks.push_back(lumora::tools::DrawTrackerMenu(groups[g].label, submenus[g], error));
    }
    if (blocks.back().isEmpty())
        Fail(1, QStringLiteral("%1: %2").arg(file, error));
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftMemo, QStringLiteral("Menu"), 10);
    auto t = lumora::tools::FreshTable(work + QStringLiteral("/GramMenu.odf"), std::move(s));
    for (const QByteArray& block : blocks) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        if (t->SaveToMemo(QStringLiteral("Menu"), block, mkData) != 0)
            Fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
    }
    finish(*t, out + QStringLiteral("/GramMenu.oda"));
}

void buildExercises(const QString& folder, const std::map<int, Unit>& units, const QString& work, const QString& out)
{
    static const QRegularExpression id(QStringLiteral("^([0-9]{3})[a-z]$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.exr")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        Fail(1, QStringLiteral("%1 holds no exercise record").arg(folder));
    std::map<int, int> perUnit;
    std::vector<std::pair<QString, QByteArray>> records;
    for (const QString& name : names) {
        const QString base = QFileInfo(name).completeBaseName();
        const auto m = id.match(base);
        if (!m.hasMatch())
            Fail(1, QStringLiteral("%1: an exercise is named NNNx (the unit in three digits, a letter)").arg(name));
        const int unit = m.captured(1).toInt();
        if (!units.count(unit))
            Fail(1, QStringLiteral("%1: there is no unit %2").arg(name).arg(unit));
        if (++perUnit[unit] > 6)
            Fail(1, QStringLiteral("%1: a unit has at most six exercises").arg(name));
        QFile in(dir.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            Fail(2, QStringLiteral("cannot read %1").arg(in.fileName()));
        records.emplace_back(base, in.readAll());
        if (records.back().second.isEmpty())
            Fail(1, QStringLiteral("%1 is empty").arg(name));
    }
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("ID"), 10);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    auto t = lumora::tools::FreshTable(work + QStringLiteral("/GramExer.odf"), std::move(s));
    for (const auto& [base, bytes] : records) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFs(QStringLiteral("ID"), base.toLatin1());
        if (t->SaveToMemo(QStringLiteral("Content"), bytes, mkData) != 0)
            Fail(2, QStringLiteral("cannot write a memo of %1").arg(t->FileName()));
    }
    finish(*t, out + QStringLiteral("/GramExer.oda"));
}

} // namespace

int main(int argc, char** argv)
{
    // The menus are drawn with the system's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString source, work, out, exercises;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--work"))
            work = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--exercises"))
            exercises = args[i + 1];
        else
            Fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
    }
    if (source.isEmpty() || work.isEmpty() || out.isEmpty() || args.size() % 2 == 0)
        Fail(1, QStringLiteral("usage: lumora_grammarbuild --source DIR --work DIR --out DIR [--exercises DIR]"));
    const QStringList formats = lumora::tools::ReadFormatLines(source + QStringLiteral("/formats.txt"));
    std::vector<Reference> refs;
    std::map<int, Unit> units;
    const QDir dir(source + QStringLiteral("/units"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        Unit u = readUnit(dir.filePath(name), refs);
        if (units.count(u.number))
            Fail(1, QStringLiteral("%1: unit %2 is also %3").arg(u.file).arg(u.number).arg(units[u.number].file));
        units[u.number] = std::move(u);
    }
    if (units.empty())
        Fail(1, QStringLiteral("%1 holds no unit").arg(dir.path()));
    for (const Reference& r : refs)
        checkReference(r, units);
    QDir().mkpath(work);
    QDir().mkpath(out);
    buildUnits(units, formats, work, out);
    buildIndex(source + QStringLiteral("/index.txt"), units, work, out);
    buildMenu(source + QStringLiteral("/menu.txt"), units, work, out);
    if (!exercises.isEmpty())
        buildExercises(exercises, units, work, out);
    return 0;
}
