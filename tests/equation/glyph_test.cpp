// The glyph table of the build, the fall-back dot and the decoration paths.
#include "equation_fixtures.h"

#include "database/odf_file.h"
#include "equation/symbols.h"

#include <gtest/gtest.h>

namespace lumora::equation::test {
namespace {

// A number without a record yields the default data, so differing from it shows that the glyph is
// really in the table. The count and the loop's upper end have to change together when glyphs are
// added.
TEST(GlyphTable, BuiltTableHoldsEveryGlyphThePartsUse)
{
    EXPECT_EQ(TSymbolObject::GetSymbolCount(), 145);
    for (int n = 1; n <= 145; ++n) {
        EXPECT_NE(TSymbolObject::GetSymbolData(n), DefaultSymbolData()) << "glyph " << n;
        const TSymbolObject g(n, 12);
        EXPECT_GT(g.Width(), 0.0f) << "glyph " << n;
        // Height and baseline are the same for all glyphs: 245 and 201 design units at 0.08 pixels
        // each give 19.6 and 16.08.
        EXPECT_FLOAT_EQ(g.Height(), 19.6f);
        EXPECT_FLOAT_EQ(g.Baseline(), 16.08f);
    }
}

TEST(GlyphTable, OutOfRangeNumbersAndAMissingTableGiveTheDot)
{
    // Valid numbers start at 1, so these are the two just below the range and the first one past
    // 145.
    for (int n : {0, -1, 146}) {
        const TSymbolObject g(n, 12);
        EXPECT_FLOAT_EQ(g.Height(), 19.6f) << n;
        EXPECT_FLOAT_EQ(g.Baseline(), 16.08f) << n;
        EXPECT_EQ(g.Path().size(), 26u) << "a move, eight cubics of three points, the close";
        // The bounds hold the control points: x from 10.3515625 to 81.73828125.
        EXPECT_NEAR(g.BoundRect().center().x(), (10.3515625 + 81.73828125) / 2 * 0.08, 1e-4);
    }
    // The table name is shared by the whole test program. With no file behind it the count drops
    // to 1, the dot alone, and even a valid number such as 136 falls back to it.
    SetSymbolTableFileName(QStringLiteral("/nonexistent/Symbols.oda"));
    EXPECT_EQ(TSymbolObject::GetSymbolCount(), 1);
    EXPECT_EQ(TSymbolObject::GetSymbolData(136), DefaultSymbolData());
    EXPECT_EQ(CreateSymbolPath(136, 12).size(), 26u);
    EXPECT_EQ(OpenSymbolTable(), nullptr);
    // Later tests need the real table back, since the environment sets it only once at the start.
    UseBuildSymbolTable();
    EXPECT_NE(OpenSymbolTable(), nullptr);
}

TEST(GlyphTable, ScalesAlignmentAndPointBuffer)
{
    // The plain scale is size x 96 / 72 / 200. It gives 0.08 at 12 points, but 0.0667 at 10 and
    // 0.0733 at 11, and the expected values are these rounded to the nearest 0.005.
    EXPECT_DOUBLE_EQ(SymbolScale(12), 0.08);
    EXPECT_DOUBLE_EQ(SymbolScale(10), 0.065);
    EXPECT_DOUBLE_EQ(SymbolScale(11), 0.075);
    // The free function keeps the plain scale while TSymbolObject uses the rounded one, so at 11
    // points the widths differ by 0.0733 / 0.075, about 0.978.
    const QRectF unrounded = PathBounds(CreateDefaultSymbolPath(11));
    const QRectF rounded = TSymbolObject(0, 11).BoundRect();
    EXPECT_NEAR(unrounded.width() / rounded.width(), (11.0 * 96 / 72 / 200) / 0.075, 1e-4);

    TSymbolObject g(137, 12);
    const float baseline = g.Baseline();
    // Aligning moves the path to the origin and replaces the height from the record with that of
    // the path's bounds, but the baseline keeps its old value.
    g.AlignOriginToZero();
    EXPECT_DOUBLE_EQ(g.BoundRect().left(), 0);
    EXPECT_DOUBLE_EQ(g.BoundRect().top(), 0);
    EXPECT_FLOAT_EQ(g.Height(), float(g.BoundRect().height()));
    EXPECT_FLOAT_EQ(g.Baseline(), baseline);

    const QByteArray buf = TSymbolObject::GetPathDataBuffer(TSymbolObject(0, 12).Path());
    // Two bytes of count, then 12 per point: 2 + 12 x 26 = 314. The check is fatal because the
    // lines below index into the buffer.
    ASSERT_EQ(buf.size(), 2 + 12 * 26);
    EXPECT_EQ(std::uint8_t(buf[0]), 26);
    EXPECT_EQ(std::uint8_t(buf[2]), 0) << "a move first";
    EXPECT_EQ(std::uint8_t(buf[2 + 12]), 2) << "then curve points";
}

// The marks that are stretched keep their points where the stretching looks for them.
TEST(GlyphTable, StretchedGlyphsKeepTheirPointArrangement)
{
    auto ex = [](int n) {
        base::TPathDataEx e;
        e.PathFrom(CreateSymbolPath(n, 12));
        return e;
    };
    const struct { int glyph; int entries; } counts[] = {
        {136, 8}, {137, 26}, {138, 32}, {139, 26}, {105, 14}, {106, 9}, {142, 9}, {143, 6}, {36, 29}, {37, 29},
    };
    // These are minimum counts, so a glyph may gain entries, but the indices read below must keep
    // their meaning.
    for (const auto& c : counts)
        EXPECT_GE(ex(c.glyph).Count(), c.entries) << "glyph " << c.glyph;
    auto y = [](const base::TPathDataEx& e, int i) { return e.Points(i)->Point.Y; };
    auto x = [](const base::TPathDataEx& e, int i) { return e.Points(i)->Point.X; };
    const base::TPathDataEx root = ex(136);
    const QRectF rb = PathBounds(CreateSymbolPath(136, 12));
    // Entry 3 is the radical's top right corner and entry 6 lies on its lowest edge. Y grows
    // downwards, so in the checks below a smaller value is higher up.
    EXPECT_FLOAT_EQ(x(root, 3), float(rb.right()));
    EXPECT_FLOAT_EQ(y(root, 3), float(rb.top()));
    EXPECT_FLOAT_EQ(y(root, 6), float(rb.bottom()));
    const base::TPathDataEx sum = ex(137);
    EXPECT_LT(y(sum, 16), y(sum, 1));
    EXPECT_GT(y(sum, 12), y(sum, 1));
    const base::TPathDataEx integral = ex(139);
    EXPECT_FLOAT_EQ(y(integral, 3), float(PathBounds(CreateSymbolPath(139, 12)).top()));
    EXPECT_FLOAT_EQ(y(integral, 16), float(PathBounds(CreateSymbolPath(139, 12)).bottom()));
    const base::TPathDataEx curly = ex(36);
    EXPECT_LT(y(curly, 9), y(curly, 0));
    EXPECT_GT(y(curly, 23), y(curly, 0));

    // Here the points of the path itself are counted, without the conversion to TPathDataEx.
    const struct { int glyph; std::size_t points; } raw[] = {{21, 3}, {22, 3}, {23, 25}, {26, 3}, {27, 6}, {38, 28}};
    for (const auto& r : raw)
        EXPECT_GE(CreateSymbolPath(r.glyph, 12).size(), r.points) << "glyph " << r.glyph;
}

TEST(GlyphTable, DecorationsStretchOverTheRectangle)
{
    // The rectangle is in local units and the paths come back in device pixels, with half a local
    // unit added to x for arrows and the angle mark: a left edge of 10 becomes 10.5 at scale 1 and
    // 21 at scale 2.
    for (float scale : {1.0f, 2.0f}) {
        base::TDibCanvas c;
        c.SetCanvasSize(200, 100);
        c.SetScaleFactor(scale);
        c.SetFontSize(12);
        const QRectF r(10, 20, 100, 10);
        const double k = scale;
        for (int style : {0, 1, 4}) {
            const QRectF b = PathBounds(CreateArrowPath(&c, r, style));
            EXPECT_NEAR(b.left(), 10 * k + 0.5 * k, 1e-3) << style;
            EXPECT_NEAR(b.right(), 110 * k + 0.5 * k, 1e-3) << style;
            EXPECT_NEAR(b.top(), 20 * k, 1e-3) << style;
        }
        // For these two styles only the horizontal extent is tied to the rectangle.
        for (int style : {2, 3}) {
            const QRectF b = PathBounds(CreateArrowPath(&c, r, style));
            EXPECT_NEAR(b.left(), 10 * k + 0.5 * k, 1e-3) << style;
            EXPECT_NEAR(b.right(), 110 * k + 0.5 * k, 1e-3) << style;
        }
        const QRectF mark = PathBounds(CreateValueMarkPath(&c, r));
        EXPECT_NEAR(mark.width(), 100 * k, 1e-3);
        const QRectF hat = PathBounds(CreateAngleMarkPath(&c, r));
        EXPECT_NEAR(hat.left(), 10 * k + 0.5 * k, 1e-3);
        EXPECT_NEAR(hat.right(), 110 * k + 0.5 * k, 1e-3);
        const QRectF brace = PathBounds(CreateHorzBracketPath(&c, r));
        EXPECT_NEAR(brace.left(), 10 * k, 1e-3);
        EXPECT_NEAR(brace.right(), 110 * k, 1e-3);
        // The bracket takes its half unit vertically instead: its top is 20.5 at scale 1 and 41 at
        // scale 2, while left and right stay on the rectangle.
        EXPECT_NEAR(brace.top(), 20 * k + 0.5 * k, 1e-3);
        const QRectF head = PathBounds(CreateArrowHeadPath(&c));
        EXPECT_DOUBLE_EQ(head.left(), 0);
        EXPECT_DOUBLE_EQ(head.top(), 0);
    }
    // The arc: from 200 degrees over the top to 340 degrees, two cubics.
    const TPathData arc = CreateArcPath(QRectF(0, 0, 100, 50));
    // One move and two cubics of three points each, with no closing entry, as the arc stays open.
    ASSERT_EQ(arc.size(), 7u);
    // The ends mirror each other about x = 50, at roughly 3.02 and 96.98.
    EXPECT_NEAR(arc.front().Point.X, 50 + 50 * std::cos(200 * M_PI / 180), 1e-3);
    EXPECT_NEAR(arc.back().Point.X, 50 + 50 * std::cos(340 * M_PI / 180), 1e-3);
    EXPECT_LT(arc.back().Point.Y, 25.0f);
    // Point 3 ends the first cubic, at 270 degrees, halfway between 200 and 340.
    EXPECT_NEAR(arc[3].Point.Y, 0.0, 1e-3) << "the top of the ellipse lies between the two cubics";
}

} // namespace
} // namespace lumora::equation::test
