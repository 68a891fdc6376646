// Writing a 20,000-paragraph document as its data block, compressing it with zlib as a memo
// field stores it, uncompressing it and reading it into a new document; beside the same
// round trip of the same content through QTextDocument (toHtml, zlib, setHtml). Each
// paragraph is one sentence of a word list with its first word bold, so both sides carry
// 20,000 paragraph breaks and 40,000 format changes. Both build their source document once,
// outside the timing, and read into a fresh document every iteration.
//
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 (or
// bench/ratios.py) so that the ratio comes from one interleaved run.

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"

#include "long_document.h"

#include <benchmark/benchmark.h>

#include <QTextCursor>
#include <QTextDocument>

using namespace lumora::editor;

namespace {

constexpr int kParagraphs = 20000;

const QString& word(int i) { return lumora::bench::LongDocumentWord(i); }
QString sentence(int i) { return lumora::bench::LongDocumentSentence(i); }

TFixedMetricsFontEngine& engine()
{
    static TFixedMetricsFontEngine e;
    return e;
}

// The tagged text of the document, built once; the bold word has format 1.
TEditorInfo& ourDocument()
{
    static TEditorInfo* info = [] {
        auto* d = new TEditorInfo(nullptr, QRectF(0, 0, 600, 800), &engine());
        TCharFormat bold = IEditorView::DefaultFontFormat();
        bold.ftAttr = 1;
        d->eiFonts->AddFontFormat(bold);
        QString tagged;
        for (int i = 0; i < kParagraphs; ++i)
            tagged += QStringLiteral("<f1>") + word(i) + QStringLiteral("<f0>") + sentence(i)
                + (i + 1 < kParagraphs ? QStringLiteral("<p0:0>") : QStringLiteral("<e0:0>"));
        SetFormatText(*d, tagged);
        return d;
    }();
    return *info;
}

QTextDocument& peerDocument() { return lumora::bench::LongPeerDocument(); }

void BM_DataBlockSaveLoad(benchmark::State& state)
{
    const TEditorInfo& source = ourDocument();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray memo = qCompress(GetData(source));
        bytes = memo.size();
        TEditorInfo target(nullptr, QRectF(0, 0, 600, 800), &engine());
        const bool ok = LoadData(target, qUncompress(memo));
        benchmark::DoNotOptimize(ok);
        if (!ok || target.TextLength() != source.TextLength())
            state.SkipWithError("the block did not read back");
    }
    state.counters["memo_bytes"] = double(bytes);
}
BENCHMARK(BM_DataBlockSaveLoad)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentHtmlSaveLoad(benchmark::State& state)
{
    const QTextDocument& source = peerDocument();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray memo = qCompress(source.toHtml().toUtf8());
        bytes = memo.size();
        QTextDocument target;
        target.setHtml(QString::fromUtf8(qUncompress(memo)));
        benchmark::DoNotOptimize(target.blockCount());
        if (target.blockCount() != kParagraphs)
            state.SkipWithError("the HTML did not read back");
    }
    state.counters["memo_bytes"] = double(bytes);
}
BENCHMARK(BM_QTextDocumentHtmlSaveLoad)->Unit(benchmark::kMillisecond);

} // namespace
