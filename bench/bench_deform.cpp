// Mesh deformation on closed UV spheres of about 2,000, 20,000 and 200,000 vertices (radius 0.5):
// - ChunkSetUp: grouping every vertex into chunks of at most 100, as a set-up worker does after each dent;
// - DentVisit: one dent's search, chunks meeting the impact box and the distance test of their vertices, with
//   chunking and without it (every vertex visited). The impact sits just off the surface so that nothing moves
//   and the mesh stays as it is between iterations;
// - DentRewrite: a dent that moves vertices, on the main thread: search, move, mesh rewrite with normals, bounds
//   and tangents, the snapshot for the set-up worker and the copy published for the bake worker. The clock is the
//   frame clock, which stands still within a frame, so the whole dent runs in the frame of the contact: the cost of
//   that frame when the rewrite is not spread;
// - DentFrames: the same dent against the wall clock, frame by frame until it ends: the rewrite goes on in later
//   frames within the routine's 1/120 s budget. `longest_ms` is the longest frame's main-thread CPU time (the
//   frame of the contact included) and `median_longest_ms` the median over dents of each dent's longest frame, to
//   be set against DentRewrite's time per dent.

#include "deform/ChunkSetUp.h"
#include "deform/DeformTypes.h"
#include "deform/MeshDeformer.h"
#include "engine/EngineTypes.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <time.h>
#include <vector>

namespace {

using engine::Vector3;

struct SphereSize {
    int slices;
    int stacks;
};

constexpr SphereSize kSizes[] = {{64, 32}, {200, 100}, {632, 316}};

std::shared_ptr<engine::Mesh> Sphere(int size) {
    const SphereSize s = kSizes[size];
    return engine::Primitives::UvSphere(s.slices, s.stacks);
}

engine::WorldOptions Options(bool wallClock) {
    engine::WorldOptions options;
    options.deterministicClock = !wallClock;
    return options;
}

/// A world holding one set-up deformer of the sphere; workers joined before the benchmark starts.
struct DeformScene {
    explicit DeformScene(int size, bool chunking, bool wallClock = false) : world(Options(wallClock)) {
        engine::Node& node = world.CreateNode("Sphere");
        auto mesh = Sphere(size);
        node.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        node.AddComponent<engine::MeshCollider>().SetMesh(mesh);
        deformer = &node.AddComponent<MeshDeformer::MeshDeformer>();
        deformer->useChunking = chunking;
        world.Step(0.02f);
        deformer->WaitForWorkers();
    }
    engine::World world;
    MeshDeformer::MeshDeformer* deformer = nullptr;
};

void ChunkSetUp(benchmark::State& state) {
    const auto mesh = Sphere(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto chunks = MeshDeformer::BuildChunks(mesh->Vertices(), mesh->GetBounds(), 100);
        benchmark::DoNotOptimize(chunks->data());
    }
    state.counters["vertices"] = mesh->VertexCount();
    state.counters["chunks"] =
        static_cast<double>(MeshDeformer::BuildChunks(mesh->Vertices(), mesh->GetBounds(), 100)->size());
}

void DentVisit(benchmark::State& state) {
    DeformScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    MeshDeformer::MeshDeformer& d = *scene.deformer;
    // The slowest strike that dents: an impact of length 0.1 into the sphere, its point 0.102 off the equator.
    const Vector3 point{0.5f + 0.102f, 0, 0};
    int dents = 0;
    for (auto _ : state) {
        d.DeformAt(point, {-3, 0, 0}, -1);
        if (++dents % 256 == 0)
            scene.world.Step(0.02f); // ended routines are dropped at the routine step
    }
    state.counters["vertices"] = static_cast<double>(d.vertices.size());
}

void DentRewrite(benchmark::State& state) {
    DeformScene scene(static_cast<int>(state.range(0)), true);
    MeshDeformer::MeshDeformer& d = *scene.deformer;
    float direction = -1.0f;
    for (auto _ : state) {
        // In and out again, so that the sphere keeps its shape over the iterations.
        // Radius and depth 0.2 at the equator.
        d.DeformAt({0.5f, 0, 0}, {6 * direction, 0, 0}, -1);
        direction = -direction;
        state.PauseTiming();
        d.WaitForWorkers();
        scene.world.Step(0.02f);
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(d.vertices.size());
}

/// CPU time of the calling thread, in seconds: the main thread's work, without the time the machine gave others.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DentFrames(benchmark::State& state) {
    DeformScene scene(static_cast<int>(state.range(0)), true, true);
    MeshDeformer::MeshDeformer& d = *scene.deformer;
    float direction = -1.0f;
    std::vector<double> longest;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        d.DeformAt({0.5f, 0, 0}, {6 * direction, 0, 0}, -1);
        direction = -direction;
        double dentLongest = ThreadSeconds() - start;
        while (d.activeDeformations > 0) {
            start = ThreadSeconds();
            scene.world.Step(0.02f);
            dentLongest = std::max(dentLongest, ThreadSeconds() - start);
            ++frames;
        }
        longest.push_back(dentLongest);
        state.PauseTiming();
        d.WaitForWorkers();
        scene.world.Step(0.02f);
        state.ResumeTiming();
    }
    std::sort(longest.begin(), longest.end());
    state.counters["longest_ms"] = longest.back() * 1000.0;
    state.counters["median_longest_ms"] = longest[longest.size() / 2] * 1000.0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(d.vertices.size());
}

} // namespace

BENCHMARK(ChunkSetUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(DentVisit)->ArgsProduct({{0, 1, 2}, {1, 0}})->ArgNames({"size", "chunked"})->Unit(benchmark::kMicrosecond);
BENCHMARK(DentRewrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(DentFrames)->DenseRange(1, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    deform::RegisterDeformTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
