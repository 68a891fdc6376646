#include "speech.h"

#include "base/core/bytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <numeric>

namespace lumora::tools::listen {

namespace {

constexpr int kSpeed = 140; // words a minute: slower than espeak-ng's 175, for learners

QString hashName(QByteArrayView input, const char* extension)
{
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex())
        + QLatin1String(extension);
}

// The samples and rate of a 16-bit mono RIFF WAVE file; false for any other form.
bool readWave(const QByteArray& file, QByteArray& samples, int& rate)
{
    base::ByteReader in(file);
    QByteArrayView riff, wave;
    std::uint32_t riffSize = 0;
    if (!in.bytes(4, riff) || riff != "RIFF" || !in.u32(riffSize) || !in.bytes(4, wave) || wave != "WAVE")
        return false;
    bool format = false;
    QByteArrayView id;
    std::uint32_t size = 0;
    while (in.bytes(4, id) && in.u32(size)) {
        if (id == "fmt ") {
            std::uint16_t tag = 0, channels = 0, align = 0, bits = 0;
            std::uint32_t sampleRate = 0, byteRate = 0;
            if (size < 16 || !in.u16(tag) || !in.u16(channels) || !in.u32(sampleRate) || !in.u32(byteRate)
                || !in.u16(align) || !in.u16(bits) || !in.skip(size - 16))
                return false;
            if (tag != 1 || channels != 1 || bits != 16 || sampleRate == 0 || sampleRate > 192000)
                return false;
            rate = int(sampleRate);
            format = true;
        } else if (id == "data") {
            // espeak-ng may leave the size of a streamed file unset: the data is what is there.
            const std::size_t n = std::min<std::size_t>(size, in.remaining()) & ~std::size_t(1);
            QByteArrayView data;
            if (!format || n == 0 || !in.bytes(n, data))
                return false;
            samples = data.toByteArray();
            return true;
        } else if (!in.skip(std::min<std::size_t>(size, in.remaining()))) {
            return false;
        }
    }
    return false;
}

} // namespace

QByteArray WaveFile(const QByteArray& samples, int rate)
{
    QByteArray out;
    base::ByteWriter w(out);
    w.bytes("RIFF");
    w.u32(std::uint32_t(36 + samples.size()));
    w.bytes("WAVEfmt ");
    w.u32(16);
    w.u16(1);
    w.u16(1);
    w.u32(std::uint32_t(rate));
    w.u32(std::uint32_t(rate * 2));
    w.u16(2);
    w.u16(16);
    w.bytes("data");
    w.u32(std::uint32_t(samples.size()));
    w.bytes(samples);
    return out;
}

namespace {

// The shortest time in milliseconds that is a whole number of samples at the rate (20 ms at
// 22050 Hz): every length of the joined track is a multiple of it, so no time is rounded.
std::int64_t exactStep(int rate)
{
    return 1000 / std::gcd(std::int64_t(rate), std::int64_t(1000));
}

std::int64_t roundUp(std::int64_t ms, std::int64_t step)
{
    return (ms + step - 1) / step * step;
}

// The samples the MP3 codec puts before the first sample of the track: lame's encoder delay
// (576) and the decoder's synthesis filter (529). At the low bit rates of speech the first
// frame has no room for lame's tag, so no decoder can trim them and the program's decoder plays
// them: every time of the track is later by this much (50 ms at 22050 Hz, measured so).
constexpr int kCodecDelay = 576 + 529;

// The line without the silence espeak-ng puts before and after the speech, so that a sentence's
// time starts where it is heard and ends where it stops.
QByteArray trimmed(const QByteArray& samples)
{
    constexpr int kQuiet = 64;
    const auto* x = reinterpret_cast<const std::int16_t*>(samples.constData());
    qsizetype first = 0, last = samples.size() / 2;
    while (first < last && std::abs(int(x[first])) <= kQuiet)
        ++first;
    while (last > first && std::abs(int(x[last - 1])) <= kQuiet)
        --last;
    return samples.mid(first * 2, (last - first) * 2);
}

bool run(const QString& program, const QStringList& args, QString& error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("%1 failed (%2)").arg(program, args.join(u' '));
        return false;
    }
    return true;
}

bool store(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

bool Speaker::lineSamples(const SpokenLine& line, QByteArray& samples, int& rate, QString& error)
{
    const QByteArray key = QStringLiteral("%1|%2|%3").arg(line.voice).arg(kSpeed).arg(line.text).toUtf8();
    const QString path = QDir(m_cache).filePath(hashName(key, ".wav"));
    QFile cached(path);
    if (cached.open(QIODevice::ReadOnly) && readWave(cached.readAll(), samples, rate))
        return true;
    const QString work = path + QStringLiteral(".new");
    // The text is one argument after "--", never a shell line, so nothing in it is an option.
    if (!run(QStringLiteral("espeak-ng"),
             {QStringLiteral("-v"), line.voice, QStringLiteral("-s"), QString::number(kSpeed), QStringLiteral("-w"), work,
              QStringLiteral("--"), line.text},
             error))
        return false;
    QFile spoken(work);
    const bool ok = spoken.open(QIODevice::ReadOnly) && readWave(spoken.readAll(), samples, rate);
    spoken.close();
    if (!ok) {
        QFile::remove(work);
        error = QStringLiteral("espeak-ng gave no sound for \"%1\"").arg(line.text);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(work, path)) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool Speaker::encode(const QByteArray& samples, int rate, QByteArray& mp3, QString& error)
{
    const QByteArray wave = WaveFile(samples, rate);
    const QString path = QDir(m_cache).filePath(hashName(wave, ".mp3"));
    QFile cached(path);
    if (cached.open(QIODevice::ReadOnly)) {
        mp3 = cached.readAll();
        if (!mp3.isEmpty())
            return true;
    }
    const QString input = path + QStringLiteral(".wav");
    const QString work = path + QStringLiteral(".new");
    if (!store(input, wave)) {
        error = QStringLiteral("cannot write %1").arg(input);
        return false;
    }
    const bool ok = run(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("48"),
                                                 QStringLiteral("-m"), QStringLiteral("m"), input, work},
                        error);
    QFile::remove(input);
    QFile encoded(work);
    if (!ok || !encoded.open(QIODevice::ReadOnly) || (mp3 = encoded.readAll()).isEmpty()) {
        QFile::remove(work);
        if (error.isEmpty())
            error = QStringLiteral("lame wrote nothing for %1").arg(path);
        return false;
    }
    encoded.close();
    QFile::remove(path);
    if (!QFile::rename(work, path)) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool Speaker::Join(const std::vector<SpokenLine>& lines, int leadMs, int pauseMs, Samples& out, QString& error)
{
    out = {};
    if (lines.empty() || !QDir().mkpath(m_cache)) {
        error = lines.empty() ? QStringLiteral("nothing to speak") : QStringLiteral("cannot create %1").arg(m_cache);
        return false;
    }
    QByteArray& joined = out.pcm;
    int& rate = out.rate;
    std::int64_t step = 1, ms = 0;
    // Appends silence up to the time `until` (a multiple of the step).
    const auto padTo = [&](std::int64_t until) {
        joined.append(qsizetype(until * rate / 1000) * 2 - joined.size(), '\0');
        ms = until;
    };
    for (const SpokenLine& line : lines) {
        QByteArray samples;
        int lineRate = 0;
        if (!lineSamples(line, samples, lineRate, error))
            return false;
        samples = trimmed(samples);
        if (samples.isEmpty()) {
            error = QStringLiteral("espeak-ng gave only silence for \"%1\"").arg(line.text);
            return false;
        }
        if (rate == 0) {
            rate = lineRate;
            step = exactStep(rate);
            padTo(roundUp(leadMs, step));
        } else if (lineRate != rate) {
            error = QStringLiteral("the voice %1 speaks at %2 Hz, the track at %3 Hz").arg(line.voice).arg(lineRate).arg(rate);
            return false;
        }
        const std::int64_t start = ms;
        joined.append(samples);
        padTo(roundUp(start + (std::int64_t(samples.size() / 2) * 1000 + rate - 1) / rate, step));
        out.times.push_back({std::uint32_t(start), std::uint32_t(ms)});
        padTo(ms + roundUp(pauseMs, step));
    }
    out.length = std::uint32_t(ms);
    return true;
}

bool Speaker::Speak(const std::vector<SpokenLine>& lines, int leadMs, int pauseMs, Track& out, QString& error)
{
    out = {};
    Samples joined;
    if (!Join(lines, leadMs, pauseMs, joined, error) || !encode(joined.pcm, joined.rate, out.mp3, error))
        return false;
    // The times as the player hears them, to the nearest of the milliseconds they are kept in.
    const std::uint32_t shift = std::uint32_t((std::int64_t(kCodecDelay) * 1000 + joined.rate / 2) / joined.rate);
    out.times = std::move(joined.times);
    for (LineTime& t : out.times) {
        t.start += shift;
        t.end += shift;
    }
    out.length = joined.length + shift;
    return true;
}

} // namespace lumora::tools::listen
