// The mixer's audio callback: cost of one 512-frame Render with 16 voices sounding, and the heap allocations it
// makes (none may happen on the audio thread).

#include "engine/audio/Mixer.h"
#include "engine/audio/Sounds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

/// Heap allocations so far (AllocationCounter.cpp replaces the global operator new).
extern std::int64_t allocations;

namespace {

constexpr int kCallbackFrames = 512;

/// 16 looping voices of the game's sounds at spread pitches; with `commands`, the game thread also starts and stops
/// a one-shot between callbacks, as a busy frame does.
void MixSixteenVoices(benchmark::State& state, bool commands) {
    engine::Mixer mixer(44100);
    const int kinds = static_cast<int>(engine::Sound::Count);
    for (int i = 0; i < 16; ++i) {
        const auto sound = static_cast<engine::Sound>(i % kinds);
        mixer.Play(engine::Sounds::Clip(sound),
                   {.volume = 0.2f, .pitch = 0.8f + 0.05f * static_cast<float>(i), .loop = true});
    }
    const engine::ClipPtr& coin = engine::Sounds::Clip(engine::Sound::Coin);
    std::vector<float> buffer(kCallbackFrames);
    mixer.Render(buffer.data(), kCallbackFrames);
    // The first play of a clip remembers it on the game thread; do that before counting.
    mixer.Stop(mixer.Play(coin, {}));
    mixer.Render(buffer.data(), kCallbackFrames);

    std::int64_t callbackAllocations = 0;
    for (auto _ : state) {
        if (commands) {
            state.PauseTiming();
            mixer.Stop(mixer.Play(coin, {.volume = 0.3f, .pitch = 1.2f}));
            state.ResumeTiming();
        }
        const std::int64_t before = allocations;
        mixer.Render(buffer.data(), kCallbackFrames);
        callbackAllocations += allocations - before;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (mixer.ActiveVoices() != 16)
        state.SkipWithError("the sixteen voices did not all sound");
    if (callbackAllocations != 0)
        state.SkipWithError("the audio callback allocated");
    state.counters["voices"] = static_cast<double>(mixer.ActiveVoices());
    state.counters["allocs/callback"] =
        benchmark::Counter(static_cast<double>(callbackAllocations), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames, benchmark::Counter::kIsRate);
}

void BM_MixerCallback16Voices(benchmark::State& state) {
    MixSixteenVoices(state, false);
}
BENCHMARK(BM_MixerCallback16Voices);

void BM_MixerCallback16VoicesWithCommands(benchmark::State& state) {
    MixSixteenVoices(state, true);
}
BENCHMARK(BM_MixerCallback16VoicesWithCommands);

} // namespace

BENCHMARK_MAIN();
