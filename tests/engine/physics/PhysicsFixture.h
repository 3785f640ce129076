/*
 * Shared base for the physics tests: it gives each test a small world, short ways to fill and step
 * it, and a component that logs what physics reports. A test builds nodes with the helpers,
 * attaches a Recorder where it wants to listen, calls Step and then reads the logs. GoogleTest
 * constructs a new fixture for each test, so no node or body carries over from one to the next.
 */
#pragma once

#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::physics_test {

/// Records the physics callbacks its node receives; optional hooks act inside them.
class Recorder final : public Component {
public:
    // The name is copied, so an entry stays readable after the other node is destroyed. The
    // position is that of the listening node at the time of the call.
    struct TriggerCall {
        std::string other;
        std::int64_t frame;
        Vector3 position;
    };
    std::vector<TriggerCall> triggers;
    std::vector<Collision> collisions;
    // Runs parallel to collisions: entry i is the frame in which collisions[i] arrived.
    std::vector<std::int64_t> collisionFrames;
    std::function<void(Collider& other)> onTrigger;
    std::function<void(const Collision& c)> onCollision;

    void OnTriggerEnter(Collider& other) override {
        triggers.push_back({other.GetNode().Name(), GetWorld().GetTime().frameCount, GetNode().Position()});
        if (onTrigger)
            onTrigger(other);
    }
    void OnCollisionEnter(const Collision& c) override {
        // Logged before the hook runs, so the entry is there even if the hook destroys the other
        // node.
        collisions.push_back(c);
        collisionFrames.push_back(GetWorld().GetTime().frameCount);
        if (onCollision)
            onCollision(c);
    }
    int TriggerCount(const std::string& other) const {
        int n = 0;
        for (const auto& t : triggers)
            n += t.other == other ? 1 : 0;
        return n;
    }
    // Looks the name up when asked, unlike TriggerCount, and so skips entries whose node is null.
    int CollisionCount(const std::string& other) const {
        int n = 0;
        for (const auto& c : collisions)
            n += c.node && c.node->Name() == other ? 1 : 0;
        return n;
    }
};

/// A headless world stepping exactly one physics step per frame, with helpers for tiny scenes.
class PhysicsTest : public ::testing::Test {
protected:
    // Fifty steps make one second; tests turn times into step counts with this.
    static constexpr float kStep = 0.02f;

    World& world() { return tw.world(); }
    PhysicsWorld& physics() { return tw.world().GetSystem<PhysicsWorld>(); }
    void Step(int frames = 1) { tw.Step(frames); }

    Node& MakeNode(const std::string& name, Vector3 position, Node* parent = nullptr) {
        Node& n = world().CreateNode(name, parent);
        // Relative to the parent if there is one: a child at z 0.5 under a body at z -1.8 sits at
        // -1.3.
        n.SetLocalPosition(position);
        return n;
    }
    static BoxCollider& AddBox(Node& n, Vector3 size, bool trigger = false) {
        auto& c = n.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return c;
    }
    static SphereCollider& AddSphere(Node& n, float radius, bool trigger = false) {
        auto& c = n.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    static RigidBody& AddBody(Node& n, bool kinematic = false, bool gravity = true) {
        auto& b = n.AddComponent<RigidBody>();
        b.SetIsKinematic(kinematic);
        b.SetUseGravity(gravity);
        return b;
    }
    static Recorder& Record(Node& n) { return n.AddComponent<Recorder>(); }

    /// A static slab whose top face is y = 0.
    Node& Ground(float width = 40.0f) {
        Node& g = MakeNode("Ground", {0, -0.5f, 0});
        AddBox(g, {width, 1, width});
        return g;
    }
    /// A dynamic box of the given size resting with its bottom at `bottom`.
    Node& DynamicBox(const std::string& name, Vector3 bottom, Vector3 size = {1, 1, 1}) {
        // Takes the bottom, not the centre: bottom y 2 with height 1 puts the node at 2.5.
        Node& n = MakeNode(name, bottom + Vector3{0, size.y * 0.5f, 0});
        AddBox(n, size);
        AddBody(n);
        return n;
    }

    testing::TestWorld tw{testing::TestWorldOptions{.frameSeconds = kStep}};
};

} // namespace engine::physics_test
