// The editing control's edits in the middle of the shared 20,000-paragraph document, each
// with the redraw of the visible area, beside QTextCursor doing the same edit on a
// QTextDocument of the same text (the word of each paragraph bold) with the layout update
// (QAbstractTextDocumentLayout::documentSize, which finishes the layout) and a paint of the
// same visible area into the same kind of image:
//   - a keystroke (one character typed at the caret), undone untimed by a Backspace;
//   - a Backspace (the character before the caret), the character typed back untimed;
//   - an Enter (a paragraph break at the caret), taken back untimed by a Backspace.
// Both sides draw with the same system font family, 600 px wide, into a reused 600 x 800
// image. The editor's typing run keeps its first undo snapshot (the whole document, taken
// before the first timed edit), as typing does; the snapshot's own cost is measured apart.
//
// Run through bench/ratios.py (random interleaving and repetitions).

#include "editor/format_editor.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/undo_snapshots.h"
#include "platform/core/keys.h"

#include "long_document.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace lumora;
using namespace lumora::editor;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 800;
constexpr int kParagraphs = 20000;
// The edits happen in this paragraph, after its word.
constexpr int kEditParagraph = kParagraphs / 2;
const QString kFace = QStringLiteral("DejaVu Sans");

QImage& frame()
{
    static QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    return img;
}

TCharFormat charFormat(int points, std::uint8_t attr)
{
    TCharFormat f = TAbstractFormatEditor::DefaultFontFormat();
    f.SetFaceName(kFace);
    f.ftHeight = std::int16_t(points);
    f.ftAttr = attr;
    f.ftColor = 0;
    return f;
}

void key(TFormatEditor& ed, std::uint16_t k, QChar ch = QChar())
{
    std::uint16_t kk = k;
    ed.KeyDown(kk, ch, 0);
}

void paintEditor(TFormatEditor& ed)
{
    QPainter p(&frame());
    ed.Paint(p);
}

struct TEditorFixture {
    TFormatEditor* editor = nullptr;
    std::uint32_t caret = 0;
};

TEditorFixture& editorFixture()
{
    static TEditorFixture f = [] {
        TEditorFixture r;
        auto* ed = new TFormatEditor;
        ed->SetBounds(0, 0, kWidth, kHeight);
        TEditorProcessor& info = *ed->EditorInfo();
        if (TFontItem* f0 = info.eiFonts->GetFormatItem(0))
            f0->ResetFont(charFormat(11, 0));
        TCharFormat bold = charFormat(11, 1);
        ed->AddFontFormat(&bold);
        QString tagged;
        std::uint32_t at = 0;
        for (int i = 0; i < kParagraphs; ++i) {
            const QString& w = lumora::bench::LongDocumentWord(i);
            const QString s = lumora::bench::LongDocumentSentence(i);
            if (i == kEditParagraph)
                r.caret = at + std::uint32_t(w.size()) + 5;
            tagged += QStringLiteral("<f1>") + w + QStringLiteral("<f0>") + s
                + (i + 1 < kParagraphs ? QStringLiteral("<p0:0>") : QStringLiteral("<e0:0>"));
            at += std::uint32_t(w.size() + s.size() + 2);
        }
        ed->SetEnableUpdate(false);
        SetFormatText(info, tagged);
        ed->SetEnableUpdate(true);
        ed->Refresh();
        ed->SetCaretIndex(r.caret);
        ed->UpdateCaret();
        // The run's snapshot, as the first key of a typing run takes it.
        key(*ed, 0, QChar(u'x'));
        key(*ed, ui::vkBack);
        paintEditor(*ed);
        r.editor = ed;
        return r;
    }();
    return f;
}

struct TPeerFixture {
    QTextDocument* doc = nullptr;
    int caret = 0;
    double top = 0; // the visible area's top
};

void paintPeer(TPeerFixture& f)
{
    QPainter p(&frame());
    p.translate(0, -f.top);
    f.doc->drawContents(&p, QRectF(0, f.top, kWidth, kHeight));
}

TPeerFixture& peerFixture()
{
    static TPeerFixture f = [] {
        TPeerFixture r;
        auto* d = new QTextDocument;
        lumora::bench::SetUpLongPeerDocument(*d, kFace, kParagraphs, kWidth);
        const QTextBlock b = d->findBlockByNumber(kEditParagraph);
        r.caret = b.position() + int(lumora::bench::LongDocumentWord(kEditParagraph).size()) + 5;
        d->documentLayout()->documentSize();
        // The caret's line in the middle of the visible area, as the editor scrolls it.
        r.top = std::max(0.0, d->documentLayout()->blockBoundingRect(b).top() - kHeight / 2.0);
        r.doc = d;
        paintPeer(r);
        return r;
    }();
    return f;
}

void finishPeer(TPeerFixture& f)
{
    benchmark::DoNotOptimize(f.doc->documentLayout()->documentSize());
    paintPeer(f);
}

// ---- the editing control ----

void BM_EditorKeystroke(benchmark::State& state)
{
    TEditorFixture& f = editorFixture();
    TFormatEditor& ed = *f.editor;
    const int undo = ed.UndoList()->Count();
    for (auto _ : state) {
        key(ed, 0, QChar(u'a'));
        paintEditor(ed);
        state.PauseTiming();
        key(ed, ui::vkBack);
        state.ResumeTiming();
    }
    if (ed.CaretIndex() != f.caret || ed.UndoList()->Count() != undo)
        state.SkipWithError("the caret moved or the typing run took a new snapshot");
    state.counters["relayout_fallbacks"] = double(ed.RelayoutFallbacks());
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMicrosecond);

void BM_EditorBackspace(benchmark::State& state)
{
    TEditorFixture& f = editorFixture();
    TFormatEditor& ed = *f.editor;
    for (auto _ : state) {
        state.PauseTiming();
        key(ed, 0, QChar(u'a'));
        state.ResumeTiming();
        key(ed, ui::vkBack);
        paintEditor(ed);
    }
    if (ed.CaretIndex() != f.caret)
        state.SkipWithError("the caret moved");
}
BENCHMARK(BM_EditorBackspace)->Unit(benchmark::kMicrosecond);

void BM_EditorEnter(benchmark::State& state)
{
    TEditorFixture& f = editorFixture();
    TFormatEditor& ed = *f.editor;
    for (auto _ : state) {
        key(ed, ui::vkReturn);
        paintEditor(ed);
        state.PauseTiming();
        key(ed, ui::vkBack);
        state.ResumeTiming();
    }
    if (ed.CaretIndex() != f.caret)
        state.SkipWithError("the caret moved");
    state.counters["lines"] = double(ed.EditorInfo()->eiLines->Count());
}
BENCHMARK(BM_EditorEnter)->Unit(benchmark::kMicrosecond);

// The first edit of a typing run keeps the whole document in the undo list.
void BM_EditorUndoSnapshot(benchmark::State& state)
{
    TEditorFixture& f = editorFixture();
    TUndoOperator& undo = *f.editor->UndoList();
    const int count = undo.Count();
    for (auto _ : state) {
        undo.CreateUndo();
        state.PauseTiming();
        undo.ClearLast();
        state.ResumeTiming();
    }
    if (undo.Count() != count)
        state.SkipWithError("the undo list changed");
}
BENCHMARK(BM_EditorUndoSnapshot)->Unit(benchmark::kMicrosecond);

// ---- the peer ----

void BM_QTextCursorKeystroke(benchmark::State& state)
{
    TPeerFixture& f = peerFixture();
    QTextCursor c(f.doc);
    for (auto _ : state) {
        c.setPosition(f.caret);
        c.insertText(QStringLiteral("a"));
        finishPeer(f);
        state.PauseTiming();
        c.deletePreviousChar();
        finishPeer(f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QTextCursorKeystroke)->Unit(benchmark::kMicrosecond);

void BM_QTextCursorBackspace(benchmark::State& state)
{
    TPeerFixture& f = peerFixture();
    QTextCursor c(f.doc);
    for (auto _ : state) {
        state.PauseTiming();
        c.setPosition(f.caret);
        c.insertText(QStringLiteral("a"));
        finishPeer(f);
        state.ResumeTiming();
        c.deletePreviousChar();
        finishPeer(f);
    }
}
BENCHMARK(BM_QTextCursorBackspace)->Unit(benchmark::kMicrosecond);

void BM_QTextCursorEnter(benchmark::State& state)
{
    TPeerFixture& f = peerFixture();
    QTextCursor c(f.doc);
    for (auto _ : state) {
        c.setPosition(f.caret);
        c.insertBlock();
        finishPeer(f);
        state.PauseTiming();
        c.deletePreviousChar();
        finishPeer(f);
        state.ResumeTiming();
    }
    state.counters["blocks"] = double(f.doc->blockCount());
}
BENCHMARK(BM_QTextCursorEnter)->Unit(benchmark::kMicrosecond);

} // namespace
