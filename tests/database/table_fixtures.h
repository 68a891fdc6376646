#pragma once
// Table and memo files laid out byte by byte from the stored layouts (not through the
// engine's writers), and small helpers shared by the table tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace lumora::database::test {

// Appends little-endian values written out byte by byte.
struct HandBytes {
    QByteArray b;
    HandBytes& u8(unsigned v) { b.append(char(v & 0xFF)); return *this; }
    HandBytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    HandBytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    HandBytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    // text in a fixed field of n bytes, zero padded (no terminator when it fills the field)
    HandBytes& text(const char* s, int n)
    {
        QByteArray t(s);
        t = t.left(n);
        b.append(t);
        b.append(QByteArray(n - t.size(), '\0'));
        return *this;
    }
    HandBytes& zeros(int n) { b.append(QByteArray(n, '\0')); return *this; }
    HandBytes& raw(const QByteArray& r) { b.append(r); return *this; }
};

inline HandBytes& fieldDesc(HandBytes& h, const char* name, int type, int pos, int len, int dec = 0)
{
    return h.text(name, 11).u8(type).u32(pos).u8(len).u8(dec);
}

// The 100 data bytes of the first memo: 0, 1, 2, ... 99.
inline QByteArray memoData100()
{
    QByteArray d;
    for (int i = 0; i < 100; ++i)
        d.append(char(i));
    return d;
}

// A version-3 table NAME (8-bit, 20), COUNT (long), NOTE (memo): offset 180, record size 35.
//  1: live, "cat", 7, memo of 100 bytes in one block at 58 (footprint 112), kind 1
//  2: deleted, "dog", 3, no memo
//  3: live, a 20-character name that fills its field, -5, memo "HELLO, W" + "ORLD!" in a
//     chain of two blocks at 170 and 194 (footprint 37), kind 7
inline QByteArray handTableV3(std::uint32_t recNum = 3)
{
    HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(1).u16(0).u32(recNum).u16(180).u16(35).u8(0xFF).zeros(101);
    fieldDesc(h, "NAME", 0, 1, 20);
    fieldDesc(h, "COUNT", 5, 21, 4);
    fieldDesc(h, "NOTE", 9, 25, 10);
    h.u8(0).text("cat", 20).i32(7).u8(1).u8(0).u32(58).u32(112);
    h.u8(1).text("dog", 20).i32(3).zeros(10);
    h.u8(0).text("abcdefghijklmnopqrst", 20).i32(-5).u8(7).u8(0).u32(170).u32(37);
    return h.b;
}

inline QByteArray handMemoFile()
{
    HandBytes h;
    h.text("hand-made memo file", 46).u32(149).u32(211).u32(2);
    h.u32(112).u32(112).u32(0).raw(memoData100());          // block at 58
    h.u32(24).u32(20).u32(194).raw("HELLO, W").zeros(4);     // block at 170, 4 bytes slack
    h.u32(17).u32(17).u32(0).raw("ORLD!");                   // block at 194
    return h.b;
}

// The same table in one of the older 28-byte header forms (signature QX or KD).
inline QByteArray handTableOld(bool kd, std::uint32_t deleteds = 7)
{
    HandBytes h;
    if (kd)
        h.text("Kelvando DBF", 13).u32(deleteds).u16(0);
    else
        h.text("QX Database File", 19);
    h.u32(2).u16(28 + 2 * 18).u16(25).u8(0);
    fieldDesc(h, "WORD", 0, 1, 20);
    fieldDesc(h, "SCORE", 4, 21, 2);
    h.u8(0).text("one", 20).u16(1).zeros(2);
    h.u8(0).text("two", 20).u16(0xFFFE).zeros(2);
    return h.b;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace lumora::database::test
