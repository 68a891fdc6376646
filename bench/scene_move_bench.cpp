// One frame of a scene's move step: 60 collidable objects with 64 x 64 alpha images (discs)
// each moved once (SetPosition: the move step with its collision search over the scene and
// the pixel scan of every pair whose rectangles meet), beside the same overlap tests done
// through QRegion: each object's mask as a region made once, translated to both positions
// and intersected for every pair whose rectangles meet, in the same order, stopping at the
// first hit as the search does. Both run warm over the same 30 frames of positions (fixed
// seed, objects bouncing in a 640 x 400 area); the program checks that both sides find the
// same collisions.

#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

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
constexpr int kFrames = 30;
constexpr int kAreaW = 640, kAreaH = 400;

// positions[frame][object]
std::vector<std::vector<QPoint>> MakePath()
{
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> x(0, kAreaW - kSize), y(0, kAreaH - kSize), v(-4, 4);
    std::vector<QPoint> pos(kObjects), vel(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        pos[std::size_t(i)] = QPoint(x(random), y(random));
        vel[std::size_t(i)] = QPoint(v(random) | 1, v(random) | 1);
    }
    std::vector<std::vector<QPoint>> frames;
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kObjects; ++i) {
            QPoint& p = pos[std::size_t(i)];
            QPoint& d = vel[std::size_t(i)];
            p += d;
            if (p.x() < 0 || p.x() > kAreaW - kSize)
                d.setX(-d.x());
            if (p.y() < 0 || p.y() > kAreaH - kSize)
                d.setY(-d.y());
        }
        frames.push_back(pos);
    }
    return frames;
}

QImage Disc()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    return image;
}

struct TCountingObject final : TDGObjBase {
    int* hits = nullptr;
    void CollideAction(TDGObjBase*, int) override { ++*hits; }
};

struct TOurScene {
    base::TDibObject dib{true};
    TDGScene scene;
    std::vector<TDGObjBase*> objects;
    int hits = 0;
    int frame = 0;
    explicit TOurScene(const std::vector<std::vector<QPoint>>& path)
    {
        dib.AssignBitmap(Disc());
        dib.CreateAlphaBuffer();
        for (int i = 0; i < kObjects; ++i) {
            auto o = std::make_unique<TCountingObject>();
            o->hits = &hits;
            o->FDib = &dib;
            o->FWidth = o->FHeight = kSize;
            o->Fx = float(path.back()[std::size_t(i)].x());
            o->Fy = float(path.back()[std::size_t(i)].y());
            o->FCollide = true;
            o->FNegCollide = false;
            o->UpdateLocalRect();
            objects.push_back(o.get());
            scene.AddObject(std::move(o));
        }
    }
    void Step(const std::vector<QPoint>& to)
    {
        for (int i = 0; i < kObjects; ++i)
            objects[std::size_t(i)]->SetPosition(float(to[std::size_t(i)].x()), float(to[std::size_t(i)].y()));
    }
};

struct TRegionScene {
    QRegion mask;
    std::vector<QPoint> pos;
    int hits = 0;
    int frame = 0;
    explicit TRegionScene(const std::vector<std::vector<QPoint>>& path)
        : mask(QBitmap::fromImage(Disc().createAlphaMask())), pos(path.back())
    {
    }
    void Step(const std::vector<QPoint>& to)
    {
        for (int i = 0; i < kObjects; ++i) {
            if (pos[std::size_t(i)] == to[std::size_t(i)])
                continue;
            pos[std::size_t(i)] = to[std::size_t(i)];
            const QRect mine(pos[std::size_t(i)], QSize(kSize, kSize));
            const QRegion me = mask.translated(pos[std::size_t(i)]);
            for (int j = 0; j < kObjects; ++j) {
                if (j == i || !mine.intersects(QRect(pos[std::size_t(j)], QSize(kSize, kSize))))
                    continue;
                if (!me.intersected(mask.translated(pos[std::size_t(j)])).isEmpty()) {
                    ++hits;
                    break;
                }
            }
        }
    }
};

const std::vector<std::vector<QPoint>>& Path()
{
    static const std::vector<std::vector<QPoint>> path = MakePath();
    return path;
}

// Both sides over one round of the frames: the same collisions (ours counts both objects of
// each hit).
void CheckSameCollisions()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    TOurScene ours(Path());
    TRegionScene peer(Path());
    for (const auto& frame : Path()) {
        ours.Step(frame);
        peer.Step(frame);
    }
    if (ours.hits != 2 * peer.hits || peer.hits == 0) {
        std::fprintf(stderr, "collisions differ: ours %d (both objects), QRegion %d\n", ours.hits, peer.hits);
        std::abort();
    }
}

void BM_SceneMoveStep(benchmark::State& state)
{
    CheckSameCollisions();
    static TOurScene scene(Path());
    for (auto _ : state) {
        scene.Step(Path()[std::size_t(scene.frame)]);
        scene.frame = (scene.frame + 1) % kFrames;
        benchmark::DoNotOptimize(scene.hits);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneMoveStep);

void BM_QRegionMoveStep(benchmark::State& state)
{
    CheckSameCollisions();
    static TRegionScene scene(Path());
    for (auto _ : state) {
        scene.Step(Path()[std::size_t(scene.frame)]);
        scene.frame = (scene.frame + 1) % kFrames;
        benchmark::DoNotOptimize(scene.hits);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QRegionMoveStep);

} // namespace
