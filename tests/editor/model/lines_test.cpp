// The line list's position maps, paragraph ends, line lengths and the alignment data that
// painting reads, on hand-made lines over raw text.

#include "editor/model/editor_lines.h"

#include "model_fixture.h"

#include <QImage>

namespace lumora::editor::test {
namespace {

class LinesTest : public ModelTest {
protected:
    TEditorLines& lines() { return *info->eiLines; }
    TLineItem* add(std::uint32_t at, int width, int height, int left = 0, int right = 100, int more = 0)
    {
        TLineRegion r;
        r.Left = left;
        r.Right = right;
        r.MoreHeight = more;
        auto item = std::make_unique<TLineItem>(at, width, height, &r);
        TLineItem* p = item.get();
        lines().Add(std::move(item));
        return p;
    }
};

TEST_F(LinesTest, HeightsAndPositionMaps)
{
    // Heights 10, 0 (counts 16), 20 pushed down 5 (25), 10; tops 0, 10, 26, 51.
    add(0, 10, 10);
    add(5, 10, 0);
    add(9, 10, 20, 0, 100, 5);
    add(20, 10, 10);
    EXPECT_EQ(lines().Items(1)->Height(), 16);
    EXPECT_EQ(lines().Items(1)->LineHeight(), 16);
    EXPECT_EQ(lines().Items(2)->Height(), 25);
    EXPECT_EQ(lines().DocumentHeight(), 61);
    EXPECT_EQ(lines().Items(4), nullptr);
    EXPECT_EQ(lines().Items(-1), nullptr);
    lines().UpdateYPosOfLines();
    EXPECT_EQ(lines().GetAbsPos(2), 26);
    EXPECT_EQ(lines().GetAbsPos(99), 51);

    const struct {
        std::uint32_t index;
        int line;
    } byIndex[] = {{0, 0}, {4, 0}, {5, 1}, {19, 2}, {20, 3}, {100000, 3}};
    for (const auto& c : byIndex)
        EXPECT_EQ(lines().GetLinePos(c.index), c.line) << c.index;

    const struct {
        int y, line;
    } byAbs[] = {{-5, 0}, {0, 0}, {10, 0}, {11, 1}, {26, 1}, {27, 2}, {51, 2}, {52, 3}, {1000, 3}};
    for (const auto& c : byAbs)
        EXPECT_EQ(lines().GetLineAtAbsPos(c.y), c.line) << c.y;

    lines().SetTopLine(2);
    EXPECT_EQ(lines().TopLine(), 2);
    EXPECT_EQ(lines().AbsTopLinePos(), 26);
    const struct {
        int y, line;
    } byWindow[] = {{0, 2}, {25, 2}, {26, 3}, {35, 3}, {36, -1}, {-1, 1}, {-16, 1}, {-17, 0}, {-26, 0}, {-27, -1}};
    for (const auto& c : byWindow)
        EXPECT_EQ(lines().GetLineAtPoint(c.y), c.line) << c.y;
    EXPECT_EQ(lines().GetLineOnWindow(0), -26);
    EXPECT_EQ(lines().GetLineOnWindow(2), 0);
    EXPECT_EQ(lines().GetLineOnWindow(3), 25);
    EXPECT_EQ(lines().GetLineOnWindow(99), 25);

    info->eiBoundRect = EdgesRect(0, 0, 600, 30);
    lines().SetTopLine(0);
    lines().UpdateBottomLine();
    EXPECT_EQ(lines().BottomLine(), 2);
    lines().SetBottomLineItem(lines().Items(1));
    EXPECT_EQ(lines().BottomLine(), 1);
    TLineItem stranger(0, 0, 0);
    lines().SetBottomLineItem(&stranger);
    EXPECT_EQ(lines().BottomLine(), -1);

    lines().SetLinesVisible(true);
    EXPECT_TRUE(lines().Items(3)->Visible);
    lines().Clear();
    EXPECT_EQ(lines().Count(), 0);
    EXPECT_EQ(lines().TopLine(), 0);
    EXPECT_EQ(lines().AbsTopLinePos(), 0);
}

TEST_F(LinesTest, EmptyListAnswersSafely)
{
    setRaw(QStringLiteral("abc"));
    info->eiCurrentLine.tmWidth = 77;
    EXPECT_EQ(lines().GetLinePos(5), -1);
    EXPECT_EQ(lines().GetAbsPos(3), 0);
    EXPECT_EQ(lines().GetLineAtAbsPos(10), -1);
    EXPECT_EQ(lines().GetLineAtPoint(10), -1);
    EXPECT_EQ(lines().GetLineOnWindow(4), 0);
    EXPECT_EQ(lines().GetLineInfoEx(0, 10), nullptr);
    EXPECT_EQ(info->eiCurrentLine.tmWidth, 77);
    EXPECT_EQ(lines().GetNextPara(0), 3u);
    EXPECT_EQ(lines().GetLineLength(0), 0);
    lines().SetTopLine(5);
    EXPECT_EQ(lines().TopLine(), -1);
    EXPECT_EQ(lines().AbsTopLinePos(), 0);
    lines().UpdateBottomLine();
    EXPECT_EQ(lines().BottomLine(), 0);
    lines().StoreAllLinesInformation();
    EXPECT_TRUE(info->eiCurrentLine.tmBreakPara);
}

TEST_F(LinesTest, PositionLookUpsAgreeWithTheWalkWhetherOrNotTheStoredTopsAreCurrent)
{
    // Heights 10, 16, 25, 10 (tops 0, 10, 26, 51, bottom 61).
    add(0, 10, 10);
    add(5, 10, 0);
    add(9, 10, 20, 0, 100, 5);
    add(20, 10, 10);
    auto walk = [this](int y) {
        std::int64_t sum = 0;
        for (int k = 0; k < lines().Count(); ++k) {
            sum += lines().Items(k)->Height();
            if (y <= sum)
                return k;
        }
        return lines().Count() - 1;
    };
    auto expectAgreement = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int y = 1; y <= 120; ++y)
            ASSERT_EQ(lines().GetLineAtAbsPos(y), walk(y)) << y;
    };
    lines().UpdateYPosOfLines();
    expectAgreement("tops stored");
    add(30, 10, 40); // a line added since: found by walking
    expectAgreement("a line added");
    lines().UpdateYPosOfLines();
    expectAgreement("tops stored again");
    // A line made taller through its item: the found line no longer matches its stored top.
    TLineInfo taller;
    taller.tmHeight = 30;
    lines().Items(1)->SetInfo(5, taller);
    expectAgreement("a line changed through its item");
    lines().Delete(0);
    expectAgreement("a line removed");
    lines().SetTopLine(0);
    lines().UpdateYPosOfLines();
    EXPECT_EQ(lines().GetLineAtPoint(1), 0);
    EXPECT_EQ(lines().GetLineAtPoint(int(lines().DocumentHeight())), lines().Count() - 1);
    EXPECT_EQ(lines().GetLineAtPoint(int(lines().DocumentHeight()) + 1), -1);
}

TEST_F(LinesTest, TopsAfterAPartialRelayoutEqualAWholePass)
{
    // Eight lines; the lines from .. oldTo - 1 give way to new lines of the given heights
    // (0 counts 16), the rest are kept. The tops, the height and the look-ups by y must be
    // those of a pass over every line.
    struct Row {
        int from, oldTo;
        std::vector<int> heights;
    };
    const Row rows[] = {
        {3, 4, {10}},         // the same height: the kept lines stay
        {3, 4, {30}},         // taller
        {3, 5, {10}},         // a line fewer
        {2, 3, {10, 20, 0}},  // more lines
        {0, 2, {5}},          // from the first line
        {5, 8, {7, 7}},       // to the end: nothing kept
        {4, 6, {}},           // lines removed only
        {6, 6, {12}},         // a line added only
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        SCOPED_TRACE(r.heights.size());
        lines().Clear();
        for (int i = 0; i < 8; ++i)
            add(std::uint32_t(i) * 10, 10, 10 + (i % 3) * 5);
        lines().UpdateYPosOfLines();
        const bool current = lines().TopsCurrent();
        ASSERT_TRUE(current);
        auto& list = lines().List;
        list.erase(list.begin() + r.from, list.begin() + r.oldTo);
        int at = r.from;
        for (int h : r.heights) {
            list.insert(list.begin() + at, std::make_unique<TLineItem>(std::uint32_t(at) * 10 + 1, 10, h));
            ++at;
        }
        lines().UpdateYPosOfLines(r.from, at, r.oldTo, current);
        ASSERT_TRUE(lines().TopsCurrent());
        std::vector<std::int64_t> got;
        for (int i = 0; i < lines().Count(); ++i)
            got.push_back(lines().Items(i)->FYPosInDoc);
        got.push_back(lines().DocumentHeight());
        for (int y = 1; y <= 150; y += 3)
            got.push_back(lines().GetLineAtAbsPos(y));
        lines().UpdateYPosOfLines();
        std::vector<std::int64_t> want;
        std::int64_t y = 0;
        for (int i = 0; i < lines().Count(); ++i) {
            want.push_back(y);
            y += lines().Items(i)->Height();
        }
        want.push_back(y);
        for (int yy = 1; yy <= 150; yy += 3)
            want.push_back(lines().GetLineAtAbsPos(yy));
        EXPECT_EQ(got, want);
    }
    // Tops that were not current before the re-layout are summed over every line, and a
    // line made taller through its item is counted in the height at once.
    lines().Items(0)->SetInfo(0, [] { TLineInfo t; t.tmHeight = 50; return t; }());
    EXPECT_FALSE(lines().TopsCurrent());
    lines().UpdateYPosOfLines(1, 2, 2, false);
    EXPECT_EQ(lines().Items(1)->FYPosInDoc, 50);
    lines().Items(1)->SetInfo(10, [] { TLineInfo t; t.tmHeight = 40; return t; }());
    std::int64_t sum = 0;
    for (int i = 0; i < lines().Count(); ++i)
        sum += lines().Items(i)->Height();
    EXPECT_EQ(lines().DocumentHeight(), sum);
}

TEST_F(LinesTest, LongDocumentsKeepLineNumbersBeyondSixteenBits)
{
    const int n = 70000;
    for (int i = 0; i < n; ++i)
        add(std::uint32_t(i) * 3, 10, 10);
    lines().UpdateYPosOfLines();
    EXPECT_EQ(lines().GetLineOnWindow(66000), 660000);
    EXPECT_EQ(lines().GetLineAtPoint(660001), 66000);
    EXPECT_EQ(lines().GetLineAtAbsPos(660001), 66000);
    EXPECT_EQ(lines().GetLinePos(66000 * 3 + 2), 66000);
    lines().SetTopLine(66000);
    EXPECT_EQ(lines().TopLine(), 66000);
    EXPECT_EQ(lines().AbsTopLinePos(), 660000);
    lines().SetTopLine(66000);
    TEditorPages& pages = *info->eiPages;
    pages.Add(std::make_unique<TPageItem>(0, 0));
    pages.Add(std::make_unique<TPageItem>(66000, 198000));
    EXPECT_EQ(pages.Items(1)->AtLine, 66000);
    EXPECT_EQ(pages.Items(2), nullptr);
    pages.Delete(0);
    EXPECT_EQ(pages.Count(), 1);
    pages.Clear();
    EXPECT_EQ(pages.Count(), 0);
}

TEST_F(LinesTest, ParagraphEndsAndLineLengths)
{
    // "ab " wraps, "cd" ends its paragraph, "ef " wraps, "gh" ends, "ij" is the last line.
    setRaw(QStringLiteral("ab cd\r\nef gh\r\nij"));
    for (std::uint32_t at : {0u, 3u, 7u, 10u, 14u})
        add(at, 10, 10);
    const bool ends[] = {false, true, false, true, true};
    const int lengths[] = {3, 2, 3, 2, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines().EndsParagraph(i), ends[i]) << i;
        EXPECT_EQ(lines().GetLineLength(i), lengths[i]) << i;
        EXPECT_EQ(lines().Items(i)->TextLength(), lengths[i]) << i;
    }
    EXPECT_EQ(lines().GetNextPara(0), 10u);
    EXPECT_EQ(lines().GetNextPara(2), 14u);
    EXPECT_EQ(lines().GetNextPara(3), 14u);
    EXPECT_EQ(lines().GetNextPara(4), 16u);
    EXPECT_EQ(lines().GetNextPara(9), 16u);
    const int starts[] = {0, 0, 2, 2, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines().StartOfParaFrom(i), starts[i]) << i;
    EXPECT_TRUE(lines().Items(2)->IsFirstLine(info->TextBuffer()));
    EXPECT_FALSE(lines().Items(3)->IsFirstLine(info->TextBuffer()));
}

TEST_F(LinesTest, ShortFirstLinesDoNotEndTheirParagraph)
{
    const struct {
        const char16_t* text;
        std::uint32_t secondAt;
        bool firstEnds;
    } cases[] = {
        {u"Xab cd", 1, false},  // a wide picture wrapped after one character
        {u"XYab cd", 2, false}, // two characters
        {u"\r\nab", 2, true},   // an empty paragraph
    };
    for (const auto& c : cases) {
        setRaw(QString::fromUtf16(c.text));
        lines().Clear();
        add(0, 10, 10);
        add(c.secondAt, 10, 10);
        EXPECT_EQ(lines().EndsParagraph(0), c.firstEnds) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_F(LinesTest, StoredAlignmentAndJustification)
{
    // Each case: one paragraph laid into the hand-made lines; the alignment lives in the
    // byte after the terminator.
    const struct {
        const char16_t* text;
        std::uint8_t align;
        std::vector<std::uint32_t> starts;
        int width;
        std::vector<int> left, breaks, extra;
    } cases[] = {
        {u"abcd", 0, {0}, 40, {7}, {0}, {0}},
        {u"abcd", 1, {0}, 40, {7 + (101 - 7 - 40) / 2}, {0}, {0}}, // odd room: towards zero
        {u"abcd", 2, {0}, 40, {101 - 40}, {0}, {0}},
        {u"aa bb cc dd", 3, {0, 6}, 50, {7, 7}, {1, 0}, {101 - 7 - 50, 0}}, // the last line never
        {u"a\tb c d e", 3, {0, 6}, 50, {7, 7}, {0, 0}, {0, 0}},             // a tab: not stretched
        {u"aaaaa bbbb", 3, {0, 5}, 50, {7, 7}, {0, 0}, {0, 0}},             // no inner space
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        QByteArray bytes(text.size() + 2, 0);
        bytes[text.size() + 1] = char(c.align);
        setRaw(text, bytes);
        lines().Clear();
        for (std::uint32_t at : c.starts)
            add(at, c.width, 20, 7, 101);
        lines().StoreAllLinesInformation();
        for (int i = 0; i < lines().Count(); ++i) {
            const TLineInfo& L = lines().Items(i)->LineInfo;
            SCOPED_TRACE(text.toStdString() + " line " + std::to_string(i));
            EXPECT_EQ(L.tmAlignment, c.align);
            EXPECT_EQ(L.tmLeft, c.left[std::size_t(i)]);
            EXPECT_EQ(L.tmBreakCount, c.breaks[std::size_t(i)]);
            EXPECT_EQ(L.tmJustifyWidth, c.extra[std::size_t(i)]);
            EXPECT_EQ(L.tmIndex, c.starts[std::size_t(i)]);
            EXPECT_EQ(L.tmHeight, 20);
            EXPECT_EQ(lines().Items(i)->Paragraph, paras().GetFormatItem(0));
        }
    }
    // A justified line that goes on reaches its room's right edge; the last one its text's end.
    EXPECT_EQ(lines().Items(0)->xRight(), 101);
    EXPECT_EQ(lines().Items(1)->xRight(), 7 + 50);
}

TEST_F(LinesTest, AlignmentUpdatesOnlyLinesWhollyInside)
{
    setRaw(QStringLiteral("ab cd ef"));
    for (std::uint32_t at : {0u, 3u, 6u})
        add(at, 10, 10);
    lines().StoreAllLinesInformation();
    // Lines 0 .. 3 and 3 .. 6 lie inside 0 .. 6, the last line (6 .. 8) does not; the records
    // are rebuilt afterwards from the paragraph's own alignment byte, which the caller sets.
    lines().UpdateAlignmentInfo(0, 6, 2);
    EXPECT_EQ(lines().Items(2)->LineInfo.tmAlignment, 0);

    TParagraphItem* para = lines().GetLineInfoEx(1, 40);
    EXPECT_EQ(para, paras().GetFormatItem(0));
    EXPECT_EQ(info->eiCurrentLine.tmIndex, 3u);
    EXPECT_EQ(info->eiCurrentLine.tmParaRegion.top(), 40);
    EXPECT_EQ(EdgeBottom(info->eiCurrentLine.tmBkgndRegion), 50);
}

TEST(DocViewColumns, ClearCachesKeepsColumnsAndRanges)
{
    TDocViewColumnList list;
    auto col = std::make_unique<TDocViewColumn>();
    col->startIndex = 3;
    col->endIndex = 9;
    col->SetBitmap(std::make_unique<QImage>(4, 4, QImage::Format_ARGB32));
    list.Add(std::move(col));
    ASSERT_NE(list.Items(0)->Bitmap(), nullptr);
    list.Items(0)->Draw(nullptr, QRectF(0, 0, 4, 4), 1); // no canvas: nothing
    list.ClearCaches();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Bitmap(), nullptr);
    EXPECT_EQ(list.Items(0)->startIndex, 3);
    EXPECT_EQ(list.Items(0)->endIndex, 9);
    EXPECT_EQ(list.Items(1), nullptr);
}

} // namespace
} // namespace lumora::editor::test
