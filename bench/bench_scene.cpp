// The shipped main scene played headless, frame by frame, with the heap allocations of each frame: played by the
// autoplay (frames 300 to 900, level changes and pick-ups included) and in a steady stretch; and loading scenes of
// 500 to 8,000 objects, whose time per object should not grow with the count; and refusing large files, likewise.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

/// Heap allocations so far (AllocationCounter.cpp replaces the global operator new).
extern std::int64_t allocations;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
/// The frames before the measured ones, as in the profile of `cargorun --headless --autoplay` (frames 300 to 900).
constexpr int kWarmUpFrames = 300;

/// One measured frame per iteration, with the heap allocations per frame as a counter.
void StepMeasured(engine::World& world, benchmark::State& state) {
    const std::int64_t before = allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(kFrameSeconds);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations - before) / static_cast<double>(frames));
}

void MainSceneFrame(benchmark::State& state) {
    app::RegisterContentTypes();
    engine::World world;
    const auto loaded = engine::SceneLoader::LoadScene(world, "main");
    if (!loaded.ok)
        throw std::runtime_error(loaded.error.ToString());
    app::Autoplay autoplay(world);
    autoplay.Install();
    for (int i = 0; i < kWarmUpFrames; ++i)
        world.Step(kFrameSeconds);
    StepMeasured(world, state);
}
BENCHMARK(MainSceneFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

/// A steady stretch of the main scene: the level is loaded and set up, the player holds the joystick down with the
/// truck standing, so that the mover, the joystick, the camera, physics and the interface all run every frame but
/// nothing is picked up, spawned or loaded. Such a frame allocates nothing.
void MainSceneSteadyFrame(benchmark::State& state) {
    app::RegisterContentTypes();
    engine::World world;
    const auto loaded = engine::SceneLoader::LoadScene(world, "main");
    if (!loaded.ok)
        throw std::runtime_error(loaded.error.ToString());
    const auto& p = world.GetPlatform();
    const engine::Vector2 below{static_cast<float>(p.screenWidth) * 0.5f, static_cast<float>(p.screenHeight) * 0.3f};
    world.GetInput().PushMouseMove(below);
    world.GetInput().PushMouseButton(0, true);
    for (int i = 0; i < 120; ++i)
        world.Step(kFrameSeconds);
    StepMeasured(world, state);
}
BENCHMARK(MainSceneSteadyFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

/// A scene of `count` objects: a cube with a collider each, in rows under a few parents, as a level holds them.
std::string ObjectScene(int count) {
    std::string text = R"({"nodes": [)";
    constexpr int kPerParent = 100;
    for (int p = 0; p * kPerParent < count; ++p) {
        if (p > 0)
            text += ",";
        text += R"({"name": "Row)" + std::to_string(p) + R"(", "position": [0, 0, )" + std::to_string(p) +
                R"(], "children": [)";
        for (int i = 0; i < kPerParent && p * kPerParent + i < count; ++i) {
            if (i > 0)
                text += ",";
            text += R"({"name": "Box", "position": [)";
            text += std::to_string(i);
            text += R"(, 0, 0], "components": [{"type": "MeshFilter", "mesh": "builtin:cube"},)";
            text += R"({"type": "MeshRenderer"}, {"type": "BoxCollider"}]})";
        }
        text += "]}";
    }
    return text + "]}";
}

void LoadObjects(benchmark::State& state) {
    app::RegisterContentTypes();
    const int count = static_cast<int>(state.range(0));
    const std::string text = ObjectScene(count);
    for (auto _ : state) {
        engine::World world;
        const auto loaded = engine::SceneLoader::LoadText(world, text, "objects.json");
        if (!loaded.ok)
            throw std::runtime_error(loaded.error.ToString());
        world.Step(kFrameSeconds);
        state.PauseTiming(); // The teardown is not part of the load.
        world.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LoadObjects)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

/// `count` top-level nodes, each with a button whose target is the last of them, then what makes the file refused:
/// a node without a name, or a reference that leads nowhere. Both are refused only after every node was built.
std::string RefusedScene(int count, bool brokenReference) {
    std::string text = R"({"nodes": [)";
    for (int i = 0; i < count; ++i)
        text += R"({"name": "N)" + std::to_string(i) +
                R"(", "components": [{"type": "Image"}, {"type": "Button", "targetGraphic": "N)" +
                std::to_string(count - 1) + R"("}]},)";
    return text +
           (brokenReference ? R"({"name": "Last", "components": [{"type": "Button", "targetGraphic": "None"}]})"
                            : R"({"tag": "unnamed"})") +
           "]}";
}

// A large refused file costs time in proportion to its size: time per node stays flat from 1,000 to 16,000 nodes.
void RefuseLargeFile(benchmark::State& state) {
    app::RegisterContentTypes();
    const int count = static_cast<int>(state.range(0));
    const std::string text = RefusedScene(count, state.range(1) != 0);
    for (auto _ : state) {
        engine::World world;
        const auto loaded = engine::SceneLoader::LoadText(world, text, "refused.json");
        if (loaded.ok)
            throw std::runtime_error("the file should be refused");
        benchmark::DoNotOptimize(loaded.error);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RefuseLargeFile)
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->ArgNames({"nodes", "atReference"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
