// Saving the shared 20,000-paragraph document from the editing control, beside
// QTextDocumentWriter writing the same content as ODF (a zip of XML parts):
//   - in memory: the control's data block compressed with zlib (what a memo field stores)
//     against the ODF package written into a buffer;
//   - as a file: the control's SaveDocument (the block through a file beside the target,
//     flushed and renamed over it) against the ODF package made in memory and written
//     through the same kind of save file.
// Both sides build their document once, outside the timing; each iteration does the whole
// save. Run through bench/ratios.py (random interleaving, repetitions).

#include "editor/format_editor.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/font_engine.h"

#include "long_document.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>

using namespace lumora::editor;

namespace {

constexpr int kParagraphs = 20000;

TFormatEditor& ourEditor()
{
    static TFormatEditor* editor = [] {
        static TFixedMetricsFontEngine engine;
        auto* e = new TFormatEditor(nullptr, &engine);
        e->SetBounds(0, 0, 600, 800);
        e->Clear();
        TCharFormat bold = e->TypingFormat();
        bold.ftAttr = 1;
        const int b = e->AddFontFormat(&bold);
        QString tagged;
        for (int i = 0; i < kParagraphs; ++i)
            tagged += QStringLiteral("<f%1>").arg(b) + lumora::bench::LongDocumentWord(i) + QStringLiteral("<f0>")
                + lumora::bench::LongDocumentSentence(i)
                + (i + 1 < kParagraphs ? QStringLiteral("<p0:0>") : QStringLiteral("<e0:0>"));
        SetFormatText(*e->EditorInfo(), tagged);
        e->Refresh();
        return e;
    }();
    return *editor;
}

QTextDocument& peerDocument() { return lumora::bench::LongPeerDocument(); }

QString scratchFile(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QLatin1String(name));
}

void BM_EditorSaveCompressed(benchmark::State& state)
{
    TFormatEditor& editor = ourEditor();
    if (editor.EditorInfo()->TextLength() < std::uint32_t(kParagraphs) * 70)
        state.SkipWithError("the document was not built");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray memo = CompressEditorDocument(&editor);
        bytes = memo.size();
        benchmark::DoNotOptimize(memo.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EditorSaveCompressed)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentWriterOdf(benchmark::State& state)
{
    QTextDocument& doc = peerDocument();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&doc))
            state.SkipWithError("the ODF writer failed");
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_QTextDocumentWriterOdf)->Unit(benchmark::kMillisecond);

void BM_EditorSaveDocumentFile(benchmark::State& state)
{
    TFormatEditor& editor = ourEditor();
    const QString file = scratchFile("ours.lfd");
    for (auto _ : state)
        if (!editor.SaveDocument(file))
            state.SkipWithError("the save failed");
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_EditorSaveDocumentFile)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentWriterOdfFile(benchmark::State& state)
{
    QTextDocument& doc = peerDocument();
    const QString file = scratchFile("peer.odt");
    for (auto _ : state) {
        // The zip writer closes its device, which a save file refuses: the package is made
        // in memory and then written through the save file, as an atomic ODF save would.
        QByteArray package;
        QBuffer buffer(&package);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        QSaveFile out(file);
        if (!writer.write(&doc) || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || out.write(package) != package.size() || !out.commit())
            state.SkipWithError("the ODF save failed");
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_QTextDocumentWriterOdfFile)->Unit(benchmark::kMillisecond);

} // namespace
