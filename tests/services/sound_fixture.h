#pragma once
// WAV bytes laid out by hand, tones, and the sound library started on the silent sink with a
// driven clock for every test of this folder.

#include "platform/audio/audio.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <vector>

namespace lumora::services::testing {

inline void put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, std::uint16_t(v & 0xFFFF));
    put16(b, std::uint16_t(v >> 16));
}

// "RIFF" size "WAVE" "fmt " 16 <PCM record> "data" size samples: the recorder's layout.
inline QByteArray makeWav(int rate, int chans, const std::vector<std::int16_t>& samples, int bits = 16)
{
    QByteArray b;
    const auto bytes = std::uint32_t(samples.size() * std::size_t(bits / 8));
    b.append("RIFF");
    put32(b, 36 + bytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, std::uint16_t(chans));
    put32(b, std::uint32_t(rate));
    put32(b, std::uint32_t(rate * chans * bits / 8));
    put16(b, std::uint16_t(chans * bits / 8));
    put16(b, std::uint16_t(bits));
    b.append("data");
    put32(b, bytes);
    for (std::int16_t s : samples) {
        if (bits == 8)
            b.append(char(s));
        else
            put16(b, std::uint16_t(s));
    }
    return b;
}

// Appends a tone of `seconds` at amplitude amp (mono).
inline void tone(std::vector<std::int16_t>& v, int rate, double seconds, double amp, double hz = 220)
{
    const auto n = std::size_t(std::llround(rate * seconds));
    const std::size_t start = v.size();
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(std::int16_t(std::lrint(amp * std::sin(2 * M_PI * hz * double(start + i) / rate))));
}

// Quiet, then speech, then quiet long enough for the recorder's silence rule to end the take.
inline QByteArray spokenTurn()
{
    std::vector<std::int16_t> v;
    tone(v, 22050, 0.3, 400);
    for (int i = 0; i < 6; ++i)
        tone(v, 22050, 0.1, i % 2 == 0 ? 0.4 * 32536 : 0.6 * 32536);
    tone(v, 22050, 2.5, 400);
    return makeWav(22050, 1, v);
}

inline std::uint32_t readLE32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b.at(at + i));
    return v;
}

inline void pump() { QCoreApplication::processEvents(); }

} // namespace lumora::services::testing
