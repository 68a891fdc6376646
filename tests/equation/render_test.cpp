// Drawing: every element kind inks its own rectangle, the glyphs have the shapes the kinds
// stretch, a missing glyph table draws the dot, and canvas text draws an embedded equation on
// its baseline. Each picture is written to the test-output folder.
#include "equation_fixtures.h"

#include "equation/symbols.h"

#include "base/draw/canvas_painter.h"
#include "support/test_output.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumora::equation::test {
namespace {

bool inked(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 160; }

int inkIn(const QImage& img, const QRect& r)
{
    const QRect b = r.intersected(img.rect());
    int n = 0;
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            n += inked(img, x, y);
    return n;
}

std::optional<QRect> inkBounds(const QImage& img, const QRect& r)
{
    const QRect b = r.intersected(img.rect());
    QRect out;
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            if (inked(img, x, y))
                out = out.united(QRect(x, y, 1, 1));
    if (out.isNull())
        return std::nullopt;
    return out;
}

QRect devicePixels(const QRectF& local, float k) { return ScaleRectF(local, k).toAlignedRect(); }

TEST(EquationDrawing, EveryKindInksItsRectangle)
{
    const float k = 2;
    Paper p(4096, 240, k);
    auto row = EveryKind();
    row->SetFontSize(16);
    row->UpdateSpacing(8);
    row->SetBasePoint({10, 60});
    row->Invalidate(&p.c);
    ASSERT_LT(row->Width() * k + 20, 4096);
    ASSERT_TRUE(p.c.BeginScene());
    row->Draw(&p.c);
    p.c.EndScene();

    const QImage whole = p.img().copy(devicePixels(row->Region().adjusted(-10, -10, 10, 10), k));
    lumora::test::SaveTestOutput(whole, QStringLiteral("equation_every_kind"));
    for (int i = 0; i < row->Count(); ++i) {
        const TEquationItem* e = row->Items(i);
        QRectF local = e->Rect();
        // The evaluation bar stands one character space right of its main row, past the
        // rectangle when its limits are empty.
        if (e->ItemStyle() == 27)
            local.setRight(local.right() + e->DefaultCharSpace() + e->DefaultLineWidth());
        const QRect r = devicePixels(local, k);
        if (auto* sym = dynamic_cast<const TEQSymbolChar*>(e); sym && sym->CharID() == 0)
            EXPECT_EQ(inkIn(p.img(), r.adjusted(1, 1, -1, -1)), 0) << "a symbol without a glyph draws nothing";
        else
            EXPECT_GT(inkIn(p.img(), r), 4) << "kind " << e->ItemStyle();
        lumora::test::SaveTestOutput(p.img().copy(r.adjusted(-2, -2, 2, 2)),
                             QStringLiteral("equation_kind_%1_%2").arg(i, 2, 10, QLatin1Char('0')).arg(e->ItemStyle()));
    }
    // Nothing is drawn outside the row.
    const QRect inside = devicePixels(row->Region(), k).adjusted(-2, -2, 2, 2);
    EXPECT_EQ(inkIn(p.img(), p.img().rect()), inkIn(p.img(), inside));
}

// The glyphs the kinds stretch, and the operators they draw, have their described shapes:
// bounds in device pixels at 48 points.
TEST(EquationDrawing, GlyphsHaveTheShapesTheKindsUse)
{
    enum Shape { Wide, Tall, TipRight, TipLeft, OpenTop, OpenBottom };
    const struct { int glyph; std::initializer_list<Shape> shapes; const char* what; } cases[] = {
        {21, {Wide, TipRight}, "right arrow"},      {22, {Wide, TipLeft}, "left arrow"},
        {23, {Wide, TipRight, TipLeft}, "double arrow"}, {26, {Wide}, "value mark"},
        {27, {Wide, OpenBottom}, "angle mark"},     {29, {Tall, TipRight}, "arrow head"},
        {36, {Tall}, "left brace"},                 {37, {Tall}, "right brace"},
        {38, {Wide}, "horizontal bracket"},         {95, {Wide, TipRight}, "rightwards arrow"},
        {96, {Wide, TipRight}, "long right arrow"}, {97, {Wide, TipLeft}, "long left arrow"},
        {98, {Wide, TipRight, TipLeft}, "long double arrow"},
        {105, {Tall, OpenBottom}, "intersection"},  {106, {Tall, OpenTop}, "union"},
        {136, {Tall}, "radical"},                   {137, {Tall}, "summation"},
        {138, {Tall, OpenBottom}, "product"},       {139, {Tall}, "integral"},
        {140, {Tall}, "left parenthesis"},          {141, {Tall}, "right parenthesis"},
        {142, {Tall}, "left square bracket"},       {143, {Tall}, "right square bracket"},
        {144, {Tall, TipLeft}, "left angle bracket"}, {145, {Tall, TipRight}, "right angle bracket"},
    };
    const int cell = 90;
    QImage grid(cell * 15, cell * 10, QImage::Format_ARGB32);
    grid.fill(Qt::white);
    for (int n = 1; n <= 145; ++n) {
        TSymbolObject g(n, 48);
        g.AlignOriginToZero();
        const int gx = (n - 1) % 15 * cell, gy = (n - 1) / 15 * cell;
        base::TPainterCanvas canvas(&grid);
        canvas.BeginScene();
        g.Draw(&canvas, QPointF(gx + 5, gy + 5), 0xFF000000u, 1);
        canvas.EndScene();
        EXPECT_GT(inkIn(grid, QRect(gx, gy, cell, cell)), 10) << "glyph " << n;
    }
    lumora::test::SaveTestOutput(grid, QStringLiteral("equation_glyph_table"));

    for (const auto& c : cases) {
        const TPathData path = CreateSymbolPath(c.glyph, 48);
        const QRectF b = PathBounds(path);
        // The point farthest right and the one farthest left, and the ink along the top
        // and bottom edges (an open side has ink only near its corners).
        const auto [left, right] = std::minmax_element(path.begin(), path.end(),
            [](const auto& p, const auto& q) { return p.Point.X < q.Point.X; });
        auto nearMiddle = [&](double y) { return std::abs(y - b.center().y()) < b.height() * 0.2; };
        TSymbolObject g(c.glyph, 48);
        g.AlignOriginToZero();
        QImage img(int(b.width()) + 4, int(b.height()) + 4, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            base::TPainterCanvas canvas(&img);
            canvas.BeginScene();
            g.Draw(&canvas, QPointF(2, 2), 0xFF000000u, 1);
            canvas.EndScene();
        }
        auto middleInk = [&](int y) {
            const int w = img.width();
            return inkIn(img, QRect(w * 2 / 5, y, w / 5, 1));
        };
        for (Shape s : c.shapes) {
            switch (s) {
            case Wide: EXPECT_GT(b.width(), 1.5 * b.height()) << c.what; break;
            case Tall: EXPECT_GT(b.height(), 1.05 * b.width()) << c.what; break;
            case TipRight: EXPECT_TRUE(nearMiddle(right->Point.Y)) << c.what; break;
            case TipLeft: EXPECT_TRUE(nearMiddle(left->Point.Y)) << c.what; break;
            case OpenTop: EXPECT_EQ(middleInk(3), 0) << c.what; break;
            case OpenBottom: EXPECT_EQ(middleInk(img.height() - 4), 0) << c.what; break;
            }
        }
    }
}

TEST(EquationDrawing, MissingGlyphTableDrawsTheDot)
{
    SetSymbolTableFileName(QStringLiteral("/nonexistent/Symbols.oda"));
    Paper p(120, 60, 1);
    TEquation row;
    auto alpha = std::make_unique<TEQSymbolChar>();
    alpha->SetCharCode(97);
    row.Add(std::move(alpha));
    row.UpdateSpacing(8);
    row.SetBasePoint({10, 40});
    row.Invalidate(&p.c);
    ASSERT_TRUE(p.c.BeginScene());
    row.Draw(&p.c);
    p.c.EndScene();
    UseBuildSymbolTable();
    lumora::test::SaveTestOutput(p.img(), QStringLiteral("equation_missing_table_dot"));
    // The dot: about 71 design units across, 0.08 pixels each at 12 points; its centre
    // 144.7 units below the glyph's top, which stands 201 units above the baseline.
    const std::optional<QRect> ink = inkBounds(p.img(), p.img().rect());
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->width(), 71.4 * 0.08, 1.5);
    EXPECT_NEAR(ink->height(), 71.4 * 0.08, 1.5);
    EXPECT_NEAR(ink->center().y(), 40 - 16.08 + 144.7 * 0.08, 1.5);
    EXPECT_FLOAT_EQ(float(row.Items(0)->Rect().height()), 19.6f);
}

// The text form of a row holding a text and a fraction after it.
QString textBesideFraction(const QString& lead, const QString& numerator, const QString& denominator)
{
    TEquation eq;
    eq.Add(text(lead));
    auto frac = std::make_unique<TEQFraction>();
    frac->AddNumerator(text(numerator));
    frac->AddDenomerator(text(denominator));
    eq.Add(std::move(frac));
    return eq.ExportText();
}

// "~E" ... "~e" in canvas text: the equation (a capital H beside the fraction 1 over x)
// stands on the line's baseline, so its H ends on the row where the text's H ends, and the
// fraction bar lies a third of the canvas baseline above it.
TEST(EquationDrawing, CanvasTextDrawsAnEmbeddedEquationOnTheBaseline)
{
    const QString form = textBesideFraction(QStringLiteral("H"), QStringLiteral("1"), QStringLiteral("x"));
    ASSERT_FALSE(form.contains(QLatin1Char('~')));

    for (float k : {1.0f, 2.0f}) {
        Paper p(int(300 * k), int(80 * k), k);
        p.c.SetFontSize(12);
        ASSERT_TRUE(p.c.BeginScene());
        QRectF rect(4, 4, 290, 70);
        const float h = p.c.DrawFormatText(rect, QStringLiteral("H ~E") + form + QStringLiteral("~e."),
                                           base::TDibFontDrawTextOptions{base::dtoWordBreak});
        p.c.EndScene();
        lumora::test::SaveTestOutput(p.img(), QStringLiteral("equation_in_canvas_text_x%1").arg(int(k)));
        EXPECT_GT(h, 0);

        // Runs of inked columns: the text's H, the equation's H, the fraction, the stop.
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < p.img().width(); ++x) {
            const bool any = inkIn(p.img(), QRect(x, 0, 1, p.img().height())) > 0;
            if (any && (runs.empty() || runs.back().second != x - 1))
                runs.push_back({x, x});
            else if (any)
                runs.back().second = x;
        }
        ASSERT_GE(runs.size(), 4u) << "scale " << k;
        auto bounds = [&](std::size_t i) {
            return *inkBounds(p.img(), QRect(runs[i].first, 0, runs[i].second - runs[i].first + 1, p.img().height()));
        };
        const QRect textH = bounds(0), eqH = bounds(1), fraction = bounds(2);
        EXPECT_NEAR(eqH.bottom(), textH.bottom(), 1) << "scale " << k;
        EXPECT_NEAR(eqH.top(), textH.top(), 1) << "scale " << k;
        EXPECT_LT(fraction.top(), textH.top()) << "the numerator stands above the letters";
        EXPECT_GT(fraction.bottom(), textH.bottom()) << "the denominator hangs below the baseline";

        // The bar: the row of the fraction with the most ink.
        int barRow = fraction.top(), most = 0;
        for (int y = fraction.top(); y <= fraction.bottom(); ++y) {
            const int n = inkIn(p.img(), QRect(fraction.left(), y, fraction.width(), 1));
            if (n > most)
                most = n, barRow = y;
        }
        p.c.SetFontSize(12);
        const double baseline = textH.bottom() + 1; // the first row below the letters
        EXPECT_NEAR(barRow, baseline - p.c.Baseline() / 3.0, 1.5 * k) << "scale " << k;
    }
}

// An equation that does not fit after the words of a line starts the next line at the left
// edge, and the text's height grows by that line.
TEST(EquationDrawing, CanvasTextWrapsAnEquationThatDoesNotFit)
{
    const QString form = textBesideFraction(QStringLiteral("y="), QStringLiteral("a+b"), QStringLiteral("2"));
    const base::TDibFontDrawTextOptions wrap{base::dtoWordBreak};

    Paper p(200, 120, 1);
    p.c.SetFontSize(12);
    const double words = p.c.TextWidth(QStringLiteral("Words here "));
    QRectF one(4, 4, 190, 110);
    const float single = p.c.DrawFormatText(one, QStringLiteral("Words here"), base::TDibFontDrawTextOptions{base::dtoWordBreak, base::dtoCalculate});
    ASSERT_TRUE(p.c.BeginScene());
    QRectF rect(4, 4, words + 10, 110);
    const float h = p.c.DrawFormatText(rect, QStringLiteral("Words here ~E") + form + QStringLiteral("~e"), wrap);
    p.c.EndScene();
    lumora::test::SaveTestOutput(p.img(), QStringLiteral("equation_in_canvas_text_wrapped"));
    EXPECT_GT(h, single * 1.5);

    const QRect firstLine = *inkBounds(p.img(), QRect(0, 0, 200, int(4 + single)));
    const std::optional<QRect> below = inkBounds(p.img(), QRect(0, firstLine.bottom() + 2, 200, 120));
    ASSERT_TRUE(below) << "the equation is drawn on the second line";
    EXPECT_NEAR(below->left(), 4, 3) << "starting at the left edge";
    EXPECT_LT(inkIn(p.img(), QRect(int(words) + 4, 0, 200, firstLine.bottom() + 1)), 1)
        << "nothing of it is left on the first line";
}

} // namespace
} // namespace lumora::equation::test
