#pragma once

#include "collect/Collector.h"

namespace game {

/// The first rule set's collector: works with MoveCircle, MovePlayer, CameraFollow, addMoney and jiekai piles.
/// It has no return from the showcase; the upgrade panel drives the second rule set's collector.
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
