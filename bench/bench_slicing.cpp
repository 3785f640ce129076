// Slicing on closed unit UV spheres of L slices and S stacks (2·L·(S − 1) triangles): a capped split through the
// centre (both halves, from Split to the two new meshes), the physics engine's collider build for those two pieces
// (convex, as dynamic pieces get), the whole frame of a cut (the split, then the frame step whose physics builds the
// pieces' colliders), and the vertex weld against the plain pairwise scan it reproduces and, from a cold heap,
// against an exact remap. A ring cut flat through its tube gives an annulus, whose cap is cut into ears around a
// bridged hole: the slowest cap there is. Prints one line per case: "name triangles median_ms".

#include "PairwiseWeld.h"
#include "SolidCheck.h"
#include "engine/EngineTypes.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "slicing/CubeBehavior.h"
#include "slicing/MeshBuilder.h"
#include "slicing/SlicingTypes.h"
#include "slicing/SplitObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct SphereSize {
    int slices;
    int stacks;
    int Triangles() const { return 2 * slices * (stacks - 1); }
};

constexpr SphereSize kSizes[] = {{40, 26}, {100, 101}, {400, 251}};

slicing::MeshBuilder Unindexed(const slicing::MeshBuilder& b) {
    slicing::MeshBuilder out;
    for (size_t k = 0; k < b.triangles.size(); ++k) {
        const auto i = static_cast<size_t>(b.triangles[k]);
        out.AddVertex(b.vertices[i], b.uvs[i], b.normals[i], b.tangents[i]);
        out.triangles.push_back(static_cast<int>(k));
    }
    return out;
}

/// A plane through the centre, tilted so that it crosses rings and slices alike.
engine::Plane CentrePlane() {
    return engine::Plane(engine::Vector3(1.0f, 1.1f, 0.8f), engine::Vector3::Zero());
}

engine::Node& MakeSplittable(engine::World& world, const std::shared_ptr<engine::Mesh>& mesh,
                             const slicing::MeshBuilder& builder) {
    engine::Node& node = world.CreateNode("Sphere");
    node.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    node.AddComponent<engine::MeshRenderer>();
    node.AddComponent<engine::MeshCollider>().SetConvex(true);
    node.AddComponent<SplitMesh::SplitObject>().SetBuilder(builder);
    node.AddComponent<slicing::CubeBehavior>();
    return node;
}

void SplitCapped(benchmark::State& state, SphereSize size) {
    engine::World world;
    const auto mesh = engine::Primitives::UvSphere(size.slices, size.stacks);
    const slicing::MeshBuilder builder(*mesh);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node& node = MakeSplittable(world, mesh, builder);
        auto* split = node.GetComponent<SplitMesh::SplitObject>();
        state.ResumeTiming();
        split->Split(CentrePlane());
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.counters["triangles"] = size.Triangles();
}

struct RingSize {
    int around;
    int tube;
    int Triangles() const { return 2 * around * tube; }
};

constexpr RingSize kRingSizes[] = {{50, 20}, {200, 50}, {500, 200}};

void SplitRingCapped(benchmark::State& state, RingSize size) {
    engine::World world;
    const slicing::MeshBuilder builder = slicing::testing::Torus(0.35f, 0.12f, size.around, size.tube);
    const auto mesh = builder.ToMesh();
    // Just off the tube's middle ring of vertices, so that the cut crosses edges only.
    const engine::Plane plane(engine::Vector3::Up(), engine::Vector3(0.0f, 0.001f, 0.0f));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node& node = MakeSplittable(world, mesh, builder);
        auto* split = node.GetComponent<SplitMesh::SplitObject>();
        state.ResumeTiming();
        split->Split(plane);
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.counters["triangles"] = size.Triangles();
}

void BuildPieceColliders(benchmark::State& state, SphereSize size) {
    engine::World world;
    const auto mesh = engine::Primitives::UvSphere(size.slices, size.stacks);
    const slicing::MeshBuilder builder(*mesh);
    engine::Node& node = MakeSplittable(world, mesh, builder);
    const SplitMesh::SplitPieces pieces = node.GetComponent<SplitMesh::SplitObject>()->Split(CentrePlane());
    const engine::Mesh& first = *pieces.first->GetComponent<engine::MeshFilter>()->sharedMesh;
    const engine::Mesh& second = *pieces.second->GetComponent<engine::MeshFilter>()->sharedMesh;
    for (auto _ : state) {
        auto a = engine::PhysicsWorld::BakeMesh(first, true);
        auto b = engine::PhysicsWorld::BakeMesh(second, true);
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
    }
    state.counters["triangles"] = size.Triangles();
}

/// The frame of a cut: the split, then the frame step whose physics builds both pieces' convex colliders.
void CutFrame(benchmark::State& state, SphereSize size) {
    engine::World world;
    const auto mesh = engine::Primitives::UvSphere(size.slices, size.stacks);
    const slicing::MeshBuilder builder(*mesh);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node& node = MakeSplittable(world, mesh, builder);
        node.AddComponent<engine::RigidBody>();
        world.Step(0.02f);
        auto* split = node.GetComponent<SplitMesh::SplitObject>();
        state.ResumeTiming();
        split->Split(CentrePlane());
        world.Step(0.02f);
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.counters["triangles"] = size.Triangles();
}

void Weld(benchmark::State& state, SphereSize size, bool pairwise) {
    const auto mesh = engine::Primitives::UvSphere(size.slices, size.stacks);
    const slicing::MeshBuilder flat = Unindexed(slicing::MeshBuilder(*mesh));
    for (auto _ : state) {
        state.PauseTiming();
        slicing::MeshBuilder b = flat;
        state.ResumeTiming();
        if (pairwise)
            slicing::testing::PairwiseWeld(b, 0.001f);
        else
            b.WeldVertices(0.001f);
        benchmark::DoNotOptimize(b.vertices.data());
    }
    state.counters["triangles"] = size.Triangles();
}

/// The exact remap the weld is held against: each vertex maps to the first vertex with the same bytes (position, uv,
/// normal, tangent), through an open-addressing hash table, as mesh optimisers deduplicate vertices.
std::vector<int> ExactRemap(const slicing::MeshBuilder& b) {
    struct Key {
        engine::Vector3 p;
        engine::Vector2 uv;
        engine::Vector3 n;
        engine::Vector4 t;
    };
    const size_t n = b.vertices.size();
    const auto key = [&](size_t i) { return Key{b.vertices[i], b.uvs[i], b.normals[i], b.tangents[i]}; };
    const auto hash = [](const Key& k) {
        std::uint32_t words[sizeof(Key) / 4];
        std::memcpy(words, &k, sizeof words);
        std::uint32_t h = 2166136261u;
        for (std::uint32_t w : words)
            h = (h ^ w) * 16777619u;
        return h;
    };
    size_t size = 1;
    while (size < n * 2)
        size *= 2;
    std::vector<int> table(size, -1), remap(n);
    for (size_t i = 0; i < n; ++i) {
        const Key k = key(i);
        for (size_t s = hash(k) & (size - 1);; s = (s + 1) & (size - 1)) {
            if (table[s] < 0) {
                table[s] = static_cast<int>(i);
                remap[i] = static_cast<int>(i);
                break;
            }
            const Key other = key(static_cast<size_t>(table[s]));
            if (std::memcmp(&other, &k, sizeof k) == 0) {
                remap[i] = table[s];
                break;
            }
        }
    }
    return remap;
}

/// The weld or the exact remap from a cold heap: freed memory goes back to the system before each run, so that
/// every allocation the run makes is fresh pages, as after a while of other work.
void ColdHeap(benchmark::State& state, SphereSize size, bool exact) {
    const auto mesh = engine::Primitives::UvSphere(size.slices, size.stacks);
    const slicing::MeshBuilder flat = Unindexed(slicing::MeshBuilder(*mesh));
    for (auto _ : state) {
        state.PauseTiming();
        slicing::MeshBuilder b = flat;
        malloc_trim(0);
        state.ResumeTiming();
        if (exact) {
            benchmark::DoNotOptimize(ExactRemap(b).data());
        } else {
            b.WeldVertices(0.001f);
            benchmark::DoNotOptimize(b.vertices.data());
        }
    }
    state.counters["triangles"] = size.Triangles();
}

/// Prints the median of each case's repetitions as "name triangles median_ms".
class MedianLineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const auto triangles = run.counters.find("triangles");
            std::printf("%s %.0f %.3f\n", run.run_name.function_name.c_str(),
                        triangles == run.counters.end() ? 0.0 : static_cast<double>(triangles->second),
                        run.GetAdjustedRealTime());
            std::fflush(stdout);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    slicing::RegisterSlicingTypes();
    const auto configure = [](benchmark::internal::Benchmark* b, int repetitions = 5) {
        b->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
    };
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("split_capped", SplitCapped, size));
    for (const RingSize size : kRingSizes)
        configure(benchmark::RegisterBenchmark("split_capped_ring", SplitRingCapped, size));
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("collider_build", BuildPieceColliders, size));
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("cut_frame", CutFrame, size));
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("weld", Weld, size, false));
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("weld_cold", ColdHeap, size, false));
    for (const SphereSize size : kSizes)
        configure(benchmark::RegisterBenchmark("exact_remap_cold", ColdHeap, size, true));
    // The pairwise scan takes seconds at 20,000 triangles: one iteration per repetition.
    for (size_t i = 0; i < 2; ++i)
        configure(benchmark::RegisterBenchmark("weld_pairwise", Weld, kSizes[i], true)->Iterations(1), 3);
    benchmark::Initialize(&argc, argv);
    MedianLineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
