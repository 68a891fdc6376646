/*
 * Exercises the library in two layers: first the pure functions that choose a name, check a draft
 * and decide where a request is kept, then the functions that append, delete and import records in
 * a real table file inside a temporary folder. An entry either holds its request itself (ReqIdx 0)
 * or gives the number of the record that holds it. The table tests therefore compare the request
 * each record shows with the stored ReqIdx, because deleting or importing must keep both in
 * agreement. Record numbers start at 1, so 0 is free to mean "none".
 */
#include "lessons/exams/qa_library_page.h"

#include "database/odf_file.h"
#include "database/table_component.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {

TEST(QALibraryNames, NextNameCountsUpTheTrailingNumber)
{
    // The trailing digits keep their width: "AB09" gives "AB10" and "00000000" gives "00000001".
    // The last case has twenty nines, more than a 64-bit integer holds, so the count cannot go
    // through a machine integer.
    const std::pair<const char*, const char*> cases[] = {
        {"00000000", "00000001"}, {"Q12", "Q13"}, {"AB09", "AB10"}, {"99999999", "100000000"},
        {"9", ""},  // the first character is never part of the number
        {"", ""},   {"Bài", ""}, {"Bài 7", "Bài 8"}, {"X99999999999999999999", "X100000000000000000000"},
    };
    for (const auto& [last, next] : cases)
        EXPECT_EQ(QANextName(QString::fromUtf8(last)), QString::fromUtf8(next)) << last;
}

TEST(QALibraryEntryCheck, FirstFailureInOrderIsTold)
{
    // The number is the marked answer counted from 1, so 1 marks "a". 0 means no mark, and 3 with
    // two answers lies past the end.
    const TQAQuestion good{"Q", 1, {"a", "b"}};
    const struct {
        const char* name;
        TQAEntryDraft draft;
        // An empty message means the draft passes. The failing drafts break several rules at once
        // where the order matters, so the expected message shows which check comes first.
        QString message;
    } cases[] = {
        {"all there", {"E1", true, {good}}, QString()},
        {"blank name before everything", {"  ", false, {{"", 0, {""}}}}, kQALibNoName},
        {"no request before the questions", {"E1", false, {{"", 0, {""}}}}, kQALibNoRequest},
        {"empty question", {"E1", true, {good, {" ", 1, {"a"}}}}, kQALibEmptyQuestion},
        {"empty answer before the mark", {"E1", true, {{"Q", 0, {"a", ""}}}}, kQALibEmptyAnswer},
        {"no answer marked", {"E1", true, {{"Q", 0, {"a", "b"}}}}, kQALibNoCorrect},
        {"mark beyond the answers", {"E1", true, {{"Q", 3, {"a", "b"}}}}, kQALibNoCorrect},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckQAEntry(c.draft), c.message) << c.name;
}

TEST(QALibraryRequests, AnEditedRequestIsNeverDropped)
{
    const struct {
        const char* name;
        // An index of 0 is an entry not stored yet; a request of 0 means no record to borrow from.
        // The result {3, false} borrows record 3, {0, true} stores the request with the entry
        // itself.
        std::uint32_t index, request;
        bool reuse, edited;
        TQARequestChoice choice;
    } cases[] = {
        {"switch off: own request", 0, 3, false, false, {0, true}},
        {"nothing stored yet", 0, 0, true, false, {0, true}},
        {"new entry reuses record 3", 0, 3, true, false, {3, false}},
        {"stored entry reuses record 3", 5, 3, true, false, {3, false}},
        {"own request shown, never a pointer at itself", 3, 3, true, false, {0, true}},
        {"shared request edited: stored as its own", 5, 3, true, true, {0, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QASaveRequest(c.index, c.request, c.reuse, c.edited), c.choice) << c.name;
}

class QALibraryTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("lib.odf"));
        ASSERT_TRUE(CreateQALibraryTable(file));
        ASSERT_TRUE(OpenQALibrary(table, file));
    }
    // Appends an entry with its own request (request given) or reusing record reqIdx.
    void add(const char* name, std::int32_t reqIdx, const char* request = "")
    {
        TQALibraryEntry e;
        e.Name = QString::fromLatin1(name);
        e.ReqIdx = reqIdx;
        e.Request = QByteArray(request);
        e.Content = QStringLiteral("Q\\1\\\r\na\\");
        // A failing ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(WriteQALibraryEntry(&table, e), 0u);
    }
    // The name and the request each record shows, in record order.
    std::vector<std::pair<QString, QByteArray>> shown()
    {
        std::vector<std::pair<QString, QByteArray>> rows;
        // The request is read through ReadQARequest, so a borrowing record shows the text of its
        // holder.
        for (std::uint32_t r = 1; r <= table.ODF()->Reccount(); ++r)
            rows.emplace_back(ReadQALibraryEntry(&table, r)->Name, ReadQARequest(&table, r));
        return rows;
    }
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed before the folder with its file is removed.
    database::TODFObj table;
};

using Rows = std::vector<std::pair<QString, QByteArray>>;

TEST_F(QALibraryTable, DeletingKeepsEveryOtherEntrysRequest)
{
    // E1 and E4 hold requests; E2 and E3 borrow from record 1, E5 and E6 from record 4.
    add("E1", 0, "R1");
    add("E2", 1);
    add("E3", 1);
    add("E4", 0, "R4");
    add("E5", 4);
    add("E6", 4);
    const struct {
        std::uint32_t deleted;
        // The steps build on each other, and each number counts in the table as the step before
        // left it. Steps one to three delete a holder (E1, E2, E4), so the request has to pass to
        // a borrower and the later references have to follow the shifted records. Step four
        // deletes E6, which only borrows.
        Rows after;
    } steps[] = {
        {1, {{"E2", "R1"}, {"E3", "R1"}, {"E4", "R4"}, {"E5", "R4"}, {"E6", "R4"}}},
        {1, {{"E3", "R1"}, {"E4", "R4"}, {"E5", "R4"}, {"E6", "R4"}}},
        {2, {{"E3", "R1"}, {"E5", "R4"}, {"E6", "R4"}}},
        {3, {{"E3", "R1"}, {"E5", "R4"}}},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(DeleteQALibraryEntry(&table, s.deleted));
        EXPECT_EQ(shown(), s.after) << "after deleting " << s.deleted;
    }
    EXPECT_FALSE(DeleteQALibraryEntry(&table, 3));
    EXPECT_EQ(table.ODF()->Reccount(), 2u);
}

// The right answer is the first, second and third in turn, so a question stored under the wrong
// record shows up by its mark.
const QString kThree = QStringLiteral("[Q] One?\n[X] a\n[ ] b\n[ ] c\n"
                                      "[Q] Two?\n[ ] a\n[X] b\n[ ] c\n"
                                      "[Q] Three?\n[ ] a\n[ ] b\n[X] c\n");

TEST_F(QALibraryTable, ImportIntoANewLibraryStoresTheRequestOnScreenOnce)
{
    // Goes in as the last name used and comes out as the last name given.
    QString last = kQAFirstLastName;
    ASSERT_EQ(ImportQALibraryText(&table, kThree, 0, "RQ", last), 3u);
    EXPECT_EQ(shown(), (Rows{{"00000001", "RQ"}, {"00000002", "RQ"}, {"00000003", "RQ"}}));
    EXPECT_EQ(ReadQALibraryEntry(&table, 1)->ReqIdx, 0);
    EXPECT_EQ(ReadQALibraryEntry(&table, 3)->ReqIdx, 1);
    EXPECT_EQ(ParseQAContent(ReadQALibraryEntry(&table, 2)->Content),
              (std::vector<TQAQuestion>{{"Two?", 2, {"a", "b", "c"}}}));
    EXPECT_EQ(last, QStringLiteral("00000003"));

    // A later import naming record 2 (which shares record 1's request) points at the holder.
    ASSERT_EQ(ImportQALibraryText(&table, kThree, 2, "ignored", last), 3u);
    // Record 2 was named, but 1 is stored: a reference leads straight to a holder, never to
    // another borrower.
    EXPECT_EQ(ReadQALibraryEntry(&table, 4)->ReqIdx, 1);
    EXPECT_EQ(ReadQARequest(&table, 6), QByteArray("RQ"));
    EXPECT_EQ(last, QStringLiteral("00000006"));
}

TEST_F(QALibraryTable, ImportWithoutRequestOrWithAFaultAppendsNothing)
{
    QString last = kQAFirstLastName;
    TImportFault fault;
    EXPECT_EQ(ImportQALibraryText(&table, kThree, 0, {}, last, &fault), 0u);
    EXPECT_EQ(fault.Message, kQALibNoRequest);
    // No answer is marked here, so the import stops with a fault, and neither the table nor the
    // last name moves.
    EXPECT_EQ(ImportQALibraryText(&table, QStringLiteral("[Q] One?\n[ ] a\n[ ] b\n[ ] c\n"), 0, "RQ", last, &fault), 0u);
    EXPECT_EQ(fault.Message, kImportNoCorrectAnswer);
    EXPECT_EQ(table.ODF()->Reccount(), 0u);
    EXPECT_EQ(last, kQAFirstLastName);
}

} // namespace
} // namespace lumora::lessons
