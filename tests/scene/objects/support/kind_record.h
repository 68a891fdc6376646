#pragma once
// Object records of kinds whose record is the object base's, laid out byte by byte: image id
// -1, the kind byte, no macros, then the property text with its 16-bit size (text + NUL) and
// the NUL. The text is taken as the stored 8-bit bytes.

#include "base/core/bytes.h"
#include "scene/core/scene.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace lumora::scene::test {

inline constexpr std::uint32_t kRecordVersion = 0x00090000;

inline QByteArray KindRecord(int kind, const QByteArray& text)
{
    QByteArray out("\xFF\xFF", 2);
    out.append(char(kind));
    out.append("\x00\x00", 2);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

inline std::unique_ptr<TDGObjBase> ReadRecord(TDGScene& scene, const QByteArray& bytes)
{
    base::ByteReader reader(bytes);
    return scene.ReadAnObject(reader, kRecordVersion);
}

// Every cut of a record and every byte of it set to 0xFF reads as a refusal or as some object,
// never past the bytes; the whole record reads.
inline void ExpectTruncationsRefused(TDGScene& scene, const QByteArray& bytes)
{
    EXPECT_NE(ReadRecord(scene, bytes), nullptr);
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(ReadRecord(scene, bytes.left(n)), nullptr) << "cut at " << n;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray garbled = bytes;
        garbled[i] = char(0xFF);
        (void)ReadRecord(scene, garbled);
    }
}

} // namespace lumora::scene::test
