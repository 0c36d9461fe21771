// A field of N x N static 1 m trigger tiles swept row by row by five vehicle
// triggers (3 x 1 x 2 m) at 10 m/s, with a fixed step of 1/60 s. Each tile counts
// its trigger enters and switches its collider off at the first, as crop tiles do.
//
// BM_FieldStep times one PhysicsWorld::step (contact search and event delivery)
// per iteration over a whole sweep and reports the mean, p99 and max step, and
// fails when a tile was not entered exactly once. BM_FieldCreate times building the
// tiles and reports the memory they take (resident set before and after).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

using namespace furrow;
using Timer = std::chrono::steady_clock;

namespace {

class TileCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "TileCounter";
    int enters = 0;
    BoxCollider* box = nullptr;
    void onTriggerEnter(Collider&) override {
        ++enters;
        box->setEnabled(false);
    }
};

double heapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int kVehicles = 5;
constexpr float kSpeed = 10.0f;        // m/s
constexpr float kStep = 1.0f / 60.0f;  // s

struct Field {
    int n;
    std::unique_ptr<Engine> engine;
    std::vector<TileCounter*> tiles;
    double createSeconds = 0;

    explicit Field(int size) : n(size) {
        log::setEchoToStderr(false);
        engine = std::make_unique<Engine>(EngineOptions{.assetsDir = "/nonexistent", .dataDir = "/tmp/furrow-bench-physics"});
        tiles.reserve(std::size_t(n) * n);
        auto t0 = Timer::now();
        Scene& scene = engine->scene();
        // Tiles hang under one field object, as a level's crop tiles do (and so the
        // scene tears down as one subtree).
        SceneObject* root = scene.createObject("Field");
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                SceneObject* o = scene.createObject("Tile", root);
                o->setLocalPosition({float(x), 0.0f, float(z)});
                auto* box = o->addComponent<BoxCollider>();
                box->isTrigger = true;
                auto* counter = o->addComponent<TileCounter>();
                counter->box = box;
                tiles.push_back(counter);
            }
        createSeconds = std::chrono::duration<double>(Timer::now() - t0).count();
    }
};

// Vehicle v drives strips v, v + 5, ... (a strip is three tile columns) along +Z.
struct Sweep {
    Field& field;
    std::vector<SceneObject*> vehicles;
    std::vector<int> strip;
    int strips;

    explicit Sweep(Field& f) : field(f), strips((f.n + 2) / 3) {
        for (int v = 0; v < kVehicles; ++v) {
            SceneObject* o = f.engine->scene().createObject("Vehicle");
            auto* body = o->addComponent<Body>();
            body->velocity = {0.0f, 0.0f, kSpeed};
            auto* box = o->addComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {3.0f, 1.0f, 2.0f};
            vehicles.push_back(o);
            strip.push_back(v);
            place(v);
        }
    }
    void place(int v) {
        if (strip[v] >= strips) {
            vehicles[v]->setActive(false);
            return;
        }
        vehicles[v]->setLocalPosition({3.0f * strip[v] + 1.0f, 0.0f, -2.0f});
    }
    // Between steps: vehicles past the far edge turn into their next strip.
    void turn() {
        for (int v = 0; v < kVehicles; ++v) {
            if (!vehicles[v]->activeSelf() || vehicles[v]->localPosition().z < field.n + 1.5f) continue;
            strip[v] += kVehicles;
            place(v);
        }
    }
    int stepsNeeded() const {
        int passes = (strips + kVehicles - 1) / kVehicles;
        return passes * int(std::ceil((field.n + 3.5f) / (kSpeed * kStep)) + 1);
    }
};

void BM_FieldStep(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    Sweep sweep(field);
    PhysicsWorld& world = PhysicsWorld::of(*field.engine);
    auto b0 = Timer::now();
    world.step(kStep);   // the level's first step builds the grid
    double buildMs = std::chrono::duration<double, std::milli>(Timer::now() - b0).count();

    std::vector<double> ns;
    ns.reserve(std::size_t(sweep.stepsNeeded()) + 16);
    for (auto _ : state) {
        sweep.turn();
        auto t0 = Timer::now();
        world.step(kStep);
        auto t1 = Timer::now();
        double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ns.push_back(d * 1e9);
    }
    std::size_t wrong = 0;
    for (auto* t : field.tiles) wrong += t->enters != 1;
    if (wrong) state.SkipWithError((std::to_string(wrong) + " tiles not entered exactly once").c_str());

    std::vector<double> sorted = ns;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double v : ns) mean += v;
    mean /= double(ns.size());
    state.counters["mean_us"] = mean / 1000.0;
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.99))] / 1000.0;
    state.counters["max_us"] = sorted.back() / 1000.0;
    state.counters["grid_build_ms"] = buildMs;
    state.counters["tiles"] = double(field.tiles.size());
    state.counters["wrong_tiles"] = double(wrong);
}

int sweepSteps(int n) {
    int strips = (n + 2) / 3;
    int passes = (strips + kVehicles - 1) / kVehicles;
    return passes * int(std::ceil((n + 3.5f) / (kSpeed * kStep)) + 1);
}

void BM_FieldCreate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double createMs = 0, rss = 0, heap = 0;
    for (auto _ : state) {
        double rss0 = residentMegabytes(), heap0 = heapMegabytes();
        auto field = std::make_unique<Field>(n);
        state.SetIterationTime(field->createSeconds);
        createMs = std::max(createMs, field->createSeconds * 1000.0);
        rss = std::max(rss, residentMegabytes() - rss0);   // the first run: later ones reuse freed pages
        heap = std::max(heap, heapMegabytes() - heap0);
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    state.counters["create_ms_worst"] = createMs;
    state.counters["rss_MB"] = rss;
    state.counters["heap_MB"] = heap;
    state.counters["tiles"] = double(n) * n;
}

}  // namespace

BENCHMARK(BM_FieldCreate)->Arg(224)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldStep)->Arg(32)->Iterations(sweepSteps(32))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldStep)->Arg(224)->Iterations(sweepSteps(224))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldStep)->Arg(448)->Iterations(sweepSteps(448))->UseManualTime()->Unit(benchmark::kMicrosecond);
