#pragma once

#include "player/PlayerMover.h"

namespace game {

/// The first rule set's mover: MoveCircle, CameraFollow and the first collector.
class MovePlayer final : public PlayerMover {
public:
    MovePlayer() : PlayerMover(RuleSet::First) {}
};

} // namespace game
