#pragma once

#include "collect/Collector.h"
#include "ui/IUpgradeCollector.h"

namespace game {

/// The second rule set's collector: the first set's run with its own grid, scales and showcase pose (see
/// CollectorRules::SecondSet), plus the upgrade bought on the upgrade panel and the return from the showcase.
/// Works with N_MoveCircle, N_MovePlayer, N_CameraFollow, N_AddMoney and N_CoreController piles.
class N_PlayrCollisionEvent final : public Collector, public IUpgradeCollector {
public:
    N_PlayrCollisionEvent();

    /// Starts the unloading of every carried item toward delivery node `t`.
    void Clearnode(engine::Node& t) { Unload(t); }

    /// The upgrade chain: after 1 s the vehicle shrinks, swaps to the upgraded model at 1.1 s, is back to full
    /// size at 1.2 s, and gets the larger trigger volume at 2.2 s, which also releases the upgrade panel.
    void StartUpgrade() override;
    /// Glides the vehicle and the showcase node back over 1 s and returns control. Without a purchase (`isdone`
    /// false) the finish point re-arms 5 s later; after one it stays off for the rest of the level.
    void carback(bool isdone) override;
    /// The wait between the model swap and the larger collider.
    void Levelup();

protected:
    bool ShowMoneyLabel(int amount) override;
    bool ReleasePile(engine::Node& pile) override;

private:
    void SwapToUpgradedModel();
    void ApplyUpgradedCollider();
    void OnBackInPlace(bool isdone);
};

} // namespace game
