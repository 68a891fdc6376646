// The document searches and marks over raw text and format bytes.

#include "editor/model/document_search.h"

#include "model_fixture.h"

namespace lumora::editor::test {
namespace {

using SearchTest = ModelTest;

// Runs the text, format and paragraph searches and the marking pass over small documents whose
// characters and format bytes are set directly. Results are character indexes, with -1 or false
// when nothing is found. A paragraph's format number sits in the format byte of its break, so the
// same bytes serve both character and paragraph searches.
TEST_F(SearchTest, TextSearchTable)
{
    const struct {
        const char16_t* text;
        const char16_t* what;
        int start;
        bool matchCase, wholeWord;
        // The expected index, or -1. In "cat concat cat" from 1, the match at 7 is inside a word,
        // so 11 is expected. Lowercasing U+0130 can yield two units, which would move the "in" of
        // its row from 3 to 4.
        int at;
    } cases[] = {
        {u"Hello hello", u"hello", 0, false, false, 0},
        {u"Hello hello", u"hello", 0, true, false, 6},
        {u"Hello hello", u"hello", 1, false, false, 6},
        {u"cat concat cat", u"cat", 1, false, true, 11},
        {u"catalog", u"cat", 0, false, true, -1},
        {u"a cat", u"cat", 0, false, true, 2}, // ends at the text end
        {u"ĐƯỜNG đường", u"đường", 0, false, false, 0},
        {u"Ạ ạ", u"ạ", 0, true, false, 2},
        {u"Việt Nam, việt", u"VIỆT", 1, false, true, 10},
        {u"\u0130x in", u"in", 0, false, true, 3}, // folding keeps the indexes
        {u"abc", u"", 0, false, false, -1},
        {u"abc", u"b", 4, false, false, -1},
    };
    for (const auto& c : cases) {
        setRaw(QString::fromUtf16(c.text));
        EXPECT_EQ(FindText(*info, c.start, QString::fromUtf16(c.what), -1, {c.matchCase, c.wholeWord}), c.at)
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.what).toStdString();
    }
}

TEST_F(SearchTest, FormatsAndParagraphs)
{
    // "ab cd\r\nef": cd in format 2, the first paragraph in paragraph format 1.
    setRaw(QStringLiteral("ab cd\r\nef"), QByteArray("\0\0\0\2\2\1\0\0\0\0\0", 11));
    EXPECT_EQ(FindText(*info, 0, QStringLiteral("c"), 2, {}), 3);
    // The letter is there at index 0, but in format 0, so the format filter rejects it.
    EXPECT_EQ(FindText(*info, 0, QStringLiteral("a"), 2, {}), -1);
    QString run;
    EXPECT_EQ(FindFormatRun(*info, 0, 2, run), 3);
    EXPECT_EQ(run, QStringLiteral("cd"));
    // A failed search has to empty the run, which still holds "cd" from the call before.
    EXPECT_EQ(FindFormatRun(*info, 5, 2, run), -1);
    EXPECT_TRUE(run.isEmpty());
    std::uint32_t first = 99, end = 99;
    EXPECT_TRUE(FindParagraph(*info, 0, 1, first, end));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(end, 5u);
    // The first paragraph has format 1 and is passed over. The next starts at 7, after five
    // characters and the two of the break.
    EXPECT_TRUE(FindParagraph(*info, 0, 0, first, end)); // the last one, through the terminator
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(end, 9u);
    EXPECT_FALSE(FindParagraph(*info, 9, 0, first, end));
}

// The text literal is split after \x01 because the hex escape would otherwise take in the b as
// another digit.
TEST_F(SearchTest, MarksSkipBreaksAndPlaceholders)
{
    // An object with id 200 keeps its placeholder byte through marking and clearing.
    setRaw(QStringLiteral("a\x01" "b\r\nc"), QByteArray("\0\xC8\0\0\0\0\0\0", 8));
    // The ends are given in reverse and both are included. A mark is 0x80 in the format byte, a
    // bit that 200 already has: clearing it blindly would turn the object's id into 72.
    MarkRange(*info, 5, 0);
    const QByteArray marked = formatBytes();
    EXPECT_EQ(std::uint8_t(marked[0]), 0x80);
    EXPECT_EQ(std::uint8_t(marked[1]), 200);
    EXPECT_EQ(std::uint8_t(marked[2]), 0x80);
    EXPECT_EQ(std::uint8_t(marked[3]), 0);
    EXPECT_EQ(std::uint8_t(marked[4]), 0);
    EXPECT_EQ(std::uint8_t(marked[5]), 0x80);
    ClearMarks(*info);
    const QByteArray cleared = formatBytes();
    EXPECT_EQ(std::uint8_t(cleared[1]), 200);
    EXPECT_EQ(std::uint8_t(cleared[0]), 0);
    EXPECT_EQ(std::uint8_t(cleared[5]), 0);
}

} // namespace
} // namespace lumora::editor::test
