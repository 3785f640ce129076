/*
 * Drives a collector vehicle onto a finish node and checks the round trip: control is taken away,
 * the vehicle and a showcase node glide into a fixed pose, an upgrade panel opens, and continue
 * glides everything back. The fixture builds the level from node text, and its helpers are meant
 * to run in order: build, enter the showcase, buy if wanted, then continue. Time advances in
 * stepped frames of 0.02 s, so the tests bracket an event between a frame count where it has not
 * happened yet and one where it has. Both suites run against both rule sets.
 */
#include "CollectorScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "player/FollowCamera.h"
#include "player/PlayerMover.h"
#include "progress/CoinController.h"
#include "ui/LevelUp.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

// Touching the finish leaves the vehicle exactly here, so the same constant is the expected
// position when it stands stopped and after it has glided back.
constexpr Vector3 kFinishAt{-10.0f, 0.0f, 0.0f};

class CollectorShowcase : public CollectorScene {
protected:
    void BuildFinish(int storedCoins = 0, const std::string& more = "") {
        Build({.storedCoins = storedCoins, .nodes = Finish(kFinishAt) + Showcase() + more});
    }
    LevelUp& Panel() { return *LevelUp::Get(tw.world()); }
    engine::Collider& FinishCollider() { return *LevelNode("Finish").GetComponent<engine::Collider>(); }
    engine::Collider& OwnCollider() { return *CollectorNode().GetComponent<engine::Collider>(); }
    PlayerMover& Mover() { return *CollectorNode().GetComponent<PlayerMover>(); }
    FollowCamera& Follow() { return *FollowCamera::On(CollectorNode(), Set().rules); }
    engine::RigidBody& RigBody() { return *RigNode().GetComponent<engine::RigidBody>(); }
    engine::Node& ShowcaseNode() { return LevelNode("Showcase"); }
    /// Touches the finish and lets the glide into the showcase end.
    void EnterShowcase() {
        // The touch starts the glide, and 1.1 s is 55 frames, a little past the 52 by which the
        // pose test expects the panel. A failed ASSERT leaves only this helper; the calling test
        // carries on.
        Touch("Finish");
        tw.StepSeconds(1.1f);
        ASSERT_TRUE(Panel().isShowIng);
    }
    void PressBuy() { Press(ButtonAt("Canvas/Upgrade/Buy")); }
    void PressContinue() { Press(ButtonAt("Canvas/Upgrade/Continue")); }
    /// Whether the vehicle is back in normal play after a return.
    void ExpectInPlay() {
        EXPECT_TRUE(Mover().Enabled());
        EXPECT_TRUE(Follow().Enabled());
        EXPECT_TRUE(OwnCollider().Enabled());
        EXPECT_TRUE(Joystick().inputEnabled);
        EXPECT_FALSE(RigBody().IsKinematic());
        // The finish collider is not part of this state: it stays off after control has returned,
        // although its marker is already white again.
        EXPECT_EQ(MarkerColor("Level/Finish/Marker"), engine::Color::White());
    }
};

TEST_P(CollectorShowcase, ParksTheVehicleInTheShowcasePoseAndOpensTheUpgradePanel) {
    BuildFinish();
    Touch("Finish");
    // Read after the touch, so that it is the position from which the glide starts.
    const Vector3 rigAt = RigNode().Position();
    EXPECT_FALSE(FinishCollider().Enabled()) << "the same finish cannot start the sequence again";
    EXPECT_EQ(MarkerColor("Level/Finish/Marker"), kMarkerColor);
    EXPECT_FALSE(OwnCollider().Enabled());
    EXPECT_FALSE(Mover().Enabled());
    EXPECT_FALSE(Follow().Enabled());
    EXPECT_TRUE(RigBody().IsKinematic());
    EXPECT_FALSE(Joystick().inputEnabled);

    // 47 frames are 0.94 s and the next 5 reach 1.04 s, so the glide has to end between the two.
    tw.Step(47);
    EXPECT_FALSE(Panel().isShowIng) << "the panel waits for the end of the glide";
    tw.Step(5);
    EXPECT_TRUE(Panel().isShowIng);
    EXPECT_TRUE(At("Canvas/Upgrade").ActiveSelf());
    EXPECT_TRUE(ShowcaseNode().Position() == Set().Rules().showcasePosition);
    EXPECT_TRUE(ShowcaseNode().Rotation() == Quaternion::Euler(kShowcaseEuler));
    EXPECT_TRUE(CollectorNode().Position() == Set().Rules().collectorShowcasePosition);
    EXPECT_TRUE(RigNode().Rotation() == Quaternion::Euler(kShowcaseRigEuler));
    EXPECT_TRUE(RigNode().Position() == rigAt) << "the rig only turns; the vehicle moves inside it";
}

TEST_P(CollectorShowcase, WithoutAShowcaseNodeTheVehicleStaysStopped) {
    Build({.nodes = Finish(kFinishAt)});
    // The contact takes control away whether or not there is a showcase to glide to, and nothing
    // gives it back in the 2 s that follow.
    Touch("Finish");
    tw.StepSeconds(2.0f);
    EXPECT_FALSE(Panel().isShowIng);
    EXPECT_TRUE(RigBody().IsKinematic());
    EXPECT_FALSE(Joystick().inputEnabled);
    EXPECT_TRUE(CollectorNode().Position() == kFinishAt);
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, CollectorShowcase, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

/// The upgrade and the return: the second rule set's own, and the classic mode's first set plays them the same way.
class SecondCollectorShowcase : public CollectorShowcase {};

TEST_P(SecondCollectorShowcase, TheUpgradeSwapsTheModelAndEnlargesTheTriggerOnItsTimeline) {
    // 200 coins are exactly the price, hence the 0 expected after buying. The items are picked
    // before the showcase, so the model is swapped under a loaded stack.
    BuildFinish(200, Row("Item", 3, 5.0f));
    PickRow("Item", 3);
    const Vector3 slot2 = Stack().GetChild(2)->LocalPosition();
    EnterShowcase();
    engine::Node& vehicle = CollectorNode();
    engine::Node& box = *vehicle.Find("CargoBox");
    engine::Node& upgraded = *vehicle.Find("Upgraded");
    // The cast is unchecked and relies on the collector's trigger being a box; Size and Center are
    // not reachable through the base type.
    auto& collider = static_cast<engine::BoxCollider&>(OwnCollider());
    const Vector3 smallTrigger = collider.Size();

    PressBuy();
    EXPECT_EQ(CoinController::instance->coins, 0);
    EXPECT_TRUE(Panel().isUpgrading);

    // Each chained step starts on the frame after the one before it ends, so the marks carry up to a frame each.
    tw.Step(49); // 0.98 s
    EXPECT_TRUE(vehicle.LocalScale() == Vector3::One());
    EXPECT_TRUE(vehicle.Find("Model")->ActiveSelf());
    tw.Step(5); // 1.08 s: shrinking toward 0.95
    EXPECT_LT(vehicle.LocalScale().x, 1.0f);
    EXPECT_GT(vehicle.LocalScale().x, 0.95f);
    EXPECT_TRUE(vehicle.Find("Model")->ActiveSelf());
    tw.Step(3); // 1.14 s: swapped
    EXPECT_FALSE(vehicle.Find("Model")->ActiveSelf());
    EXPECT_TRUE(upgraded.ActiveSelf());
    EXPECT_TRUE(box.LocalScale() == kUpgradedCargoBoxScale);
    EXPECT_TRUE(box.LocalPosition() == kUpgradedCargoBoxPosition);
    EXPECT_TRUE(vehicle.Find("UpgradeFx")->GetComponent<engine::ParticleSystem>()->IsPlaying());
    // The stack now hangs under the new model. Its local scale has to be one there, or equal local
    // slots would no longer mean equal spacing within that model.
    ASSERT_EQ(Stack().Parent(), &upgraded);
    EXPECT_TRUE(Stack().LocalScale() == Vector3::One());
    EXPECT_EQ(Stack().ChildCount(), 3);
    EXPECT_TRUE(Stack().GetChild(2)->LocalPosition() == slot2) << "carried items keep their local slots";
    EXPECT_LT(vehicle.LocalScale().x, 1.0f);
    tw.Step(8); // 1.30 s: full size again
    EXPECT_TRUE(vehicle.LocalScale() == Vector3::One());
    EXPECT_TRUE(collider.Size() == smallTrigger);

    // The press is dropped, not remembered: the vehicle is still in its showcase position at the
    // end of the test, after the upgrade has finished.
    PressContinue();
    EXPECT_TRUE(Panel().isShowIng) << "continue does nothing while the upgrade runs";
    // The count since the purchase is now 65 + 43 = 108 frames. The trigger keeps its old size up
    // to here and has grown by frame 116, when the upgrade has also ended.
    tw.Step(43); // 2.16 s
    EXPECT_TRUE(Panel().isUpgrading);
    EXPECT_TRUE(collider.Size() == smallTrigger);
    tw.Step(8); // 2.32 s
    EXPECT_FALSE(Panel().isUpgrading);
    EXPECT_TRUE(collider.Size() == kUpgradedColliderSize);
    EXPECT_TRUE(collider.Center() == kUpgradedColliderCenter);
    EXPECT_TRUE(CollectorNode().Position() == Set().Rules().collectorShowcasePosition) << "no return was started";
}

TEST_P(SecondCollectorShowcase, ContinueWithoutAPurchaseGlidesBackAndReArmsTheFinishOnceTheVehicleHasLeftIt) {
    BuildFinish();
    const Vector3 showcaseStart = ShowcaseNode().Position();
    const Quaternion showcaseTurn = ShowcaseNode().Rotation();
    // A heading other than zero, so that the return has to restore the remembered turn and cannot
    // pass by resetting the rig.
    const Quaternion heading = Quaternion::Euler(0.0f, 60.0f, 0.0f);
    RigNode().SetRotation(heading);
    EnterShowcase();
    PressContinue();
    EXPECT_FALSE(Panel().isShowIng);

    // 45 frames are 0.90 s and 7 more make 1.04 s, the same bracket as for the glide in.
    tw.Step(45);
    EXPECT_FALSE(Joystick().inputEnabled) << "control returns only when the rig's turn has ended";
    EXPECT_FALSE(Mover().Enabled());
    tw.Step(7);
    EXPECT_TRUE(ShowcaseNode().Position() == showcaseStart);
    EXPECT_TRUE(ShowcaseNode().Rotation() == showcaseTurn);
    EXPECT_TRUE(CollectorNode().Position() == kFinishAt);
    EXPECT_TRUE(RigNode().Rotation() == heading);
    ExpectInPlay();
    EXPECT_FALSE(FinishCollider().Enabled());

    // Back in place the vehicle stands on the finish point: waiting there never reopens the panel.
    tw.StepSeconds(20.0f);
    EXPECT_FALSE(FinishCollider().Enabled());
    EXPECT_TRUE(Joystick().inputEnabled);
    EXPECT_FALSE(Panel().isShowIng);

    // The 20 s above have used up the five-second wait, so leaving is the only condition still
    // open and one frame is enough.
    Park();
    tw.Step();
    EXPECT_TRUE(FinishCollider().Enabled()) << "re-armed once the vehicle has left it";
    Touch("Finish");
    EXPECT_FALSE(Joystick().inputEnabled) << "driving onto it again starts the showcase again";
    tw.StepSeconds(1.1f);
    EXPECT_TRUE(Panel().isShowIng);
}

TEST_P(SecondCollectorShowcase, LeavingTheFinishDuringTheWaitReArmsItAfterFiveSeconds) {
    BuildFinish();
    EnterShowcase();
    PressContinue();
    tw.StepSeconds(1.1f);
    Park();
    // The wait runs from the end of the glide, not from the press: about 5.7 s after the press the
    // finish is still off, and 0.5 s later it is on.
    tw.StepSeconds(4.6f);
    EXPECT_FALSE(FinishCollider().Enabled());
    tw.StepSeconds(0.5f);
    EXPECT_TRUE(FinishCollider().Enabled());
}

TEST_P(SecondCollectorShowcase, ContinueAfterAPurchaseLeavesTheFinishOffForTheLevel) {
    BuildFinish(250);
    EnterShowcase();
    PressBuy();
    tw.StepSeconds(2.4f);
    // Continue is ignored while an upgrade runs, so the rest of the test would mean nothing if
    // this did not hold.
    ASSERT_FALSE(Panel().isUpgrading);
    PressContinue();
    EXPECT_FALSE(Panel().isShowIng);
    tw.StepSeconds(1.1f);
    ExpectInPlay();
    EXPECT_TRUE(CollectorNode().Position() == kFinishAt);
    tw.StepSeconds(10.0f);
    EXPECT_FALSE(FinishCollider().Enabled());
    EXPECT_TRUE(Joystick().inputEnabled);
    EXPECT_FALSE(Panel().isShowIng);
    EXPECT_FALSE(CollectorNode().Find("Model")->ActiveSelf()) << "the upgrade lasts for the level";
}

// A derived fixture is a suite of its own: it inherits the helpers but not the base suite's tests,
// and it needs its own list of parameters.
INSTANTIATE_TEST_SUITE_P(BothRuleSets, SecondCollectorShowcase, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

} // namespace
} // namespace game
