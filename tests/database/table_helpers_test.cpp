// Date conversions, the text routines of the formula functions, and gaps in streams.

#include "database/odf_helpers.h"
#include "database/odf_stream.h"

#include <gtest/gtest.h>

using namespace lumora::database;

TEST(TableHelpers, Dates)
{
    const TODFDate march5{2024, 3, 5};
    // The year sits above bit 16, the month in bits 8 to 15 and the day in the low byte, so packed
    // dates compare as integers in date order; this one packs to 132645637.
    EXPECT_EQ(ODFDateToLong(march5), 2024u * 65536 + 3 * 256 + 5);
    EXPECT_LT(ODFDateToLong(TODFDate{}), ODFDateToLong(march5));
    EXPECT_EQ(ODFDateToStr(march5), QStringLiteral("05 Mar 2024"));
    // A day that does not exist gives an empty string here, while ODFDateToText below prints the
    // digits unchecked, even for the zero date.
    EXPECT_EQ(ODFDateToStr(TODFDate{2024, 4, 31}), QString());
    EXPECT_EQ(ODFDateToText(march5), QStringLiteral("03-05-2024"));
    EXPECT_EQ(ODFDateToText(TODFDate{}), QStringLiteral("00-00-0000"));
    // Ten characters for mm-dd-yyyy plus the terminator.
    char16_t buf[11];
    ODFDateToBuf(march5, buf);
    EXPECT_EQ(QString::fromUtf16(buf), QStringLiteral("03-05-2024"));

    EXPECT_TRUE(ODFDateIsValid(TODFDate{2024, 2, 29}));
    EXPECT_FALSE(ODFDateIsValid(TODFDate{2023, 2, 29}));
    EXPECT_FALSE(ODFDateIsValid(TODFDate{}));
    // Day 0 is 1899-12-30. The zero date has no day number, so it yields an empty optional rather
    // than 0.0.
    EXPECT_EQ(*ODFDateToDateTime(TODFDate{1899, 12, 30}), 0.0);
    EXPECT_EQ(*ODFDateToDateTime(TODFDate{1900, 1, 1}), 2.0);
    EXPECT_FALSE(ODFDateToDateTime(TODFDate{}).has_value());
    EXPECT_EQ(*ODFLongToDateTime(ODFDateToLong(march5)), *ODFDateToDateTime(march5));
    EXPECT_EQ(DateTimeToODFDate(*ODFDateToDateTime(march5) + 0.75), march5);
    EXPECT_EQ(DateTimeToODFDate(1e300), TODFDate{});
    // Before day 0 the fraction is still the time of that day; a time within half a
    // millisecond of midnight is the next day.
    EXPECT_EQ(DateTimeToODFDate(-1.5), (TODFDate{1899, 12, 29}));
    EXPECT_EQ(DateTimeToODFDate(-1.0), (TODFDate{1899, 12, 29}));
    // The fraction counts forward within the day even for negative values: -0.25 is 06:00 on day
    // 0, where rounding down would give the 29th.
    EXPECT_EQ(DateTimeToODFDate(-0.25), (TODFDate{1899, 12, 30}));
    EXPECT_EQ(DateTimeToODFDate(*ODFDateToDateTime(march5) - 1e-10), march5);

    // The current date is passed in, so the reading of the two-digit year does not depend on when
    // the test runs.
    const QDate today(2026, 12, 31);
    const QString text = QStringLiteral("3/5/24");
    EXPECT_EQ(*TextToDateTime(text, today), *ODFDateToDateTime(march5));
    EXPECT_EQ(text, QStringLiteral("3/5/24")); // the caller's text is left alone
    EXPECT_EQ(*TextToDateTime(QStringLiteral("3/5/1999"), today), *ODFDateToDateTime(TODFDate{1999, 3, 5}));
    // Text without two slashes gives the value 0.0, while three parts that form no real date give
    // an empty optional; callers must tell the two apart.
    EXPECT_EQ(*TextToDateTime(QStringLiteral("3-5-2024"), today), 0.0);
    EXPECT_EQ(*TextToDateTime(QStringLiteral("3/5"), today), 0.0);
    EXPECT_FALSE(TextToDateTime(QStringLiteral("2/30/2024"), today).has_value());
    EXPECT_FALSE(TextToDateTime(QStringLiteral("x/y/z"), today).has_value());
}

TEST(TableHelpers, TextRoutines)
{
    EXPECT_EQ(ReplicateStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(ReplicateStr(QStringLiteral("ab"), -1), QString());
    EXPECT_EQ(SpaceStr(3), QStringLiteral("   "));
    EXPECT_EQ(LeftStr(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(RightStr(QStringLiteral("abcde"), 2), QStringLiteral("de"));
    EXPECT_EQ(RightStr(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(SubStr(QStringLiteral("abcde"), 2, 3), QStringLiteral("bcd"));
    // Positions count from 1. A start before the text is moved to 1 without shortening the count,
    // so -4 with 2 still takes two characters.
    EXPECT_EQ(SubStr(QStringLiteral("abcde"), -4, 2), QStringLiteral("ab"));
    EXPECT_EQ(SubStr(QStringLiteral("abcde"), 6, 2), QString());
    EXPECT_EQ(SubStr(QStringLiteral("abcde"), 2, 0), QString());
    EXPECT_EQ(OverwriteStr(QStringLiteral("XY"), QStringLiteral("abcde"), 4), QStringLiteral("abcXY"));
    EXPECT_EQ(OverwriteStr(QStringLiteral("XY"), QStringLiteral("abcde"), 5), QStringLiteral("abcdX"));
    EXPECT_EQ(OverwriteStr(QStringLiteral("XY"), QStringLiteral("abcde"), 9), QStringLiteral("abcde"));
    // Position 0 puts X before the text, where it is dropped, and Y on the first character. The
    // target keeps its length in each of these cases.
    EXPECT_EQ(OverwriteStr(QStringLiteral("XY"), QStringLiteral("abcde"), 0), QStringLiteral("Ybcde"));
    EXPECT_EQ(ZeroPadStr(7, 3), QStringLiteral("007"));
    EXPECT_EQ(ZeroPadStr(1234, 2), QStringLiteral("1234"));
    // The padding goes in front of the finished number text, sign included.
    EXPECT_EQ(ZeroPadStr(-5, 3), QStringLiteral("0-5"));
    EXPECT_EQ(IntToHex8(255), QStringLiteral("000000FF"));
    EXPECT_EQ(IntToHex8(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(ByteToBinStr(5), QStringLiteral("00000101"));
    // The low eight bits are shown, so 256 wraps to zero.
    EXPECT_EQ(ByteToBinStr(256), QStringLiteral("00000000"));
}

TEST(TableHelpers, GapsRoundTripAtEveryPlace)
{
    QByteArray original;
    for (int i = 0; i < 3000; ++i)
        original.append(char(i * 7));
    // Both ends, the middle and both sides of 1024 are tried; 3000 is the end of the stream, where
    // inserting a gap amounts to appending.
    for (qint64 pos : {0, 10, 1023, 1024, 2999, 3000}) {
        for (qint64 len : {1, 4, 1024, 70000}) {
            SCOPED_TRACE(pos * 100000 + len);
            TOdfMemoryStream s(original);
            ASSERT_TRUE(StreamInsertGap(s, pos, len));
            ASSERT_EQ(s.size(), 3000 + len);
            EXPECT_EQ(s.bytes().left(pos), original.left(pos));
            EXPECT_EQ(s.bytes().mid(pos, len), QByteArray(len, '\0'));
            EXPECT_EQ(s.bytes().mid(pos + len), original.mid(pos));
            ASSERT_TRUE(StreamDeleteGap(s, pos, len));
            EXPECT_EQ(s.bytes(), original);
        }
    }
    TOdfMemoryStream s(original);
    EXPECT_FALSE(StreamInsertGap(s, 3001, 4));
    // The gap would end at 3002, past the 3000 bytes. A refused call must leave the stream
    // unchanged.
    EXPECT_FALSE(StreamDeleteGap(s, 2998, 4));
    EXPECT_EQ(s.bytes(), original);
}
