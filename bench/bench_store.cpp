// The level-end frame's settings writes: ten coins added one at a time on a real SQLite file.
// - TenWritesEachCommitted: every write its own durable transaction, as a frame did before writes were batched;
// - TenWritesInOneFrame: the same writes from a component's frame step, committed once at the frame's end;
// - TenWritesInOneFrameUnderAHeldLock: that frame while another process holds the write lock: the writes are kept in
//   memory and the commit is tried again later, so the frame must cost about what a free one does (a frame used to
//   wait out the two-second busy timeout here).
// Both run in one binary so that the disk's mood of the moment affects them alike: compare them as a ratio.

#include "engine/scene/World.h"
#include "engine/store/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

void TenWritesInOneFrameUnderAHeldLock(benchmark::State& state) {
    TempStore temp;
    if (!temp.store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    engine::World world(engine::WorldOptions{.store = temp.store});
    world.CreateNode("wallet").AddComponent<CoinWriter>();
    world.Step(1.0f / 60.0f);
    sqlite3* other = nullptr;
    if (sqlite3_open(temp.store->Path().c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(other);
        state.SkipWithError("cannot hold the lock");
        return;
    }
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kCoins);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(TenWritesInOneFrameUnderAHeldLock)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
