// Measuring 10-character runs as the character formats do (the run followed by "a", less
// the width of "a") with QFontMetricsF and with QTextLayout on the same font and paint
// device, through a character format on the Qt engine (a different run each time, and the
// same run from the font's run widths), and with a shipped bitmap font; and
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
#include <QSet>
#include <QTextLayout>

#include <vector>

using namespace lumora;
using namespace lumora::editor;

namespace {

// 1,024 different 10-character Vietnamese runs, each followed by "a" as a character format
// measures it. Taken in turn, a run comes back only after a thousand others, so a measure
// that keeps the widths of its recent runs (at most 512) measures every one anew.
const std::vector<QString>& runs()
{
    static const std::vector<QString> r = [] {
        static const char16_t* const syllables[] = {
            u"học", u"tiếng", u"Anh", u"mỗi", u"ngày", u"đọc", u"sách", u"viết", u"câu", u"bài", u"nghe",
            u"nói", u"từ", u"mới", u"nhà", u"trường", u"bạn", u"cô", u"thầy", u"lớp", u"chữ", u"đẹp",
            u"vui", u"hỏi", u"đáp", u"thơ", u"văn", u"hay", u"khó", u"dễ", u"lần", u"nữa"};
        std::vector<QString> out;
        QSet<QString> seen;
        std::uint32_t seed = 17;
        const auto pick = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return QString::fromUtf16(syllables[(seed >> 16) % std::size(syllables)]);
        };
        while (out.size() < 1024) {
            QString s;
            while (s.size() < 10)
                s += pick() + u' ';
            s.truncate(10);
            if (!seen.contains(s)) {
                seen.insert(s);
                out.push_back(s + u'a');
            }
        }
        return out;
    }();
    return r;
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
    const std::vector<QString>& r = runs();
    std::size_t i = 0;
    for (auto _ : state) {
        double w = fm.horizontalAdvance(r[i++ % r.size()]) - aw;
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
    const std::vector<QString>& r = runs();
    std::size_t i = 0;
    for (auto _ : state) {
        layout.setText(r[i++ % r.size()]);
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

// Cold: a different run every time, so the font's run widths never answer.
void BM_RunCharacterFormatSystem(benchmark::State& state)
{
    FormatFixture fx(false);
    const std::vector<QString>& r = runs();
    std::size_t i = 0;
    for (auto _ : state) {
        double w = fx.item->TextWidth(r[i++ % r.size()].constData(), 10);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunCharacterFormatSystem);

// Warm: the same run every time, answered from the font's run widths (a run drawn is
// measured again to place it and for what was drawn); no peer keeps such widths.
void BM_RunCharacterFormatSystemWarm(benchmark::State& state)
{
    FormatFixture fx(false);
    const QString& run = runs().front();
    for (auto _ : state) {
        double w = fx.item->TextWidth(run.constData(), 10);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_RunCharacterFormatSystemWarm);

void BM_RunCharacterFormatBitmap(benchmark::State& state)
{
    FormatFixture fx(true);
    if (!fx.item->HasBitmapFont()) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return;
    }
    const std::vector<QString>& r = runs();
    std::size_t i = 0;
    for (auto _ : state) {
        double w = fx.item->TextWidth(r[i++ % r.size()].constData(), 10);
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
