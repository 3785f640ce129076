// The level-end frame's settings writes: ten coins added one at a time on a real SQLite file.
// - TenWritesEachCommitted: every write its own durable transaction, as a frame did before writes were batched;
// - TenWritesInOneFrame: the same writes from a component's frame step, committed once at the frame's end.
// Both run in one binary so that the disk's mood of the moment affects them alike: compare them as a ratio.

#include "engine/scene/World.h"
#include "engine/store/SqliteStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kCoins = 10;

/// A fresh store in its own temporary folder, removed afterwards.
struct TempStore {
    TempStore() {
        folder = fs::temp_directory_path() / ("cargorun-bench-store-" + std::to_string(getpid()));
        fs::remove_all(folder);
        store = engine::SqliteStore::Open((folder / "settings.sqlite3").string(), nullptr);
    }
    ~TempStore() {
        store.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::shared_ptr<engine::SqliteStore> store;
};

void AddCoins(engine::KeyValueStore& store) {
    for (int i = 0; i < kCoins; ++i)
        store.SetInt("coins", store.GetInt("coins") + 1);
}

class CoinWriter final : public engine::Component {
public:
    void Update() override { AddCoins(GetWorld().GetStore()); }
};

void TenWritesEachCommitted(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (auto _ : state)
        AddCoins(*temp.store);
    state.SetItemsProcessed(state.iterations() * kCoins);
}
BENCHMARK(TenWritesEachCommitted)->Unit(benchmark::kMillisecond)->UseRealTime();

void TenWritesInOneFrame(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    engine::World world(engine::WorldOptions{.store = temp.store});
    world.CreateNode("wallet").AddComponent<CoinWriter>();
    world.Step(1.0f / 60.0f);
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kCoins);
}
BENCHMARK(TenWritesInOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
