// Painting laid-out lines: the runs drawn, their colours and places, the bar rule, the
// shading, and a rendered page of a mixed document written for inspection.

#include "editor/model/editor_lines.h"
#include "editor/model/line_formatter.h"
#include "editor/model/line_painting.h"
#include "editor/model/tab_stops.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/canvas_recording.h"

#include "model_fixture.h"
#include "support/test_output.h"

#include <QImage>

namespace lumora::editor::test {
namespace {

using base::TCanvasOpKind;

// Each test sets up the shared info object, lays the text out, then paints into a recording canvas
// and checks the recorded operations instead of pixels. Only the last test paints a real image.
class PaintingTest : public TwelvePointTest {
protected:
    // Paragraph and font formats must be in place before this call, because the lines are
    // calculated here. The highlight and the printing flag can be set afterwards, as painting
    // reads them itself.
    void layout(const QString& text, const QByteArray& bytes = QByteArray(), int width = 600)
    {
        setRaw(text, bytes);
        info->eiBoundRect = EdgesRect(0, 0, width, 800);
        CalculateLines(info.get());
    }
    // Keeps the text operations in drawing order, so index 0 is the run painted first. Fills and
    // rules are dropped and must be looked up in Ops.
    std::vector<base::TCanvasOp> texts(const base::TRecordingCanvas& c)
    {
        std::vector<base::TCanvasOp> out;
        for (const auto& op : c.Ops)
            if (op.Kind == TCanvasOpKind::Text)
                out.push_back(op);
        return out;
    }
};

TEST_F(PaintingTest, RunsSplitAtHighlightAndFormats)
{
    layout(QStringLiteral("abcdef"));
    info->eiHighStart = 2;
    // The end index is inclusive: 2 to 3 covers "cd", which leaves "ab" and "ef" as runs of their
    // own.
    info->eiHighEnd = 3;
    info->eiHighColor = 0x0000FF;
    base::TRecordingCanvas canvas;
    PaintLines(&canvas, info.get());
    const auto runs = texts(canvas);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("ab"));
    EXPECT_EQ(runs[1].Text, QStringLiteral("cd"));
    EXPECT_EQ(runs[2].Text, QStringLiteral("ef"));
    // Text starts at x = 5 and each character is 8 px wide, so "cd" starts at 21 and "ef" at 37.
    EXPECT_DOUBLE_EQ(runs[1].P1.x(), 5 + 16);
    EXPECT_DOUBLE_EQ(runs[2].P1.x(), 5 + 32);
    EXPECT_NE(runs[1].Color, runs[0].Color);
    EXPECT_EQ(runs[0].Color, runs[2].Color);
    // While printing nothing is highlighted.
    info->eiPrinting = true;
    // A fresh canvas keeps the three earlier runs out of the count. The same layout is painted
    // again, and without a highlight the six characters form one run.
    base::TRecordingCanvas printed;
    PaintLines(&printed, info.get());
    EXPECT_EQ(texts(printed).size(), 1u);
}

TEST_F(PaintingTest, LinesUnderAndThroughTheLastRunOfALineSpanIt)
{
    // The last run of a line is drawn without being measured unless a line under or through
    // it needs its width: the line still spans the whole run, alone or after another format.
    struct Case {
        std::uint16_t underline, strike;
        bool afterPlainRun;
    } cases[] = {{1, 0, false}, {0, 1, false}, {1, 1, false}, {1, 0, true}, {0, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.underline << " " << c.strike << " " << c.afterPlainRun);
        TCharFormat lined = format("Test", 12);
        lined.ftUnderline = c.underline;
        lined.ftStrikethrough = c.strike;
        const int id = fonts().AddFontFormat(lined);
        const QString text = c.afterPlainRun ? QStringLiteral("ab cdef") : QStringLiteral("cdef");
        // One format byte per character, plus two for the end of the text. Bytes left at zero
        // select font entry 0.
        QByteArray bytes(text.size() + 2, 0);
        // Only the last four characters get the lined format. In "ab cdef" those are indexes 3 to
        // 6, so "ab " stays a separate plain run.
        for (qsizetype i = text.size() - 4; i < text.size(); ++i)
            bytes[i] = char(id);
        layout(text, bytes);
        base::TRecordingCanvas canvas;
        PaintLines(&canvas, info.get());
        const auto runs = texts(canvas);
        ASSERT_FALSE(runs.empty());
        const double start = runs.back().P1.x();
        EXPECT_EQ(runs.back().Text, QStringLiteral("cdef"));
        double right = 0;
        int lines = 0;
        for (const auto& op : canvas.Ops)
            if (op.Kind == TCanvasOpKind::Line) {
                ++lines;
                // Taking the smaller x makes the check independent of the direction in which the
                // line was drawn.
                EXPECT_DOUBLE_EQ(std::min(op.P1.x(), op.P2.x()), start);
                right = std::max({right, op.P1.x(), op.P2.x()});
            }
        // Without this, a paint that drew no line would pass the loop above unchecked.
        EXPECT_GT(lines, 0);
        EXPECT_DOUBLE_EQ(right, start + 4 * 8 + 0.5); // four characters of half an em, 16 px
    }
}

// Counts the runs of more than one character measured by the fixed-metrics fonts.
class RunCountingEngine final : public IFontEngine {
public:
    // Shared by all fonts this engine creates, so the engine must outlive them.
    int Runs = 0;
    std::unique_ptr<TEngineFont> CreateSystemFont(const TSystemFontRequest& r) override
    {
        // Wrapping the fixed-metrics font leaves widths and positions unchanged; only the counting
        // is added.
        return std::make_unique<CountedFont>(fixed.CreateSystemFont(r), Runs);
    }
    std::unique_ptr<TEngineBitmapFont> CreateBitmapFont(const QString&, int, bool, bool) override { return nullptr; }

private:
    class CountedFont final : public TEngineFont {
    public:
        CountedFont(std::unique_ptr<TEngineFont> f, int& runs) : m_font(std::move(f)), m_runs(runs) {}
        double TextWidth(QStringView text) const override
        {
            // Single characters are not counted: measuring "one line" adds 1, measuring "o" adds
            // 0.
            m_runs += text.size() > 1 ? 1 : 0;
            return m_font->TextWidth(text);
        }
        double TextHeight(QStringView text) const override { return m_font->TextHeight(text); }
        double Baseline() const override { return m_font->Baseline(); }
        void Draw(base::TCanvas* canvas, QStringView text, QPointF topLeft, base::TAlphaColor color,
                  float opacity) const override
        {
            m_font->Draw(canvas, text, topLeft, color, opacity);
        }
        QFont Font() const override { return m_font->Font(); }

    private:
        std::unique_ptr<TEngineFont> m_font;
        int& m_runs;
    };
    TFixedMetricsFontEngine fixed;
};

TEST_F(PaintingTest, TheLastRunOfALineIsMeasuredOnlyForALineUnderOrThroughIt)
{
    // Measuring a run shapes it as drawing does: nothing uses the last run's width unless a
    // line is drawn under or through it. Runs before the last are measured to place the next.
    struct Case {
        const char* text;
        // "two\r\nlines" underlined expects 2, since each of its two lines consists of one run
        // that is also its last.
        std::uint16_t underline, strike;
        int measured;
    } cases[] = {{"one line", 0, 0, 0},   {"two\r\nlines", 0, 0, 0}, {"one line", 1, 0, 1},
                 {"one line", 0, 1, 1},   {"two\r\nlines", 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.underline << " " << c.strike);
        RunCountingEngine counting;
        info->eiFontEngine = &counting;
        TCharFormat f = format("Test", 12);
        f.ftUnderline = c.underline;
        f.ftStrikethrough = c.strike;
        fonts().SetDefaultFormat(f);
        layout(QString::fromLatin1(c.text));
        // Drops whatever the layout measured, so the count covers painting alone.
        counting.Runs = 0;
        base::TRecordingCanvas canvas;
        PaintLines(&canvas, info.get());
        // A non-fatal check, so that a failure still reaches the lines below that put the normal
        // engine back.
        EXPECT_FALSE(texts(canvas).empty());
        EXPECT_EQ(counting.Runs, c.measured);
        // The counting engine dies at the end of this pass. The normal engine is restored first,
        // and the fonts are then recreated from it so that none keeps a reference to the dead
        // counter.
        info->eiFontEngine = &engine;
        fonts().RecreateFonts();
    }
}

TEST_F(PaintingTest, TabsShadingAndBarRules)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    ResetTabStops(f.ptTabs);
    AddTabStop(f.ptTabs, 4, 0, 1.0); // bar at 101
    AddTabStop(f.ptTabs, 2, 0, 2.0); // right at 197
    f.ptShading = 0xE0E0E0;
    // Changes entry 0 in place. The layout below passes no format bytes, so its only paragraph
    // uses that entry.
    info->eiParas->List[0]->SetFormat(f);
    layout(QStringLiteral("a\tb\tcd"));
    base::TRecordingCanvas canvas;
    PaintLines(&canvas, info.get());
    const auto runs = texts(canvas);
    ASSERT_EQ(runs.size(), 3u);
    // A stop lies at 5 plus 96 px per inch: the bar stop at 1 inch gives 101, and the tab after
    // "a" brings "b" there.
    EXPECT_DOUBLE_EQ(runs[1].P1.x(), 101);
    EXPECT_DOUBLE_EQ(runs[2].P1.x(), 197 - 16); // right aligned at its stop
    int bars = 0, fills = 0;
    for (const auto& op : canvas.Ops) {
        // The bar is recorded half a pixel right of its stop, at 101.5, which tells it from other
        // lines.
        if (op.Kind == TCanvasOpKind::Line && op.P1.x() == 101.5)
            ++bars;
        if (op.Kind == TCanvasOpKind::FillRect)
            ++fills;
    }
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(fills, 1);
}

TEST_F(PaintingTest, RenderedPage)
{
    // A Vietnamese lesson: a heading, a justified paragraph, a tabbed word list.
    TParaFormat list = TParagraphItem::DefaultFormat();
    ResetTabStops(list.ptTabs);
    AddTabStop(list.ptTabs, 0, 1, 2.0);
    list.ptShading = 0xF0F0F0;
    const int listIndex = paras().AddParaFormat(list);
    const int big = fonts().AddFontFormat(format("Test", 18, 1));
    const QString text = QStringLiteral(
        "Bài 1: Chào hỏi\r\n"
        "Trong bài này chúng ta học cách chào hỏi bằng tiếng Anh. Hãy đọc to từng câu và lặp lại nhiều lần "
        "cho đến khi bạn nói trôi chảy.\r\n"
        "hello\txin chào\r\n"
        "goodbye\ttạm biệt");
    // A character's byte selects its font, the byte at a CR the paragraph format, and the byte at
    // its LF the alignment. The heading has 15 characters, so its CR is at 15 and its alignment at
    // 16.
    QByteArray bytes(text.size() + 2, 0);
    const int h1 = int(text.indexOf(u'\r'));
    for (int i = 0; i < h1; ++i)
        bytes[i] = char(big);
    bytes[h1 + 1] = 1; // centred heading
    // Searching from h1 + 1 skips the heading's own CR and finds the end of the second paragraph.
    const int p2 = int(text.indexOf(u'\r', h1 + 1));
    bytes[p2 + 1] = 3; // justified
    const int p3 = int(text.indexOf(u'\r', p2 + 1));
    bytes[p3] = char(listIndex);
    // The last paragraph has no CR in the string, so its format goes into the first of the two
    // extra bytes.
    bytes[text.size()] = char(listIndex);
    layout(text, bytes, 400);
    // The text has four paragraphs, so more than five lines proves that wrapping took place at
    // this width.
    ASSERT_GT(info->eiLines->Count(), 5);
    QImage page(400, int(info->eiLines->DocumentHeight()) + 10, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        // The inner scope destroys the canvas before the image is saved and its pixels are read.
        base::TPainterCanvas canvas(&page);
        canvas.BeginScene();
        PaintLines(&canvas, info.get());
        canvas.EndScene();
    }
    lumora::test::SaveTestOutput(page, QStringLiteral("editor_model_rendered_page"));
    // Something was drawn on the white page.
    bool inked = false;
    // Stops at the first inked pixel. The shading grey is excluded as well as white, so a page
    // with shading but no text would fail.
    for (int y = 0; y < page.height() && !inked; ++y)
        for (int x = 0; x < page.width() && !inked; ++x)
            inked = page.pixel(x, y) != QColor(Qt::white).rgb() && page.pixel(x, y) != QColor(0xF0, 0xF0, 0xF0).rgb();
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace lumora::editor::test
