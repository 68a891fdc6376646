// Painting a 1024 x 768 form of 200 controls, beside a plain QPainter loop drawing the same
// rectangles into the same image in the same run: the ratio is the cost of the tree
// (walking it, transforms, opacity, save/restore) over the drawing itself.
#include "platform/ui/bitmap.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using namespace lumora::ui;

constexpr int kColumns = 20;
constexpr int kRows = 10; // 200 rectangles
constexpr float kCellW = 1024.0f / kColumns;
constexpr float kCellH = 768.0f / kRows;

QColor colorOf(int i) { return QColor::fromHsv((i * 37) % 360, 160, 220); }

QRectF cellRect(int i)
{
    const int col = i % kColumns, row = i / kColumns;
    return QRectF(col * kCellW + 2, row * kCellH + 2, kCellW - 4, kCellH - 4);
}

// Flat: 200 rectangles directly on the form.
void buildFlat(TForm& form)
{
    form.SetClientSize(1024, 768);
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto* r = new TRectangle(&form);
        const QRectF c = cellRect(i);
        r->SetBounds(float(c.x()), float(c.y()), float(c.width()), float(c.height()));
        r->SetFill(colorOf(i));
        r->SetStroke(Qt::transparent);
        r->SetParent(&form);
    }
}

// Nested: ten rows, each a layout aligned to the top holding twenty rectangles, every
// third one turned by 10 degrees at 80 % opacity (190 rectangles + 10 layouts = 200).
constexpr int kNestedPerRow = 19;
void buildNested(TForm& form)
{
    form.SetClientSize(1024, 768);
    for (int row = 0; row < kRows; ++row) {
        auto* line = new TLayout(&form);
        line->SetParent(&form);
        line->SetHeight(kCellH);
        line->SetAlign(TAlignLayout::Top);
        for (int col = 0; col < kNestedPerRow; ++col) {
            const int i = row * kNestedPerRow + col;
            auto* r = new TRectangle(&form);
            r->SetBounds(col * kCellW + 2, 2, kCellW - 4, kCellH - 4);
            r->SetFill(colorOf(i));
            r->SetStroke(Qt::transparent);
            if (i % 3 == 0) {
                r->SetRotationAngle(10);
                r->SetOpacity(0.8f);
            }
            r->SetParent(line);
        }
    }
}

void BM_TreeFlat(benchmark::State& state)
{
    TForm form;
    buildFlat(form);
    QImage image = NewBitmap(1024, 768);
    for (auto _ : state) {
        QPainter p(&image);
        form.PaintTo(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TreeFlat);

void BM_PlainFlat(benchmark::State& state)
{
    std::vector<std::pair<QRectF, QColor>> rects;
    for (int i = 0; i < kColumns * kRows; ++i)
        rects.emplace_back(cellRect(i), colorOf(i));
    QImage image = NewBitmap(1024, 768);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(QRectF(0, 0, 1024, 768), Qt::white);
        for (const auto& [r, c] : rects)
            p.fillRect(r, c);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainFlat);

void BM_TreeNested(benchmark::State& state)
{
    TForm form;
    buildNested(form);
    QImage image = NewBitmap(1024, 768);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        form.PaintTo(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TreeNested);

void BM_PlainNested(benchmark::State& state)
{
    struct Item {
        QTransform t;
        QRectF r;
        QColor c;
        double opacity;
    };
    std::vector<Item> items;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kNestedPerRow; ++col) {
            const int i = row * kNestedPerRow + col;
            const QRectF r(0, 0, kCellW - 4, kCellH - 4);
            QTransform t;
            const double x = col * kCellW + 2, y = row * kCellH + 2;
            if (i % 3 == 0) {
                t.translate(x + r.width() / 2, y + r.height() / 2);
                t.rotate(10);
                t.translate(-r.width() / 2, -r.height() / 2);
            } else {
                t.translate(x, y);
            }
            items.push_back({t, r, colorOf(i), i % 3 == 0 ? 0.8 : 1.0});
        }
    QImage image = NewBitmap(1024, 768);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, 1024, 768), Qt::white);
        for (const Item& it : items) {
            p.setWorldTransform(it.t);
            p.setOpacity(it.opacity);
            p.fillRect(it.r, it.c);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainNested);

// The whole call a test makes: a new image each time.
void BM_TreeFlatToNewImage(benchmark::State& state)
{
    TForm form;
    buildFlat(form);
    for (auto _ : state) {
        QImage image = form.PaintToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TreeFlatToNewImage);

// Hit-testing the flat form at every cell centre (the cost of routing one mouse event).
void BM_TreeHitTest(benchmark::State& state)
{
    TForm form;
    buildFlat(form);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(form.ObjectAtPoint(cellRect(i).center()));
        i = (i + 1) % (kColumns * kRows);
    }
}
BENCHMARK(BM_TreeHitTest);

} // namespace
