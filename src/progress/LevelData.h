#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// Sits on a level content's root and names the node that carries the level's collector.
class LevelData final : public engine::Component {
public:
    engine::Handle<engine::Node> playerNode;
};

} // namespace game
