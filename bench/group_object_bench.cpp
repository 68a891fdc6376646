// One frame of a playing scene of 20 groups of 20 pictures (16 x 16 ARGB squares of soft
// colour, one picture each): every group is moved one pixel right or back (SetXPos, which
// moves its members), then the action step and the draw step (DoAction + DoDraw) into a
// 640 x 480 premultiplied image; beside QGraphicsScene moving 20 QGraphicsItemGroups of 20
// QGraphicsPixmapItems of the same pictures by the same step (moveBy) and rendering them into
// the same image. Both sides clear the image first and run warm. The program checks before
// timing that both sides draw the same pixels (within 2 of 255 a channel).

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/objects/group_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"

#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kGroups = 20;
constexpr int kMembers = 20;
constexpr int kSize = 16;
constexpr int kViewW = 640, kViewH = 480;
constexpr QRgb kBackground = 0xFFF4FBFF;

struct TPlacedPicture {
    QImage image;
    QPoint at;
};

// Group g's members lie in a 100 x 80 box of their own.
std::vector<TPlacedPicture> MakePictures()
{
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> dx(0, 100 - kSize), dy(0, 80 - kSize), hue(0, 359);
    std::vector<TPlacedPicture> out;
    for (int g = 0; g < kGroups; ++g)
        for (int m = 0; m < kMembers; ++m) {
            QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(hue(random), 180, 230));
            out.push_back({image, QPoint((g % 5) * 120 + dx(random), (g / 5) * 110 + dy(random))});
        }
    return out;
}

const std::vector<TPlacedPicture>& Pictures()
{
    static const std::vector<TPlacedPicture> pictures = MakePictures();
    return pictures;
}

struct TOurFrame {
    TDGScene scene;
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&image);
    std::vector<TDGObjGroup*> groups;
    int frame = 0;

    TOurFrame()
    {
        RegisterSceneObjectKinds();
        scene.SetDibAttr(kViewW, kViewH);
        scene.SetViewTo(kViewW, kViewH);
        for (int g = 0; g < kGroups; ++g) {
            auto group = std::make_unique<TDGObjGroup>();
            groups.push_back(group.get());
            scene.AddObject(std::move(group));
        }
        for (std::size_t i = 0; i < Pictures().size(); ++i) {
            const TPlacedPicture& picture = Pictures()[i];
            auto dib = std::make_shared<base::TDibObject>(true);
            dib->AssignBitmap(picture.image);
            const int id = scene.AddDib(std::move(dib));
            std::unique_ptr<TDGObjBase> object = std::make_unique<TDGObjDraw>();
            TDGObjBase& placed = *object;
            placed.FID = static_cast<std::int16_t>(id);
            placed.SetPosition(picture.at.x(), picture.at.y());
            placed.SetSize(kSize, kSize);
            groups[i / kMembers]->AddObject(object);
            scene.AssignDibToObject(placed, id);
            placed.UpdateLocalRect();
        }
        scene.BeforePlay();
    }
    void Frame()
    {
        const float step = frame++ % 2 == 0 ? 1.0f : -1.0f;
        image.fill(kBackground);
        for (TDGObjGroup* group : groups)
            group->SetXPos(group->Fx + step);
        scene.DoAction(context.get());
        scene.DoDraw(context.get());
    }
};

struct TPeerFrame {
    QGraphicsScene scene{0, 0, kViewW, kViewH};
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};
    std::vector<QGraphicsItemGroup*> groups;
    int frame = 0;

    TPeerFrame()
    {
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        for (int g = 0; g < kGroups; ++g)
            groups.push_back(scene.createItemGroup({}));
        for (std::size_t i = 0; i < Pictures().size(); ++i) {
            auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(Pictures()[i].image));
            item->setPos(Pictures()[i].at);
            groups[i / kMembers]->addToGroup(item);
        }
    }
    void Frame()
    {
        const qreal step = frame++ % 2 == 0 ? 1.0 : -1.0;
        image.fill(kBackground);
        for (QGraphicsItemGroup* group : groups)
            group->moveBy(step, 0);
        QPainter painter(&image);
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

void BM_GroupFrame(benchmark::State& state)
{
    CheckSamePixels();
    TOurFrame frame;
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_GroupFrame)->Unit(benchmark::kMicrosecond);

void BM_QGraphicsItemGroupFrame(benchmark::State& state)
{
    CheckSamePixels();
    TPeerFrame frame;
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_QGraphicsItemGroupFrame)->Unit(benchmark::kMicrosecond);

} // namespace
