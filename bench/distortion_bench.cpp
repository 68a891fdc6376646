// One draw of a distortion object over a 1024 x 768 picture into a 1280 x 960 premultiplied
// image through the scene's drawing context, strip by strip as the object draws it (1,024
// column draws for the X kind, 768 row draws for the Y kind, each with its own opacity),
// beside one QPainter::drawImage of the whole picture with the same matrix and smooth
// sampling into the same image: what a single composed draw of the finished picture costs.
// Cases: unturned, turned by 30 degrees, and (X kind) with an opacity ramp. The line table is
// a sine wave of 12 pixels; both sides clear the image first and run warm.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/effects/distortion_object.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kW = 1024, kH = 768;
constexpr int kViewW = 1280, kViewH = 960;

QImage Picture()
{
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kW; ++x)
            line[x] = qRgb(x * 255 / kW, y * 255 / kH, (x ^ y) & 0xFF);
    }
    return image;
}

enum TCase { kColumns, kRows, kColumnsTurned, kColumnsMasked };

struct TDistortFrame {
    base::TDibObject dib{true};
    std::unique_ptr<TDGObjDistort> object;
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&image);

    explicit TDistortFrame(TCase c)
    {
        dib.AssignBitmap(Picture());
        if (c == kRows)
            object = std::make_unique<TDGObjDistortY>();
        else
            object = std::make_unique<TDGObjDistortX>();
        object->FDib = &dib;
        object->Fx = 120;
        object->Fy = 90;
        object->SetMaxLine(64);
        for (int i = 0; i < 64; ++i)
            object->FLine[std::size_t(i)] = std::int16_t(std::lround(12 * std::sin(i * 2 * std::numbers::pi / 64)));
        object->UpdateMaxAmplify();
        if (c == kColumnsTurned)
            object->FAngle = 30;
        if (c == kColumnsMasked)
            object->FMask = base::TGradientMask{0, 1, 0.2f, 0.8f};
    }
    void Frame()
    {
        image.fill(Qt::white);
        context->BeginScene();
        object->Draw(*context);
        context->EndScene();
    }
};

struct TComposedFrame {
    QImage picture = Picture();
    QImage image{kViewW, kViewH, QImage::Format_ARGB32_Premultiplied};
    QTransform matrix;

    explicit TComposedFrame(TCase c)
    {
        const double angle = c == kColumnsTurned ? 30 : 0;
        matrix = QTransform::fromTranslate(-kW / 2.0, -kH / 2.0) * QTransform().rotate(angle)
            * QTransform::fromTranslate(kW / 2.0 + 120, kH / 2.0 + 90);
    }
    void Frame()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(matrix);
        painter.drawImage(QPointF(0, 0), picture);
    }
};

template <class Frame>
void Run(benchmark::State& state, TCase c)
{
    Frame frame(c);
    for (auto _ : state) {
        frame.Frame();
        benchmark::DoNotOptimize(frame.image.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_DistortX(benchmark::State& s) { Run<TDistortFrame>(s, kColumns); }
void BM_ComposedX(benchmark::State& s) { Run<TComposedFrame>(s, kColumns); }
void BM_DistortY(benchmark::State& s) { Run<TDistortFrame>(s, kRows); }
void BM_ComposedY(benchmark::State& s) { Run<TComposedFrame>(s, kRows); }
void BM_DistortXTurned(benchmark::State& s) { Run<TDistortFrame>(s, kColumnsTurned); }
void BM_ComposedXTurned(benchmark::State& s) { Run<TComposedFrame>(s, kColumnsTurned); }
void BM_DistortXMasked(benchmark::State& s) { Run<TDistortFrame>(s, kColumnsMasked); }
void BM_ComposedXMasked(benchmark::State& s) { Run<TComposedFrame>(s, kColumnsMasked); }

BENCHMARK(BM_DistortX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistortY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistortXTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedXTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistortXMasked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposedXMasked)->Unit(benchmark::kMillisecond);

} // namespace
