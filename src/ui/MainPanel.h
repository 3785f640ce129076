#pragma once

#include "ui/MainPanelComponents.h"

namespace engine {
class World;
}

namespace game {

/// The in-game overlay; its child 3 is the start hint, which the joystick hides on the first touch of a level.
class MainPanel final : public MainPanelComponents {
public:
    static constexpr int kStartHintChild = 3;

    /// The registered main panel, or nullptr.
    static MainPanel* Get(engine::World& world);

    /// Shows the start hint again. False when the panel has no such child.
    bool Reset();
};

} // namespace game
