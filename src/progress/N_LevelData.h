#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// The second rule set's twin of LevelData. Nothing reads it: the upgrade panel goes through LevelData.
class N_LevelData final : public engine::Component {
public:
    engine::Handle<engine::Node> playerNode;
};

} // namespace game
