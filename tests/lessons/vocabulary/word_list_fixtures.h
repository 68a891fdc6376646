#pragma once
// A word list laid out byte by byte from the stored layout (not through the writers): the
// table "Date" (type 8), "Word" (type 0, 40 bytes), "Meaning" (type 9) with one record, and
// its memo file in one block or in a chain of two.

#include "database/table_fixtures.h"

#include <QByteArray>

#include <cstdint>

namespace lumora::lessons::test {

using database::test::HandBytes;

// The list "hand" as the layout has it: header, three field descriptors, one 55-byte record
// filed under 5 March 2026, "apple", its meaning "quả táo" in a memo of kind 7 at 58 with
// that footprint.
inline QByteArray handList(std::uint32_t footprint = 12 + 16)
{
    HandBytes h;
    h.u32(0x00030000).u32(0x00010000).u16(126).u32(0).u16(0).u32(1).u16(126 + 3 * 18).u16(55).u8(0xFF).zeros(101);
    database::test::fieldDesc(h, "Date", 8, 1, 4);
    database::test::fieldDesc(h, "Word", 0, 5, 40);
    database::test::fieldDesc(h, "Meaning", 9, 45, 10);
    h.u8(0).u16(2026).u8(3).u8(5).text("apple", 40).u8(7).u8(0).u32(58).u32(footprint);
    return h.b;
}

// "quả táo" and 0 as little-endian UTF-16 units.
inline const unsigned kMeaningUnits[] = {0x71u, 0x75u, 0x1EA3u, 0x20u, 0x74u, 0xE1u, 0x6Fu, 0u};

inline QByteArray handListMemo()
{
    HandBytes h;
    h.text("hand-laid memo file", 46).u32(28).u32(58 + 28).u32(1);
    h.u32(28).u32(28).u32(0);
    for (const unsigned unit : kMeaningUnits)
        h.u16(unit);
    return h.b;
}

// The same meaning in a chain of two blocks: "quả " at 58, "táo" and 0 at 78 (footprint 40).
inline QByteArray handListChainedMemo()
{
    HandBytes h;
    h.text("hand-laid memo file", 46).u32(40).u32(58 + 40).u32(1);
    h.u32(20).u32(20).u32(78);
    for (int i = 0; i < 4; ++i)
        h.u16(kMeaningUnits[i]);
    h.u32(20).u32(20).u32(0);
    for (int i = 4; i < 8; ++i)
        h.u16(kMeaningUnits[i]);
    return h.b;
}

} // namespace lumora::lessons::test
