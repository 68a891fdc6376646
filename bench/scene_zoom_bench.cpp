// One frame of the scene player with its main scene zoomed to 2 about the view's centre: the
// action steps, the main scene drawn at its own size into the zoom buffer, and the zoomed
// quarter of the buffer stretched (smooth sampling) over the 640 x 480 canvas. The peer draws
// the same pictures once, straight into a 640 x 480 image through a QPainter whose transform
// scales by 2 about the same centre (smooth pixmap sampling). The scene: an opaque background
// picture of the whole view and 40 tiles of 80 x 60 (vertical gradients, half transparent at
// the bottom) in a fixed pseudo-random layout. Both sides run warm: the player, its scene and
// its buffer, and the peer's images are made once a run.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "platform/core/timer.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/viewer/player.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kViewW = 640, kViewH = 480;
constexpr int kTiles = 40, kTileW = 80, kTileH = 60;

struct TTile {
    QImage image;
    QPoint at;
};

std::vector<TTile> MakeTiles()
{
    std::vector<TTile> tiles;
    QImage back(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    back.fill(0xFFEFF6EE);
    tiles.push_back({back, QPoint(0, 0)});
    std::minstd_rand random(4242);
    for (int i = 0; i < kTiles; ++i) {
        QImage image(kTileW, kTileH, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, kTileH);
        g.setColorAt(0, QColor::fromHsv(int(random() % 360), 180, 220));
        g.setColorAt(1, QColor::fromHsv(int(random() % 360), 180, 220, 128));
        p.fillRect(image.rect(), g);
        p.end();
        tiles.push_back({image, QPoint(int(random() % (kViewW - kTileW)), int(random() % (kViewH - kTileH)))});
    }
    return tiles;
}

const std::vector<TTile>& Tiles()
{
    static const std::vector<TTile> tiles = MakeTiles();
    return tiles;
}

class TFixedHost : public TDGPlayerHost {
public:
    void ShowWaiting() override {}
    void HideWaiting() override {}
    void Repaint() override {}
    void SetPlayerCursor(TPlayerCursor) override {}
    void LoadingProgress(int, int) override {}
    QSizeF ViewerSize() const override { return QSizeF(kViewW, kViewH); }
    QPointF ViewerPosition() const override { return {}; }
    QSizeF HostAreaSize() const override { return QSizeF(kViewW, kViewH); }
};

struct TZoomedPlayer {
    TFixedHost host;
    TDGPlayer player;

    TZoomedPlayer()
    {
        TDGScene& scene = player.MainScene();
        scene.SetViewTo(kViewW, kViewH);
        for (const TTile& tile : Tiles()) {
            auto dib = std::make_shared<base::TDibObject>(true);
            dib->AssignBitmap(tile.image);
            const int id = scene.AddDib(std::move(dib));
            auto object = std::make_unique<TDGObjBase>();
            object->FStyle = 1;
            object->FID = static_cast<std::int16_t>(id);
            object->SetPosition(tile.at.x(), tile.at.y());
            object->SetSize(tile.image.width(), tile.image.height());
            TDGObjBase& placed = *object;
            scene.AddObject(std::move(object));
            scene.AssignDibToObject(placed, id);
            placed.UpdateLocalRect();
        }
        scene.SetZoom(2);
        scene.SetZoomCenter(QPointF(kViewW / 2.0, kViewH / 2.0));
        player.SetViewer(&host);
        player.ControlResize();
        player.SetActive(true);
    }
    void Frame() { player.Timer()->OnTimer(player.Timer()); }
};

void BM_PlayerZoomedFrame(benchmark::State& state)
{
    TZoomedPlayer frame;
    frame.Frame();
    // The zoomed frame went through the buffer and covers the canvas (the background is opaque).
    const QImage* drawn = frame.player.Canvas() ? frame.player.Canvas()->Bitmap() : nullptr;
    if (!frame.player.BufferCanvas() || !drawn || qAlpha(drawn->pixel(0, 0)) != 255 ||
        qAlpha(drawn->pixel(kViewW - 1, kViewH - 1)) != 255) {
        state.SkipWithError("the zoomed frame was not drawn through the buffer");
        return;
    }
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.player.Canvas()->Bitmap()->constBits());
    }
}
BENCHMARK(BM_PlayerZoomedFrame)->Unit(benchmark::kMicrosecond);

void BM_QPainterScaledFrame(benchmark::State& state)
{
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    const std::vector<TTile>& tiles = Tiles();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kViewW / 2.0, kViewH / 2.0);
        painter.scale(2, 2);
        painter.translate(-kViewW / 2.0, -kViewH / 2.0);
        for (const TTile& tile : tiles)
            painter.drawImage(tile.at, tile.image);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterScaledFrame)->Unit(benchmark::kMicrosecond);

} // namespace
