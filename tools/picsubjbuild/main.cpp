// lumora_picsubjbuild: the subjects of "learning by pictures", from their readable sources,
// with the table engine's and the tracker's own writers.
//
//   lumora_picsubjbuild --source FOLDER --work FOLDER --list FILE --server FOLDER
//
// Every FOLDER/*.txt (in name order) is one subject, in catalogue order. A source is UTF-8;
// "#" starts a comment line, empty lines are skipped. Colours are #RRGGBB or #AARRGGBB:
//   file NAME                  the pack's name without ".oda" (letters and digits)
//   title TEXT                 the subject's title on its tile
//   picture W H COLOUR         the picture's size (64..2048) and background; before drawing
//   rect COLOUR X Y W H [R]    a filled rectangle, corners rounded by R
//   ellipse COLOUR CX CY RX RY a filled ellipse
//   line COLOUR WIDTH X1 Y1 X2 Y2
//   fill COLOUR PATH           a filled path (path-data text: M, L, H, V, C, Q, A, Z ...)
//   stroke COLOUR WIDTH PATH   a stroked path, round caps and joins
//   word X Y W H [X Y W H ...] | WORD | MEANING
//                              the hot regions of a word (two ears, two windows) and its
//                              record; where regions overlap, the word written first wins
// Drawing lines paint in order, so later shapes lie over earlier ones.
//
// Each word is spoken by espeak-ng (en-us) and encoded by lame (MP3, mono); the sounds are
// cached in the work folder by their text, and made in parallel. A subject becomes the table
// archive "<file>.oda" in the server folder (record 1: "Data" the picture's tracker block,
// every further record a word: "Word", "Meanings", "Data" its MP3); the catalogue
// "SubjVocs.oda" holds a record per subject: "Icon" (PNG), "Filename", "Title". Tables are
// written under the work folder first and archived to their names only when whole.
//
// Exit status 0 on success, 1 on a bad source, 2 when speech or a file fails.

#include "../build_steps.h"
#include "../tracker_table.h"

#include "base/path/vector_path.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "exercises/tracker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace lumora;

namespace {

constexpr int kIconSize = 240;
constexpr int kParallel = 6;
// The longest word and meaning the pack's text fields hold (UTF-16 units).
constexpr int kWordUnits = 40;
constexpr int kMeaningUnits = 120;
constexpr const char* kUsage = "--source FOLDER --work FOLDER --list FILE --server FOLDER";

struct Word {
    std::vector<QRect> regions;
    QString word;
    QString meaning;
};

struct Subject {
    QString source;
    QString file;
    QString title;
    QImage picture;
    std::vector<Word> words;
};

QColor colour(const QString& text)
{
    return text.startsWith(u'#') ? QColor::fromString(text) : QColor();
}

// Reads and draws one subject.
Subject readSubject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        tools::Fail(2, QStringLiteral("cannot read %1").arg(path));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    Subject s;
    s.source = path;
    std::unique_ptr<QPainter> p;
    int n = 0;
    while (!in.atEnd()) {
        ++n;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto bad = [&](const QString& why) { tools::Fail(1, QStringLiteral("%1 line %2: %3").arg(path).arg(n).arg(why)); };
        const QString key = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1).trimmed();
        const QStringList a = rest.split(u' ', Qt::SkipEmptyParts);
        const auto number = [&](int i) {
            bool ok = false;
            const double v = a.value(i).toDouble(&ok);
            if (!ok)
                bad(QStringLiteral("a number expected in place %1").arg(i + 1));
            return v;
        };
        const auto needPicture = [&] {
            if (!p)
                bad(QStringLiteral("drawing before the picture line"));
        };
        if (key == QLatin1String("file")) {
            if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9]{1,40}$")).match(rest).hasMatch())
                bad(QStringLiteral("a file name is 1 to 40 letters and digits"));
            s.file = rest;
        } else if (key == QLatin1String("title")) {
            if (rest.isEmpty() || rest.size() > 60)
                bad(QStringLiteral("a title has 1 to 60 characters"));
            s.title = rest;
        } else if (key == QLatin1String("picture")) {
            const int w = int(number(0)), h = int(number(1));
            const QColor c = colour(a.value(2));
            if (p || w < 64 || h < 64 || w > 2048 || h > 2048 || !c.isValid())
                bad(QStringLiteral("one picture line: W H COLOUR, sizes 64..2048"));
            s.picture = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
            s.picture.fill(c);
            p = std::make_unique<QPainter>(&s.picture);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
        } else if (key == QLatin1String("rect") || key == QLatin1String("ellipse")) {
            needPicture();
            const QColor c = colour(a.value(0));
            if (!c.isValid() || a.size() < 5)
                bad(key + QStringLiteral(" needs a colour and four numbers"));
            p->setPen(Qt::NoPen);
            p->setBrush(c);
            if (key == QLatin1String("rect")) {
                const double r = a.size() > 5 ? number(5) : 0;
                p->drawRoundedRect(QRectF(number(1), number(2), number(3), number(4)), r, r);
            } else {
                p->drawEllipse(QPointF(number(1), number(2)), number(3), number(4));
            }
        } else if (key == QLatin1String("line")) {
            needPicture();
            const QColor c = colour(a.value(0));
            if (!c.isValid() || a.size() != 6)
                bad(QStringLiteral("line needs a colour, a width and two points"));
            p->setPen(QPen(c, number(1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawLine(QPointF(number(2), number(3)), QPointF(number(4), number(5)));
        } else if (key == QLatin1String("fill") || key == QLatin1String("stroke")) {
            needPicture();
            const QColor c = colour(a.value(0));
            const bool stroke = key == QLatin1String("stroke");
            const double width = stroke ? number(1) : 0;
            base::TPathDataEx path;
            if (!c.isValid() || !path.SetData(rest.section(u' ', stroke ? 2 : 1)) || path.Count() == 0)
                bad(QStringLiteral("a colour%1 and a path expected").arg(stroke ? QStringLiteral(", a width") : QString()));
            QPainterPath pp = path.ToPainterPath();
            pp.setFillRule(Qt::WindingFill);
            if (stroke)
                p->strokePath(pp, QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            else
                p->fillPath(pp, c);
        } else if (key == QLatin1String("word")) {
            const QStringList parts = rest.split(u'|');
            const QStringList box = parts.value(0).split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 3 || box.isEmpty() || box.size() % 4 != 0)
                bad(QStringLiteral("word X Y W H [X Y W H ...] | WORD | MEANING"));
            Word w;
            for (qsizetype i = 0; i < box.size(); i += 4)
                w.regions.emplace_back(box[i].toInt(), box[i + 1].toInt(), box[i + 2].toInt(), box[i + 3].toInt());
            w.word = parts[1].trimmed();
            w.meaning = parts[2].trimmed();
            const bool empty = std::any_of(w.regions.begin(), w.regions.end(), [](const QRect& r) { return r.isEmpty(); });
            if (w.word.isEmpty() || w.meaning.isEmpty() || w.word.contains(u'~') || w.meaning.contains(u'~') || empty)
                bad(QStringLiteral("a word needs a region, a word (at most 40 characters) and a meaning (at most 120) without \"~\""));
            for (const Word& other : s.words)
                if (other.word.compare(w.word, Qt::CaseInsensitive) == 0)
                    bad(QStringLiteral("the word \"%1\" twice").arg(w.word));
            s.words.push_back(w);
        } else {
            bad(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    if (p)
        p->end();
    if (s.file.isEmpty() || s.title.isEmpty() || s.picture.isNull() || s.words.empty())
        tools::Fail(1, QStringLiteral("%1: a subject needs a file, a title, a picture and words").arg(path));
    for (const Word& w : s.words)
        for (const QRect& r : w.regions)
            if (!s.picture.rect().contains(r))
                tools::Fail(1, QStringLiteral("%1: the region of \"%2\" leaves the picture").arg(path, w.word));
    return s;
}

// ---- speech ----

QString soundPath(const QString& work, const QString& text)
{
    const QByteArray key = QCryptographicHash::hash(("en-us|140|" + text).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(work).filePath(QStringLiteral("sounds/%1.mp3").arg(QString::fromLatin1(key.left(16))));
}

// Speaks every text not in the cache yet, kParallel at a time.
void speakAll(const QStringList& texts, const QString& work)
{
    QDir().mkpath(QDir(work).filePath(QStringLiteral("sounds")));
    QStringList todo;
    for (const QString& t : texts)
        if (!QFileInfo::exists(soundPath(work, t)) && !todo.contains(t))
            todo << t;
    for (qsizetype first = 0; first < todo.size(); first += kParallel) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (qsizetype i = first; i < std::min(todo.size(), first + kParallel); ++i) {
            const QString target = soundPath(work, todo[i]);
            auto proc = std::make_unique<QProcess>();
            proc->setProgram(QStringLiteral("sh"));
            proc->setArguments({QStringLiteral("-c"),
                                QStringLiteral("espeak-ng -v en-us -s 140 --stdout \"$1\" | lame --quiet -m m -b 48 - \"$2.part\""
                                               " && mv \"$2.part\" \"$2\""),
                                QStringLiteral("speak"), todo[i], target});
            proc->start();
            running.push_back(std::move(proc));
        }
        for (qsizetype i = 0; i < qsizetype(running.size()); ++i) {
            QProcess& proc = *running[std::size_t(i)];
            const QString target = soundPath(work, todo[first + i]);
            if (!proc.waitForFinished(60000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0
                || !QFileInfo::exists(target))
                tools::Fail(2, QStringLiteral("espeak-ng or lame failed on \"%1\"").arg(todo[first + i]));
        }
    }
}

QByteArray readSound(const QString& work, const QString& text)
{
    QFile f(soundPath(work, text));
    if (!f.open(QIODevice::ReadOnly))
        tools::Fail(2, QStringLiteral("no sound for \"%1\"").arg(text));
    const QByteArray b = f.readAll();
    if (b.size() < 64)
        tools::Fail(2, QStringLiteral("the sound of \"%1\" is empty").arg(text));
    return b;
}

// ---- pictures and tables ----

// The tile's icon: the middle square of the picture, scaled.
QImage icon(const QImage& picture)
{
    const int side = std::min(picture.width(), picture.height());
    const QRect square((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
    return picture.copy(square).scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray trackerBlock(const Subject& s)
{
    exercises::TTrackerModel tracker(QRectF(0, 0, s.picture.width(), s.picture.height()));
    for (const Word& w : s.words)
        for (const QRect& r : w.regions)
            tracker.AddItem(r, w.word);
    QString error;
    const QByteArray block = tools::tracker_table_detail::finishBlock(tracker, s.picture, s.title, error);
    if (block.isEmpty())
        tools::Fail(2, QStringLiteral("%1: %2").arg(s.source, error));
    return block;
}

void writePack(const Subject& s, const QString& work, const QString& server)
{
    auto st = std::make_unique<database::TODFStructure>();
    if (!st->Add(database::ftWideString, QStringLiteral("Word"), kWordUnits + 1)
        || !st->Add(database::ftWideString, QStringLiteral("Meanings"), kMeaningUnits + 1)
        || !st->Add(database::ftMemo, QStringLiteral("Data"), 10))
        tools::Fail(2, QStringLiteral("cannot lay out the pack's fields"));
    auto t = tools::FreshTable(QDir(work).filePath(s.file + QStringLiteral(".odf")), std::move(st));
    tools::CheckTable(t->AppendBlank(), *t, s.file);
    tools::CheckTable(t->SaveToMemo(QStringLiteral("Data"), trackerBlock(s), database::mkData) == 0, *t, s.file);
    for (const Word& w : s.words) {
        tools::CheckTable(t->AppendBlank(), *t, s.file);
        t->SetStringValue(QStringLiteral("Word"), w.word);
        t->SetStringValue(QStringLiteral("Meanings"), w.meaning);
        tools::CheckTable(t->SaveToMemo(QStringLiteral("Data"), readSound(work, w.word), database::mkMp3) == 0, *t, s.file);
    }
    tools::ArchiveTable(*t, QDir(server).filePath(s.file + QStringLiteral(".oda")));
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
    const QStringList files = tools::RequiredSourceFiles(source, QStringLiteral("*.txt"));
    std::vector<Subject> subjects;
    QStringList words;
    for (const QString& name : files) {
        subjects.push_back(readSubject(QDir(source).filePath(name)));
        for (const Subject& other : subjects)
            if (&other != &subjects.back() && other.file.compare(subjects.back().file, Qt::CaseInsensitive) == 0)
                tools::Fail(1, QStringLiteral("%1: the file name %2 twice").arg(name, other.file));
        for (const Word& w : subjects.back().words)
            words << w.word;
    }
    speakAll(words, work);

    auto ls = std::make_unique<database::TODFStructure>();
    if (!ls->Add(database::ftMemo, QStringLiteral("Icon"), 10) || !ls->Add(database::ftString, QStringLiteral("Filename"), 41)
        || !ls->Add(database::ftWideString, QStringLiteral("Title"), 61))
        tools::Fail(2, QStringLiteral("cannot lay out the catalogue's fields"));
    auto catalogue = tools::FreshTable(QDir(work).filePath(QStringLiteral("SubjVocs.odf")), std::move(ls));
    for (const Subject& s : subjects) {
        writePack(s, work, server);
        tools::CheckTable(catalogue->AppendBlank(), *catalogue, list);
        catalogue->SetStringValue(QStringLiteral("Filename"), s.file);
        catalogue->SetStringValue(QStringLiteral("Title"), s.title);
        tools::CheckTable(catalogue->SaveToMemo(QStringLiteral("Icon"), tools::PngBytes(icon(s.picture)), database::mkPng) == 0, *catalogue, list);
    }
    tools::ArchiveTable(*catalogue, list);
    std::printf("SubjVocs.oda: %zu subjects\n", subjects.size());
    return 0;
}
