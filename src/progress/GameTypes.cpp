/*
 * Runs every registration once, engine types first: the static's initializer executes on the first
 * call only, even across threads.
 */
#include "progress/GameTypes.h"

#include "engine/EngineTypes.h"

namespace game {

void RegisterGameTypes() {
    static const bool done = [] {
        engine::RegisterEngineTypes();
        RegisterPlayerTypes();
        RegisterCollectTypes();
        RegisterProgressTypes();
        RegisterUiTypes();
        return true;
    }();
    (void)done;
}

} // namespace game
