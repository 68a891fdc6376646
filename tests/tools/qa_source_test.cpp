// The readable form of the question banks and exam designs: what it makes of a good source, and
// the broken entries it refuses with their line, so that no bank ships a question with no
// right answer, two right answers or too few choices.

#include "../../tools/qa_source.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::tools;

// One source text holds a single question and a passage group, so the numbering and the order of
// the two kinds are checked in one run. The parser returns its entries by value and gives its
// reason in `error`, which is printed when the count is wrong.
TEST(QASource, ReadsSinglesAndPassageGroupsInOrder)
{
    // The comment line and the blank line give no entry. The first request ends in CRLF and the
    // other lines in LF; the exact comparison of that request below shows that no carriage return
    // stays in it.
    const QString text = QStringLiteral("# a comment\n"
                                        "request: Chọn đáp án đúng.\r\n"
                                        "q: She ___ tea.\n"
                                        "- drink\n+ drinks\n- drinking\n- to drinks\n"
                                        "\n"
                                        "request: Đọc đoạn văn.\n"
                                        "passage: Title\n"
                                        "| First paragraph.\n| Second paragraph.\n"
                                        "q: One?\n+ a\n- b\n- c\n- d\n"
                                        "q: Two?\n- a\n- b\n- c\n+ d\n"
                                        "end passage\n");
    QString error;
    // The letter becomes the prefix of the names, followed by a three-digit number counted from 1.
    // The passage group takes one number for both its questions, so the text gives B001 and B002
    // and no B003.
    const auto entries = ParseQABankSource(text, u'B', error);
    ASSERT_EQ(entries.size(), 2u) << error.toStdString();
    EXPECT_EQ(entries[0].name, QStringLiteral("B001"));
    EXPECT_EQ(entries[0].request, QStringLiteral("Chọn đáp án đúng."));
    ASSERT_EQ(entries[0].questions.size(), 1u);
    EXPECT_EQ(entries[0].questions[0].question, QStringLiteral("She ___ tea."));
    EXPECT_EQ(entries[0].questions[0].answers,
              QStringList({QStringLiteral("drink"), QStringLiteral("drinks"), QStringLiteral("drinking"),
                           QStringLiteral("to drinks")}));
    // `correct` counts from 1 in source order: the "+" stands before "drinks", the second of four
    // choices, so it is 2.
    EXPECT_EQ(entries[0].questions[0].correct, 2);
    EXPECT_TRUE(entries[0].passage.isEmpty());
    EXPECT_EQ(entries[1].name, QStringLiteral("B002"));
    EXPECT_EQ(entries[1].request, QStringLiteral("Đọc đoạn văn."));
    EXPECT_EQ(entries[1].passageTitle, QStringLiteral("Title"));
    // The text after "passage:" is the title, and each "| " line is one paragraph in the list,
    // without its mark.
    EXPECT_EQ(entries[1].passage, QStringList({QStringLiteral("First paragraph."), QStringLiteral("Second paragraph.")}));
    ASSERT_EQ(entries[1].questions.size(), 2u);
    EXPECT_EQ(entries[1].questions[0].correct, 1);
    EXPECT_EQ(entries[1].questions[1].correct, 4);
}

// The number in the message is where the fault shows, which is not always where the question
// starts. A second "+" is refused on its own line, but a missing "+" is known only when the next
// question or the end of the text is reached.
TEST(QASource, RefusesBrokenEntriesWithTheirLine)
{
    const QString head = QStringLiteral("request: R\n");
    const struct {
        const char* name;
        QString body; // after the request line
        int line;
    } cases[] = {
        {"no right answer", QStringLiteral("q: Q\n- a\n- b\n- c\n- d\nq: Next\n"), 7},
        {"no right answer at the end", QStringLiteral("q: Q\n- a\n- b\n- c\n- d\n"), 7},
        {"two right answers", QStringLiteral("q: Q\n+ a\n+ b\n- c\n- d\n"), 4},
        {"three answers", QStringLiteral("q: Q\n+ a\n- b\n- c\n"), 6},
        {"an answer twice", QStringLiteral("q: Q\n+ a\n- b\n- a\n- d\n"), 5},
        {"empty answer", QStringLiteral("q: Q\n+ a\n-\n"), 4},
        {"backslash in a question", QStringLiteral("q: A\\B\n"), 2},
        {"backslash in an answer", QStringLiteral("q: Q\n+ a\\b\n"), 3},
        {"markup in an answer", QStringLiteral("q: Q\n+ ~Ba\n"), 3},
        {"answer before any question", QStringLiteral("+ a\n"), 2},
        {"unknown line", QStringLiteral("question: Q\n"), 2},
        {"group not ended", QStringLiteral("passage: T\n| p\nq: 1\n+ a\n- b\n- c\n- d\n"), 9},
        {"group of one question", QStringLiteral("passage: T\n| p\nq: 1\n+ a\n- b\n- c\n- d\nend passage\n"), 9},
        {"group without passage", QStringLiteral("passage: T\nq: 1\n+ a\n- b\n- c\n- d\nq: 2\n+ a\n- b\n- c\n- d\nend passage\n"), 13},
        {"passage line after questions",
         QStringLiteral("passage: T\n| p\nq: 1\n+ a\n- b\n- c\n- d\n| late\n"), 9},
        {"request inside a group", QStringLiteral("passage: T\n| p\nrequest: other\n"), 4},
        {"end without group", QStringLiteral("end passage\n"), 2},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(ParseQABankSource(head + c.body, u'A', error).empty()) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(c.line))) << c.name << ": " << error.toStdString();
    }
    // A question found short when the next line starts names its own line too.
    QString why;
    ParseQABankSource(head + QStringLiteral("q: Q\n- a\n- b\n- c\n- d\nq: Next\n"), u'A', why);
    EXPECT_EQ(why, QStringLiteral("line 7: the question of line 2 has no right answer"));
    QString error;
    EXPECT_TRUE(ParseQABankSource(QStringLiteral("q: Q\n+ a\n- b\n- c\n- d\n"), u'A', error).empty())
        << "an entry needs a request before it";
}

TEST(QASource, ReadsDesignsAndRefusesBrokenOnes)
{
    const QString good = QStringLiteral("design: One.qaf\ntitle: T\ntime: 30\nbank: A\nrequest: R\nitems: A003 A001-A002\n");
    QString error;
    const auto designs = ParseQADesignSource(good, error);
    ASSERT_EQ(designs.size(), 1u) << error.toStdString();
    EXPECT_EQ(designs[0].file, QStringLiteral("One.qaf"));
    EXPECT_EQ(designs[0].minutes, 30);
    // A range is written out in its place and the items are not sorted: "A003 A001-A002" gives
    // A003, A001, A002.
    EXPECT_EQ(designs[0].items, QStringList({QStringLiteral("A003"), QStringLiteral("A001"), QStringLiteral("A002")}));

    // These cases expect no line number, only a refusal with some reason. In "entry twice" the
    // repeat is hidden in a range, A001 and then A001-A002. "same file twice" joins two designs
    // that are each good alone, so file names are compared over the whole source.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"entry of another bank", QStringLiteral("design: One.qaf\ntitle: T\ntime: 30\nbank: A\nrequest: R\nitems: B001\n")},
        {"entry twice", QStringLiteral("design: One.qaf\ntitle: T\ntime: 30\nbank: A\nrequest: R\nitems: A001 A001-A002\n")},
        {"no items", QStringLiteral("design: One.qaf\ntitle: T\ntime: 30\nbank: A\nrequest: R\n")},
        {"no time", QStringLiteral("design: One.qaf\ntitle: T\nbank: A\nrequest: R\nitems: A001\n")},
        {"path as file name", QStringLiteral("design: ../One.qaf\ntitle: T\ntime: 30\nbank: A\nrequest: R\nitems: A001\n")},
        {"title too long", QStringLiteral("design: One.qaf\ntitle: ") + QString(81, u'x') + QStringLiteral("\n")},
        {"same file twice", good + good},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_TRUE(ParseQADesignSource(c.text, why).empty()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
}

} // namespace
