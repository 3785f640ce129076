#pragma once

#include "progress/LevelLoader.h"

namespace game {

/// The first rule set's level loader, the classic mode's. The failed panel's retry restarts it; after a win it
/// advances under a level key of its own, apart from the main game's.
class LevelController final : public LevelLoader {
public:
    static inline engine::Handle<LevelController> instance;

    LevelController() : LevelLoader(RuleSet::First) {}

protected:
    void Awake() override {
        instance = engine::Handle<LevelController>(this);
        LevelLoader::Awake();
    }
};

} // namespace game
