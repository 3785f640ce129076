#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"

namespace engine {

class Collider;

/// One point of a contact, as seen from the node that receives the callback.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 point;
    /// Unit normal pointing from the other collider toward this one.
    Vector3 normal;
    /// Distance between the surfaces at this point: negative when they overlap.
    float separation = 0.0f;
    Handle<Collider> thisCollider;
    Handle<Collider> otherCollider;
};

} // namespace engine
