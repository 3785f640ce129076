#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

/// Values in a loaded file that load but make a level unwinnable: a collector that can carry nothing, a delivery
/// target above the items the level holds, a mover that cannot move. One line each, naming the node.
std::vector<std::string> UnwinnableValues(const engine::World& world);

} // namespace app
