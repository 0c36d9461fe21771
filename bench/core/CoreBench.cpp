// Frame-loop costs of the engine core: ticking, messages, routines, scene loading,
// settings reads and writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/SettingsStore.h"

using namespace furrow;

namespace {
// The update is empty, so a frame over many of these measures the engine's own dispatch rather
// than any work in the behaviour. The message and scene-loading benchmarks reuse it.
class Empty : public Behaviour {
public:
    static constexpr const char* kTypeName = "BenchEmpty";
    // Both strings are looked up by name elsewhere: "n" in the scene file's "fields" and "Poke" in
    // sendMessage. Renaming one here means renaming it there.
    static void bind(Binder<Empty>& b) { b.field("n", &Empty::n).method("Poke", &Empty::Poke); }
    int n = 0;
    void update() override {}
    void Poke(int v) { n += v; }
};

class Waiter : public Behaviour {
public:
    static constexpr const char* kTypeName = "BenchWaiter";
    static void bind(Binder<Waiter>&) {}
    // Never finishes: each resume runs once round the loop and suspends again, so the number of
    // waiting routines stays constant however many iterations are timed.
    Routine Loop() {
        for (;;) co_await wait::NextFrame{};
    }
};

// The process id keeps benchmark processes running at the same time apart. Within one process the
// same name gives the same folder, and an existing folder is not an error.
std::filesystem::path tempDir(const char* name) {
    auto p = std::filesystem::temp_directory_path() / (std::string("furrow-bench-") + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
}

// Assets and data share one folder, since both calls pass the same name. BM_LoadScene20kObjects
// relies on assetsDir being writable to put its scene there.
EngineOptions options(const char* name) {
    log::setEchoToStderr(false);
    log::setMinimumLevel(log::Level::Warning);
    return EngineOptions{.assetsDir = tempDir(name), .dataDir = tempDir(name)};
}
}  // namespace

// 10,000 active behaviours with an empty update: one frame.
static void BM_FrameWith10kBehaviours(benchmark::State& state) {
    Engine engine(options("frame"));
    for (int i = 0; i < 10000; ++i) engine.scene().createObject("o")->addComponent<Empty>();
    // Runs the first frames, with their one-time start work, before timing begins.
    engine.runFrames(2);
    for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWith10kBehaviours)->Unit(benchmark::kMicrosecond);

// A message by name to an object with 10 behaviours.
static void BM_MessageToTenBehaviours(benchmark::State& state) {
    Engine engine(options("message"));
    SceneObject* o = engine.scene().createObject("target");
    for (int i = 0; i < 10; ++i) o->addComponent<Empty>();
    // Built once outside the loop, so only the send is timed.
    Value arg(1);
    for (auto _ : state) benchmark::DoNotOptimize(engine.sendMessage(o, "Poke", arg));
}
BENCHMARK(BM_MessageToTenBehaviours);

// 1,000 routines waiting one frame each: the routine pass of one frame.
static void BM_Resume1000Routines(benchmark::State& state) {
    Engine engine(options("routines"));
    for (int i = 0; i < 1000; ++i) {
        auto* w = engine.scene().createObject("w")->addComponent<Waiter>();
        w->startRoutine(w->Loop());
    }
    Clock& clock = engine.clock();
    for (auto _ : state) {
        // Steps the clock and the routine pass by hand instead of calling engine.frame, which
        // keeps the rest of the frame out of the figure.
        clock.advance(1.0 / 60.0);
        engine.routines().resumeFrame(clock);
    }
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

// A scene file of 20,000 objects: parsed, built, brought to life and started.
static void BM_LoadScene20kObjects(benchmark::State& state) {
    auto opts = options("scene");
    std::filesystem::create_directories(opts.assetsDir / "scenes");
    {
        Json doc;
        Json objects = Json::array();
        // 200 groups of one parent and 99 children make 200 * 100 = 20,000 objects. Tile 42 of
        // group 7 sits at {42, 0, 7} with n = 42.
        for (int g = 0; g < 200; ++g) {
            Json group = {{"name", "g" + std::to_string(g)}, {"children", Json::array()}};
            for (int i = 0; i < 99; ++i)
                group["children"].push_back({{"name", "tile" + std::to_string(i)},
                                             {"position", {i, 0, g}},
                                             {"components", {{{"type", "BenchEmpty"}, {"fields", {{"n", i}}}}}}});
            objects.push_back(group);
        }
        doc["objects"] = objects;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine reads it.
        std::ofstream(opts.assetsDir / "scenes" / "Big.json") << doc.dump();
    }
    // The scene file names its components by type string, so "BenchEmpty" has to be registered
    // before the load.
    TypeRegistry::get().add<Empty>();
    Engine engine(opts);
    for (auto _ : state) {
        engine.loadSceneNow("Big");
        engine.frame(1.0 / 60.0);  // the start pass
    }
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
}
BENCHMARK(BM_LoadScene20kObjects)->Unit(benchmark::kMillisecond);

static void BM_SettingsRead(benchmark::State& state) {
    auto opts = options("store");
    SettingsStore store(opts.dataDir / "bench.db");
    // Stored first so that the timed read finds a value instead of falling back to the default 0.
    store.setInt("money", 700);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("money", 0));
}
BENCHMARK(BM_SettingsRead);

static void BM_SettingsCommittedWrite(benchmark::State& state) {
    auto opts = options("store-write");
    SettingsStore store(opts.dataDir / "bench.db");
    int i = 0;
    // The value changes each time, so no write repeats what is already stored. Each is made on its
    // own, outside any explicit transaction.
    for (auto _ : state) store.setInt("money", ++i);
}
BENCHMARK(BM_SettingsCommittedWrite)->Unit(benchmark::kMicrosecond);

// describeObject on a chain of objects as deep as the argument: the driver's "dump PATH deep".
void BM_DescribeDeepChain(benchmark::State& state) {
    log::setEchoToStderr(false);
    Engine engine(EngineOptions{.dataDir = tempDir("describe")});
    SceneObject* top = engine.scene().createObject("Top");
    SceneObject* o = top;
    // Each new object becomes the parent of the next, so an argument of 500 gives Top and 500
    // levels below it.
    for (int i = 0; i < state.range(0); ++i) o = engine.scene().createObject("Level" + std::to_string(i), o);
    for (auto _ : state) benchmark::DoNotOptimize(describeObject(*top, true));
}
// Two depths show how the cost grows: for four times the objects, linear work takes about 4 times
// as long and quadratic about 16.
BENCHMARK(BM_DescribeDeepChain)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

