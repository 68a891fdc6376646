// Relations: the related table follows this table's current record.

#include "search_fixture.h"

#include <climits>

using namespace lumora::database;
using namespace lumora::database::testing;

namespace {

struct Pair {
    QTemporaryDir dir;
    std::unique_ptr<TODFFile> orders, words;
};

// ORDERS (ID long, NAME text) relates to WORDS (ID long, WORD text), indexed on ID.
std::unique_ptr<Pair> makePair()
{
    auto p = std::make_unique<Pair>();
    const std::int32_t ids[] = {INT_MAX, -2, 7, INT_MIN, 40};
    const char* words[] = {"max", "minus two", "seven", "min", "forty"};
    makeTable(p->dir.filePath("WORDS.odf"), {{ftLongInt, "ID"}, {ftString, "WORD", 20}, {ftReal48, "PRICE"}},
              5, [&](TODFFile& t, int r) {
                  t.setFl("ID", ids[r - 1]);
                  t.setFs("WORD", words[r - 1]);
                  t.setFr("PRICE", r * 100.25);
              });
    const std::int32_t wanted[] = {7, INT_MIN, INT_MAX, 8, -2};
    makeTable(p->dir.filePath("ORDERS.odf"), {{ftLongInt, "ID"}, {ftReal48, "PRICE"}, {ftBoolean, "FLAG"}},
              5, [&](TODFFile& t, int r) {
                  t.setFl("ID", wanted[r - 1]);
                  t.setFr("PRICE", r * 100.25 + (r == 2 ? 0.4 : 0.0));
              });
    p->words = std::make_unique<TODFFile>(p->dir.filePath("WORDS.odf"), kOdfReadWrite);
    p->orders = std::make_unique<TODFFile>(p->dir.filePath("ORDERS.odf"), kOdfReadWrite);
    return p;
}

} // namespace

TEST(Relation, RelatedTableFollowsTheCurrentRecord)
{
    auto p = makePair();
    ASSERT_EQ(p->words->IndexOn("ID", p->dir.filePath("WORDS.idx")), 0);
    ASSERT_TRUE(p->orders->SetRelation(p->words.get(), "ID"));
    // The extreme values compare correctly (a wrapping difference would not).
    const QStringList expected = {"seven", "min", "max", "", "minus two"};
    for (std::uint32_t r = 1; r <= 5; ++r) {
        p->orders->Go(r);
        const QString word = p->words->StringValue("WORD");
        if (r == 4) {
            // No record with ID 8: the related table goes to its last position.
            EXPECT_EQ(p->words->RecNo(), 5u);
        } else {
            EXPECT_EQ(word, expected[int(r) - 1]) << "order " << r;
        }
    }
    // Clearing the relation stops the following.
    EXPECT_TRUE(p->orders->SetRelation(nullptr, ""));
    p->words->Go(1);
    p->orders->Go(1);
    EXPECT_EQ(p->words->RecNo(), 1u);
}

TEST(Relation, RealsMatchWithinHalfAThousandth)
{
    auto p = makePair();
    ASSERT_EQ(p->words->IndexOn("PRICE", p->dir.filePath("P.idx")), 0);
    ASSERT_TRUE(p->orders->SetRelation(p->words.get(), "PRICE"));
    p->orders->Go(3); // 300.75 exactly
    EXPECT_EQ(p->words->StringValue("WORD"), "seven");
    p->orders->Go(2); // 200.9: no record within 0.0005 (a difference of 0.4 is not equal)
    EXPECT_EQ(p->words->RecNo(), 5u);
}

TEST(Relation, RefusedRelations)
{
    auto p = makePair();
    EXPECT_FALSE(p->orders->SetRelation(p->words.get(), "FLAG"));  // only one table has it
    EXPECT_FALSE(p->orders->SetRelation(p->words.get(), "NOPE"));
    EXPECT_FALSE(p->orders->SetRelation(p->orders.get(), "ID"));   // a table with itself
}

TEST(Relation, ACycleOfRelationsStops)
{
    auto p = makePair();
    ASSERT_TRUE(p->orders->SetRelation(p->words.get(), "ID"));
    ASSERT_TRUE(p->words->SetRelation(p->orders.get(), "ID"));
    p->orders->Go(2);
    p->words->Go(3);
    SUCCEED(); // returned: no endless recursion
}

// The related table closed before the one that follows it: the relation ends, nothing is read
// from the closed table.
TEST(Relation, ClosingTheRelatedTableEndsTheRelation)
{
    auto p = makePair();
    ASSERT_TRUE(p->orders->SetRelation(p->words.get(), "ID"));
    p->orders->Go(1);
    EXPECT_EQ(p->words->StringValue("WORD"), "seven");
    p->words.reset();
    for (std::uint32_t r = 1; r <= 5; ++r) p->orders->Go(r);
    EXPECT_EQ(p->orders->RecNo(), 5u);
    // Reopened, the table is a new one: it follows only once related again.
    p->words = std::make_unique<TODFFile>(p->dir.filePath("WORDS.odf"), kOdfReadWrite);
    p->words->Go(2);
    p->orders->Go(1);
    EXPECT_EQ(p->words->RecNo(), 2u);
    ASSERT_TRUE(p->orders->SetRelation(p->words.get(), "ID"));
    p->orders->Go(3); // INT_MAX, not met by the search without an index: the last position
    EXPECT_EQ(p->words->RecNo(), 5u);
}
