// Promises kept across levels, on the real loop: a bought upgrade stays on later vehicles, the offer comes back
// until it is bought, and a timed level fails and retries.

#include "CollectorScene.h"
#include "engine/canvas/Button.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "progress/CoinController.h"
#include "progress/LevelController.h"
#include "progress/LevelLoader.h"
#include "progress/N_LevelController.h"
#include "ui/Fail.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::Vector3;
using testing::CollectorScene;
using testing::kFirstCollector;
using testing::kSecondCollector;

/// A level with two items, a delivery point, a finish point and the showcase node; one delivered item wins it.
class Progression : public CollectorScene {
protected:
    void BuildLevel(int storedCoins, float timeLimitSeconds = 0.0f) {
        // One delivery wins although there are two items, so a single trip ends the level. A time
        // limit of 0 means no limit. The named fields have to follow the order in which the struct
        // declares them.
        Build({.deliveriesToWin = 1,
               .storedCoins = storedCoins,
               .nodes = Row("Item", 2) + Delivery({-10.0f, 0.0f, 0.0f}) + Finish({-20.0f, 0.0f, 0.0f}) + Showcase(),
               .timeLimitSeconds = timeLimitSeconds});
    }

    LevelUp& Panel() { return *LevelUp::Get(tw.world()); }
    bool Shown(const std::string& path) { return At(path).ActiveInHierarchy(); }
    engine::Button& Buy() { return ButtonAt("Canvas/Upgrade/Buy"); }
    const std::string& BuyLabel() { return TextAt("Canvas/Upgrade/Buy/Label"); }
    LevelLoader& Loader() {
        // The rule sets use different controllers, so the living one is taken, N_LevelController
        // first. One of the two must exist, as the second is not checked.
        LevelLoader* loader = N_LevelController::instance.GetAlive();
        return loader ? *loader : *LevelController::instance.GetAlive();
    }

    /// Puts the collector's trigger volume (wherever the upgrade moved it) onto a level node and runs one frame.
    void Reach(const std::string& levelNode) {
        const auto& volume = *CollectorNode().GetComponent<engine::BoxCollider>();
        // The upgrade shifts the trigger's centre, so placing the rig itself on the node could
        // miss it. With the rig at (0, 0, 30) and the centre at (0, 0, 32), the offset is (0, 0,
        // 2), and a node at (-20, 0, 0) puts the rig at (-20, 0, -2).
        const Vector3 offset = CollectorNode().TransformPoint(volume.Center()) - RigNode().Position();
        RigNode().SetPosition(LevelNode(levelNode).Position() - offset);
        tw.Step();
    }
    void ParkAway() {
        // Well clear of the delivery and finish points, which lie on z = 0. The stepped frame ends
        // the contact, so a later Reach counts as a new one.
        RigNode().SetPosition({0.0f, 0.0f, 30.0f});
        tw.Step();
    }
    /// Drives onto the finish and waits for the panel.
    void EnterShowcase() {
        Reach("Finish");
        tw.StepSeconds(1.1f);
        ASSERT_TRUE(Panel().isShowIng);
    }
    /// Leaves the showcase: continue (once the upgrade has played) and the glide back.
    void LeaveShowcase() {
        // Continue is ignored while an upgrade runs, and 2.4 s outlasts it. Without a purchase the
        // wait does no harm.
        tw.StepSeconds(2.4f);
        Press(ButtonAt("Canvas/Upgrade/Continue"));
        tw.StepSeconds(1.1f);
        ASSERT_FALSE(Panel().isShowIng);
        ParkAway();
    }
    /// Picks an item, delivers it, and presses on to the next level.
    void WinAndGoOn() {
        Reach("Item0");
        ParkAway();
        // Gives the item time to arrive on the stack before the vehicle drives to the delivery.
        tw.StepSeconds(1.0f);
        Reach("Delivery");
        ParkAway();
        tw.StepSeconds(1.0f);
        ASSERT_TRUE(Win::Get(tw.world())->isShowIng);
        // Read before the press, because the button changes the loader's level.
        const int level = Loader().level;
        Press(ButtonAt("Canvas/WinPanel/NextButton"));
        tw.StepSeconds(1.1f);
        ASSERT_EQ(Loader().level, level + 1);
    }
    void ExpectUpgradedVehicle() {
        EXPECT_TRUE(C().IsUpgraded());
        EXPECT_FALSE(CollectorNode().Find("Model")->ActiveSelf());
        EXPECT_EQ(Stack().Parent(), CollectorNode().Find("Upgraded"));
        EXPECT_TRUE(CollectorNode().GetComponent<engine::BoxCollider>()->Size() == kUpgradedColliderSize);
    }
};

TEST_P(Progression, TheUpgradeBoughtOnOneLevelIsOnTheVehicleOfTheNextLevel) {
    BuildLevel(LevelUp::kPrice);
    EnterShowcase();
    Press(Buy());
    LeaveShowcase();
    // Kept only for its address, to show that the next level has another vehicle; it must not be
    // used once the level has changed.
    const engine::Node* firstVehicle = &CollectorNode();
    WinAndGoOn();
    ASSERT_NE(&CollectorNode(), firstVehicle) << "a new level content";
    ExpectUpgradedVehicle();
    EXPECT_FALSE(CollectorNode().Find("UpgradeFx")->GetComponent<engine::ParticleSystem>()->IsPlaying())
        << "set up as the bigger vehicle, not upgraded again";
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::UpgradeKey()), 1);
    // The purchase took the whole price, and the one item delivered since then paid 1.
    EXPECT_EQ(CoinController::instance->coins, 1);
}

TEST_P(Progression, ANewRunOnTheSameSettingsStartsWithTheBiggerVehicle) {
    // Has to be stored before the level is built, since the vehicle is expected to be upgraded
    // from its first frame.
    tw.store().SetInt(ProgressStrings::UpgradeKey(), 1);
    BuildLevel(0);
    ExpectUpgradedVehicle();
    EnterShowcase();
    EXPECT_FALSE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer")) << "owned, not offered";
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/Bought/BoughtMark"));
    EXPECT_EQ(BuyLabel(), "OWNED");
    EXPECT_FALSE(Buy().interactable);
}

TEST_P(Progression, TheOfferComesBackOnLaterLevelsUntilItIsBought) {
    // One coin short, so the label reads "NEED 1". The single delivery in WinAndGoOn pays that
    // coin, which is why the next level can sell the upgrade and leave 0.
    BuildLevel(LevelUp::kPrice - 1);
    EnterShowcase();
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer"));
    EXPECT_EQ(BuyLabel(), "NEED 1") << "what is missing";
    EXPECT_FALSE(Buy().interactable) << "greyed";
    // A press on the greyed button must cost nothing.
    Press(Buy());
    EXPECT_EQ(CoinController::instance->coins, LevelUp::kPrice - 1);
    LeaveShowcase();
    WinAndGoOn();

    EnterShowcase();
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer")) << "offered again on the next level";
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/Badge"));
    EXPECT_EQ(BuyLabel(), "BUY");
    EXPECT_TRUE(Buy().interactable);
    Press(Buy());
    EXPECT_EQ(CoinController::instance->coins, 0);
    EXPECT_EQ(BuyLabel(), "OWNED");
    EXPECT_FALSE(Buy().interactable);
    LeaveShowcase();
    WinAndGoOn();

    EnterShowcase();
    EXPECT_FALSE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer")) << "not for sale once bought";
    EXPECT_EQ(BuyLabel(), "OWNED");
}

TEST_P(Progression, ATimedLevelFailsWhenItsTimeRunsOutAndRetryPlaysItAgain) {
    BuildLevel(0, 3.0f);
    Fail& fail = *Fail::Get(tw.world());
    EXPECT_TRUE(Shown("Canvas/TimerLabel"));
    EXPECT_EQ(TextAt("Canvas/TimerLabel/TimerText"), "0:03");
    tw.StepSeconds(5.0f);
    EXPECT_FALSE(fail.isShowIng) << "the clock starts with the first touch";

    tw.SetPointer({540.0f, 960.0f}, true);
    // 1.1 s of 3 leaves 1.9 s, shown as "0:02"; cutting off the fraction would give "0:01".
    tw.StepSeconds(1.1f);
    EXPECT_EQ(TextAt("Canvas/TimerLabel/TimerText"), "0:02");
    tw.ReleasePointer();
    // The clock keeps running after the finger is lifted: 1.1 + 1.8 = 2.9 s is still within the
    // limit, and 0.2 s more makes 3.1 s.
    tw.StepSeconds(1.8f);
    EXPECT_FALSE(fail.isShowIng);
    tw.StepSeconds(0.2f);
    EXPECT_TRUE(fail.isShowIng);
    EXPECT_TRUE(Shown("Canvas/FailPanel"));
    EXPECT_FALSE(Joystick().inputEnabled);
    EXPECT_EQ(TextAt("Canvas/TimerLabel/TimerText"), "0:00");
    EXPECT_EQ(TextAt("Canvas/FailPanel/Subtitle"), "0 of 1 delivered");

    // Only the address is compared after the retry, which builds the vehicle anew.
    const engine::Node* before = &CollectorNode();
    Press(ButtonAt("Canvas/FailPanel/RetryButton"));
    tw.Step();
    EXPECT_FALSE(fail.isShowIng);
    EXPECT_NE(&CollectorNode(), before) << "the level starts again";
    EXPECT_TRUE(Joystick().inputEnabled) << "with control back";
    EXPECT_EQ(TextAt("Canvas/TimerLabel/TimerText"), "0:03");
}

TEST_P(Progression, TheClockStandsWhileControlIsOff) {
    BuildLevel(0, 3.0f);
    // A single frame of touch starts the clock, so it is running when the finish takes control
    // away.
    tw.SetPointer({540.0f, 960.0f}, true);
    tw.Step();
    tw.ReleasePointer();
    EnterShowcase(); // control is off from the contact on
    tw.StepSeconds(5.0f);
    EXPECT_FALSE(Fail::Get(tw.world())->isShowIng);
    // More than 6 s have passed since the contact, twice the limit. That over 1.5 s remain shows
    // that the clock stopped, not merely that the failure was held back.
    EXPECT_GT(*Loader().SecondsLeft(), 1.5f);
}

TEST_P(Progression, AnUntimedLevelHidesTheTimer) {
    BuildLevel(0);
    EXPECT_FALSE(Shown("Canvas/TimerLabel"));
    // An untimed level reports no value at all, so callers must test before they read the seconds,
    // as the timed test above can skip.
    EXPECT_FALSE(Loader().SecondsLeft().has_value());
}

INSTANTIATE_TEST_SUITE_P(BothRuleSets, Progression, ::testing::Values(&kFirstCollector, &kSecondCollector),
                         testing::CollectorSetName);

} // namespace
} // namespace game
