// lumora_pronbuild: the pronunciation units, from their readable sources, with the table
// engine's and the tracker's own writers.
//
//   lumora_pronbuild --source FOLDER --work FOLDER --list FILE --server FOLDER
//
// Every FOLDER/unit*.txt (in name order) is one unit, numbered from 1. A source is UTF-8;
// "#" starts a comment line, empty lines are skipped:
//   title TEXT        the unit's English title
//   sounds TEXT       the sounds it teaches, as the tile and the page show them ("/ɪ/ – /iː/")
//   colour #RRGGBB    the unit's colour (tile and page band)
//   voice NAME        the espeak-ng voice (en-us when left out)
//   explain TEXT      a line of the Vietnamese explanation on the unit page (one or more)
//   words A | B ...   a row of the unit page: each word a hot spot that plays it
//   sentence TEXT     a sentence of the exercise, played one after another
//
// Each word and each sentence is spoken apart by espeak-ng (WAV, 22050 Hz, mono, 16-bit) and
// the pieces are joined on their samples with a pause after each, so the times written into
// the hot texts ("word:start-end", milliseconds) are exact. A unit becomes the table archive
// "PronNNN.oda" in the server folder (record 1: "MainSound" the words, "Sound" the sentences,
// "Unit" the page's tracker block, "Exercise" a tracker exercise of the sentences); the list
// "Pronuncs.oda" holds a record per unit with its tile picture ("Thumbnail", PNG) and title.
// Tables are written under the work folder first and archived to their names only when whole.
//
// Exit status 0 on success, 1 on a bad source, 2 when speech or a file fails.

#include "../build_steps.h"
#include "../tracker_table.h"
#include "../wav_file.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "exercises/exercise_record.h"
#include "exercises/tracker.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextStream>

#include <cstdint>
#include <vector>

using namespace lumora;

namespace {

constexpr int kRate = 22050;
constexpr int kGapMs = 350;
// The unit page at twice its design size of 768 x 186.
constexpr int kPageWidth = 1536;
constexpr int kPageHeight = 372;
constexpr const char* kUsage = "--source FOLDER --work FOLDER --list FILE --server FOLDER";

struct Unit {
    QString file;
    QString title;
    QString sounds;
    QColor colour = QColor(0x15, 0x65, 0xC0);
    QString voice = QStringLiteral("en-us");
    QStringList explain;
    QList<QStringList> rows;
    QStringList sentences;
};

Unit readUnit(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        tools::Fail(2, QStringLiteral("cannot read %1").arg(path));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    Unit u;
    u.file = path;
    int n = 0;
    while (!in.atEnd()) {
        ++n;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString key = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1).trimmed();
        const auto bad = [&](const char* why) { tools::Fail(1, QStringLiteral("%1 line %2: %3").arg(path).arg(n).arg(QLatin1String(why))); };
        if (rest.isEmpty())
            bad("a key without its text");
        if (key == QLatin1String("title")) {
            u.title = rest;
        } else if (key == QLatin1String("sounds")) {
            u.sounds = rest;
        } else if (key == QLatin1String("colour")) {
            u.colour = QColor::fromString(rest);
            if (!u.colour.isValid())
                bad("not a colour");
        } else if (key == QLatin1String("voice")) {
            u.voice = rest;
        } else if (key == QLatin1String("explain")) {
            u.explain << rest;
        } else if (key == QLatin1String("words")) {
            QStringList cells = tools::TrackerTableCells(rest);
            for (const QString& c : cells)
                if (c.isEmpty() || c.contains(u':') || c.contains(u'~') || c.contains(u'\\'))
                    bad("a word is empty or holds \":\", \"~\" or \"\\\"");
            u.rows << cells;
        } else if (key == QLatin1String("sentence")) {
            u.sentences << rest;
        } else {
            bad("unknown key");
        }
    }
    if (u.title.isEmpty() || u.sounds.isEmpty() || u.explain.isEmpty() || u.rows.isEmpty() || u.sentences.isEmpty())
        tools::Fail(1, QStringLiteral("%1: a unit needs a title, its sounds, an explanation, words and sentences").arg(path));
    return u;
}

// ---- speech ----

// 16-bit mono samples of one piece spoken by espeak-ng.
QByteArray speak(const QString& voice, const QString& text, const QString& work)
{
    const QString wav = QDir(work).filePath(QStringLiteral("piece.wav"));
    QFile::remove(wav);
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-s"), QStringLiteral("135"),
                                         QStringLiteral("-w"), wav, text});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        tools::Fail(2, QStringLiteral("espeak-ng failed on \"%1\"").arg(text));
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        tools::Fail(2, QStringLiteral("espeak-ng wrote no sound for \"%1\"").arg(text));
    const QByteArray b = f.readAll();
    const auto le16 = [&b](qsizetype at) { return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8); };
    const auto le32 = [&](qsizetype at) { return std::uint32_t(le16(at)) | std::uint32_t(le16(at + 2)) << 16; };
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        tools::Fail(2, QStringLiteral("espeak-ng's sound for \"%1\" is no WAV").arg(text));
    qsizetype at = 12;
    bool formatOk = false;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = le32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= b.size())
            formatOk = le16(at + 8) == 1 && le16(at + 10) == 1 && le32(at + 12) == kRate && le16(at + 22) == 16;
        if (id == "data") {
            if (!formatOk)
                tools::Fail(2, QStringLiteral("espeak-ng's sound for \"%1\" is not 22050 Hz mono 16-bit").arg(text));
            // espeak-ng may leave the size open when it writes to a file it cannot seek.
            const qsizetype n = std::min<qsizetype>(size, b.size() - at - 8) & ~qsizetype(1);
            return b.mid(at + 8, n);
        }
        at += 8 + size + (size & 1);
    }
    tools::Fail(2, QStringLiteral("espeak-ng's sound for \"%1\" has no data").arg(text));
}

struct Piece {
    std::uint32_t start;
    std::uint32_t end;
};

// The pieces joined, a pause after each; their times in milliseconds.
QByteArray joinPieces(const Unit& u, const QStringList& texts, const QString& work, std::vector<Piece>& times)
{
    QByteArray samples;
    const QByteArray gap(qsizetype(kRate) * kGapMs / 1000 * 2, '\0');
    samples += gap;
    for (const QString& t : texts) {
        const QByteArray s = speak(u.voice, t, work);
        const auto startMs = std::uint32_t(samples.size() / 2 * 1000 / kRate);
        samples += s;
        const auto endMs = std::uint32_t((samples.size() / 2 * 1000 + kRate - 1) / kRate);
        times.push_back({startMs, endMs});
        samples += gap;
    }
    return tools::MonoWav16(samples, kRate);
}

// ---- pictures ----

QFont font(int px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QImage thumbnail(const Unit& u, int number)
{
    QImage image(500, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(u.colour);
    p.drawRoundedRect(QRectF(0, 0, 500, 160), 12, 12);
    p.setBrush(u.colour.darker(140));
    p.drawRoundedRect(QRectF(0, 0, 120, 160), 12, 12);
    p.drawRect(QRectF(60, 0, 60, 160));
    p.setPen(Qt::white);
    p.setFont(font(26, true));
    p.drawText(QRectF(0, 20, 120, 40), Qt::AlignCenter, QStringLiteral("UNIT"));
    p.setFont(font(60, true));
    p.drawText(QRectF(0, 60, 120, 80), Qt::AlignCenter, QString::number(number));
    p.setFont(font(40, true));
    p.drawText(QRectF(140, 14, 350, 70), Qt::AlignLeft | Qt::AlignVCenter, u.sounds);
    p.setFont(font(26, false));
    p.drawText(QRectF(140, 84, 350, 66), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, u.title);
    return image;
}

// The unit page: the title band with the explanation on the left, the words as buttons on the
// right (each a hot spot of its piece), and a "Units" button that shows the list.
QByteArray unitPage(const Unit& u, const std::vector<Piece>& times, QString& error)
{
    QImage image(kPageWidth, kPageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF, 0xFB, 0xF2));
    exercises::TTrackerModel tracker(QRectF(0, 0, kPageWidth, kPageHeight));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 620, kPageHeight), u.colour);
    p.setPen(Qt::white);
    p.setFont(font(44, true));
    p.drawText(QRect(28, 16, 570, 60), Qt::AlignLeft | Qt::AlignVCenter, u.sounds);
    p.setFont(font(26, true));
    p.drawText(QRect(28, 76, 570, 40), Qt::AlignLeft | Qt::AlignVCenter, u.title);
    p.setFont(font(19, false));
    p.drawText(QRect(28, 122, 570, kPageHeight - 134), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               u.explain.join(u'\n'));

    const QRect units(kPageWidth - 150, 12, 130, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(u.colour);
    p.drawRoundedRect(units, 10, 10);
    p.setPen(Qt::white);
    p.setFont(font(20, true));
    p.drawText(units, Qt::AlignCenter, QStringLiteral("Units"));
    tracker.AddItem(units, QStringLiteral("units"));

    const int left = 660;
    const int top = 70;
    const int rowHeight = std::min(76, (kPageHeight - top - 12) / int(u.rows.size()));
    std::size_t piece = 0;
    p.setFont(font(std::min(30, rowHeight / 2), true));
    for (int r = 0; r < u.rows.size(); ++r) {
        const QStringList& row = u.rows[r];
        const int cellWidth = (kPageWidth - left - 20) / int(row.size());
        for (int c = 0; c < row.size(); ++c) {
            const QRect cell(left + c * cellWidth + 6, top + r * rowHeight + 4, cellWidth - 12, rowHeight - 8);
            p.setPen(QPen(u.colour, 3));
            p.setBrush(Qt::white);
            p.drawRoundedRect(cell, 12, 12);
            p.setPen(QColor(0x26, 0x32, 0x38));
            p.drawText(cell, Qt::AlignCenter, row[c]);
            const Piece& t = times[piece++];
            tracker.AddItem(cell, QStringLiteral("%1:%2-%3").arg(row[c]).arg(t.start).arg(t.end));
        }
    }
    p.end();
    return tools::tracker_table_detail::finishBlock(tracker, image, u.title, error);
}

// The exercise: one row a sentence, each a hot spot of its piece of "Sound", so the holder
// plays them through one by one and a tap plays one again.
QByteArray sentenceExercise(const Unit& u, const std::vector<Piece>& times, QString& error)
{
    constexpr int kWidth = 1000, kMargin = 12, kRow = 58;
    QImage image(kWidth, kMargin * 2 + kRow * int(u.sentences.size()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    exercises::TTrackerModel tracker(QRectF(0, 0, image.width(), image.height()));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < u.sentences.size(); ++i) {
        const QRect row(kMargin, kMargin + i * kRow, kWidth - 2 * kMargin, kRow - 8);
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? QColor(0xF1, 0xF5, 0xFB) : QColor(0xFF, 0xF8, 0xE8));
        p.drawRoundedRect(row, 10, 10);
        p.setBrush(u.colour);
        p.drawEllipse(QRect(row.left() + 10, row.top() + 8, row.height() - 16, row.height() - 16));
        p.setPen(Qt::white);
        p.setFont(font(22, true));
        p.drawText(QRect(row.left() + 10, row.top() + 8, row.height() - 16, row.height() - 16), Qt::AlignCenter,
                   QString::number(i + 1));
        p.setPen(QColor(0x26, 0x32, 0x38));
        p.setFont(font(25, false));
        p.drawText(row.adjusted(row.height() + 14, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, u.sentences[i]);
        tracker.AddItem(row, QStringLiteral("%1:%2-%3").arg(i + 1).arg(times[std::size_t(i)].start).arg(times[std::size_t(i)].end));
    }
    p.end();
    exercises::TExerciseRecord record;
    record.Kind = 8;
    record.Style = 0xC040C8FF;
    record.Data = tools::tracker_table_detail::finishBlock(tracker, image, u.title, error);
    return record.Data.isEmpty() ? QByteArray() : exercises::StoreExerciseRecord(record);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = tools::RequiredOption(args, "--source", kUsage);
    const QString work = tools::RequiredOption(args, "--work", kUsage);
    const QString list = tools::RequiredOption(args, "--list", kUsage);
    const QString server = tools::RequiredOption(args, "--server", kUsage);
    tools::MakeOutputFolders({work, server, QFileInfo(list).path()});
    const QStringList files = tools::RequiredSourceFiles(source, QStringLiteral("unit*.txt"));

    auto ls = std::make_unique<database::TODFStructure>();
    ls->Add(database::ftString, QStringLiteral("Title"), 80);
    ls->Add(database::ftMemo, QStringLiteral("Thumbnail"), 10);
    auto listTable = tools::FreshTable(QDir(work).filePath(QStringLiteral("Pronuncs.odf")), std::move(ls));
    for (int n = 1; n <= files.size(); ++n) {
        const Unit u = readUnit(QDir(source).filePath(files[n - 1]));
        QStringList words;
        for (const QStringList& row : u.rows)
            words << row;
        std::vector<Piece> wordTimes, sentenceTimes;
        const QByteArray mainSound = joinPieces(u, words, work, wordTimes);
        const QByteArray sound = joinPieces(u, u.sentences, work, sentenceTimes);
        QString error;
        const QByteArray page = unitPage(u, wordTimes, error);
        const QByteArray exercise = page.isEmpty() ? QByteArray() : sentenceExercise(u, sentenceTimes, error);
        if (page.isEmpty() || exercise.isEmpty())
            tools::Fail(2, QStringLiteral("%1: %2").arg(u.file, error));

        auto us = std::make_unique<database::TODFStructure>();
        for (const char* f : {"MainSound", "Sound", "Unit", "Exercise"})
            us->Add(database::ftMemo, QString::fromLatin1(f), 10);
        const QString name = QStringLiteral("Pron%1").arg(n, 3, 10, QLatin1Char('0'));
        auto unit = tools::FreshTable(QDir(work).filePath(name + QStringLiteral(".odf")), std::move(us));
        tools::CheckTable(unit->AppendBlank(), *unit, name);
        tools::CheckTable(unit->SaveToMemo(QStringLiteral("MainSound"), mainSound, database::mkWave) == 0, *unit, name);
        tools::CheckTable(unit->SaveToMemo(QStringLiteral("Sound"), sound, database::mkWave) == 0, *unit, name);
        tools::CheckTable(unit->SaveToMemo(QStringLiteral("Unit"), page, database::mkData) == 0, *unit, name);
        tools::CheckTable(unit->SaveToMemo(QStringLiteral("Exercise"), exercise, database::mkData) == 0, *unit, name);
        tools::ArchiveTable(*unit, QDir(server).filePath(name + QStringLiteral(".oda")));

        tools::CheckTable(listTable->AppendBlank(), *listTable, list);
        listTable->SetStringValue(QStringLiteral("Title"), u.title);
        tools::CheckTable(listTable->SaveToMemo(QStringLiteral("Thumbnail"), tools::PngBytes(thumbnail(u, n)), database::mkPng) == 0, *listTable,
              list);
    }
    tools::ArchiveTable(*listTable, list);
    return 0;
}
