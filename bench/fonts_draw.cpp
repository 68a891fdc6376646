// A 17-character Vietnamese line drawn with the shipped 12-pixel "Segoe UI" bitmap font (made
// from DejaVu Sans) against QPainter::drawText of the same line in DejaVu Sans at 12 pixels,
// onto the same kind of bitmap, in the same run. Both keep their painter open across
// iterations, as a canvas inside a scene does.

#include "base/draw/canvas_painter.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainter>

#include <cstdio>

using namespace lumora::base;

namespace {

const QString& line()
{
    static const QString s = QString::fromUtf16(u"Học tiếng Anh vui"); // 17 characters
    return s;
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

void BM_BitmapFontWriteText(benchmark::State& state)
{
    TDibFont* font = manager()->CreateFont(QStringLiteral("Segoe UI"), 12, false, false);
    if (!font) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    font->SetFontColor(RGB(20, 20, 120));
    QImage target = MakeBitmap(256, 32);
    TPainterCanvas canvas(&target);
    canvas.BeginScene();
    float w = 0;
    for (auto _ : state) {
        w = font->WriteText(line(), &canvas, 4, 4);
        benchmark::DoNotOptimize(w);
    }
    canvas.EndScene();
    state.counters["width_px"] = w;
    manager()->DeleteFont(font);
}
BENCHMARK(BM_BitmapFontWriteText);

void BM_QPainterDrawText(benchmark::State& state)
{
    QImage target = MakeBitmap(256, 32);
    QPainter p(&target);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(20, 20, 120));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (auto _ : state) {
        p.drawText(QPointF(4, 16), line());
        benchmark::ClobberMemory();
    }
    state.counters["width_px"] = QFontMetricsF(f).horizontalAdvance(line());
}
BENCHMARK(BM_QPainterDrawText);

void BM_BitmapFontTextWidth(benchmark::State& state)
{
    TDibFont* font = manager()->CreateFont(QStringLiteral("Segoe UI"), 12, false, false);
    if (!font) {
        state.SkipWithError("no bitmap font");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(font->TextWidth(line()));
    manager()->DeleteFont(font);
}
BENCHMARK(BM_BitmapFontTextWidth);

void BM_QFontMetricsAdvance(benchmark::State& state)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    const QFontMetricsF fm(f);
    for (auto _ : state)
        benchmark::DoNotOptimize(fm.horizontalAdvance(line()));
}
BENCHMARK(BM_QFontMetricsAdvance);

} // namespace
