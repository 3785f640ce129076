// Loads a box above a floor from scene text, steps two seconds and checks that it came to rest on the floor.
#include "engine/EngineTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

#include <cmath>
#include <cstdio>

int main() {
    engine::RegisterEngineTypes();
    engine::World world;
    const engine::LoadResult loaded = engine::SceneLoader::LoadText(world, R"({"nodes": [
        {"name": "Floor", "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
        {"name": "Box", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}
    ]})",
                                                                    "package scene");
    if (!loaded.ok) {
        std::fprintf(stderr, "engine_check: %s\n", loaded.error.ToString().c_str());
        return 1;
    }
    for (int frame = 0; frame < 120; ++frame)
        world.Step(1.0f / 60.0f);
    const engine::Node* box = world.Find("Box");
    const float y = box ? box->Position().y : -1.0f;
    // The floor's top is at 0.5 and the box is one unit tall.
    if (std::fabs(y - 1.0f) > 0.05f) {
        std::fprintf(stderr, "engine_check: the box rests at y = %g, not on the floor at 1\n", y);
        return 1;
    }
    std::printf("engine_check: the box fell from 3 and rests at y = %.3f\n", y);
    return 0;
}
