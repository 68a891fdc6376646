// The multi-line edit against QPlainTextEdit on the same 100,000-character text (the
// learner's English and Vietnamese prose, repeated; paragraphs of about 800 characters), both
// 300 x 400 at scale 1 in the same system font (the edit's, given to the peer), in one run:
// - Insert: an empty edit takes the whole text and shows it (ours: Text, which wraps the
//   whole text and renders the first screen, with no word measured before; the peer:
//   setPlainText and one render of its viewport, and in a second peer case also every block
//   laid out, as ours does).
// - Keystroke: with the text in place and the caret at its end, a typed character and a
//   Backspace as key events, each followed by the face being drawn (ours renders its face
//   on every change; the peer's viewport is rendered into an image after each key). Both
//   sides keep what they keep of a text they show.
// Run with random interleaving and repetitions (the defaults below), so that the cases
// share the machine's state alike.

#include "controls/multi_line_edit.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include "learner_prose.h"
#include "peer_font.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <vector>

namespace {

constexpr int kLength = 100000;
constexpr int kWidth = 300;
constexpr int kHeight = 400;

// The learner's prose, English paragraphs with a Vietnamese one after every third, joined by
// `lineBreak` and repeated up to exactly kLength characters.
QString Essay(const QString& lineBreak)
{
    const QStringList& english = lumora::bench::LearnerProse();
    const QStringList& vietnamese = lumora::bench::LearnerProseVietnamese();
    QStringList paragraphs;
    for (int i = 0; i < english.size(); ++i) {
        paragraphs << english[i];
        if (i % 3 == 2)
            paragraphs << vietnamese[(i / 3) % vietnamese.size()];
    }
    QString text;
    for (int i = 0; text.size() < kLength; ++i) {
        if (i > 0)
            text += lineBreak;
        text += paragraphs[i % paragraphs.size()];
    }
    text.truncate(kLength);
    return text;
}

struct Ours {
    lumora::ui::TForm form;
    lumora::controls::TMultilineDibEdit* edit = nullptr;
    Ours()
    {
        form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
        edit = new lumora::controls::TMultilineDibEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(0, 0, kWidth, kHeight);
        form.SetFocused(edit);
    }
};

// The face and size the multi-line edit draws in, so that the peer wraps and draws the same
// text in the same font.
QFont EditFont()
{
    Ours o;
    return lumora::bench::PeerFont(o.edit->Font());
}

struct Peer {
    QPlainTextEdit edit;
    QImage face{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    Peer()
    {
        edit.setFont(EditFont());
        edit.resize(kWidth, kHeight);
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit.show();
        QApplication::processEvents();
    }
    void Render() { edit.viewport()->render(&face); }
    // Lays out every block, as a full wrap does.
    void LayoutAll()
    {
        QAbstractTextDocumentLayout* layout = edit.document()->documentLayout();
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            benchmark::DoNotOptimize(layout->blockBoundingRect(b));
    }
    void Key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    }
};

void BM_Insert100k_Ours(benchmark::State& state)
{
    const QString text = Essay(QStringLiteral("\r\n"));
    Ours o;
    for (auto _ : state) {
        // A text shown for the first time: the canvas has measured none of its words (the
        // peer shapes the blocks it shows anew too).
        state.PauseTiming();
        o.edit->SetText(QString());
        o.edit->DibCanvas().DropFontCache();
        state.ResumeTiming();
        o.edit->SetText(text);
        benchmark::DoNotOptimize(o.edit->LineCount());
    }
    state.counters["lines"] = o.edit->LineCount();
    // A text of this length wraps into thousands of lines at this width: fewer means the
    // layout did not run and the time says nothing.
    if (o.edit->Text().size() != kLength || o.edit->LineCount() < 1000)
        state.SkipWithError("the text was not laid out");
}
BENCHMARK(BM_Insert100k_Ours)->Unit(benchmark::kMillisecond);

// The peer's insert; with layoutAll every block is laid out as well, not only those shown.
void InsertPeer(benchmark::State& state, bool layoutAll)
{
    const QString text = Essay(QStringLiteral("\n"));
    Peer p;
    for (auto _ : state) {
        state.PauseTiming();
        p.edit.clear();
        state.ResumeTiming();
        p.edit.setPlainText(text);
        if (layoutAll)
            p.LayoutAll();
        p.Render();
    }
}

void BM_Insert100k_QPlainTextEdit(benchmark::State& state) { InsertPeer(state, false); }
BENCHMARK(BM_Insert100k_QPlainTextEdit)->Unit(benchmark::kMillisecond);

void BM_Insert100k_QPlainTextEditAllLaidOut(benchmark::State& state) { InsertPeer(state, true); }
BENCHMARK(BM_Insert100k_QPlainTextEditAllLaidOut)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAtEnd100k_Ours(benchmark::State& state)
{
    Ours o;
    o.edit->SetText(Essay(QStringLiteral("\r\n")));
    for (auto _ : state) {
        o.form.HandleKeyDown(0, QChar(u'x'), 0);
        o.form.HandleKeyDown(lumora::ui::vkBack, QChar(0), 0);
    }
    if (o.edit->Text().size() != kLength)
        state.SkipWithError("the text changed");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeAtEnd100k_Ours)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeAtEnd100k_QPlainTextEdit(benchmark::State& state)
{
    Peer p;
    p.edit.setPlainText(Essay(QStringLiteral("\n")));
    p.edit.moveCursor(QTextCursor::End);
    p.Render();
    for (auto _ : state) {
        p.Key(Qt::Key_X, QStringLiteral("x"));
        p.Render();
        p.Key(Qt::Key_Backspace, QString());
        p.Render();
    }
    if (p.edit.document()->characterCount() - 1 != kLength)
        state.SkipWithError("the text changed");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeAtEnd100k_QPlainTextEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Random interleaving and repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    bool own = false;
    for (int i = 1; i < argc; ++i)
        own = own || QByteArray(argv[i]).startsWith("--benchmark_repetitions");
    if (!own) {
        args.push_back(interleave);
        args.push_back(repetitions);
        args.push_back(aggregates);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
