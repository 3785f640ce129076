// Plays the installed classic scene for a second: the main mode's components, the developer tools its scene carries,
// its level templates and the assets all come from the package.
#include "devtools/DevtoolsTypes.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"
#include "progress/GameTypes.h"

#include <cstdio>

int main() {
    engine::Resources::SetAssetsRoot(CARGORUN_ASSETS_DIR);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    devtools::RegisterDevtoolsTypes();
    engine::World world;
    const engine::LoadResult loaded = engine::SceneLoader::LoadScene(world, "classic");
    if (!loaded.ok) {
        std::fprintf(stderr, "game_check: %s\n", loaded.error.ToString().c_str());
        return 1;
    }
    for (int frame = 0; frame < 60; ++frame)
        world.Step(1.0f / 60.0f);
    if (world.Roots().empty()) {
        std::fprintf(stderr, "game_check: the classic scene is empty\n");
        return 1;
    }
    std::printf("game_check: played the installed classic scene (%zu root nodes) from %s\n", world.Roots().size(),
                CARGORUN_ASSETS_DIR);
    return 0;
}
