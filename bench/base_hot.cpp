// Base-layer paths whose cost grows with their input, each at several sizes beside its
// nearest peer in the same run:
//   - a resource pack of 100, 300 and 1000 (the most a pack holds) small pictures: opening it, and one picture
//     looked up and decoded; peer: listing the folder of the same pictures as PNG files,
//     and loading one of them;
//   - a tiled picture of 1024, 2048 and 4096 pixels square (tiles of at most 1024 pixels,
//     JPEG quality 90): reading it and drawing it scaled into a 1024 x 1024 view; peer: the
//     same picture as one JPEG of the same quality, decoded by QImage and drawn with QPainter;
//   - loading the shipped bitmap font packages and the first, cold, tinted draw of a line.

#include "base/draw/canvas_painter.h"
#include "base/font/dib_font.h"
#include "base/font/font_manager.h"
#include "base/image/dib_object.h"
#include "base/image/large_image.h"
#include "base/image/resource_file.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

using namespace lumora::base;

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/lumora-bench-base-XXXXXX");
    return dir;
}

// ---- resource packs ----

struct Pack {
    QString file;
    QString folder;
};

const Pack& pack(int n)
{
    static std::map<int, Pack> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    Pack p{workDir().filePath(QStringLiteral("pack%1.rsf").arg(n)), workDir().filePath(QStringLiteral("pack%1").arg(n))};
    QDir().mkpath(p.folder);
    TResourcePackWriter w;
    for (int i = 0; i < n; ++i) {
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x)
                img.setPixel(x, y, qRgba((i * 7 + x * 5) & 0xFF, (i * 3 + y * 5) & 0xFF, i & 0xFF, 255));
        TDibObject dib(false);
        dib.AssignBitmap(img);
        w.AddPicture(dib, 100, TRect{2, 2, 2, 2});
        img.save(QDir(p.folder).filePath(QStringLiteral("%1.png").arg(i + 1)));
    }
    w.SaveToFile(p.file);
    return made.emplace(n, p).first->second;
}

int nextId(std::uint32_t& s, int n)
{
    s = s * 1664525u + 1013904223u;
    return 1 + int((s >> 8) % std::uint32_t(n));
}

void BM_PackOpenSized(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString& file = pack(n).file;
    for (auto _ : state) {
        TQRTResourceFile rsf(file);
        if (rsf.Count() != n)
            state.SkipWithError("pack not valid");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FolderListSized(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString& folder = pack(n).folder;
    for (auto _ : state) {
        const QStringList names = QDir(folder).entryList(QDir::Files);
        if (names.size() != n)
            state.SkipWithError("folder not complete");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PackPictureSized(benchmark::State& state)
{
    const int n = int(state.range(0));
    TQRTResourceFile rsf(pack(n).file);
    std::uint32_t s = 1;
    for (auto _ : state) {
        auto dib = rsf.GetDibObject(nextId(s, n));
        if (!dib || dib->IsEmpty())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(dib.get());
    }
}

void BM_FolderPictureSized(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QDir dir(pack(n).folder);
    std::uint32_t s = 1;
    for (auto _ : state) {
        const QImage img = QImage(dir.filePath(QStringLiteral("%1.png").arg(nextId(s, n))), "PNG")
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(img.constBits());
    }
}

// ---- tiled pictures ----

struct Tiled {
    QByteArray tiled; // the tiled encoding
    QByteArray jpeg;  // the whole picture as one JPEG
};

QImage makePicture(int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    std::uint32_t s = 777;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < side; ++x) {
            s = s * 1664525u + 1013904223u;
            const int noise = int(s >> 28) - 8;
            line[x] = qRgb(std::clamp((x * 255) / side + noise, 0, 255), std::clamp((y * 255) / side + noise, 0, 255),
                           std::clamp(128 + int(60 * std::sin(x / 50.0 + y / 70.0)) + noise, 0, 255));
        }
    }
    return img;
}

const Tiled& tiled(int side)
{
    static std::map<int, Tiled> made;
    auto it = made.find(side);
    if (it != made.end())
        return it->second;
    const QImage img = makePicture(side);
    Tiled t;
    TLargeImage large(1024);
    large.SplitFromBitmap(img);
    large.SaveToBuffer(t.tiled, 90);
    QBuffer buf(&t.jpeg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return made.emplace(side, std::move(t)).first->second;
}

constexpr int kView = 1024;

void BM_TiledPictureReadDraw(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QByteArray& bytes = tiled(side).tiled;
    QImage view(kView, kView, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TLargeImage large(1024);
        ByteReader in{QByteArrayView(bytes)};
        if (large.LoadFromBuffer(in) <= 0 || large.SubImageCount() == 0)
            state.SkipWithError("tiled picture not read");
        QPainter p(&view);
        large.Draw(p, QRectF(0, 0, side, side), QRectF(0, 0, kView, kView), 1.0f);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["bytes"] = double(bytes.size());
}

void BM_QImageJpegReadDraw(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QByteArray& bytes = tiled(side).jpeg;
    QImage view(kView, kView, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Converted in place (the decoded picture is opaque), not into a copy.
        QImage img = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            state.SkipWithError("JPEG not read");
        QPainter p(&view);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, kView, kView), img, QRectF(0, 0, side, side));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.counters["bytes"] = double(bytes.size());
}

// ---- bitmap fonts: loading the packages and the first tinted draw ----

// The shipped packages registered with `manager`, and the 12-pixel font tinted dark blue;
// null (the benchmark skipped) when the fonts were not built.
TDibFont* loadFont(TDibFontManager& manager, benchmark::State& state)
{
    manager.AutoRegisterPackages(QStringLiteral(LUMORA_FONT_DIR));
    TDibFont* font = manager.CreateFont(QStringLiteral("Segoe UI"), 12, false, false);
    if (!font) {
        state.SkipWithError("no bitmap font: build the lumora_fonts target");
        return nullptr;
    }
    font->SetFontColor(RGB(20, 20, 120));
    return font;
}

void BM_FontLoadAndColdDraw(benchmark::State& state)
{
    const QString line = QString::fromUtf16(u"Học tiếng Anh vui");
    QImage target = MakeBitmap(256, 32);
    for (auto _ : state) {
        TDibFontManager manager;
        TDibFont* font = loadFont(manager, state);
        if (!font)
            break;
        TPainterCanvas canvas(&target);
        canvas.BeginScene();
        benchmark::DoNotOptimize(font->WriteText(line, &canvas, 4, 4));
        canvas.EndScene();
        manager.DeleteFont(font);
    }
}

// The same line drawn again with the font loaded and its tinted copy made (the warm case
// of bench_fonts), in this run for the comparison.
void BM_FontWarmDraw(benchmark::State& state)
{
    const QString line = QString::fromUtf16(u"Học tiếng Anh vui");
    QImage target = MakeBitmap(256, 32);
    TDibFontManager manager;
    TDibFont* font = loadFont(manager, state);
    if (!font)
        return;
    TPainterCanvas canvas(&target);
    canvas.BeginScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(font->WriteText(line, &canvas, 4, 4));
    canvas.EndScene();
    manager.DeleteFont(font);
}

} // namespace

BENCHMARK(BM_PackOpenSized)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderListSized)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackPictureSized)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FolderPictureSized)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TiledPictureReadDraw)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageJpegReadDraw)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontLoadAndColdDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontWarmDraw)->Unit(benchmark::kMicrosecond);
