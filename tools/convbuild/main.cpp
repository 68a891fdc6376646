// lumora_convbuild: builds the advanced conversations' chapter table, their key-sentence items,
// the sentence sound pack and the chapter menu from readable sources, with the document
// model's, the tracker's and the table engine's own writers.
//
//   lumora_convbuild --source DIR --pictures DIR --work DIR --out DIR --pack DIR --zip FILE
//                    --menu FILE --cache DIR
//
// DIR/formats.txt holds the "#font" and "#para" lines every document shares (tools/
// document_source.h). DIR/chapters/*.txt are the chapters, one a file:
//   @chapter N       the chapter's number (the chapters are 1, 2, ... without a gap)
//   @title TEXT      its title (8-bit text)
//   @picture NAME    its picture, NAME.dex of the pictures folder (drawn by lumora_picdraw)
//   @dialogs A,B     the record numbers of its dialogues in CNSDlgs.oda
//   @complete N      the record of its first completion exercise in CNSComs.oda
//   @dlgquest        the document of the dialogues page's request follows
//   @compquest       the document of the completion page's request follows
//   @item TITLE      a key-sentence item follows: its title (8-bit) and then its document
// Document lines take these shorthands besides the tagged form:
//   [[Sentence with *key words*.]]   a sound object playing the sentence, then the sentence
//                                    in format 2 with the starred words in format 4 (bold,
//                                    so a click looks them up); a paragraph of format 1
//   @vi TEXT      its Vietnamese translation (format 3, paragraph 2)
//   @head TEXT    a heading (format 1, paragraph 3)
//   @note TEXT    a note (format 5, paragraph 4)
// Sentences are numbered in the order of the chapters and their items, from 1; each is spoken
// by espeak-ng (listenbuild's speaker, which keeps every sound in the cache folder and makes
// it again only when its text changes).
//
// Out: Convers.oda ("Chapter" 8-bit text, "Picture" memo (the DEX picture), "Items" 8-bit
// text of the chapter's item records joined by commas, "Dialogs" likewise, "DlgQuest" and
// "CompQuest" document memos, "Complete" word), CNSItems.oda ("Title", "Content" document memo)
// in DIR --out; CNSSents.oda ("Sound" memo: the MP3 of sentence n in record n) in --pack, and
// the archive --zip holding it as its one entry, as the content server offers it; and
// the chapter menu, a tracker block whose item n carries "n", as the file --menu. A bad source
// stops the build naming file and line. Exit status 0 on success, 1 on a bad source, 2 on a
// file that could not be read or written.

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
constexpr int kTitleBytes = 60;
constexpr int kListBytes = 200;
const QString kVoice = QStringLiteral("en-us");

using lumora::tools::DocSource;
using lumora::tools::DocumentMemo;
using lumora::tools::Fail;
using lumora::tools::Fits8Bit;
using lumora::tools::ReadSourceLines;
using lumora::tools::SharedShorthandLine;

QByteArray readFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        Fail(2, QStringLiteral("cannot read %1").arg(path));
    return in.readAll();
}

struct Sentence {
    int number = 0;
    QString text; // as spoken
};

struct Item {
    QString title;
    DocSource doc;
    int record = 0;
};

struct Chapter {
    int number = 0;
    QString title, picture, dialogs, file;
    int complete = 0;
    DocSource dlgQuest, compQuest;
    std::vector<Item> items;
};

QString listOfNumbers(const QString& text, const QString& where)
{
    QStringList out;
    for (const QString& n : text.split(u',')) {
        bool ok = false;
        const int v = n.trimmed().toInt(&ok);
        if (!ok || v < 1)
            Fail(1, QStringLiteral("%1: a list of record numbers separated by commas").arg(where));
        out.append(QString::number(v));
    }
    return out.join(u',');
}

// The shorthand lines as tagged document text; sentences are numbered from `next`.
QStringList expand(const DocSource& doc, std::vector<Sentence>& sentences)
{
    static const QRegularExpression sentenceLine(QStringLiteral("^\\[\\[(.+)\\]\\]$"));
    static const QRegularExpression starred(QStringLiteral("\\*([^*]+)\\*"));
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
            if (marked.count(u'*') % 2 != 0 || spoken.trimmed().isEmpty())
                Fail(1, QStringLiteral("%1: a sentence with its key words between stars").arg(where));
            const int number = int(sentences.size()) + 1;
            sentences.push_back({number, spoken});
            QString text = marked;
            text.replace(starred, QStringLiteral("<f4>\\1<f2>"));
            out.append(QStringLiteral("<snd %1> <f2>%2<p1:0>").arg(number).arg(text));
        } else if (const QString shared = SharedShorthandLine(l); !shared.isEmpty()) {
            out.append(shared);
        } else if (l.startsWith(u'@')) {
            Fail(1, QStringLiteral("%1: unknown line").arg(where));
        } else if (!l.isEmpty() && !l.startsWith(QLatin1String("##"))) {
            out.append(raw);
        }
    }
    return out;
}

QByteArray documentMemo(const DocSource& doc, const QStringList& formats, std::vector<Sentence>& sentences)
{
    return DocumentMemo(doc, formats, expand(doc, sentences));
}

Chapter readChapter(const QString& path)
{
    Chapter c;
    c.file = QFileInfo(path).fileName();
    const QStringList lines = ReadSourceLines(path);
    DocSource* doc = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2").arg(c.file).arg(i + 1);
        const auto value = [&](int skip) { return l.mid(skip).trimmed(); };
        if (l.startsWith(QLatin1String("@chapter "))) {
            bool ok = false;
            c.number = value(9).toInt(&ok);
            if (!ok || c.number < 1)
                Fail(1, QStringLiteral("%1: a chapter number from 1").arg(where));
        } else if (l.startsWith(QLatin1String("@title "))) {
            c.title = value(7);
            if (!Fits8Bit(c.title, kTitleBytes))
                Fail(1, QStringLiteral("%1: the title is 1 to %2 8-bit characters").arg(where).arg(kTitleBytes));
        } else if (l.startsWith(QLatin1String("@picture "))) {
            c.picture = value(9);
        } else if (l.startsWith(QLatin1String("@dialogs "))) {
            c.dialogs = listOfNumbers(value(9), where);
        } else if (l.startsWith(QLatin1String("@complete "))) {
            bool ok = false;
            c.complete = value(10).toInt(&ok);
            if (!ok || c.complete < 1 || c.complete > 0xFFFF)
                Fail(1, QStringLiteral("%1: a record number from 1").arg(where));
        } else if (l == QLatin1String("@dlgquest") || l == QLatin1String("@compquest")) {
            doc = l == QLatin1String("@dlgquest") ? &c.dlgQuest : &c.compQuest;
            doc->file = c.file;
            doc->firstLine = int(i + 2);
        } else if (l.startsWith(QLatin1String("@item "))) {
            Item& item = c.items.emplace_back();
            item.title = value(6);
            if (!Fits8Bit(item.title, kTitleBytes))
                Fail(1, QStringLiteral("%1: the title is 1 to %2 8-bit characters").arg(where).arg(kTitleBytes));
            item.doc.file = c.file;
            item.doc.firstLine = int(i + 2);
            doc = &item.doc;
        } else if (doc) {
            doc->lines.append(lines[i]);
        } else if (!l.isEmpty() && !l.startsWith(QLatin1String("##"))) {
            Fail(1, QStringLiteral("%1: the chapter's settings come first").arg(where));
        }
    }
    if (c.number == 0 || c.title.isEmpty() || c.picture.isEmpty() || c.dialogs.isEmpty() || c.complete == 0)
        Fail(1, QStringLiteral("%1: @chapter, @title, @picture, @dialogs and @complete are needed").arg(c.file));
    if (c.items.empty() || c.dlgQuest.lines.isEmpty() || c.compQuest.lines.isEmpty())
        Fail(1, QStringLiteral("%1: a chapter needs its two requests and at least one item").arg(c.file));
    return c;
}

void saveMemo(TODFFile& t, const char* field, const QByteArray& data, std::uint16_t kind)
{
    if (t.SaveToMemo(QLatin1String(field), data, kind) != 0)
        Fail(2, QStringLiteral("cannot write a memo of %1").arg(t.FileName()));
}

using Options = lumora::tools::CourseOptions;

void build(std::map<int, Chapter>& chapters, const QStringList& formats, const Options& o)
{
    // Every document is made first, so a bad source leaves no half-built table behind.
    std::vector<Sentence> sentences;
    std::vector<std::pair<QString, QByteArray>> items;
    std::map<int, std::pair<QByteArray, QByteArray>> requests;
    std::map<int, QString> itemLists;
    for (auto& [number, c] : chapters) {
        requests[number] = {documentMemo(c.dlgQuest, formats, sentences), documentMemo(c.compQuest, formats, sentences)};
        QStringList records;
        for (Item& item : c.items) {
            items.emplace_back(item.title, documentMemo(item.doc, formats, sentences));
            item.record = int(items.size());
            records.append(QString::number(item.record));
        }
        itemLists[number] = records.join(u',');
        if (itemLists[number].size() > kListBytes)
            Fail(1, QStringLiteral("%1: too many items").arg(c.file));
    }

    auto s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Chapter"), kTitleBytes);
    s->Add(ftMemo, QStringLiteral("Picture"), 10);
    s->Add(ftString, QStringLiteral("Items"), kListBytes);
    s->Add(ftString, QStringLiteral("Dialogs"), kListBytes);
    s->Add(ftMemo, QStringLiteral("DlgQuest"), 10);
    s->Add(ftMemo, QStringLiteral("CompQuest"), 10);
    s->Add(ftWord, QStringLiteral("Complete"), 2);
    auto t = lumora::tools::FreshTable(o.work + QStringLiteral("/Convers.odf"), std::move(s));
    for (const auto& [number, c] : chapters) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFs(QStringLiteral("Chapter"), lumora::base::EncodeAnsi(c.title));
        t->setFs(QStringLiteral("Items"), itemLists[number].toLatin1());
        t->setFs(QStringLiteral("Dialogs"), c.dialogs.toLatin1());
        t->setFw(QStringLiteral("Complete"), std::uint16_t(c.complete));
        saveMemo(*t, "Picture", readFile(QDir(o.pictures).filePath(c.picture + QStringLiteral(".dex"))), mkData);
        saveMemo(*t, "DlgQuest", requests[number].first, kDocumentMemo);
        saveMemo(*t, "CompQuest", requests[number].second, kDocumentMemo);
    }
    lumora::tools::FinishTable(*t, o.out + QStringLiteral("/Convers.oda"));

    s = std::make_unique<TODFStructure>();
    s->Add(ftString, QStringLiteral("Title"), kTitleBytes);
    s->Add(ftMemo, QStringLiteral("Content"), 10);
    t = lumora::tools::FreshTable(o.work + QStringLiteral("/CNSItems.odf"), std::move(s));
    for (const auto& [title, memo] : items) {
        if (!t->AppendBlank())
            Fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFs(QStringLiteral("Title"), lumora::base::EncodeAnsi(title));
        saveMemo(*t, "Content", memo, kDocumentMemo);
    }
    lumora::tools::FinishTable(*t, o.out + QStringLiteral("/CNSItems.oda"));

    std::vector<QString> spoken;
    for (const Sentence& sentence : sentences)
        spoken.push_back(sentence.text);
    lumora::tools::BuildSentencePack({QStringLiteral("CNSSents"), o.cache, o.work, o.pack, o.zip, kVoice, mkData}, spoken);

    std::vector<lumora::tools::TrackerMenuEntry> entries;
    for (const auto& [number, c] : chapters)
        entries.push_back({QStringLiteral("%1. %2").arg(number).arg(c.title), QString::number(number)});
    QString error;
    const QByteArray menu = lumora::tools::DrawTrackerMenu(QStringLiteral("CHAPTERS"), entries, error);
    if (menu.isEmpty())
        Fail(1, QStringLiteral("the chapter menu: %1").arg(error));
    lumora::tools::WriteWholeFile(o.menu, menu);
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
    std::map<int, Chapter> chapters = lumora::tools::ReadNumberedParts<Chapter>(
        QDir(o.source + QStringLiteral("/chapters")), QStringLiteral("chapter"), readChapter);
    lumora::tools::MakeCourseFolders(o);
    build(chapters, formats, o);
    return 0;
}
