#include "PhysicsFixture.h"
#include "engine/mesh/Primitives.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace engine::physics_test {
namespace {

using MeshColliderTest = PhysicsTest;

TEST_F(MeshColliderTest, BakesOnAWorkerWhileTheMainThreadStepsAndRewritesTheMesh) {
    // The main thread keeps a pile of boxes busy while a worker bakes a 28,800-triangle terrain.
    Ground();
    for (int i = 0; i < 20; ++i)
        DynamicBox("Box" + std::to_string(i), {30, 0.5f + 1.1f * static_cast<float>(i), 0});
    Node& terrain = MakeNode("Terrain", {0, 2, 0});
    auto& collider = terrain.AddComponent<MeshCollider>();
    std::shared_ptr<Mesh> mesh = Primitives::Grid(120, 12.0f);
    PhysicsWorld::PublishMesh(*mesh);
    const std::uint64_t publishedVersion = mesh->Version();

    std::atomic<bool> baked{false};
    std::shared_ptr<const BakedMesh> concave, convex;
    std::thread worker([&, id = mesh->Id()] {
        concave = PhysicsWorld::BakeMesh(id, false);
        convex = PhysicsWorld::BakeMesh(id, true);
        baked.store(true, std::memory_order_release);
    });
    // Meanwhile the main thread steps and rewrites the mesh; the worker bakes the published copy.
    std::vector<Vector3> raised = mesh->Vertices();
    for (Vector3& p : raised)
        p.y = 1.0f;
    int frames = 0;
    while (!baked.load(std::memory_order_acquire)) {
        Step(1);
        mesh->SetVertices(raised);
        ++frames;
    }
    worker.join();
    ASSERT_NE(concave, nullptr);
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(concave->TriangleCount(), 2 * 120 * 120);
    EXPECT_EQ(concave->MeshVersion(), publishedVersion);
    EXPECT_FALSE(concave->Convex());
    EXPECT_TRUE(convex->Convex());
    EXPECT_NEAR(concave->LocalBounds().center.y, 0.0f, 1e-6f);
    PhysicsWorld::ForgetMesh(mesh->Id());
    EXPECT_EQ(PhysicsWorld::BakeMesh(mesh->Id(), false), nullptr);

    // Handed over on the main thread, the bake is used as it is, though the mesh has changed since.
    collider.SetBaked(mesh, concave);
    EXPECT_EQ(collider.Baked(), concave);
    Node& ball = MakeNode("Ball", {1, 4, 1});
    AddSphere(ball, 0.25f);
    AddBody(ball);
    Recorder& log = Record(ball);
    Step(150);
    EXPECT_EQ(log.CollisionCount("Terrain"), 1);
    EXPECT_NEAR(ball.Position().y, 2.25f, 0.02f);
}

TEST_F(MeshColliderTest, SettingAMeshUsesAFinishedBakeOfThatVersion) {
    std::shared_ptr<Mesh> mesh = Primitives::Grid(4, 4.0f);
    std::shared_ptr<const BakedMesh> bake = PhysicsWorld::BakeMesh(*mesh, false);
    ASSERT_NE(bake, nullptr);
    EXPECT_EQ(PhysicsWorld::FindBakedMesh(mesh->Id(), mesh->Version(), false), bake);
    const long users = bake.use_count();
    Node& n = MakeNode("Floor", {0, 0, 0});
    n.AddComponent<MeshCollider>().SetMesh(mesh);
    EXPECT_EQ(physics().ColliderCount(), 1);
    EXPECT_EQ(bake.use_count(), users + 1); // The collider shares it rather than baking again.

    mesh->MarkChanged();
    EXPECT_EQ(PhysicsWorld::FindBakedMesh(mesh->Id(), mesh->Version(), false), nullptr);
}

TEST_F(MeshColliderTest, MeshesThatCannotBeBakedAreRefused) {
    auto empty = std::make_shared<Mesh>();
    EXPECT_EQ(PhysicsWorld::BakeMesh(*empty, false), nullptr);
    EXPECT_EQ(PhysicsWorld::BakeMesh(*empty, true), nullptr);
    auto badIndex = Primitives::Grid(1, 1.0f);
    badIndex->SetTriangles({0, 1, 7}, 0);
    EXPECT_EQ(PhysicsWorld::BakeMesh(*badIndex, false), nullptr);
    auto notFinite = Primitives::Grid(1, 1.0f);
    std::vector<Vector3> v = notFinite->Vertices();
    v[0].x = std::numeric_limits<float>::quiet_NaN();
    notFinite->SetVertices(v);
    EXPECT_EQ(PhysicsWorld::BakeMesh(*notFinite, false), nullptr);
    EXPECT_EQ(PhysicsWorld::BakeMesh(std::uint64_t{0}, false), nullptr); // Nothing published under that id.

    // A collider given such a mesh takes part in nothing, and a ball falls straight through it.
    Node& floor = MakeNode("Floor", {0, 0, 0});
    floor.AddComponent<MeshCollider>().SetMesh(empty);
    Node& ball = MakeNode("Ball", {0, 1, 0});
    AddSphere(ball, 0.25f);
    AddBody(ball);
    Step(50);
    EXPECT_LT(ball.Position().y, -1.0f);
}

TEST_F(MeshColliderTest, DynamicBodyCollidesThroughTheHullOfItsMesh) {
    // On a triangle-surface floor, a body with a non-convex mesh collider would fall through (two triangle surfaces
    // never collide); as a dynamic body it collides as the hull of its mesh, and as a kinematic one it is held.
    Node& floor = MakeNode("Floor", {0, 0, 0});
    floor.AddComponent<MeshCollider>().SetMesh(Primitives::Plane());
    for (bool convexFlag : {true, false}) {
        SCOPED_TRACE(convexFlag ? "convex" : "not convex");
        Node& crate = MakeNode(convexFlag ? "Convex" : "Concave", {convexFlag ? 2.0f : -2.0f, 3, 0});
        auto& mc = crate.AddComponent<MeshCollider>();
        mc.SetMesh(Primitives::Cube());
        mc.SetConvex(convexFlag);
        AddBody(crate, true);
    }
    Step(20);
    EXPECT_FLOAT_EQ(world().Find("Concave")->Position().y, 3.0f);
    world().Find("Concave")->GetComponent<RigidBody>()->SetIsKinematic(false);
    world().Find("Convex")->GetComponent<RigidBody>()->SetIsKinematic(false);
    Step(150);
    for (const char* name : {"Convex", "Concave"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(world().Find(name)->Position().y, 0.5f, 0.03f);
    }
}

TEST_F(MeshColliderTest, TheHullOfAFineMeshStaysCloseToItsSurfaceAllAround) {
    // 20,000 vertices, far more than a hull is built from: the collider still keeps the sphere's shape.
    Node& ball = MakeNode("Ball", {0, 10, 0});
    ball.SetLocalScale({10, 10, 10});
    auto& mc = ball.AddComponent<MeshCollider>();
    mc.SetMesh(Primitives::UvSphere(200, 100));
    mc.SetConvex(true);
    AddBody(ball, true);
    Step(1);
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0)
                    continue;
                const Vector3 d =
                    Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)).Normalized();
                SCOPED_TRACE("from " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
                RaycastHit hit;
                ASSERT_TRUE(physics().Raycast(Ray{Vector3{0, 10, 0} + d * 20.0f, d * -1.0f}, &hit));
                // Radius 5: within 1 % of it, the collision margin included.
                EXPECT_NEAR(hit.distance, 15.0f, 0.05f);
            }
}

TEST_F(MeshColliderTest, MeshTriggerReportsBodiesInsideIt) {
    // A trigger has an inside only as a hull: a ball wholly inside a closed mesh still counts.
    Node& zone = MakeNode("Zone", {0, 0, 0});
    auto& mc = zone.AddComponent<MeshCollider>();
    mc.SetMesh(Primitives::Cube());
    mc.SetIsTrigger(true);
    zone.SetLocalScale({4, 4, 4});
    Recorder& log = Record(zone);
    Node& ball = MakeNode("Ball", {0, 0, 0});
    AddSphere(ball, 0.1f);
    AddBody(ball, false, false);
    Step(3);
    EXPECT_EQ(log.TriggerCount("Ball"), 1);
}

} // namespace
} // namespace engine::physics_test
