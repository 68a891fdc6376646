/*
 * Checks the question text, the exam design file and the library table against bytes laid out by
 * hand and against each other's output. The text comes first because the other two store it: a
 * design item and a library entry both hold the string that MakeQAContent builds and
 * ParseQAContent reads. Hand-laid input shows that the readers follow the stored layout, and round
 * trips show that the writers agree with them. Further tests feed damaged, foreign or oversized
 * input and expect a refusal that leaves the caller's objects and the earlier file as they were.
 */
#include "lessons/exams/qa_formats.h"

#include "lessons/exams/qa_fixtures.h"
#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include "base/core/bytes.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "base/core/path_alias.h"
#include "services/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora::lessons {
namespace {


using lessons::test::HandItem;
using lessons::test::handDesign;
using lessons::test::kOneQuestion;

// Lets a test write a stored line break as "|", so crlf("a|b") is a, CR, LF, b. A text passed
// through here therefore cannot hold a real "|". The bytes are read as UTF-8 because some
// questions are Vietnamese.
QString crlf(const char* s)
{
    return QString::fromUtf8(s).replace(QStringLiteral("|"), QStringLiteral("\r\n"));
}

// ---- content text ----

struct ContentCase {
    // Printed with a failed check, since all the cases share one loop.
    const char* name;
    QString text;
    // What the parser must return, each as question text, number of the right answer counted from
    // 1, and answers. An empty list means that the text holds no complete question.
    std::vector<TQAQuestion> questions;
};

// A question is stored as text, backslash, number, backslash, answers, backslash. The two forms
// differ only in whether a CR LF stands between the second backslash and the first answer, and
// both must give the same question.
TEST(QAContentText, ReadsBothFormsOfTheAnswersField)
{
    // The backslash after the number decides whether a question exists: "A\3\" gives question A
    // with number 3 and no answers, while "A\3" gives nothing. A number that cannot be read
    // becomes 0, which names no answer, and the question is kept.
    const ContentCase cases[] = {
        {"writer's form, second answer right", crlf("Q\\2\\|x|y\\"), {{"Q", 2, {"x", "y"}}}},
        {"import's form", crlf("Q\\2\\x|y\\"), {{"Q", 2, {"x", "y"}}}},
        {"two questions, CR LF between", crlf("A\\1\\|a|b\\|B\\0\\|c\\"), {{"A", 1, {"a", "b"}}, {"B", 0, {"c"}}}},
        {"ends after the number field", crlf("A\\3\\"), {{"A", 3, {}}}},
        {"ends inside the number field", crlf("A\\3"), {}},
        {"text after the last backslash ignored", crlf("A\\1\\|a\\|rest"), {{"A", 1, {"a"}}}},
        {"number that is no number", crlf("A\\x\\|a\\"), {{"A", 0, {"a"}}}},
        {"line breaks trimmed at the ends only", crlf("|A|B|\\1\\|a||\\"), {{crlf("A|B"), 1, {"a"}}}},
        {"lone LF and CR end answers too", QStringLiteral("A\\1\\\na\rb\\"), {{"A", 1, {"a", "b"}}}},
        {"empty answer lines kept inside", crlf("A\\1\\|a||b\\"), {{"A", 1, {"a", "", "b"}}}},
        {"empty text", QString(), {}},
    };
    for (const ContentCase& c : cases) {
        EXPECT_EQ(ParseQAContent(c.text), c.questions) << c.name;
        // The count must agree with the parser on broken text too, because the readers of designs
        // and libraries report it in place of the stored count.
        EXPECT_EQ(CountQAContent(c.text), int(c.questions.size())) << c.name;
    }
}

// Pins the exact text written, then shows that typed text containing the format's own separators
// still reads back as the same number of questions and answers.
TEST(QAContentText, WriterFormIsExactAndFieldsCannotBeForged)
{
    const TQAQuestion q{"Chọn từ đúng", 3, {"a", "b", "c", "d"}};
    // The default form puts a CR LF after the number field; passing false leaves it out, which
    // gives the import's form.
    EXPECT_EQ(QAQuestionToContent(q), crlf("Chọn từ đúng\\3\\|a|b|c|d\\"));
    EXPECT_EQ(QAQuestionToContent(q, false), crlf("Chọn từ đúng\\3\\a|b|c|d\\"));
    // Questions are joined by one CR LF, with none after the last.
    EXPECT_EQ(MakeQAContent({q, q}), QAQuestionToContent(q) + crlf("|") + QAQuestionToContent(q));

    // A backslash would end a field early and a line break would split an answer, so that the
    // stored number named another answer: what is read back must be what was meant.
    const TQAQuestion typed{crlf("1\\2 là|gì?"), 2, {"a\\b", crlf("hai|dòng"), QStringLiteral("x\ry\nz")}};
    // Tells whether writing would have to change the question. Here the backslashes and the line
    // breaks inside answers force a change; q has neither.
    EXPECT_TRUE(QAQuestionNeedsFitting(typed));
    EXPECT_FALSE(QAQuestionNeedsFitting(q));
    const std::vector<TQAQuestion> back = ParseQAContent(MakeQAContent({typed, q}));
    ASSERT_EQ(back.size(), 2u);
    // Backslashes become slashes everywhere. A line break may stay in the question text, which
    // ends only at a backslash, but in an answer it turns into a single space, and a CR LF pair
    // gives one space, not two. The right answer is still number 2.
    EXPECT_EQ(back[0], (TQAQuestion{crlf("1/2 là|gì?"), 2, {"a/b", "hai dòng", "x y z"}}));
    EXPECT_EQ(back[1], q);

    // A long run of questions must come back complete and in order, so an error at the joins would
    // show up here.
    std::vector<TQAQuestion> many(200, q);
    EXPECT_EQ(ParseQAContent(MakeQAContent(many)), many);
}

// ---- exam design ----

TEST(QADesignFile, ReadsDesignsLaidOutByHand)
{
    // Both are filled by the parser: the items as owned pointers, the header as a value.
    TQADesignItems items;
    TQADesignHeader header;
    // The first item has content and no passage, the second a passage and no content, so each size
    // field is read once as zero or near zero and once with data. The request lies between the
    // header and the first item; if its size were not skipped, each item would be read from the
    // wrong place.
    ASSERT_TRUE(ParseExamDesign(handDesign({{"00000001", kOneQuestion, {}, 1},
                                            {"abcdefghijkl", {}, QByteArray("\x78\x9c\x01\x02", 4), 0}},
                                           QByteArray("REQ"), 1),
                                items, header));
    EXPECT_EQ(header.Title(), QStringLiteral("Đề 1"));
    EXPECT_EQ(header.qatTime, 45);
    EXPECT_EQ(header.qatCount, 2);
    EXPECT_EQ(header.qaHasPassages, 1);
    EXPECT_EQ(header.qatRequest, QByteArray("REQ"));
    EXPECT_EQ(header.qaRequestSize, 3);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->FName, QStringLiteral("00000001"));
    // The stored content ends in a NUL unit that its size counts, and the text read back must not
    // include it.
    EXPECT_EQ(items[0]->FContent, crlf("Q\\1\\|a\\"));
    EXPECT_EQ(items[0]->FQACount, 1);
    EXPECT_FALSE(items[0]->HasPassage());
    // A name filling its 12 bytes without a NUL is read to 11 characters; empty content.
    EXPECT_EQ(items[1]->FName, QStringLiteral("abcdefghijk"));
    EXPECT_TRUE(items[1]->FContent.isEmpty());
    EXPECT_EQ(items[1]->FPassage, QByteArray("\x78\x9c\x01\x02", 4));
    EXPECT_EQ(items[1]->FPassageSize(), 4u);
}

// A design without items or request is the bare header: 4 + 2 + 162 + 2 + 2 + 1 + 2 + 8 = 183
// bytes, where 162 is the title's 81 units. The reader must accept a file that ends exactly there.
TEST(QADesignFile, TheWritersEmptyDesignIsReadable)
{
    TQADesignItems none;
    TQADesignHeader header;
    header.SetTitle(u"Trống");
    // The result is empty when the design cannot be written, so it is tested before it is used.
    const std::optional<QByteArray> bytes = ExamDesignBytes(none, header);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 183);
    TQADesignItems items;
    TQADesignHeader back;
    EXPECT_TRUE(ParseExamDesign(*bytes, items, back));
    EXPECT_EQ(back.Title(), QStringLiteral("Trống"));
    EXPECT_TRUE(items.empty());
}

// Compares the writer with the hand-laid bytes instead of with the reader, because a mistake made
// alike in both would pass a round trip.
TEST(QADesignFile, WriterLaysOutTheBytesOfTheLayout)
{
    TQADesignItems items;
    auto first = std::make_unique<TQADesignItem>();
    first->FName = QStringLiteral("00000001");
    first->FContent = crlf("Q\\1\\|a\\");
    first->FQACount = 1;
    items.push_back(std::move(first));
    auto second = std::make_unique<TQADesignItem>();
    second->FName = QStringLiteral("abcdefghijklmn"); // cut to 11
    second->FPassage = QByteArray("\x78\x9c\x01\x02", 4);
    items.push_back(std::move(second));
    TQADesignHeader header;
    header.SetTitle(u"Đề 1");
    header.qatTime = 45;
    // Goes through the setter, which refuses a request that does not fit the 16-bit size field.
    ASSERT_TRUE(header.SetRequest(QByteArray("REQ")));
    header.qaHasPassages = 0; // the writer works it out
    const std::optional<QByteArray> bytes = ExamDesignBytes(items, header);
    ASSERT_TRUE(bytes);
    // The hand-laid design carries filler in the two 32-bit fields after the request size. They
    // begin at 4 + 2 + 162 + 2 + 2 + 1 + 2 = 175, hence the offset used below. The name is given
    // here with 11 letters, which leaves the twelfth byte for the NUL.
    QByteArray expected = handDesign({{"00000001", kOneQuestion, {}, 1},
                                      {"abcdefghijk", {}, QByteArray("\x78\x9c\x01\x02", 4), 0}},
                                     QByteArray("REQ"), 1);
    // The 8 meaningless bytes are written 0.
    expected.replace(175, 8, QByteArray(8, '\0'));
    EXPECT_EQ(*bytes, expected);
    // The writer puts the passage flag and the item count it worked out back into the caller's
    // header, which therefore changes when a design is saved.
    EXPECT_EQ(header.qaHasPassages, 1);
    EXPECT_EQ(header.qatCount, 2);
}

// Every case breaks one declared size, count or identifier. Besides refusing, the parser must
// leave the caller's list and header alone, so a failed load cannot wipe a design already open.
TEST(QADesignFile, RefusesDesignsThatDoNotHoldWhatTheyDeclare)
{
    // The passage makes the item end in data, so dropping the last byte of the file cuts the
    // passage and not the content.
    const HandItem item{"a", kOneQuestion, QByteArray("PP"), 1};
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray good = handDesign({item});
    // An honest content size here is (8 + 1) * 2 = 18 bytes. Adding 1000 points past the end, and
    // adding -20 gives -2, stored as 0xFFFFFFFE, where adding it to an offset in 32 bits would
    // wrap round. The last case declares 1 + 65534 = 65535 items, the most a 16-bit count can
    // hold.
    const Case cases[] = {
        {"shorter than a header", good.left(182)},
        {"wrong identifier", handDesign({item}, {}, 0, 0, 0, 0x0EAD2009)},
        {"wrong header size", handDesign({item}, {}, 0, 0, 0, 0x0EAD2008, 184)},
        {"request size past the end", handDesign({item}, QByteArray("R"), 0, 5000)},
        {"content size past the end", handDesign({{"a", kOneQuestion, {}, 1, 1000}})},
        {"content size near 4 GB", handDesign({{"a", kOneQuestion, {}, 1, -20}})},
        {"passage cut short", good.left(good.size() - 1)},
        {"more items than present", handDesign({item}, {}, 0, 0, 1)},
        {"65535 items declared", handDesign({item}, {}, 0, 0, 65534)},
    };
    for (const Case& c : cases) {
        TQADesignItems items;
        // One item and a time of 7 stand for a design already loaded; both must still be there
        // after the refusal.
        items.push_back(std::make_unique<TQADesignItem>());
        TQADesignHeader header;
        header.qatTime = 7;
        EXPECT_FALSE(ParseExamDesign(c.bytes, items, header)) << c.name;
        EXPECT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(header.qatTime, 7) << c.name;
    }
}

TEST(QADesignFile, CountsTheQuestionsTheContentHolds)
{
    // Two questions stored with a count of 5.
    std::vector<unsigned> two = kOneQuestion;
    // Joins the two questions with CR LF, as the writer does.
    two.insert(two.end(), {13, 10});
    two.insert(two.end(), kOneQuestion.begin(), kOneQuestion.end());
    TQADesignItems items;
    TQADesignHeader header;
    ASSERT_TRUE(ParseExamDesign(handDesign({{"a", two, {}, 5}}), items, header));
    // The count from the content wins over the stored 5, so later code cannot ask for questions
    // that are not there.
    EXPECT_EQ(items[0]->FQACount, 2);
}

// Altered bytes may still form a readable design, so acceptance is no failure. What is checked
// then is that the header agrees with what was really read.
TEST(QADesignFile, CorruptedDesignsNeverCrashTheReader)
{
    // Has a request, two contents and a passage, so that changes can hit every kind of size field.
    const QByteArray good = handDesign({{"00000001", kOneQuestion, {}, 1},
                                        {"b", kOneQuestion, QByteArray(40, 'p'), 1}},
                                       QByteArray(30, 'r'), 1);
    const int rounds = lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        TQADesignItems items;
        TQADesignHeader header;
        if (ParseExamDesign(bytes, items, header)) {
            EXPECT_EQ(items.size(), header.qatCount);
            EXPECT_EQ(header.qatRequest.size(), header.qaRequestSize);
        }
    });
    // Shows that every round was run, and not that the loop ended early.
    EXPECT_EQ(rounds, 3000);
}

// Gives each test its own temporary folder, which is deleted with its files when the fixture goes.
class QADesignFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Returns nothing because the ASSERT macros need a void function. A failed one leaves only
    // this helper; the test is marked as failed but goes on.
    static void writeBytes(const QString& p, const QByteArray& b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), b.size());
    }
    // Gives empty bytes when the file cannot be opened, so a missing file looks the same as an
    // empty one.
    static QByteArray readBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A design of one question with two answers, the first right. The list owns its items through
    // unique pointers, so it is moved about and not copied.
    static TQADesignItems oneItem(const QByteArray& passage = {})
    {
        TQADesignItems items;
        auto item = std::make_unique<TQADesignItem>();
        item->FName = QStringLiteral("00000001");
        item->FContent = crlf("Q\\1\\|a|b\\");
        item->FQACount = 1;
        item->FPassage = passage;
        items.push_back(std::move(item));
        return items;
    }
    QTemporaryDir dir;
};

// The result has three values: 1 for a design with passages, 0 for one without, and -1 for a file
// that is missing, too short or no design. Code that tests it as a plain boolean would take -1 for
// yes.
TEST_F(QADesignFiles, CheckHeaderTellsDesignsWithPassages)
{
    writeBytes(path("none.qaf"), handDesign({{"a", kOneQuestion, {}, 1}}));
    writeBytes(path("second.qaf"), handDesign({{"a", kOneQuestion, {}, 1}, {"b", {}, QByteArray("P"), 0}}, {}, 1));
    writeBytes(path("empty.qaf"), handDesign({}));
    writeBytes(path("short.qaf"), handDesign({}).left(100));
    writeBytes(path("foreign.qaf"), handDesign({}, {}, 0, 0, 0, 0x12345678));
    const std::pair<const char*, int> cases[] = {{"none.qaf", 0},  {"second.qaf", 1}, {"empty.qaf", 0},
                                                 {"short.qaf", -1}, {"foreign.qaf", -1}, {"missing.qaf", -1}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(CheckExamDesignHeader(path(name)), expected) << name;
}

TEST_F(QADesignFiles, RoundTripThroughTheFile)
{
    TQADesignItems items = oneItem(QByteArray(300, 'z'));
    TQADesignHeader header;
    // The title field has 81 units and one is kept for the NUL, so of 100 letters 80 come back.
    header.SetTitle(QString(100, u'T'));
    header.qatTime = 15;
    ASSERT_TRUE(WriteExamDesignFile(items, header, path("d.qaf")));
    TQADesignItems back;
    TQADesignHeader h;
    ASSERT_TRUE(ReadExamDesignFile(back, h, path("d.qaf")));
    EXPECT_EQ(h.Title(), QString(80, u'T'));
    EXPECT_EQ(h.qatTime, 15);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->FContent, items[0]->FContent);
    EXPECT_EQ(back[0]->FPassage, QByteArray(300, 'z'));
    EXPECT_EQ(CheckExamDesignHeader(path("d.qaf")), 1);
}

TEST_F(QADesignFiles, FailedSaveLeavesThePreviousDesign)
{
    const QByteArray old = handDesign({{"old", kOneQuestion, {}, 1}});
    writeBytes(path("d.qaf"), old);
    // With 4000 bytes of passage the design is far larger than the 1000 given to the helper below,
    // so the save has to fail part of the way.
    TQADesignItems items = oneItem(QByteArray(4000, 'z'));
    TQADesignHeader header;
    lumora::test::ExpectFullDiskKeepsTheOldFile(path("d.qaf"), 1000, [&] {
        return WriteExamDesignFile(items, header, path("d.qaf"));
    });

    // A request too large for its 16-bit size is refused, not cut.
    TQADesignHeader large;
    EXPECT_FALSE(large.SetRequest(QByteArray(70000, 'r')));
    // Sets the field directly, past the setter's check, so the writer must test the size itself.
    // Cut to 16 bits, 70000 would be stored as 4464 and the rest of the request would be read as
    // items.
    large.qatRequest = QByteArray(70000, 'r');
    EXPECT_FALSE(WriteExamDesignFile(items, large, path("d.qaf")));
    EXPECT_EQ(readBytes(path("d.qaf")), old);
}

// Saving over a file that is not a design succeeds, but the old bytes move to the same name with
// ".bad" added, so nothing the learner wrote is lost.
TEST_F(QADesignFiles, AFileThatIsNoDesignIsSetAsideNotReplaced)
{
    writeBytes(path("d.qaf"), "the learner's notes");
    TQADesignItems items = oneItem();
    TQADesignHeader header;
    ASSERT_TRUE(WriteExamDesignFile(items, header, path("d.qaf")));
    EXPECT_EQ(readBytes(path("d.qaf.bad")), QByteArray("the learner's notes"));
    EXPECT_EQ(CheckExamDesignHeader(path("d.qaf")), 0);
}

// ---- library table ----

class QALibrary : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static void writeFile(const QString& p, const QByteArray& b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), b.size());
    }
    QTemporaryDir dir;
};

// Looks at the new table through the plain table file class, not through the library functions, so
// the field order, types and name length are seen as stored.
TEST_F(QALibrary, NewLibraryHasTheSixFieldsInOrder)
{
    ASSERT_TRUE(CreateQALibraryTable(path("lib.odf")));
    EXPECT_TRUE(CheckQALibraryFile(path("lib.odf")));
    const database::TODFFile t(path("lib.odf"), database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    // The numbers are the stored field types, the same ones the hand-laid library uses: 0 for the
    // text, 5 for the reference, 9 for the three memos and 3 for the count.
    const std::pair<const char*, int> fields[] = {{"Name", 0},    {"ReqIdx", 5},  {"Request", 9},
                                                  {"Content", 9}, {"Passage", 9}, {"QACount", 3}};
    ASSERT_EQ(t.FieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.FieldNames(i), QString::fromLatin1(fields[i].first));
        EXPECT_EQ(t.Fields(i)->FieldType(), fields[i].second);
    }
    EXPECT_EQ(t.GetStructOfName(kQANameField)->FieldLength(), 11);
}

TEST_F(QALibrary, CheckRefusesWhatIsNoLibrary)
{
    // Matches a library in names and order, with only the type of the last field different, so a
    // check of the names alone would let it through. The structure is handed over to the table
    // file, which is closed at the end of its block before the check opens it.
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftString, kQANameField, 11);
    s->Add(database::ftLongInt, kQAReqIdxField, 4);
    s->Add(database::ftMemo, kQARequestField, 10);
    s->Add(database::ftMemo, kQAContentField, 10);
    s->Add(database::ftMemo, kQAPassageField, 10);
    s->Add(database::ftLongInt, kQACountField, 4); // wrong type
    s->UpdatePosition();
    { database::TODFFile t(path("wrong.odf"), std::move(s)); }
    QFile junk(path("junk.odf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no table at all");
    // Closing writes out the buffered text; without it the check might find an empty file.
    junk.close();
    EXPECT_FALSE(CheckQALibraryFile(path("wrong.odf")));
    EXPECT_FALSE(CheckQALibraryFile(path("junk.odf")));
    EXPECT_FALSE(CheckQALibraryFile(path("missing.odf")));
    database::TODFObj table;
    EXPECT_FALSE(OpenQALibrary(table, path("wrong.odf")));
    // A refused open must leave the table closed, since callers go on to read through it when it
    // is active.
    EXPECT_FALSE(table.Active());
}

TEST_F(QALibrary, CreatingOverAnExistingFileSetsItAside)
{
    QFile old(path("lib.odf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the learner's old library");
    old.close();
    // Receives the path of the file set aside, so that the caller can tell the learner where it
    // went.
    QString aside;
    ASSERT_TRUE(CreateQALibraryTable(path("lib.odf"), &aside));
    EXPECT_EQ(aside, path("lib.odf.bad"));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the learner's old library"));
    EXPECT_TRUE(CheckQALibraryFile(path("lib.odf")));
}

// Three entries cover the ways a request is found: stored in the entry itself, taken from another
// record, and referred to in a record that does not exist.
TEST_F(QALibrary, EntriesRoundTripWithTheirRequestsAndPassages)
{
    ASSERT_TRUE(CreateQALibraryTable(path("lib.odf")));
    database::TODFObj table;
    ASSERT_TRUE(OpenQALibrary(table, path("lib.odf")));
    const QString content = MakeQAContent({{"Q1", 1, {"a", "b", "c", "d"}}, {"Q2", 2, {"a", "b", "c", "d"}}});
    // The name is one character too long for its field of 11 and comes back as "00000000123". Both
    // counts are given as 0, yet 2 is read back, because the writer counts the questions in the
    // content.
    TQALibraryEntry own{QStringLiteral("000000001234"), 0, QByteArray("own request"), content,
                        QByteArray("passage block"), 0, 0};
    // The writer returns the number of the new record, counted from 1, which leaves 0 free to mean
    // failure.
    ASSERT_EQ(WriteQALibraryEntry(&table, own), 1u);
    // Because it refers to record 1, its own request is dropped on writing, and ReadQARequest
    // later follows the reference to "own request".
    TQALibraryEntry reuse{QStringLiteral("00000002"), 1, QByteArray("not stored"), content, {}, 0, 0};
    ASSERT_EQ(WriteQALibraryEntry(&table, reuse), 2u);
    TQALibraryEntry dangling{QStringLiteral("00000003"), 9, {}, QString(), {}, 0, 0};
    ASSERT_EQ(WriteQALibraryEntry(&table, dangling), 3u);

    // Closes and reopens the table, so what is read next comes from the files and not from the
    // open table's state.
    table.SetActive(false);
    ASSERT_TRUE(OpenQALibrary(table, path("lib.odf"), true));
    const std::optional<TQALibraryEntry> first = ReadQALibraryEntry(&table, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, QStringLiteral("00000000123"));
    EXPECT_EQ(first->Request, QByteArray("own request"));
    EXPECT_EQ(first->Content, content);
    EXPECT_EQ(first->Passage, QByteArray("passage block"));
    EXPECT_EQ(first->QACount, 2);
    EXPECT_EQ(first->StoredQACount, 2);
    const std::optional<TQALibraryEntry> second = ReadQALibraryEntry(&table, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ReqIdx, 1);
    EXPECT_TRUE(second->Request.isEmpty());
    EXPECT_TRUE(second->Passage.isEmpty());
    EXPECT_EQ(ReadQARequest(&table, 2), QByteArray("own request"));
    // A reference to no record falls back on the entry's own request.
    EXPECT_EQ(QARequestRecord(&table, 3), 3u);
    EXPECT_EQ(QARequestRecord(&table, 4), 0u);
    // Valid records are 1 to 3 here, so the numbers on either side give no entry.
    EXPECT_FALSE(ReadQALibraryEntry(&table, 0));
    EXPECT_FALSE(ReadQALibraryEntry(&table, 4));
    // A read-only library takes no writes.
    EXPECT_EQ(WriteQALibraryEntry(&table, own), 0u);
}

TEST_F(QALibrary, ImportAppendsManyEntriesBehindTheOldOnes)
{
    ASSERT_TRUE(CreateQALibraryTable(path("lib.odf")));
    database::TODFObj table;
    ASSERT_TRUE(OpenQALibrary(table, path("lib.odf")));
    const QString one = MakeQAContent({{"Q", 1, {"a", "b", "c", "d"}}});
    ASSERT_EQ(WriteQALibraryEntry(&table, {QStringLiteral("00000001"), 0, QByteArray("R"), one, {}, 0, 0}), 1u);
    std::vector<TQALibraryEntry> rows;
    // Each name ends in the record number the entry should get, which lets the loop further down
    // check the order. All three share the request of record 1.
    for (int i = 2; i <= 4; ++i)
        rows.push_back({QStringLiteral("0000000%1").arg(i), 1, {}, one, {}, 0, 0});
    // Returns how many entries were appended, unlike the single writer, which returns a record
    // number.
    ASSERT_EQ(AppendQALibraryEntries(&table, rows), 3u);
    table.SetActive(false);
    ASSERT_TRUE(OpenQALibrary(table, path("lib.odf"), true));
    ASSERT_EQ(table.ODF()->Reccount(), 4u);
    for (std::uint32_t r = 1; r <= 4; ++r) {
        const std::optional<TQALibraryEntry> e = ReadQALibraryEntry(&table, r);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Name, QStringLiteral("0000000%1").arg(r));
        EXPECT_EQ(e->Content, one);
        EXPECT_EQ(ReadQARequest(&table, r), QByteArray("R"));
    }
}

TEST_F(QALibrary, CountIsReadFromTheContent)
{
    ASSERT_TRUE(CreateQALibraryTable(path("lib.odf")));
    database::TODFObj table;
    ASSERT_TRUE(OpenQALibrary(table, path("lib.odf")));
    const QString content = MakeQAContent({{"Q1", 1, {"a", "b"}}, {"Q2", 2, {"a", "b"}}, {"Q3", 1, {"a", "b"}}});
    ASSERT_EQ(WriteQALibraryEntry(&table, {QStringLiteral("x"), 0, {}, content, {}, 0, 0}), 1u);
    // Another writer left a count that disagrees with the content.
    table.ODF()->Go(1);
    // Changes the count field alone, past the library's writer, which would have stored 3.
    table.ODF()->setFw(kQACountField, 7);
    ASSERT_TRUE(table.ODF()->Flush());
    const std::optional<TQALibraryEntry> e = ReadQALibraryEntry(&table, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StoredQACount, 7);
    EXPECT_EQ(e->QACount, 3);
}

TEST_F(QALibrary, ReadsALibraryLaidOutByHand)
{
    writeFile(path("hand.odf"), lessons::test::handLibrary());
    // The memo file stands beside the table under the same base name, with the extension ".odm".
    // Its 46 bytes of text and three 32-bit numbers make 58, where "RQ" starts; blocks of 14, 36
    // and 26 bytes then put the others at 72, 108 and 134, as the table's records say.
    writeFile(path("hand.odm"), lessons::test::handLibraryMemo());
    ASSERT_TRUE(CheckQALibraryFile(path("hand.odf")));
    database::TODFObj table;
    ASSERT_TRUE(OpenQALibrary(table, path("hand.odf"), true));
    const std::optional<TQALibraryEntry> first = ReadQALibraryEntry(&table, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name, QStringLiteral("00000001"));
    EXPECT_EQ(first->ReqIdx, 0);
    EXPECT_EQ(first->Request, QByteArray("RQ"));
    EXPECT_EQ(ParseQAContent(first->Content), (std::vector<TQAQuestion>{{"Q", 2, {"x", "y"}}}));
    EXPECT_TRUE(first->Passage.isEmpty());
    EXPECT_EQ(first->QACount, 1);
    const std::optional<TQALibraryEntry> second = ReadQALibraryEntry(&table, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ReqIdx, 1);
    EXPECT_EQ(ReadQARequest(&table, 2), QByteArray("RQ"));
    EXPECT_EQ(second->Passage, QByteArray("PS"));
    // The stored count says 5; the content holds one question.
    EXPECT_EQ(second->StoredQACount, 5);
    EXPECT_EQ(second->QACount, 1);

    // A design item takes the passage of the table's current record, or none.
    TQADesignItem item;
    // An old passage is put in first, so that a read which merely skips an empty field would be
    // noticed.
    item.FPassage = QByteArray("old");
    table.ODF()->Go(2);
    item.ReadPassageFrom(&table, kQAPassageField);
    EXPECT_EQ(item.FPassage, QByteArray("PS"));
    table.ODF()->Go(1);
    item.ReadPassageFrom(&table, kQAPassageField);
    EXPECT_FALSE(item.HasPassage());
    item.FPassage = QByteArray("old");
    // With no table the item still ends up without a passage, not with the one it had.
    item.ReadPassageFrom(nullptr, kQAPassageField);
    EXPECT_FALSE(item.HasPassage());
}

TEST_F(QALibrary, CorruptedLibrariesNeverCrashTheReader)
{
    const QByteArray memo = lessons::test::handLibraryMemo();
    const QByteArray table = lessons::test::handLibrary();
    // Writes both files afresh for each round, then reads as a page would. A refused open is a
    // proper outcome; otherwise the entries must keep their count in step with their content.
    const auto readAll = [&](const QByteArray& t, const QByteArray& m) {
        writeFile(path("c.odf"), t);
        writeFile(path("c.odm"), m);
        database::TODFObj obj;
        if (!OpenQALibrary(obj, path("c.odf"), true))
            return;
        // A damaged header may claim a huge number of records, so the loop stops at 4: the two
        // real ones and two beyond them.
        for (std::uint32_t r = 1; r <= obj.ODF()->Reccount() && r <= 4; ++r) {
            if (const std::optional<TQALibraryEntry> e = ReadQALibraryEntry(&obj, r)) {
                EXPECT_EQ(e->QACount, CountQAContent(e->Content));
            }
            (void)ReadQARequest(&obj, r);
        }
    };
    // Only one of the two files is damaged at a time, so the other still leads the reader to the
    // altered bytes.
    EXPECT_EQ(lumora::test::runCorruption(table, 400, [&](const QByteArray& t) { readAll(t, memo); }), 400);
    EXPECT_EQ(lumora::test::runCorruption(memo, 400, [&](const QByteArray& m) { readAll(table, m); }), 400);
}

TEST(QALibraryFolder, IsQAsUnderTheUserDataBaseFolder)
{
    QTemporaryDir home;
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end for the tests that follow.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    {
        // Made after HOME is changed, so that its data folder lies in the temporary home. The
        // inner block ends its life before the last check, which expects an empty path once no
        // data module exists.
        services::TLMDataObj dm;
        const QString folder = QDir(dm.DataAlias->Path()).filePath(QStringLiteral("QAs"));
        EXPECT_EQ(QALibraryFolder(), folder);
        // Asking for the path must not create the folder; only the call with true does.
        EXPECT_FALSE(QFileInfo(folder).isDir());
        EXPECT_EQ(QALibraryFolder(true), folder);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_TRUE(QALibraryFolder().isEmpty());
    qputenv("HOME", savedHome);
}

} // namespace
} // namespace lumora::lessons
