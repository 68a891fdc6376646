// About 2,000 words of English prose with the canvas markup (bold, italic, colours,
// highlights, superscript, hyphens, slashes and paragraph ends), measured and drawn wrapped
// into a 600-pixel column, beside QTextDocument laying out and painting the same text as
// HTML spans, onto the same kind of bitmap, in the same run. The canvas is sized once, as a
// screen sizes its canvas; the cold cases drop the words it has measured before each layout
// (a page shown for the first time), as the peer builds its document anew; the warm cases
// keep them, as the peer keeps its document.

#include "base/canvas/dib_canvas.h"
#include "base/font/font_manager.h"

#include "learner_prose.h"
#include "peer_font.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

using namespace lumora::base;

namespace {

constexpr float kColumn = 600;

struct Texts {
    QString markup;
    QString html;
    int words = 0;
};

const Texts& texts()
{
    static const Texts t = [] {
        Texts r;
        r.html = QStringLiteral("<p>");
        const QStringList& paragraphs = lumora::bench::LearnerProse();
        for (int p = 0; p < paragraphs.size(); ++p) {
            const QStringList words = paragraphs[p].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int k = 0; k < words.size(); ++k, ++r.words) {
                const QString& w = words[k];
                QString m = w;
                QString h = w.toHtmlEscaped();
                switch (r.words % 20) {
                case 3: m = "~B" + w + "~B"; h = "<b>" + h + "</b>"; break;
                case 7: m = "~I" + w + "~I"; h = "<i>" + h + "</i>"; break;
                case 11: m = "~C0000FF" + w + "~C000000"; h = "<span style='color:#0000ff'>" + h + "</span>"; break;
                case 15: m = "~M" + w + "~M"; h = "<b style='color:#c23600'>" + h + "</b>"; break;
                case 18: m = "~-" + w + "~0"; h = "<sup>" + h + "</sup>"; break;
                default: break;
                }
                r.markup += m;
                r.html += h;
                if (k + 1 < words.size()) {
                    r.markup += QLatin1Char(' ');
                    r.html += QLatin1Char(' ');
                }
            }
            if (p + 1 < paragraphs.size()) {
                r.markup += QLatin1Char('\r');
                r.html += QStringLiteral("</p><p>");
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

// `cold`: the words measured before are dropped (outside the timing) before each layout.
void measure(benchmark::State& state, bool dib, bool cold)
{
    auto c = makeCanvas(dib);
    if (dib && !c->DibFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    float h = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            c->DropFontCache();
            state.ResumeTiming();
        }
        QRectF r(0, 0, kColumn, 10);
        h = c->DrawFormatText(r, texts().markup, TDibFontDrawTextOptions{dtoWordBreak, dtoCalculate});
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
    state.counters["words"] = texts().words;
}

void draw(benchmark::State& state, bool dib, bool cold)
{
    auto c = makeCanvas(dib);
    if (dib && !c->DibFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    c->BeginScene();
    float h = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            c->DropFontCache();
            state.ResumeTiming();
        }
        c->Clear();
        QRectF r(0, 0, kColumn, 4000);
        h = c->DrawFormatText(r, texts().markup, TDibFontDrawTextOptions{dtoWordBreak});
        benchmark::DoNotOptimize(h);
    }
    c->EndScene();
    state.counters["height_px"] = h;
}

void BM_CanvasMarkupMeasureCold_SystemFont(benchmark::State& s) { measure(s, false, true); }
void BM_CanvasMarkupMeasureWarm_SystemFont(benchmark::State& s) { measure(s, false, false); }
void BM_CanvasMarkupDrawCold_SystemFont(benchmark::State& s) { draw(s, false, true); }
void BM_CanvasMarkupDrawWarm_SystemFont(benchmark::State& s) { draw(s, false, false); }
void BM_CanvasMarkupMeasure_BitmapFont(benchmark::State& s) { measure(s, true, false); }
void BM_CanvasMarkupDraw_BitmapFont(benchmark::State& s) { draw(s, true, false); }

// The face and size the canvas draws the text in.
QFont peerFont() { return lumora::bench::PeerFont(makeCanvas(false)->Font()); }

std::unique_ptr<QTextDocument> peerDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(peerFont());
    doc->setDocumentMargin(0);
    doc->setHtml(texts().html);
    doc->setTextWidth(kColumn);
    return doc;
}

// Cold: the document built from its HTML and laid out, as for a page shown the first time.
void BM_QTextDocumentLayoutCold(benchmark::State& state)
{
    double h = 0;
    for (auto _ : state) {
        auto doc = peerDocument();
        h = doc->documentLayout()->documentSize().height();
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["height_px"] = h;
}

// Warm: the same document kept and laid out again, as the canvas lays out again the words
// it has kept.
void BM_QTextDocumentLayoutWarm(benchmark::State& state)
{
    auto doc = peerDocument();
    double h = 0;
    for (auto _ : state) {
        doc->markContentsDirty(0, doc->characterCount());
        h = doc->documentLayout()->documentSize().height();
        benchmark::DoNotOptimize(h);
    }
    state.counters["height_px"] = h;
}

void BM_QTextDocumentLayoutAndDrawCold(benchmark::State& state)
{
    QImage target = MakeBitmap(int(kColumn) + 20, 4096);
    QPainter p(&target);
    double h = 0;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        auto doc = peerDocument();
        doc->drawContents(&p);
        h = doc->documentLayout()->documentSize().height();
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["height_px"] = h;
}

// Warm: the laid-out document drawn again (it keeps its layout, so a repaint only draws).
void BM_QTextDocumentDrawWarm(benchmark::State& state)
{
    QImage target = MakeBitmap(int(kColumn) + 20, 4096);
    QPainter p(&target);
    auto doc = peerDocument();
    double h = doc->documentLayout()->documentSize().height();
    for (auto _ : state) {
        target.fill(Qt::transparent);
        doc->drawContents(&p);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["height_px"] = h;
}

BENCHMARK(BM_CanvasMarkupMeasureCold_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayoutCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupMeasureWarm_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayoutWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupDrawCold_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentLayoutAndDrawCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupDrawWarm_SystemFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentDrawWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupMeasure_BitmapFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMarkupDraw_BitmapFont)->Unit(benchmark::kMillisecond);

} // namespace
