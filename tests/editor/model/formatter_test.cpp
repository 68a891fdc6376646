// The line formatter on fixed metrics: the default format at 12 points is 16 px em, so a letter is 8 px,
// a space 4 px, a line 20 px high with its baseline at 16. A paragraph's room starts 5 px
// inside the bounds on either side.

#include "editor/model/editor_lines.h"
#include "editor/model/line_formatter.h"
#include "editor/model/objects.h"
#include "editor/model/tab_stops.h"

#include "model_fixture.h"

#include <vector>

namespace lumora::editor::test {
namespace {

struct TLineWant {
    std::uint32_t at;
    int length, width, height, baseline, left;
};

class FormatterTest : public TwelvePointTest {
protected:
    void layout(const QString& text, int boundWidth, const QByteArray& bytes = QByteArray())
    {
        setRaw(text, bytes);
        info->eiBoundRect = EdgesRect(0, 0, boundWidth, 800);
        CalculateLines(info.get());
    }
    void expectLines(const std::vector<TLineWant>& want)
    {
        TEditorLines& lines = *info->eiLines;
        ASSERT_EQ(lines.Count(), int(want.size()));
        for (int i = 0; i < lines.Count(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const TLineItem& l = *lines.Items(i);
            const TLineWant& w = want[std::size_t(i)];
            EXPECT_EQ(l.At, w.at);
            EXPECT_EQ(l.TextLength(), w.length);
            EXPECT_EQ(l.Width(), w.width);
            EXPECT_EQ(l.LineHeight(), w.height);
            EXPECT_EQ(l.Baseline(), w.baseline);
            EXPECT_EQ(l.xLeft(), w.left);
        }
    }
};

TEST_F(FormatterTest, BreaksAtSpacesAndParagraphEnds)
{
    // Room 40: "abc " (28) fits, "abc def" (52) does not. The stored length counts the
    // space at the break.
    layout(QStringLiteral("abc def"), 50);
    expectLines({{0, 4, 28, 20, 16, 5}, {4, 3, 24, 20, 16, 5}});
    EXPECT_FALSE(info->eiLines->Items(0)->LineInfo.tmBreakPara);
    EXPECT_TRUE(info->eiLines->Items(1)->LineInfo.tmBreakPara);

    // An empty paragraph is 13 px high and the next line starts after its CR LF.
    layout(QStringLiteral("ab\r\n\r\ncd"), 600);
    expectLines({{0, 2, 16, 20, 16, 5}, {4, 0, 0, 13, 16, 5}, {6, 2, 16, 20, 16, 5}});
}

TEST_F(FormatterTest, LongWordsAreCut)
{
    // Room 40 holds five letters; the word is cut one letter short, and layout goes on.
    layout(QStringLiteral("abcdefghij"), 50);
    TEditorLines& lines = *info->eiLines;
    ASSERT_GE(lines.Count(), 2);
    EXPECT_EQ(lines.Items(0)->At, 0u);
    EXPECT_EQ(lines.Items(0)->TextLength(), 4);
    std::uint32_t total = 0;
    for (int i = 0; i < lines.Count(); ++i)
        total += std::uint32_t(lines.Items(i)->TextLength());
    EXPECT_EQ(total, 10u);
}

TEST_F(FormatterTest, AlignmentOfTheLastLine)
{
    const struct {
        std::uint8_t align;
        int left;
    } cases[] = {{0, 5}, {1, 5 + (90 - 16) / 2}, {2, 95 - 16}, {3, 5}};
    for (const auto& c : cases) {
        QByteArray bytes(4, 0);
        bytes[3] = char(c.align);
        layout(QStringLiteral("ab"), 100, bytes);
        SCOPED_TRACE(int(c.align));
        expectLines({{0, 2, 16, 20, 16, c.left}});
    }
}

TEST_F(FormatterTest, LineSpacingKinds)
{
    const struct {
        std::uint32_t spacing;
        int height, baseline;
    } cases[] = {
        {0, 20, 16},
        {1, 30, 24},               // 1.5 lines
        {2, 40, 32},               // double
        {3 | (30u << 16), 40, 16}, // at least 30 pt = 40 px
        {3 | (6u << 16), 20, 16},  // at least less than the text: unchanged
        {4 | (30u << 16), 40, 32}, // exact
        {5 | (15u << 16), 30, 24}, // multiple 1.5
        {5 | (2u << 16), 40, 32},  // multiple 2
    };
    for (const auto& c : cases) {
        TParaFormat f = TParagraphItem::DefaultFormat();
        f.ptLineSpacing = c.spacing;
        info->eiParas->List[0]->SetFormat(f);
        layout(QStringLiteral("ab"), 600);
        SCOPED_TRACE(c.spacing);
        expectLines({{0, 2, 16, c.height, c.baseline, 5}});
    }
}

TEST_F(FormatterTest, ParagraphSpacingAndHugeValuesStayBounded)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptBefore = 6;  // 8 px
    f.ptAfter = 12;  // 16 px
    info->eiParas->List[0]->SetFormat(f);
    layout(QStringLiteral("ab cd"), 30);
    // First line: the space before above it; last line: the space after below it.
    EXPECT_EQ(info->eiLines->Items(0)->LineHeight(), 28);
    EXPECT_EQ(info->eiLines->Items(0)->Baseline(), 24);
    EXPECT_EQ(info->eiLines->Items(1)->LineHeight(), 36);

    f.ptBefore = 65535;
    f.ptLineSpacing = 5 | (65535u << 16);
    info->eiParas->List[0]->SetFormat(f);
    layout(QStringLiteral("ab"), 600);
    EXPECT_GT(info->eiLines->Items(0)->LineHeight(), 0);
}

TEST_F(FormatterTest, TabsMoveToTheirStops)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    ResetTabStops(f.ptTabs);
    AddTabStop(f.ptTabs, 0, 0, 1.0); // left stop at 96 px: x 101 - 5 = 96 from the room's left
    info->eiParas->List[0]->SetFormat(f);
    layout(QStringLiteral("a\tb"), 600);
    expectLines({{0, 3, 96 + 8, 20, 16, 5}});
}

} // namespace
} // namespace lumora::editor::test

#include <QCoreApplication>
#include <QElapsedTimer>

namespace lumora::editor::test {
namespace {

QString mixedText()
{
    QString t;
    for (int i = 0; i < 40; ++i)
        t += QStringLiteral("Xin chào các bạn, hôm nay chúng ta học tiếng Anh.\tLesson %1\r\n").arg(i);
    return t + QStringLiteral("The end");
}

std::vector<std::vector<int>> snapshotLines(const TEditorLines& lines)
{
    std::vector<std::vector<int>> out;
    for (int i = 0; i < lines.Count(); ++i) {
        const TLineItem& l = *lines.Items(i);
        out.push_back({int(l.At), l.TextLength(), l.Width(), l.Height(), l.Baseline(), l.FYPosInDoc, l.xLeft()});
    }
    return out;
}

TEST_F(FormatterTest, PacedLayoutEndsWithTheOnePassLines)
{
    setRaw(mixedText());
    info->eiBoundRect = EdgesRect(0, 0, 300, 800);
    CalculateLines(info.get());
    const auto onePass = snapshotLines(*info->eiLines);
    ASSERT_GT(onePass.size(), 80u);

    int finished = 0;
    TPacedLayout paced(info.get());
    paced.OnFinished = [&] { ++finished; };
    EXPECT_EQ(info->eiLines->Count(), 0);
    int steps = 0;
    while (paced.Step())
        ++steps;
    EXPECT_EQ(steps + 1, int(onePass.size())); // one line a step
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(snapshotLines(*info->eiLines), onePass);
    EXPECT_FALSE(paced.Step());
}

TEST_F(FormatterTest, PacedLayoutOnTheEventLoopAndStoppedEarly)
{
    setRaw(mixedText());
    info->eiBoundRect = EdgesRect(0, 0, 300, 800);
    {
        bool done = false;
        TPacedLayout paced(info.get());
        paced.OnFinished = [&] { done = true; };
        paced.Start();
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 20000)
            QCoreApplication::processEvents();
        EXPECT_TRUE(done);
    }
    const int all = info->eiLines->Count();
    TPacedLayout paced(info.get());
    int finished = 0;
    paced.OnFinished = [&] { ++finished; };
    for (int i = 0; i < 5; ++i)
        paced.Step();
    paced.Stop();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(info->eiLines->Count(), 5); // the lines laid out so far stay
    EXPECT_LT(info->eiLines->Count(), all);
    EXPECT_TRUE(info->eiLines->Items(4)->LineInfo.tmIndex == info->eiLines->Items(4)->At);
}

TEST_F(FormatterTest, PacedLayoutFreedWithItsDocumentMidWay)
{
    setRaw(mixedText());
    auto paced = std::make_unique<TPacedLayout>(info.get());
    bool finished = false;
    paced->OnFinished = [&] { finished = true; };
    paced->Start();
    QCoreApplication::processEvents(); // some lines
    // The document goes: it frees its stepper first, then its tables.
    paced.reset();
    info.reset();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
}

} // namespace
} // namespace lumora::editor::test

namespace lumora::editor::test {
namespace {

TEST_F(FormatterTest, FloatingObjectsNarrowOrPushTheLines)
{
    // A floating object's box (Width, Height) holds its margins.
    const struct {
        std::uint8_t layout;
        int width;
        bool pushed;
    } cases[] = {
        {0, 100, false}, // on the left: the lines beside it start at its right edge
        {1, 100, false}, // on the right: they end at its left edge
        {0, 260, true},  // too little room beside it: the first line goes below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " " + std::to_string(c.width));
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("ab ");
        setRaw(text + QStringLiteral("end"));
        info->eiBoundRect = EdgesRect(0, 0, 300, 800);
        TEditorObjects& objects = *info->eiObjects;
        objects.Clear();
        TObjectInfo r;
        r.oiID = 1;
        r.oiWidth = std::uint16_t(c.width);
        r.oiHeight = 50;
        r.oiFloated = true;
        r.oiWrapText = true;
        r.oiLayout = c.layout;
        r.oiAnchorAt = 0;
        objects.List.push_back(std::make_unique<TObjectItem>(info.get(), r, QByteArray()));
        const int w = objects.List[0]->Width(), h = objects.List[0]->Height();
        CalculateLines(info.get(), false);
        TEditorLines& lines = *info->eiLines;
        ASSERT_GT(lines.Count(), 3);
        const TLineItem& first = *lines.Items(0);
        if (!c.pushed) {
            EXPECT_EQ(first.FRegion.Left, c.layout == 0 ? w : 5);
            EXPECT_EQ(first.FRegion.Right, c.layout == 0 ? 295 : 300 - w);
            EXPECT_EQ(first.FRegion.MoreHeight, 0);
        } else {
            EXPECT_EQ(first.FRegion.MoreHeight, h);
            EXPECT_EQ(first.Height(), 20 + h);
        }
        // Below the object every line has the whole room again.
        const TLineItem& last = *lines.Items(lines.Count() - 1);
        EXPECT_EQ(last.FRegion.Left, 5);
        EXPECT_EQ(last.FRegion.Right, 295);
        EXPECT_LE(first.Width(), first.LineWidth());
    }
}

} // namespace
} // namespace lumora::editor::test

namespace lumora::editor::test {
namespace {

TEST_F(FormatterTest, UpdateLineLaysOneLineOutAgainInPlace)
{
    setRaw(QStringLiteral("abc def ghi\r\nxyz"));
    info->eiBoundRect = EdgesRect(0, 0, 50, 800);
    CalculateLines(info.get());
    TEditorLines& lines = *info->eiLines;
    ASSERT_GE(lines.Count(), 3);
    TLineItem& l = *lines.Items(1);
    const int width = l.Width(), height = l.LineHeight();
    l.FWidth = 999;
    l.FHeight = 1;
    lines.UpdateLine(1);
    EXPECT_EQ(l.Width(), width);
    EXPECT_EQ(l.LineHeight(), height);
    EXPECT_EQ(l.LineInfo.tmIndex, lines.Items(2)->At); // the next line's start
    EXPECT_EQ(info->eiCurrentLine.tmWindowPosition, lines.Items(0)->Height() + height);
    lines.UpdateLine(99); // outside: nothing
}

} // namespace
} // namespace lumora::editor::test
