// A rotate object showing a 1024 x 768 premultiplied ARGB picture, turned by 30 degrees about
// its middle, drawn into a 1280 x 1024 drawing context (BeginScene, Draw, EndScene); beside
// the same picture drawn into an image of the same size and format through one QPainter with
// smooth sampling and antialiased edges (as the drawing context paints), under the same
// QTransform. Both draw the same pixels (checked before timing) and run warm.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/effects/rotate_object.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace lumora;

constexpr int kPictureW = 1024, kPictureH = 768;
constexpr int kViewW = 1280, kViewH = 1024;
constexpr float kX = 128, kY = 128, kAngle = 30;

QImage MakePicture()
{
    QImage image(kPictureW, kPictureH, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kPictureH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPictureW; ++x)
            line[x] = qRgb(x * 255 / kPictureW, y * 255 / kPictureH, (x ^ y) & 0xFF);
    }
    return image;
}

struct TOurs {
    TOurs()
        : context(kViewW, kViewH)
    {
        dib.AssignBitmap(MakePicture());
        object.FDib = &dib;
        object.FWidth = kPictureW;
        object.FHeight = kPictureH;
        object.Fx = kX;
        object.Fy = kY;
        object.FAngle = kAngle;
    }
    void Frame()
    {
        context.BeginScene();
        object.Draw(context);
        context.EndScene();
    }
    base::TDibObject dib{true};
    scene::TDGObjRotate object;
    base::TDGDibContext context;
};

struct TPeer {
    TPeer()
        : picture(MakePicture()), image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        const double cx = kPictureW / 2.0, cy = kPictureH / 2.0;
        matrix = QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(kAngle)
                 * QTransform::fromTranslate(kX + cx, kY + cy);
    }
    void Frame()
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(matrix);
        painter.drawImage(QRectF(0, 0, kPictureW, kPictureH), picture, QRectF(0, 0, kPictureW, kPictureH));
    }
    QImage picture;
    QImage image;
    QTransform matrix;
};

// Both sides must draw the same turned picture for the comparison to mean anything.
void CheckSamePixels()
{
    TOurs ours;
    TPeer peer;
    ours.context.Bitmap()->fill(Qt::transparent);
    ours.Frame();
    peer.Frame();
    const QImage& a = *ours.context.Bitmap();
    const QImage b = peer.image.convertToFormat(a.format());
    int differing = 0;
    for (int y = 0; y < kViewH; y += 7)
        for (int x = 0; x < kViewW; x += 7) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                ++differing;
        }
    if (differing > 0) {
        std::fprintf(stderr, "the two sides draw different pixels (%d samples)\n", differing);
        std::exit(1);
    }
}

void BM_RotateObjectDraw(benchmark::State& state)
{
    static const bool checked = (CheckSamePixels(), true);
    (void)checked;
    TOurs ours;
    for (auto _ : state) {
        ours.Frame();
        benchmark::DoNotOptimize(ours.context.Bitmap()->constBits());
    }
}
BENCHMARK(BM_RotateObjectDraw)->Unit(benchmark::kMillisecond);

void BM_QPainterTransformDraw(benchmark::State& state)
{
    TPeer peer;
    for (auto _ : state) {
        peer.Frame();
        benchmark::DoNotOptimize(peer.image.constBits());
    }
}
BENCHMARK(BM_QPainterTransformDraw)->Unit(benchmark::kMillisecond);

} // namespace
