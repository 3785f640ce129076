/*
 * Runs one crowded scene in separate worlds and demands identical results, down to the bytes of
 * the poses and the order of the callbacks. RunScene builds the scene, steps it and returns a
 * Trace; the test compares a run in a new world with a second new world and with a world that was
 * used and cleared. The comparison has no tolerance, so whatever is added to RunScene must not
 * depend on a clock, an unseeded random number or an address.
 */
#include "PhysicsFixture.h"

#include <cstring>

namespace engine::physics_test {
namespace {

/// Everything a replay could observe: every node's pose bit for bit, and every callback in order.
struct Trace {
    std::vector<float> poses;
    std::vector<std::string> events;
    bool operator==(const Trace& o) const {
        // The sizes are compared first because memcmp reads as many bytes as this trace holds.
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different.
        return events == o.events && poses.size() == o.poses.size() &&
               std::memcmp(poses.data(), o.poses.data(), poses.size() * sizeof(float)) == 0;
    }
};

/// A busy little scene: a tumbling pile, rolling balls, a kinematic sweeper and a trigger, for 300 steps.
Trace RunScene(World& w, testing::TestWorld& tw) {
    Trace trace;
    // The hooks refer to the local trace, so a world must not deliver callbacks to these recorders
    // once RunScene has returned.
    auto log = [&](Node& n) {
        auto& r = n.AddComponent<Recorder>();
        r.onTrigger = [&trace, &n](Collider& other) {
            trace.events.push_back(n.Name() + " trigger " + other.GetNode().Name());
        };
        r.onCollision = [&trace, &n](const Collision& c) {
            trace.events.push_back(n.Name() + " contact " + c.node->Name());
        };
    };
    Node& ground = w.CreateNode("Ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    log(ground);
    for (int i = 0; i < 30; ++i) {
        Node& n = w.CreateNode("Box" + std::to_string(i));
        // Five boxes to a layer: box 7 starts at x 0.6, y 2.05, z 0.2. Neighbours in a layer
        // overlap, so the pile pushes itself apart from the start.
        n.SetPosition({0.3f * static_cast<float>(i % 5), 1.0f + 1.05f * static_cast<float>(i / 5),
                       0.2f * static_cast<float>(i % 3)});
        n.SetEulerAngles({7.0f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0});
        n.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
        n.AddComponent<RigidBody>();
        log(n);
    }
    for (int i = 0; i < 5; ++i) {
        Node& n = w.CreateNode("Ball" + std::to_string(i));
        n.SetPosition({-4.0f, 0.3f, static_cast<float>(i)});
        n.AddComponent<SphereCollider>().SetRadius(0.3f);
        n.AddComponent<RigidBody>().SetVelocity({3, 0, 0});
        log(n);
    }
    Node& zone = w.CreateNode("Zone");
    zone.SetPosition({2, 0.5f, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    log(zone);
    Node& sweeper = w.CreateNode("Sweeper");
    sweeper.SetPosition({-8, 0.5f, 2});
    sweeper.AddComponent<BoxCollider>().SetSize({0.5f, 1, 6});
    sweeper.AddComponent<RigidBody>().SetIsKinematic(true);
    for (int f = 0; f < 300; ++f) {
        auto* body = sweeper.GetComponent<RigidBody>();
        // The target is renewed before each step; 300 moves of 0.05 ask for 15 units, from x -8 to
        // 7, across the pile.
        body->MovePosition(body->Position() + Vector3{0.05f, 0, 0});
        tw.Step(1);
    }
    for (const auto& root : w.Roots())
        for (float v : {root->Position().x, root->Position().y, root->Position().z, root->Rotation().x,
                        root->Rotation().y, root->Rotation().z, root->Rotation().w})
            trace.poses.push_back(v);
    return trace;
}

TEST(PhysicsDeterminism, SameSceneGivesBitIdenticalRunsAlsoAfterTheWorldWasCleared) {
    testing::TestWorld first(testing::TestWorldOptions{.frameSeconds = 0.02f});
    const Trace a = RunScene(first.world(), first);
    // Two empty traces would be equal as well, so the scene must first prove that it produces
    // events.
    ASSERT_GT(a.events.size(), 30u);

    testing::TestWorld second(testing::TestWorldOptions{.frameSeconds = 0.02f});
    const Trace b = RunScene(second.world(), second);
    EXPECT_TRUE(a == b);

    // A world that ran something else and was cleared (a scene change) replays like a fresh one.
    testing::TestWorld reused(testing::TestWorldOptions{.frameSeconds = 0.02f});
    RunScene(reused.world(), reused);
    reused.world().Clear();
    const Trace c = RunScene(reused.world(), reused);
    EXPECT_TRUE(a == c);
    // Already covered by the comparison above, but a failure here prints the two event lists.
    EXPECT_EQ(a.events, c.events);
}

} // namespace
} // namespace engine::physics_test
