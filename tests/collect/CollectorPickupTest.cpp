/*
 * Follows items from the moment the collector's trigger meets them to their slot in the stack, and
 * checks the limits, the feedback and the pull on attracted items along the way. A picked item is
 * retagged and counted at once, waits through a 0.05 s pause, then loses its physics, becomes a
 * child of the stack and flies to the slot given by its child index. The tests step frames of 0.02
 * s to stop inside each of these phases. Most run with both rule sets; those about the particle
 * burst run with the first alone.
 */
#include "CollectorScene.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

class CollectorPickup : public CollectorScene {};

TEST_P(CollectorPickup, PicksUpToCapacityStartsTheBlinkAndLeavesTheNextItemLoose) {
    Build({.capacity = 10, .nodes = Row("Item", 11)});
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Checked before each touch, so the blink is shown to be off with zero to nine items
        // carried.
        EXPECT_FALSE(C().IsBlinking());
        Touch("Item" + std::to_string(i));
        EXPECT_EQ(C().CarriedCount(), i + 1);
    }
    EXPECT_TRUE(C().IsBlinking()) << "the tenth pick-up fills the load";

    engine::Node& eleventh = LevelNode("Item10");
    Touch("Item10");
    EXPECT_EQ(C().CarriedCount(), 10);
    EXPECT_EQ(eleventh.Tag(), Tags().item);
    EXPECT_EQ(eleventh.Parent(), &At("Level"));
    EXPECT_NE(eleventh.GetComponent<engine::Collider>(), nullptr);
    // The collector stands on the refused item for this whole second without a new entry.
    tw.StepSeconds(1.0f);
    EXPECT_EQ(Stack().ChildCount(), 10);
    EXPECT_EQ(eleventh.Parent(), &At("Level")) << "a refused item is picked only on a later entry";
}

TEST_P(CollectorPickup, PausesThenFliesIntoItsSlotWithoutPhysics) {
    // The third item carries a kinematic body, a tilt and a child with its own collider, so the
    // checks can see that physics is stripped from the whole subtree and the rotation is reset.
    Build({.nodes = Row("Item", 2) + R"(, {"name": "Body", "tag": ")" + Tags().item + R"(", "position": [20, 0, 0],
           "rotation": [0, 40, 10], "components": [{"type": "RigidBody", "isKinematic": true},
           {"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}], "children": [{"name": "Part",
           "components": [{"type": "BoxCollider", "size": [0.05, 0.05, 0.05]}]}]})"});
    // Two landed items come first, so Body gets child index 2 and a slot other than the first.
    PickRow("Item", 2);
    engine::Node& item = LevelNode("Body");
    const Vector3 where = item.Position();
    Touch("Body");
    EXPECT_EQ(item.Tag(), Tags().carried);
    EXPECT_EQ(C().InFlightCount(), 1);
    tw.Step();
    EXPECT_TRUE(item.Position() == where) << "the item waits where it was during the pause";
    EXPECT_NE(item.GetComponent<engine::RigidBody>(), nullptr);

    tw.Step(2); // The pause of 0.05 s is over.
    ASSERT_EQ(item.Parent(), &Stack());
    EXPECT_EQ(item.GetComponentInChildren<engine::Collider>(true), nullptr);
    EXPECT_EQ(item.GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(item.LocalRotation() == engine::Quaternion::Identity());
    const Vector3 slot = C().StackSlot(2);
    // Being in the stack is not the same as having landed: the parent changes at the start of the
    // flight.
    EXPECT_FALSE(item.LocalPosition() == slot);

    tw.StepSeconds(0.52f);
    EXPECT_TRUE(item.LocalPosition() == slot) << "lands in the slot of its index among the stack's children";
    EXPECT_EQ(C().InFlightCount(), 0);
    EXPECT_EQ(C().CarriedCount(), 3);
}

TEST_P(CollectorPickup, RisesClearOfTheCabBeforeItDropsIntoItsSlot) {
    // A cab between the scoop, where items are picked, and slot 0 on the vehicle's back.
    const float pickZ = 0.3f, slotZ = Set().Rules().grid.originZ;
    const float cabDepth = std::abs(slotZ - pickZ) * 0.4f, cabTop = 0.6f;
    // The model hangs under the collector, which sits at z 0.3, so half the distance to the slot
    // puts the cab midway. With a slot at z 0.6 the offset is 0.15 and the cab is centred on 0.45.
    const std::string cab = R"({"name": "Cab", "position": [0, 0.3, )" + std::to_string((slotZ - pickZ) * 0.5f) +
                            R"(], "scale": [0.6, 0.6, )" + std::to_string(cabDepth) +
                            R"(], "components": [{"type": "MeshFilter", "mesh": "builtin:cube"},
                                {"type": "MeshRenderer", "materials": [{"name": "paint"}]}]})";
    Build({.nodes = Row("Item", 1), .model = cab});
    Touch("Item0");
    // Runs out the pause; before that the item is not in the stack and there is no child 0 to
    // fetch.
    tw.Step(2);
    engine::Node& item = *Stack().GetChild(0);
    const engine::Bounds cabBox =
        CollectorNode().Find("Model/Cab")->GetComponent<engine::MeshRenderer>()->WorldBounds();
    // The height check below compares with cabTop, so the box actually built has to agree with it.
    ASSERT_NEAR(cabBox.Max().y, cabTop, 1e-4f);
    // Fine frames sample the path closely enough that a brief dip into the cab is not stepped
    // over; 300 of them make 0.6 s, longer than the flight.
    tw.SetFrameSeconds(0.002f);
    int overCab = 0;
    for (int frame = 0; frame < 300; ++frame) {
        tw.Step();
        const Vector3 at = item.Position();
        // Frames in which the item is not above the cab's footprint say nothing about clearance.
        // Counting the others keeps the test from passing without a single sample.
        if (at.x < cabBox.Min().x || at.x > cabBox.Max().x || at.z < cabBox.Min().z || at.z > cabBox.Max().z)
            continue;
        ++overCab;
        ASSERT_GT(at.y, cabTop) << "inside the cab at frame " << frame << ", z " << at.z;
    }
    EXPECT_GT(overCab, 0) << "the flight crosses the cab";
    EXPECT_TRUE(item.LocalPosition() == C().StackSlot(0)) << "and ends in its slot";
}

TEST_P(CollectorPickup, FillsTheGridLayerByLayer) {
    const int perLayer = Set().Rules().grid.columns * Set().Rules().grid.rows;
    // One more than a full layer: the first grid holds 80 a layer, so item 80 has to sit above
    // item 0; the second holds 30.
    const int count = perLayer + 1;
    Build({.capacity = count, .nodes = Row("Item", count)});
    PickRow("Item", count);
    ASSERT_EQ(Stack().ChildCount(), count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Stack().GetChild(i)->LocalPosition() == C().StackSlot(i));
    }
    const Vector3 first = Stack().GetChild(0)->LocalPosition();
    const Vector3 above = Stack().GetChild(perLayer)->LocalPosition();
    EXPECT_NEAR(above.y - first.y, Set().Rules().grid.spacing, 1e-6f) << "the next item starts a new layer";
    EXPECT_TRUE((Vector3{first.x, 0.0f, first.z}) == (Vector3{above.x, 0.0f, above.z}));
}

TEST_P(CollectorPickup, RefusesPickUpsWhile200AreInFlight) {
    // The items share one spot, so a single physics step offers 201 of them. Capacity is 1000,
    // which leaves the in-flight limit as the reason for the refusal.
    std::string pile;
    for (int i = 0; i < 201; ++i)
        pile += Item("Heap" + std::to_string(i), {10.0f, 0.0f, 0.0f});
    Build({.capacity = 1000, .nodes = pile});
    Touch("Heap0");
    EXPECT_EQ(C().InFlightCount(), 200);
    EXPECT_EQ(C().CarriedCount(), 200);
    EXPECT_EQ(CountTagged(Tags().carried), 200);
    // Which item is left over depends on the contact order, so it is looked up by tag and not by
    // name.
    ASSERT_EQ(CountTagged(Tags().item), 1);
    engine::Node& last = *tw.world().FindWithTag(Tags().item);

    tw.StepSeconds(1.0f);
    EXPECT_EQ(C().InFlightCount(), 0);
    EXPECT_EQ(last.Tag(), Tags().item) << "stays loose although there is room";
    // Leaving and coming back produces the fresh entry that a loose item needs.
    Park();
    PlaceCollectorAt(last.Position());
    EXPECT_EQ(last.Tag(), Tags().carried);
    EXPECT_EQ(C().CarriedCount(), 201);
}

TEST_P(CollectorPickup, TwoQuickPickUpsShakeTheVehicleOnce) {
    Build({.nodes = Row("Item", 3)});
    // The shake moves the collector node itself, so it must end exactly where it began or the
    // vehicle would drift with each pick-up.
    const Vector3 rest = CollectorNode().LocalPosition();
    Touch("Item0");
    EXPECT_TRUE(C().IsShaking());
    Touch("Item1"); // 0.02 s later, inside the 0.05 s shake.
    EXPECT_TRUE(C().IsShaking());
    tw.Step(); // 0.06 s after the first pick-up: a shake restarted by the second would still run.
    EXPECT_FALSE(C().IsShaking());
    EXPECT_TRUE(CollectorNode().LocalPosition() == rest);

    Touch("Item2");
    EXPECT_TRUE(C().IsShaking()) << "a pick-up after the shake ended shakes again";
    tw.Step(3);
    EXPECT_FALSE(C().IsShaking());
    EXPECT_TRUE(CollectorNode().LocalPosition() == rest);
}

TEST_P(CollectorPickup, ChoosesTheCarriedScaleByNamePart) {
    struct Case {
        const char* name;
        float first;
        float second;
    };
    // Names holding two known parts show the precedence: muou_fangkuai takes the fangkuai scale in
    // the first set, and polySurface_muou gives 0.363 in the first but 1.0 in the second.
    const std::vector<Case> cases = {{"fangkuai_2", 0.02f, 0.5f},    {"muou", 0.363f, 0.5f},
                                     {"muou_fangkuai", 0.02f, 0.5f}, {"crate", 1.7f, 0.5f},
                                     {"polySurface31", 1.7f, 1.0f},  {"polySurface_muou", 0.363f, 1.0f}};
    std::string nodes;
    for (size_t i = 0; i < cases.size(); ++i)
        nodes += Item(cases[i].name, {10.0f + static_cast<float>(i), 0.0f, 0.0f});
    Build({.nodes = nodes});
    for (const Case& c : cases)
        Touch(c.name);
    tw.StepSeconds(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float want = Set().rules == RuleSet::First ? c.first : c.second;
        EXPECT_TRUE(Stack().Find(c.name)->LocalScale() == Vector3::One() * want);
    }
}

// The slot follows the stack's current child count: after three items are delivered the fourth
// goes to slot 0, not slot 3.
TEST_P(CollectorPickup, AnUnloadingLowersTheIndexOfTheNextItem) {
    Build({.nodes = Row("Item", 4) + Delivery({-10.0f, 0.0f, 0.0f})});
    PickRow("Item", 3);
    Touch("Delivery");
    Park();
    tw.StepSeconds(1.0f);
    ASSERT_EQ(Stack().ChildCount(), 0);
    Touch("Item3");
    tw.StepSeconds(1.0f);
    ASSERT_EQ(Stack().ChildCount(), 1);
    EXPECT_TRUE(Stack().GetChild(0)->LocalPosition() == C().StackSlot(0));
}

TEST_P(CollectorPickup, PullsAttractedItemsInAndRemovesThemWithin04) {
    // The scrap ends up 0.9 from the collector, outside the trigger box that reaches 0.2 from its
    // centre, so it is found by the wider attraction and not by touch.
    Build({.nodes = R"(, {"name": "Scrap", "tag": ")" + Tags().attracted + R"(", "position": [20.9, 0, 0],
             "components": [{"type": "RigidBody", "useGravity": false},
                            {"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]})"});
    engine::Node& scrap = LevelNode("Scrap");
    const engine::Handle<engine::Node> handle(scrap);
    const engine::Handle<engine::Collider> collider(scrap.GetComponent<engine::Collider>());
    const Vector3 c{20.0f, 0.0f, 0.0f};

    // One critically damped step of 0.02 s from rest with a smoothing time of 0.05 s.
    const float x = 0.8f;
    // For x = 0.8, which is 2 / 0.05 × 0.02, this gives 1.8 / 2.2275, about 0.808 of the distance
    // left after a step.
    const float factor = (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    PlaceCollectorAt(c); // The physics step in this frame finds it.
    EXPECT_FALSE(collider.Alive());
    EXPECT_EQ(scrap.GetComponent<engine::RigidBody>(), nullptr);
    float expected = 0.9f;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        // The same factor applies to each step, which means the pull starts from rest every time
        // and gathers no speed. The distances run 0.727, 0.588, 0.475 and then 0.384.
        expected *= factor;
        ASSERT_TRUE(handle.Alive());
        EXPECT_NEAR(Vector3::Distance(scrap.Position(), c), expected, 1e-4f);
        // The placing frame already made the first step, and the third distance is checked before
        // the fourth step removes the node.
        if (step < 3)
            tw.Step();
    }
    EXPECT_GT(expected, 0.4f);
    tw.Step();
    EXPECT_EQ(handle.Get(), nullptr) << "0.9 × 0.808⁴ is below 0.4";
    EXPECT_EQ(C().AttractedCount(), 0);
    EXPECT_EQ(C().CarriedCount(), 0);
    EXPECT_EQ(Stack().ChildCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, CollectorPickup, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

// A fixture of its own lets these tests be instantiated with the first rule set alone.
class FirstCollectorPickup : public CollectorScene {};

TEST_P(FirstCollectorPickup, PlaysTheBurstAtThePickedItem) {
    Build({.nodes = Row("Item", 1)});
    auto& burst = *LevelNode("Burst").GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(burst.IsPlaying());
    Touch("Item0");
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_TRUE(burst.GetNode().Position() == (Vector3{10.0f, 0.0f, 0.0f}));
}

TEST_P(FirstCollectorPickup, WithoutABurstTheContactStopsAfterTheRetag) {
    Build({.nodes = Row("Item", 1)});
    // The extra frame lets the destruction take effect before the pick-up looks for the burst.
    tw.world().Destroy(LevelNode("Burst"));
    tw.Step();
    Touch("Item0");
    // Pins the order inside the contact: the retag comes before the burst is needed, the count and
    // the shake after it.
    EXPECT_EQ(LevelNode("Item0").Tag(), Tags().carried);
    EXPECT_EQ(C().CarriedCount(), 0);
    EXPECT_FALSE(C().IsShaking());
}

INSTANTIATE_TEST_SUITE_P(First, FirstCollectorPickup, ::testing::Values(&kFirstCollector), testing::CollectorSetName);

} // namespace
} // namespace game
