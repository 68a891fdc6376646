// A complex exercise object of 800 x 600 holding a page of gap-filling sentences (its picture
// and three typed answer fields, one answered), turned by 15 degrees about its middle and
// skewed horizontally by 10 degrees, drawn into a 1280 x 1024 scene drawing context
// (BeginScene, Draw, EndScene); beside the same 800 x 600 content picture drawn into an image
// of the same size and format through one QPainter with smooth sampling and antialiased
// edges (as the drawing context paints), under the same QTransform (shear, turn, place).
// Both draw the same pixels (checked before timing) and run warm: the object's content image
// is made once, as it is in play between the model's refreshes, and the peer draws that image.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "exercises/complex_model.h"
#include "scene/core/scene.h"
#include "scene/interactive/exercise_complex.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace lumora;

constexpr int kObjectW = 800, kObjectH = 600;
constexpr int kViewW = 1280, kViewH = 1024;
constexpr float kX = 200, kY = 180, kAngle = 15, kSkew = 10;

QImage PagePicture()
{
    QImage page(kObjectW, kObjectH, QImage::Format_ARGB32);
    page.fill(QColor(0xFB, 0xF7, 0xEC));
    QPainter p(&page);
    p.setPen(QColor(0x20, 0x30, 0x40));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(22);
    p.setFont(font);
    p.drawText(30, 50, QStringLiteral("Fill in the gaps with the right form of the verb."));
    p.drawText(30, 140, QStringLiteral("1. She"));
    p.drawText(300, 140, QStringLiteral("(go) to school every day."));
    p.drawText(30, 240, QStringLiteral("2. They"));
    p.drawText(300, 240, QStringLiteral("(play) football on Sundays."));
    p.drawText(30, 340, QStringLiteral("3. He"));
    p.drawText(300, 340, QStringLiteral("(not like) coffee."));
    return page;
}

QByteArray PageBlock()
{
    exercises::TExerComplexModel m(QRectF(0, 0, kObjectW, kObjectH));
    m.SetPicture(PagePicture());
    m.AddItem(QRect(120, 112, 170, 36), QStringLiteral("goes"), exercises::TExerComplexItemType::diEdit, 0);
    m.AddItem(QRect(120, 212, 170, 36), QStringLiteral("play"), exercises::TExerComplexItemType::diEdit, 0);
    m.AddItem(QRect(120, 312, 170, 36), QStringLiteral("doesn't like\\does not like"),
              exercises::TExerComplexItemType::diEdit, 0);
    return m.GetDataBuffer();
}

struct TOurs {
    TOurs()
        : context(kViewW, kViewH)
    {
        auto made = std::make_unique<scene::TDGObjComplex>();
        object = made.get();
        object->SetParentScene(&scene);
        object->Fx = kX;
        object->Fy = kY;
        object->SetSize(kObjectW, kObjectH);
        if (!object->SetDataBuffer(PageBlock())) {
            std::fprintf(stderr, "the exercise block was refused\n");
            std::exit(1);
        }
        object->GetItem(0)->frEditor->SetText(QStringLiteral("goes"));
        object->SetAngle(kAngle);
        object->SetSkew(true);
        object->SetSkewDistance(kSkew);
        scene.AddObject(std::move(made));
        scene.BeforePlay();
        scene.SetPlaying(true);
        object->RefreshContent();
    }
    void Frame()
    {
        context.BeginScene();
        object->Draw(context);
        context.EndScene();
    }
    scene::TDGScene scene;
    scene::TDGObjComplex* object = nullptr;
    base::TDGDibContext context;
};

struct TPeer {
    explicit TPeer(const QImage& content)
        : picture(content), image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::transparent);
        const double cx = kObjectW / 2.0, cy = kObjectH / 2.0;
        const double t = std::tan(kSkew * M_PI / 180.0);
        // The horizontal shear about the middle row, then the turn about the middle.
        const QTransform shear(1, 0, t, 1, -t * cy, 0);
        matrix = shear * QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(kAngle)
                 * QTransform::fromTranslate(kX + cx, kY + cy);
    }
    void Frame()
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(matrix);
        painter.drawImage(QRectF(0, 0, kObjectW, kObjectH), picture, QRectF(0, 0, kObjectW, kObjectH));
    }
    QImage picture;
    QImage image;
    QTransform matrix;
};

const QImage& Content(const TOurs& ours) { return ours.object->ContentDib()->Image(); }

// Both sides must draw the same turned and skewed page for the comparison to mean anything.
void CheckSamePixels()
{
    TOurs ours;
    TPeer peer(Content(ours));
    ours.context.Bitmap()->fill(Qt::transparent);
    ours.Frame();
    peer.Frame();
    const QImage& a = *ours.context.Bitmap();
    const QImage b = peer.image.convertToFormat(a.format());
    int differing = 0, drawn = 0;
    for (int y = 0; y < kViewH; y += 7)
        for (int x = 0; x < kViewW; x += 7) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            drawn += qAlpha(p) != 0;
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                ++differing;
        }
    if (differing > 0 || drawn == 0) {
        std::fprintf(stderr, "the two sides draw different pixels (%d samples, %d drawn)\n", differing, drawn);
        std::exit(1);
    }
}

void BM_ExerciseObjectDraw(benchmark::State& state)
{
    static const bool checked = (CheckSamePixels(), true);
    (void)checked;
    TOurs ours;
    for (auto _ : state) {
        ours.Frame();
        benchmark::DoNotOptimize(ours.context.Bitmap()->constBits());
    }
}
BENCHMARK(BM_ExerciseObjectDraw)->Unit(benchmark::kMillisecond);

void BM_QPainterShearTurnDraw(benchmark::State& state)
{
    TOurs source;
    TPeer peer(Content(source));
    for (auto _ : state) {
        peer.Frame();
        benchmark::DoNotOptimize(peer.image.constBits());
    }
}
BENCHMARK(BM_QPainterShearTurnDraw)->Unit(benchmark::kMillisecond);

} // namespace
