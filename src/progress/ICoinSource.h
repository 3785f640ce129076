#pragma once

#include "engine/scene/Event.h"

namespace game {

/// A component that credits coins as they arrive (the coin-fly panel). The wallet adds what its event carries.
class ICoinSource {
public:
    virtual ~ICoinSource() = default;
    /// Raised with the amount each arriving coin credits.
    virtual engine::Event<int>& ReceivedCoinEvent() = 0;
};

} // namespace game
