// The gameplay scene headless: one engine frame of 1/60 s per iteration, with the
// player's vehicle driven (throttle held, steering swept) so that physics, triggers,
// the level scripts and the HUD all work. Reported as simulated frames per second of
// one core; the goal is 20,000.
//
// The scene is the shipped assets/scenes/GamePlay.json when it exists (every level's
// environment), else the test copy; FURROW_FRAME_SCENE names another file. The level
// index (the argument, 0..29) is set before the scene loads.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/ProgramTypes.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {

fs::path sceneFile() {
    if (const char* named = std::getenv("FURROW_FRAME_SCENE"); named && *named) return named;
    const fs::path shipped = FURROW_SOURCE_DIR "/assets/scenes/GamePlay.json";
    if (fs::exists(shipped)) return shipped;
    return FURROW_SOURCE_DIR "/tests/game/core/data/GamePlay.json";
}

void BM_GamePlayFrame(benchmark::State& state) {
    furrow::log::setEchoToStderr(false);
    furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
    const fs::path scene = sceneFile();
    const fs::path data = fs::temp_directory_path() / "furrow-bench-frame";
    fs::remove_all(data);
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = data}};
    game::GameState::get().levels = int(state.range(0));
    if (!engine.loadSceneFileNow(scene, "GamePlay", 5)) {
        state.SkipWithError(("cannot load " + scene.string()).c_str());
        return;
    }
    engine.input().setAxis("Vertical", 1.0f);
    engine.runFrames(120);  // banners, fades and the first fixed steps settle
    long long frame = 0;
    for (auto _ : state) {
        engine.input().setAxis("Horizontal", std::sin(float(frame++) * 0.01f));
        engine.frame(1.0 / 60.0);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["roots"] = double(engine.scene().roots().size());
    state.SetLabel(scene.filename().string());
    fs::remove_all(data);
}
// Every level of the campaign: the slowest is the figure.
BENCHMARK(BM_GamePlayFrame)->DenseRange(0, 29)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The open farm from a cold start: a new engine (fresh data folder, empty asset cache),
// the scene loaded and its first frame run, per iteration. The goal is 0.3 s.
void BM_FreeFarmLoad(benchmark::State& state) {
    furrow::log::setEchoToStderr(false);
    furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
    const fs::path scene = FURROW_SOURCE_DIR "/assets/scenes/FreeFarm.json";
    const fs::path data = fs::temp_directory_path() / "furrow-bench-freefarm";
    for (auto _ : state) {
        fs::remove_all(data);
        furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = data}};
        if (!engine.loadSceneFileNow(scene, "FreeFarm", 6)) {
            state.SkipWithError(("cannot load " + scene.string()).c_str());
            return;
        }
        engine.frame(1.0 / 60.0);
    }
    fs::remove_all(data);
}
BENCHMARK(BM_FreeFarmLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of the open farm with the tractor driven, as BM_GamePlayFrame.
void BM_FreeFarmFrame(benchmark::State& state) {
    furrow::log::setEchoToStderr(false);
    furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
    const fs::path data = fs::temp_directory_path() / "furrow-bench-freefarm-frame";
    fs::remove_all(data);
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = data}};
    if (!engine.loadSceneFileNow(FURROW_SOURCE_DIR "/assets/scenes/FreeFarm.json", "FreeFarm", 6)) {
        state.SkipWithError("cannot load FreeFarm.json");
        return;
    }
    engine.input().setAxis("Vertical", 1.0f);
    engine.runFrames(120);
    long long frame = 0;
    for (auto _ : state) {
        engine.input().setAxis("Horizontal", std::sin(float(frame++) * 0.01f));
        engine.frame(1.0 / 60.0);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    fs::remove_all(data);
}
BENCHMARK(BM_FreeFarmFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace
