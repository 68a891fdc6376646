// Loading and laying out a generated 20,000-paragraph document 600 px wide, beside
// QTextDocument holding the same text with the same formats laid out at the same width; and
// hit testing near the end of the laid-out document beside QAbstractTextDocumentLayout's.
//
// The document: about 2 million characters of English headwords, Vietnamese meanings and
// English examples in 8 character formats (DejaVu Sans 12 pt plain, bold, italic, bold italic,
// link blue underlined, 16 pt bold headword, 10 pt grey note, DejaVu Serif 12 pt) and 4
// paragraph formats (left; justified with a first-line indent; centred; indented with
// spacing before and after and 1.5 line spacing); an inline 120 x 80 picture every 200th
// paragraph (100 pictures) and a link every 10th (2,000 links).
//
// Ours, phase by phase on the Qt font engine (system fonts measured at 96 dpi): parse
// (LoadData of the document's data block into a fresh document), fonts (RecreateFonts: every
// character format builds its font and metrics), layout (CalculateLines), and all three in
// one iteration. The peer builds its document from the same runs through QTextCursor (its
// fastest way in: no markup to parse) and lays it out (setTextWidth, then
// documentSize, which finishes the layout). Memory, from one run outside the timing: the
// peak of resident memory above what was resident before (Linux's high-water mark, reset
// first), and the heap the laid-out document holds (mallinfo2).
//
// Run through bench/ratios.py (random interleaving, repetitions) so that the ratios come from
// one run.

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/line_formatter.h"
#include "editor/model/line_measure.h"
#include "editor/model/objects.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace lumora::editor;

namespace {

constexpr int kParagraphs = 20000;
constexpr int kWidth = 600;
constexpr int kPictureEvery = 200;
constexpr int kLinkEvery = 10;
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 80;

// ---- the content, shared by both sides ----

struct TRun {
    int format; // 0-7
    QString text;
    bool link = false;
};

struct TParagraph {
    int format; // 0-3
    bool picture;
    std::vector<TRun> runs;
};

const QStringList& headwords()
{
    static const QStringList w = {
        QStringLiteral("apple"),    QStringLiteral("house"),   QStringLiteral("teacher"), QStringLiteral("river"),
        QStringLiteral("morning"),  QStringLiteral("window"),  QStringLiteral("market"),  QStringLiteral("bicycle"),
        QStringLiteral("breakfast"), QStringLiteral("holiday"), QStringLiteral("village"), QStringLiteral("library")};
    return w;
}

const QStringList& meanings()
{
    static const QStringList m = {
        QString::fromUtf8("quả táo, một loại trái cây ngọt"),      QString::fromUtf8("ngôi nhà nơi gia đình sống"),
        QString::fromUtf8("giáo viên dạy học ở trường"),            QString::fromUtf8("dòng sông chảy qua làng quê"),
        QString::fromUtf8("buổi sáng sớm khi mặt trời mọc"),         QString::fromUtf8("cửa sổ nhìn ra khu vườn"),
        QString::fromUtf8("chợ, nơi mua bán hằng ngày"),            QString::fromUtf8("xe đạp để đi học mỗi ngày"),
        QString::fromUtf8("bữa sáng trước khi đi làm"),              QString::fromUtf8("kỳ nghỉ cùng bạn bè và người thân"),
        QString::fromUtf8("ngôi làng yên bình bên đồi"),             QString::fromUtf8("thư viện có rất nhiều sách hay")};
    return m;
}

const QStringList& examples()
{
    static const QStringList e = {
        QStringLiteral("She eats an apple every day."),          QStringLiteral("Their house is near the station."),
        QStringLiteral("Our teacher explains it slowly."),       QStringLiteral("We walked along the river at dusk."),
        QStringLiteral("I study English every morning."),        QStringLiteral("Please open the window a little."),
        QStringLiteral("The market opens at six."),              QStringLiteral("He rides his bicycle to school."),
        QStringLiteral("Breakfast is ready on the table."),      QStringLiteral("They spent the holiday in Hue."),
        QStringLiteral("My grandparents live in a village."),   QStringLiteral("The library closes at nine tonight.")};
    return e;
}

// One dictionary-style paragraph of about 100 characters.
TParagraph paragraph(int i)
{
    const int k = i % 12, m = (i * 7) % 12, e = (i * 5) % 12;
    TParagraph p;
    p.format = i % 4;
    p.picture = i % kPictureEvery == kPictureEvery - 1;
    p.runs.push_back({5, headwords().at(k)});
    p.runs.push_back({6, QStringLiteral(" (n.) ")});
    p.runs.push_back({0, meanings().at(m) + QStringLiteral("; ")});
    p.runs.push_back({2, examples().at(e)});
    p.runs.push_back({0, QStringLiteral(" ")});
    p.runs.push_back({(i / 4) % 2 ? 1 : 3, QString::fromUtf8("Xem thêm:")});
    p.runs.push_back({0, QStringLiteral(" ")});
    p.runs.push_back({4, headwords().at((k + 1) % 12), i % kLinkEvery == 0});
    p.runs.push_back({7, QStringLiteral(" #") + QString::number(i)});
    return p;
}

const std::vector<TParagraph>& content()
{
    static const std::vector<TParagraph> c = [] {
        std::vector<TParagraph> v;
        v.reserve(kParagraphs);
        for (int i = 0; i < kParagraphs; ++i)
            v.push_back(paragraph(i));
        return v;
    }();
    return c;
}

struct TCharSpec {
    const char* face;
    int points;
    bool bold, italic, underline;
    std::uint32_t colour; // red in the low byte
};

constexpr TCharSpec kChars[8] = {
    {"DejaVu Sans", 12, false, false, false, 0x000000},  {"DejaVu Sans", 12, true, false, false, 0x000000},
    {"DejaVu Sans", 12, false, true, false, 0x303030},   {"DejaVu Sans", 12, true, true, false, 0x000080},
    {"DejaVu Sans", 12, false, false, true, 0xC06000},   {"DejaVu Sans", 16, true, false, false, 0x602000},
    {"DejaVu Sans", 10, false, false, false, 0x808080},  {"DejaVu Serif", 12, false, false, false, 0x000000},
};

struct TParaSpec {
    int align;             // 0 left, 1 centre, 2 right, 3 justified
    double first, left;    // inches
    int before, after;     // points
    bool oneAndAHalf;
};

constexpr TParaSpec kParas[4] = {
    {0, 0, 0, 0, 0, false}, {3, 0.25, 0, 0, 0, false}, {1, 0, 0, 0, 0, false}, {0, 0, 0.5, 6, 6, true}};

QImage picture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
    image.fill(qRgb(40, 120, 200));
    return image;
}

// ---- our side ----

TQtFontEngine& engine()
{
    static TQtFontEngine e;
    return e;
}

TCharFormat charFormat(const TCharSpec& s)
{
    TCharFormat f = IEditorView::DefaultFontFormat();
    f.SetFaceName(QString::fromLatin1(s.face));
    f.ftHeight = std::int16_t(s.points);
    f.ftAttr = std::uint8_t((s.bold ? 1 : 0) | (s.italic ? 2 : 0));
    f.ftUnderline = s.underline ? 1 : 0;
    f.ftColor = s.colour;
    return f;
}

TParaFormat paraFormat(const TParaSpec& s)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    f.ptAlign = std::uint8_t(s.align);
    f.ptIndent.inFirst = s.first;
    f.ptIndent.inLeft = s.left;
    f.ptBefore = std::uint16_t(s.before);
    f.ptAfter = std::uint16_t(s.after);
    f.ptLineSpacing = s.oneAndAHalf ? 1 : 0;
    return f;
}

QString escaped(const QString& s)
{
    QString out = s;
    return out.replace(u'<', QStringLiteral("</>")).replace(u'>', QStringLiteral("<\\>"));
}

// The document's data block, made once through the model's own writer.
const QByteArray& ourBlock()
{
    static const QByteArray block = [] {
        TEditorInfo d(nullptr, QRectF(0, 0, kWidth, 800), &engine());
        d.eiFonts->SetDefaultFormat(charFormat(kChars[0]));
        for (int i = 1; i < 8; ++i) {
            auto item = std::make_unique<TFontItem>(charFormat(kChars[i]));
            item->EditorInfo = &d;
            d.eiFonts->Add(std::move(item));
        }
        // The table keeps one entry for formats that differ only in their alignment (the
        // alignment is the byte of each paragraph's LF), so the centred paragraphs share
        // entry 0 with the left ones.
        d.eiParas->List[0]->SetFormat(paraFormat(kParas[0]));
        int paraEntry[4] = {0, 0, 0, 0};
        for (int i = 1; i < 4; ++i)
            paraEntry[i] = d.eiParas->AppendParaFormat(paraFormat(kParas[i]));
        // Links are placed by text index: count the characters as the text is written
        // (a paragraph break is CR LF, a picture one placeholder).
        struct TLinkAt {
            std::int32_t start, end;
            QString target;
        };
        std::vector<TLinkAt> links;
        QString tagged;
        std::int32_t at = 0;
        int pictureId = 0;
        const QByteArray png = [] {
            QByteArray bytes;
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            picture().save(&b, "PNG");
            return bytes;
        }();
        const auto& c = content();
        for (std::size_t i = 0; i < c.size(); ++i) {
            const TParagraph& p = c[i];
            if (p.picture) {
                TObjectInfo r;
                r.oiStyle = osPicture;
                r.oiID = std::uint8_t(++pictureId);
                r.oiWidth = kPictureWidth;
                r.oiHeight = kPictureHeight;
                d.eiObjects->List.push_back(std::make_unique<TObjectItem>(&d, r, png));
                tagged += QStringLiteral("<j%1>").arg(pictureId);
                ++at;
            }
            for (const TRun& run : p.runs) {
                tagged += QStringLiteral("<f%1>").arg(run.format) + escaped(run.text);
                if (run.link)
                    links.push_back({at, at + std::int32_t(run.text.size()) - 1,
                                     QStringLiteral("https://lumora.example/words/") + run.text});
                at += std::int32_t(run.text.size());
            }
            const int align = kParas[p.format].align;
            tagged += (i + 1 < c.size() ? QStringLiteral("<p%1:%2>") : QStringLiteral("<e%1:%2>"))
                          .arg(paraEntry[p.format])
                          .arg(align);
            at += 2;
        }
        SetFormatText(d, tagged);
        for (const TLinkAt& l : links)
            d.eiLinks->SetHyperLinkAt(l.start, l.end, l.target, 0, QString());
        return GetData(d);
    }();
    return block;
}

std::unique_ptr<TEditorInfo> newDocument()
{
    auto d = std::make_unique<TEditorInfo>(nullptr, QRectF(0, 0, kWidth, 800), &engine());
    d->eiScale = 1;
    return d;
}

void parse(TEditorInfo& d, benchmark::State& state)
{
    if (!LoadData(d, ourBlock()))
        state.SkipWithError("the block did not read");
}

std::int64_t layout(TEditorInfo& d) { return CalculateLines(&d, false); }

// The heap in use, bytes.
std::int64_t heapInUse() { return std::int64_t(mallinfo2().uordblks); }

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, bytes; 0 when it cannot be read.
std::int64_t statusBytes(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The peak of resident memory while work() runs, above what was resident before it: free
// heap is handed back first and the high-water mark is reset (Linux 4.0 and later), so the
// figure holds every allocation the work made, also those it freed again before it ended.
template <class Work>
double peakMegabytes(Work work)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const std::int64_t before = statusBytes("VmRSS:");
    work();
    return double(statusBytes("VmHWM:") - before) / 1e6;
}

// ---- the peer ----

QTextCharFormat peerChar(const TCharSpec& s)
{
    QTextCharFormat f;
    QFont font(QString::fromLatin1(s.face));
    font.setPointSizeF(s.points);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    font.setUnderline(s.underline);
    f.setFont(font);
    f.setForeground(QColor(int(s.colour & 0xFF), int((s.colour >> 8) & 0xFF), int((s.colour >> 16) & 0xFF)));
    return f;
}

QTextBlockFormat peerPara(const TParaSpec& s)
{
    QTextBlockFormat f;
    static const Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    f.setAlignment(aligns[s.align]);
    f.setTextIndent(s.first * 96);
    f.setLeftMargin(s.left * 96);
    f.setTopMargin(s.before * 96.0 / 72);
    f.setBottomMargin(s.after * 96.0 / 72);
    if (s.oneAndAHalf)
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    return f;
}

std::unique_ptr<QTextDocument> peerBuild()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    // Our text starts 5 px in from the bounds.
    doc->setDocumentMargin(5);
    doc->setDefaultFont(peerChar(kChars[0]).font());
    static const QImage image = picture();
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), image);
    QTextCharFormat chars[8];
    for (int i = 0; i < 8; ++i)
        chars[i] = peerChar(kChars[i]);
    QTextBlockFormat paras[4];
    for (int i = 0; i < 4; ++i)
        paras[i] = peerPara(kParas[i]);
    QTextImageFormat pic;
    pic.setName(QStringLiteral("picture"));
    pic.setWidth(kPictureWidth);
    pic.setHeight(kPictureHeight);
    QTextCursor cursor(doc.get());
    cursor.beginEditBlock();
    bool first = true;
    for (const TParagraph& p : content()) {
        if (first)
            cursor.setBlockFormat(paras[p.format]);
        else
            cursor.insertBlock(paras[p.format]);
        first = false;
        if (p.picture)
            cursor.insertImage(pic);
        for (const TRun& run : p.runs) {
            if (run.link) {
                QTextCharFormat link = chars[run.format];
                link.setAnchor(true);
                link.setAnchorHref(QStringLiteral("https://lumora.example/words/") + run.text);
                cursor.insertText(run.text, link);
            } else {
                cursor.insertText(run.text, chars[run.format]);
            }
        }
    }
    cursor.endEditBlock();
    return doc;
}

double peerLayout(QTextDocument& doc)
{
    doc.setTextWidth(kWidth);
    return doc.documentLayout()->documentSize().height();
}

// ---- the benchmarks ----

void BM_DocumentParse(benchmark::State& state)
{
    ourBlock();
    for (auto _ : state) {
        auto d = newDocument();
        parse(*d, state);
        benchmark::DoNotOptimize(d->TextLength());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentParse)->Unit(benchmark::kMillisecond);

void BM_DocumentFonts(benchmark::State& state)
{
    auto d = newDocument();
    parse(*d, state);
    for (auto _ : state)
        d->eiFonts->RecreateFonts();
}
BENCHMARK(BM_DocumentFonts)->Unit(benchmark::kMillisecond);

void BM_DocumentLayout(benchmark::State& state)
{
    auto d = newDocument();
    parse(*d, state);
    d->eiFonts->RecreateFonts();
    std::int64_t height = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(height = layout(*d));
    state.counters["lines"] = double(d->eiLines->Count());
    state.counters["height_px"] = double(height);
    state.counters["chars"] = double(d->TextLength());
}
BENCHMARK(BM_DocumentLayout)->Unit(benchmark::kMillisecond);

void loadAndLayout(benchmark::State& state, std::unique_ptr<TEditorInfo>& d)
{
    d = newDocument();
    parse(*d, state);
    d->eiFonts->RecreateFonts();
    benchmark::DoNotOptimize(layout(*d));
}

void BM_DocumentLoadAndLayout(benchmark::State& state)
{
    ourBlock();
    // Memory, from one run outside the timing: the peak while loading and laying out, and
    // the heap the laid-out document holds.
    std::unique_ptr<TEditorInfo> d;
    std::int64_t held = 0;
    state.counters["peak_MB"] = peakMegabytes([&] {
        const std::int64_t base = heapInUse();
        loadAndLayout(state, d);
        held = heapInUse() - base;
    });
    state.counters["held_MB"] = double(held) / 1e6;
    d.reset();
    for (auto _ : state) {
        loadAndLayout(state, d);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentLoadAndLayout)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentBuild(benchmark::State& state)
{
    content();
    for (auto _ : state) {
        auto doc = peerBuild();
        benchmark::DoNotOptimize(doc->characterCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QTextDocumentBuild)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentLayout(benchmark::State& state)
{
    auto doc = peerBuild();
    double height = 0;
    for (auto _ : state) {
        // Every iteration lays the whole document out again at the same width.
        doc->markContentsDirty(0, doc->characterCount());
        benchmark::DoNotOptimize(height = peerLayout(*doc));
    }
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    state.counters["lines"] = double(lines);
    state.counters["height_px"] = height;
    state.counters["chars"] = double(doc->characterCount());
}
BENCHMARK(BM_QTextDocumentLayout)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentBuildAndLayout(benchmark::State& state)
{
    content();
    std::unique_ptr<QTextDocument> doc;
    std::int64_t held = 0;
    state.counters["peak_MB"] = peakMegabytes([&] {
        const std::int64_t base = heapInUse();
        doc = peerBuild();
        benchmark::DoNotOptimize(peerLayout(*doc));
        held = heapInUse() - base;
    });
    state.counters["held_MB"] = double(held) / 1e6;
    doc.reset();
    for (auto _ : state) {
        doc = peerBuild();
        benchmark::DoNotOptimize(peerLayout(*doc));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QTextDocumentBuildAndLayout)->Unit(benchmark::kMillisecond);

// Hit tests: 64 points spread over the last 2,000 px of the document, x across the width.
std::vector<QPoint> hitPoints(double height)
{
    std::vector<QPoint> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(10 + (i * 37) % (kWidth - 20), int(height) - 2000 + i * 31);
    return points;
}

void BM_DocumentHitTest(benchmark::State& state)
{
    auto d = newDocument();
    parse(*d, state);
    d->eiFonts->RecreateFonts();
    const auto points = hitPoints(double(layout(*d)));
    TEditorLines& lines = *d->eiLines;
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (const QPoint& p : points) {
            const int line = lines.GetLineAtAbsPos(p.y());
            TParagraphItem* para = lines.GetLineInfoEx(line, 0);
            const std::uint32_t at = lines.List[std::size_t(line)]->At;
            sum += at + CharIndexAtX(d->TextBuffer() + at, d->FormatBuffer() + at, p.x(), para, d.get());
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_DocumentHitTest)->Unit(benchmark::kMicrosecond);

void BM_QTextDocumentHitTest(benchmark::State& state)
{
    auto doc = peerBuild();
    const auto points = hitPoints(peerLayout(*doc));
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    std::int64_t sum = 0;
    for (auto _ : state)
        for (const QPoint& p : points)
            sum += layout->hitTest(p, Qt::FuzzyHit);
    benchmark::DoNotOptimize(sum);
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_QTextDocumentHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
