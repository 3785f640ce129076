#pragma once

#include "progress/LevelLoader.h"

namespace game {

/// The first rule set's level loader. Each load also puts the upgrade offer back; the failed panel's retry
/// restarts it. It never stores the level number.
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
