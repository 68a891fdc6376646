// Find of a rare word and replace-all of a common one in the editing control, on the shared
// 20,000-paragraph document, beside QTextDocument doing the same on the same text.
//
// Both sides search case-insensitively from the document's start. Replace-all turns the
// 3,334 "apple"s into "grape"s and, on the next iteration, back, so every iteration does the
// same work on the same text. Both sides keep their document laid out at the same width: the
// control lays the changed document out as part of its replace-all, the peer finishes its
// layout (size()) after the last hit, its edits in one edit block; the peer keeps no undo
// history, nor does the control (its undo list is switched off).

#include "editor/format_editor.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/undo_snapshots.h"
#include "long_document.h"

#include <benchmark/benchmark.h>

#include <QTextCursor>
#include <QTextDocument>

namespace {

using namespace lumora::editor;

constexpr int kParagraphs = 20000;
constexpr int kWidth = 600;
constexpr int kHeight = 400;
const QString kFace = QStringLiteral("DejaVu Sans");
const QString kRare = QStringLiteral("số 19999,");

TCharFormat charFormat(std::uint8_t attr)
{
    TCharFormat f = TAbstractFormatEditor::DefaultFontFormat();
    f.SetFaceName(kFace);
    f.ftHeight = 11;
    f.ftAttr = attr;
    return f;
}

TFormatEditor& editor()
{
    static TFormatEditor* ed = [] {
        auto* e = new TFormatEditor;
        // No undo history, as on the peer's side.
        e->UndoList()->Max = 0;
        e->SetBounds(0, 0, kWidth, kHeight);
        e->SetEnableUpdate(false);
        const TCharFormat plain = charFormat(0), bold = charFormat(1);
        if (TFontItem* f = e->EditorInfo()->eiFonts->GetFormatItem(0))
            f->ResetFont(plain);
        const auto b = std::uint8_t(e->AddFontFormat(&bold));
        for (int i = 0; i < kParagraphs; ++i) {
            if (i > 0)
                e->AppendParaBreakFormat(0, 0);
            e->AppendFormatText(lumora::bench::LongDocumentWord(i), b);
            e->AppendFormatText(lumora::bench::LongDocumentSentence(i), 0);
        }
        e->SetEnableUpdate(true);
        e->Refresh();
        return e;
    }();
    return *ed;
}

QTextDocument& peer()
{
    static QTextDocument* doc = [] {
        auto* d = new QTextDocument;
        d->setUndoRedoEnabled(false);
        lumora::bench::SetUpLongPeerDocument(*d, kFace, kParagraphs, kWidth);
        (void)d->size();
        return d;
    }();
    return *doc;
}

void BM_EditorFindRareWord(benchmark::State& state)
{
    TFormatEditor& e = editor();
    std::int32_t at = -1;
    for (auto _ : state) {
        e.SetCaretIndex(0);
        e.EditorInfo()->eiSelecting = false;
        at = e.Find(0xFFFFFFFFu, kRare, -1, 0, false);
        benchmark::DoNotOptimize(at);
    }
    if (at < 0)
        state.SkipWithError("the rare word was not found");
}
BENCHMARK(BM_EditorFindRareWord)->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentFindRareWord(benchmark::State& state)
{
    QTextDocument& d = peer();
    int at = -1;
    for (auto _ : state) {
        const QTextCursor c = d.find(kRare, QTextCursor(&d));
        at = c.isNull() ? -1 : c.selectionStart();
        benchmark::DoNotOptimize(at);
    }
    if (at < 0)
        state.SkipWithError("the rare word was not found");
}
BENCHMARK(BM_QTextDocumentFindRareWord)->Unit(benchmark::kMicrosecond);

void BM_EditorReplaceAllCommonWord(benchmark::State& state)
{
    TFormatEditor& e = editor();
    static bool forth = true;
    std::int32_t count = 0;
    for (auto _ : state) {
        e.SetCaretIndex(0);
        e.EditorInfo()->eiSelecting = false;
        count = forth ? e.ReplaceAll(QStringLiteral("apple"), -1, QStringLiteral("grape"), nullptr, 0)
                      : e.ReplaceAll(QStringLiteral("grape"), -1, QStringLiteral("apple"), nullptr, 0);
        forth = !forth;
    }
    if (count != (kParagraphs + 5) / 6)
        state.SkipWithError("not every hit was replaced");
    state.counters["hits"] = count;
}
BENCHMARK(BM_EditorReplaceAllCommonWord)->Unit(benchmark::kMillisecond);

void BM_QTextCursorReplaceAllCommonWord(benchmark::State& state)
{
    QTextDocument& d = peer();
    static bool forth = true;
    int count = 0;
    for (auto _ : state) {
        const QString what = forth ? QStringLiteral("apple") : QStringLiteral("grape");
        const QString with = forth ? QStringLiteral("grape") : QStringLiteral("apple");
        count = 0;
        QTextCursor c(&d);
        // One edit block: the document lays itself out once, after the last hit.
        c.beginEditBlock();
        while (true) {
            c = d.find(what, c);
            if (c.isNull())
                break;
            c.insertText(with);
            ++count;
        }
        c.endEditBlock();
        benchmark::DoNotOptimize(d.size());
        forth = !forth;
    }
    if (count != (kParagraphs + 5) / 6)
        state.SkipWithError("not every hit was replaced");
    state.counters["hits"] = count;
}
BENCHMARK(BM_QTextCursorReplaceAllCommonWord)->Unit(benchmark::kMillisecond);

} // namespace
