#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

using furrow::SettingsStore;
namespace fs = std::filesystem;

namespace {

// A store in a fresh temporary folder, removed afterwards; 200 keys like a played save.
struct BenchStore {
    BenchStore() {
        furrow::log::setEchoToStderr(false);
        std::string tmpl = (fs::temp_directory_path() / "furrow-store-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        store.emplace(dir / SettingsStore::kFileName);
        store->transaction([&] {
            for (int i = 0; i < 200; ++i) store->setInt("level" + std::to_string(i) + ".stars", i % 4);
        });
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::optional<SettingsStore> store;
};

void ReadFromMemory(benchmark::State& state) {
    BenchStore b;
    int sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += b.store->getInt("level117.stars"));
}
BENCHMARK(ReadFromMemory);

void CommittedIntWrite(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) b.store->setInt("coins", ++i);
}
BENCHMARK(CommittedIntWrite);

// One transaction of 100 writes per iteration; the per-write cost is the items rate.
void WriteInTransactionOf100(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) {
        b.store->transaction([&] {
            for (int k = 0; k < 100; ++k) b.store->setInt("level" + std::to_string(k) + ".stars", ++i);
        });
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(WriteInTransactionOf100);

// A flush always has one fresh write to push to stable storage, as after a race.
void WriteThenFlush(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) {
        b.store->setInt("coins", ++i);
        b.store->flush();
    }
}
BENCHMARK(WriteThenFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
