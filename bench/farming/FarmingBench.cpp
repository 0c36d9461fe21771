// A tractor with a plough sweeping a 100 x 100-tile field (1 m tiles, stage Plained),
// one engine frame (1/60 s) per iteration: input, starts, fixed steps with the trigger
// contacts, the farming trigger's checks, the tile changes (ground material, overlay
// removal, the field's count, the collider switched off) and the deferred
// destructions. The plough is a 3 x 0.6 x 0.6 m trigger driven at 12 m/s along
// serpentine rows 3 m apart, so it works about 3 tiles every 5 frames.
//
// Reported: the mean frame time, the tiles worked per frame and the heap allocations
// per frame, counted by the replaced global operator new below. The first full sweep
// is warm-up (lists grow to their working size); a finished field is reset between
// sweeps outside the timing and outside the count.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <benchmark/benchmark.h>

#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingTrigger.h"
#include "game/farming/Field_Manager.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

// Every replaced form allocates with malloc or aligned_alloc, both freed by free; the
// compiler cannot see that pairing across the replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace game;

constexpr int kSide = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 12.0f;          // m/s
constexpr float kRowSpacing = 3.0f;      // m, the plough's width

struct Farm {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "furrow-bench-farming";
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/game/farming/data", .dataDir = dataDir}};
    Field_Manager* field = nullptr;
    std::vector<Crop_Entity*> tiles;
    furrow::SceneObject* tractor = nullptr;
    float x = -2.0f;
    int row = 0;
    int direction = 1;

    Farm() {
        furrow::log::setEchoToStderr(false);
        furrow::log::setMinimumLevel(furrow::log::Level::Warning);
        auto& scene = engine.scene();
        Field_Properties::registerLoader(engine.assets());
        std::string error;
        auto looks = engine.assets().load<Field_Properties>("fields/crop_looks.json", error);
        if (!looks) throw std::runtime_error(error);

        furrow::SceneObject* f = scene.createObject("Field");
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                furrow::SceneObject* t = scene.createObject("Tile", f);
                t->setLocalPosition({float(x), 0, float(z)});
                auto* box = t->addComponent<furrow::BoxCollider>();
                box->isTrigger = true;
                box->size = {1, 0.2f, 1};
                t->addComponent<furrow::MeshRenderer>();
                tiles.push_back(t->addComponent<Crop_Entity>());
            }
        field = f->addComponent<Field_Manager>();
        field->cropStatus = CropStatus::Plained;
        field->OnStart = true;
        field->fieldProperties = looks;

        tractor = scene.createObject("Tractor");
        tractor->setTag("Tractor");
        tractor->addComponent<furrow::Body>()->isKinematic = true;
        tractor->addComponent<FarmingMachinery>()->_machineType = MachineType::Plowing_Machine;
        furrow::SceneObject* plough = scene.createObject("Plough", tractor);
        auto* box = plough->addComponent<furrow::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.6f, 0.6f, kRowSpacing - 0.2f};
        auto* trigger = plough->addComponent<FarmingTrigger>();
        furrow::SceneObject* dust = scene.createObject("Dust", plough);
        dust->setActive(false);
        trigger->particle = dust;
        place();
        engine.runFrames(2);
    }

    void place() { tractor->setPosition({x, 0, row * kRowSpacing + 1.0f}); }

    // Advances the tractor one frame's distance along the serpentine; false once the
    // last row is done.
    bool advance() {
        x += direction * kSpeed * kFrame;
        if (x > kSide + 1.0f || x < -2.0f) {
            direction = -direction;
            ++row;
            if (row * kRowSpacing > kSide) return false;
        }
        place();
        return true;
    }

    void reset() {
        for (Crop_Entity* t : tiles) {
            t->Interacted = false;
            t->setEnabled(true);
            t->object().getComponent<furrow::BoxCollider>()->setEnabled(true);
        }
        field->triggerCounter = 0;
        field->CurrentProgress = 0;
        x = -2.0f;
        row = 0;
        direction = 1;
        place();
        engine.runFrames(2);
    }

    void sweepOnce() {
        while (advance()) engine.frame(kFrame);
        reset();
    }
};

void BM_PloughSweep(benchmark::State& state) {
    Farm farm;
    farm.sweepOnce();   // warm-up
    // Proves the counter sees the engine's allocations: building the field makes many.
    state.counters["allocs_setup"] = benchmark::Counter(double(gAllocations.load()));
    std::uint64_t frames = 0, allocations = 0;
    float worked = 0;
    for (auto _ : state) {
        if (!farm.advance()) {
            state.PauseTiming();
            worked += farm.field->triggerCounter;
            farm.reset();
            state.ResumeTiming();
            continue;
        }
        const std::uint64_t before = gAllocations.load(std::memory_order_relaxed);
        farm.engine.frame(kFrame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    worked += farm.field->triggerCounter;
    state.counters["tiles_per_frame"] = benchmark::Counter(frames ? worked / float(frames) : 0);
    state.counters["allocs_per_frame"] = benchmark::Counter(frames ? double(allocations) / double(frames) : 0);
    state.counters["allocs_total"] = benchmark::Counter(double(allocations));
}
BENCHMARK(BM_PloughSweep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
