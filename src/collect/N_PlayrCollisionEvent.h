#pragma once

#include "collect/Collector.h"

namespace game {

/// The second rule set's collector: the first set's run with its own grid, scales and showcase pose (see
/// CollectorRules::SecondSet). Works with N_MoveCircle, N_MovePlayer, N_CameraFollow, N_AddMoney and
/// N_CoreController piles.
class N_PlayrCollisionEvent final : public Collector {
public:
    N_PlayrCollisionEvent();

    /// Starts the unloading of every carried item toward delivery node `t`.
    void Clearnode(engine::Node& t) { Unload(t); }

protected:
    bool ShowMoneyLabel(int amount) override;
    bool ReleasePile(engine::Node& pile) override;
};

} // namespace game
