/*
 * Drives the win, fail and upgrade panels of a loaded main scene through button presses and checks
 * which nodes are shown, what the player's coins become and what reaches the level's collector.
 * LoadRun stores coins and writes levels, loads the scene with both loaders and steps one frame;
 * tests about a missing loader build a smaller scene instead. Purchases are checked in three
 * places that must agree: the coin controller, the key-value store and the wallet text. Level
 * controllers are reached through static instance pointers, so a scene with the matching loader
 * must be loaded before they are dereferenced.
 */
#include "MainModeFixture.h"
#include "engine/assets/Reflect.h"
#include "engine/canvas/Image.h"
#include "progress/CoinController.h"
#include "progress/LevelController.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "ui/Fail.h"
#include "ui/IUpgradeCollector.h"
#include "ui/LevelUp.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

/// Stands in for the second rule set's collector and records what the upgrade panel asks of it.
class FakeUpgradeCollector final : public engine::Component, public IUpgradeCollector {
public:
    int upgrades = 0;
    // One entry per carback call, in call order, so the size shows how often the panel handed
    // control back and the value shows whether it reported a purchase.
    std::vector<bool> returns;
    void StartUpgrade() override { ++upgrades; }
    void carback(bool isdone) override { returns.push_back(isdone); }
};

class GamePanelsTest : public testing::MainModeFixture {
protected:
    void SetUp() override {
        MainModeFixture::SetUp();
        // The static initialiser runs once per process, so the type is registered a single time
        // however many tests call SetUp.
        static const bool registered = [] {
            engine::RegisterComponent<FakeUpgradeCollector>("FakeUpgradeCollector");
            return true;
        }();
        (void)registered;
    }

    /// Both loaders over three levels whose player node carries the fake collector; `coins` stored beforehand.
    void LoadRun(int coins = 0) {
        // Levels and coins are written before LoadScene so that they are already in place when the
        // scene's components start; a balance stored afterwards would come too late for them.
        WriteLevels(3, R"([{"type": "FakeUpgradeCollector"}])");
        tw.store().SetInt(ProgressStrings::CoinKey(), coins);
        LoadScene(testing::MainModeSceneParts().FirstLoader().SecondLoader());
        tw.Step();
    }
    FakeUpgradeCollector& Collector() {
        // Resolved afresh from the current level root on each call and dereferenced unchecked, so
        // the second loader must have a level loaded whose player carries the fake.
        return *N_LevelController::instance->levelRoot->Find("Player")->GetComponent<FakeUpgradeCollector>();
    }
    LevelUp& Upgrade() { return *LevelUp::Get(tw.world()); }
    bool Shown(const std::string& path) { return At(path).ActiveSelf(); }
    void PressBuy() { Press(ButtonAt("Canvas/Upgrade/Buy")); }
    void PressContinue() { Press(ButtonAt("Canvas/Upgrade/Continue")); }
};

TEST_F(GamePanelsTest, OnlyTheMainPanelStartsShown) {
    LoadScene();
    EXPECT_TRUE(Shown("Canvas/Main"));
    for (const char* path : {"Canvas/WinPanel", "Canvas/FailPanel", "Canvas/Upgrade"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Shown(path));
    }
    ASSERT_NE(Win::Get(tw.world()), nullptr);
    EXPECT_FALSE(Win::Get(tw.world())->isShowIng);
    EXPECT_TRUE(MainPanel::Get(tw.world())->isShowIng);
    EXPECT_FALSE(LevelUp::Get(tw.world())->isShowIng);
}

TEST_F(GamePanelsTest, AComponentsClassWithoutItsButtonStopsBeforeHidingThePanel) {
    // The win panel's child is not called NextButton and the fail panel has no child at all. Both
    // panels therefore stay shown, while in the full scene they start hidden.
    tw.Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "UIManager"}], "children": [
        {"name": "WinPanel", "components": [{"type": "Win"}], "children": [{"name": "Renamed"}]},
        {"name": "FailPanel", "components": [{"type": "Fail"}]}]}]})");
    EXPECT_TRUE(Shown("Canvas/WinPanel"));
    EXPECT_TRUE(Shown("Canvas/FailPanel"));
    EXPECT_TRUE(Win::Get(tw.world())->isShowIng);
}

TEST_F(GamePanelsTest, WonPanelIgnoresASecondPressUntilTheNextLevelIsLoaded) {
    LoadRun();
    // With frames of 0.1 s the second press follows one frame after the first, and the two seconds
    // stepped later leave time for the next level to load. Three levels exist, so a second press
    // that counted could show up as level 3.
    tw.SetFrameSeconds(0.1f);
    Win::Get(tw.world())->Show();
    engine::Button& next = ButtonAt("Canvas/WinPanel/NextButton");
    Press(next);
    tw.Step();
    Press(next);
    tw.StepSeconds(2.0f);
    EXPECT_EQ(N_LevelController::instance->level, 2) << "one press, one level";
    EXPECT_FALSE(Shown("Canvas/WinPanel"));
    EXPECT_TRUE(next.interactable);
}

TEST_F(GamePanelsTest, RetryRestartsTheFirstLoaderAndHidesTheFailedPanel) {
    LoadRun();
    engine::Node* before = LevelController::instance->levelRoot.Get();
    // The hint is hidden by hand first; otherwise finding it shown after the press would prove
    // nothing about the restart.
    At("Canvas/Main/StartHint").SetActive(false);
    Fail::Get(tw.world())->Show();
    Press(ButtonAt("Canvas/FailPanel/RetryButton"));
    EXPECT_TRUE(before->IsDestroyed());
    EXPECT_NE(LevelController::instance->levelRoot.Get(), before);
    EXPECT_TRUE(Shown("Canvas/Main/StartHint")) << "the restart shows the start hint again";
    EXPECT_FALSE(Shown("Canvas/FailPanel"));
}

TEST_F(GamePanelsTest, RetryWithoutTheFirstLoaderLeavesThePanelShown) {
    LoadScene();
    Fail::Get(tw.world())->Show();
    Press(ButtonAt("Canvas/FailPanel/RetryButton"));
    EXPECT_TRUE(Shown("Canvas/FailPanel"));
}

TEST_F(GamePanelsTest, LoadingALevelPutsTheOfferUp) {
    LoadRun();
    EXPECT_FALSE(Upgrade().UpgradeBought());
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/Badge"));
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer"));
    EXPECT_FALSE(Shown("Canvas/Upgrade/Content/Offer/Bought/BoughtMark"));
    EXPECT_FALSE(Shown("Canvas/Upgrade/OptionImage/Option0/Mark0"));
    EXPECT_FALSE(Shown("Canvas/Upgrade/OptionImage/Option1/Mark1"));
    EXPECT_TRUE(Shown("Canvas/Upgrade/StatusImage/StatusMark"));
    ASSERT_FALSE(Upgrade().upgradeSprites.empty());
    EXPECT_EQ(At("Canvas/Upgrade/Content/Offer").GetComponent<engine::Image>()->sprite, Upgrade().upgradeSprites[0]);
    // Compared by address: the panel's root must be the very Offer node of this scene, not an
    // equal-looking one.
    EXPECT_EQ(Upgrade().upgradeRoot.Get(), &At("Canvas/Upgrade/Content/Offer"));
}

class UpgradePurchase : public GamePanelsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradePurchase, CostsTwoHundredCoinsAndNeedsAtLeastThat) {
    const int balance = GetParam();
    // The price itself is enough: 199 buys nothing and stays 199, 200 buys and leaves 0, 450 buys
    // and leaves 250.
    const bool buys = balance >= LevelUp::kPrice;
    LoadRun(balance);
    Upgrade().Show();
    PressBuy();
    const int left = buys ? balance - LevelUp::kPrice : balance;
    EXPECT_EQ(CoinController::instance->coins, left);
    // No frame is stepped after the press, so the stored balance and the wallet text must change
    // within the press itself.
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::CoinKey()), left);
    EXPECT_EQ(TextAt("Canvas/Wallet/CoinText"), std::to_string(left));
    EXPECT_EQ(Upgrade().UpgradeBought(), buys);
    EXPECT_EQ(Upgrade().isUpgrading, buys);
    EXPECT_EQ(Collector().upgrades, buys ? 1 : 0);
    EXPECT_EQ(Shown("Canvas/Upgrade/Content/Offer/BuyOffer"), !buys);
    EXPECT_EQ(Shown("Canvas/Upgrade/Content/Offer/Badge"), !buys);
    EXPECT_EQ(Shown("Canvas/Upgrade/Content/Offer/Bought/BoughtMark"), buys);
}

INSTANTIATE_TEST_SUITE_P(Balances, UpgradePurchase, ::testing::Values(0, 199, 200, 450));

TEST_F(GamePanelsTest, TheUpgradeIsBoughtOnceForGood) {
    LoadRun(1000);
    Upgrade().Show();
    PressBuy();
    // The fake collector does not clear this flag, so the test does. The second press is then
    // turned down because the upgrade is owned, not because one is still running.
    Upgrade().isUpgrading = false;
    PressBuy();
    EXPECT_EQ(CoinController::instance->coins, 800);
    EXPECT_EQ(Collector().upgrades, 1);
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::UpgradeKey()), 1) << "stored as the player's";
    // The restart makes the panel set itself up again. The 800 coins left would pay for another
    // purchase, so an unchanged balance is not just a lack of money.
    ASSERT_TRUE(LevelController::instance->Restart());
    Upgrade().Show();
    PressBuy();
    EXPECT_EQ(CoinController::instance->coins, 800) << "the reload shows it owned, not for sale again";
    EXPECT_FALSE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer"));
    EXPECT_TRUE(Shown("Canvas/Upgrade/Content/Offer/Bought/BoughtMark"));
}

TEST_F(GamePanelsTest, ContinueWaitsForTheUpgradeThenPassesThePurchaseOn) {
    LoadRun(200);
    Upgrade().Show();
    PressBuy();
    PressContinue();
    EXPECT_TRUE(Collector().returns.empty()) << "ignored during the upgrade";
    EXPECT_TRUE(Shown("Canvas/Upgrade"));
    // The collector clears the flag at the end of its upgrade.
    Upgrade().isUpgrading = false;
    // The same press that was ignored while the flag was set now goes through: one carback with
    // true, and the panel closes.
    PressContinue();
    EXPECT_EQ(Collector().returns, (std::vector<bool>{true}));
    EXPECT_FALSE(Shown("Canvas/Upgrade"));
}

TEST_F(GamePanelsTest, ContinueWithoutAPurchasePassesFalse) {
    LoadRun(500);
    Upgrade().Show();
    PressContinue();
    // The balance of 500 would cover the price, so false reports the player's choice and not an
    // inability to pay.
    EXPECT_EQ(Collector().returns, (std::vector<bool>{false}));
    EXPECT_EQ(CoinController::instance->coins, 500);
}

TEST_F(GamePanelsTest, WithoutTheSecondLoaderTheUpgradeStopsAtTheCollectorLookup) {
    WriteLevels(1);
    tw.store().SetInt(ProgressStrings::CoinKey(), 300);
    // Without the second loader there is no collector to find. Buying still takes 200 of the 300
    // coins, since payment and display come before the lookup.
    LoadScene(testing::MainModeSceneParts().FirstLoader());
    tw.Step();
    Upgrade().Show();
    PressBuy();
    // The coins are spent and the display switched, but no upgrade starts, so continue still works.
    EXPECT_EQ(CoinController::instance->coins, 100);
    EXPECT_FALSE(Shown("Canvas/Upgrade/Content/Offer/BuyOffer"));
    EXPECT_FALSE(Upgrade().isUpgrading);
    PressContinue();
    EXPECT_TRUE(Shown("Canvas/Upgrade")) << "continue stops at the same lookup";
}

} // namespace
} // namespace game
