// Fields of every type read and written as text, number, date and truth value; the field
// list's layout; copying values between tables.

#include "database/odf_file.h"
#include "table_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

// One field of each type in a record buffer of our own.
class AllTypes {
public:
    AllTypes()
    {
        s.Add(ftString, QStringLiteral("S"), 5);
        s.Add(ftChar, QStringLiteral("C"));
        s.Add(ftByte, QStringLiteral("B"));
        s.Add(ftWord, QStringLiteral("W"));
        s.Add(ftSmallInt, QStringLiteral("I"));
        s.Add(ftLongInt, QStringLiteral("L"));
        s.Add(ftReal48, QStringLiteral("R"), 0, 2);
        s.Add(ftBoolean, QStringLiteral("T"));
        s.Add(ftDate, QStringLiteral("D"));
        s.Add(ftMemo, QStringLiteral("M"));
        s.Add(ftDouble, QStringLiteral("E"), 0, 3);
        s.Add(ftWideString, QStringLiteral("U"), 4);
        // Positions must be computed before the record size is asked for, and the buffer needs its
        // final size before it is attached. The structure then works directly in buf's memory, so
        // buf must not be resized afterwards.
        s.UpdatePosition();
        buf.assign(size_t(s.RecordSize()), 0);
        s.SetBuffer(buf.data(), int(buf.size()));
    }
    // The lookup returns null for an unknown name and is dereferenced at once, so only names added
    // in the constructor may be used.
    TStructItem& operator[](const char* n) { return *s.GetStructOfName(QString::fromLatin1(n)); }
    TODFStructure s;
    std::vector<std::uint8_t> buf;
};

} // namespace

TEST(FieldValues, EveryTypeAsTextNumberAndVariant)
{
    AllTypes f;
    // The bytes 93 and 94 are curly quotes in the Windows 8-bit code page. They tell the two text
    // forms apart: GetDataStr passes them through as U+0093 and U+0094, while GetStringValue turns
    // them into U+201C and U+201D.
    f["S"].setFs(QByteArray("\x93x\x94", 3));
    f["C"].setFb('Q');
    f["B"].setFb(200);
    f["W"].setFw(65535);
    f["I"].setFi(-3);
    f["L"].setFl(-100000);
    // 3.140625 is 201/64, exact in binary, so the trip through the 6-byte real loses nothing.
    ASSERT_TRUE(f["R"].setFr(3.140625));
    f["T"].setFlog(true);
    f["D"].setFd(TODFDate{2024, 3, 5});
    f["M"].setFm(TMemoField{mkJpeg, 0, 58, 112});
    f["E"].setFe(-0.5);
    f["U"].setFu(QStringLiteral("ăn"));

    struct Row {
        const char* field;
        QString display;
        QString string;
        double number;
    };
    // Display text follows the field's decimals, so R shows 3.14 while its string keeps 3.140625.
    // A date displays as month-day-year but has no string or number form, and a memo displays its
    // kind. A character's number is its code.
    const Row rows[] = {
        {"S", QStringLiteral("\u0093x\u0094"), QStringLiteral("\u201Cx\u201D"), 0},
        {"C", QStringLiteral("Q"), QStringLiteral("Q"), 'Q'},
        {"B", QStringLiteral("200"), QStringLiteral("200"), 200},
        {"W", QStringLiteral("65535"), QStringLiteral("65535"), 65535},
        {"I", QStringLiteral("-3"), QStringLiteral("-3"), -3},
        {"L", QStringLiteral("-100000"), QStringLiteral("-100000"), -100000},
        {"R", QStringLiteral("3.14"), QStringLiteral("3.140625"), 3.140625},
        {"T", QStringLiteral("True"), QStringLiteral("True"), 1},
        {"D", QStringLiteral("03-05-2024"), QString(), 0},
        {"M", QStringLiteral("(JPEG)"), QStringLiteral("Memo Data"), 0},
        {"E", QStringLiteral("-0.500"), QStringLiteral("-0.5"), -0.5},
        {"U", QStringLiteral("ăn"), QStringLiteral("ăn"), 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(f[r.field].GetDataStr(), r.display);
        EXPECT_EQ(f[r.field].GetStringValue(), r.string);
        EXPECT_NEAR(f[r.field].GetDataValue(), r.number, 1e-9);
    }
    EXPECT_EQ(f["B"].Value(), QVariant::fromValue<uchar>(200));
    EXPECT_EQ(f["I"].Value(), QVariant::fromValue<short>(-3));
    // A date has no variant form: reading gives a zero byte, and setting one further down is
    // refused with false.
    EXPECT_EQ(f["D"].Value(), QVariant::fromValue<uchar>(0));
    EXPECT_EQ(f["S"].Value().toString(), QStringLiteral("\u201Cx\u201D"));
    EXPECT_EQ(f["M"].Value().value<TMemoField>(), (TMemoField{mkJpeg, 0, 58, 112}));
    EXPECT_EQ(f["U"].Value().toString(), QStringLiteral("ăn"));

    // Writing through the variant and the string setters.
    ASSERT_TRUE(f["L"].SetValue(QVariant(42)));
    ASSERT_TRUE(f["T"].SetValue(QVariant(false)));
    ASSERT_TRUE(f["S"].SetValue(QVariant(QStringLiteral("ô–"))));
    // The text is converted back to the 8-bit code page, one byte per character.
    EXPECT_EQ(f["S"].fs(), QByteArray("\xF4\x96"));
    ASSERT_TRUE(f["M"].SetValue(QVariant::fromValue(TMemoField{})));
    EXPECT_EQ(f["M"].GetDataStr(), QStringLiteral("(None)"));
    EXPECT_FALSE(f["D"].SetValue(QVariant(7)));
    EXPECT_EQ(f["L"].fl(), 42);
    EXPECT_FALSE(f["T"].flog());
    f["C"].SetDataString(QString());
    EXPECT_EQ(f["C"].fb(), 0);
    f["C"].SetDataString(QStringLiteral("zebra"));
    // A character field takes the first character of the text, and an empty text sets it to zero.
    EXPECT_EQ(f["C"].fb(), 'z');
    f["I"].SetDataString(QStringLiteral("12")); // numbers are not set from text
    EXPECT_EQ(f["I"].fi(), -3);

    // A real variant into an integer field rounds to the nearest, halves to even.
    struct IntCase {
        const char* field;
        double value;
        std::int32_t stored;
    };
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and 254.5 becomes 254.
    // Rounding halves up would give 255 for the byte, and plain truncation would turn -7.6 into
    // -7.
    const IntCase ints[] = {
        {"L", 2.5, 2}, {"L", 3.5, 4}, {"L", -2.5, -2}, {"L", 2.4999, 2}, {"L", -7.6, -8},
        {"I", 0.5, 0}, {"I", 1.5, 2}, {"B", 254.5, 254}, {"W", 65535.4, 65535},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        ASSERT_TRUE(f[c.field].SetValue(QVariant(c.value)));
        EXPECT_EQ(std::int32_t(f[c.field].GetDataValue()), c.stored);
    }
    // Real with 0 decimals.
    f["R"].FieldInfo().ofDecimal = 0;
    // The decimals are read at the time of display, so changing the field's description is enough;
    // the stored 3.140625 stays as it is.
    EXPECT_EQ(f["R"].GetDataStr(), QStringLiteral("3"));
    f["E"].setFe(1234567.5);
    EXPECT_EQ(f["E"].GetDataStr(), QStringLiteral("1234567.500"));
    // The empty date.
    f["D"].setFd(TODFDate{});
    EXPECT_EQ(f["D"].GetDataStr(), QStringLiteral("00-00-0000"));
}

TEST(FieldValues, TextFieldsKeepToTheirLength)
{
    TODFStructure s;
    ASSERT_TRUE(s.Add(ftString, QStringLiteral("WORD"), 20));
    ASSERT_TRUE(s.Add(ftReal48, QStringLiteral("PRICE"), 0, 2));
    ASSERT_TRUE(s.Add(ftWideString, QStringLiteral("WIDE"), 30));
    // 128 UTF-16 units need 256 bytes, one more than a length byte can hold; the 8-bit text below
    // fails at 256 for the same reason.
    EXPECT_FALSE(s.Add(ftWideString, QStringLiteral("TOOWIDE"), 128));
    EXPECT_FALSE(s.Add(ftString, QStringLiteral("TOOLONG"), 256));
    EXPECT_FALSE(s.Add(ftString, QStringLiteral("EMPTY"), 0));
    EXPECT_FALSE(s.Add(12, QStringLiteral("ODD")));
    s.UpdatePosition();
    EXPECT_EQ(s.Count(), 3);
    const TODFField& price = s.Fields(1)->Field();
    // Byte 0 of a record is its flag, so WORD takes 1 to 20, PRICE starts at 21 and WIDE at 27.
    // With WIDE's 60 bytes the record ends at 87. The refused fields left no gap.
    EXPECT_EQ(price.ofPosition, 21u);
    EXPECT_EQ(price.ofLength, 6);
    EXPECT_EQ(price.ofDecimal, 2);
    EXPECT_EQ(s.Fields(2)->Field().ofLength, 60);
    EXPECT_EQ(s.RecordSize(), 87);
    EXPECT_EQ(s.Size(), 54);
    EXPECT_EQ(s.GetStructOfName(QStringLiteral("word")), s.Fields(0));
    EXPECT_EQ(s.GetStructOfName(QStringLiteral("nope")), nullptr);

    // The filler EE is neither zero nor a character written here, so a write past a field's end
    // shows up in the next one.
    std::vector<std::uint8_t> buf(size_t(s.RecordSize()), 0xEE);
    s.SetBuffer(buf.data(), int(buf.size()));
    s.Fields(0)->setFs(QByteArray(30, 'a'));
    EXPECT_EQ(s.Fields(0)->fs(), QByteArray(20, 'a'));
    EXPECT_EQ(buf[21], 0xEE); // nothing of the next field
    s.Fields(0)->setFs("ab");
    // A text shorter than its field is closed with a zero: "ab" lies in bytes 1 and 2, the zero in
    // 3. A text of the full 20 characters has no room for one, so the length bounds the read.
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(s.Fields(0)->fs(), QByteArray("ab"));
    s.Fields(2)->setFu(QString(40, QLatin1Char('x')));
    // A wide field keeps its last unit for the closing zero, so 30 units hold 29 characters. The
    // zero lies at offsets 58 and 59 of the field.
    EXPECT_EQ(s.Fields(2)->fu(), QString(29, QLatin1Char('x')));
    EXPECT_EQ(buf[27 + 58], 0);
    EXPECT_EQ(buf[27 + 59], 0);

    // A wide accessor on the last field reaches no further than the record.
    TStructItem& wide = *s.Fields(2);
    // Moves the field onto the last two bytes of the record, 85 and 86. An 8-byte or 4-byte access
    // would pass the end, so such writes change nothing and the read gives 0, while the 2-byte one
    // still fits.
    wide.FieldInfo().ofPosition = std::uint32_t(buf.size() - 2);
    wide.FieldInfo().ofLength = 2;
    const auto before = buf;
    wide.setFe(1.0);
    wide.setFl(5);
    EXPECT_EQ(buf, before);
    EXPECT_EQ(wide.fe(), 0.0);
    wide.setFw(0x1234);
    EXPECT_EQ(wide.fw(), 0x1234);
}

TEST(FieldValues, GeneralNumberText)
{
    // Up to 15 significant digits are kept, so 1/3 ends after fifteen 3s. A number with 15 digits
    // before the point is written out, while 1e15, with 16, switches to an exponent. Small values
    // stay plain at 0.00001 and use an exponent at 1.5e-7.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1e20, "1E20"},
        {0.00001, "0.00001"}, {1.5e-7, "1.5E-7"}, {-1.25e-30, "-1.25E-30"}, {100, "100"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(FloatToGeneralText(v), QString::fromLatin1(text)) << v;
}

TEST(FieldValues, TableAccessorsByNameAndClosedTables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("t.odf")), handTableV3()));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("t.odm")), handMemoFile()));
    TODFFile t(dir.filePath(QStringLiteral("t.odf")), kOdfReadWrite);
    // An unknown name is harmless: reading gives a zero byte, and enabling such a field has no
    // effect.
    EXPECT_EQ(t.Value(QStringLiteral("MISSING")), QVariant::fromValue<uchar>(0));
    EXPECT_FALSE(t.FieldEnabled(QStringLiteral("MISSING")));
    t.SetFieldEnabled(QStringLiteral("MISSING"), true);
    EXPECT_TRUE(t.FieldEnabled(QStringLiteral("COUNT")));
    t.SetFieldEnabled(QStringLiteral("count"), false);
    EXPECT_FALSE(t.FieldEnabled(QStringLiteral("COUNT")));
    EXPECT_EQ(t.FieldNames(1), QStringLiteral("COUNT"));
    EXPECT_EQ(t.FieldNames(3), QString());
    EXPECT_EQ(t.Fields(-1), nullptr);
    t.SetStringValue(QStringLiteral("NAME"), QStringLiteral("mèo"));
    EXPECT_EQ(t.fs(QStringLiteral("NAME")), QByteArray("m\xE8o"));
    EXPECT_EQ(t.GetMetaData().size(), 215);
    // The new NAME is only in the record buffer at this point; the file still equals the bytes
    // written at the start.
    EXPECT_EQ(t.GetWholeFile(), handTableV3());
    EXPECT_EQ(t.GetRowBuffer().size(), 35u);

    TODFFile closed(dir.filePath(QStringLiteral("none.odf")), kOdfReadOnly);
    // A table that did not open still answers, with zero or empty values, so callers can read from
    // it without checking the state first.
    EXPECT_EQ(closed.odfState, -1);
    EXPECT_EQ(closed.fl(QStringLiteral("COUNT")), 0);
    EXPECT_TRUE(closed.GetMetaData().isEmpty());
    EXPECT_EQ(closed.FieldCount(), 0);
}

TEST(FieldValues, CopyBetweenTablesByTypePair)
{
    QTemporaryDir dir;
    // Builds a table with the single field V and one blank record for the setters to work on.
    // Positions have to be computed before the structure is moved into the table.
    auto make = [&](const char* name, std::uint8_t type, int len = 10) {
        auto st = std::make_unique<TODFStructure>();
        st->Add(type, QStringLiteral("V"), len);
        st->UpdatePosition();
        auto t = std::make_unique<TODFFile>(dir.filePath(QString::fromLatin1(name)), std::move(st));
        t->AppendBlank();
        return t;
    };
    struct Case {
        std::uint8_t src, dst;
        std::function<void(TODFFile&)> set;
        QString expect; // the destination's display text
    };
    // A narrower integer keeps the low bits (-3 becomes 253 in a byte) and reals round halves to
    // even. Text copied into a number gives the code of its first character: "A" gives 65 and
    // U+0103 gives 259. Pairs without a conversion, such as a truth value into text or a date into
    // a number, leave the destination blank.
    const Case cases[] = {
        {ftSmallInt, ftByte, [](TODFFile& t) { t.setFi(QStringLiteral("V"), -3); }, QStringLiteral("253")},
        {ftReal48, ftLongInt, [](TODFFile& t) { t.setFr(QStringLiteral("V"), 2.5); }, QStringLiteral("2")},
        {ftDouble, ftLongInt, [](TODFFile& t) { t.setFe(QStringLiteral("V"), 3.5); }, QStringLiteral("4")},
        {ftLongInt, ftDouble, [](TODFFile& t) { t.setFl(QStringLiteral("V"), -7); }, QStringLiteral("-7")},
        {ftString, ftWideString, [](TODFFile& t) { t.setFs(QStringLiteral("V"), "\xE8t"); }, QStringLiteral("\u00E8t")},
        {ftWideString, ftString, [](TODFFile& t) { t.setFu(QStringLiteral("V"), u"\u201Cok\u201D"); }, QStringLiteral("\u0093ok\u0094")},
        {ftString, ftChar, [](TODFFile& t) { t.setFs(QStringLiteral("V"), "abc"); }, QStringLiteral("a")},
        {ftString, ftWord, [](TODFFile& t) { t.setFs(QStringLiteral("V"), "A"); }, QStringLiteral("65")},
        {ftWideString, ftLongInt, [](TODFFile& t) { t.setFu(QStringLiteral("V"), u"\u0103"); }, QStringLiteral("259")},
        {ftChar, ftByte, [](TODFFile& t) { t.setFc(QStringLiteral("V"), 'Z'); }, QStringLiteral("90")},
        {ftBoolean, ftBoolean, [](TODFFile& t) { t.setFlog(QStringLiteral("V"), true); }, QStringLiteral("True")},
        {ftDate, ftDate, [](TODFFile& t) { t.setFd(QStringLiteral("V"), TODFDate{2025, 12, 31}); }, QStringLiteral("12-31-2025")},
        {ftBoolean, ftString, [](TODFFile& t) { t.setFlog(QStringLiteral("V"), true); }, QString()},
        {ftDate, ftLongInt, [](TODFFile& t) { t.setFd(QStringLiteral("V"), TODFDate{2025, 1, 1}); }, QStringLiteral("0")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The case number goes into both file names, so each case starts with fresh tables in the
        // shared folder.
        auto src = make(qPrintable(QStringLiteral("s%1.odf").arg(n)), c.src);
        auto dst = make(qPrintable(QStringLiteral("d%1.odf").arg(n)), c.dst);
        ++n;
        c.set(*src);
        CopyFieldValue(*dst, 0, *src);
        EXPECT_EQ(dst->Fields(0)->GetDataStr(), c.expect);
    }
    // Memo to memo goes through both memo files.
    auto src = make("ms.odf", ftMemo);
    auto dst = make("md.odf", ftMemo);
    ASSERT_EQ(src->SaveToMemo(QStringLiteral("V"), "memo body", mkUtf8), 0);
    // The content must arrive in the destination's own memo file together with its kind; copying
    // only the field would carry over a position that belongs to the source's file.
    CopyFieldValue(*dst, 0, *src);
    EXPECT_EQ(*dst->ReadFromMemo(QStringLiteral("V")), QByteArray("memo body"));
    EXPECT_EQ(dst->Fields(0)->GetDataStr(), QStringLiteral("(Utf8)"));
}
