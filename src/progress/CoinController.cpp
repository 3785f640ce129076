#include "progress/CoinController.h"

#include "engine/canvas/Text.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "progress/LevelController.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "progress/StoredProgress.h"
#include "ui/CoinTweenPanel.h"
#include "ui/Win.h"

#include <string>

namespace game {

void CoinController::Start() {
    instance = engine::Handle<CoinController>(this);
    // A stored balance the wallet refused stays in the file until a real change is stored over it.
    const bool refused = !LoadCoins();
    if (!(refused ? ShowCoins() : SaveAndShowCoins()))
        return;
    CoinTweenPanel* panel = coinTweenPanel.GetAlive();
    if (!panel)
        return;
    subscribedPanel_ = engine::Handle<CoinTweenPanel>(panel);
    coinToken_ = panel->onReceivedCoin.Add([self = engine::Handle<CoinController>(this)](int n) {
        if (CoinController* wallet = self.GetAlive())
            wallet->OnCoinReceived(n);
    });
}

void CoinController::OnDestroy() {
    if (CoinTweenPanel* panel = subscribedPanel_.Get())
        panel->onReceivedCoin.Remove(coinToken_);
}

bool CoinController::LoadCoins() {
    bool refused = false;
    coins = stored_progress::Coins(GetWorld(), &refused);
    return !refused;
}

void CoinController::SaveCoins(int n) {
    GetWorld().GetStore().SetInt(ProgressStrings::CoinKey(), n);
}

bool CoinController::SaveAndShowCoins() {
    SaveCoins(coins);
    return ShowCoins();
}

bool CoinController::ShowCoins() {
    engine::Node* holder = GetNode().GetChild(0);
    engine::Text* text = holder ? holder->GetComponent<engine::Text>() : nullptr;
    if (!text)
        return false;
    text->text = std::to_string(coins);
    return true;
}

void CoinController::OnCoinReceived(int n) {
    coins = stored_progress::AddCoins(coins, n);
    SaveAndShowCoins();
}

void CoinController::NextLevel() {
    // A timer that can be killed: the value stays 0. A second call starts a second, independent wait.
    nextLevelTimer_ = 0;
    GetWorld()
        .GetSystem<engine::TweenEngine>()
        .To(nextLevelTimer_, 0, kNextLevelWaitSeconds)
        .SetTarget(*this)
        .OnComplete([self = engine::Handle<CoinController>(this)] {
            if (CoinController* wallet = self.GetAlive())
                wallet->OnNextLevelWaitDone();
        });
}

void CoinController::OnNextLevelWaitDone() {
    engine::World& world = GetWorld();
    if (!Win::Close(world))
        return;
    // The classic mode holds only the first rule set's loader; it advances the same way.
    LevelLoader* loader = N_LevelController::instance.GetAlive();
    if (!loader)
        loader = LevelController::instance.GetAlive();
    if (!loader || !loader->LoadNextLevel())
        return;
    if (Win* win = Win::Get(world))
        win->SetNextEnabled(true);
}

} // namespace game
