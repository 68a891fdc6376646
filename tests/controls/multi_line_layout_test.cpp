// Word wrapping as (text, width in characters, expected lines) cases on a fixed-width
// font, and the incremental rewrap checked against a full wrap after many random edits.

#include "controls/multi_line_layout.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumora;
using namespace lumora::controls;

namespace {

// A canvas in a fixed-width font and a rectangle `chars` characters wide (with margin 2).
struct MonoCanvas {
    base::TDibCanvas canvas;
    float cw = 0;
    MonoCanvas()
    {
        // A scale factor of 1 is set before the font is measured, so the widths match the pixel
        // sizes used in the cases.
        canvas.SetScaleFactor(1);
        base::TCanvasFont f;
        f.Family = QStringLiteral("Courier New");
        f.Size = 12;
        canvas.SetFont(f);
        cw = canvas.TextWidth(QStringLiteral("a"));
    }
    // The 4 pixels are the margin of 2 on both sides. Rounding up keeps the last character inside:
    // with a width of 7.2, eight characters need 57.6, which gives 58 + 4 = 62. The default height
    // is large enough that no case reaches the bottom.
    QRect Rect(int chars, int height = 10000) const { return QRect(0, 0, int(std::ceil(cw * chars)) + 4, height); }
};

struct WrapCase {
    const char* name;
    QString text;
    int chars;
    QStringList lines;
    std::vector<int> starts;
};

// googletest finds this overload by argument lookup and prints the case's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, GivesLinesAndStarts)
{
    const WrapCase& c = GetParam();
    MonoCanvas m;
    QString text = c.text;
    // The text goes in by reference and can be shortened when clipping is on; true turns clipping
    // off. Each list item carries the line's start offset as its data.
    auto list = WrapText(m.canvas, text, m.Rect(c.chars), 2, true, 16);
    QStringList got;
    std::vector<int> starts;
    for (int i = 0; i < list->Count(); ++i) {
        got << list->GetItems(i);
        starts.push_back(list->GetData(i));
    }
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(text, c.text); // no clipping: the text is untouched
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT(starts[i - 1], starts[i]);
}

// Lines keep their trailing spaces and break characters, so the next start follows from the
// length. "hello world" needs 11 columns of 10, so the line ends after the space and "world foo"
// starts at 6. A lone line feed is dropped from the line but still counts in the offsets, and a
// break at the end adds an empty last line.
const WrapCase kWraps[] = {
    {"Empty", "", 10, {""}, {0}},
    {"FitsOnOneLine", "hello you", 10, {"hello you"}, {0}},
    {"BreaksAtSpace", "hello world foo", 10, {"hello ", "world foo"}, {0, 6}},
    {"HardBreak", "ab\r\ncd", 10, {"ab\r\n", "cd"}, {0, 4}},
    {"EmptyLineBetween", "a\r\n\r\nb", 10, {"a\r\n", "\r\n", "b"}, {0, 3, 5}},
    {"BreakAtEnd", "ab\r\n", 10, {"ab\r\n", ""}, {0, 4}},
    {"LoneLineFeedIsNoBreak", "ab\ncd", 10, {"abcd"}, {0}},
    {"LoneCarriageReturnBreaksAlone", "a\rb", 10, {"a\r", "b"}, {0, 2}},
    {"LongWordStaysWhole", "abcdefghijklmn xy", 10, {"abcdefghijklmn ", "xy"}, {0, 15}},
    {"LongWordAfterWord", "ab abcdefghijklmn", 10, {"ab ", "abcdefghijklmn"}, {0, 3}},
    {"TrailingSpacesKept", "hello     world", 10, {"hello     ", "world"}, {0, 10}},
    {"WordBeforeHardBreakWraps", "hello world\r\nx", 10, {"hello ", "world\r\n", "x"}, {0, 6, 13}},
    {"VietnameseWords", QString::fromUtf8("Tôi học tiếng Anh"), 8, {QString::fromUtf8("Tôi học "), QString::fromUtf8("tiếng "), "Anh"}, {0, 8, 14}},
};

INSTANTIATE_TEST_SUITE_P(Lines, WrapTable, ::testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wrap, ClippingCutsTheTextAtTheBox)
{
    MonoCanvas m;
    // Two lines of 16 pixels fit a box 40 high.
    QString text = QStringLiteral("one two three four five");
    // With clipping on, "one two " and "three " take the two lines, and "four" would make the
    // second 10 wide where 8 fit, so the text is cut before it.
    auto list = WrapText(m.canvas, text, m.Rect(8, 40), 2, false, 16);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(text, "one two three ");
    QString hard = QStringLiteral("a\r\nb\r\nc");
    // The break after "b" goes as well, since keeping it would open a third line.
    WrapText(m.canvas, hard, m.Rect(8, 40), 2, false, 16);
    EXPECT_EQ(hard, "a\r\nb");
    // The last word loses characters until it fits the last line.
    QString word = QStringLiteral("ab cdefghijklmnop");
    // Only one line fits. "ab " uses 3 of the 8 columns, so 5 letters of the long word remain.
    auto one = WrapText(m.canvas, word, m.Rect(8, 20), 2, false, 16);
    EXPECT_EQ(one->Count(), 1);
    EXPECT_EQ(word, "ab cdefg");
}

TEST(Wrap, RewrapAfterEditsEqualsFullWrap)
{
    MonoCanvas m;
    // The fixed seed repeats the same edits on each run, so the step number in a failure message
    // can be reproduced.
    std::mt19937 rng(7);
    // Single "\r" and "\n" pieces are included so that edits can form a break pair out of two
    // halves or split an existing one.
    const QStringList pieces = {"the ", "quick ", "brown ", "fox", " ", "  ", "\r\n", "\n", "jumps ", "over",
                                QString::fromUtf8("tiếng "), "x", "averyveryverylongword ", "\r"};
    QString text;
    for (int i = 0; i < 200; ++i)
        text += pieces[int(rng() % pieces.size())];
    TLineWrapper wrapper(m.canvas, m.cw * 20 + 0.5f, true, 10000, 16);
    QString copy = text;
    std::vector<TWrapLine> lines = wrapper.Wrap(copy);
    for (int step = 0; step < 400; ++step) {
        const int len = int(text.size());
        const int at = len ? int(rng() % (len + 1)) : 0;
        // About a third of the steps remove up to 11 units, limited to what follows the position.
        const int removed = (rng() % 3 == 0) ? std::min(len - at, int(rng() % 12)) : 0;
        const QString inserted = (rng() % 4 == 0) ? QString() : pieces[int(rng() % pieces.size())];
        text.replace(at, removed, inserted);
        // Rewrap gets the text after the edit but the lines from before it, with the removed and
        // inserted lengths to relate the two. Its result feeds the next step, so the lines go
        // through 400 edits without being replaced by a full wrap.
        lines = wrapper.Rewrap(text, lines, at, removed, int(inserted.size()));
        QString full = text;
        const std::vector<TWrapLine> expected = wrapper.Wrap(full);
        ASSERT_EQ(lines, expected) << "after edit " << step << " at " << at;
    }
}

} // namespace
