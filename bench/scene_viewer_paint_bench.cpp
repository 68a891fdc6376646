// The paint of one frame by the scene viewer: a playing player's 1024 x 768 main canvas
// (holding a picture with gradients and text) drawn stretched by the viewer's Paint onto a
// 1920 x 1080 control painting into a 1920 x 1080 premultiplied image, beside
// QPainter::drawImage of the same canvas image with smooth scaling into the same kind of
// image (the floor: the least a stretched paint can do). Both run warm and paint into an image
// made once. The program checks before timing that both sides paint the same pixels.

#include "base/draw/dib_context.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "scene/core/scene.h"
#include "scene/viewer/viewer.h"

#include "image_difference.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kSceneW = 1024, kSceneH = 768;
constexpr int kControlW = 1920, kControlH = 1080;

void DrawPicture(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kSceneH);
    sky.setColorAt(0, QColor(0xBF, 0xE3, 0xFF));
    sky.setColorAt(1, QColor(0x7F, 0xC0, 0x60));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv(i * 30, 160, 240));
        p.drawRoundedRect(QRectF(40 + 80 * i, 300 + (i % 3) * 60, 70, 120), 12, 12);
    }
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Noto Sans"), 28));
    p.drawText(QRectF(0, 40, kSceneW, 80), Qt::AlignCenter, QStringLiteral("Greetings - Chào hỏi"));
}

// A viewer filling a 1920 x 1080 form, playing an empty main scene of 1024 x 768 whose canvas
// holds the picture.
struct TViewerStage {
    ui::TForm form;
    TDGViewer* viewer = new TDGViewer(&form);
    QImage target{kControlW, kControlH, QImage::Format_ARGB32_Premultiplied};

    TViewerStage()
    {
        form.SetBounds(0, 0, kControlW, kControlH);
        viewer->SetParent(&form);
        viewer->SetBounds(0, 0, kControlW, kControlH);
        viewer->CreatePlayer();
        viewer->Player()->MainScene().SetViewTo(kSceneW, kSceneH);
        viewer->CheckResize();
        viewer->Play();
        ui::TTimer* timer = viewer->Player()->Timer();
        timer->OnTimer(timer); // one frame makes the canvas
        if (!viewer->Player()->Canvas() || !viewer->Player()->Canvas()->Bitmap()) {
            std::fprintf(stderr, "the player made no canvas\n");
            std::exit(1);
        }
        viewer->Stop();
        DrawPicture(*viewer->Player()->Canvas()->Bitmap());
    }
    const QImage& Canvas() const { return *viewer->Player()->Canvas()->Bitmap(); }
    void Paint()
    {
        QPainter painter(&target);
        viewer->Paint(painter);
    }
};

void PeerPaint(const QImage& source, QImage& target)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, kControlW, kControlH), source);
}

TViewerStage& Stage()
{
    static TViewerStage stage;
    return stage;
}

void CheckSamePixels()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    TViewerStage& stage = Stage();
    stage.target.fill(0);
    stage.Paint();
    QImage peer(kControlW, kControlH, QImage::Format_ARGB32_Premultiplied);
    peer.fill(0);
    PeerPaint(stage.Canvas(), peer);
    const int worst = bench::MaxChannelDifference(stage.target, peer);
    if (worst > 2) {
        std::fprintf(stderr, "the two sides paint different pixels (a channel differs by %d)\n", worst);
        std::exit(1);
    }
}

void BM_ViewerPaint(benchmark::State& state)
{
    CheckSamePixels();
    TViewerStage& stage = Stage();
    for (auto _ : state) {
        stage.Paint();
        benchmark::DoNotOptimize(stage.target.constBits());
    }
}
BENCHMARK(BM_ViewerPaint)->Unit(benchmark::kMicrosecond);

void BM_QPainterDrawImageSmooth(benchmark::State& state)
{
    CheckSamePixels();
    const QImage source = Stage().Canvas();
    QImage target(kControlW, kControlH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        PeerPaint(source, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_QPainterDrawImageSmooth)->Unit(benchmark::kMicrosecond);

} // namespace
