#pragma once

#include "collect/Collector.h"

namespace game {

/// The first rule set's collector: works with MoveCircle, MovePlayer, CameraFollow, addMoney and jiekai piles. In
/// the classic mode the upgrade panel buys its upgrade and returns it from the showcase, as for the second set.
class PlayrCollisionEvent final : public Collector {
public:
    PlayrCollisionEvent();

    /// Starts the unloading of every carried item toward delivery node `t`.
    void clearnode(engine::Node& t) { Unload(t); }

protected:
    bool ShowMoneyLabel(int amount) override;
    bool ReleasePile(engine::Node& pile) override;
};

} // namespace game
