#pragma once

#include "player/RuleSet.h"

namespace game {

/// What a mover asks of the collector on its own node after each physics step's move: to pull nearby loose items
/// in. Each rule set's collector implements it and names its rule set, so that a mover calls only its own set's.
class IItemAttractor {
public:
    virtual ~IItemAttractor() = default;
    virtual RuleSet AttractorRules() const = 0;
    virtual void AttractNearbyItems() = 0;
};

} // namespace game
