// Advancing N running float tweens with out-quad easing, each writing its value to its own target: the tween engine
// side by side with libtweeny (benchmark-only dependency). Per-tween cost is the time per iteration divided by N
// (the ns_per_tween counter); allocs_per_step counts heap allocations made by the measured calls.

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

/// `allocated`: heap allocations made by the measured calls (counted around them, not around the benchmark loop).
void Report(benchmark::State& state, std::int64_t count, std::int64_t allocated) {
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

/// Runs `f` and returns the heap allocations it made.
template <class F>
std::int64_t Counting(F&& f) {
    const std::int64_t before = allocations;
    f();
    return allocations - before;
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
    std::int64_t allocated = 0;
    for (auto _ : state) {
        allocated += Counting([&] { tweens.Advance(kFrameSeconds, kFrameSeconds); });
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), allocated);
}
BENCHMARK(EngineFloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// The reference tween: 0 to 1 with out-quad over a span no benchmark reaches, so every step does the full work.
tweeny::tween<float> TweenyFloat() {
    return tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::quadraticOut);
}

std::vector<tweeny::tween<float>> TweenyFloats(std::size_t count) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tweens.push_back(TweenyFloat());
    return tweens;
}

void TweenyFloatTweensBare(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens = TweenyFloats(count);
    std::int64_t allocated = 0;
    for (auto _ : state) {
        allocated += Counting([&] {
            for (auto& t : tweens)
                benchmark::DoNotOptimize(t.step(kFrameMilliseconds));
        });
    }
    Report(state, static_cast<std::int64_t>(count), allocated);
}
BENCHMARK(TweenyFloatTweensBare)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TweenyFloatTweensWritingTarget(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens = TweenyFloats(count);
    std::vector<float> targets(count, 0.0f);
    std::int64_t allocated = 0;
    for (auto _ : state) {
        allocated += Counting([&] {
            for (std::size_t i = 0; i < count; ++i)
                targets[i] = tweens[i].step(kFrameMilliseconds);
        });
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), allocated);
}
BENCHMARK(TweenyFloatTweensWritingTarget)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TweenyFloatTweensStepCallback(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> targets(count, 0.0f);
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* p = &targets[i];
        tweens.push_back(TweenyFloat().onStep([p](float v) {
            *p = v;
            return false;
        }));
    }
    std::int64_t allocated = 0;
    for (auto _ : state) {
        allocated += Counting([&] {
            for (auto& t : tweens)
                t.step(kFrameMilliseconds);
        });
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<std::int64_t>(count), allocated);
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
    std::int64_t allocated = 0;
    for (auto _ : state)
        allocated += Counting([&] { tweens.Advance(kFrameSeconds, kFrameSeconds); });
    Report(state, count, allocated);
}
BENCHMARK(EngineNodeMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Starting tweens once the pool has grown: one wait per iteration item, all killed and swept between iterations.
void EngineStartTweens(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::World world;
    auto& tweens = world.GetSystem<engine::TweenEngine>();
    std::vector<int> scratch(static_cast<std::size_t>(count), 0);
    int completions = 0;
    auto startAll = [&] {
        for (int& s : scratch)
            tweens.To(s, 0, 1.0f).OnComplete([&completions] { ++completions; });
    };
    startAll(); // Grows the pool.
    tweens.KillAll();
    tweens.Advance(0.0f, 0.0f);
    std::int64_t allocated = 0;
    for (auto _ : state) {
        allocated += Counting(startAll);
        state.PauseTiming();
        tweens.KillAll();
        tweens.Advance(0.0f, 0.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs_per_start"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations() * count);
}
BENCHMARK(EngineStartTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
