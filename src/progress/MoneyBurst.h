#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "player/RuleSet.h"

namespace game {

/// Turns a stream of small delivered amounts into rising money labels: sums amounts that arrive in quick
/// succession, shows at most one label per 0.2 s at a random sideways offset, floats it up for one second and
/// returns it to a pool of idle labels (the children of the component's own node). Shared by addMoney and
/// N_AddMoney, which differ only in their operation names and label texts.
class MoneyBurst : public engine::Component {
public:
    static constexpr float kThrottleSeconds = 0.2f;
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kRiseHeight = 150.0f;

    /// Template of one label; the label node itself carries a text element.
    engine::Handle<engine::Node> labelTemplate;
    /// Parent of a label while it rises (the top of the scene when empty).
    engine::Handle<engine::Node> labelArea;
    /// Whether a new label may be shown now.
    bool isReady = true;

    int PendingAmount() const { return pendingAmount; }
    RuleSet Rules() const { return rules_; }

protected:
    explicit MoneyBurst(RuleSet rules) : rules_(rules) {}
    /// Creation handler: the subclass stores its instance first, then calls this.
    void Awake() override;

    /// Adds `amount` to the pending sum and shows the sum when the throttle allows.
    void ShowAmount(int amount);
    /// Shows one label for `amount` at once.
    void CreateLabel(int amount);

private:
    void OnThrottleElapsed();

    int pendingAmount = 0;
    int throttleTimer_ = 0;
    RuleSet rules_;
};

} // namespace game
