// A pointer move over a scene of 60 objects with 64 x 64 alpha images (discs), the pointer
// over the lowest one: the scene's MouseMove walks from the top down and every object's
// pixel test runs (the point lies in each object's rectangle but in the transparent corner
// of all but the lowest), the lowest takes the move and becomes the hot object. The peer is
// QGraphicsScene::items(point) over 60 QGraphicsPixmapItems at the same positions in the same
// stacking order, with the mask shape mode (the item's shape is its image's alpha mask) and
// no index (every item's rectangle holds the point, so an index saves nothing: the default
// BSP index measured the same). Both are warm: the scene's alpha planes are made once, the items' shapes
// and the index are built before timing. The program checks that both find the same object.

#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kObjects = 60;
constexpr int kSize = 64;
// The pointer: the middle of the lowest object, which stands at (0, 0).
constexpr float kPointerX = 32;
constexpr float kPointerY = 32;

QImage Disc()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::blue);
    p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    return image;
}

// Object 0 under the pointer's solid middle; the others so that the pointer falls 2 to 5
// pixels inside their top-left corner, where the disc is transparent.
QPoint Position(int i)
{
    if (i == 0)
        return QPoint(0, 0);
    return QPoint(int(kPointerX) - 2 - i % 4, int(kPointerY) - 2 - (i / 4) % 4);
}

struct TOurScene {
    base::TDibObject dib{true};
    TDGScene scene;
    explicit TOurScene()
    {
        dib.AssignBitmap(Disc());
        dib.CreateAlphaBuffer();
        for (int i = 0; i < kObjects; ++i) {
            auto o = std::make_unique<TDGObjBase>();
            o->FName = QStringLiteral("Disc%1").arg(i);
            o->FDib = &dib;
            o->FWidth = o->FHeight = kSize;
            o->Fx = float(Position(i).x());
            o->Fy = float(Position(i).y());
            o->UpdateLocalRect();
            o->SetSensitive(true);
            scene.AddObject(std::move(o));
        }
    }
};

struct TPeerScene {
    QGraphicsScene scene{0, 0, 640, 400};
    std::vector<QGraphicsPixmapItem*> items;
    TPeerScene()
    {
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        const QPixmap pixmap = QPixmap::fromImage(Disc());
        for (int i = 0; i < kObjects; ++i) {
            auto* item = scene.addPixmap(pixmap);
            item->setShapeMode(QGraphicsPixmapItem::MaskShape);
            item->setPos(Position(i));
            item->setZValue(i);
            items.push_back(item);
        }
        scene.items(QPointF(kPointerX, kPointerY)); // builds the index and the shapes
    }
};

TOurScene& Ours()
{
    static TOurScene ours;
    return ours;
}

TPeerScene& Peer()
{
    static TPeerScene peer;
    return peer;
}

void CheckSameObject()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    TOurScene& ours = Ours();
    TPeerScene& peer = Peer();
    const bool taken = ours.scene.MouseMove(kPointerX, kPointerY);
    const QList<QGraphicsItem*> found = peer.scene.items(QPointF(kPointerX, kPointerY));
    if (!taken || ours.scene.HotObject() != ours.scene.Object(0) || found.size() != 1
        || found.front() != peer.items.front()) {
        std::fprintf(stderr, "the two sides disagree: ours %d, peer %d items\n", int(taken), int(found.size()));
        std::abort();
    }
}

void BM_SceneMouseMove(benchmark::State& state)
{
    CheckSameObject();
    TDGScene& scene = Ours().scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.MouseMove(kPointerX, kPointerY));
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneMouseMove);

void BM_QGraphicsSceneItemsAt(benchmark::State& state)
{
    CheckSameObject();
    QGraphicsScene& scene = Peer().scene;
    for (auto _ : state) {
        QList<QGraphicsItem*> found = scene.items(QPointF(kPointerX, kPointerY));
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QGraphicsSceneItemsAt);

} // namespace
