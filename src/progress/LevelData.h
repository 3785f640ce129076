#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// Sits on a level content's root and names the node that carries the level's collector.
class LevelData final : public engine::Component {
public:
    engine::Handle<engine::Node> playerNode;
    /// Seconds of driving the level allows from the first touch; when they run out the failed panel shows. 0: no
    /// limit. The clock stands while control is off (unloading, the showcase, a won level).
    float timeLimitSeconds = 0.0f;
};

} // namespace game
