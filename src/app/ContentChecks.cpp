/*
 * Walks the node trees of a loaded world and reports component values that leave a level without a
 * way to win. UnwinnableValues visits each live node; for a collector it asks ItemsHeld how many
 * items the whole world can offer and compares that with the deliveries asked for. ItemsHeld walks
 * the world again and uses TaggedInTemplate to count what the spawners will add, through a cache
 * owned by UnwinnableValues. The checked world is only read: templates are instantiated in scratch
 * worlds.
 */
#include "ContentChecks.h"

#include "collect/Collector.h"
#include "collect/creatnode.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "player/PlayerMover.h"

#include <map>

namespace app {

namespace {

using engine::Node;

template <class F>
void EachNode(const Node& node, F&& visit) {
    // Returning here drops the whole subtree, so the children of a destroyed node are not visited
    // either.
    if (node.IsDestroyed())
        return;
    visit(node);
    for (const auto& child : node.Children())
        EachNode(*child, visit);
}

template <class F>
void EachNode(const engine::World& world, F&& visit) {
    for (const auto& root : world.Roots())
        EachNode(*root, visit);
}

std::string TypeName(const engine::Component& c) {
    const engine::ComponentType* type = engine::TypeRegistry::Global().TypeOf(c);
    return type ? type->name : std::string("component");
}

/// Nodes with the tag in a copy of the template, counted once per template.
int TaggedInTemplate(const std::string& name, const std::string& tag, std::map<std::string, int>& cache) {
    // The newline keeps the two parts apart: without it, name "ab" with tag "c" and name "a" with
    // tag "bc" would share a key.
    const std::string key = name + '\n' + tag;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    engine::World scratch;
    int count = 0;
    // A template that fails to load counts as 0, and that 0 is cached like any other count.
    if (const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(scratch, name); copy.ok)
        EachNode(*copy.nodes.front(), [&](const Node& n) { count += n.CompareTag(tag) ? 1 : 0; });
    cache[key] = count;
    return count;
}

/// Items a collector of these tags could pick up: tagged nodes, inactive ones included (a pile's second group waits
/// inactive), and the tagged nodes of every copy the spawners will make.
long long ItemsHeld(const engine::World& world, const std::string& itemTag, std::map<std::string, int>& cache) {
    // A spawner adds rows times columns times the tagged nodes of its template: 5 rows, 4 columns
    // and 1 tagged node make 20. The cast comes before the product so that it is computed in long
    // long.
    long long items = 0;
    EachNode(world, [&](const Node& n) {
        items += n.CompareTag(itemTag) ? 1 : 0;
        for (const auto& c : n.Components())
            if (const auto* spawner = dynamic_cast<const game::creatnode*>(c.get());
                spawner && spawner->rows > 0 && spawner->columns > 0)
                items += static_cast<long long>(spawner->rows) * spawner->columns *
                         TaggedInTemplate(spawner->nodeTemplate, itemTag, cache);
    });
    return items;
}

} // namespace

std::vector<std::string> UnwinnableValues(const engine::World& world) {
    std::vector<std::string> out;
    std::map<std::string, int> templateItems;
    const engine::DumpContext paths;
    EachNode(world, [&](const Node& n) {
        for (const auto& c : n.Components()) {
            const std::string where = paths.PathOf(&n) + ": " + TypeName(*c);
            if (const auto* collector = dynamic_cast<const game::Collector*>(c.get())) {
                if (collector->capacity < 1)
                    out.push_back(where + " capacity is " + std::to_string(collector->capacity) +
                                  ", below 1: nothing can be picked up, so the level cannot be won");
                const std::string& tag = collector->Tags().item;
                const long long items = ItemsHeld(world, tag, templateItems);
                // Equality passes: 20 deliveries with 20 items can be won, 21 cannot. This is
                // tested apart from the capacity, so one collector can add two lines.
                if (collector->deliveriesToWin > items)
                    out.push_back(where + " deliveriesToWin is " + std::to_string(collector->deliveriesToWin) +
                                  " but the level holds " + std::to_string(items) + " items tagged " +
                                  engine::Quote(tag) + ", so it cannot be won");
            }
            if (const auto* mover = dynamic_cast<const game::PlayerMover*>(c.get()); mover && mover->speed == 0.0f)
                out.push_back(where + " speed is 0: the vehicle cannot move, so the level cannot be won");
        }
    });
    return out;
}

} // namespace app
