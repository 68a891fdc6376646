// The text form: a table of equations written out by hand, read and written back; escapes;
// insertion into a longer string.
#include "equation_fixtures.h"

#include <gtest/gtest.h>

namespace lumora::equation::test {
namespace {

// Each form is read, written back and compared as a string, then sent through the binary block,
// which must yield the same text.
TEST(EquationTextForm, TableOfEquationsRoundTrips)
{
    // A number carries its own three-digit length, so num(1) is 0011 and num(255) is 003255. A
    // text item is kind 1, two colour fields and then its string.
    const QString x = num(1) + num(0) + num(0) + str(QStringLiteral("x"));
    const QString sym = num(10) + num(0) + num(0) + num(97) + num(16) + num(1);
    // After the kind and colours comes the count of child rows, here 2, and each row starts with
    // its item count. The arrow below follows this too: 2 rows, one holding x and one empty, then
    // two closing numbers.
    const QString frac = num(2) + num(0) + num(0) + num(2) + num(1) + num(1) + num(0) + num(0)
        + str(QStringLiteral("a")) + num(1) + x;
    struct Case { const char* what; QString form; };
    const Case cases[] = {
        {"empty row", num(0)},
        {"one text", num(1) + x},
        {"coloured text", num(1) + num(1) + num(255) + num(-1) + str(QStringLiteral("y"))},
        {"symbol", num(1) + sym},
        {"fraction", num(1) + frac},
        {"text, symbol, fraction", num(3) + num(1) + num(0) + num(0) + str(QStringLiteral("2")) + sym + frac},
        {"arrow with texts", num(1) + num(24) + num(0) + num(0) + num(2) + num(1) + x + num(0) + num(1) + num(3)},
        {"bar over text", num(1) + num(21) + num(0) + num(0) + str(QStringLiteral("AB")) + num(1)},
        {"integral with limits", num(1) + num(4) + num(0) + num(0) + num(3) + num(1) + x + num(0) + num(0)
                                     + num(242) + num(1) + num(1) + num(1)},
        {"fence", num(1) + num(11) + num(0) + num(0) + num(3) + num(1) + x + num(0) + num(0) + num(3) + num(1) + num(1)},
        {"vector", num(1) + num(39) + num(0) + num(0) + num(2) + num(1) + x + num(0) + num(1) + num(0)},
    };
    for (const Case& c : cases) {
        TEquation row;
        int index = 0;
        ASSERT_TRUE(row.ImportFrom(c.form, index)) << c.what;
        // ImportFrom moves index past what it read, so stopping short of the end would mean that
        // part of the form was ignored.
        EXPECT_EQ(index, c.form.size()) << c.what;
        EXPECT_EQ(row.ExportText(), c.form) << c.what;
        TEquation viaBlock;
        ASSERT_TRUE(viaBlock.LoadFromBuffer(asSpan(row.SaveToBuffer({})), nullptr)) << c.what;
        EXPECT_EQ(viaBlock.ExportText(), c.form) << c.what;
    }
}

TEST(EquationTextForm, TextsAreEscapedAndUnescaped)
{
    struct Case { QString text; QString written; QString readBack; };
    // U+1EA1 is 7841 in decimal, so it becomes the 7 units &#7841#, and the length counts the
    // escaped form. In the third row only the first ampersand is escaped; left bare, the text
    // would come back as A.
    const Case cases[] = {
        {QStringLiteral("\u1EA1"), QStringLiteral("007&#7841#"), QStringLiteral("\u1EA1")},
        {QStringLiteral("a~eb"), QStringLiteral("009a&#126#eb"), QStringLiteral("a~eb")},
        {QStringLiteral("&#65#"), QStringLiteral("009&#38##65#"), QStringLiteral("&#65#")},
        {QStringLiteral("\u00E9"), QStringLiteral("001\u00E9"), QStringLiteral("\u00E9")},
    };
    for (const Case& c : cases) {
        TEquation row;
        auto t = std::make_unique<TEQSimpleExpression>();
        t->SetExpression(c.text);
        row.Add(std::move(t));
        const QString form = row.ExportText();
        EXPECT_EQ(form, num(1) + num(1) + num(0) + num(0) + c.written) << qPrintable(form);
        TEquation back;
        int index = 0;
        ASSERT_TRUE(back.ImportFrom(form, index));
        EXPECT_EQ(back.Items(0)->Expression(), c.readBack);
    }
    // A stored escape reads as its character.
    TEquation row;
    int index = 0;
    ASSERT_TRUE(row.ImportFrom(num(1) + num(1) + num(0) + num(0) + str(QStringLiteral("&#65#")), index));
    EXPECT_EQ(row.Items(0)->Expression(), QStringLiteral("A"));
    // The text form keeps apostrophes and hyphens as stored.
    index = 0;
    // The row still holds A from the import before. Items(0) must be the new text, so an import
    // replaces the items and does not append to them.
    ASSERT_TRUE(row.ImportFrom(num(1) + num(1) + num(0) + num(0) + str(QStringLiteral("x-y's")), index));
    EXPECT_EQ(row.Items(0)->Expression(), QStringLiteral("x-y's"));
}

TEST(EquationTextForm, LongTextsAreCutToWhatThreeDigitsCanCount)
{
    TEquation row;
    auto t = std::make_unique<TEQSimpleExpression>();
    // The 998 letters leave room for one more unit, and the escape needs 7, which would make 1005.
    // The cut falls there: b would fit by itself but is dropped too, so the result is a true
    // prefix.
    t->SetExpression(QString(998, QLatin1Char('a')) + QChar(0x1EA1) + QStringLiteral("b"));
    row.Add(std::move(t));
    const QString form = row.ExportText();
    EXPECT_TRUE(form.endsWith(QStringLiteral("998") + QString(998, QLatin1Char('a'))))
        << "an escape that would pass 999 units is not split";
    TEquation back;
    int index = 0;
    ASSERT_TRUE(back.ImportFrom(form, index));
    EXPECT_EQ(back.Items(0)->Expression(), QString(998, QLatin1Char('a')));

    TEquation exact;
    auto e = std::make_unique<TEQSimpleExpression>();
    e->SetExpression(QString(999, QLatin1Char('z')));
    exact.Add(std::move(e));
    EXPECT_TRUE(exact.ExportText().endsWith(QStringLiteral("999") + QString(999, QLatin1Char('z'))));
}

TEST(EquationTextForm, ExportInsertsAtTheIndexAndNumbersThatAreNotDecimalReadZero)
{
    TEquation row;
    row.Add(text(QStringLiteral("x")));
    QString s = QStringLiteral("<>");
    // Index 1 lies between the brackets. Four numbers of 4 units and the string 001x make 20, so
    // index ends at 21, on the closing bracket, where the import must stop as well.
    int index = 1;
    row.ExportTo(s, index);
    EXPECT_EQ(s, QStringLiteral("<0011001100100010001x>"));
    EXPECT_EQ(index, 21);
    TEquation back;
    int from = 1;
    ASSERT_TRUE(back.ImportFrom(s, from));
    EXPECT_EQ(from, 21);

    // A colour whose digits are not decimal reads as 0; so does a prefix that is not a number.
    TEquation odd;
    int i = 0;
    // 1x3 is a field of length 3 with bad digits. The prefix abc counts as length 0, so that field
    // is empty and the next one starts right after it; reading q proves the position was kept.
    ASSERT_TRUE(odd.ImportFrom(num(1) + num(1) + QStringLiteral("0031x3") + QStringLiteral("abc") + str(QStringLiteral("q")), i));
    EXPECT_EQ(odd.Items(0)->Color(), 0u);
    EXPECT_EQ(odd.Items(0)->TextColor(), 0u);
    EXPECT_EQ(odd.Items(0)->Expression(), QStringLiteral("q"));
}

} // namespace
} // namespace lumora::equation::test
