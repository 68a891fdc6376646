// The phrase lessons' text: the prefixes of one line, the decoding of the stored 8-bit memo,
// and the lesson row a stored index opens.

#include "lessons/speaking/phrase_lines.h"

#include <gtest/gtest.h>

namespace {

using lumora::lessons::ParsePhraseLine;
using lumora::lessons::PhraseContentText;
using lumora::lessons::PhraseLessonRow;
using lumora::lessons::SplitPhraseContent;
using lumora::lessons::TPhraseLine;

struct LineCase {
    const char* line;
    TPhraseLine expected;
};

TPhraseLine entry(int number, int sound, bool full, const QString& text)
{
    TPhraseLine l;
    l.HasNumber = number >= 0;
    l.Number = std::max(number, 0);
    l.HasSound = sound >= 0;
    l.Sound = std::max(sound, 0);
    l.FullWidth = full;
    l.Text = text;
    return l;
}

TEST(PhraseLines, PrefixesOfALine)
{
    const LineCase cases[] = {
        {"#3#@12@a\\nb", entry(3, 12, false, QStringLiteral("a\nb"))},
        {"|Full width", entry(-1, -1, true, QStringLiteral("Full width"))},
        {"#2#|Both", entry(2, -1, true, QStringLiteral("Both"))},
        {"@7@Hello!", entry(-1, 7, false, QStringLiteral("Hello!"))},
        // A mark without its closing partner, or with no number between, is text.
        {"#x#text", entry(-1, -1, false, QStringLiteral("#x#text"))},
        {"@12text", entry(-1, -1, false, QStringLiteral("@12text"))},
        {"##text", entry(-1, -1, false, QStringLiteral("##text"))},
        {"#1 tip", entry(-1, -1, false, QStringLiteral("#1 tip"))},
        // The sound comes after the number, never before it.
        {"@5@#2#x", entry(-1, 5, false, QStringLiteral("#2#x"))},
        // Sound 0 is a button whose range the player checks.
        {"@0@", entry(-1, 0, false, QString())},
        // Too many digits for a record number.
        {"@12345678901@x", entry(-1, -1, false, QStringLiteral("@12345678901@x"))},
        {"", entry(-1, -1, false, QString())},
        {"a | b", entry(-1, -1, false, QStringLiteral("a | b"))},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(ParsePhraseLine(QString::fromUtf8(c.line)), c.expected) << c.line;
}

TEST(PhraseLines, MemoDecodingAndLines)
{
    // Byte 146 is the right single quotation mark, 133 the ellipsis; "&#N#" escapes carry
    // the Vietnamese letters; a NUL ends the text.
    const QByteArray memo("It\x92s fine\x85\r\n@3@Ch&#224#o b&#7841#n\n\nlast\n\0junk", 46);
    const QString text = PhraseContentText(memo);
    const QStringList lines = SplitPhraseContent(text);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("It’s fine…"));
    EXPECT_EQ(ParsePhraseLine(lines[1]).Text, QStringLiteral("Chào bạn"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("last"));
    EXPECT_TRUE(SplitPhraseContent(QString()).isEmpty());
    EXPECT_EQ(SplitPhraseContent(QStringLiteral("a\rb")).size(), 2);
}

TEST(PhraseLines, StoredIndexOpensALesson)
{
    // Rows: heading, lesson, lesson, heading, lesson, heading.
    const std::vector<bool> rows = {false, true, true, false, true, false};
    const struct {
        int stored;
        int row;
    } cases[] = {{1, 1}, {2, 2}, {4, 4}, {0, 1}, {3, 4}, {5, 1}, {-5, 1}, {1000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PhraseLessonRow(rows, c.stored), c.row) << c.stored;
    EXPECT_EQ(PhraseLessonRow({}, 1), -1);
    EXPECT_EQ(PhraseLessonRow({false, false}, 1), -1);
}

} // namespace
