// The document view's two hot paths, each beside QTextDocument doing the same work on the same
// content in the same run:
//   - a dictionary entry (a compressed memo of about 5 KiB over a template loaded once) loaded
//     and painted up to its first strip, beside QTextDocument::setHtml of the same entry at the
//     same width and its first paint;
//   - one scroll frame of a 20,000-paragraph document painted from the view's caches, beside
//     QTextDocument::drawContents of the same visible area (its layout done and kept, as the
//     view's strips are rendered and kept before the timing).
// Both sides draw with the same system font family into a reused 600 x 800 image.
//
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 (or
// bench/ratios.py) so that the ratios come from one interleaved run.

#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"

#include "long_document.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

using namespace lumora;
using namespace lumora::editor;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 800;
constexpr int kParagraphs = 20000;
const QString kFace = QStringLiteral("DejaVu Sans");

QImage& frame()
{
    static QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    return img;
}

TCharFormat charFormat(int points, std::uint8_t attr, std::uint32_t colour)
{
    TCharFormat f = TAbstractFormatEditor::DefaultFontFormat();
    f.SetFaceName(kFace);
    f.ftHeight = std::int16_t(points);
    f.ftAttr = attr;
    f.ftColor = colour;
    return f;
}

// ---- the dictionary entry ----

struct TEntryLine {
    int format; // 1 headword, 2 pronunciation, 3 part of speech, 4 meaning, 5 example
    QString text;
};

std::vector<TEntryLine> entryLines()
{
    // Varied like a real entry (a repeated line would compress to almost nothing): meanings
    // and examples drawn from short lists by a fixed pseudo-random sequence.
    static const QStringList senses = {
        QStringLiteral("sự chạy, cuộc chạy"), QStringLiteral("quãng đường chạy được"), QStringLiteral("sự vận hành của máy"),
        QStringLiteral("chuyến đi, cuộc đi chơi ngắn"), QStringLiteral("thời gian liên tục"), QStringLiteral("loại, hạng thông thường"),
        QStringLiteral("đường dốc, máng trượt"), QStringLiteral("sự đổ xô, nhu cầu lớn"), QStringLiteral("chỗ sút chỉ ở bít tất"),
        QStringLiteral("điều hành, quản lý"), QStringLiteral("chảy, tuôn ra"), QStringLiteral("lan nhanh, truyền đi"),
        QStringLiteral("ra tranh cử"), QStringLiteral("có hiệu lực trong một thời gian"), QStringLiteral("phai màu, loang ra")};
    static const QStringList contexts = {
        QStringLiteral("thể thao"), QStringLiteral("kỹ thuật"), QStringLiteral("kinh tế"), QStringLiteral("thông tục"),
        QStringLiteral("hàng hải"), QStringLiteral("chính trị"), QStringLiteral("sân khấu"), QStringLiteral("nông nghiệp")};
    static const QStringList examples = {
        QStringLiteral("to go for a run before breakfast"), QStringLiteral("the engine runs on diesel"),
        QStringLiteral("she runs a small bakery in Hanoi"), QStringLiteral("the river runs into the sea"),
        QStringLiteral("a run of bad luck"), QStringLiteral("the play ran for three years"),
        QStringLiteral("he ran for mayor last spring"), QStringLiteral("the colours ran in the wash"),
        QStringLiteral("trains run every ten minutes"), QStringLiteral("to run a temperature")};
    static const QStringList glosses = {
        QStringLiteral("đi chạy bộ trước bữa sáng"), QStringLiteral("động cơ chạy bằng dầu diesel"),
        QStringLiteral("cô ấy điều hành một tiệm bánh nhỏ ở Hà Nội"), QStringLiteral("dòng sông đổ ra biển"),
        QStringLiteral("một chuỗi những điều không may"), QStringLiteral("vở kịch được diễn suốt ba năm"),
        QStringLiteral("ông ấy ra tranh cử thị trưởng mùa xuân năm ngoái"), QStringLiteral("màu bị loang khi giặt"),
        QStringLiteral("cứ mười phút lại có một chuyến tàu"), QStringLiteral("bị sốt")};
    std::uint32_t seed = 12345;
    const auto pick = [&seed](const QStringList& list) {
        seed = seed * 1103515245u + 12345u;
        return list.at(int((seed >> 16) % std::uint32_t(list.size())));
    };
    std::vector<TEntryLine> lines{{1, QStringLiteral("run")}, {2, QStringLiteral("/rʌn/  ran /ræn/  run /rʌn/")}};
    const QStringList parts = {QStringLiteral("danh từ"), QStringLiteral("ngoại động từ"), QStringLiteral("nội động từ"),
                               QStringLiteral("thành ngữ"), QStringLiteral("cụm động từ")};
    int n = 0;
    for (int p = 0; p < parts.size(); ++p) {
        lines.push_back({3, parts[p]});
        for (int m = 0; m < 44; ++m) {
            ++n;
            lines.push_back({4, QStringLiteral("%1. (%2) %3; %4").arg(n).arg(pick(contexts), pick(senses), pick(senses))});
            const int e = int(seed % 10u);
            lines.push_back({5, QStringLiteral("%1 — %2").arg(examples.at(e), glosses.at((e + n) % 10))});
        }
    }
    return lines;
}

std::uint32_t rgbOf(int format)
{
    switch (format) {
    case 1: return 0x7F1F00;
    case 2: return 0x006000;
    case 3: return 0x00007F;
    case 5: return 0x505050;
    default: return 0;
    }
}

struct TEntryFixture {
    QByteArray templateBlock;
    QByteArray memo;
    QString html;
};

const TEntryFixture& entry()
{
    static const TEntryFixture f = [] {
        TEntryFixture r;
        TDocumentView source;
        source.SetBounds(0, 0, kWidth, kHeight);
        source.SetScaleFactor(1);
        source.SetFontFormat(0, charFormat(11, 0, 0));
        source.RecreateFonts();
        int formats[6] = {0};
        const TCharFormat headword = charFormat(18, 1, rgbOf(1));
        const TCharFormat pronunciation = charFormat(11, 0, rgbOf(2));
        const TCharFormat partOfSpeech = charFormat(12, 3, rgbOf(3));
        const TCharFormat example = charFormat(10, 2, rgbOf(5));
        formats[1] = source.AddFontFormat(&headword);
        formats[2] = source.AddFontFormat(&pronunciation);
        formats[3] = source.AddFontFormat(&partOfSpeech);
        formats[5] = source.AddFontFormat(&example);
        const std::vector<TEntryLine> lines = entryLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            source.AppendText(lines[i].text, std::uint8_t(formats[lines[i].format]));
            if (i + 1 < lines.size())
                source.AppendParaBreakFormat(0, 0);
        }
        source.Refresh();
        // The template: the tables alone; the entry: its text over them.
        r.templateBlock = GetData(*source.Engine());
        source.SetDocumentType(TEditorDocumentType::dtUseTemplate);
        r.memo = CompressEditorDocument(&source);

        r.html = QStringLiteral("<html><body style=\"font-family:'DejaVu Sans'; font-size:11pt\">");
        for (const TEntryLine& l : lines) {
            const char* style = "";
            switch (l.format) {
            case 1: style = "font-size:18pt; font-weight:bold; color:#001F7F"; break;
            case 2: style = "color:#006000"; break;
            case 3: style = "font-size:12pt; font-weight:bold; font-style:italic; color:#7F0000"; break;
            case 5: style = "font-size:10pt; font-style:italic; color:#505050"; break;
            default: break;
            }
            r.html += QStringLiteral("<p style=\"margin:0\"><span style=\"%1\">%2</span></p>")
                          .arg(QString::fromLatin1(style), l.text.toHtmlEscaped());
        }
        r.html += QStringLiteral("</body></html>");
        return r;
    }();
    return f;
}

void BM_ViewEntryLoadToFirstStrip(benchmark::State& state)
{
    const TEntryFixture& f = entry();
    TDocumentView view;
    view.SetBounds(0, 0, kWidth, kHeight);
    view.SetScaleFactor(1);
    view.LoadTemplateFromBuffer(f.templateBlock);
    view.SetDocumentType(TEditorDocumentType::dtUseTemplate);
    for (auto _ : state) {
        LoadDocumentFromBuffer(f.memo, &view);
        frame().fill(Qt::white);
        QPainter p(&frame());
        view.Paint(p);
    }
    state.counters["memo_bytes"] = double(f.memo.size());
    state.counters["lines"] = double(view.Engine()->eiLines->Count());
}
BENCHMARK(BM_ViewEntryLoadToFirstStrip)->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentEntrySetHtmlToFirstPaint(benchmark::State& state)
{
    const TEntryFixture& f = entry();
    QTextDocument doc;
    doc.setDocumentMargin(0);
    for (auto _ : state) {
        doc.setHtml(f.html);
        doc.setTextWidth(kWidth);
        frame().fill(Qt::white);
        QPainter p(&frame());
        doc.drawContents(&p, QRectF(0, 0, kWidth, kHeight));
    }
}
BENCHMARK(BM_QTextDocumentEntrySetHtmlToFirstPaint)->Unit(benchmark::kMicrosecond);

// ---- the long document ----

const QString& word(int i) { return lumora::bench::LongDocumentWord(i); }
QString sentence(int i) { return lumora::bench::LongDocumentSentence(i); }

// The scroll positions of the timed frames: a window of the document, every position inside
// it painted once before the timing so that both sides have what they keep.
constexpr int kScrollStart = 200000;
constexpr int kScrollRange = 12000;
constexpr int kScrollStep = 37;

TDocumentView& longView()
{
    static TDocumentView* view = [] {
        auto* v = new TDocumentView;
        v->SetBounds(0, 0, kWidth, kHeight);
        v->SetScaleFactor(1);
        v->SetFontFormat(0, charFormat(11, 0, 0));
        TCharFormat bold = charFormat(11, 1, 0);
        v->AddFontFormat(&bold);
        v->RecreateFonts();
        QString tagged;
        for (int i = 0; i < kParagraphs; ++i)
            tagged += QStringLiteral("<f1>") + word(i) + QStringLiteral("<f0>") + sentence(i)
                + (i + 1 < kParagraphs ? QStringLiteral("<p0:0>") : QStringLiteral("<e0:0>"));
        v->SetEnableUpdate(false);
        SetFormatText(*v->Engine(), tagged);
        v->SetEnableUpdate(true);
        QPainter p(&frame());
        for (int y = kScrollStart; y < kScrollStart + kScrollRange; y += kScrollStep) {
            v->SetOriginY(y);
            v->Paint(p);
        }
        return v;
    }();
    return *view;
}

QTextDocument& longPeer()
{
    static QTextDocument* doc = [] {
        auto* d = new QTextDocument;
        lumora::bench::SetUpLongPeerDocument(*d, kFace, kParagraphs, kWidth);
        // The whole layout, as the view lays the whole document out when it is set.
        (void)d->documentLayout()->documentSize();
        QPainter p(&frame());
        for (int y = kScrollStart; y < kScrollStart + kScrollRange; y += kScrollStep) {
            p.save();
            p.translate(0, -y);
            d->drawContents(&p, QRectF(0, y, kWidth, kHeight));
            p.restore();
        }
        return d;
    }();
    return *doc;
}

void BM_ViewScrollFrameFromCaches(benchmark::State& state)
{
    TDocumentView& view = longView();
    const int layouts = view.LayoutCount();
    int y = kScrollStart;
    for (auto _ : state) {
        y = kScrollStart + (y - kScrollStart + kScrollStep) % kScrollRange;
        view.SetOriginY(y);
        frame().fill(Qt::white);
        QPainter p(&frame());
        view.Paint(p);
    }
    if (view.LayoutCount() != layouts)
        state.SkipWithError("a scroll frame laid the document out");
    state.counters["doc_height"] = double(view.DocumentHeight());
}
BENCHMARK(BM_ViewScrollFrameFromCaches)->Unit(benchmark::kMicrosecond);

// The first pass over new text: each frame shows text that no recent frame showed (the
// frames 837 px apart over the first 500,000 px), and the view's strips are dropped before it
// (outside the timing), so every frame renders the strips it shows; the peer draws the same
// frames from its layout, as it draws every frame. Both keep their layout of the whole
// document, made before the timing.
constexpr int kNewTextRange = 500000;
constexpr int kNewTextStep = kHeight + kScrollStep;

void BM_ViewScrollFrameNewText(benchmark::State& state)
{
    TDocumentView& view = longView();
    const int layouts = view.LayoutCount();
    const int renders = view.RenderCount();
    int y = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.ClearCaches();
        y = (y + kNewTextStep) % kNewTextRange;
        state.ResumeTiming();
        view.SetOriginY(y);
        frame().fill(Qt::white);
        QPainter p(&frame());
        view.Paint(p);
    }
    if (view.LayoutCount() != layouts)
        state.SkipWithError("a scroll frame laid the document out");
    state.counters["strips_per_frame"] = double(view.RenderCount() - renders) / double(state.iterations());
}
BENCHMARK(BM_ViewScrollFrameNewText)->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentScrollFrameNewText(benchmark::State& state)
{
    QTextDocument& doc = longPeer();
    int y = 0;
    for (auto _ : state) {
        y = (y + kNewTextStep) % kNewTextRange;
        frame().fill(Qt::white);
        QPainter p(&frame());
        p.translate(0, -y);
        doc.drawContents(&p, QRectF(0, y, kWidth, kHeight));
    }
}
BENCHMARK(BM_QTextDocumentScrollFrameNewText)->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentScrollFrame(benchmark::State& state)
{
    QTextDocument& doc = longPeer();
    int y = kScrollStart;
    for (auto _ : state) {
        y = kScrollStart + (y - kScrollStart + kScrollStep) % kScrollRange;
        frame().fill(Qt::white);
        QPainter p(&frame());
        p.translate(0, -y);
        doc.drawContents(&p, QRectF(0, y, kWidth, kHeight));
    }
    state.counters["doc_height"] = doc.size().height();
}
BENCHMARK(BM_QTextDocumentScrollFrame)->Unit(benchmark::kMicrosecond);

} // namespace
