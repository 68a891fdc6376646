/*
 * Checks the conversions between values and their stored texts: flags, numbers, rectangles, lists,
 * hex digits, colours and digests. The tests run twice through one fixture, under the "C" number
 * settings and under a comma locale, and most tables expect the same result in both. Many rows
 * record how malformed, oversized or non-finite input is resolved, since stored texts depend on
 * these exact outcomes. Where a text is written and read back, the check is that the result is
 * stable, not that the full precision of the first value survives.
 */
#include "scene/core/value_text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

// Serves as a bad input and, in the float writing test, as a default that no readable text can
// produce.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Runs each test under the "C" number settings and under a comma-decimal locale: the stored
// texts must come out the same. The C library's LC_NUMERIC is switched too where the machine
// has such a locale, since a reader or writer built on it would change with it.
class ValueTextLocale : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is the current default, so this saves it. Both settings
        // are process-wide, and without the restore in TearDown a later test would inherit the
        // comma.
        savedLocale_ = QLocale();
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            savedNumeric_ = current;
        if (GetParam()) {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // Locale names differ between machines, so the first one that is installed wins. If
            // none is, the C library keeps its setting and only Qt's side has the comma.
            for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "vi_VN.UTF-8"}) {
                if (std::setlocale(LC_NUMERIC, name))
                    break;
            }
        } else {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_NUMERIC, "C");
        }
    }
    void TearDown() override
    {
        QLocale::setDefault(savedLocale_);
        std::setlocale(LC_NUMERIC, savedNumeric_.c_str());
    }
    bool comma() const { return GetParam(); }

private:
    QLocale savedLocale_;
    std::string savedNumeric_ = "C";
};

INSTANTIATE_TEST_SUITE_P(Locales, ValueTextLocale, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DecimalComma" : "C"; });

// Guards the other tests: if the fixture failed to switch Qt's default, they would pass without
// exercising the comma. It looks at Qt only, because the C library may have no such locale.
TEST_P(ValueTextLocale, TheCommaLocaleIsInForce)
{
    EXPECT_EQ(QLocale().decimalPoint(), comma() ? u"," : u".");
}

TEST_P(ValueTextLocale, Booleans)
{
    EXPECT_EQ(DGBoolToStr(true), u"1");
    EXPECT_EQ(DGBoolToStr(false), u"0");
    // The first character decides: a '0' there means false and anything else means true, the empty
    // text included. So "0.5" is false, while " 0" is true because it begins with a space.
    const struct {
        const char16_t* text;
        bool value;
    } cases[] = {{u"", true}, {u"yes", true}, {u"2", true}, {u"1", true}, {u" 0", true},
                 {u"0", false}, {u"00", false}, {u"0.5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DGStrToBool(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST_P(ValueTextLocale, FloatsAreReadWithEitherSeparator)
{
    // 400 digits go past the largest double, about 1.8e308, without using an exponent. As a
    // fraction the same length is too small for a double and reads as 0; as a whole number it is
    // too large and gives the default. The rule is the same for exponents: 1e-400 is 0 and 1E999
    // is the default.
    const QString zeros400(400, u'0');
    const struct {
        QString text;
        double value; // with the default 7
    } cases[] = {
        {"3,5", 3.5},          {"3.5", 3.5},         {" 3.5\t", 3.5},      {"\r8\n", 8},
        {"-2.25", -2.25},      {"+4", 4},            {"5.", 5},            {".5", 0.5},
        {",5", 0.5},           {"-,25", -0.25},      {"1.5E3", 1500},      {"2.5e-2", 0.025},
        {"1e+2", 100},         {"0", 0},             {"1" + QString(99, u'0'), 1e99},
        {"0." + zeros400 + "1", 0}, {"1e-400", 0},   {"-1e-400", 0},       {"1e-99999999999999999999", 0},
        // no number: the default
        {"", 7},               {"abc", 7},           {"-", 7},             {".", 7},
        {"1,234.5", 7},        {"1.2.3", 7},         {"1,,2", 7},          {"1e", 7},
        {"1e+", 7},            {"e5", 7},            {"12abc", 7},         {"0x10", 7},
        {"1 2", 7},            {"NAN", 7},           {"nan", 7},           {"INF", 7},
        {"-inf", 7},           {"1E999", 7},         {"-1E999", 7},        {"1" + zeros400, 7},
        {"1e99999999999999999999", 7}, {QString::fromUtf8("٣"), 7},
    };
    for (const auto& c : cases) {
        const double got = DGStrToFloatDef(c.text, 7);
        EXPECT_EQ(got, c.value) << c.text.left(40).toStdString();
    }
    EXPECT_EQ(DGStrToFloat(u"abc"), 0);
    EXPECT_EQ(DGStrToFloat(u"NAN"), 0);
    EXPECT_EQ(DGStrToFloat(u"3,5"), 3.5);
    // Needs signbit, since -0.0 == 0.0 holds: a negative number too small for a double becomes
    // zero but keeps its sign.
    EXPECT_TRUE(std::signbit(DGStrToFloat(u"-1e-400")));
}

// Decimal texts of up to 19 digits with and without a fraction, read exactly as the full
// conversion reads them (the same double, the sign of zero included), around the limits of
// what a double holds exactly: 2^53 and 10^22.
TEST_P(ValueTextLocale, ShortDecimalsReadAsTheFullConversion)
{
    // The seed is fixed and the standard defines this generator's output, so a failing text comes
    // up again on the next run, and both locale settings see the same texts.
    std::mt19937_64 random(20270101);
    auto digits = [&](std::string& text, int count) {
        for (int i = 0; i < count; ++i)
            text.push_back(char('0' + random() % 10));
    };
    // Picked for the edges. 9007199254740992 is 2^53, and the number after it has no double.
    // 4503599627370497.5 lies halfway between two neighbouring doubles, and its digits without the
    // point exceed 2^53, so scaling them as an integer could round twice.
    std::vector<std::string> texts = {"0", "-0", "-0.00", "9007199254740992", "9007199254740993",
                                      "0.1", "0.0000000000000000000001", "1.00000000000000000000001",
                                      "9999999999999999999", "99999999999999999999", "123.00",
                                      "-1280.50", "4503599627370497.5"};
    for (int i = 0; i < 3000; ++i) {
        const int whole = int(random() % 20);
        const int fraction = int(random() % 24);
        std::string text;
        if (random() % 2)
            text.push_back('-');
        digits(text, whole);
        // With no whole digits and no fraction the text would be empty or a lone "-", so one
        // fraction digit is forced. Texts without whole digits therefore begin at the point, such
        // as ".5".
        if (fraction > 0 || whole == 0) {
            text.push_back('.');
            digits(text, fraction > 0 ? fraction : 1);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        // from_chars ignores the locale, so the expected value stays right when LC_NUMERIC has a
        // comma. It has to read the form with a point, which is why the replacement is done on a
        // separate copy.
        std::from_chars(text.c_str(), text.c_str() + text.size(), expected);
        // Under the comma locale the same numbers are read with a comma.
        QString stored = QString::fromStdString(text);
        if (comma())
            stored.replace(u'.', u',');
        const double got = DGStrToFloatDef(stored, 7);
        // Compares the bytes because == would accept -0 for 0, and "-0.00" is one of the texts.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " " << got << " " << expected;
    }
}

TEST_P(ValueTextLocale, FloatsAreWrittenWithTwoDecimalsAndAPoint)
{
    // Rounding happens twice. 2.675 is stored as slightly less than that, and rounding to two
    // decimals directly would give 2.67; nine significant digits first restore 2.675, which then
    // goes up to 2.68. The same first step turns 12345678.91 into 12345678.9, and 999999999.5 into
    // a ten-digit number, which switches to the exponent form. A result that rounds to zero loses
    // its minus sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2, "2.00"},
        {0.5, "0.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {-0.001, "0.00"},
        {-1234.5678, "-1234.57"},
        // halves away from zero, after rounding to 9 significant digits
        {0.005, "0.01"},
        {0.015, "0.02"},
        {2.675, "2.68"},
        {-0.125, "-0.13"},
        {1.005, "1.01"},
        {0.995, "1.00"},
        {99.999, "100.00"},
        {12345678.91, "12345678.90"},
        {123456789.125, "123456789.00"},
        {999999999.4, "999999999.00"},
        // 10 or more integer digits
        {999999999.5, "1E9"},
        {1e9, "1E9"},
        {1234567891.0, "1.23456789E9"},
        {-1e12, "-1E12"},
        {std::numeric_limits<double>::max(), "1.79769313E308"},
        {1e-300, "0.00"},
        {std::numeric_limits<double>::denorm_min(), "0.00"},
        // nothing a reader could not take back
        {kNaN, "0.00"},
        {kInf, "0.00"},
        {-kInf, "0.00"},
    };
    for (const auto& c : cases) {
        const QString text = DGFloatToStr(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
        EXPECT_FALSE(text.contains(u',')) << c.value;
        // The written text reads back to a value that writes the same text.
        double back = -1;
        back = DGStrToFloatDef(text, kNaN);
        ASSERT_FALSE(std::isnan(back)) << c.text;
        EXPECT_EQ(DGFloatToStr(back), text) << c.text;
    }
    // 1234567891 was written with nine significant digits, so its last digit comes back as 0.
    // Exponent texts are stable but not exact.
    EXPECT_EQ(DGStrToFloat(u"1.23456789E9"), 1234567890.0);
}

TEST_P(ValueTextLocale, FloatTextFractionsAreCutOrPadded)
{
    const QString sep = comma() ? QStringLiteral(",") : QStringLiteral(".");
    auto local = [&](const char* text) { return QString::fromLatin1(text).replace(u'.', sep); };
    // These functions work on characters and do not round: 12.34567 cut to two digits is 12.34.
    // They count what follows the first separator, so "1.2.3" keeps "2." and becomes "1.2.". A
    // count of 0 changes nothing, and neither does a text with no separator or with one in first
    // place, so ".5" is not padded.
    const struct {
        const char* text;
        int digits;
        const char* dot;
    } cases[] = {
        {"12.5", 3, "12.500"}, {"12.34567", 2, "12.34"}, {".5", 2, ".5"},     {"5", 2, "5"},
        {"1.2.3", 2, "1.2."},  {"12.5", 0, "12.5"},      {"12.5", 1, "12.5"}, {"-0.125", 2, "-0.12"},
    };
    for (const auto& c : cases) {
        // DGFloatStrToDot takes the locale form, DGFloatStrToLocal either form.
        EXPECT_EQ(DGFloatStrToDot(local(c.text), c.digits), QString::fromLatin1(c.dot)) << c.text;
        EXPECT_EQ(DGFloatStrToLocal(QString::fromLatin1(c.text), c.digits), local(c.dot)) << c.text;
        EXPECT_EQ(DGFloatStrToLocal(QString::fromLatin1(c.text).replace(u'.', u','), c.digits), local(c.dot));
    }
}

TEST_P(ValueTextLocale, Rectangles)
{
    // Parts are taken by position, up to four, and an empty, missing or unreadable part is 0
    // without moving the others: "1,,3" gives 1, 0, 3, 0. A number beyond 32 bits is also 0,
    // neither wrapped nor clamped. Carriage return plus line feed is one separator, but the
    // reverse order is two, so an empty part appears between 1 and 2.
    const struct {
        const char16_t* text;
        base::TRect rect;
    } cases[] = {
        {u"1,2,30,40", {1, 2, 30, 40}},
        {u"1,2", {1, 2, 0, 0}},
        {u"x,2,3,4", {0, 2, 3, 4}},
        {u"1.5,2,3,4", {0, 2, 3, 4}},
        {u"1\r2\n3\r\n4", {1, 2, 3, 4}},
        {u"1\n\r2", {1, 0, 2, 0}},
        {u"1,2,3,4,5,6", {1, 2, 3, 4}},
        {u"", {0, 0, 0, 0}},
        {u"1,,3", {1, 0, 3, 0}},
        {u" -5, 6 ,+7,8", {-5, 6, 7, 8}},
        {u"2147483647,-2147483648,2147483648,99999999999999999999", {2147483647, -2147483647 - 1, 0, 0}},
        {u"1e3,NAN,0x10,--1", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DGStrToRect(c.text), c.rect) << QString::fromUtf16(c.text).toStdString();

    const base::TRect r{-7, 0, 1024, 768};
    EXPECT_EQ(DGRectToStr(r), u"-7,0,1024,768");
    EXPECT_EQ(DGStrToRect(DGRectToStr(r)), r);
}

TEST_P(ValueTextLocale, FloatRectangles)
{
    const struct {
        const char16_t* text;
        double left, top, right, bottom;
    } cases[] = {
        {u"1.5,2,3,4", 1.5, 2, 3, 4},
        {u"1.50\r-2.25\n3\r\n4.125", 1.5, -2.25, 3, 4.125},
        {u"NAN,1E999,2.5,-1,9", 0, 0, 2.5, -1},
        {u"", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QRectF r = DGStrToRectF(c.text);
        EXPECT_EQ(r.left(), c.left) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(r.top(), c.top);
        EXPECT_EQ(r.right(), c.right);
        EXPECT_EQ(r.bottom(), c.bottom);
    }
    const QRectF r(QPointF(1.5, -2.25), QPointF(30, 40.125));
    const QString text = DGRectFToStr(r);
    // The four numbers are the edges, not a width and height. They always use a point, which
    // leaves the comma free as the separator under either locale. 40.125 is written as 40.13, so
    // reading back gives the rounded edge.
    EXPECT_EQ(text, u"1.50,-2.25,30.00,40.13");
    EXPECT_EQ(DGStrToRectF(text), QRectF(QPointF(1.5, -2.25), QPointF(30, 40.13)));
    // Edges are made finite one by one after QRectF has added the size to the origin. A NaN x
    // spoils left and right, both written as 0.00, while the bottom is still 1 + 3 = 4.
    EXPECT_EQ(DGRectFToStr(QRectF(kNaN, 1, 2, 3)), u"0.00,1.00,0.00,4.00");
    EXPECT_EQ(DGRectFToStr(QRectF(1, kInf, 2, 3)), u"1.00,0.00,3.00,0.00");
}

TEST_P(ValueTextLocale, Integers)
{
    // The whole text, apart from spaces around it, must be a decimal integer that fits in 32 bits.
    // 2147483648 is one too many and gives the default instead of wrapping to a negative number.
    const struct {
        const char16_t* text;
        std::int32_t value; // default 9
    } cases[] = {
        {u"12", 12},  {u" -12 ", -12}, {u"+3", 3},      {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1},
        {u"", 9},     {u"-", 9},       {u"1.5", 9},     {u"1e3", 9},                 {u"2147483648", 9},
        {u"-2147483649", 9}, {u"99999999999999999999999", 9}, {u"12a", 9}, {u"$FF", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DGStrToIntDef(c.text, 9), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST_P(ValueTextLocale, Lists)
{
    // The mark ends an item and does not merely separate two, so the last item has one too.
    // Reading also splits at line breaks and drops empty items, so an empty string in a list would
    // not survive a round trip.
    const QString esc = QString(QChar(kListItemEnd));
    EXPECT_EQ(DGListToStr({}), u"");
    EXPECT_EQ(DGListToStr({"a", "b"}), "a" + esc + "b" + esc);

    const struct {
        QString text;
        QStringList items; // appended after "x"
    } cases[] = {
        {"a" + esc + "b" + esc, {"x", "a", "b"}},
        {"a" + esc + esc + "b", {"x", "a", "b"}},
        {"a\r\nb" + esc, {"x", "a", "b"}},
        {"one item" + esc + "\n", {"x", "one item"}},
        {"", {"x"}},
        {esc + esc, {"x"}},
    };
    for (const auto& c : cases) {
        // Starts with an item to show that reading appends: a caller that wants only the stored
        // items has to pass an empty list.
        QStringList list{"x"};
        DGStrToList(c.text, list);
        EXPECT_EQ(list, c.items) << c.text.toStdString();
    }
}

TEST_P(ValueTextLocale, HexDigitsWrapInThirtyTwoBits)
{
    // Each step multiplies by 16 and adds the digit, keeping the low 32 bits, so only the last
    // eight digits of a long text count and 1FFFFFFFF is -1. Letters are worth their code minus
    // 55: 'A' is 65 - 55 = 10, but 'f' is 102 - 55 = 47, and "ff" becomes 47 * 16 + 47 = 799.
    // Nothing is rejected, so callers get a number for any text.
    const struct {
        const char16_t* text;
        std::int32_t value;
    } cases[] = {
        {u"", 0},
        {u"FF", 255},
        {u"00563412", 0x563412},
        {u"7FFFFFFF", 2147483647},
        {u"80000000", -2147483647 - 1},
        {u"FFFFFFFF", -1},
        {u"1FFFFFFFF", -1},
        {u"123456789ABCDEF0", std::int32_t(0x9ABCDEF0u)},
        {u"ff", 47 * 16 + 47}, // lower case is not a digit: its code minus 55
        {u"G", 16},
        {u"\u1EA1", 0x1EA1 - 55},
        {u"\u1EA1\u1EA1\u1EA1\u1EA1\u1EA1\u1EA1\u1EA1\u1EA1\u1EA1", std::int32_t(0x11110F0Au)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DGHexToInt(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(DGByteToHex(0), u"00");
    EXPECT_EQ(DGByteToHex(255), u"FF");
    // Only the low eight bits are written, so the result is two digits for larger and negative
    // values too.
    EXPECT_EQ(DGByteToHex(0x1AB), u"AB");
    EXPECT_EQ(DGByteToHex(-1), u"FF");
}

TEST_P(ValueTextLocale, Colours)
{
    // Red is the lowest byte and so comes last in the text: 12, 34, 56 is written as 563412. The
    // top byte is dropped on writing, and a text shorter than nine characters reads as 0.
    const base::TColor c = base::RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(DGColorToStr(c), u"$00563412");
    EXPECT_EQ(DGColorToStr(base::RGB(255, 0, 0)), u"$000000FF");
    EXPECT_EQ(DGColorToStr(0xFF000000u | c), u"$00563412");
    const struct {
        const char16_t* text;
        base::TColor colour;
    } cases[] = {
        {u"$00563412", c},
        {u"$0056341", 0},
        {u"", 0},
        {u"$FF563412", c},  // the first three characters are not looked at
        {u"XYZ563412", c},
        {u"$00563412FF", c}, // nor anything after the ninth
        {u"$00ff00ff", base::RGB(0x1F, 0, 0x1F)}, // kept rule for lower case: 'f' counts 47
        {u"$00zzzzzz", base::RGB(0x73, 0x73, 0x73)},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(DGStrToColor(k.text), k.colour) << QString::fromUtf16(k.text).toStdString();
        // Lower-case pairs overflow a byte: "ff" is 799, or 0x31F, and "zz" is 1139, or 0x473.
        // Only 1F and 73 may remain, or the excess would spill into the next channel or the top
        // byte.
        EXPECT_EQ(DGStrToColor(k.text) >> 24, 0u);
    }
}

TEST_P(ValueTextLocale, Digests)
{
    // Digests come out as lower-case hex, unlike the upper-case digits of DGByteToHex, so a
    // comparison with text from another source has to take the case into account.
    EXPECT_EQ(DGMD5String(u""), u"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DGMD5String(u"abc"), u"900150983cd24fb0d6963f7d28e17f72");
    // Characters outside ASCII are hashed as their UTF-8 bytes.
    EXPECT_EQ(DGMD5String(QString::fromUtf8("Tiếng Việt")), u"ad35b2da797ec3aa7781782676b0fc8a");
}

} // namespace
} // namespace lumora::scene
