#pragma once

#include "player/PlayerMover.h"

namespace game {

/// The second rule set's mover: N_MoveCircle, N_CameraFollow and the second collector.
class N_MovePlayer final : public PlayerMover {
public:
    N_MovePlayer() : PlayerMover(RuleSet::Second) {}
};

} // namespace game
