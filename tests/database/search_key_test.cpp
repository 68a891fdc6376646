// Searches by key through the active index: case-insensitive and punctuation-tolerant text
// searches, numbers, dates, and placing a new key into the index.

#include "database/odf_helpers.h"

#include "search_fixture.h"

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

// A table of 8-bit words with an active case-sensitive index over them.
std::unique_ptr<TODFFile> wordsIndexed(QTemporaryDir& dir, const QList<QByteArray>& words,
                                       TIndexOptions options = idxo_CaseSensitive)
{
    const QString path = dir.filePath("W.odf");
    makeTable(path, {{ftString, "WORD", 20}, {ftLongInt, "N"}}, int(words.size()),
              [&](TODFFile& t, int r) {
                  // Rows count from 1 and the list from 0. N keeps the order of creation, which
                  // the index order hides once it is active.
                  t.setFs("WORD", words[r - 1]);
                  t.setFl("N", r);
              });
    auto t = std::make_unique<TODFFile>(path, kOdfReadWrite);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a pointer. From here on the index is active, and positions in the table follow key
    // order instead of record order.
    EXPECT_EQ(t->IndexOn("WORD", dir.filePath("W.idx"), options), 0);
    return t;
}

} // namespace

TEST(SearchKey, ISeekIgnoresAsciiCaseAndFindsTheFirst)
{
    QTemporaryDir dir;
    auto t = wordsIndexed(dir, {"abd", "abc", "Abc", "ABC"});
    // Index order (case-sensitive, ordinal): ABC, Abc, abc, abd.
    EXPECT_EQ(column(*t, "WORD"), (QStringList{"ABC", "Abc", "abc", "abd"}));
    // ABC, Abc and abc all equal the key when case is ignored; the search must return the first of
    // them, not just one it happens to meet.
    EXPECT_EQ(t->ISeek("abc"), 1u);
    EXPECT_EQ(t->ISeek("ABD"), 4u);
    // Positions count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(t->ISeek("zzz"), 0u);
    EXPECT_EQ(t->RecNo(), 4u); // not found: the table stands at the last position
    EXPECT_EQ(t->ISeek(""), 0u);
    // The caller's comparison replaces the built-in one.
    int calls = 0;
    // The handler returns its verdict through r: negative, zero or positive as a sorts before,
    // with or after b. This comparison respects case and agrees with the order the index already
    // has.
    t->OnStrComp = [&](TODFFile*, QByteArrayView a, QByteArrayView b, int& r) {
        ++calls;
        r = a.toByteArray().compare(b.toByteArray());
    };
    // With case respected only the third entry equals "abc"; the built-in comparison gave 1 for
    // the same key.
    EXPECT_EQ(t->ISeek("abc"), 3u);
    EXPECT_GT(calls, 0);
}

TEST(SearchKey, ISeekNeedsAnEightBitKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("N.odf");
    makeTable(path, {{ftLongInt, "N"}}, 3, [](TODFFile& t, int r) { t.setFl("N", r); });
    TODFFile t(path, kOdfReadWrite);
    EXPECT_EQ(t.ISeek("1"), 0u);   // no key at all
    // ISeekNear answers -1 when it cannot search at all, where ISeek answers 0.
    EXPECT_EQ(t.ISeekNear("1"), -1);
    ASSERT_EQ(t.IndexOn("N", dir.filePath("N.idx")), 0);
    EXPECT_EQ(t.ISeek("1"), 0u);   // a key that is not 8-bit text
    EXPECT_EQ(t.ISeekNear("1"), -1);
}

TEST(SearchKey, ISeekNearPassesOverPunctuation)
{
    QTemporaryDir dir;
    auto t = wordsIndexed(dir, {"abd", "a-bc", "ice-cream", "b.c.", "zoo"}, 0);
    ASSERT_EQ(column(*t, "WORD"), (QStringList{"a-bc", "abd", "b.c.", "ice-cream", "zoo"}));
    // Without its hyphen "a-bc" reads "abc", which begins with "ab". "abd" at position 2 begins
    // with it as well, and the first match wins.
    EXPECT_EQ(t->ISeekNear("ab"), 1);
    EXPECT_EQ(t->ISeekNear("AB"), 1);
    // The key is matched as a beginning: "ice-cream" without the hyphen starts with "icecr".
    EXPECT_EQ(t->ISeekNear("icecr"), 4);
    EXPECT_EQ(t->ISeekNear("bc"), 3);
    EXPECT_EQ(t->ISeekNear(""), -1);
    // No match: the last position probed, and the table stays there.
    const std::int32_t p = t->ISeekNear("yak");
    // "yak" belongs between ice-cream at 4 and zoo at 5, so either may be the last one probed. A
    // positive result is therefore no proof of a match; a caller has to compare the record itself.
    EXPECT_GE(p, 4);
    EXPECT_EQ(t->RecNo(), std::uint32_t(p));
}

TEST(SearchKey, SeekByNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("V.odf");
    makeTable(path, {{ftReal48, "R", 0, 1}, {ftLongInt, "L"}, {ftDouble, "D"}}, 3,
              [](TODFFile& t, int r) {
                  t.setFr("R", r);
                  t.setFl("L", r);
                  t.setFe("D", r * 10.0);
              });
    TODFFile t(path, kOdfReadWrite);
    EXPECT_EQ(t.Seek(2.0), 0u); // no key field
    ASSERT_EQ(t.IndexOn("R", dir.filePath("R.idx")), 0);
    // R holds 1, 2 and 3. A difference of 0.4 still counts as a match, so 2.4 finds 2 and 2.6
    // finds 3. This is far looser than the matching of reals in relations.
    EXPECT_EQ(t.Seek(2.4), 2u);
    EXPECT_EQ(t.RecNo(), 2u);
    EXPECT_EQ(t.Seek(2.6), 3u);
    EXPECT_EQ(t.Seek(9.0), 0u);
    // The failed search for 9.0 leaves the table at its last position, as a failed text search
    // does.
    EXPECT_EQ(t.RecNo(), 3u);
    // A further IndexOn makes the new index the active one, so the searches that follow go by L.
    ASSERT_EQ(t.IndexOn("L", dir.filePath("L.idx")), 0);
    EXPECT_EQ(t.Seek(2.5), 2u); // rounds to even: 2
    // Only 1 to 3 exist, so the rounded key 4 has no record.
    EXPECT_EQ(t.Seek(3.5), 0u); // rounds to 4
    ASSERT_EQ(t.IndexOn("D", dir.filePath("D.idx")), 0);
    // D holds 10, 20 and 30; 19.6 lies 0.4 from 20 and finds record 2.
    EXPECT_EQ(t.Seek(19.6), 2u);
    EXPECT_EQ(t.Seek(0.0), 0u);
}

TEST(SearchKey, SeekByDateSurvivesRecordsWithoutADate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("D.odf");
    // The second entry is blank and 30 February is no calendar day. Both still have entries in the
    // index, and the search must get past them to the real dates.
    const TODFDate dates[] = {{2024, 3, 5}, {}, {2021, 1, 1}, {2024, 2, 30}, {1999, 12, 31}};
    makeTable(path, {{ftDate, "DAY"}}, 5, [&](TODFFile& t, int r) { t.setFd("DAY", dates[r - 1]); });
    TODFFile t(path, kOdfReadWrite);
    ASSERT_EQ(t.IndexOn("DAY", dir.filePath("D.idx")), 0);
    const double d2021 = *ODFDateToDateTime(TODFDate{2021, 1, 1});
    const std::uint32_t p = t.SeekDate(d2021);
    ASSERT_NE(p, 0u);
    t.Go(p);
    EXPECT_EQ(t.fd("DAY"), (TODFDate{2021, 1, 1}));
    const double d2024 = *ODFDateToDateTime(TODFDate{2024, 3, 5});
    // The fraction is the time of day: 0.25 is six in the morning of the same day and is ignored,
    // while a whole day more is 6 March, which no record has.
    ASSERT_NE(t.SeekDate(d2024 + 0.25), 0u);
    EXPECT_EQ(t.SeekDate(d2024 + 1), 0u);
}

TEST(SearchKey, UpdateStrIndexPlacesTheNewKey)
{
    QTemporaryDir dir;
    auto t = wordsIndexed(dir, {"bb", "dd", "cc", "ee", "ff"});
    // The call comes before the record exists. It puts an entry for the coming record into the
    // index and returns its position, here in front of "bb".
    EXPECT_EQ(t->UpdateStrIndex("aa"), 1);
    // The index is one entry ahead now: six entries for five records, until AppendBlank adds the
    // sixth.
    EXPECT_EQ(t->Index()->Count(), 6u);
    ASSERT_TRUE(t->AppendBlank());
    // The field must receive the same text that was given to UpdateStrIndex, or the entry would
    // stand at the wrong place for its key.
    t->setFs("WORD", "aa");
    t->Flush();
    // RecordAt translates an index position into a record number: "aa" is first in order but was
    // the sixth record written.
    EXPECT_EQ(t->Index()->RecordAt(1), 6u);
    EXPECT_EQ(t->UpdateStrIndex("zz"), 7);
    ASSERT_TRUE(t->AppendBlank());
    t->setFs("WORD", "zz");
    EXPECT_EQ(t->Index()->RecordAt(7), 7u);
    // Falls between two existing keys: aa, bb and cc come before it, so it takes position 4 and
    // pushes dd and the rest one further.
    EXPECT_EQ(t->UpdateStrIndex("cd"), 4);
    ASSERT_TRUE(t->AppendBlank());
    t->setFs("WORD", "cd");
    EXPECT_EQ(column(*t, "WORD"), (QStringList{"aa", "bb", "cc", "cd", "dd", "ee", "ff", "zz"}));
}

TEST(SearchKey, UpdateStrIndexFollowsACaseInsensitiveOrder)
{
    QTemporaryDir dir;
    auto t = wordsIndexed(dir, {"apple", "Banana", "cherry"}, 0);
    ASSERT_EQ(column(*t, "WORD"), (QStringList{"apple", "Banana", "cherry"}));
    // By character codes "Bz" would go first; in the index's own order it stands after Banana.
    EXPECT_EQ(t->UpdateStrIndex("Bz"), 3);
    ASSERT_TRUE(t->AppendBlank());
    t->setFs("WORD", "Bz");
    // The earlier insertion counts: apple, Banana, Bz and cherry take 1 to 4.
    EXPECT_EQ(t->UpdateStrIndex("x"), 5);
    ASSERT_TRUE(t->AppendBlank());
    t->setFs("WORD", "x");
    EXPECT_EQ(column(*t, "WORD"), (QStringList{"apple", "Banana", "Bz", "cherry", "x"}));
}

TEST(SearchKey, UpdateStrIndexWithoutIndex)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("X.odf");
    makeTable(path, {{ftString, "WORD", 5}}, 1, nullptr);
    TODFFile t(path, kOdfReadWrite);
    EXPECT_EQ(t.UpdateStrIndex("a"), -1);
}

// Keys placed one by one stand exactly where building the index over the same records puts
// them, case variants included, on 8-bit and Vietnamese UTF-16 indexes that ignore case.
TEST(SearchKey, UpdateStrIndexAgreesWithABuiltIndex)
{
    struct Case {
        std::uint8_t type;
        TIndexOptions options;
    };
    for (const Case c : {Case{ftString, TIndexOptions(0)}, Case{ftWideString, idxo_Advanced}}) {
        SCOPED_TRACE(int(c.type));
        QTemporaryDir dir;
        const QString path = dir.filePath("V.odf");
        const QStringList first{QString::fromUtf8("an"), QString::fromUtf8("Bo"), QString::fromUtf8("cu")};
        // Nearly every word equals an earlier one when case is ignored, so the test turns on where
        // a new key goes among its equals.
        const QStringList added{QString::fromUtf8("AN"), QString::fromUtf8("bo"), QString::fromUtf8("An"),
                                QString::fromUtf8("an"), QString::fromUtf8("CU")};
        makeTable(path, {{c.type, "WORD", 40}}, int(first.size()),
                  [&](TODFFile& t, int r) { t.SetStringValue("WORD", first[r - 1]); });
        TODFFile t(path, kOdfReadWrite);
        ASSERT_EQ(t.IndexOn("WORD", dir.filePath("V.idx"), c.options), 0);
        for (const QString& w : added) {
            // Success is a position from 1 up; -1 would mean that nothing was placed.
            ASSERT_GT(t.UpdateStrIndex(w), 0);
            ASSERT_TRUE(t.AppendBlank());
            t.SetStringValue("WORD", w);
        }
        ASSERT_TRUE(t.Flush());
        QStringList placed;
        for (std::uint32_t p = 1; p <= t.Reccount(); ++p) {
            t.Go(p);
            placed << t.StringValue("WORD");
        }
        // Builds a second index over the same eight records and makes it active, so the same loop
        // now reads the order of a full build.
        ASSERT_EQ(t.IndexOn("WORD", dir.filePath("V2.idx"), c.options), 0);
        QStringList built;
        for (std::uint32_t p = 1; p <= t.Reccount(); ++p) {
            t.Go(p);
            built << t.StringValue("WORD");
        }
        // The lists compare exact spelling, so "AN" and "An" changing places would show even
        // though the index treats them as equal.
        EXPECT_EQ(placed, built);
    }
}
