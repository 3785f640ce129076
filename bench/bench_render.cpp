// Frames per second of the renderer on the machine's GL driver (Mesa's llvmpipe here): 2,000 lit cubes at
// 750 × 1334 through SDL's offscreen driver, each frame a full world step with swap and a wait for the GPU.
#include "engine/mesh/Primitives.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using engine::platform::Backend;

void LitCubes(benchmark::State& state, bool ownMaterials) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    engine::platform::BackendOptions options;
    options.kind = engine::platform::BackendKind::Offscreen;
    options.width = 750;
    options.height = 1334;
    options.vsync = false;
    std::string error;
    auto backend = Backend::Create(options, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World world;
    backend->Attach(world);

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
    // A 50 × 40 field of cubes, all in view.
    for (int i = 0; i < 2000; ++i) {
        engine::Node& n = world.CreateNode("Cube");
        n.SetPosition({static_cast<float>(i % 50 - 25) * 1.6f, 0.0f, static_cast<float>(i / 50 - 20) * 1.6f});
        n.SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
        n.AddComponent<engine::MeshFilter>().sharedMesh = cube;
        auto& r = n.AddComponent<engine::MeshRenderer>();
        r.sharedMaterials = {palette[static_cast<size_t>(i) % palette.size()]};
        if (ownMaterials)
            r.GetMaterial().color.g = static_cast<float>(i % 10) * 0.1f;
    }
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

// Real time: a software renderer draws on its own threads.
BENCHMARK(BM_LitCubes2000SharedMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LitCubes2000OwnMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
