// lumora_abcbuild: builds the grammar course for beginners (its lessons with their word lists
// and notes, the lesson menu and the example sentences' sound pack) from readable sources, with
// the document model's, the tracker's and the table engine's own writers.
//
//   lumora_abcbuild --source DIR --pictures DIR --work DIR --out DIR --pack DIR --zip FILE
//                   --menu FILE --cache DIR
//
// DIR/formats.txt holds the "#font" and "#para" lines every document shares (tools/
// document_source.h). DIR/lessons/*.txt are the lessons, one a file:
//   @lesson N        the lesson's number (the lessons are 1, 2, ... without a gap; lesson n is
//                    record n of the table, which the vocabulary lesson relies on)
//   @title TEXT      its title (8-bit text; "~M" ... "~N" marks the words shown in bold)
//   @content         the lesson's document follows
//   @words           the word list follows, one word a line: "word: (kind) meaning", with an
//                    optional "\NAME" naming a picture of the dictionary (NAME.svg of --pictures)
//   @notes           the document of notes on the words follows (optional)
// Document lines take these shorthands besides the tagged form:
//   [[Sentence with *key words*.]]   the sentence in format 2, its starred words in format 4
//                                    (bold, so a click looks them up), the whole a link whose
//                                    data number is the sentence's record in the sound pack;
//                                    a paragraph of format 1
//   @vi TEXT      its Vietnamese translation (format 3, paragraph 2)
//   @head TEXT    a heading (format 1, paragraph 3)
//   @note TEXT    an explanation (format 5, paragraph 4)
//   @rule TEXT    a sentence pattern (format 6, paragraph 5)
// Sentences are numbered from 1 in the order of the lessons, each lesson's content before its
// notes; a sentence written twice keeps its first number. Each is spoken by espeak-ng
// (listenbuild's speaker, which keeps every sound in the cache folder and makes it again only
// when its text changes) and encoded to MP3 by lame.
//
// Out: ABCGrams.oda ("Title" 8-bit text, "Lesson" byte, "Content" document memo, "VocList"
// UTF-16 memo of the word lines, the picture names turned into the dictionary's picture
// numbers, "Vocabulary" document memo or none) in --out; ABCSents.oda ("Sound" memo: the MP3 of
// sentence n in record n) in --pack and the archive --zip holding it as its one entry, as the
// content server offers it; and the lesson menu, a tracker block whose item n carries "n", as
// the file --menu. A bad source stops the build naming file and line. Exit status 0 on success,
// 1 on a bad source, 2 on a file that could not be read or written.

#include "../build_steps.h"
#include "../course_document.h"
#include "../sentence_pack.h"
#include "../tracker_table.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <map>
#include <vector>

using namespace lumora::database;

namespace {

constexpr std::uint16_t kDocumentMemo = 10;
constexpr int kTitleBytes = 100;
// The lesson number is a byte; the course's menu and the stored place clamp to 60 lessons.
constexpr int kMostLessons = 60;
// A link's data number holds at most four digits.
constexpr int kMostSentences = 9999;
const QString kVoice = QStringLiteral("en-us");

using lumora::tools::DocSource;
using lumora::tools::DocumentMemo;
using lumora::tools::Fail;
using lumora::tools::Fits8Bit;
using lumora::tools::ReadSourceLines;
using lumora::tools::SharedShorthandLine;

struct Lesson {
    int number = 0;
    QString title, file;
    DocSource content, notes;
    QStringList words; // as stored
};

// The sentences of every document, numbered from 1 in the order met.
struct Sentences {
    std::vector<QString> texts;
    std::map<QString, int> numbers;

    int numberOf(const QString& text)
    {
        if (const auto it = numbers.find(text); it != numbers.end())
            return it->second;
        texts.push_back(text);
        return numbers[text] = int(texts.size());
    }
};

// The shorthand lines as tagged document text.
QStringList expand(const DocSource& doc, Sentences& sentences)
{
    static const QRegularExpression sentenceLine(QStringLiteral("^\\[\\[(.+)\\]\\]$"));
    static const QRegularExpression starred(QStringLiteral("\\*([^*]+)\\*"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList out;
    int line = doc.firstLine - 1;
    for (const QString& raw : doc.lines) {
        ++line;
        const QString l = raw.trimmed();
        const QString where = QStringLiteral("%1:%2").arg(doc.file).arg(line);
        if (l.contains(u'<') && (l.startsWith(QLatin1String("[[")) || l.startsWith(u'@')))
            Fail(1, QStringLiteral("%1: the shorthand lines take no tags").arg(where));
        if (const auto m = sentenceLine.match(l); m.hasMatch()) {
            const QString marked = m.captured(1).trimmed();
            QString spoken = marked;
            spoken.remove(u'*');
            spoken = spoken.simplified();
            if (marked.count(u'*') % 2 != 0 || spoken.isEmpty() || marked.contains(QLatin1String("**")))
                Fail(1, QStringLiteral("%1: a sentence with its key words between stars").arg(where));
            const int number = sentences.numberOf(spoken);
            if (number > kMostSentences)
                Fail(1, QStringLiteral("%1: more than %2 sentences").arg(where).arg(kMostSentences));
            QString text = marked;
            text.replace(starred, QStringLiteral("<f4>\\1<f2>"));
            out.append(QStringLiteral("<f2><link sentence|%1>%2</link><p1:0>").arg(number).arg(text));
        } else if (const QString shared = SharedShorthandLine(l); !shared.isEmpty()) {
            out.append(shared);
        } else if (l.startsWith(QLatin1String("@rule "))) {
            out.append(QStringLiteral("<f6>%1<p5:0>").arg(l.mid(6).trimmed()));
        } else if (l.startsWith(u'@')) {
            Fail(1, QStringLiteral("%1: unknown line").arg(where));
        } else if (!l.isEmpty() && !l.startsWith(QLatin1String("##"))) {
            out.append(raw);
        }
    }
    return out;
}

QByteArray documentMemo(const DocSource& doc, const QStringList& formats, Sentences& sentences)
{
    return DocumentMemo(doc, formats, expand(doc, sentences));
}

// One word line as stored: "word: (kind) meaning" and "\N" when it names a picture. The
// learner's screen cuts the line at the first "\", the word at the first ":" and the kind at
// the first ")", so none of them may hold those characters too early.
QString wordLine(const QString& source, const std::map<QString, int>& pictures, const QString& where)
{
    static const QRegularExpression form(QStringLiteral("^([^:\\\\()]+):\\s*(\\([^()\\\\]+\\))?\\s*([^\\\\]+?)\\s*(?:\\\\\\s*([a-z0-9_-]+))?$"));
    const auto m = form.match(source);
    if (!m.hasMatch())
        Fail(1, QStringLiteral("%1: a word line is \"word: (kind) meaning\" with an optional \"\\picture\"").arg(where));
    const QString word = m.captured(1).trimmed();
    const QString kind = m.captured(2);
    const QString meaning = m.captured(3).trimmed();
    if (word.isEmpty() || meaning.isEmpty() || (kind.isEmpty() && meaning.contains(u')')))
        Fail(1, QStringLiteral("%1: a word and its meaning are needed (a meaning holds no \")\" without a kind)").arg(where));
    QString line = kind.isEmpty() ? QStringLiteral("%1: %2").arg(word, meaning)
                                  : QStringLiteral("%1: %2 %3").arg(word, kind, meaning);
    if (const QString picture = m.captured(4); !picture.isEmpty()) {
        const auto it = pictures.find(picture);
        if (it == pictures.end())
            Fail(1, QStringLiteral("%1: no dictionary picture %2").arg(where, picture));
        line += QStringLiteral("\\%1").arg(it->second);
    }
    return line;
}

Lesson readLesson(const QString& path, const std::map<QString, int>& pictures)
{
    Lesson c;
    c.file = QFileInfo(path).fileName();
    const QStringList lines = ReadSourceLines(path);
    enum class Part { Settings, Content, Words, Notes } part = Part::Settings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2").arg(c.file).arg(i + 1);
        const auto value = [&](int skip) { return l.mid(skip).trimmed(); };
        if (l.startsWith(QLatin1String("@lesson "))) {
            bool ok = false;
            c.number = value(8).toInt(&ok);
            if (!ok || c.number < 1 || c.number > kMostLessons)
                Fail(1, QStringLiteral("%1: a lesson number from 1 to %2").arg(where).arg(kMostLessons));
        } else if (l.startsWith(QLatin1String("@title "))) {
            c.title = value(7);
            if (!Fits8Bit(c.title, kTitleBytes))
                Fail(1, QStringLiteral("%1: the title is 1 to %2 8-bit characters").arg(where).arg(kTitleBytes));
        } else if (l == QLatin1String("@content") || l == QLatin1String("@notes")) {
            DocSource& doc = l == QLatin1String("@content") ? c.content : c.notes;
            part = l == QLatin1String("@content") ? Part::Content : Part::Notes;
            doc.file = c.file;
            doc.firstLine = int(i + 2);
        } else if (l == QLatin1String("@words")) {
            part = Part::Words;
        } else if (part == Part::Content || part == Part::Notes) {
            (part == Part::Content ? c.content : c.notes).lines.append(lines[i]);
        } else if (l.isEmpty() || l.startsWith(QLatin1String("##"))) {
            continue;
        } else if (part == Part::Words) {
            c.words.append(wordLine(l, pictures, where));
        } else {
            Fail(1, QStringLiteral("%1: the lesson's settings come first").arg(where));
        }
    }
    if (c.number == 0 || c.title.isEmpty() || c.content.lines.isEmpty())
        Fail(1, QStringLiteral("%1: @lesson, @title and @content are needed").arg(c.file));
    return c;
}

void saveMemo(TODFFile& t, const char* field, const QByteArray& data, std::uint16_t kind)
{
    if (t.SaveToMemo(QLatin1String(field), data, kind) != 0)
        Fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

// The title as the menu shows it: without the bold marks.
QString plainTitle(QString title)
{
    static const QRegularExpression marks(QStringLiteral("~[MNBb]"), QRegularExpression::CaseInsensitiveOption);
    return title.remove(marks).simplified();
}

using Options = lumora::tools::CourseOptions;

void build(const std::map<int, Lesson>& lessons, const QStringList& formats, const Options& o)
{
    // Every document is made first, so a bad source leaves no half-built table behind.
    Sentences sentences;
    std::map<int, std::pair<QByteArray, QByteArray>> documents;
    for (const auto& [number, c] : lessons)
        documents[number] = {documentMemo(c.content, formats, sentences),
                             c.notes.lines.isEmpty() ? QByteArray() : documentMemo(c.notes, formats, sentences)};

    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Title"), kTitleBytes);
    s->Add(ftByte, QStringLiteral("Lesson"), 1);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    s->Add(ftMemo, QStringLiteral("VocList"), 10);
    s->Add(ftMemo, QStringLiteral("Vocabulary"), 10);
    auto t = lumora::tools::FreshTable(o.work + QStringLiteral("/ABCGrams.odf"), std::move(s));
    for (const auto& [number, c] : lessons) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFs(QStringLiteral("Title"), lumora::base::EncodeAnsi(c.title));
        t->setFb(QStringLiteral("Lesson"), std::uint8_t(number));
        saveMemo(*t, "Content", documents[number].first, kDocumentMemo);
        if (!c.words.isEmpty())
            saveMemo(*t, "VocList", Utf16TextBytes(c.words.join(QStringLiteral("\r\n"))), mkUnicode);
        if (!documents[number].second.isEmpty())
            saveMemo(*t, "Vocabulary", documents[number].second, kDocumentMemo);
    }
    lumora::tools::FinishTable(*t, o.out + QStringLiteral("/ABCGrams.oda"));

    lumora::tools::BuildSentencePack({QStringLiteral("ABCSents"), o.cache, o.work, o.pack, o.zip, kVoice, mkMp3},
                                     sentences.texts);

    std::vector<lumora::tools::TrackerMenuEntry> entries;
    for (const auto& [number, c] : lessons)
        entries.push_back({QStringLiteral("%1. %2").arg(number).arg(plainTitle(c.title)), QString::number(number)});
    QString error;
    const QByteArray menu = lumora::tools::DrawTrackerMenu(QStringLiteral("LESSONS"), entries, error);
    if (menu.isEmpty())
        Fail(1, QStringLiteral("the lesson menu: %1").arg(error));
    lumora::tools::WriteWholeFile(o.menu, menu);
}

// The dictionary's pictures are numbered from 1 in the name order of their files.
std::map<QString, int> pictureNumbers(const QString& folder)
{
    std::map<QString, int> out;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i < names.size(); ++i)
        out[QFileInfo(names[i]).completeBaseName()] = int(i + 1);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The menu is drawn with the system's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options o = lumora::tools::ReadCourseOptions(app.arguments());
    const QStringList formats = lumora::tools::ReadFormatLines(o.source + QStringLiteral("/formats.txt"));
    const std::map<QString, int> pictures = pictureNumbers(o.pictures);
    const std::map<int, Lesson> lessons = lumora::tools::ReadNumberedParts<Lesson>(
        QDir(o.source + QStringLiteral("/lessons")), QStringLiteral("lesson"),
        [&](const QString& file) { return readLesson(file, pictures); });
    lumora::tools::MakeCourseFolders(o);
    build(lessons, formats, o);
    return 0;
}
