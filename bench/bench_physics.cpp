// One physics step with many small resting boxes, a sphere query among many bodies, and a triangle-tree bake.

#include "engine/mesh/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

/// A ground and `count` dynamic 0.5 m boxes on a 1 m grid, placed resting on it.
struct Pile {
    World world;
    std::vector<RigidBody*> bodies;

    explicit Pile(int count) {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float width = static_cast<float>(side);
        Node& ground = world.CreateNode("Ground");
        ground.SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({width + 10.0f, 1, width + 10.0f});
        for (int i = 0; i < count; ++i) {
            Node& n = world.CreateNode("Box");
            n.SetPosition(
                {static_cast<float>(i % side) - width * 0.5f, 0.25f, static_cast<float>(i / side) - width * 0.5f});
            n.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
            bodies.push_back(&n.AddComponent<RigidBody>());
        }
    }
    PhysicsWorld& Physics() { return world.GetSystem<PhysicsWorld>(); }
};

/// Resting boxes that have fallen asleep, as they do after about two seconds at rest.
void PhysicsStepRestingAsleep(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i)
        pile.Physics().FixedStep(kStep);
    int asleep = 0;
    for (RigidBody* b : pile.bodies)
        asleep += b->IsSleeping() ? 1 : 0;
    for (auto _ : state)
        pile.Physics().FixedStep(kStep);
    state.counters["asleep"] = asleep;
}

/// Resting boxes kept awake: every body is solved each step.
void PhysicsStepRestingAwake(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 20; ++i)
        pile.Physics().FixedStep(kStep);
    for (auto _ : state) {
        state.PauseTiming();
        for (RigidBody* b : pile.bodies)
            b->WakeUp();
        state.ResumeTiming();
        pile.Physics().FixedStep(kStep);
    }
}

/// Boxes dropped onto the ground: the first 25 steps of the fall and landing, averaged.
void PhysicsStepFalling(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = std::make_unique<Pile>(static_cast<int>(state.range(0)));
        for (RigidBody* b : pile->bodies)
            b->GetNode().SetPosition(b->GetNode().Position() + Vector3{0, 1.0f, 0});
        pile->Physics().SyncTransforms();
        state.ResumeTiming();
        for (int i = 0; i < 25; ++i)
            pile->Physics().FixedStep(kStep);
        state.PauseTiming();
        pile.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 25);
}

/// A radius-1 sphere query among resting bodies, at a different place each time.
void OverlapSphereAmongBodies(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i)
        pile.Physics().FixedStep(kStep);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(state.range(0)))));
    const float width = static_cast<float>(side);
    size_t found = 0;
    int k = 0;
    for (auto _ : state) {
        const float x = static_cast<float>((k * 37) % side) - width * 0.5f + 0.3f;
        const float z = static_cast<float>((k * 53) % side) - width * 0.5f + 0.6f;
        ++k;
        auto hits = pile.Physics().OverlapSphere({x, 0.25f, z}, 1.0f);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

/// A 100,000-triangle bake for a concave mesh collider (the work a bake worker does).
void BakeConcaveMesh(benchmark::State& state) {
    const int cells = 224; // 2 · 224² ≈ 100,000 triangles.
    Mesh mesh;
    std::vector<Vector3> v;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            v.push_back({static_cast<float>(x) * 0.1f, std::sin(static_cast<float>(x + z) * 0.3f),
                         static_cast<float>(z) * 0.1f});
    std::vector<int> t;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * (cells + 1) + x, r = cells + 1;
            t.insert(t.end(), {a, a + r, a + 1, a + 1, a + r, a + r + 1});
        }
    mesh.SetVertices(std::move(v));
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(t, 0);
    for (auto _ : state) {
        mesh.MarkChanged(); // A fresh version each time, as after a dent.
        auto baked = PhysicsWorld::BakeMesh(mesh, false);
        benchmark::DoNotOptimize(baked.get());
    }
    state.counters["triangles"] = static_cast<double>(t.size() / 3);
}

} // namespace

BENCHMARK(PhysicsStepRestingAsleep)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicsStepRestingAwake)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicsStepFalling)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OverlapSphereAmongBodies)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BakeConcaveMesh)->Unit(benchmark::kMillisecond);
