// The book builder run on small sources: what it refuses (with the file and line named, and
// nothing written) and the server layout it makes of a book.

#ifdef LUMORA_BOOKBUILD

#include "database/odf_file.h"
#include "lessons/reading/book_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace lumora;

const QString kHeader = QStringLiteral("#font Arial|12|-|202020\n@title A Small Book\n@author Me\n@level A1\n"
                                       "@kind normal\n@colours 112233 AABBCC\n");
const QString kBody = QStringLiteral("@intro\nAbout the book.\n@chapter One: the start\n<f1>It begins.\n");

struct ToolRun {
    // Stays -1 when the tool did not end normally, so a crash or a timeout can match neither the 0
    // nor the 1 the tests expect.
    int code = -1;
    QString messages;
};

// Runs the real tool as a process of its own and waits up to two minutes. A tool that does not
// start or does not finish gives the default result, code -1 with no messages. The messages are
// what it wrote to standard error; its standard output is not returned.
ToolRun build(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A leak report at exit would change the exit code and add to the messages, and both are
    // compared. This replaces any ASAN_OPTIONS taken over from the environment.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Lets Qt start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LUMORA_BOOKBUILD), args);
    if (!p.waitForFinished(120000))
        return {};
    // The exit code means nothing after a crash, so the way the process ended is looked at first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Makes the missing parent folders, so a name such as "a/Small.txt" works. The file is closed when
// the function returns, so its whole content is on disk before the tool is started on the path.
QString write(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
}

TEST(BookBuild, BadSourcesAreRefusedNamingTheirLine)
{
    // Each text breaks one rule, mostly by changing a copy of the header, since remove and replace
    // work in place. The message is the part the tool's output must contain. It carries a line
    // number where a line is at fault ("a.txt:2:" for the title) and only the file name where
    // something is missing, as with the title or the introduction.
    const struct {
        const char* name;
        QString file, text, message;
    } cases[] = {
        {"no title", u"a.txt"_qs, QString(kHeader).remove(u"@title A Small Book\n"_qs) + kBody, u"a.txt: @title"_qs},
        {"a title the 8-bit list cannot hold", u"a.txt"_qs, QString(kHeader).replace(u"A Small"_qs, u"Đọc"_qs) + kBody,
         u"a.txt:2: the title"_qs},
        {"a backslash in the title", u"a.txt"_qs, QString(kHeader).replace(u"A Small"_qs, u"A\\B"_qs) + kBody,
         u"a.txt:2: the title"_qs},
        {"a colour that is not RRGGBB", u"a.txt"_qs, QString(kHeader).replace(u"AABBCC"_qs, u"red"_qs) + kBody,
         u"a.txt:6: a colour"_qs},
        {"an unknown kind", u"a.txt"_qs, QString(kHeader).replace(u"normal"_qs, u"video"_qs) + kBody, u"a.txt:5: the kind"_qs},
        {"an unknown line", u"a.txt"_qs, kHeader + u"@subtitle X\n"_qs + kBody, u"a.txt:7: unknown line"_qs},
        {"no introduction", u"a.txt"_qs, kHeader + u"@chapter One\nText.\n"_qs, u"a.txt: the book needs its introduction"_qs},
        {"an empty chapter", u"a.txt"_qs, kHeader + kBody + u"@chapter Two\n\n"_qs, u"a.txt:11: an empty chapter"_qs},
        {"a format the book did not declare", u"a.txt"_qs, kHeader + kBody + u"@chapter Two\n<f5>Text.\n"_qs,
         u"a.txt (the document from line 12)"_qs},
        {"formats after a document", u"a.txt"_qs, kHeader + kBody + u"#font Arial|14|b|000000\n"_qs,
         u"a.txt:11: the formats come before"_qs},
        {"text before the documents", u"a.txt"_qs, kHeader + u"Some text.\n"_qs + kBody, u"a.txt:7: the book's settings"_qs},
        {"a code that is no plain name", u"my book.txt"_qs, kHeader + kBody, u"my book.txt: a book's code"_qs},
        {"verses outside a chapter", u"a.txt"_qs, kHeader + u"@bible Jonah1:1 %1 %2\n"_qs + kBody, u"a.txt:7: \"@bible"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that nothing a former case wrote can decide the check on
        // the output folder.
        QTemporaryDir dir;
        const QString source = write(dir, c.file, c.text);
        const ToolRun check = build({QStringLiteral("--check"), source});
        EXPECT_EQ(check.code, 1);
        EXPECT_TRUE(check.messages.contains(c.message)) << check.messages.toStdString();
        // The same source again as a full build, with the output, work and cache folders all
        // inside the temporary folder.
        const ToolRun full = build({QStringLiteral("--out"), dir.filePath(u"out"_qs), QStringLiteral("--work"),
                                dir.filePath(u"work"_qs), QStringLiteral("--cache"), dir.filePath(u"cache"_qs), source});
        EXPECT_EQ(full.code, 1);
        // The test never makes this folder itself, so its absence shows that the build stopped
        // before it wrote any output.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"out"_qs)));
    }
}

// Jonah has four chapters, and its first has 17 verses, so each of the three references starts
// past an end. The tool has to notice this itself, because the reader program gives an answer all
// the same.
TEST(BookBuild, VersesPastTheBooksEndAreRefused)
{
    if (QStandardPaths::findExecutable(u"bible"_qs).isEmpty())
        GTEST_SKIP() << "the King James reader program is not installed";
    // The reader program answers these with the last chapter or verse it has.
    for (const char* ref : {"Jonah5:1-200", "Jonah1:30-40", "Jonah9"}) {
        SCOPED_TRACE(ref);
        QTemporaryDir dir;
        const QString source =
            write(dir, u"a.txt"_qs, kHeader + kBody + u"@chapter Two\n@bible "_qs + QLatin1String(ref) + u" %1 %2\n"_qs);
        const ToolRun run = build({QStringLiteral("--check"), source});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.messages.contains(u"a.txt:12: the book has no "_qs + QLatin1String(ref))) << run.messages.toStdString();
    }
    QTemporaryDir dir;
    // A range may run past the end as long as it starts inside: Jonah 4 has 11 verses, and 1-200
    // is accepted.
    const QString good = write(dir, u"a.txt"_qs, kHeader + kBody + u"@chapter Two\n@bible Jonah4:1-200 %1 %2\n"_qs);
    EXPECT_EQ(build({QStringLiteral("--check"), good}).code, 0);
}

// The two files lie in different folders and their names differ only in case, so the codes must be
// compared without regard to case. The message names the later argument first and then the one it
// clashes with, so the order of the arguments matters.
TEST(BookBuild, TwoSourcesOfOneCodeAreRefused)
{
    QTemporaryDir dir;
    const QString first = write(dir, u"a/Small.txt"_qs, kHeader + kBody);
    const QString second = write(dir, u"b/small.txt"_qs, kHeader + kBody);
    const ToolRun run = build({QStringLiteral("--check"), first, second});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.messages.contains(u"small.txt: the code small is also Small.txt's"_qs)) << run.messages.toStdString();
}

TEST(BookBuild, ABookIsLaidOutAsTheServerOffersItAndOldBooksGo)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_qs);
    // The output folder is filled beforehand with files of a book that has no source in this run.
    QDir().mkpath(out);
    write(dir, u"out/Gone.oda"_qs, u"old"_qs);
    write(dir, u"out/Gone_tb.jpg"_qs, u"old"_qs);
    const QString source = write(dir, u"Small.txt"_qs, kHeader + kBody + u"@chapter Two\n<f1>It ends.\n"_qs);
    const ToolRun run = build({QStringLiteral("--out"), out, QStringLiteral("--work"), dir.filePath(u"work"_qs),
                           QStringLiteral("--cache"), dir.filePath(u"cache"_qs), source});
    ASSERT_EQ(run.code, 0) << run.messages.toStdString();
    QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // The whole listing is compared, so this checks both that the new files are there and that the
    // two Gone files were removed.
    EXPECT_EQ(files, (QStringList{u"Books.list"_qs, u"Small.jpg"_qs, u"Small.oda"_qs, u"Small.pfd"_qs, u"Small_tb.jpg"_qs}));
    QFile list(out + u"/Books.list"_qs);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray bytes = list.readAll();
    // Four backslashes in the source stand for one in the text. A matching line is "A Small
    // Book\N\Small\A1, 12 KB" followed by CR LF, with any whole number as the size.
    EXPECT_TRUE(QRegularExpression(u"^A Small Book\\\\N\\\\Small\\\\A1, \\d+ KB\r\n$"_qs).match(QString::fromLatin1(bytes)).hasMatch())
        << bytes.constData();
    EXPECT_EQ(lessons::CheckBookFile(u"Small.oda"_qs, out), lessons::kNormalBook);
    database::TODFFile t(out + u"/Small.oda"_qs, database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    // One record for the book itself and one for each of its two chapters. Chapter n is therefore
    // record n + 1 with Code n: record 3 is "Two" with Code 2.
    ASSERT_EQ(t.Reccount(), 3u);
    t.Go(1);
    EXPECT_EQ(t.fu(u"Title"_qs), u"A Small Book"_qs);
    t.Go(3);
    EXPECT_EQ(t.fu(u"Title"_qs), u"Two"_qs);
    EXPECT_EQ(t.fb(u"Code"_qs), 2);
}

} // namespace

#endif
