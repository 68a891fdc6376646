// The picture holder's dark-mode copy of a 2000 x 2000 half-transparent picture, beside the
// same work done with Qt's own routines (un-premultiply, QImage::invertPixels, premultiply);
// and a thumbnail browser painting 30 visible drawn cells into its face, beside a plain
// QPainter loop stretching the same 30 bitmaps into an image of the same size.
#include "controls/image_browser.h"
#include "controls/qrt_image.h"

#include "platform/ui/form.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <utility>

namespace {

using namespace lumora;
using namespace lumora::controls;

QImage Picture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qPremultiply(qRgba(x % 256, y % 256, (x + y) % 256, 64 + (x * y) % 192));
    }
    return img;
}

void BM_InvertHolder(benchmark::State& state)
{
    const QImage src = Picture(2000, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TQRTImage::Inverted(src));
}
BENCHMARK(BM_InvertHolder)->Unit(benchmark::kMillisecond);

void BM_InvertQtPeer(benchmark::State& state)
{
    const QImage src = Picture(2000, 2000);
    for (auto _ : state) {
        // One copy (the source stays), then inverted and premultiplied in place.
        QImage plain = src.convertToFormat(QImage::Format_ARGB32);
        plain.invertPixels(QImage::InvertRgb);
        benchmark::DoNotOptimize(std::move(plain).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}
BENCHMARK(BM_InvertQtPeer)->Unit(benchmark::kMillisecond);

// 750 x 900 with 150 x 150 cells: 5 a row, 6 rows = 30 visible cells, all drawn (the walk
// also draws the row starting at the bottom edge and the first cell below it).
constexpr int kW = 750, kH = 900, kCell = 150;

struct Browser {
    ui::TForm form;
    TQRTImageBrowser* b = new TQRTImageBrowser(&form);
    Browser()
    {
        form.SetClientSize(kW, kH);
        b->SetParent(&form);
        b->SetBounds(0, 0, kW, kH);
        b->SetCount(200);
        b->UpdateLayout();
        for (int i = 0; i < 200; ++i) {
            QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
            cell.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
            b->Item(i)->SetBitmap(cell);
        }
    }
};

void BM_BrowserPaint30(benchmark::State& state)
{
    Browser f;
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        f.b->Paint(p);
    }
}
BENCHMARK(BM_BrowserPaint30)->Unit(benchmark::kMicrosecond);

void BM_PlainPaint30Peer(benchmark::State& state)
{
    Browser f;
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    QImage face(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The same work: a cleared face, the cells stretched smoothly into it, the face shown.
        face.fill(Qt::transparent);
        {
            QPainter fp(&face);
            fp.setRenderHint(QPainter::SmoothPixmapTransform);
            // The browser's walk: every cell up to the first one that starts below the face.
            for (int i = 0; i < f.b->Count(); ++i) {
                const QRectF r((i % 5) * kCell, (i / 5) * kCell, kCell, kCell);
                fp.drawImage(r, f.b->Item(i)->Bitmap());
                if (r.top() > kH)
                    break;
            }
        }
        QPainter p(&target);
        p.drawImage(QRectF(0, 0, kW, kH), face);
    }
}
BENCHMARK(BM_PlainPaint30Peer)->Unit(benchmark::kMicrosecond);

} // namespace
