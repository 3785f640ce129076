// Mesh deformation on closed UV spheres of about 2,000, 20,000 and 200,000 vertices (radius 0.5):
// - ChunkSetUp: grouping every vertex into chunks of at most 100, as a set-up worker does after each dent;
// - DentVisit: one dent's search, chunks meeting the impact box and the distance test of their vertices, with
//   chunking and without it (every vertex visited). The impact sits just off the surface so that nothing moves
//   and the mesh stays as it is between iterations;
// - DentRewrite: a dent that moves vertices, on the main thread: search, move, mesh rewrite with normals, bounds
//   and tangents, the snapshot for the set-up worker and the copy published for the bake worker.

#include "deform/ChunkSetUp.h"
#include "deform/DeformTypes.h"
#include "deform/MeshDeformer.h"
#include "engine/assets/EngineTypes.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <memory>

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

/// A world holding one set-up deformer of the sphere; workers joined before the benchmark starts.
struct DeformScene {
    explicit DeformScene(int size, bool chunking) {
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

} // namespace

BENCHMARK(ChunkSetUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(DentVisit)->ArgsProduct({{0, 1, 2}, {1, 0}})->ArgNames({"size", "chunked"})->Unit(benchmark::kMicrosecond);
BENCHMARK(DentRewrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    deform::RegisterDeformTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
