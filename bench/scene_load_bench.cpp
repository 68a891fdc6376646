// Loading a scene file: 300 picture objects (a plain kind that keeps its state in the object
// record: name, position, size, image id, a click macro and a few properties) and 100 images
// of 64 x 64 that load when used, written once by the scene's own writer. Ours is
// TDGScene::LoadFromFile (the header and tables read and checked, the images' contents passed
// over, the macros and every object record read, the objects made); the floor it is set
// beside is QFile::readAll of the same file, which the reader also does once. Both run warm:
// the file stays in the page cache, and the one scene is loaded again each round (a load
// frees the scene loaded before it, as in the player).

#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kObjects = 300;
constexpr int kImages = 100;
constexpr int kSide = 64;

void RegisterPlainPicture() { Kinds().add(1, BaseRecordKind(1)); }

std::shared_ptr<base::TDibObject> Picture(int seed)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((seed * 37) % 360, 200, 220));
    p.drawEllipse(QRectF(2 + seed % 8, 2, kSide - 12, kSide - 4));
    p.end();
    auto dib = std::make_shared<base::TDibObject>();
    dib->AssignBitmap(image);
    return dib;
}

// The file, written once by the scene's writer into a folder that lives for the program.
const QString& SceneFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        RegisterPlainPicture();
        TDGScene scene;
        scene.SetDibAttr(1280, 800);
        scene.SetViewTo(1024, 768);
        for (int i = 0; i < kImages; ++i) {
            scene.AddDib(Picture(i));
            scene.GetDibEntry(i)->LoadWhenUsed = true;
        }
        std::mt19937 random(20270102);
        std::uniform_int_distribution<int> x(0, 1200), y(0, 740);
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_unique<TDGObjBase>();
            object->FStyle = 1;
            object->FName = QStringLiteral("Word_%1").arg(i);
            object->FTextID = QStringLiteral("hello %1").arg(i);
            object->Fx = float(x(random));
            object->Fy = float(y(random));
            object->FWidth = object->FHeight = kSide;
            object->FID = std::int16_t(i % kImages);
            std::unique_ptr<TMacroList> click =
                std::make_unique<TMacroList>(QStringLiteral("PlaySound(\"word%1\")\r\nHide(Word_%1)").arg(i));
            object->SetMacro(ecClick, click);
            scene.AddObject(std::move(object));
        }
        const QString name = dir.filePath(QStringLiteral("Bench.scn"));
        if (!scene.SaveToFile(name)) {
            std::fprintf(stderr, "the bench scene could not be written\n");
            std::abort();
        }
        return name;
    }();
    return path;
}

void BM_SceneLoadFromFile(benchmark::State& state)
{
    static TDGScene scene;
    const QString& path = SceneFile();
    for (auto _ : state) {
        if (!scene.LoadFromFile(path) || scene.ObjectCount() != kObjects || scene.DibCount() != kImages)
            state.SkipWithError("the scene did not load whole");
        benchmark::DoNotOptimize(scene.GetObject(kObjects - 1));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneLoadFromFile);

// The share of the object base: the same 300 object records read from memory by the kind's
// reader alone (each record's image id and kind byte passed over), the objects made and freed.
void BM_ObjectRecordsOnly(benchmark::State& state)
{
    static TDGScene scene;
    static QByteArray records;
    if (records.isEmpty()) {
        QFile file(SceneFile());
        if (!file.open(QIODevice::ReadOnly) || !scene.LoadFromFile(SceneFile()))
            std::abort();
        records = file.readAll().mid(scene.ObjectPositionInFile());
    }
    for (auto _ : state) {
        base::ByteReader in(records);
        std::vector<std::unique_ptr<TDGObjBase>> objects;
        objects.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_unique<TDGObjBase>();
            if (!in.skip(3) || !object->Read(&scene, nullptr, in, int(kSceneVersion9)))
                state.SkipWithError("a record did not read");
            objects.push_back(std::move(object));
        }
        benchmark::DoNotOptimize(objects.back().get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectRecordsOnly);

void BM_QFileReadAll(benchmark::State& state)
{
    const QString& path = SceneFile();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the file did not open");
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QFileReadAll);

} // namespace
