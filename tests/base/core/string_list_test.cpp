/*
 * Exercises a list of texts that carry an integer each: searching, sorting by locale, indices out
 * of range, swapping and copying. The fixture pins the default locale around the tests because the
 * order of the texts depends on it. The helper fill() stores a text's input position as its
 * integer, so after a sort that integer leads back to the input and shows whether text and datum
 * moved together.
 */
#include "base/core/string_list.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <random>

using namespace lumora::base;

namespace {

// The comparisons follow the user's locale: pin one for the tests.
class StringListTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(saved); }
    // A default-constructed QLocale takes the current default, and the fixture object is built
    // before SetUp() runs, so this holds the earlier locale for TearDown().
    QLocale saved;
};

void fill(TDataStringList& l, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        l.AddData(texts[i], i);
}

} // namespace

TEST_F(StringListTest, FindAndIndexOf)
{
    TDataStringList l;
    // The texts go in already ordered, as Find() expects. On a hit it gives the first of equal
    // texts, on a miss the insertion place: "blueberry" belongs before "cherry", so 3, and "zebra"
    // gives 4, the count.
    fill(l, {"apple", "banana", "banana", "cherry"});
    struct Case { const char* s; bool found; int index; };
    const Case cases[] = {
        {"banana", true, 1}, {"BANANA", true, 1}, {"blueberry", false, 3}, {"zebra", false, 4},
        {"aardvark", false, 0}, {"apple", true, 0}, {"cherry", true, 3},
    };
    for (const Case& c : cases) {
        // No search yields -7, so a Find() that left the index unset on a miss would show up.
        int index = -7;
        EXPECT_EQ(l.Find(QString::fromLatin1(c.s), index), c.found) << c.s;
        EXPECT_EQ(index, c.index) << c.s;
    }
    int index = -7;
    TDataStringList empty;
    EXPECT_FALSE(empty.Find(QStringLiteral("x"), index));
    EXPECT_EQ(index, 0);

    EXPECT_EQ(l.IndexOf(QStringLiteral("BANANA")), 1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(QStringLiteral("BANANA")), -1);
    EXPECT_EQ(l.IndexOf(QStringLiteral("cherry")), 3);
}

TEST_F(StringListTest, SortOrdersByTheLocaleAndKeepsData)
{
    TDataStringList l;
    fill(l, {"pear", "Apple", "banana", "apple", "Zoe", "éclair", "eel", "Banana", "mango"});
    l.Sort();
    QStringList texts;
    for (int i = 0; i < l.Count(); ++i) {
        texts << l.GetItems(i);
        if (i > 0) {
            EXPECT_LE(l.CompareStrings(l.GetItems(i - 1), l.GetItems(i)), 0) << i;
        }
    }
    // Locale order: accents sort with their letter, case does not separate the words.
    const int eclair = texts.indexOf(QStringLiteral("éclair"));
    // By code point "é" sorts behind "Z" and "z", which would put "éclair" last. By locale it
    // counts as an e first, and c before e places it just ahead of "eel".
    EXPECT_EQ(texts.indexOf(QStringLiteral("eel")), eclair + 1);
    EXPECT_EQ(texts.last(), QStringLiteral("Zoe"));
    // Every text kept its datum.
    const QStringList original = {"pear", "Apple", "banana", "apple", "Zoe", "éclair", "eel", "Banana", "mango"};
    for (int i = 0; i < l.Count(); ++i)
        EXPECT_EQ(original[l.GetData(i)], l.GetItems(i));

    // Random lists with many duplicates: a sorted permutation.
    std::mt19937 rng(7);
    // The fixed seed repeats the same lists on each run. They hold 0 to 59 texts of one to three
    // characters from five letters, so duplicates are common; even rounds compare with case, odd
    // ones without.
    for (int round = 0; round < 30; ++round) {
        TDataStringList r;
        r.SetCaseSensitive(round % 2 == 0);
        const int n = int(rng() % 60);
        QStringList in;
        for (int i = 0; i < n; ++i) {
            QString s;
            for (int k = int(rng() % 3); k >= 0; --k)
                s += QChar(u"aAbBc"[rng() % 5]);
            in << s;
        }
        fill(r, in);
        r.Sort();
        QStringList out;
        for (int i = 0; i < r.Count(); ++i) {
            out << r.GetItems(i);
            EXPECT_EQ(in[r.GetData(i)], r.GetItems(i));
            if (i > 0) {
                ASSERT_LE(r.CompareStrings(r.GetItems(i - 1), r.GetItems(i)), 0);
            }
        }
        // Both lists are sorted the same plain way, so only their contents count. It must come
        // after the datum check above, which needs the input in its first order.
        in.sort();
        out.sort();
        EXPECT_EQ(in, out);
        // Find agrees with the sorted order.
        for (const QString& s : in) {
            int index = -1;
            ASSERT_TRUE(r.Find(s, index));
            EXPECT_EQ(r.CompareStrings(r.GetItems(index), s), 0);
            // The neighbour before the hit must be strictly smaller, which proves that Find()
            // returns the start of a run of equal texts.
            if (index > 0) {
                EXPECT_LT(r.CompareStrings(r.GetItems(index - 1), s), 0);
            }
        }
    }

    TDataStringList one;
    one.AddData(QStringLiteral("x"), 5);
    one.Sort();
    EXPECT_EQ(one.GetItems(0), QStringLiteral("x"));
    EXPECT_EQ(one.GetData(0), 5);
}

TEST_F(StringListTest, IndicesOutsideTheListAndItemContents)
{
    TDataStringList l;
    fill(l, {"a", "b", "c"});
    l.Delete(-1);
    l.Delete(3);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetItems(3), QString());
    EXPECT_EQ(l.GetData(3), 0);
    EXPECT_EQ(l.GetItems(-1), QString());
    l.SetItems(3, QStringLiteral("x"));
    l.SetData(-1, 9);
    // One bad index is enough to cancel the swap, so item 0 keeps its text.
    l.ExchangeItems(0, 3);
    EXPECT_EQ(l.GetItems(0), QStringLiteral("a"));

    // Exchange swaps contents; the item objects stay where they are.
    const TDataStringItem* first = l.Item(0);
    l.ExchangeItems(0, 2);
    EXPECT_EQ(l.Item(0), first);
    EXPECT_EQ(first->valueString, QStringLiteral("c"));
    EXPECT_EQ(first->valueData, 2);
    EXPECT_EQ(l.GetData(2), 0);

    // The list is now c/2, b/1, a/0; removing the middle leaves "a" at index 1. Add() without a
    // datum then stores 0.
    l.Delete(1);
    EXPECT_EQ(l.GetItems(1), QStringLiteral("a"));
    l.Add(QStringLiteral("d"));
    EXPECT_EQ(l.GetData(2), 0);

    TDataStringList copy;
    copy.Add(QStringLiteral("old"));
    l.SetCaseSensitive(true);
    copy.Assign(&l);
    EXPECT_TRUE(copy.CaseSensitive());
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy.Item(0), l.Item(0));
    EXPECT_EQ(copy.GetItems(0), QStringLiteral("c"));
    EXPECT_EQ(copy.GetData(0), 2);
    // Assigning a list to itself must keep the items; clearing the target first would lose them.
    copy.Assign(&copy);
    EXPECT_EQ(copy.Count(), 3);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 0);
}
