#pragma once
// Object records of the visual kinds laid out byte by byte: image id -1, the kind byte, no
// macros, then the property text with its 16-bit size (text + NUL) and the NUL.

#include <QByteArray>

namespace lumora::scene::test {

inline QByteArray EffectRecord(int kind, const QByteArray& text)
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

} // namespace lumora::scene::test
