// Resource-pack look-ups over a pack of 500 entries (400 small interface pictures as PNG
// records with cap insets, 100 data entries), beside the peer of one PNG file per picture
// loaded from a folder.

#include "base/image/resource_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

using namespace lumora::base;

namespace {

// Entries are numbered from 1 in the order they are added: pictures take 1 to 400 and data 401 to
// 500.
constexpr int kPictures = 400;
constexpr int kData = 100;

struct PackFixture {
    // Declared first and so destroyed last: the open pack is released before its folder is
    // deleted.
    QTemporaryDir dir;
    QString pack;
    std::unique_ptr<TQRTResourceFile> rsf;
    PackFixture()
    {
        TResourcePackWriter w;
        for (int i = 0; i < kPictures; ++i) {
            QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            // Leaves a transparent border of 4 pixels, the same width as the cap insets. The drawn
            // pixels are opaque, so their premultiplied and plain colours are equal.
            for (int y = 4; y < 44; ++y)
                for (int x = 4; x < 44; ++x)
                    img.setPixel(x, y, qRgba((i * 7 + x) & 0xFF, (i * 3 + y) & 0xFF, i & 0xFF, 255));
            TDibObject dib(false);
            dib.AssignBitmap(img);
            w.AddPicture(dib, 100, TRect{4, 4, 4, 4});
            // Named after the entry number, so one number finds the same picture in the pack and
            // in the folder.
            img.save(dir.filePath(QStringLiteral("%1.png").arg(i + 1)));
        }
        // Sizes run from 2000 to 2099 bytes, so no entry is empty and BM_PackData can take empty
        // data as a failure.
        for (int i = 0; i < kData; ++i)
            w.AddData(QStringLiteral("data%1").arg(i), QByteArray(2000 + i, char(i)));
        pack = dir.filePath(QStringLiteral("bench.rsf"));
        w.SaveToFile(pack);
        rsf = std::make_unique<TQRTResourceFile>(pack);
    }
};

// Built at the first call and then shared; the benchmarks call it ahead of their timed loops,
// which keeps the building out of the results.
PackFixture& fixture()
{
    static PackFixture f;
    return f;
}

// Entry numbers in a fixed scattered order.
int nextId(std::uint32_t& s, int n)
{
    // The product wraps modulo 2^32, and the shift drops the low bits, which vary least in such a
    // generator. From s = 1 it becomes 1015568748, shifted 3967065, and with n = 400 gives entry
    // 266.
    s = s * 1664525u + 1013904223u;
    return 1 + int((s >> 8) % std::uint32_t(n));
}

void BM_PackOpen(benchmark::State& state)
{
    const QString& path = fixture().pack;
    for (auto _ : state) {
        TQRTResourceFile rsf(path);
        benchmark::DoNotOptimize(rsf.Count());
        if (rsf.Count() != kPictures + kData)
            state.SkipWithError("pack not valid");
    }
}
BENCHMARK(BM_PackOpen)->Unit(benchmark::kMicrosecond);

void BM_PackPicture(benchmark::State& state)
{
    TQRTResourceFile& rsf = *fixture().rsf;
    // BM_FolderPicture starts from the same value, so both visit the same pictures in the same
    // order.
    std::uint32_t s = 1;
    for (auto _ : state) {
        auto dib = rsf.GetDibObject(nextId(s, kPictures));
        benchmark::DoNotOptimize(dib.get());
        if (!dib || dib->IsEmpty())
            state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_PackPicture)->Unit(benchmark::kMicrosecond);

// The peer: the same picture from its own PNG file.
void BM_FolderPicture(benchmark::State& state)
{
    const QDir dir(fixture().dir.path());
    std::uint32_t s = 1;
    for (auto _ : state) {
        const QImage img = QImage(dir.filePath(QStringLiteral("%1.png").arg(nextId(s, kPictures))), "PNG")
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(img.constBits());
        if (img.isNull())
            state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_FolderPicture)->Unit(benchmark::kMicrosecond);

void BM_PackData(benchmark::State& state)
{
    TQRTResourceFile& rsf = *fixture().rsf;
    std::uint32_t s = 1;
    for (auto _ : state) {
        QString name;
        // Adding kPictures moves the 1 to 100 range past the pictures, to entries 401 to 500.
        const QByteArray data = rsf.GetResourceData(kPictures + nextId(s, kData), &name);
        benchmark::DoNotOptimize(data.constData());
        if (data.isEmpty())
            state.SkipWithError("no data");
    }
}
BENCHMARK(BM_PackData)->Unit(benchmark::kMicrosecond);

} // namespace
