// Normalisation of typed words, the index collation and the suffix rules.

#include "dictionaries/core/dict_words.h"

#include "base/core/general_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumora::dictionaries {
namespace {

using lumora::base::EncodeAnsi;

TEST(DictNormalise, SearchPathTable)
{
    struct Case { QString typed; QString expected; };
    // Dropped signs leave no double blank: "rock & roll" keeps one between its words. A final 's
    // or a lone apostrophe goes, but "'s" by itself stays, since removing it would leave nothing
    // to look up. A curly apostrophe becomes a straight one before the search.
    const Case cases[] = {
        {u"cat's"_qs, u"cat"_qs},
        {u"cats'"_qs, u"cats"_qs},
        {u"rock & roll"_qs, u"rock roll"_qs},
        {u"well—known"_qs, u"well"_qs}, // the typed-text filter stops at the dash
        {u"a<b"_qs, u"a"_qs},
        {u"  Hello  "_qs, u"hello"_qs},
        {u"it's"_qs, u"it"_qs},
        {u"'s"_qs, u"'s"_qs},
        {u"o'"_qs, u"o"_qs},
        {u"’tis"_qs, u"'tis"_qs},
        {u"rôle"_qs, u"rôle"_qs},
        {u"côté"_qs, u"côté"_qs},
        {u"tab\there"_qs, u"tab here"_qs},
        {u"two   spaces"_qs, u"two spaces"_qs},
        {u"!!!"_qs, QString()},
        {u"RUNNING"_qs, u"running"_qs},
        {u"co-op"_qs, u"co-op"_qs},
        {u"naïve"_qs, u"na"_qs}, // typed text is cut at letters the head words do not use
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseSearchWord(c.typed), c.expected) << c.typed.toStdString();
}

TEST(DictNormalise, ReduceWordAlone)
{
    // Without the typed-text filter the dash is just dropped and its two sides join;
    // NormaliseSearchWord cuts the same text to "well".
    EXPECT_EQ(ReduceWord(u"well—known"), u"wellknown"_qs);
    EXPECT_EQ(ReduceWord(u"Rock (music)"), u"rock music"_qs);
    // At # the word ends, whereas the brackets above are skipped and the text after them is kept.
    EXPECT_EQ(ReduceWord(u"a#b"), u"a"_qs);
    EXPECT_EQ(ReduceWord(u"x ’ y"), u"x ' y"_qs);
    EXPECT_EQ(ReduceWord(u"   "), QString());
}

TEST(DictNormalise, LongPaste)
{
    const QString paste = u"word "_qs.repeated(2000);
    // 2000 words of four letters and a blank, less the blank at the very end. Long text is neither
    // cut nor refused.
    EXPECT_EQ(NormaliseSearchWord(paste).size(), 2000 * 5 - 1);
    EXPECT_EQ(NormaliseSearchWord(QString(300, u'a') + u"ing"_qs).size(), 303);
}

// Keys of the collation list, in their expected order; a row holds keys that compare equal.
const std::vector<std::vector<QString>> kOrderedGroups = {
    {u"A"_qs},
    {u"a-"_qs},
    {u"cafe"_qs, u"Cafe"_qs},
    {u"café"_qs},
    {u"cafe au lait"_qs},
    {u"café-au-lait"_qs},
    {u"co-op"_qs},
    {u"coop"_qs},
    {u"it's"_qs},
    {u"its"_qs},
    {u"naïve"_qs},
    {u"O'Neil"_qs},
    {u"Polish"_qs, u"polish"_qs},
    {u"x\u0001y"_qs},
};

// The comparer works on ANSI bytes, so both keys are encoded first, and the expected order holds
// for the encoded form.
int cmp(const QString& a, const QString& b)
{
    return DictCompare(EncodeAnsi(a), EncodeAnsi(b));
}

// Only the sign of a comparison has a meaning, so results are brought down to -1, 0 or 1 before
// two of them are compared.
int sign(int v) { return (v > 0) - (v < 0); }

// std::sort and binary search rely on these properties; a comparer that breaks them gives
// undefined behaviour in the sort and lost words in the index. The 16 keys are few enough to try
// all their triples.
TEST(DictCollation, ComparerIsAStrictWeakOrder)
{
    std::vector<QString> keys;
    for (const auto& g : kOrderedGroups)
        keys.insert(keys.end(), g.begin(), g.end());
    for (const QString& a : keys) {
        EXPECT_EQ(cmp(a, a), 0);
        for (const QString& b : keys) {
            // Swapping the keys must turn the sign round; for equal keys both sides are 0.
            EXPECT_EQ(sign(cmp(a, b)), -sign(cmp(b, a))) << a.toStdString() << " / " << b.toStdString();
            for (const QString& c : keys) {
                if (cmp(a, b) < 0 && cmp(b, c) < 0) {
                    EXPECT_LT(cmp(a, c), 0) << a.toStdString() << " " << b.toStdString() << " " << c.toStdString();
                }
                // Being equal must carry over as well, or keys that compare equal could not form
                // one group in the index.
                if (cmp(a, b) == 0 && cmp(b, c) == 0) {
                    EXPECT_EQ(cmp(a, c), 0);
                }
            }
        }
    }
}

TEST(DictCollation, SortGivesTheExpectedOrder)
{
    std::vector<QString> keys;
    for (const auto& g : kOrderedGroups)
        keys.insert(keys.end(), g.begin(), g.end());
    // The keys start in reverse, so a comparer that calls everything equal cannot pass by leaving
    // the list as it was.
    std::reverse(keys.begin(), keys.end());
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return cmp(a, b) < 0; });
    std::size_t at = 0;
    // std::sort may put equal keys in either order, so a position is right if it holds any key of
    // its group: "cafe" and "Cafe" may change places.
    for (const auto& group : kOrderedGroups) {
        for (std::size_t i = 0; i < group.size(); ++i, ++at) {
            ASSERT_LT(at, keys.size());
            EXPECT_TRUE(std::find(group.begin(), group.end(), keys[at]) != group.end())
                << "position " << at << " holds " << keys[at].toStdString();
        }
    }
}

TEST(DictCollation, FoldedKeys)
{
    // The accent is removed and hyphens turn into blanks, which places "café-au-lait" next to
    // "cafe au lait".
    EXPECT_EQ(FoldAccents(QByteArrayView(EncodeAnsi(u"café-au-lait"))), QByteArray("cafe au lait"));
    // ï is not among the letters this overload folds, so the bytes stay as they are.
    EXPECT_EQ(FoldAccents(QByteArrayView(EncodeAnsi(u"naïve"))), EncodeAnsi(u"naïve"));
    // The apostrophe, comma, full stop and opening bracket are dropped, but the closing bracket is
    // kept.
    EXPECT_EQ(FoldAccents(QByteArrayView(EncodeAnsi(u"O’Neil, (Jr.)"))), QByteArray("ONeil Jr)"));
    // The overload for QStringView folds accented capitals and letters such as ñ and ø too.
    EXPECT_EQ(FoldAccents(QStringView(u"ÅÖÜñø")), u"AOUno"_qs);
    EXPECT_EQ(cmp(u"Polish"_qs, u"POLISH"_qs), 0); // equal ignoring case, no keys built
}

// Stands for a seek by the first letters typed: the first key that is not below the prefix must
// begin with it.
TEST(DictCollation, NearComparerLandsOnTheFirstKeyOfAPrefix)
{
    std::vector<QString> keys;
    for (const auto& g : kOrderedGroups)
        keys.insert(keys.end(), g.begin(), g.end());
    // The search below takes the first match from the front, which is the right key only in a
    // sorted list.
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return cmp(a, b) < 0; });
    // firsts holds more than one word where keys compare equal, as the sort may put either of them
    // first.
    struct Case { QString prefix; QStringList firsts; };
    // The blank in "cafe " counts: it passes over "cafe" and "café" and lands on "cafe au lait".
    const Case cases[] = {
        {u"caf"_qs, {u"cafe"_qs, u"Cafe"_qs}},
        {u"cafe "_qs, {u"cafe au lait"_qs}},
        {u"co-"_qs, {u"co-op"_qs}},
        {u"pol"_qs, {u"Polish"_qs, u"polish"_qs}},
    };
    for (const Case& c : cases) {
        const QByteArray p = EncodeAnsi(c.prefix);
        auto it = std::find_if(keys.begin(), keys.end(), [&](const QString& k) {
            return DictNearCompare(EncodeAnsi(k), p, int(p.size())) >= 0;
        });
        // Stops here when no key was found, since the lines below read through the iterator.
        ASSERT_NE(it, keys.end());
        EXPECT_TRUE(c.firsts.contains(*it)) << c.prefix.toStdString() << " -> " << it->toStdString();
        // The search accepts a key that merely sorts after the prefix; 0 proves that it matches
        // over the prefix's length.
        EXPECT_EQ(DictNearCompare(EncodeAnsi(*it), p, int(p.size())), 0);
    }
}

TEST(DictRootRules, EveryRuleHitsItsExampleAndMissesWhatIsTooShort)
{
    // Where applies is false, result repeats the word, because a refused rule must leave it
    // untouched.
    struct Case { int rule; QString word; bool applies; QString result; };
    // The rules look at endings, not at sense: rule 1 turns "glass" into "glas", and it is for the
    // table to have no such word. Rules that add letters accept a bare ending ("ing" to "e" by
    // rule 5), while those that only remove refuse it. Rule 7 needs a doubled letter before "ing",
    // so "running" gives "run" and "sing" is refused. Numbers outside 1 to 23 do nothing.
    const Case cases[] = {
        {1, u"cats"_qs, true, u"cat"_qs}, {1, u"glass"_qs, true, u"glas"_qs}, {1, u"s"_qs, false, u"s"_qs},
        {1, u"cat"_qs, false, u"cat"_qs},
        {2, u"boxes"_qs, true, u"box"_qs}, {2, u"glasses"_qs, true, u"glass"_qs}, {2, u"es"_qs, false, u"es"_qs},
        {2, u"cats"_qs, false, u"cats"_qs},
        {3, u"flies"_qs, true, u"fly"_qs}, {3, u"ies"_qs, true, u"y"_qs}, {3, u"s"_qs, false, u"s"_qs},
        {4, u"quickly"_qs, true, u"quick"_qs}, {4, u"ly"_qs, false, u"ly"_qs}, {4, u"y"_qs, false, u"y"_qs},
        {5, u"making"_qs, true, u"make"_qs}, {5, u"ing"_qs, true, u"e"_qs}, {5, u"ng"_qs, false, u"ng"_qs},
        {6, u"going"_qs, true, u"go"_qs}, {6, u"ing"_qs, false, u"ing"_qs},
        {7, u"running"_qs, true, u"run"_qs}, {7, u"xing"_qs, false, u"xing"_qs}, {7, u"ing"_qs, false, u"ing"_qs},
        {7, u"sing"_qs, false, u"sing"_qs},
        {8, u"liked"_qs, true, u"like"_qs}, {8, u"ed"_qs, true, u"e"_qs}, {8, u"d"_qs, false, u"d"_qs},
        {9, u"walked"_qs, true, u"walk"_qs}, {9, u"ed"_qs, false, u"ed"_qs},
        {10, u"tried"_qs, true, u"try"_qs}, {10, u"ed"_qs, false, u"ed"_qs},
        {11, u"stopped"_qs, true, u"stop"_qs}, {11, u"aaed"_qs, true, u"a"_qs}, {11, u"xed"_qs, false, u"xed"_qs},
        {11, u"ed"_qs, false, u"ed"_qs}, {11, u"walked"_qs, false, u"walked"_qs},
        {12, u"leaves"_qs, true, u"leaf"_qs}, {12, u"ves"_qs, true, u"f"_qs}, {12, u"es"_qs, false, u"es"_qs},
        {13, u"taller"_qs, true, u"tall"_qs}, {13, u"er"_qs, false, u"er"_qs},
        {14, u"larger"_qs, true, u"large"_qs}, {14, u"er"_qs, true, u"e"_qs}, {14, u"r"_qs, false, u"r"_qs},
        {15, u"bigger"_qs, true, u"big"_qs}, {15, u"xer"_qs, false, u"xer"_qs}, {15, u"er"_qs, false, u"er"_qs},
        {16, u"happier"_qs, true, u"happy"_qs}, {16, u"xer"_qs, true, u"y"_qs}, {16, u"er"_qs, false, u"er"_qs},
        {17, u"tallest"_qs, true, u"tall"_qs}, {17, u"est"_qs, false, u"est"_qs},
        {18, u"largest"_qs, true, u"large"_qs}, {18, u"est"_qs, true, u"e"_qs}, {18, u"st"_qs, false, u"st"_qs},
        {19, u"biggest"_qs, true, u"big"_qs}, {19, u"xest"_qs, false, u"xest"_qs}, {19, u"est"_qs, false, u"est"_qs},
        {20, u"happiest"_qs, true, u"happy"_qs}, {20, u"xest"_qs, true, u"y"_qs}, {20, u"est"_qs, false, u"est"_qs},
        {21, u"happily"_qs, true, u"happy"_qs}, {21, u"ily"_qs, true, u"y"_qs}, {21, u"ly"_qs, false, u"ly"_qs},
        {22, u"simply"_qs, true, u"simple"_qs}, {22, u"ly"_qs, true, u"le"_qs}, {22, u"y"_qs, false, u"y"_qs},
        {23, u"quickly"_qs, true, u"quick"_qs}, {23, u"ly"_qs, false, u"ly"_qs},
        {0, u"cats"_qs, false, u"cats"_qs}, {24, u"cats"_qs, false, u"cats"_qs}, {-1, u"cats"_qs, false, u"cats"_qs},
    };
    for (const Case& c : cases) {
        // RootWord changes its argument in place, so each case works on a copy.
        QString w = c.word;
        EXPECT_EQ(RootWord(w, c.rule), c.applies) << "rule " << c.rule << " " << c.word.toStdString();
        EXPECT_EQ(w, c.result) << "rule " << c.rule << " " << c.word.toStdString();
    }
}

TEST(DictRootRules, EmptyWordAndLongWord)
{
    for (int rule = 1; rule <= kRootRuleCount; ++rule) {
        QString w;
        // An empty word counts as handled by each rule, unlike a short one, which is refused. A
        // true result therefore does not prove that something was removed.
        EXPECT_TRUE(RootWord(w, rule));
        EXPECT_TRUE(w.isEmpty());
    }
    QString longWord = QString(300, u'a') + u"ing"_qs;
    const QString before = longWord;
    // Rule 6 would turn this into 300 letters by its ending, yet the length makes it refuse, and
    // the word must come back whole.
    EXPECT_FALSE(RootWord(longWord, 6));
    EXPECT_EQ(longWord, before);
}

TEST(DictRootRules, Rules4And23Agree)
{
    // Both rules take off "ly", so they must agree on words that fit, on the bare ending and on
    // words that do not end that way.
    for (const QString& w : {u"quickly"_qs, u"ly"_qs, u"fly"_qs, u"only"_qs, u"cat"_qs}) {
        QString a = w, b = w;
        EXPECT_EQ(RootWord(a, 4), RootWord(b, 23));
        EXPECT_EQ(a, b);
    }
}

// The expected answer comes from RootWord itself: a candidate is a root of the word exactly when
// some rule produces it. A rule changed in one of the two functions but not in the other fails
// here.
TEST(DictRootRules, IsRootWordOfMatchesAnOracle)
{
    // Words built from short stems and every ending the rules look at.
    const QStringList stems = {u"a"_qs, u"ca"_qs, u"run"_qs, u"happ"_qs, u"stopp"_qs, u"lea"_qs, u"x"_qs};
    // The empty ending puts the bare stems in the list too; 7 stems and 14 endings give 98 words.
    const QStringList endings = {u""_qs, u"s"_qs, u"es"_qs, u"ies"_qs, u"ly"_qs, u"ily"_qs, u"ing"_qs, u"ed"_qs,
                                 u"ied"_qs, u"ves"_qs, u"er"_qs, u"ier"_qs, u"est"_qs, u"iest"_qs};
    QStringList words;
    for (const QString& s : stems)
        for (const QString& e : endings)
            words << s + e;
    for (const QString& w : words) {
        QStringList roots;
        for (int rule = 1; rule <= kRootRuleCount; ++rule) {
            QString copy = w;
            if (RootWord(copy, rule))
                roots << copy;
            // No rule may use up a whole word, or an empty root could match a blank record in the
            // table.
            EXPECT_FALSE(copy.isEmpty() && !w.isEmpty()) << w.toStdString() << " rule " << rule;
        }
        // The roots supply the candidates that must be accepted; the word list adds many that are
        // no root of this word, so a function that says yes too often is caught.
        for (const QString& candidate : words + roots)
            EXPECT_EQ(IsRootWordOf(w, candidate), roots.contains(candidate.trimmed()))
                << w.toStdString() << " -> " << candidate.toStdString();
        // Blanks around the candidate are ignored. A word without roots is tried with "zz", which
        // must be refused.
        EXPECT_EQ(IsRootWordOf(w, u" "_qs + (roots.isEmpty() ? u"zz"_qs : roots[0]) + u" "_qs), !roots.isEmpty());
    }
}

} // namespace
} // namespace lumora::dictionaries
