#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace slicing {

/// Sits on every splittable object and keeps the pieces cut from it together under one group node.
class CubeBehavior final : public engine::Component {
public:
    /// The group node of this piece; copies share it. Made on first use when empty or destroyed.
    engine::Handle<engine::Node> pieceParent;

    /// Puts this node under its group node, keeping its world pose; creates the group node (with a
    /// CubeParentBehavior, at the scene root) when there is none.
    void AttachToParent();
};

} // namespace slicing
