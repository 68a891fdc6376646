// Decoding a 1024 x 768 picture with alpha: as a DEX record (JPEG picture with a zlib
// alpha plane, and a PNG record) against QImage decoding the same picture stored as PNG,
// in the same run. The picture is generated here: smooth colour with fine noise (so JPEG
// and PNG both have work) under a soft round alpha mask.

#include "base/image/dib_object.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstdint>

using namespace lumora::base;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

QImage makePicture()
{
    QImage img(kW, kH, QImage::Format_ARGB32);
    std::uint32_t s = 12345;
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            s = s * 1664525u + 1013904223u;
            const int noise = int(s >> 28) - 8;
            const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            const int a = d < 0.7 ? 255 : d > 1.0 ? 0 : int(255 * (1.0 - d) / 0.3);
            line[x] = qRgba(std::clamp(x / 4 + noise, 0, 255), std::clamp(y / 3 + noise, 0, 255),
                            std::clamp(128 + int(60 * std::sin(x / 40.0)) + noise, 0, 255), a);
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct Fixture {
    QByteArray dexJpeg;
    QByteArray dexPng;
    QByteArray png;
    Fixture()
    {
        TDibObject dib(false);
        dib.AssignBitmap(makePicture());
        dexJpeg = dib.EncodeDex(90);
        dexPng = dib.EncodeDex(100);
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        dib.Image().save(&buf, "PNG");
    }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

void decodeRecord(benchmark::State& state, const QByteArray& rec)
{
    for (auto _ : state) {
        TDibObject dib(false);
        const bool ok = dib.LoadFromBuffer(rec);
        benchmark::DoNotOptimize(ok);
        if (!ok || dib.Width() != kW)
            state.SkipWithError("decode failed");
    }
    state.counters["bytes"] = double(rec.size());
}

void BM_DexJpegWithAlpha(benchmark::State& state) { decodeRecord(state, fixture().dexJpeg); }
BENCHMARK(BM_DexJpegWithAlpha)->Unit(benchmark::kMillisecond);

void BM_DexPngRecord(benchmark::State& state) { decodeRecord(state, fixture().dexPng); }
BENCHMARK(BM_DexPngRecord)->Unit(benchmark::kMillisecond);

// The peer: QImage decoding the same picture stored as PNG, into the same pixel format.
void BM_QImagePng(benchmark::State& state)
{
    const QByteArray& png = fixture().png;
    for (auto _ : state) {
        QImage img = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(img.constBits());
        if (img.width() != kW)
            state.SkipWithError("decode failed");
    }
    state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_QImagePng)->Unit(benchmark::kMillisecond);

} // namespace
