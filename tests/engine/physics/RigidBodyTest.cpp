/*
 * Checks how bodies move and who moves them: gravity, forces, constraints, kinematic control, and
 * nodes moved by code. Further tests change the setup while the world runs, by adding, removing,
 * disabling or re-parenting bodies and colliders, and check that the simulation follows. The last
 * one loads the components from scene data and writes them out again. Expected values come from
 * the step of 0.02 s, so a step count and a speed give a distance directly; changing a count means
 * working out the numbers that follow it.
 */
#include "PhysicsFixture.h"
#include "engine/assets/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine::physics_test {
namespace {

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, FallsUnderGravityOfMinus981) {
    Node& n = MakeNode("Ball", {0, 100, 0});
    AddSphere(n, 0.5f);
    RigidBody& body = AddBody(n);
    Step(50); // One second.
    EXPECT_NEAR(body.Velocity().y, -9.81f, 0.05f);
    // The tolerance covers integration in steps: updating the velocity before the position gives a
    // fall of 5.003 in 50 steps, against 4.905 by the formula.
    EXPECT_NEAR(n.Position().y, 100.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(physics().Gravity(), Vector3(0, -9.81f, 0));
}

TEST_F(RigidBodyTest, KinematicTogglingHoldsReleasesAndHoldsAgain) {
    Node& n = MakeNode("Piece", {0, 5, 0});
    AddBox(n, {1, 1, 1});
    RigidBody& body = AddBody(n, true);
    Step(30);
    EXPECT_FLOAT_EQ(n.Position().y, 5.0f);

    body.SetIsKinematic(false);
    // Half a second of fall: about 1.2 units down at 4.9 per second, well past both limits.
    Step(25);
    EXPECT_LT(n.Position().y, 4.5f);
    EXPECT_LT(body.Velocity().y, -4.0f);

    body.SetIsKinematic(true);
    // One step lets the switch take effect before the height is read as the reference.
    Step(1);
    const float heldAt = n.Position().y;
    Step(30);
    EXPECT_FLOAT_EQ(n.Position().y, heldAt);

    body.SetIsKinematic(false); // Released again: starts at rest.
    Step(1);
    // One step of gravity gives -0.196. Speed left over from the first fall, about -4.9, would
    // show clearly here.
    EXPECT_NEAR(body.Velocity().y, -9.81f * kStep, 1e-3f);
}

TEST_F(RigidBodyTest, ReleasingAKinematicPieceInsideATriggerCallbackDropsIt) {
    Ground();
    Node& piece = MakeNode("Piece", {0, 3, 0});
    AddBox(piece, {1, 1, 1});
    RigidBody& body = AddBody(piece, true);
    Node& sensor = MakeNode("Sensor", {0, 3, 0}); // A static trigger around the piece.
    AddBox(sensor, {2, 2, 2}, true);
    Record(sensor).onTrigger = [&](Collider& other) {
        // A collider without a body gives null here, so only bodies are released.
        if (auto* b = other.AttachedRigidBody())
            b->SetIsKinematic(false);
    };
    // The fall from 3 to 0.5 takes about 0.7 s, which leaves more than a second of the two to
    // settle.
    Step(100);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_NEAR(piece.Position().y, 0.5f, 0.02f);
}

TEST_F(RigidBodyTest, KinematicMovePositionPushesADynamicBoxAndCarriesItsNode) {
    Ground();
    // Its left face is at x 1.0 and the pusher's right face at 0.5, so the pusher arrives in its
    // 13th step (0.5 / 0.04 = 12.5).
    Node& box = DynamicBox("Box", {1.5f, 0, 0});
    Node& pusher = MakeNode("Pusher", {0, 0.5f, 0});
    AddBox(pusher, {1, 1, 1});
    RigidBody& body = AddBody(pusher, true);
    struct Driver final : Component {
        void FixedUpdate() override {
            auto* b = GetComponent<RigidBody>();
            // Each target builds on where the body is now, so 100 fixed steps add up to the 4.0
            // checked below.
            b->MovePosition(b->Position() + Vector3{0.04f, 0, 0}); // 2 m/s.
        }
    };
    pusher.AddComponent<Driver>();
    Recorder& boxLog = Record(box);
    Step(100);
    EXPECT_NEAR(pusher.Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(body.Position().x, 4.0f, 1e-3f);
    // The pusher's face ends at 4.5 and the box is half a unit deep, so its centre should be near
    // 5.0 or beyond.
    EXPECT_GT(box.Position().x, 4.9f); // Pushed ahead of the pusher.
    // The pusher's sweep velocity reaches the box as the other body's velocity.
    const Collision* hit = nullptr;
    // The box also logs the ground it stands on, so the first contact with the pusher has to be
    // picked out.
    for (const auto& c : boxLog.collisions)
        if (!hit && c.node->Name() == "Pusher")
            hit = &c;
    ASSERT_NE(hit, nullptr);
    // The box was at rest, so the difference is the pusher's own speed: 0.04 / 0.02 = 2.
    EXPECT_NEAR(hit->relativeVelocity.x, 2.0f, 0.05f);
}

TEST_F(RigidBodyTest, NodeMovedByCodeTeleportsTheBodyAndKeepsItsVelocity) {
    Node& n = MakeNode("Ball", {0, 0, 0});
    AddSphere(n, 0.5f);
    RigidBody& body = AddBody(n, false, false);
    body.SetVelocity({1, 0, 0});
    Step(10);
    // Ten steps of 0.02 s at speed 1.
    EXPECT_NEAR(n.Position().x, 0.2f, 1e-4f);
    n.SetPosition({0, 5, 0});
    Step(1);
    // Only the one step since the teleport counts: the body starts from the new x 0 and does not
    // go on from 0.2.
    EXPECT_NEAR(n.Position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(n.Position().y, 5.0f, 1e-4f);
    EXPECT_EQ(body.Velocity(), Vector3(1, 0, 0));
}

TEST_F(RigidBodyTest, ForceModes) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        Vector3 push;
        Vector3 expectedVelocity; // After one step, without gravity.
    };
    // Mass and time enter differently: an impulse of 4 on mass 2 gives 2, a force of 100 on mass 2
    // gives 100 / 2 * 0.02 = 1, and an acceleration of 100 gives 2 whatever the mass.
    const Case cases[] = {
        {"velocity change ignores mass", ForceMode::VelocityChange, 5.0f, {4, 0, 0}, {4, 0, 0}},
        {"impulse divides by mass", ForceMode::Impulse, 2.0f, {4, 0, 0}, {2, 0, 0}},
        {"force acts over the step", ForceMode::Force, 2.0f, {100, 0, 0}, {100 / 2.0f * kStep, 0, 0}},
        {"acceleration acts over the step", ForceMode::Acceleration, 2.0f, {100, 0, 0}, {100 * kStep, 0, 0}},
    };
    // Each case runs twice, since a push given before the first step must count just as much as
    // one given to a body that has already been stepped.
    for (bool beforeFirstStep : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (beforeFirstStep ? ", before the body is simulated" : ""));
            // A world for each case, so that no speed or body is left over from the one before.
            testing::TestWorld local(testing::TestWorldOptions{.frameSeconds = kStep});
            Node& n = local.world().CreateNode("Shot");
            n.AddComponent<SphereCollider>().SetRadius(0.1f);
            auto& body = n.AddComponent<RigidBody>();
            body.SetUseGravity(false);
            body.SetMass(c.mass);
            if (!beforeFirstStep)
                local.Step(1);
            body.AddForce(c.push, c.mode);
            // The other two modes act over time, so their result is checked only after the step.
            if (c.mode == ForceMode::VelocityChange || c.mode == ForceMode::Impulse) {
                EXPECT_EQ(body.Velocity(), c.expectedVelocity); // At once.
            }
            local.Step(1);
            EXPECT_NEAR((body.Velocity() - c.expectedVelocity).Magnitude(), 0.0f, 1e-4f);
        }
    }
}

TEST_F(RigidBodyTest, ConstraintsFreezeWorldAxes) {
    Node& n = MakeNode("Slider", {0, 5, 0});
    AddBox(n, {1, 1, 1});
    RigidBody& body = AddBody(n);
    body.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    // The upward part of the push must be lost along with gravity, while x stays free: 3 per
    // second for one second gives 3.0.
    body.AddForce({3, 7, 0}, ForceMode::VelocityChange);
    body.SetAngularVelocity({0, 90, 0});
    Step(50);
    EXPECT_NEAR(n.Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(n.Position().x, 3.0f, 1e-3f);
    EXPECT_EQ(n.Rotation(), Quaternion::Identity());
}

TEST_F(RigidBodyTest, ColliderBelongsToTheNearestBodyAndIsStaticWithoutOne) {
    Ground();
    // A collider two levels below a body moves with it.
    Node& rig = MakeNode("Rig", {0, 3, 0});
    RigidBody& rigBody = AddBody(rig);
    Node& mid = MakeNode("Mid", {0, 0, 0}, &rig);
    // Neither this node nor the one above it has a body, so the search for an owner has to climb
    // two levels.
    Node& leaf = MakeNode("Leaf", {0, 0, 0}, &mid);
    BoxCollider& leafBox = AddBox(leaf, {1, 1, 1});
    // A nested body owns its own colliders.
    Node& nested = MakeNode("Nested", {3, 0, 0}, &rig);
    RigidBody& nestedBody = AddBody(nested, true);
    BoxCollider& nestedBox = AddBox(nested, {1, 1, 1});
    Step(1);
    EXPECT_EQ(leafBox.AttachedRigidBody(), &rigBody);
    EXPECT_EQ(nestedBox.AttachedRigidBody(), &nestedBody);
    Step(100);
    EXPECT_NEAR(rig.Position().y, 0.5f, 0.02f); // Landed on the leaf's box.

    // A static collider gains a body at run time and falls; losing it, it stops where it is.
    Node& crate = MakeNode("Crate", {5, 4, 0});
    // Far enough to the side to stay clear of the rig and its nested box.
    BoxCollider& crateBox = AddBox(crate, {1, 1, 1});
    Step(10);
    EXPECT_FLOAT_EQ(crate.Position().y, 4.0f);
    EXPECT_EQ(crateBox.AttachedRigidBody(), nullptr);
    RigidBody& crateBody = AddBody(crate);
    Step(20);
    const float fallen = crate.Position().y;
    EXPECT_LT(fallen, 3.5f);
    // Only the body goes; the box collider stays on the node and becomes static at the height
    // reached.
    world().Destroy(crateBody);
    Step(20);
    EXPECT_FLOAT_EQ(crate.Position().y, fallen);
    // And it is solid scenery now: a box dropped on it comes to rest on top.
    Node& dropped = DynamicBox("Dropped", {5, fallen + 1.5f, 0});
    // The crate's top is at fallen + 0.5, so the new box drops one unit and its centre settles at
    // fallen + 1.0.
    Step(100);
    EXPECT_NEAR(dropped.Position().y, fallen + 1.0f, 0.02f);

    // Re-parenting under a body makes a static collider part of it.
    Node& loose = MakeNode("Loose", {-5, 4, 0});
    AddBox(loose, {1, 1, 1});
    Node& carrier = MakeNode("Carrier", {-5, 6, 0});
    AddBox(carrier, {1, 1, 1});
    // Without gravity the carrier waits at y 6 and does not fall onto the loose box before that is
    // attached.
    AddBody(carrier, false, false);
    Step(5);
    loose.SetParent(&carrier);
    carrier.GetComponent<RigidBody>()->SetUseGravity(true);
    Step(100);
    // The loose box is the lower part and lands first. The carrier rests 2 above it, the distance
    // they had when joined, which shows that re-parenting kept the world position.
    EXPECT_NEAR(loose.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(carrier.Position().y, 2.5f, 0.02f);
}

TEST_F(RigidBodyTest, SleepingBodiesWakeWhenWhatHoldsThemGoesAway) {
    struct Case {
        const char* name;
        std::function<void(Node& platform)> remove;
    };
    // Four ways to take the support away. In the last one the platform stays solid and falls too,
    // so the box has to wake and follow it.
    const Case cases[] = {
        {"collider destroyed", [](Node& p) { p.GetWorld().Destroy(*p.GetComponent<BoxCollider>()); }},
        {"collider disabled", [](Node& p) { p.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"node deactivated", [](Node& p) { p.SetActive(false); }},
        {"kinematic platform released", [](Node& p) { p.GetComponent<RigidBody>()->SetIsKinematic(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestWorld local(testing::TestWorldOptions{.frameSeconds = kStep});
        World& w = local.world();
        Node& platform = w.CreateNode("Platform");
        platform.SetPosition({0, 5, 0});
        platform.AddComponent<BoxCollider>().SetSize({4, 1, 4});
        platform.AddComponent<RigidBody>().SetIsKinematic(true);
        Node& box = w.CreateNode("Box");
        box.SetPosition({0, 6, 0});
        box.AddComponent<BoxCollider>();
        auto& body = box.AddComponent<RigidBody>();
        local.Step(200);
        // Without this the case would prove nothing: a box that is still awake falls anyway.
        ASSERT_TRUE(body.IsSleeping());
        c.remove(platform);
        local.Step(30);
        // It rested at 6. In 30 steps, or 0.6 s, a free fall covers about 1.8, so 5.0 is passed
        // with room to spare.
        EXPECT_LT(box.Position().y, 5.0f);
    }
}

TEST_F(RigidBodyTest, DisabledBodyLeavesItsCollidersStatic) {
    Node& n = MakeNode("Box", {0, 4, 0});
    BoxCollider& box = AddBox(n, {1, 1, 1});
    RigidBody& body = AddBody(n);
    // Disabled before the first step, so the box hangs in the air as static scenery until the body
    // is enabled again.
    body.SetEnabled(false);
    Step(20);
    EXPECT_FLOAT_EQ(n.Position().y, 4.0f);
    EXPECT_EQ(box.AttachedRigidBody(), nullptr);
    body.SetEnabled(true);
    Step(20);
    EXPECT_LT(n.Position().y, 3.5f);
}

TEST_F(RigidBodyTest, LevelDataFieldsLoadAndDump) {
    auto r = tw.Load(R"({
      "format": "cargorun-scene", "version": 1,
      "nodes": [
        {"name": "Body", "components": [
          {"type": "RigidBody", "mass": 2.5, "useGravity": false, "isKinematic": true, "constraints": 112,
           "drag": 0.5, "angularDrag": 1.5},
          {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true},
          {"type": "SphereCollider", "center": [1, 0, 0], "radius": 0.25},
          {"type": "MeshCollider", "mesh": "builtin:cube", "convex": true}]}
      ]})");
    // Stops here on a failed load, before nodes[0] is touched.
    ASSERT_TRUE(r.ok);
    Node& n = *r.nodes[0];
    const auto* body = n.GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 2.5f);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Constraints(), RigidBodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 1.5f);
    const auto* box = n.GetComponent<BoxCollider>();
    EXPECT_EQ(box->Center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), Vector3(1, 2, 3));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FLOAT_EQ(n.GetComponent<SphereCollider>()->Radius(), 0.25f);
    const auto* mesh = n.GetComponent<MeshCollider>();
    // Tells whether the mesh name in the data was resolved to a mesh.
    ASSERT_NE(mesh->GetMesh(), nullptr);
    EXPECT_TRUE(mesh->Convex());
    Step(2);
    // All three colliders on the one node count, the trigger included.
    EXPECT_EQ(physics().ColliderCount(), 3);

    const Json dump = SceneLoader::DumpNode(n);
    const std::string text = dump.dump();
    // Matches the compact text that dump() writes, with no space after the colon. Fractions such
    // as 2.5 and 0.25 are exact in binary; a float like 0.1 could come out with a long tail of
    // digits and not be found.
    for (const char* field : {"\"mass\":2.5", "\"isKinematic\":true", "\"constraints\":112", "\"isTrigger\":true",
                              "\"radius\":0.25", "\"convex\":true"})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
}

} // namespace
} // namespace engine::physics_test
