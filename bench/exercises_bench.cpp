// A scroll frame of a vertical tracker (1024 x 6000 picture in six tiles, 100 items, hot
// highlight over the items sharing the hot text) beside a QGraphicsScene (what a
// QGraphicsView paints) showing the same picture in the same tiles with 100 rectangle items;
// and the hot highlight of 50 regions sharing one text (Clipper union and path building)
// beside QPainterPath::simplified of one path of the same rectangles. Both sides render the
// same 1024 x 768 view into a reused image; set-up is outside the loop.
#include "base/canvas/dib_canvas.h"
#include "base/image/large_image.h"
#include "base/path/clipper_path.h"
#include "exercises/tracker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include <random>

using namespace lumora;

namespace {

QImage BigPicture()
{
    QImage image(1024, 6000, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 248, 240));
    QPainter p(&image);
    std::mt19937 rng(6);
    for (int i = 0; i < 400; ++i)
        p.fillRect(int(rng() % 1000), int(rng() % 5980), 24, 20, QColor(int(rng() % 255), 120, 160));
    return image;
}

std::vector<QRect> ItemRects()
{
    std::vector<QRect> rects;
    for (int i = 0; i < 100; ++i)
        rects.emplace_back((i % 4) * 256 + 8, (i / 4) * 240 + 8, 240, 220);
    return rects;
}

void BM_TrackerScrollFrame(benchmark::State& state)
{
    exercises::TTrackerModel model(QRectF(0, 0, 1024, 768));
    model.PrepareContext();
    model.SetImage(BigPicture());
    const std::vector<QRect> rects = ItemRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        model.AddItem(rects[i], i % 10 == 0 ? QStringLiteral("shared") : QString::number(i));
    model.ShowHotRegion = true;
    model.HotType = exercises::TTrackerRegionType::hrFill;
    model.SetSelItem(model.GetItem(0));
    base::TDibCanvas& canvas = model.DibCanvas();
    int step = 0;
    for (auto _ : state) {
        model.SetOrigin(QPointF(0, (step++ * 37) % 5000));
        canvas.BeginScene();
        model.DrawControl(canvas);
        canvas.EndScene();
        benchmark::DoNotOptimize(canvas.Bitmap()->constBits());
    }
}
BENCHMARK(BM_TrackerScrollFrame);

void BM_GraphicsViewScrollFrame(benchmark::State& state)
{
    QGraphicsScene scene;
    // The picture in the tiles the tracker keeps (split as the tracker splits it), each its
    // own item, so that the scene's index leaves out the tiles outside the view as the tracker
    // does.
    base::TLargeImage tiles(1024);
    tiles.SplitFromBitmap(BigPicture());
    for (int t = 0; t < tiles.SubImageCount(); ++t) {
        auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(tiles.Item(t).Image));
        item->setPos(tiles.Item(t).Region.Left, tiles.Item(t).Region.Top);
        scene.addItem(item);
    }
    state.counters["tiles"] = tiles.SubImageCount();
    const std::vector<QRect> rects = ItemRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        auto* item = scene.addRect(rects[i], QPen(Qt::NoPen), i % 10 == 0 ? QColor(255, 0, 0, 77) : Qt::NoBrush);
        item->setZValue(1);
    }
    // The scene renders what a 1024 x 768 view scrolled to y shows (a QGraphicsView widget
    // paints through the same call).
    QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const int y = (step++ * 37) % 5000;
        QPainter p(&target);
        scene.render(&p, QRectF(0, 0, 1024, 768), QRectF(0, y, 1024, 768));
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GraphicsViewScrollFrame);

std::vector<QRectF> SharedRegions()
{
    std::vector<QRectF> rects;
    std::mt19937 rng(50);
    for (int i = 0; i < 50; ++i)
        rects.emplace_back(double(rng() % 900), double(rng() % 700), 40 + double(rng() % 80), 30 + double(rng() % 40));
    return rects;
}

void BM_HotHighlightClipper(benchmark::State& state)
{
    const std::vector<QRectF> rects = SharedRegions();
    for (auto _ : state) {
        base::TClipperPath path;
        for (const QRectF& r : rects)
            path.AddRectangle(r);
        auto united = path.GetPath(base::TClipperPath::TPathClipType::pctUnion, 0);
        benchmark::DoNotOptimize(united);
    }
}
BENCHMARK(BM_HotHighlightClipper);

// The peer's fast form of the same union: one path of all the rectangles, filled by the
// winding rule, simplified once (uniting the paths one after another costs some fifty times
// more and gives the same outline).
void BM_HotHighlightQPainterPath(benchmark::State& state)
{
    const std::vector<QRectF> rects = SharedRegions();
    {
        // The slow form, once, untimed: both must cover the same points.
        QPainterPath oneByOne;
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const QRectF& r : rects) {
            QPainterPath one;
            one.addRect(r);
            oneByOne = oneByOne.united(one);
            all.addRect(r);
        }
        const QPainterPath simplified = all.simplified();
        for (int y = 1; y < 780; y += 7)
            for (int x = 1; x < 1040; x += 7)
                if (oneByOne.contains(QPointF(x, y)) != simplified.contains(QPointF(x, y))) {
                    state.SkipWithError("the simplified path differs from the united one");
                    return;
                }
    }
    for (auto _ : state) {
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const QRectF& r : rects)
            all.addRect(r);
        QPainterPath united = all.simplified();
        benchmark::DoNotOptimize(united);
    }
}
BENCHMARK(BM_HotHighlightQPainterPath);

} // namespace

// The graphics scene needs the widgets application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
