#pragma once
// The sound tracks of the listening course: every line of a script spoken by espeak-ng in its
// speaker's voice, the lines joined here as 16-bit PCM with silences between them, and the
// whole encoded to MP3 by lame (or, through Join, kept as samples for a WAVE track).
//
// The join is done on samples, not by a sound tool, so the time of every sentence is known
// exactly: each spoken line, without the silence around its speech, is padded with silence to a whole number of milliseconds at the
// voice's sample rate, and the stored times are sums of those lengths, moved by the samples the
// MP3 codec puts before the track, which the program's decoder plays.
//
// Sounds are made once per change of what they say: every spoken line and every MP3 is kept in
// the cache folder under a name made of the hash of its input (voice, speed and text, or the
// joined samples), so a rebuild after an edit speaks and encodes only what changed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lumora::tools::listen {

struct SpokenLine {
    QString voice; // an espeak-ng voice name, such as en-us or en-gb
    QString text;
};

// Where a line lies in the joined track, in milliseconds (the end is the line's last sound,
// before the pause after it).
struct LineTime {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The lines joined as 16-bit mono samples, before any encoding: the times are exact.
struct Samples {
    QByteArray pcm;
    int rate = 0;
    std::vector<LineTime> times; // one a line, in order
    std::uint32_t length = 0;    // milliseconds of the whole track
};

struct Track {
    QByteArray mp3;
    std::vector<LineTime> times; // one a line, in order
    std::uint32_t length = 0;    // milliseconds of the whole track
};

class Speaker {
public:
    explicit Speaker(const QString& cacheFolder) : m_cache(cacheFolder) {}

    // The lines spoken one after the other, leadMs of silence before the first and pauseMs after
    // every line; false with the reason in error when a voice gives no sound or a tool fails.
    bool Speak(const std::vector<SpokenLine>& lines, int leadMs, int pauseMs, Track& out, QString& error);
    // The same join kept as samples, for tracks stored as WAVE, where no codec moves the times.
    bool Join(const std::vector<SpokenLine>& lines, int leadMs, int pauseMs, Samples& out, QString& error);

private:
    // 16-bit mono samples of one line (from the cache or from espeak-ng) and their rate.
    bool lineSamples(const SpokenLine& line, QByteArray& samples, int& rate, QString& error);
    bool encode(const QByteArray& samples, int rate, QByteArray& mp3, QString& error);

    QString m_cache;
};

// A 16-bit mono RIFF WAVE file of the samples.
QByteArray WaveFile(const QByteArray& samples, int rate);

} // namespace lumora::tools::listen
