// Measuring a 10-character run as the character formats do (the run followed by "a", less
// the width of "a") with QFontMetricsF and with QTextLayout on the same font and paint
// device, through a character format on the Qt engine, and with a shipped bitmap font; and
// inserting 1,000,000 characters into the text buffer in 1,000-character pieces beside
// appending the same pieces and format bytes to a QString and a QByteArray.
//
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 so that the
// ratios come from one interleaved run.

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"

#include "base/draw/canvas_painter.h"
#include "base/font/font_manager.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

using namespace lumora;
using namespace lumora::editor;

namespace {

const QString& run()
{
    static const QString s = QString::fromUtf16(u"Học tiếng ") + QStringLiteral("a"); // 10 characters + "a"
    return s;
}

QFont systemFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(14); // 18.67 px at 96 dpi, like a 14-point format
    return f;
}

void BM_RunQFontMetricsF(benchmark::State& state)
{
    const QFontMetricsF fm(systemFont(), &base::MetricsDevice());
    const double aw = fm.horizontalAdvance(QStringLiteral("a"));
    for (auto _ : state) {
        double w = fm.horizontalAdvance(run()) - aw;
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunQFontMetricsF);

void BM_RunQTextLayout(benchmark::State& state)
{
    QTextLayout layout(QString(), systemFont(), &base::MetricsDevice());
    QTextLayout a(QStringLiteral("a"), systemFont(), &base::MetricsDevice());
    a.beginLayout();
    const double aw = a.createLine().naturalTextWidth();
    a.endLayout();
    for (auto _ : state) {
        layout.setText(run());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        double w = line.naturalTextWidth() - aw;
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunQTextLayout);

struct FormatFixture {
    explicit FormatFixture(bool bitmap)
    {
        if (bitmap) {
            static base::TDibFontManager* m = [] {
                auto* mm = base::CurrentFontManager();
                mm->AutoRegisterPackages(QStringLiteral(LUMORA_FONT_DIR));
                return mm;
            }();
            (void)m;
        }
        info = std::make_unique<TEditorInfo>(nullptr, QRectF(0, 0, 600, 800), &engine);
        info->eiScale = 1;
        info->eiUseDibFont = bitmap;
        TCharFormat f;
        f.SetFaceName(bitmap ? QStringLiteral("Segoe UI") : QStringLiteral("DejaVu Sans"));
        f.ftHeight = bitmap ? 12 : 14;
        item = info->eiFonts->GetFormatItem(info->eiFonts->SearchFont(f));
    }
    TQtFontEngine engine;
    std::unique_ptr<TEditorInfo> info;
    TFontItem* item = nullptr;
};

void BM_RunCharacterFormatSystem(benchmark::State& state)
{
    FormatFixture fx(false);
    const QString text = run().left(10);
    for (auto _ : state) {
        double w = fx.item->TextWidth(text.constData(), 10);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunCharacterFormatSystem);

void BM_RunCharacterFormatBitmap(benchmark::State& state)
{
    FormatFixture fx(true);
    if (!fx.item->HasBitmapFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    const QString text = run().left(10);
    for (auto _ : state) {
        double w = fx.item->TextWidth(text.constData(), 10);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunCharacterFormatBitmap);

const QString& piece()
{
    static const QString p = [] {
        QString s;
        for (int i = 0; i < 1000; ++i)
            s.append(QChar(u'a' + i % 26));
        return s;
    }();
    return p;
}

void BM_BufferInsertPieces(benchmark::State& state)
{
    const int pieces = int(state.range(0)) / 1000;
    TFixedMetricsFontEngine engine;
    for (auto _ : state) {
        TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
        TEditorBuffer& b = *info.eiBuffers;
        for (int i = 0; i < pieces; ++i)
            b.InsertChar(reinterpret_cast<const char16_t*>(piece().utf16()), 0, 1000, b.TextLength());
        benchmark::DoNotOptimize(b.TextLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BufferInsertPieces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_QStringAppendPieces(benchmark::State& state)
{
    const int pieces = int(state.range(0)) / 1000;
    const QByteArray bytes(1000, '\0');
    for (auto _ : state) {
        QString text;
        QByteArray formats;
        for (int i = 0; i < pieces; ++i) {
            text.append(piece());
            formats.append(bytes);
        }
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QStringAppendPieces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
