#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Node.h"

namespace game {

// Interface effects move elements and plain nodes alike in world positions: an element inside a canvas shows where
// its canvas lays its pivot out, a plain node where its pose puts it.

/// Where the node shows: its rectangle's pivot inside a canvas, else its world position.
engine::Vector3 InterfaceWorldPosition(const engine::Node& node);
/// Moves the node so that it shows at `world`: its rectangle's anchored position inside a canvas, else its pose.
void SetInterfaceWorldPosition(engine::Node& node, engine::Vector3 world);

} // namespace game
