// lumora_exercisebuild: builds stored exercise records (zlib of the 36-byte header, the data
// block and the request document) from readable sources, with the holder's own record writer.
//
//   lumora_exercisebuild --out FOLDER SOURCE.txt...
//
// A source is UTF-8. Its first line is "kind=N style=S" (S the style word, decimal or 0x hex).
// For the text kinds (N 1..6) every further line is the kind's data text as it stands (lines
// stored with CR LF ends); for
// the tracker (N 8, an image menu) the further lines are a table in the form of
// tools/tracker_table.h, drawn into a tracker block with one item per cell; for the composite
// exercise (N 7), the questioner (N 9) and the picture matcher (N 10) they are a scene in the
// form of tools/picture_scene.h, drawn into the kind's block. A request document
// (the task statement shown above the exercise) comes first when the second line is
// "@request": the lines up to a line "@data" are a document in the form of
// tools/document_source.h, and the data follows "@data". Each source becomes
// FOLDER/<source name without .txt>.exr. A bad first line, another kind or empty or unusable
// data stops the build naming the file: nothing is written half.
// Exit status 0 on success, 1 on a bad source, 2 on a file that could not be written.

#include "../document_source.h"
#include "../picture_scene.h"
#include "../tracker_table.h"
#include "exercises/exercise_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

using namespace lumora::exercises;

int main(int argc, char** argv)
{
    // The tracker kind draws its table with the system's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString out;
    QStringList sources;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--out") && i + 1 < argc)
            out = QString::fromLocal8Bit(argv[++i]);
        else
            sources << a;
    }
    if (out.isEmpty() || sources.isEmpty()) {
        std::fprintf(stderr, "usage: lumora_exercisebuild --out FOLDER SOURCE.txt...\n");
        return 1;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 2;
    }
    static const QRegularExpression header(QStringLiteral(R"(^kind=(\d+)\s+style=(0x[0-9A-Fa-f]+|\d+)\s*$)"));
    for (const QString& source : sources) {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(source));
            return 1;
        }
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        const QString first = lines.isEmpty() ? QString() : lines.takeFirst().trimmed();
        int dataLine = 2; // the number of the data's first line in the source
        QByteArray request;
        if (!lines.isEmpty() && lines.first().trimmed() == QLatin1String("@request")) {
            qsizetype end = 1;
            while (end < lines.size() && lines[end].trimmed() != QLatin1String("@data"))
                ++end;
            if (end == lines.size()) {
                std::fprintf(stderr, "%s: \"@request\" without a line \"@data\" after it\n", qPrintable(source));
                return 1;
            }
            QString error;
            request = lumora::tools::BuildDocumentBlock(lines.mid(1, end - 1), 3, error);
            if (request.isEmpty()) {
                std::fprintf(stderr, "%s: request: %s\n", qPrintable(source), qPrintable(error));
                return 1;
            }
            dataLine += int(end) + 1;
            lines = lines.mid(end + 1);
        }
        const QString data = lines.join(u'\n').trimmed();
        const QRegularExpressionMatch m = header.match(first);
        bool ok = false;
        const uint style = m.hasMatch() ? m.captured(2).toUInt(&ok, 0) : 0;
        const int kind = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (!m.hasMatch() || !ok || !((kind >= 1 && kind <= 6) || (kind >= 7 && kind <= 10)) || data.isEmpty()) {
            std::fprintf(stderr, "%s: first line must be \"kind=N style=S\" (N 1..10) and data must follow\n",
                         qPrintable(source));
            return 1;
        }
        TExerciseRecord record;
        record.Kind = kind;
        record.Style = style;
        record.Request = request;
        if (kind == 8) {
            lumora::tools::TrackerTable table;
            QString error;
            if (lumora::tools::ParseTrackerTable(lines, dataLine, table, error))
                record.Data = lumora::tools::DrawTrackerTable(table, QString(), error);
            if (record.Data.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
                return 1;
            }
        } else if (kind == 7 || kind == 9 || kind == 10) {
            lumora::tools::PictureScene scene;
            QString error;
            if (lumora::tools::ParsePictureScene(lines, dataLine, scene, error))
                record.Data = kind == 7 ? lumora::tools::BuildComplex(scene, error)
                    : kind == 9         ? lumora::tools::BuildQuestioner(scene, error)
                                        : lumora::tools::BuildPictureMatcher(scene, error);
            if (record.Data.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(error));
                return 1;
            }
        } else {
            // Stored exercise texts end their lines with CR LF: the filling kind ends a line
            // only at CR, the other text kinds take either.
            record.Data = ExerciseTextBlock(QString(data).replace(u'\n', QStringLiteral("\r\n")));
        }
        QSaveFile file(QDir(out).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".exr")));
        if (!file.open(QIODevice::WriteOnly) || file.write(StoreExerciseRecord(record)) < 0 || !file.commit()) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(file.fileName()));
            return 2;
        }
    }
    std::printf("%d exercise records in %s\n", int(sources.size()), qPrintable(out));
    return 0;
}
