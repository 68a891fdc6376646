#pragma once
// Dialogue sound blocks and dialogue files laid out by hand from their byte layouts (not
// through the writers), and a silent WAV track of a given length.

#include "base/core/bytes.h"
#include "services/sound_fixture.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumora::lessons::testing {

using services::testing::put16;
using services::testing::put32;

struct HandLine {
    std::uint16_t id = 0;
    const char* title = "";
    std::uint16_t titleStart = 0, titleLen = 0, textStart = 0, textLen = 0;
    std::uint32_t start = 0, end = 0;
};

// 26-byte header (version 2, the reserved words 0), the track, then 44 bytes a line.
inline QByteArray handBlock(const QByteArray& track, const std::vector<HandLine>& lines,
                            std::uint32_t version = 0x00020000u)
{
    QByteArray b;
    put32(b, version);
    put32(b, std::uint32_t(track.size()));
    put16(b, std::uint16_t(lines.size()));
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    b.append(track);
    for (const HandLine& l : lines) {
        put16(b, l.id);
        QByteArray title(26, '\0');
        const QByteArray t(l.title);
        title.replace(0, std::min<qsizetype>(t.size(), 25), t.left(25));
        b.append(title);
        put16(b, l.titleStart);
        put16(b, l.titleLen);
        put16(b, l.textStart);
        put16(b, l.textLen);
        put32(b, l.start);
        put32(b, l.end);
    }
    return b;
}

// 8 signature bytes, 256 UTF-16 units of title, the four sizes, then the sections.
inline QByteArray handSpeakFile(const QByteArray& signature, const QString& title, const QByteArray& script,
                                const QByteArray& sound, const QByteArray& picture, const QByteArray& chars)
{
    QByteArray b = signature.leftJustified(8, '\0', true);
    for (int i = 0; i < 256; ++i)
        put16(b, i < title.size() ? title.at(i).unicode() : 0);
    put32(b, std::uint32_t(script.size()));
    put32(b, std::uint32_t(sound.size()));
    put32(b, std::uint32_t(picture.size()));
    put32(b, std::uint32_t(chars.size()));
    b.append(script).append(sound).append(picture).append(chars);
    return b;
}

// A silent mono 16-bit track of ms milliseconds at 22050 Hz.
inline QByteArray silentWav(int ms)
{
    return services::testing::makeWav(22050, 1, std::vector<std::int16_t>(std::size_t(22050) * ms / 1000, 0));
}

} // namespace lumora::lessons::testing
