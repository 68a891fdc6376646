// One frame of a playing scene: the action step and the draw step (DoAction + DoDraw) of 60
// picture objects showing 64 x 64 ARGB pictures (discs with soft edges, one picture each)
// into a 640 x 480 premultiplied image through the scene's drawing context, beside
// QGraphicsScene advancing (advance(), the items' own step) and rendering 60
// QGraphicsPixmapItems of the same pictures at the same places and in the same order into
// the same image. Both sides clear the image first, draw with smooth sampling, and run warm:
// the scene and its pictures, the graphics scene and its pixmaps are made once. The program
// checks before timing that both sides draw the same pixels (within 2 of 255 a channel).

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kObjects = 60;
constexpr int kSize = 64;
constexpr int kViewW = 640, kViewH = 480;

struct TPlacedPicture {
    QImage image;
    QPoint at;
};

std::vector<TPlacedPicture> MakePictures()
{
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> x(0, kViewW - kSize), y(0, kViewH - kSize), hue(0, 359);
    std::vector<TPlacedPicture> out;
    for (int i = 0; i < kObjects; ++i) {
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(kSize / 2.0, kSize / 2.0), kSize / 2.0);
        const QColor c = QColor::fromHsv(hue(random), 200, 230);
        g.setColorAt(0, c);
        g.setColorAt(0.8, c.darker(130));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0, 0, kSize, kSize));
        p.end();
        out.push_back({image, QPoint(x(random), y(random))});
    }
    return out;
}

const std::vector<TPlacedPicture>& Pictures()
{
    static const std::vector<TPlacedPicture> pictures = MakePictures();
    return pictures;
}

constexpr QRgb kBackground = 0xFFF4FBFF;

struct TOurFrame {
    TDGScene scene;
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&image);

    TOurFrame()
    {
        scene.SetDibAttr(kViewW, kViewH);
        scene.SetViewTo(kViewW, kViewH);
        for (const TPlacedPicture& picture : Pictures()) {
            auto dib = std::make_shared<base::TDibObject>(true);
            dib->AssignBitmap(picture.image);
            const int id = scene.AddDib(std::move(dib));
            auto object = std::make_unique<TDGObjBase>();
            object->FStyle = 1;
            object->FID = static_cast<std::int16_t>(id);
            object->SetPosition(picture.at.x(), picture.at.y());
            object->SetSize(kSize, kSize);
            TDGObjBase& placed = *object;
            scene.AddObject(std::move(object));
            scene.AssignDibToObject(placed, id);
            placed.UpdateLocalRect();
        }
        scene.BeforePlay();
    }
    void Frame()
    {
        image.fill(kBackground);
        scene.DoAction(context.get());
        scene.DoDraw(context.get());
    }
};

struct TPeerFrame {
    QGraphicsScene scene{0, 0, kViewW, kViewH};
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};

    TPeerFrame()
    {
        // Every item is in view in every frame: an index would only be kept up to date.
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        for (const TPlacedPicture& picture : Pictures()) {
            auto* item = scene.addPixmap(QPixmap::fromImage(picture.image));
            item->setTransformationMode(Qt::SmoothTransformation);
            item->setPos(picture.at);
        }
    }
    void Frame()
    {
        image.fill(kBackground);
        scene.advance();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, kViewW, kViewH), QRectF(0, 0, kViewW, kViewH));
    }
};

void CheckSamePixels()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    TOurFrame ours;
    TPeerFrame peer;
    ours.Frame();
    peer.Frame();
    const int worst = bench::MaxChannelDifference(ours.image, peer.image);
    if (worst > 2) {
        std::fprintf(stderr, "the two sides draw different frames (a channel differs by %d)\n", worst);
        std::exit(1);
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    CheckSamePixels();
    TOurFrame frame;
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_QGraphicsSceneFrame(benchmark::State& state)
{
    CheckSamePixels();
    TPeerFrame frame;
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_QGraphicsSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
