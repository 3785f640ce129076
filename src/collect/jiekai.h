#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// A pile of bodies held in place until the first rule set's collector touches it, then let fall loose.
class jiekai final : public engine::Component {
public:
    /// 2 makes a release also show and release the second group.
    int variant = 0;
    /// First group: its children carry rigid bodies, kinematic until the release.
    engine::Handle<engine::Node> bodiesRoot;
    /// Second group: inactive until a release with variant 2; its children carry rigid bodies.
    engine::Handle<engine::Node> extraBodiesRoot;

    /// Makes the bodies of the first group (and with variant 2 the second) dynamic. A child without a rigid body
    /// stops the release there; the children before it stay released.
    void ReleaseBodies();
};

} // namespace game
