/*
 * Builds a grid of randomly turned template copies once, at start, counting the nodes added so
 * that a large template cannot flood the level. A failed copy or a spent budget ends the whole
 * grid and keeps the copies already placed.
 */
#include "collect/creatnode.h"

#include "engine/assets/LoadContext.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"

namespace game {

namespace {
int SubtreeSize(const engine::Node& node) {
    int size = 1;
    for (const auto& child : node.Children())
        size += SubtreeSize(*child);
    return size;
}
} // namespace

void creatnode::Start() {
    engine::World& world = GetWorld();
    int made = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(world, nodeTemplate, nullptr);
            if (!copy.ok)
                return;
            engine::Node& node = *copy.nodes.front();
            node.SetParent(&GetNode(), true);
            // Set after parenting and in world space, so this node's own position does not shift
            // the grid; the rotation below is relative to this node.
            node.SetPosition({spacingX * static_cast<float>(i), 0.0f, spacingZ * static_cast<float>(j)});
            engine::Random& random = world.GetRandom();
            const int a = random.Range(0, 180);
            const int b = random.Range(0, 180);
            const int c = random.Range(0, 180);
            node.SetLocalEulerAngles({static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)});
            // Every copy has the size of the first; stop before one would pass the budget.
            const int size = SubtreeSize(node);
            made += size;
            // The last cell has no successor to refuse, so a completed grid logs nothing.
            const bool more = j + 1 < columns || i + 1 < rows;
            // With 600 nodes per copy, the 83rd brings the total to 49800 and another would make
            // 50400, so the grid stops at 83.
            if (more && made + size > kMaxNodes) {
                world.GetLog().Warning("creatnode on " + engine::Quote(GetNode().Name()) + ": " + std::to_string(rows) +
                                       " x " + std::to_string(columns) + " copies of " + engine::Quote(nodeTemplate) +
                                       " would add more than " + std::to_string(kMaxNodes) + " nodes; stopped after " +
                                       std::to_string(i * columns + j + 1));
                return;
            }
        }
    }
}

} // namespace game
