// A character with gravity walking over a floor of 50 solid pictures among 20 collidable
// objects that bounce every frame: one frame is the bouncers' moves and the character's step
// (solid rectangles collected, the move resolved, the collision test). The floor does the
// same rectangle tests through QRectF::intersects: the box against every rectangle, and every
// bouncer against the box.
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/objects/character_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/support/character_fixture.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

using namespace lumora::scene;

// A collidable object of a kind that is not solid.
class TBouncer : public TDGObjBase {
public:
    TBouncer() { FStyle = 30; }
    float Vx = 3;
};

struct Stage {
    QTemporaryDir folder;
    TDGScene scene;
    TDGObjCharacter* figure = nullptr;
    std::vector<TBouncer*> bouncers;

    Stage()
    {
        RegisterSceneObjectKinds();
        QFile file(QDir(folder.path()).filePath("walker.chr"));
        file.open(QIODevice::WriteOnly);
        file.write(test::CharacterFile(kCharFileVersion1,
                                       {{"RestPose", 2, false, "", "", {{1, 2, 0, qRgb(90, 90, 90)}}, 0}}));
        file.close();
        ScriptPathRoots roots;
        roots.SceneFolder = folder.path();
        scene.SetPathRoots(roots);
        scene.ScenePath = folder.path() + QLatin1Char('/');
        for (int i = 0; i < 50; ++i) {
            auto p = std::make_unique<TDGObjDraw>();
            p->Fx = float(i * 20);
            p->Fy = float(200 + (i % 5) * 4);
            p->FWidth = 20;
            p->FHeight = 10;
            p->FCollide = true;
            scene.AddObject(std::move(p));
        }
        for (int i = 0; i < 20; ++i) {
            auto b = std::make_unique<TBouncer>();
            b->Fx = float(i * 50);
            b->Fy = 100;
            b->FWidth = b->FHeight = 12;
            b->FCollide = true;
            b->UpdateLocalRect();
            bouncers.push_back(b.get());
            scene.AddObject(std::move(b));
        }
        auto c = std::make_unique<TDGObjCharacter>();
        c->SetParentScene(&scene);
        c->FPath = QStringLiteral("walker.chr");
        c->LoadCharacter();
        c->FCollide = true;
        c->FGravity = 4;
        c->BeforePlay();
        figure = c.get();
        scene.AddObject(std::move(c));
    }

    void Bounce()
    {
        for (TBouncer* b : bouncers) {
            if (b->Fx < 0 || b->Fx > 1000)
                b->Vx = -b->Vx;
            b->Fx += b->Vx;
            b->UpdateLocalRect();
        }
    }
};

void BM_CharacterFrame(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.Bounce();
        stage.figure->Action();
        if (stage.figure->Fx > 980)
            stage.figure->Fx = 0;
        benchmark::DoNotOptimize(stage.figure->Fy);
    }
}
BENCHMARK(BM_CharacterFrame);

void BM_QRectFIntersects(benchmark::State& state)
{
    Stage stage;
    std::vector<QRectF> solids = stage.figure->CollectSolidRects();
    QRectF box(0, 190, 8, 8);
    for (auto _ : state) {
        stage.Bounce();
        int hits = 0;
        box.translate(2, 4);
        for (const QRectF& r : solids)
            hits += box.intersects(r);
        for (const TBouncer* b : stage.bouncers)
            hits += box.intersects(b->FLocalRect);
        if (box.x() > 980)
            box.moveTo(0, 190);
        if (hits)
            box.translate(0, -4);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_QRectFIntersects);

} // namespace
