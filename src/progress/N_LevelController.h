#pragma once

#include "progress/LevelLoader.h"

namespace game {

/// The second rule set's level loader: the one the main game advances, stores and reloads after a win.
class N_LevelController final : public LevelLoader {
public:
    static inline engine::Handle<N_LevelController> instance;

    N_LevelController() : LevelLoader(RuleSet::Second) {}

protected:
    void Awake() override {
        instance = engine::Handle<N_LevelController>(this);
        LevelLoader::Awake();
    }
};

} // namespace game
