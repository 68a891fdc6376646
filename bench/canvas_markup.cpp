// A 2,000-word text with the canvas markup (bold, italic, colours, highlights, super- and
// subscript, hyphens, slashes and paragraph ends), measured and drawn wrapped into a
// 600-pixel column, beside QTextDocument laying out and painting the same text as HTML
// spans, onto the same kind of bitmap, in the same run.

#include "base/canvas/dib_canvas.h"
#include "base/font/font_manager.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

using namespace lumora::base;

namespace {

constexpr int kWords = 2000;
constexpr float kColumn = 600;

const char* const kVocabulary[] = {
    "learner", "word", "lesson", "well-known", "and", "the", "of", "tiếng", "Việt", "dictionary",
    "sound", "picture", "either/or", "practice", "to", "a", "speaking", "listening", "exam",
    "grammar", "học", "sentence", "meaning", "example",
};

struct Texts {
    QString markup;
    QString html;
};

const Texts& texts()
{
    static const Texts t = [] {
        Texts r;
        std::uint32_t seed = 7;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        const int vocab = int(sizeof(kVocabulary) / sizeof(kVocabulary[0]));
        r.html = QStringLiteral("<p>");
        for (int i = 0; i < kWords; ++i) {
            const QString w = QString::fromUtf8(kVocabulary[next() % std::uint32_t(vocab)]);
            QString m = w;
            QString h = w.toHtmlEscaped();
            switch (i % 20) {
            case 3: m = "~B" + w + "~B"; h = "<b>" + h + "</b>"; break;
            case 7: m = "~I" + w + "~I"; h = "<i>" + h + "</i>"; break;
            case 11: m = "~C0000FF" + w + "~C000000"; h = "<span style='color:#0000ff'>" + h + "</span>"; break;
            case 15: m = "~M" + w + "~M"; h = "<b style='color:#c23600'>" + h + "</b>"; break;
            case 18: m = "H~-2~0O"; h = "H<sup>2</sup>O"; break;
            default: break;
            }
            r.markup += m;
            r.html += h;
            if (i % 100 == 99) {
                r.markup += QLatin1Char('\r');
                r.html += QStringLiteral("</p><p>");
            } else {
                r.markup += QLatin1Char(' ');
                r.html += QLatin1Char(' ');
            }
        }
        r.html += QStringLiteral("</p>");
        return r;
    }();
    return t;
}

TDibFontManager* manager()
{
    static TDibFontManager* m = [] {
        auto* mm = new TDibFontManager;
        mm->AutoRegisterPackages(QStringLiteral(LUMORA_FONT_DIR));
        return mm;
    }();
    return m;
}

std::unique_ptr<TDibCanvas> makeCanvas(bool dib)
{
    manager();
    auto c = std::make_unique<TDibCanvas>();
    c->SetScaleFactor(1);
    c->SetCanvasSize(int(kColumn) + 20, 4096);
    c->SetFont(TCanvasFont{QStringLiteral("Segoe UI"), 12, 0});
    c->SetUseDibFont(dib);
    return c;
}

void measure(benchmark::State& state, bool dib)
{
    auto c = makeCanvas(dib);
    if (dib && !c->DibFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    float h = 0;
    for (auto _ : state) {
        QRectF r(0, 0, kColumn, 10);
        h = c->DrawFormatText(r, texts().markup, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
}

// A new canvas each time: no font or word width has been met before.
void measureCold(benchmark::State& state)
{
    float h = 0;
    for (auto _ : state) {
        auto c = makeCanvas(false);
        QRectF r(0, 0, kColumn, 10);
        h = c->DrawFormatText(r, texts().markup, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
}

void draw(benchmark::State& state, bool dib)
{
    auto c = makeCanvas(dib);
    if (dib && !c->DibFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    c->BeginScene();
    float h = 0;
    for (auto _ : state) {
        c->Clear();
        QRectF r(0, 0, kColumn, 4000);
        h = c->DrawFormatText(r, texts().markup, TDibFontDrawTextOptions{dtoWordBreak});
        benchmark::DoNotOptimize(h);
    }
    c->EndScene();
    state.counters["height_px"] = h;
}

void BM_CanvasMarkupMeasure_SystemFont(benchmark::State& s) { measure(s, false); }
void BM_CanvasMarkupMeasureNewCanvas_SystemFont(benchmark::State& s) { measureCold(s); }
void BM_CanvasMarkupDraw_SystemFont(benchmark::State& s) { draw(s, false); }
void BM_CanvasMarkupMeasure_BitmapFont(benchmark::State& s) { measure(s, true); }
void BM_CanvasMarkupDraw_BitmapFont(benchmark::State& s) { draw(s, true); }

QFont peerFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(12);
    return f;
}

void BM_QTextDocumentLayout(benchmark::State& state)
{
    double h = 0;
    for (auto _ : state) {
        QTextDocument doc;
        doc.setDefaultFont(peerFont());
        doc.setDocumentMargin(0);
        doc.setHtml(texts().html);
        doc.setTextWidth(kColumn);
        h = doc.documentLayout()->documentSize().height();
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
}

void BM_QTextDocumentLayoutAndDraw(benchmark::State& state)
{
    QImage target = MakeBitmap(int(kColumn) + 20, 4096);
    QPainter p(&target);
    double h = 0;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QTextDocument doc;
        doc.setDefaultFont(peerFont());
        doc.setDocumentMargin(0);
        doc.setHtml(texts().html);
        doc.setTextWidth(kColumn);
        doc.drawContents(&p);
        h = doc.documentLayout()->documentSize().height();
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
}

BENCHMARK(BM_CanvasMarkupMeasure_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupMeasureNewCanvas_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupDraw_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupMeasure_BitmapFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupDraw_BitmapFont)->Unit(benchmark::kMillisecond);

} // namespace
