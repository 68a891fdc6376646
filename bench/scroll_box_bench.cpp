// A 640 x 200 scroll box of 20 picture members 100 x 50, scrolled a little every frame: one
// frame is the scroll step (every member laid out again) and the draw (members into the box's
// surface, the surface onto a 800 x 300 scene). The floor draws the same 20 images at the
// same places straight onto the scene through a QPainter with the box's clip rectangle.
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/interactive/scroll_box_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using namespace lumora::scene;

constexpr int kMembers = 20;

std::vector<std::unique_ptr<lumora::base::TDibObject>> Images()
{
    std::vector<std::unique_ptr<lumora::base::TDibObject>> out;
    for (int i = 0; i < kMembers; ++i) {
        QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(40 + i * 10, 200 - i * 5, 120));
        auto dib = std::make_unique<lumora::base::TDibObject>(true);
        dib->AssignBitmap(image);
        out.push_back(std::move(dib));
    }
    return out;
}

struct Stage {
    TDGScene scene;
    std::vector<std::unique_ptr<lumora::base::TDibObject>> images = Images();
    TDGObjScrollbox* box = nullptr;
    lumora::base::TDGDibContext context{800, 300};
    float step = 3;

    Stage()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
        scene.SetPlaying(true);
        auto b = std::make_unique<TDGObjScrollbox>();
        b->SetParentScene(&scene);
        b->Fx = 80;
        b->Fy = 50;
        b->FAutoCenter = false;
        b->UpdateLocalRect();
        box = b.get();
        scene.AddObject(std::move(b));
        for (const auto& image : images) {
            std::unique_ptr<TDGObjBase> item = std::make_unique<TDGObjDraw>();
            item->SetParentScene(&scene);
            item->FDib = image.get();
            item->FWidth = 100;
            item->FHeight = 50;
            box->AddObject(item);
        }
        box->LayoutItems();
    }

    // Back and forth over the range, so every frame moves the content.
    void Scroll()
    {
        if (box->FOrg + step > box->FMaxScroll || box->FOrg + step < 0)
            step = -step;
        box->Scroll(static_cast<int>(step));
    }
};

void BM_ScrollBoxFrame(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.Scroll();
        stage.context.BeginScene();
        stage.box->Draw(stage.context);
        stage.context.EndScene();
        benchmark::DoNotOptimize(stage.context.Bitmap()->constBits());
    }
}
BENCHMARK(BM_ScrollBoxFrame);

void BM_QPainterClipFrame(benchmark::State& state)
{
    const std::vector<std::unique_ptr<lumora::base::TDibObject>> images = Images();
    std::vector<QImage> bitmaps;
    for (const auto& image : images)
        bitmaps.push_back(image->Image());
    QImage scene(800, 300, QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::white);
    const QRect clip(80, 50, 640, 200);
    int org = 0;
    int step = 3;
    const int maxScroll = kMembers * 108 - 640;
    for (auto _ : state) {
        if (org + step > maxScroll || org + step < 0)
            step = -step;
        org += step;
        QPainter painter(&scene);
        painter.setClipRect(clip);
        for (int i = 0; i < kMembers; ++i)
            painter.drawImage(QPointF(80 - org + i * 108, 50 + 75), bitmaps[std::size_t(i)]);
        painter.end();
        benchmark::DoNotOptimize(scene.constBits());
    }
}
BENCHMARK(BM_QPainterClipFrame);

} // namespace
