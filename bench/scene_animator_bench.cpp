// One frame of a scene's value animators: 60 objects with 4 animators each (position, opacity
// and scale, each with its own easing curve, looping), every value set on a plain target,
// beside a QParallelAnimationGroup of 240 QVariantAnimations with the same curves advanced to
// the same time, whose animations write their values the fast way (updateCurrentValue, no
// signal), and beside the floor of QEasingCurve computing the same 240 values. All run warm: the animators are made once and keep running from round to round.

#include "scene/core/property_names.h"
#include "scene/core/value_animator.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace lumora::scene;

constexpr int kObjects = 60;
constexpr int kTicks = 60;          // one run, in frames
constexpr int kFrameMs = 30;        // the player's frame
struct TCurve {
    int code;
    TInterpolationType curve;
    TAnimationType type;
    QEasingCurve::Type qt;
    float start, stop;
};
const std::array<TCurve, 4> kCurves = {{
    {pcXPos, TInterpolationType::Cubic, TAnimationType::InOut, QEasingCurve::InOutCubic, 10, 600},
    {pcYPos, TInterpolationType::Bounce, TAnimationType::Out, QEasingCurve::OutBounce, 20, 400},
    {pcOpacity, TInterpolationType::Linear, TAnimationType::In, QEasingCurve::Linear, 0, 1},
    {pcScaleX, TInterpolationType::Back, TAnimationType::In, QEasingCurve::InBack, 1, 2},
}};

// The plain object the values land on.
struct TValues {
    float x = 0, y = 0, opacity = 0, scaleX = 0;
};

struct TBenchObject final : TAnimationTarget {
    TValues values;
    std::optional<double> NumberValue(int) const override { return 0.0; }
    void SetNumberValue(int code, double value) override
    {
        switch (code) {
        case pcXPos: values.x = float(value); break;
        case pcYPos: values.y = float(value); break;
        case pcOpacity: values.opacity = float(value); break;
        case pcScaleX: values.scaleX = float(value); break;
        default: break;
        }
    }
    QPointF ViewOffset() const override { return {}; }
    bool InPlayingScene() const override { return true; }
};

struct TBenchScene {
    std::vector<std::unique_ptr<TBenchObject>> objects;
    std::vector<std::unique_ptr<TAnimatorList>> animators;
    TBenchScene()
    {
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(std::make_unique<TBenchObject>());
            animators.push_back(std::make_unique<TAnimatorList>());
            for (const TCurve& c : kCurves) {
                auto a = std::make_unique<TDGAnimator>(objects.back().get());
                a->SetPropertyName(PropertyName(c.code));
                a->SetActive(true);
                TAnimationModel& m = a->Model();
                m.SetDuration(kTicks);
                m.SetLoop(true);
                m.SetInterpolation(int(c.curve));
                m.SetAnimationType(int(c.type));
                m.SetStartValue(c.start);
                m.SetStopValue(c.stop + float(i));
                animators.back()->Add(std::move(a));
            }
            animators.back()->BeforePlay();
        }
    }
};

void BM_SceneAnimatorsFrame(benchmark::State& state)
{
    static TBenchScene scene;
    for (auto _ : state) {
        for (auto& list : scene.animators)
            list->Action();
        benchmark::DoNotOptimize(scene.objects.front()->values);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * int(kCurves.size()));
}
BENCHMARK(BM_SceneAnimatorsFrame);

// A value animation whose values land on the same plain target, without a signal.
class TValueAnimation final : public QVariantAnimation {
public:
    TValueAnimation(float& target, QObject* parent)
        : QVariantAnimation(parent), FTarget(target)
    {
    }

protected:
    void updateCurrentValue(const QVariant& value) override { FTarget = value.toFloat(); }

private:
    float& FTarget;
};

struct TQtScene {
    std::vector<TValues> values = std::vector<TValues>(kObjects);
    QParallelAnimationGroup group;
    int time = 0;
    TQtScene()
    {
        for (int i = 0; i < kObjects; ++i) {
            float* fields[] = {&values[size_t(i)].x, &values[size_t(i)].y, &values[size_t(i)].opacity,
                               &values[size_t(i)].scaleX};
            for (std::size_t k = 0; k < kCurves.size(); ++k) {
                const TCurve& c = kCurves[k];
                auto* a = new TValueAnimation(*fields[k], &group);
                a->setStartValue(c.start);
                a->setEndValue(c.stop + float(i));
                a->setDuration(kTicks * kFrameMs);
                a->setEasingCurve(c.qt);
                a->setLoopCount(-1);
                group.addAnimation(a);
            }
        }
    }
};

void BM_QtAnimationGroupFrame(benchmark::State& state)
{
    static TQtScene scene;
    for (auto _ : state) {
        scene.time = (scene.time + kFrameMs) % (kTicks * kFrameMs);
        scene.group.setCurrentTime(scene.time);
        benchmark::DoNotOptimize(scene.values.front());
    }
    state.SetItemsProcessed(state.iterations() * kObjects * int(kCurves.size()));
}
BENCHMARK(BM_QtAnimationGroupFrame);

// The floor: only the 240 eased values, by QEasingCurve, written to the same plain target.
void BM_QEasingCurveValues(benchmark::State& state)
{
    static std::vector<TValues> values(kObjects);
    static const std::array<QEasingCurve, 4> curves = {QEasingCurve(kCurves[0].qt), QEasingCurve(kCurves[1].qt),
                                                       QEasingCurve(kCurves[2].qt), QEasingCurve(kCurves[3].qt)};
    static int tick = 0;
    for (auto _ : state) {
        tick = (tick + 1) % kTicks;
        const double progress = double(tick) / kTicks;
        for (int i = 0; i < kObjects; ++i) {
            TValues& v = values[size_t(i)];
            float* fields[] = {&v.x, &v.y, &v.opacity, &v.scaleX};
            for (std::size_t k = 0; k < kCurves.size(); ++k) {
                const TCurve& c = kCurves[k];
                *fields[k] = c.start + (c.stop + float(i) - c.start) * float(curves[k].valueForProgress(progress));
            }
        }
        benchmark::DoNotOptimize(values.front());
    }
    state.SetItemsProcessed(state.iterations() * kObjects * int(kCurves.size()));
}
BENCHMARK(BM_QEasingCurveValues);

} // namespace
