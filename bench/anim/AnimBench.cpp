#include <benchmark/benchmark.h>

#include "platform/anim/StateAnimator.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleEffect.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace furrow;

// One iteration steps N animators one 60 Hz frame, each sliding a panel (a position
// track) in a looping 1-second state: the per-frame cost of a screen full of
// animated widgets.
void BM_StepSlidingPanels(benchmark::State& state) {
    log::setEchoToStderr(false);
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = "/tmp/furrow-bench-anim"}};
    AnimState slide;
    slide.name = "Slide";
    slide.loop = true;
    slide.tracks.push_back({"", "position", TrackInterpolation::Linear, {{0, {0, -2000, 0}, 3}, {0.5f, {0, 0, 0}, 3}, {1, {0, -2000, 0}, 3}}});
    AnimLayer layer;
    layer.states = {slide};
    std::vector<StateAnimator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = engine.scene().createObject("Panel")->addComponent<StateAnimator>();
        a->layers = {layer};
        a->rebuild();
        animators.push_back(a);
    }
    for (auto _ : state)
        for (auto* a : animators) a->step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepSlidingPanels)->Arg(100)->Arg(1000);

// One iteration simulates one 60 Hz frame of an effect kept at its particle cap.
void BM_SimulateFullEffect(benchmark::State& state) {
    log::setEchoToStderr(false);
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = "/tmp/furrow-bench-anim"}};
    auto* fx = engine.scene().createObject("Smoke")->addComponent<ParticleEffect>();
    fx->maxParticles = static_cast<int>(state.range(0));
    fx->lifetime = 2.0f;
    fx->emissionRate = fx->maxParticles;
    fx->gravity = 0.1f;
    fx->restart();
    for (int i = 0; i < 180; ++i) fx->simulate(1.0f / 60.0f);
    for (auto _ : state) fx->simulate(1.0f / 60.0f);
    state.counters["particles"] = fx->particleCount();
}
BENCHMARK(BM_SimulateFullEffect)->Arg(1000)->Arg(10000);

}  // namespace
