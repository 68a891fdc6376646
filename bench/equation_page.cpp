// A page of 200 mixed equations (fractions, roots with indexes, sums and integrals with
// limits, fences, vectors, arcs, chemistry arrows, mixed numbers, scripts), four columns of
// 50, at 12 points on a 1200 x 4000 canvas: reading them from the text form, laying them out,
// drawing them, and the same page as "~E" spans of canvas text. No library on this machine
// lays out the same element model, so the figures stand alone; the canvas-text case shows
// what an equation costs beside the text around it.

#include "base/canvas/dib_canvas.h"
#include "equation/equation.h"
#include "equation/equation_kinds.h"
#include "equation/symbols.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>
#include <vector>

using namespace lumora::equation;
using lumora::base::TDibCanvas;

namespace {

// The count is tied to the canvas size: place() sets four equations in a row and starts rows 80
// apart, so index 199 has its base point at y = 50 + 49 * 80 = 3970 on a canvas 4000 high. Index
// 200 would land at 4050, so a larger count needs a taller canvas.
constexpr int kEquations = 200;

std::unique_ptr<TEQSimpleExpression> txt(const QString& s)
{
    auto t = std::make_unique<TEQSimpleExpression>();
    t->SetExpression(s);
    return t;
}

// T is deduced from the argument, so a numerator of any concrete type can be passed. Ownership of
// it moves into the fraction, and the caller's pointer is null afterwards.
template <class T>
std::unique_ptr<TEQFraction> over(std::unique_ptr<T> top, const QString& bottom)
{
    auto f = std::make_unique<TEQFraction>();
    f->AddNumerator(std::move(top));
    f->AddDenomerator(txt(bottom));
    return f;
}

std::unique_ptr<TEQSimpleSuperscript> sup(const QString& s)
{
    auto e = std::make_unique<TEQSimpleSuperscript>();
    e->Add(txt(s));
    return e;
}

// The n-th equation of the page: eight shapes in turn, their numbers varied.
std::unique_ptr<TEquation> makeEquation(int n)
{
    auto row = std::make_unique<TEquation>();
    // k runs from 1 to 9 while the shape runs through eight cases. As 8 and 9 share no factor, a
    // pair of shape and k returns only after 72 equations: n = 0 and n = 72 both give case 0 with
    // k = 1, but n = 8 gives case 0 with k = 9.
    const QString k = QString::number(n % 9 + 1);
    switch (n % 8) {
    case 0: { // x = (-b + sqrt(b^2 - 4ac)) / 2a
        row->Add(txt(QStringLiteral("x = ")));
        auto root = std::make_unique<TEQSquareRoot>();
        root->Add(txt(QStringLiteral("b")));
        root->Add(sup(QStringLiteral("2")));
        root->Add(txt(QStringLiteral("-") + k + QStringLiteral("ac")));
        auto f = std::make_unique<TEQFraction>();
        f->AddNumerator(txt(QStringLiteral("-b+")));
        // Parts follow one another in the order they are added, so the finished root goes in after
        // "-b+" to stand to its right.
        f->AddNumerator(std::move(root));
        f->AddDenomerator(txt(QStringLiteral("2a")));
        row->Add(std::move(f));
        break;
    }
    case 1: { // sum_{i=1}^{n} i^2
        auto s = std::make_unique<TEQTripleExpression>();
        s->SetCharCode(229);
        s->SetHasSuper(true);
        s->SetHasSub(true);
        s->AddMainExpr(txt(QStringLiteral("i")));
        s->AddMainExpr(sup(QStringLiteral("2")));
        s->AddSuperExpr(txt(QStringLiteral("n")));
        s->AddSubExpr(txt(QStringLiteral("i=") + k));
        row->Add(std::move(s));
        break;
    }
    case 2: { // integral_0^k f(x) dx
        auto in = std::make_unique<TEQIntegral>();
        in->SetStyle(1);
        in->AddMainExpr(txt(QStringLiteral("f(x)dx")));
        in->AddSuperExpr(txt(k));
        in->AddSubExpr(txt(QStringLiteral("0")));
        row->Add(std::move(in));
        break;
    }
    // The fence holds the fraction a over b followed by +1, with k as the superscript: n = 3 gives
    // 4, n = 11 gives 3.
    case 3: { // (a + b)^k with a fence
        auto f = std::make_unique<TEQFence>();
        f->SetFenceStyle(1);
        f->SetHasSuper(true);
        f->Add(over(txt(QStringLiteral("a")), QStringLiteral("b")));
        f->Add(txt(QStringLiteral("+1")));
        f->SetHasSub(false);
        f->AddSuper(txt(k));
        row->Add(std::move(f));
        break;
    }
    case 4: { // vector AB and arc CD
        auto v = std::make_unique<TEQSimpleVectorEx>();
        v->Add(txt(QStringLiteral("AB")));
        row->Add(std::move(v));
        row->Add(txt(QStringLiteral(" = ")));
        auto a = std::make_unique<TEQSimpleArcEx>();
        a->Add(txt(QStringLiteral("CD")));
        row->Add(std::move(a));
        break;
    }
    case 5: { // 2H2 + O2 -> 2H2O
        row->Add(txt(QStringLiteral("2H")));
        auto sub = std::make_unique<TEQSimpleSubscript>();
        sub->Add(txt(QStringLiteral("2")));
        row->Add(std::move(sub));
        row->Add(txt(QStringLiteral("+O")));
        auto arrow = std::make_unique<TEQArrow>();
        arrow->AddNumerator(txt(QStringLiteral("t\u00B0")));
        row->Add(std::move(arrow));
        row->Add(txt(QStringLiteral("2H")));
        break;
    }
    // k is the whole part before one third, so n = 6 gives seven and a third.
    case 6: { // mixed number and an absolute value
        auto m = std::make_unique<TEQFractionEx>();
        m->AddNumber(txt(k));
        m->AddNumerator(txt(QStringLiteral("1")));
        m->AddDenomerator(txt(QStringLiteral("3")));
        row->Add(std::move(m));
        auto abs = std::make_unique<TEQAbsolute>();
        abs->Add(txt(QStringLiteral("-x")));
        row->Add(std::move(abs));
        break;
    }
    default: { // lim_{x->0} sin x / x with a cube root
        auto lim = std::make_unique<TEQMinMax>();
        lim->SetHasSub(true);
        lim->Add(txt(QStringLiteral("lim")));
        lim->AddSub(txt(QStringLiteral("x\u21920")));
        row->Add(std::move(lim));
        auto root = std::make_unique<TEQSquareRoot>();
        root->SetStyle(1);
        root->AddExponent(txt(QStringLiteral("3")));
        root->Add(over(txt(QStringLiteral("sin x")), QStringLiteral("x")));
        row->Add(std::move(root));
        break;
    }
    }
    return row;
}

// An index means the same equation in rows and forms, and canvasText holds those forms in the same
// order. A const Page still lets its rows be changed, since a const unique_ptr does not make its
// target const; layoutAll() depends on this.
struct Page {
    std::vector<std::unique_ptr<TEquation>> rows;
    std::vector<QString> forms;
    QString canvasText;
};

// Built once, on the first call, and then shared by all the benchmarks, so sizes and positions set
// on the rows by one remain for the next.
const Page& page()
{
    static const Page p = [] {
        Page r;
        for (int i = 0; i < kEquations; ++i) {
            r.rows.push_back(makeEquation(i));
            r.forms.push_back(r.rows.back()->ExportText());
            // The number is filled in before the form is appended, so a percent sign inside a form
            // is never taken for a placeholder.
            r.canvasText += QStringLiteral("Equation %1: ~E").arg(i + 1) + r.forms.back() + QStringLiteral("~e.\r");
        }
        return r;
    }();
    return p;
}

// 1200 x 4000 is exactly four columns of 300 by fifty rows of 80, the steps used in place().
std::unique_ptr<TDibCanvas> makeCanvas()
{
    auto c = std::make_unique<TDibCanvas>();
    c->SetCanvasSize(1200, 4000);
    c->SetFontSize(12);
    return c;
}

// Integer division gives the row and the remainder the column: i = 5 is column 1, row 1, with its
// base point at (310, 130).
void place(TEquation& row, int i)
{
    row.SetFontSize(12);
    row.UpdateSpacing(8);
    row.SetBasePoint(QPointF(10 + (i % 4) * 300, 50 + (i / 4) * 80));
}

void layoutAll(TDibCanvas* c)
{
    const Page& p = page();
    for (int i = 0; i < kEquations; ++i) {
        place(*p.rows[std::size_t(i)], i);
        p.rows[std::size_t(i)]->Invalidate(c);
    }
}

void BM_EquationPageLayout(benchmark::State& state)
{
    auto c = makeCanvas();
    for (auto _ : state) {
        layoutAll(c.get());
        benchmark::DoNotOptimize(page().rows.back()->Width());
    }
}

void BM_EquationPageDraw(benchmark::State& state)
{
    auto c = makeCanvas();
    // The rows are laid out once before the loop, so the timed part is clearing and drawing only.
    layoutAll(c.get());
    c->BeginScene();
    for (auto _ : state) {
        c->Clear();
        for (const auto& row : page().rows)
            row->Draw(c.get());
    }
    c->EndScene();
}

void BM_EquationPageLayoutAndDraw(benchmark::State& state)
{
    auto c = makeCanvas();
    c->BeginScene();
    for (auto _ : state) {
        // Clearing is inside the timing here as in the other drawing cases, so it weighs on them
        // alike.
        c->Clear();
        layoutAll(c.get());
        for (const auto& row : page().rows)
            row->Draw(c.get());
    }
    c->EndScene();
}

// What canvas text does for each span: a new row from the text form, sized, laid out, drawn.
void BM_EquationPageFromTextForm(benchmark::State& state)
{
    auto c = makeCanvas();
    c->BeginScene();
    for (auto _ : state) {
        c->Clear();
        for (int i = 0; i < kEquations; ++i) {
            // A fresh row each time puts construction, parsing and destruction into the measured
            // time, unlike the cases that reuse the rows of page().
            TEquation row;
            // Every form is a string of its own, so reading starts at 0 each time.
            int index = 0;
            row.ImportFrom(page().forms[std::size_t(i)], index);
            place(row, i);
            row.Invalidate(c.get());
            row.Draw(c.get());
        }
    }
    c->EndScene();
}

void BM_EquationPageAsCanvasText(benchmark::State& state)
{
    auto c = makeCanvas();
    c->BeginScene();
    // Declared outside the loop so that the height from the last iteration is still there for the
    // counter.
    float h = 0;
    for (auto _ : state) {
        c->Clear();
        // Made anew in each iteration, so none can start from a rectangle altered by the one
        // before.
        QRectF r(0, 0, 1200, 4000);
        h = c->DrawFormatText(r, page().canvasText, lumora::base::TDibFontDrawTextOptions{lumora::base::dtoWordBreak});
        benchmark::DoNotOptimize(h);
    }
    c->EndScene();
    state.counters["height"] = h;
}

BENCHMARK(BM_EquationPageLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquationPageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquationPageLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquationPageFromTextForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquationPageAsCanvasText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // This and the registration below come before any benchmark runs, so page(), which is built on
    // first use, finds both in place.
    SetSymbolTableFileName(QStringLiteral(LUMORA_SYMBOL_TABLE));
    RegisterEquationRow();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows from argv, so whatever remains besides the
    // program name is unknown and ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
