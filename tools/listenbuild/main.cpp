// lumora_listenbuild: builds a listening course folder from its readable description, with the
// system's own writers: the course description (EncodeListeningCourse), the unit files (the
// unit item's SaveToFile from a unit and a task table), the unit table "Listen.oda" and the
// extra-exercise table "Extra.oda" (table archives), the scripts as tracker exercises.
//
//   lumora_listenbuild --source DIR --exercises EXR_DIR --pack Listen.rsf --work DIR --cache DIR
//                      --out COURSE_DIR [--zip PACK.zip]
//
// The course's resource pack (made from its pictures by the interface pack packer) is copied
// into the folder as it stands. With --zip the folder is also written as a course pack: its
// files at the top of a zip archive (libzip writes it, so the program's unpacker, which checks
// an archive's consistency, reads it), through a temporary name renamed when whole.
// DIR/course.txt describes the course (UTF-8, "#" starts a comment line):
//   name TEXT                    the course name (Listen.dat header)
//   folder TEXT                  its folder on the content server (lcFolder)
//   set FIELD VALUE              a setting of Listen.dat by its field name: a number, a colour
//                                (#RRGGBB), a point (X,Y), a rectangle (L,T,R,B) or a text
//   control K PICTURE X,Y        control record K of the unit player's settings
//   level NAME | PICTURE | BUTTON | X,Y   the next level (levels count from 1)
//   heading LEVEL | TITLE        a heading row of the level's unit list
//   unit LEVEL | LABEL | FILE    a unit: its source is DIR/units/FILE.txt, its file FILE.lis
//   extra NAME                   the next record of Extra.oda: the exercise EXR_DIR/NAME.exr
// A unit source:
//   title TEXT                   the unit's title (also drawn as its title picture)
//   description TEXT             a paragraph of the unit's description (Vietnamese)
//   vocabulary WORD (pos): MEANING   a line of the unit's vocabulary
//   speaker NAME VOICE           a speaker of the scripts and the espeak-ng voice speaking
//   part INDEX | NAME            a part: the tasks after it belong to it (a unit has parts or none)
//   task BUTTON | NAME [| media] [| picture]  a task: its button picture (0 the first), name,
//                                whether its sound track is offered, whether it has a name picture
//   say TEXT                     the task's name sound
//   exercise NAME                the task's exercise (EXR_DIR/NAME.exr); without one the
//                                script is the exercise
//   extra N | CAPTION            a last row of the script that opens exercise N of Extra.oda
//   script ... end               lines "SPEAKER: sentence": the sound track and its script
//   translation ... end          lines of the Vietnamese translation (the task's explanation)
//   dictation ... end            a filling exercise over the script (the task's dictation)
// A bad source stops the build naming the file and line; nothing is written half: the course
// folder is made beside the target and put in its place only when whole.
// Exit status 0 on success, 1 on a bad source, 2 on a file or sound that could not be made.

#include "../document_source.h"
#include "../fresh_table.h"
#include "../tracker_table.h"
#include "../zip_pack.h"
#include "speech.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "database/table_component.h"
#include "exercises/exercise_record.h"
#include "lessons/listening/course_file.h"
#include "lessons/listening/unit_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

using namespace lumora;
using namespace lumora::lessons;

namespace {

[[noreturn]] void fail(int status, const QString& why)
{
    std::fprintf(stderr, "listenbuild: %s\n", qPrintable(why));
    std::exit(status);
}

struct Source {
    QString file;
    QStringList lines;
    int at = 0; // the index of the line being read

    [[noreturn]] void bad(const QString& why) const
    {
        fail(1, QStringLiteral("%1:%2: %3").arg(file).arg(at + 1).arg(why));
    }
};

Source readSource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(path));
    Source s{path, QString::fromUtf8(f.readAll()).split(u'\n')};
    for (QString& l : s.lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return s;
}

QStringList cells(const QString& text)
{
    QStringList out = text.split(u'|');
    for (QString& c : out)
        c = c.trimmed();
    return out;
}

int number(const Source& s, const QString& text, int low, int high)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        s.bad(QStringLiteral("\"%1\" is not a number from %2 to %3").arg(text).arg(low).arg(high));
    return v;
}

std::vector<int> numbers(const Source& s, const QString& text, int count)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != count)
        s.bad(QStringLiteral("%1 numbers separated by commas expected").arg(count));
    std::vector<int> out;
    for (const QString& p : parts)
        out.push_back(number(s, p, -kMaxCourseCoordinate, kMaxCourseCoordinate));
    return out;
}

base::TPoint point(const Source& s, const QString& text)
{
    const std::vector<int> v = numbers(s, text, 2);
    return {v[0], v[1]};
}

base::TRect rect(const Source& s, const QString& text)
{
    const std::vector<int> v = numbers(s, text, 4);
    return {v[0], v[1], v[2], v[3]};
}

// "#RRGGBB" as the course file keeps colours: red in the low byte.
base::TColor colour(const Source& s, const QString& text)
{
    bool ok = false;
    const uint rgb = text.startsWith(u'#') && text.size() == 7 ? text.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        s.bad(QStringLiteral("a colour is #RRGGBB"));
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The settings of Listen.dat that a course source may give, by their field names.
using Setter = std::function<void(TListeningCourse&, const Source&, const QString&)>;

std::map<QString, Setter> settings()
{
    std::map<QString, Setter> m;
    const auto u16 = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = std::uint16_t(number(s, v, 0, 65535));
        };
    };
    const auto u8 = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = std::uint8_t(number(s, v, 0, 255));
        };
    };
    const auto i32 = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = number(s, v, kMinCourseFontSize, kMaxCourseFontSize);
        };
    };
    const auto pt = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = point(s, v);
        };
    };
    const auto rc = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = rect(s, v);
        };
    };
    const auto col = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source& s, const QString& v) {
            field(c) = colour(s, v);
        };
    };
    const auto text = [&m](const char* name, auto field) {
        m[QString::fromLatin1(name)] = [field](TListeningCourse& c, const Source&, const QString& v) { field(c) = v; };
    };
#define LI(f) [](TListeningCourse& c) -> auto& { return c.ItemInfo.f; }
#define LC(f) [](TListeningCourse& c) -> auto& { return c.ContentGUI.f; }
    u16("liButtonStyle", LI(liButtonStyle));
    u16("liMainButtonOrient", LI(liMainButtonOrient));
    u16("liSubButtonOrient", LI(liSubButtonOrient));
    u16("liContentStyle", LI(liContentStyle));
    text("liScriptButtonHint", LI(liScriptButtonHint));
    text("liDictationButtonHint", LI(liDictationButtonHint));
    u16("liRegion1", LI(liRegion1));
    u16("liRegion3", LI(liRegion3));
    rc("liTaskButtonRegion", LI(liTaskButtonRegion));
    u16("liTileMode", LI(liTileMode));
    pt("liUnitPos", LI(liUnitPos));
    pt("liBookPos", LI(liBookPos));
    pt("liPartNamePos", LI(liPartNamePos));
    rc("liMediaBar", LI(liMediaBar));
    rc("liContent", LI(liContent));
    rc("liSubContent", LI(liSubContent));
    col("liControlColor", LI(liControlColor));
    col("liVocabularyColor", LI(liVocabularyColor));
    col("liScriptColor", LI(liScriptColor));
    u8("liEnableHighlight", LI(liEnableHighlight));
    col("liIntervalColor", LI(liIntervalColor));
    col("lcColor", LC(lcColor));
    u8("lcStyle", LC(lcStyle));
    u8("lcHasDescriptions", LC(lcHasDescriptions));
    u8("lcHasHelp", LC(lcHasHelp));
    rc("lcListRegion", LC(lcListRegion));
    rc("lcDescRegion", LC(lcDescRegion));
    rc("lcTitleRegion", LC(lcTitleRegion));
    u8("lcLevelButtonAlign", LC(lcLevelButtonAlign));
    pt("lcOpenButton", LC(lcOpenButton));
    pt("lcRemoveButton", LC(lcRemoveButton));
    pt("lcHelpButton", LC(lcHelpButton));
    rc("lcIndicator", LC(lcIndicator));
    rc("lcProgress", LC(lcProgress));
    text("lcListFontname", LC(lcListFontname));
    i32("lcListFontSize", LC(lcListFontSize));
    col("lcListFontColor", LC(lcListFontColor));
    col("lcListLabelColor", LC(lcListLabelColor));
    u8("lcShowLine", LC(lcShowLine));
    col("lcLineColor", LC(lcLineColor));
    text("lcTitleFontname", LC(lcTitleFontname));
    i32("lcTitleFontSize", LC(lcTitleFontSize));
    col("lcTitleFontColor", LC(lcTitleFontColor));
    col("lcTitleLabelColor", LC(lcTitleLabelColor));
#undef LI
#undef LC
    return m;
}

// ---- the course source ----

// A text bound for an 8-bit field of the unit table ("Title"): letters outside Latin-1 (most
// Vietnamese ones) would be stored as "?", so they are refused.
QString eightBit(const Source& s, const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() > 0xFF)
            s.bad(QStringLiteral("\"%1\" goes into an 8-bit field: write it without Vietnamese letters").arg(text));
    return text;
}

// A line of a source as its first word and the rest; false for a blank line or a comment.
bool directive(const QString& text, QString& word, QString& rest)
{
    const QString line = text.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return false;
    const qsizetype blank = line.indexOf(u' ');
    word = line.left(blank);
    rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    return true;
}

struct Row {
    int level = 1;
    QString label; // ">>" for a heading
    QString title;
    QString file; // empty for a heading
};

struct Course {
    TListeningCourse description;
    std::vector<Row> rows;
    QStringList extras;
};

Course readCourse(const QString& path)
{
    Source s = readSource(path);
    Course c;
    const std::map<QString, Setter> setters = settings();
    for (; s.at < s.lines.size(); ++s.at) {
        QString word, rest;
        if (!directive(s.lines[s.at], word, rest))
            continue;
        if (word == QLatin1String("name")) {
            c.description.Header.lhName = rest;
        } else if (word == QLatin1String("folder")) {
            c.description.ContentGUI.lcFolder = rest;
        } else if (word == QLatin1String("set")) {
            const qsizetype b = rest.indexOf(u' ');
            const auto setter = setters.find(rest.left(b));
            if (b < 0 || setter == setters.end())
                s.bad(QStringLiteral("\"set FIELD VALUE\" with a field of Listen.dat expected"));
            setter->second(c.description, s, rest.mid(b + 1).trimmed());
        } else if (word == QLatin1String("control")) {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            if (w.size() != 3)
                s.bad(QStringLiteral("\"control K PICTURE X,Y\" expected"));
            TListeningControlInfo& k = c.description.ItemInfo.liPictures[std::size_t(number(s, w[0], 0, kListeningControlCount - 1))];
            k.PictureIndex = std::uint16_t(number(s, w[1], 0, 65535));
            k.Position = point(s, w[2]);
        } else if (word == QLatin1String("level")) {
            const QStringList w = cells(rest);
            if (w.size() != 4)
                s.bad(QStringLiteral("\"level NAME | PICTURE | BUTTON | X,Y\" expected"));
            c.description.Levels.push_back({w[0], std::uint16_t(number(s, w[1], 0, 65535)),
                                            std::uint16_t(number(s, w[2], 0, 65535)), point(s, w[3])});
        } else if (word == QLatin1String("heading") || word == QLatin1String("unit")) {
            const QStringList w = cells(rest);
            const bool heading = word == QLatin1String("heading");
            if (w.size() != (heading ? 2 : 3))
                s.bad(heading ? QStringLiteral("\"heading LEVEL | TITLE\" expected")
                              : QStringLiteral("\"unit LEVEL | LABEL | FILE\" expected"));
            const int level = number(s, w[0], 1, int(c.description.Levels.size()));
            if (heading)
                c.rows.push_back({level, QStringLiteral(">>"), eightBit(s, w[1]), {}});
            else if (w[2].isEmpty() || w[2].contains(u'/') || w[2].contains(u'\\') || w[2].startsWith(u'.'))
                s.bad(QStringLiteral("a unit file is a plain name"));
            else
                c.rows.push_back({level, w[1], {}, w[2]});
        } else if (word == QLatin1String("extra")) {
            c.extras << rest;
        } else {
            s.bad(QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (c.description.Header.lhName.isEmpty() || c.description.Levels.empty() || c.rows.empty())
        fail(1, QStringLiteral("%1: a course needs a name, levels and units").arg(path));
    return c;
}

// ---- a unit source ----

struct ScriptLine {
    QString speaker;
    QString text;
};

struct Task {
    int button = 0;
    QString name;
    bool media = false;
    bool picture = false;
    QString say;
    QString exercise;
    int extra = 0;
    QString extraCaption;
    std::vector<ScriptLine> script;
    QStringList translation;
    QStringList dictation;
};

struct Part {
    int index = 0;
    QString name;
    std::vector<int> tasks; // places in Unit::tasks
};

struct Unit {
    QString title;
    QStringList description;
    QStringList vocabulary;
    std::map<QString, QString> voices;
    std::vector<Part> parts;
    std::vector<Task> tasks;
};

Unit readUnit(const QString& path)
{
    Source s = readSource(path);
    Unit u;
    const auto block = [&s](const char* what) {
        QStringList out;
        for (++s.at; s.at < s.lines.size() && s.lines[s.at].trimmed() != QLatin1String("end"); ++s.at)
            if (!s.lines[s.at].trimmed().isEmpty())
                out << s.lines[s.at].trimmed();
        if (s.at == s.lines.size())
            s.bad(QStringLiteral("%1 without \"end\"").arg(QLatin1String(what)));
        return out;
    };
    const auto task = [&]() -> Task& {
        if (u.tasks.empty())
            s.bad(QStringLiteral("a line of a task before the first task"));
        return u.tasks.back();
    };
    for (; s.at < s.lines.size(); ++s.at) {
        QString word, rest;
        if (!directive(s.lines[s.at], word, rest))
            continue;
        if (word == QLatin1String("title")) {
            u.title = eightBit(s, rest);
        } else if (word == QLatin1String("description")) {
            u.description << rest;
        } else if (word == QLatin1String("vocabulary")) {
            u.vocabulary << rest;
        } else if (word == QLatin1String("speaker")) {
            const QStringList w = rest.split(u' ', Qt::SkipEmptyParts);
            if (w.size() != 2)
                s.bad(QStringLiteral("\"speaker NAME VOICE\" expected"));
            u.voices[w[0]] = w[1];
        } else if (word == QLatin1String("part")) {
            const QStringList w = cells(rest);
            if (w.size() != 2 || (u.parts.empty() && !u.tasks.empty()))
                s.bad(QStringLiteral("\"part INDEX | NAME\" before every task of a unit with parts"));
            u.parts.push_back({number(s, w[0], 1, 99), w[1], {}});
        } else if (word == QLatin1String("task")) {
            const QStringList w = cells(rest);
            if (w.size() < 2 || w[1].isEmpty() || w[1].size() > 25)
                s.bad(QStringLiteral("\"task BUTTON | NAME\" with a name of at most 25 characters expected"));
            Task t;
            t.button = number(s, w[0], 0, 99);
            t.name = w[1];
            for (const QString& flag : w.mid(2)) {
                if (flag == QLatin1String("media"))
                    t.media = true;
                else if (flag == QLatin1String("picture"))
                    t.picture = true;
                else
                    s.bad(QStringLiteral("unknown task flag \"%1\"").arg(flag));
            }
            if (!u.parts.empty())
                u.parts.back().tasks.push_back(int(u.tasks.size()));
            u.tasks.push_back(t);
        } else if (word == QLatin1String("say")) {
            task().say = rest;
        } else if (word == QLatin1String("exercise")) {
            task().exercise = rest;
        } else if (word == QLatin1String("extra")) {
            const QStringList w = cells(rest);
            if (w.size() != 2)
                s.bad(QStringLiteral("\"extra N | CAPTION\" expected"));
            task().extra = number(s, w[0], 1, 9999);
            task().extraCaption = w[1];
        } else if (word == QLatin1String("script")) {
            Task& t = task();
            const int first = s.at + 1;
            for (const QString& l : block("script")) {
                const qsizetype colon = l.indexOf(u':');
                const QString who = l.left(colon).trimmed();
                if (colon <= 0 || !u.voices.count(who) || l.mid(colon + 1).trimmed().isEmpty())
                    fail(1, QStringLiteral("%1: after line %2: \"SPEAKER: sentence\" with a declared speaker expected").arg(path).arg(first));
                t.script.push_back({who, l.mid(colon + 1).trimmed()});
            }
        } else if (word == QLatin1String("translation")) {
            task().translation = block("translation");
        } else if (word == QLatin1String("dictation")) {
            task().dictation = block("dictation");
        } else {
            s.bad(QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (u.title.isEmpty() || u.tasks.empty())
        fail(1, QStringLiteral("%1: a unit needs a title and tasks").arg(path));
    for (const Task& t : u.tasks)
        if (t.exercise.isEmpty() && t.script.empty())
            fail(1, QStringLiteral("%1: the task \"%2\" has neither an exercise nor a script").arg(path, t.name));
    return u;
}

// ---- drawn pictures and exercises ----

QByteArray dex(const QImage& image)
{
    base::TDibObject dib;
    dib.AssignBitmap(image);
    return dib.EncodeDex(100);
}

// A caption drawn as a picture at twice its size (the player draws it at half): the unit's
// title and the tasks' names.
QImage captionPicture(const QString& text, int pixelSize, QColor ink, QColor band)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize * 2);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int pad = pixelSize;
    QImage image(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + pad, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(band);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(image.rect(), pad, pad);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// The request shown above an exercise of the course: a title and what to do.
QByteArray request(const QString& title, const QString& what)
{
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(
        {QStringLiteral("#font Segoe UI|11|b|1F4E79"), QStringLiteral("#font Segoe UI|10|-|303030"),
         QStringLiteral("#para 0|3"), QStringLiteral("<f1>%1<p1:0>").arg(title), QStringLiteral("<f2>%1<p1:0>").arg(what)},
        1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("the request \"%1\": %2").arg(title, error));
    return block;
}

// The script as a tracker exercise: one row a sentence, its speaker in front, each row an item
// whose text is the sentence's range in the sound track ("speaker:start-end"), so a tap plays
// that sentence and the rows are the sentences the player highlights.
QByteArray scriptExercise(const Task& t, const std::vector<tools::listen::LineTime>& times)
{
    constexpr int kWidth = 760, kMargin = 10, kPad = 8, kNameWidth = 110;
    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    QFont textFont = nameFont;
    textFont.setBold(false);
    const QFontMetrics metrics(textFont);
    const int textWidth = kWidth - 2 * kMargin - kNameWidth - 2 * kPad;
    std::vector<QRect> rows;
    int y = kMargin;
    const int extraRows = t.extra > 0 ? 1 : 0;
    for (std::size_t i = 0; i < t.script.size() + std::size_t(extraRows); ++i) {
        const QString text = i < t.script.size() ? t.script[i].text : t.extraCaption;
        const QRect bounds = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text);
        rows.emplace_back(kMargin, y, kWidth - 2 * kMargin, bounds.height() + 2 * kPad);
        y += rows.back().height() + 4;
    }
    QImage image(kWidth, y + kMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    exercises::TTrackerModel tracker(QRectF(0, 0, image.width(), image.height()));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool extra = i == t.script.size();
            const QRect& r = rows[i];
            p.setPen(Qt::NoPen);
            p.setBrush(extra ? QColor(0xFF, 0xF1, 0xD6) : (i % 2 ? QColor(0xEE, 0xF4, 0xFA) : QColor(0xFF, 0xFF, 0xFF, 0xC0)));
            p.drawRoundedRect(r, 6, 6);
            const QRect name(r.left() + kPad, r.top() + kPad, kNameWidth, r.height() - 2 * kPad);
            const QRect text(name.right() + kPad, r.top() + kPad, textWidth, r.height() - 2 * kPad);
            p.setFont(nameFont);
            p.setPen(extra ? QColor(0xB0, 0x5A, 0x00) : (i % 2 ? QColor(0x1F, 0x4E, 0x79) : QColor(0x2E, 0x7D, 0x32)));
            p.drawText(name, Qt::AlignLeft | Qt::AlignTop, extra ? QStringLiteral("Thêm") : t.script[i].speaker);
            p.setFont(textFont);
            p.setPen(QColor(0x20, 0x20, 0x20));
            p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, extra ? t.extraCaption : t.script[i].text);
            tracker.AddItem(r, extra ? QStringLiteral("^^%1").arg(t.extra)
                                     : QStringLiteral("%1:%2-%3").arg(t.script[i].speaker).arg(times[i].start).arg(times[i].end));
        }
    }
    QString error;
    exercises::TExerciseRecord record;
    record.Kind = 8;
    record.Style = 0xC040C8FF;
    record.Request = request(QStringLiteral("Audio script"),
                             QStringLiteral("Bấm vào một câu để nghe lại câu đó. Bấm lần nữa để dừng."));
    record.Data = tools::tracker_table_detail::finishBlock(tracker, image, t.name, error);
    if (record.Data.isEmpty())
        fail(2, error);
    return exercises::StoreExerciseRecord(record);
}

QByteArray dictationExercise(const Task& t)
{
    exercises::TExerciseRecord record;
    record.Kind = 1;
    record.Request = request(QStringLiteral("Nghe và chép chính tả"),
                             QStringLiteral("Nghe từng câu rồi gõ những từ còn thiếu vào chỗ trống."));
    record.Data = exercises::ExerciseTextBlock(t.dictation.join(QStringLiteral("\r\n")));
    return exercises::StoreExerciseRecord(record);
}

QByteArray translationDocument(const Task& t, const QString& file)
{
    QStringList lines{QStringLiteral("#font Segoe UI|11|b|1F4E79"), QStringLiteral("#font Segoe UI|10|-|303030"),
                      QStringLiteral("#para 0|4"), QStringLiteral("<f1>Bản dịch: %1<p1:0>").arg(t.name)};
    for (const QString& l : t.translation)
        lines << QStringLiteral("<f2>%1<p1:0>").arg(tools::EscapeTaggedText(l));
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1: the translation of \"%2\": %3").arg(file, t.name, error));
    return block;
}

QByteArray descriptionDocument(const Unit& u, const QString& file)
{
    QStringList lines{QStringLiteral("#font Segoe UI|12|b|1F4E79"), QStringLiteral("#font Segoe UI|10|-|303030"),
                      QStringLiteral("#para 0|6"), QStringLiteral("<f1>%1<p1:0>").arg(u.title)};
    for (const QString& l : u.description)
        lines << QStringLiteral("<f2>%1<p1:0>").arg(l);
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1: the description: %2").arg(file, error));
    // A document memo (kind 10) holds the block compressed, as the document views read it.
    const QByteArray packed = base::CompressBuffer(block);
    if (packed.isEmpty())
        fail(2, QStringLiteral("%1: the description does not compress").arg(file));
    return packed;
}

QByteArray readExercise(const QString& folder, const QString& name, const QString& where)
{
    QFile f(QDir(folder).filePath(name + QStringLiteral(".exr")));
    QByteArray bytes;
    if (!f.open(QIODevice::ReadOnly) || (bytes = f.readAll()).isEmpty() || !exercises::ReadExerciseRecord(bytes))
        fail(1, QStringLiteral("%1: the exercise \"%2\" is not an exercise record of %3").arg(where, name, folder));
    return bytes;
}

QByteArray utf16Memo(const QString& text)
{
    QByteArray out(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    out.append(2, '\0');
    return out;
}

// ---- the tables ----

std::unique_ptr<database::TODFObj> component(std::unique_ptr<database::TODFFile> table)
{
    auto obj = std::make_unique<database::TODFObj>();
    obj->SetODF(std::move(table));
    return obj;
}

void check(bool ok, database::TODFFile& t)
{
    if (!ok)
        fail(2, QStringLiteral("cannot write %1: %2").arg(t.FileName(), t.LastError()));
}

std::unique_ptr<database::TODFFile> freshTable(const QString& path, std::unique_ptr<database::TODFStructure> s)
{
    QString error;
    auto t = tools::CreateFreshTable(path, std::move(s), error);
    if (!t)
        fail(2, error);
    return t;
}

struct Build {
    QString source, exercises, pack, work, out, zipFile;
    tools::listen::Speaker speaker;

    QByteArray say(const QString& voice, const QString& text)
    {
        tools::listen::Track track;
        QString error;
        if (!speaker.Speak({{voice, text}}, 100, 200, track, error))
            fail(2, error);
        return track.mp3;
    }

    // The unit's file in the course folder, from a unit table of one record and its task table.
    void unitFile(const Row& row, const Unit& u, const QString& file)
    {
        auto ts = std::make_unique<database::TODFStructure>();
        ts->Add(database::ftString, QStringLiteral("ID"), 12);
        ts->Add(database::ftString, QStringLiteral("Name"), 40);
        for (const char* memo : {"Content", "SubContent", "Dictation", "Sound", "NameSound", "Exp", "NamePic"})
            ts->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        ts->Add(database::ftBoolean, QStringLiteral("UseMedia"), 1);
        ts->Add(database::ftLongInt, QStringLiteral("HelpIdx"), 4);
        ts->Add(database::ftSmallInt, QStringLiteral("Button"), 2);
        auto tasks = freshTable(work + QStringLiteral("/%1-tasks.odf").arg(row.file), std::move(ts));
        const QString voice = u.voices.empty() ? QStringLiteral("en-us") : u.voices.begin()->second;
        for (std::size_t i = 0; i < u.tasks.size(); ++i) {
            const Task& t = u.tasks[i];
            database::TODFFile& tt = *tasks;
            check(tt.AppendBlank(), tt);
            tt.SetStringValue(QStringLiteral("ID"), QStringLiteral("%1%2").arg(row.file.left(6).toUpper()).arg(i + 1));
            tt.SetStringValue(QStringLiteral("Name"), t.name);
            tt.setFi(QStringLiteral("Button"), std::int16_t(t.button));
            tt.setFl(QStringLiteral("HelpIdx"), 0);
            tt.setFlog(QStringLiteral("UseMedia"), t.media);
            QByteArray script;
            if (!t.script.empty()) {
                std::vector<tools::listen::SpokenLine> lines;
                for (const ScriptLine& l : t.script)
                    lines.push_back({u.voices.at(l.speaker), l.text});
                tools::listen::Track track;
                QString error;
                if (!speaker.Speak(lines, 300, 700, track, error))
                    fail(2, QStringLiteral("%1: %2").arg(file, error));
                check(tt.SaveToMemo(QStringLiteral("Sound"), track.mp3, database::mkMp3) == 0, tt);
                script = scriptExercise(t, track.times);
            }
            const QByteArray content = t.exercise.isEmpty() ? script : readExercise(exercises, t.exercise, file);
            check(tt.SaveToMemo(QStringLiteral("Content"), content, database::mkData) == 0, tt);
            if (!t.exercise.isEmpty() && !script.isEmpty())
                check(tt.SaveToMemo(QStringLiteral("SubContent"), script, database::mkData) == 0, tt);
            if (!t.dictation.isEmpty())
                check(tt.SaveToMemo(QStringLiteral("Dictation"), dictationExercise(t), database::mkData) == 0, tt);
            if (!t.translation.isEmpty())
                check(tt.SaveToMemo(QStringLiteral("Exp"), translationDocument(t, file), database::mkCFText) == 0, tt);
            if (!t.say.isEmpty())
                check(tt.SaveToMemo(QStringLiteral("NameSound"), say(voice, t.say), database::mkMp3) == 0, tt);
            if (t.picture)
                check(tt.SaveToMemo(QStringLiteral("NamePic"),
                                    dex(captionPicture(t.name, 13, QColor(0xFF, 0xFF, 0xFF), QColor(0x2E, 0x7D, 0x32))),
                                    database::mkDex)
                          == 0,
                      tt);
        }
        check(tasks->Flush(), *tasks);

        auto us = std::make_unique<database::TODFStructure>();
        us->Add(database::ftString, QStringLiteral("Title"), 100);
        for (const char* memo : {"Vocs", "UnitPic", "Tasks"})
            us->Add(database::ftMemo, QString::fromLatin1(memo), 10);
        auto units = freshTable(work + QStringLiteral("/%1-unit.odf").arg(row.file), std::move(us));
        check(units->AppendBlank(), *units);
        units->SetStringValue(QStringLiteral("Title"), u.title);
        if (!u.vocabulary.isEmpty())
            check(units->SaveToMemo(QStringLiteral("Vocs"), utf16Memo(u.vocabulary.join(QStringLiteral("\r\n"))),
                                    database::mkUnicode)
                      == 0,
                  *units);
        check(units->SaveToMemo(QStringLiteral("UnitPic"),
                                dex(captionPicture(u.title, 16, QColor(0xFF, 0xFF, 0xFF), QColor(0x1F, 0x4E, 0x79))),
                                database::mkDex)
                  == 0,
              *units);
        // Task records count from 1 in the order of the source.
        QStringList list;
        if (u.parts.empty()) {
            for (std::size_t i = 0; i < u.tasks.size(); ++i)
                list << QString::number(i + 1);
        } else {
            for (const Part& p : u.parts) {
                QStringList numbers;
                for (int t : p.tasks)
                    numbers << QString::number(t + 1);
                list << QStringLiteral("%1\\%2\\%3").arg(p.index).arg(p.name, numbers.join(u','));
            }
        }
        const QString taskText = list.join(u.parts.empty() ? QStringLiteral(",") : QStringLiteral("\r\n"));
        check(units->SaveToMemo(QStringLiteral("Tasks"), base::EncodeAnsi(taskText), database::mkText) == 0, *units);
        check(units->Flush(), *units);
        units->Go(1);
        auto unitTable = component(std::move(units));
        auto taskTable = component(std::move(tasks));
        TListeningUnitItem writer;
        const QString target = QDir(out).filePath(row.file + QLatin1String(kUnitFileExtension));
        if (!writer.SaveToFile(target, unitTable.get(), taskTable.get(), !u.parts.empty()))
            fail(2, QStringLiteral("cannot write the unit file %1").arg(target));
    }

    void writePack(const QString& folder)
    {
        std::vector<tools::ZipEntry> entries;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            entries.push_back({name, QDir(folder).filePath(name)});
        QString error;
        if (!tools::WriteZipPack(zipFile, entries, error))
            fail(2, error);
    }

    void run()
    {
        const Course course = readCourse(source + QStringLiteral("/course.txt"));
        QDir().mkpath(work);
        // Built beside the target and put in its place only when whole.
        const QString target = out;
        out = target + QStringLiteral(".new");
        QDir(out).removeRecursively();
        if (!QDir().mkpath(out))
            fail(2, QStringLiteral("cannot create %1").arg(out));

        QString error;
        const std::optional<QByteArray> dat = EncodeListeningCourse(course.description, &error);
        QSaveFile datFile(QDir(out).filePath(QLatin1String(kListeningCourseFile)));
        if (!dat)
            fail(1, QStringLiteral("course.txt: %1").arg(error));
        if (!datFile.open(QIODevice::WriteOnly) || datFile.write(*dat) != dat->size() || !datFile.commit())
            fail(2, QStringLiteral("cannot write %1").arg(datFile.fileName()));

        auto rs = std::make_unique<database::TODFStructure>();
        rs->Add(database::ftByte, QStringLiteral("Level"), 1);
        rs->Add(database::ftString, QStringLiteral("Unit"), 20);
        rs->Add(database::ftString, QStringLiteral("Title"), 100);
        rs->Add(database::ftString, QStringLiteral("UnitFile"), 40);
        rs->Add(database::ftMemo, QStringLiteral("Desc"), 10);
        rs->Add(database::ftMemo, QStringLiteral("Sound"), 10);
        auto rows = freshTable(work + QStringLiteral("/Listen.odf"), std::move(rs));
        for (const Row& r : course.rows) {
            Unit u;
            if (!r.file.isEmpty()) {
                const QString file = source + QStringLiteral("/units/") + r.file + QStringLiteral(".txt");
                u = readUnit(file);
                unitFile(r, u, file);
            }
            check(rows->AppendBlank(), *rows);
            rows->setFb(QStringLiteral("Level"), std::uint8_t(r.level));
            rows->SetStringValue(QStringLiteral("Unit"), r.label);
            rows->SetStringValue(QStringLiteral("Title"), r.file.isEmpty() ? r.title : u.title);
            rows->SetStringValue(QStringLiteral("UnitFile"), r.file);
            if (!r.file.isEmpty()) {
                check(rows->SaveToMemo(QStringLiteral("Desc"), descriptionDocument(u, r.file), database::mkCFText) == 0, *rows);
                const QString voice = u.voices.empty() ? QStringLiteral("en-us") : u.voices.begin()->second;
                check(rows->SaveToMemo(QStringLiteral("Sound"), say(voice, u.title), database::mkMp3) == 0, *rows);
            }
        }
        check(rows->Flush(), *rows);
        check(rows->CreateArchive(QDir(out).filePath(QLatin1String(kListeningUnitTable))), *rows);

        auto es = std::make_unique<database::TODFStructure>();
        es->Add(database::ftString, QStringLiteral("ID"), 40);
        es->Add(database::ftMemo, QStringLiteral("Content"), 10);
        auto extra = freshTable(work + QStringLiteral("/Extra.odf"), std::move(es));
        for (const QString& name : course.extras) {
            check(extra->AppendBlank(), *extra);
            extra->SetStringValue(QStringLiteral("ID"), name);
            check(extra->SaveToMemo(QStringLiteral("Content"), readExercise(exercises, name, QStringLiteral("course.txt")),
                                    database::mkData)
                      == 0,
                  *extra);
        }
        check(extra->Flush(), *extra);
        check(extra->CreateArchive(QDir(out).filePath(QStringLiteral("Extra.oda"))), *extra);
        if (!QFile::copy(pack, QDir(out).filePath(QLatin1String(kListeningResourceFile))))
            fail(2, QStringLiteral("cannot copy %1 into the course").arg(pack));
        QDir(target).removeRecursively();
        if (!QDir().rename(out, target))
            fail(2, QStringLiteral("cannot put the course in %1").arg(target));
        if (!zipFile.isEmpty())
            writePack(target);
        std::printf("%s: %d rows, %d extra exercises\n", qPrintable(course.description.Header.lhName),
                    int(course.rows.size()), int(course.extras.size()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The scripts and captions are drawn with the system's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::map<QString, QString> opts;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < args.size(); i += 2)
        opts[args[i]] = args[i + 1];
    const auto opt = [&](const char* name) { return opts[QString::fromLatin1(name)]; };
    if (args.size() % 2 || opt("--source").isEmpty() || opt("--exercises").isEmpty() || opt("--pack").isEmpty() || opt("--work").isEmpty()
        || opt("--cache").isEmpty() || opt("--out").isEmpty()) {
        std::fprintf(stderr, "usage: lumora_listenbuild --source DIR --exercises DIR --pack FILE --work DIR --cache DIR --out DIR\n");
        return 1;
    }
    Build build{opt("--source"), opt("--exercises"), opt("--pack"), opt("--work"), opt("--out"), opt("--zip"),
                tools::listen::Speaker(opt("--cache"))};
    build.run();
    return 0;
}
