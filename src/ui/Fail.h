#pragma once

#include "ui/FailComponents.h"

namespace engine {
class World;
}

namespace game {

/// The level-failed panel, shown when a timed level runs out of time. Its button restarts the level through the
/// first rule set's loader (the second's in a scene without one).
class Fail final : public FailComponents {
public:
    /// The registered failed panel, or nullptr.
    static Fail* Get(engine::World& world);

    void OnRetryClick();
    /// Says how far the run got on the panel's result line, when it has one.
    void ShowResult(int delivered, int target);

protected:
    /// Binds, then starts hidden.
    void Awake() override;
    void BindButtonEvent() override;
};

} // namespace game
