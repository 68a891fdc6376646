// The import of questions from text: the tags of a line, the answer key lines, the parser as
// (text -> questions) tables with broken tags, the content text it writes, and the automatic
// formatter.

#include "lessons/exams/qa_import.h"

#include "lessons/exams/qa_formats.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::lessons;

// Runs the import functions over tables of cases, one array per test, and streams the row's line
// or name into each check so that a failure points at its row. The parser tests go through
// parse(), which gathers what ParseImportText hands to its callback, together with the success
// flag and the fault, into one ParseResult. Line numbers in a fault count from 0 and are the ones
// ImportLineRange takes, while correct answers count from 1. The content tests also read the
// written text back with ParseQAContent, so the writer and the reader must agree.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Blanks inside the brackets go before the tag is compared, which is why "[ X ]" and a tag padded
// with tabs both count as "[X]". The rows whose text comes out empty are ilkPlain even when a tag
// stood there, so a bare "[Q]" opens no question.
TEST(QAImport, ClassifiesLines)
{
    struct Case {
        const char* line;
        const char* text;
        int kind;
    };
    const Case cases[] = {
        {"[Q] What is it?", "What is it?", ilkQuestion},
        {"  [Q]What  ", "What", ilkQuestion},
        {"[] an answer", "an answer", ilkAnswer},
        {"[ ] spaced", "spaced", ilkAnswer},
        {"[X] right", "right", ilkCorrectAnswer},
        {"[ X ] right", "right", ilkCorrectAnswer},
        {"[\tX\t] tabbed", "tabbed", ilkCorrectAnswer},
        // Tags are compared with their case.
        {"[x] right", "[x] right", ilkPlain},
        {"[q] lower", "[q] lower", ilkPlain},
        // A tag with nothing after it is an empty plain line.
        {"[Q]", "", ilkPlain},
        {"[ X ]   ", "", ilkPlain},
        // Other bracketed text stays at the front without its blanks.
        {"[abc] d", "[abc] d", ilkPlain},
        {"[a b]c", "[ab]c", ilkPlain},
        {"[no close", "[no close", ilkPlain},
        {"plain [X] inside", "plain [X] inside", ilkPlain},
        {"", "", ilkPlain},
        {"   ", "", ilkPlain},
        {"[QX] two", "[QX] two", ilkPlain},
    };
    for (const Case& c : cases) {
        const TImportLine l = ClassifyImportLine(u(c.line));
        EXPECT_EQ(l.Text, u(c.text)) << c.line;
        EXPECT_EQ(l.Kind, c.kind) << c.line;
    }
}

// The number comes from the first non-blank character after a leading '>': a digit 1 to 9, or a
// letter A to H in either case. Zero means that the line is no key. Later characters are not read,
// so ">12" gives 1, while ">-1" gives 0 because it starts with the minus sign.
TEST(QAImport, AnswerKeyNumbers)
{
    struct Case {
        const char* line;
        int number;
    };
    const Case cases[] = {
        {">1", 1}, {">9", 9}, {"> c", 3}, {" >  C ", 3}, {">a", 1}, {">H", 8}, {">h", 8},
        {">I", 0}, {">i", 0}, {">0", 0}, {">", 0}, {"c>", 0}, {"", 0}, {">-1", 0}, {">12", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerKeyNumber(u(c.line)), c.number) << c.line;
}

// One parsed question, written compactly: its text, the answers and the correct one (from 1).
struct Question {
    QString text;
    QStringList answers;
    int correct = 0;
    // Compares text, answers and correct number member by member, which lets one EXPECT_EQ check a
    // whole list of questions, its length and order included.
    bool operator==(const Question&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it for the elements of
// a list too; without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Question& q)
{
    return os << q.text.toStdString() << " | " << q.answers.join(u" | ").toStdString() << " | " << q.correct;
}

struct ParseResult {
    bool ok = false;
    QList<Question> questions;
    TImportFault fault;
};

// Questions handed over before a fault stay in the result, so a failing text can still be checked
// for how many came through.
ParseResult parse(const QString& text)
{
    ParseResult r;
    r.ok = ParseImportText(
        text,
        [&](const TQATextItem& item) {
            // The text and the correct number are taken here and the answers in the loop below;
            // their individual correct marks are left out, as CorrectAnswer() has already reduced
            // them to one number.
            Question q{item.Question, {}, item.CorrectAnswer()};
            for (const TQAImportAnswer& a : item.Answers)
                q.answers << a.Text;
            r.questions << q;
        },
        &r.fault);
    return r;
}

// A question ends at the next tagged question or at the end of the text. Plain lines before its
// first answer are joined with CRLF into the question. In the first case the lines end in LF, CRLF
// and a lone CR, and each of them separates lines.
TEST(QAImport, ParsesTextIntoQuestions)
{
    struct Case {
        const char* name;
        const char* text;
        QList<Question> questions;
    };
    const QStringList abc{"a", "b", "c"};
    // A key line counts only once three answers stand before it. In "[X] a, [] b, >c, [] c" it
    // comes after two, so it is dropped like any plain line there and the mark on "a" gives 1;
    // after the third answer ">c" gives 3.
    const Case cases[] = {
        {"tagged", "[Q] One?\n[] a\n[X] b\n[] c\n[Q] Two?\n[X] a\r\n[] b\r[] c\n",
         {{"One?", abc, 2}, {"Two?", abc, 1}}},
        {"plain lines before the first tag form the first question", "Read this.\nThen answer:\n[] a\n[] b\n[X] c",
         {{"Read this.\r\nThen answer:", abc, 3}}},
        {"two [Q] lines before any answer: the second alone", "[Q] first\n[Q] second\n[X] a\n[] b\n[] c",
         {{"second", abc, 1}}},
        {"plain lines after the answers are dropped", "[Q] q\n[X] a\n[] b\n[] c\nnoise\nmore noise\n[Q] r\n[] a\n[] b\n[X] c",
         {{"q", abc, 1}, {"r", abc, 3}}},
        {"a key line after the third answer marks it", "[Q] q\n[] a\n[] b\n[] c\n>c", {{"q", abc, 3}}},
        {"a key line with blanks", "[Q] q\n[] a\n[] b\n[] c\n [] d\n > D", {{"q", {"a", "b", "c", "d"}, 4}}},
        {"a key line after two answers is ignored", "[Q] q\n[X] a\n[] b\n>c\n[] c", {{"q", abc, 1}}},
        {"a key line before any answer is question text", ">b\n[] a\n[X] b\n[] c", {{">b", abc, 2}}},
        {"the first correct answer wins", "[Q] q\n[] a\n[X] b\n[X] c", {{"q", abc, 2}}},
        {"lower-case x is a plain line and so dropped", "[Q] q\n[X] a\n[x] b\n[] b\n[] c", {{"q", abc, 1}}},
        {"[ X ] is the correct answer", "[Q] q\n[] a\n[ X ] b\n[] c", {{"q", abc, 2}}},
        {"an empty tag line is skipped", "[Q]\nq\n[]\n[] a\n[X] b\n[] c", {{"q", {"a", "b", "c"}, 2}}},
        {"blank lines anywhere", "\n\n  [Q] q\n\n[] a\n   \n[X] b\n\n[] c\n\n", {{"q", abc, 2}}},
        {"nothing at all", "", {}},
        {"blanks only", " \n\t\n", {}},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(u(c.text));
        // The fault's message is printed with the failure, since a row expected to parse says
        // nothing else about why it did not.
        EXPECT_TRUE(r.ok) << c.name << ": " << r.fault.Message.toStdString();
        EXPECT_EQ(r.questions, c.questions) << c.name;
    }
}

TEST(QAImport, FaultyQuestionsStopAtTheirLine)
{
    struct Case {
        const char* name;
        const char* text;
        int handedOn;
        int line;
        // With too few answers the message starts with the question's text and a CRLF, so the user
        // can find it; the other faults give the bare constant.
        QString message;
    };
    const Case cases[] = {
        {"too few answers shows the question", "[Q] q\n[X] a\n[] b\n[Q] r\n[X] a\n[] b\n[] c", 0, 0,
         u("q\r\n") + kImportTooFewAnswers},
        {"no correct answer", "[Q] ok\n[X] a\n[] b\n[] c\n\n[Q] bad\n[] a\n[] b\n[] c\n[Q] later\n[X] a\n[] b\n[] c", 1, 5,
         kImportNoCorrectAnswer},
        {"an answer before any question", "[] a\n[X] b\n[] c", 0, 0, kImportNoQuestion},
        {"an answer after an empty [Q]", "[Q] q\n[X] a\n[] b\n[] c\n[Q]\n[] a", 1, 5, kImportNoQuestion},
        // The last question fails like any other: nothing of it is handed on.
        {"a faulty last question", "[Q] q\n[X] a\n[] b\n[] c\n[Q] last\n[] a\n[] b\n[] c", 1, 4,
         kImportNoCorrectAnswer},
        {"a last question with two answers", "[Q] q\n[X] a\n[] b\n[] c\n[Q] last\n[X] a\n[] b", 1, 4,
         u("last\r\n") + kImportTooFewAnswers},
        {"a question without answers", "just some text\nand more", 0, 0,
         u("just some text\r\nand more\r\n") + kImportTooFewAnswers},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(u(c.text));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.questions.size(), c.handedOn) << c.name;
        EXPECT_EQ(r.fault.Line, c.line) << c.name;
        EXPECT_EQ(r.fault.Message, c.message) << c.name;
    }
}

TEST(QAImport, SelectsTheFaultyLine)
{
    const QString text = u("[Q] q\r\n[X] a\r\n\r\n[] b\r\n[Q] bad\r\n[] x");
    const ParseResult r = parse(text);
    // The range below is built from the fault's line, which means nothing if the parse succeeded,
    // so the test stops here in that case.
    ASSERT_FALSE(r.ok);
    const TImportLineRange range = ImportLineRange(text, r.fault.Line);
    EXPECT_EQ(text.mid(range.Start, range.Length), u("[Q] q"));
    // Lines ending in LF or CR alone are found where they are.
    const QString mixed = u("one\ntwo\rthree\r\nfour");
    // Ranges are start and length. "one" and its LF take 0 to 3, "two" and its CR 4 to 7, so
    // "three" starts at 8; its CRLF takes two places and "four" starts at 15.
    EXPECT_EQ(ImportLineRange(mixed, 2), (TImportLineRange{8, 5}));
    EXPECT_EQ(ImportLineRange(mixed, 3), (TImportLineRange{15, 4}));
    EXPECT_EQ(ImportLineRange(mixed, 4), TImportLineRange{});
    EXPECT_EQ(ImportLineRange(mixed, -1), TImportLineRange{});
}

TEST(QAImport, WritesContentText)
{
    struct Case {
        const char* name;
        TQATextItem item;
        const char* content;
    };
    const auto item = [](const char* q, std::initializer_list<TQAImportAnswer> answers) {
        TQATextItem i;
        i.Question = u(q);
        i.Answers = answers;
        return i;
    };
    // The content is the question, the number of the first correct answer and the answers one a
    // line, each field closed by a backslash. Only the question's tildes are replaced: the answer
    // "~1" in the last row keeps its own.
    const Case cases[] = {
        {"the import form", item("Q", {{"x", 0}, {"y", 1}, {"z", 0}}), "Q\\2\\x\r\ny\r\nz\\"},
        {"the first correct answer", item("Q", {{"x", 1}, {"y", 1}, {"z", 0}}), "Q\\1\\x\r\ny\r\nz\\"},
        {"a question over two lines", item("Line 1\r\nLine 2", {{"a", 0}, {"b", 0}, {"c", 1}}),
         "Line 1\r\nLine 2\\3\\a\r\nb\r\nc\\"},
        // The format has no escape: a backslash would end the field.
        {"backslashes", item("a\\b?", {{"c:\\x", 1}, {"y", 0}, {"z", 0}}), "a/b?\\1\\c:/x\r\ny\r\nz\\"},
        // One answer a line: a line break inside an answer would split it in two.
        {"a break inside an answer", item("Q", {{"one\r\ntwo", 0}, {"x\ny", 1}, {"z", 0}}),
         "Q\\2\\one two\r\nx y\r\nz\\"},
        // A typed tilde is not the editor's markup.
        {"a tilde", item("5 ~ 6 = ~B?", {{"~1", 1}, {"b", 0}, {"c", 0}}), "5 \u223C 6 = \u223CB?\\1\\~1\r\nb\r\nc\\"},
    };
    for (const Case& c : cases) {
        const QString content = QATextItemToContent(c.item);
        EXPECT_EQ(content, u(c.content)) << c.name;
        // The library's reader finds the same question, answers and correct number.
        const std::vector<TQAQuestion> back = ParseQAContent(content);
        // back[0] is read next, so an empty result has to end the test here.
        ASSERT_EQ(back.size(), 1u) << c.name;
        EXPECT_EQ(back[0].Answers.size(), c.item.Answers.size()) << c.name;
        EXPECT_EQ(back[0].Correct, c.item.CorrectAnswer()) << c.name;
    }

    QStringList contents;
    EXPECT_TRUE(ImportTextToContents(u("[Q] a\\b\n[X] 1\n[] 2\n[] 3"), contents));
    EXPECT_EQ(contents, QStringList{u("a/b\\1\\1\r\n2\r\n3\\")});
    // The first question is valid, but the second has one answer. The import is all or nothing:
    // the list ends up empty, without that first question and without the entry left by the call
    // before.
    EXPECT_FALSE(ImportTextToContents(u("[Q] a\n[X] 1\n[] 2\n[] 3\n[Q] b\n[] 1"), contents));
    EXPECT_TRUE(contents.isEmpty());
}

TEST(QAImport, AutoFormats)
{
    struct Case {
        const char* name;
        const char* text;
        int answers;
        QStringList lines;
    };
    const Case cases[] = {
        {"ten plain lines by position, four answers", "q1\na\nb\nc\nd\nq2\ne\nf\ng\nh", 4,
         {"[Q]q1", "[]a", "[]b", "[]c", "[]d", "[Q]q2", "[]e", "[]f", "[]g", "[]h"}},
        {"by position, three answers, blank lines gone", "  q1 \n\n a\nb\nc\n\nq2\nd", 3,
         {"[Q]q1", "[]a", "[]b", "[]c", "[Q]q2", "[]d"}},
        {"the count is kept within 3..6", "q\na\nb\nc\nq", 1, {"[Q]q", "[]a", "[]b", "[]c", "[Q]q"}},
        {"numbered questions, lettered answers",
         "1. Pick one.\na. cat\nb.dog\nc. cow\nd. hen\n12.Next\nA. not an answer\n1x. no number", 4,
         {"[Q]Pick one.", "[] cat", "[]dog", "[] cow", "[] hen", "[Q]Next", "A. not an answer", "1x. no number"}},
        {"already tagged: only trimmed", "  [Q] q  \n\nplain\n a. x\n[] b", 4, {"[Q] q", "plain", "a. x", "[] b"}},
        {"a short line is no tag", "[Q\n1. q", 4, {"[Q", "[Q]q"}},
        {"nothing", "\n \n", 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoFormatImportLines(u(c.text), c.answers), c.lines) << c.name;
}

TEST(QAImport, AutoFormattedTextImports)
{
    // The formatter never marks a correct answer; the learner adds a key line.
    QStringList lines = AutoFormatImportLines(u("1. Pick one.\na. cat\nb. dog\nc. cow"), 4);
    lines << u(">b");
    const ParseResult r = parse(lines.join(u"\r\n"));
    ASSERT_TRUE(r.ok);
    // The formatter gives "[] cat" for the first answer; the parser drops that blank, so "cat" is
    // expected. The key line follows the third answer and therefore counts.
    EXPECT_EQ(r.questions, (QList<Question>{{"Pick one.", {"cat", "dog", "cow"}, 2}}));
}

TEST(QAImport, TagSpans)
{
    const QString text = u("[Q]q\r\n[] a\r\nplain [x]\r\n[ X ] b\r\n[open\nnext]");
    // Spans are start and length, brackets included. "[x]" is skipped because it stands inside a
    // line, and "[open" because its bracket closes only on the next line. The inner blanks count,
    // so "[ X ]" has length 5.
    EXPECT_EQ(ImportTagSpans(text),
              (QList<TTagSpan>{{0, 3}, {6, 2}, {23, 5}}));
}

} // namespace
