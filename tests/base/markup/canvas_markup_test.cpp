// The "~" text markup against a target with fixed widths, so line breaks, positions and
// states are exact on every machine: every character is 10 wide (12 in bold, 6 in super-
// or subscript), a line is 20 high with its baseline at 16.

#include "base/canvas/equation_row.h"
#include "base/markup/canvas_markup.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <vector>

using namespace lumora::base;
using namespace std::literals;

namespace {

struct TextRun {
    float x, y; // logical, y the baseline
    QString text;
    TFormatTextState state;
};

class FixedTarget : public IFormatTextTarget {
public:
    float scale = 1;
    TFormatTextState state{0x123456, QStringLiteral("Arial"), 0, 12, 0};
    std::vector<TextRun> runs;
    int align = -7, indent = -7;
    int beginLines = 0, endLines = 0;

    float CharWidth() const
    {
        if (state.ScriptMode != 0)
            return 6;
        return (state.Style & fsBold) ? 12 : 10;
    }
    float FormatScale() const override { return scale; }
    float FormatLineHeight() override { return 20; }
    int FormatBaseline() override { return int(16 * scale); }
    float FormatSpaceWidth() override { return 10; }
    float FormatTextWidth(const QString& word) override
    {
        float w = 0;
        for (QChar c : word)
            w += c == QLatin1Char(' ') ? 10 : CharWidth();
        return w;
    }
    float FormatTextOut(float x, float y, const QString& word) override
    {
        runs.push_back({x, y, word, state});
        return FormatTextWidth(word);
    }
    void FormatBeginLine() override { ++beginLines; }
    void FormatEndLine() override { ++endLines; }
    void FormatClearJustification() override {}
    TFormatTextState FormatState() const override { return state; }
    void SetFormatState(const TFormatTextState& s) override { state = s; }
    TColor FormatHighlightColor(int which) const override { return which == 1 ? 0x0036C2 : 0x9400BE; }
    void SetFormatParagraph(int a, int i) override
    {
        if (a >= 0)
            align = a;
        if (i >= 0)
            indent = i;
    }
    TFormatEquationBox FormatEquation(const TFormatEquation& eq, bool draw) override
    {
        return LayoutEquation(nullptr, eq, draw);
    }

    // The drawn text, one string per line (runs grouped by baseline).
    std::vector<QString> Lines() const
    {
        std::map<float, QString> byY;
        for (const TextRun& r : runs)
            byY[r.y] += r.text;
        std::vector<QString> out;
        for (auto& [y, s] : byY)
            out.push_back(s);
        return out;
    }
};

const TDibFontDrawTextOptions kWrap{dtoWordBreak};

// An equation row of fixed size: 30 wide, 40 high, reaching 30 above its base point.
class FixedEquation : public TEquation {
public:
    static inline std::vector<QString> imported;
    static inline std::vector<QPointF> drawnAt;
    static inline std::vector<float> sizes;
    void ImportFrom(const QString& text, int& pos) override
    {
        imported.push_back(text);
        pos = 0;
    }
    void SetFontSize(float size) override
    {
        sizes.push_back(size);
        TEquation::SetFontSize(size);
    }
    void Draw(TDibCanvas*) override { drawnAt.push_back(BasePoint()); }
    float GetWidth() const override { return 30; }
    float GetHeight() const override { return 40; }
    float GetAboveHeight() const override { return 30; }
};

struct EquationScope {
    EquationScope()
    {
        FixedEquation::imported.clear();
        FixedEquation::drawnAt.clear();
        FixedEquation::sizes.clear();
        SetEquationFactory([] { return std::make_unique<FixedEquation>(); });
    }
    ~EquationScope() { SetEquationFactory(nullptr); }
};

} // namespace

TEST(MarkupLineBreaks, BreakOpportunitiesTable)
{
    struct Case {
        std::u16string_view text;
        float width;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {u"aaa bbb ccc"sv, 100, {"aaa bbb ", "ccc"}},
        {u"aaa bbb ccc", 110, {"aaa bbb ccc"}},
        {u"well-known fact", 60, {"well-", "known ", "fact"}},
        // A dash after a space is no break: "-b" stays whole.
        {u"a -b", 30, {"a ", "-b"}},
        {u"either/or", 60, {"either/", "or"}},
        {u"back\\slash", 50, {"back\\", "slash"}},
        {u"A\u2013B", 20, {QString::fromUtf16(u"A\u2013"), "B"}},
        {u"A\u2014B", 20, {QString::fromUtf16(u"A\u2014"), "B"}},
        // Forced line ends, with room left on the line.
        {u"ab~/cd", 1000, {"ab", "cd"}},
        {u"ab~\\cd", 1000, {"ab", "cd"}},
        // Carriage return (with line feed) ends a line; a lone line feed is invisible.
        {u"ab\r\ncd", 1000, {"ab", "cd"}},
        {u"ab\rcd", 1000, {"ab", "cd"}},
        {u"ab\ncd", 1000, {"abcd"}},
        // A word longer than the line gets a line of its own and wrapping goes on.
        {u"abcdefghijkl mn", 50, {"abcdefghijkl ", "mn"}},
        {u"xy abcdefghijkl mn", 50, {"xy ", "abcdefghijkl ", "mn"}},
        // Codes take no width and keep a word whole.
        {u"~Bab~B cd", 50, {"ab ", "cd"}},
        // A "~" ending the text is ignored; the last line is still drawn.
        {u"ab~", 1000, {"ab"}},
        {u"ab cd~", 40, {"ab ", "cd"}},
        // NUL ends the text.
        {u"ab\0cd"sv, 1000, {"ab"}},
    };
    for (const Case& c : cases) {
        FixedTarget t;
        const QString text = QString::fromUtf16(c.text.data(), qsizetype(c.text.size()));
        QRectF rect(0, 0, c.width, 500);
        DrawFormatText(t, rect, text, kWrap);
        EXPECT_EQ(t.Lines(), c.lines) << text.toStdString() << " in " << c.width;
    }
}

TEST(MarkupLineBreaks, EmptyLinesAddHeightAndLinesStackDown)
{
    FixedTarget t;
    QRectF rect(5, 7, 1000, 500);
    const float h = DrawFormatText(t, rect, QStringLiteral("ab\r\rcd"), kWrap);
    EXPECT_FLOAT_EQ(h, 60);
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_FLOAT_EQ(t.runs[0].y, 7 + 16);
    EXPECT_FLOAT_EQ(t.runs[1].y, 7 + 40 + 16);
    EXPECT_FLOAT_EQ(t.runs[1].x, 5);
    EXPECT_EQ(t.beginLines, 3);
    EXPECT_EQ(t.endLines, 3);
}

TEST(MarkupLineBreaks, CalculateGivesHeightAndWidestLine)
{
    FixedTarget t;
    QRectF rect(10, 20, 100, 5);
    const float h = DrawFormatText(t, rect, QStringLiteral("aaa bbb ccc dd"),
                                   TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    EXPECT_FLOAT_EQ(h, 40);
    EXPECT_TRUE(t.runs.empty());
    // "aaa bbb " is 80 wide (trailing space counted), "ccc dd" 60.
    EXPECT_EQ(rect, QRectF(QPointF(10, 20), QPointF(90, 60)));
}

TEST(MarkupLineBreaks, TabsGoToMultiplesOf48)
{
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    DrawFormatText(t, rect, QStringLiteral("ab\tcd"), kWrap);
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_FLOAT_EQ(t.runs[1].x, 48);

    FixedTarget w;
    DrawFormatText(w, rect, QStringLiteral("abcdefg\tcd"), kWrap);
    ASSERT_EQ(w.runs.size(), 2u);
    EXPECT_FLOAT_EQ(w.runs[1].x, 96);

    // The measured width matches the drawing: the word before the tab counts.
    FixedTarget m;
    QRectF calc(0, 0, 1000, 100);
    DrawFormatText(m, calc, QStringLiteral("abcdefg\tcd"), TDibFontDrawTextOptions{dtoCalculate});
    EXPECT_FLOAT_EQ(float(calc.width()), 116);
}

TEST(MarkupLineBreaks, SingleLinePlacement)
{
    struct Case {
        TDibFontDrawTextOptions options;
        float x, y; // of the first run
    };
    const Case cases[] = {
        {{}, 10, 20 + 16},
        {{dtoCenter}, 10 + (100 - 50) / 2.0f, 20 + 16},
        {{dtoRight}, 110 - 50, 20 + 16},
        {{dtoVCenter}, 10, 20 + (50 - 20) / 2.0f + 16},
        {{dtoBottom}, 10, 70 - 20 + 16},
    };
    for (const Case& c : cases) {
        FixedTarget t;
        QRectF rect(10, 20, 100, 50);
        int right = -1;
        const float h = DrawFormatText(t, rect, QStringLiteral("ab cd\rnext"), c.options, &right);
        EXPECT_FLOAT_EQ(h, 20);
        ASSERT_EQ(t.runs.size(), 1u); // drawing stops at the carriage return
        EXPECT_EQ(t.runs[0].text, "ab cd");
        EXPECT_FLOAT_EQ(t.runs[0].x, c.x) << c.options.Bits;
        EXPECT_FLOAT_EQ(t.runs[0].y, c.y) << c.options.Bits;
        EXPECT_EQ(right, int(c.x + 50 + 0.5f)); // "ab cd" is 50 wide
    }
}

TEST(MarkupLineBreaks, ScaleWorksInPixelsAndReportsLogicalUnits)
{
    FixedTarget t;
    t.scale = 2;
    QRectF rect(0, 0, 45, 100); // 90 pixels: "aaa bbb " is 160 pixels, so one word a line
    const float h = DrawFormatText(t, rect, QStringLiteral("aaa bbb"), kWrap);
    EXPECT_FLOAT_EQ(h, 40);
    ASSERT_EQ(t.Lines(), (std::vector<QString>{"aaa ", "bbb"}));
    EXPECT_FLOAT_EQ(t.runs[1].y, 20 + 16);
}

TEST(MarkupLineBreaks, LinesInsideAScriptSpanKeepTheNormalHeight)
{
    // A font whose super- and subscript are smaller, as the system font's are.
    struct ScriptTarget : FixedTarget {
        float FormatLineHeight() override { return state.ScriptMode != 0 ? 12 : 20; }
        int FormatBaseline() override { return state.ScriptMode != 0 ? 9 : 16; }
    };
    ScriptTarget t;
    QRectF rect(0, 0, 40, 500);
    const float h = DrawFormatText(t, rect, QStringLiteral("~-aaa bbb ccc"), kWrap);
    ASSERT_EQ(t.Lines(), (std::vector<QString>{"aaa ", "bbb ", "ccc"}));
    EXPECT_FLOAT_EQ(h, 60);
    EXPECT_FLOAT_EQ(t.runs[1].y, 20 + 16);
    EXPECT_FLOAT_EQ(t.runs[2].y, 40 + 16);
    EXPECT_EQ(t.runs[2].state.ScriptMode, 1);

    ScriptTarget c;
    QRectF calc(0, 0, 40, 500);
    EXPECT_FLOAT_EQ(DrawFormatText(c, calc, QStringLiteral("~-aaa bbb ccc"),
                                   TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate}),
                    60);
}

TEST(MarkupCodes, TogglesColoursAndScripts)
{
    const TColor def = 0x123456;
    const TColor red = 0x0036C2;
    const TColor violet = 0x9400BE;
    struct Expect {
        QString text;
        TFontStyles style;
        TColor color;
        int script;
        QString family = QStringLiteral("Arial");
    };
    struct Case {
        const char* markup;
        std::vector<Expect> runs;
    };
    const Case cases[] = {
        {"~Bbold~B plain", {{"bold", fsBold, def, 0}, {" plain", 0, def, 0}}},
        {"~ii~I~uu~U", {{"i", fsItalic, def, 0}, {"u", fsUnderline, def, 0}}},
        // Codes do not nest: B inside M turns the span's bold off, the closing M clears all.
        {"~Mx ~By~M z", {{"x ", fsBold, red, 0}, {"y", 0, red, 0}, {" z", 0, def, 0}}},
        {"~B~Iq~Mx~M w", {{"q", fsBold | fsItalic, def, 0}, {"x", fsBold, red, 0}, {" w", 0, def, 0}}},
        {"~Ma~Nb~N c", {{"a", fsBold, red, 0}, {"b", fsBold, violet, 0}, {" c", 0, def, 0}}},
        {"~Qab", {{"ab", 0, def, 0}}},
        {"H~-2~0O", {{"H", 0, def, 0}, {"2", 0, def, 1}, {"O", 0, def, 0}}},
        {"~-~-x", {{"x", 0, def, 0}}},
        {"~-a~_b~_c", {{"a", 0, def, 1}, {"b", 0, def, -1}, {"c", 0, def, 0}}},
        {"~C0000FFblue~C000000back", {{"blue", 0, 0xFF0000, 0}, {"back", 0, def, 0}}},
        {"~cff0000r", {{"r", 0, 0x0000FF, 0}}},
        {"~Ya~Yb", {{"a", 0, def, 0, "Symbol"}, {"b", 0, def, 0, "Arial"}}},
    };
    for (const Case& c : cases) {
        FixedTarget t;
        QRectF rect(0, 0, 1000, 100);
        DrawFormatText(t, rect, QString::fromLatin1(c.markup), kWrap);
        ASSERT_EQ(t.runs.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const TextRun& r = t.runs[i];
            const Expect& e = c.runs[i];
            EXPECT_EQ(r.text, e.text) << c.markup;
            EXPECT_EQ(r.state.Style, e.style) << c.markup << " run " << i;
            EXPECT_EQ(r.state.TextColor, e.color) << c.markup << " run " << i;
            EXPECT_EQ(r.state.ScriptMode, e.script) << c.markup << " run " << i;
            EXPECT_EQ(r.state.Family, e.family) << c.markup << " run " << i;
        }
        // The text ends in normal script with the starting family and size.
        EXPECT_EQ(t.state.ScriptMode, 0);
        EXPECT_EQ(t.state.Family, "Arial");
    }
}

TEST(MarkupCodes, PositionsFollowTheStyleOfEachWord)
{
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    DrawFormatText(t, rect, QStringLiteral("ab~Bcd~Bef H~-2~0O"), kWrap);
    std::vector<float> xs;
    for (const TextRun& r : t.runs)
        xs.push_back(r.x);
    // ab (20), bold cd (24), "ef H" (40; spaces join the run), superscript 2 (6), O.
    EXPECT_EQ(xs, (std::vector<float>{0, 20, 44, 84, 90}));
}

TEST(MarkupCodes, ParagraphAndShortColourCodes)
{
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    DrawFormatText(t, rect, QStringLiteral("~PCHx"), kWrap);
    EXPECT_EQ(t.align, 1);
    EXPECT_EQ(t.indent, 2);
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0].text, "x");

    FixedTarget p;
    DrawFormatText(p, rect, QStringLiteral("~PZJy"), kWrap); // unknown letter leaves a value
    EXPECT_EQ(p.align, -7);
    EXPECT_EQ(p.indent, -7);
    EXPECT_EQ(p.runs[0].text, "y");

    // A colour code cut short by the end of the text reads what is there, nothing past it.
    for (const char* s : {"ab~C12", "ab~C", "~P", "~PL"}) {
        FixedTarget s1;
        QRectF r(0, 0, 1000, 100);
        DrawFormatText(s1, r, QString::fromLatin1(s), kWrap);
        EXPECT_LE(s1.runs.size(), 1u) << s;
    }
}

TEST(MarkupCodes, CalculateAppliesCodesOnceAndKeepsTheirResult)
{
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    DrawFormatText(t, rect, QStringLiteral("~Bab~Ccc0000"),
                   TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    EXPECT_EQ(t.state.Style, fsBold);
    EXPECT_EQ(t.state.TextColor, 0x0000CCu);
    EXPECT_FLOAT_EQ(float(rect.width()), 24);
}

TEST(MarkupCodes, CodesPastAWrapActOnceInCalculateMode)
{
    // The line "aaaa " stops at the bold word; its "~B" is read again by the next line.
    const QString text = QStringLiteral("aaaa ~Bbbbb~B cc");
    FixedTarget calc;
    QRectF rect(0, 0, 60, 10);
    const float h = DrawFormatText(calc, rect, text, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    EXPECT_EQ(calc.state.Style, 0);
    EXPECT_FLOAT_EQ(float(rect.width()), 58); // bold "bbbb " is the widest line
    FixedTarget draw;
    QRectF r2(0, 0, 60, 10);
    EXPECT_FLOAT_EQ(DrawFormatText(draw, r2, text, kWrap), h);
    EXPECT_EQ(draw.Lines(), (std::vector<QString>{"aaaa ", "bbbb ", "cc"}));
    EXPECT_EQ(draw.runs[1].state.Style, fsBold);
}

TEST(MarkupEquations, EquationRaisesTheLineAndAdvancesThePen)
{
    EquationScope scope;
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    const float h = DrawFormatText(t, rect, QStringLiteral("x ~Ea~B+b~e y"), kWrap);
    EXPECT_FLOAT_EQ(h, 40);
    // Measured, then drawn: the "~" inside the text form is dropped.
    EXPECT_EQ(FixedEquation::imported, (std::vector<QString>{"aB+b", "aB+b"}));
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0].text, "x ");
    EXPECT_FLOAT_EQ(t.runs[0].y, 30); // the equation's ascent is the line's baseline
    ASSERT_EQ(FixedEquation::drawnAt.size(), 1u);
    EXPECT_EQ(FixedEquation::drawnAt[0], QPointF(20, 30));
    EXPECT_FLOAT_EQ(t.runs[1].x, 50); // right after the equation
    EXPECT_EQ(t.runs[1].text, " y");
    // One size for measuring and drawing.
    EXPECT_EQ(FixedEquation::sizes, (std::vector<float>{12, 12}));
}

TEST(MarkupEquations, EquationThatDoesNotFitStartsTheNextLine)
{
    EquationScope scope;
    FixedTarget t;
    QRectF rect(0, 0, 40, 200);
    DrawFormatText(t, rect, QStringLiteral("abc ~Ex~e"), kWrap);
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0].text, "abc ");
    ASSERT_EQ(FixedEquation::drawnAt.size(), 1u);
    EXPECT_FLOAT_EQ(float(FixedEquation::drawnAt[0].x()), 0);
    EXPECT_GT(FixedEquation::drawnAt[0].y(), t.runs[0].y);

    // Unclosed: the equation runs to the end of the text; calculate mode draws nothing.
    FixedEquation::drawnAt.clear();
    FixedTarget u;
    QRectF r2(0, 0, 1000, 100);
    DrawFormatText(u, r2, QStringLiteral("q~Ez+1"), TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
    EXPECT_EQ(FixedEquation::imported.back(), "z+1");
    EXPECT_TRUE(FixedEquation::drawnAt.empty());
    EXPECT_FLOAT_EQ(float(r2.width()), 40);
}

TEST(MarkupEquations, PlainRowHasNoSizeAndDrawsNothing)
{
    SetEquationFactory(nullptr);
    FixedTarget t;
    QRectF rect(0, 0, 1000, 100);
    const float h = DrawFormatText(t, rect, QStringLiteral("a~Ex^2~eb"), kWrap);
    EXPECT_FLOAT_EQ(h, 20);
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_FLOAT_EQ(t.runs[1].x, 10);
}

TEST(MarkupRobustness, RandomMarkupAlwaysEnds)
{
    // Random strings over the markup's own alphabet, in narrow and wide rectangles: every
    // call ends, draws nothing outside the text and reports a height of whole lines.
    const QString alphabet = QStringLiteral("~~~ab -/\\\r\n\t\u2013BIUMNYCcEePL0_-/\\Q12");
    std::uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    EquationScope scope;
    for (int n = 0; n < 3000; ++n) {
        QString s;
        const int len = int(next() % 24);
        for (int i = 0; i < len; ++i)
            s += alphabet[qsizetype(next() % std::uint32_t(alphabet.size()))];
        for (float width : {5.0f, 35.0f, 1000.0f}) {
            FixedTarget t;
            QRectF rect(0, 0, width, 100);
            const auto opts = (n % 2) ? kWrap : TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate};
            const float h = DrawFormatText(t, rect, s, opts);
            EXPECT_GE(h, 20) << s.toStdString();
            EXPECT_LE(h, 40.0f * float(s.size() + 1)) << s.toStdString();
        }
    }
}
