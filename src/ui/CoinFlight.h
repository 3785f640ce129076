#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Tween.h"

namespace game {

class CoinTweenPanel;

/// The delivery payoff: for every paid item a coin flies from where the item landed, as the screen shows it, to the
/// coin counter, and the counter (this component's node) pulses as each coin lands.
///
/// The flights are decoration. The wallet credits and shows each coin the moment its item arrives, so a flight
/// carries no money (it flies with an amount of 0) and only its landing is answered, with the pulse.
class CoinFlight final : public engine::Component {
public:
    static inline engine::Handle<CoinFlight> instance;

    /// The coin-fly panel that flies the coins.
    engine::Handle<CoinTweenPanel> coinTweenPanel;
    /// Where the coins land (the counter's coin icon).
    engine::Handle<engine::Node> target;
    float flightSeconds = 0.55f;
    /// The counter's scale at the height of a pulse, easing back to 1 over `pulseSeconds`.
    float pulseScale = 1.2f;
    float pulseSeconds = 0.18f;
    /// Coins that have landed on the counter since the scene started.
    int landedCoins = 0;

    /// Flies one coin from the point of the world to the target; does nothing without a panel, a target or a camera
    /// that draws.
    void FlyFrom(engine::Vector3 worldPoint);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnCoinLanded();
    /// The point on the panel's canvas that shows where the world point is seen; false when nothing draws it.
    bool CanvasPointOf(engine::Vector3 worldPoint, engine::Vector3& out) const;

    engine::Handle<CoinTweenPanel> subscribedPanel_;
    engine::EventToken landedToken_ = 0;
    engine::TweenHandle pulse_;
    /// Flights started in the current run of deliveries, and when the last one started (scene time).
    int runLength_ = 0;
    double lastLaunch_ = -1.0;
};

} // namespace game
