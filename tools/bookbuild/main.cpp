// lumora_bookbuild: builds the reading module's books and lays them out as the content server
// offers them, with the document model's and the table engine's own writers.
//
//   lumora_bookbuild --out SERVER_BOOKS_DIR --work DIR --cache DIR SOURCE.txt...
//   lumora_bookbuild --check SOURCE.txt...      reads every source and builds its documents
//                                               and covers in memory; writes nothing
//
// A source (UTF-8) is one book, named by its file name without ".txt" (its code):
//   ## comment
//   #font ... / #para ...      the formats every document of the book shares (tools/
//                              document_source.h)
//   @title TITLE               the book's title (Latin-1, as the server's list is 8-bit text)
//   @author AUTHOR             shown on the cover
//   @level LEVEL               A1, A2, B1 ...: shown on the cover and in the size text
//   @kind normal|audio         an audio book has every chapter spoken by espeak-ng
//   @colours RRGGBB RRGGBB     the cover's two colours
//   @intro                     the introduction document's lines follow
//   @chapter TITLE             a chapter's document lines follow ("head: rest" shows on two lines)
//   @bible REF TEMPLATE        inside a chapter: the verses REF (such as "Jonah1:1-200") as the
//                              reader program of the installed King James text gives them, one
//                              document line each, TEMPLATE with %1 the verse number and %2 its text
// Document lines are the tagged form of tools/document_source.h; blank lines are dropped
// (paragraph spacing comes from the "#para" formats).
//
// Out, for a book with the code c: c.oda (the book table, a read-only archive: record 1 the
// cover with "Title", the cover JPEG in "Contents" and the introduction document in "Words";
// one record a chapter with "Code" its place from 1, "Title", "Contents" its document and
// "Level" 0; audio books also "Sound", the chapter's MP3, and "Sents", its sentence timings),
// c.jpg and c_tb.jpg (the cover, full and small), c.pfd (the introduction as an uncompressed
// document data block) and Books.list, one line a book in the order given:
// "title\kind\code\size text" (8-bit, CR LF, kind "A" for an audio book).
// Every other file of SERVER_BOOKS_DIR is removed: the folder is the builder's alone.
// Sounds are made once per change of what they say (listenbuild's speaker and its cache).
// A bad source stops the build naming file and line. Exit status 0 on success, 1 on a bad
// source, 2 on a file or sound that could not be made.

#include "../document_source.h"
#include "../fresh_table.h"
#include "../listenbuild/speech.h"
#include "cover.h"
#include "sentences.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "exercises/sentence_list.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lumora::database;

namespace {

constexpr std::uint16_t kDocumentMemo = 10;
constexpr int kTitleUnits = 100;
const QString kVoice = QStringLiteral("en-us");

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_bookbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

struct DocSource {
    QStringList lines;
    int firstLine = 0;
};

struct Chapter {
    QString title;
    DocSource doc;
};

struct Book {
    QString code, file, title, author, level;
    bool audio = false;
    QColor colours[2];
    QStringList formats;
    DocSource intro;
    std::vector<Chapter> chapters;
};

// The verses as the King James reader program prints them: a heading, then "  N text" lines.
QStringList bibleVerses(const QString& ref, const QString& templ, const QString& where)
{
    QProcess p;
    p.start(QStringLiteral("bible"), {QStringLiteral("-l10000"), ref});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(2, QStringLiteral("%1: the reader program \"bible\" (scripts/setup.sh installs it) did not give %2")
                    .arg(where, ref));
    static const QRegularExpression verse(QStringLiteral("^\\s+(\\d+)\\s+(\\S.*)$"));
    static const QRegularExpression heading(QStringLiteral("^\\S.*\\s(\\d+)$"));
    static const QRegularExpression asked(QStringLiteral("^[1-3]?[A-Za-z]+(\\d+)(?::(\\d+))?(?:-\\d+)?$"));
    const auto wanted = asked.match(ref);
    if (!wanted.hasMatch())
        fail(1, QStringLiteral("%1: a reference is BOOK CHAPTER[:VERSE[-VERSE]], such as Jonah1:1-200").arg(where));
    // The reader program answers a chapter or verse past the book's end with the last one it
    // has: such a reference is refused rather than built into a wrong chapter.
    QString chapter, first;
    QStringList out;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (const auto h = heading.match(l); h.hasMatch() && chapter.isEmpty()) {
            chapter = h.captured(1);
        } else if (const auto m = verse.match(l); m.hasMatch()) {
            if (first.isEmpty())
                first = m.captured(1);
            QString text;
            for (const QChar ch : m.captured(2).trimmed())
                text += ch == u'<' ? QStringLiteral("</>") : ch == u'>' ? QStringLiteral("<\\>") : QString(ch);
            out.append(QString(templ).replace(QLatin1String("%1"), m.captured(1)).replace(QLatin1String("%2"), text));
        }
    if (out.isEmpty())
        fail(1, QStringLiteral("%1: the reader program gives no verses for %2").arg(where, ref));
    if (chapter.toInt() != wanted.captured(1).toInt() || (wanted.hasCaptured(2) && first.toInt() != wanted.captured(2).toInt()))
        fail(1, QStringLiteral("%1: the book has no %2").arg(where, ref));
    return out;
}

QColor colourOf(const QString& hex, const QString& where)
{
    static const QRegularExpression six(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!six.match(hex).hasMatch())
        fail(1, QStringLiteral("%1: a colour is six hex digits RRGGBB").arg(where));
    return QColor(QLatin1Char('#') + hex);
}

Book readBook(const QString& path)
{
    Book b;
    b.file = QFileInfo(path).fileName();
    b.code = QFileInfo(path).completeBaseName();
    static const QRegularExpression codeForm(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!codeForm.match(b.code).hasMatch())
        fail(1, QStringLiteral("%1: a book's code (its file name) is 1 to 40 letters, digits, '_' or '-'").arg(b.file));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        fail(2, QStringLiteral("cannot read %1").arg(path));
    const QStringList lines = QString::fromUtf8(in.readAll()).remove(u'\r').split(u'\n');
    DocSource* doc = nullptr;
    bool kind = false, colours = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2").arg(b.file).arg(i + 1);
        const auto value = [&](int skip) { return l.mid(skip).trimmed(); };
        if (l.isEmpty() || l.startsWith(QLatin1String("##")))
            continue;
        if (l.startsWith(QLatin1String("#font ")) || l.startsWith(QLatin1String("#para "))) {
            if (doc)
                fail(1, QStringLiteral("%1: the formats come before the documents").arg(where));
            b.formats.append(l);
        } else if (l.startsWith(QLatin1String("@title "))) {
            b.title = value(7);
            const QByteArray latin = b.title.toLatin1();
            if (QString::fromLatin1(latin) != b.title || b.title.contains(u'\\') || b.title.size() > kTitleUnits)
                fail(1, QStringLiteral("%1: the title is 1 to %2 Latin-1 characters without a backslash")
                            .arg(where).arg(kTitleUnits));
        } else if (l.startsWith(QLatin1String("@author "))) {
            b.author = value(8);
        } else if (l.startsWith(QLatin1String("@level "))) {
            b.level = value(7);
            if (QString::fromLatin1(b.level.toLatin1()) != b.level || b.level.contains(u'\\') || b.level.size() > 20)
                fail(1, QStringLiteral("%1: the level is a short Latin-1 text such as A2").arg(where));
        } else if (l.startsWith(QLatin1String("@kind "))) {
            if (value(6) != QLatin1String("normal") && value(6) != QLatin1String("audio"))
                fail(1, QStringLiteral("%1: the kind is normal or audio").arg(where));
            b.audio = value(6) == QLatin1String("audio");
            kind = true;
        } else if (l.startsWith(QLatin1String("@colours "))) {
            const QStringList two = value(9).split(u' ', Qt::SkipEmptyParts);
            if (two.size() != 2)
                fail(1, QStringLiteral("%1: two colours RRGGBB RRGGBB").arg(where));
            b.colours[0] = colourOf(two[0], where);
            b.colours[1] = colourOf(two[1], where);
            colours = true;
        } else if (l == QLatin1String("@intro")) {
            if (!b.intro.lines.isEmpty() || b.intro.firstLine)
                fail(1, QStringLiteral("%1: a second introduction").arg(where));
            doc = &b.intro;
            doc->firstLine = int(i + 2);
        } else if (l.startsWith(QLatin1String("@chapter ")) || l == QLatin1String("@chapter")) {
            Chapter& c = b.chapters.emplace_back();
            c.title = value(9);
            if (c.title.isEmpty() || c.title.size() > kTitleUnits)
                fail(1, QStringLiteral("%1: a chapter's title is 1 to %2 characters").arg(where).arg(kTitleUnits));
            doc = &c.doc;
            doc->firstLine = int(i + 2);
        } else if (l.startsWith(QLatin1String("@bible "))) {
            const QString rest = value(7);
            const qsizetype space = rest.indexOf(u' ');
            if (!doc || doc == &b.intro || space < 0)
                fail(1, QStringLiteral("%1: \"@bible REF TEMPLATE\" inside a chapter").arg(where));
            doc->lines.append(bibleVerses(rest.left(space), rest.mid(space + 1).trimmed(), where));
        } else if (l.startsWith(u'@')) {
            fail(1, QStringLiteral("%1: unknown line").arg(where));
        } else if (doc) {
            doc->lines.append(lines[i]);
        } else {
            fail(1, QStringLiteral("%1: the book's settings come first, then @intro and @chapter").arg(where));
        }
    }
    if (b.title.isEmpty() || b.author.isEmpty() || b.level.isEmpty() || !kind || !colours)
        fail(1, QStringLiteral("%1: @title, @author, @level, @kind and @colours are needed").arg(b.file));
    if (b.intro.lines.isEmpty())
        fail(1, QStringLiteral("%1: the book needs its introduction (@intro)").arg(b.file));
    if (b.chapters.empty() || b.chapters.size() > 250)
        fail(1, QStringLiteral("%1: a book has 1 to 250 chapters").arg(b.file));
    for (const Chapter& c : b.chapters)
        if (c.doc.lines.isEmpty())
            fail(1, QStringLiteral("%1:%2: an empty chapter").arg(b.file).arg(c.doc.firstLine - 1));
    return b;
}

QByteArray documentBlock(const Book& b, const DocSource& doc)
{
    QStringList lines = b.formats;
    lines.append(doc.lines);
    QString error;
    // Line numbers in messages are the source's: the formats are counted before the document.
    const QByteArray block = lumora::tools::BuildDocumentBlock(lines, doc.firstLine - int(b.formats.size()), error);
    if (block.isEmpty())
        fail(1, QStringLiteral("%1 (the document from line %2): %3").arg(b.file).arg(doc.firstLine).arg(error));
    return block;
}

QByteArray compressed(const QByteArray& block, const QString& file)
{
    const QByteArray packed = lumora::base::CompressBuffer(block);
    if (packed.isEmpty())
        fail(2, QStringLiteral("%1: a document does not compress").arg(file));
    return packed;
}

// The text of a document as the reader counts its characters (paragraphs end in CR LF, an
// object is one placeholder character).
QString documentText(const QByteArray& block)
{
    lumora::editor::TFixedMetricsFontEngine engine;
    lumora::editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (!lumora::editor::LoadData(info, block))
        fail(2, QStringLiteral("a built document does not read back"));
    return info.eiBuffers->Text();
}

// The cover and the thumbnail as JPEG.
QByteArray jpeg(const QImage& image, const QString& file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 88))
        fail(2, QStringLiteral("%1: the cover does not encode as JPEG (the Qt JPEG plug-in is missing)").arg(file));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        fail(2, QStringLiteral("cannot write %1").arg(path));
}

void saveMemo(TODFFile& t, const char* field, const QByteArray& data, std::uint16_t kind)
{
    if (t.SaveToMemo(QLatin1String(field), data, kind) != 0)
        fail(2, QStringLiteral("cannot write a memo of %1: %2").arg(t.FileName(), t.LastError()));
}

struct Built {
    QByteArray intro, cover, thumbnail;
    std::vector<QByteArray> chapters; // the blocks, uncompressed
};

Built buildDocuments(const Book& b)
{
    Built out;
    out.intro = documentBlock(b, b.intro);
    for (const Chapter& c : b.chapters)
        out.chapters.push_back(documentBlock(b, c.doc));
    const lumora::tools::books::CoverText text{b.code, b.title, b.author, b.level, b.audio};
    out.cover = jpeg(lumora::tools::books::DrawCover(text, b.colours[0], b.colours[1], false), b.file);
    out.thumbnail = jpeg(lumora::tools::books::DrawCover(text, b.colours[0], b.colours[1], true), b.file);
    return out;
}

// The sizes in the list as a learner reads them.
QString sizeText(const Book& b, qint64 bytes)
{
    const QString size = bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
                                              : QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1, %2").arg(b.level, size);
}

struct Options {
    QString out, work, cache;
};

QString buildBook(const Book& b, const Built& d, const Options& o)
{
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftByte, QStringLiteral("Code"), 1);
    s->Add(ftWideString, QStringLiteral("Title"), kTitleUnits + 1);
    s->Add(ftMemo, QStringLiteral("Contents"), 10);
    s->Add(ftMemo, QStringLiteral("Words"), 10);
    if (b.audio) {
        s->Add(ftMemo, QStringLiteral("Sound"), 10);
        s->Add(ftMemo, QStringLiteral("Sents"), 10);
    }
    s->Add(ftByte, QStringLiteral("Level"), 1);
    QString error;
    auto t = lumora::tools::CreateFreshTable(QDir(o.work).filePath(b.code + QStringLiteral(".odf")), std::move(s), error);
    if (!t)
        fail(2, error);
    if (!t->AppendBlank())
        fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
    t->setFu(QStringLiteral("Title"), b.title);
    saveMemo(*t, "Contents", d.cover, lumora::database::mkJpeg);
    saveMemo(*t, "Words", compressed(d.intro, b.file), kDocumentMemo);
    lumora::tools::listen::Speaker speaker(o.cache);
    for (std::size_t i = 0; i < b.chapters.size(); ++i) {
        const Chapter& c = b.chapters[i];
        if (!t->AppendBlank())
            fail(2, QStringLiteral("cannot write %1").arg(t->FileName()));
        t->setFb(QStringLiteral("Code"), std::uint8_t(i + 1));
        t->setFu(QStringLiteral("Title"), c.title);
        t->setFb(QStringLiteral("Level"), 0);
        saveMemo(*t, "Contents", compressed(d.chapters[i], b.file), kDocumentMemo);
        if (!b.audio)
            continue;
        const QString text = documentText(d.chapters[i]);
        const std::vector<lumora::tools::books::SentenceSpan> spans = lumora::tools::books::SentenceSpans(text);
        if (spans.empty())
            fail(1, QStringLiteral("%1: chapter %2 has no sentence to speak").arg(b.file).arg(i + 1));
        if (text.size() > 0xFFFF)
            fail(1, QStringLiteral("%1: chapter %2 is longer than the 65,535 characters sentence times reach")
                        .arg(b.file).arg(i + 1));
        std::vector<lumora::tools::listen::SpokenLine> lines;
        for (const auto& span : spans)
            lines.push_back({kVoice, text.mid(span.start, span.length)});
        lumora::tools::listen::Track track;
        if (!speaker.Speak(lines, 300, 450, track, error))
            fail(2, QStringLiteral("%1, chapter %2: %3").arg(b.file).arg(i + 1).arg(error));
        lumora::controls::TSentenceList timings;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            lumora::controls::TWaveSentence w;
            w.WaveStart = track.times[k].start;
            w.WaveEnd = track.times[k].end;
            w.TextStart = std::uint16_t(spans[k].start);
            w.TextLen = std::uint16_t(spans[k].length);
            timings.Add(w);
        }
        saveMemo(*t, "Sound", track.mp3, lumora::database::mkMp3);
        saveMemo(*t, "Sents", timings.SaveToMemory(), lumora::database::mkData);
    }
    const QString archive = QDir(o.out).filePath(b.code + QStringLiteral(".oda"));
    if (!t->Flush())
        fail(2, QStringLiteral("cannot write %1: %2").arg(t->FileName(), t->LastError()));
    if (!t->CreateArchive(archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("%s: %u records\n", QFileInfo(archive).fileName().toUtf8().constData(), t->Reccount());
    writeFile(QDir(o.out).filePath(b.code + QStringLiteral(".jpg")), d.cover);
    writeFile(QDir(o.out).filePath(b.code + QStringLiteral("_tb.jpg")), d.thumbnail);
    writeFile(QDir(o.out).filePath(b.code + QStringLiteral(".pfd")), d.intro);
    return QStringLiteral("%1\\%2\\%3\\%4\r\n")
        .arg(b.title, b.audio ? QStringLiteral("A") : QStringLiteral("N"), b.code, sizeText(b, QFileInfo(archive).size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Covers are drawn with the system's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    Options o;
    bool check = false;
    QStringList sources;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString* named = args[i] == QLatin1String("--out")     ? &o.out
                         : args[i] == QLatin1String("--work")  ? &o.work
                         : args[i] == QLatin1String("--cache") ? &o.cache
                                                               : nullptr;
        if (named && i + 1 < args.size())
            *named = args[++i];
        else if (args[i] == QLatin1String("--check"))
            check = true;
        else if (args[i].startsWith(QLatin1String("--")) || named)
            fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
        else
            sources.append(args[i]);
    }
    if (sources.isEmpty() || (!check && (o.out.isEmpty() || o.work.isEmpty() || o.cache.isEmpty())))
        fail(1, QStringLiteral("usage: lumora_bookbuild --out DIR --work DIR --cache DIR SOURCE.txt... | "
                               "lumora_bookbuild --check SOURCE.txt..."));
    std::vector<Book> books;
    for (const QString& source : sources) {
        books.push_back(readBook(source));
        for (std::size_t k = 0; k + 1 < books.size(); ++k)
            if (books[k].code.compare(books.back().code, Qt::CaseInsensitive) == 0)
                fail(1, QStringLiteral("%1: the code %2 is also %3's").arg(books.back().file, books.back().code, books[k].file));
    }
    std::vector<Built> built;
    for (const Book& b : books)
        built.push_back(buildDocuments(b));
    if (check) {
        for (const Book& b : books)
            std::printf("%s: %zu chapters, fine\n", b.file.toUtf8().constData(), b.chapters.size());
        return 0;
    }
    for (const QString& folder : {o.out, o.work, o.cache})
        QDir().mkpath(folder);
    QString list;
    for (std::size_t i = 0; i < books.size(); ++i)
        list += buildBook(books[i], built[i], o);
    writeFile(QDir(o.out).filePath(QStringLiteral("Books.list")), list.toLatin1());
    // A book whose source was renamed or removed leaves the server with the list.
    QStringList kept{QStringLiteral("books.list")};
    for (const Book& b : books)
        for (const char* suffix : {".oda", ".jpg", "_tb.jpg", ".pfd"})
            kept.append((b.code + QLatin1String(suffix)).toLower());
    QDir out(o.out);
    for (const QString& name : out.entryList(QDir::Files))
        if (!kept.contains(name.toLower()) && !out.remove(name))
            fail(2, QStringLiteral("cannot remove the old file %1").arg(out.filePath(name)));
    return 0;
}
