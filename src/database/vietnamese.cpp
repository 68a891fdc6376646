/*
 * Maps Vietnamese letters between cases and to sort keys, compares texts by those keys and
 * converts characters above 255 to and from numeric escapes. Case mapping sorts one pair table
 * twice, once by each column, and binary-searches the copy it needs. Keys come from a direct
 * index, built at compile time, that leads from a character to its key units. The comparisons
 * build no key strings: cursors hand out key units one at a time to a shared loop that stops at
 * the first difference, while the VietStrToKey forms use the same index to append whole keys. The
 * escape functions use neither table.
 */
#include "database/vietnamese.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lumora::database {

namespace {

// The two codes are not a fixed distance apart: á and Á differ by 32, ơ and Ơ by 1, and ÿ (0x00FF)
// even lies below its upper case Ÿ (0x0178). Case therefore has to be looked up and cannot be
// computed with an offset.
struct CasePair {
    char16_t lower;
    char16_t upper;
};

struct KeyEntry {
    char16_t ch;
    const char16_t* key;
};

// Letter case pairs (lower, upper) in table order.
constexpr CasePair kCasePairs[106] = {
    {0x0061, 0x0041}, {0x00E1, 0x00C1}, {0x00E0, 0x00C0}, {0x1EA3, 0x1EA2}, {0x00E3, 0x00C3},
    {0x1EA1, 0x1EA0}, {0x0062, 0x0042}, {0x0063, 0x0043}, {0x0064, 0x0044}, {0x0111, 0x0110},
    {0x0065, 0x0045}, {0x00E9, 0x00C9}, {0x00E8, 0x00C8}, {0x1EBB, 0x1EBA}, {0x1EB9, 0x1EB8},
    {0x00EA, 0x00CA}, {0x1EBF, 0x1EBE}, {0x1EC1, 0x1EC0}, {0x1EC3, 0x1EC2}, {0x1EC5, 0x1EC4},
    {0x1EC7, 0x1EC6}, {0x0066, 0x0046}, {0x0067, 0x0047}, {0x0068, 0x0048}, {0x0069, 0x0049},
    {0x00ED, 0x00CD}, {0x00EC, 0x00CC}, {0x1EC9, 0x1EC8}, {0x0129, 0x0128}, {0x1ECB, 0x1ECA},
    {0x006A, 0x004A}, {0x006B, 0x004B}, {0x006C, 0x004C}, {0x006D, 0x004D}, {0x006E, 0x004E},
    {0x006F, 0x004F}, {0x00F3, 0x00D3}, {0x00F2, 0x00D2}, {0x1ECF, 0x1ECE}, {0x00F5, 0x00D5},
    {0x1ECD, 0x1ECC}, {0x00F4, 0x00D4}, {0x1ED1, 0x1ED0}, {0x1ED3, 0x1ED2}, {0x1ED5, 0x1ED4},
    {0x1ED7, 0x1ED6}, {0x1ED9, 0x1ED8}, {0x01A1, 0x01A0}, {0x1EDB, 0x1EDA}, {0x1EDD, 0x1EDC},
    {0x1EDF, 0x1EDE}, {0x1EE1, 0x1EE0}, {0x1EE3, 0x1EE2}, {0x0070, 0x0050}, {0x0071, 0x0051},
    {0x0072, 0x0052}, {0x0073, 0x0053}, {0x0074, 0x0054}, {0x0075, 0x0055}, {0x00FA, 0x00DA},
    {0x00F9, 0x00D9}, {0x1EE7, 0x1EE6}, {0x0169, 0x0168}, {0x1EE5, 0x1EE4}, {0x01B0, 0x01AF},
    {0x1EE9, 0x1EE8}, {0x1EEB, 0x1EEA}, {0x1EED, 0x1EEC}, {0x1EEF, 0x1EEE}, {0x1EF1, 0x1EF0},
    {0x0076, 0x0056}, {0x0077, 0x0057}, {0x0078, 0x0058}, {0x0079, 0x0059}, {0x00FD, 0x00DD},
    {0x1EF3, 0x1EF2}, {0x1EF7, 0x1EF6}, {0x1EF9, 0x1EF8}, {0x1EF5, 0x1EF4}, {0x007A, 0x005A},
    {0x00E2, 0x00C2}, {0x1EA5, 0x1EA4}, {0x1EA7, 0x1EA6}, {0x1EA9, 0x1EA8}, {0x1EAB, 0x1EAA},
    {0x1EAD, 0x1EAC}, {0x0103, 0x0102}, {0x1EAF, 0x1EAE}, {0x1EB1, 0x1EB0}, {0x1EB3, 0x1EB2},
    {0x1EB5, 0x1EB4}, {0x1EB7, 0x1EB6}, {0x00E4, 0x00C4}, {0x00EB, 0x00CB}, {0x00EF, 0x00CF},
    {0x00F6, 0x00D6}, {0x00FC, 0x00DC}, {0x00FF, 0x0178}, {0x00E5, 0x00C5}, {0x00EE, 0x00CE},
    {0x00FB, 0x00DB}, {0x00E7, 0x00C7}, {0x00F1, 0x00D1}, {0x0153, 0x0152}, {0x00E6, 0x00C6},
    {0x1EBD, 0x1EBC},
};
// Sort keys of the Vietnamese letters with diacritics, sorted by character.
constexpr KeyEntry kKeyEntries[134] = {
    {0x00C0, u"A{20"}, // À
    {0x00C1, u"A{10"}, // Á
    {0x00C2, u"A{60"}, // Â
    {0x00C3, u"A{40"}, // Ã
    {0x00C8, u"E{20"}, // È
    {0x00C9, u"E{10"}, // É
    {0x00CA, u"E{60"}, // Ê
    {0x00CC, u"I{20"}, // Ì
    {0x00CD, u"I{10"}, // Í
    {0x00D2, u"O{20"}, // Ò
    {0x00D3, u"O{10"}, // Ó
    {0x00D4, u"O{60"}, // Ô
    {0x00D5, u"O{40"}, // Õ
    {0x00D9, u"U{20"}, // Ù
    {0x00DA, u"U{10"}, // Ú
    {0x00DD, u"Y{10"}, // Ý
    {0x00E0, u"a{20"}, // à
    {0x00E1, u"a{10"}, // á
    {0x00E2, u"a{60"}, // â
    {0x00E3, u"a{40"}, // ã
    {0x00E8, u"e{20"}, // è
    {0x00E9, u"e{10"}, // é
    {0x00EA, u"e{60"}, // ê
    {0x00EC, u"i{20"}, // ì
    {0x00ED, u"i{10"}, // í
    {0x00F2, u"o{20"}, // ò
    {0x00F3, u"o{10"}, // ó
    {0x00F4, u"o{60"}, // ô
    {0x00F5, u"o{40"}, // õ
    {0x00F9, u"u{20"}, // ù
    {0x00FA, u"u{10"}, // ú
    {0x00FD, u"y{10"}, // ý
    {0x0102, u"A{80"}, // Ă
    {0x0103, u"a{80"}, // ă
    {0x0110, u"D{"}, // Đ
    {0x0111, u"d{"}, // đ
    {0x0128, u"I{40"}, // Ĩ
    {0x0129, u"i{40"}, // ĩ
    {0x0168, u"U{40"}, // Ũ
    {0x0169, u"u{40"}, // ũ
    {0x01A0, u"O{70"}, // Ơ
    {0x01A1, u"o{70"}, // ơ
    {0x01AF, u"U{70"}, // Ư
    {0x01B0, u"u{70"}, // ư
    {0x1EA0, u"A{50"}, // Ạ
    {0x1EA1, u"a{50"}, // ạ
    {0x1EA2, u"A{30"}, // Ả
    {0x1EA3, u"a{30"}, // ả
    {0x1EA4, u"A{61"}, // Ấ
    {0x1EA5, u"a{61"}, // ấ
    {0x1EA6, u"A{62"}, // Ầ
    {0x1EA7, u"a{62"}, // ầ
    {0x1EA8, u"A{63"}, // Ẩ
    {0x1EA9, u"a{63"}, // ẩ
    {0x1EAA, u"A{64"}, // Ẫ
    {0x1EAB, u"a{64"}, // ẫ
    {0x1EAC, u"A{65"}, // Ậ
    {0x1EAD, u"a{65"}, // ậ
    {0x1EAE, u"A{81"}, // Ắ
    {0x1EAF, u"a{81"}, // ắ
    {0x1EB0, u"A{82"}, // Ằ
    {0x1EB1, u"a{82"}, // ằ
    {0x1EB2, u"A{83"}, // Ẳ
    {0x1EB3, u"a{83"}, // ẳ
    {0x1EB4, u"A{84"}, // Ẵ
    {0x1EB5, u"a{84"}, // ẵ
    {0x1EB6, u"A{85"}, // Ặ
    {0x1EB7, u"a{85"}, // ặ
    {0x1EB8, u"E{50"}, // Ẹ
    {0x1EB9, u"e{50"}, // ẹ
    {0x1EBA, u"E{30"}, // Ẻ
    {0x1EBB, u"e{30"}, // ẻ
    {0x1EBC, u"E{40"}, // Ẽ
    {0x1EBD, u"e{40"}, // ẽ
    {0x1EBE, u"E{61"}, // Ế
    {0x1EBF, u"e{61"}, // ế
    {0x1EC0, u"E{62"}, // Ề
    {0x1EC1, u"e{62"}, // ề
    {0x1EC2, u"E{63"}, // Ể
    {0x1EC3, u"e{63"}, // ể
    {0x1EC4, u"E{64"}, // Ễ
    {0x1EC5, u"e{64"}, // ễ
    {0x1EC6, u"E{65"}, // Ệ
    {0x1EC7, u"e{65"}, // ệ
    {0x1EC8, u"I{30"}, // Ỉ
    {0x1EC9, u"i{30"}, // ỉ
    {0x1ECA, u"I{50"}, // Ị
    {0x1ECB, u"i{50"}, // ị
    {0x1ECC, u"O{50"}, // Ọ
    {0x1ECD, u"o{50"}, // ọ
    {0x1ECE, u"O{30"}, // Ỏ
    {0x1ECF, u"o{30"}, // ỏ
    {0x1ED0, u"O{61"}, // Ố
    {0x1ED1, u"o{61"}, // ố
    {0x1ED2, u"O{62"}, // Ồ
    {0x1ED3, u"o{62"}, // ồ
    {0x1ED4, u"O{63"}, // Ổ
    {0x1ED5, u"o{63"}, // ổ
    {0x1ED6, u"O{64"}, // Ỗ
    {0x1ED7, u"o{64"}, // ỗ
    {0x1ED8, u"O{65"}, // Ộ
    {0x1ED9, u"o{65"}, // ộ
    {0x1EDA, u"O{71"}, // Ớ
    {0x1EDB, u"o{71"}, // ớ
    {0x1EDC, u"O{72"}, // Ờ
    {0x1EDD, u"o{72"}, // ờ
    {0x1EDE, u"O{73"}, // Ở
    {0x1EDF, u"o{73"}, // ở
    {0x1EE0, u"O{74"}, // Ỡ
    {0x1EE1, u"o{74"}, // ỡ
    {0x1EE2, u"O{75"}, // Ợ
    {0x1EE3, u"o{75"}, // ợ
    {0x1EE4, u"U{50"}, // Ụ
    {0x1EE5, u"u{50"}, // ụ
    {0x1EE6, u"U{30"}, // Ủ
    {0x1EE7, u"u{30"}, // ủ
    {0x1EE8, u"U{71"}, // Ứ
    {0x1EE9, u"u{71"}, // ứ
    {0x1EEA, u"U{72"}, // Ừ
    {0x1EEB, u"u{72"}, // ừ
    {0x1EEC, u"U{73"}, // Ử
    {0x1EED, u"u{73"}, // ử
    {0x1EEE, u"U{74"}, // Ữ
    {0x1EEF, u"u{74"}, // ữ
    {0x1EF0, u"U{75"}, // Ự
    {0x1EF1, u"u{75"}, // ự
    {0x1EF2, u"Y{20"}, // Ỳ
    {0x1EF3, u"y{20"}, // ỳ
    {0x1EF4, u"Y{50"}, // Ỵ
    {0x1EF5, u"y{50"}, // ỵ
    {0x1EF6, u"Y{30"}, // Ỷ
    {0x1EF7, u"y{30"}, // ỷ
    {0x1EF8, u"Y{40"}, // Ỹ
    {0x1EF9, u"y{40"}, // ỹ
};

// The case pairs sorted by each column, for binary search.
template <bool ByLower>
constexpr std::array<CasePair, std::size(kCasePairs)> sortedPairs()
{
    // The source table is not in code order (á, 0x00E1, stands before b, 0x0062), so it cannot be
    // binary-searched itself. A copy is sorted by the column that will be searched.
    std::array<CasePair, std::size(kCasePairs)> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = kCasePairs[i];
    std::sort(a.begin(), a.end(), [](const CasePair& x, const CasePair& y) {
        return ByLower ? x.lower < y.lower : x.upper < y.upper;
    });
    return a;
}

constexpr auto kByLower = sortedPairs<true>();
constexpr auto kByUpper = sortedPairs<false>();

// lower_bound gives the first pair not below c, which may be the end or a different letter, hence
// the two checks. The result points into a static array and stays valid; null means that c is not
// in the lower-case column.
const CasePair* findLower(char16_t c)
{
    auto it = std::lower_bound(kByLower.begin(), kByLower.end(), c,
                               [](const CasePair& p, char16_t v) { return p.lower < v; });
    return it != kByLower.end() && it->lower == c ? &*it : nullptr;
}

const CasePair* findUpper(char16_t c)
{
    auto it = std::lower_bound(kByUpper.begin(), kByUpper.end(), c,
                               [](const CasePair& p, char16_t v) { return p.upper < v; });
    return it != kByUpper.end() && it->upper == c ? &*it : nullptr;
}

// Direct lookup from a unit in [kKeyFirst, kKeyLast] to its entry (index + 1, 0 for none):
// every keyed letter lies in that range, and the comparisons look up every unit.
constexpr char16_t kKeyFirst = 0x00C0;
constexpr char16_t kKeyLast = 0x1EF9;

// A key unpacked together with its length. There is no terminator: a key such as "a{61" fills all
// four units, while "d{" uses two and leaves the rest zero, so readers must go by len.
struct KeyCode {
    char16_t k[4];
    std::uint8_t len;
};

constexpr std::size_t keyLen(const char16_t* s)
{
    std::size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

constexpr std::array<KeyCode, std::size(kKeyEntries)> makeCodes()
{
    std::array<KeyCode, std::size(kKeyEntries)> a{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t n = keyLen(kKeyEntries[i].key);
        // A key of more than four units would write past k. As kCodes is computed at compile time,
        // that stops the build.
        for (std::size_t j = 0; j < n; ++j)
            a[i].k[j] = kKeyEntries[i].key[j];
        a[i].len = std::uint8_t(n);
    }
    return a;
}

constexpr auto kCodes = makeCodes();

// Slot c - kKeyFirst holds the entry's index plus one, so the slots left at zero mean "no key".
// For example à (0x00E0) is entry 16 and puts 17 into slot 32; keyOf reads the 17 and returns
// kCodes[16]. A letter added outside the range would index beyond the array and fail to compile,
// so kKeyFirst and kKeyLast must be widened with it.
constexpr std::array<std::uint8_t, kKeyLast - kKeyFirst + 1> makeLookup()
{
    std::array<std::uint8_t, kKeyLast - kKeyFirst + 1> a{};
    for (std::size_t i = 0; i < std::size(kKeyEntries); ++i)
        a[kKeyEntries[i].ch - kKeyFirst] = std::uint8_t(i + 1);
    return a;
}

constexpr auto kLookup = makeLookup();
// The stored numbers run from 1 up to the entry count and must fit in one byte. With too many
// entries they would wrap and lead letters to the wrong keys.
static_assert(std::size(kKeyEntries) < 255);

inline const KeyCode* keyOf(char16_t c)
{
    // This has to come before the subtraction below, which for a unit outside the range would give
    // an index outside kLookup.
    if (c < kKeyFirst || c > kKeyLast)
        return nullptr;
    const std::uint8_t i = kLookup[c - kKeyFirst];
    return i ? &kCodes[i - 1] : nullptr;
}

// Yields the key units of a text one by one, then 0 forever.
class KeyCursor {
public:
    explicit KeyCursor(QStringView s)
        : m_p(reinterpret_cast<const char16_t*>(s.utf16())), m_end(m_p + s.size())
    {
    }

    // The first unit of a keyed letter is returned at once and the others wait in m_pend. For "ấn"
    // successive calls give a, {, 6, 1, n and then 0. m_pend points into the static kCodes, so a
    // copied cursor can carry on from the same place.
    char16_t next()
    {
        if (m_pendPos < m_pendLen)
            return m_pend[m_pendPos++];
        // Tested only after the waiting units are used up, so a keyed letter at the very end of
        // the text still yields its whole key.
        if (m_p == m_end || *m_p == 0)
            return 0;
        const char16_t c = *m_p++;
        // A shortcut for plain ASCII text: no unit below kKeyFirst has a key, so the lookup is
        // skipped.
        if (c < kKeyFirst)
            return c;
        const KeyCode* code = keyOf(c);
        if (!code)
            return c;
        m_pend = code->k;
        m_pendLen = code->len;
        m_pendPos = 1;
        return m_pend[0];
    }

private:
    const char16_t* m_p;
    const char16_t* m_end;
    const char16_t* m_pend = nullptr;
    std::uint8_t m_pendLen = 0;
    std::uint8_t m_pendPos = 0;
};

// The units of a ready key, then 0 forever.
class PlainCursor {
public:
    // Hands out the units as they stand, without key lookup. It has the same next() as KeyCursor,
    // which lets compareCursors take either kind on either side.
    explicit PlainCursor(QStringView s)
        : m_p(reinterpret_cast<const char16_t*>(s.utf16())), m_end(m_p + s.size())
    {
    }
    char16_t next()
    {
        if (m_p == m_end || *m_p == 0)
            return 0;
        return *m_p++;
    }

private:
    const char16_t* m_p;
    const char16_t* m_end;
};

// Only a to z change; "{" comes directly after z and is kept, as are the digits. The keys of á and
// Á differ only in their base letter, so folding ASCII is enough to make them equal. A pair
// without keys, such as ä and Ä, stays different.
inline char16_t foldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// The end of a text reads as 0, below every unit that can follow, so the shorter text sorts first:
// "an" against "anh" gives 0 - 104 = -104. "an" against "án" compares n (110) with { (123) and
// gives -13. The result is 0 only when both sides reach their end together.
template <bool Fold, class A, class B>
int compareCursors(A a, B b)
{
    for (;;) {
        char16_t x = a.next();
        char16_t y = b.next();
        if constexpr (Fold) {
            x = foldAscii(x);
            y = foldAscii(y);
        }
        if (x != y)
            return int(x) - int(y);
        if (x == 0)
            return 0;
    }
}

// The result is a view of the same characters and not a copy, so it must not outlive the text
// behind s.
QStringView untilNul(QStringView s)
{
    const qsizetype n = s.indexOf(QChar(0));
    return n < 0 ? s : s.first(n);
}

} // namespace

// ---- letter case ----

const TCaseList VietCaseList{};

// Being in the column is the whole test, so a digit or a letter outside the table is neither lower
// nor upper case.
bool TCaseList::IsLowercase(char16_t c) const { return findLower(c) != nullptr; }
bool TCaseList::IsUppercase(char16_t c) const { return findUpper(c) != nullptr; }

// Searches the upper-case column, so a letter that is already lower case is not found and comes
// back as it is.
char16_t TCaseList::Lowercase(char16_t c) const
{
    const CasePair* p = findUpper(c);
    return p ? p->lower : c;
}

char16_t TCaseList::Uppercase(char16_t c) const
{
    const CasePair* p = findLower(c);
    return p ? p->upper : c;
}

bool VietIsLower(char16_t c) { return VietCaseList.IsLowercase(c); }
bool VietIsUpper(char16_t c) { return VietCaseList.IsUppercase(c); }
char16_t VietLowerChar(char16_t c) { return VietCaseList.Lowercase(c); }
char16_t VietUpperChar(char16_t c) { return VietCaseList.Uppercase(c); }

// Each unit is replaced by exactly one unit, so the text keeps its length and its buffer always
// suffices. A null pointer is returned as null.
char16_t* VietStrUpper(char16_t* s)
{
    if (s)
        for (char16_t* p = s; *p; ++p)
            *p = VietUpperChar(*p);
    return s;
}

char16_t* VietStrLower(char16_t* s)
{
    if (s)
        for (char16_t* p = s; *p; ++p)
            *p = VietLowerChar(*p);
    return s;
}

QString VietStrUpper(QStringView s)
{
    // toString copies the characters, so the loop changes only r and not the caller's text.
    QString r = untilNul(s).toString();
    for (QChar& c : r)
        c = QChar(VietUpperChar(c.unicode()));
    return r;
}

QString VietStrLower(QStringView s)
{
    QString r = untilNul(s).toString();
    for (QChar& c : r)
        c = QChar(VietLowerChar(c.unicode()));
    return r;
}

// ---- keys and comparisons ----

QString VietCharToKey(char16_t c)
{
    if (const KeyCode* code = keyOf(c))
        return QString(reinterpret_cast<const QChar*>(code->k), code->len);
    return QString(QChar(c));
}

namespace {

// Does not stop at a NUL; callers that need that cut the text first. The reserved size is an
// estimate: a text dense with marks exceeds it ("ấ" alone takes four units) and r then grows while
// appending.
QString keysOf(QStringView s)
{
    QString r;
    r.reserve(s.size() + s.size() / 2);
    for (QChar ch : s) {
        if (const KeyCode* code = keyOf(ch.unicode()))
            r.append(reinterpret_cast<const QChar*>(code->k), code->len);
        else
            r.append(ch);
    }
    return r;
}

} // namespace

QString VietStrToKey(QStringView s) { return keysOf(untilNul(s)); }
// A null pointer gives an empty string. Otherwise the view made from the pointer already ends at
// the terminator, so untilNul is not needed.
QString VietStrToKey(const char16_t* s) { return s ? keysOf(QStringView(s)) : QString(); }
QString VietStrToKey(const QString& s) { return keysOf(s); }

int VietStrComp(QStringView a, QStringView b)
{
    return compareCursors<false>(KeyCursor(a), KeyCursor(b));
}

// Each pass starts with new cursors. "an" and "B" are settled by the first: 65 - 66 = -1, where
// VietStrComp gives 97 - 66 = 31. "An" and "an" tie there, and the second pass returns 65 - 97 =
// -32.
int VietStrIComp(QStringView a, QStringView b)
{
    const int r = compareCursors<true>(KeyCursor(a), KeyCursor(b));
    return r != 0 ? r : compareCursors<false>(KeyCursor(a), KeyCursor(b));
}

// Only text is expanded: "án" against the key "a{10n" gives 0. The second argument must already be
// in key form, because an á left in it would be compared as the single unit 0x00E1 and not match.
int VietKeyComp(QStringView text, QStringView key)
{
    return compareCursors<false>(KeyCursor(text), PlainCursor(key));
}

int VietKeyIComp(QStringView text, QStringView key)
{
    return compareCursors<true>(KeyCursor(text), PlainCursor(key));
}

// ---- escapes ----

QString EscapeCodes(QStringView s)
{
    QString r;
    r.reserve(s.size());
    // á (225) is kept and Đ (272) becomes "&#272#". A character outside the Basic Multilingual
    // Plane becomes two escapes, one for each surrogate, and UnescapeCodes writes both units back
    // in order.
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c <= 255) {
            r.append(ch);
        } else {
            r.append(u"&#");
            r.append(QString::number(unsigned(c)));
            r.append(u'#');
        }
    }
    return r;
}

QString UnescapeCodes(QStringView s)
{
    QString r;
    r.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        if (s[i] == u'&' && i + 1 < n && s[i + 1] == u'#') {
            i += 2;
            std::int64_t value = 0;
            bool fits = true;
            bool any = false;
            while (i < n && s[i] >= u'0' && s[i] <= u'9') {
                any = true;
                // Once the number exceeds INT32_MAX no further digit is added, so value cannot
                // overflow its 64 bits. The remaining digits are still consumed and do not end up
                // in the text.
                if (fits) {
                    value = value * 10 + (s[i].unicode() - u'0');
                    if (value > INT32_MAX)
                        fits = false;
                }
                ++i;
            }
            // The closing sign is optional: "&#65B" gives "AB".
            if (i < n && s[i] == u'#')
                ++i;
            const std::uint32_t number = (any && fits) ? std::uint32_t(value) : 0u;
            // Larger numbers wrap to 16 bits: 65601 is 65536 + 65 and gives "A". With no digits,
            // as in "&#x", nothing is written for the escape and the x is copied as text.
            const char16_t unit = char16_t(number & 0xFFFFu);
            if (unit != 0)
                r.append(QChar(unit));
        } else {
            r.append(s[i]);
            ++i;
        }
    }
    return r;
}

} // namespace lumora::database
