// One tick of a playing scene whose emitter (Interval 1, Maximum 50, LifeTime 1) gives birth
// every tick: the particle of two ticks before is freed (its deletion queued a tick before), and a new copy of the named source
// (a 40 x 30 picture with five macros and its property text) is made through the scene's copy
// operation, named, placed at random and listed; beside plain C++ value copies of the same
// record (name, the five macro texts, the property fields) into a list, named and placed at
// the same random place, the copy of the tick before dropped. Both sides run warm.

#include "base/draw/dib_context.h"
#include "scene/core/scene.h"
#include "scene/effects/effect_kinds.h"
#include "scene/effects/particle_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/script/interpreter.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kMacroCodes[] = {ecClick, ecMouseDown, ecMouseUp, ecAction, ecDraw};

QString MacroText(int code) { return QStringLiteral("Set(Tag, Tag + %1)\nIf(X > 600, Delete(Self))").arg(code); }

void FillSource(TDGObjDraw& source)
{
    source.FName = QStringLiteral("Star");
    source.FWidth = 40;
    source.FHeight = 30;
    source.FTrans = 80;
    source.FTag = 7;
    for (int code : kMacroCodes) {
        auto macro = std::make_unique<TMacroList>(MacroText(code));
        source.SetMacro(code, macro);
    }
}

struct TScene {
    TDGScene scene;
    base::TDGDibContext context{64, 64};
    TDGObjParticle* emitter = nullptr;

    TScene()
    {
        RegisterSceneObjectKinds();
        RegisterSceneEffectKinds();
        auto source = std::make_unique<TDGObjDraw>();
        FillSource(*source);
        source->FEnabled = false;
        scene.AddObject(std::move(source));
        auto made = std::make_unique<TDGObjParticle>();
        emitter = made.get();
        emitter->FName = QStringLiteral("E");
        emitter->FObjNames = {QStringLiteral("Star")};
        emitter->FInterval = 1;
        emitter->FMax = 50;
        emitter->FLifeTime = 1;
        emitter->FFade = false;
        scene.AddObject(std::move(made));
        scene.BeforePlay();
        scene.SetPlaying(true);
        emitter->FCount = 1;
    }
};

void BM_ParticleBirth(benchmark::State& state)
{
    SeedScriptRandom(1);
    TScene s;
    for (int i = 0; i < 4; ++i)
        s.scene.DoAction(&s.context);
    // The one born this tick and the one of the tick before, whose deletion is queued.
    if (s.emitter->Particles().size() != 2) {
        std::fprintf(stderr, "the emitter holds %zu particles, not 2\n", s.emitter->Particles().size());
        std::exit(1);
    }
    for (auto _ : state) {
        s.scene.DoAction(&s.context);
        benchmark::DoNotOptimize(s.scene.ObjectCount());
    }
}

// The fields a copy of the source carries, as plain values.
struct TPlainRecord {
    QString name;
    float x = 0, y = 0;
    int width = 0, height = 0;
    int opacity = 100;
    int tag = 0;
    int life = 0;
    bool enabled = true, active = true;
    QStringList macros;
    QString props;
};

void BM_PlainRecordCopy(benchmark::State& state)
{
    SeedScriptRandom(1);
    TDGObjDraw source;
    FillSource(source);
    TPlainRecord record;
    record.name = source.FName;
    record.width = source.FWidth;
    record.height = source.FHeight;
    record.opacity = source.FTrans;
    record.tag = source.FTag;
    for (int code : kMacroCodes)
        record.macros.push_back(MacroText(code));
    record.props = source.GetPropsText();
    std::deque<TPlainRecord> live;
    const QRectF region(QPointF(0, 0), QPointF(640, 400));
    for (auto _ : state) {
        if (!live.empty())
            live.pop_front();
        TPlainRecord& copy = live.emplace_back(record);
        copy.name = record.name + QStringLiteral("_particle");
        copy.x = float(region.left() + ScriptRandom() * region.width());
        copy.y = float(region.top() + ScriptRandom() * region.height());
        copy.life = 1;
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace

BENCHMARK(BM_ParticleBirth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRecordCopy)->Unit(benchmark::kMicrosecond);
