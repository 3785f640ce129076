/*
 * Drives CoinController through scenes written as JSON and compares the three places that hold the
 * balance: the component's field, the value stored under CoinKey and the text on screen. One group
 * of tests covers reading the stored balance at start-up and crediting coins through the coin-fly
 * panel's event. The other follows NextLevel through its one-second wait into the second rule
 * set's level loader. A stored value has to be set before the scene is loaded and its first frame
 * stepped, because the balance is read by then.
 */
#include "progress/CoinController.h"

#include "MainModeFixture.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "ui/CoinTweenPanel.h"
#include "ui/Win.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace game {
namespace {

/// A coin-fly panel with its coin template, on its own overlay canvas.
const char* kCoinFly = R"({"name": "CoinTemplates", "active": false, "children": [
        {"name": "Coin", "components": [{"type": "Image"}, {"type": "CoinTween"}]}]},
    {"name": "FlyUI", "components": [{"type": "Canvas"}], "children": [
        {"name": "CoinPanel", "components": [{"type": "CoinTweenPanel", "coinTemplate": "CoinTemplates/Coin"}],
         "children": [{"name": "Coins"}, {"name": "BezierControlPoint"},
                      {"name": "TempRect", "components": [{"type": "RectTransform"}]}]}]})";

// CoinFly() dereferences the panel without a check, so it may be used only after a scene holding
// kCoinFly's nodes has been loaded.
class CoinControllerTest : public testing::MainModeFixture {
protected:
    CoinTweenPanel& CoinFly() { return *At("FlyUI/CoinPanel").GetComponent<CoinTweenPanel>(); }
    // The fallback of -1 keeps a key that was never written apart from a stored balance of 0.
    int StoredCoins() { return tw.store().GetInt(ProgressStrings::CoinKey(), -1); }
    const std::string& Shown() { return TextAt("Canvas/Wallet/CoinText"); }
    engine::Node& WinNode() { return At("Canvas/WinPanel"); }
    engine::Button& NextButton() { return ButtonAt("Canvas/WinPanel/NextButton"); }
};

// A stored value of -1 marks the case where the key is left unset. Set-up then writes the default
// itself, so the key reads 0 afterwards, while 1234 stays 1234.
TEST_F(CoinControllerTest, ShowsAndStoresTheBalanceBeforeTheFirstFrame) {
    for (const auto& [stored, shown] : {std::pair<int, const char*>{-1, "0"}, {1234, "1234"}, {0, "0"}}) {
        SCOPED_TRACE(shown);
        engine::testing::TestWorld fresh;
        if (stored != -1)
            fresh.store().SetInt(ProgressStrings::CoinKey(), stored);
        fresh.Load(R"({"nodes": [{"name": "Wallet", "components": [{"type": "CoinController"}],
                       "children": [{"name": "CoinText", "components": [{"type": "Text"}]}]}]})");
        EXPECT_EQ(CoinController::instance.Get(), nullptr) << "the instance is set before the first frame";
        fresh.Step();
        ASSERT_NE(CoinController::instance.Get(), nullptr);
        EXPECT_EQ(fresh.world().Find("Wallet/CoinText")->GetComponent<engine::Text>()->text, shown);
        // With 0 as the fallback, a default that was never written would pass unnoticed; -99 makes
        // that case fail.
        EXPECT_EQ(fresh.store().GetInt(ProgressStrings::CoinKey(), -99), stored == -1 ? 0 : stored);
    }
}

TEST_F(CoinControllerTest, ARefusedStoredBalanceShowsZeroAndStaysStoredUntilTheBalanceChanges) {
    // No rule takes the balance below 0, so a negative one was not the game's.
    for (const int stored : {-5, INT_MIN}) {
        SCOPED_TRACE(stored);
        engine::testing::TestWorld fresh;
        fresh.store().SetInt(ProgressStrings::CoinKey(), stored);
        fresh.Load(std::string(R"({"nodes": [)") + kCoinFly + R"(,
            {"name": "Wallet", "components": [{"type": "CoinController", "coinTweenPanel": "FlyUI/CoinPanel"}],
             "children": [{"name": "CoinText", "components": [{"type": "Text"}]}]}]})");
        fresh.Step(3);
        CoinController* wallet = CoinController::instance.GetAlive();
        ASSERT_NE(wallet, nullptr);
        EXPECT_EQ(wallet->coins, 0);
        EXPECT_EQ(fresh.world().Find("Wallet/CoinText")->GetComponent<engine::Text>()->text, "0");
        EXPECT_EQ(fresh.store().GetInt(ProgressStrings::CoinKey()), stored) << "not overwritten by the default";
        EXPECT_TRUE(
            fresh.world().GetLog().Contains(RefusedValueLog(ProgressStrings::CoinKey(), std::to_string(stored))));
        // The credit starts from the balance shown, not from the refused one: 0 + 2 = 2, where -5
        // + 2 would have stored -3.
        fresh.world().Find("FlyUI/CoinPanel")->GetComponent<CoinTweenPanel>()->onReceivedCoin.Invoke(2);
        EXPECT_EQ(fresh.store().GetInt(ProgressStrings::CoinKey()), 2) << "a real change is stored over it";
    }
}

TEST_F(CoinControllerTest, ANegativeBalanceShowsItsSignAndTheBalanceNeverWrapsAround) {
    tw.store().SetInt(ProgressStrings::CoinKey(), INT_MAX - 1);
    LoadScene(
        testing::MainModeSceneParts().WalletFields(R"(, "coinTweenPanel": "FlyUI/CoinPanel")").ExtraNodes(kCoinFly));
    tw.Step();
    // INT_MAX - 1 + 5 does not fit in an int, so the credit has to stop at INT_MAX rather than
    // wrap to a negative balance.
    CoinFly().onReceivedCoin.Invoke(5);
    EXPECT_EQ(CoinController::instance->coins, INT_MAX);
    EXPECT_EQ(StoredCoins(), INT_MAX);
    // Writing the field directly bypasses the check made on loading, which turns a stored -5 into
    // 0. Saving and showing apply no such lower limit.
    CoinController::instance->coins = -5;
    EXPECT_TRUE(CoinController::instance->SaveAndShowCoins());
    EXPECT_EQ(Shown(), "-5");
}

TEST_F(CoinControllerTest, CreditsTheCoinsOfTheCoinFlyPanelAsTheyLand) {
    tw.store().SetInt(ProgressStrings::CoinKey(), 10);
    LoadScene(
        testing::MainModeSceneParts().WalletFields(R"(, "coinTweenPanel": "FlyUI/CoinPanel")").ExtraNodes(kCoinFly));
    tw.Step();
    // The 5 is credited on landing and not at launch: the balance is still 10 right after the call
    // and 10 + 5 = 15 half a second later.
    CoinFly().ShowSingleCoin(engine::Vector3(0, 0, 0), &At("Canvas"), 5, 0, 1.0f, nullptr, 0.3f);
    EXPECT_EQ(CoinController::instance->coins, 10);
    tw.StepSeconds(0.5f);
    EXPECT_EQ(CoinController::instance->coins, 15);
    EXPECT_EQ(Shown(), "15");
    EXPECT_EQ(StoredCoins(), 15);
}

TEST_F(CoinControllerTest, WithoutTextTheBalanceIsStillStoredButSetUpStopsThere) {
    tw.store().SetInt(ProgressStrings::CoinKey(), 7);
    tw.Load(std::string(R"({"nodes": [)") + kCoinFly + R"(,
        {"name": "Wallet", "components": [{"type": "CoinController", "coinTweenPanel": "FlyUI/CoinPanel"}]}]})");
    tw.Step();
    EXPECT_EQ(CoinController::instance->coins, 7);
    CoinFly().onReceivedCoin.Invoke(5);
    EXPECT_EQ(CoinController::instance->coins, 7) << "the subscription came after the failed display";
    CoinController::instance->coins = 42;
    // Storing comes before showing, so the call reports failure for the missing text although 42
    // is already in the store.
    EXPECT_FALSE(CoinController::instance->SaveAndShowCoins());
    EXPECT_EQ(StoredCoins(), 42);
}

TEST_F(CoinControllerTest, NextLevelWaitsOneSecondThenHidesTheWonPanelAndAdvancesOnce) {
    WriteLevels(3);
    LoadScene(testing::MainModeSceneParts().SecondLoader());
    // Frames of 0.1 s make the wait ten steps long: after nine the panel is still up, and the
    // tenth hides it and changes the level.
    tw.SetFrameSeconds(0.1f);
    tw.Step();
    Win::Get(tw.world())->Show();
    Press(NextButton());
    EXPECT_FALSE(NextButton().interactable);

    tw.Step(9);
    EXPECT_TRUE(WinNode().ActiveSelf()) << "not before one second";
    EXPECT_EQ(N_LevelController::instance->level, 1);
    tw.Step();
    EXPECT_FALSE(WinNode().ActiveSelf());
    EXPECT_EQ(N_LevelController::instance->level, 2);
    EXPECT_EQ(tw.store().GetInt(ProgressStrings::LevelKey()), 2);
    EXPECT_EQ(N_LevelController::instance->levelRoot->Name(), "Content2");
    EXPECT_TRUE(NextButton().interactable);
}

TEST_F(CoinControllerTest, AWaitKilledByTheRestartOfAnEarlierOneNeverCompletes) {
    WriteLevels(3);
    LoadScene(testing::MainModeSceneParts().SecondLoader());
    tw.SetFrameSeconds(0.1f);
    tw.Step();
    CoinController::instance->NextLevel();
    tw.Step(5);
    // The waits would end at 1.0 s and 1.5 s. The first raises the level from 1 to 2, and the
    // second is gone before it could make it 3, although the 3 s stepped here would cover both.
    CoinController::instance->NextLevel();
    tw.StepSeconds(3.0f);
    // The first wait's level change restarts the level, which kills every tween in flight.
    EXPECT_EQ(N_LevelController::instance->level, 2);
}

// The wait's end hides the panel before it needs the level loader and enables the button after
// that, so without a loader it stops between the two.
TEST_F(CoinControllerTest, WithoutTheSecondLoaderTheWaitHidesThePanelAndStops) {
    LoadScene();
    tw.Step();
    Win::Get(tw.world())->Show();
    Press(NextButton());
    tw.StepSeconds(1.1f);
    EXPECT_FALSE(WinNode().ActiveSelf());
    EXPECT_FALSE(NextButton().interactable) << "the button stays disabled";
}

} // namespace
} // namespace game
