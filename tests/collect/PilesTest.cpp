/*
 * Checks how touching a pile turns its held, kinematic bodies loose, and how a held press drops a
 * holder's children one per frame. The pile fixtures write their nodes as scene text, touch a pile
 * and then read the kinematic flags, the tag and the height of the bodies. Each kind of pile is
 * run with the rule set that reacts to it, and the jiekai pile also with the one that does not.
 * The hoho tests use a plain world without a collector.
 */
#include "CollectorScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "progress/GameTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

// The position is relative to the parent, one unit up, so there is room to fall. Without
// `withBody` the piece keeps its collider but has no RigidBody, which makes the gap that stops a
// release.
std::string Body(const std::string& name, float x, bool withBody = true) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 1, 0], "components": [)" +
           (withBody ? R"({"type": "RigidBody", "isKinematic": true}, )" : "") +
           R"({"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]})";
}

class PileRelease : public CollectorScene {
protected:
    /// A jiekai pile at x = `x`: three bodies in the first group, two in the inactive second group.
    std::string JiekaiPile(int variant, bool gapInFirstGroup = false, const std::string& name = "Pile",
                           float x = 20.0f) const {
        // The two roots are full scene paths built from `name`, so piles in one level need
        // different names, or they would release each other's bodies. LevelNode, by contrast,
        // takes paths below "Level".
        return R"(, {"name": ")" + name + R"(", "tag": ")" + Tags().pile + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [
                   {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
                   {"type": "jiekai", "variant": )" +
               std::to_string(variant) + R"(, "bodiesRoot": "Level/)" + name + R"(/Bodies",
                    "extraBodiesRoot": "Level/)" +
               name + R"(/Extra"}],
                 "children": [
                   {"name": "Bodies", "children": [)" +
               Body("B0", -1.0f) + ", " + Body("B1", -1.5f, !gapInFirstGroup) + ", " + Body("B2", -2.0f) +
               R"(]},
                   {"name": "Extra", "active": false, "children": [)" +
               Body("E0", 1.0f) + ", " + Body("E1", 1.5f) + "]}]}";
    }
    /// A group of three kinematic pieces at x = 20 whose first piece carries N_CoreController.
    std::string CoreGroup() const {
        // Only the first piece has the pile tag and the component; P1 and P2 are plain bodies that
        // can come loose only through their sibling.
        return R"(, {"name": "Group", "position": [20, 0, 0], "children": [
                   {"name": "P0", "tag": ")" +
               Tags().pile + R"(", "components": [{"type": "RigidBody", "isKinematic": true},
                    {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}, {"type": "N_CoreController"}]},
                   )" +
               Body("P1", -1.0f) + ", " + Body("P2", -1.5f) + "]}";
    }
    // The node must have a RigidBody, so the gap piece B1 cannot be asked.
    bool Kinematic(const std::string& path) { return LevelNode(path).GetComponent<engine::RigidBody>()->IsKinematic(); }
};

TEST_P(PileRelease, OnlyVariantTwoReleasesTheSecondGroup) {
    const int variants[] = {0, 1, 2, 3};
    std::string piles;
    // The piles stand 10 units apart at x = 20, 30, 40 and 50. The pieces reach from 2 below to
    // 1.5 above a pile's x, so touching one leaves the next alone.
    for (int v : variants)
        piles += JiekaiPile(v, false, "Pile" + std::to_string(v), 20.0f + 10.0f * static_cast<float>(v));
    Build({.nodes = piles});
    for (int v : variants) {
        SCOPED_TRACE(v);
        const std::string pile = "Pile" + std::to_string(v);
        Touch(pile);
        for (const char* body : {"/Bodies/B0", "/Bodies/B1", "/Bodies/B2"})
            EXPECT_FALSE(Kinematic(pile + body)) << body;
        // For the other variants the second group stays inactive and kinematic, yet the pile is
        // re-tagged all the same.
        const bool second = v == 2;
        EXPECT_EQ(LevelNode(pile + "/Extra").ActiveSelf(), second);
        EXPECT_EQ(Kinematic(pile + "/Extra/E0"), !second);
        EXPECT_EQ(Kinematic(pile + "/Extra/E1"), !second);
        EXPECT_EQ(LevelNode(pile).Tag(), Tags().released);

        tw.StepSeconds(0.5f);
        EXPECT_LT(LevelNode(pile + "/Bodies/B1").Position().y, 0.5f) << "released bodies fall";
    }
}

TEST_P(PileRelease, AFullLoadLeavesThePileHeld) {
    // One item fills the capacity of 1. Variant 2 is used because it would release both groups if
    // the pile reacted at all.
    Build({.capacity = 1, .nodes = Row("Item", 1) + JiekaiPile(2)});
    Touch("Item0");
    Park();
    Touch("Pile");
    EXPECT_TRUE(Kinematic("Pile/Bodies/B0"));
    EXPECT_FALSE(LevelNode("Pile/Extra").ActiveSelf());
    EXPECT_EQ(LevelNode("Pile").Tag(), Tags().pile);
    tw.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(LevelNode("Pile/Bodies/B0").Position().y, 1.0f);
}

TEST_P(PileRelease, AChildWithoutABodyStopsTheReleaseThere) {
    // Children are released in order: B0 comes loose, B1 has no body and ends the loop, so B2
    // stays held. The second group is not reached either, even though variant 2 would release it.
    Build({.nodes = JiekaiPile(2, true)});
    Touch("Pile");
    EXPECT_FALSE(Kinematic("Pile/Bodies/B0"));
    EXPECT_TRUE(Kinematic("Pile/Bodies/B2"));
    EXPECT_FALSE(LevelNode("Pile/Extra").ActiveSelf());
    EXPECT_EQ(LevelNode("Pile").Tag(), Tags().released) << "the collector re-tags the pile all the same";
}

INSTANTIATE_TEST_SUITE_P(First, PileRelease, ::testing::Values(&kFirstCollector), testing::CollectorSetName);

// A separate suite, so that these tests can run with the second collector while the pile tests
// above keep the first.
class CoreRelease : public PileRelease {};

TEST_P(CoreRelease, TheSecondCollectorReleasesTheWholeGroup) {
    Build({.nodes = CoreGroup()});
    Touch("Group/P0");
    for (const char* piece : {"Group/P0", "Group/P1", "Group/P2"})
        EXPECT_FALSE(Kinematic(piece)) << piece;
    EXPECT_EQ(LevelNode("Group/P0").Tag(), Tags().released);
    tw.StepSeconds(0.5f);
    EXPECT_LT(LevelNode("Group/P2").Position().y, 0.5f);
}

TEST_P(CoreRelease, AJiekaiPileIsNotTheSecondRuleSetsPile) {
    // The pile has the tag this rule set looks for but carries jiekai instead of N_CoreController,
    // so nothing is released and the tag stays.
    Build({.nodes = JiekaiPile(2)});
    Touch("Pile");
    EXPECT_TRUE(Kinematic("Pile/Bodies/B0"));
    EXPECT_EQ(LevelNode("Pile").Tag(), Tags().pile) << "the contact stops at the missing pile component";
}

INSTANTIATE_TEST_SUITE_P(Second, CoreRelease, ::testing::Values(&kSecondCollector), testing::CollectorSetName);

/// hoho on the real loop: a holder of five cylinders over a ground node elsewhere.
class hohoTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        std::string cubes;
        for (int i = 0; i < 5; ++i)
            cubes += std::string(i ? ", " : "") + R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string(i) + R"(, 2, 0], "scale": [0.5, 0.5, 0.5],
                       "components": [{"type": "MeshFilter", "mesh": "builtin:cylinder"}]})";
        // Ground is moved and turned, so a child that kept its local pose instead of its world
        // pose would visibly jump when re-parented.
        tw.Load(R"({"nodes": [{"name": "Ground", "position": [5, -3, 1], "rotation": [0, 30, 0]},
                   {"name": "Holder", "position": [0, 1, 0], "components": [{"type": "hoho",
                    "targetParent": "Ground"}], "children": [)" +
                cubes + "]}]}");
        tw.Step();
    }
    engine::Node& Holder() { return tw.Get("Holder"); }
    engine::Node& Ground() { return tw.Get("Ground"); }
    engine::testing::TestWorld tw;
};

TEST_F(hohoTest, EachHeldFrameDropsTheNextChild) {
    EXPECT_EQ(Holder().ChildCount(), 5) << "nothing happens without a press";
    const Vector3 firstAt = Holder().GetChild(0)->Position();
    tw.SetPointer({540.0f, 960.0f}, true);
    tw.Step();
    ASSERT_EQ(Ground().ChildCount(), 1);
    EXPECT_TRUE(Ground().GetChild(0)->Position() == firstAt) << "the world pose is kept";
    // Together with the frame above, the press is held for three frames, which drops three
    // children. The three frames after the release must drop none.
    tw.Step(2);
    tw.ReleasePointer();
    tw.Step(3);

    ASSERT_EQ(Ground().ChildCount(), 3);
    EXPECT_EQ(Holder().ChildCount(), 2);
    for (int i = 0; i < 3; ++i) {
        const engine::Node& fallen = *Ground().GetChild(i);
        SCOPED_TRACE(fallen.Name());
        EXPECT_EQ(fallen.Name(), std::string("C") + std::to_string(i));
        const auto* body = fallen.GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->UseGravity());
        const auto* box = fallen.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The size is in the child's own units: the node's scale of 0.5 is not worked in, so in
        // the world the box measures 0.5 by 1 by 0.5.
        EXPECT_TRUE(box->Size() == (Vector3{1.0f, 2.0f, 1.0f})) << "fitted to the mesh";
    }
    // A child gets its body only when it is dropped; the two still held have none.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Holder().GetChild(i)->GetComponent<engine::RigidBody>(), nullptr);

    const float before = Ground().GetChild(0)->Position().y;
    tw.StepSeconds(0.5f);
    EXPECT_LT(Ground().GetChild(0)->Position().y, before - 0.5f) << "the dropped children fall";
}

} // namespace
} // namespace game
