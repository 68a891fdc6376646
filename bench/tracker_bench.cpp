// A tracker of a 1024 x 8192 picture (eight 1024 x 1024 tiles, stored at quality 100) with
// twenty items, 1024 x 768 in a playing scene: one round hides it (its pictures given up) and
// shows it again (the pictures decoded from the kept data block, the content drawn) — what a
// learner waits for when a page of exercises turns back to a tracker. The peer decodes the
// same picture from memory with QImage (one PNG of the whole picture, as a viewer would keep
// it). Both run warm: the bytes each decodes stay in memory between rounds.

#include "exercises/tracker.h"
#include "scene/core/scene.h"
#include "scene/interactive/tracker_object.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace lumora;

constexpr int kPictureW = 1024, kPictureH = 8192;

QImage MakePicture()
{
    QImage image(kPictureW, kPictureH, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kPictureH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPictureW; ++x)
            line[x] = y % 40 == 0 ? qRgb(120, 120, 120) : qRgb(x * 255 / kPictureW, (y / 32) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

QByteArray MakeBlock(const QImage& picture)
{
    exercises::TTrackerModel model(QRectF(0, 0, kPictureW, 768));
    model.SetImage(picture);
    for (int i = 0; i < 20; ++i)
        model.AddItem(QRect(40, 40 + i * 400, 300, 60), QStringLiteral("word %1").arg(i + 1));
    return model.GetDataBuffer(100);
}

struct TOurs {
    TOurs()
    {
        scene.SetDesigning(false);
        scene.SetPlaying(true);
        auto object = std::make_unique<scene::TDGObjTracker>();
        object->FWidth = kPictureW;
        object->FHeight = 768;
        object->SetParentScene(&scene);
        object->UpdateLocalRect();
        tracker = object.get();
        scene.AddObject(std::move(object));
        tracker->SizeChanged();
        if (!tracker->SetDataBuffer(MakeBlock(MakePicture()))) {
            std::fprintf(stderr, "the tracker refused its block\n");
            std::exit(1);
        }
        tracker->BeforePlay();
    }
    void Round()
    {
        tracker->SetEnabled(false);
        tracker->SetEnabled(true);
    }
    scene::TDGScene scene;
    scene::TDGObjTracker* tracker = nullptr;
};

// The comparison means something only when the hidden tracker really gives its pictures up
// and gets the whole picture back.
void CheckOurs()
{
    TOurs ours;
    ours.tracker->SetEnabled(false);
    const bool released = ours.tracker->ImagesReleased() && !ours.tracker->Tracker()->HasPicture();
    ours.tracker->SetEnabled(true);
    if (!released || !ours.tracker->Tracker()->HasPicture() || ours.tracker->DataWidth() != kPictureW ||
        ours.tracker->DataHeight() != kPictureH) {
        std::fprintf(stderr, "the tracker did not give up and get back its picture\n");
        std::exit(1);
    }
}

void BM_TrackerHideShow(benchmark::State& state)
{
    static const bool checked = (CheckOurs(), true);
    (void)checked;
    TOurs ours;
    for (auto _ : state) {
        ours.Round();
        benchmark::DoNotOptimize(ours.tracker->Tracker()->HasPicture());
    }
}
BENCHMARK(BM_TrackerHideShow)->Unit(benchmark::kMillisecond);

void BM_QImageDecodePicture(benchmark::State& state)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        MakePicture().save(&buffer, "PNG");
    }
    for (auto _ : state) {
        QImage image;
        image.loadFromData(png, "PNG");
        if (image.width() != kPictureW || image.height() != kPictureH)
            state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QImageDecodePicture)->Unit(benchmark::kMillisecond);

} // namespace
