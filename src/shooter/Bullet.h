#pragma once

#include "engine/scene/Component.h"

namespace shooter {

/// A projectile: launched once along its node's forward direction, removed when its lifetime has run out,
/// whatever it hits.
class Bullet final : public engine::Component {
public:
    /// Seconds left until the projectile's node is removed.
    float lifetime = 3.0f;

    /// Adds forward × `speed` (metres per second) to the velocity of the rigid body on this node at once,
    /// regardless of its mass. Without a rigid body nothing happens.
    void Launch(float speed);

    void Update() override;
};

} // namespace shooter
