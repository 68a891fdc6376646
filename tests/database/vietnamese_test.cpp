// Vietnamese letter case, sort keys, comparisons and the "&#N#" escapes.

#include "database/vietnamese.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace lumora::database;

namespace {

// The comparisons return a difference of code units, not just -1, 0 or 1, so tests that care about
// order alone reduce the result to its sign first.
int sign(int v) { return (v > 0) - (v < 0); }

// Reads up to the first NUL, so texts with an embedded NUL have to be built with an explicit
// length instead.
QString U(const char16_t* s) { return QString::fromUtf16(s); }

} // namespace

// ---- letter case ----

TEST(VietCase, TablePairsMapBothWays)
{
    const QString lower = U(u"aáàảãạbcdđeéèẻẹêếềểễệfghiíìỉĩịjklmnoóòỏõọôốồổỗộơớờởỡợpqrstuúùủũụưứừửữựvwxyýỳỷỹỵzâấầẩẫậăắằẳẵặäëïöüÿåîûçñœæẽ");
    // Guards the literal itself: an accidental edit, or a letter saved as base plus combining
    // mark, would change the count.
    ASSERT_EQ(lower.size(), 106);
    for (QChar c : lower) {
        const char16_t l = c.unicode();
        const char16_t u = VietUpperChar(l);
        EXPECT_NE(u, l) << int(l);
        // Qt's own case mapping serves as an independent check of the table.
        EXPECT_EQ(u, QChar(l).toUpper().unicode()) << int(l);
        EXPECT_TRUE(VietIsLower(l)) << int(l);
        EXPECT_FALSE(VietIsUpper(l)) << int(l);
        EXPECT_TRUE(VietIsUpper(u)) << int(u);
        EXPECT_EQ(VietLowerChar(u), l) << int(u);
        EXPECT_EQ(VietLowerChar(l), l);
        EXPECT_EQ(VietUpperChar(u), u);
    }
}

TEST(VietCase, EdgeLetters)
{
    EXPECT_EQ(VietUpperChar(u'ẽ'), u'Ẽ');
    EXPECT_EQ(VietLowerChar(u'Ẽ'), u'ẽ');
    // This capital lies above 255 although the small letter is 255 itself, so no fixed offset
    // between the cases would do.
    EXPECT_EQ(VietUpperChar(u'ÿ'), u'Ÿ');
    EXPECT_EQ(VietUpperChar(u'œ'), u'Œ');
    // Letters outside the table are neither lower nor upper case here.
    for (char16_t c : {u'ß', u'ø', u'Ø', u'ð', u'Ð', u'þ', u'Þ', u'я', u'Я', u'α', u'Ω', u'1', u'{'}) {
        EXPECT_FALSE(VietIsLower(c)) << int(c);
        EXPECT_FALSE(VietIsUpper(c)) << int(c);
        EXPECT_EQ(VietUpperChar(c), c) << int(c);
        EXPECT_EQ(VietLowerChar(c), c) << int(c);
    }
}

TEST(VietCase, StringsInPlaceStopAtTerminator)
{
    // The phrase takes indexes 0 to 8 and the terminator index 9, so buf[10] is the x behind it.
    char16_t buf[] = u"Đường phố\0xyz";
    EXPECT_EQ(VietStrUpper(buf), buf);
    EXPECT_EQ(QString::fromUtf16(buf), U(u"ĐƯỜNG PHỐ"));
    EXPECT_EQ(buf[10], u'x'); // after the terminator: untouched
    VietStrLower(buf);
    EXPECT_EQ(QString::fromUtf16(buf), U(u"đường phố"));
    // The ß has no capital in the table and stays one character, so the text keeps its length;
    // QString::toUpper would turn it into SS.
    EXPECT_EQ(VietStrUpper(QStringView(U(u"tiếng Việt ß"))), U(u"TIẾNG VIỆT ß"));
    EXPECT_EQ(VietStrLower(QStringView(U(u"TIẾNG VIỆT"))), U(u"tiếng việt"));
    EXPECT_EQ(VietStrUpper(static_cast<char16_t*>(nullptr)), nullptr);
}

// ---- keys ----

TEST(VietKey, KeysOfWordsAndLetters)
{
    struct Case {
        const char16_t* text;
        const char16_t* key;
    };
    // A keyed letter becomes its base letter, a brace and, except for đ, two digits. The first
    // digit is 1 to 5 for a tone on a plain letter, 6 for the circumflex, 7 for the horn and 8 for
    // the breve; with 6 to 8 the second digit is the tone, 0 for none. So ờ is o{72: horn, then
    // the second tone.
    const Case cases[] = {
        {u"Đường", u"D{u{70o{72ng"},
        {u"Tiếng", u"Tie{61ng"},
        {u"á", u"a{10"},   {u"ậ", u"a{65"},  {u"ơ", u"o{70"},  {u"ừ", u"u{72"},
        {u"ă", u"a{80"},   {u"Ắ", u"A{81"},  {u"ỵ", u"y{50"},  {u"Á", u"A{10"},
        {u"đ", u"d{"},     {u"Đ", u"D{"},    {u"ẽ", u"e{40"},  {u"Ỹ", u"Y{40"},
        {u"ê", u"e{60"},   {u"Ộ", u"O{65"},  {u"ẳ", u"a{83"},  {u"ữ", u"u{74"},
        {u"abc 12!", u"abc 12!"},          // plain characters are their own keys
        {u"äçß€", u"äçß€"},               // letters outside the key table too
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VietStrToKey(U(c.text)), U(c.key)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(VietCharToKey(u'ư'), U(u"u{70"));
    EXPECT_EQ(VietCharToKey(u'z'), U(u"z"));
    // A text ends at its first NUL.
    EXPECT_EQ(VietStrToKey(QStringView(u"ăn\0x", 4)), U(u"a{80n"));
    EXPECT_EQ(VietStrToKey(u"ăn\0x"), U(u"a{80n"));
    // A string is read over its whole length.
    EXPECT_EQ(VietStrToKey(QString::fromUtf16(u"ăn\0á", 4)), QString::fromUtf16(u"a{80n\0a{10", 10));
    // The cast selects the pointer overload; a null pointer counts as an empty text.
    EXPECT_EQ(VietStrToKey(static_cast<const char16_t*>(nullptr)), QString());
}

TEST(VietKey, EveryKeyedLetterPairsWithItsCapital)
{
    // The 67 lower-case keyed letters: their capitals take the capital base letter.
    const QString keyed = U(u"áàảãạéèẻẽẹíìỉĩịóòỏõọúùủũụýỳỷỹỵâấầẩẫậêếềểễệôốồổỗộơớờởỡợưứừửữựăắằẳẵặđ");
    ASSERT_EQ(keyed.size(), 67);
    for (QChar c : keyed) {
        const QString lk = VietCharToKey(c.unicode());
        const QString uk = VietCharToKey(c.toUpper().unicode());
        // Must stop the test on failure, because lk[1] is read next. Two is the shortest possible
        // length here, the key of đ being d{ without digits.
        ASSERT_GE(lk.size(), 2) << int(c.unicode());
        EXPECT_EQ(lk[1], u'{');
        EXPECT_EQ(uk[0], lk[0].toUpper());
        // Case lives in the base letter alone: ấ is a{61 and Ấ is A{61. This is what lets a
        // case-insensitive comparison fold just the letters a to z of a key.
        EXPECT_EQ(uk.mid(1), lk.mid(1));
    }
}

// ---- order ----

// Sorted chains: each word must compare below every later one, both ways round.
void expectChain(const std::vector<const char16_t*>& words, int (*cmp)(QStringView, QStringView),
                 const char* name)
{
    // Every ordered pair is compared, including each word with itself, which must give 0. This
    // also catches a comparison that is right for neighbours but not transitive.
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = 0; j < words.size(); ++j) {
            // The indexes are cast before subtracting, since an unsigned difference would wrap for
            // i below j.
            const int want = sign(int(i) - int(j));
            EXPECT_EQ(sign(cmp(U(words[i]), U(words[j]))), want)
                << name << ": " << QString::fromUtf16(words[i]).toStdString() << " vs "
                << QString::fromUtf16(words[j]).toStdString();
        }
}

TEST(VietOrder, TonesAndLetterForms)
{
    // The brace is the code right after z, so a marked letter sorts behind its plain form whatever
    // follows: az comes before án (a{10n). Tones come next, then the circumflex group from 60 and
    // the breve group from 80, and ba ends the chain because b is above a.
    const std::vector<const char16_t*> chain = {
        u"an", u"anh", u"az", u"án", u"àn", u"ản", u"ãn", u"ạn",
        u"ân", u"ấn", u"ần", u"ẩn", u"ẫn", u"ận",
        u"ăn", u"ắn", u"ằn", u"ẳn", u"ẵn", u"ặn", u"ba"};
    expectChain(chain, VietStrComp, "VietStrComp");
    expectChain(chain, VietStrIComp, "VietStrIComp");

    // The key of đi is d{i, which puts đ between dz and e as a letter of its own.
    const std::vector<const char16_t*> d = {u"di", u"dz", u"đi", u"đz", u"e"};
    expectChain(d, VietStrComp, "VietStrComp");
    expectChain(d, VietStrIComp, "VietStrIComp");

    const std::vector<const char16_t*> o = {u"o", u"oz", u"ó", u"ọ", u"ô", u"ộ", u"ơ", u"ớ", u"ợ", u"p"};
    expectChain(o, VietStrComp, "VietStrComp");
    const std::vector<const char16_t*> u = {u"u", u"ụ", u"ư", u"ừ", u"ự", u"v"};
    expectChain(u, VietStrComp, "VietStrComp");
    const std::vector<const char16_t*> e = {u"e", u"é", u"è", u"ẻ", u"ẽ", u"ẹ", u"ê", u"ể", u"f"};
    expectChain(e, VietStrComp, "VietStrComp");
}

TEST(VietOrder, UpperAndLowerCase)
{
    // Case-sensitive: every capital ASCII letter before every small one.
    EXPECT_LT(VietStrComp(u"Ba", u"an"), 0);
    EXPECT_LT(VietStrComp(u"Z", u"a"), 0);
    // The key A{80n starts with a capital A (65), below a (97), so the accent is not even reached.
    EXPECT_LT(VietStrComp(u"Ăn", u"an"), 0);
    // Case-insensitive: case ignored first, then capitals first among case variants.
    EXPECT_LT(VietStrIComp(u"an", u"Ba"), 0);
    // Equal when case is ignored, so the case-sensitive order breaks the tie. A result of 0
    // therefore means identical keys, not merely the same letters.
    EXPECT_LT(VietStrIComp(u"An", u"an"), 0);
    EXPECT_GT(VietStrIComp(u"an", u"An"), 0);
    EXPECT_LT(VietStrIComp(u"ĐI", u"đi"), 0);
    EXPECT_LT(VietStrIComp(u"Ăn", u"ăn"), 0);
    EXPECT_LT(VietStrIComp(u"ĂN", u"ba"), 0);
    EXPECT_LT(VietStrIComp(u"dz", u"Đi"), 0);
    EXPECT_EQ(VietStrIComp(u"ăn", u"ăn"), 0);
    // Case decides only between texts that are otherwise equal: an comes before Anh because it is
    // shorter, although a capital would win a tie.
    const std::vector<const char16_t*> mixed = {u"An", u"an", u"Anh", u"anh", u"Án", u"án", u"Ba", u"ba"};
    expectChain(mixed, VietStrIComp, "VietStrIComp");
}

TEST(VietOrder, WordPairs)
{
    // first word, second word, sign of VietStrComp, sign of VietStrIComp
    struct Pair {
        // The two signs differ where a capital meets a small letter and the folded keys order the
        // other way: Ba against an is B below a with case, but B above A without it.
        const char16_t* a;
        const char16_t* b;
        int comp;
        int icomp;
    };
    const Pair pairs[] = {
        {u"ma", u"má", -1, -1},      {u"má", u"mà", -1, -1},     {u"mà", u"mả", -1, -1},
        {u"mả", u"mã", -1, -1},      {u"mã", u"mạ", -1, -1},     {u"mạ", u"mâ", -1, -1},
        {u"mâ", u"mă", -1, -1},      {u"maz", u"má", -1, -1},    {u"cô", u"cơ", -1, -1},
        {u"co", u"cô", -1, -1},      {u"cọ", u"cô", -1, -1},     {u"cổ", u"cơ", -1, -1},
        {u"tu", u"tư", -1, -1},      {u"tự", u"tv", -1, -1},     {u"te", u"tê", -1, -1},
        {u"tẹ", u"tê", -1, -1},      {u"dz", u"đa", -1, -1},     {u"đz", u"e", -1, -1},
        {u"Đa", u"đa", -1, -1},      {u"đa", u"Đa", 1, 1},       {u"Ba", u"an", -1, 1},
        {u"ĂN", u"ăn", -1, -1},      {u"Ăn", u"an", -1, 1},      {u"ƯA", u"ưa", -1, -1},
        {u"Việt", u"việt", -1, -1},  {u"tiếng", u"Tiếng", 1, 1}, {u"ĐƯỜNG", u"đường", -1, -1},
        {u"ư", u"ư", 0, 0},          {u"Ư", u"u", -1, 1},        {u"ê", u"Ê", 1, 1},
    };
    for (const Pair& p : pairs) {
        const std::string what = QString::fromUtf16(p.a).toStdString() + " / " + QString::fromUtf16(p.b).toStdString();
        EXPECT_EQ(sign(VietStrComp(U(p.a), U(p.b))), p.comp) << what;
        EXPECT_EQ(sign(VietStrIComp(U(p.a), U(p.b))), p.icomp) << what;
        // Swapping the arguments must flip the sign, so both sides of the comparison are exercised
        // with each word.
        EXPECT_EQ(sign(VietStrComp(U(p.b), U(p.a))), -p.comp) << what;
        EXPECT_EQ(sign(VietStrIComp(U(p.b), U(p.a))), -p.icomp) << what;
    }
}

TEST(VietOrder, ReadyKeysAndOrdinalRules)
{
    // Unlike VietStrIComp, this one has no tie-break by case and does return 0 here.
    EXPECT_EQ(VietKeyIComp(u"An", u"an"), 0);
    EXPECT_LT(VietKeyComp(u"An", u"an"), 0);
    // The first argument is ordinary text, turned into key units during the comparison; the second
    // must already be a key.
    EXPECT_EQ(VietKeyComp(u"Đường", u"D{u{70o{72ng"), 0);
    EXPECT_LT(VietKeyComp(u"Đường", u"D{u{70o{72ngx"), 0);
    EXPECT_EQ(VietKeyIComp(u"tiếng", u"TIE{61NG"), 0);
    // A text holding "{" itself can share a key with an accented one.
    EXPECT_EQ(VietStrComp(u"d{i", u"đi"), 0);
    // The terminator counts as 0; a text sorts before every longer text it begins.
    EXPECT_LT(VietStrComp(u"an", u"an "), 0);
    // The view is four units long, but the comparison ends at the NUL and ignores the z.
    EXPECT_EQ(VietStrComp(QStringView(u"ab\0z", 4), u"ab"), 0);
    EXPECT_EQ(VietStrComp(u"", u""), 0);
    EXPECT_LT(VietStrComp(u"", u"a"), 0);
    // The result is the difference of the first differing key units.
    EXPECT_EQ(VietStrComp(u"a", u"c"), 'a' - 'c');
    // The keys are a{10n and an; they part at the second unit, 123 against 110, so the result is
    // 13.
    EXPECT_EQ(VietStrComp(u"án", u"an"), '{' - 'n');
    // Characters above "{" compare by their own codes against key characters.
    EXPECT_GT(VietStrComp(u"a|", u"a{"), 0);
    EXPECT_GT(VietStrComp(u"ä", u"ă"), 0);   // ä (228) after the key a{80
    EXPECT_GT(VietStrComp(u"я", u"ỹ"), 0);
    // Surrogate units are compared on their own.
    EXPECT_GT(VietStrComp(u"\U0001F600", u"z"), 0);
}

TEST(VietOrder, SortingAgreesWithKeyOrder)
{
    // The streaming comparison equals ordinal comparison of the built keys.
    const QString alphabet = U(u"aAăĂâÂbdđĐeêoôơuưyáàảãạấầẩẫậắằẳẵặếềểễệốồổỗộớờởỡợứừửữựýỳỷỹỵ {|~ä");
    // The fixed seed repeats the same word pairs on each run, so a failure can be reproduced.
    // Lengths from 0 to 6 include empty texts and make shared beginnings likely.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(0, 6), pick(0, int(alphabet.size()) - 1);
    for (int n = 0; n < 3000; ++n) {
        QString a, b;
        for (int i = len(rng); i > 0; --i)
            a.append(alphabet[pick(rng)]);
        for (int i = len(rng); i > 0; --i)
            b.append(alphabet[pick(rng)]);
        const QString ka = VietStrToKey(a), kb = VietStrToKey(b);
        EXPECT_EQ(sign(VietStrComp(a, b)), sign(QStringView(ka).compare(kb)));
        EXPECT_EQ(sign(VietKeyComp(a, kb)), sign(QStringView(ka).compare(kb)));
        // The expected case-insensitive order is built by hand: fold a to z in both keys, compare,
        // and fall back to the unfolded keys if the folded ones are equal.
        QString fa = ka, fb = kb;
        for (QChar& c : fa)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        for (QChar& c : fb)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        const int want = fa != fb ? sign(QStringView(fa).compare(fb)) : sign(QStringView(ka).compare(kb));
        EXPECT_EQ(sign(VietStrIComp(a, b)), want);
        // Compared with the folded keys alone, without the fallback used for VietStrIComp above.
        EXPECT_EQ(sign(VietKeyIComp(a, kb)), sign(QStringView(fa).compare(fb)));
    }
}

// ---- escapes ----

TEST(VietEscape, EscapeCases)
{
    EXPECT_EQ(EscapeCodes(u""), QString());
    EXPECT_EQ(EscapeCodes(U(u"Tiếng")), U(u"Ti&#7871#ng"));
    EXPECT_EQ(EscapeCodes(U(u"ạ")), U(u"&#7841#"));
    // The ampersand is not escaped, so text that already looks like an escape passes through
    // unchanged and cannot be told apart later.
    EXPECT_EQ(EscapeCodes(U(u"&#65# ÿ ü")), U(u"&#65# ÿ ü"));   // 255 and below unchanged
    EXPECT_EQ(EscapeCodes(U(u"Ā")), U(u"&#256#"));
    // A character outside the 16-bit range is written as two escapes, one for each surrogate.
    EXPECT_EQ(EscapeCodes(U(u"\U0001F600")), U(u"&#55357#&#56832#"));
}

TEST(VietEscape, UnescapeCases)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // After the opening pair the digits are read up to the first other character, and a # there is
    // swallowed. The value is cut to 16 bits, so 65601 - 65536 = 65 gives A; a value of 0, whether
    // from no digits, zeros or a number above 2147483647, writes nothing. In the -5 row the minus
    // ends the number at once and the rest is copied.
    const Case cases[] = {
        {u"", u""},
        {u"Ti&#7871#ng", u"Tiếng"},
        {u"&#65#x", u"Ax"},
        {u"&#65x", u"Ax"},
        {u"&#65", u"A"},
        {u"&#x", u"x"},
        {u"&#0#", u""},
        {u"&#", u""},
        {u"&#65601#", u"A"},              // low 16 bits
        {u"&#4294967361#", u""},          // does not fit 32 bits: 0
        {u"&#2147483647#", u"\uFFFF"},    // the largest that fits
        {u"&#2147483648#", u""},
        {u"a&b", u"a&b"},
        {u"a&", u"a&"},
        {u"&&#65#", u"&A"},
        {u"&#65&#66#", u"AB"},            // the next escape starts right after the digits
        {u"#&#55357#&#56832#", u"#\U0001F600"},
        {u"&#00065#", u"A"},
        {u"&#-5#", u"-5#"},
        {u"&#99999999999999999999999999#z", u"z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeCodes(U(c.in)), U(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(VietEscape, RoundTrips)
{
    const char16_t* texts[] = {u"Tiếng Việt", u"Đường phố", u"plain & simple #1", u"ÿ€ŒƯ\U0001F600", u""};
    for (const char16_t* t : texts)
        EXPECT_EQ(UnescapeCodes(EscapeCodes(U(t))), U(t));
    // An escape-shaped run in the input is kept as is, so unescaping turns it into its letter.
    EXPECT_EQ(UnescapeCodes(EscapeCodes(U(u"x&#65#ế"))), U(u"xAế"));
    // Every unit survives the trip (0 excepted: it writes nothing).
    QString all;
    // The counter is an int because a 16-bit one would wrap and never pass 0xFFFF. In code order &
    // is followed by an apostrophe, not #, so the input holds no escape-shaped run that would
    // spoil the round trip.
    for (int c = 1; c <= 0xFFFF; ++c)
        all.append(QChar(char16_t(c)));
    const QString esc = EscapeCodes(all);
    for (QChar c : esc)
        ASSERT_LE(c.unicode(), 255);
    EXPECT_EQ(UnescapeCodes(esc), all);
}
