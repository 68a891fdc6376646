// Exact search with the suffix rules, references, known words and the record for sound, over
// a table in memory.

#include "dictionaries/core/dict_search.h"

#include "fake_dict_table.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

using test::FakeDictTable;
using test::FakeRecord;

// Each record gets just its word; the remaining FakeRecord fields keep their defaults. Callers
// need not list words in order, because they look the expected record number up with RecordOf
// instead of counting positions.
std::vector<FakeRecord> headWords(const QStringList& words)
{
    std::vector<FakeRecord> r;
    for (const QString& w : words)
        r.push_back({w});
    return r;
}

TEST(DictSearch, TableOfTypedWords)
{
    // An empty expected word stands for "not found", which is record 0. The style is the number of
    // the suffix rule that produced the match, numbered as in RootWord; 0 covers both a direct hit
    // and no hit.
    struct Case { QString typed; QStringList present; QString expected; int style; };
    // Rules are tried in rising order and the first root present in the table wins. "glasses"
    // gives "glasse" by rule 1, which is absent, then "glass" by rule 2, so the style is 2.
    // "making" has both "make" and "mak" to find, and rule 5 gets there before rule 6.
    const Case cases[] = {
        {u"cat"_qs, {u"cat"_qs, u"box"_qs}, u"cat"_qs, 0},
        {u"Cats'"_qs, {u"cat"_qs}, u"cat"_qs, 1},
        {u"boxes"_qs, {u"box"_qs, u"glass"_qs}, u"box"_qs, 2},
        {u"glasses"_qs, {u"glass"_qs}, u"glass"_qs, 2},
        {u"flies"_qs, {u"fly"_qs}, u"fly"_qs, 3},
        {u"quickly"_qs, {u"quick"_qs}, u"quick"_qs, 4},
        {u"making"_qs, {u"make"_qs, u"mak"_qs}, u"make"_qs, 5},
        {u"going"_qs, {u"go"_qs}, u"go"_qs, 6},
        {u"running"_qs, {u"run"_qs}, u"run"_qs, 7},
        {u"liked"_qs, {u"like"_qs}, u"like"_qs, 8},
        {u"walked"_qs, {u"walk"_qs}, u"walk"_qs, 9},
        {u"tried"_qs, {u"try"_qs}, u"try"_qs, 10},
        {u"stopped"_qs, {u"stop"_qs}, u"stop"_qs, 11},
        {u"leaves"_qs, {u"leaf"_qs}, u"leaf"_qs, 12},
        {u"taller"_qs, {u"tall"_qs}, u"tall"_qs, 13},
        {u"larger"_qs, {u"large"_qs}, u"large"_qs, 14},
        {u"bigger"_qs, {u"big"_qs}, u"big"_qs, 15},
        {u"happier"_qs, {u"happy"_qs}, u"happy"_qs, 16},
        {u"tallest"_qs, {u"tall"_qs}, u"tall"_qs, 17},
        {u"largest"_qs, {u"large"_qs}, u"large"_qs, 18},
        {u"biggest"_qs, {u"big"_qs}, u"big"_qs, 19},
        {u"happiest"_qs, {u"happy"_qs}, u"happy"_qs, 20},
        {u"happily"_qs, {u"happy"_qs}, u"happy"_qs, 21},
        {u"simply"_qs, {u"simple"_qs}, u"simple"_qs, 22},
        {u"CAFÉ"_qs, {u"café"_qs}, u"café"_qs, 0},
        {u"Rock & Roll"_qs, {u"rock roll"_qs}, u"rock roll"_qs, 0},
        {u"rôle"_qs, {u"r"_qs, u"rôle"_qs}, u"rôle"_qs, 0},
        {u"zebras"_qs, {u"cat"_qs}, QString(), 0},
    };
    for (const Case& c : cases) {
        FakeDictTable table(headWords(c.present));
        TDictSearch search(&table);
        // No case expects -5, so a search that leaves the style unwritten fails here, even for
        // "zebras", where the expected style is 0.
        int style = -5;
        const int rec = search.DoSearchDic(c.typed, &style);
        const int expected = c.expected.isEmpty() ? 0 : table.RecordOf(c.expected);
        EXPECT_EQ(rec, expected) << c.typed.toStdString();
        EXPECT_EQ(style, c.style) << c.typed.toStdString();
        // A hit also leaves the table positioned on the found record; Word() reads from that
        // position. After a miss the position is not checked.
        if (rec > 0) {
            EXPECT_EQ(table.Word(), c.expected);
        }
    }
}

TEST(DictSearch, ClosedTableAndEmptyWord)
{
    // The results separate two kinds of failure: -1 when no search could be made (closed table, no
    // table, nothing left of the word) and 0 when the table was searched without a match.
    FakeDictTable closed(headWords({u"cat"_qs}), false);
    TDictSearch search(&closed);
    EXPECT_EQ(search.SearchWord(u"cat"_qs), -1);
    TDictSearch none;
    EXPECT_EQ(none.SearchWord(u"cat"_qs), -1);
    FakeDictTable open(std::vector<FakeRecord>{{u""_qs}, {u"cat"_qs}});
    // The same search object is pointed at another table, so the earlier -1 must not stick to it.
    search.SetTable(&open);
    // Nothing of "!!!" survives normalising, so the answer is -1 and not the blank record, which
    // an empty key would equal.
    EXPECT_EQ(search.SearchWord(u"!!!"_qs), -1);
    // "s" and "ing" would reduce to nothing and match the blank record.
    EXPECT_EQ(search.SearchWord(u"s"_qs), 0);
    EXPECT_EQ(search.SearchWord(u"ing"_qs), 0);
}

// The values of a record are its word, its homonym number (0 when it has none), the word it refers
// to, written "word[n]", and false for a record that has no meanings of its own and so sends the
// reader on to its reference.
std::vector<FakeRecord> bearTable()
{
    // The references cover a valid homonym, a missing one, another letter case, a record pointing
    // at itself, a loop of two, a missing word and an empty reference. From "chain1" it takes nine
    // references to reach "chaina", from "chain3" seven.
    return {
        {u"bear"_qs, 1}, {u"bear"_qs, 2}, {u"bear"_qs, 3},
        {u"beer"_qs, 0, u"bear[2]"_qs, false},
        {u"bore"_qs, 0, u"bear[7]"_qs, false},
        {u"bair"_qs, 0, u"BEAR[1]"_qs, false},
        {u"self"_qs, 0, u"self"_qs, false},
        {u"ping"_qs, 0, u"pong"_qs, false},
        {u"pong"_qs, 0, u"ping"_qs, false},
        {u"lost"_qs, 0, u"nowhere"_qs, false},
        {u"empty"_qs, 0, QString(), false},
        {u"chain1"_qs, 0, u"chain2"_qs, false}, {u"chain2"_qs, 0, u"chain3"_qs, false},
        {u"chain3"_qs, 0, u"chain4"_qs, false}, {u"chain4"_qs, 0, u"chain5"_qs, false},
        {u"chain5"_qs, 0, u"chain6"_qs, false}, {u"chain6"_qs, 0, u"chain7"_qs, false},
        {u"chain7"_qs, 0, u"chain8"_qs, false}, {u"chain8"_qs, 0, u"chain9"_qs, false},
        {u"chain9"_qs, 0, u"chaina"_qs, false}, {u"chaina"_qs},
        {u"short1"_qs, 0, u"short2"_qs, false}, {u"short2"_qs, 0, u"zzz[2]"_qs, false},
        {u"zzz"_qs, 1}, {u"zzz"_qs, 2}, // the last records of the table
    };
}

TEST(DictReferences, FindRootAndFindWordAt)
{
    FakeDictTable table(bearTable());
    TDictSearch search(&table);
    // Without a number in brackets the first homonym is the answer. With one, the lookup finds the
    // word first and then goes along its homonyms to the one with that number.
    EXPECT_EQ(search.FindRoot(u"bear"_qs), table.RecordOf(u"bear"_qs, 1));
    EXPECT_EQ(search.FindRoot(u"bear[2]"_qs), table.RecordOf(u"bear"_qs, 2));
    // Blanks before the word and before the bracket do not count as part of the word.
    EXPECT_EQ(search.FindRoot(u" bear [3]"_qs), table.RecordOf(u"bear"_qs, 3));
    EXPECT_EQ(search.FindRoot(u"bear[7]"_qs), table.RecordOf(u"bear"_qs, 1)); // missing homonym: first
    EXPECT_EQ(search.FindRoot(u"bear[999]"_qs), table.RecordOf(u"bear"_qs, 1));
    EXPECT_EQ(search.FindRoot(u"zzz[9]"_qs), table.RecordOf(u"zzz"_qs, 1)); // walk stops at the table's end
    EXPECT_EQ(search.FindRoot(u"zzz[2]"_qs), table.RecordOf(u"zzz"_qs, 2));
    // Falling back to the first homonym needs a record of the word itself; with an unknown word,
    // or no word before the bracket, the result is 0.
    EXPECT_EQ(search.FindRoot(u"nowhere"_qs), 0);
    EXPECT_EQ(search.FindRoot(u"[2]"_qs), 0);

    // An empty target means the walk must give 0; otherwise ord is the homonym number of the
    // record where it must end.
    struct Case { QString word; QString target; int ord; };
    // "bore" refers to bear[7], which does not exist, so it ends at homonym 1. "bair" refers to
    // BEAR[1] and shows that case is ignored. "short1" passes through "short2" and still keeps the
    // [2] of the last reference.
    const Case cases[] = {
        {u"beer"_qs, u"bear"_qs, 2},
        {u"bore"_qs, u"bear"_qs, 1},
        {u"bair"_qs, u"bear"_qs, 1},
        {u"bear"_qs, u"bear"_qs, 1}, // has meanings itself
        {u"short1"_qs, u"zzz"_qs, 2},
        {u"self"_qs, QString(), 0},
        {u"ping"_qs, QString(), 0},
        {u"lost"_qs, QString(), 0},
        {u"empty"_qs, QString(), 0},
        {u"chain1"_qs, QString(), 0}, // more references than the walk follows
        {u"chain3"_qs, u"chaina"_qs, 0},
    };
    for (const Case& c : cases) {
        // A cycle must end the walk (with 0), not hang it: the test returning is the check.
        const int expected = c.target.isEmpty() ? 0 : table.RecordOf(c.target, c.ord);
        // "bear" is the one starting word stored with homonym numbers, so its walk starts at
        // number 1; the other starting words are stored with 0.
        EXPECT_EQ(search.FindWordAt(table.RecordOf(c.word, c.word == u"bear"_qs ? 1 : 0)), expected) << c.word.toStdString();
    }
    // Record numbers run from 1 to RecCount(). Anything outside gives 0 here and an empty string
    // from GetWordAt, with no need for the caller to check first.
    EXPECT_EQ(search.FindWordAt(0), 0);
    EXPECT_EQ(search.FindWordAt(-3), 0);
    EXPECT_EQ(search.FindWordAt(table.RecCount() + 1), 0);
    EXPECT_EQ(search.GetWordAt(table.RecCount() + 1), QString());
    // "bair" was given sixth but is record 1: the table numbers its records in sorted order, not
    // in the order of the list.
    EXPECT_EQ(search.GetWordAt(1), u"bair"_qs);
    // Reading a word by number moves the table to that record, so a caller that needs its old
    // position must restore it.
    EXPECT_EQ(table.RecNo(), 1);
}

TEST(DictKnownWords, WordExist)
{
    // "tis" is stored without its apostrophe, and "mother-in-law" is stored whole while its parts
    // are absent.
    FakeDictTable table(headWords({u"blue"_qs, u"green"_qs, u"mother-in-law"_qs, u"run"_qs, u"tis"_qs, u"cat"_qs}));
    TDictSearch search(&table);
    struct Case { QString word; bool known; };
    // "running" is known through a suffix rule and "cat's" through normalising. A hyphenated word
    // passes if it is a head word itself or if its parts are known: "blue-green" passes,
    // "blue-teh" fails on its second half. "Hanoi" and "R2D2" are accepted though the table lacks
    // them, while "McDonald" is not.
    const Case cases[] = {
        {u"blue"_qs, true}, {u"Blue"_qs, true}, {u"running"_qs, true}, {u"cat's"_qs, true},
        {u"blue-green"_qs, true}, {u"mother-in-law"_qs, true}, {u"blue-teh"_qs, false},
        {u"Hanoi"_qs, true}, {u"McDonald"_qs, false}, {u"teh"_qs, false}, {u"R2D2"_qs, true},
        {u"'tis"_qs, true}, {u""_qs, false}, {u"   "_qs, false}, {u"-"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search.WordExist(c.word), c.known) << c.word.toStdString();
}

TEST(DictSounds, RecordForSound)
{
    // The sound positions all differ, so a position read back tells which record was chosen.
    // "read" has one preferred record, "lead" has none, and "mute" has no sound position set.
    FakeRecord a{u"read"_qs, 1};
    a.SoundPos = 10;
    a.Attributes = kAttrSoundNotPreferred;
    FakeRecord b{u"read"_qs, 2};
    b.SoundPos = 11;
    FakeRecord c{u"lead"_qs, 1};
    c.SoundPos = 20;
    c.Attributes = kAttrSoundNotPreferred;
    FakeRecord d{u"lead"_qs, 2};
    d.SoundPos = 21;
    d.Attributes = kAttrSoundNotPreferred;
    FakeRecord e{u"walk"_qs};
    e.SoundPos = 30;
    FakeRecord f{u"mute"_qs};
    FakeDictTable table({a, b, c, d, e, f});
    TDictSearch search(&table);
    // The first homonym has a sound too, but it is marked as not preferred, so the search goes on
    // to the second.
    EXPECT_EQ(search.FindWordForSound(u"read"_qs), table.RecordOf(u"read"_qs, 2));
    EXPECT_EQ(search.FindWordForSound(u"lead"_qs), table.RecordOf(u"lead"_qs, 2)); // last non-preferred
    // "walked" is not in the table; the suffix rules lead to "walk", and the table stays on that
    // record so that its sound position can be read next.
    EXPECT_EQ(search.FindWordForSound(u"walked"_qs), table.RecordOf(u"walk"_qs));
    EXPECT_EQ(table.Number(kFieldSoundPos), 30);
    // A word that exists but has no sound gives 0, the same as an unknown word. The -1 below is
    // kept for text with nothing to search for.
    EXPECT_EQ(search.FindWordForSound(u"mute"_qs), 0);
    EXPECT_EQ(search.FindWordForSound(u"unknown"_qs), 0);
    EXPECT_EQ(search.FindWordForSound(u"!!"_qs), -1);
}

} // namespace
} // namespace lumora::dictionaries
