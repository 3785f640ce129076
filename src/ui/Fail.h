#pragma once

#include "ui/FailComponents.h"

namespace engine {
class World;
}

namespace game {

/// The level-failed panel. Its button restarts the level through the first rule set's loader.
class Fail final : public FailComponents {
public:
    /// The registered failed panel, or nullptr.
    static Fail* Get(engine::World& world);

    void OnRetryClick();

protected:
    /// Binds, then starts hidden.
    void Awake() override;
    void BindButtonEvent() override;
};

} // namespace game
