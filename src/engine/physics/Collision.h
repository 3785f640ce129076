#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/ContactPoint.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class Collider;
class RigidBody;

/// A new physical contact, as seen from the node that receives Component::OnCollisionEnter.
struct Collision {
    /// The node of the other collider.
    Handle<Node> node;
    Handle<Collider> collider;
    /// The body the other collider belongs to; empty when it is static.
    Handle<RigidBody> rigidBody;
    /// Velocity of the other body minus this one's, in world space, taken before the solver acted on the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

} // namespace engine
