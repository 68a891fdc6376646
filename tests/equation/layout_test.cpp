// Layout: rectangles, widths and extents above the baseline worked out from the layout rules
// (text boxes from the canvas's own measures at each size, glyph boxes from the glyph table's
// design units) and compared with what the rows compute, on canvases of scale 1 and 2.
#include "equation_fixtures.h"

#include "equation/symbols.h"

#include "support/test_output.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lumora::equation::test {
namespace {

constexpr double kEps = 1e-3;

// The canvas's measures at one font size: baseline and line height in local units.
struct Measure {
    TDibCanvas& c;
    double b = 0, h = 0;
    float size;
    Measure(TDibCanvas& canvas, float pointSize) : c(canvas), size(pointSize)
    {
        c.SetFontSize(size);
        b = c.BaselineLocal();
        h = c.TextHeight();
    }
    double w(const QString& s)
    {
        c.SetFontSize(size);
        return c.TextWidth(s);
    }
};

// Ink at the pixel or its right neighbour (a one-unit line may straddle two columns).
bool inkedNear(const QImage& img, int x, int y)
{
    for (int dx : {0, 1})
        if (img.rect().contains(x + dx, y) && qGray(img.pixel(x + dx, y)) < 200)
            return true;
    return false;
}

void SaveTestOutputOnce(const QImage& img, const QString& name, float k)
{
    lumora::test::SaveTestOutput(img, name + QStringLiteral("_x%1").arg(int(k)));
}

void expectRect(const QRectF& got, const QRectF& want, const char* what)
{
    EXPECT_NEAR(got.left(), want.left(), kEps) << what;
    EXPECT_NEAR(got.top(), want.top(), kEps) << what;
    EXPECT_NEAR(got.right(), want.right(), kEps) << what;
    EXPECT_NEAR(got.bottom(), want.bottom(), kEps) << what;
}

class EquationLayout : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override
    {
        c.SetCanvasSize(400, 200);
        c.SetScaleFactor(GetParam());
    }
    // Sizes the row as every owner does, places it and lays it out.
    void layout(TEquation& row, QPointF base, float size = 12)
    {
        row.SetFontSize(size);
        row.UpdateSpacing(8);
        row.SetBasePoint(base);
        row.Invalidate(&c);
    }
    TDibCanvas c;
};

TEST_P(EquationLayout, EmptyRowsAndTextElements)
{
    Measure m(c, 12);
    TEquation empty;
    layout(empty, {10, 40});
    expectRect(empty.Region(), QRectF(10, 40 - m.b, 16, m.h), "empty row");
    EXPECT_NEAR(empty.Width(), 16, kEps);

    struct Case { const char* what; QString text; double width; bool region; };
    const Case cases[] = {
        {"text", QStringLiteral("x+1"), m.w(QStringLiteral("x+1")), false},
        {"empty text: twice the spacing", QString(), 16, true},
        {"blank text: twice the spacing", QStringLiteral("  "), 16, true},
        {"spaces around letters are measured", QStringLiteral(" a "), m.w(QStringLiteral(" a ")), false},
    };
    for (const Case& k : cases) {
        TEquation row;
        row.Add(text(k.text));
        layout(row, {10, 40});
        const QRectF want(10, 40 - m.b, k.width, m.h);
        expectRect(row.Items(0)->Rect(), want, k.what);
        expectRect(row.Region(), want, k.what);
        EXPECT_NEAR(row.AboveHeight(), m.b, kEps) << k.what;
        int regions = 0;
        row.SetDrawRegionEvent([&](TEquationItem*, const QRectF&) { ++regions; });
        row.Draw(&c);
        EXPECT_EQ(regions, k.region ? 1 : 0) << k.what;
    }
}

TEST_P(EquationLayout, ScriptsSitOnBaselinesRaisedAndLoweredByTheCanvasBaseline)
{
    Measure m12(c, 12);
    Measure m8(c, 8);
    TEquation row;
    row.Add(text(QStringLiteral("a")));
    auto sup = std::make_unique<TEQSimpleSuperscript>();
    sup->Add(text(QStringLiteral("2")));
    row.Add(std::move(sup));
    auto sub = std::make_unique<TEQSimpleSubscript>();
    sub->Add(text(QStringLiteral("n")));
    row.Add(std::move(sub));
    layout(row, {5, 50});

    const double wa = m12.w(QStringLiteral("a")), w2 = m8.w(QStringLiteral("2")), wn = m8.w(QStringLiteral("n"));
    expectRect(row.Items(1)->Rect(), QRectF(5 + wa, 50 - m12.b / 2 - m8.b, w2, m8.h), "superscript at 8 points");
    expectRect(row.Items(2)->Rect(), QRectF(5 + wa + w2, 50 + m12.b / 3 - m8.b, wn, m8.h), "subscript at 8 points");
    EXPECT_FLOAT_EQ(row.Items(1)->Items(0)->FontSize(), 8);
    EXPECT_NEAR(row.Width(), wa + w2 + wn, kEps);
    EXPECT_NEAR(row.AboveHeight(), std::max(m12.b, m12.b / 2 + m8.b), kEps);
    EXPECT_NEAR(row.BelowHeight(), std::max(m12.h - m12.b, m12.b / 3 - m8.b + m8.h), kEps);
}

// The stored forms' sample: the root of (1 over x) followed by a raised 2.
TEST_P(EquationLayout, FractionInsideARootWithAScript)
{
    const float k = GetParam();
    Measure m12(c, 12);
    Measure m8(c, 8);
    TEquation row;
    row.Add(rootOfFractionWithScript());
    const double X = 10, Y = 60;
    layout(row, {X, Y});

    // The radical is glyph 136 at 12 x k points, in local units.
    const double sw = PathBounds(CreateSymbolPath(136, 12 * k)).width() / k;
    const double n1 = m12.w(QStringLiteral("1")), nx = m12.w(QStringLiteral("x"));
    const double W = std::max(n1, nx);
    const double axis = Y - m12.b / 3; // line width 1 at 12 points
    const auto* root = row.Items(0);
    const auto* frac = root->Items(0)->Items(0);
    const QRectF fracRect(X + sw, axis - m12.h - 1, 8 + W, 2 * m12.h + 2);
    expectRect(frac->Rect(), fracRect, "fraction");
    expectRect(frac->Items(0)->Items(0)->Rect(), QRectF(X + sw + (W - n1) / 2, axis - 1 - m12.h, n1, m12.h), "numerator");
    expectRect(frac->Items(1)->Items(0)->Rect(), QRectF(X + sw + (W - nx) / 2, axis + 1, nx, m12.h), "denominator");
    EXPECT_NEAR(frac->Items(0)->BoundsRect().left(), fracRect.left(), kEps);
    EXPECT_NEAR(frac->Items(0)->BoundsRect().right(), fracRect.right(), kEps);

    const double w2 = m8.w(QStringLiteral("2"));
    const QRectF supRect(fracRect.right(), Y - m12.b / 2 - m8.b, w2, m8.h);
    expectRect(root->Items(0)->Items(1)->Rect(), supRect, "superscript");

    const QRectF radicand = fracRect.united(supRect);
    expectRect(root->Rect(), QRectF(QPointF(X, radicand.top()), QPointF(radicand.right() + 8, radicand.bottom())), "root");
    EXPECT_NEAR(row.Width(), sw + 8 + W + w2 + 8, kEps);
    EXPECT_NEAR(row.AboveHeight(), std::max(m12.b / 3 + m12.h + 1, m12.b / 2 + m8.b), kEps);
    EXPECT_NEAR(row.Height(), radicand.height(), kEps);
}

TEST_P(EquationLayout, SymbolsFramesAndArrows)
{
    const float k = GetParam();
    Measure m(c, 12);
    // Glyph 40 (character 97): its record holds Height 245 and Baseline 201 design units,
    // 0.08 pixels each at 12 points, so 19.6 and 16.08 high whatever the canvas scale.
    TEquation sym;
    auto alpha = std::make_unique<TEQSymbolChar>();
    alpha->SetCharCode(97);
    sym.Add(std::move(alpha));
    TEquation none;
    none.Add(std::make_unique<TEQSymbolChar>());
    layout(sym, {20, 50});
    layout(none, {20, 50});
    const double gw = PathBounds(CreateSymbolPath(40, 12 * k)).width() / k;
    expectRect(sym.Items(0)->Rect(), QRectF(20, 50 - 16.08, gw + 8, 19.6), "symbol");
    expectRect(none.Items(0)->Rect(), QRectF(20, 50 - m.b, 8, m.h), "symbol without a glyph");

    // A framed row of style 1 around a wide text: a square a space wider than the text on
    // each side, centred on the text, corners rounded to whole units, then the spacing.
    TEquation framed;
    auto frame = std::make_unique<TEQSimpleRect>();
    frame->SetStyle(1);
    frame->Add(text(QStringLiteral("abcdefgh")));
    framed.Add(std::move(frame));
    layout(framed, {20, 50});
    const double a = m.w(QStringLiteral(" "));
    const double s = m.w(QStringLiteral("abcdefgh")) + 2 * a;
    ASSERT_GT(s, m.h + 2 * a);
    const double top = 50 - m.b - a + (m.h + 2 * a - s) / 2;
    expectRect(framed.Items(0)->Rect(),
               QRectF(QPointF(20, std::nearbyint(top)), QPointF(std::nearbyint(20 + s) + 8, std::nearbyint(top + s))),
               "square frame");

    // An arrow: three head widths longer than its wider text row (rows at 9 points; the
    // empty row below is the 16-wide placeholder), spanning both rows.
    TEquation arrowRow;
    auto arrow = std::make_unique<TEQArrow>();
    arrow->AddNumerator(text(QStringLiteral("t")));
    arrowRow.Add(std::move(arrow));
    layout(arrowRow, {20, 80});
    c.SetFontSize(12);
    const double head = PathBounds(CreateArrowHeadPath(&c)).width() / k;
    Measure m9(c, 9);
    const double M = std::max(m9.w(QStringLiteral("t")), 16.0);
    const double L = (head > M ? 32 : M) + 3 * head;
    const TEquationItem* e = arrowRow.Items(0);
    EXPECT_NEAR(e->Width(), L + 8, kEps);
    EXPECT_NEAR(e->Rect().top(), e->Items(0)->Region().top(), kEps);
    EXPECT_NEAR(e->Rect().bottom(), e->Items(1)->Region().bottom(), kEps);
    EXPECT_NEAR(e->Items(0)->Items(0)->Rect().left(), 20 + (L - m9.w(QStringLiteral("t"))) / 2, kEps) << "text centred";
}

// A mixed number: the whole number on the baseline, the fraction after it with gaps of
// size / 20 (0.6 at 12 points) in local units whatever the scale; an empty numerator sits at
// the bar's left end, raised by the larger gap.
TEST_P(EquationLayout, MixedNumbers)
{
    Measure m(c, 12);
    const double g = 0.6;
    const double axis = 70 - m.b / 3;
    const double w2 = m.w(QStringLiteral("2")), w1 = m.w(QStringLiteral("1")), w3 = m.w(QStringLiteral("3"));
    const double W = std::max(w1, w3), v = w2 + g;

    TEquation full;
    auto mixed = std::make_unique<TEQFractionEx>();
    mixed->AddNumber(text(QStringLiteral("2")));
    mixed->AddNumerator(text(QStringLiteral("1")));
    mixed->AddDenomerator(text(QStringLiteral("3")));
    full.Add(std::move(mixed));
    layout(full, {30, 70});
    const TEquationItem* e = full.Items(0);
    expectRect(e->Rect(), QRectF(QPointF(30, axis - m.h - g), QPointF(30 + 8 + W + w2 + g, axis + m.h + g)), "mixed number");
    expectRect(e->Items(2)->Region(), QRectF(30, 70 - m.b, w2, m.h), "whole number");
    expectRect(e->Items(0)->Region(), QRectF(30 + v + (W - w1) / 2, axis - g - m.h, w1, m.h), "numerator");
    expectRect(e->Items(1)->Region(), QRectF(30 + v + (W - w3) / 2, axis + g, w3, m.h), "denominator");

    TEquation half;
    auto open = std::make_unique<TEQFractionEx>();
    open->AddNumber(text(QStringLiteral("2")));
    open->AddDenomerator(text(QStringLiteral("3")));
    half.Add(std::move(open));
    layout(half, {30, 70});
    const double raise = std::max(m.h - m.b + g, m.b + g);
    EXPECT_NEAR(half.Items(0)->Items(0)->BasePoint().x(), 30 + v, kEps);
    EXPECT_NEAR(half.Items(0)->Items(0)->BasePoint().y(), axis - raise, kEps);
}

// A sum and an integral with both limits: the sign (glyph 137 and a character space; the
// integral's glyph 139 built at the size + 6 points and no space) centred in a column as wide
// as the widest of sign and limits, the main row after it, the sign box grown by the glyph's
// excess height at the top and at the bottom, the 8-point limits outside that box.
TEST_P(EquationLayout, OperatorsWithLimits)
{
    const float k = GetParam();
    Measure m(c, 12);
    Measure m8(c, 8);
    const struct { const char* what; int glyph; float glyphSize; double space; } cases[] = {
        {"sum", 137, 12, 12.0 / 12 * 96 / 72},
        {"integral", 139, 18, 0},
    };
    for (const auto& op : cases) {
        TEquation row;
        std::unique_ptr<TEQTripleExpression> e;
        if (op.glyph == 139) {
            auto in = std::make_unique<TEQIntegral>();
            in->SetStyle(1);
            e = std::move(in);
        } else {
            e = std::make_unique<TEQTripleExpression>();
            e->SetCharCode(229);
            e->SetHasSuper(true);
            e->SetHasSub(true);
        }
        e->AddMainExpr(text(QStringLiteral("i")));
        e->AddSuperExpr(text(QStringLiteral("n")));
        e->AddSubExpr(text(QStringLiteral("i=1")));
        row.Add(std::move(e));
        const double X = 15, Y = 90;
        layout(row, {X, Y});

        const QRectF glyph = PathBounds(CreateSymbolPath(op.glyph, op.glyphSize * k));
        const double sw = glyph.width() / k + op.space, sh = glyph.height() / k;
        const double u = m8.w(QStringLiteral("n")), l = m8.w(QStringLiteral("i=1"));
        const double f = std::max({u, l, sw});
        const double mainLeft = X + f / 2 + sw / 2, wi = m.w(QStringLiteral("i"));
        const TEquationItem* it = row.Items(0);
        expectRect(it->Items(0)->Region(), QRectF(mainLeft, Y - m.b, wi, m.h), op.what);
        double top = Y - m.b, bottom = Y - m.b + m.h;
        if (sh > m.h) {
            top -= sh - m.h;
            bottom += sh - m.h;
        }
        expectRect(it->Items(1)->Region(), QRectF(X + (f - u) / 2, top - m8.h, u, m8.h), op.what);
        expectRect(it->Items(2)->Region(), QRectF(X + (f - l) / 2, bottom, l, m8.h), op.what);
        expectRect(it->Rect(), QRectF(QPointF(X, top - m8.h), QPointF(mainLeft + wi + 8, bottom + m8.h)), op.what);
    }
}

TEST_P(EquationLayout, FencesAndAbsoluteValues)
{
    const float k = GetParam();
    Measure m(c, 12);
    Measure m8(c, 8);
    const double cs = 12.0 / 12 * 96 / 72, lw = 1;
    const double X = 10, Y = 60;

    TEquation fenced;
    auto fence = std::make_unique<TEQFence>();
    fence->SetFenceStyle(4);
    fence->Add(text(QStringLiteral("x")));
    fence->AddSuper(text(QStringLiteral("2")));
    fenced.Add(std::move(fence));
    layout(fenced, {X, Y});
    const double eL = PathBounds(CreateSymbolPath(142, 12 * k)).width() / k;
    const double eR = PathBounds(CreateSymbolPath(141, 12 * k)).width() / k;
    const double tx = m.w(QStringLiteral("x")), t2 = m8.w(QStringLiteral("2"));
    const TEquationItem* f = fenced.Items(0);
    expectRect(f->Items(0)->Region(), QRectF(X + eL + cs, Y - m.b, tx, m.h), "expression");
    const double x1 = X + eL + cs + tx + cs + eR;
    expectRect(f->Items(1)->Region(), QRectF(x1, Y - m.b - m8.b / 2, t2, m8.h), "upper script");
    expectRect(f->Rect(), QRectF(QPointF(X, Y - m.b - m8.b / 2), QPointF(x1 + t2 + 8, Y - m.b + m.h)), "fence");

    Paper p(int(200 * k), int(100 * k), k);
    TEquation bars;
    auto abs = std::make_unique<TEQAbsolute>();
    abs->SetNumClass(2);
    abs->Add(text(QStringLiteral("v")));
    bars.Add(std::move(abs));
    layout(bars, {X, Y});
    const double B = (lw + cs) * 2, tv = m.w(QStringLiteral("v"));
    const TEquationItem* a = bars.Items(0);
    expectRect(a->Items(0)->Region(), QRectF(X + B, Y - m.b, tv, m.h), "expression");
    expectRect(a->Rect(), QRectF(X, Y - m.b, tv + 2 * B + 8, m.h), "absolute value");
    p.c.SetFontSize(12);
    ASSERT_TRUE(p.c.BeginScene());
    bars.Draw(&p.c);
    p.c.EndScene();
    SaveTestOutputOnce(p.img(), QStringLiteral("equation_absolute_bars"), k);
    const QRectF M = a->Items(0)->Region();
    for (int i = 0; i < 2; ++i) {
        for (double x : {M.left() - B + lw / 2 + i * (lw + cs), M.right() + cs + lw / 2 + i * (lw + cs)}) {
            const int px = int(std::floor(x * k));
            EXPECT_TRUE(inkedNear(p.img(), px, int(M.center().y() * k))) << "bar at " << x;
            EXPECT_TRUE(inkedNear(p.img(), px, int(M.top() * k + 1))) << "bar top at " << x;
            EXPECT_FALSE(inkedNear(p.img(), px, int(M.top() * k - 2))) << "nothing above the bar at " << x;
        }
    }
}

// A cube root: the radical starts half its width left of the 8-point index's right edge, the
// index's bottom on the height of the glyph's first point (the tip of its tick). An evaluation
// bar: the main row and a line width, the 8-point limits one character space further right.
TEST_P(EquationLayout, RootIndexAndEvaluationBar)
{
    const float k = GetParam();
    Measure m(c, 12);
    Measure m8(c, 8);
    const double X = 12, Y = 70;

    TEquation rooted;
    auto root = std::make_unique<TEQSquareRoot>();
    root->SetStyle(1);
    root->Add(text(QStringLiteral("x")));
    root->AddExponent(text(QStringLiteral("3")));
    rooted.Add(std::move(root));
    layout(rooted, {X, Y});
    const TPathData glyph = CreateSymbolPath(136, 12 * k);
    const QRectF gb = PathBounds(glyph);
    const double sw = gb.width() / k, tip = (glyph.front().Point.Y - gb.top()) / k;
    const double t3 = m8.w(QStringLiteral("3")), tx = m.w(QStringLiteral("x"));
    const double b = sw / 2 + t3;
    const TEquationItem* r = rooted.Items(0);
    expectRect(r->Items(0)->Region(), QRectF(X + b, Y - m.b, tx, m.h), "radicand");
    const double y0 = Y - m.b + tip;
    expectRect(r->Items(1)->Region(), QRectF(X, y0 - m8.h, t3, m8.h), "index");
    expectRect(r->Rect(), QRectF(QPointF(X, y0 - m8.h), QPointF(X + b + tx + 8, Y - m.b + m.h)), "root");

    TEquation evaluated;
    auto bar = std::make_unique<TEQRightIntegral>();
    bar->SetHasSuper(true);
    bar->SetHasSub(true);
    bar->Add(text(QStringLiteral("F(x)")));
    bar->AddSuper(text(QStringLiteral("b")));
    bar->AddSub(text(QStringLiteral("a")));
    evaluated.Add(std::move(bar));
    layout(evaluated, {X, Y});
    const double cs = 12.0 / 12 * 96 / 72, lw = 1;
    const double x1 = X + m.w(QStringLiteral("F(x)")) + lw + cs;
    const TEquationItem* e = evaluated.Items(0);
    expectRect(e->Items(1)->Region(), QRectF(x1, Y - m.b - m8.b / 2, m8.w(QStringLiteral("b")), m8.h), "upper limit");
    expectRect(e->Items(2)->Region(), QRectF(x1, Y - m.b + m.h - m8.b / 2, m8.w(QStringLiteral("a")), m8.h), "lower limit");
    expectRect(e->Rect(),
               QRectF(QPointF(X, Y - m.b - m8.b / 2),
                      QPointF(x1 + std::max(m8.w(QStringLiteral("a")), m8.w(QStringLiteral("b"))), Y - m.b + m.h - m8.b / 2 + m8.h)),
               "evaluation bar, no spacing after it");
}

// Marks over a row "AB", with heights from the glyph table at 0.08 pixels a design unit: the
// vector's arrow (glyph 21, 60 units) raises the top by 0.65 of 4.8; two value marks (glyph 26,
// 12 units, g = 0.96) by 3 x 2 x g - g, rounded; the angle mark (glyph 27, 40 units) by 0.65
// of 3.2; the arc by a sixth of the canvas baseline.
TEST_P(EquationLayout, MarksOverARow)
{
    Measure m(c, 12);
    const double X = 8, Y = 50;
    const double tab = m.w(QStringLiteral("AB")), top = Y - m.b, bottom = Y - m.b + m.h;
    // The vector is at least as wide as an "m".
    const double vectorRight = X + std::max(tab, m.w(QStringLiteral("m"))) + 8, right = X + tab + 8;
    struct Case { const char* what; std::unique_ptr<TEquationItem> e; double top, right; };
    auto vector = std::make_unique<TEQSimpleVectorEx>();
    vector->Add(text(QStringLiteral("AB")));
    auto marks = std::make_unique<TEQSimpleValueEx>();
    marks->SetStyle(2);
    marks->Add(text(QStringLiteral("AB")));
    auto angle = std::make_unique<TEQSimpleAngleEx>();
    angle->Add(text(QStringLiteral("AB")));
    auto arc = std::make_unique<TEQSimpleArcEx>();
    arc->Add(text(QStringLiteral("AB")));
    Case cases[] = {
        {"vector", std::move(vector), top - 60 * 0.08 * 0.65, vectorRight},
        {"two value marks", std::move(marks), std::nearbyint(top - (3 * 2 * 0.96 - 0.96)), right},
        {"angle mark", std::move(angle), top - 40 * 0.08 * 0.65, right},
        {"arc", std::move(arc), top - m.b / 6, right},
    };
    for (Case& k : cases) {
        TEquation row;
        const TEquationItem* e = row.Add(std::move(k.e));
        layout(row, {X, Y});
        expectRect(e->Rect(), QRectF(QPointF(X, k.top), QPointF(k.right, bottom)), k.what);
    }
}

// A horizontal bracket of style 3 under "a+b" with the label "n": the bracket (glyph 38,
// 60 design units, 4.8 high at 12 points) right under the expression, the 8-point label
// centred under it and raised by half the bracket's height.
TEST_P(EquationLayout, HorizontalBracketWithLabel)
{
    Measure m(c, 12);
    Measure m8(c, 8);
    const double X = 20, Y = 40;
    TEquation row;
    auto br = std::make_unique<TEQHorzBracket>();
    br->SetTextStyle(3);
    br->AddNumerator(text(QStringLiteral("a+b")));
    br->AddDenomerator(text(QStringLiteral("n")));
    row.Add(std::move(br));
    layout(row, {X, Y});
    const double wE = m.w(QStringLiteral("a+b")), wL = m8.w(QStringLiteral("n"));
    ASSERT_GT(wE, wL);
    const double bracketBottom = Y - m.b + m.h + 4.8;
    const TEquationItem* e = row.Items(0);
    expectRect(e->Items(0)->Region(), QRectF(X, Y - m.b, wE, m.h), "expression");
    expectRect(e->Items(1)->Region(), QRectF(X + (wE - wL) / 2, bracketBottom - 2.4, wL, m8.h), "label");
    expectRect(e->Rect(), QRectF(QPointF(X, Y - m.b), QPointF(X + wE + 8, bracketBottom - 2.4 + m8.h)), "bracket");
}

// An operator word with a lower limit: alignment 0 centres the limit in a column as wide as
// the wider of word and limit, under the word, which stays at the left; alignment 2 puts the
// limit before the word, ending one character space short of it.
TEST_P(EquationLayout, OperatorWordLimits)
{
    Measure m(c, 12);
    Measure m8(c, 8);
    const double X = 10, Y = 50, cs = 12.0 / 12 * 96 / 72;
    const QString limit = QStringLiteral("x\u21920");
    const double wm = m.w(QStringLiteral("lim")), l = m8.w(limit);
    const double mainTop = Y - m.b, mainBottom = Y - m.b + m.h;
    for (int align : {0, 2}) {
        TEquation row;
        auto word = std::make_unique<TEQMinMax>();
        word->SetAlignment(std::uint8_t(align));
        word->SetHasSub(true);
        word->Add(text(QStringLiteral("lim")));
        word->AddSub(text(limit));
        const TEquationItem* e = row.Add(std::move(word));
        layout(row, {X, Y});
        if (align == 0) {
            const double W = std::max(wm, l);
            expectRect(e->Items(0)->Region(), QRectF(X, mainTop, wm, m.h), "word, alignment 0");
            expectRect(e->Items(2)->Region(), QRectF(X + (W - l) / 2, mainBottom, l, m8.h), "limit, alignment 0");
            expectRect(e->Rect(), QRectF(QPointF(X, mainTop), QPointF(X + W + 8, mainBottom + m8.h)), "alignment 0");
        } else {
            expectRect(e->Items(0)->Region(), QRectF(X + l + cs, mainTop, wm, m.h), "word, alignment 2");
            expectRect(e->Items(2)->Region(), QRectF(X, mainBottom - m8.b / 2, l, m8.h), "limit, alignment 2");
            expectRect(e->Rect(), QRectF(QPointF(X, mainTop), QPointF(X + l + cs + wm + 8, mainBottom - m8.b / 2 + m8.h)),
                       "alignment 2");
        }
    }
}

TEST_P(EquationLayout, RowOfEveryKindAbutsAndSpansItsElements)
{
    auto row = EveryKind();
    layout(*row, {0, 100});
    double x = 0, top = 1e9, bottom = -1e9;
    for (int i = 0; i < row->Count(); ++i) {
        const TEquationItem* e = row->Items(i);
        EXPECT_NEAR(e->BasePoint().x(), x, kEps) << "kind " << e->ItemStyle();
        EXPECT_NEAR(e->BasePoint().y(), 100, kEps) << "kind " << e->ItemStyle();
        EXPECT_GT(e->Width(), 0) << "kind " << e->ItemStyle();
        EXPECT_GT(e->Height(), 0) << "kind " << e->ItemStyle();
        x += e->Width();
        top = std::min(top, e->Rect().top());
        bottom = std::max(bottom, e->Rect().bottom());
    }
    EXPECT_NEAR(row->Width(), x, kEps);
    EXPECT_NEAR(row->AboveHeight(), 100 - top, kEps);
    EXPECT_NEAR(row->BelowHeight(), bottom - 100, kEps);
}

INSTANTIATE_TEST_SUITE_P(Scales, EquationLayout, ::testing::Values(1.0f, 2.0f));

} // namespace
} // namespace lumora::equation::test
