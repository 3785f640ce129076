#pragma once

#include "progress/LevelLoader.h"

namespace game {

/// The second rule set's level loader: the one that advances, stores and reloads the level after a win.
class N_LevelController final : public LevelLoader {
public:
    static inline engine::Handle<N_LevelController> instance;

    N_LevelController() : LevelLoader(RuleSet::Second) {}

    /// Stores `n` as the level number.
    void SaveLevel(int n);
    /// Raises the level by one, switches the second joystick on, stores the level, restarts and shows the number.
    bool LoadNextLevel();

protected:
    void Awake() override {
        instance = engine::Handle<N_LevelController>(this);
        LevelLoader::Awake();
    }
};

} // namespace game
