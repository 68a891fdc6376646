// lumora_completionbuild: builds the dialogue completion exercises of the advanced
// conversations ("CNSComs.oda": one record an exercise, its fill-in text in the memo
// "Content") from the readable source, with the table engine's own writers.
//
//   lumora_completionbuild --source completions.txt --table OUT.odf --archive OUT.oda
//
// The source is UTF-8. "//" at the start of a line opens a comment line. "== <title>" opens
// the next chapter; "-- <letter>. <title>" opens the chapter's next exercise, lettered A to J
// in order; the lines after it, up to the next heading, are its text in the fill-in markup
// ("~Speaker:~" labels, "##" a blank the learner fills freely, "_..._" italic), stored with
// the title as its first line ("`<title>`") and CR LF between lines (blank lines at the ends
// dropped). Chapter n's exercises are records 10 (n - 1) + 1 to 10 n: the learner's saved
// texts are filed under those numbers, so a chapter always has exactly ten and the order of
// chapters and exercises never changes. An exercise without a blank, a blank or label left
// open on its line, a missing or extra exercise stops the build with the line named.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "../fresh_table.h"

#include "database/odf_file.h"
#include "database/odf_structure.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace lumora::database;

namespace {

constexpr int kExercisesPerChapter = 10;

[[noreturn]] void fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_completionbuild: %s\n", message.toUtf8().constData());
    std::exit(code);
}

struct Exercise {
    QString title;
    QStringList lines;
    int line = 0; // where its heading stands
};

QString storedText(const Exercise& e)
{
    QStringList lines = e.lines;
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    lines.prepend(QLatin1Char('`') + e.title + QLatin1Char('`'));
    return lines.join(QStringLiteral("\r\n"));
}

void checkLine(const QString& line, int number, const QString& source)
{
    const auto where = [&](const char* what) {
        fail(1, QStringLiteral("%1:%2: %3").arg(source).arg(number).arg(QString::fromLatin1(what)));
    };
    if (line.count(QLatin1Char('#')) % 2 != 0)
        where("a blank is left open on its line");
    if (line.count(QLatin1Char('~')) % 2 != 0)
        where("a label is left open on its line");
    if (line.count(QLatin1Char('_')) % 2 != 0)
        where("italic is left open on its line");
    if (line.contains(QLatin1Char('\t')) || line.contains(QLatin1Char('`')))
        where("tabs and title marks have no place in an exercise's lines");
}

QList<QList<Exercise>> readSource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(1, QStringLiteral("cannot read %1").arg(path));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QList<QList<Exercise>> chapters;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int number = i + 1;
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1String("== "))) {
            chapters.append(QList<Exercise>());
            continue;
        }
        if (line.startsWith(QLatin1String("-- "))) {
            if (chapters.isEmpty())
                fail(1, QStringLiteral("%1:%2: an exercise before the first chapter").arg(path).arg(number));
            QList<Exercise>& chapter = chapters.back();
            const QChar letter = QChar(char16_t(u'A' + chapter.size()));
            const QString head = line.mid(3);
            if (chapter.size() >= kExercisesPerChapter || !head.startsWith(QString(letter) + QStringLiteral(". ")))
                fail(1, QStringLiteral("%1:%2: exercise %3 of the chapter expected").arg(path).arg(number).arg(letter));
            chapter.append(Exercise{head.mid(3).trimmed(), {}, number});
            continue;
        }
        if (chapters.isEmpty() || chapters.back().isEmpty()) {
            if (!line.trimmed().isEmpty())
                fail(1, QStringLiteral("%1:%2: text outside an exercise").arg(path).arg(number));
            continue;
        }
        checkLine(line, number, path);
        chapters.back().back().lines.append(line);
    }
    if (chapters.isEmpty())
        fail(1, QStringLiteral("%1: no chapter").arg(path));
    for (int c = 0; c < chapters.size(); ++c) {
        if (chapters[c].size() != kExercisesPerChapter)
            fail(1, QStringLiteral("%1: chapter %2 has %3 exercises, not %4")
                        .arg(path).arg(c + 1).arg(chapters[c].size()).arg(kExercisesPerChapter));
        for (const Exercise& e : chapters[c])
            if (!e.lines.join(QString()).contains(QStringLiteral("##")))
                fail(1, QStringLiteral("%1:%2: the exercise has no blank").arg(path).arg(e.line));
    }
    return chapters;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString source, table, archive;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source")) source = args[i + 1];
        else if (args[i] == QLatin1String("--table")) table = args[i + 1];
        else if (args[i] == QLatin1String("--archive")) archive = args[i + 1];
        else fail(1, QStringLiteral("unknown argument %1").arg(args[i]));
    }
    if (source.isEmpty() || table.isEmpty() || archive.isEmpty())
        fail(1, QStringLiteral("usage: lumora_completionbuild --source completions.txt --table OUT.odf --archive OUT.oda"));
    const QList<QList<Exercise>> chapters = readSource(source);

    auto structure = std::make_unique<TODFStructure>();
    structure->Add(ftMemo, QStringLiteral("Content"), kMemoRefSize);
    QString error;
    auto t = lumora::tools::CreateFreshTable(table, std::move(structure), error);
    if (!t)
        fail(2, error);
    int records = 0;
    for (const QList<Exercise>& chapter : chapters)
        for (const Exercise& e : chapter) {
            if (!t->AppendBlank()
                || t->SaveToMemo(QStringLiteral("Content"), Utf16TextBytes(storedText(e)), mkUnicode) != 0)
                fail(2, QStringLiteral("cannot write %1").arg(table));
            ++records;
        }
    if (!t->Flush() || !t->CreateArchive(archive))
        fail(2, QStringLiteral("cannot write the archive %1").arg(archive));
    std::printf("lumora_completionbuild: %d chapters, %d exercises\n", int(chapters.size()), records);
    return 0;
}
