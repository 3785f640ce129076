// Advancing N running float tweens with out-quad easing, each writing its value to its own target: the tween engine
// side by side with libtweeny (benchmark-only dependency). Per-tween cost is the time per iteration divided by N
// (the ns_per_tween counter); allocs_per_step counts heap allocations inside the timed loop.

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint> // Before tweeny: GCC 12 does not pull it in for it.
#include <vector>

/// Heap allocations so far (AllocationCounter.cpp replaces the global operator new).
extern std::int64_t allocations;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr std::int32_t kFrameMilliseconds = 16;
/// Long enough that no tween finishes while the benchmark runs.
constexpr float kDurationSeconds = 1.0e6f;

void Report(benchmark::State& state, std::int64_t count, std::int64_t allocationsBefore) {
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(state.iterations());
}

void EngineFloatTweens(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    engine::World world;
    auto& tweens = world.GetSystem<engine::TweenEngine>();
    std::vector<float> targets(count, 0.0f);
    for (float& t : targets) {
        float* p = &t;
        tweens.To([p] { return *p; }, [p](float v) { *p = v; }, 1.0f, kDurationSeconds).SetEase(engine::Ease::OutQuad);
    }
    tweens.Advance(kFrameSeconds, kFrameSeconds); // Starts them (reads the start values) outside the measurement.
    const std::int64_t before = allocations;
    for (auto _ : state) {
        tweens.Advance(kFrameSeconds, kFrameSeconds);
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), before);
}
BENCHMARK(EngineFloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TweenyFloatTweensBare(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::quadraticOut));
    const std::int64_t before = allocations;
    for (auto _ : state) {
        for (auto& t : tweens)
            benchmark::DoNotOptimize(t.step(kFrameMilliseconds));
    }
    Report(state, static_cast<std::int64_t>(count), before);
}
BENCHMARK(TweenyFloatTweensBare)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TweenyFloatTweensWritingTarget(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> targets(count, 0.0f);
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::quadraticOut));
    const std::int64_t before = allocations;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            targets[i] = tweens[i].step(kFrameMilliseconds);
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), before);
}
BENCHMARK(TweenyFloatTweensWritingTarget)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TweenyFloatTweensStepCallback(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> targets(count, 0.0f);
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* p = &targets[i];
        tweens.push_back(
            tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::quadraticOut).onStep([p](float v) {
                *p = v;
                return false;
            }));
    }
    const std::int64_t before = allocations;
    for (auto _ : state) {
        for (auto& t : tweens)
            t.step(kFrameMilliseconds);
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), before);
}
BENCHMARK(TweenyFloatTweensStepCallback)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// For scale: node position tweens (a world-to-local write each), as the game runs them.
void EngineNodeMoves(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < count; ++i)
        engine::tween::LocalMove(world.CreateNode("n"), {1.0f, 2.0f, 3.0f}, kDurationSeconds);
    auto& tweens = world.GetSystem<engine::TweenEngine>();
    tweens.Advance(kFrameSeconds, kFrameSeconds);
    const std::int64_t before = allocations;
    for (auto _ : state)
        tweens.Advance(kFrameSeconds, kFrameSeconds);
    Report(state, count, before);
}
BENCHMARK(EngineNodeMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
