// Measuring and drawing with a bitmap font: glyph choice, composed Vietnamese letters,
// justification, layers, colours, line breaking and alignment.
#include "font/font_fixtures.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/canvas_recording.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"

#include "platform/core/folders.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lumora::base;
using namespace lumora::fonttest;

namespace {

// One drawn cell, reduced to what the tests compare: which glyph it was, where it landed and how
// opaque it was.
struct DrawnGlyph {
    int slot;
    QRectF dst;
    float opacity;
};

class FontRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The justification record is shared by all fonts and outlives a test, so it is reset both
        // before and after. Otherwise counters left by one test would widen the spaces of the
        // next.
        SharedJustificationInfo() = TTextJustificationInfo();
        // Bits 2, 4 and 8 ask for the main, outline and shadow images, so tests can switch on any
        // layer without loading another font.
        ASSERT_TRUE(font.LoadFromBuffer(syn.file(2 | 4 | 8)));
    }
    void TearDown() override { SharedJustificationInfo() = TTextJustificationInfo(); }

    std::vector<DrawnGlyph> glyphs(const TRecordingCanvas& c, const QImage* from = nullptr) const
    {
        std::vector<DrawnGlyph> out;
        for (const TCanvasOp& op : c.OfKind(TCanvasOpKind::Bitmap)) {
            // The layers are separate images, so the cache key tells which layer an operation
            // belongs to. Without a filter the operations of all layers are returned in drawing
            // order.
            if (from && op.ImageKey != from->cacheKey())
                continue;
            // The source x is enough to identify the glyph, because the synthetic font keeps its
            // cells in one row and none is narrower than two pixels, so no two cells start at the
            // same x.
            out.push_back({syn.slotAt(op.Src.x()), op.Dst, op.Opacity});
        }
        return out;
    }
    // The characters drawn on each line (by top edge), from the slots of the glyphs.
    std::vector<QString> lines(const TRecordingCanvas& c) const
    {
        // The map sorts lines from top to bottom, and characters keep their drawing order within a
        // line. A raised accent would have its own top edge and count as another line, so this
        // suits text without composed letters.
        std::map<double, QString> byTop;
        for (const DrawnGlyph& g : glyphs(c, font.FontBitmap()))
            byTop[g.dst.top()] += QChar(DibFontSlotChar(g.slot));
        std::vector<QString> out;
        for (const auto& [top, text] : byTop)
            out.push_back(text);
        return out;
    }

    SyntheticFont syn;
    TDibFont font;
};

} // namespace

TEST_F(FontRender, GlyphChoiceForEveryKindOfCharacter)
{
    // One expected cell, with its offset from the pen. The base letter sits at the pen, and an
    // accent is moved by the font's accent table.
    struct Expected {
        int slot;
        int dx, dy; // from the pen
    };
    // The accent offsets repeat the synthetic font's formula, x = i % 3 and y = -(i % 4) - 1.
    // Index 74, used for ị, gives 2 and -3, so its mark is drawn at (12, 17) when the pen is at
    // (10, 20). The advance comes from the base letter alone.
    struct Case {
        QString text;
        std::vector<Expected> drawn;
        int advanceSlot; // -1: advances 0
    } cases[] = {
        {QString(QChar(0x1EA2)), {{33, 0, 0}, {kSlotHook, 0 % 3, -(0 % 4) - 1}}, 33},      // Ả
        {QString(QChar(0x1EC9)), {{kSlotDotlessI, 0, 0}, {kSlotHook, 72 % 3, -(72 % 4) - 1}}, kSlotDotlessI}, // ỉ
        {QString(QChar(0x1ECB)), {{'i' - 0x20, 0, 0}, {kSlotDotBelow, 74 % 3, -(74 % 4) - 1}}, 'i' - 0x20}, // ị
        {QString(QChar(0x1EF0)), {{kSlotCapitalUHorn, 0, 0}, {kSlotDotBelow, 45 % 3, -(45 % 4) - 1}}, kSlotCapitalUHorn}, // Ự
        {QString(QChar(0x0111)), {{kSlotSmallDStroke, 0, 0}}, kSlotSmallDStroke},          // đ
        {QString(QChar(0x20AC)), {{96, 0, 0}}, 96},                                          // €
        {QString(QChar(0x25CF)), {{kSlotBullet, 0, 0}}, kSlotBullet},
        {QString(QChar(0x0007)), {}, -1},
        {QString(QChar(0x2135)), {{kSlotQuestion, 0, 0}}, kSlotQuestion},
        {QString(QChar(0xD83D)), {{kSlotQuestion, 0, 0}}, kSlotQuestion},
        {QString(QChar(0x03A9)), {{kSlotReplacement, 0, 0}}, kSlotReplacement},
        {QString(QChar(0x00E1)), {{0xE1 - 0x20, 0, 0}}, 0xE1 - 0x20}, // á is an ordinary slot
    };
    for (const Case& c : cases) {
        TRecordingCanvas canvas(nullptr, QSize(100, 40));
        const float w = font.WriteText(c.text, &canvas, 10, 20);
        // Filtering on the main image leaves the base glyph first and its accent second, the order
        // in which the table lists them.
        const auto drawn = glyphs(canvas, font.FontBitmap());
        ASSERT_EQ(drawn.size(), c.drawn.size()) << c.text.toStdString();
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].slot, c.drawn[i].slot) << c.text.toStdString();
            EXPECT_EQ(drawn[i].dst, QRectF(10 + c.drawn[i].dx, 20 + c.drawn[i].dy,
                                           syn.widthOf(c.drawn[i].slot), SyntheticFont::kHeight));
        }
        EXPECT_FLOAT_EQ(w, c.advanceSlot < 0 ? 0.0f : float(syn.widthOf(c.advanceSlot)));
        // Measuring and drawing must agree for all these characters, including the control
        // character that draws nothing and advances 0.
        EXPECT_FLOAT_EQ(font.TextWidth(c.text), w);
    }
}

TEST_F(FontRender, ShiftDecreaseAndKerningShapeTheAdvance)
{
    // Slot 33 is 7 pixels wide (2 + 33 % 7). Shift, decrease and kerning all come off its advance:
    // 7 - 2 - 1 - 1 = 3. The cells then land at 8, 13 and 15, and the whole text measures 3 + 4 +
    // 3 = 10.
    font.Header.dfTable[33].fcShift = 2;
    font.Header.dfTable[33].fcDecrease = 1;
    font.Kerning = 1;
    TRecordingCanvas canvas(nullptr, QSize(100, 40));
    const float w = font.WriteText(QStringLiteral("A A"), &canvas, 10, 0);
    const auto drawn = glyphs(canvas, font.FontBitmap());
    ASSERT_EQ(drawn.size(), 3u);
    const float a = float(syn.widthOf(33)) - 2 - 1 - 1;
    EXPECT_FLOAT_EQ(float(drawn[0].dst.left()), 8.0f); // the cell reaches 2 left of the pen
    EXPECT_FLOAT_EQ(float(drawn[1].dst.left()), 10 + a);
    EXPECT_FLOAT_EQ(float(drawn[2].dst.left()), 10 + a + 4 - 2); // the space is not kerned
    EXPECT_FLOAT_EQ(w, a + 4 + a);
    EXPECT_FLOAT_EQ(font.TextWidth(QStringLiteral("A A")), w);
}

TEST_F(FontRender, JustificationSpreadsTheExtraPixelsOverTheSpaces)
{
    TTextJustificationInfo& j = SharedJustificationInfo();
    // Each space gets 3 extra pixels, and the first two get one more, counted down by a running
    // counter. The plain text is 6 * 7 + 5 * 4 = 62 pixels wide, so the justified width is 62 + 15
    // + 2 = 79.
    j.dfJustifyAdd = 3;
    j.dfJustifyError = 2;
    j.dfJustifyRunning = 2;
    j.dfJustifyRunningGetWidth = 2;
    const QString text = QStringLiteral("A A A A A A");
    const float plain = 6.0f * float(syn.widthOf(33)) + 5 * 4;

    EXPECT_FLOAT_EQ(font.TextWidth(text), plain + 5 * 3 + 2);
    // Measuring must leave both counters as they were. If it used them up, the drawing that
    // follows would lose its two wider spaces.
    EXPECT_EQ(j.dfJustifyRunning, 2);
    EXPECT_EQ(j.dfJustifyRunningGetWidth, 2);

    TRecordingCanvas canvas(nullptr, QSize(200, 40));
    const float w = font.WriteText(text, &canvas, 0, 0);
    EXPECT_FLOAT_EQ(w, plain + 5 * 3 + 2);
    const auto drawn = glyphs(canvas, font.FontBitmap());
    // Gaps between the letters: the first two spaces are one pixel wider than the rest.
    std::vector<double> gaps;
    // Letters sit at the even positions and the drawn spaces between them. Taking a letter's width
    // from the distance between two letters leaves the gap: 4 + 3 + 1 = 8 for the first two, then
    // 4 + 3 = 7.
    for (std::size_t i = 2; i < drawn.size(); i += 2)
        gaps.push_back(drawn[i].dst.left() - drawn[i - 2].dst.left() - syn.widthOf(33));
    EXPECT_EQ(gaps, (std::vector<double>{8, 8, 7, 7, 7}));
    // Drawing uses up its own counter and leaves the measuring counter alone, so text drawn next
    // in the same justified line doesn't receive the extra pixels again.
    EXPECT_EQ(j.dfJustifyRunning, 0);
    EXPECT_EQ(j.dfJustifyRunningGetWidth, 2);
}

TEST_F(FontRender, ShadowAndOutlineLayersStayAlignedUnderJustification)
{
    TTextJustificationInfo& j = SharedJustificationInfo();
    j.dfJustifyAdd = 1;
    // One wider space is enough to show a fault: if the first layer drawn used up the counter, the
    // later layers would have a narrower first gap and slide out of place.
    j.dfJustifyRunning = 1;
    font.Shadow = true;
    font.Outline = true;
    font.FShadX = 2;
    font.FShadY = 3;
    font.ShadowOpacity = 50;
    font.Opacity = 81;
    TRecordingCanvas canvas(nullptr, QSize(200, 40));
    font.WriteText(QStringLiteral("A A A"), &canvas, 5, 6);
    const auto shadow = glyphs(canvas, font.ShadowBitmap());
    const auto outline = glyphs(canvas, font.OutlineBitmap());
    const auto main = glyphs(canvas, font.FontBitmap());
    ASSERT_EQ(main.size(), 5u);
    ASSERT_EQ(shadow.size(), 5u);
    ASSERT_EQ(outline.size(), 5u);
    for (std::size_t i = 0; i < main.size(); ++i) {
        EXPECT_EQ(outline[i].dst, main[i].dst);
        // The shadow has the same spacing as the main text and differs by the fixed offset (2, 3)
        // alone.
        EXPECT_EQ(shadow[i].dst, main[i].dst.translated(2, 3));
        EXPECT_FLOAT_EQ(shadow[i].opacity, 0.40f); // round(50 * 81 / 100) = 40 (half to even)
        EXPECT_FLOAT_EQ(main[i].opacity, 0.81f);
    }
    // After three layers the counter has gone down by the one extra space of the text, not once
    // per layer.
    EXPECT_EQ(j.dfJustifyRunning, 0);
    // The shadow layer is drawn first, then the outline, then the main glyphs.
    const auto all = canvas.OfKind(TCanvasOpKind::Bitmap);
    EXPECT_EQ(all.front().ImageKey, font.ShadowBitmap()->cacheKey());
    EXPECT_EQ(all.back().ImageKey, font.FontBitmap()->cacheKey());
}

TEST_F(FontRender, MeasuredWidthEqualsTheDrawnInk)
{
    // This test draws into real pixels. All cells of the synthetic font are full ink, the space
    // included, so the inked columns should run from the pen to the end of the measured width.
    QImage target = MakeBitmap(120, 30);
    TPainterCanvas canvas(&target);
    font.SetFontColor(RGB(255, 0, 0));
    const QString text = QString::fromUtf16(u"Việt Ả");
    const float measured = font.TextWidth(text);
    const float drawn = font.WriteText(text, &canvas, 7, 10);
    EXPECT_FLOAT_EQ(drawn, measured);
    // The starting values lie outside the image, so if nothing were drawn the checks below would
    // fail instead of passing by chance.
    int minX = 1000, maxX = -1, minY = 1000;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (qAlpha(target.pixel(x, y)) > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
            }
    EXPECT_EQ(minX, 7);
    // maxX is the last inked column, so one is added to compare it with a width.
    EXPECT_EQ(maxX + 1, 7 + int(measured));
    // The accents of ệ and Ả rise above the cell top.
    EXPECT_LT(minY, 10);
    // One column into the first letter and halfway down its cell (rows 10 to 19), so the pixel
    // must show the full text colour.
    EXPECT_EQ(target.pixel(8, 15), qRgba(255, 0, 0, 255));
}

TEST_F(FontRender, JustifiedSpacesInPixels)
{
    // The space cell of the synthetic font is full ink too, so blank it to see the gaps.
    TDibFontFileHeader& h = font.Header;
    // Only the source position moves. The cell's width stays 4, so the space advances as before
    // but leaves no ink.
    h.dfTable[kSlotSpace].fcX = std::uint16_t(syn.imageWidth + 50); // outside the image: no ink
    TTextJustificationInfo& j = SharedJustificationInfo();
    j.dfJustifyAdd = 2;
    j.dfJustifyRunning = 1;
    QImage target = MakeBitmap(120, 20);
    TPainterCanvas canvas(&target);
    // The letters are 7 wide, so the inked runs should be 5 to 12, 19 to 26 and 32 to 39, and the
    // returned width 3 * 7 + 13 = 34.
    const float w = font.WriteText(QStringLiteral("A A A"), &canvas, 5, 3);
    // Ink runs along one row: three letters with gaps of 4 + 2 + 1 and 4 + 2 pixels.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < target.width(); ++x) {
        // Row 6 lies inside the cells, which cover rows 3 to 12.
        if (qAlpha(target.pixel(x, 6)) == 0)
            continue;
        // A run is kept half open, its end one past the last inked pixel, so a pixel that touches
        // the end extends the run and a gap starts a new one.
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    const int a = syn.widthOf(33);
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{5, 5 + a}, {5 + a + 7, 5 + 2 * a + 7},
                                                       {5 + 2 * a + 13, 5 + 3 * a + 13}}));
    EXPECT_FLOAT_EQ(w, float(3 * a + 13));
}

TEST_F(FontRender, UnderlineAndStrikeOut)
{
    font.Underline = true;
    font.UnderlineColor = RGB(0, 0, 255);
    font.StrokeStyle = 1;
    TRecordingCanvas canvas(nullptr, QSize(100, 40));
    // Two base letters and one accent. If the accent were struck out too, there would be five
    // lines instead of four.
    const float w = font.WriteText(QString::fromUtf16(u"AẢ"), &canvas, 10, 20);
    const auto lines = canvas.OfKind(TCanvasOpKind::Line);
    // One strike-out per base glyph (not for the accent), then the underline band of two lines.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0].P1.x(), 10, 0.01);
    // Baseline 8 below the top at 20, then the band's own offsets: 20 + 8 + 2 + 0.5 + 0.5 = 31.
    EXPECT_NEAR(lines[2].P1.y(), 20 + SyntheticFont::kBaseline + 2 + 0.5 + 0.5, 0.01);
    // The underline spans the whole advance. Two letters of 7 pixels give 14, so it ends at 10 +
    // 14 + 0.5 = 24.5.
    EXPECT_NEAR(lines[2].P2.x(), 10 + w + 0.5, 0.01);
    EXPECT_EQ(lines[2].Stroke.Color, ColorToAlpha(RGB(0, 0, 255)));
}

TEST_F(FontRender, ColourCacheHoldsNineColours)
{
    ASSERT_EQ(font.ColorItemCount(), 1);
    font.SetFontColor(RGB(1, 0, 0)); // first change: recoloured in place
    EXPECT_EQ(font.ColorItemCount(), 1);
    EXPECT_EQ(font.FontBitmap()->pixel(0, 0), qRgba(1, 0, 0, 255));
    // Colour 1 is already held, so these nine bring the total to ten. The last one pushes out
    // colour 1, which leaves 2 to 10.
    for (int i = 2; i <= 10; ++i)
        font.SetFontColor(RGB(i, 0, 0));
    EXPECT_EQ(font.ColorItemCount(), 9);
    EXPECT_EQ(font.ColorItem(0)->FColor, RGB(2, 0, 0)); // the oldest colour went
    // The image key is used to tell a cached image from a new tint with the same pixels. Going to
    // 5 and back to 10 must bring back this very image.
    const qint64 key = font.FontBitmap()->cacheKey();
    font.SetFontColor(RGB(5, 0, 0));
    EXPECT_EQ(font.ColorItemCount(), 9);
    EXPECT_EQ(font.FontBitmap()->pixel(0, 0), qRgba(5, 0, 0, 255));
    font.SetFontColor(RGB(10, 0, 0));
    EXPECT_EQ(font.FontBitmap()->cacheKey(), key); // drawn from the cache, no new tint
    // Cache files never share a name.
    std::set<QString> names;
    for (int i = 0; i < font.ColorItemCount(); ++i)
        names.insert(font.ColorItem(i)->SpecName);
    EXPECT_EQ(names.size(), 9u);

    font.Clean();
    // Cleaning keeps the item at index 0 and makes it current, so the colour becomes 2 although 10
    // was set last.
    EXPECT_EQ(font.ColorItemCount(), 1);
    EXPECT_EQ(font.FontColor(), RGB(2, 0, 0));
}

TEST_F(FontRender, CachesSurviveASaveAndLoad)
{
    QTemporaryDir dir;
    font.SetFontColor(RGB(9, 9, 9));
    font.SetFontColor(RGB(0, 90, 0));
    // A second font with the same name and the same two colours, saved into the same folder. If
    // cache names depended on those alone, one font would overwrite the other's files.
    TDibFont other;
    ASSERT_TRUE(other.LoadFromBuffer(syn.file()));
    other.SetFontColor(RGB(9, 9, 9));
    other.SetFontColor(RGB(0, 90, 0));
    font.SaveCaches(dir.path());
    other.SaveCaches(dir.path());
    EXPECT_EQ(font.FontBitmap(), nullptr);
    // Two files per font, one for each colour held.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    font.LoadCaches(dir.path());
    ASSERT_NE(font.FontBitmap(), nullptr);
    // The first colour item is the one showing after the load, not the last colour set.
    EXPECT_EQ(font.FontBitmap()->pixel(0, 0), qRgba(9, 9, 9, 255));
    // Loading removes the files it has read. The two that remain belong to the other font, which
    // hasn't been loaded back.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(FontRender, OutlineAndShadowColours)
{
    font.SetShadowColor(RGB(0, 200, 0));
    EXPECT_EQ(font.ShadowBitmap()->pixel(0, 0), qRgba(0, 200, 0, 255));
    // Changing the shadow colour must leave the outline at its loaded black. SetColor then takes
    // the main colour first and the outline colour second.
    EXPECT_EQ(font.OutlineBitmap()->pixel(0, 0), qRgba(0, 0, 0, 255));
    font.SetColor(RGB(10, 20, 30), RGB(200, 0, 0));
    EXPECT_EQ(font.OutlineBitmap()->pixel(0, 0), qRgba(200, 0, 0, 255));
    EXPECT_EQ(font.FontBitmap()->pixel(0, 0), qRgba(10, 20, 30, 255));
    font.ChangeColor(RGB(0, 0, 7));
    EXPECT_EQ(font.FontBitmap()->pixel(0, 0), qRgba(0, 0, 7, 255));
}

TEST_F(FontRender, ScriptModesScaleByTwoThirds)
{
    const float normal = font.TextWidth(QStringLiteral("A A"));
    // Modes are clamped to the range -1 to 1, so 5 acts as 1 and -3 as -1. Both directions are
    // script modes, and 0 restores full size.
    font.SetScripMode(5);
    EXPECT_EQ(font.ScripMode(), 1);
    EXPECT_FLOAT_EQ(font.Scale(), 0.6666667f);
    // At full size "A A" is 7 + 4 + 7 = 18 pixels wide, so two thirds of it is 12. Advances and
    // drawn cells must shrink by the same factor, or text would overlap or spread.
    EXPECT_FLOAT_EQ(font.TextWidth(QStringLiteral("A A")), normal * 0.6666667f);
    TRecordingCanvas canvas(nullptr, QSize(100, 40));
    font.WriteText(QStringLiteral("A"), &canvas, 0, 0);
    const auto drawn = glyphs(canvas, font.FontBitmap());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(float(drawn[0].dst.width()), syn.widthOf(33) * 0.6666667f);
    EXPECT_FLOAT_EQ(float(drawn[0].dst.height()), SyntheticFont::kHeight * 0.6666667f);
    font.SetScripMode(-3);
    EXPECT_EQ(font.ScripMode(), -1);
    font.SetScripMode(0);
    EXPECT_FLOAT_EQ(font.Scale(), 1.0f);
}

TEST_F(FontRender, LineBreaking)
{
    // Widths are given as the text that should just fit, so the cases hold whatever the glyph
    // widths are.
    auto w = [&](const char* s) { return font.TextWidth(QString::fromUtf8(s)); };
    // "ab cd" measures 26, so a width of 27 holds it but not the 40 of the whole text. In the long
    // word case "abcdefgh" measures 39 against a limit of 30: it is neither split nor dropped but
    // runs past the edge. A space at which a line breaks is not drawn.
    struct Case {
        const char* what;
        QString text;
        float width;
        std::vector<QString> lines;
    } cases[] = {
        {"breaks at spaces", "ab cd ef", w("ab cd") + 1, {"ab cd", "ef"}},
        {"keeps the hyphen at the end", "ab cd-ef gh", w("ab cd-") + 1, {"ab cd-", "ef gh"}},
        {"en dash", QString::fromUtf16(u"ab–cd"), w("ab–") + 1, {QString::fromUtf16(u"ab–"), "cd"}},
        {"line feed, carriage return ignored", "ab\r\ncd", 500, {"ab", "cd"}},
        {"a long word gets a line of its own", "abcdefgh ij kl\nmn", w("ij kl"), {"abcdefgh", "ij kl", "mn"}},
        {"a dash after a space does not break", "ab -cd", w("ab -") + 1, {"ab", "-cd"}},
    };
    for (const Case& c : cases) {
        TRecordingCanvas canvas(nullptr, QSize(600, 200));
        const QRectF rect(3, 4, c.width, 100);
        const float h = font.DrawText(&canvas, rect, c.text, {dtoWordBreak});
        // The lines are rebuilt from the glyphs drawn, so a break that is measured but not drawn
        // would show up here.
        EXPECT_EQ(lines(canvas), c.lines) << c.what;
        EXPECT_FLOAT_EQ(h, float(c.lines.size() * SyntheticFont::kHeight)) << c.what;
        // CalcText works without a canvas and must find the same breaks as drawing, since a caller
        // would size its area from this value.
        EXPECT_EQ(font.CalcText(rect, c.text), int(c.lines.size()) * SyntheticFont::kHeight) << c.what;
    }
}

TEST_F(FontRender, BlankLinesAreMeasuredAsTheyAreDrawn)
{
    // The middle line has no characters and so no glyphs, yet it takes a full cell height. That
    // puts "b" at 20, the third line, and makes the total 30.
    const QString text = QStringLiteral("a\n\nb");
    TRecordingCanvas canvas(nullptr, QSize(100, 100));
    const QRectF rect(0, 0, 100, 100);
    const float drawn = font.DrawText(&canvas, rect, text, {dtoWordBreak});
    EXPECT_FLOAT_EQ(drawn, 3.0f * SyntheticFont::kHeight);
    EXPECT_EQ(font.CalcText(rect, text), 3 * SyntheticFont::kHeight);
    const auto g = glyphs(canvas, font.FontBitmap());
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(float(g[1].dst.top()), 2.0f * SyntheticFont::kHeight);
}

TEST_F(FontRender, AlignmentAndCalculate)
{
    const QString text = QStringLiteral("AB");
    const float tw = font.TextWidth(text);
    const QRectF rect(10, 20, 100, 40);
    // The text is 7 + 8 = 15 wide. Centring gives 10 + 85 / 2 = 52.5 and right alignment 110 - 15
    // = 95. Room for the effects is taken off when aligning right: 2 pixels for the outline, 7 for
    // outline and shadow together. When right and centre are both given, right wins.
    struct Case {
        TDibFontDrawTextOptions options;
        bool shadow, outline;
        double left, top;
    } cases[] = {
        {{dtoLeft}, false, false, 10, 20},
        {{dtoCenter, dtoVCenter}, false, false, 10 + (100 - tw) / 2, 20 + (40 - 10) / 2.0},
        {{dtoRight, dtoBottom}, false, false, 110 - tw, 60 - 10},
        {{dtoRight, dtoCenter}, true, true, 110 - tw - 7, 20},
        {{dtoRight}, false, true, 110 - tw - 2, 20},
    };
    for (const Case& c : cases) {
        // Both flags are set in each case, so effects from the previous case can't move the
        // expected position.
        font.Shadow = c.shadow;
        font.Outline = c.outline;
        TRecordingCanvas canvas(nullptr, QSize(200, 100));
        // The result is the height of the text, one line of 10, and doesn't depend on where the
        // text is placed.
        EXPECT_FLOAT_EQ(font.DrawText(&canvas, rect, text, c.options), 10.0f);
        const auto g = glyphs(canvas, font.FontBitmap());
        ASSERT_EQ(g.size(), 2u);
        EXPECT_NEAR(g[0].dst.left(), c.left, 1e-4);
        EXPECT_NEAR(g[0].dst.top(), c.top, 1e-4);
    }
    TRecordingCanvas canvas(nullptr, QSize(200, 100));
    EXPECT_FLOAT_EQ(font.DrawText(&canvas, rect, QStringLiteral("ab cd ef"), {dtoWordBreak, dtoCalculate}), 10.0f);
    // With dtoCalculate the height is returned but nothing may reach the canvas.
    EXPECT_TRUE(canvas.Ops.empty());
    // A missing canvas or a length of zero gives height 0 instead of failing.
    EXPECT_FLOAT_EQ(font.DrawText(nullptr, rect, text, {}), 0.0f);
    EXPECT_FLOAT_EQ(font.DrawText(&canvas, rect, text.constData(), 0, {}), 0.0f);
}

TEST_F(FontRender, WordUnderAPoint)
{
    const QString text = QStringLiteral("ab cd ef");
    // The widths are 9, 4 and 13, so "ab" covers x from 10 to 19 and "cd" from 23 to 36. A word's
    // left edge doesn't count as inside, but its right edge does, which is why the point at 36
    // still finds "cd".
    const float ab = font.TextWidth(QStringLiteral("ab"));
    const float sp = font.TextWidth(QStringLiteral(" "));
    const float cd = font.TextWidth(QStringLiteral("cd"));
    const QRectF rect(10, 0, 300, 50);
    EXPECT_EQ(font.GetWordInText(rect, text, {}, QPointF(10.5, 5)), "ab");
    EXPECT_EQ(font.GetWordInText(rect, text, {}, QPointF(10, 5)), QString()); // (x, x + w]
    EXPECT_EQ(font.GetWordInText(rect, text, {}, QPointF(10 + ab + sp + cd, 5)), "cd");
    EXPECT_EQ(font.GetWordInText(rect, text, {}, QPointF(11, 10)), QString()); // below the line
    // 27 pixels hold "ab cd" (26) but not "ef", so that word moves to the second line, at heights
    // 10 to 20. A point at height 15 finds it, while one on the upper edge of the rectangle finds
    // nothing.
    const QRectF narrow(10, 0, ab + sp + cd + 1, 50);
    EXPECT_EQ(font.GetWordInText(narrow, text, {dtoWordBreak}, QPointF(11, 15)), "ef");
    EXPECT_EQ(font.GetWordInText(narrow, text, {dtoWordBreak}, QPointF(11, 0)), QString());
}

// The fonts the build ships: composed letters draw their accent at the font's own place.
TEST(ShippedFonts, VietnameseLettersComposeInTheDefaultFamily)
{
    const QString folder = lumora::os::programDataFolder() + QStringLiteral("/Fonts");
    // The shipped packages come from a build step, so without their folder the test is skipped,
    // not failed.
    if (!QDir(folder).exists())
        GTEST_SKIP() << "program data not built";
    TDibFontManager manager;
    manager.AutoRegisterPackages(folder);
    TDibFont* font = manager.CreateFont(QStringLiteral("Segoe UI"), 12, false, false);
    ASSERT_NE(font, nullptr);
    // The package answers to the family asked for while the font inside carries another name in
    // its header. Asking by family therefore doesn't mean that the header shows the same name.
    EXPECT_TRUE(DibFontHeaderName(font->Header).contains(QStringLiteral("DejaVu Sans")));

    // Finds the first and last inked row and the last inked column. Pixels with an alpha of 40 or
    // less are ignored, so faint glyph edges don't shift the result, and the pen at (10, 10)
    // leaves room above for an accent.
    auto inkRows = [&](const QString& text, int& top, int& bottom, int& right) {
        QImage img = MakeBitmap(60, 40);
        TPainterCanvas canvas(&img);
        font->WriteText(text, &canvas, 10, 10);
        // If nothing is inked, top stays at 1000 and bottom and right at -1.
        top = 1000, bottom = -1, right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 40) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
    };
    int aTop, aBottom, aRight;
    inkRows(QStringLiteral("A"), aTop, aBottom, aRight);
    int hTop, hBottom, hRight;
    inkRows(QString(QChar(0x1EA2)), hTop, hBottom, hRight); // Ả: hook above
    // The hook must rise at least two rows above the plain letter, while the foot of the letter
    // stays where it was. The dot below is checked the same way in the other direction.
    EXPECT_LT(hTop, aTop - 1);
    EXPECT_EQ(hBottom, aBottom);
    int dTop, dBottom, dRight;
    inkRows(QString(QChar(0x1EA0)), dTop, dBottom, dRight); // Ạ: dot below
    EXPECT_EQ(dTop, aTop);
    EXPECT_GT(dBottom, aBottom + 1);
    // An accent adds no advance, so a composed letter takes the same room in a line as its base.
    EXPECT_FLOAT_EQ(font->TextWidth(QString(QChar(0x1EA2))), font->TextWidth(QStringLiteral("A")));
    // Every letter of the language has a glyph: none falls to the replacement.
    const QString vietnamese = QString::fromUtf16(
        u"aàảãáạăằẳẵắặâầẩẫấậbcdđeèẻẽéẹêềểễếệghiìỉĩíịklmnoòỏõóọôồổỗốộơờởỡớợpqrstuùủũúụưừửữứựvxyỳỷỹýỵ");
    // The replacement glyph is recognised by where its cell starts in the font image.
    const std::uint16_t replacementX = font->Header.dfTable[kSlotReplacement].fcX;
    for (QChar c : vietnamese + vietnamese.toUpper()) {
        TRecordingCanvas canvas(nullptr, QSize(40, 40));
        font->WriteText(QString(c), &canvas, 0, 0);
        const auto drawn = canvas.OfKind(TCanvasOpKind::Bitmap);
        ASSERT_FALSE(drawn.empty()) << int(c.unicode());
        // The first operation is the base glyph. A letter the font can't show would be drawn from
        // the replacement cell here.
        EXPECT_NE(drawn[0].Src.x(), replacementX) << int(c.unicode());
        EXPECT_GT(font->CharWidth(c), 0.0f) << int(c.unicode());
    }
    manager.DeleteFont(font);
}

TEST(ShippedFonts, EveryFamilySizeAndStyleIsThere)
{
    const QString folder = lumora::os::programDataFolder() + QStringLiteral("/Fonts");
    if (!QDir(folder).exists())
        GTEST_SKIP() << "program data not built";
    TDibFontManager manager;
    manager.AutoRegisterPackages(folder);
    QStringList families;
    manager.GetFontList(families);
    EXPECT_TRUE(families.contains(QStringLiteral("Segoe UI")));
    EXPECT_TRUE(families.contains(QStringLiteral("Arial")));
    for (const char* family : {"Segoe UI", "Arial"}) {
        QStringList sizes;
        manager.GetSizeListOfFont(QString::fromLatin1(family), sizes);
        // The lists must match exactly, so an extra size in the package fails as well as a missing
        // one.
        EXPECT_EQ(sizes, (QStringList{"12", "24"})) << family;
        for (int size : {12, 24}) {
            // All four are held while they are compared: a style that fell back to another
            // would be the same shared font, and its glyph images the same.
            std::vector<TDibFont*> fonts;
            for (int style = 0; style < 4; ++style) {
                // Bit 0 of style is bold and bit 1 is italic, so 0 to 3 run through regular, bold,
                // italic and bold italic.
                TDibFont* f = manager.CreateFont(QString::fromLatin1(family), size, style & 1, style & 2);
                fonts.push_back(f);
                ASSERT_NE(f, nullptr) << family << size << style;
                // The manager would answer a missing size with the nearest one, so a non-null font
                // isn't proof. The size in the font's own header is.
                EXPECT_EQ(int(f->Header.dfSize), size);
                EXPECT_NE(f->OutlineBitmap(), nullptr);
                EXPECT_NE(f->ShadowBitmap(), nullptr);
                ASSERT_NE(f->FontBitmap(), nullptr);
            }
            EXPECT_GT(fonts[1]->TextWidth(QStringLiteral("Learning English")),
                      fonts[0]->TextWidth(QStringLiteral("Learning English")))
                << family << size; // bold is wider
            // A missing style would be answered with a font already in the list, and the set of
            // pointers would then hold fewer than four.
            EXPECT_EQ(std::set<TDibFont*>(fonts.begin(), fonts.end()).size(), 4u) << family << size;
            // Compares the images of all six pairs by content. Different pointers alone would also
            // pass if the same font had been packed under two styles.
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    EXPECT_NE(*fonts[a]->FontBitmap(), *fonts[b]->FontBitmap()) << family << size << a << b;
            // Released after the comparisons, because the manager frees a font on its last release
            // and the pointers and images would no longer be valid.
            for (TDibFont* f : fonts)
                manager.DeleteFont(f);
        }
    }
}
