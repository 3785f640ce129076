#pragma once

#include "ui/WinComponents.h"

#include <any>

namespace engine {
class World;
}

namespace game {

/// The level-won panel. Its button leads to the next level through the coin wallet's one-second wait.
class Win final : public WinComponents {
public:
    /// The registered won panel, or nullptr.
    static Win* Get(engine::World& world);
    /// Hides the registered won panel with `arg`; nullptr when there is none.
    static Win* Close(engine::World& world, std::any arg = {});

    void SetNextEnabled(bool enabled);
    void OnNextClick();
    /// Says what the run delivered and what it left behind on the panel's result line, when it has one.
    void ShowResult(int delivered, int left);

protected:
    /// Binds, then starts hidden.
    void Awake() override;
    void BindButtonEvent() override;
};

} // namespace game
