#pragma once

#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

/// Base of the collider components. A collider belongs to the nearest enabled rigid body on its node or an
/// ancestor (the body's compound shape), or is static when there is none. A trigger takes part in no contact
/// response and reports overlaps through Component::OnTriggerEnter instead of contacts.
///
/// Callbacks go to every enabled component of the collider's node and, when the collider sits on a child of its
/// rigid body, of the body's node as well.
class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// The rigid body this collider belongs to, or nullptr when it is static.
    RigidBody* AttachedRigidBody() const;
    /// World-space box around the collider as the simulation sees it; empty (zero extents at the node) when the
    /// collider takes no part in the simulation.
    Bounds GetBounds() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    /// Subclasses call this when a field that shapes the collider changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* Physics() const;

    bool isTrigger_ = false;
    /// Index of this collider's record in the physics world while it takes part in the simulation, else -1.
    int slot_ = -1;
};

} // namespace engine
