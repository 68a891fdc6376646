#pragma once
// "Listen.dat" laid out byte by byte from the stored layout (not through the writer): a
// zeroed file of the right length with each value put at its absolute offset, so that a
// reader that slips a field reads the neighbour's value instead.

#include "base/core/bytes.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace lumora::lessons::test {

struct CourseBytes {
    QByteArray b;
    int levels;

    explicit CourseBytes(int n) : b(1461 + 53 * n, '\0'), levels(n)
    {
        text(0, "QRTLSIFF");
        u16(110, unsigned(n));
    }

    // Where level i (from 0) and the two settings records start.
    int level(int i) const { return 112 + 53 * i; }
    int info() const { return 112 + 53 * levels; }
    int gui() const { return 1033 + 53 * levels; }

    CourseBytes& u8(int at, unsigned v) { b[at] = char(v & 0xFF); return *this; }
    CourseBytes& u16(int at, unsigned v) { base::writeU16(b.data() + at, std::uint16_t(v)); return *this; }
    CourseBytes& i32(int at, std::int32_t v) { base::writeI32(b.data() + at, v); return *this; }
    CourseBytes& point(int at, std::int32_t x, std::int32_t y) { return i32(at, x).i32(at + 4, y); }
    CourseBytes& rect(int at, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t bottom)
    {
        return point(at, l, t).point(at + 8, r, bottom);
    }
    // The characters only: the terminator is the zero already there.
    CourseBytes& text(int at, const char* s)
    {
        std::memcpy(b.data() + at, s, std::strlen(s));
        return *this;
    }
};

// "Easy Listening" with two levels and a value in most fields that the screens use:
//   levels  "Starter" 11 12 (40, 300); "Advanced" 21 22 (-5, 310)
//   player  style 1, sub orient 1, content style 2, hints "Script" and "Dictation",
//           control 9 = 509 (30, 40), control 40 = 540 (7, 8), regions 24 / 30,
//           task strip (10, 20, 300, 60), tile mode 4, unit (5, 6), book (700, 10),
//           part name (100, 80), media bar (10, 500, 600, 520), content (20, 100, 780, 480),
//           sub-content (400, 100, 780, 480), control colour 0x112233, script colour 0xFF,
//           highlight 1, interval colour 0xABCDEF, liMore4 -7
//   contents "easy", colour 0xFFEEDD, style 1, help 1, list (30, 40, 330, 440), align 1,
//           open (400, 450), help (10, 450), progress (100, 460, 300, 470),
//           "DejaVu Sans" 12, line colour 0xC0C0C0, "Noto Serif" 16, text colour 0x010203
inline CourseBytes handCourse()
{
    CourseBytes c(2);
    c.text(9, "Easy Listening");
    c.text(c.level(0), "Starter").u16(c.level(0) + 41, 11).u16(c.level(0) + 43, 12).point(c.level(0) + 45, 40, 300);
    c.text(c.level(1), "Advanced").u16(c.level(1) + 41, 21).u16(c.level(1) + 43, 22).point(c.level(1) + 45, -5, 310);
    const int i = c.info();
    c.u16(i + 0, 1).u16(i + 4, 1).u16(i + 6, 2).text(i + 63, "Script").text(i + 165, "Dictation");
    c.u16(i + 216 + 9 * 10, 509).point(i + 216 + 9 * 10 + 2, 30, 40);
    c.u16(i + 216 + 40 * 10, 540).point(i + 216 + 40 * 10 + 2, 7, 8);
    c.u16(i + 626, 24).u16(i + 630, 30).rect(i + 632, 10, 20, 300, 60).u16(i + 792, 4);
    c.point(i + 794, 5, 6).point(i + 802, 700, 10).point(i + 810, 100, 80);
    c.rect(i + 818, 10, 500, 600, 520).rect(i + 834, 20, 100, 780, 480).rect(i + 850, 400, 100, 780, 480);
    c.i32(i + 886, 0x112233).i32(i + 894, 0xFF).u8(i + 900, 1).i32(i + 901, 0xABCDEF).i32(i + 917, -7);
    const int g = c.gui();
    c.text(g + 0, "easy").i32(g + 41, 0xFFEEDD).u8(g + 45, 1).u8(g + 47, 1).rect(g + 48, 30, 40, 330, 440);
    c.u8(g + 96, 1).point(g + 97, 400, 450).point(g + 113, 10, 450).rect(g + 137, 100, 460, 300, 470);
    c.text(g + 153, "DejaVu Sans").i32(g + 274, 12).i32(g + 287, 0xC0C0C0);
    c.text(g + 291, "Noto Serif").i32(g + 412, 16).i32(g + 424, 0x010203);
    return c;
}

} // namespace lumora::lessons::test
