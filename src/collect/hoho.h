#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// While the screen is pressed, turns the children of its node into falling bodies, one per frame, and moves each
/// under `targetParent`.
class hoho final : public engine::Component {
public:
    /// New parent of each child made physical.
    engine::Handle<engine::Node> targetParent;

    void Update() override;
};

} // namespace game
