#pragma once
// The WAV form of the sounds the data tools make: PCM, mono, 16-bit, little-endian, the
// 44-byte header followed by the samples.

#include <QByteArray>

#include <cstdint>

namespace lumora::tools {

// samples: 16-bit little-endian samples, an even number of bytes.
inline QByteArray MonoWav16(const QByteArray& samples, std::uint32_t rate)
{
    QByteArray wav;
    const auto put16 = [&wav](std::uint16_t v) { wav.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&put16](std::uint32_t v) {
        put16(std::uint16_t(v & 0xFFFF));
        put16(std::uint16_t(v >> 16));
    };
    wav.append("RIFF");
    put32(std::uint32_t(36 + samples.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);       // PCM
    put16(1);       // mono
    put32(rate);
    put32(rate * 2); // bytes a second
    put16(2);       // bytes a frame
    put16(16);
    wav.append("data");
    put32(std::uint32_t(samples.size()));
    return wav + samples;
}

} // namespace lumora::tools
