// lumora_chimebuild DESCRIPTION OUTFOLDER: writes the interface sounds a description names.
//
// Description lines (UTF-8; "#" starts a comment line, empty lines are skipped):
//   NAME.wav NOTE NOTE ...
// where each NOTE is "frequency:milliseconds" or "frequency:milliseconds:level" (frequency in
// Hz, 0 for a rest; level 1 to 100, 100 when left out). Every note is a sine with a softer
// octave above it, a 4 ms rise and a decay to silence at its end, so that notes joined one
// after another never click. The sounds are WAV, 22050 Hz, mono, 16-bit, each written through
// a temporary file that takes the real name only when whole.
//
// Exit codes: 0 done, 1 a description it cannot use (the line is named), 2 a file error.

#include "../wav_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kRiseSamples = kRate * 4 / 1000;
constexpr int kMaxNoteMs = 5000;
constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void fail(int code, const QString& why)
{
    std::fprintf(stderr, "lumora_chimebuild: %s\n", qPrintable(why));
    std::exit(code);
}

void appendNote(std::vector<std::int16_t>& out, double hz, int ms, double level)
{
    const int n = kRate * ms / 1000;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (hz > 0) {
            const double t = double(i) / kRate;
            const double rise = i < kRiseSamples ? double(i) / kRiseSamples : 1.0;
            const double decay = std::pow(1.0 - double(i) / n, 1.6);
            v = (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(4 * kPi * hz * t)) / 1.25 * rise * decay;
        }
        out.push_back(std::int16_t(std::lround(v * level * 22000)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        fail(1, QStringLiteral("usage: lumora_chimebuild DESCRIPTION OUTFOLDER"));
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(2, QStringLiteral("cannot read %1").arg(args[1]));
    if (!QDir().mkpath(args[2]))
        fail(2, QStringLiteral("cannot create %1").arg(args[2]));
    QTextStream in(&source);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        const QString name = parts.first();
        const auto where = [&] { return QStringLiteral("%1 line %2").arg(args[1]).arg(lineNo); };
        if (!name.endsWith(QLatin1String(".wav")) || name.contains(u'/') || name.contains(u'\\') || parts.size() < 2)
            fail(1, QStringLiteral("%1: expected NAME.wav and its notes").arg(where()));
        std::vector<std::int16_t> samples;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QStringList f = parts[i].split(u':');
            bool okHz = false, okMs = false, okLevel = true;
            const double hz = f.value(0).toDouble(&okHz);
            const int ms = f.value(1).toInt(&okMs);
            const int level = f.size() > 2 ? f[2].toInt(&okLevel) : 100;
            if (f.size() < 2 || f.size() > 3 || !okHz || !okMs || !okLevel || hz < 0 || hz > kRate / 2.0 || ms <= 0
                || ms > kMaxNoteMs || level < 1 || level > 100)
                fail(1, QStringLiteral("%1: \"%2\" is no note").arg(where(), parts[i]));
            appendNote(samples, hz, ms, level / 100.0);
        }
        QSaveFile out(QDir(args[2]).filePath(name));
        QByteArray pcm;
        for (const std::int16_t v : samples)
            pcm.append(char(std::uint16_t(v) & 0xFF)).append(char(std::uint16_t(v) >> 8));
        const QByteArray bytes = lumora::tools::MonoWav16(pcm, kRate);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            fail(2, QStringLiteral("cannot write %1").arg(out.fileName()));
    }
    return 0;
}
