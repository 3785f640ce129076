#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

class CoinTweenPanel;

/// The coin wallet: loads the stored balance, shows it on child 0's text, stores it after every change and credits
/// the coins that the coin-fly panel reports. Also the one-second hinge from a won run to the next level.
class CoinController final : public engine::Component {
public:
    static inline engine::Handle<CoinController> instance;
    static constexpr float kNextLevelWaitSeconds = 1.0f;

    /// Current balance; callers change it directly, then call SaveAndShowCoins.
    int coins = 0;
    /// The coin-fly panel whose arriving coins the wallet credits.
    engine::Handle<CoinTweenPanel> coinTweenPanel;

    /// Stores the balance, then shows it. False when the text element is missing (the balance is stored).
    bool SaveAndShowCoins();
    /// After one second: hides the won panel, advances the level (the second rule set's loader, else the first's),
    /// re-enables the won button.
    void NextLevel();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// False when the stored balance was refused (and 0 taken in its place).
    bool LoadCoins();
    void SaveCoins(int n);
    /// Shows `coins`; false when the text element is missing.
    bool ShowCoins();
    void OnCoinReceived(int n);
    void OnNextLevelWaitDone();

    int nextLevelTimer_ = 0;
    engine::Handle<CoinTweenPanel> subscribedPanel_;
    engine::EventToken coinToken_ = 0;
};

} // namespace game
