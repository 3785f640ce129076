// Frames per second of the renderer on the machine's GL driver (Mesa's llvmpipe here): 2,000 lit cubes at
// 750 × 1334 through SDL's offscreen driver, each frame a full world step with swap and a wait for the GPU.
// SteadyFrame/N: N cubes and a canvas of 40 elements; counts the heap allocations of a steady frame
// (`allocations`, per frame, the driver's own included) and the main thread's CPU time per frame
// (`main_cpu_ms`, the driver's work on the main thread included, its worker threads not).
// QueueBuild/N: describing one camera's frame of N cubes, half of them blended, without GL.
// SteadyFrameShadows/N and QueueBuildShadows/N: the same with a ground shadow under every cube (one draw for all of
// them), to be read against SteadyFrame/N and QueueBuild/N of the same run.
#include "engine/EngineTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/mesh/Primitives.h"
#include "engine/platform/Backend.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <time.h>

extern std::int64_t allocations;

namespace {

using engine::platform::Backend;

std::unique_ptr<Backend> OffscreenBackend(std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    engine::platform::BackendOptions options;
    options.kind = engine::platform::BackendKind::Offscreen;
    options.width = 750;
    options.height = 1334;
    options.vsync = false;
    return Backend::Create(options, error);
}

/// A camera over a 50-wide field of `count` lit cubes, all in view, with a light; with `shadows`, each cube casts one.
void CubeField(engine::World& world, int count, bool ownMaterials, bool shadows = false) {
    engine::Node& cam = world.CreateNode("Camera");
    cam.SetPosition({0.0f, 40.0f, -55.0f});
    cam.LookAt({0.0f, 0.0f, 5.0f});
    cam.AddComponent<engine::Camera>().farClipPlane = 300.0f;
    world.CreateNode("Sun").SetEulerAngles({50.0f, 30.0f, 0.0f});
    world.Find("Sun")->AddComponent<engine::Light>();

    const auto cube = engine::Primitives::Cube();
    std::vector<engine::MaterialPtr> palette;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<engine::Material>();
        m->color = {0.3f + 0.1f * static_cast<float>(i % 4), 0.4f, 0.9f - 0.1f * static_cast<float>(i), 1.0f};
        palette.push_back(m);
    }
    for (int i = 0; i < count; ++i) {
        engine::Node& n = world.CreateNode("Cube");
        n.SetPosition({static_cast<float>(i % 50 - 25) * 1.6f, 0.0f, static_cast<float>(i / 50 - 20) * 1.6f});
        n.SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
        n.AddComponent<engine::MeshFilter>().sharedMesh = cube;
        auto& r = n.AddComponent<engine::MeshRenderer>();
        r.sharedMaterials = {palette[static_cast<size_t>(i) % palette.size()]};
        if (ownMaterials)
            r.GetMaterial().color.g = static_cast<float>(i % 10) * 0.1f;
        if (shadows)
            n.AddComponent<engine::BlobShadow>().size = {1.5f, 1.5f};
    }
}

void LitCubes(benchmark::State& state, bool ownMaterials) {
    std::string error;
    auto backend = OffscreenBackend(&error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World world;
    backend->Attach(world);
    CubeField(world, 2000, ownMaterials);
    world.Step(1.0f / 60.0f);
    backend->FinishFrames();

    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        backend->FinishFrames();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(backend->RendererDescription());
}

void BM_LitCubes2000SharedMaterials(benchmark::State& state) {
    LitCubes(state, false);
}
void BM_LitCubes2000OwnMaterials(benchmark::State& state) {
    LitCubes(state, true);
}

/// A canvas of 20 images and 20 texts.
std::string CanvasScene() {
    std::string nodes;
    for (int i = 0; i < 20; ++i) {
        const std::string y = std::to_string(600 - i * 60);
        nodes += std::string(i ? "," : "") + R"({"name": "Image)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "anchoredPosition": [-200, )" + y +
                 R"(], "sizeDelta": [120, 40]}, {"type": "Image", "color": [0.2, 0.6, 0.9, 0.8]}]},)" +
                 R"({"name": "Text)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "anchoredPosition": [100, )" + y +
                 R"(], "sizeDelta": [300, 40]}, {"type": "Text", "text": "Score )" + std::to_string(i * 37) +
                 R"(", "fontSize": 28}]})";
    }
    return R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler",
               "referenceResolution": [750, 1334], "matchWidthOrHeight": 0.5}], "children": [)" +
           nodes + "]}]}";
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void MeasureSteadyFrame(benchmark::State& state, bool shadows) {
    std::string error;
    auto backend = OffscreenBackend(&error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::RegisterEngineTypes();
    engine::World world;
    backend->Attach(world);
    CubeField(world, static_cast<int>(state.range(0)), false, shadows);
    const engine::LoadResult loaded = engine::SceneLoader::LoadText(world, CanvasScene(), "canvas");
    if (!loaded.ok) {
        state.SkipWithError(loaded.error.ToString().c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0f / 60.0f);
        backend->FinishFrames();
    }
    std::int64_t allocated = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const std::int64_t before = allocations;
        const double start = ThreadSeconds();
        world.Step(1.0f / 60.0f);
        cpu += ThreadSeconds() - start;
        allocated += allocations - before;
        backend->FinishFrames();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocated) / frames;
    state.counters["main_cpu_ms"] = cpu * 1000.0 / frames;
}
void SteadyFrame(benchmark::State& state) {
    MeasureSteadyFrame(state, false);
}
void SteadyFrameShadows(benchmark::State& state) {
    MeasureSteadyFrame(state, true);
}
BENCHMARK(SteadyFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SteadyFrameShadows)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Describing a camera's frame of N cubes (half of them blended) without GL: the engine's side of a rendered frame.
/// One measured description, in a function of its own so that callgrind can count the loop's builds alone
/// (--toggle-collect='*MeasuredBuild*'), without the first one, which sorts each type's list into scene order.
[[gnu::noinline]] void MeasuredBuild(engine::RenderQueue& queue, engine::World& world, const engine::Camera& camera) {
    queue.Build(world, camera);
}

void MeasureQueueBuild(benchmark::State& state, bool shadows) {
    engine::World world;
    CubeField(world, static_cast<int>(state.range(0)), false, shadows);
    int i = 0;
    for (engine::MeshRenderer* r : world.FindComponents<engine::MeshRenderer>())
        if (i++ % 2 == 0)
            r->GetMaterial().color.a = 0.5f;
    world.Step(1.0f / 60.0f);
    const engine::Camera& camera = *world.FindComponents<engine::Camera>().front();
    engine::RenderQueue queue;
    queue.Build(world, camera);
    std::int64_t allocated = 0;
    for (auto _ : state) {
        const std::int64_t before = allocations;
        MeasuredBuild(queue, world, camera);
        allocated += allocations - before;
        benchmark::DoNotOptimize(queue.Blended().data());
    }
    state.counters["allocations"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void QueueBuild(benchmark::State& state) {
    MeasureQueueBuild(state, false);
}
void QueueBuildShadows(benchmark::State& state) {
    MeasureQueueBuild(state, true);
}
BENCHMARK(QueueBuild)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QueueBuildShadows)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Real time: a software renderer draws on its own threads.
BENCHMARK(BM_LitCubes2000SharedMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LitCubes2000OwnMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
