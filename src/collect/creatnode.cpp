#include "collect/creatnode.h"

#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

namespace game {

void creatnode::Start() {
    engine::World& world = GetWorld();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(world, nodeTemplate, nullptr);
            if (!copy.ok)
                return;
            engine::Node& node = *copy.nodes.front();
            node.SetParent(&GetNode(), true);
            node.SetPosition({spacingX * static_cast<float>(i), 0.0f, spacingZ * static_cast<float>(j)});
            engine::Random& random = world.GetRandom();
            const int a = random.Range(0, 180);
            const int b = random.Range(0, 180);
            const int c = random.Range(0, 180);
            node.SetLocalEulerAngles({static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)});
        }
    }
}

} // namespace game
