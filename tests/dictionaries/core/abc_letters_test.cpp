// The letters and the two states of the alphabet selector.

#include "dictionaries/core/abc_letters.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>

namespace lumora::dictionaries {
namespace {

// Walks one selector through both steps: choosing a single letter reports it in lower case and
// swaps Items() for the pairs that begin with it, and ShowSingleChar goes back. The order of lines
// matters, since the expectations read the state left by the calls before them.
TEST(DictAlphabet, StateTable)
{
    TAbcSelectorState s;
    EXPECT_EQ(s.Items().size(), 26);
    const int q = int(s.Items().indexOf(u"Q"_qs));
    EXPECT_EQ(s.Choose(q), u"q"_qs);
    EXPECT_TRUE(s.BackVisible());
    EXPECT_EQ(s.Items().first(), u"QA"_qs);
    EXPECT_EQ(s.Items().last(), u"QZ"_qs);
    EXPECT_EQ(s.Choose(int(s.Items().indexOf(u"QU"_qs))), u"qu"_qs);
    EXPECT_EQ(s.Items().first(), u"QA"_qs); // a second-step choice only reports
    s.ShowSingleChar();
    EXPECT_FALSE(s.BackVisible());
    EXPECT_EQ(s.Items().size(), 26);
    // An index outside the list reports an empty text, also for -1, which indexOf gives when an
    // item is missing.
    EXPECT_EQ(s.Choose(99), QString());
    EXPECT_EQ(s.Choose(-1), QString());

    s.SetVietnamese(true);
    EXPECT_EQ(s.Items().size(), 89);
    EXPECT_EQ(s.Choose(int(s.Items().indexOf(u"Đ"_qs))), u"đ"_qs);
    EXPECT_EQ(s.Items().mid(0, 2), (QStringList{u"ĐA"_qs, u"ĐÁ"_qs}));
    s.SetVietnamese(true); // a change of option (even to the same) returns to single letters
    EXPECT_FALSE(s.DoubleChar());
    s.Choose(int(s.Items().indexOf(u"N"_qs)));
    EXPECT_TRUE(s.Items().contains(u"NG"_qs));
    EXPECT_TRUE(s.Items().contains(u"NH"_qs));
    s.ShowSingleChar();
    s.Choose(int(s.Items().indexOf(u"C"_qs)));
    EXPECT_TRUE(s.Items().contains(u"CH"_qs));
    EXPECT_FALSE(s.Items().contains(u"CG"_qs));
    s.ShowSingleChar();
    s.Choose(int(s.Items().indexOf(u"T"_qs)));
    EXPECT_TRUE(s.Items().contains(u"TR"_qs));
    EXPECT_TRUE(s.Items().contains(u"TH"_qs));

    TAbcSelectorState single;
    single.SetEnableDoubleChar(false);
    // Choosing 0 and then 1 gives "a" and "b" only if the list of single letters stays in place
    // between the two calls.
    EXPECT_EQ(single.Choose(0), u"a"_qs);
    EXPECT_EQ(single.Choose(1), u"b"_qs);
    EXPECT_FALSE(single.DoubleChar());
}

TEST(DictAlphabet, TablesAreWhole)
{
    const QStringList letters = AbcFirstLetters(true);
    EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), 89);
    // The default locale belongs to the whole process, so it is kept here and put back after the
    // loop. The checks inside are EXPECT, which does not leave the test, so a failure still
    // reaches the restore.
    const QLocale saved;
    for (const char* locale : {"C", "tr_TR", "vi_VN"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const QString& l : letters) {
            const QStringList second = AbcSecondStep(l, true);
            EXPECT_FALSE(second.isEmpty()) << l.toStdString();
            for (const QString& item : second) {
                EXPECT_EQ(item.size(), 2);
                EXPECT_EQ(item[0], l[0]);
                EXPECT_EQ(AbcReportedText(item), item.toLower());
            }
        }
        EXPECT_EQ(AbcReportedText(u"I"_qs), u"i"_qs);
    }
    QLocale::setDefault(saved);
    // B, D, H and the other consonants take the vowel row.
    EXPECT_EQ(AbcSecondStep(u"B"_qs, true).size(), 18 + 12 + 6 + 18 + 12 + 6);
}

} // namespace
} // namespace lumora::dictionaries
