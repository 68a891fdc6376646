// Composite and cloze exercises, each beside the peer a user would compare it with:
//  - first frame: the stored record of a composite exercise (about 300 KB of picture, 40
//    regions) from its memo bytes to the first painted frame in the holder, beside zlib
//    inflation of the same bytes alone (the floor);
//  - scroll frame: one frame of a composite exercise on a 2000 x 3000 tiled picture with 60
//    filled-in answer fields, beside a QGraphicsScene (what a QGraphicsView paints) with the
//    same picture in the same tiles and 60 text items; both render the same 1024 x 768 view
//    into a reused image;
//  - cloze layout: a three-page text of 2,000 words of prose and 60 blanks laid out and drawn
//    into the exercise's picture, beside QTextDocument laying out the same text with 60 inline
//    placeholders in the same face and drawing it into an image of the same size.
// Set-up is outside the timed loops; each side works on the same data.
#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/large_image.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/filling.h"
#include "platform/ui/form.h"

#include "learner_prose.h"
#include "peer_font.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <random>

using namespace lumora;
using namespace lumora::exercises;

namespace {

QByteArray le16(std::uint16_t v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); }
QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }

// A busy picture (blocks, gradients and noise) so that its JPEG record is photo-sized.
QImage Photo(int w, int h, unsigned seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255 / w + int(rng() % 40)) & 0xFF, (y * 255 / h + int(rng() % 40)) & 0xFF,
                          int(128 + rng() % 60));
    }
    return image;
}

QByteArray Record(TExerComplexItemType kind, const QRect& r, const QString& text)
{
    QByteArray rec = QByteArray(1, char(kind)) + le32(std::uint32_t(r.left())) + le32(std::uint32_t(r.top()))
        + le32(std::uint32_t(r.left() + r.width())) + le32(std::uint32_t(r.top() + r.height())) + le32(0);
    rec += le16(std::uint16_t(text.size() * 2 + 2));
    for (QChar c : text)
        rec += le16(c.unicode());
    return rec + le16(0);
}

// A composite block: the picture as one DEX record, then the regions.
QByteArray ComplexBlock(const QImage& picture, int quality, int regions)
{
    base::TDibObject dib;
    dib.AssignBitmap(picture);
    QByteArray pic;
    dib.SaveDexToBuffer(pic, quality);
    QByteArray items;
    for (int i = 0; i < regions; ++i)
        items += Record(i % 3 == 2 ? TExerComplexItemType::diCheck : TExerComplexItemType::diEdit,
                        QRect(40 + (i % 2) * 360, 20 + (i / 2) * 48, 300, 28), QStringLiteral("answer %1").arg(i));
    const QByteArray family = QByteArray("Arial") + '\0';
    QByteArray b = QByteArray("QRTDF", 5) + '\0' + le32(std::uint32_t(23 + family.size() + pic.size() + items.size()))
        + le32(std::uint32_t(pic.size())) + le16(std::uint16_t(regions)) + char(0) + le16(14)
        + le16(std::uint16_t(family.size())) + char(0) + char(1);
    return b + family + pic + items;
}

const QByteArray& StoredComplex()
{
    static const QByteArray stored = [] {
        TExerciseRecord r;
        r.Kind = 7;
        r.Data = ComplexBlock(Photo(800, 1000, 3), 85, 40);
        return StoreExerciseRecord(r);
    }();
    return stored;
}

void BM_ComplexFirstFrame(benchmark::State& state)
{
    ui::TForm form;
    form.SetClientSize(800, 600);
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    holder->SetBounds(0, 0, 800, 600);
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QByteArray memo = StoredComplex();
        holder->AddExerciseEx(memo, {});
        QPainter p(&frame);
        form.PaintTo(p);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["stored_KB"] = double(StoredComplex().size()) / 1024;
}
BENCHMARK(BM_ComplexFirstFrame)->Unit(benchmark::kMillisecond);

void BM_InflateRecord(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<QByteArray> bytes = base::DecompressBuffer(StoredComplex());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_InflateRecord)->Unit(benchmark::kMillisecond);

// Where the first frame's time goes: inflation and decoding the picture record alone.
void BM_InflateAndDecodePicture(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<QByteArray> bytes = base::DecompressBuffer(StoredComplex());
        // The record's data block starts at 36; the picture after the 23-byte header and "Arial".
        base::ByteReader in(QByteArrayView(*bytes).sliced(36 + 23 + 6));
        base::TDibObject dib;
        benchmark::DoNotOptimize(dib.LoadFromBuffer(in));
    }
}
BENCHMARK(BM_InflateAndDecodePicture)->Unit(benchmark::kMillisecond);

// ---- scroll frame ----

constexpr int kViewW = 1024, kViewH = 768;

std::vector<QRect> FieldRects()
{
    std::vector<QRect> rects;
    for (int i = 0; i < 60; ++i)
        rects.emplace_back(60 + (i % 3) * 640, 40 + (i / 3) * 145, 400, 30);
    return rects;
}

// The composite block of the scroll frame: the picture tiled as the program stores it (read
// once as one picture, written back tiled), then the 60 fields.
const QByteArray& ScrollBlock()
{
    static const QByteArray block = [] {
        QByteArray b;
        {
            TExerComplexModel tiled(QRectF(0, 0, kViewW, kViewH));
            tiled.SetDataBuffer(ComplexBlock(Photo(2000, 3000, 5), 90, 0));
            b = tiled.GetDataBuffer(90);
        }
        const std::vector<QRect> rects = FieldRects();
        for (const QRect& r : rects)
            b += Record(TExerComplexItemType::diEdit, r, QStringLiteral("went"));
        base::writeU16(b.data() + 14, std::uint16_t(rects.size()));
        base::writeU32(b.data() + 6, std::uint32_t(b.size()));
        return b;
    }();
    return block;
}

void BM_ComplexScrollFrame(benchmark::State& state)
{
    TExerComplexModel model(QRectF(0, 0, kViewW, kViewH));
    model.PrepareContext();
    if (!model.SetDataBuffer(ScrollBlock())) {
        state.SkipWithError("block not read");
        return;
    }
    for (int i = 0; i < model.Children().Count(); ++i)
        model.Children().Items(i)->SetText(QStringLiteral("learner %1").arg(i));
    base::TDibCanvas& canvas = model.DibCanvas();
    int step = 0;
    for (auto _ : state) {
        model.SetOrigin(QPointF(0, (step++ * 37) % (3000 - kViewH)));
        canvas.BeginScene();
        canvas.Canvas()->Clear(0xFFFFFFFFu);
        model.DrawControl(canvas);
        canvas.EndScene();
        benchmark::DoNotOptimize(canvas.Bitmap()->constBits());
    }
}
BENCHMARK(BM_ComplexScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_GraphicsViewScrollFrame(benchmark::State& state)
{
    QGraphicsScene scene;
    QFont font;
    // The picture as the exercise holds it: the same decoded tiles, each its own item, so that
    // the scene's index leaves out the tiles outside the view as the exercise does.
    {
        TExerComplexModel tiled(QRectF(0, 0, kViewW, kViewH));
        if (!tiled.SetDataBuffer(ScrollBlock()) || !tiled.Dib()) {
            state.SkipWithError("block not read");
            return;
        }
        for (int t = 0; t < tiled.Dib()->SubImageCount(); ++t) {
            const base::TLargeImageItem& tile = tiled.Dib()->Item(t);
            auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(tile.Image));
            item->setPos(tile.Region.Left, tile.Region.Top);
            scene.addItem(item);
        }
        state.counters["tiles"] = tiled.Dib()->SubImageCount();
        // The face and size the exercise's fields draw in.
        font = lumora::bench::PeerFont(tiled.Font());
    }
    int i = 0;
    for (const QRect& r : FieldRects()) {
        auto* text = new QGraphicsSimpleTextItem(QStringLiteral("learner %1").arg(i++));
        text->setFont(font);
        text->setPos(r.topLeft());
        scene.addItem(text);
    }
    QImage view(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const int y = (step++ * 37) % (3000 - kViewH);
        view.fill(Qt::white);
        QPainter p(&view);
        scene.render(&p, QRectF(0, 0, kViewW, kViewH), QRectF(0, y, kViewW, kViewH));
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_GraphicsViewScrollFrame)->Unit(benchmark::kMicrosecond);

// ---- cloze layout ----

// The learner's prose (about 2,000 words over three pages), each paragraph numbered, 60 of
// its words blanks and some in brackets.
QString ClozeText()
{
    QString text;
    int blanks = 0;
    int w = 0;
    const QStringList& paragraphs = lumora::bench::LearnerProse();
    for (int p = 0; p < paragraphs.size(); ++p) {
        text += QStringLiteral("\r~%1.~").arg(p + 1);
        for (const QString& token : paragraphs[p].split(u' ', Qt::SkipEmptyParts)) {
            // The word without the punctuation that follows it.
            qsizetype end = token.size();
            while (end > 1 && !token[end - 1].isLetterOrNumber())
                --end;
            const QString word = token.left(end);
            const QString tail = token.mid(end);
            if (w % 33 == 16 && blanks < 60) {
                text += u'#' + word + u'#' + tail + u' ';
                ++blanks;
            } else if (w % 50 == 7) {
                text += u'(' + word + u')' + tail + u' ';
            } else {
                text += token + u' ';
            }
            ++w;
        }
    }
    return text;
}

void BM_ClozeLayout(benchmark::State& state)
{
    const float scale = float(state.range(0));
    TExerFillingModel model(QRectF(0, 0, 760, 600));
    model.DibCanvas().SetScaleFactor(scale);
    const QString text = ClozeText();
    // From the text to its picture: parsing, measuring and drawing the bands.
    for (auto _ : state) {
        model.SetDataText(text);
        benchmark::DoNotOptimize(model.Dib());
    }
    state.counters["blanks"] = model.ItemCount();
    state.counters["height"] = model.GetExerciseHeight();
}
BENCHMARK(BM_ClozeLayout)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TextDocumentLayout(benchmark::State& state)
{
    const qreal scale = qreal(state.range(0));
    // The same words; every blank an inline placeholder image as wide as the blank field.
    QImage placeholder(80, 18, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(QColor(230, 230, 230));
    const QString text = ClozeText();
    // The face and size the exercise draws its text in.
    const QFont font = lumora::bench::PeerFont(TExerFillingModel(QRectF(0, 0, 760, 600)).Font());
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        doc.setDefaultFont(font);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("blank")), placeholder);
        QTextCursor cursor(&doc);
        QString run;
        bool blank = false;
        QTextImageFormat image;
        image.setName(QStringLiteral("blank"));
        for (QChar ch : text) {
            if (ch == u'#') {
                if (!blank) {
                    cursor.insertText(run);
                    run.clear();
                } else {
                    cursor.insertImage(image);
                }
                blank = !blank;
            } else if (!blank && ch != u'~') {
                run += ch == u'\r' ? QChar(QChar::ParagraphSeparator) : ch;
            }
        }
        cursor.insertText(run);
        doc.setTextWidth(760);
        const QSizeF size = doc.documentLayout()->documentSize();
        // A new picture each time, as the exercise makes one for every layout.
        QImage page(int(760 * scale), int(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter p(&page);
        p.scale(scale, scale);
        doc.drawContents(&p);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_TextDocumentLayout)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
